#pragma once
// The details of a grouped road invoice: its number, its date and the payment mode.
// Escape ends it with the result Abandon, which the caller tells from "Annuler".
#include "platform/ui/ScreenTypes.h"
#include <QDate>
#include <QDialog>
#include <QStringList>

namespace korvel::documents {

class TF_Facture_Route_Info : public QDialog {
    Q_OBJECT
public:
    // The result of Escape.
    static constexpr int Abandon = 3;
    // The payment modes offered, in order.
    static const QStringList& Modes();

    explicit TF_Facture_Route_Info(QWidget* parent = nullptr);

    QLineEdit* Num_Facture;
    QDateEdit* Date_Facture;
    QComboBox* mode_reglement1;
    QLabel* L_Num_Facture;
    QLabel* L_Date_Facture;
    QLabel* L_Mode_Reglement;
    QPushButton* Oui;
    QPushButton* Annuler;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace korvel::documents
