#pragma once
// A client order becoming a proforma or a sale invoice, a proforma becoming a sale
// invoice, a supplier order becoming a purchase invoice: one transaction that takes a
// validated document back first (with its history row), dates it with the server's
// clock and gives it the next numbers of its new kind under that kind's number lock,
// so that workstations converting at once never share a number.
#include "documents/DocKind.h"
#include <QString>

namespace korvel::db {
class Connection;
}

namespace korvel::documents {

struct TConversion {
    int Num = 0;       // in the new kind
    int Num_Annee = 0; // client invoices and proformas only
    QString Num_Fact;
};

// Whether a document of kind `source` may become one of kind `cible`.
bool ConversionPermise(TOpMode source, TOpMode cible);
// Converts the document; throws a DbError (nothing changed) on failure.
TConversion Convertir(db::Connection& c, TOpMode source, TOpMode cible, int Num, const QString& utilisateur);

} // namespace korvel::documents
