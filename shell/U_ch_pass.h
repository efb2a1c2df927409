#pragma once
// The password change of the logged-in user (TF_ch_pass, "Changer le Mot De Passe"):
// the former password, the new one and its confirmation, all typed masked.
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::shell {

class TF_ch_pass : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_ch_pass(QWidget* parent = nullptr);

    QLabel* L_User;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QPushButton* OK;
    QPushButton* Annuler;

public slots:
    void OKClick();
    void done(int r) override;
};

} // namespace korvel::shell
