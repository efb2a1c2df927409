#include "shell/U_ch_pass.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "shell/U_Utilisateur_Droits.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvel::shell {

using data::Data1;

TF_ch_pass::TF_ch_pass(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_ch_pass"));
    setWindowTitle(QStringLiteral("Changer le Mot De Passe"));
    auto* g = new QGridLayout(this);
    L_User = new QLabel(this);
    L_User->setObjectName(QStringLiteral("L_User"));
    QFont f = L_User->font();
    f.setBold(true);
    L_User->setFont(f);
    if (Data1 && Data1->utilisateur->Active() && !Data1->utilisateur->IsEmpty())
        L_User->setText(Data1->utilisateur->FieldByName(QStringLiteral("utilisateur"))->AsString());
    g->addWidget(L_User, 0, 0, 1, 2);
    auto edit = [this, g](const char* name, const char* label, int row) {
        auto* l = new QLabel(QString::fromUtf8(label), this);
        l->setObjectName(QStringLiteral("L_") + QString::fromLatin1(name));
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        g->addWidget(l, row, 0);
        g->addWidget(e, row, 1);
        return e;
    };
    Edit1 = edit("Edit1", "Ancien mot de passe", 1);
    Edit2 = edit("Edit2", "Nouveau mot de passe", 2);
    Edit3 = edit("Edit3", "Confirmer le mot de passe", 3);
    OK = ui::button(this, QStringLiteral("OK"), QStringLiteral("OK"));
    Annuler = ui::button(this, QStringLiteral("Annuler"), QStringLiteral("Annuler"));
    g->addLayout(ui::buttonRow({OK, Annuler}), 4, 0, 1, 2);
    g->setColumnStretch(1, 1);
    setMinimumWidth(400);
    connect(OK, &QPushButton::clicked, this, &TF_ch_pass::OKClick);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_ch_pass::OKClick() {
    if (!Data1) return;
    if (!Data1->Mdp_Valide(Edit1->text())) {
        ui::ShowMessage(QStringLiteral("Ancien Password Erreur"), this);
        Edit1->selectAll();
        Edit1->setFocus();
        return;
    }
    if (Edit2->text() != Edit3->text()) {
        ui::ShowMessage(QStringLiteral("Nouveau mot de passe  <>  Confirmer le mot de passe"), this);
        Edit2->clear();
        Edit3->clear();
        Edit2->setFocus();
        return;
    }
    const QString user = Data1->utilisateur->FieldByName(QStringLiteral("utilisateur"))->AsString();
    db::Transaction t(Data1->C1);
    Data1->C1.exec(QStringLiteral("UPDATE utilisateur SET pass = F_Mdp_Stocker(:m) WHERE utilisateur = :u"),
                   {{QStringLiteral("m"), Edit2->text()}, {QStringLiteral("u"), user}});
    // A password chosen by the user ends the mark of the initial one.
    Data1->C1.exec(QStringLiteral("DELETE FROM korvel_proprietes WHERE nom = :n"),
                   {{QStringLiteral("n"), QStringLiteral("Mdp_Initial_") + user}});
    t.commit();
    ui::ShowMessage(QStringLiteral("Changement de mot de passe OK."), this);
    accept();
}

void TF_ch_pass::done(int r) {
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    QDialog::done(r);
}

} // namespace korvel::shell
