#include "documents/U_Client_Comptoire.h"
#include "data/Module.h"
#include "data/U_DATA_EV.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Grilles.h"
#include "data/U_Parametres_Societe.h"
#include "data/U_SmartSearch.h"
#include "documents/PanneauArticles.h"
#include "documents/U_Client_Comptoire_Outils.h"
#include "documents/U_Client_Comptoire_Vente.h"
#include "documents/U_Operation_Recherche.h"
#include "documents/U_Operation_Requetes.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScannerInput.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/SearchBinding.h"
#include "platform/ui/Translate.h"
#include "shell/U_PRINCIPAL.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel::documents {

using comptoir::creerVente;
using comptoir::lireModeLots;
using comptoir::utilisateur;

namespace {

// A row's value, null when the dataset has no such field.
QVariant valeurComptoir(const db::Dataset* ds, int row, const char* field) {
    const db::Field* f = ds->FindField(QString::fromLatin1(field));
    return f ? ds->valueAt(row, f->index()) : QVariant();
}

std::optional<Money> montantComptoir(const db::Dataset* ds, int row, const char* field) {
    const QVariant v = valeurComptoir(ds, row, field);
    if (v.isNull()) return std::nullopt;
    return Money::fromVariant(v);
}

// The article list and the equivalents: a fixed price wins over an empty stock.
const ui::GridStyle* styleArticleComptoir(const db::Dataset* ds, int row, bool prixFixe) {
    if (prixFixe && valeurComptoir(ds, row, "Prix_Fixe").toInt() == 1)
        return ui::sharedGridStyle(QStringLiteral("Style_Prix_Fixe"));
    const std::optional<Money> q = montantComptoir(ds, row, "Qte");
    if (q && q->isZero()) return ui::sharedGridStyle(QStringLiteral("Style_Quantite_Zero"));
    return nullptr;
}

// A text the screen writes itself, in the screen's language.
QString texteComptoir(const char* key, const QString& fr) {
    if (ui::CurrentLanguage() == QLatin1String("FR")) return fr;
    return ui::LanguageIni().value(QStringLiteral("TF_Client_Comptoire"), QLatin1String(key), fr);
}

// The price columns of level `i` of the article list and of the equivalents.
template <typename F> void colonnesPrixComptoir(ui::Grid* gg, ui::Grid* g2, F&& f) {
    for (int i = 1; i <= 10; ++i)
        for (const QString& p : {QStringLiteral("G_Article"), QStringLiteral("G_Article_OR")}) {
            ui::Grid* g = p == QLatin1String("G_Article") ? gg : g2;
            if (ui::GridColumn* c = g->column(p + QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0'))))
                f(i, c);
        }
}

} // namespace

TF_Client_Comptoire::TF_Client_Comptoire(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Client_Comptoire"));
    setWindowTitle(QStringLiteral("Vente Comptoir"));
    static db::Connection aucune;
    m_c1 = data::Data1 ? &data::Data1->C1 : &aucune;
    m_modeLots = lireModeLots();
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);

    creerDonnees();
    buildEntete();
    buildLignes();
    buildOnglets();
    buildMenus();
    montrerColonnesLot();
    m_lignesLots = m_modeLots;
    lay->addWidget(G1, 3);
    lay->addWidget(secPC, 2);

    connecterGrilles();
    creerMinuteries();
    connecterBoutons();
    connecterSession();
    for (QObject* o :
         std::initializer_list<QObject*>{Recherche1, GG->view(), G1->view(), G_Lot->view(), G2->view()})
        o->installEventFilter(this);
    m_scanner = new ui::ScannerInput(this, [this](const QString& code) { codeScanne(code); });
    connecterRecherche();
}

// The sale is the document session's; the article, lot, equivalent and day lists are the screen's.
void TF_Client_Comptoire::creerDonnees() {
    m_session = new TDocumentSession(*m_c1, omCF, m_modeLots, this);
    m_verification = std::make_unique<TVerificationLignes>(*m_session);
    m_session->setVerification(m_verification.get());
    m_vente = std::make_unique<TVenteComptoir>(*m_c1);
    Operation = m_session->Operation();
    Operation_Lig = m_session->Operation_Lig();
    Fournisseur_Client = m_session->Fournisseur_Client();
    // The price level of every counter sale is the counter client's.
    Fournisseur_Client->setSQL(TVenteComptoir::SQLClientComptoir());
    Operation->setSQL(TVenteComptoir::SQLEntete());
    Operation->setReadOnlyFields(QStringLiteral("Nom;Total_Achat;Total_Vente;Net_a_payer"));
    // Quick entry until the user unticks it: no promised quantity on every line.
    m_session->setRapide(true);
    // The article side, the equivalents and the day's list read on the search connection:
    // the sale's own never waits for them.
    m_articles = std::make_unique<TPanneauArticles>(
        this, omCF, 80, [this] { StartSearch(); }, [this] { OpenLinkedArticles(); });
    Article = m_articles->Article();
    Article_Lot = m_articles->Article_Lot();
    Article_OR = new db::Dataset(this);
    Article_OR->setObjectName(QStringLiteral("Article_OR"));
    m_articles->lireSurRecherche(Article_OR);
    Operation_all = new db::Dataset(this);
    Operation_all->setObjectName(QStringLiteral("Operation_all"));
    Operation_all->setSQL(TVenteComptoir::SQLVentesDuJour());
    m_articles->lireSurRecherche(Operation_all);
}

void TF_Client_Comptoire::connecterGrilles() {
    G1->setDataset(Operation_Lig);
    GG->setDataset(Article);
    G_Lot->setDataset(Article_Lot);
    G2->setDataset(Article_OR);
    G_Operation_Grid->setDataset(Operation_all);
    m_articles->montrerDans({G_Lot, GG, G2, G_Operation_Grid});
    installerCellules();
    // Row colours: a stocked line, a line short of stock; articles without stock or at a
    // fixed price; the sales not yet validated.
    G1->RowStyle = [this](int row) -> const ui::GridStyle* {
        DocLine l;
        l.Stocker = valeurComptoir(Operation_Lig, row, "Stocker").toInt();
        l.Qte_Stock = montantComptoir(Operation_Lig, row, "Qte_Stock");
        l.Qte_Non_Valide = montantComptoir(Operation_Lig, row, "Qte_Non_Valide");
        switch (LineRowStyle(omCF, l)) {
        case LineStyle::Style_Etat_Valider:
            return ui::sharedGridStyle(QStringLiteral("Style_Etat_Valider"));
        case LineStyle::Style_Quantite_Inf:
            return ui::sharedGridStyle(QStringLiteral("Style_Quantite_Inf"));
        default:
            return nullptr;
        }
    };
    GG->RowStyle = [this](int row) { return styleArticleComptoir(Article, row, true); };
    G2->RowStyle = [this](int row) { return styleArticleComptoir(Article_OR, row, false); };
    G_Operation_Grid->RowStyle = [this](int row) {
        return ui::sharedGridStyle(valeurComptoir(Operation_all, row, "Valide").toInt() == 1
                                       ? QStringLiteral("Style_Etat_Valider")
                                       : QStringLiteral("Style_Etat_Non_Valider"));
    };
}

void TF_Client_Comptoire::creerMinuteries() {
    FTopLigneTimer = new QTimer(this);
    FTopLigneTimer->setSingleShot(true);
    FTopLigneTimer->setInterval(50);
    connect(FTopLigneTimer, &QTimer::timeout, this, &TF_Client_Comptoire::StartSearch);
    connect(Top_Ligne, &QLineEdit::textEdited, this, &TF_Client_Comptoire::Top_LigneChange);
    FPostRefreshTimer = new QTimer(this);
    FPostRefreshTimer->setSingleShot(true);
    FPostRefreshTimer->setInterval(60);
    connect(FPostRefreshTimer, &QTimer::timeout, this, &TF_Client_Comptoire::DeferredRefreshTick);
}

void TF_Client_Comptoire::connecterBoutons() {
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
}

void TF_Client_Comptoire::connecterSession() {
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
}

void TF_Client_Comptoire::connecterRecherche() {
    TOperationRecherche* r = m_articles->recherche();
    connect(r, &TOperationRecherche::searchFinished, this, [this](qint64 seq, int rows) {
        // Nothing in stock: the articles without stock whose equivalent has some.
        ui::SearchBinding* saisie = m_articles->saisie();
        if (!m_scan && saisie->secondPassDue(seq, rows,
                                             !Stock_Null->isChecked() && m_refOR.Rech_Ref_OR() &&
                                                 !Recherche1->text().trimmed().isEmpty())) {
            saisie->secondPassStarted(
                m_articles->recherche()->RunArticleSearch(Recherche1->text(), topLignes(), false, true));
            return;
        }
        if (m_scan) return;
        m_articles->planifierLies();
        if (rows > 0) Article->First();
        if (m_modeLots && rows > 0) m_articles->ouvrirLots();
    });
    connect(r, &TOperationRecherche::barcodeMatched, this, [this] {
        // One article for the code: it goes on the sale as a pick in the list would.
        if (Article->FieldByName("Qte")->AsMoney() > Money()) ajouterArticle(Article, true);
        scanSuivant();
    });
    connect(r, &TOperationRecherche::barcodeMissed, this, [this] { scanSuivant(); });
    connect(GG, &ui::Grid::currentRowChanged, this, [this] {
        if (m_scan) return;
        m_articles->planifierLies();
        if (m_modeLots) m_articles->ouvrirLots();
    });
}

TF_Client_Comptoire::~TF_Client_Comptoire() {
    FormDestroy();
    m_articles.reset();
    m_session->setVerification(nullptr);
}

TOperationRecherche* TF_Client_Comptoire::recherche() const {
    return m_articles->recherche();
}

bool TF_Client_Comptoire::rechercheDisponible() const {
    return m_articles->disponible();
}

bool TF_Client_Comptoire::pret() const {
    return !m_ouverture && m_session->EstOuvert() && !Operation->IsEmpty() && rechercheDisponible() &&
           !Operation_all->isExecuting() && !Article->isExecuting() && !recherche()->searching() &&
           m_scans.isEmpty() && !m_articles->saisie()->waiting() && !FTopLigneTimer->isActive() &&
           !m_articles->minuterieLies()->isActive() && !Article_OR->isExecuting();
}

// ---- Showing and the open sale ----

void TF_Client_Comptoire::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!m_detruit && data::Data1 && m_c1->isOpen()) FormShow();
}

