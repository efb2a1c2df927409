#include "shell/U_User.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ScreenKit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace korvel::shell {

using data::Data1;

TF_User::TF_User(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_User"));
    setWindowTitle(QStringLiteral("Utilisateur"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setLayoutDirection(Qt::RightToLeft);
    panel->setStyleSheet(QStringLiteral("#Panel1 { background: #1F4E79; } #Panel1 QLabel { color: white; }"));
    auto* v = new QVBoxLayout(panel);
    OLD_user = new QLabel(panel);
    OLD_user->setObjectName(QStringLiteral("OLD_user"));
    OLD_user->hide();
    CH = new QComboBox(panel);
    CH->setObjectName(QStringLiteral("CH"));
    PASS = new QLineEdit(panel);
    PASS->setObjectName(QStringLiteral("PASS"));
    PASS->setEchoMode(QLineEdit::Password);
    Login = ui::button(panel, QStringLiteral("Login"), QStringLiteral("Se connecter"));
    Fermer = ui::button(panel, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    auto* lu = new QLabel(QStringLiteral("Utilisateur"), panel);
    lu->setObjectName(QStringLiteral("L_Utilisateur"));
    auto* lp = new QLabel(QStringLiteral("Mot de passe"), panel);
    lp->setObjectName(QStringLiteral("L_Pass"));
    v->addWidget(OLD_user);
    v->addWidget(lu);
    v->addWidget(CH);
    v->addWidget(lp);
    v->addWidget(PASS);
    auto* h = new QHBoxLayout;
    h->addWidget(Login);
    h->addWidget(Fermer);
    v->addLayout(h);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    setMinimumWidth(320);

    CH->installEventFilter(this);
    PASS->installEventFilter(this);
    connect(Login, &QPushButton::clicked, this, &TF_User::LoginClick);
    connect(Fermer, &QPushButton::clicked, this, &TF_User::reject);
    if (Data1 && Data1->utilisateur->Active()) {
        db::Dataset* u = Data1->utilisateur;
        OLD_user->setText(u->IsEmpty() ? QString()
                                       : u->FieldByName(QStringLiteral("utilisateur"))->AsString());
        const auto keep = u->GetBookmark();
        for (u->First(); !u->Eof(); u->Next())
            CH->addItem(u->FieldByName(QStringLiteral("utilisateur"))->AsString());
        u->GotoBookmark(keep);
        CH->setCurrentIndex(CH->findText(OLD_user->text()));
    }
    connect(CH, &QComboBox::currentIndexChanged, this, &TF_User::CHChange);
}

void TF_User::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TF_User::FormShow() {
    PASS->clear();
    PASS->setFocus();
}

void TF_User::CHChange(int index) {
    if (index < 0 || !Data1) return;
    Data1->utilisateur->Locate(QStringLiteral("utilisateur"), {CH->itemText(index)});
}

void TF_User::LoginClick() {
    if (!Data1) return;
    CHChange(CH->currentIndex());
    if (Data1->Mdp_Valide(PASS->text())) {
        accept();
        return;
    }
    // Refused: no message, the box is emptied for another try.
    PASS->clear();
    PASS->setFocus();
}

void TF_User::reject() {
    // The previous user stays the current one.
    if (Data1 && !OLD_user->text().isEmpty())
        Data1->utilisateur->Locate(QStringLiteral("utilisateur"), {OLD_user->text()});
    QDialog::reject();
}

bool TF_User::eventFilter(QObject* o, QEvent* e) {
    if ((o == CH || o == PASS) && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            LoginClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace korvel::shell
