#pragma once
// The print module: the datasets of the document being printed (header, partner,
// lines, road-invoice rows), the working report R into which a stored template is
// loaded before each print, one report per built-in template, the print menus of the
// document codes with one print procedure per layout, the preview's extra buttons and
// the after-print actions (road-invoice number, automatic PDF copy).
#include "data/U_Impression_Module.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "printing/U_Data_Imprission_Arivage_Requetes.h"
#include <QDate>
#include <QHash>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;
class QAction;

namespace korvel::partners {
class TF_Send_Mail;
}

namespace korvel::printing {

class TF_Imprimer;

class TData_Imprission : public QObject, public data::IData_Imprission {
    Q_OBJECT
public:
    explicit TData_Imprission(QObject* parent = nullptr);
    ~TData_Imprission() override;

    // Datasets (on Data1's C1; objectName = their name)
    db::Dataset* Operation_;
    db::Dataset* Fournisseur_Client_;
    db::Dataset* Operation_Lig_;
    db::Dataset* Facture_Route;
    db::Dataset* Max_Num;
    db::Dataset* Facture_Route_Existe;
    db::Dataset* Client_Ticket_; // in memory: Num, Total_Num
    db::Dataset* SMS;            // in memory: Code, Mobile, Client

    // Report datasets seen inside the templates
    report::DbReportDataset* B_Operation;
    report::DbReportDataset* B_Fournisseur_Client;
    report::DbReportDataset* B_Operation_Lig;
    report::DbReportDataset* B_Client_Ticket;
    report::DbReportDataset* B_Article; // its data source is set by the caller
    report::DbReportDataset* B_Societe_Parametres;
    report::UserDataset* StringDS;

    // The working report and the built-in templates (children named after them).
    report::Report* R_;
    report::Report* Modele(const QString& name) const;
    // The names of the built-in templates, in the order of the table.
    static const QStringList& NomsModeles();
    // Where the built-in templates' text comes from (the seed templates shipped with
    // the program); a name without text gets no built-in template.
    using SourceModeles = std::function<std::optional<QString>(const QString& name)>;
    static void setSourceModeles(SourceModeles source);
    // Reads the built-in templates again from the source.
    void Recharger_Modeles();

    // Print menus
    QMenu *Popup_CF, *Popup_CA, *Popup_CC, *Popup_CP, *Popup_CV, *Popup_FF, *Popup_FA, *Popup_FC, *Popup_FV;
    // An item of a menu by its caption ("Imprimer BL"), nullptr when absent.
    static QAction* Item(QMenu* menu, const QString& caption);

    // State
    QString Name_File_PDF;
    bool SAVE_PDF = false;
    QDate Date_Facture_Route;
    QString Date_Facture_Mode_reg;
    QString Mail_Affectaion;
    QString E_mail1, Name_File_Arivage;
    bool FArrivageXLSX = false, CK_Prix_Vente1 = false, CK_Famille1 = false;
    QString Favori1; // "Tous", "Favori" or "Non Favori": which clients an arrival notice goes to
    QString CATEGORIE1, Famille1, Code1;
    QStringList s1, s2, s3, s4, s5, s6, s7;
    bool FirstPage = false;
    int cas = 0;

    // The document key as Preparer_Operation set it.
    QString F_C1() const;
    QString Op1() const;
    int Num1() const;

    // IData_Imprission
    void Preparer_Operation(const QString& F_C1, const QString& Op1, int Num1) override;
    QMenu* Popup(const QString& code) const override;
    bool Imprimer(const QString& procedure) override;
    db::Dataset* Operation() const override { return Operation_; }
    db::Dataset* Operation_Lig() const override { return Operation_Lig_; }
    db::Dataset* Fournisseur_Client() const override { return Fournisseur_Client_; }
    db::Dataset* Client_Ticket() const override { return Client_Ticket_; }
    report::Report* R() const override { return R_; }
    void Demander_PDF(const QString& name) override;

    // Loads the stored template of that built-in template into R (Etat "Store"), or
    // stores R as it (Etat "Save"), or loads the built-in template of that name ("Restor").
    void Imprission_save_Store(const QString& Etat, const QString& Name1) override;
    void Lier_Etiquettes(db::Dataset* source) override;
    void Affecter_Mail(const QString& affectation, const QString& email) override {
        Mail_Affectaion = affectation;
        E_mail1 = email;
    }
    // The road invoice of several client documents (U_Facture_Route_Groupee.cpp).
    void Imprimer_Facture_Route_Groupee(const data::TFacture_Route_Groupee& f, QWidget* owner) override;

