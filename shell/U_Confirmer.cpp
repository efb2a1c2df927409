#include "shell/U_Confirmer.h"
#include "platform/core/Abort.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::shell {

std::function<void()> TF_Confirmer::ArchiveHandler;

TF_Confirmer::TF_Confirmer(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Confirmer"));
    setWindowTitle(QStringLiteral("Confirmation"));
    setMinimumSize(413, 147);

    Message1 = new QLabel(QStringLiteral("Voulez-vous quitter ?"), this);
    Message1->setObjectName(QStringLiteral("Message1"));
    Message1->setAlignment(Qt::AlignCenter);
    Message1->setWordWrap(true);
    QFont big = Message1->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    Message1->setFont(big);

    Valider = new QPushButton(QStringLiteral("Oui"), this);
    Valider->setObjectName(QStringLiteral("Valider"));
    Fermer = new QPushButton(QStringLiteral("Non"), this);
    Fermer->setObjectName(QStringLiteral("Fermer"));
    SAVE1 = new QPushButton(QStringLiteral("Archiver et Quitter "), this);
    SAVE1->setObjectName(QStringLiteral("SAVE1"));
    SAVE1->hide();
    for (QPushButton* b : {Valider, Fermer, SAVE1}) {
        b->setAutoDefault(false);
        b->setMinimumSize(110, 34);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SAVE1);
    buttons->addWidget(Valider);
    buttons->addWidget(Fermer);
    buttons->addStretch(1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 16, 16, 14);
    lay->addWidget(Message1, 1);
    lay->addLayout(buttons);

    connect(Valider, &QPushButton::clicked, this, &TF_Confirmer::ValiderClick);
    connect(Fermer, &QPushButton::clicked, this, &TF_Confirmer::FermerClick);
    connect(SAVE1, &QPushButton::clicked, this, &TF_Confirmer::SAVE1Click);
    Valider->setFocus();
}

void TF_Confirmer::ValiderClick() {
    done(Yes);
}

void TF_Confirmer::FermerClick() {
    done(Cancel);
}

void TF_Confirmer::reject() {
    done(Cancel);
}

void TF_Confirmer::SAVE1Click() {
    hide();
    if (!ArchiveHandler) {
        done(Cancel); // nothing to archive with: the program stays open
        return;
    }
    try {
        ArchiveHandler();
    } catch (const EAbort&) {
        // The backup said why it was not made: the program stays open.
        done(Cancel);
        return;
    } catch (const db::DbError& e) {
        // A failed backup is no reason to quit as if it had been made.
        ui::ShowError(e.message(), parentWidget());
        done(Cancel);
        return;
    } catch (const std::exception& e) {
        ui::ShowError(QString::fromUtf8(e.what()), parentWidget());
        done(Cancel);
        return;
    }
    done(Yes);
}

} // namespace korvel::shell
