#include "documents/U_Client_Comptoire.h"
#include "data/Module.h"
#include "data/U_DATA_EV.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Grilles.h"
#include "data/U_Fidelite_Lien.h"
#include "data/U_Impression_Module.h"
#include "data/U_SmartSearch.h"
#include "documents/CellRules.h"
#include "documents/Commandes.h"
#include "documents/ImpressionChoix.h"
#include "documents/LineEntry.h"
#include "documents/U_Client_Comptoire_Vente.h"
#include "documents/U_Notification_Non_Valide_CF.h"
#include "documents/U_Operation_Recherche.h"
#include "documents/U_Operation_Requetes.h"
#include "documents/ValidationDocument.h"
#include "platform/core/Abort.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberInput.h"
#include "platform/ui/ScannerInput.h"
#include "platform/ui/Translate.h"
#include "shell/U_PRINCIPAL.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFrame>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>
#include <utility>

namespace korvel::documents {

namespace {

const QString kL = QStringLiteral("Operation_Lig1");

// The quantity and price cells are checked by the screen before anything is written:
// the grid hands their text over instead of writing it.
class CelluleComptoir : public QStyledItemDelegate {
public:
    // `validate` takes the column, the text typed and the line the cashier moves to
    // with an arrow key from the price cell (+1, -1; 0 otherwise).
    CelluleComptoir(ui::Grid* grid, std::function<void(const QString&, const QString&, int)> validate)
        : QStyledItemDelegate(grid), m_inner(grid->view()->itemDelegate()), m_grid(grid),
          m_validate(std::move(validate)) {}

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        m_inner->paint(p, o, i);
    }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        return m_inner->sizeHint(o, i);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o,
                          const QModelIndex& i) const override {
        if (!verifiee(i)) return m_inner->createEditor(parent, o, i);
        auto* e = new QLineEdit(parent);
        e->setObjectName(colonne(i) + QStringLiteral("_Editeur"));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui::setNumberInput(e);
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override {
        if (auto* e = qobject_cast<QLineEdit*>(editor); e && verifiee(i)) {
            const QVariant v = i.data(Qt::EditRole);
            e->setText(v.isNull() ? QString() : Money::fromVariant(v).toPlainString());
            e->selectAll();
            return;
        }
        m_inner->setEditorData(editor, i);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        if (auto* e = qobject_cast<QLineEdit*>(editor); e && verifiee(i)) {
            const QString col = colonne(i), text = e->text();
            const int sens = std::exchange(m_sens, 0);
            // Checked once the editor is gone: a refusal may show a message.
            QTimer::singleShot(0, m_grid, [v = m_validate, col, text, sens] { v(col, text, sens); });
            return;
        }
        m_inner->setModelData(editor, m, i);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& o,
                              const QModelIndex& i) const override {
        m_inner->updateEditorGeometry(editor, o, i);
    }

protected:
    // Up and Down leave the price cell for the next or the previous line's.
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* editor = qobject_cast<QLineEdit*>(o);
        if (editor && e->type() == QEvent::KeyPress &&
            editor->objectName() == kL + QStringLiteral("Prix_Vente_Editeur")) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && k->modifiers() == Qt::NoModifier) {
                m_sens = k->key() == Qt::Key_Down ? 1 : -1;
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }

private:
    QString colonne(const QModelIndex& i) const {
        ui::GridColumn* c = m_grid->columnOfField(m_grid->sourceFieldName(i.column()));
        return c ? c->objectName() : QString();
    }
    bool verifiee(const QModelIndex& i) const {
        const QString c = colonne(i);
        return c == kL + QStringLiteral("Qte") || c == kL + QStringLiteral("Prix_Vente");
    }
    QAbstractItemDelegate* m_inner;
    ui::Grid* m_grid;
    std::function<void(const QString&, const QString&, int)> m_validate;
    mutable int m_sens = 0;
};

data::IData_Imprission& module() {
    data::Creer_Module_Impression();
    data::IData_Imprission* m = data::Data_Imprission_Lien();
    if (!m) throw db::DbError(QStringLiteral("Module d'impression absent"));
    return *m;
}

// The print module's header and lines stay open while a print runs, and close after.
struct EnteteOuvert {
    data::IData_Imprission& m;
    explicit EnteteOuvert(data::IData_Imprission& mod) : m(mod) {
        m.Operation()->Open();
        m.Operation_Lig()->Open();
    }
    ~EnteteOuvert() {
        m.Operation()->Close();
        m.Operation_Lig()->Close();
    }
    EnteteOuvert(const EnteteOuvert&) = delete;
    EnteteOuvert& operator=(const EnteteOuvert&) = delete;
};

Money argent(db::Dataset* ds, const char* field) {
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    db::Field* f = ds->FindField(QString::fromLatin1(field));
    return f ? f->AsMoney() : Money();
}

QString texte(db::Dataset* ds, const char* field) {
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    db::Field* f = ds->FindField(QString::fromLatin1(field));
    return f ? f->AsString() : QString();
}

QString utilisateur() {
    return data::Data1 ? data::Data1->currentUser() : QString();
}

int creerVente() {
    int n = 0;
    if (data::Data1) data::Data1->Cree_Operation(false, QStringLiteral("C"), QStringLiteral("F"), n);
    return n;
}

bool lireModeLots() {
    if (!data::Data1 || !data::Data1->Societe_Parametres->Active()) return false;
    db::Field* f = data::Data1->Societe_Parametres->FindField(QStringLiteral("methode_prix_achat"));
    return f && data::Mode_Lots(f->AsString());
}

bool parametre(const char* name) {
    if (!data::Data1 || !data::Data1->Societe_Parametres->Active()) return false;
    db::Field* f = data::Data1->Societe_Parametres->FindField(QString::fromLatin1(name));
    return f && f->AsInteger() == 1;
}

// A row's value, null when the dataset has no such field.
QVariant valeur(const db::Dataset* ds, int row, const char* field) {
    const db::Field* f = ds->FindField(QString::fromLatin1(field));
    return f ? ds->valueAt(row, f->index()) : QVariant();
}

std::optional<Money> montant(const db::Dataset* ds, int row, const char* field) {
    const QVariant v = valeur(ds, row, field);
    if (v.isNull()) return std::nullopt;
    return Money::fromVariant(v);
}

// The article list and the equivalents: a fixed price wins over an empty stock.
const ui::GridStyle* styleArticle(const db::Dataset* ds, int row, bool prixFixe) {
    if (prixFixe && valeur(ds, row, "Prix_Fixe").toInt() == 1)
        return ui::sharedGridStyle(QStringLiteral("Style_Prix_Fixe"));
    const std::optional<Money> q = montant(ds, row, "Qte");
    if (q && q->isZero()) return ui::sharedGridStyle(QStringLiteral("Style_Quantite_Zero"));
    return nullptr;
}

// A text the screen writes itself, in the screen's language.
QString texteEcran(const char* key, const QString& fr) {
    if (ui::CurrentLanguage() == QLatin1String("FR")) return fr;
    return ui::LanguageIni().value(QStringLiteral("TF_Client_Comptoire"), QLatin1String(key), fr);
}

void focusSiPossible(QWidget* w) {
    if (w && w->isEnabled() && w->isVisible()) w->setFocus();
}

} // namespace