    // Print procedures
    void Imprimer_BL_CF_proc();
    void Imprimer_BL_CF_NS_proc();
    void Imprimer_BL_Son_Ref_CF_proc();
    void Imprimer_Destockage_CF_proc();
    void Imprimer_Destockage_CA_proc();
    void Imprimer_Bon_de_Commande_CF_proc();
    void Imprimer_Facture_CA_proc();
    void Imprimer_Facture_CC_proc();
    void Imprimer_Facture_FF_proc();
    void Imprimer_Facture_Son_Ref_FF_proc();
    void Imprimer_Destockage_FF_proc();
    void Imprimer_Facture_FA_proc();
    void Imprimer_Facture_FC_proc();
    void Imprimer_Facture_CV_proc();
    // Invoices rebuilt in code (road invoice, special invoice, plain invoice).
    void Imprimer_fact_route_proc();
    void Imprimer_facture_speciale_proc();
    void Imprimer_facture_proc(bool Direct) override;

    // Credit check of client delivery notes: true when the note may print; otherwise
    // the user is told "Solde Max Dépassé " and the limit.
    bool Verifier_Solde_Max();
    // The order form: date dialog, header posted, form printed.
    void Imprimer_Commande();
    // The open print options dialog (F_Imprimer), nullptr when none.
    static TF_Imprimer* Dialogue_Imprimer();
    // Its Imprimer_Direct box; false without dialog.
    static bool Direct_Du_Dialogue();

    // The value a QR text shows for an amount.
    static QString Montant(const QVariant& v);

public slots:
    void Imprimer_CFClick();
    void icket1Click();
    void Imprimer_CAClick();
    void Imprimer_CCClick();
    void Imprimer_CPClick();
    void Imprimer_FFClick();
    void Imprimer_FAClick();
    void Imprimer_FCClick();
    void Imprimer_Facture_CVClick();
    void Imprimer_Facture_FVClick();
    // Report events of R
    void RPreview(QWidget* preview);
    void RAfterPrintReport();
    void RClosePreview();
    // Preview buttons
    void DesignerClick();
    void RestaurerClick();
    void FormatClick(bool a5);
    void ImprimanteClick(const QString& model);

public:
    // The visual designer, opened on R by the preview's "Designer" button (registered by
    // the designer's layer); the function saves the designed report.
    using OuvrirDesigner = std::function<void(report::Report& r, const QString& name,
                                              std::function<void(const QString& xml)> save)>;
    static OuvrirDesigner& ouvrirDesigner();
    // The sending of the previewed document ("Document", "Normal", "Historique",
    // "F_Listing_Arivage", "F_Listing_Arivage_Client", "Gmail", "WhatsApp", "Viber",
    // "SMS"), registered by the sending unit; without it the sending buttons are disabled.
    using Envoi = std::function<void(TData_Imprission&, const QString& action)>;
    static Envoi& envoi();
    // Stores the designed report as the template in use; the designer's save.
    void frxDesigner1SaveReport(const QString& xml);

    // After print: the road-invoice row of the document (numbered under the lock) and
    // the PDF copy.
    void Numeroter_Facture_Route();
    void Copie_PDF();
    // The selected document's file name (without extension), as its PDF copy is named.
    QString Nom_Document() const;

    // Sending by mail: the document, the plain listing, the partner's history.
    void B_Send_MailClick();
    void B_Send_Mail_NClick();
    void B_Send_Mail_DClick();
    // The previewed report as PDF in the documents folder; its full path.
    QString Exporter_PDF_Envoi(const QString& nom);
    QString Nom_Facture_Envoi() const;
    // The invoice to the partner's phone: WhatsApp (0) or Viber (1).
    void B_Send_WhatsAppClick();
    void B_Send_ViberClick();
    void Envoyer_Chat(int kind);
    // Arrival notices (U_Data_Imprission_Arivage.cpp).
    void B_Send_Mail_ArivageClick();
    void B_Send_Mail_Arivage_ClientClick();
    void B_Send_SMS_ArivageClick();
    TFiltre_Arivage Filtre_Arivage(bool unClient) const;
    void Envoyer_Mail_Arivage(bool unClient);
    // The mail window filled with the account of a side (the first serves the clients).
    static void Remplir_Compte_Mail(partners::TF_Send_Mail& f, bool premier);

private:
    void Ouvrir_Mail(bool premier, const QString& to, const QStringList& fichiers);
    void createDatasets();
    void createMenus();
    void createMenusClient();
    void createMenusFournisseur();
    static QMenu* nouveauMenu(const QString& name);
    QAction* ajouterItem(QMenu* m, const QString& name, const QString& caption, bool visible,
                         std::function<void()> run);
    void ajouterCache(QMenu* m, const QString& name, const QString& caption, const QString& proc,
                      std::function<void()> run);
    void OperationAfterOpen();
    void OperationClosed();
    void Charger(const QString& name);
    void Imprimer_ALL(bool direct, const QString& model = QStringLiteral("Normal_1"));
    void Imprimer_Dialogue(const QString& code);
    void Executer_Choix(const QString& code, int index);
    QHash<QString, std::function<void()>> m_procedures;
    bool m_operationWasOpen = false;
    QPointer<QWidget> m_preview;
};

extern TData_Imprission* Data_Imprission;
// Gives the preview's sending buttons their mail actions.
void Enregistrer_Envoi_Mail();
// The file offered to the paste of another program (a file list).
void CopyFileToClipboard(const QString& fichier);

} // namespace korvel::printing
