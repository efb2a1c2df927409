#pragma once
// The stock list with its value (TF_Liste_stocks, tab "Liste de stocks"): the
// articles in stock by designation; "Imprimer" prints it, "Transfert" exports it.
#include "data/U_DATA_EV.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QWidget>

namespace korvel::catalogue {

class TF_Liste_stocks : public QWidget, public data::IRefreshable, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Liste_stocks(QWidget* parent = nullptr);

    db::Dataset* Q_Stocks;
    ui::Grid* G_Liste_stocks;
    QPushButton* Imprimer;
    QPushButton* Transfert;

    void RefreshFor(const QString& ATable) override;

public slots:
    void FormShow();
    void ImprimerClick();
    void TransfertClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildGrille();
    void buildBas();
    bool m_shown = false;
};

} // namespace korvel::catalogue
