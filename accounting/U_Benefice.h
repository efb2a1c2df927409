#pragma once
// "Bénéfice" (TF_Benefice): six figures of a period, read only: the margin of the
// sales, the discounts granted and received, the expenses, the total profit and
// what remains of it (green above zero, red otherwise).
#include "accounting/U_Stat_Base.h"
#include "platform/core/Money.h"
#include "platform/ui/ScreenTypes.h"

namespace korvel::accounting {

class TDateBox;

class TF_Benefice : public TF_Stat_Base {
    Q_OBJECT
public:
    explicit TF_Benefice(QWidget* parent = nullptr);

    TDateBox* D1;
    TDateBox* D2;
    QPushButton* Valider;
    QPushButton* Fermer;
    QWidget* Panel_Figures; // disabled: nothing is typed there
    QLineEdit *Benefice_Vente, *Remise_Vente, *Remise_Achat, *Frais, *Total_Benefice, *BB;
    db::Dataset* Q;

    // A figure's value, 0 when not computed.
    Money Valeur(const QString& figure) const;

public slots:
    void FormShow() override;
    void ValiderClick();

private:
    void buildEntete();
    void buildFigures();
    void afficher();
    QList<QLineEdit*> figures() const;
};

} // namespace korvel::accounting
