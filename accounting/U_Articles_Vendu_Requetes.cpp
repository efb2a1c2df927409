#include "accounting/U_Articles_Vendu_Requetes.h"
#include "accounting/U_Satat_Mouvement_Article_Requetes.h"
#include "accounting/U_Stat_Base.h"

namespace korvel::accounting {

namespace {

// The lines of validated client invoices and orders of [from, to), one row each, as
// the sums hold them.
QString lignesVendues(const char* de, const char* a) {
    return QStringLiteral("SELECT upper(l.Op) COLLATE \"C\" AS Op, lower(l.Ref::text) COLLATE \"C\" AS K, "
                          "l.Ref, l.Prix_Vente, 1 AS N, "
                          "CASE WHEN l.Qte IS NULL THEN 0 ELSE 1 END AS NQ, coalesce(l.Qte, 0) AS Qte "
                          "FROM Operation o JOIN Operation_Lig l ON l.F_C = o.F_C AND l.Op = o.Op "
                          "AND l.Num = o.Num WHERE o.F_C = 'C' AND o.Op IN ('F', 'C') AND o.Valide = 1 "
                          "AND o.Date_Op >= :%1 AND o.Date_Op < :%2")
        .arg(QLatin1String(de), QLatin1String(a));
}

QString sommesVendues(const char* table, const char* col, const char* de, const char* a) {
    return QStringLiteral(
               "SELECT s.Op COLLATE \"C\" AS Op, s.Cle AS K, s.Ref, s.Prix_Vente, s.N, s.NQ, s.Qte FROM %1 s "
               "WHERE s.N > 0 AND s.%2 >= :%3 AND s.%2 < :%4 UNION ALL ")
        .arg(QLatin1String(table), QLatin1String(col), QLatin1String(de), QLatin1String(a));
}

const QString kColonnes =
    QStringLiteral("s.Op, s.Ref, s.Prix_Vente, s.Qte_, s.Designation, s.Qte_Stock, s.Prix_Achat, s.Qte_Min");
const QString kOrdre = QStringLiteral("s.Cle_Op, s.Cle, s.Prix_Vente");

} // namespace

namespace {

// The rows of the period with their sort keys Cle_Op, Cle and Prix_Vente leading,
// unsorted. One calendar month's or year's sums are the statement's groups already
// (one per kind, article and price: their unique key), and need no grouping again;
// they find their article on the lower-cased key, a hash on text rather than on citext.
db::QueryPart lignesCles(const QDate& d1, const QDate& d2, bool resume, bool sommes = false) {
    db::Params p = periode(d1, d2);
    if (const char* col = resume ? TSatat_Mouvement_Article_Requetes::Periode_Entiere(d1, d2) : nullptr) {
        return {QStringLiteral("SELECT s.Op COLLATE \"C\" AS Cle_Op, s.Cle, s.Prix_Vente, "
                               "s.Op::citext AS Op, a.Ref, "
                               "(CASE WHEN s.NQ > 0 THEN s.Qte END)::numeric(19,4) AS Qte_, a.Designation, "
                               "a.Qte AS Qte_Stock, a.Prix_Achat, a.Qte_Min FROM Stat_Vendus_%1 s JOIN "
                               "Article a ON lower(a.Ref::text) = s.Cle "
                               "WHERE s.N > 0 AND s.%1 >= :D1 AND s.%1 < :D2")
                    .arg(QLatin1String(col)),
                p};
    }
    // Without a whole month the sums hold nothing of the period: its lines alone, whose
    // groups the planner counts better (a day's first page: 65 ms against 120 ms).
    const QDate mois = d1.day() == 1 ? d1 : QDate(d1.year(), d1.month(), 1).addMonths(1);
    if (mois.addMonths(1) > d2.addDays(1)) resume = false;
    QString v;
    if (resume) {
        // Whole years and months from their sums, the days at either end from the lines.
        TSatat_Mouvement_Article_Requetes::Bornes_Resume(d1, d2, p);
        v = sommesVendues("Stat_Vendus_Annee", "Annee", "A1", "A2") +
            sommesVendues("Stat_Vendus_Mois", "Mois", "M1", "A1") +
            sommesVendues("Stat_Vendus_Mois", "Mois", "A2", "M2") + lignesVendues("D1", "M1") +
            QStringLiteral(" UNION ALL ") + lignesVendues("M2", "D2");
    } else {
        v = lignesVendues("D1", "D2");
    }
    // Summed per kind, article and price before the articles are joined: once each.
    // Grouped on the reference's lower case K (the same groups as the citext
    // reference, without lower-casing both sides at each comparison); a group's
    // reference R then finds its article through the articles' key.
    return {
        QStringLiteral("SELECT v.Op AS Cle_Op, v.K AS Cle, v.Prix_Vente, v.Op::citext AS Op, a.Ref, v.Qte_, "
                       "a.Designation, "
                       "a.Qte AS Qte_Stock, a.Prix_Achat, a.Qte_Min FROM (SELECT v.Op, v.K, "
                       "min(v.Ref::text)::citext AS R, v.Prix_Vente, "
                       "(CASE WHEN sum(v.NQ) > 0 THEN sum(v.Qte) END)::numeric(19,4) AS Qte_ FROM (") +
            v + QStringLiteral(") v GROUP BY v.Op, v.K, v.Prix_Vente) v ") +
            // Outer-joined for the footer: every line's article exists, and the server
            // leaves the articles out when only the figures are summed.
            (sommes ? QStringLiteral("LEFT JOIN") : QStringLiteral("JOIN")) +
            QStringLiteral(" Article a ON a.Ref = v.R"),
        p};
}

} // namespace

db::QueryPart TArticles_Vendu_Requetes::Articles(const QDate& d1, const QDate& d2, bool resume) {
    // Sorted with the keys first in the row: kind and reference tie on nearly every
    // comparison (54 000 rows: 360 ms with the keys last, 250 ms with them first).
    db::QueryPart q = lignesCles(d1, d2, resume);
    q.sql = selonCles(kColonnes, q.sql + QStringLiteral(" ORDER BY 1, 2, 3"), kOrdre);
    return q;
}

db::QueryPart TArticles_Vendu_Requetes::Lignes(const QDate& d1, const QDate& d2, bool resume) {
    return lignesCles(d1, d2, resume);
}

QString TArticles_Vendu_Requetes::Sommes(const QDate& d1, const QDate& d2, bool resume) {
    return lignesCles(d1, d2, resume, true).sql;
}

QString TArticles_Vendu_Requetes::Cles() {
    return QStringLiteral("Cle_Op;Cle;Prix_Vente");
}

} // namespace korvel::accounting
