#pragma once
// The change-of-user dialog (TF_User): the users of the data module, the password
// typed masked; it closes with OK only when the password of the chosen user is
// accepted. Cancel brings back the previous user (OLD_user).
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::shell {

class TF_User : public QDialog {
    Q_OBJECT
public:
    explicit TF_User(QWidget* parent = nullptr);

    QLabel* OLD_user;
    QComboBox* CH;
    QLineEdit* PASS;
    QPushButton* Login;
    QPushButton* Fermer;

public slots:
    void FormShow();
    void CHChange(int index);
    void LoginClick();
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

} // namespace korvel::shell
