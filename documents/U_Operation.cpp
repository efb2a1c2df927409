#include "documents/U_Operation.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Grilles.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Document_Serveur.h"
#include "data/U_Layouts.h"
#include "data/U_MainWindowLink.h"
#include "documents/CellRules.h"
#include "documents/DocumentSession.h"
#include "documents/DocumentSession_Verification.h"
#include "documents/KindConfig.h"
#include "documents/LineEntry.h"
#include "documents/Totals.h"
#include "documents/U_Choix_Caisse.h"
#include "documents/U_Operation_Recherche.h"
#include "documents/U_Operation_Requetes.h"
#include "platform/core/Abort.h"
#include "platform/db/Dataset.h"
#include "platform/db/Retry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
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
#include <QtConcurrent>
#include <functional>
#include <vector>

namespace korvel::documents {

namespace {

// The kind for the next construction, set only by Ouvrir and PrepareMode.
TOpMode g_pendingMode = omCF;
bool g_pendingSet = false;

const QString kL = QStringLiteral("Operation_Lig1");

// The cells whose edits the screen checks before anything is written: the grid
// hands them to the screen instead of writing them itself.
class CelluleDelegate : public QStyledItemDelegate {
public:
    CelluleDelegate(QAbstractItemDelegate* inner, ui::Grid* grid, QObject* filtre,
                    std::function<bool(const QString&)> checked,
                    std::function<void(const QString&, const QString&, int)> validate)
        : QStyledItemDelegate(grid), m_inner(inner), m_grid(grid), m_filtre(filtre),
          m_checked(std::move(checked)), m_validate(std::move(validate)) {}

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        m_inner->paint(p, o, i);
    }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        return m_inner->sizeHint(o, i);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o,
                          const QModelIndex& i) const override {
        if (!m_checked(columnOf(i))) return m_inner->createEditor(parent, o, i);
        auto* e = new QLineEdit(parent);
        e->setObjectName(columnOf(i) + QStringLiteral("_Editeur"));
        // The screen keeps out the characters a cell of its kind does not take.
        e->installEventFilter(m_filtre);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override {
        if (auto* e = qobject_cast<QLineEdit*>(editor); e && m_checked(columnOf(i))) {
            const QVariant v = i.data(Qt::EditRole);
            e->setText(v.isNull() ? QString() : Money::fromVariant(v).toPlainString());
            e->selectAll();
            return;
        }
        m_inner->setEditorData(editor, i);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        if (auto* e = qobject_cast<QLineEdit*>(editor); e && m_checked(columnOf(i))) {
            // The dataset row of the edited cell, not the dataset's current row: code may
            // have moved that one while the cell was open.
            m_validate(columnOf(i), e->text(), m_grid->datasetRowOfShown(i.row()));
            return;
        }
        m_inner->setModelData(editor, m, i);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& o,
                              const QModelIndex& i) const override {
        m_inner->updateEditorGeometry(editor, o, i);
    }

private:
    QString columnOf(const QModelIndex& i) const {
        // The grid's sorting proxy keeps the model's columns.
        ui::GridColumn* c = m_grid->columnOfField(m_grid->sourceFieldName(i.column()));
        return c ? c->objectName() : QString();
    }
    QAbstractItemDelegate* m_inner;
    ui::Grid* m_grid;
    QObject* m_filtre;
    std::function<bool(const QString&)> m_checked;
    std::function<void(const QString&, const QString&, int)> m_validate;
};

QVariantHash fieldsOf(const db::Dataset& ds) {
    QVariantHash h;
    for (int i = 0; i < ds.FieldCount(); ++i)
        h.insert(ds.Fields(i)->FieldName(), ds.Fields(i)->Value());
    return h;
}

DocLine ligneCourante(const db::Dataset& ds) {
    return DocLine::fromFields(fieldsOf(ds));
}

DocLine ligneA(const db::Dataset& ds, int r) {
    QVariantHash h;
    for (int i = 0; i < ds.FieldCount(); ++i)
        h.insert(ds.Fields(i)->FieldName(), ds.valueAt(r, i));
    return DocLine::fromFields(h);
}

// The same line: its whole key, the origin invoice included.
bool memeLigne(const DocLine& a, const DocLine& b) {
    return a.Ref == b.Ref && a.Num_Achat_Vente == b.Num_Achat_Vente && a.N_Lot == b.N_Lot &&
           a.Peremp == b.Peremp && a.Taxe_tva == b.Taxe_tva && a.Prix_Achat == b.Prix_Achat;
}

std::vector<DocLine> lignes(db::Dataset& ds) {
    std::vector<DocLine> out;
    if (!ds.Active()) return out;
    for (int r = 0; r < ds.RecordCount(); ++r)
        out.push_back(ligneA(ds, r));
    return out;
}

// What a line's rules changed, as the values to give the current row.
QVariantMap changements(const db::Dataset& ds, const DocLine& l, bool tout) {
    // Computed by the server or the query: never written.
    static const QStringList calcules = {"Total_Achat",    "Total_Vente", "Qte_Stock",     "Qte_Stock_Lot",
                                         "Qte_Non_Valide", "Qte_Min",     "Qte_Vente_Max", "Qte_Retour",
                                         "Qte_Vente",      "Qte_Achat",   "Prix_Stock",    "Prix_Fixe",
                                         "Designation"};
    QVariantMap out;
    const QVariantHash f = l.toFields();
    for (auto it = f.cbegin(); it != f.cend(); ++it) {
        if (calcules.contains(it.key(), Qt::CaseInsensitive)) continue;
        db::Field* field = ds.FindField(it.key());
        if (!field) continue;
        if (!tout) {
            const QVariant& v = it.value();
            const QVariant old = field->Value();
            const bool same =
                v.isNull() == old.isNull() &&
                (v.isNull() || (field->isNumeric() ? Money::fromVariant(v) == Money::fromVariant(old)
                                                   : v.toString() == old.toString()));
            if (same) continue;
        }
        out.insert(field->FieldName(), it.value());
    }
    return out;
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
    G_Operation_ModificationGrid->setDataset(Operation_Modification);
    G1->view()->setItemDelegate(new CelluleDelegate(
        G1->view()->itemDelegate(), G1, this, [this](const QString& c) { return celluleVerifiee(c); },
        [this](const QString& c, const QString& t, int row) {
            if (row < 0 || row >= Operation_Lig->RecordCount()) return;
            const DocLine editee = ligneA(*Operation_Lig, row);
            // Checked and written once the editor is gone: a refusal may show a message.
            QTimer::singleShot(0, G1, [this, c, t, editee] { validerCellule(c, t, editee); });
        }));

    FSearchTimer = new QTimer(this);
    FSearchTimer->setObjectName(QStringLiteral("FSearchTimer"));
    FSearchTimer->setSingleShot(true);
    FSearchTimer->setInterval(50);
    connect(FSearchTimer, &QTimer::timeout, this, &TF_Operation::StartSearch);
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
    // The partner box follows its list however it was read again (opened here or elsewhere).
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

    m_searchConn = std::make_unique<db::Connection>();
    Article->setConnection(m_searchConn.get());
    Article_Lot->setConnection(m_searchConn.get());
    m_recherche = std::make_unique<TOperationRecherche>(Article);
    m_recherche->setBaseSQL(data::TSmartSearch::SQLRecherche(Requetes::Q_Rech(FOpMode), false));
    connect(m_recherche.get(), &TOperationRecherche::searchFailed, this,
            [this](qint64, const db::DbError& e) { ui::ShowError(e.message(), this); });
    connect(m_recherche.get(), &TOperationRecherche::searchFinished, this, [this](qint64, int rows) {
        if (rows > 0 && !Code_Barre1) Article->First();
        if (Article_Lot->Active() || G_Lot->isVisible()) UpdateLotVisibility();
    });
    connect(m_recherche.get(), &TOperationRecherche::barcodeMatched, this, [this] {
        // The scanned article goes on the document as a pick in the list would.
        m_source = TSourceLigne::Scan;
        struct Liste {
            TSourceLigne& s;
            ~Liste() { s = TSourceLigne::Liste; }
        } liste{m_source};
        if (FOpMode == omFF)
            Chargement_Article(Article->FieldByName("Ref")->AsString(),
                               Article->FieldByName("Prix_Achat")->AsMoney(),
                               data::Prix_De(*Article, QStringLiteral("Prix_")),
                               Article->FieldByName("Rayon")->AsString(), 0, Money());
        else
            Charger();
        Recherche1->blockSignals(true);
        Recherche1->clear();
        Recherche1->blockSignals(false);
        Recherche1->setFocus();
    });
    connecterImpression();
    connecterCommandes();
    connecterLies();
    ApplyMode();
    D_OperationStateChange();
    initCycle();
}

TF_Operation::~TF_Operation() {
    FormDestroy();
    if (m_connexion) m_connexion->waitForFinished();
    // The lists on the search connection go before it.
    m_recherche->Abandonner();
    m_recherche.reset();
    G_Lot->setDataset(nullptr);
    GG->setDataset(nullptr);
    delete Article_Lot;
    delete Article;
    m_searchConn.reset();
    m_session->setVerification(nullptr);
}

bool TF_Operation::rechercheDisponible() const {
    return !m_connexion && m_searchConn && m_searchConn->isOpen();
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
    if (!data::Data1 || !data::Data1->Societe_Parametres->Active()) return false;
    db::Field* f = data::Data1->Societe_Parametres->FindField(QStringLiteral("methode_prix_achat"));
    return f && data::Mode_Lots(f->AsString());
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
    // The article list and its lots: on the search connection, set at show.
    Article = new db::Dataset(this);
    Article->setObjectName(QStringLiteral("Article"));
    Article_Lot = new db::Dataset(this);
    Article_Lot->setObjectName(QStringLiteral("Article_Lot"));
    Article_Lot->setSQL(Requetes::Article_Lot());
}

void TF_Operation::ApplyMode() {
    setWindowTitle(OpModeFormNames[FOpMode]);
    const KindConfig& k = ConfigOf(FOpMode);
    Panel5->setText(k.titleCaption);
    // The kind's columns, in its order; the others leave the grid.
    auto colonnes = [](ui::Grid* g, const QString& prefix,
                       const std::vector<documents::GridColumn>& visibles) {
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
    };
    for (ui::GridColumn* c : G1->columns())
        c->setSummary(ui::SummaryKind::None);
    for (const FooterSummary& s : k.linesFooter)
        if (ui::GridColumn* c =
                G1->column(kL + s.column) ? G1->column(kL + s.column) : G1->columnOfField(s.column))
            c->setSummary(s.kind == SummaryKind::Count ? ui::SummaryKind::Count : ui::SummaryKind::Sum,
                          s.format);
    // Purchase kinds: their own header groups.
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
    colonnes(G1, kL, k.linesColumns);
    colonnes(GG, QStringLiteral("G_Article"), k.articleColumns);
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
    G_Lot->setVisible(LotGridShown(FOpMode, m_modeLots));
    for (const char* n : {"N_Lot", "Peremp", "Taxe_tva"})
        if (ui::GridColumn* c = G1->column(kL + QLatin1String(n)))
            c->setVisible(LotColumnsVisible(m_modeLots));
}

void TF_Operation::UpdateLotVisibility() {
    const bool voulu = LotGridShown(FOpMode, m_modeLots);
    G_Lot->setVisible(voulu);
    if (!voulu) {
        Article_Lot->Close();
        return;
    }
    if (Article->Active() && !Article->IsEmpty() && Article_Lot->connection()) {
        Article_Lot->ParamByName(QStringLiteral("Ref")).setValue(Article->FieldByName("Ref")->AsString());
        Article_Lot->OpenAsync();
    }
}

void TF_Operation::FitTitlePanel() {
    const QFontMetrics fm(Panel5->font());
    const int voulu = fm.horizontalAdvance(Panel5->text()) + 24 * qAbs(Panel5->font().pixelSize()) / 19;
    if (Panel5->minimumWidth() < voulu) Panel5->setMinimumWidth(voulu);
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
    if (shell::F_PRINCIPAL && data::Data1 && data::Data1->Societe_Parametres->Active() &&
        !data::Data1->Societe_Parametres->IsEmpty())
        if (db::Field* f = data::Data1->Societe_Parametres->FindField(QStringLiteral("Menu_Fixe")))
            shell::F_PRINCIPAL->AppliquerMenuFixe(f->AsInteger() == 1);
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
    if (data::Data1 && data::Data1->Societe_Parametres->Active()) {
        const int n = data::Prix_Utilises(*data::Data1->Societe_Parametres);
        for (int i = n + 1; i <= 10; ++i)
            for (ui::Grid* g : {G1, GG, G2})
                for (const QString& prefix :
                     {kL, QStringLiteral("G_Article"), QStringLiteral("G_Article_OR")})
                    if (ui::GridColumn* c = g->column(prefix + QStringLiteral("Prix_%1").arg(i)))
                        c->setVisible(false);
    }
    // The keys this screen reads come to it before the main window's Enter as Tab.
    for (QObject* o : std::initializer_list<QObject*>{Recherche1, GG->view(), G1->view(), G_Lot->view(),
                                                      E_Versement, E_Remise, Taux_Remise, N_Cheque,
                                                      Observation, AAA, AAAA, Nom1->lineEdit()})
        o->installEventFilter(this);
    // The cash account of the document, beside its payment boxes.
    PlaceEditorCashAccountChooser(this, P_V, Operation);
    if (!data::Data1 || !data::Data1->C1.isOpen()) return;
    ouvrirDocument();
}

void TF_Operation::ouvrirDocument() {
    connect(m_session, &TDocumentSession::echec, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    m_session->OuvrirAsync(Num);
    // The article list has a connection of its own, so that a search never holds the
    // document's; it is opened away from the screen.
    db::Connection* sc = m_searchConn.get();
    const db::ConnectionParams params = data::Data1->C1Params();
    m_connexion = new QFutureWatcher<QString>(this);
    connect(m_connexion, &QFutureWatcher<QString>::finished, this, [this] {
        const QString erreur = m_connexion->result();
        m_connexion->deleteLater();
        m_connexion = nullptr;
        if (!erreur.isEmpty()) return ui::ShowError(erreur, this);
        StartSearch();
    });
    m_connexion->setFuture(QtConcurrent::run([sc, params]() -> QString {
        try {
            sc->open(params);
            sc->sortsTextByCodePoint();
            return {};
        } catch (const db::DbError& e) {
            return e.message();
        }
    }));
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

// ---- Article search ----

void TF_Operation::Recherche1PropertiesChange() {
    // In barcode mode the text is a code being scanned: no search until Enter.
    if (Code_Barre1 && FOpMode != omCA && FOpMode != omFA) return;
    FSearchTimer->start();
}

void TF_Operation::StartSearch() {
    FSearchTimer->stop();
    if (!rechercheDisponible()) return;
    const bool retour = IsReturnKind(FOpMode);
    qint64 top = 0;
    if (!retour) {
        bool ok = false;
        top = Top_Ligne->text().toLongLong(&ok);
        if (!ok) top = 0;
        if (!m_premiereRecherche && Recherche1->text().trimmed().isEmpty()) top = 50;
    }
    m_premiereRecherche = true;
    // The return kinds list the partner's earlier invoice lines.
    if (retour)
        m_recherche->setParametre(QStringLiteral("Code"), Operation->Active() && !Operation->IsEmpty()
                                                              ? Operation->FieldByName("Code")->Value()
                                                              : QVariant(0));
    // Only the families the user may see.
    m_recherche->setExtraFilter(data::Data1 ? data::Data1->Filter_Article_user : QString());
    m_recherche->RunArticleSearch(Recherche1->text(), top, retour || Stock_Null->isChecked());
}

void TF_Operation::Code_BarreClick() {
    Code_Barre1 = Code_Barre->isChecked();
    if (FOpMode == omCF && Code_Barre1) Stock_Null->setChecked(false);
    if (FOpMode != omCP) Recherche1->setFocus();
}

void TF_Operation::SearchByBarcodeEnter() {
    if (IsReturnKind(FOpMode)) return;
    FSearchTimer->stop();
    m_recherche->SearchByBarcode(Recherche1->text());
}

// ---- Line entry ----

void TF_Operation::G_ArticleDblClick() {
    ajouterDepuis(int(EntrySource::ArticleList));
}

void TF_Operation::Charger() {
    ajouterDepuis(int(EntrySource::Charger));
}

void TF_Operation::Chargement_Article(const QString& Ref_, Money Prix_Achat_, const data::TPrixVente& P,
                                      const QString& Rayon_, int Num_Facture_Achat_, Money Prix_Vente_) {
    if (!Operation->Active() || Operation->IsEmpty() || !Operation_Lig->Active()) return;
    Operation->CheckBrowseMode();
    EntryContext ctx;
    ctx.mode = FOpMode;
    ctx.lotMode = m_modeLots;
    ctx.validated = figures().validated;
    ctx.partnerChosen = !Nom1->currentText().trimmed().isEmpty();
    ctx.articleAvailable = Article->Active() && !Article->IsEmpty();
    ctx.codeBarre = Code_Barre->isChecked();
    ctx.codeBarre1 = Code_Barre1;
    ctx.autoFill = m_autoFill;
    ctx.autoFillStep = m_autoFillStep;
    ctx.articleStock =
        Article->Active() && !Article->IsEmpty() ? Article->FieldByName("Qte")->AsMoney() : Money();
    ctx.categorie = categorie();
    db::Connection* c1 = Operation->connection();
    ctx.articleTaxeTva = [c1](const QString& ref) {
        return Money::fromVariant(
            c1->scalar(QStringLiteral("SELECT coalesce((SELECT Taxe_tva FROM Article WHERE Ref = :r), 0)"),
                       {{"r", ref}}));
    };
    // A sale takes the lot's own prices when they are held per lot.
    if (m_modeLots && data::Data1 && data::Data1->Societe_Parametres->Active() &&
        !data::Data1->Societe_Parametres->IsEmpty()) {
        const db::Dataset& sp = *data::Data1->Societe_Parametres;
        const db::Field* pl = sp.FindField(QStringLiteral("PRIX_VENTE_PAR_LOT"));
        const db::Field* m = sp.FindField(QStringLiteral("methode_prix_achat"));
        ctx.prixVenteParLot = pl && pl->AsInteger() == 1;
        ctx.appliquerPrixLot = [c1, methode = m ? m->AsString() : QString(),
                                lot = ctx.prixVenteParLot](const QString& ref, const QString& cat,
                                                           data::TPrixVente& prix, Money& vente) {
            data::Appliquer_Prix_Lot(*c1, methode, lot, ref, cat, prix, vente);
        };
    }
    ArticleArgs a{Ref_, Prix_Achat_, P, Rayon_, Num_Facture_Achat_, Prix_Vente_};
    DocLine entete;
    entete.F_C = F_C;
    entete.Op = Op;
    entete.Num = Num;
    const std::vector<DocLine> actuelles = lignes(*Operation_Lig);
    const EntryPlan plan = documents::Chargement_Article(ctx, m_lot, a, actuelles, entete);
    switch (plan.action) {
    case EntryAction::Nothing:
    case EntryAction::Cancel:
        return;
    case EntryAction::FocusExisting:
        Operation_Lig->setRecNo(plan.lineIndex + 1);
        break;
    case EntryAction::Merge:
        Operation_Lig->setRecNo(plan.lineIndex + 1);
        m_session->ModifierLigne(changements(*Operation_Lig, plan.line, false), m_source);
        ligneEcrite();
        break;
    case EntryAction::Append: {
        QVariantMap v = changements(*Operation_Lig, plan.line, true);
        // What the list shows of the article, until the lines are read again.
        if (Article->Active() && !Article->IsEmpty() &&
            Article->FieldByName("Ref")->AsString().compare(Ref_, Qt::CaseInsensitive) == 0)
            for (const char* n : {"Designation", "Marque", "Prix_Fixe", "Qte_Min", "Qte_Vente_Max"})
                if (Operation_Lig->FindField(QString::fromLatin1(n)) &&
                    Article->FindField(QString::fromLatin1(n)))
                    v.insert(QString::fromLatin1(n), Article->FieldByName(QString::fromLatin1(n))->Value());
        if (Operation_Lig->FindField("Qte_Stock") && Article->Active() && !Article->IsEmpty())
            v.insert(QStringLiteral("Qte_Stock"), Article->FieldByName("Qte")->Value());
        m_session->AjouterLigne(v, m_source);
        ligneEcrite();
        const int at = FindLine(lignes(*Operation_Lig), plan.position);
        if (at >= 0) Operation_Lig->setRecNo(at + 1);
        break;
    }
    }
    if (plan.focus == EntryFocus::SearchBox || plan.focus == EntryFocus::SearchTextSelected) {
        Recherche1->setFocus();
        Recherche1->selectAll();
    } else if (plan.focus == EntryFocus::QuantityCell) {
        focusQuantite();
    }
}

void TF_Operation::ligneEcrite() {
    // The header's totals as the server's trigger has them now.
    if (!Operation->isEditing()) m_session->RelireEntete();
    afficherEntete();
    emit lignesChanged();
}

void TF_Operation::focusQuantite() {
    ui::GridColumn* c = G1->column(kL + "Qte");
    if (!c || Operation_Lig->RecNo() < 1) return;
    QTableView* v = G1->view();
    const int row = G1->shownRowOfDataset(Operation_Lig->RecNo() - 1);
    const int col = G1->sourceColumn(c->fieldName());
    if (row < 0 || col < 0) return;
    const QModelIndex idx = v->model()->index(row, col);
    v->setFocus();
    v->setCurrentIndex(idx);
    v->edit(idx);
}

bool TF_Operation::celluleVerifiee(const QString& column) const {
    static const QStringList vente = {kL + "Qte", kL + "Prix_Vente", kL + "Remise_Vente"};
    static const QStringList achat = {kL + "Qte",          kL + "Prix_Achat", kL + "Prix_Achat_AV_R",
                                      kL + "Remise_Achat", kL + "Prix_1",     kL + "Prix_2",
                                      kL + "Prix_3",       kL + "Prix_4",     kL + "Rayon"};
    if (IsPurchaseEntryKind(FOpMode)) return achat.contains(column);
    if (IsReturnKind(FOpMode)) return column == kL + "Qte";
    return vente.contains(column);
}

void TF_Operation::validerCellule(const QString& column, const QString& text, const DocLine& editee) {
    if (!Operation_Lig->Active() || Operation_Lig->IsEmpty()) return;
    // The typed value goes to the line whose cell was open, wherever the current row
    // went meanwhile; a line gone meanwhile takes nothing.
    if (!memeLigne(ligneCourante(*Operation_Lig), editee)) {
        int at = -1;
        for (int r = 0; r < Operation_Lig->RecordCount() && at < 0; ++r)
            if (memeLigne(ligneA(*Operation_Lig, r), editee)) at = r;
        if (at < 0) return;
        Operation_Lig->setRecNo(at + 1);
    }
    const DocLine l = ligneCourante(*Operation_Lig);
    OptMoney value;
    if (column != kL + "Rayon" && !text.trimmed().isEmpty()) {
        value = Money::tryParse(text.trimmed());
        if (!value) return; // not a number: nothing changes
    }
    CellContext ctx;
    ctx.mode = FOpMode;
    ctx.lotMode = m_modeLots;
    ctx.categoryLevel = data::Num_Prix(categorie());
    ctx.venteSuppQteMax = data::Data1 && data::Data1->Vente_Supp_Qte_Max;
    ctx.qteNonValideD = l.Qte_Non_Valide.value_or(Money());
    if (FOpMode == omCF && column == kL + "Qte") {
        // Counted now, whatever quick entry left out of the lines.
        const TDocumentSession::EtatArticle etat = m_session->Etat(l.Ref);
        ctx.qteNonValideD = etat.promis;
        ctx.commandeExiste = etat.commande;
    }
    CellOutcome o;
    if (column == kL + "Qte")
        o = ValidateQuantity(l, value, ctx, m_qteValidateCount, m_inQteValidate);
    else if (column == kL + "Prix_Vente")
        o = ValidatePrixVente(l, value, ctx);
    else if (column == kL + "Remise_Vente")
        o = ValidateRemiseVente(l, value, ctx);
    else if (column == kL + "Prix_Achat")
        o = ValidatePrixAchat(l, value, ctx);
    else if (column == kL + "Prix_Achat_AV_R")
        o = ValidatePrixAchatAvR(l, value, ctx);
    else if (column == kL + "Remise_Achat")
        o = ValidateRemiseAchat(l, value, ctx);
    else if (column == kL + "Rayon")
        o = ValidateRayon(l, text);
    else if (column.startsWith(kL + "Prix_"))
        o = ApplyPriceLevelEdit(l, column.mid(kL.size() + 5).toInt(), value, true, ctx);
    else
        return;
    if (o.post && !o.abort) {
        m_session->ModifierLigne(changements(*Operation_Lig, o.line, false), TSourceLigne::Saisie);
        ligneEcrite();
    }
    if (!o.message.isEmpty()) ui::ShowMessage(o.message, this);
    switch (o.focus) {
    case CellFocus::QuantityCell:
        focusQuantite();
        break;
    case CellFocus::SearchBox:
        Recherche1->setFocus();
        Recherche1->selectAll();
        break;
    case CellFocus::LinesGrid:
    case CellFocus::MarqueColumn:
    case CellFocus::PriceCell:
        G1->view()->setFocus();
        break;
    case CellFocus::None:
        break;
    }
}

void TF_Operation::G_Article_LotDblClick() {
    if (!Article_Lot->Active() || Article_Lot->IsEmpty() || !LotGridPickAllowed(FOpMode)) return;
    LotRow lot;
    lot.Ref = Article_Lot->FieldByName("Ref")->AsString();
    lot.N_Lot = Article_Lot->FieldByName("N_Lot")->AsString();
    lot.Peremp = Article_Lot->FieldByName("Peremp")->AsDate();
    lot.Prix_Achat = Article_Lot->FieldByName("Prix_Achat")->AsMoney();
    lot.Taxe_tva = Article_Lot->FieldByName("Taxe_tva")->AsMoney();
    lot.Qte = Article_Lot->FieldByName("Qte")->AsMoney();
    TakeLotFromLotGrid(m_lot, lot);
    m_lot.FLotManuel = true;
    struct Reset {
        LotState& s;
        ~Reset() { s.FLotManuel = false; }
    } reset{m_lot};
    if (IsPurchaseEntryKind(FOpMode))
        Chargement_Article(Article->FieldByName("Ref")->AsString(),
                           Article->FieldByName("Prix_Achat")->AsMoney(),
                           data::Prix_De(*Article, QStringLiteral("Prix_")),
                           Article->FieldByName("Rayon")->AsString(), 0, Money());
    else
        Charger();
}

// ---- Header and payment ----

void TF_Operation::Nom1Exit() {
    if (m_inEntete || !Operation->Active() || Operation->IsEmpty()) return;
    int at = Nom1->findText(Nom1->currentText(), Qt::MatchFixedString);
    if (at < 0) at = Nom1->findText(Nom1->currentText(), Qt::MatchContains);
    if (at < 0) return;
    m_inEntete = true;
    Nom1->setCurrentIndex(at);
    m_inEntete = false;
    const QVariant code = Nom1->itemData(at);
    if (Operation->FieldByName("Code")->Value() == code) return;
    Operation->Edit();
    Operation->FieldByName("Code")->setValue(code);
    Operation->Post();
    relireEntete();
    if (IsReturnKind(FOpMode)) StartSearch();
    Recherche1->setFocus();
}

void TF_Operation::Taux_RemisePropertiesValidate() {
    if (!TauxRemiseApplies(FOpMode) || !Operation->Active() || Operation->IsEmpty()) return;
    const std::optional<Money> r = RemiseDuTaux(FOpMode, figures(), Taux_Remise->text());
    if (!r || *r == figures().Remise) return;
    Operation->Edit();
    Operation->FieldByName("Remise")->setValue(QVariant::fromValue(*r));
    Operation->Post();
    relireEntete();
    Operation_Lig->Refresh();
}

void TF_Operation::E_RemiseExit() {
    montantSaisi(E_Remise, QStringLiteral("Remise"));
}

void TF_Operation::E_VersementExit() {
    montantSaisi(E_Versement, QStringLiteral("Versement"));
}

void TF_Operation::montantSaisi(QLineEdit* box, const QString& field) {
    if (!Operation->Active() || Operation->IsEmpty()) return;
    const std::optional<Money> v = PaymentFromText(box->text());
    // A text that is not an amount stays in the box, unwritten, until "Sauvegarder" refuses it.
    if (!v) {
        if (!Operation->isEditing()) Operation->Edit();
    } else if (*v != Operation->FieldByName(field)->AsMoney()) {
        if (!Operation->isEditing()) Operation->Edit();
        Operation->FieldByName(field)->setValue(QVariant::fromValue(*v));
    }
    B_Sauvgarder->setFocus();
}

void TF_Operation::N_ChequeExit() {
    ecrireEntete(QStringLiteral("N_Cheque"), N_Cheque->text());
}

void TF_Operation::ObservationExit() {
    ecrireEntete(QStringLiteral("Observation"), Observation->text());
}

void TF_Operation::ecrireEntete(const QString& field, const QString& text) {
    if (m_inEntete || !Operation->Active() || Operation->IsEmpty()) return;
    if (Operation->FieldByName(field)->AsString() != text) {
        if (!Operation->isEditing()) Operation->Edit();
        Operation->FieldByName(field)->setValue(text);
    }
    B_Sauvgarder->setFocus();
}

void TF_Operation::D_OperationStateChange() {
    B_Sauvgarder->setEnabled(Operation->isEditing());
    if (Operation->isEditing()) Versemeny55 = Versemeny55Of(FOpMode, figures());
    // A header posted other than through its boxes (a partner code written in) shows as posted.
    else
        afficherEntete();
}

void TF_Operation::B_SauvgarderClick() {
    if (!Operation->isEditing()) return;
    for (QLineEdit* box : {E_Versement, E_Remise})
        if (!PaymentFromText(box->text())) {
            box->setFocus();
            box->selectAll();
            throw db::DbError(MessageMontantInvalide(box->text()));
        }
    // Once validated, a change of payment or discount leaves its trace, with the header or not at all.
    const bool historique =
        Operation_Modification->Active() && HistoriqueNeeded(Operation_Modification->RecordCount());
    try {
        db::runTransaction(*Operation->connection(), [&] {
            if (historique) {
                const QString nouveau =
                    PaymentFieldIsRemise(FOpMode) ? E_Remise->text() : E_Versement->text();
                data::AjouterHistorique(*Operation->connection(), F_C, Op, Num, HistoriqueModification(FOpMode),
                                        data::Data1 ? data::Data1->currentUser() : QString(),
                                        HistoriqueObservation(Versemeny55, nouveau, 2));
            }
            // A refused header is shown and stays in edit, so that the user can put it right.
            // What follows a post (a message may wait for the user) runs once the transaction ends.
            auto apres = std::exchange(Operation->AfterPost, nullptr);
            struct Remettre {
                db::Dataset* d;
                std::function<void(db::Dataset&)>& f;
                ~Remettre() { d->AfterPost = std::move(f); }
            } remettre{Operation, apres};
            Operation->Post();
        });
    } catch (const db::DbError& e) {
        // Written on another workstation meanwhile: show what the document holds now.
        if (e.number() == NumeroModifieAilleurs) {
            Operation->Cancel();
            relireEntete();
            if (Operation_Modification->Active()) Operation_Modification->Refresh();
        }
        throw;
    }
    if (Operation->AfterPost) Operation->AfterPost(*Operation);
    relireEntete();
    if (Operation_Modification->Active()) Operation_Modification->Refresh();
    // The focus stays in the tab: "Sauvegarder" itself is disabled once saved, and a disabled
    // "Imprimer" would let it go to the main window's ribbon.
    QLineEdit* paiement = PaymentFieldIsRemise(FOpMode) ? E_Remise : E_Versement;
    for (QWidget* w : std::initializer_list<QWidget*>{Imprimer2, paiement, Recherche1, G1->view()})
        if (w->isEnabled() && w->isVisible()) {
            w->setFocus();
            break;
        }
}

HeaderFigures TF_Operation::figuresAffichees() const {
    HeaderFigures h = figures();
    // The discount being typed counts before it is saved; the server's net is the
    // total less the discount.
    const std::optional<Money> r = Money::tryParse(E_Remise->text());
    if (!r || (*r == h.Remise && !Operation->isEditing())) return h;
    h.Remise = *r;
    h.Net_a_payer = (F_COf(FOpMode) == QLatin1String("F") ? h.Total_Achat : h.Total_Vente) - *r;
    return h;
}

void TF_Operation::Mode_Reglement_PropertiesChange() {
    if (m_inEntete || !Operation->Active() || Operation->IsEmpty()) return;
    const HeaderFigures h = figuresAffichees();
    Money tva;
    if (data::Data1 && data::Data1->Societe_Parametres->Active())
        if (db::Field* f = data::Data1->Societe_Parametres->FindField(QStringLiteral("Taxe_Tva")))
            tva = f->AsMoney();
    const QString mode = Mode_Reglement_->currentText();
    const QDateTime date = Operation->FieldByName("Date_Op")->AsDateTime();
    // Totals that cannot be computed show blank, never zeros, while the error is shown.
    for (QLineEdit* l : {C_HT, C_Remise, C_TVA, C_Timbre, C_TTC})
        l->clear();
    // A document priced by lot carries the VAT of each lot; the company rate otherwise.
    data::TTotauxTTC t;
    if (!data::TTC_Lot(*Operation->connection(), F_C, Op, Num, h.Remise, mode, date, t))
        t = data::TTC(NetFacturation(FOpMode, h), h.Remise, tva, mode, date);
    C_HT->setText(t.HT.toString(2));
    C_Remise->setText(t.Remise1.toString(2));
    C_TVA->setText(t.TVA.toString(2));
    C_Timbre->setText(t.TIMBRE1.toString(2));
    C_TTC->setText(t.TTC.toString(2));
}

void TF_Operation::E_Net_a_payerPropertiesChange() {
    if (m_inEntete || !Operation->Active() || Operation->IsEmpty()) return;
    const HeaderFigures h = figuresAffichees();
    somme->setText(h.Net_a_payer.toString(2));
    if (E_Net_a_payer->text() != h.Net_a_payer.toString(2)) {
        E_Net_a_payer->blockSignals(true);
        E_Net_a_payer->setText(h.Net_a_payer.toString(2));
        E_Net_a_payer->blockSignals(false);
    }
    const Balances b = CalculerSoldes(FOpMode, figures(), Money::tryParse(E_Remise->text()), false);
    if (b.computed) {
        E_Total_G->blockSignals(true);
        E_Total_G->setText(b.Total_G.toString(2));
        E_Total_G->blockSignals(false);
        C_Nouveau_Solde1->setText(b.Nouveau_Solde.toString(2));
    }
    Mode_Reglement_PropertiesChange();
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

// ---- Keys ----

bool TF_Operation::eventFilter(QObject* o, QEvent* e) {
    // While the search box has the focus, Enter is its own (a scanned code ends with it).
    if (o == Recherche1 && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) &&
        FOpMode != omCA && FOpMode != omFA && FOpMode != omFC && shell::F_PRINCIPAL)
        shell::F_PRINCIPAL->edit_observation_P = e->type() == QEvent::FocusIn;
    if (e->type() == QEvent::FocusOut) {
        if (o == E_Versement) E_VersementExit();
        if (o == E_Remise) E_RemiseExit();
        if (o == Taux_Remise) Taux_RemisePropertiesValidate();
        if (o == N_Cheque) N_ChequeExit();
        if (o == Observation) ObservationExit();
    }
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* ke = static_cast<QKeyEvent*>(e);
    // On a sale invoice Ctrl+F is the loyalty card, in the grids too (their own Ctrl+F finds).
    if (B_Fidelite_Vente && ke->key() == Qt::Key_F && ke->modifiers() == Qt::ControlModifier) {
        B_Fidelite_VenteClick();
        return true;
    }
    const bool entree = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    if (o->objectName().endsWith(QLatin1String("_Editeur"))) {
        // Enter ends the cell (the grid's delegate has it), it does not move to the next control.
        if (entree) return true;
        if (!ke->text().isEmpty() && ke->text().at(0).isPrint() && !AcceptLineKey(FOpMode, ke->text().at(0)))
            return true;
    }
    if (o == Recherche1) {
        if (entree && Code_Barre1) {
            SearchByBarcodeEnter();
            return true;
        }
        if (ke->key() == Qt::Key_Escape) {
            Recherche1->clear();
            return true;
        }
        if (ke->key() == Qt::Key_Down) {
            GG->view()->setFocus();
            if (!GG->view()->currentIndex().isValid() && GG->shownRowCount() > 0)
                GG->view()->setCurrentIndex(GG->view()->model()->index(0, GG->sourceColumn("Designation")));
            return !IsReturnKind(FOpMode);
        }
        if (ke->key() == Qt::Key_Up) {
            G1->view()->setFocus();
            return !IsReturnKind(FOpMode);
        }
    }
    if (o == GG->view() && entree) {
        G_ArticleDblClick();
        return true;
    }
    if (o == G_Lot->view() && entree) {
        G_Article_LotDblClick();
        return true;
    }
    if (o == G1->view() && ke->key() == Qt::Key_Down &&
        G1->view()->currentIndex().row() == G1->shownRowCount() - 1) {
        GG->view()->setFocus();
        return true;
    }
    // Keys reach the view itself only when no cell is being edited.
    if (o == G1->view() && entree &&
        (FOpMode == omCF || FOpMode == omCC || FOpMode == omCP || IsReturnKind(FOpMode))) {
        Recherche1->setFocus();
        Recherche1->selectAll();
        return true;
    }
    if (entree && (o == E_Versement || o == E_Remise || o == N_Cheque || o == Observation)) {
        if (o == E_Versement) E_VersementExit();
        if (o == E_Remise) E_RemiseExit();
        if (o == N_Cheque) N_ChequeExit();
        if (o == Observation) ObservationExit();
        return true;
    }
    if (o == Taux_Remise && entree) {
        Taux_RemisePropertiesValidate();
        B_Sauvgarder->setFocus();
        return true;
    }
    if (o == Nom1->lineEdit() && entree) {
        Nom1Exit();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

} // namespace korvel::documents
