#include "accounting/U_Stat_Base.h"
#include "data/U_Data1.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Splash.h"

#include "accounting/U_Compta_Date.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <utility>

namespace korvel::accounting {

TLecture_Stat::TLecture_Stat(QWidget* ecran)
    : QObject(ecran), m_ecran(ecran), m_connexion(std::make_unique<db::Connection>()) {}

TLecture_Stat::~TLecture_Stat() {
    if (m_splash) ui::HideSplash();
    if (m_ouverture) m_ouverture->waitForFinished();
    // The queries let go of the connection before it closes.
    for (db::Dataset* d : m_requetes)
        d->CancelOpen();
    qDeleteAll(m_requetes);
    m_requetes.clear();
    m_connexion.reset();
}

db::Dataset* TLecture_Stat::requete(const QString& nom) {
    // A child of the reading, so that what walks the screen's queries finds them.
    auto* d = new db::Dataset(this, m_connexion.get());
    d->setObjectName(nom);
    m_requetes << d;
    connect(d, &db::Dataset::opened, this, [this, d] {
        if (m_attendues.remove(d) && !enCours()) termine(true);
    });
    connect(d, &db::Dataset::openFailed, this, [this, d](const db::DbError& e) {
        if (!m_attendues.contains(d)) return;
        for (db::Dataset* r : std::exchange(m_attendues, {}))
            r->CancelOpen();
        m_modeles.clear();
        termine(false);
        ui::ShowError(e.message(), m_ecran);
    });
    return d;
}

void TLecture_Stat::demarrer() {
    if (m_demarre || !data::Data1 || !data::Data1->C1.isOpen()) return;
    m_demarre = true;
    m_ouverture = ui::openConnectionAway(
        this, *m_connexion, data::Data1->C1Params(),
        [this](const QString& err) {
            m_ouverture = nullptr;
            if (!err.isEmpty()) return ui::ShowError(err, m_ecran);
            m_ouverte = true;
            for (const Grille& g : std::exchange(m_grillesEnAttente, {}))
                if (g.grille) lancerGrille(g.grille, g.lignes, g.sommes, g.cles);
            if (!m_enAttente.isEmpty()) lancer(std::exchange(m_enAttente, {}));
        },
        m_parallele ? &TLecture_Stat::preparerParallele : &TLecture_Stat::preparer);
}

void TLecture_Stat::preparer(db::Connection& c) {
    // A statement of all time groups and sorts up to 100 000 sums per article and
    // price: with the default 4 MB they spill to disk. This connection only reads
    // the statistics, one statement at a time.
    c.execSimple("SET work_mem = '32MB'");
    // The planner's row counts over a few years' history trigger compiling the
    // expressions, 150-400 ms of a statement that runs in one or two seconds.
    c.execSimple("SET jit = off");
}

void TLecture_Stat::preparerParallele(db::Connection& c) {
    preparer(c);
    // A month's 20 000 article rows and the articles they join are under the server's
    // default size for a parallel scan, and its default costs start workers only for
    // larger reads: two workers nearly halve such a grouping. Not for every screen: the
    // articles sold's grid of all time came slower with workers.
    c.execSimple("SET min_parallel_table_scan_size = '1MB'");
    c.execSimple("SET parallel_setup_cost = 100");
    c.execSimple("SET parallel_tuple_cost = 0.01");
}

void TLecture_Stat::lancer(const QList<QPair<db::Dataset*, db::QueryPart>>& requetes) {
    // The connection is the worker's until it is open.
    if (!m_ouverte) {
        // Asked before the connection is there: run once it is.
        m_enAttente += requetes;
        demarrer();
        return;
    }
    for (const auto& r : requetes)
        m_attendues.insert(r.first);
    commencer();
    for (const auto& [d, q] : requetes) {
        d->CancelOpen();
        d->Close();
        d->setSQL(q.sql);
        for (const auto& [nom, valeur] : q.params)
            d->ParamByName(nom).setValue(valeur);
        d->OpenAsync();
    }
    if (!enCours()) termine(true);
}

void TLecture_Stat::commencer() {
    m_calcule = false;
    if (!m_texteChargement.isEmpty() && enCours() && !m_splash) {
        ui::ShowSplash(m_texteChargement);
        m_splash = true;
    }
}

void TLecture_Stat::lancerGrille(ui::Grid* grille, const db::QueryPart& lignes, const QString& sommes,
                                 const QString& cles) {
    if (!m_ouverte) {
        // Asked again before the connection is there: the latest request for the grid.
        m_grillesEnAttente.removeIf([grille](const Grille& g) { return g.grille == grille; });
        m_grillesEnAttente.append({grille, lignes, sommes, cles});
        demarrer();
        return;
    }
    // The grid's former model goes with what it still reads (cancelled on the server).
    grille->setServerQuery(m_connexion.get(), lignes.sql, lignes.params, cles, sommes);
    suivreModele(grille->serverModel());
    commencer();
}

void TLecture_Stat::suivreModele(ui::GridServerModel* m) {
    m_modeles.insert(m);
    connect(m, &QObject::destroyed, this, [this, m] { m_modeles.remove(m); });
    auto pret = [this, m] {
        if (m->isReady() && m->summariesKnown() && m_modeles.remove(m) && !enCours()) termine(true);
    };
    connect(m, &ui::GridServerModel::pageLoaded, this, pret);
    connect(m, &ui::GridServerModel::summariesChanged, this, pret);
    // The grid shows the error itself.
    connect(m, &ui::GridServerModel::failed, this, [this, m] {
        if (m_modeles.remove(m)) termine(false);
    });
}

void TLecture_Stat::liberer(QWidget* ecran, TLecture_Stat*& lecture) {
    for (ui::Grid* g : ecran->findChildren<ui::Grid*>())
        g->setDataset(nullptr);
    delete std::exchange(lecture, nullptr);
}

void TLecture_Stat::termine(bool succes) {
    if (std::exchange(m_splash, false)) ui::HideSplash();
    m_calcule = succes;
    if (succes) emit Calcule();
}

TF_Stat_Base::TF_Stat_Base(QWidget* parent) : QDialog(parent), m_lecture(new TLecture_Stat(this)) {
    connect(m_lecture, &TLecture_Stat::Calcule, this, &TF_Stat_Base::Calcule);
}

TF_Stat_Base::~TF_Stat_Base() {
    TLecture_Stat::liberer(this, m_lecture);
}

void TF_Stat_Base::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous() || m_montre) return;
    m_montre = true;
    m_lecture->demarrer();
    FormShow();
}

