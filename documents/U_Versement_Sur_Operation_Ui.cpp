#include "documents/U_Versement_Sur_Operation.h"
#include "platform/ui/ScreenKit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::documents {

void TF_Versement_Sur_Operation::buildChamps() {
    auto* lay = new QVBoxLayout(this);
    L_Nom = ui::named(new QLabel(this), "L_Nom");
    ui::setBoldFont(L_Nom, 16);
    lay->addWidget(L_Nom);
    P_Champs = ui::named(new QWidget(this), "P_Champs");
    auto* form = new QFormLayout(P_Champs);
    form->setContentsMargins(0, 0, 0, 0);
    form->setLabelAlignment(Qt::AlignRight);
    Net_a_payer = ui::amountEdit(P_Champs, "Net_a_payer", true);
    Versement1 = ui::amountEdit(P_Champs, "Versement1", false);
    Remise1 = ui::amountEdit(P_Champs, "Remise1", false);
    Ancien_Solde = ui::amountEdit(P_Champs, "Ancien_Solde", true);
    Nouveau_Solde2 = ui::amountEdit(P_Champs, "Nouveau_Solde2", true);
    Dernier_Visite = ui::named(new QLabel(P_Champs), "Dernier_Visite");
    L_Versement = ui::named(new QLabel(QStringLiteral("Versement"), P_Champs), "L_Versement");
    form->addRow(ui::label(P_Champs, "L_Net_a_payer", "Net à Payer"), Net_a_payer);
    form->addRow(ui::label(P_Champs, "L_Remise", "Remise"), Remise1);
    form->addRow(L_Versement, Versement1);
    form->addRow(ui::label(P_Champs, "L_Ancien_Solde", "Ancien Solde"), Ancien_Solde);
    form->addRow(ui::label(P_Champs, "L_Nouveau_Solde", "Nouveau Solde"), Nouveau_Solde2);
    form->addRow(ui::label(P_Champs, "L_Dernier_Visite", "Dernière Visite"), Dernier_Visite);
    lay->addWidget(P_Champs);
    B_Sauvgarder = ui::named(new QPushButton(QStringLiteral("Valider"), this), "B_Sauvgarder");
    Fermer = ui::named(new QPushButton(QStringLiteral("Fermer"), this), "Fermer");
    auto* h = new QHBoxLayout;
    for (QPushButton* b : {B_Sauvgarder, Fermer}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(34);
        h->addWidget(b);
    }
    lay->addLayout(h);
    for (QLineEdit* e : {Versement1, Remise1})
        e->installEventFilter(this);
}

} // namespace korvel::documents
