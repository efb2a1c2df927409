#pragma once
// The data module's print path: the workstation's printer of a print model, the page
// size rules (A4 centring, A5 scaling), the common print path of documents and lists
// (style, safe preparation, PDF, direct print or preview) and barcode labels. What it
// needs of the print module (styles, safe preparation, its working report) comes
// through the link that the print module fills at start-up.
#include <QString>
#include <functional>

namespace korvel::report {
class Report;
}

namespace korvel::data {

// What the print path needs of the print module; an unset member is skipped, except
// the preparation, which then prepares the report silently on its own.
struct PrintModuleLink {
    // The print style chosen for the template in use, applied to the report.
    std::function<void(report::Report&, const QString& imprissionName)> appliquerStyle;
    // Prepares without errors, or tells the user why not and returns false.
    std::function<bool(report::Report&)> preparerSurement;
    // The print module's working report R (the A5 rule and the ticket read it).
    std::function<report::Report*()> rapportDeTravail;
    // The client's loyalty balance on a ticket.
    std::function<void(report::Report&)> soldeFideliteTicket;
    // The cash account of each payment.
    std::function<void(report::Report&)> ajouterCaisse;
    // The goods of a sale invoice as QR codes for the buyer's shop.
    std::function<void(report::Report&)> ajouterQrMarchandises;
};
PrintModuleLink& printModuleLink();

// The printer check run before a direct print: true when printing may go on. By
// default the printer must be in the system's printer list (the default printer for
// an empty name) and not in error; otherwise the user is told in a box "Imprimante".
// The settings screen may put its own check in place.
using PrinterCheck = std::function<bool(const QString& printerName)>;
PrinterCheck& printerCheck();
bool Verifier_Imprimante(const QString& printerName);

// Paper sizes by the system's numbering.
inline constexpr int kPaperA4 = 9;
inline constexpr int kPaperA5 = 11;

// Templates whose page size the user may change: no "TICKET", "BARRE" or "XLSX" in the name.
bool Format_Au_Choix(const QString& ANom);
// On: every page prints scaled onto an A5 sheet; off: a scaled page goes back to the
// default print mode and no target sheet.
void Regler_Impression_A5(report::Report& r, bool on);
// A page wider than 150 mm that is not A4 becomes A4; its content is centred again
// when it no longer fits between its margins.
void Ajuster_Pages_A4(report::Report& r, const QString& name);

// The amount of a barcode label's price memo.
QString Texte_Prix_Etiquette(double prix);

} // namespace korvel::data
