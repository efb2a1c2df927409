#include "accounting/U_Article_Non_Vendu_Requetes.h"
#include "data/U_Recherche.h"
#include "data/U_SmartSearch.h"

namespace korvel::accounting {

namespace {

QString colonnesNonVendu(bool photo) {
    QString s = QStringLiteral("SELECT Z.Ref, Z.Designation, Z.Ref_OR, Z.Famille, Z.Marque, Z.Classe, "
                               "Z.Qte AS Qte_Stock");
    for (int i = 1; i <= 10; ++i)
        s += QStringLiteral(", Z.") + TListing_Arivage::Colonne_Prix(i);
    s += QStringLiteral(", Z.Prix_Achat, (Z.Qte * Z.Prix_Achat)::numeric(19,4) AS Total_achat, ");
    s += photo ? QStringLiteral("Z.Photo") : QStringLiteral("CAST(NULL AS bytea) AS Photo");
    s += QStringLiteral(", Z.Bloque, Z.Bloque_1, Z.Bloque_2, Z.Bloque_3, Z.Bloque_4, Z.Ref_OX, Z.Ref_OB, "
                        "Z.Code_Barre, V.Max_Date, PQ.Prix_Qte_1, PQ.Prix_Qte_2, PQ.Prix_Qte_3, "
                        "PQ.Prix_Qte_4 ");
    return s;
}

void ajouterPartie(db::QueryPart& q, const QString& sql, const db::Params& p = {}) {
    q.sql += sql;
    q.params += p;
}

} // namespace

db::QueryPart TArticle_Non_Vendu_Requetes::Requete(const TOptions_Arivage& o, bool resume) {
    db::QueryPart q;
    // The last sale of each article as the triggers keep it, or (to compare them) from
    // one pass over the client invoice lines.
    const QString ventes = resume
                               ? QStringLiteral("Stat_Derniere_Vente")
                               : QStringLiteral("(SELECT l.Ref, max(o.Date_Op) AS Max_Date FROM Operation o "
                                                "JOIN Operation_Lig l ON l.F_C = o.F_C AND l.Op = o.Op AND "
                                                "l.Num = o.Num WHERE o.F_C = 'C' AND o.Op = 'F' AND "
                                                "l.Stocker = 1 GROUP BY l.Ref)");
    q.sql = QStringLiteral("SELECT R.* FROM (") + colonnesNonVendu(o.CK_Photo) +
            QStringLiteral("FROM Article Z JOIN ") + ventes + QStringLiteral(" V ON V.Ref = Z.Ref ") +
            TListing_Arivage::Jointure_Prix_Qte(QStringLiteral("Z")) +
            QStringLiteral("WHERE Z.Qte > 0) R WHERE R.Max_Date <= :D1 AND R.Qte_Stock > :Qte_AF AND R.") +
            TListing_Arivage::Colonne_Bloque(o.CK_Prix_Vente, o.Niveau_Prix) +
            QStringLiteral(" <= :Bloque1 AND R.Qte_Stock >= 0 ");
    q.params = {{QStringLiteral("D1"), QDateTime(o.D1, QTime(0, 0))},
                {QStringLiteral("Qte_AF"), o.Qte_AF},
                {QStringLiteral("Bloque1"), o.CK_Bloque ? 1 : 0}};
    if (o.C_Marque && !o.Marques.isEmpty())
        ajouterPartie(q, QStringLiteral("AND R.Marque = :Marque1 "),
                      {{QStringLiteral("Marque1"), o.Marques.first()}});
    if (o.C_Famille && !o.Famille.trimmed().isEmpty())
        ajouterPartie(q, QStringLiteral("AND R.Famille = :Famille1 "),
                      {{QStringLiteral("Famille1"), o.Famille}});
    if (o.C_Classe && !o.Classe.trimmed().isEmpty())
        ajouterPartie(q, QStringLiteral("AND R.Classe = :Classe1 "), {{QStringLiteral("Classe1"), o.Classe}});
    if (o.C_Designation)
        ajouterPartie(q, QStringLiteral("AND R.Designation LIKE :Designation1 "),
                      {{QStringLiteral("Designation1"),
                        QStringLiteral("%") + data::EscapeLike(o.Designation) + QStringLiteral("%")}});
    if (o.C_Fournisseur)
        // Any invoice of that supplier, whatever its date or validation.
        ajouterPartie(q,
                      QStringLiteral("AND R.Ref IN (SELECT B.Ref FROM Operation A JOIN Operation_Lig B ON "
                                     "A.F_C = B.F_C AND A.Op = B.Op AND A.Num = B.Num WHERE A.F_C = 'F' AND "
                                     "A.Op = 'F' AND A.Code = :Code_Four GROUP BY B.Ref) "),
                      {{QStringLiteral("Code_Four"), o.Fournisseur}});
    if (o.C_Recherche && !o.Recherche.trimmed().isEmpty()) {
        const db::QueryPart r =
            TListing_Arivage::Renommer(data::REch_S(o.Recherche, QStringLiteral("R")), QStringLiteral("t0_"));
        if (!r.isEmpty()) ajouterPartie(q, QStringLiteral("AND (") + r.sql + QStringLiteral(") "), r.params);
    }
    // The order of the citext columns, on their lower case computed once per row rather
    // than at each comparison (18 000 articles by designation: 0.7 s against 0.1 s).
    static const QHash<QString, QString> ordres = {
        {QStringLiteral("Designation"),
         QStringLiteral("ORDER BY lower(R.Designation::text), lower(R.Ref::text)")},
        {QStringLiteral("Ref"), QStringLiteral("ORDER BY lower(R.Ref::text)")},
        {QStringLiteral("Marque"), QStringLiteral("ORDER BY lower(R.Marque::text), lower(R.Ref::text)")},
        {QStringLiteral("Famille"), QStringLiteral("ORDER BY lower(R.Famille::text), lower(R.Ref::text)")}};
    q.sql += ordres.value(o.Order, ordres.value(QStringLiteral("Designation")));
    return q;
}

QString TArticle_Non_Vendu_Requetes::Nom_Fichier(const TOptions_Arivage& o) {
    if (o.C_Marque && !o.Marques.isEmpty()) return QStringLiteral("Nouveaux_Arrivages_") + o.Marques.first();
    return QStringLiteral(" Nouveaux_Arrivages");
}

} // namespace korvel::accounting
