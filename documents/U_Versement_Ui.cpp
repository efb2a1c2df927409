#include "documents/U_Versement.h"
#include "platform/ui/ScreenKit.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::documents {

void TF_Versement::buildPanel1() {
    Panel1 = ui::named(new QFrame(this), "Panel1");
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { background-color: #B3D6F0; }"));
    auto* h = new QHBoxLayout(Panel1);
    L_Caption = ui::named(new QLabel(Panel1), "L_Caption");
    ui::setBoldFont(L_Caption, 18);
    L_Num = ui::named(new QLabel(Panel1), "Num");
    L_Num->setFont(L_Caption->font());
    Supprimer = ui::named(new QPushButton(QStringLiteral("Supprimer"), Panel1), "Supprimer");
    h->addWidget(L_Caption, 1);
    h->addWidget(ui::label(Panel1, "L_N", "N°"));
    h->addWidget(L_Num);
    h->addWidget(Supprimer);
}

void TF_Versement::buildP1() {
    P1 = ui::named(new QFrame(this), "P1");
    auto* form = new QFormLayout(P1);
    Nom1 = ui::named(new QComboBox(P1), "Nom1");
    Nom1->setEditable(true);
    Nom1->setInsertPolicy(QComboBox::NoInsert);
    Nom1->completer()->setFilterMode(Qt::MatchContains);
    Nom1->completer()->setCompletionMode(QCompleter::PopupCompletion);
    L_Dernier_Visite = ui::named(new QLabel(P1), "L_Dernier_Visite");
    form->addRow(ui::label(P1, "L_Nom", "Nom"), Nom1);
    form->addRow(ui::label(P1, "L_Visite", "Dernière Visite"), L_Dernier_Visite);
}

void TF_Versement::buildP2() {
    P2 = ui::named(new QFrame(this), "P2");
    auto* form = new QFormLayout(P2);
    form->setLabelAlignment(Qt::AlignRight);
    D1 = ui::named(new QDateTimeEdit(P2), "D1");
    // Left to right before the format: a format set right to left is kept reversed.
    D1->setLayoutDirection(Qt::LeftToRight);
    D1->setCalendarPopup(true);
    D1->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    Mode_Reglement = ui::named(new QComboBox(P2), "Mode_Reglement");
    N_Cheque = ui::named(new QLineEdit(P2), "N_Cheque");
    Remise = ui::amountEdit(P2, "Remise", false);
    L_Remise = ui::named(new QLabel(QStringLiteral("Remise"), P2), "L_Remise");
    Versement1 = ui::amountEdit(P2, "Versement1", false);
    Observation = ui::named(new QLineEdit(P2), "Observation");
    Ancien_Solde = ui::amountEdit(P2, "Ancien_Solde", true);
    Nouveau_Solde2 = ui::amountEdit(P2, "Nouveau_Solde2", true);
    form->addRow(ui::label(P2, "L_Date", "Date"), D1);
    form->addRow(ui::label(P2, "L_Mode", "Mode Réglement"), Mode_Reglement);
    form->addRow(ui::label(P2, "L_N_Cheque", "N° Chèque"), N_Cheque);
    form->addRow(L_Remise, Remise);
    form->addRow(ui::label(P2, "L_Versement", "Versement"), Versement1);
    form->addRow(ui::label(P2, "L_Observation", "Observation"), Observation);
    form->addRow(ui::label(P2, "L_Ancien_Solde", "Ancien Solde"), Ancien_Solde);
    form->addRow(ui::label(P2, "L_Nouveau_Solde", "Nouveau Solde"), Nouveau_Solde2);
    for (QLineEdit* e : {Versement1, Remise})
        e->installEventFilter(this);
}

void TF_Versement::buildBoutons() {
    B_Sauvgarder = ui::named(new QPushButton(QStringLiteral("Valider"), this), "B_Sauvgarder");
    Imprimer = ui::named(new QPushButton(QStringLiteral("Imprimer"), this), "Imprimer");
    Fermer = ui::named(new QPushButton(QStringLiteral("Fermer"), this), "Fermer");
    auto* h = new QHBoxLayout;
    for (QPushButton* b : {B_Sauvgarder, Imprimer, Fermer}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(34);
        h->addWidget(b);
    }
    static_cast<QVBoxLayout*>(layout())->addLayout(h);
}

} // namespace korvel::documents
