#include "documents/U_Operation.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Grilles.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Document_Serveur.h"
#include "data/U_Layouts.h"
#include "data/U_MainWindowLink.h"
#include "data/U_Parametres_Societe.h"
#include "documents/CellRules.h"
#include "documents/DocumentSession.h"
#include "documents/DocumentSession_Verification.h"
#include "documents/KindConfig.h"
#include "documents/LineEntry.h"
#include "documents/PanneauArticles.h"
#include "documents/Totals.h"
#include "documents/U_Choix_Caisse.h"
#include "documents/U_Operation_Recherche.h"
#include "documents/U_Operation_Requetes.h"
#include "documents/U_QR_Marchandises_Fiche.h"
#include "platform/core/Abort.h"
#include "platform/db/Dataset.h"
#include "platform/db/Retry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/SearchBinding.h"
#include "platform/ui/SplitterBar.h"
#include "platform/ui/TabArea.h"
#include "shell/U_PRINCIPAL.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace korvel::documents {

namespace {

// The kind for the next construction, set only by Ouvrir and PrepareMode.
TOpMode g_pendingMode = omCF;
bool g_pendingSet = false;

// The kind's columns, in its order; the others leave the grid.
void colonnesDuType(ui::Grid* g, const QString& prefix, const std::vector<documents::GridColumn>& visibles) {
    for (ui::GridColumn* c : g->columns())
        c->setVisible(false);
    int pos = 0;
    for (const documents::GridColumn& v : visibles) {
        ui::GridColumn* c = g->columnOfField(v.field);
        if (!c) c = g->column(prefix + v.field);
        if (!c) {
            // A field the grid does not know yet gets its column.
            c = g->addColumn(prefix + v.field, v.field, v.caption.isEmpty() ? v.field : v.caption);
            c->setReadOnly(true);
        }
        c->setVisible(true);
        if (!v.caption.isEmpty()) c->setCaption(v.caption);
        g->setColumnIndex(c, pos++);
    }
}

} // namespace

TOpMode TF_Operation::ModeOf(const QString& AF_C, const QString& AOp) {
    return documents::ModeOf(AF_C, AOp);
}

QString TF_Operation::TabCaption(const QString& AF_C, const QString& AOp, int ANum) {
    return documents::TabCaption(AF_C, AOp, ANum);
}

void TF_Operation::PrepareMode(const QString& AF_C, const QString& AOp) {
    g_pendingMode = documents::ModeOf(AF_C, AOp);
    g_pendingSet = true;
}

bool TF_Operation::modePending() {
    return g_pendingSet;
}

void TF_Operation::Ouvrir(const QString& AF_C, const QString& AOp, int ANum) {
    const TOpMode m = documents::ModeOf(AF_C, AOp); // an unknown code opens nothing
    g_pendingMode = m;
    g_pendingSet = true;
    struct Clear {
        ~Clear() { g_pendingSet = false; }
    } clear;
    data::IMainWindowLink* link = data::mainWindowLink();
    auto* page = link ? qobject_cast<ui::TabArea*>(link->PAGE_PR()) : nullptr;
    if (data::Data1 && page)
        data::Data1->Afficher(QStringLiteral("TF_Operation"), data::TAffichMode::amPage, page,
                              documents::TabCaption(m, ANum));
}

TOpMode TF_Operation::ModeFromActivePage() {
    data::IMainWindowLink* link = data::mainWindowLink();
    auto* page = link ? qobject_cast<ui::TabArea*>(link->PAGE_PR()) : nullptr;
    if (!page || page->currentIndex() < 0) return omCF;
    return ModeFromCaption(page->captionAt(page->currentIndex()));
}

