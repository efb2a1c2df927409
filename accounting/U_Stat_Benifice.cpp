#include "accounting/U_Stat_Benifice.h"
#include "accounting/U_Graphe.h"
#include "accounting/U_Stat_Arbre.h"
#include "accounting/U_Stat_Benifice_Requetes.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Translate.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

namespace korvel::accounting {

namespace {

QVariant valeur(const db::Dataset& d, int ligne, const char* champ) {
    return d.valueAt(ligne, d.FieldByName(QLatin1String(champ))->index());
}

// A month of the receipts and payments: its direction, year and month.
QString cleMois(const db::Dataset& d, int l) {
    return QStringList{valeur(d, l, "Encaissement_Decaissement").toString(), valeur(d, l, "Annee").toString(),
                       valeur(d, l, "Mois").toString()}
        .join(QLatin1Char('\n'));
}

} // namespace

TF_Stat_Benifice::TF_Stat_Benifice(QWidget* parent) : TF_Stat_Base(parent) {
    setObjectName(QStringLiteral("F_Stat_Benifice"));
    setWindowTitle(QString::fromUtf8("Stat Bénéfice"));
    setTexteChargement(QStringLiteral("Chargement...."));
    Niveaux = requete(QStringLiteral("Niveaux"));
    Instants = requete(QStringLiteral("Instants"));
    Frais_Niveaux = requete(QStringLiteral("Frais_Niveaux"));
    Frais_Dates = requete(QStringLiteral("Frais_Dates"));
    Q = new db::Dataset(this);
    Q->setObjectName(QStringLiteral("Q"));
    Frais = new db::Dataset(this);
    Frais->setObjectName(QStringLiteral("Frais"));
    m_jours = new TArbre_Stat(
        this, Q, Instants, 1,
        [](const db::Dataset& d, int l) { return valeur(d, l, "Jour_Op").toDate().toString(Qt::ISODate); },
        [this](db::Dataset* d, const QString& cle) {
            lireSansAttente(d, TStat_Benifice_Requetes::Instants(QDate::fromString(cle, Qt::ISODate)));
        });
    m_mois =
        new TArbre_Stat(this, Frais, Frais_Dates, 1, &cleMois, [this](db::Dataset* d, const QString& cle) {
            const QStringList m = cle.split(QLatin1Char('\n'));
            lireSansAttente(
                d, TStat_Benifice_Requetes::Dates(m.value(0), m.value(1).toInt(), m.value(2).toInt()));
        });
    buildPanels();
    for (ui::Grid* g : {PV1, PV2}) {
        g->view()->installEventFilter(this);
        connect(g->view(), &QTableView::doubleClicked, this, [this, g](const QModelIndex& i) {
            const int row = g->datasetRowOfShown(i.row());
            if (row >= 0) ouvrir(g, row + 1, !arbre(g)->ouvert(arbre(g)->cleDe(row + 1)));
        });
    }
    // A node that could not be read stays closed; the next ones asked for are read.
    connect(Instants, &db::Dataset::openFailed, m_jours, &TArbre_Stat::echec, Qt::QueuedConnection);
    connect(Frais_Dates, &db::Dataset::openFailed, m_mois, &TArbre_Stat::echec, Qt::QueuedConnection);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &TF_Stat_Base::Calcule, this, &TF_Stat_Benifice::lu);
}

void TF_Stat_Benifice::FormShow() {
    m_niveauxDemandes = true;
    lancer({{Niveaux, TStat_Benifice_Requetes::Benefice()}});
}

TArbre_Stat* TF_Stat_Benifice::arbre(const ui::Grid* grille) const {
    return grille == PV2 ? m_mois : m_jours;
}

void TF_Stat_Benifice::ouvrir(ui::Grid* grille, int recNo, bool ouvrir) {
    arbre(grille)->basculer(recNo, ouvrir);
}

bool TF_Stat_Benifice::jourOuvert(const QDate& jour) const {
    return m_jours->ouvert(jour.toString(Qt::ISODate));
}

void TF_Stat_Benifice::lireSansAttente(db::Dataset* d, const db::QueryPart& q) {
    // Read behind the shown figures: no loading window over them.
    setTexteChargement({});
    lancer({{d, q}});
    setTexteChargement(QStringLiteral("Chargement...."));
}

bool TF_Stat_Benifice::eventFilter(QObject* o, QEvent* e) {
    for (ui::Grid* g : {PV1, PV2}) {
        if (o != g->view() || e->type() != QEvent::KeyPress) continue;
        const int k = static_cast<QKeyEvent*>(e)->key();
        const int row = g->datasetRowOfShown(g->currentRow());
        if ((k == Qt::Key_Plus || k == Qt::Key_Minus) && row >= 0) {
            ouvrir(g, row + 1, k == Qt::Key_Plus);
            return true;
        }
    }
    return TF_Stat_Base::eventFilter(o, e);
}

void TF_Stat_Benifice::lu() {
    // The profit's table and chart show first; the receipts and payments, on their own
    // tabs, are read next.
    if (std::exchange(m_niveauxDemandes, false)) {
        m_jours->remplir(*Niveaux);
        dessiner();
        m_fraisDemandes = true;
        lireSansAttente(Frais_Niveaux, TStat_Benifice_Requetes::Frais());
        return;
    }
    if (std::exchange(m_fraisDemandes, false) && Frais_Niveaux->Active()) {
        m_mois->remplir(*Frais_Niveaux);
        dessinerFrais();
    }
    m_jours->lu();
    m_mois->lu();
}

QString TF_Stat_Benifice::texte(const char* cle, const char* fr) {
    // The legends say what the grids' columns say, in the screen's language.
    return ui::Texte(QStringLiteral("TF_Stat_Benifice"), QLatin1String(cle), QString::fromUtf8(fr));
}

void TF_Stat_Benifice::dessiner() {
    // The charts show the months: the days of all time would not fit.
    const auto t = &TF_Stat_Benifice::texte;
    Graph_Benefice->dessiner(
        *Q, {QStringLiteral("Libelle")},
        {QStringLiteral("Benefice"), QStringLiteral("Frais"), QStringLiteral("Reste_Benefice")},
        {t("PV1Benefice", "Bénéfice"), t("PV1Frais", "Frais"), t("PV1Reste_Benefice", "Reste")}, 0,
        [](db::Dataset& d) { return d.FieldByName(QStringLiteral("Niveau"))->AsInteger() == 2; });
    Q->First();
}

void TF_Stat_Benifice::dessinerFrais() {
    Graph_Frais->dessiner(
        *Frais, {QStringLiteral("Encaissement_Decaissement"), QStringLiteral("Libelle")},
        {QStringLiteral("Montant")}, {texte("PV2Montant", "Montant")}, 0,
        [](db::Dataset& d) { return d.FieldByName(QStringLiteral("Niveau"))->AsInteger() == 1; });
    Frais->First();
}

} // namespace korvel::accounting
