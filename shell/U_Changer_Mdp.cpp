#include "shell/U_Changer_Mdp.h"
#include "platform/db/DbError.h"
#include "platform/ui/ScreenKit.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvel::shell {

TF_Changer_Mdp::TF_Changer_Mdp(Stocker stocker, QWidget* parent)
    : QDialog(parent), m_stocker(std::move(stocker)) {
    setObjectName(QStringLiteral("F_Changer_Mdp"));
    setWindowTitle(QStringLiteral("Changement du mot de passe"));
    setModal(true);
    auto* g = new QGridLayout(this);
    auto* info = new QLabel(
        QStringLiteral("Le mot de passe initial doit être changé avant la première utilisation."), this);
    info->setObjectName(QStringLiteral("L_Info"));
    info->setWordWrap(true);
    g->addWidget(info, 0, 0, 1, 2);
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 9679;"));
        return e;
    };
    Nouveau = edit("Nouveau");
    Confirmation = edit("Confirmation");
    g->addWidget(new QLabel(QStringLiteral("Nouveau mot de passe"), this), 1, 0);
    g->addWidget(Nouveau, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Confirmer le mot de passe"), this), 2, 0);
    g->addWidget(Confirmation, 2, 1);
    L_Erreur = new QLabel(this);
    L_Erreur->setObjectName(QStringLiteral("L_Erreur"));
    L_Erreur->setStyleSheet(QStringLiteral("color: #B00020;"));
    L_Erreur->setWordWrap(true);
    g->addWidget(L_Erreur, 3, 0, 1, 2);
    B_Valider = ui::button(this, QStringLiteral("B_Valider"), QStringLiteral("Valider"));
    B_Annuler = ui::button(this, QStringLiteral("B_Annuler"), QStringLiteral("Annuler"));
    g->addLayout(ui::buttonRow({B_Valider, B_Annuler}), 4, 0, 1, 2);
    g->setColumnStretch(1, 1);
    setMinimumWidth(420);

    connect(B_Valider, &QPushButton::clicked, this, &TF_Changer_Mdp::ValiderClick);
    connect(B_Annuler, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moves from the first box to the second, and validates from there.
    connect(Nouveau, &QLineEdit::returnPressed, Confirmation, [this] { Confirmation->setFocus(); });
    connect(Confirmation, &QLineEdit::returnPressed, this, &TF_Changer_Mdp::ValiderClick);
    Nouveau->setFocus();
}

void TF_Changer_Mdp::ValiderClick() {
    try {
        m_stocker(Nouveau->text(), Confirmation->text());
    } catch (const db::DbError& e) {
        // A refusal is told in the window itself; the user types again.
        L_Erreur->setText(e.message());
        Nouveau->clear();
        Confirmation->clear();
        Nouveau->setFocus();
        return;
    }
    accept();
}

} // namespace korvel::shell