TF_Operation::TF_Operation(QWidget* parent) : QWidget(parent) {
    FOpMode = g_pendingSet ? g_pendingMode : ModeFromActivePage();
    g_pendingSet = false;
    setObjectName(QStringLiteral("F_Operation"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);

    m_modeLots = lireModeLots();
    m_source = TSourceLigne::Liste;
    buildDatasets();
    buildUpperPanel();
    buildEntete();
    auto* corps = new QSplitter(Qt::Vertical, this);
    corps->setObjectName(QStringLiteral("P_Corps"));
    lay->addWidget(corps, 1);
    buildLignes();
    buildBas();
    corps->addWidget(P_Lignes);
    corps->addWidget(secPC);
    corps->setStretchFactor(0, 3);
    corps->setStretchFactor(1, 2);
    // The lines take the larger golden section from the start, not what the tabs below
    // ask for: those scroll or shrink on a small screen.
    secPC->setMinimumHeight(150);
    corps->setSizes({618, 382});
    buildMenus();

    G1->setDataset(Operation_Lig);
    GG->setDataset(Article);
    G_Lot->setDataset(Article_Lot);
    m_articles->montrerDans({G_Lot, GG});
    G_Operation_ModificationGrid->setDataset(Operation_Modification);
    installerCellules();
    connecterBoutons();
    connecterPartenaires();
    connecterDispositions();
    connecterRecherche();
    connecterImpression();
    connecterCommandes();
    connecterLies();
    ApplyMode();
    D_OperationStateChange();
    initCycle();
}

void TF_Operation::connecterBoutons() {
    connect(Recherche1, &QLineEdit::textChanged, this, &TF_Operation::Recherche1PropertiesChange);
    connect(Stock_Null, &QCheckBox::clicked, this, &TF_Operation::Recherche1PropertiesChange);
    connect(Code_Barre, &QCheckBox::clicked, this, &TF_Operation::Code_BarreClick);
    connect(GG->view(), &QAbstractItemView::doubleClicked, this, &TF_Operation::G_ArticleDblClick);
    connect(G_Lot->view(), &QAbstractItemView::doubleClicked, this, &TF_Operation::G_Article_LotDblClick);
    connect(B_Sauvgarder, &QPushButton::clicked, this, &TF_Operation::B_SauvgarderClick);
    connect(Mode_Reglement_, &QComboBox::currentTextChanged, this,
            &TF_Operation::Mode_Reglement_PropertiesChange);
    for (QLineEdit* e : {E_Net_a_payer, E_Versement, E_Remise, E_Ancien_Solde, E_Total_G})
        connect(e, &QLineEdit::textChanged, this, &TF_Operation::E_Net_a_payerPropertiesChange);
    connect(Nom1, &QComboBox::activated, this, &TF_Operation::Nom1Exit);
    connect(Operation, &db::Dataset::stateChanged, this, &TF_Operation::D_OperationStateChange);
    connect(Operation, &db::Dataset::opened, this, &TF_Operation::afficherEntete);
    connect(Operation, &db::Dataset::dataChanged, this, &TF_Operation::afficherEntete);
}

// The partner box follows its list however it was read again (opened here or elsewhere).
void TF_Operation::connecterPartenaires() {
    connect(Fournisseur_Client, &db::Dataset::dataChanged, this, [this] {
        m_inEntete = true;
        Nom1->clear();
        for (int r = 0; Fournisseur_Client->Active() && r < Fournisseur_Client->RecordCount(); ++r)
            Nom1->addItem(
                Fournisseur_Client->valueAt(r, Fournisseur_Client->FieldByName("Nom")->index()).toString(),
                Fournisseur_Client->valueAt(r, Fournisseur_Client->FieldByName("Code")->index()));
        m_inEntete = false;
        afficherEntete();
    });
}

// The secondary grids' layout items of the menus.
void TF_Operation::connecterDispositions() {
    for (QObject* a : findChildren<QAction*>()) {
        const QString n = a->objectName();
        auto* act = static_cast<QAction*>(a);
        if (n == "SauvgarderGrid_OM")
            connect(act, &QAction::triggered, this, &TF_Operation::SauvgarderGrid_OMClick);
        if (n == "RestorGrid_OM") connect(act, &QAction::triggered, this, &TF_Operation::RestorGrid_OMClick);
        if (n == "SauvgarderGrid_OR")
            connect(act, &QAction::triggered, this, &TF_Operation::SauvgarderGrid_ORClick);
        if (n == "RestorGrid_OR") connect(act, &QAction::triggered, this, &TF_Operation::RestorGrid_ORClick);
        if (n == "SauvgarderGrid_ORC")
            connect(act, &QAction::triggered, this, &TF_Operation::SauvgarderGrid_ORCClick);
        if (n == "RestorGrid_ORC")
            connect(act, &QAction::triggered, this, &TF_Operation::RestorGrid_ORCClick);
    }
    Nom1->lineEdit()->installEventFilter(this);
}

void TF_Operation::connecterRecherche() {
    connect(recherche(), &TOperationRecherche::searchFinished, this, [this](qint64, int rows) {
        if (rows > 0 && !Code_Barre1) Article->First();
        if (Article_Lot->Active() || G_Lot->isVisible()) UpdateLotVisibility();
    });
    connect(recherche(), &TOperationRecherche::barcodeMatched, this, [this] {
        // The scanned article goes on the document as a pick in the list would.
        m_source = TSourceLigne::Scan;
        struct Liste {
            TSourceLigne& s;
            ~Liste() { s = TSourceLigne::Liste; }
        } liste{m_source};
        if (FOpMode == omFF)
            chargerAchat();
        else
            Charger();
        Recherche1->blockSignals(true);
        Recherche1->clear();
        Recherche1->blockSignals(false);
        Recherche1->setFocus();
    });
}

TF_Operation::~TF_Operation() {
    FormDestroy();
    m_articles.reset();
    m_session->setVerification(nullptr);
}

TOperationRecherche* TF_Operation::recherche() const {
    return m_articles->recherche();
}

ui::SearchBinding* TF_Operation::saisieRecherche() const {
    return m_articles->saisie();
}

bool TF_Operation::rechercheDisponible() const {
    return m_articles->disponible();
}

QString TF_Operation::TranslationSection() const {
    return documents::TranslationSection(FOpMode);
}

QObject* TF_Operation::component(const QString& name) const {
    if (name.isEmpty()) return nullptr;
    if (QObject* o = findChild<QObject*>(name)) return o;
    // A data source D_X is its dataset X here: the grids and boxes follow the dataset itself.
    if (name.startsWith(QLatin1String("D_"))) return findChild<db::Dataset*>(name.mid(2));
    return nullptr;
}

bool TF_Operation::lireModeLots() {
    return data::Parametres().Mode_Lots();
}

void TF_Operation::buildDatasets() {
    // Without the data module (a screen built only to read its texts) the datasets have no server.
    static db::Connection aucune;
    db::Connection& c1 = data::Data1 ? data::Data1->C1 : aucune;
    m_session = new TDocumentSession(c1, FOpMode, m_modeLots, this);
    m_verification = std::make_unique<TVerificationLignes>(*m_session);
    m_session->setVerification(m_verification.get());
    Operation = m_session->Operation();
    Operation_Lig = m_session->Operation_Lig();
    Fournisseur_Client = m_session->Fournisseur_Client();
    Operation_Modification = m_session->Operation_Modification();
    mode_reglement = m_session->mode_reglement();
    Operation->setReadOnlyFields(QStringLiteral("Nom;Total_Dette;Ancien_Solde;Nouveau_Solde;Total_G;Total_"
                                                "Achat;Total_Vente;Net_a_payer;Dernier_Visite"));
    // The kind's other queries, opened by the handlers that need them.
    for (const QString& n : Requetes::Noms())
        if (n != QLatin1String("Article") && n != QLatin1String("Article_Lot")) m_session->Requete(n);
    // The spare insertion query of the design, closed in every kind but the invoice.
    auto* insertion = new db::Dataset(this, &c1);
    insertion->setObjectName(QStringLiteral("Q_Insert"));
    // The article list and its lots: on the search connection, opened at show.
    m_articles = std::make_unique<TPanneauArticles>(
        this, FOpMode, 50, [this] { StartSearch(); }, [this] { OpenLinkedArticles(); });
    Article = m_articles->Article();
    Article_Lot = m_articles->Article_Lot();
}

void TF_Operation::ApplyMode() {
    setWindowTitle(OpModeFormNames[FOpMode]);
    const KindConfig& k = ConfigOf(FOpMode);
    Panel5->setText(k.titleCaption);
    for (ui::GridColumn* c : G1->columns())
        c->setSummary(ui::SummaryKind::None);
    for (const FooterSummary& s : k.linesFooter)
        if (ui::GridColumn* c =
                G1->column(kL + s.column) ? G1->column(kL + s.column) : G1->columnOfField(s.column))
            c->setSummary(s.kind == SummaryKind::Count ? ui::SummaryKind::Count : ui::SummaryKind::Sum,
                          s.format);
    regrouperEntete();
    ProprietesDuType();
    // Hidden components leave their datasets too.
    for (const QString& n : HiddenComponents(FOpMode)) {
        QObject* o = component(n);
        if (auto* w = qobject_cast<QWidget*>(o)) {
            w->setVisible(false);
        } else if (auto* c = qobject_cast<ui::GridColumn*>(o)) {
            c->setVisible(false);
        } else if (auto* a = qobject_cast<QAction*>(o)) {
            a->setVisible(false);
            a->setEnabled(false);
        }
    }
    // Only the cells the kind checks take typing.
    for (ui::GridColumn* c : G1->columns())
        if (!celluleVerifiee(c->objectName()) &&
            !(LotColumnsEditable(FOpMode) &&
              QStringList{kL + "N_Lot", kL + "Peremp", kL + "Taxe_tva"}.contains(c->objectName())))
            c->setReadOnly(true);
    // The kind's columns last: a column the kind shows under another caption is its field's.
    colonnesDuType(G1, kL, k.linesColumns);
    colonnesDuType(GG, QStringLiteral("G_Article"), k.articleColumns);
    if (IsHidden(FOpMode, QStringLiteral("G2"))) G2->setDataset(nullptr);
    Stock_Null->setChecked(k.stockNullChecked);
    // Quick entry leaves the promised quantity out of the lines; read again when it changes.
    connect(Rapide2, &QCheckBox::toggled, this, [this](bool on) {
        m_session->setRapide(on);
        // Lines on their way were asked the other way: read once more when they are there.
        if (Operation_Lig->isExecuting())
            connect(
                Operation_Lig, &db::Dataset::opened, this, [this] { m_session->RelireLignes(); },
                Qt::SingleShotConnection);
        else if (Operation_Lig->Active())
            m_session->RelireLignes();
    });
    Rapide2->setChecked(k.rapideChecked);
    if (!k.deliveredByCaption.isEmpty()) Label2->setText(k.deliveredByCaption);
    for (const QString& m : data::TData1::modesReglement())
        Mode_Reglement_->addItem(m);
    SetupLots();
    FitTitlePanel();
}

// Purchase kinds: their own header groups, with the items the kind moves into them.
void TF_Operation::regrouperEntete() {
    const KindConfig& k = ConfigOf(FOpMode);
    for (const QString& g : k.headerGroups)
        if (auto* w = findChild<QWidget*>(g)) w->show();
    auto deplacer = [this](const char* itemName, const char* groupName) {
        auto* it = findChild<QWidget*>(QString::fromLatin1(itemName));
        auto* g = findChild<QWidget*>(QString::fromLatin1(groupName));
        if (it && g) g->layout()->addWidget(it);
    };
    if (FOpMode == omFF) {
        deplacer("LI_N_Fact1", "P1_FF_G3");
        deplacer("dxLayoutItem1", "P1_FF_G3");
        deplacer("dxLayoutItem3", "P1_FF_G8");
        deplacer("dxLayoutItem4", "P1_FF_G8");
        deplacer("Affiche_Benefice", "P1_FF_G2");
    } else if (FOpMode == omFA) {
        deplacer("dxLayoutItem3", "P1_FA_G1");
        deplacer("dxLayoutItem1", "P1_FA_G1");
        deplacer("dxLayoutItem4", "P1_FA_G2");
        deplacer("Affiche_Benefice", "P1_FA_G2");
    } else if (FOpMode == omFC) {
        deplacer("dxLayoutItem3", "P1_FC_G3");
        deplacer("dxLayoutItem4", "P1_FC_G3");
        deplacer("dxLayoutItem1", "P1_FC_G1");
        deplacer("Affiche_Benefice", "P1_FC_G1");
    }
}

void TF_Operation::ProprietesDuType() {
    // The kind's property changes that carry behaviour on these widgets; the grid
    // columns' visibility and captions follow the kind's column lists.
    for (const PropertyChange& p : PropertyChanges(FOpMode)) {
        QObject* o = component(QString::fromLatin1(p.component));
        const QString prop = QString::fromLatin1(p.property);
        const QString value = QString::fromUtf8(p.value);
        const bool on = p.kind == PropertyValue::Reset || value == QLatin1String("true");
        if (auto* c = qobject_cast<ui::GridColumn*>(o)) {
            if (prop == QLatin1String("Options.Editing") && !on) c->setReadOnly(true);
            continue;
        }
        if (auto* a = qobject_cast<QAction*>(o)) {
            if (prop == QLatin1String("ShortCut") && p.kind == PropertyValue::Reset) a->setShortcut({});
            if (prop == QLatin1String("Caption") && p.kind == PropertyValue::Text) a->setText(value);
            continue;
        }
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) continue;
        if (prop == QLatin1String("Visible") &&
            (p.kind == PropertyValue::Bool || p.kind == PropertyValue::Reset))
            w->setVisible(on);
        else if (prop == QLatin1String("Enabled"))
            w->setEnabled(on);
        else if (prop == QLatin1String("TabStop"))
            w->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
        else if ((prop == QLatin1String("Caption") || prop == QLatin1String("CaptionOptions.Text")) &&
                 p.kind == PropertyValue::Text) {
            if (auto* l = qobject_cast<QLabel*>(w)) l->setText(value);
            if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(value);
            // A layout item's caption is its first label.
            if (prop == QLatin1String("CaptionOptions.Text") && !qobject_cast<QLabel*>(w))
                if (auto* l = w->findChild<QLabel*>()) l->setText(value);
        } else if (prop == QLatin1String("Checked")) {
            if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setChecked(on);
        }
    }
}

