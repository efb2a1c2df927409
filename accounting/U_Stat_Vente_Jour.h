#pragma once
// "Stat Vente Jour" (TF_Stat_Vente_Jour): everything clients bought, returned and paid
// on one day, document by document with their lines, and the day's cash payments.
#include "accounting/U_Stat_Base.h"
#include "platform/ui/ScreenTypes.h"

namespace korvel::accounting {

class TDateBox;

class TF_Stat_Vente_Jour : public TF_Stat_Base {
    Q_OBJECT
public:
    explicit TF_Stat_Vente_Jour(QWidget* parent = nullptr);

    QLabel* L_D1;
    TDateBox* D1;
    QPushButton* Valider;
    QLabel* Panel_Mouvement;
    QLabel* Panel_Frais;
    ui::Grid* G_Q;
    ui::Grid* G_Frais;
    db::Dataset* Q;
    db::Dataset* Frais;

public slots:
    void FormShow() override;
    void ValiderClick();

private:
    void buildEntete();
    void buildGrilles();
};

} // namespace korvel::accounting
