#pragma once
// What "Imprimer" offers on each kind of document, in order, and what each choice
// prints; the credit limit of client delivery notes; the counts of barcode labels.
#include "documents/DocKind.h"
#include "platform/core/Money.h"
#include <QList>
#include <QString>

namespace korvel::documents {

enum class TActionImpression {
    Procedure,      // the print module's procedure of that name
    BL_Credit,      // the same, once the partner's credit limit allows it
    Bon_De_Commande // the order's date and number asked, posted, then the order form
};

struct TChoixImpression {
    QString caption;
    TActionImpression action = TActionImpression::Procedure;
    QString procedure;
};

// The items of the print dialog for a kind, in their order (the dialog itself adds
// "Facture Spéciale" on sale invoices in lot mode).
QList<TChoixImpression> ChoixImpression(TOpMode m);
// The item the dialog adds in lot mode, and what it prints.
TChoixImpression ChoixFactureSpeciale();
// The choice at `index` of the dialog's list; nullptr-like empty procedure when none.
TChoixImpression ChoixAuRang(TOpMode m, int index, const QString& caption);

// A client over a non-zero limit gets no delivery note.
bool SoldeMaxDepasse(Money soldeMax, Money nouveauSolde);
QString MessageSoldeMax(Money soldeMax);

// Labels print whole numbers: a quantity is truncated, never rounded.
int NombreEtiquettes(Money qte);

} // namespace korvel::documents
