#pragma once
// Asked at login while the user still holds the initial password of a new
// database: the new password twice, stored by the given function, which throws
// with the reason when it refuses.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <functional>

namespace korvel::shell {

class TF_Changer_Mdp : public QDialog {
    Q_OBJECT
public:
    using Stocker = std::function<void(const QString& nouveau, const QString& confirmation)>;
    explicit TF_Changer_Mdp(Stocker stocker, QWidget* parent = nullptr);

    QLineEdit* Nouveau;
    QLineEdit* Confirmation;
    QLabel* L_Erreur;
    QPushButton* B_Valider;
    QPushButton* B_Annuler;

public slots:
    void ValiderClick();

private:
    Stocker m_stocker;
};

} // namespace korvel::shell
