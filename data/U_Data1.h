#pragma once
// The main data module: the connections to the company database (C1) and to the
// server's "postgres" database (C2), the shared datasets, the logged-in user's rights
// and print options, and the connection sequence that runs on every opening of C1.
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QEventLoop;
class QWidget;

namespace korvel::ui {
class TabArea;
}
namespace korvel::report {
class Report;
}

namespace korvel::data {

enum class TAffichMode { amModal, amPage };

// Writes the validation procedure when the database's differs from the program's text, or
// was changed since; `aJourLu`: whether it is up to date, when the caller has read it already.
// Returns whether it was written. Errors are thrown.
bool Installer_Validation(db::Connection& c, std::optional<bool> aJourLu = std::nullopt);

// Raised by the connection sequence when a database opened as an archive had to be migrated.
class EArchive_Migree : public std::runtime_error {
public:
    EArchive_Migree() : std::runtime_error("Archive mise a jour") {}
};

class TData1 : public QObject {
    Q_OBJECT
public:
    explicit TData1(QObject* parent = nullptr);
    ~TData1() override;

    // Connections
    db::Connection C1;
    db::Connection C2;

    // Shared datasets (objectName = their name)
    db::Dataset* Societe_Parametres;
    db::Dataset* utilisateur;
    db::Dataset* utilisateur_tache;
    db::Dataset* utilisateur_Famille;
    db::Dataset* tache;
    db::Dataset* date_now_MSSQL;
    db::Dataset* Sauvgarde_Grid;
    db::Dataset* Code_Zoli;
    db::Dataset* Imprimante;
    db::Dataset* Message_SMS;
    db::Dataset* Sites_Recherche;
    db::Dataset* Comptes;
    db::Dataset* mode_reglement;
    db::Dataset* Max_CF;
    db::Dataset* Bon_Non_Valide;
    db::Dataset* Client_Consultation;
    db::Dataset* Jour_Consultation;
    db::Dataset* Day_Consultation;
    db::Dataset* Proverbes;

    // Public state
    QString Server_zoli;
    QString D_B = QStringLiteral("KORVEL");
    bool CON1 = false;
    QDateTime Mise_a_jour;
    bool G2_Ref_OR = false;

    bool Affiche_Benefice = false, Afficher_Prix_Achat = false, Afficher_Totaux = false,
         Coche_Livre_Operation = false, Columns_Quick = false, Decoche_Livre_Operation = false,
         Dernire_Entree = false, Export_XLS = false, Facture_Manquant = false, Imprimer_Designer = false,
         Imprimer_Restor = false, Modifier_Bloque = false, Modifier_Date_Operation = false,
         Modifier_Les_Prix = false, Modifier_Operation = false, Modifier_Prix_Achat = false,
         Modifier_Prix_Fixe = false, Modifier_Qte = false, Modifier_Solde_Initial = false,
         Regroupement_Tous = false, Responsable_Cons = false, Vente_Supp_Qte_Max = false,
         B_Fournisseurs = false, B_Clients = false;
    int Ajouter_Modifier_Article1 = 0, Ajouter_Modifier_Client_Fournisseur1 = 0,
        Modifier_Operation_hore_limite = 0, B_Cloture_Inventaire = 0, B_Supprimer_Inventaire = 0;
    QString Filter_Article_user;
    QString Imprission_Name;
    bool Format_A5 = false;
    bool Sortie_PDF = false;
    QString Mail_F_C;
    QStringList FMigrationLog;
    QDateTime Start, Stop;
    int Elapsed = 0;

    // The 111 right names, in their stored order.
    static const QStringList& tacheNames();
    static const QList<QPair<QString, int>>& joursConsultation();
    static const QStringList& modesReglement();

    // Connecting
    bool Params_Connection_MSSQL(const QString& Server1, const QString& Base1);
    void Params_Connection_MSSQL2(const QString& Server1, const QString& Base1);
    bool Params_Connection(const QString& AServer, const QString& ADatabase, const QString& AUser,
                           const QString& APassword);
    // The settings a worker thread copies to open a connection of its own.
    db::ConnectionParams C1Params() const { return C1.params(); }

