#pragma once
// The shortages (TF_Rupture, tab "Rupture D'Article"): a server-mode list of the
// articles under the chosen stock condition, searched as the user types.
#include "data/U_DATA_EV.h"
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace korvel::ui {
class Grid;
}

namespace korvel::catalogue {

class TF_Rupture : public QWidget, public data::IRefreshable {
    Q_OBJECT
public:
    explicit TF_Rupture(QWidget* parent = nullptr);

    QLineEdit* Recherche;
    QComboBox* Radion; // "Stock Min Null", "Stock Min", "Stock Zéro"
    ui::Grid* G_Rupture;
    QPushButton* Excel;

    void RefreshFor(const QString& ATable) override;

public slots:
    void FormShow();
    void Reconstruire();
    void ExcelClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildOutils();
    void buildGrille();
    bool m_shown = false;
};

} // namespace korvel::catalogue
