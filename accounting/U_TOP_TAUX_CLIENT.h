#pragma once
// "TOP TAUX CLIENT FOURNISSEUR" (TF_TOP_TAUX_CLIENT): the yearly sales and profit of
// each client and the yearly purchases of each supplier, as grids, charts and workbooks.
#include "accounting/U_Stat_Base.h"
#include "platform/ui/ScreenTypes.h"

namespace korvel::accounting {

class TGraphe;

class TF_TOP_TAUX_CLIENT : public TF_Stat_Base {
    Q_OBJECT
public:
    explicit TF_TOP_TAUX_CLIENT(QWidget* parent = nullptr);

    QTabWidget* PAGE;
    ui::Grid* G_Cli;
    ui::Grid* G_Four;
    TGraphe* Graph_Cli;
    TGraphe* Graph_Four;
    QPushButton* B_Export_Cli;
    QPushButton* B_Export_Four;
    QPushButton* Fermer;
    db::Dataset* Q_Cli;
    db::Dataset* Q_Four;

public slots:
    void FormShow() override;
    void B_Export_CliClick();
    void B_Export_FourClick();

private:
    void buildPanels();
    QWidget* buildOnglet(const QString& suffixe, ui::Grid*& g, TGraphe*& graphe, QPushButton*& exporter,
                         const char* ventes);
    void dessiner();
};

} // namespace korvel::accounting
