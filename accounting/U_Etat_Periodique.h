#pragma once
// The periodic statement: for a period, the validated documents of the kinds ticked
// with their payments and the account of each, the receipts and payments of the cash
// desk, the money moved per account, and the general movement and the credits of the
// period, printed with the stored template "R_Etat_Periodique". One instance serves
// every use (F_Etat_Periodique); the ticks stay, the dates come back to today.
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <QPointer>

namespace korvel::report {
class DbReportDataset;
}

namespace korvel::accounting {

class TDateBox;

class TF_Etat_Periodique : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Etat_Periodique(QWidget* parent = nullptr);
    ~TF_Etat_Periodique() override;

    // The single instance, created on first use and owned by the application.
    static TF_Etat_Periodique* Instance();
    // Shows the single instance modally.
    static void Ouvrir();

    QLabel* Panel1;
    QLabel* L_D1;
    QLabel* L_D2;
    TDateBox* D1;
    TDateBox* D2;
    QListWidget* CH;
    QPushButton* Valider;

    db::Dataset *FF, *FA, *FV, *CF, *CA, *CV, *Encaissement, *Decaissement;
    db::Dataset *Q_Achat, *Q_Vente, *Q_all;
    // The datasets in the order of the check list.
    QList<db::Dataset*> Sections() const;
    // Ticks every item, or none.
    void CocherTout(bool on);

public slots:
    void FormShow();
    void ValiderClick();

protected:
    void showEvent(class QShowEvent* e) override;

private:
    void buildPanel();
    void buildDatasets();
    void parametrer(db::Dataset* ds, const QDateTime& d1, const QDateTime& d2);
    void ouvrir(db::Dataset* ds, const QDateTime& d1, const QDateTime& d2);
    void imprimer();
    QList<report::DbReportDataset*> m_sources;
};

// The global instance (empty until the first use).
extern QPointer<TF_Etat_Periodique> F_Etat_Periodique;

} // namespace korvel::accounting