// What the validation asks of the counter: it posts, tells and focuses here.
class TDialogueComptoir : public IValidationDialogue {
public:
    explicit TDialogueComptoir(TF_Client_Comptoire* f) : m_f(f) {}
    void PosterEditions() override {
        m_f->session()->PosterLigne(TSourceLigne::Saisie);
        if (m_f->Operation->isEditing()) m_f->Operation->Post();
    }
    bool Question(const QString& texte) override {
        return ui::Ask(texte, QStringLiteral("Confirmation"), QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::Yes, m_f) == QMessageBox::Yes;
    }
    void Message(const QString& texte) override { ui::ShowMessage(texte, m_f); }
    void Erreur(const QString& texte) override { ui::ShowError(texte, m_f); }
    void Focaliser(VFocus focus, const QString& ref) override {
        if (focus == VFocus::Lignes) {
            if (!ref.isEmpty()) m_f->Operation_Lig->Locate(QStringLiteral("Ref"), {ref});
            focusSiPossible(m_f->G1->view());
        } else if (focus == VFocus::Recherche) {
            focusSiPossible(m_f->Recherche1);
        }
    }
    bool Observation(QString&) override { return false; }
    void LignesNonValidees(const QString& F_C, const QString& Op, int Num) override {
        TF_Notification_Non_Valide_CF w(*m_f->Operation->connection(), m_f);
        ui::FinishForm(&w);
        w.Ouvrir(F_C, Op, Num);
        w.exec();
    }
    // The counter asked its loyalty check before (it pays the card holder in full).
    bool FideliteAccordee(int) override { return true; }
    void Apres(bool, VFocus) override {}

private:
    TF_Client_Comptoire* m_f;
};

TF_Client_Comptoire::TF_Client_Comptoire(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Client_Comptoire"));
    setWindowTitle(QStringLiteral("Vente Comptoir"));
    static db::Connection aucune;
    m_c1 = data::Data1 ? &data::Data1->C1 : &aucune;
    m_modeLots = lireModeLots();
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);

    m_session = new TDocumentSession(*m_c1, omCF, m_modeLots, this);
    m_verification = std::make_unique<TVerificationLignes>(*m_session);
    m_session->setVerification(m_verification.get());
    m_vente = std::make_unique<TVenteComptoir>(*m_c1);
    Operation = m_session->Operation();
    Operation_Lig = m_session->Operation_Lig();
    Fournisseur_Client = m_session->Fournisseur_Client();
    // The price level of every counter sale is the counter client's.
    Fournisseur_Client->setSQL(QStringLiteral("SELECT F_C, Code, Nom, Categorie, Solde_Max, Bloque FROM "
                                              "Fournisseur_Client WHERE F_C = :F_C1 AND Code = -2"));
    Operation->setSQL(TVenteComptoir::SQLEntete());
    Operation->setReadOnlyFields(QStringLiteral("Nom;Total_Achat;Total_Vente;Net_a_payer"));
    // Quick entry until the user unticks it: no promised quantity on every line.
    m_session->setRapide(true);
    // The day's list reads on the search connection: the sale's own never waits for it.
    Operation_all = new db::Dataset(this);
    Operation_all->setObjectName(QStringLiteral("Operation_all"));
    Operation_all->setSQL(QStringLiteral(
        "SELECT O.Num, O.Date_Op, O.Net_a_payer, O.utilisateur, O.Valide, O.Total_Achat, O.Total_Vente FROM "
        "Operation O WHERE O.F_C = 'C' AND O.Op = 'F' AND (O.Code = -2 OR EXISTS (SELECT 1 FROM "
        "Fidelite_Carte K WHERE K.Code = O.Code)) AND O.Date_Op BETWEEN :D1 AND :D2 ORDER BY O.Date_Op DESC, "
        "O.Num DESC"));
    Article = new db::Dataset(this);
    Article->setObjectName(QStringLiteral("Article"));
    Article_Lot = new db::Dataset(this);
    Article_Lot->setObjectName(QStringLiteral("Article_Lot"));
    Article_Lot->setSQL(Requetes::Article_Lot());
    Article_OR = new db::Dataset(this);
    Article_OR->setObjectName(QStringLiteral("Article_OR"));

    buildEntete();
    buildLignes();
    secPC = new QTabWidget(this);
    secPC->setObjectName(QStringLiteral("secPC"));
    secPC->setTabPosition(QTabWidget::West);
    Vente = new QWidget(secPC);
    Vente->setObjectName(QStringLiteral("Vente"));
    Liste_Vente = new QWidget(secPC);
    Liste_Vente->setObjectName(QStringLiteral("Liste_Vente"));
    buildRecherche(Vente);
    buildListe(Liste_Vente);
    buildMenus();
    montrerColonnesLot();
    m_lignesLots = m_modeLots;
    secPC->addTab(Vente, QStringLiteral("Vente"));
    secPC->addTab(Liste_Vente, QStringLiteral("Liste Vente"));
    lay->addWidget(G1, 3);
    lay->addWidget(secPC, 2);

    G1->setDataset(Operation_Lig);
    GG->setDataset(Article);
    G_Lot->setDataset(Article_Lot);
    G2->setDataset(Article_OR);
    G_Operation_Grid->setDataset(Operation_all);
    G1->view()->setItemDelegate(new CelluleComptoir(
        G1, [this](const QString& c, const QString& t, int sens) { validerCellule(c, t, sens); }));
    // Row colours: a stocked line, a line short of stock; articles without stock or at a
    // fixed price; the sales not yet validated.
    G1->RowStyle = [this](int row) -> const ui::GridStyle* {
        DocLine l;
        l.Stocker = valeur(Operation_Lig, row, "Stocker").toInt();
        l.Qte_Stock = montant(Operation_Lig, row, "Qte_Stock");
        l.Qte_Non_Valide = montant(Operation_Lig, row, "Qte_Non_Valide");
        switch (LineRowStyle(omCF, l)) {
        case LineStyle::Style_Etat_Valider:
            return ui::sharedGridStyle(QStringLiteral("Style_Etat_Valider"));
        case LineStyle::Style_Quantite_Inf:
            return ui::sharedGridStyle(QStringLiteral("Style_Quantite_Inf"));
        default:
            return nullptr;
        }
    };
    GG->RowStyle = [this](int row) { return styleArticle(Article, row, true); };
    G2->RowStyle = [this](int row) { return styleArticle(Article_OR, row, false); };
    G_Operation_Grid->RowStyle = [this](int row) {
        return ui::sharedGridStyle(valeur(Operation_all, row, "Valide").toInt() == 1
                                       ? QStringLiteral("Style_Etat_Valider")
                                       : QStringLiteral("Style_Etat_Non_Valider"));
    };

    FSearchTimer = new QTimer(this);
    FSearchTimer->setSingleShot(true);
    FSearchTimer->setInterval(80);
    connect(FSearchTimer, &QTimer::timeout, this, &TF_Client_Comptoire::StartSearch);
    // Moving along the list asks for the equivalents once it stops.
    FArticleORTimer = new QTimer(this);
    FArticleORTimer->setSingleShot(true);
    FArticleORTimer->setInterval(250);
    connect(FArticleORTimer, &QTimer::timeout, this, &TF_Client_Comptoire::OpenLinkedArticles);
    FTopLigneTimer = new QTimer(this);
    FTopLigneTimer->setSingleShot(true);
    FTopLigneTimer->setInterval(50);
    connect(FTopLigneTimer, &QTimer::timeout, this, &TF_Client_Comptoire::StartSearch);
    connect(Top_Ligne, &QLineEdit::textEdited, this, &TF_Client_Comptoire::Top_LigneChange);
    FPostRefreshTimer = new QTimer(this);
    FPostRefreshTimer->setSingleShot(true);
    FPostRefreshTimer->setInterval(60);
    connect(FPostRefreshTimer, &QTimer::timeout, this, &TF_Client_Comptoire::DeferredRefreshTick);

    connect(Recherche1, &QLineEdit::textChanged, this, &TF_Client_Comptoire::Recherche1PropertiesChange);
    connect(Stock_Null, &QCheckBox::clicked, this, &TF_Client_Comptoire::Recherche1PropertiesChange);
    connect(Code_Barre, &QCheckBox::clicked, this, &TF_Client_Comptoire::Code_BarreClick);
    connect(Valider, &QPushButton::clicked, this, &TF_Client_Comptoire::ValiderClick);
    connect(B_Fidelite_Vente, &QPushButton::clicked, this, &TF_Client_Comptoire::B_Fidelite_VenteClick);
    connect(B_Imprimer_CF, &QPushButton::clicked, this, &TF_Client_Comptoire::B_Imprimer_CFClick);
    connect(B_Ticket, &QPushButton::clicked, this, &TF_Client_Comptoire::B_TicketClick);
    connect(OK, &QPushButton::clicked, this, &TF_Client_Comptoire::OKClick);
    connect(GG->view(), &QAbstractItemView::doubleClicked, this, &TF_Client_Comptoire::G_ArticleDblClick);
    connect(G2->view(), &QAbstractItemView::doubleClicked, this, &TF_Client_Comptoire::G_Article_ORDblClick);
    connect(G_Lot->view(), &QAbstractItemView::doubleClicked, this,
            &TF_Client_Comptoire::G_Article_LotDblClick);
    connect(G_Operation_Grid->view(), &QAbstractItemView::doubleClicked, this,
            &TF_Client_Comptoire::G_OperationDblClick);
    connect(Operation, &db::Dataset::opened, this, &TF_Client_Comptoire::D_OperationDataChange);
    connect(Operation, &db::Dataset::dataChanged, this, &TF_Client_Comptoire::D_OperationDataChange);
    connect(Operation_Lig, &db::Dataset::currentChanged, this, &TF_Client_Comptoire::Synchroniser_Lots);
    connect(Rapide2, &QCheckBox::clicked, this, [this] {
        m_session->setRapide(Rapide2->isChecked());
        if (Operation_Lig->Active()) m_session->RelireLignes();
    });
    connect(m_session, &TDocumentSession::echec, this, [this](const db::DbError& e) {
        m_ouverture = false;
        ui::ShowError(e.message(), this);
    });
    connect(m_session, &TDocumentSession::ouvert, this, [this] {
        m_ouverture = false;
        D_OperationDataChange();
        Synchroniser_Lots();
        if (!m_scan && !m_scans.isEmpty()) scanSuivant();
        emit venteOuverte(Num);
    });
    for (QObject* o :
         std::initializer_list<QObject*>{Recherche1, GG->view(), G1->view(), G_Lot->view(), G2->view()})
        o->installEventFilter(this);
    m_scanner = new ui::ScannerInput(this, [this](const QString& code) { codeScanne(code); });

    // The article list has a connection of its own, so that a search never holds the sale's.
    m_searchConn = std::make_unique<db::Connection>();
    Article->setConnection(m_searchConn.get());
    Article_Lot->setConnection(m_searchConn.get());
    Article_OR->setConnection(m_searchConn.get());
    Operation_all->setConnection(m_searchConn.get());
    m_recherche = std::make_unique<TOperationRecherche>(Article);
    m_recherche->setBaseSQL(data::TSmartSearch::SQLRecherche(Requetes::Q_Rech(omCF), false));
    connect(m_recherche.get(), &TOperationRecherche::searchFailed, this,
            [this](qint64, const db::DbError& e) { ui::ShowError(e.message(), this); });
    connect(m_recherche.get(), &TOperationRecherche::searchFinished, this, [this](qint64 seq, int rows) {
        // Nothing in stock: the articles without stock whose equivalent has some.
        if (rows == 0 && !m_scan && seq != m_passeEquivalents && !Stock_Null->isChecked() &&
            m_refOR.Rech_Ref_OR() && !Recherche1->text().trimmed().isEmpty()) {
            m_passeEquivalents = m_recherche->RunArticleSearch(Recherche1->text(), topLignes(), false, true);
            return;
        }
        if (!m_scan) FArticleORTimer->start();
        if (rows > 0 && !m_scan) Article->First();
        if (m_modeLots && rows > 0 && !m_scan) {
            Article_Lot->Close();
            Article_Lot->ParamByName(QStringLiteral("Ref")).setValue(Article->FieldByName("Ref")->AsString());
            Article_Lot->OpenAsync();
        }
    });
    connect(m_recherche.get(), &TOperationRecherche::barcodeMatched, this, [this] {
        // One article for the code: it goes on the sale as a pick in the list would.
        if (Article->FieldByName("Qte")->AsMoney() > Money()) ajouterArticle(Article, true);
        scanSuivant();
    });
    connect(m_recherche.get(), &TOperationRecherche::barcodeMissed, this, [this] { scanSuivant(); });
    connect(GG, &ui::Grid::currentRowChanged, this, [this] {
        if (!m_scan) FArticleORTimer->start();
        if (!m_modeLots || m_scan || !Article->Active() || Article->IsEmpty() || !rechercheDisponible())
            return;
        Article_Lot->Close();
        Article_Lot->ParamByName(QStringLiteral("Ref")).setValue(Article->FieldByName("Ref")->AsString());
        Article_Lot->OpenAsync();
    });
}

