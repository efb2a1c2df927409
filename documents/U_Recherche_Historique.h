#pragma once
// The history of document changes over a period (TF_Recherche_Historique), a tab of
// the main window. The list reads on a connection of its own without blocking.
#include "data/U_DATA_EV.h"
#include "platform/ui/ScreenTypes.h"
#include <QWidget>
#include <memory>

namespace korvel::documents {

// The rows from the first day (00:00) to the day after the last one, both bounds included.
QString Sql_Recherche_Historique();

class TF_Recherche_Historique : public QWidget, public data::IRefreshable {
    Q_OBJECT
public:
    explicit TF_Recherche_Historique(QWidget* parent = nullptr);
    ~TF_Recherche_Historique() override;

    db::Dataset* Operation_Modification;
    ui::Grid* G;
    QDateEdit* D1;
    QDateEdit* D2;
    QPushButton* OK;

    void RefreshFor(const QString& ATable) override;

public slots:
    void FormShow();
    void OKClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<db::Connection> m_lecture;
    bool m_shown = false;
};

} // namespace korvel::documents
