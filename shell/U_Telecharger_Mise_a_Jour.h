#pragma once
// The update window: created hidden after the login, it checks for a newer version at
// once and then every ten minutes, downloads it from the maker's update server in
// parallel parts, and says when it is ready. It installs only when the user agrees
// and no document, tab or dialog is open, so that nothing being typed is lost.
#include "platform/ui/ScreenTypes.h"
#include "shell/U_Telechargement.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <functional>

class QScrollArea;

namespace korvel::shell {

class TDownloadThread;

class TF_Telecharger_Mise_a_Jour : public QDialog {
    Q_OBJECT
public:
    explicit TF_Telecharger_Mise_a_Jour(QWidget* parent = nullptr, bool surveiller = true);
    ~TF_Telecharger_Mise_a_Jour() override;

    QLineEdit* Version_Produit_Application;
    QLineEdit* Version_Produit_Site;
    QLineEdit* Version_Produit_Server;
    QLineEdit* Version_Produit_Updates;
    QLineEdit* Version_Produit_Site_Date;
    QLineEdit* Version_Produit_Apply;
    QLineEdit* TextEdit_Software;
    QProgressBar* mProgressBar;
    QWidget* Panel_Telechargement;
    QLabel *lblSpeedCaption, *lblSpeedVal, *lblDownCaption, *lblDownVal, *lblTotalCaption, *lblTotalVal,
        *lblThreadsCaption, *lblThreadsVal, *lblStatus;
    QScrollArea* sbParts;
    QPushButton* B_Installer;
    QPushButton* B_Verifier;
    QTimer* tmrDownload;

    // Where to look (tests point it elsewhere) and what ends the program for its restart.
    LieuxMiseAJour Lieux;
    static std::function<void(const QString& programme)>& redemarrer();
    // Why an install must wait (a tab, a document, a dialog open), empty when it may run.
    static std::function<QString()>& travailEnCours();

    const TUpdatePlan& plan() const { return FPlan; }
    bool busy() const { return m_busy; }
    bool downloading() const { return FDownloading; }
    bool pret() const { return m_pret; }
    int downloadsStarted() const { return m_telechargements; }
    int etats() const { return m_etats; } // ends seen: ready, failed, refused, installed
    const QList<TDownloadThread*>& parts() const { return FThreads; }

public slots:
    void FormCreate();
    void Verifier(); // one check now, on a worker thread
    void AfficherPlan(const korvel::shell::TUpdatePlan& p);
    void SoftwareUpdaterStart();
    void DemarrerTelechargement();
    void SurMinuterie();
    void TerminerTelechargement();
    void B_InstallerClick();
    void Version_Produit_PropertiesEditValueChanged();

signals:
    void planAffiche();
    void etatChange(); // download failed, ready, refused or installed

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildVersions(QVBoxLayout* v);
    void buildPanel(QVBoxLayout* v);
    void reinitialiserPanel();
    void ajouterLigneParties(int n);
    void statut(const QString& texte, const QColor& couleur);
    void telechargerFichier(); // the next file of the release: its size, then its parts
    void demarrerParties(qint64 taille, bool plages);
    void arreterParties();
    void preparerInstallation(const QString& source, const QString& secondDest, bool telechargee);
    void echec(const QString& message);

    TUpdatePlan FPlan;
    bool FDownloading = false;
    bool FAbort = false;
    qint64 FTotalSize = 0;
    int FPartCount = 0;
    QElapsedTimer FStartTick;
    qint64 FLastTick = 0, FLastBytes = 0;
    QList<TDownloadThread*> FThreads;
    QList<QProgressBar*> FPartBars;
    QList<QLabel*> FPartLabels;
    QTimer* m_veille;
    bool m_busy = false;
    bool m_verification = false;
    bool m_pret = false;
    int m_telechargements = 0;
    int m_etats = 0;
    QString m_source, m_secondDest;
    // The release being fetched: the files still to come, the one in hand, the bytes of
    // those done and of the whole release.
    QString m_base, m_url, m_cible;
    QPointer<QWidget> m_fenetreTravail; // the window the work goes on in, while shown beside it
    bool m_rendreActivation = false;
    QStringList m_fichiers;
    qint64 m_faitAvant = 0, m_tailleRelease = 0;
    bool m_telechargee = false;
};

extern QPointer<TF_Telecharger_Mise_a_Jour> F_Telecharger_Mise_a_Jour;
// The session's update window, created hidden and watching (the start-up's hook).
void Creer_Fenetre_Mise_a_Jour();
// "Mise à Jour": the session's window shown, not modally, and a check made now.
void Afficher_Mise_a_Jour();

} // namespace korvel::shell
