#include "catalogue/U_Liste_Inventaire.h"
#include "catalogue/U_Derniere_Entree.h"
#include "catalogue/U_Info_Article.h"
#include "catalogue/U_Lecture.h"
#include "catalogue/U_Liste_Inventaire_Regles.h"
#include "catalogue/U_Saisie_Inventaire.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Navigation.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SearchBinding.h"
#include "platform/ui/TabTheme.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace korvel::catalogue {

namespace {

db::Connection* c1() {
    return data::Data1 ? &data::Data1->C1 : nullptr;
}

bool modeLots() {
    return data::Parametres().Mode_Lots();
}

QString valeurTexte(const db::Dataset* ds, const QString& champ) {
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    const db::Field* f = ds->FindField(champ);
    return f ? f->AsString() : QString();
}

void exporter(QWidget* owner, ui::Grid* g, const QString& nom) {
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_T_EXEL"), owner));
    if (w)
        QMetaObject::invokeMethod(w.get(), "sam_ExportGridToXLSX", Q_ARG(QString, nom),
                                  Q_ARG(korvel::ui::Grid*, g));
}

} // namespace

TF_Liste_Inventaire::TF_Liste_Inventaire(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Liste_Inventaire"));
    setWindowTitle(QStringLiteral("INVENTAIRE"));
    FLots = modeLots();

    Liste_Inventaire = new db::Dataset(this, c1());
    Liste_Inventaire->setObjectName(QStringLiteral("Liste_Inventaire"));
    Liste_Inventaire->setSQL(TInventaire::SqlListe());
    Liste_Inventaire->setUpdateTable(QStringLiteral("Liste_Inventaire"));
    Liste_Inventaire->setKeyFields(QStringLiteral("Datep"));
    Liste_Inventaire_Lig = new db::Dataset(this, c1());
    Liste_Inventaire_Lig->setObjectName(QStringLiteral("Liste_Inventaire_Lig"));
    Liste_Inventaire_Lig->setSQL(TInventaire::SqlLignes());
    Liste_Inventaire_Lig->setUpdateTable(QStringLiteral("Liste_Inventaire_Lig"));
    Liste_Inventaire_Lig->setKeyFields(QStringLiteral("Datep;Ref;N_Lot;Peremp;Prix_Achat;Taxe_tva"));
    Article = new db::Dataset(this, c1());
    Article->setObjectName(QStringLiteral("Article"));
    Article->setUpdateTable(QStringLiteral("Article"));
    Article->setKeyFields(FLots ? QStringLiteral("Ref;N_Lot;Peremp;Prix_Achat;Taxe_tva")
                                : QStringLiteral("Ref"));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    secPC = new QTabWidget(this);
    secPC->setObjectName(QStringLiteral("secPC"));
    lay->addWidget(secPC);
    buildListe();
    buildInventaire();
    buildMenus();
    ui::ApplyFormTabTheme(secPC);

    if (FLots) ajouterColonnesLots();

    G_Liste_Inventaire->setDataset(Liste_Inventaire);
    G_Liste_Inventaire_Lig->setDataset(Liste_Inventaire_Lig);
    G_Article->setDataset(Article);
    G_Article->RowStyle = [this](int row) -> const ui::GridStyle* {
        if (!Article->Active() || row < 0 || row >= Article->RecordCount()) return nullptr;
        const int i = Article->fieldNames().indexOf(QStringLiteral("Ref_1"));
        const QVariant v = i >= 0 ? Article->valueAt(row, i) : QVariant();
        return v.toString().trimmed().isEmpty() ? nullptr
                                                : ui::sharedGridStyle(QStringLiteral("Style_Etat_Valider"));
    };

    connecter();
    connect(secPC, &QTabWidget::currentChanged, this, [this] { appliquerEtat(); });
    connect(G_Liste_Inventaire->view(), &QAbstractItemView::doubleClicked, this,
            &TF_Liste_Inventaire::OuvrirClick);
    connect(G_Article->view(), &QAbstractItemView::doubleClicked, this, [this] {
        if (B_Saisie->isEnabled()) SaisieClick();
    });
    Recherche1->installEventFilter(this);
    G_Article->view()->installEventFilter(this);
    G_Liste_Inventaire_Lig->view()->installEventFilter(this);
    appliquerEtat();
}

