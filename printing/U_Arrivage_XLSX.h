#pragma once
// The arrivals workbook the print module keeps for the arrival notice: captured by
// the listing before it prints, written as an attachment while its preview is open.
#include "printing/U_DonneesXLSX.h"

namespace korvel::printing {

// Frees the kept data; when the dataset is open, captures its rows for these columns.
void Capturer_Arrivage_XLSX(db::Dataset* ADataSet, const TColonnesXLSX& AColonnes);
// The kept data, nullptr when none.
const TDonneesXLSX* Arrivage_XLSX();
// Writes the kept data (title "Arrivage", rows 98 high) when there are some; an error
// is shown as "Export Excel: " and its text. True when the file was written.
bool Ecrire_Arrivage_XLSX(const QString& AFichier);

} // namespace korvel::printing
