#include "accounting/U_Comptes_Liste.h"
#include "platform/db/Result.h"
#include "platform/db/Transaction.h"

namespace korvel::accounting {

QString TComptes_Liste::SqlListe(bool sansStocks) {
    // An account without any movement still shows, with its opening balance.
    return QStringLiteral(
               "SELECT c.Compte1::text AS compte, c.Date_creation AS date_creation, c.Type1::text AS type1, "
               "coalesce(sum(m.Montant), 0)::numeric(19,4) AS solde_mouvment, "
               "coalesce(c.Solde_Initial, 0)::numeric(19,4) AS solde_initial, "
               "(coalesce(c.Solde_Initial, 0) + coalesce(sum(m.Montant), 0))::numeric(19,4) AS solde "
               "FROM Comptes c LEFT JOIN ("
               "SELECT v.Compte, v.Montant FROM V_Compte_Mouvement v "
               "UNION ALL SELECT 'STOCKS'::citext, coalesce(a.Qte * a.Prix_Achat, 0) FROM Article a) m "
               "ON m.Compte = c.Compte1 %1"
               "GROUP BY c.Compte1, c.Date_creation, c.Type1, c.Solde_Initial ORDER BY c.Compte1")
        .arg(sansStocks ? QStringLiteral("WHERE c.Compte1 <> 'STOCKS' ") : QString());
}

QString TComptes_Liste::SqlCredits(const QString& operationTtc) {
    QString sql = QStringLiteral(
        "WITH s AS (SELECT p.F_C, p.Code, p.Code_Relation, coalesce(p.Solde_Initial "
        "+ coalesce((SELECT sum(CASE WHEN B1.Op IN ('F', 'V') THEN B1.Net_a_payer - B1.Versement "
        "ELSE B1.Versement - B1.Net_a_payer END) FROM Operation as B1 "
        "WHERE B1.F_C = p.F_C AND B1.Code = p.Code AND B1.Valide = 1 AND B1.Op IN ('F', 'V', 'A')), 0), 0) "
        "AS credit FROM Fournisseur_Client p), "
        "n AS (SELECT s.F_C, CASE WHEN coalesce(s.Code_Relation, -1) = -1 THEN s.credit "
        "ELSE greatest(s.credit - coalesce((SELECT r.credit FROM s r WHERE r.Code = s.Code_Relation "
        "AND r.F_C <> s.F_C), s.credit), 0) END AS credit FROM s) "
        "SELECT CASE WHEN upper(n.F_C) = 'F' THEN 'Fournisseur' ELSE 'Client' END AS f_c, "
        "sum(n.credit)::numeric(19,4) AS total FROM n GROUP BY 1");
    // With tax: the derived table stands for the documents at every occurrence.
    if (!operationTtc.isEmpty()) sql.replace(QStringLiteral("Operation as B1"), operationTtc);
    return sql;
}

TComptes_Liste::Credits TComptes_Liste::LireCredits(db::Connection& c, const QString& operationTtc) {
    Credits k;
    const db::Result r = c.exec(SqlCredits(operationTtc));
    for (int i = 0; i < r.rowCount(); ++i) {
        const Money total = Money::fromVariant(r.value(i, 1));
        if (r.value(i, 0).toString() == QLatin1String("Fournisseur"))
            k.fournisseur = total;
        else
            k.client = total;
    }
    return k;
}

bool TComptes_Liste::EstProtege(const QString& compte) {
    const QString n = compte.trimmed();
    return n.compare(QLatin1String("CAISSE"), Qt::CaseInsensitive) == 0 ||
           n.compare(QLatin1String("STOCKS"), Qt::CaseInsensitive) == 0;
}

bool TComptes_Liste::NomModifiable(const QString& compte, Money solde) {
    return solde.isZero() && !EstProtege(compte);
}

QString TComptes_Liste::MessageMouvements() {
    return QStringLiteral("Ce compte a des mouvements : il ne peut pas être supprimé.");
}

TComptes_Liste::Suppression TComptes_Liste::Supprimer(db::Connection& c, const QString& compte) {
    db::Transaction t(c);
    // The row is locked first, so that a payment written meanwhile into the account
    // by another workstation waits for the decision.
    const db::Result r =
        c.exec(QStringLiteral("SELECT Compte1::text, coalesce(Solde_Initial, 0) FROM Comptes "
                              "WHERE Compte1 = :Compte FOR UPDATE"),
               {{"Compte", compte}});
    if (r.rowCount() == 0) return Suppression::Introuvable;
    const QString nom = r.value(0, 0).toString();
    if (EstProtege(nom) || Money::fromVariant(r.value(0, 1)) > Money()) return Suppression::Refuse;
    const QVariant n = c.scalar(
        QStringLiteral("SELECT (SELECT count(*) FROM (SELECT 1 FROM Operation WHERE Compte1 = :Compte1 "
                       "AND coalesce(Versement, 0) <> 0 LIMIT 1) a) + (SELECT count(*) FROM (SELECT 1 "
                       "FROM Encaissement_Decaissement WHERE Compte1 = :Compte2 LIMIT 1) b)"),
        {{"Compte1", nom}, {"Compte2", nom}});
    if (n.toLongLong() > 0) return Suppression::AMouvements;
    c.exec(QStringLiteral("UPDATE Operation SET Compte1 = 'CAISSE' WHERE Compte1 = :Compte"),
           {{"Compte", nom}});
    c.exec(QStringLiteral("DELETE FROM Comptes WHERE Compte1 = :Compte"), {{"Compte", nom}});
    t.commit();
    return Suppression::Supprime;
}

} // namespace korvel::accounting