// One row per lot: its number, expiry and VAT beside the reference.
void TF_Liste_Inventaire::ajouterColonnesLots() {
    for (ui::Grid* g : {G_Article, G_Liste_Inventaire_Lig}) {
        const QString v = g->objectName();
        int pos = 1;
        for (const auto& [champ, titre, largeur] :
             {std::tuple{QStringLiteral("N_Lot"), QStringLiteral("N° Lot"), 90},
              std::tuple{QStringLiteral("Peremp"), QStringLiteral("Péremption"), 100},
              std::tuple{QStringLiteral("Taxe_tva"), QStringLiteral("TVA"), 55}}) {
            ui::GridColumn* c = g->addColumn(v + champ, champ, titre);
            c->setReadOnly(true);
            c->setWidth(largeur);
            c->setAlignment(Qt::AlignCenter);
            g->setColumnIndex(c, pos++);
        }
    }
    G_Liste_Inventaire_Lig->column(QStringLiteral("G_Liste_Inventaire_LigRayon"))->setVisible(false);
}

// The search, the buttons and the lists' arrivals.
void TF_Liste_Inventaire::connecter() {
    saisieRecherche = new ui::SearchBinding(
        nullptr, DelaiRechercheMs, [this] { FSearchTimerTimer(); }, this);
    connect(Recherche1, &QLineEdit::textChanged, this, &TF_Liste_Inventaire::Recherche1Change);
    connect(Recherche1, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString u = t.toUpper();
        if (u != t) {
            const int pos = Recherche1->cursorPosition();
            Recherche1->setText(u);
            Recherche1->setCursorPosition(pos);
        }
    });
    connect(Stock_Null, &QCheckBox::clicked, this, &TF_Liste_Inventaire::Stock_NullClick);
    connect(Top_Ligne, &QLineEdit::textEdited, this, &TF_Liste_Inventaire::Top_LigneChange);
    connect(B_Nouvel, &QPushButton::clicked, this, &TF_Liste_Inventaire::NouvelClick);
    connect(B_Ouvrir, &QPushButton::clicked, this, &TF_Liste_Inventaire::OuvrirClick);
    connect(B_Saisie, &QPushButton::clicked, this, &TF_Liste_Inventaire::SaisieClick);
    connect(B_Cloture_Inventaire, &QPushButton::clicked, this, &TF_Liste_Inventaire::ClotureClick);
    connect(B_Supprimer_Inventaire, &QPushButton::clicked, this, &TF_Liste_Inventaire::SupprimerClick);
    connect(B_Tous, &QPushButton::clicked, this, &TF_Liste_Inventaire::TousClick);
    connect(B_Non_Inv, &QPushButton::clicked, this, &TF_Liste_Inventaire::NonInvClick);
    connect(B_Excel, &QPushButton::clicked, this, &TF_Liste_Inventaire::ExcelClick);
    connect(B_Excel_Stats, &QPushButton::clicked, this, &TF_Liste_Inventaire::ExcelStatsClick);
    connect(Liste_Inventaire, &db::Dataset::currentChanged, this,
            &TF_Liste_Inventaire::Liste_InventaireAfterScroll);
    connect(Liste_Inventaire, &db::Dataset::opened, this, [this] {
        if (!m_datepVoulu.isValid() || !Liste_Inventaire->Locate(QStringLiteral("Datep"), {m_datepVoulu}))
            Liste_Inventaire->Last();
        m_datepVoulu = {};
        Liste_InventaireAfterScroll();
    });
    connect(Article, &db::Dataset::currentChanged, this, &TF_Liste_Inventaire::ArticleAfterScroll);
    connect(Article, &db::Dataset::opened, this, [this] {
        FSearching = false;
        FBusy = false;
        placerLigne();
    });
    connect(Article, &db::Dataset::openFailed, this, [this](const db::DbError& e) {
        FSearching = false;
        FBusy = false;
        // A search given up for a newer one, or for the screen's closing, ends silently.
        if (FSearchAborted || e.isCancelled()) {
            FSearchAborted = false;
            return;
        }
        ui::ShowError(e.message(), this);
    });
    connect(Liste_Inventaire_Lig, &db::Dataset::opened, this, &TF_Liste_Inventaire::placerLigne);
}

