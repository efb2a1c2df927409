#include "shell/U_PRINCIPAL.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Impression_Module.h"
#include "data/U_Navigation.h"
#include "data/U_Nombres.h"
#include "data/U_Parametres_Societe.h"
#include "platform/core/Abort.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/TabArea.h"
#include "platform/ui/TabTheme.h"
#include "platform/ui/Translate.h"
#include "shell/U_Confirmer.h"
#include "shell/U_Guide.h"
#include "shell/U_PRINCIPAL_Droits.h"
#include "shell/U_PRINCIPAL_Icones.h"
#include "shell/U_PRINCIPAL_Ruban.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvel::shell {

TF_PRINCIPAL* F_PRINCIPAL = nullptr;

using data::Data1;

namespace {

QColor couleurOnglet(const QString& tab) {
    static const QHash<QString, QColor> c = {
        {"Tab_Fichier", QColor(0x4A, 0x6F, 0x9C)},    {"Tab_Articles", QColor(0x2E, 0x8B, 0x57)},
        {"Tab_Production", QColor(0x8E, 0x5B, 0x2E)}, {"Tab_Fournisseurs", QColor(0xC0, 0x6A, 0x16)},
        {"Tab_Clients", QColor(0x1F, 0x7A, 0xE0)},    {"Tab_Recherche", QColor(0x6A, 0x4C, 0xB0)},
        {"Tab_Tresorerie", QColor(0x13, 0x8D, 0x90)}, {"Tab_Etats", QColor(0x5C, 0x6B, 0x7A)},
        {"ACTIONNAIRES", QColor(0xA2, 0x3B, 0x72)},   {"STATS", QColor(0xD0, 0x4A, 0x3C)},
        {"ARCHIVE", QColor(0x7A, 0x5C, 0x3E)},        {"Tab_Options", QColor(0x55, 0x77, 0x33)},
        {"COMPTABILITE", QColor(0x2B, 0x5D, 0x8A)},   {"ADMINISTRATEUR", QColor(0x99, 0x33, 0x33)},
        {"Tab_Aide", QColor(0x3D, 0x8E, 0xC9)}};
    return c.value(tab, QColor(0x4A, 0x6F, 0x9C));
}

QPixmap imageParDefaut() {
    QPixmap pm(1600, 900);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 1600, 900);
    g.setColorAt(0, QColor(0xEE, 0xF4, 0xFB));
    g.setColorAt(1, QColor(0xC9, 0xDC, 0xF0));
    p.fillRect(pm.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(QPointF(1312, 700), 475, 475);
    p.drawEllipse(QPointF(225, 150), 275, 275);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(120);
    p.setFont(f);
    p.setPen(QColor(0x1F, 0x5F, 0xA8, 70));
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("ZOLI KORVEL"));
    return pm;
}

} // namespace

QString& TF_PRINCIPAL::panelStateFileOverride() {
    static QString f;
    return f;
}

TF_PRINCIPAL::TF_PRINCIPAL(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("F_PRINCIPAL"));
    setWindowTitle(QStringLiteral("ZOLI KORVEL - Gestionnaire de Pièces Auto"));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("P_Central"));
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    dxRibbon1 = new ui::Ribbon(central);
    dxRibbon1->setObjectName(QStringLiteral("dxRibbon1"));
    v->addWidget(dxRibbon1);
    Zone = new QStackedWidget(central);
    Zone->setObjectName(QStringLiteral("Zone"));
    PAGE_PR = new ui::TabArea(Zone);
    PAGE_PR->setObjectName(QStringLiteral("PAGE_PR"));
    Zone->addWidget(PAGE_PR);
    v->addWidget(Zone, 1);
    setCentralWidget(central);
    buildRibbon();
    buildHome();
    buildStatusBar();
    PAGE_PR->setCanClose([this](int i) { return PAGE_PRCanCloseEx(i); });
    connect(PAGE_PR, &ui::TabArea::homeRefreshRequested, this, &TF_PRINCIPAL::MettreAJourAccueil);
    connect(PAGE_PR, &QTabWidget::currentChanged, this, &TF_PRINCIPAL::PAGE_PRChange);
    resize(1366, 768);
    FormCreate();
}

TF_PRINCIPAL::~TF_PRINCIPAL() {
    qApp->removeEventFilter(this);
    delete m_defaultPicture;
    if (F_PRINCIPAL == this) F_PRINCIPAL = nullptr;
}

