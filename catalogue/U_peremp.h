#pragma once
// The expiry screen (TF_peremp, "Péremption"), modal: the expired lots and those that
// expire within the company's horizon MOIS_PEREM (months), which the screen edits;
// each list prints and exports.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <memory>

namespace korvel::catalogue {

class TF_peremp : public QDialog {
    Q_OBJECT
public:
    explicit TF_peremp(QWidget* parent = nullptr);
    ~TF_peremp() override;

    db::Dataset* LOT_peremp;   // expired
    db::Dataset* LOT_peremp_3; // soon expired
    QTabWidget* PC;
    ui::Grid* G_peremp;
    ui::Grid* G_peremp_3;
    QSpinBox* Mois;
    QPushButton* B_Mois;
    QPushButton* B_Mois_2;
    QPushButton* B_Excel;
    QPushButton* B_Excel_3;
    QPushButton* B_Imprimer;
    QPushButton* B_Imprimer_3;

public slots:
    void FormShow();
    void MoisClick();
    void ExcelClick();
    void Excel_3Click();
    void ImprimerClick();
    void Imprimer_3Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildOnglet(const QString& nom, ui::Grid*& g, QPushButton*& excel, QPushButton*& imprimer,
                         bool horizon);
    void ouvrirBientot();
    bool m_shown = false;
    std::unique_ptr<db::Connection> m_lecture;
};

} // namespace korvel::catalogue