TF_Liste_Inventaire::~TF_Liste_Inventaire() {
    // The grids and their lists go before the connection they read on; what they were
    // reading is given up without a word.
    for (db::Dataset* d : {Article, Liste_Inventaire_Lig, Liste_Inventaire})
        d->disconnect(this);
    delete G_Article;
    delete G_Liste_Inventaire_Lig;
    delete G_Liste_Inventaire;
    delete Article;
    delete Liste_Inventaire_Lig;
    delete Liste_Inventaire;
}

void TF_Liste_Inventaire::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Liste_Inventaire::FormShow() {
    if (!c1() || !c1()->isOpen()) return;
    m_lecture = ConnexionLecture();
    // Asked once, before any list runs on it.
    m_ordreCodePoint = m_lecture->sortsTextByCodePoint();
    for (db::Dataset* d : {Liste_Inventaire, Liste_Inventaire_Lig, Article})
        d->setConnection(m_lecture.get());
    data::TData1& d = *data::Data1;
    B_Cloture_Inventaire->setVisible(d.B_Cloture_Inventaire == 1);
    B_Supprimer_Inventaire->setVisible(d.B_Supprimer_Inventaire == 1);
    B_Excel->setVisible(d.Export_XLS);
    B_Excel_Stats->setVisible(d.Export_XLS);
    for (QMenu* m : {Menu_Article, Menu_Lig})
        for (QAction* a : m->actions())
            if (a->objectName().startsWith(QLatin1String("Exporter")))
                a->setEnabled(d.Export_XLS);
            else if (a->objectName().startsWith(QLatin1String("Derniere_Entree")))
                a->setEnabled(d.Dernire_Entree); // the lines' entry too: it shows the same purchases

    const data::TParametres_Societe par(d.Societe_Parametres);
    {
        const QSignalBlocker b(Top_Ligne);
        Top_Ligne->setText(QString::number(par.TOP_Ligne().value_or(0)));
    }
    for (int i = 1; i <= 10; ++i)
        if (ui::GridColumn* c =
                G_Article->column(QStringLiteral("G_ArticlePrix_%1").arg(i, 2, 10, QLatin1Char('0'))))
            c->setCaption(par.Libelle_Prix(i));
    Liste_Inventaire->OpenAsync();
    MAJ_Stats();
}

QDateTime TF_Liste_Inventaire::DatepCourant() const {
    if (!Liste_Inventaire->Active() || Liste_Inventaire->IsEmpty()) return {};
    return Liste_Inventaire->FieldByName(QStringLiteral("Datep"))->Value().toDateTime();
}

bool TF_Liste_Inventaire::InventaireOuvert() const {
    return DatepCourant().isValid() && !Liste_Inventaire->isEditing() &&
           Liste_Inventaire->FieldByName(QStringLiteral("Cloture"))->AsInteger() == 0;
}

void TF_Liste_Inventaire::appliquerEtat() {
    const bool ouvert = InventaireOuvert();
    B_Saisie->setEnabled(ouvert);
    B_Cloture_Inventaire->setEnabled(ouvert);
    const QDateTime d = DatepCourant();
    invDate->setText(d.isValid() ? QStringLiteral("Inventaire : ") + d.toString(QStringLiteral("dd/MM/yyyy"))
                                 : QStringLiteral("Inventaire"));
}

void TF_Liste_Inventaire::Liste_InventaireAfterScroll() {
    appliquerEtat();
    ouvrirLignes();
    if (DatepCourant().isValid() &&
        (!Article->Active() ||
         Article->ParamByName(QStringLiteral("Datep")).Value.toDateTime() != DatepCourant()))
        rechercher();
    MAJ_Stats();
}

void TF_Liste_Inventaire::ouvrirLignes() {
    const QDateTime d = DatepCourant();
    Liste_Inventaire_Lig->ParamByName(QStringLiteral("Datep"))
        .setValue(d.isValid() ? QVariant(d) : QVariant());
    Liste_Inventaire_Lig->OpenAsync();
}

QString TF_Liste_Inventaire::topTexte() const {
    return Top_Ligne->text();
}

