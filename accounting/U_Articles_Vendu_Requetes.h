#pragma once
// The articles sold or ordered by clients in a period: one row per document kind,
// article and sale price of the validated client invoices and orders, with the stock.
#include "platform/db/QueryPart.h"
#include <QDate>

namespace korvel::accounting {

class TArticles_Vendu_Requetes {
public:
    // [D1 at midnight, the day after D2 at midnight): whole years and months from the
    // sums of the validated lines, the days at either end from the lines. `resume`
    // false reads every line instead (to compare them).
    static db::QueryPart Articles(const QDate& d1, const QDate& d2, bool resume = true);
    // The same rows unsorted, for the grid that reads them a page at a time in the
    // order of Cles(): the grid's fields, then Cle_Op and Cle (the kind and the
    // reference's lower case, in byte order).
    static db::QueryPart Lignes(const QDate& d1, const QDate& d2, bool resume = true);
    // The footer's rows of Lignes() (the same rows, fields and values), summed faster.
    static QString Sommes(const QDate& d1, const QDate& d2, bool resume = true);
    static QString Cles();
};

} // namespace korvel::accounting
