#include "accounting/U_Satat_Mouvement_Article_Requetes.h"
#include "accounting/U_Stat_Base.h"

namespace korvel::accounting {

namespace {

// The accepted lines of [from, to), one row each, as the monthly sums hold them.
QString lignesBrutes(const QString& ops, const char* de, const char* a) {
    return QStringLiteral(
               "SELECT l.Ref, upper(o.Op) AS Op, 1 AS N, coalesce(l.Qte, 0) AS Qte, "
               "coalesce(l.Qte * l.Prix_Achat, 0) AS Total_Achat, "
               "coalesce(l.Qte * l.Prix_Vente, 0) AS Total_Vente, "
               "coalesce(l.Qte * (l.Prix_Vente - l.Prix_Achat), 0) AS Benefice "
               "FROM Operation o JOIN Operation_Lig l ON l.F_C = o.F_C AND l.Op = o.Op AND l.Num = o.Num "
               "WHERE o.F_C = 'C' AND o.Op %1 AND l.Stocker = 1 AND o.Date_Op >= :%2 AND o.Date_Op < :%3")
        .arg(ops, QLatin1String(de), QLatin1String(a));
}

// Per article, the accepted sales of the period less its accepted returns (a return
// negated, not multiplied: the cheaper numeric operation); summed per article first,
// so that the groupings join the articles once each. The key K is the reference's
// lower case: the same groups and matches as the citext reference, whose every
// comparison and hash lower-cases both sides again (a month's 20 000 articles looked
// up one by one in the articles' key took half a second).
QString mouvementsPeriode(const QString& lignes) {
    return QStringLiteral(
               "WITH m AS (SELECT lower(v.Ref::text) AS K, sum(CASE WHEN v.Op = 'A' THEN -v.Qte ELSE v.Qte "
               "END) AS Qte, "
               "sum(CASE WHEN v.Op = 'A' THEN -v.Benefice ELSE v.Benefice END) AS Benefice, "
               "sum(CASE WHEN v.Op = 'A' THEN -v.Total_Achat ELSE v.Total_Achat END) AS Total_Achat, "
               "sum(CASE WHEN v.Op = 'A' THEN -v.Total_Vente ELSE v.Total_Vente END) AS Total_Vente "
               "FROM (") +
           lignes + QStringLiteral(") v GROUP BY lower(v.Ref::text)) ");
}

// The whole months or whole years of a period, from the movements' own sums (sales
// less returns, one row per article and month or year). `unique`: a single one, whose
// rows are the articles' already (given as the date P, so that the planner takes its
// rows in the index's order); several are summed per article first (D1, D2).
QString mouvementsSommes(const char* col, bool unique) {
    if (unique)
        return QStringLiteral("WITH m AS (SELECT s.Ref, lower(s.Ref::text) AS K, s.Qte, s.Benefice, "
                              "s.Total_Achat, s.Total_Vente FROM Stat_Mouvements_%1 s WHERE s.%1 = :P::date "
                              "AND s.N > 0) ")
            .arg(QLatin1String(col));
    return QStringLiteral("WITH m AS (SELECT lower(s.Ref::text) AS K, sum(s.Qte) AS Qte, sum(s.Benefice) AS "
                          "Benefice, sum(s.Total_Achat) AS Total_Achat, sum(s.Total_Vente) AS Total_Vente "
                          "FROM Stat_Mouvements_%1 s WHERE s.%1 >= :D1 AND s.%1 < :D2 AND s.N > 0 "
                          "GROUP BY lower(s.Ref::text)) ")
        .arg(QLatin1String(col));
}

const QString ColonnesRef = QStringLiteral(
    "a.Ref, a.Designation, a.Ref_OR, a.Marque, a.Famille, a.Classe, a.Qte AS Qte_Stock, "
    "%1.Qte::numeric(19,4) AS Qte_Vendu, %1.Benefice::numeric(19,4) AS Benefice, "
    "%1.Total_Achat::numeric(19,4) AS Total_Achat, %1.Total_Vente::numeric(19,4) AS Total_Vente, "
    "-%1.Qte AS Ordre, %2 AS Cle ");

const QString SommesMouvements =
    QStringLiteral("sum(m.Qte)::numeric(19,4) AS Qte_Vendu, sum(m.Benefice)::numeric(19,4) AS Benefice, "
                   "sum(m.Total_Achat)::numeric(19,4) AS Total_Achat, "
                   "sum(m.Total_Vente)::numeric(19,4) AS Total_Vente ");

} // namespace

const QStringList& TSatat_Mouvement_Article_Requetes::Regroupements() {
    static const QStringList l{"Ref", "Ref_OR", "Marque", "Famille", "Classe"};
    return l;
}

const char* TSatat_Mouvement_Article_Requetes::Periode_Entiere(const QDate& d1, const QDate& d2) {
    if (d1.day() == 1 && d2 == d1.addMonths(1).addDays(-1)) return "Mois";
    if (d1.day() == 1 && d1.month() == 1 && d2 == d1.addYears(1).addDays(-1)) return "Annee";
    return nullptr;
}

void TSatat_Mouvement_Article_Requetes::Bornes_Resume(const QDate& d1, const QDate& d2, db::Params& p) {
    // [D1, M1) and [M2, D2) from the lines, [M1, A1) and [A2, M2) from the months'
    // sums, [A1, A2) from the years': each an empty range when the period has none.
    const QDate fin = d2.addDays(1);
    QDate m1 = d1.day() == 1 ? d1 : QDate(d1.year(), d1.month(), 1).addMonths(1);
    QDate m2(fin.year(), fin.month(), 1);
    if (!(m1 < m2)) m1 = m2 = fin;
    QDate a1 = m1.month() == 1 ? m1 : QDate(m1.year() + 1, 1, 1);
    QDate a2(m2.year(), 1, 1);
    if (!(a1 < a2)) a1 = a2 = m2;
    const auto borne = [&p](const char* nom, const QDate& d) {
        p.append({QLatin1String(nom), QDateTime(d, QTime(0, 0))});
    };
    borne("M1", m1);
    borne("M2", m2);
    borne("A1", a1);
    borne("A2", a2);
}

db::QueryPart TSatat_Mouvement_Article_Requetes::Lignes_Ventes(const QDate& d1, const QDate& d2, bool retours,
                                                               bool resume) {
    const QString ops = retours ? QStringLiteral("IN ('F', 'A')") : QStringLiteral("= 'F'");
    db::Params p = periode(d1, d2);
    if (!resume) return {lignesBrutes(ops, "D1", "D2"), p};
    Bornes_Resume(d1, d2, p);
    const auto sommes = [&ops](const char* table, const char* col, const char* de, const char* a) {
        return QStringLiteral(
                   "SELECT s.Ref, s.Op, s.N, s.Qte, s.Total_Achat, s.Total_Vente, s.Benefice FROM %1 s "
                   "WHERE s.Op %2 AND s.N > 0 AND s.%3 >= :%4 AND s.%3 < :%5 UNION ALL ")
            .arg(QLatin1String(table), ops, QLatin1String(col), QLatin1String(de), QLatin1String(a));
    };
    return {sommes("Stat_Ventes_Annee", "Annee", "A1", "A2") +
                sommes("Stat_Ventes_Mois", "Mois", "M1", "A1") +
                sommes("Stat_Ventes_Mois", "Mois", "A2", "M2") + lignesBrutes(ops, "D1", "M1") +
                QStringLiteral(" UNION ALL ") + lignesBrutes(ops, "M2", "D2"),
            p};
}

const char* TSatat_Mouvement_Article_Requetes::Periode_Sommes(const QDate& d1, const QDate& d2,
                                                              bool* unique) {
    const QDate fin = d2.addDays(1);
    if (d1.day() != 1 || fin.day() != 1 || !(d1 < fin)) return nullptr;
    if (d1.month() == 1 && fin.month() == 1) {
        *unique = fin == d1.addYears(1);
        return "Annee";
    }
    *unique = fin == d1.addMonths(1);
    return "Mois";
}

db::QueryPart TSatat_Mouvement_Article_Requetes::Lignes_Ref(const QDate& d1, const QDate& d2, bool resume) {
    bool unique = false;
    const char* col = resume ? Periode_Sommes(d1, d2, &unique) : nullptr;
    if (col && unique)
        // Written flat: through a derived table the planner no longer sees that the
        // index gives the order, and sorts the month before its first page.
        return {QStringLiteral("SELECT ") +
                    ColonnesRef.arg(QStringLiteral("s"), QStringLiteral("lower(s.Ref::text)")) +
                    QStringLiteral("FROM Stat_Mouvements_%1 s JOIN Article a ON a.Ref = s.Ref "
                                   "WHERE s.%1 = :P::date AND s.N > 0")
                        .arg(QLatin1String(col)),
                {{QStringLiteral("P"), d1}}};
    const QString sql = QStringLiteral("SELECT ") +
                        ColonnesRef.arg(QStringLiteral("m"), QStringLiteral("m.K")) +
                        QStringLiteral("FROM m JOIN Article a ON lower(a.Ref::text) = m.K");
    if (col) return {mouvementsSommes(col, false) + sql, periode(d1, d2)};
    const db::QueryPart lignes = Lignes_Ventes(d1, d2, true, resume);
    return {mouvementsPeriode(lignes.sql) + sql, lignes.params};
}

QString TSatat_Mouvement_Article_Requetes::Cles_Ref() {
    return QStringLiteral("Ordre;Cle");
}

db::QueryPart TSatat_Mouvement_Article_Requetes::Mouvements(const QString& regroupement, const QDate& d1,
                                                            const QDate& d2, bool resume) {
    if (regroupement == QLatin1String("Ref")) {
        // The grid's order: quantity descending, then the reference's lower case (the
        // case-insensitive order of the references).
        const db::QueryPart l = Lignes_Ref(d1, d2, resume);
        return {QStringLiteral("SELECT s.Ref, s.Designation, s.Ref_OR, s.Marque, s.Famille, s.Classe, "
                               "s.Qte_Stock, s.Qte_Vendu, s.Benefice, s.Total_Achat, s.Total_Vente FROM (") +
                    l.sql + QStringLiteral(") s ORDER BY s.Ordre, s.Cle"),
                l.params};
    }
    bool unique = false;
    const char* col = resume ? Periode_Sommes(d1, d2, &unique) : nullptr;
    // A single month's or year's m has the citext reference and its statistics: the
    // articles' key. A grouping's has none, and the planner counts 200 of its rows: a
    // hash join on K.
    const QString jointure = col && unique
                                 ? QStringLiteral("FROM m JOIN Article a ON a.Ref = m.Ref ")
                                 : QStringLiteral("FROM m JOIN Article a ON lower(a.Ref::text) = m.K ");
    QString sql;
    if (regroupement == QLatin1String("Ref_OR")) {
        // Described by the article whose reference is that OEM reference, when there is one;
        // the stock is that of the group's articles, each once (m has one row per article).
        // Grouped, joined and sorted on the lower case, the groups and matches of citext
        // without lower-casing both sides at every hash and comparison (a third of a
        // month's statement).
        sql = QStringLiteral(
                  "SELECT g.Ref_OR, d.Famille, d.Classe, d.Designation, g.Qte_Stock, g.Qte_Vendu, "
                  "g.Total_Achat, g.Total_Vente FROM (SELECT lower(a.Ref_OR::text) AS K, "
                  "min(a.Ref_OR::text)::citext AS Ref_OR, sum(a.Qte)::numeric(19,4) AS Qte_Stock, ") +
              SommesMouvements +
              QStringLiteral("FROM m JOIN Article a ON lower(a.Ref::text) = m.K GROUP BY 1) g "
                             "LEFT JOIN Article d ON lower(d.Ref::text) = g.K ORDER BY g.K");
    } else {
        // Only the fixed groupings come here.
        const QString c = regroupement == QLatin1String("Marque")    ? QStringLiteral("Marque")
                          : regroupement == QLatin1String("Famille") ? QStringLiteral("Famille")
                                                                     : QStringLiteral("Classe");
        sql = QStringLiteral("SELECT a.%1, ").arg(c) + SommesMouvements + jointure +
              QStringLiteral("GROUP BY a.%1 ORDER BY Qte_Vendu DESC, a.%1").arg(c);
    }
    if (col && unique) return {mouvementsSommes(col, true) + sql, {{QStringLiteral("P"), d1}}};
    if (col) return {mouvementsSommes(col, false) + sql, periode(d1, d2)};
    const db::QueryPart lignes = Lignes_Ventes(d1, d2, true, resume);
    return {mouvementsPeriode(lignes.sql) + sql, lignes.params};
}

} // namespace korvel::accounting