QHBoxLayout* lignePeriode(QWidget* p, TDateBox*& D1, TDateBox*& D2, QPushButton*& Valider, const QString& du,
                          const QString& au) {
    auto* h = new QHBoxLayout;
    auto* l1 = ui::label(p, QStringLiteral("L_D1"), du);
    D1 = new TDateBox(p, QStringLiteral("D1"));
    auto* l2 = ui::label(p, QStringLiteral("L_D2"), au);
    D2 = new TDateBox(p, QStringLiteral("D2"));
    l1->setBuddy(D1);
    l2->setBuddy(D2);
    Valider = ui::button(p, QStringLiteral("Valider"), QStringLiteral("OK"));
    for (QWidget* w : std::initializer_list<QWidget*>{l1, D1, l2, D2, Valider})
        h->addWidget(w);
    h->addStretch(1);
    return h;
}

void Afficher_Derniere_Entree(QWidget* parent, const QString& ref) {
    if (ref.isEmpty() || !ui::isFormClassRegistered(QStringLiteral("TF_Derniere_Entree"))) return;
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_Derniere_Entree"), parent));
    w->setProperty("Ref1", ref);
    ui::FinishForm(w.get());
    if (auto* d = qobject_cast<QDialog*>(w.get())) d->exec();
}

db::Params periodeJour(const QDate& d) {
    return periode(d, d);
}

db::Params periode(const QDate& d1, const QDate& d2) {
    return {{QStringLiteral("D1"), QDateTime(d1, QTime(0, 0))},
            {QStringLiteral("D2"), QDateTime(d2.addDays(1), QTime(0, 0))}};
}

QString selonCles(const QString& colonnes, const QString& triee, const QString& ordre) {
    return QStringLiteral("SELECT ") + colonnes + QStringLiteral(" FROM (") + triee +
           QStringLiteral(") s ORDER BY ") + ordre;
}

} // namespace korvel::accounting
