#include "shell/U_Mdp_Admin.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Splash.h"
#include "shell/U_Connecter_Admin_Regles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvel::shell {

TF_Mdp_Admin::TF_Mdp_Admin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Mdp_Admin"));
    setWindowTitle(QStringLiteral("Administrateur"));
    setMinimumWidth(380);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(16, 16, 16, 14);
    L_Admin = ui::label(this, QStringLiteral("L_Admin"),
                        QStringLiteral("Mot de passe d'un utilisateur ayant le droit d'administration :"));
    L_Admin->setWordWrap(true);
    E_Utilisateur = ui::edit(this, QStringLiteral("E_Utilisateur"), 63);
    E_Mdp = ui::edit(this, QStringLiteral("E_Mdp"), 100);
    E_Mdp->setEchoMode(QLineEdit::Password);
    OK = ui::button(this, QStringLiteral("OK"), QStringLiteral("OK"));
    Fermer = ui::button(this, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    g->addWidget(L_Admin, 0, 0, 1, 2);
    g->addWidget(ui::label(this, QStringLiteral("L_Utilisateur"), QStringLiteral("Utilisateur")), 1, 0);
    g->addWidget(E_Utilisateur, 1, 1);
    g->addWidget(ui::label(this, QStringLiteral("L_Mdp"), QStringLiteral("Mot de passe")), 2, 0);
    g->addWidget(E_Mdp, 2, 1);
    g->addLayout(ui::buttonRow({OK, Fermer}), 3, 0, 1, 2);
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(E_Mdp, &QLineEdit::returnPressed, this, &QDialog::accept);
}

std::function<TF_Mdp_Admin::Reponse(QWidget*, const QString&)>& TF_Mdp_Admin::question() {
    static std::function<Reponse(QWidget*, const QString&)> f = [](QWidget* parent, const QString& user) {
        TF_Mdp_Admin dlg(parent);
        dlg.E_Utilisateur->setText(user);
        (user.isEmpty() ? dlg.E_Utilisateur : dlg.E_Mdp)->setFocus();
        Reponse r;
        r.ok = ui::execFinished(dlg) == QDialog::Accepted;
        r.user = dlg.E_Utilisateur->text().trimmed();
        r.password = dlg.E_Mdp->text();
        dlg.E_Mdp->clear();
        return r;
    };
    return f;
}

bool TF_Mdp_Admin::Demander(QWidget* parent, const QString& host, const QString& base, const QString& user) {
    Reponse r = question()(parent, user);
    if (!r.ok) return false;
    bool accepte = false;
    ui::RunWithSplash([&] { accepte = AdminAccepte(host, base, r.user, r.password); },
                      QStringLiteral("Vérification..."));
    r.password.fill(QLatin1Char(' '));
    if (!accepte)
        ui::ShowMessage(QStringLiteral("Mot de passe refusé : il faut un utilisateur ayant le droit "
                                       "d'administration."),
                        parent);
    return accepte;
}

} // namespace korvel::shell
