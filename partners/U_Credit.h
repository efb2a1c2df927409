#pragma once
// The balance of every client and supplier (TF_Credit), netted with the counterpart,
// as a pivot: one branch per side with its totals. Opened modally from the ribbon.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

class QTreeView;

namespace korvel::partners {

class TCredit_Pivot;

class TF_Credit : public QDialog {
    Q_OBJECT
public:
    explicit TF_Credit(QWidget* parent = nullptr);

    db::Dataset* Q_Credit;
    TCredit_Pivot* Pivot;
    QTreeView* G_Pivot;
    ui::Grid* G_Credit; // the rows as a grid, for the export
    QPushButton* Excel;
    QPushButton* Fermer;

public slots:
    void FormShow();
    void ExcelClick();

protected:
    void showEvent(class QShowEvent* e) override;

private:
    void buildPivot();
    void buildBas();
    bool m_shown = false;
};

} // namespace korvel::partners
