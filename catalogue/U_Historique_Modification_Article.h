#pragma once
// "Historique Modification Article": the manual changes of article quantities made
// between two moments, the period ending at the end of the day of D2.
#include "data/U_DATA_EV.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDateTime>
#include <QDialog>

namespace korvel::catalogue {

class TF_Historique_Modification_Article : public QDialog, public data::IRefreshable, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Historique_Modification_Article(QWidget* parent = nullptr);

    QDateTimeEdit* D1;
    QDateTimeEdit* D2;
    QPushButton* OK;
    db::Dataset* Q;
    ui::Grid* G_Historique;

    static QString SqlQ();
    // The end of the period: midnight after the day of D2.
    static QDateTime Fin(const QDateTime& d2);
    // A box left blank reads as its minimum.
    static bool Vide(const QDateTimeEdit* e);

    void RefreshFor(const QString& ATable) override;

public slots:
    void FormShow();
    void OKClick();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace korvel::catalogue
