#pragma once
// The SQL of the print module's datasets. The line query keeps the clause
// "Order by A.Date_CR", which the print options dialog replaces by the chosen order.
#include <QString>

namespace korvel::printing::requetes {

// One document header (parameters F_C1, Op1, Num1) with the partner's name and the
// balances of the document.
QString Operation();
// The document's partner (parameters F_C, Code) with its credit and its counterpart's.
QString Fournisseur_Client();
// The document's lines (parameters F_C, Op, Num) with their article.
QString Operation_Lig();
QString Facture_Route();
// The largest road-invoice number of the year of parameter Date_F1.
QString Max_Num();
// The road-invoice row of the document (parameters F_C, Op, Num).
QString Facture_Route_Existe();

} // namespace korvel::printing::requetes