void TF_Liste_Inventaire::Recherche1Change() {
    if (Top_Ligne->text().isEmpty()) Top_Ligne->setText(QStringLiteral("0"));
    // A running search gives way to the newer keystroke; its end is silent.
    if (FSearching) {
        FSearchAborted = true;
        Article->CancelOpen();
        FSearching = false;
        FBusy = false;
    }
    saisieRecherche->schedule();
}

void TF_Liste_Inventaire::FSearchTimerTimer() {
    saisieRecherche->cancel();
    if (!FSearching) rechercher();
}

void TF_Liste_Inventaire::rechercher() {
    if (FBusy || FSearching || !m_lecture || !m_lecture->isOpen()) return;
    data::TSmartSearchArgs a;
    a.ABaseSQL = TInventaire::SqlArticle(FLots);
    a.ASearchText = Recherche1->text();
    bool ok = false;
    a.ATopRows = Top_Ligne->text().toLongLong(&ok);
    if (!ok) a.ATopRows = 0;
    a.AIncludeZeroStock = Stock_Null->isChecked();
    a.AExtraFilter = data::Data1->Filter_Article_user;
    a.ADirectMatch = true;
    a.ACodePointOrder = m_ordreCodePoint;
    db::QueryPart part = data::TSmartSearch::Build(a);
    // A limit of 0 lists nothing.
    if (a.ATopRows == 0) part.sql += QStringLiteral(" LIMIT 0");
    FSearch.BeginRequest();
    if (Article->isEditing()) Article->Cancel();
    if (part.sql != Article->SQL()) Article->setSQL(part.sql);
    for (const auto& [name, value] : part.params)
        if (Article->hasParam(name)) Article->ParamByName(name).setValue(value);
    const QDateTime d = DatepCourant();
    Article->ParamByName(QStringLiteral("Datep")).setValue(d.isValid() ? QVariant(d) : QVariant());
    FBusy = FSearching = true;
    Article->OpenAsync();
}

void TF_Liste_Inventaire::ouvrirArticles(const QString& sql) {
    if (!m_lecture || !m_lecture->isOpen()) return;
    if (FSearching) {
        FSearchAborted = true;
        Article->CancelOpen();
    }
    Article->Close();
    Article->setSQL(sql);
    const QDateTime d = DatepCourant();
    Article->ParamByName(QStringLiteral("Datep")).setValue(d.isValid() ? QVariant(d) : QVariant());
    FBusy = FSearching = true;
    Article->OpenAsync();
}

void TF_Liste_Inventaire::TousClick() {
    ouvrirArticles(TInventaire::SqlArticle(FLots) + QStringLiteral(" ORDER BY A.Designation LIMIT 99999999"));
}

void TF_Liste_Inventaire::NonInvClick() {
    ouvrirArticles(TInventaire::SqlArticleNonInv(FLots));
}

void TF_Liste_Inventaire::Stock_NullClick() {
    if (Top_Ligne->text().isEmpty()) Top_Ligne->setText(QStringLiteral("0"));
}

void TF_Liste_Inventaire::Top_LigneChange() {
    if (Top_Ligne->text().isEmpty()) {
        Top_Ligne->setText(QStringLiteral("0"));
        Top_Ligne->selectAll();
    }
}

void TF_Liste_Inventaire::MAJ_Stats() {
    const QDateTime d = DatepCourant();
    if (!d.isValid() || !c1() || !c1()->isOpen()) {
        Stats->setText(QStringLiteral("INVENTAIRE"));
        return;
    }
    try {
        const db::Result r = c1()->exec(TInventaire::SqlStats(), {{QStringLiteral("D"), d}});
        Stats->setText(TInventaire::TexteStats(r.value(0, QStringLiteral("Nb")).toInt(),
                                               Money::fromVariant(r.value(0, QStringLiteral("Val_Inv"))),
                                               Money::fromVariant(r.value(0, QStringLiteral("Val_Stock")))));
    } catch (const db::DbError&) {
        // The bar is informative: a failed count leaves its plain title.
        Stats->setText(QStringLiteral("INVENTAIRE"));
    }
}

void TF_Liste_Inventaire::ArticleAfterScroll() {
    if (!FBusy) placerLigne();
}

