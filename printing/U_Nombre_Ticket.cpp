#include "printing/U_Nombre_Ticket.h"
#include "platform/ui/ScreenKit.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::printing {

TF_Nombre_Ticket::TF_Nombre_Ticket(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Nombre_Ticket"));
    setWindowTitle(QStringLiteral("Nombre D'étiquettes"));
    auto* l = new QLabel(QStringLiteral("Nombre D'étiquettes"), this);
    l->setObjectName(QStringLiteral("Label1"));
    l->setAlignment(Qt::AlignCenter);
    Nbr = new QLineEdit(QStringLiteral("1"), this);
    Nbr->setObjectName(QStringLiteral("Nbr"));
    Nbr->setAlignment(Qt::AlignCenter);
    Valider = ui::dialogButton(this, QStringLiteral("Valider"), QStringLiteral("Oui"));
    Fermer = ui::dialogButton(this, QStringLiteral("Fermer"), QStringLiteral("Non"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(l);
    lay->addWidget(Nbr);
    lay->addLayout(ui::buttonRow({Valider, Fermer}));
    connect(Valider, &QPushButton::clicked, this, &TF_Nombre_Ticket::ValiderClick);
    connect(Fermer, &QPushButton::clicked, this, &TF_Nombre_Ticket::FermerClick);
}

int TF_Nombre_Ticket::nombre() const {
    return Nbr->text().trimmed().toInt();
}

void TF_Nombre_Ticket::keyPressEvent(QKeyEvent* e) {
    // Enter moves to the next control instead of closing.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace korvel::printing
