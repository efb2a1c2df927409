#include "catalogue/U_Article.h"
#include "catalogue/U_Article_Dialogues.h"
#include "catalogue/U_Derniere_Entree.h"
#include "catalogue/U_DlgLot.h"
#include "catalogue/U_Info_Article.h"
#include "catalogue/U_Prix_ACHAT.h"
#include "catalogue/U_Sites_Recherche_Liste.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Grilles.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Impression_Module.h"
#include "data/U_Layouts.h"
#include "data/U_Parametres_Societe.h"
#include "data/U_Photo_Web.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SearchBinding.h"
#include "shell/U_PRINCIPAL.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel::catalogue {

namespace {

db::Connection* c1() {
    return data::Data1 ? &data::Data1->C1 : nullptr;
}

QString nomPrix(int i) {
    return QStringLiteral("Prix_") + data::Format_Deux_Chiffres(i);
}

QTimer* minuterie(QObject* parent, int ms) {
    auto* t = new QTimer(parent);
    t->setSingleShot(true);
    t->setInterval(ms);
    return t;
}

} // namespace

TF_Article::TF_Article(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Article"));
    setWindowTitle(QStringLiteral("Les Articles"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    auto dataset = [this](const QString& name, const QString& sql) {
        auto* d = new db::Dataset(this, c1());
        d->setObjectName(name);
        d->setSQL(sql);
        return d;
    };
    Article =
        dataset(QStringLiteral("Article"), TArticle_Liste::Q_Rech() + QStringLiteral(" WHERE A.Ref = :Ref"));
    FArticleORBaseSQL = TArticle_Liste::SqlArticle_OR(true);
    Article_OR = dataset(QStringLiteral("Article_OR"), FArticleORBaseSQL);
    Article_Lot =
        dataset(QStringLiteral("Article_Lot"),
                QStringLiteral(
                    "SELECT A.Ref, A.N_Lot, A.Peremp, A.Prix_Achat, A.Taxe_tva, A.Qte, A.Prix_01, A.Prix_02, "
                    "A.Prix_03, A.Prix_04, A.Prix_05, A.Prix_06, A.Prix_07, A.Prix_08, A.Prix_09, A.Prix_10 "
                    "FROM V_Article_Lot_Prix A WHERE A.Ref = :Ref "
                    "order by A.Peremp, A.N_Lot, A.Prix_Achat, A.Taxe_tva"));
    Article_Prix_Qte =
        dataset(QStringLiteral("Article_Prix_Qte"),
                QStringLiteral("SELECT Ref, Num, Qte_Min, Qte_Max, Prix_Vente FROM Article_Prix_Qte "
                               "WHERE Ref = :Ref ORDER BY Num"));
    Article_Prix_Qte->setUpdateTable(QStringLiteral("Article_Prix_Qte"));
    Article_Prix_Qte->setKeyFields(QStringLiteral("Ref;Num"));
    Prix_Vente = new db::Dataset(this);
    Prix_Vente->setObjectName(QStringLiteral("Prix_Vente"));
    Prix_Vente->addField(QStringLiteral("Prix_Vente"), QMetaType::fromType<QString>());
    Prix_Vente->addField(QStringLiteral("Libelle_Prix"), QMetaType::fromType<QString>());

    buildRecherche();
    buildGrilles();
    buildBoutons();
    buildMenu();
    G2->setDataset(Article_OR);
    G_Lot->setDataset(Article_Lot);
    GG2->setDataset(Article_Prix_Qte);

    // A barcode being scanned is searched by Enter, not by the pause.
    m_saisieRecherche = new ui::SearchBinding(
        nullptr, DelaiRechercheMs,
        [this] {
            if (!Code_Barre1) lancer(false);
        },
        this);
    FTopLigneTimer = minuterie(this, DelaiTopLigneMs);
    FArticleORTimer = minuterie(this, DelaiEquivalentsMs);
    connect(FTopLigneTimer, &QTimer::timeout, this, [this] { lancer(false); });
    connect(FArticleORTimer, &QTimer::timeout, this, [this] { ouvrirDetails(); });

    connecterBoutons();

    // A row without stock, and one with a fixed price (which wins).
    G_Article->RowStyle = [this](int row) -> const ui::GridStyle* {
        const ui::GridServerModel* m = G_Article->serverModel();
        if (!m) return nullptr;
        if (m->value(row, QStringLiteral("Prix_Fixe")).toInt() == 1)
            return ui::sharedGridStyle(QStringLiteral("Style_Prix_Fixe"));
        const QVariant q = m->value(row, QStringLiteral("Qte"));
        if (!q.isNull() && q.toString().toDouble() == 0)
            return ui::sharedGridStyle(QStringLiteral("Style_Quantite_Zero"));
        return nullptr;
    };
    G2->RowStyle = [this](int row) -> const ui::GridStyle* {
        if (row < 0 || row >= Article_OR->RecordCount()) return nullptr;
        const int qte = Article_OR->fieldNames().indexOf(QStringLiteral("Qte"));
        const QVariant v = qte >= 0 ? Article_OR->valueAt(row, qte) : QVariant();
        return !v.isNull() && v.toString().toDouble() == 0
                   ? ui::sharedGridStyle(QStringLiteral("Style_Quantite_Zero"))
                   : nullptr;
    };
}

void TF_Article::connecterBoutons() {
    connect(Recherche1, &QLineEdit::textEdited, this, &TF_Article::Recherche1Change);
    connect(Recherche1, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The search box writes in capitals.
        if (t != t.toUpper()) {
            const int pos = Recherche1->cursorPosition();
            Recherche1->setText(t.toUpper());
            Recherche1->setCursorPosition(pos);
        }
    });
    connect(Top_Ligne, &QLineEdit::textEdited, this, &TF_Article::Top_LigneChange);
    connect(Code_Barre, &QCheckBox::clicked, this, &TF_Article::Code_BarreClick);
    connect(Stock_Null, &QCheckBox::clicked, this, &TF_Article::Stock_NullClick);
    connect(Ajoutter, &QPushButton::clicked, this, &TF_Article::AjoutterClick);
    connect(Modifier, &QPushButton::clicked, this, &TF_Article::ModifierClick);
    connect(Supprimer, &QPushButton::clicked, this, &TF_Article::SupprimerClick);
    connect(B_Historique, &QPushButton::clicked, this, &TF_Article::B_HistoriqueClick);
    connect(Imprimer, &QPushButton::clicked, this, &TF_Article::ImprimerClick);
    connect(cxButton2, &QPushButton::clicked, this, &TF_Article::cxButton2Click);
    connect(cxButton4, &QPushButton::clicked, this, &TF_Article::cxButton4Click);
    connect(Image, &QPushButton::clicked, this, &TF_Article::ImageClick);
    connect(B_Export_XLS, &QPushButton::clicked, this, &TF_Article::B_Export_XLSClick);
    connect(Commander, &QAction::triggered, this, &TF_Article::CommanderClick);
    connect(Derniere_Entree, &QAction::triggered, this, &TF_Article::Derniere_EntreeClick);
    connect(Photo, &QAction::triggered, this, &TF_Article::ImageClick);
    connect(Sauvegarder_Grid, &QAction::triggered, this, &TF_Article::Sauvegarder_GridClick);
    connect(Restaurer_Grid, &QAction::triggered, this, &TF_Article::Restaurer_GridClick);
    connect(Rechercher_Google, &QAction::triggered, this, &TF_Article::Rechercher_GoogleClick);
    connect(Exporter_Excel, &QAction::triggered, this, &TF_Article::Exporter_ExcelClick);
    connect(Imprimer_Colis, &QAction::triggered, this, &TF_Article::Imprimer_ColisClick);
    connect(Historique_Article, &QAction::triggered, this, &TF_Article::B_HistoriqueClick);
    connect(Ajouter_Article, &QAction::triggered, this, &TF_Article::AjoutterClick);
    connect(Modifier_Article, &QAction::triggered, this, &TF_Article::ModifierClick);
    connect(Grouper, &QAction::triggered, this, &TF_Article::GrouperClick);
    connect(Grouper_Avec_Photo, &QAction::triggered, this, &TF_Article::Grouper_Avec_PhotoClick);
    connect(Imprimer_Code_Barre, &QAction::triggered, this, &TF_Article::Imprimer_Code_BarreClick);
    connect(Imprimer_Code_Barre_G, &QAction::triggered, this, &TF_Article::Imprimer_Code_Barre_GClick);
    connect(G_Article, &ui::Grid::currentRowChanged, this, [this] { equivalentsTimer(); });
    connect(G_Article->view(), &QTableView::doubleClicked, this, &TF_Article::ModifierClick);
    connect(G_Lot->view(), &QTableView::doubleClicked, this, &TF_Article::G_LotDblClick);
    connect(G2->view(), &QTableView::doubleClicked, this, [this] {
        if (!Article_OR->Active() || Article_OR->IsEmpty()) return;
        const QString ref = Article_OR->FieldByName(QStringLiteral("Ref"))->AsString();
        Recherche1->setText(QStringLiteral(" ") + ref);
        Rechercher();
        G_Article->view()->setFocus();
    });
}

TF_Article::~TF_Article() {
    // The grid's reader goes before its connection.
    delete G_Article;
    G_Article = nullptr;
}

void TF_Article::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

qint64 TF_Article::topLigne() const {
    bool ok = false;
    const qint64 n = Top_Ligne->text().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

void TF_Article::FormShow() {
    if (!data::Data1 || !data::Data1->C1.isOpen()) return;
    data::TData1& d1 = *data::Data1;
    const db::Dataset& par = *d1.Societe_Parametres;
    // The grid reads on a connection of its own, so that the screen's statements never wait for it.
    m_lecture = std::make_unique<db::Connection>();
    m_lecture->open(d1.C1Params());
    m_refOR.Relire_Rech_Ref_OR(d1.C1);

    m_modeLots = data::Parametres().Mode_Lots();
    G_Lot->setVisible(m_modeLots);
    if (m_modeLots) {
        if (ui::GridColumn* c = G_Lot->columnOfField(QStringLiteral("Prix_Achat")))
            c->setVisible(d1.Afficher_Prix_Achat);
        data::Colonnes_Prix_Lot(G_Lot, Article_Lot, par);
        data::Separateur_Lot(G_Lot, FSepLot);
    }
    G2->setVisible(d1.G2_Ref_OR && m_refOR.Rech_Ref_OR());

    // Price levels in use, with their labels; the purchase price and its two
    // informative prices only for users who may see purchase prices.
    const data::TParametres_Societe reglages(&par);
    const int utilises = reglages.Nombre_Prix();
    for (int i = 1; i <= 10; ++i)
        if (ui::GridColumn* c = G_Article->columnOfField(nomPrix(i))) {
            c->setVisible(i <= utilises);
            c->setCaption(reglages.Libelle_Prix(i));
        }
    if (ui::GridColumn* achat = G_Article->columnOfField(QStringLiteral("Prix_Achat"))) {
        achat->setVisible(d1.Afficher_Prix_Achat);
        const QString utilise = data::Prix_Info_Utilise(reglages.Methode_Prix_Achat());
        for (const char* champ : {"Prix_Dernier", "Prix_CMUP"})
            if (ui::GridColumn* c = G_Article->columnOfField(QString::fromLatin1(champ))) {
                c->setVisible(d1.Afficher_Prix_Achat);
                c->ContentStyle = nullptr;
                if (utilise == QLatin1String(champ))
                    c->ContentStyle = [](int) { return data::Prix_Info_Style(); };
            }
    }
    Imprimer->setEnabled(d1.Afficher_Prix_Achat);
    B_Export_XLS->setVisible(d1.Export_XLS);
    Exporter_Excel->setEnabled(d1.Export_XLS);
    Derniere_Entree->setEnabled(d1.Dernire_Entree);

    // The price choices of the stock printout.
    Prix_Vente->CreateDataSet();
    L_Prix_Vente->clear();
    for (int i = 1; i <= utilises; ++i) {
        Prix_Vente->Append();
        Prix_Vente->FieldByName(QStringLiteral("Prix_Vente"))->setValue(nomPrix(i));
        Prix_Vente->FieldByName(QStringLiteral("Libelle_Prix"))->setValue(reglages.Libelle_Prix(i));
        Prix_Vente->Post();
        L_Prix_Vente->addItem(reglages.Libelle_Prix(i), nomPrix(i));
    }
    Prix_Vente->Append();
    Prix_Vente->FieldByName(QStringLiteral("Prix_Vente"))->setValue(QStringLiteral("Prix_Achat"));
    Prix_Vente->FieldByName(QStringLiteral("Libelle_Prix"))->setValue(QStringLiteral("Prix Achat"));
    Prix_Vente->Post();
    L_Prix_Vente->addItem(QStringLiteral("Prix Achat"), QStringLiteral("Prix_Achat"));
    L_Prix_Vente->setCurrentIndex(0);

    Top_Ligne->setText(QString::number(reglages.TOP_Ligne().value_or(0)));

    Code_Barre1 = false;
    FOpeningLoad = true;
    lancer(false);
    FOpeningLoad = false;
    Recherche1->setFocus();
}

void TF_Article::Recherche1Change() {
    if (Code_Barre1) return;
    // A running search gives way at once; the next one waits for the typing to pause.
    if (m_enCours && G_Article->serverModel() && m_lecture) m_lecture->cancelAsync(m_lecture->asyncRequest());
    m_saisieRecherche->schedule();
}

void TF_Article::Rechercher() {
    m_saisieRecherche->cancel();
    lancer(false);
}

void TF_Article::Top_LigneChange() {
    if (Top_Ligne->text().isEmpty()) {
        Top_Ligne->setText(QStringLiteral("0"));
        Top_Ligne->selectAll();
    }
    FTopLigneTimer->start();
}

void TF_Article::Code_BarreClick() {
    Code_Barre1 = Code_Barre->isChecked();
    if (Code_Barre1) Stock_Null->setChecked(false);
    Recherche1->setFocus();
}

void TF_Article::Stock_NullClick() {
    if (Code_Barre1) return;
    m_saisieRecherche->schedule();
}

void TF_Article::lancer(bool equivalents) {
    if (!m_lecture || !m_lecture->isOpen()) return;
    TRechercheArticle r;
    r.Texte = Recherche1->text();
    // The company's row limit on the first load of a blank search, else the box's.
    const std::optional<qint64> top = data::Parametres().TOP_Ligne();
    r.Top = FOpeningLoad && r.Texte.trimmed().isEmpty() && top ? int(*top) : topLigne();
    r.Stock_Null = Stock_Null->isChecked();
    r.Code_Barre = Code_Barre->isChecked();
    const ui::GridColumn* cfc = G_Article->columnOfField(QStringLiteral("Qte_C_FC"));
    const ui::GridColumn* ffc = G_Article->columnOfField(QStringLiteral("Qte_F_FC"));
    r.Qte_FC_Visible = (cfc && cfc->isVisible()) || (ffc && ffc->isVisible());
    r.Colonnes_Exclues = m_refOR.Colonnes_Exclues_Recherche();
    r.Filter_Article_user = data::Data1 ? data::Data1->Filter_Article_user : QString();
    r.Equivalents = equivalents;
    r.OrdreCodePoint = m_lecture->sortsTextByCodePoint();
    const db::QueryPart part = TArticle_Liste::Recherche(r);

    m_recherche = part;
    const qint64 ticket = FSearch.BeginRequest();
    m_ticket = ticket;
    m_enCours = true;
    if (equivalents)
        m_saisieRecherche->secondPassStarted(ticket);
    else
        m_saisieRecherche->searchStarted();
    ++m_lancees;
    FArticleORTimer->stop();
    Article_OR->Close();
    // The former reader is dropped with its request, which the server cancels.
    G_Article->setServerQuery(m_lecture.get(), part.sql, part.params, QStringLiteral("Designation;Ref"));
    ui::GridServerModel* m = G_Article->serverModel();
    m->setPageSize(LignesParPage);
    m->setMaxCachedPages(8);
    connect(m, &ui::GridServerModel::pageLoaded, this, [this, ticket](int first, int) {
        if (first == 0 && ticket == m_ticket && m_enCours) premieresLignes();
    });
    connect(m, &ui::GridServerModel::failed, this, [this, ticket] {
        if (ticket == m_ticket) m_enCours = false;
    });
}

void TF_Article::premieresLignes() {
    m_enCours = false;
    const int lignes = G_Article->serverModel()->rowCount();
    // Nothing in stock: the articles without stock that have a stocked equivalent.
    if (m_saisieRecherche->secondPassDue(m_ticket, lignes,
                                         !Stock_Null->isChecked() && m_refOR.Rech_Ref_OR() &&
                                             !Recherche1->text().trimmed().isEmpty())) {
        lancer(true);
        return;
    }
    QTableView* v = G_Article->view();
    if (lignes > 0 && !v->currentIndex().isValid()) {
        const int col = std::max(v->horizontalHeader()->logicalIndex(0), 0);
        v->selectionModel()->setCurrentIndex(v->model()->index(0, col),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    equivalentsTimer();
    emit rechercheTerminee(lignes);
}

void TF_Article::equivalentsTimer() {
    if (m_refOR.Rech_Ref_OR()) Article_OR->Close();
    FArticleORTimer->start();
}

QString TF_Article::RefCourante() const {
    const ui::GridServerModel* m = G_Article ? G_Article->serverModel() : nullptr;
    const int row = G_Article ? G_Article->currentRow() : -1;
    if (!m || row < 0) return {};
    return m->value(G_Article->datasetRowOfShown(row), QStringLiteral("Ref")).toString();
}

QStringList TF_Article::RefsSelectionnees() const {
    QStringList refs;
    const ui::GridServerModel* m = G_Article->serverModel();
    if (!m) return refs;
    for (int row : G_Article->selectedRows()) {
        const QString ref = m->value(row, QStringLiteral("Ref")).toString();
        if (!ref.isEmpty() && !refs.contains(ref)) refs << ref;
    }
    return refs;
}

void TF_Article::Synchroniser() {
    FArticleORTimer->stop();
    // The article as it is now, not as it was when the row was reached.
    Article->Close();
    ouvrirDetails();
}

void TF_Article::ouvrirDetails() {
    const QString ref = RefCourante();
    auto ouvrir = [&ref](db::Dataset* d, const QString& param, const QVariant& v) {
        if (d->Active() && d->ParamByName(param).Value == v && !v.isNull()) return;
        d->Close();
        if (ref.isEmpty() || !d->connection()) return;
        d->ParamByName(param).setValue(v);
        d->Open();
    };
    if (ref.isEmpty()) {
        for (db::Dataset* d : {Article, Article_OR, Article_Lot, Article_Prix_Qte})
            d->Close();
        m_refDetails.clear();
        return;
    }
    if (ref != m_refDetails) {
        for (db::Dataset* d : {Article, Article_Lot, Article_Prix_Qte})
            d->Close();
    }
    m_refDetails = ref;
    ouvrir(Article, QStringLiteral("Ref"), ref);
    if (m_modeLots) ouvrir(Article_Lot, QStringLiteral("Ref"), ref);
    ouvrir(Article_Prix_Qte, QStringLiteral("Ref"), ref);
    if (m_refOR.Rech_Ref_OR() && Article->Active() && !Article->IsEmpty()) {
        const QString sql = TArticle_Liste::SqlArticle_OR(Stock_Null->isChecked());
        if (Article_OR->SQL() != sql) Article_OR->setSQL(sql);
        Article_OR->Close();
        Article_OR->ParamByName(QStringLiteral("Ref_OR"))
            .setValue(Article->FieldByName(QStringLiteral("Ref_OR"))->Value());
        Article_OR->Open();
    }
}

void TF_Article::RefreshFor(const QString& ATable) {
    if (ATable.compare(QLatin1String("Article"), Qt::CaseInsensitive) != 0) return;
    if (Article_Lot->Active()) data::TDATA_EV::RefreshDataSet(Article_Lot);
    if (ui::GridServerModel* m = G_Article->serverModel()) m->refresh();
    for (db::Dataset* d : {Article, Article_OR, Article_Prix_Qte})
        if (d->Active()) data::TDATA_EV::RefreshDataSet(d);
}

bool TF_Article::EnterPassesThrough() const {
    // Enter searches in barcode mode, and opens the article in the grid. The window's own
    // focus widget, which keys go to even while another window is active.
    const QWidget* f = window()->focusWidget();
    return f && (f == Recherche1 || f == G_Article->view());
}

void TF_Article::AjoutterClick() {
    if (!data::Data1) return;
    data::Data1->Ajouter_Modifier_Article(true, QString());
    if (ui::GridServerModel* m = G_Article->serverModel()) m->refresh();
}

void TF_Article::ModifierClick() {
    const QString ref = RefCourante();
    if (ref.isEmpty() || !data::Data1) return;
    data::Data1->Ajouter_Modifier_Article(false, ref);
    if (ui::GridServerModel* m = G_Article->serverModel()) m->refresh();
    G_Article->view()->setFocus();
}

void TF_Article::SupprimerClick() {
    const QString ref = RefCourante();
    if (ref.isEmpty() || !data::Data1) return;
    db::Connection& c = data::Data1->C1;
    auto* existe = new db::Dataset(this, &c);
    existe->setObjectName(QStringLiteral("Article_Operation_Existe"));
    std::unique_ptr<db::Dataset> garde(existe);
    existe->setSQL(TArticle_Liste::SqlArticle_Operation_Existe());
    existe->ParamByName(QStringLiteral("Ref")).setValue(ref);
    existe->Open();
    if (!existe->IsEmpty()) {
        ui::ShowMessage(QStringLiteral("Article Utilisé"), this);
        TF_Avont_Supprimer_Article liste(this, existe);
        ui::FinishForm(&liste);
        liste.exec();
        return;
    }
    existe->Close();
    if (!ui::Confirm(QStringLiteral("Confirmez la Suppression ?"), QStringLiteral("Confirmation"), this))
        return;
    if (!ui::Confirm(QStringLiteral("Confirmez la Suppression ?"), QStringLiteral("Confirmation"), this))
        return;
    TArticle_Liste::Supprimer(c, ref);
    if (ui::GridServerModel* m = G_Article->serverModel()) m->refresh();
}

void TF_Article::B_HistoriqueClick() {
    const QString ref = RefCourante();
    if (!ref.isEmpty() && data::Data1) data::Data1->Article_Operation(ref, false);
}

void TF_Article::CommanderClick() {
    const QString ref = RefCourante();
    if (!ref.isEmpty() && data::Data1) data::Data1->Commander_Qte(ref, QString(), true);
}

void TF_Article::Derniere_EntreeClick() {
    const QString ref = RefCourante();
    if (ref.isEmpty() || !data::Data1 || !data::Data1->Dernire_Entree) return;
    TF_Derniere_Entree d(this);
    d.Ref1 = ref;
    ui::FinishForm(&d);
    d.exec();
}

void TF_Article::ImageClick() {
    Synchroniser();
    TF_Info_Article* i = F_Info_Article();
    if (!i) return;
    i->setD(Article);
    if (!i->isVisible()) i->show();
}

void TF_Article::Sauvegarder_GridClick() {
    if (!data::Data1) return;
    data::TSauvgardeGridStore store(data::Data1->C1);
    G_Article->saveTo(store, objectName(), windowTitle());
}

void TF_Article::Restaurer_GridClick() {
    if (!data::Data1) return;
    data::TSauvgardeGridStore store(data::Data1->C1);
    G_Article->restoreFrom(store, objectName(), windowTitle(), true);
}

void TF_Article::Rechercher_GoogleClick() {
    const QString ref = RefCourante();
    if (!ref.isEmpty()) data::RechercheGooglePhoto(ref);
}

void TF_Article::chargerSites() {
    for (QAction* a : Sites)
        delete a;
    Sites.clear();
    const QStringList noms = TSites_Recherche::Noms(data::Data1 ? data::Data1->Sites_Recherche : nullptr);
    for (int r = 0; r < noms.size(); ++r) {
        const QString& caption = noms[r];
        auto* a = Rechercher_Google_Menu->addAction(caption);
        a->setObjectName(QStringLiteral("Site_%1").arg(r + 1));
        connect(a, &QAction::triggered, this, [this, caption] { SiteClick(caption); });
        Sites << a;
    }
}

void TF_Article::SiteClick(const QString& Name_Grid) {
    Synchroniser();
    db::Dataset* ds = data::Data1 ? data::Data1->Sites_Recherche : nullptr;
    if (!ds || !ds->Active() || !Article->Active() || Article->IsEmpty()) return;
    QString nom = Name_Grid;
    nom.remove(QLatin1Char('&'));
    if (!ds->Locate(QStringLiteral("Name_Grid"), {nom}, true)) return;
    const QString modele = ds->FieldByName(QStringLiteral("Configuration"))->AsString();
    const QString ref = Article->FieldByName(QStringLiteral("Ref"))->AsString().trimmed();
    const QString refOR = Article->FieldByName(QStringLiteral("Ref_OR"))->AsString().trimmed();
    // The browser takes the first page before the second comes.
    QTimer::singleShot(50, this, [modele, ref, refOR] {
        if (!ref.isEmpty()) TSites_Recherche::Ouvrir(modele, ref);
        if (!refOR.isEmpty()) TSites_Recherche::Ouvrir(modele, refOR);
    });
}

void TF_Article::Basculer_G2() {
    if (!data::Data1) return;
    data::Data1->G2_Ref_OR = !data::Data1->G2_Ref_OR;
    G2->setVisible(data::Data1->G2_Ref_OR);
}

void TF_Article::GrouperClick() {
    grouper(false);
}

void TF_Article::Grouper_Avec_PhotoClick() {
    grouper(true);
}

void TF_Article::grouper(bool avecPhoto) {
    if (!data::Data1) return;
    if (!ui::Confirm(QStringLiteral("Confirmez le Regroupement ?"), QStringLiteral("Confirmation"), this))
        return;
    const QStringList refs = RefsSelectionnees();
    if (refs.size() < 2) return ui::ShowMessage(QStringLiteral("Nombre Record <=1"), this);
    switch (TArticle_Liste::Grouper(data::Data1->C1, refs, avecPhoto)) {
    case TArticle_Liste::Groupement::TropPeu:
        return ui::ShowMessage(QStringLiteral("Nombre Record <=1"), this);
    case TArticle_Liste::Groupement::SansOEM:
        return ui::ShowMessage(avecPhoto
                                   ? QStringLiteral("Il N'existe Pas Reg_OR")
                                   : QStringLiteral("Aucune Ref OR trouvée, Ref OEM doit être présente dans "
                                                    "les champs 'Ref' et 'Ref OR'"),
                               this);
    case TArticle_Liste::Groupement::Fait:
        break;
    }
    if (ui::GridServerModel* m = G_Article->serverModel()) m->refresh();
    ui::ShowMessage(QStringLiteral("T E R M I N E R ."), this);
}

void TF_Article::cxButton2Click() {
    if (!Article_Prix_Qte->Active()) Synchroniser();
    if (!Article_Prix_Qte->Active()) return;
    int num = 0;
    QVariant qteMax = 0;
    if (!Article_Prix_Qte->IsEmpty()) {
        Article_Prix_Qte->Last();
        num = Article_Prix_Qte->FieldByName(QStringLiteral("Num"))->AsInteger();
        qteMax = Article_Prix_Qte->FieldByName(QStringLiteral("Qte_Max"))->Value();
    }
    Article_Prix_Qte->Append();
    Article_Prix_Qte->FieldByName(QStringLiteral("Num"))->setValue(num + 1);
    Article_Prix_Qte->FieldByName(QStringLiteral("Ref"))->setValue(m_refDetails);
    Article_Prix_Qte->FieldByName(QStringLiteral("Qte_Min"))->setValue(qteMax.toString().toDouble() + 1);
    GG2->view()->setFocus();
}

void TF_Article::cxButton4Click() {
    if (!Article_Prix_Qte->Active() || Article_Prix_Qte->IsEmpty()) return;
    if (!ui::Confirm(QStringLiteral("Confirmez la Suppression ?"), QStringLiteral("Confirmation"), this))
        return;
    if (!ui::Confirm(QStringLiteral("Confirmez la Suppression ?"), QStringLiteral("Confirmation"), this))
        return;
    Article_Prix_Qte->Delete();
}

bool TF_Article::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        // Enter moves on, except in the search box, where it searches.
        if (o == Recherche1 && shell::F_PRINCIPAL)
            shell::F_PRINCIPAL->edit_observation_P = e->type() == QEvent::FocusIn;
        // Entering the list or the equivalents binds the side windows to their article.
        if (e->type() == QEvent::FocusIn && (o == G_Article->view() || o == G2->view())) {
            db::Dataset* d = o == G2->view() ? Article_OR : Article;
            if (TF_Info_Article* i = F_Info_Article()) i->setD(d);
            if (TF_Prix_ACHAT* p = F_Prix_ACHAT()) p->setD(d);
        }
        return QWidget::eventFilter(o, e);
    }
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* ke = static_cast<QKeyEvent*>(e);
    const int k = ke->key();
    if (k == Qt::Key_F10) {
        B_HistoriqueClick();
        return true;
    }
    if (k == Qt::Key_F5) {
        AjoutterClick();
        return true;
    }
    if (k == Qt::Key_S && ke->modifiers() == Qt::ControlModifier) {
        Stock_Null->click();
        return true;
    }
    if (k == Qt::Key_G && ke->modifiers() == Qt::ControlModifier) {
        Basculer_G2();
        return true;
    }
    if (o == Recherche1) {
        if (k == Qt::Key_Escape) {
            Recherche1->clear();
            if (!Code_Barre1) m_saisieRecherche->schedule();
            return true;
        }
        if (k == Qt::Key_Down) {
            G_Article->view()->setFocus();
            return true;
        }
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && Code_Barre1) {
            // The leading blank lets the code be found anywhere in Code_Barre.
            if (!Recherche1->text().startsWith(QLatin1Char(' ')))
                Recherche1->setText(QStringLiteral(" ") + Recherche1->text());
            Rechercher();
            return true;
        }
    } else if (o == G_Article->view()) {
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            ModifierClick();
            return true;
        }
        if (k == Qt::Key_Escape) {
            Recherche1->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TF_Article::G_LotDblClick() {
    if (!data::Data1 || !data::Data1->Modifier_Qte || !Article_Lot->Active() || Article_Lot->IsEmpty())
        return;
    ModifierLot(this, Article_Lot, Article);
}

} // namespace korvel::catalogue
