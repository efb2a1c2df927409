#include "documents/U_Recherche_Operation_Actions.h"
#include "platform/db/Arrays.h"
#include "platform/db/Retry.h"

namespace korvel::documents {

bool TRecherche_Operation_Actions::Produit_En_Avoir(const QString& F_C, const QList<int>& nums) {
    return !m_c.scalar(QStringLiteral("SELECT 1 FROM Operation_Lig WHERE F_C = :f AND Op = 'A' AND "
                                      "Num_Achat_Vente = ANY (:n::integer[]) LIMIT 1"),
                       {{QStringLiteral("f"), F_C}, {QStringLiteral("n"), db::intArray(nums)}})
                .isNull();
}

int TRecherche_Operation_Actions::Regrouper(const QString& F_C, const QString& Op, const QList<int>& nums,
                                            int code, const QString& utilisateur) {
    int n = 0;
    db::runTransaction(m_c, [&] {
        n = m_c.scalar(QStringLiteral("SELECT P_Regroupement(:f, :o, :n::integer[], :c, :u)"),
                       {{QStringLiteral("f"), F_C},
                        {QStringLiteral("o"), Op},
                        {QStringLiteral("n"), db::intArray(nums)},
                        {QStringLiteral("c"), code},
                        {QStringLiteral("u"), utilisateur}})
                .toInt();
    });
    return n;
}

int TRecherche_Operation_Actions::Transferer(const QString& F_C, const QString& Op, int num) {
    int n = 0;
    db::runTransaction(m_c, [&] {
        n = m_c.scalar(QStringLiteral("SELECT P_Transfert_Commande(:f, :o, :n)"),
                       {{QStringLiteral("f"), F_C}, {QStringLiteral("o"), Op}, {QStringLiteral("n"), num}})
                .toInt();
    });
    return n;
}

int TRecherche_Operation_Actions::Supprimer_Bons(const QString& F_C, const QString& Op,
                                                 const QList<int>& nums) {
    int n = 0;
    db::runTransaction(m_c, [&] {
        n = m_c.exec(QStringLiteral("DELETE FROM Operation WHERE F_C = :f AND Op = :o AND Num = ANY "
                                    "(:n::integer[]) AND coalesce(Valide, 0) = 0"),
                     {{QStringLiteral("f"), F_C},
                      {QStringLiteral("o"), Op},
                      {QStringLiteral("n"), db::intArray(nums)}})
                .affectedRows();
    });
    return n;
}

void TRecherche_Operation_Actions::Marquer_Livre(const QString& F_C, const QString& Op, int num, bool livre,
                                                 const QString& utilisateur) {
    m_c.exec(QStringLiteral("UPDATE Operation SET Livre = :l, Recu_Livre_Par = :u WHERE F_C = :f AND Op = :o "
                            "AND Num = :n"),
             {{QStringLiteral("l"), livre ? 1 : 0},
              {QStringLiteral("u"), utilisateur},
              {QStringLiteral("f"), F_C},
              {QStringLiteral("o"), Op},
              {QStringLiteral("n"), num}});
}

void TRecherche_Operation_Actions::Marquer_Verifier(const QString& F_C, const QString& Op, int num,
                                                    const QString& verifiePar) {
    m_c.exec(
        QStringLiteral("UPDATE Operation SET Verifier = CASE WHEN coalesce(Verifier, 0) = 1 THEN 0 ELSE 1 "
                       "END, Verifier_Par = :u WHERE F_C = :f AND Op = :o AND Num = :n"),
        {{QStringLiteral("u"), verifiePar},
         {QStringLiteral("f"), F_C},
         {QStringLiteral("o"), Op},
         {QStringLiteral("n"), num}});
}

bool TRecherche_Operation_Actions::Mdp_Utilisateur_Valide(const QString& utilisateur, const QString& mdp) {
    const QVariant ok =
        m_c.scalar(QStringLiteral("SELECT CAST(F_Mdp_Valide(pass, :m) AS int) FROM utilisateur "
                                  "WHERE utilisateur = :u AND pass IS NOT NULL"),
                   {{QStringLiteral("m"), mdp}, {QStringLiteral("u"), utilisateur}});
    return !ok.isNull() && ok.toInt() == 1;
}

bool TRecherche_Operation_Actions::Hors_Limite(const QString& F_C, const QString& Op, int num) {
    return !m_c.scalar(
                   QStringLiteral(
                       "SELECT 1 FROM Operation o CROSS JOIN (SELECT coalesce(max(nombre_jour_modifier), 16) "
                       "AS j FROM F_Societe_Parametres()) s WHERE o.F_C = :f AND o.Op = :o AND o.Num = :n "
                       "AND "
                       "o.Valide = 1 AND o.Date_Op::date < current_date - s.j"),
                   {{QStringLiteral("f"), F_C}, {QStringLiteral("o"), Op}, {QStringLiteral("n"), num}})
                .isNull();
}

QList<TRecherche_Operation_Actions::Ligne_Route>
TRecherche_Operation_Actions::Lignes_Route(const QString& Op, const QList<int>& nums) {
    const db::Result r = m_c.exec(
        QStringLiteral(
            "SELECT l.Ref, max(a.Designation) AS Designation, "
            "round(coalesce(max(a.Prix_01), 0) * coalesce(max(s.Reduction_Fact_Route), 100) / 100, 2) AS "
            "Prix_Vente, "
            "sum(l.Qte) AS Qte FROM Operation_Lig l JOIN Article a ON a.Ref = l.Ref "
            "CROSS JOIN (SELECT max(Reduction_Fact_Route) AS Reduction_Fact_Route FROM "
            "F_Societe_Parametres()) s "
            "WHERE l.F_C = 'C' AND l.Op = :o AND l.Num = ANY (:n::integer[]) GROUP BY l.Ref ORDER BY l.Ref"),
        {{QStringLiteral("o"), Op}, {QStringLiteral("n"), db::intArray(nums)}});
    QList<Ligne_Route> out;
    for (int i = 0; i < r.rowCount(); ++i) {
        Ligne_Route l;
        l.Ref = r.value(i, 0).toString();
        l.Designation = r.value(i, 1).toString();
        l.Prix_Vente = Money::fromVariant(r.value(i, 2));
        l.Qte = Money::fromVariant(r.value(i, 3));
        l.Montant = l.Qte * l.Prix_Vente;
        out << l;
    }
    return out;
}

} // namespace korvel::documents