void TF_PRINCIPAL::buildRibbon() {
    QHash<QString, QList<ui::RibbonGroup*>> groups;
    for (const OngletRuban& t : OngletsRuban()) {
        QWidget* tab = dxRibbon1->addTab(QString::fromUtf8(t.name), QString::fromUtf8(t.caption));
        for (int g = 1; g <= t.groups; ++g)
            groups[QString::fromUtf8(t.name)] << dxRibbon1->addGroup(
                tab, QStringLiteral("%1_G%2").arg(QString::fromUtf8(t.name)).arg(g), QString());
    }
    // Buttons that sit on no group carry rights only; they are never shown.
    auto* horsRuban = new QWidget(dxRibbon1);
    horsRuban->setObjectName(QStringLiteral("Boutons_Hors_Ruban"));
    horsRuban->hide();
    auto* hl = new QHBoxLayout(horsRuban);
    auto hidden = [&](const QString& name, const QString& caption) {
        auto* b = new QToolButton(horsRuban);
        b->setObjectName(name);
        b->setText(caption);
        b->setProperty("korvelLargeButton", true);
        hl->addWidget(b);
        return b;
    };
    for (const BoutonRuban& d : BoutonsRuban()) {
        const QString name = QString::fromUtf8(d.name);
        const QString caption = QString::fromUtf8(d.caption);
        QToolButton* b = nullptr;
        if (d.group > 0) {
            b = groups[QString::fromUtf8(d.tab)][d.group - 1]->addLargeButton(
                name, caption, TuileIcone(caption, couleurOnglet(QString::fromUtf8(d.tab))));
            b->setMinimumWidth(76);
        } else {
            b = hidden(name, caption);
        }
        b->setEnabled(ActifALaCreation(name));
        connect(b, &QToolButton::clicked, this, [this, name] { boutonClic(name); });
    }
    // Searches by date and by name: their rights decide the search button.
    for (const auto& [name, caption] : {std::pair{"B_Consulter_Par_Date", "Consulter Par Date"},
                                        std::pair{"B_Consulter_Par_Nom", "Consulter Par Nom"}}) {
        const QString n = QString::fromUtf8(name);
        QToolButton* b = hidden(n, QString::fromUtf8(caption));
        b->setEnabled(false);
        connect(b, &QToolButton::clicked, this, [this, n] { boutonClic(n); });
    }
    if (QWidget* admin = dxRibbon1->tab(QStringLiteral("ADMINISTRATEUR")))
        dxRibbon1->setTabVisible(dxRibbon1->indexOf(admin), false);
    dxRibbon1->rememberInitialStates();
    m_rubanPages = dxRibbon1->findChild<QStackedWidget*>();
    ajusterRuban();
}

