#pragma once
// The shelf settings (TF_Reglage_Rayon, tab "Réglage Rayon"): the articles found by
// the search, whose shelf alone is typed in the grid and written on leaving the row.
#include "data/U_DATA_EV.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QWidget>

namespace korvel::catalogue {

class TF_Reglage_Rayon : public QWidget, public data::IRefreshable, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Reglage_Rayon(QWidget* parent = nullptr);

    db::Dataset* Article;
    QLineEdit* Recherche;
    QCheckBox* Stock_Null;
    QLineEdit* Top_Ligne;
    ui::Grid* G_Rayon;

    void RefreshFor(const QString& ATable) override;

public slots:
    void FormShow();
    void Rechercher();
    void Top_LigneChange();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildOutils();
    void buildGrille();
    bool m_shown = false;
};

} // namespace korvel::catalogue