void TF_Operation::SetupLots() {
    m_lotsVus = m_modeLots;
    G_Lot->setVisible(LotGridShown(FOpMode, m_modeLots));
    for (const char* n : {"N_Lot", "Peremp", "Taxe_tva"})
        if (ui::GridColumn* c = G1->column(kL + QLatin1String(n)))
            c->setVisible(LotColumnsVisible(m_modeLots));
}

void TF_Operation::UpdateLotVisibility() {
    // The method may have left "Lot" since the editor was built: the lots go out of
    // sight, and come back when it returns to "Lot".
    const bool lots = m_modeLots && lireModeLots();
    if (lots != m_lotsVus) {
        m_lotsVus = lots;
        for (const char* n : {"N_Lot", "Peremp", "Taxe_tva"})
            if (ui::GridColumn* c = G1->column(kL + QLatin1String(n))) c->setVisible(LotColumnsVisible(lots));
    }
    m_articles->montrerLots(G_Lot, LotGridShown(FOpMode, lots));
}

void TF_Operation::FitTitlePanel() {
    const QFontMetrics fm(Panel5->font());
    const int voulu = fm.horizontalAdvance(Panel5->text()) + 24 * qAbs(Panel5->font().pixelSize()) / 19;
    if (Panel5->minimumWidth() < voulu) Panel5->setMinimumWidth(voulu);
}

