#pragma once
// The label count prompt: Nbr labels (Oui) or none (Non).
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace korvel::printing {

class TF_Nombre_Ticket : public QDialog {
    Q_OBJECT
public:
    explicit TF_Nombre_Ticket(QWidget* parent = nullptr);
    QLineEdit* Nbr;
    QPushButton* Valider;
    QPushButton* Fermer;
    int nombre() const; // 0 when the text is no number
public slots:
    void ValiderClick() { done(Accepted); }
    void FermerClick() { done(Rejected); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace korvel::printing
