#pragma once
// A printed sale invoice carries its goods as QR codes after its last band.
namespace korvel::db {
class Connection;
}
namespace korvel::report {
class Report;
}

namespace korvel::documents {

// When the report prints a sale invoice (its B_Operation), adds a band of the
// invoice's QR codes; another report is left as it is.
void AjouterQrMarchandises(report::Report& R, db::Connection& c);

} // namespace korvel::documents
