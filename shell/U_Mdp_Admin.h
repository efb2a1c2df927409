#pragma once
// The question the login window's administrator tools ask first: the name and the
// password of a user holding the administration right. The password is only handed
// to the check, never kept.
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::shell {

class TF_Mdp_Admin : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Mdp_Admin(QWidget* parent = nullptr);

    QLabel* L_Admin;
    QLineEdit* E_Utilisateur;
    QLineEdit* E_Mdp;
    QPushButton* OK;
    QPushButton* Fermer;

    // Asks, then checks on `host` and `base`; false (and a message when a password was
    // refused) unless an administrator answered. Tests replace the question.
    static bool Demander(QWidget* parent, const QString& host, const QString& base, const QString& user);
    struct Reponse {
        bool ok = false;
        QString user, password;
    };
    static std::function<Reponse(QWidget* parent, const QString& user)>& question();
};

} // namespace korvel::shell
