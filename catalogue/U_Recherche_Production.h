#pragma once
// "Recherche production" (TF_Recherche_Production): the production orders of a period,
// from the first day at 0:00 up to, not including, the day after the second; a double
// click or "Consulter" opens the order's tab. The list opens without blocking.
#include "data/U_DATA_EV.h"
#include "platform/ui/ScreenTypes.h"
#include <QWidget>

namespace korvel::catalogue {

class TF_Recherche_Production : public QWidget, public data::IRefreshable {
    Q_OBJECT
public:
    explicit TF_Recherche_Production(QWidget* parent = nullptr);

    db::Dataset* Production;
    ui::Grid* G_Production;
    QDateEdit* Date_Du;
    QDateEdit* Date_Au;
    QPushButton* B_OK;
    QPushButton* B_Consulter;

    void RefreshFor(const QString& ATable) override;

public slots:
    void FormShow();
    void B_OKClick();
    void B_ConsulterClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildCritere();
    void buildGrille();
    bool m_shown = false;
};

} // namespace korvel::catalogue
