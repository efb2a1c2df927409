#pragma once
// Profit sharing (TF_Actionner): the profit of a span on demand, and "Calcul", which
// cuts time into periods at the capital movements, computes each period's profit,
// expenses and return, and gives every movement its share up to "Date Versement".
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::partners {

class TF_Actionner : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Actionner(QWidget* parent = nullptr);

    db::Dataset* Etat;
    db::Dataset* Actinner_Table;
    QDateEdit* D1;
    QDateEdit* D2;
    QPushButton* Filtrer;
    QLineEdit* Benefice;
    QPushButton* B_Client_Actionnaire;
    QDateEdit* D_Fin;
    QPushButton* Calcul;
    QTabWidget* PC;
    ui::Grid* G_Etat;
    ui::Grid* G_Table;
    QPushButton* Excel;
    QPushButton* Fermer;

public slots:
    void FormShow();
    void FiltrerClick();
    void CalculClick();
    void B_Client_ActionnaireClick();
    void ExcelClick();

protected:
    void showEvent(class QShowEvent* e) override;

private:
    void buildHaut();
    void buildOnglets();
    void buildBas();
    void ouvrir();
    bool m_shown = false;
};

} // namespace korvel::partners
