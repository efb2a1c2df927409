#pragma once
// The purchase statement (lines accepted into stock of the validated supplier
// invoices of a period) and the consumption statement (those of the validated client
// invoices whose road invoice is dated in the period), one row per line.
#include "platform/db/QueryPart.h"
#include <QDate>

namespace korvel::accounting {

enum class TModeEtat { meAchats = 0, meConsomation = 1 };

class TEtat_Achats_Requetes {
public:
    // [D1 at midnight, the day after D2 at midnight), every row in the screen's order
    // (the print).
    static db::QueryPart Etat_Achats(TModeEtat mode, const QDate& d1, const QDate& d2);
    // The rows the grid reads a page at a time, with their sort keys (Cles) as fields.
    static db::QueryPart Lignes(TModeEtat mode, const QDate& d1, const QDate& d2);
    // The same rows and fields for the footer's sums, with the same values.
    static QString Sommes(TModeEtat mode);
    // The grid's order, unique: the name's and the reference's lower case, then the line.
    static QString Cles();
};

} // namespace korvel::accounting