    // User
    bool Mdp_Valide(const QString& Mdp);
    // Whether the current user still holds the initial password the installer gave
    // Admin: it must be changed before the program opens.
    bool Mdp_A_Changer();
    // Stores a new password for the current user as the slow hash; the initial
    // password mark goes with it. Throws a DbError with the reason when refused.
    void Changer_Mdp(const QString& Nouveau, const QString& Confirmation);
    // A secret of the settings row (mail passwords, AI key), read on demand only.
    QString SecretSetting(const QString& column);
    static const QStringList& secretColumns();

    // Server clock
    QDateTime GetDateHeureServer_MSSQL();
    QDateTime GetDateHeureServer_MSSQL2();
    QDate GetDateServer_MSSQL();

    // Workstation
    static QString GetFirstAdapterMacAddress();
    bool IsServerPC() const;
    static bool IsServerHost(const QString& host, const QString& computerName);

    // Process
    // Ends the process at once with exit code 0.
    void Killer_PID();

    // Normalisation at quit (U_Data1_Reglage.cpp): each test answers 1 when its
    // repair is needed, or when it cannot answer.
    int Test_Montants_Operation();
    int Test_Article_Four_Cli();
    void REG_Montants_Operation();
    void Reglage_Article_Four_Cli();
    // Reads the related-references option again and shows or hides G2 on every open screen.
    void Appliquer_Rech_Ref_OR();
    // Replaces the immediate exit (tests).
    std::function<void(int)> exitProcess;

    // What the connection sequence needs to know of the database, read in one
    // query at its start; each step changes something only when this says so.
    struct EtatBase {
        bool versionCourante = false;
        QStringList colonnesParametres; // of Societe_Parametres, in table order
        bool corrigerGemini = false;
        bool corrigerOcr = false;
        int indexPresents = 0;
        int indexAttendus = 0;
        QStringList defautsManquants; // columns of Operation without their default
        bool obsoletes = false;       // tables of older releases still there
        bool factureAchat = false;
        bool validationAJour = false; // the validation procedure is the program's text
    };
    // One query; empty when the database cannot answer it (an older one): every
    // step then makes its own checks.
    std::optional<EtatBase> Lire_Etat_Base();
    // Runs schema statements in one short transaction that never waits for the
    // locks of other workstations: a busy table makes it give up after a few
    // tries, and the next connection tries again. False when it did not run.
    bool Essayer_Schema(const QStringList& ASql, QString* erreur = nullptr);

    // Connection sequence (run by every successful opening of C1)
    void C1AfterConnect();
    void Essayer(const QStringList& ASql);
    void Preparer_Base();
    void Installer_Procedures();
    void Installer_Korvel();
    void Lancer_Entretien();
    // VACUUM (ANALYZE) of the tables the login may vacuum (its own), so that the
    // server logs no refusal; returns how many were vacuumed.
    static int Vacuum_Tables_Proprietaire(db::Connection& c);
    void Ouvrir_Parametres();
    void Migrer_Ancienne_Base();
    void RunMigration();
    void Nettoyer_Base();
    void Ouvrir_Session();

    // Print path (U_Data1_Impression.cpp)
    // This workstation's printer row of a print model; without a row for the model,
    // the workstation's first row; without any row, the default printer.
    struct ImprimantePoste {
        QString imprimante;
        QString apercu;
        bool trouvee = false;
    };
    ImprimantePoste Imprimante_Du_Poste(const QString& model);
    void Imprimer_model(report::Report& R_Rapport, const QString& model);
    void Imprimer_model_ALL(report::Report& R_Rapport, bool Imprimer_Direct, const QString& Impr);
    void Rapport_PDF(report::Report& R);
    static bool Format_Au_Choix(const QString& ANom);
    void Appliquer_Format_A5(report::Report& R, const QString& ANom);
    // Barcode labels: the label template and its data are in the print module's report.
    void imprimer_code_a_barre_roul(const QString& produit1, double prix1, const QString& code_barre1,
                                    int Qte1, const QString& Peremp1, bool Prix_Visible);
    void imprimer_code_a_barre_roul_G(const QString& produit1, const QString& Designation, double prix1,
                                      const QString& code_barre1, int Qte1, const QString& Peremp1,
                                      bool Prix_Visible);