void TF_Liste_Inventaire::placerLigne() {
    if (FBusy || !Liste_Inventaire_Lig->Active() || !Article->Active() || Article->IsEmpty()) return;
    const QDateTime d = DatepCourant();
    if (FLots)
        Liste_Inventaire_Lig->Locate(QStringLiteral("Datep;Ref;N_Lot;Peremp;Taxe_tva"),
                                     {d, Article->FieldValues(QStringLiteral("Ref")),
                                      Article->FieldValues(QStringLiteral("N_Lot")),
                                      Article->FieldValues(QStringLiteral("Peremp")),
                                      Article->FieldValues(QStringLiteral("Taxe_tva"))},
                                     true);
    else
        Liste_Inventaire_Lig->Locate(QStringLiteral("Datep;Ref"),
                                     {d, Article->FieldValues(QStringLiteral("Ref"))}, true);
}

void TF_Liste_Inventaire::NouvelClick() {
    if (!c1()) return;
    const TInventaire::Nouvel n = TInventaire::NouvelInventaire(*c1());
    if (!n.cree) {
        ui::ShowMessage(TInventaire::MessageDejaOuvert(n.Description), this);
        return;
    }
    secPC->setCurrentWidget(Inventaire);
    m_datepVoulu = n.Datep;
    Liste_Inventaire->OpenAsync();
}

void TF_Liste_Inventaire::OuvrirClick() {
    secPC->setCurrentWidget(Inventaire);
}

void TF_Liste_Inventaire::SaisieClick() {
    if (!InventaireOuvert() || !Article->Active() || Article->IsEmpty()) return;
    std::unique_ptr<TF_Saisie_Inventaire> f(new TF_Saisie_Inventaire(this));
    f->Owner_Liste = this;
    // Translated as designed first: the row's texts and the lot in the caption come after.
    ui::FinishForm(f.get());
    f->Preparer();
    f->exec();
    f.reset();
    MAJ_Stats();
    Recherche1->setFocus();
    Recherche1->selectAll();
}

void TF_Liste_Inventaire::ClotureClick() {
    const QDateTime d = DatepCourant();
    if (!d.isValid() || !c1()) return;
    if (Liste_Inventaire->FieldByName(QStringLiteral("Cloture"))->AsInteger() == 1) {
        ui::ShowMessage(QStringLiteral("Inventaire déjà clôturé."), this);
        return;
    }
    // Every uncounted article goes to 0: the user is told how many and what they are worth.
    const QString question = TInventaire::MessageCloture(TInventaire::NonComptesCloture(*c1(), FLots, d));
    if (!ui::Confirm(question, QStringLiteral("Confirmation"), this)) return;
    // A backup first; the closing goes on whatever its outcome.
    const QString dossier = data::Data1->ArchiveDefaultDir();
    if (!dossier.isEmpty()) data::Data1->Sauvgarger_Base_MSSQL(dossier + QLatin1Char('/'));
    try {
        TInventaire::Cloturer(*c1(), FLots, data::Data1->currentUser());
        ui::ShowMessage(QStringLiteral("Clôture terminée."), this);
    } catch (const db::DbError& e) {
        ui::ShowError(QStringLiteral("Erreur pendant la clôture : ") + e.message(), this);
    }
    Relire();
    MAJ_Stats();
}

void TF_Liste_Inventaire::SupprimerClick() {
    const QDateTime d = DatepCourant();
    if (!d.isValid() || !c1()) return;
    if (Liste_Inventaire->FieldByName(QStringLiteral("Cloture"))->AsInteger() == 1) {
        ui::ShowMessage(QStringLiteral("Inventaire Déjà Clôturé"), this);
        return;
    }
    if (!ui::Confirm(QStringLiteral("Confirmez la suppression de cet inventaire ?"),
                     QStringLiteral("Confirmation"), this))
        return;
    TInventaire::Supprimer(*c1(), d);
    Liste_Inventaire->OpenAsync();
}

void TF_Liste_Inventaire::ExcelClick() {
    exporter(this, G_Article, QStringLiteral("Articles"));
}

void TF_Liste_Inventaire::ExcelStatsClick() {
    exporter(this, G_Liste_Inventaire_Lig, QStringLiteral("Inventaire"));
}

