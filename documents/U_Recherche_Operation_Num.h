#pragma once
// Find a document by its number (TF_Recherche_Operation_Num), modal: a kind, then
// its number, or for client invoices and proformas the year and the yearly number.
// The main window reads the kind from M_OCode and the number from the current row
// of "Operation". The numbers and the latest year are read without waiting; "OK"
// waits for them.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::documents {

class TF_Recherche_Operation_Num : public QDialog {
    Q_OBJECT
public:
    TF_Recherche_Operation_Num(db::Connection& c, QWidget* parent = nullptr);

    db::Dataset* Operation; // Num, Num_Fact of the chosen kind
    QComboBox* RECH;
    QLineEdit* M_OCode;
    QSpinBox* Annee;
    QLineEdit* N_Fact;
    QComboBox* COMB1;
    QPushButton* OK;
    QString F_C, Op;
    // The numbers of the kind and the latest year have arrived.
    bool Charge() const;

public slots:
    void FormShow();
    void RECHChange(int index);
    void OKClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void numerosLus();
    db::Connection& m_c;
    db::Dataset* m_annee; // the year of the latest client invoice
    int m_anneeProposee = 0;
    bool m_shown = false;
};

} // namespace korvel::documents
