#pragma once
// The main window: the ribbon whose buttons carry the user's rights, the tabbed
// work area PAGE_PR keyed by caption, the home panel, the status bar, the global
// keys, the language selector and the quit sequence. It hears the change notices
// of the lists its home panel shows.
#include "data/U_DATA_EV.h"
#include "platform/ui/ScreenTypes.h"
#include <QMainWindow>
#include <QSet>
#include <functional>
#include <optional>

class QStackedWidget;

namespace korvel::ui {
class Ribbon;
class TabArea;
} // namespace korvel::ui

namespace korvel::shell {

class TF_PRINCIPAL : public QMainWindow, public data::IRefreshable {
    Q_OBJECT
public:
    explicit TF_PRINCIPAL(QWidget* parent = nullptr);
    ~TF_PRINCIPAL() override;

    ui::Ribbon* dxRibbon1;
    ui::TabArea* PAGE_PR;
    QStackedWidget* Zone;
    QWidget* P_Principal;
    QWidget* Panel_ARCHIVE;
    QPushButton* B_Fermer_Archive;
    QLabel* Proverbe;
    QLabel* background;
    QWidget* Panel2;
    QLabel* SERVER;
    QPushButton* Partager_Dossier;
    QLabel* Version;
    QWidget* SelLangue = nullptr;

    bool LoggedIn = false;
    bool edit_observation_P = false;

    QToolButton* bouton(const QString& name) const; // any B_ button, on the ribbon or not

    // G_1.ini of ZOLI_DOC (tests point it elsewhere).
    static QString& panelStateFileOverride();

    // "Écran non disponible dans cette version." in the interface language.
    static QString TexteNonDisponible();

    // What a button opens when its screen class is registered; tests read it.
    QString lastOpened() const { return m_lastOpened; }

    // Replace the picture dialog of "Interface" and give the built-in report templates (tests, the app).
    static std::function<QString(QWidget*)>& choisirImage();
    static std::function<std::optional<QString>(const QString&)>& modeleIntegre();

public slots:
    void FormCreate();
    void FormShow();
    void MettreAJourAccueil();
    void AccueilDiffere();
    void FormShow_Entree();
    void AppliquerMenuFixe(bool fixe);
    void Appliquer_Droits();
    void Appliquer_Methode();
    void Afficher_Etat_Connexion();
    void RefreshFor(const QString& ATable) override;
    void SavePanelState();
    void LoadPanelState();
    void LoadInterfaceImage();
    void AjouterSelecteurLangue();
    void SynchroniserLangue();
    void SelLangueClic(int tag);
    void RafraichirRuban();
    bool PAGE_PRCanCloseEx(int index);
    void PAGE_PRChange(int index);
    void FermerOngletActif();
    void Changer_Utilisateur();
    // The quit sequence without the window close (the close event calls it).
    bool FormCloseQuery();

    // Commands of the main window itself (U_PRINCIPAL_Commandes.cpp).
    void B_interface1Click();
    void Ouvrir_Factures(int AMode);
    void Recherche_Par_Numero();
    void Restaurer_Impression();
    void Envoyer_Mail();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildRibbon();
    void buildHome();
    void buildStatusBar();
    void boutonClic(const QString& name);
    void executerBouton(const QString& name);
    // A command whose screen is not part of this release says so.
    void EcranNonDisponible();
    // True when `name` is one of the main window's own commands (it has run).
    bool executerCommande(const QString& name);
    bool Ouvrir_Mode(const QString& cls, int mode);
    void Ouvrir_Choix(const QString& cls, bool verifierUtilisateur, bool verifierDroits);
    void Ouvrir_Dialogue_Choix(QDialog* dlg, bool verifierUtilisateur, bool verifierDroits);
    void Fenetre_Unique(const QString& cls, bool modal);
    void ajouterGuide();
    bool FormKeyDown(QKeyEvent* e);
    void Del_Op();
    void ajusterRuban();
    void afficherTextesDonnees();

    int m_shows = 0;
    QString m_lastOpened;
    QSet<int> m_held;
    const QEvent* m_lastKey = nullptr;
    int m_lastKeyCode = 0;
    QPixmap* m_defaultPicture = nullptr;
    QObject* m_rubanPages = nullptr;

    // Backups and archives (U_PRINCIPAL_Archive.cpp).
public:
    // The archive banner shown with its caption, or hidden; the backup and restore
    // buttons follow it.
    void Archive_Bandeau(bool shown, const QString& caption);
    QString ArchiveCaption() const;
public slots:
    void B_Sauvgarger_BaseClick();
    void B_Restore_baseClick();
    void B_Fermer_ArchiveClick();
    void B_Repare_BaseClick();
    void B_Import_TolvaneClick();

private:
    // True when the button is one of the archive commands, which it then ran.
    bool executerArchive(const QString& name);
};

extern TF_PRINCIPAL* F_PRINCIPAL;

} // namespace korvel::shell