TF_Client_Comptoire::~TF_Client_Comptoire() {
    FormDestroy();
    if (m_connexion) m_connexion->waitForFinished();
    m_recherche->Abandonner();
    m_recherche.reset();
    G_Lot->setDataset(nullptr);
    GG->setDataset(nullptr);
    G2->setDataset(nullptr);
    delete Article_Lot;
    delete Article_OR;
    delete Article;
    m_searchConn.reset();
    m_session->setVerification(nullptr);
}

bool TF_Client_Comptoire::rechercheDisponible() const {
    return !m_connexion && m_searchConn && m_searchConn->isOpen();
}

bool TF_Client_Comptoire::pret() const {
    return !m_ouverture && m_session->EstOuvert() && !Operation->IsEmpty() && rechercheDisponible() &&
           !Operation_all->isExecuting() && !Article->isExecuting() && !m_recherche->searching() &&
           m_scans.isEmpty() && !FSearchTimer->isActive() && !FTopLigneTimer->isActive() &&
           !FArticleORTimer->isActive() && !Article_OR->isExecuting();
}

// ---- Showing and the open sale ----

void TF_Client_Comptoire::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!m_detruit && data::Data1 && m_c1->isOpen()) FormShow();
}

void TF_Client_Comptoire::FormShow() {
    // A showing while the sale opens is the same showing.
    if (m_ouverture) return;
    setWindowTitle(QLatin1Char(' ') + texteEcran("Caption", QStringLiteral("Vente Comptoir")) +
                   QStringLiteral(" : ") + utilisateur());
    G2->setVisible(data::Data1 && data::Data1->G2_Ref_OR);
    if (data::Data1) m_refOR.Relire_Rech_Ref_OR(*m_c1);
    Code_Barre1 = Code_Barre->isChecked();
    // The last purchase shows purchase prices: only with its right.
    for (const char* n : {"DernireEntree1", "DernireEntree2"})
        if (auto* a = findChild<QAction*>(QLatin1String(n)))
            a->setEnabled(data::Data1 && data::Data1->Dernire_Entree);
    Recherche1->setPlaceholderText(texteEcran("Msg_Rechercher", QStringLiteral("RECHERCHER...")));
    ++sh;
    if (sh == 1) {
        // The row limit is the company's until the cashier changes it.
        if (data::Data1 && data::Data1->Societe_Parametres->Active())
            if (db::Field* f = data::Data1->Societe_Parametres->FindField(QStringLiteral("TOP_Ligne")))
                if (!f->IsNull()) Top_Ligne->setText(QString::number(f->AsInteger()));
    }
    // Quick entry as the company asks it; the box says what the lines compute.
    if (parametre("Saisie_Rapide")) Rapide2->setChecked(true);
    m_session->setRapide(Rapide2->isChecked());
    // The price levels in use, with their labels, as the settings are now.
    if (data::Data1) {
        db::Dataset& sp = *data::Data1->Societe_Parametres;
        const int n = sp.Active() ? data::Prix_Utilises(sp) : 1;
        for (int i = 1; i <= 10; ++i)
            for (const QString& p : {QStringLiteral("G_Article"), QStringLiteral("G_Article_OR")}) {
                ui::Grid* g = p == QLatin1String("G_Article") ? GG : G2;
                if (ui::GridColumn* c =
                        g->column(p + QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0')))) {
                    c->setVisible(i <= n);
                    if (sp.Active()) c->setCaption(data::Libelle_Prix(sp, i));
                }
            }
    }
    // The day is the server's.
    const QDate jour = m_vente->Aujourdhui();
    D1->setDateTime(QDateTime(jour, QTime(0, 0, 0)));
    D2->setDateTime(QDateTime(jour, QTime(23, 59, 59)));
    m_categorie = m_vente->Categorie();
    // The quantity-break prices as they are now.
    m_verification->ChargerPrixQuantite();
    restaurerDispositions();
    // Without the right, no layout and no choice of columns shows a purchase price.
    if (data::Data1 && !data::Data1->Afficher_Prix_Achat)
        for (ui::Grid* g : {G1, GG, G_Lot})
            if (ui::GridColumn* c = g->columnOfField(QStringLiteral("Prix_Achat"))) g->removeColumn(c);
    for (ui::Grid* g : {GG, G1})
        g->setColumnsQuickCustomization(data::Data1 && data::Data1->Columns_Quick);
    Num = m_vente->Ouvrir(utilisateur(), creerVente, true);
    ouvrirVente(Num);
    ouvrirListe();
    // Only the counter client's level is shown when its category names one.
    const int n = data::Num_Prix(categorie());
    if (n > 0)
        for (int i = 1; i <= 10; ++i)
            for (const QString& p : {QStringLiteral("G_Article"), QStringLiteral("G_Article_OR")}) {
                ui::Grid* g = p == QLatin1String("G_Article") ? GG : G2;
                if (ui::GridColumn* c =
                        g->column(p + QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0'))))
                    c->setVisible(i == n);
            }
    if (!m_searchConn->isOpen() && !m_connexion) {
        db::Connection* sc = m_searchConn.get();
        const db::ConnectionParams params = data::Data1->C1Params();
        m_connexion = new QFutureWatcher<QString>(this);
        connect(m_connexion, &QFutureWatcher<QString>::finished, this, [this] {
            const QString erreur = m_connexion->result();
            m_connexion->deleteLater();
            m_connexion = nullptr;
            if (!erreur.isEmpty()) return ui::ShowError(erreur, this);
            ouvrirListe();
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
    } else {
        StartSearch();
    }
    secPC->setCurrentWidget(Vente);
    Recherche1->setFocus();
}

// The layouts stored for this screen, as another workstation may have saved them since.
void TF_Client_Comptoire::restaurerDispositions() {
    if (!data::Data1) return;
    ui::GridLayoutStore& store = data::gridLayoutStore();
    for (ui::Grid* g : {GG, G1}) {
        try {
            g->restoreFrom(store, objectName(), windowTitle(), false);
        } catch (const db::DbError&) {
            // A layout that cannot be read leaves the one in place.
        }
    }
    if (m_modeLots)
        data::Lot_Layout(G_Lot, &store, objectName(), windowTitle(), m_categorie,
                         *data::Data1->Societe_Parametres);
}

void TF_Client_Comptoire::ouvrirVente(int num) {
    Num = num;
    m_ouverture = true;
    m_session->OuvrirAsync(num);
}

void TF_Client_Comptoire::ouvrirListe() {
    if (!rechercheDisponible()) return;
    Operation_all->Close();
    Operation_all->ParamByName(QStringLiteral("D1")).setValue(D1->dateTime());
    Operation_all->ParamByName(QStringLiteral("D2")).setValue(D2->dateTime());
    Operation_all->OpenAsync();
}

void TF_Client_Comptoire::relire() {
    m_session->RelireEntete();
    if (Operation_Lig->Active()) m_session->RelireLignes();
    if (Fournisseur_Client->Active()) Fournisseur_Client->Refresh();
    D_OperationDataChange();
}

QString TF_Client_Comptoire::categorie() const {
    if (Fournisseur_Client->Active() && !Fournisseur_Client->IsEmpty())
        return Fournisseur_Client->FieldByName(QStringLiteral("Categorie"))->AsString();
    return m_categorie;
}

void TF_Client_Comptoire::D_OperationDataChange() {
    if (!Operation->Active() || Operation->IsEmpty()) return;
    const bool valide = Operation->FieldByName(QStringLiteral("Valide"))->AsInteger() == 1;
    cxDBLabel2->setText(texteEcran("Msg_Numero", QStringLiteral("N°")) + QLatin1Char(' ') +
                        Operation->FieldByName(QStringLiteral("Num"))->AsString());
    L_Date_Op->setText(Operation->FieldByName(QStringLiteral("Date_Op"))
                           ->AsDateTime()
                           .toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    somme->setText(Operation->FieldByName(QStringLiteral("Net_a_payer"))->AsMoney().toString(2));
    Valider->setText(valide ? texteEcran("Msg_Modifier", QStringLiteral("Modifier (F12)"))
                            : texteEcran("Valider", QStringLiteral("Valider (F12)")));
    const QColor fond(valide ? QStringLiteral("#C4FFC4") : QStringLiteral("#B3D6F0"));
    const QColor encre(valide ? QStringLiteral("#008040") : QStringLiteral("#071469"));
    for (QFrame* p : {Panel2, Panel3, P_Saisie}) {
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, fond);
        p->setPalette(pal);
    }
    for (QLabel* l : {cxDBLabel2, L_Date_Op, somme}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, encre);
        l->setPalette(pal);
    }
}

// ---- Lot mode ----

void TF_Client_Comptoire::Synchroniser_Lots() {
    // The settings row in memory, kept current by the settings window: no round trip per line.
    const bool lots = lireModeLots();
    if (lots == m_modeLots && lots == m_lignesLots) return;
    // A line being typed or a sale being opened keeps the mode it began with.
    if (m_detruit || m_ouverture || Operation_Lig->isEditing() || celluleEnEdition()) return;
    if (lots != m_modeLots) {
        m_modeLots = lots;
        m_lot = LotState{};
        montrerColonnesLot();
        if (lots) {
            ouvrirLotsArticle();
        } else {
            if (Article_Lot->isExecuting()) Article_Lot->CancelOpen();
            Article_Lot->Close();
        }
    }
    // The lines are read again with (or without) their lot's stock once this change of line is over.
    if (m_lignesLots != lots) QTimer::singleShot(0, this, &TF_Client_Comptoire::relireLignesLot);
}

void TF_Client_Comptoire::ouvrirLotsArticle() {
    if (!m_modeLots || m_scan || !Article->Active() || Article->IsEmpty() || Article->isExecuting() ||
        !rechercheDisponible())
        return;
    Article_Lot->Close();
    Article_Lot->ParamByName(QStringLiteral("Ref")).setValue(Article->FieldByName("Ref")->AsString());
    Article_Lot->OpenAsync();
}

void TF_Client_Comptoire::relireLignesLot() {
    if (m_detruit || m_ouverture || m_lignesLots == m_modeLots || Operation_Lig->isEditing() ||
        Operation_Lig->isExecuting() || celluleEnEdition())
        return;
    m_lignesLots = m_modeLots;
    const QString sql = Requetes::Requete(omCF, QStringLiteral("Operation_Lig"), m_modeLots).SQL;
    const bool ouvert = Operation_Lig->Active();
    const HeldLine tenue = m_session->LigneTenue();
    Operation_Lig->setSQL(sql);
    if (!ouvert) return;
    Operation_Lig->Open();
    m_session->LocaliserLigne(tenue);
}

// ---- Article search ----

void TF_Client_Comptoire::Recherche1PropertiesChange() {
    // In barcode mode the text is a code being scanned: nothing until Enter.
    if (Code_Barre1 || Code_Barre->isChecked()) return;
    if (m_recherche->searching()) m_recherche->Abandonner();
    FSearchTimer->start();
}

void TF_Client_Comptoire::StartSearch() {
    FSearchTimer->stop();
    if (!rechercheDisponible() || Code_Barre->isChecked()) return;
    qint64 top = topLignes();
    if (!m_premiereRecherche && Recherche1->text().trimmed().isEmpty()) top = 50;
    m_premiereRecherche = true;
    m_passeEquivalents = 0;
    // Only the families the user may see; the columns searched as the company chose.
    m_recherche->setExtraFilter(data::Data1 ? data::Data1->Filter_Article_user : QString());
    m_recherche->setExcludedColumns(
        data::TSmartSearch::ColonnesRecherche(Code_Barre->isChecked(), m_refOR.Colonnes_Exclues_Recherche()));
    m_recherche->RunArticleSearch(Recherche1->text(), top, Stock_Null->isChecked());
}

qint64 TF_Client_Comptoire::topLignes() const {
    bool ok = false;
    const qint64 top = Top_Ligne->text().toLongLong(&ok);
    return ok ? top : 0;
}

void TF_Client_Comptoire::OpenLinkedArticles() {
    FArticleORTimer->stop();
    if (Article_OR->isExecuting()) Article_OR->CancelOpen();
    Article_OR->Close();
    if (!data::Data1 || !data::Data1->G2_Ref_OR || !m_refOR.Rech_Ref_OR() || !rechercheDisponible() ||
        !Article->Active() || Article->IsEmpty() || Article->isExecuting())
        return;
    const QString refOR = texte(Article, "Ref_OR").trimmed();
    if (refOR.isEmpty()) return;
    Article_OR->setSQL(TVenteComptoir::SQLEquivalents(Stock_Null->isChecked()));
    Article_OR->ParamByName(QStringLiteral("Ref_OR")).setValue(refOR);
    Article_OR->OpenAsync();
}

void TF_Client_Comptoire::Top_LigneChange() {
    if (sh < 1) return;
    if (Top_Ligne->text().isEmpty()) {
        Top_Ligne->setText(QStringLiteral("0"));
        Top_Ligne->selectAll();
    }
    // The list again with the new limit once the typing pauses.
    FTopLigneTimer->start();
}

void TF_Client_Comptoire::Code_BarreClick() {
    Code_Barre1 = Code_Barre->isChecked();
    Recherche1->setFocus();
}

void TF_Client_Comptoire::SearchByBarcode(const QString& text) {
    const QString cb = text.trimmed();
    // The box is ready for the next code at once: a scanner types on without waiting.
    Recherche1->blockSignals(true);
    Recherche1->clear();
    Recherche1->blockSignals(false);
    if (cb.isEmpty()) return;
    FSearchTimer->stop();
    // Codes scanned while one is looked up wait their turn: none is lost.
    m_scans.append(cb);
    if (!m_scan) scanSuivant();
}

void TF_Client_Comptoire::codeScanne(const QString& code) {
    // A cell being typed keeps what it had.
    if (QWidget* fw = QApplication::focusWidget(); fw && G1->view()->viewport()->isAncestorOf(fw)) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(fw, &esc);
    }
    if (secPC->currentWidget() != Vente) secPC->setCurrentWidget(Vente);
    Recherche1->setFocus();
    SearchByBarcode(code);
}

void TF_Client_Comptoire::scanSuivant() {
    // A sale still opening takes the codes once it is there.
    if (!m_scans.isEmpty() &&
        (!m_session->EstOuvert() || Operation->isExecuting() || Operation_Lig->isExecuting())) {
        m_scan = false;
        return;
    }
    if (m_scans.isEmpty() || !rechercheDisponible()) {
        m_scan = false;
        if (m_scans.isEmpty()) emit scansTermines();
        return;
    }
    m_scan = true;
    m_recherche->SearchByBarcode(m_scans.takeFirst());
}

void TF_Client_Comptoire::Recherche1KeyDown(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Code_Barre->isChecked())
            SearchByBarcode(Recherche1->text());
        else if (Article->Active() && !Article->IsEmpty())
            G_ArticleDblClick();
        break;
    case Qt::Key_Escape:
        Recherche1->clear();
        break;
    case Qt::Key_Down:
        GG->view()->setFocus();
        break;
    case Qt::Key_Up:
        G1->view()->setFocus();
        break;
    default:
        break;
    }
}

// ---- Adding articles ----

void TF_Client_Comptoire::G_ArticleDblClick() {
    if (Article->Active() && !Article->IsEmpty()) ajouterArticle(Article, false);
}

void TF_Client_Comptoire::G_Article_ORDblClick() {
    if (Article_OR->Active() && !Article_OR->IsEmpty() && Article_OR->FieldByName("Qte")->AsMoney() > Money())
        ajouterArticle(Article_OR, false);
}

void TF_Client_Comptoire::G_Article_LotDblClick() {
    if (!Article_Lot->Active() || Article_Lot->IsEmpty() || !Article->Active() || Article->IsEmpty()) return;
    LotRow lot;
    lot.Ref = Article_Lot->FieldByName("Ref")->AsString();
    lot.N_Lot = Article_Lot->FieldByName("N_Lot")->AsString();
    lot.Peremp = Article_Lot->FieldByName("Peremp")->AsDate();
    lot.Prix_Achat = Article_Lot->FieldByName("Prix_Achat")->AsMoney();
    lot.Taxe_tva = Article_Lot->FieldByName("Taxe_tva")->AsMoney();
    lot.Qte = Article_Lot->FieldByName("Qte")->AsMoney();
    for (int k = 0; k < 10; ++k)
        if (db::Field* f =
                Article_Lot->FindField(QStringLiteral("Prix_%1").arg(k + 1, 2, 10, QLatin1Char('0'))))
            if (!f->IsNull()) lot.Prix[size_t(k)] = f->AsMoney();
    TakeLotFromLotGrid(m_lot, lot);
    m_lot.FLotManuel = true;
    struct Reset {
        LotState& s;
        ~Reset() { s.FLotManuel = false; }
    } reset{m_lot};
    ajouterArticle(Article, false);
}

void TF_Client_Comptoire::choisirLotAuto(const QString& ref) {
    const db::Result r = m_c1->exec(Requetes::Article_Lot(), {{QStringLiteral("Ref"), ref}});
    std::vector<LotRow> lots;
    for (int i = 0; i < r.rowCount(); ++i) {
        LotRow l;
        l.Ref = r.value(i, QStringLiteral("Ref")).toString();
        l.N_Lot = r.value(i, QStringLiteral("N_Lot")).toString();
        l.Peremp = r.value(i, QStringLiteral("Peremp")).toDate();
        l.Prix_Achat = Money::fromVariant(r.value(i, QStringLiteral("Prix_Achat")));
        l.Taxe_tva = Money::fromVariant(r.value(i, QStringLiteral("Taxe_tva")));
        l.Qte = Money::fromVariant(r.value(i, QStringLiteral("Qte")));
        for (int k = 0; k < 10; ++k) {
            const int col = r.columnIndex(QStringLiteral("Prix_%1").arg(k + 1, 2, 10, QLatin1Char('0')));
            if (col >= 0 && !r.value(i, col).isNull())
                l.Prix[size_t(k)] = Money::fromVariant(r.value(i, col));
        }
        lots.push_back(l);
    }
    SelectFirstAvailableLot(m_lot, lots, m_session->Lignes());
}

void TF_Client_Comptoire::ajouterArticle(db::Dataset* source, bool scan) {
    if (m_ouverture || !Operation->Active() || Operation->IsEmpty() || !Operation_Lig->Active()) return;
    const QString ref = source->FieldByName(QStringLiteral("Ref"))->AsString();
    if (m_modeLots && !m_lot.FLotManuel) {
        const bool aDesLots =
            m_c1->scalar(
                    QStringLiteral("SELECT EXISTS (SELECT 1 FROM Article_Lot WHERE Ref = :r AND Qte > 0)"),
                    {{QStringLiteral("r"), ref}})
                .toBool();
        if (aDesLots) {
            if (!scan) {
                // The user picks the lot.
                G_Lot->view()->setFocus();
                G_Lot->view()->setCurrentIndex(G_Lot->view()->model()->index(0, 0));
                return;
            }
            choisirLotAuto(ref);
        }
    }
    if (source->FieldByName(QStringLiteral("Qte"))->AsMoney() <= Money()) {
        m_lot = LotState{};
        return;
    }
    const QString colonne = TVenteComptoir::ColonnePrix(categorie());
    const data::TPrixVente p = data::Prix_De(*source, QStringLiteral("Prix_"));
    const bool avantScan = Code_Barre1;
    if (scan) Code_Barre1 = false;
    // A scanned code counts one piece, "Code Barre" ticked or not.
    const bool avantAjoutScan = std::exchange(m_ajoutScan, scan);
    struct RestaurerAjout {
        bool& b;
        bool v;
        ~RestaurerAjout() { b = v; }
    } restaurerAjout{m_ajoutScan, avantAjoutScan};
    struct Restaurer {
        bool& b;
        bool v;
        ~Restaurer() { b = v; }
    } restaurer{Code_Barre1, avantScan};
    Chargement_Article(ref, source->FieldByName(QStringLiteral("Prix_Achat"))->AsMoney(), p,
                       source->FieldByName(QStringLiteral("Rayon"))->AsString(), -1,
                       source->FieldByName(colonne)->AsMoney());
    // The companion article, when in stock, the same way.
    const QString refOB = texte(source, "Ref_OB").trimmed();
    if (refOB.isEmpty() || refOB.compare(ref, Qt::CaseInsensitive) == 0) return;
    const db::Result ob = m_c1->exec(Requetes::Ref_OB(omCF), {{QStringLiteral("Ref_OB"), refOB}});
    if (ob.rowCount() == 0) return;
    data::TPrixVente prix{};
    for (int k = 0; k < 10; ++k) {
        const int col = ob.columnIndex(QStringLiteral("Prix_%1").arg(k + 1, 2, 10, QLatin1Char('0')));
        if (col >= 0) prix[size_t(k)] = Money::fromVariant(ob.value(0, col));
    }
    m_lot = LotState{};
    Chargement_Article(ob.value(0, QStringLiteral("Ref")).toString(),
                       Money::fromVariant(ob.value(0, QStringLiteral("Prix_Achat"))), prix,
                       ob.value(0, QStringLiteral("Rayon")).toString(), -1,
                       Money::fromVariant(ob.value(0, colonne)));
}

void TF_Client_Comptoire::Chargement_Article(const QString& Ref_, Money Prix_Achat_,
                                             const data::TPrixVente& P, const QString& Rayon_,
                                             int Num_Facture_Achat_, Money Prix_Vente_) {
    if (!Operation->Active() || Operation->IsEmpty() || !Operation_Lig->Active()) return;
    EntryContext ctx;
    ctx.mode = omCF;
    ctx.lotMode = m_modeLots;
    ctx.validated = Operation->FieldByName(QStringLiteral("Valide"))->AsInteger() != 0;
    ctx.partnerChosen = true;
    ctx.articleAvailable = true;
    ctx.codeBarre = Code_Barre->isChecked() || m_ajoutScan;
    ctx.codeBarre1 = Code_Barre1;
    ctx.prixVenteParLot = parametre("PRIX_VENTE_PAR_LOT");
    ctx.categorie = categorie();
    db::Connection* c1 = m_c1;
    ctx.articleTaxeTva = [c1](const QString& ref) {
        return Money::fromVariant(
            c1->scalar(QStringLiteral("SELECT coalesce((SELECT Taxe_tva FROM Article WHERE Ref = :r), 0)"),
                       {{"r", ref}}));
    };
    if (m_modeLots && data::Data1) {
        const QString methode = texte(data::Data1->Societe_Parametres, "methode_prix_achat");
        ctx.appliquerPrixLot = [c1, methode,
                                lot = ctx.prixVenteParLot](const QString& ref, const QString& cat,
                                                           data::TPrixVente& prix, Money& vente) {
            data::Appliquer_Prix_Lot(*c1, methode, lot, ref, cat, prix, vente);
        };
    }
    const ArticleArgs a{Ref_, Prix_Achat_, P, Rayon_, Num_Facture_Achat_, Prix_Vente_};
    DocLine entete;
    entete.F_C = F_C;
    entete.Op = Op;
    entete.Num = Num;
    const std::vector<DocLine> actuelles = m_session->Lignes();
    const EntryPlan plan =
        documents::Chargement_Article(ctx, m_lot, a, actuelles, entete, EntryPolicy::comptoir());
    const TSourceLigne source = m_scan ? TSourceLigne::Scan : TSourceLigne::Liste;
    switch (plan.action) {
    case EntryAction::Nothing:
    case EntryAction::Cancel:
        return;
    case EntryAction::FocusExisting:
        Operation_Lig->setRecNo(plan.lineIndex + 1);
        break;
    case EntryAction::Merge: {
        Operation_Lig->setRecNo(plan.lineIndex + 1);
        const QVariantHash avant = actuelles[size_t(plan.lineIndex)].toFields();
        const QVariantHash apres = plan.line.toFields();
        QVariantMap v;
        for (auto it = apres.cbegin(); it != apres.cend(); ++it)
            if (avant.value(it.key()) != it.value() && Operation_Lig->FindField(it.key()))
                v.insert(it.key(), it.value());
        m_session->ModifierLigne(v, source);
        break;
    }
    case EntryAction::Append: {
        QVariantMap v;
        const QVariantHash h = plan.line.toFields();
        for (auto it = h.cbegin(); it != h.cend(); ++it)
            if (Operation_Lig->FindField(it.key()) && !it.value().isNull()) v.insert(it.key(), it.value());
        m_session->AjouterLigne(v, source);
        const int at = FindLine(m_session->Lignes(), plan.position);
        if (at >= 0) Operation_Lig->setRecNo(at + 1);
        break;
    }
    }
    // The totals as the server's trigger computed them, and the stock of the line.
    m_session->RelireEntete();
    m_session->RelireLignes();
    emit venteChangee();
    if (m_scan || Code_Barre1 || plan.focus == EntryFocus::SearchBox ||
        plan.focus == EntryFocus::SearchTextSelected)
        Recherche1->setFocus();
    else if (plan.focus == EntryFocus::QuantityCell)
        focusQte();
}

void TF_Client_Comptoire::focusQte() {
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

// The price cell of shown row `row`, in edit mode.
void TF_Client_Comptoire::focusPrix(int row) {
    ui::GridColumn* c = G1->column(kL + "Prix_Vente");
    QTableView* v = G1->view();
    const int col = c ? G1->sourceColumn(c->fieldName()) : -1;
    if (col < 0 || row < 0 || row >= v->model()->rowCount()) return;
    const QModelIndex idx = v->model()->index(row, col);
    v->setFocus();
    v->setCurrentIndex(idx);
    v->edit(idx);
}

// ---- Line cells ----

bool TF_Client_Comptoire::celluleEnEdition() const {
    for (QWidget* w : G1->view()->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible()) return true;
    return false;
}

void TF_Client_Comptoire::Operation_Lig1QtePropertiesValidate(const QString& text) {
    validerCellule(kL + "Qte", text, 0);
}

void TF_Client_Comptoire::Operation_Lig1Prix_VentePropertiesValidate(const QString& text) {
    validerCellule(kL + "Prix_Vente", text, 0);
}

void TF_Client_Comptoire::validerCellule(const QString& column, const QString& text, int sens) {
    if (m_ouverture || !Operation_Lig->Active() || Operation_Lig->IsEmpty()) return;
    const DocLine l = TDocumentSession::LigneDe(*Operation_Lig);
    if (!CanEditLine(l)) return;
    const bool qte = column == kL + "Qte";
    OptMoney value;
    if (const auto refus = TVenteComptoir::Nombre_Refuse(qte, text, qte ? l.prixVente() : l.qte(), value))
        return refuserCellule(qte, *refus);
    CellContext ctx;
    ctx.mode = omCF;
    ctx.lotMode = m_modeLots;
    ctx.selfTest = os::IsSelfTestRun();
    ctx.categoryLevel = data::Num_Prix(categorie());
    ctx.venteSuppQteMax = data::Data1 && data::Data1->Vente_Supp_Qte_Max;
    const QString ref = l.Ref;
    TVerificationLignes* verification = m_verification.get();
    ctx.breakPrice = [verification, ref](Money q) { return verification->prixPalier(ref, q); };
    if (qte) {
        // Always counted, whatever quick entry left out of the lines.
        const TDocumentSession::EtatArticle etat = m_session->Etat(ref);
        ctx.qteNonValideD = etat.promis;
        ctx.commandeExiste = etat.commande;
    }
    const CellOutcome o = qte ? ValidateQuantity(l, value, ctx, m_qteValidateCount, m_inQteValidate)
                              : ValidatePrixVente(l, value, ctx);
    if (o.post && !o.abort) {
        const QVariantHash avant = l.toFields();
        const QVariantHash apres = o.line.toFields();
        QVariantMap v;
        for (auto it = apres.cbegin(); it != apres.cend(); ++it)
            if (avant.value(it.key()) != it.value() && Operation_Lig->FindField(it.key()))
                v.insert(it.key(), it.value());
        if (!modifierLigneSaisie(v, qte, text)) return;
        m_session->RelireEntete();
        m_session->RelireLignes();
        emit venteChangee();
    }
    if (o.deferredRefusal) {
        FRetourQte = true;
        FMsgQte = o.message;
        FPostRefreshTimer->start();
        return;
    }
    // The stock falls to its minimum and no supplier order holds the article: an order is offered.
    // Offered once the sale is validated: in the middle of a sale it would take the scanner's keys.
    if (o.proposeReorder && !o.abort && !m_commandes.contains(ref)) m_commandes << ref;
    if (!o.message.isEmpty() && !ctx.selfTest) ui::ShowMessage(o.message, this);
    switch (o.focus) {
    case CellFocus::QuantityCell:
        focusQte();
        break;
    case CellFocus::SearchBox: {
        // A price left with an arrow key goes on to the next line's price, but past the ends.
        const int vers = G1->currentRow() + sens;
        if (sens != 0 && vers >= 0 && vers < G1->view()->model()->rowCount()) {
            QTimer::singleShot(0, G1, [this, vers] { focusPrix(vers); });
            break;
        }
        Recherche1->setFocus();
        Recherche1->selectAll();
        break;
    }
    case CellFocus::PriceCell:
        focusPrix(G1->currentRow());
        break;
    case CellFocus::LinesGrid:
    case CellFocus::MarqueColumn:
        G1->view()->setFocus();
        break;
    case CellFocus::None:
        break;
    }
}

// ---- Validation and the next sale ----

// A line that cannot be written stops what follows, with its error shown.
void TF_Client_Comptoire::poster() {
    if (celluleEnEdition()) {
        G1->view()->setFocus();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    m_session->PosterLigne(TSourceLigne::Saisie);
    if (Operation->isEditing()) Operation->Post();
}

void TF_Client_Comptoire::ValiderClick() {
    if (m_ouverture || !m_session->EstOuvert() || Operation->IsEmpty()) return;
    poster();
    const int avant = Operation->FieldByName(QStringLiteral("Valide"))->AsInteger();
    const VerificationComptoir v = m_vente->Verifier(Num, avant != 0);
    switch (v.refus) {
    case RefusComptoir::SansLigne:
        return;
    case RefusComptoir::QteInvalide:
    case RefusComptoir::QteStock:
        ui::ShowMessage(v.message, this);
        [[fallthrough]];
    case RefusComptoir::QteZeroNonStocke:
        Operation_Lig->Locate(QStringLiteral("Ref"), {v.ref});
        // Once the message box has given the focus back.
        QTimer::singleShot(0, G1->view(), [this] { G1->view()->setFocus(); });
        return;
    case RefusComptoir::Aucun:
        break;
    }
    if (avant == 0) {
        if (!data::CheckLoyaltyDiscount(Num, true)) return;
        m_session->RelireEntete();
    }
    // The editor's validation: the rights and the day limit of taking a sale back, the
    // one transaction around the server's procedure, the history row.
    TDroitsValidation droits;
    if (data::Data1) {
        droits.Modifier_Operation = data::Data1->Modifier_Operation;
        droits.Modifier_Operation_hore_limite = data::Data1->Modifier_Operation_hore_limite != 0;
        droits.utilisateur = data::Data1->currentUser();
    }
    TDialogueComptoir dialogue(this);
    TValidationDocument validation(*m_session, dialogue, droits);
    const TResultatValidation r = validation.ValiderClick();
    if (Fournisseur_Client->Active()) Fournisseur_Client->Refresh();
    if (avant == 0 && r.apres == 1) {
        // The next sale at once.
        m_categorie = m_vente->Categorie();
        Num = m_vente->Suivante(utilisateur(), creerVente);
        ouvrirVente(Num);
        secPC->setCurrentWidget(Vente);
        Recherche1->setFocus();
        QTimer::singleShot(0, this, &TF_Client_Comptoire::proposerCommandes);
    } else {
        D_OperationDataChange();
    }
    ouvrirListe();
}

void TF_Client_Comptoire::proposerCommandes() {
    const QStringList refs = std::exchange(m_commandes, {});
    for (const QString& ref : refs)
        if (data::Data1) data::Data1->Commander_Qte(ref, QString(), false);
    if (!refs.isEmpty()) Recherche1->setFocus();
}

// ---- Loyalty ----

void TF_Client_Comptoire::B_Fidelite_VenteClick() {
    if (m_ouverture || !m_session->EstOuvert() || Operation->IsEmpty()) return;
    if (Operation->FieldByName(QStringLiteral("Valide"))->AsInteger() == 1) {
        ui::ShowMessage(TVenteComptoir::MsgCarteApresValidation(), this);
        return;
    }
    poster();
    if (data::ShowLoyaltySale(Num, true)) {
        relire();
        ouvrirListe();
    }
    Recherche1->setFocus();
}

// ---- Printing ----

void TF_Client_Comptoire::B_Imprimer_CFClick() {
    if (m_ouverture || !m_session->EstOuvert() || Operation->IsEmpty()) return;
    data::IData_Imprission& m = module();
    m.Preparer_Operation(F_C, Op, Num);
    std::unique_ptr<QDialog> dlg = DialogueParNom(QStringLiteral("TF_Imprimer"), this);
    if (!dlg) return;
    QObject* ss = dlg->findChild<QObject*>(QStringLiteral("ss"));
    if (!ss) throw db::DbError(QStringLiteral("TF_Imprimer sans choix"));
    QStringList items = {
        QStringLiteral("BL"),         QStringLiteral("BL Sans Solde"), QStringLiteral("BL Son Ref"),
        QStringLiteral("Déstockage"), QStringLiteral("Facture Route"), QStringLiteral("Bon de Commande"),
        QStringLiteral("Facture")};
    ss->setProperty("Items", items);
    if (m_modeLots) QMetaObject::invokeMethod(dlg.get(), "Ajouter_Facture_Speciale");
    EnteteOuvert ouvert(m);
    if (dlg->exec() != QDialog::Accepted) return;
    const int i = ss->property("ItemIndex").toInt();
    const QList<TChoixImpression> choix = ChoixImpression(omCF);
    const TChoixImpression c = i >= 0 && i < choix.size() ? choix.at(i) : ChoixFactureSpeciale();
    if (c.action == TActionImpression::BL_Credit) {
        const Money max = argent(m.Fournisseur_Client(), "Solde_Max");
        if (SoldeMaxDepasse(max, argent(m.Operation(), "Nouveau_Solde"))) {
            ui::ShowMessage(MessageSoldeMax(max), this);
            return;
        }
    }
    if (!m.Imprimer(c.procedure))
        throw db::DbError(QStringLiteral("Procédure d'impression inconnue : ") + c.procedure);
}

void TF_Client_Comptoire::B_TicketClick() {
    if (m_ouverture || !m_session->EstOuvert() || Operation->IsEmpty()) return;
    data::IData_Imprission& m = module();
    m.Operation()->Close();
    m.Operation_Lig()->Close();
    m.Preparer_Operation(F_C, Op, Num);
    std::unique_ptr<QDialog> dlg = DialogueParNom(QStringLiteral("TF_Ticket"), this);
    if (!dlg) return;
    EnteteOuvert ouvert(m);
    if (Fournisseur_Client->Active()) Fournisseur_Client->Refresh();
    if (dlg->exec() != QDialog::Accepted) return;
    QObject* ss = dlg->findChild<QObject*>(QStringLiteral("ss"));
    const int choix = ss ? ss->property("ItemIndex").toInt() : 0;
    m.Imprission_save_Store(QStringLiteral("Store"),
                            choix == 1 ? QStringLiteral("R_Ticket_N") : QStringLiteral("R_Ticket_S"));
    auto* direct =
        qobject_cast<QAbstractButton*>(dlg->findChild<QObject*>(QStringLiteral("Imprimer_Direct")));
    data::Data1->Imprimer_model_ALL(*m.R(), direct && direct->isChecked(), QStringLiteral("Ticket"));
}

// ---- List of sales ----

void TF_Client_Comptoire::OKClick() {
    ouvrirListe();
}

void TF_Client_Comptoire::G_OperationDblClick() {
    if (!Operation_all->Active() || Operation_all->IsEmpty()) return;
    ouvrirVente(Operation_all->FieldByName(QStringLiteral("Num"))->AsInteger());
    secPC->setCurrentWidget(Vente);
    Recherche1->setFocus();
}

// ---- Keys ----

void TF_Client_Comptoire::keyPressEvent(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (e->key() == Qt::Key_F12 && !ctrl) {
        ValiderClick();
    } else if (ctrl && e->key() == Qt::Key_F) {
        B_Fidelite_VenteClick();
    } else if (e->key() == Qt::Key_Escape) {
        secPC->setCurrentWidget(Vente);
        Recherche1->setFocus();
    } else if (ctrl && e->key() == Qt::Key_S) {
        Stock_Null->click();
    } else if (ctrl && e->key() == Qt::Key_G) {
        // The user's choice for the equivalents, kept for the other screens.
        if (data::Data1) data::Data1->G2_Ref_OR = !data::Data1->G2_Ref_OR;
        G2->setVisible(!G2->isVisible());
        OpenLinkedArticles();
    } else if (ctrl && e->key() == Qt::Key_D) {
        secPC->setCurrentIndex(secPC->currentIndex() == 0 ? 1 : 0);
    } else {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

bool TF_Client_Comptoire::eventFilter(QObject* o, QEvent* e) {
    // While the search box has the focus, Enter is its own (a scanned code ends with it);
    // in the article, lot, equivalent and line grids it adds, picks or goes back to the
    // search: the main window does not turn it into Tab there.
    if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) && shell::F_PRINCIPAL &&
        (o == Recherche1 || o == GG->view() || o == G_Lot->view() || o == G2->view() || o == G1->view()))
        shell::F_PRINCIPAL->edit_observation_P = e->type() == QEvent::FocusIn;
    if (e->type() == QEvent::FocusIn) {
        if (o == G1->view())
            lierFenetresLaterales(Operation_Lig, QStringLiteral("Qte_Stock"));
        else if (o == GG->view())
            lierFenetresLaterales(Article, QStringLiteral("Qte"));
        else if (o == G2->view())
            lierFenetresLaterales(Article_OR, QStringLiteral("Qte"));
    }
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    // The form's own keys, whichever control has the focus.
    if ((k->key() == Qt::Key_F12 && !ctrl) || (ctrl && (k->key() == Qt::Key_F || k->key() == Qt::Key_S ||
                                                        k->key() == Qt::Key_G || k->key() == Qt::Key_D))) {
        keyPressEvent(k);
        return true;
    }
    // Ctrl+Entrée goes to the equivalents: its menu item is hidden, so its shortcut does not act.
    if (ctrl && o == GG->view() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        GOG21Click();
        return true;
    }
    if (o == Recherche1) {
        static const QList<int> touches = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Down,
                                           Qt::Key_Up};
        if (touches.contains(k->key())) {
            Recherche1KeyDown(k->key());
            return true;
        }
    } else if (o == GG->view() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        G_ArticleDblClick();
        return true;
    } else if (o == G_Lot->view() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        G_Article_LotDblClick();
        return true;
    } else if (o == G2->view() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        G_Article_ORDblClick();
        return true;
    } else if (o == G1->view() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
               !celluleEnEdition()) {
        Recherche1->clear();
        Recherche1->setFocus();
        return true;
    } else if (o == G1->view() && k->key() == Qt::Key_Down && !celluleEnEdition() &&
               G1->currentRow() >= G1->view()->model()->rowCount() - 1) {
        // Past the last line: the article list.
        GG->view()->setFocus();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// ---- Change notifications ----

void TF_Client_Comptoire::RefreshFor(const QString& ATable) {
    if (m_detruit) return;
    // Nothing is replaced under the user's typing: the table waits for the cell to close.
    if (celluleEnEdition()) {
        const QString cle = QLatin1Char(';') + ATable + QLatin1Char(';');
        if (!FTablesDiff.contains(cle, Qt::CaseInsensitive)) FTablesDiff += cle;
        FPostRefreshTimer->start();
        return;
    }
    const QString t = ATable.toLower();
    if (t == QLatin1String("article")) {
        m_verification->ChargerPrixQuantite();
        for (db::Dataset* d : {Article, Article_OR, Article_Lot})
            if (d->Active() && !d->isExecuting()) data::TDATA_EV::RefreshDataSet(d);
        if (Operation_all->Active()) data::TDATA_EV::RefreshDataSet(Operation_all);
    } else if (t == QLatin1String("operation")) {
        if (Operation->Active()) data::TDATA_EV::RefreshDataSet(Operation);
    } else if (t == QLatin1String("operation_lig")) {
        for (db::Dataset* d : {Operation_Lig, Operation})
            if (d->Active()) data::TDATA_EV::RefreshDataSet(d);
    }
}

void TF_Client_Comptoire::DeferredRefreshTick() {
    FPostRefreshTimer->stop();
    if (!Operation_Lig->Active()) return;
    if (FRetourQte) {
        FRetourQte = false;
        const QString msg = FMsgQte;
        FMsgQte.clear();
        if (!os::IsSelfTestRun() && !msg.isEmpty()) ui::ShowMessage(msg, this);
        focusQte();
        return;
    }
    if (Operation_Lig->isEditing() || celluleEnEdition()) {
        FPostRefreshTimer->start();
        return;
    }
    const QStringList tables = FTablesDiff.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    FTablesDiff.clear();
    for (const QString& t : tables)
        RefreshFor(t);
}

// ---- Closing ----

void TF_Client_Comptoire::FormDestroy() {
    if (m_detruit) return;
    m_detruit = true;
    FSearchTimer->stop();
    FPostRefreshTimer->stop();
    // The photo window shown for this sale goes with it.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == QLatin1String("F_Info_Article") && t->isVisible()) {
            auto* d = qvariant_cast<QObject*>(t->property("D"));
            if (d == Article || d == Operation_Lig) t->close();
        }
    if (!data::Data1 || !m_c1->isOpen() || Num <= 0) return;
    m_session->Fermer();
    // An empty open sale does not outlive the screen; one with lines comes back.
    try {
        m_vente->SupprimerSiVide(Num);
    } catch (const db::DbError& e) {
        qWarning("F_Client_Comptoire: vente vide non supprimee: %s", qPrintable(e.message()));
    }
}

} // namespace korvel::documents
