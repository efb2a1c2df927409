#include "printing/U_Ticket.h"
#include "platform/ui/ScreenKit.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::printing {

TF_Ticket::TF_Ticket(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Ticket"));
    setWindowTitle(QStringLiteral("Imprimer Ticket"));
    ss = new TRadioGroup(this);
    ss->setObjectName(QStringLiteral("ss"));
    ss->setTitle(QStringLiteral("Choix"));
    ss->setItems({QStringLiteral("Avec Solde"), QStringLiteral("Sans Solde")});
    ss->setItemIndex(0);
    Imprimer_Direct = new QCheckBox(QStringLiteral("Imprimer Direct"), this);
    Imprimer_Direct->setObjectName(QStringLiteral("Imprimer_Direct"));
    Imprimer_Direct->setChecked(true);
    Valider = ui::dialogButton(this, QStringLiteral("Valider"), QStringLiteral("OK"));
    Fermer = ui::dialogButton(this, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(ss);
    lay->addWidget(Imprimer_Direct);
    lay->addStretch(1);
    lay->addLayout(ui::buttonRow({Valider, Fermer}));
    connect(Valider, &QPushButton::clicked, this, &TF_Ticket::ValiderClick);
    connect(Fermer, &QPushButton::clicked, this, &TF_Ticket::FermerClick);
}

} // namespace korvel::printing
