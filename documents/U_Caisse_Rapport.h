#pragma once
// The cash account of each payment where documents are listed or printed: a list's
// query gains a read-only "Caisse" column (the account of each row's document), and a
// report that prints a document's Versement shows into or from which account it went.
#include "platform/ui/ScreenTypes.h"
#include <QString>

namespace korvel::report {
class Report;
}

namespace korvel::documents {

// The query text that adds the column "Caisse" to a query returning F_C, Op and Num.
QString SqlAvecCaisse(const QString& sql);

// When the query has fields and none named "Caisse", it gains that column (reopened
// when it was open); every grid of the form on that query gets a column "Caisse"
// after its last "Versement" or "Versement1" column. Without F_C, Op and Num in the
// query there is no account to show and the query stays as it is.
void AddCashAccountColumn(QWidget* form, db::Dataset* query);

// The sentence printed under a document's payment; empty without an account.
QString PhraseCaisse(const QString& fc, const QString& op, const QString& compte);
// The account that received or paid the document's payment: "CAISSE" when none is
// set, empty when the document has no payment.
QString CompteDuVersement(db::Connection& c, const QString& fc, const QString& op, int num);

// Run on every report before it prints: a "Versement" printed in a data band gets the
// row's account under it; one printed elsewhere gets the sentence of its document in
// the memo "M_Caisse_Auto".
void Ajouter_Caisse_Au_Rapport(report::Report* R);

} // namespace korvel::documents
