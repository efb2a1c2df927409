#pragma once
// The stock per lot (TF_Stocks, tab "Stock par lot"): every lot with its value; with
// sale prices held per lot, the price columns are editable and written through the
// lot price procedure.
#include "platform/ui/ScreenTypes.h"
#include <QWidget>

namespace korvel::catalogue {

class TF_Stocks : public QWidget {
    Q_OBJECT
public:
    explicit TF_Stocks(QWidget* parent = nullptr);

    db::Dataset* Stocks;
    ui::Grid* G_Stocks;
    ui::GridColumn* G_StocksQte;
    ui::GridColumn* G_StocksPrix[10]; // G_StocksPrix_1 .. G_StocksPrix_10
    QPushButton* Transfert;

    // Whether the prices may be changed here (PRIX_VENTE_PAR_LOT 1).
    bool PrixParLot = false;

public slots:
    void FormShow();
    void TransfertClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildGrille();
    void buildBas();
    void ecrirePrix();
    bool m_shown = false;
};

} // namespace korvel::catalogue
