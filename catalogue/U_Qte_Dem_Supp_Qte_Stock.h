#pragma once
// The page "Reg Qte Dem" (TF_Qte_Dem_Supp_Qte_Stock): the articles whose client demand
// exceeds their stock (or, the box unticked, those whose stock covers it), the demand
// lines of the focused article, corrected in place, and the lines of the focused line's
// document. Change notices of other workstations refresh it unless a line is being edited.
#include "data/U_DATA_EV.h"
#include "platform/ui/ScreenTypes.h"
#include <QWidget>

namespace korvel::catalogue {

class TF_Qte_Dem_Supp_Qte_Stock : public QWidget, public data::IRefreshable {
    Q_OBJECT
public:
    explicit TF_Qte_Dem_Supp_Qte_Stock(QWidget* parent = nullptr);
    ~TF_Qte_Dem_Supp_Qte_Stock() override;

    static constexpr int DelaiRafraichirMs = 80;

    db::Dataset* Q;  // the articles
    db::Dataset* Q1; // the demand lines of the focused article
    db::Dataset* Q2; // the lines of the focused line's document
    ui::Grid* G_Q;
    ui::Grid* G_Q1;
    ui::Grid* G_Q2;
    QCheckBox* CK_Ref;
    QPushButton* B_Actualiser;
    QPushButton* B_Excel;
    QTimer* FRefreshTimer;

    void RefreshFor(const QString& ATable) override;

public slots:
    void FormShow();
    void CK_RefClick();
    void B_ActualiserClick();
    void B_ExcelClick();
    void FRefreshTimerTimer();
    // Ctrl+Delete on a demand line, after a confirmation.
    void SupprimerLigne();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // One build function per panel (U_Qte_Dem_Supp_Qte_Stock_Ui.cpp).
    void buildBarre();
    void buildGrilles();
    void ouvrirArticles();

    bool m_shown = false;
};

} // namespace korvel::catalogue
