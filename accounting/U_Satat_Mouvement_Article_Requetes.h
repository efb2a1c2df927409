#pragma once
// The article movements of a period: the accepted client invoice lines less the
// accepted client return lines, grouped per article, OEM reference, brand, family
// and class, with their quantities, purchase and sale values and margin.
#include "platform/db/QueryPart.h"
#include <QDate>
#include <QStringList>

namespace korvel::accounting {

class TSatat_Mouvement_Article_Requetes {
public:
    // "Ref", "Ref_OR", "Marque", "Famille", "Classe".
    static const QStringList& Regroupements();
    // [D1 at midnight, the day after D2 at midnight).
    // `resume` false reads every line instead of the monthly sums (to compare them).
    static db::QueryPart Mouvements(const QString& regroupement, const QDate& d1, const QDate& d2,
                                    bool resume = true);
    // The rows of "Ref" unsorted, for the grid that reads them a page at a time in the
    // order of Cles_Ref(): its fields, then Ordre (the quantity negated) and Cle (the
    // reference's lower case).
    static db::QueryPart Lignes_Ref(const QDate& d1, const QDate& d2, bool resume = true);
    static QString Cles_Ref();
    // The accepted client sale lines of [D1, D2) (and the return lines when `retours`),
    // as rows Ref, Op, N, Qte, Total_Achat, Total_Vente, Benefice to be summed: the
    // monthly sums of the whole months, the lines of the days before and after them.
    // Parameters D1, D2, M1, M2.
    static db::QueryPart Lignes_Ventes(const QDate& d1, const QDate& d2, bool retours, bool resume = true);
    // The edges of [D1, D2 + 1 day) that the yearly and monthly sums serve: M1, M2, A1
    // and A2 appended to `p` (the whole years [A1, A2), the whole months [M1, A1) and
    // [A2, M2), the days [D1, M1) and [M2, D2 + 1 day)).
    static void Bornes_Resume(const QDate& d1, const QDate& d2, db::Params& p);
    // "Mois" when [D1, D2] is exactly one calendar month, "Annee" when exactly one
    // calendar year (the column of the sums that holds it), else nullptr.
    static const char* Periode_Entiere(const QDate& d1, const QDate& d2);
    // "Annee" when [D1, D2] is whole calendar years, "Mois" when whole months (the
    // movements' sums that hold it), else nullptr; `unique` set when it is only one.
    static const char* Periode_Sommes(const QDate& d1, const QDate& d2, bool* unique);
};

} // namespace korvel::accounting
