#pragma once
// The partner history (TF_Historique): the statement of one client or supplier over a
// period, netted with its counterpart on the other side, with a running balance; the
// documents not validated yet; the lines of the focused document; opening documents,
// changing a payment and printing the statement. A tab of the main window, or a dialog
// for one partner (Appel). Change notices only mark it stale; the main window calls
// Actualiser when its tab becomes active again.
#include "data/U_DATA_EV.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::partners {

class TF_Historique : public QDialog, public data::IRefreshable, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Historique(QWidget* parent = nullptr);
    ~TF_Historique() override;

    // Re-reads done by Actualiser since the program started.
    static int Nb_Actualisations;

    QString F_C = QStringLiteral("C");
    QString F_C2, Code2;
    bool Appel = false;
    bool FPerime = false;
    int AFocusedRecordIndex_R = -1;
    qint64 Num = 0;
    QString Numero, Numero1;

    db::Dataset* M_O;
    db::Dataset* Fournisseur_Client;
    db::Dataset* Historique;
    db::Dataset* Historique_IMP;
    db::Dataset* Operation_Non_Valide;
    db::Dataset* Operation;
    db::Dataset* Operation_Lig;

    QTabWidget* PC;
    QCheckBox* CH_Client;
    QCheckBox* CH_Fournisseur;
    QCheckBox* Ch1;
    QLabel* L_Nom;
    QComboBox* Nom1;
    QDateEdit* D1;
    QDateEdit* D2;
    QPushButton* OK;
    QPushButton* Excel;
    QPushButton* Modifier_Versement;
    QPushButton* Consulter;
    QPushButton* Menu;
    QPushButton* Imprimer;
    QPushButton* Imprimer_Detail;
    QPushButton* Fermer;
    ui::Grid* G_Historique;
    ui::Grid* G_Non_Valide;
    ui::Grid* G_Detail;

    void RefreshFor(const QString& ATable) override;
    // Whether a partner is chosen in Nom1, and its code (-1 when none; codes may be negative).
    bool PartenaireChoisi() const;
    int CodePartenaire() const;
    void setCodePartenaire(int code);

    // Opens the history for one partner as a dialog; after "Consulter" the chosen
    // document is opened through the main window's path. Returns the dialog's result.
    static int Ouvrir_Pour(const QString& F_C, int Code, QWidget* owner = nullptr);

public slots:
    void FormShow();
    void Actualiser();
    void OKClick();
    void ExcelClick();
    void Modifier_VersementClick();
    void ConsulterClick();
    void MenuClick();
    void ImprimerClick();
    void Imprimer_DetailClick();
    void CH_ClientClick();
    void CH_FournisseurClick();
    void Nom1Change();
    void G_HistoriqueFocusedRecordChanged();
    void G_HistoriqueClick();
    void G_Non_ValideDblClick();
    // The lines of the document just read.
    void ouvrirLignes();

protected:
    void showEvent(class QShowEvent* e) override;

private:
    // The print module's menu of the document on the history's current row, prepared;
    // none for an opening balance or where there is no such module.
    QMenu* menuDocumentCourant();
    void buildHaut();
    void buildHistorique(QWidget* page);
    void buildNonValide(QWidget* page);
    void buildDetail(QWidget* page);
    void buildBas();
    void connecter();
    void choisirCote(const QString& code);
    void ouvrirPartenaires();
    // The history's query and parameters from the partner and the period; false when
    // no partner is chosen.
    bool preparer();
    void imprimer(const QString& modele, bool detail);
    bool soldeTTC() const;
    QString operationTTC() const;
    QString m_sqlBase; // the history's query without its order
    bool m_shown = false;
    bool FMajType = false;
    bool m_impression = false; // a print is reading the lists
};

} // namespace korvel::partners
