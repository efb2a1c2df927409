#pragma once
// "Stat Bénéfice" (TF_Stat_Benifice): the profit, the expenses and what remains per
// day over all time with their monthly and yearly totals, the receipts and payments
// per day, and a chart of each.
#include "accounting/U_Stat_Base.h"
#include "platform/ui/ScreenTypes.h"

namespace korvel::accounting {

class TGraphe;

class TF_Stat_Benifice : public TF_Stat_Base {
    Q_OBJECT
public:
    explicit TF_Stat_Benifice(QWidget* parent = nullptr);

    QTabWidget* PAGE;
    ui::Grid* PV1;
    ui::Grid* PV2;
    TGraphe* Graph_Benefice;
    TGraphe* Graph_Frais;
    QPushButton* Fermer;
    db::Dataset* Q;
    db::Dataset* Frais;

public slots:
    void FormShow() override;

private:
    void buildPanels();
    void dessiner();
};

} // namespace korvel::accounting