void TF_Client_Comptoire::FormShow() {
    // A showing while the sale opens is the same showing.
    if (m_ouverture) return;
    setWindowTitle(QLatin1Char(' ') + texteComptoir("Caption", QStringLiteral("Vente Comptoir")) +
                   QStringLiteral(" : ") + utilisateur());
    G2->setVisible(data::Data1 && data::Data1->G2_Ref_OR);
    if (data::Data1) m_refOR.Relire_Rech_Ref_OR(*m_c1);
    Code_Barre1 = Code_Barre->isChecked();
    // The last purchase shows purchase prices: only with its right.
    for (const char* n : {"DernireEntree1", "DernireEntree2"})
        if (auto* a = findChild<QAction*>(QLatin1String(n)))
            a->setEnabled(data::Data1 && data::Data1->Dernire_Entree);
    Recherche1->setPlaceholderText(texteComptoir("Msg_Rechercher", QStringLiteral("RECHERCHER...")));
    ++sh;
    if (sh == 1) {
        // The row limit is the company's until the cashier changes it.
        if (const std::optional<qint64> top = data::Parametres().TOP_Ligne())
            Top_Ligne->setText(QString::number(*top));
    }
    // Quick entry as the company asks it; the box says what the lines compute.
    if (data::Parametres().Saisie_Rapide()) Rapide2->setChecked(true);
    m_session->setRapide(Rapide2->isChecked());
    afficherNiveauxPrix();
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
    afficherNiveauClient();
    if (!m_articles->disponible() && !m_articles->ouvertureEnCours())
        ouvrirConnexionRecherche();
    else
        StartSearch();
    secPC->setCurrentWidget(Vente);
    Recherche1->setFocus();
}