QString TF_Liste_Inventaire::refCourante(bool lignes) const {
    return valeurTexte(lignes ? Liste_Inventaire_Lig : Article, QStringLiteral("Ref"));
}

void TF_Liste_Inventaire::CommanderClick() {
    const bool lignes = sender() && sender()->objectName().endsWith(QLatin1Char('2'));
    const QString ref = refCourante(lignes);
    if (!ref.isEmpty()) data::Data1->Commander_Qte(ref, QString(), true);
}

void TF_Liste_Inventaire::Derniere_EntreeClick() {
    const bool lignes = sender() && sender()->objectName().endsWith(QLatin1Char('2'));
    const QString ref = refCourante(lignes);
    if (ref.isEmpty() || !data::Data1 || !data::Data1->Dernire_Entree) return;
    TF_Derniere_Entree d(this);
    d.Ref1 = ref;
    ui::FinishForm(&d);
    d.exec();
}

void TF_Liste_Inventaire::PhotoClick() {
    const bool lignes = sender() && sender()->objectName().endsWith(QLatin1Char('2'));
    TF_Info_Article* i = F_Info_Article();
    if (!i) return;
    i->setD(lignes ? Liste_Inventaire_Lig : Article);
    if (!i->isVisible()) i->show();
}

void TF_Liste_Inventaire::HistoriqueClick() {
    const bool lignes = sender() && sender()->objectName().endsWith(QLatin1Char('2'));
    const QString ref = refCourante(lignes);
    if (!ref.isEmpty()) data::Data1->Article_Operation(ref, false);
}

void TF_Liste_Inventaire::AjouterArticleClick() {
    data::Data1->Ajouter_Modifier_Article(true, QString());
}

void TF_Liste_Inventaire::ModifierArticleClick() {
    const bool lignes = sender() && sender()->objectName().endsWith(QLatin1Char('2'));
    const QString ref = refCourante(lignes);
    if (!ref.isEmpty()) data::Data1->Ajouter_Modifier_Article(false, ref);
}

void TF_Liste_Inventaire::Relire() {
    if (!m_lecture || !m_lecture->isOpen() || !Liste_Inventaire->Active()) return;
    // Read again without waiting: the rows shown stay until the new ones arrive, and the
    // inventory shown stays the current one.
    m_datepVoulu = DatepCourant();
    Liste_Inventaire->OpenAsync();
    if (Liste_Inventaire_Lig->Active()) Liste_Inventaire_Lig->OpenAsync();
    // A search under way gives way to this reading of the same list.
    if (Article->Active() && !Article->isEditing()) {
        FBusy = FSearching = true;
        Article->OpenAsync();
    }
}

void TF_Liste_Inventaire::RefreshFor(const QString& ATable) {
    for (const char* t : {"Article", "Liste_Inventaire", "Liste_Inventaire_Lig"})
        if (ATable.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) {
            Relire();
            return;
        }
}

bool TF_Liste_Inventaire::EnterPassesThrough() const {
    const QWidget* f = focusWidget();
    return f == Recherche1 || f == G_Article->view();
}

bool TF_Liste_Inventaire::eventFilter(QObject* o, QEvent* e) {
    // Entering a grid binds the photo window to its article.
    if (e->type() == QEvent::FocusIn && (o == G_Article->view() || o == G_Liste_Inventaire_Lig->view()))
        if (TF_Info_Article* i = F_Info_Article())
            i->setD(o == G_Article->view() ? Article : Liste_Inventaire_Lig);
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* ke = static_cast<QKeyEvent*>(e);
    const int k = ke->key();
    if (o == Recherche1) {
        if (k == Qt::Key_Escape) {
            Recherche1->clear();
            return true;
        }
        if (k == Qt::Key_Down || k == Qt::Key_Return || k == Qt::Key_Enter) {
            G_Article->view()->setFocus();
            return true;
        }
    } else if (o == G_Article->view()) {
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (B_Saisie->isEnabled()) SaisieClick();
            return true;
        }
        if (k == Qt::Key_Escape) {
            Recherche1->setFocus();
            Recherche1->selectAll();
            return true;
        }
    } else if (o == G_Liste_Inventaire_Lig->view()) {
        if (k == Qt::Key_Escape) {
            Recherche1->setFocus();
            Recherche1->selectAll();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace korvel::catalogue