void TF_Operation::Placer_Prix_Plus() {
    const data::TParametres_Societe par = data::Parametres();
    const int n = par.Lu() ? par.Nombre_Prix() : 4;
    // Levels 5 to 10 come right after the fourth and are edited as it is, margins as prices.
    for (const QString& k : {QStringLiteral("Prix_"), QStringLiteral("Marge_")}) {
        ui::GridColumn* quatre = G1->column(kL + k + QLatin1Char('4'));
        if (!quatre) continue;
        ui::GridColumn* avant = quatre;
        for (int i = 5; i <= 10; ++i) {
            ui::GridColumn* c = G1->column(kL + k + QString::number(i));
            if (!c) continue;
            G1->setColumnIndex(c, G1->columnIndex(avant) + 1);
            c->setReadOnly(quatre->isReadOnly());
            c->setVisible(quatre->isVisible() && i <= n);
            avant = c;
        }
    }
    for (int i = 1; i <= 10; ++i)
        if (ui::GridColumn* c = G1->column(kL + QStringLiteral("Prix_") + QString::number(i)); c && par.Lu())
            c->setCaption(par.Libelle_Prix(i));
}

void TF_Operation::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Operation::FormShow() {
    F_C = F_COf(FOpMode);
    Op = OpOf(FOpMode);
    // The ribbon keeps its groups only with the fixed menu; an unfolded one folds again.
    if (const data::TParametres_Societe par = data::Parametres(); shell::F_PRINCIPAL && par.Lu())
        shell::F_PRINCIPAL->AppliquerMenuFixe(par.Menu_Fixe());
    // The tab caption is the document's identity.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<ui::TabArea*>(w)) {
            const int i = tabs->indexOfForm(this);
            if (i >= 0) Num = NumFromCaption(FOpMode, tabs->captionAt(i));
            break;
        }
    Code_Barre1 = false;
    // A date reads left to right in Arabic too (the translation has turned the screen).
    Date_Op1->setLayoutDirection(Qt::LeftToRight);
    for (QWidget* w : Date_Op1->findChildren<QWidget*>())
        w->setLayoutDirection(Qt::LeftToRight);
    // The price levels in use: the others leave the grids.
    if (const data::TParametres_Societe par = data::Parametres(); par.Lu()) {
        const int n = par.Nombre_Prix();
        for (int i = n + 1; i <= 10; ++i)
            for (ui::Grid* g : {G1, GG, G2})
                for (const QString& prefix :
                     {kL, QStringLiteral("G_Article"), QStringLiteral("G_Article_OR")})
                    if (ui::GridColumn* c = g->column(prefix + QStringLiteral("Prix_%1").arg(i)))
                        c->setVisible(false);
        if (IsPurchaseEntryKind(FOpMode)) Placer_Prix_Plus();
    }
    // The return kinds list invoice lines: the informative prices are the articles'.
    if (data::Data1 && !IsReturnKind(FOpMode))
        m_articles->ajouterPrixInfo(GG, *data::Data1->Societe_Parametres);
    // The keys this screen reads come to it before the main window's Enter as Tab.
    for (QObject* o : std::initializer_list<QObject*>{Recherche1, GG->view(), G1->view(), G_Lot->view(),
                                                      E_Versement, E_Remise, Taux_Remise, N_Cheque,
                                                      Observation, AAA, AAAA, Nom1->lineEdit()})
        o->installEventFilter(this);
    // The cash account of the document, beside its payment boxes.
    PlaceEditorCashAccountChooser(this, P_V, Operation);
    AjouterBoutonLireQR(this);
    if (!data::Data1 || !data::Data1->C1.isOpen()) return;
    ouvrirDocument();
}

