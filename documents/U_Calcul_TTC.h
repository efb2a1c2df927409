#pragma once
// The calculator beside a document: what an amount leaves once the document's sale
// total is taken off, with or without tax, and the quantity the automatic filling
// adds per step.
#include "platform/core/Money.h"
#include "platform/ui/ScreenTypes.h"
#include <QPointer>
#include <QWidget>

namespace korvel::documents {

class TF_Calcul_TTC : public QWidget {
    Q_OBJECT
public:
    explicit TF_Calcul_TTC(QWidget* parent = nullptr);

    QLabel* L_Montant;
    QLineEdit* Montant;
    QCheckBox* C_TTC;
    QLineEdit* Rest_HT;
    QLineEdit* Net_a_payer; // hidden: the document's Total_Vente
    QLabel* L_Num_Fact;
    QLabel* L_Date_Op;
    QLineEdit* Add1;
    QPushButton* B_Calcul;

    // The document's header (data source D).
    void setD(db::Dataset* D);
    db::Dataset* D() const { return m_d; }
    // The company's tax rate in percent (read from the settings row when there is one).
    void setTaux(Money taux) { m_taux = taux; }
    Money restHT() const;
    int add() const;

public slots:
    void B_CalculClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void lireDocument();
    QPointer<db::Dataset> m_d;
    Money m_taux;
};

} // namespace korvel::documents
