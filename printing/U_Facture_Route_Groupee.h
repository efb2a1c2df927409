#pragma once
// The road invoice of several validated client documents: one row per article at its
// first price level less the company's road-invoice reduction, the discounts of the
// documents, the company's VAT rate and the stamp duty of cash payments by the rule of
// the invoice's date. It prints from the road-invoice template with its line band
// reading the row lists; nothing is written to the database.
#include "data/U_Impression_Module.h"
#include "printing/U_Facture_Route.h"

namespace korvel::printing {

// Fills the row lists (padded to 26 rows up to 25 articles) and computes the totals
// at the rate `taux` (in %).
TFactureTotaux Calculer_Facture_Route_Groupee(TFactureContexte& ctx, const data::TFacture_Route_Groupee& f,
                                              Money taux);

// Points the line band of a loaded road-invoice template at the row lists: the band
// that reads the document's lines reads `StringDS`, its cells the row variables, and
// the blank-row band, whose rows the lists already hold, is hidden.
void Adapter_Modele_Groupe(report::Report& R);

} // namespace korvel::printing
