// The loyalty card of a sale invoice in the editor: the button beside "Valider (F12)"
// and its Ctrl+F.
#include "data/U_Fidelite_Lien.h"
#include "documents/DocumentSession.h"
#include "documents/U_Operation.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translate.h"
#include <QHBoxLayout>
#include <QPushButton>

namespace korvel::documents {

void TF_Operation::Placer_Bouton_Fidelite() {
    if (FOpMode != omCF || B_Fidelite_Vente) return;
    B_Fidelite_Vente = new QPushButton(ui::Texte(TranslationSection(), QStringLiteral("B_Fidelite_Vente"),
                                                 QStringLiteral("Fidélité (Ctrl+F)")),
                                       Valider->parentWidget());
    B_Fidelite_Vente->setObjectName(QStringLiteral("B_Fidelite_Vente"));
    B_Fidelite_Vente->setFocusPolicy(Qt::NoFocus);
    B_Fidelite_Vente->setAutoDefault(false);
    B_Fidelite_Vente->setFlat(true);
    B_Fidelite_Vente->setFixedWidth(150);
    B_Fidelite_Vente->setMinimumHeight(Valider->sizeHint().height());
    if (auto* h = qobject_cast<QHBoxLayout*>(Valider->parentWidget()->layout()))
        h->insertWidget(h->indexOf(Valider) + 1, B_Fidelite_Vente);
    connect(B_Fidelite_Vente, &QPushButton::clicked, this, &TF_Operation::B_Fidelite_VenteClick);
}

void TF_Operation::B_Fidelite_VenteClick() {
    if (FOpMode != omCF || !Operation->Active() || Operation->IsEmpty()) return;
    if (figures().validated) {
        ui::ShowMessage(QStringLiteral("La carte se passe avant la validation de la facture."), this);
        return;
    }
    // What is typed goes to the server first: the window reads the sale there.
    m_session->PosterLigne(TSourceLigne::Saisie);
    if (Operation->isEditing()) Operation->Post();
    if (!data::ShowLoyaltySale(Num, false)) return;
    m_session->RelireLignes();
    relireEntete();
    Fournisseur_Client->Refresh();
}

} // namespace korvel::documents