    // Document services
    QString currentUser() const;
    void Cree_Operation(bool Affiche1, const QString& F_C0, const QString& Op0, int& Num0);
    void Cree_Operation_Seque(const QString& F_C0, const QString& Op0, int& Num0);
    // Its own transaction on C1, run again after a deadlock or a serialisation failure;
    // inside the caller's transaction, a savepoint of it (the caller's db::runTransaction
    // repeats the whole). `methode`: the costing method to apply
    // (empty: the company's); `attendu`: the Valide the caller saw (-1: not checked), so
    // that a document validated meanwhile by another workstation is left alone.
    void Validation(const QString& F_C, const QString& Op, int Num, const QString& methode = {},
                    int attendu = -1);
    QString Qte_Invalide(const QString& F_C, const QString& Op, int Num);
    QString Refs_Stocker(const QString& F_C, const QString& Op, int Num, int Stocker);
    void SyncSupplierSalePrices(const QString& AOp, int ANum);
    int Cree_Production();
    // Moves the staging schema `Source` (a copy of a ZOLI TOLVANE database) into this
    // database through P_Import_Tolvane; the summary of what is here afterwards.
    QString Importer_Tolvane(const QString& Source);

    // Screen opening and navigation. A class that no layer registered opens nothing.
    QWidget* Afficher(const QString& AClass, TAffichMode Mode, ui::TabArea* cxPageControl,
                      const QString& descForm);
    // Whether that form is still one of the application's windows; the pointer is only
    // compared, never followed, so a freed form answers false.
    static bool IsFormCreated(const QWidget* Form);
    void Appel_Tab(bool OK1, const QString& Tab1, int Nember1, int FC_Code1);
    void Appel_Versement(const QString& F_C_0, const QString& Op_0, int Num_0);
    void Ajouter_Modifier_Article(bool Insert_1, const QString& Ref_0, const QString& Designation_0 = {},
                                  const QString& Marque_0 = {}, const QString& Ref_OR_0 = {});
    void Ajouter_Modifier_Fournisseur_Client(bool Insert_1, const QString& F_C_0, int Code_0);
    // A tab is being built: no other opens meanwhile.
    bool PageBusy() const { return FPageBusy; }
    bool FPageBusy = false;

    // History and reorder dialogs of higher layers, reached through their interfaces
    // (U_Data1_Dialogues.h); nothing happens when no class is registered.
    void Appel_Historiquie_Article_FC(const QString& F_C1, const QString& Ref1, int Code1, bool Prix_Achat);
    void Article_Operation(const QString& Ref, bool Commande);
    void Commander_Qte(const QString& Ref1, const QString& Code_Four, bool direct);

    // Archives: set around the opening of an archive database.
    static bool ArchiveOpening;
    static bool ArchiveMigree;

