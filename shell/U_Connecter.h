#pragma once
// The connection and login window: chooses a server and one of the program's
// databases on it, connects the data module as soon as the server answers, and
// checks the user's password. Discovery and reachability run on worker threads.
#include "platform/ui/ScreenTypes.h"
#include "shell/U_Connecter_Config.h"
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QKeyEvent;

namespace korvel::shell {

class TConnectionMotileThreading;

// Three dots that move while a discovery runs.
class TSpinner : public QWidget {
    Q_OBJECT
public:
    explicit TSpinner(QWidget* parent = nullptr);
    void setActive(bool on);
    bool active() const { return m_active; }

protected:
    void paintEvent(QPaintEvent*) override;
    void timerEvent(QTimerEvent*) override;

private:
    bool m_active = false;
    int m_timer = 0;
    int m_tick = 0;
};

class TF_Connecter : public QDialog {
    Q_OBJECT
public:
    explicit TF_Connecter(QWidget* parent = nullptr);
    ~TF_Connecter() override;

    QComboBox* ip_List;
    QComboBox* DBList;
    QComboBox* CH;
    QLineEdit* PASS;
    QToolButton* B_PASS;
    QToolButton* Login;
    QToolButton* Login_A;
    QPushButton* Anuller;
    TSpinner* Spinner;
    QLabel* Nom_Application;
    QLabel* Version_Application;
    QLabel* Pied;
    // Administrator tools, shown by F1 (CONFIG_SQL by F11).
    QPushButton* B_CREE_DATABASE;
    QPushButton* B_DELETE_DATABASE;
    QPushButton* B_SHRINK_DATABASE;
    QPushButton* B_Scan_Serveur;
    QPushButton* CONFIG_SQL;
    // Shown while the server holds databases of the older products to bring over.
    QPushButton* B_Passage;

    QString ServerIP() const;
    QString SelectedDatabaseName() const;
    void AddDatabase(const QString& AName);
    void HideDatabase(const QString& AName);
    void OublierBase(const QString& AName);
    void DeleteIP(const QString& AName);

    // The file of known servers (ZOLI_DOC/Connection.xml under the data root);
    // tests point it elsewhere before creating the window.
    static QString& configFileOverride();
    static QString ConfigFileName();
    ConnexionConfig config() const { return ConnexionConfig(ConfigFileName()); }

    // State, for the self-test and tests.
    bool lanReachable() const { return FLanReachable; }
    QString connectedTo() const { return FConnectedTo; }
    int discoverGeneration() const { return FDiscoverGen; }
    bool discovering() const;
    QStringList scanned() const { return FScanned; }

    // The LAN scan run by "Scan Serveur" on a worker (tests give one on loopback).
    static std::function<QStringList()>& scanner();
    // The window whose scan runs, or nullptr.
    static TF_Connecter* ScanEnCours;
    // The folder the new-database dialog starts with.
    static QString DossierBaseDefaut();

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void LoginClick();
    void PASSPropertiesEditValueChanged();
    void ChangeServer(const QString& host);
    void RefreshConnection();
    void FormKeyDown(QKeyEvent* e);
    void PlacerBoutonsAdmin();
    void B_CREE_DATABASEClick();
    void B_DELETE_DATABASEClick();
    void B_SHRINK_DATABASEClick();
    void B_Scan_ServeurClick();
    void CONFIG_SQLClick();
    void B_PassageClick();
    bool ip_ListKeyDown(QKeyEvent* e);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildUi();
    QWidget* buildCote();
    QWidget* buildFormulaire();
    void buildChamps(QWidget* form, QGridLayout* g);
    void buildBoutons(QWidget* form, QGridLayout* g);
    void buildAdmin(QWidget* form, QGridLayout* g);
    bool DemanderAdmin();
    void ScanFinished(const QStringList& found);
    void SetServerHost(const QString& host);
    void FillServerList(const QString& preferred);
    void FillDatabaseList(const QString& preferred);
    void StartDiscovery(const QString& host);
    void DiscoveryDone(int gen, const QString& host, bool ok, const QStringList& names, int aTransferer);
    void ContinueRefresh(int gen, const QString& host, bool ok, const QStringList& names);
    void ConnectSelected(const QString& host);
    void DemanderNouveauMdp(const QString& user);
    void DisableLogin();
    void OfferPassageOnce();
    void WMProposerPassage();
    void OuvrirPassage();
    // B_Passage shown when the server holds databases to bring over, counted on a worker.
    void CompterPassage(const QString& host);
    void SetSpinner(bool on);
    void ServerListChange(int index);
    void WMFondu();

    QString FLan; // the current server host, kept whole
    std::unique_ptr<TConnectionMotileThreading> FProbes;
    int FDiscoverGen = 0;
    int FRefreshGen = 0;
    int FRunning = 0;
    QStringList FScanned;
    QString FConnectedTo;
    bool FPassageVu = false;
    bool FLanReachable = false;
    bool FClosing = false;
};

extern TF_Connecter* F_Connecter;

} // namespace korvel::shell
