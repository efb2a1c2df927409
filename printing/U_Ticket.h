#pragma once
// The ticket dialog: with or without balance, and direct printing. Callers create it,
// finish it (ui::FinishForm), show it modally and read ss and Imprimer_Direct.
#include "printing/U_RadioGroup.h"
#include <QDialog>

class QCheckBox;
class QPushButton;

namespace korvel::printing {

class TF_Ticket : public QDialog {
    Q_OBJECT
public:
    explicit TF_Ticket(QWidget* parent = nullptr);
    TRadioGroup* ss;
    QCheckBox* Imprimer_Direct;
    QPushButton* Valider;
    QPushButton* Fermer;
public slots:
    void ValiderClick() { done(Accepted); }
    void FermerClick() { done(Rejected); }
};

} // namespace korvel::printing