void TF_Operation::ouvrirDocument() {
    connect(m_session, &TDocumentSession::echec, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    m_session->OuvrirAsync(Num);
    m_articles->ouvrirConnexion(data::Data1->C1Params(), [this] { StartSearch(); });
    secPC->setCurrentWidget(P_ART);
}

void TF_Operation::afficherEntete() {
    if (!Operation->Active() || Operation->IsEmpty() || m_inEntete) return;
    m_inEntete = true;
    const KindConfig& k = ConfigOf(FOpMode);
    cxDBLabel3->setText(Operation->FieldByName(k.numberField)->AsString());
    Date_Op1->setDateTime(Operation->FieldByName("Date_Op")->AsDateTime());
    const int at = Nom1->findData(Operation->FieldByName("Code")->Value());
    if (at >= 0 && Operation->FieldByName("Code")->AsInteger() > 0) {
        Nom1->setCurrentIndex(at);
    } else if (!Nom1->hasFocus()) {
        Nom1->setCurrentIndex(-1);
        Nom1->setEditText(QString());
    }
    const HeaderFigures h = figures();
    somme->setText(h.Net_a_payer.toString(2));
    E_Net_a_payer->setText(h.Net_a_payer.toString(2));
    if (!E_Versement->hasFocus()) E_Versement->setText(h.Versement.toString(2));
    if (!E_Remise->hasFocus()) E_Remise->setText(h.Remise.toString(2));
    E_Ancien_Solde->setText(AncienSoldeAffiche(h).toString(2));
    Mode_Reglement_->setCurrentText(Operation->FieldByName("Mode_Reglement")->AsString());
    N_Cheque->setText(Operation->FieldByName("N_Cheque")->AsString());
    Observation->setText(Operation->FieldByName("Observation")->AsString());
    Livre->setChecked(Operation->FieldByName("Livre")->AsInteger() == 1);
    m_inEntete = false;
    E_Net_a_payerPropertiesChange();
}

QString TF_Operation::categorie() const {
    // The partner's category, from the partner list (the kinds that list it).
    if (!Operation->Active() || Operation->IsEmpty() || !Fournisseur_Client->Active() ||
        !Fournisseur_Client->FindField(QStringLiteral("Categorie")))
        return {};
    return Fournisseur_Client
        ->Lookup(QStringLiteral("Code"), {Operation->FieldByName("Code")->Value()},
                 QStringLiteral("Categorie"))
        .toString();
}

HeaderFigures TF_Operation::figures() const {
    HeaderFigures h;
    auto m = [this](const char* f) {
        db::Field* fd = Operation->FindField(QString::fromLatin1(f));
        return fd ? fd->AsMoney() : Money();
    };
    h.Total_Achat = m("Total_Achat");
    h.Total_Vente = m("Total_Vente");
    h.Remise = m("Remise");
    h.Net_a_payer = m("Net_a_payer");
    h.Versement = m("Versement");
    h.Ancien_Solde = m("Ancien_Solde");
    h.Total_Dette = m("Total_Dette");
    db::Field* v = Operation->FindField(QStringLiteral("Valide"));
    h.validated = v && v->AsInteger() != 0;
    return h;
}

void TF_Operation::relireEntete() {
    if (Operation->isEditing()) return;
    m_session->RelireEntete();
    afficherEntete();
}

// ---- Layouts of the secondary grids ----

void TF_Operation::grilleLayout(ui::Grid* g, bool sauver, bool original) {
    if (!data::Data1) return;
    data::TSauvgardeGridStore store(data::Data1->C1);
    if (sauver)
        g->saveTo(store, objectName(), OpModeFormNames[FOpMode]);
    else
        g->restoreFrom(store, objectName(), OpModeFormNames[FOpMode], original);
}

void TF_Operation::SauvgarderGrid_OMClick() {
    grilleLayout(G_Operation_ModificationGrid, true, false);
}
void TF_Operation::RestorGrid_OMClick() {
    grilleLayout(G_Operation_ModificationGrid, false, true);
}
void TF_Operation::SauvgarderGrid_ORClick() {
    grilleLayout(G2, true, false);
}
void TF_Operation::RestorGrid_ORClick() {
    grilleLayout(G2, false, true);
}
void TF_Operation::SauvgarderGrid_ORCClick() {
    grilleLayout(cxGrid1, true, false);
}
void TF_Operation::RestorGrid_ORCClick() {
    grilleLayout(cxGrid1, false, true);
}

} // namespace korvel::documents
