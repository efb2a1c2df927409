// Conversions of the editor's document into another kind, the road-invoice
// registration of a purchase invoice and the move of a sale invoice into a missing
// yearly number.
#include "data/U_Data1.h"
#include "documents/Commandes.h"
#include "documents/Conversion.h"
#include "documents/DocumentSession.h"
#include "documents/U_Facture_non_Cree.h"
#include "documents/U_Operation.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/MessageBox.h"
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace korvel::documents {

void TF_Operation::convertirVers(TOpMode cible) {
    if (!data::Data1 || Num <= 0) return;
    if (Operation->isEditing()) Operation->Post();
    const TConversion r = Convertir(data::Data1->C1, FOpMode, cible, Num, data::Data1->currentUser());
    // The document goes on in its new kind, in its own tab; this one closes.
    const QString code = F_COf(cible) + OpOf(cible);
    fermerMonOnglet();
    QTimer::singleShot(0, data::Data1, [code, n = r.Num] { data::Data1->Appel_Tab(true, code, n, 1); });
}

void TF_Operation::TransfertVertProforma1Click() {
    if (FOpMode == omCC) convertirVers(omCP);
}

void TF_Operation::TransfertVertVente1Click() {
    if ((FOpMode == omCC || FOpMode == omCP) && !figures().validated) convertirVers(omCF);
}

void TF_Operation::TransfertAchat1Click() {
    if (FOpMode == omFC && !figures().validated) convertirVers(omFF);
}

void TF_Operation::Facture1Click() {
    if (FOpMode != omFF || !data::Data1) return;
    if (Operation->isEditing()) Operation->Post();
    ui::ShowMessage(EnregistrerFactureRoute(data::Data1->C1, Num), this);
}

void TF_Operation::Facture_ManquantClick() {
    if (FOpMode != omCF || !data::Data1 || !data::Data1->Facture_Manquant) return;
    TF_Facture_non_Cree d(data::Data1->C1, this);
    ui::FinishForm(&d);
    d.Ouvrir(Operation->FieldByName(QStringLiteral("Date_Op"))->AsDateTime().date().year());
    if (d.exec() != QDialog::Accepted || !d.Q->Active() || d.Q->IsEmpty()) return;
    const int choisi = d.QNum_Facture_Manquant();
    for (int i = 0; i < 2; ++i)
        if (!ui::Confirm(QStringLiteral("Confirmez le Changement ?"), QStringLiteral("Confirmation"), this))
            return;
    if (Operation->isEditing()) Operation->Post();
    // Taken under the invoice number lock, and never on a validated invoice.
    const QString refus = DeplacerNumeroFacture(data::Data1->C1, Num, choisi);
    if (!refus.isEmpty()) {
        ui::ShowMessage(refus, this);
        return;
    }
    Operation->Refresh();
}

} // namespace korvel::documents
