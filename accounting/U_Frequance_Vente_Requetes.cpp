#include "accounting/U_Frequance_Vente_Requetes.h"
#include "accounting/U_Satat_Mouvement_Article_Requetes.h"
#include "accounting/U_Stat_Base.h"
#include "data/U_Recherche.h"
#include "data/U_SmartSearch.h"

namespace korvel::accounting {

namespace {

// The accepted client invoice lines, with their document's date.
const QString DepuisVentes = QStringLiteral(
    "FROM Operation o JOIN Operation_Lig l ON l.F_C = o.F_C AND l.Op = o.Op AND l.Num = o.Num ");
const QString FiltreVentes = QStringLiteral("WHERE o.F_C = 'C' AND o.Op = 'F' AND l.Stocker = 1 ");

} // namespace

const QStringList& TFrequance_Vente_Requetes::Mois() {
    static const QStringList l{"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                               "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
    return l;
}

int TFrequance_Vente_Requetes::Nombre_Jour(int mois) {
    static const int jours[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return mois >= 1 && mois <= 12 ? jours[mois - 1] : 0;
}

db::QueryPart TFrequance_Vente_Requetes::Condition(const QString& recherche) {
    const QString expression = QStringLiteral("(A.Designation || ' ' || A.Ref || ' ' || A.Marque || ' ' || "
                                              "A.Famille || ' ' || A.Ref_OR || ' ' || A.Ref_OX || ' ' || "
                                              "A.Ref_OB || ' ' || A.Code_Barre)");
    const bool debutLibre = !recherche.isEmpty() && data::Est_Sep_Recherche(recherche.at(0));
    QStringList mots;
    QString mot;
    for (const QChar c : recherche.trimmed()) {
        if (data::Est_Sep_Recherche(c)) {
            if (!mot.isEmpty()) mots << std::exchange(mot, {});
        } else {
            mot += c;
        }
    }
    if (!mot.isEmpty()) mots << mot;
    db::QueryPart q;
    for (int i = 0; i < mots.size(); ++i) {
        const QString nom = QStringLiteral("fw%1").arg(i + 1);
        q.sql += (i ? QStringLiteral(" AND ") : QString()) + QStringLiteral("( ") + expression +
                 QStringLiteral(" LIKE :") + nom + QStringLiteral(" )");
        const QString motie = data::EscapeLike(mots[i]);
        q.params.append(
            {nom, (i == 0 && !debutLibre ? QString() : QStringLiteral("%")) + motie + QStringLiteral("%")});
    }
    return q;
}

namespace {

// The articles sold in month `mois` of every year (or all time) with their figures,
// unsorted, as A with the search's words applied. `pied`: only the article's columns
// and the frequency (what the footer counts and places the current row by), without
// the orders.
db::QueryPart frequences(int mois, const QString& recherche, bool resume, bool pied) {
    const bool tous = mois < 1 || mois > 12;
    // Grouped, joined and sorted on the reference's lower case, the equality and order of
    // citext, without its comparison function at every step (a max() of the citext
    // reference to join on took a fifth of the statement).
    // Each distinct document date of the month (every side, kind or state) counts one
    // day; counted once for both columns, from the documents.
    const QString jours = QStringLiteral("j.Jours");
    const QString compteJours =
        tous ? QStringLiteral("CROSS JOIN (SELECT count(DISTINCT Date_Op) AS Jours FROM Operation) j ")
             : QStringLiteral("CROSS JOIN (SELECT count(DISTINCT Date_Op) AS Jours FROM Operation "
                              "WHERE extract(month FROM Date_Op) = :Mois1) j ");
    // The month of every year: its first day in each year the sums hold, so that the
    // sums' key gives their rows instead of a reading of every month.
    const QString moisResume = QStringLiteral(
        "AND s.Mois = ANY (ARRAY(SELECT make_date(y, CAST(:Mois1 AS integer), 1) FROM generate_series("
        "(SELECT extract(year FROM min(Mois))::int FROM Stat_Ventes_Mois), "
        "(SELECT extract(year FROM max(Mois))::int FROM Stat_Ventes_Mois)) y)) ");
    // What clients have on order: the kept sums, or every order line.
    const QString demandes =
        resume ? QStringLiteral(
                     "SELECT lower(c.Ref::text) AS K, sum(c.Qte) AS Qte_Demander FROM Stat_Commandes c "
                     "GROUP BY 1")
               : QStringLiteral(
                     "SELECT lower(c.Ref::text) AS K, sum(c.Qte) AS Qte_Demander FROM Operation_Lig c "
                     "WHERE c.F_C = 'C' AND c.Op = 'C' GROUP BY 1");
    const QString ventes =
        resume ? QStringLiteral("SELECT lower(s.Ref::text) AS K, sum(s.Qte)::numeric(19,4) AS Qte_Vendu ") +
                     (tous ? QStringLiteral("FROM Stat_Ventes_Annee s WHERE s.Op = 'F' AND s.N > 0 ")
                           : QStringLiteral("FROM Stat_Ventes_Mois s WHERE s.Op = 'F' AND s.N > 0 ") +
                                 moisResume) +
                     QStringLiteral("GROUP BY lower(s.Ref::text)")
               : QStringLiteral("SELECT lower(l.Ref::text) AS K, sum(l.Qte)::numeric(19,4) AS Qte_Vendu ") +
                     DepuisVentes + FiltreVentes +
                     (tous ? QString() : QStringLiteral("AND extract(month FROM o.Date_Op) = :Mois1 ")) +
                     QStringLiteral("GROUP BY lower(l.Ref::text)");
    const QString article = QStringLiteral("a.Ref, a.Designation, a.Marque, a.Famille, a.Ref_OR, a.Ref_OX, "
                                           "a.Ref_OB, a.Code_Barre");
    QString sql = QStringLiteral("SELECT (v.Qte_Vendu / nullif(") + jours +
                  QStringLiteral(", 0))::numeric(19,4) AS Frequance, lower(a.Ref::text) AS Cle, ") + article;
    if (!pied)
        sql += QStringLiteral(", v.Qte_Vendu, a.Qte AS Qte_Stock, "
                              "coalesce(d.Qte_Demander, 0)::numeric(19,4) AS Qte_Demander, "
                              "round(v.Qte_Vendu / nullif(") +
               jours + QStringLiteral(", 0) * :J1 - coalesce(a.Qte, 0), 0)::numeric(19,4) AS Qte_A_Demander");
    sql += QStringLiteral(" FROM (") + ventes +
           QStringLiteral(") v JOIN Article a ON lower(a.Ref::text) = v.K ") + compteJours;
    if (!pied)
        sql += QStringLiteral("LEFT JOIN (") + demandes + QStringLiteral(") d ON d.K = lower(a.Ref::text)");
    const db::QueryPart c = TFrequance_Vente_Requetes::Condition(recherche);
    // The search's words apply to the article's columns as A.
    sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") A ");
    if (!c.isEmpty()) sql += QStringLiteral("WHERE ") + c.sql;
    db::QueryPart q{sql, c.params};
    if (!pied)
        q.params.append({QStringLiteral("J1"), tous ? 0 : TFrequance_Vente_Requetes::Nombre_Jour(mois)});
    if (!tous) q.params.append({QStringLiteral("Mois1"), mois});
    return q;
}

const QString ColonnesFrequence =
    QStringLiteral("Ref, Designation, Marque, Famille, Ref_OR, Ref_OX, Ref_OB, Code_Barre, Qte_Vendu, "
                   "Frequance, Qte_Stock, Qte_Demander, Qte_A_Demander");

// The margin per article of [D1, D2], unsorted: Benefice, Cle, Ref, Designation,
// Qte_Stock, Qte.
db::QueryPart benefices(const QDate& d1, const QDate& d2, bool resume) {
    using M = TSatat_Mouvement_Article_Requetes;
    // A calendar month or year: its sums hold one sales row per article already, read
    // as they are and joined on the citext reference, whose statistics the planner has.
    if (const char* entiere = resume ? M::Periode_Entiere(d1, d2) : nullptr)
        return {QStringLiteral("SELECT s.Benefice::numeric(19,4) AS Benefice, lower(a.Ref::text) AS Cle, "
                               "a.Ref, a.Designation, a.Qte AS Qte_Stock, s.Qte::numeric(19,4) AS Qte "
                               "FROM Stat_Ventes_%1 s JOIN Article a ON a.Ref = s.Ref "
                               "WHERE s.Op = 'F' AND s.N > 0 AND s.%1 >= :D1 AND s.%1 < :D2 "
                               "AND s.Benefice::numeric(19,4) <> 0")
                    .arg(QLatin1String(entiere)),
                periode(d1, d2)};
    const db::QueryPart v = M::Lignes_Ventes(d1, d2, false, resume);
    // Summed per article before the articles are joined: once each; grouped and joined
    // on the reference's lower case, the equality of citext without its comparison per row.
    return {QStringLiteral("SELECT b.Benefice, b.K AS Cle, a.Ref, a.Designation, a.Qte AS Qte_Stock, "
                           "b.Qte FROM (SELECT lower(v.Ref::text) AS K, sum(v.Qte)::numeric(19,4) AS Qte, "
                           "sum(v.Benefice)::numeric(19,4) AS Benefice FROM (") +
                v.sql +
                QStringLiteral(") v GROUP BY 1) b JOIN Article a ON lower(a.Ref::text) = b.K "
                               "WHERE b.Benefice <> 0"),
            v.params};
}

} // namespace

db::QueryPart TFrequance_Vente_Requetes::Frequence(int mois, const QString& recherche, qint64 top,
                                                   bool resume) {
    db::QueryPart q = frequences(mois, recherche, resume, false);
    QString sql = q.sql + QStringLiteral(" ORDER BY 1 DESC, 2");
    if (mois >= 1 && mois <= 12) {
        sql += QStringLiteral(" LIMIT :TOP_Ligne");
        q.params.append({QStringLiteral("TOP_Ligne"), std::max<qint64>(0, top)});
    }
    // The sort keys lead the sorted row (most frequencies are ties); not sent.
    q.sql = selonCles(QStringLiteral("s.") +
                          QString(ColonnesFrequence).replace(QStringLiteral(", "), QStringLiteral(", s.")),
                      sql, QStringLiteral("s.Frequance DESC, s.Cle"));
    return q;
}

db::QueryPart TFrequance_Vente_Requetes::Lignes_Tous(const QString& recherche, bool resume) {
    const db::QueryPart q = frequences(0, recherche, resume, false);
    return {QStringLiteral("SELECT ") + ColonnesFrequence +
                QStringLiteral(", -Frequance AS Ordre, Cle FROM (") + q.sql + QStringLiteral(") f"),
            q.params};
}

db::QueryPart TFrequance_Vente_Requetes::Pied_Tous(const QString& recherche, bool resume) {
    const db::QueryPart q = frequences(0, recherche, resume, true);
    return {QStringLiteral("SELECT Ref, Designation, Marque, Famille, Ref_OR, Ref_OX, Ref_OB, Code_Barre, "
                           "-Frequance AS Ordre, Cle FROM (") +
                q.sql + QStringLiteral(") f"),
            q.params};
}

QString TFrequance_Vente_Requetes::Cles() {
    return QStringLiteral("Ordre;Cle");
}

db::QueryPart TFrequance_Vente_Requetes::Par_Famille() {
    return {QStringLiteral(
                "SELECT coalesce(a.Famille, '') AS Famille, sum(s.Qte)::numeric(19,4) AS Qte_Vendu "
                "FROM Stat_Ventes_Annee s JOIN Article a ON a.Ref = s.Ref WHERE s.Op = 'F' AND s.N > 0 "
                "GROUP BY coalesce(a.Famille, '') ORDER BY 1"),
            {}};
}

db::QueryPart TFrequance_Vente_Requetes::Benefice_Ref(const QDate& d1, const QDate& d2, bool resume) {
    const db::QueryPart b = benefices(d1, d2, resume);
    return {selonCles(QStringLiteral("s.Ref, s.Designation, s.Qte_Stock, s.Qte, s.Benefice"),
                      b.sql + QStringLiteral(" ORDER BY 1 DESC, 2"),
                      QStringLiteral("s.Benefice DESC, s.Cle")),
            b.params};
}

db::QueryPart TFrequance_Vente_Requetes::Lignes_Benefice(const QDate& d1, const QDate& d2, bool resume) {
    const db::QueryPart b = benefices(d1, d2, resume);
    return {
        QStringLiteral("SELECT b.Ref, b.Designation, b.Qte, b.Qte_Stock, b.Benefice, -b.Benefice AS Ordre, "
                       "b.Cle FROM (") +
            b.sql + QStringLiteral(") b"),
        b.params};
}

} // namespace korvel::accounting
