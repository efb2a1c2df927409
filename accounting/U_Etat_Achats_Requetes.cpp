#include "accounting/U_Etat_Achats_Requetes.h"
#include "accounting/U_Stat_Base.h"

namespace korvel::accounting {

namespace {

// The lines of the mode and period, joined to their articles by `jointure`; `cles`
// adds the sort keys as fields, `parIndex` the name's key as the articles' index has it.
QString lignesEtat(TModeEtat mode, const QString& jointure, bool cles, bool parIndex = true) {
    QString sql = QStringLiteral(
        "SELECT A.Ref, C1.Designation AS Produit, A.Qte AS \"Qantité\", A.Prix_Achat AS Prix_Achat_HT, "
        "(A.Qte * A.Prix_Achat)::numeric(19,4) AS Total_HT");
    if (cles)
        sql += (parIndex ? QStringLiteral(", lower(C1.Designation::text)")
                         : QStringLiteral(", (lower(C1.Designation::text) || '')")) +
               QStringLiteral(" AS Cle_Produit, lower(C1.Ref::text) AS Cle_Ref, "
                              "A.Num, A.Num_Achat_Vente, A.N_Lot, A.Peremp, A.Taxe_Tva");
    sql += QStringLiteral(" FROM Operation_Lig A "
                          "JOIN Operation B ON B.F_C = A.F_C AND B.Op = A.Op AND B.Num = A.Num ") +
           jointure + QStringLiteral(" Article C1 ON C1.Ref = A.Ref ");
    return sql +
           (mode == TModeEtat::meConsomation
                // The period is that of the road invoice, not of the document.
                ? QStringLiteral("JOIN Facture_Route C ON C.F_C = B.F_C AND C.Op = B.Op AND C.Num = B.Num "
                                 "WHERE B.F_C = 'C' AND B.Op = 'F' AND A.Stocker = 1 AND B.Valide = 1 "
                                 "AND C.Date_F >= :D1 AND C.Date_F < :D2 ")
                : QStringLiteral("WHERE B.F_C = 'F' AND B.Op = 'F' AND A.Stocker = 1 AND B.Valide = 1 "
                                 "AND B.Date_Op >= :D1 AND B.Date_Op < :D2 "));
}

} // namespace

db::QueryPart TEtat_Achats_Requetes::Etat_Achats(TModeEtat mode, const QDate& d1, const QDate& d2) {
    // The case-insensitive order of the names and references is that of their lower
    // case, computed once per line rather than at every comparison of the sort.
    return {lignesEtat(mode, QStringLiteral("LEFT JOIN"), false) +
                QStringLiteral("ORDER BY lower(C1.Designation::text), lower(A.Ref::text), A.Num, "
                               "A.Num_Achat_Vente, A.N_Lot, A.Peremp, A.Prix_Achat, A.Taxe_Tva"),
            periode(d1, d2)};
}

db::QueryPart TEtat_Achats_Requetes::Lignes(TModeEtat mode, const QDate& d1, const QDate& d2) {
    // Joined, not outer-joined (every line's article exists): a long period's first rows
    // then come in the articles' order from their index, each article's lines from
    // theirs, without the period's lines being sorted first. A short period's are few
    // among each article's: walking the articles would read thirty lines for each one
    // shown, so its key is written so that no index gives its order and the period's
    // lines are sorted (a month: 0.2 s against 0.45 s).
    const bool court = d1.daysTo(d2) < 62;
    return {lignesEtat(mode, QStringLiteral("JOIN"), true, !court), periode(d1, d2)};
}

QString TEtat_Achats_Requetes::Sommes(TModeEtat mode) {
    // Outer-joined, the articles are not read at all when only the figures are summed.
    return lignesEtat(mode, QStringLiteral("LEFT JOIN"), true);
}

QString TEtat_Achats_Requetes::Cles() {
    return QStringLiteral("Cle_Produit;Cle_Ref;Num;Num_Achat_Vente;N_Lot;Peremp;Prix_Achat_HT;Taxe_Tva");
}

} // namespace korvel::accounting