void TF_PRINCIPAL::buildHome() {
    P_Principal = new QWidget(Zone);
    P_Principal->setObjectName(QStringLiteral("P_Principal"));
    auto* v = new QVBoxLayout(P_Principal);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* banner = new QWidget(P_Principal);
    banner->setObjectName(QStringLiteral("Banniere"));
    banner->setStyleSheet(
        QStringLiteral("#Banniere { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                       "stop:0 #0F3F7A, stop:1 #1F7AE0); } #Banniere QLabel { color: white; }"));
    auto* bl = new QVBoxLayout(banner);
    bl->setContentsMargins(24, 10, 24, 10);
    auto* titre = new QLabel(QStringLiteral("ZOLI KORVEL"), banner);
    titre->setObjectName(QStringLiteral("Titre_Produit"));
    QFont tf = font();
    tf.setPixelSize(22);
    tf.setBold(true);
    titre->setFont(tf);
    auto* contact = new QLabel(banner);
    contact->setObjectName(QStringLiteral("Contact"));
    contact->setText(
        QSettings()
            .value(QStringLiteral("Contact/Ligne"), QStringLiteral("Gestion commerciale et de production"))
            .toString());
    bl->addWidget(titre);
    bl->addWidget(contact);
    v->addWidget(banner);

    Panel_ARCHIVE = new QWidget(P_Principal);
    Panel_ARCHIVE->setObjectName(QStringLiteral("Panel_ARCHIVE"));
    Panel_ARCHIVE->setStyleSheet(QStringLiteral("#Panel_ARCHIVE { background: #F08070; }"));
    auto* al = new QHBoxLayout(Panel_ARCHIVE);
    B_Fermer_Archive = new QPushButton(QStringLiteral("Fermer l'Archive"), Panel_ARCHIVE);
    B_Fermer_Archive->setObjectName(QStringLiteral("B_Fermer_Archive"));
    al->addStretch(1);
    al->addWidget(B_Fermer_Archive);
    al->addStretch(1);
    Panel_ARCHIVE->hide();
    v->addWidget(Panel_ARCHIVE);

    Proverbe = new QLabel(P_Principal);
    Proverbe->setObjectName(QStringLiteral("Proverbe"));
    Proverbe->setAlignment(Qt::AlignCenter);
    Proverbe->setMinimumHeight(30);
    Proverbe->setStyleSheet(QStringLiteral("QLabel { background: #CDEBC4; color: #E6B800; font-weight: bold;"
                                           " font-size: 16px; }"));
    v->addWidget(Proverbe);

    background = new QLabel(P_Principal);
    background->setObjectName(QStringLiteral("background"));
    background->setScaledContents(true);
    background->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    background->setPixmap(imageParDefaut());
    v->addWidget(background, 1);
    Zone->addWidget(P_Principal);
}

void TF_PRINCIPAL::buildStatusBar() {
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setStyleSheet(QStringLiteral("#Panel2 { background: #E9EEF4; border-top: 1px solid #C9D3DD; }"
                                         "#Panel2 QLabel { color: #33414E; }"));
    auto* h = new QHBoxLayout(Panel2);
    h->setContentsMargins(8, 3, 8, 3);
    SERVER = new QLabel(Panel2);
    SERVER->setObjectName(QStringLiteral("SERVER"));
    h->addWidget(SERVER, 1);
    Partager_Dossier = new QPushButton(QStringLiteral("Partager"), Panel2);
    Partager_Dossier->setObjectName(QStringLiteral("Partager_Dossier"));
    Partager_Dossier->hide();
    h->addWidget(Partager_Dossier);
    const QSettings s;
    auto* lien = new QLabel(s.value(QStringLiteral("Contact/Web")).toString(), Panel2);
    lien->setObjectName(QStringLiteral("Lien_Web"));
    h->addWidget(lien);
    auto* tel = new QLabel(s.value(QStringLiteral("Contact/Telephone")).toString(), Panel2);
    tel->setObjectName(QStringLiteral("Telephone"));
    h->addWidget(tel);
    Version = new QLabel(Panel2);
    Version->setObjectName(QStringLiteral("Version"));
    h->addWidget(Version);
    statusBar()->addWidget(Panel2, 1);
    statusBar()->setSizeGripEnabled(false);
}

void TF_PRINCIPAL::FormCreate() {
    ui::TranslateForm(this, ui::CurrentLanguage() + QStringLiteral(".ini"));
    ui::ApplyMainTabTheme(PAGE_PR);
    SynchroniserLangue();
    // The desktop entry of the installed program is made by its package.
    MettreAJourAccueil();
    qApp->installEventFilter(this);
    ui::installEnterAsTab(this, [this] { return edit_observation_P; });
    LoadPanelState();
}

void TF_PRINCIPAL::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TF_PRINCIPAL::FormShow() {
    AjouterSelecteurLangue();
    if (LoggedIn && Data1) data::LoadDecimalPlaces(&Data1->C1);
    LoadInterfaceImage();
    afficherTextesDonnees();
    if (m_shows++ == 0) {
        ajouterGuide();
        if (LoggedIn) FormShow_Entree();
        // The print module, once, shortly after the window first shows.
        QTimer::singleShot(200, this, [] { data::Creer_Module_Impression(); });
    }
}

void TF_PRINCIPAL::ajouterGuide() {
    // The guide's button closes the help group; Shift+F1 opens it anywhere.
    Installer_Guide();
    auto* g = dxRibbon1->findChild<ui::RibbonGroup*>(QStringLiteral("Tab_Aide_G2"));
    if (!g || bouton(QStringLiteral("B_Guide"))) return;
    QToolButton* b =
        g->addLargeButton(QStringLiteral("B_Guide"), QStringLiteral("Guide"),
                          TuileIcone(QStringLiteral("Guide"), couleurOnglet(QStringLiteral("Tab_Aide"))));
    b->setMinimumWidth(76);
    b->setToolTip(QStringLiteral("Guide du programme (Maj + F1)"));
    connect(b, &QToolButton::clicked, this, [this] { boutonClic(QStringLiteral("B_Guide")); });
}

void TF_PRINCIPAL::MettreAJourAccueil() {
    Zone->setCurrentWidget(PAGE_PR->count() > 0 ? static_cast<QWidget*>(PAGE_PR) : P_Principal);
}

void TF_PRINCIPAL::AccueilDiffere() {
    MettreAJourAccueil();
}

void TF_PRINCIPAL::FormShow_Entree() {
    bool fixe = true;
    if (const data::TParametres_Societe par = data::Parametres(); par.Lu()) fixe = par.Menu_Fixe();
    AppliquerMenuFixe(fixe);
    Appliquer_Droits();
}

void TF_PRINCIPAL::AppliquerMenuFixe(bool fixe) {
    dxRibbon1->setFixedMenu(fixe);
    ajusterRuban();
}

void TF_PRINCIPAL::ajusterRuban() {
    // Folded, the ribbon keeps only the height of its tab headers.
    auto* stack = dxRibbon1->findChild<QStackedWidget*>();
    int h = dxRibbon1->tabBar()->sizeHint().height();
    if (SelLangue) h = std::max(h, SelLangue->sizeHint().height() + 4);
    if (stack && !stack->isHidden()) h += stack->sizeHint().height() + 2;
    dxRibbon1->setFixedHeight(h);
}

void TF_PRINCIPAL::Appliquer_Droits() {
    if (!Data1) return;
    db::Dataset* ut = Data1->utilisateur_tache;
    ut->Close();
    ut->Open();
    QList<QPair<QString, int>> rows;
    for (ut->First(); !ut->Eof(); ut->Next())
        rows.append({ut->FieldByName(QStringLiteral("tache"))->AsString(),
                     ut->FieldByName(QStringLiteral("valide"))->AsInteger()});
    for (const auto& [tache, valide] : rows) {
        dxRibbon1->applyRight(tache, valide);
        AppliquerDroitData1(*Data1, tache, valide);
    }
    if (Data1->Server_zoli != QLatin1String("127.0.0.1"))
        bouton(QStringLiteral("B_Repare_Base"))->setEnabled(false);

    QStringList familles;
    db::Dataset* uf = Data1->utilisateur_Famille;
    uf->Close();
    uf->Open();
    for (uf->First(); !uf->Eof(); uf->Next())
        familles << uf->FieldByName(QStringLiteral("Famille"))->AsString();
    uf->Close();
    Data1->Filter_Article_user = FiltreFamilles(familles);

    Data1->B_Fournisseurs = bouton(QStringLiteral("B_Fournisseurs"))->isEnabled();
    Data1->B_Clients = bouton(QStringLiteral("B_Clients"))->isEnabled();
    bool compta = false;
    for (const char* n : {"B_Etat_stock", "B_Etat_vente", "B_Etat_104", "B_JOURNAL_FACTURES_VENTES",
                          "B_JOURNAL_FACTURES_ACHATS", "B_JOURNAL_AVOIR_VENTES", "B_JOURNAL_AVOIR_ACHATS",
                          "B_BALANCE_DES_STOCKS"})
        compta = compta || bouton(QString::fromLatin1(n))->isEnabled();
    bouton(QStringLiteral("B_Comptabilite"))->setEnabled(compta);
    bouton(QStringLiteral("B_Recherche"))
        ->setEnabled(bouton(QStringLiteral("B_Consulter_Par_Date"))->isEnabled() ||
                     bouton(QStringLiteral("B_Consulter_Par_Nom"))->isEnabled());
    ut->Close();
    Appliquer_Methode();
}

void TF_PRINCIPAL::Appliquer_Methode() {
    // Lot mode is the purchase-price method "Lot" of the settings.
    const bool lots = data::Mode_Lots(data::Parametres().Methode_Prix_Achat().trimmed());
    bouton(QStringLiteral("B_Stocks"))->setVisible(lots);
    bouton(QStringLiteral("B_Peremp"))->setVisible(lots);
    Afficher_Etat_Connexion();
}

namespace {

// The purchase-price method as the status bar names it, in the interface language.
QString methodeAffichee(const QString& methode) {
    const QString fr = data::Nom_Methode(methode);
    if (methode.trimmed().isEmpty()) return methode;
    const QString key = fr == QLatin1String("Lot")          ? QStringLiteral("Methode_Lot")
                        : fr == QLatin1String("Prix moyen") ? QStringLiteral("Methode_Prix_Moyen")
                                                            : QStringLiteral("Methode_Dernier_Prix");
    return ui::Texte(QStringLiteral("TF_PRINCIPAL"), key, fr);
}

} // namespace

void TF_PRINCIPAL::Afficher_Etat_Connexion() {
    QString user, base, methode, server;
    if (Data1) {
        server = Data1->Server_zoli;
        if (Data1->utilisateur->Active() && !Data1->utilisateur->IsEmpty())
            user = Data1->utilisateur->FieldByName(QStringLiteral("utilisateur"))->AsString();
        if (Data1->C1.isOpen()) base = Data1->C1.params().database;
        methode = data::Parametres().Methode_Prix_Achat();
    }
    const auto t = [](const char* key, const char* fr) {
        return ui::Texte(QStringLiteral("TF_PRINCIPAL"), QLatin1String(key), QString::fromUtf8(fr));
    };
    SERVER->setText(QStringLiteral(" PostgreSQL   |   ") + t("Etat_Serveur", "Serveur :") + QLatin1Char(' ') +
                    server + QStringLiteral("   |   ") + t("Etat_Utilisateur", "Utilisateur :") +
                    QLatin1Char(' ') + user + QStringLiteral("   |   ") + t("Etat_Base", "Base :") +
                    QLatin1Char(' ') + base + QStringLiteral("   |   ") + t("Etat_Methode", "Méthode :") +
                    QLatin1Char(' ') + methodeAffichee(methode));
}

void TF_PRINCIPAL::RefreshFor(const QString& ATable) {
    if (ATable.compare(QLatin1String("Client_Consultation"), Qt::CaseInsensitive) == 0 && Data1)
        data::TDATA_EV::RefreshDataSet(Data1->Client_Consultation);
}

QToolButton* TF_PRINCIPAL::bouton(const QString& name) const {
    return dxRibbon1->findChild<QToolButton*>(name);
}

void TF_PRINCIPAL::boutonClic(const QString& name) {
    try {
        executerBouton(name);
    } catch (const EAbort&) {
        // A refused action ends here silently; its message was shown.
    }
}

QString TF_PRINCIPAL::TexteNonDisponible() {
    const QString fr = QStringLiteral("Écran non disponible dans cette version.");
    const QString ar =
        ui::LanguageIni().value(QStringLiteral("TF_PRINCIPAL"), QStringLiteral("Ecran_Non_Disponible"), fr);
    const QString l = ui::CurrentLanguage();
    if (l == QLatin1String("AR")) return ar;
    if (l == QLatin1String("FA")) return fr + QLatin1Char('\n') + ar;
    return fr;
}

void TF_PRINCIPAL::EcranNonDisponible() {
    ui::ShowMessage(TexteNonDisponible(), this);
}

void TF_PRINCIPAL::executerBouton(const QString& name) {
    if (name == QLatin1String("B_Guide")) return Afficher_Guide(QStringLiteral("NOUVEAUTES"));
    // The main window's own commands (U_PRINCIPAL_Commandes.cpp).
    if (executerCommande(name)) return;
    if (name == QLatin1String("B_Quitter")) {
        close();
        return;
    }
    if (name == QLatin1String("B_Changer_Utulisateur")) {
        if (!ui::isFormClassRegistered(QStringLiteral("TF_User"))) return EcranNonDisponible();
        Changer_Utilisateur();
        return;
    }
    if (!Data1) return;
    if (executerArchive(name)) return;
    const data::Navigation& nav = data::navigation();
    if (name == QLatin1String("B_Ajouter_Article")) {
        if (!nav.ajouterModifierArticle) return EcranNonDisponible();
        return Data1->Ajouter_Modifier_Article(true, QString());
    }
    if (name == QLatin1String("B_Ajouter_Client") || name == QLatin1String("B_Ajouter_Fournisseur")) {
        if (!nav.ajouterModifierFournisseurClient) return EcranNonDisponible();
        return Data1->Ajouter_Modifier_Fournisseur_Client(
            true, name == QLatin1String("B_Ajouter_Client") ? QStringLiteral("C") : QStringLiteral("F"), 0);
    }
    // New documents: only once their editor exists, so that no document is made for nothing.
    static const QHash<QString, QPair<QString, QString>> nouveaux = {
        {"B_N_Fournisseur_F", {"F", "F"}}, {"B_N_Fournisseur_A", {"F", "A"}},
        {"B_N_Fournisseur_V", {"F", "V"}}, {"B_N_Fournisseur_C", {"F", "C"}},
        {"B_N_Client_F", {"C", "F"}},      {"B_N_Client_A", {"C", "A"}},
        {"B_N_Client_V", {"C", "V"}},      {"B_N_Client_C", {"C", "C"}},
        {"B_N_Client_P", {"C", "P"}}};
    if (auto it = nouveaux.constFind(name); it != nouveaux.cend()) {
        const bool versement = it->second == QLatin1String("V");
        if (versement ? !nav.appelVersement : !nav.ouvrirOperation) return EcranNonDisponible();
        int num = 0;
        Data1->Cree_Operation(true, it->first, it->second, num);
        return;
    }
    for (const BoutonRuban& d : BoutonsRuban()) {
        if (name != QLatin1String(d.name) || !d.classe) continue;
        const QString cls = QString::fromUtf8(d.classe);
        // Screens of modules still to come are not registered.
        if (!ui::isFormClassRegistered(cls)) return EcranNonDisponible();
        m_lastOpened = cls;
        if (d.mode == Ouverture::Onglet)
            Data1->Afficher(cls, data::TAffichMode::amPage, PAGE_PR, QString::fromUtf8(d.tabCaption));
        else
            Data1->Afficher(cls, data::TAffichMode::amModal, nullptr, QString());
        if (name == QLatin1String("B_Parametres")) Appliquer_Methode();
        return;
    }
    // Every other command comes with a later module.
    EcranNonDisponible();
}

void TF_PRINCIPAL::Changer_Utilisateur() {
    if (!ui::isFormClassRegistered(QStringLiteral("TF_User"))) return;
    for (;;) {
        std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_User"), this));
        auto* dlg = qobject_cast<QDialog*>(w.get());
        if (!dlg) return;
        ui::FinishForm(dlg);
        if (auto* pass = dlg->findChild<QLineEdit*>(QStringLiteral("PASS"))) pass->clear();
        if (dlg->exec() != QDialog::Accepted) return; // the dialog keeps the previous user
        auto* pass = dlg->findChild<QLineEdit*>(QStringLiteral("PASS"));
        if (Data1 && pass && Data1->Mdp_Valide(pass->text())) break;
        ui::ShowMessage(QStringLiteral("Mot de passe incorrect!"), this);
    }
    // The window keeps its one title (translated with the screen) whoever works in it.
    Afficher_Etat_Connexion();
    dxRibbon1->restoreInitialStates();
    Appliquer_Droits();
    if (Data1) {
        Data1->Client_Consultation->ParamByName(QStringLiteral("utilisateur1")).Value =
            Data1->utilisateur->FieldByName(QStringLiteral("utilisateur"))->AsString();
        if (Data1->Client_Consultation->Active()) Data1->Client_Consultation->Refresh();
    }
    for (int i = PAGE_PR->count() - 1; i >= 0; --i)
        PAGE_PR->closeTabDirect(i);
    MettreAJourAccueil();
}

bool TF_PRINCIPAL::PAGE_PRCanCloseEx(int index) {
    if (index < 0 || index >= PAGE_PR->count()) return true;
    const DocumentOnglet doc = DocumentDeLOnglet(PAGE_PR->captionAt(index));
    if (!doc.estDocument || !Data1 || !Data1->C1.isOpen()) return true;
    if (!doc.numeroValide) return false; // a caption whose number does not read keeps its tab
    const QVariant valide = Data1->C1.scalar(
        QStringLiteral(
            "SELECT coalesce(valide, 0) FROM operation WHERE f_c = :F_C1 AND op = :Op1 AND num = :Num1"),
        {{QStringLiteral("F_C1"), doc.F_C},
         {QStringLiteral("Op1"), doc.Op},
         {QStringLiteral("Num1"), doc.Num}});
    if (valide.isNull() || valide.toInt() != 0) return true;
    TF_Confirmer c(this);
    c.Message1->setText(QStringLiteral("Fermer ") + PAGE_PR->tabText(index) + QStringLiteral(" . "));
    ui::FinishForm(&c);
    c.Message1->setText(QStringLiteral("Fermer ") + PAGE_PR->tabText(index) + QStringLiteral(" . "));
    return c.exec() == TF_Confirmer::Yes;
}

void TF_PRINCIPAL::PAGE_PRChange(int index) {
    QWidget* form = PAGE_PR->formAt(index);
    if (!form) return;
    const QString cls = ui::formClassName(form);
    if (cls == QLatin1String("TF_Recherche_Operation") || cls == QLatin1String("TF_Historique"))
        QMetaObject::invokeMethod(form, "Actualiser");
}

void TF_PRINCIPAL::FermerOngletActif() {
    const int i = PAGE_PR->currentIndex();
    if (i < 0) return;
    QWidget* page = PAGE_PR->widget(i);
    QWidget* f = QApplication::focusWidget();
    for (QWidget* w = f; w && w != page; w = w->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            // A focused widget inside the view other than the view itself is a cell editor.
            if (f != view && f != view->viewport()) {
                view->setFocus(); // leaving the editor keeps the typed value
                QWidget* now = QApplication::focusWidget();
                if (now && now != view && view->isAncestorOf(now)) return;
            }
            break;
        }
    PAGE_PR->closeTabDirect(i);
    MettreAJourAccueil();
}

QString panelStateFile() {
    if (!TF_PRINCIPAL::panelStateFileOverride().isEmpty()) return TF_PRINCIPAL::panelStateFileOverride();
    return os::dataRoot() + QStringLiteral("/ZOLI_DOC/G_1.ini");
}

void TF_PRINCIPAL::SavePanelState() {
    const QString f = panelStateFile();
    QDir().mkpath(QFileInfo(f).absolutePath());
    QSettings s(f, QSettings::IniFormat);
    s.setValue(QStringLiteral("UI/PanelVisible"), Proverbe->isHidden() ? 0 : 1);
}

void TF_PRINCIPAL::LoadPanelState() {
    const QSettings s(panelStateFile(), QSettings::IniFormat);
    Proverbe->setVisible(s.value(QStringLiteral("UI/PanelVisible"), 1).toInt() != 0);
}

void TF_PRINCIPAL::LoadInterfaceImage() {
    if (!m_defaultPicture) m_defaultPicture = new QPixmap(background->pixmap());
    QPixmap pm;
    if (const QByteArray image = data::Parametres().Interface(); !image.isEmpty()) pm.loadFromData(image);
    background->setPixmap(pm.isNull() ? *m_defaultPicture : pm);
}

void TF_PRINCIPAL::AjouterSelecteurLangue() {
    if (SelLangue) return;
    SelLangue = new QWidget(this);
    SelLangue->setObjectName(QStringLiteral("SelLangue"));
    SelLangue->setAttribute(Qt::WA_StyledBackground);
    SelLangue->setStyleSheet(QStringLiteral(
        "#SelLangue { background: #DDE9F3; border-radius: 4px; }"
        "#SelLangue QToolButton { border: none; font-weight: bold; font-size: 12px; color: #1F3F60; padding: "
        "0 4px; }"
        "#SelLangue QToolButton:checked { background: #1F7AE0; color: white; border-radius: 3px; }"));
    auto* h = new QHBoxLayout(SelLangue);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(2);
    auto* group = new QButtonGroup(SelLangue);
    const double k = logicalDpiX() / 96.0;
    const struct {
        const char* name;
        const char* text;
        int width;
    } langues[] = {
        {"SelLangue_FR", "Français", 64}, {"SelLangue_AR", "عربي", 48}, {"SelLangue_FA", "Fr + Ar", 56}};
    for (int tag = 0; tag < 3; ++tag) {
        auto* b = new QToolButton(SelLangue);
        b->setObjectName(QString::fromLatin1(langues[tag].name));
        b->setText(QString::fromUtf8(langues[tag].text));
        b->setCheckable(true);
        b->setFixedSize(int(langues[tag].width * k), int(22 * k));
        group->addButton(b, tag);
        h->addWidget(b);
    }
    connect(group, &QButtonGroup::idClicked, this, &TF_PRINCIPAL::SelLangueClic);
    SelLangue->setLayoutDirection(Qt::LeftToRight);
    SelLangue->adjustSize();
    // Beside the ribbon's tab headers, which make room for it and scroll when too long.
    dxRibbon1->setCornerWidget(SelLangue, Qt::TopRightCorner);
    SelLangue->show();
    ajusterRuban();
    SynchroniserLangue();
}

void TF_PRINCIPAL::SynchroniserLangue() {
    if (!SelLangue) return;
    const QString l = ui::CurrentLanguage();
    const int tag = l == QLatin1String("AR") ? 1 : l == QLatin1String("FA") ? 2 : 0;
    if (auto* g = SelLangue->findChild<QButtonGroup*>())
        if (QAbstractButton* b = g->button(tag)) b->setChecked(true);
}

void TF_PRINCIPAL::SelLangueClic(int tag) {
    ui::ChangeLanguage(tag == 1   ? QStringLiteral("AR")
                       : tag == 2 ? QStringLiteral("FA")
                                  : QStringLiteral("FR"));
    RafraichirRuban();
    SynchroniserLangue();
    // Translation puts back the texts the window was built with; these show data.
    afficherTextesDonnees();
}

void TF_PRINCIPAL::afficherTextesDonnees() {
    if (Data1 && Data1->Proverbes->Active() && !Data1->Proverbes->IsEmpty())
        Proverbe->setText(Data1->Proverbes->FieldByName(QStringLiteral("Proverbe"))->AsString());
    Afficher_Etat_Connexion();
    Version->setText(
        QCoreApplication::applicationVersion() + QLatin1Char(' ') +
        ui::Texte(QStringLiteral("TF_PRINCIPAL"), QStringLiteral("Etat_Version_De"), QStringLiteral("De")) +
        QLatin1Char(' ') + data::TData1::Date_Mise_a_jour().toString(QStringLiteral("dd/MM/yyyy")) +
        QStringLiteral("  "));
}

void TF_PRINCIPAL::RafraichirRuban() {
    const int current = dxRibbon1->currentIndex();
    for (QToolButton* b : dxRibbon1->largeButtons())
        b->updateGeometry();
    dxRibbon1->setCurrentIndex(current == 0 ? 1 : 0);
    dxRibbon1->setCurrentIndex(current);
    dxRibbon1->update();
}

void TF_PRINCIPAL::closeEvent(QCloseEvent* e) {
    if (!FormCloseQuery()) e->ignore();
}

bool TF_PRINCIPAL::FormCloseQuery() {
    if (!LoggedIn || !Data1) {
        if (Data1) Data1->Killer_PID();
        return true;
    }
    db::Dataset* bnv = Data1->Bon_Non_Valide;
    try {
        bnv->Close();
        bnv->Open();
        const bool some = !bnv->IsEmpty();
        if (some && ui::isFormClassRegistered(QStringLiteral("TF_Bon_Non_Valide"))) {
            std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_Bon_Non_Valide"), this));
            auto* dlg = qobject_cast<QDialog*>(w.get());
            if (dlg) ui::FinishForm(dlg);
            if (dlg && dlg->exec() == QDialog::Accepted) {
                bnv->Close();
                return false;
            }
        }
        bnv->Close();
    } catch (const std::exception&) {
        bnv->Close();
    }
    TF_Confirmer c(this);
    ui::FinishForm(&c);
    // "Archiver et Quitter " is offered only when a backup can be made.
    c.SAVE1->setVisible(bool(TF_Confirmer::ArchiveHandler));
    if (ui::CurrentLanguage() == QLatin1String("FR"))
        c.Message1->setText(QStringLiteral("Êtes-vous sûr de quitter ? "));
    if (c.exec() != TF_Confirmer::Yes) return false;
    Del_Op();
    try {
        if (Data1->Test_Montants_Operation() == 1) Data1->REG_Montants_Operation();
        if (Data1->Test_Article_Four_Cli() == 1) Data1->Reglage_Article_Four_Cli();
    } catch (const std::exception&) {
        // Quitting goes on: the next quit tries the repair again.
    }
    Data1->Killer_PID();
    return true;
}

void TF_PRINCIPAL::Del_Op() {
    try {
        const QString user = Data1->utilisateur->FieldByName(QStringLiteral("utilisateur"))->AsString();
        // Only documents that hold no line: a zero total alone may still carry lines.
        Data1->C1.exec(
            QStringLiteral("DELETE FROM operation o WHERE o.utilisateur = :utilisateur AND o.f_c = 'C' "
                           "AND o.op IN ('F', 'A') AND o.net_a_payer = 0 AND o.valide = 0 "
                           "AND NOT EXISTS (SELECT 1 FROM operation_lig l WHERE l.f_c = o.f_c "
                           "AND l.op = o.op AND l.num = o.num)"),
            {{QStringLiteral("utilisateur"), user}});
    } catch (const std::exception&) {
        // Quitting goes on whatever happens here.
    }
}

} // namespace korvel::shell
