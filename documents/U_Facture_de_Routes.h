#pragma once
// The records of documents declared on a road invoice (clients) or as a declared
// purchase invoice (suppliers), TF_Facture_de_Routes: the list of one side, the
// document and lines behind the current record, its print menu, deleting records
// (never the documents), and the chosen document returned to the main window.
#include "data/U_DATA_EV.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::documents {

enum TModeFacture { mfRoute = 0, mfAchat = 1 };

// The deletes of records, each by its whole key, in one transaction; the number deleted.
struct TCle_Facture_Route {
    QString F_C, Op;
    int Num = 0;
    int Annee = 0;
};
int Supprimer_Factures_Route(db::Connection& c, const QList<TCle_Facture_Route>& cles);

class TF_Facture_de_Routes : public QDialog, public data::IRefreshable {
    Q_OBJECT
public:
    TF_Facture_de_Routes(db::Connection& c, QWidget* parent = nullptr);

    // The mode of the next creation (the main window sets it).
    static void PrepareMode(int AMode);
    // The caption of the window and of Panel1 for a mode, from the language file.
    static QString Caption(TModeFacture AMode);
    static QString PanelCaption(TModeFacture AMode);

    TModeFacture Mode = mfRoute;
    int OperationCode() const;
    int OperationNum() const;

    db::Dataset* Facture_Route;
    db::Dataset* Operation;
    db::Dataset* Operation_Lig;
    ui::Grid* G_Facture_Route;
    ui::Grid* G_Operation;
    ui::Grid* G_Lig;
    QLabel* Panel1;
    QComboBox* C_Mode;
    QPushButton* Supprimer;

    void RefreshFor(const QString& ATable) override;

public slots:
    void FormShow();
    void AppliquerMode(int AMode);
    void SupprimerClick();
    void Double_Click();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildListe();
    void buildDocument();
    void documentCourant();
    void relire();

    db::Connection& m_c;
    bool m_shown = false;
    bool m_enMode = false;
};

} // namespace korvel::documents
