#pragma once
// The profit of a period in one statement: the margin of client invoices less that of
// client returns, the discounts granted and received, the expenses (receipts and
// payments of a category holding "Frais"), the total profit and what remains of it.
#include "platform/db/QueryPart.h"
#include <QDate>
#include <QStringList>

namespace korvel::accounting {

class TBenefice_Requetes {
public:
    // The six figures in the order of the screen.
    static const QStringList& Figures();
    // [D1 at midnight, the day after D2 at midnight).
    static db::QueryPart Benefice(const QDate& d1, const QDate& d2);
};

} // namespace korvel::accounting