    // Backups and archives (U_Data1_Archive.cpp). The workstation writes the dump
    // with pg_dump and packs it into the password ZIP; an archive is restored with
    // pg_restore into "<base>_Restor_<user>", a new database beside the working one.
    QString ArchiveDefaultDir();
    // The folder the archive setting names on this workstation: the setting when it is a
    // folder of this system, the user's backups folder when it names a Windows folder
    // ("D:\..."), empty when it is empty or relative.
    static QString ArchiveFolderOf(const QString& setting);
    QString ArchiveFolder();
    // Where a backup goes when the archive folder cannot be written: the user's own data,
    // created owner-only.
    static QString DefaultBackupPath();
    // The password of every archive of this installation (setting Archives/Mot_De_Passe).
    static QString ArchivePassword();
    // The archive database of a working database for a user; empty when either
    // name is refused by the pattern, or the name would be too long.
    static QString ArchiveDatabaseName(const QString& working, const QString& user);
    // Backs up and packs the working database into the folder; the path of the
    // verified archive, empty on failure (the message says why). Never throws.
    QString ARCHIVER_sql_server(const QString& Filename1);
    QString Sauvgarger_Base_MSSQL(const QString& ARCHIVE_DIRECTORY);
    void Restore_base_MSSQL();
    bool Ouvrir_Archive(const QString& AFichier);
    bool Ouvrir_Archive_Fichier(const QString& AFichier, const QString& AAffiche);
    bool Fermer_Archive();
    // The database to return to while an archive is open.
    QString Base_De_Travail() const { return m_baseTravail; }
    // Closes the tabs of the main window from the last; false when one stays open.
    bool Fermer_Ecrans();
    // Asks, backs up, then VACUUM (FULL, ANALYZE) and REINDEX DATABASE.
    void Repare_Base();
    // The entries of a `pg_restore -l` list that a backup of ours holds, as a list
    // for `pg_restore -L`; databases, roles, grants and anything else are left out.
    static QByteArray ListeRestaurable(const QByteArray& list);
    // The owner-only folder of the dumps and extractions in progress, outside the
    // backup folders; throws when it cannot be made private.
    static QString DossierTravail();
    // Removes what a killed backup or restore left in that folder.
    static void Nettoyer_Dossier_Travail();
    // The programs run for backups (tests point them elsewhere).
    QString pgDumpProgram = QStringLiteral("pg_dump");
    QString pgRestoreProgram = QStringLiteral("pg_restore");

    // Connection loss (U_Data1_Reconnexion.cpp)
    QDateTime FRecoveredAt;
    int FRecoverInRow = 0;
    // Installed on C1 by the connection: the reconnect window, the rule of the
    // quick breaks, and the end of the program when the server stays away.
    bool C1Recover(const db::DbError& AException);
    // Seconds the reconnect window waits (30).
    int ReconnectTimeoutSecs = 30;
    // Writes the rows being edited in open screens to the recovery log of the data
    // root; the path written, empty when nothing was being edited.
    static QString Ecrire_Journal_Recuperation();
    // The message of the next start about a recovery log not yet reported.
    static QString Annonce_Journal_Recuperation();

    // Shows a message through the main window link, or logs it when there is none.
    void showMessage(const QString& caption, const QString& text);
    // Messages shown by the last connection sequence (tests read them).
    QStringList shownMessages;

    // Build date of the program.
    static QDateTime Date_Mise_a_jour();

    // Timing (U_Data1_Outils.cpp): Start now; Stop now, Elapsed in ms, shown in the main
    // window's E_Test_time when it has one.
    void Time_Debut();
    void Time_Fin();
    // The date as "%.2d/%.2d/%d" of its year, month and day.
    static QString DateToStr_Inv(const QDate& Date1);
    // The version of `fn`: this program's own (empty `fn` or its executable) as
    // "a.b.c.d" cut to its first `lv` parts when `lv` > 0; other files have none here.
    // `Desc` receives the string `ky` ("MAJ", the build date "dd/MM/yyyy", when empty).
    static QString ReadVerInfo(const QString& fn, QString& Desc, int lv = 0, const QString& ky = {});

public slots:
    // The first activation of TF_Article_Operation: with tag 1, the client orders.
    void Article_Operation_Activate(QObject* Sender);

signals:
    void maintenanceFinished(bool ok);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void createDatasets();
    void Code_ZoliAfterOpen();
    void Code_ZoliAfterPost();
    void openSocieteParametres();
    void installerValidation();
    std::optional<EtatBase> m_etat; // valid during one connection sequence
    db::ConnectionParams paramsFor(const QString& server, const QString& database) const;
    int insertOperation(const QString& F_C0, const QString& Op0);
    bool m_inSequence = false;
    QString m_c1Server; // the server of C1 as typed at login
    QEventLoop* m_modalLoop = nullptr;
    QString m_baseTravail;
    bool WaitForServerDialog();
};

extern TData1* Data1;

} // namespace korvel::data