// The price levels in use, with their labels, as the settings are now.
void TF_Client_Comptoire::afficherNiveauxPrix() {
    if (!data::Data1) return;
    const data::TParametres_Societe par = data::Parametres();
    const int n = par.Nombre_Prix();
    colonnesPrixComptoir(GG, G2, [&par, n](int i, ui::GridColumn* c) {
        c->setVisible(i <= n);
        if (par.Lu()) c->setCaption(par.Libelle_Prix(i));
    });
}

void TF_Client_Comptoire::afficherNiveauClient() {
    const int n = data::Num_Prix(categorie());
    if (n > 0) colonnesPrixComptoir(GG, G2, [n](int i, ui::GridColumn* c) { c->setVisible(i == n); });
}

// The article list's connection, opened away from the screen; the day's list and the
// search start once it is there.
void TF_Client_Comptoire::ouvrirConnexionRecherche() {
    m_articles->ouvrirConnexion(data::Data1->C1Params(), [this] {
        ouvrirListe();
        StartSearch();
    });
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
    cxDBLabel2->setText(texteComptoir("Msg_Numero", QStringLiteral("N°")) + QLatin1Char(' ') +
                        Operation->FieldByName(QStringLiteral("Num"))->AsString());
    L_Date_Op->setText(Operation->FieldByName(QStringLiteral("Date_Op"))
                           ->AsDateTime()
                           .toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    somme->setText(Operation->FieldByName(QStringLiteral("Net_a_payer"))->AsMoney().toString(2));
    Valider->setText(valide ? texteComptoir("Msg_Modifier", QStringLiteral("Modifier (F12)"))
                            : texteComptoir("Valider", QStringLiteral("Valider (F12)")));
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
    if (DiffererSousSaisie(G1, FTablesDiff, ATable, FPostRefreshTimer)) return;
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
    m_articles->saisie()->cancel();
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
