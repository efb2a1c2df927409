#include "documents/PanneauArticles.h"
#include "data/U_Data1_Grilles.h"
#include "data/U_SmartSearch.h"
#include "documents/U_Operation_Recherche.h"
#include "documents/U_Operation_Requetes.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Result.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/SearchBinding.h"
#include <QAbstractItemView>
#include <QFutureWatcher>
#include <QTableView>
#include <QTimer>
#include <QWidget>

namespace korvel::documents {

TPanneauArticles::TPanneauArticles(QWidget* ecran, TOpMode mode, int delaiSaisieMs,
                                   std::function<void()> rechercher, std::function<void()> ouvrirLies)
    : m_ecran(ecran), m_connexionRecherche(std::make_unique<db::Connection>()) {
    m_article = new db::Dataset(ecran, m_connexionRecherche.get());
    m_article->setObjectName(QStringLiteral("Article"));
    m_articleLot = new db::Dataset(ecran, m_connexionRecherche.get());
    m_articleLot->setObjectName(QStringLiteral("Article_Lot"));
    m_articleLot->setSQL(Requetes::Article_Lot());
    m_recherche = std::make_unique<TOperationRecherche>(m_article);
    m_recherche->setBaseSQL(data::TSmartSearch::SQLRecherche(Requetes::Q_Rech(mode), false));
    QObject::connect(m_recherche.get(), &TOperationRecherche::searchFailed, ecran,
                     [ecran](qint64, const db::DbError& e) { ui::ShowError(e.message(), ecran); });
    m_saisie = new ui::SearchBinding(nullptr, delaiSaisieMs, std::move(rechercher), ecran);
    m_minuterieLies = new QTimer(ecran);
    m_minuterieLies->setObjectName(QStringLiteral("FArticleORTimer"));
    m_minuterieLies->setSingleShot(true);
    m_minuterieLies->setInterval(250);
    QObject::connect(m_minuterieLies, &QTimer::timeout, ecran, std::move(ouvrirLies));
}

TPanneauArticles::~TPanneauArticles() {
    if (m_connexion) m_connexion->waitForFinished();
    m_recherche->Abandonner();
    m_recherche.reset();
    for (ui::Grid* g : m_grilles)
        g->setDataset(nullptr);
    for (db::Dataset* d : m_autres)
        delete d;
    delete m_articleLot;
    delete m_article;
    m_connexionRecherche.reset();
}

void TPanneauArticles::lireSurRecherche(db::Dataset* ds) {
    ds->setConnection(m_connexionRecherche.get());
    m_autres.push_back(ds);
}

void TPanneauArticles::montrerDans(std::initializer_list<ui::Grid*> grilles) {
    m_grilles.insert(m_grilles.end(), grilles.begin(), grilles.end());
}

bool TPanneauArticles::disponible() const {
    return !m_connexion && m_connexionRecherche->isOpen();
}

void TPanneauArticles::ouvrirConnexion(const db::ConnectionParams& params, std::function<void()> pret) {
    m_connexion = ui::openConnectionAway(m_ecran, *m_connexionRecherche, params,
                                         [this, pret = std::move(pret)](const QString& erreur) {
                                             m_connexion = nullptr;
                                             if (!erreur.isEmpty()) return ui::ShowError(erreur, m_ecran);
                                             pret();
                                         });
}

void TPanneauArticles::ouvrirLots() {
    if (!m_article->Active() || m_article->IsEmpty() || !disponible()) return;
    m_articleLot->Close();
    m_articleLot->ParamByName(QStringLiteral("Ref")).setValue(m_article->FieldByName("Ref")->AsString());
    m_articleLot->OpenAsync();
}

void TPanneauArticles::fermerLots() {
    if (m_articleLot->isExecuting()) m_articleLot->CancelOpen();
    m_articleLot->Close();
}

void TPanneauArticles::montrerLots(ui::Grid* grilleLot, bool voulu) {
    grilleLot->setVisible(voulu);
    if (voulu)
        ouvrirLots();
    else
        fermerLots();
}

void TPanneauArticles::prendreLot(bool prixDuLot, const std::function<void()>& charger) {
    TakeLotFromLotGrid(m_lot, LotCourant(*m_articleLot, prixDuLot));
    m_lot.FLotManuel = true;
    struct Reset {
        LotState& s;
        ~Reset() { s.FLotManuel = false; }
    } reset{m_lot};
    charger();
}

void TPanneauArticles::ajouterPrixInfo(ui::Grid* liste, const db::Dataset& parametres) {
    const QString base = data::Prix_Info_Elargir(m_recherche->baseSQL());
    if (base.isEmpty()) return;
    m_recherche->setBaseSQL(base);
    // The list's own text is each search's: before the first one, the base names the columns.
    if (m_article->SQL().trimmed().isEmpty()) m_article->setSQL(base);
    data::Prix_Info_Grille(m_article, liste, nullptr, parametres);
}

void TPanneauArticles::planifierLies() {
    m_minuterieLies->start();
}

std::vector<LotRow> LotsEnStock(db::Connection& c, const QString& ref) {
    std::vector<LotRow> out;
    const db::Result r = c.exec(Requetes::Article_Lot(), {{QStringLiteral("Ref"), ref}});
    const int n = r.columnIndex(QStringLiteral("N_Lot")), pe = r.columnIndex(QStringLiteral("Peremp")),
              pa = r.columnIndex(QStringLiteral("Prix_Achat")),
              tv = r.columnIndex(QStringLiteral("Taxe_tva")), q = r.columnIndex(QStringLiteral("Qte"));
    for (int i = 0; i < r.rowCount(); ++i) {
        LotRow l;
        l.Ref = ref;
        l.N_Lot = r.value(i, n).toString();
        l.Peremp = r.value(i, pe).toDate();
        l.Prix_Achat = Money::fromVariant(r.value(i, pa));
        l.Taxe_tva = Money::fromVariant(r.value(i, tv));
        l.Qte = Money::fromVariant(r.value(i, q));
        for (int k = 0; k < 10; ++k) {
            const int col = r.columnIndex(QStringLiteral("Prix_%1").arg(k + 1, 2, 10, QLatin1Char('0')));
            if (col >= 0 && !r.value(i, col).isNull())
                l.Prix[size_t(k)] = Money::fromVariant(r.value(i, col));
        }
        out.push_back(l);
    }
    return out;
}

data::TPrixVente PrixDuResultat(const db::Result& r, int row) {
    data::TPrixVente prix{};
    for (int k = 0; k < 10; ++k) {
        const int col = r.columnIndex(QStringLiteral("Prix_%1").arg(k + 1, 2, 10, QLatin1Char('0')));
        if (col >= 0) prix[size_t(k)] = Money::fromVariant(r.value(row, col));
    }
    return prix;
}

void LireArticleSurServeur(EntryContext& ctx, db::Connection& c, const std::optional<QString>& methode) {
    db::Connection* cx = &c;
    ctx.articleTaxeTva = [cx](const QString& ref) {
        return Money::fromVariant(
            cx->scalar(QStringLiteral("SELECT coalesce((SELECT Taxe_tva FROM Article WHERE Ref = :r), 0)"),
                       {{QStringLiteral("r"), ref}}));
    };
    if (!ctx.lotMode || !methode) return;
    ctx.appliquerPrixLot = [cx, methode = *methode, lot = ctx.prixVenteParLot](
                               const QString& ref, const QString& cat, data::TPrixVente& prix, Money& vente) {
        data::Appliquer_Prix_Lot(*cx, methode, lot, ref, cat, prix, vente);
    };
}

void EditerCellule(ui::Grid* g, int ligne, const QString& colonne) {
    ui::GridColumn* c = g->column(colonne);
    QTableView* v = g->view();
    const int col = c ? g->sourceColumn(c->fieldName()) : -1;
    if (col < 0 || ligne < 0 || ligne >= v->model()->rowCount()) return;
    const QModelIndex idx = v->model()->index(ligne, col);
    v->setFocus();
    v->setCurrentIndex(idx);
    v->edit(idx);
}

bool DiffererSousSaisie(const ui::Grid* g, QString& tables, const QString& table, QTimer* t) {
    if (!CelluleEnEdition(g)) return false;
    const QString cle = QLatin1Char(';') + table + QLatin1Char(';');
    if (!tables.contains(cle, Qt::CaseInsensitive)) tables += cle;
    t->start();
    return true;
}

bool CelluleEnEdition(const ui::Grid* g) {
    for (QWidget* w : g->view()->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible()) return true;
    return false;
}

} // namespace korvel::documents
