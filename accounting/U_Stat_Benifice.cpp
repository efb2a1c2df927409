#include "accounting/U_Stat_Benifice.h"
#include "accounting/U_Graphe.h"
#include "accounting/U_Stat_Benifice_Requetes.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Translate.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

namespace korvel::accounting {

namespace {

constexpr int kInstant = 0;
constexpr int kJour = 1;

} // namespace

TF_Stat_Benifice::TF_Stat_Benifice(QWidget* parent) : TF_Stat_Base(parent) {
    setObjectName(QStringLiteral("F_Stat_Benifice"));
    setWindowTitle(QString::fromUtf8("Stat Bénéfice"));
    setTexteChargement(QStringLiteral("Chargement...."));
    Niveaux = requete(QStringLiteral("Niveaux"));
    Instants = requete(QStringLiteral("Instants"));
    Frais = requete(QStringLiteral("Frais"));
    Q = new db::Dataset(this);
    Q->setObjectName(QStringLiteral("Q"));
    buildPanels();
    PV1->view()->installEventFilter(this);
    connect(PV1->view(), &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        const int row = PV1->datasetRowOfShown(i.row());
        if (row >= 0)
            ouvrirJour(row + 1, !jourOuvert(Q->valueAt(row, Q->FieldByName("Jour_Op")->index()).toDate()));
    });
    // A day that could not be read stays closed; the next ones asked for are read.
    connect(Instants, &db::Dataset::openFailed, this, [this] {
        if (std::exchange(m_enLecture, {}).isValid())
            QMetaObject::invokeMethod(
                this, [this] { lireSuivant(); }, Qt::QueuedConnection);
    });
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &TF_Stat_Base::Calcule, this, &TF_Stat_Benifice::lu);
}

void TF_Stat_Benifice::FormShow() {
    m_niveauxDemandes = true;
    lancer({{Niveaux, TStat_Benifice_Requetes::Benefice()}});
}

void TF_Stat_Benifice::lireSansAttente(db::Dataset* d, const db::QueryPart& q) {
    // Read behind the shown figures: no loading window over them.
    setTexteChargement({});
    lancer({{d, q}});
    setTexteChargement(QStringLiteral("Chargement...."));
}

bool TF_Stat_Benifice::eventFilter(QObject* o, QEvent* e) {
    if (o == PV1->view() && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        const int row = PV1->datasetRowOfShown(PV1->currentRow());
        if ((k == Qt::Key_Plus || k == Qt::Key_Minus) && row >= 0) {
            ouvrirJour(row + 1, k == Qt::Key_Plus);
            return true;
        }
    }
    return TF_Stat_Base::eventFilter(o, e);
}

void TF_Stat_Benifice::lu() {
    // The profit's table and chart show first; the receipts and payments, on their own
    // tabs, are read next.
    if (std::exchange(m_niveauxDemandes, false)) {
        remplir();
        dessiner();
        m_fraisDemandes = true;
        lireSansAttente(Frais, TStat_Benifice_Requetes::Frais());
        return;
    }
    if (std::exchange(m_fraisDemandes, false) && Frais->Active()) dessinerFrais();
    if (m_enLecture.isValid() && Instants->Active()) {
        inserer();
        lireSuivant();
    }
}

void TF_Stat_Benifice::remplir() {
    // The same fields as the statement's, so that the grid shows them alike.
    if (!Q->Active()) {
        for (int i = 0; i < Niveaux->FieldCount(); ++i)
            Q->addField(Niveaux->Fields(i)->FieldName(), Niveaux->Fields(i)->type());
        Q->CreateDataSet();
    }
    Q->DisableControls();
    Q->EmptyDataSet();
    m_ouverts.clear();
    for (Niveaux->First(); !Niveaux->Eof(); Niveaux->Next()) {
        Q->Append();
        for (int i = 0; i < Niveaux->FieldCount(); ++i)
            Q->Fields(i)->setValue(Niveaux->Fields(i)->Value());
        Q->Post();
    }
    Q->First();
    Q->EnableControls();
}

int TF_Stat_Benifice::ligneDuJour(const QDate& jour) const {
    const int niveau = Q->FieldByName(QStringLiteral("Niveau"))->index();
    const int date = Q->FieldByName(QStringLiteral("Jour_Op"))->index();
    for (int r = 0; r < Q->RecordCount(); ++r)
        if (Q->valueAt(r, niveau).toInt() == kJour && Q->valueAt(r, date).toDate() == jour) return r;
    return -1;
}

void TF_Stat_Benifice::ouvrirJour(int recNo, bool ouvrir) {
    if (!Q->Active() || recNo < 1 || recNo > Q->RecordCount()) return;
    const int niveau = Q->valueAt(recNo - 1, Q->FieldByName(QStringLiteral("Niveau"))->index()).toInt();
    const QDate jour = Q->valueAt(recNo - 1, Q->FieldByName(QStringLiteral("Jour_Op"))->index()).toDate();
    if ((niveau != kJour && niveau != kInstant) || !jour.isValid()) return;
    if (!ouvrir) {
        m_aLire.removeAll(jour);
        if (m_ouverts.contains(jour)) fermerJour(jour);
        return;
    }
    if (m_ouverts.contains(jour) || m_aLire.contains(jour) || m_enLecture == jour) return;
    m_aLire << jour;
    if (!m_enLecture.isValid()) lireSuivant();
}

void TF_Stat_Benifice::lireSuivant() {
    m_enLecture = m_aLire.isEmpty() ? QDate() : m_aLire.takeFirst();
    if (m_enLecture.isValid()) lireSansAttente(Instants, TStat_Benifice_Requetes::Instants(m_enLecture));
}

void TF_Stat_Benifice::inserer() {
    // The day's instants go before its row, as the months' days go before the month's.
    int at = ligneDuJour(m_enLecture);
    if (at < 0) return;
    m_ouverts.insert(m_enLecture);
    for (Instants->First(); !Instants->Eof(); Instants->Next()) {
        Q->setRecNo(at + 1);
        Q->Insert();
        for (int i = 0; i < Instants->FieldCount(); ++i)
            Q->Fields(i)->setValue(Instants->Fields(i)->Value());
        Q->Post();
        ++at;
    }
    Q->setRecNo(at + 1);
}

void TF_Stat_Benifice::fermerJour(const QDate& jour) {
    m_ouverts.remove(jour);
    const int niveau = Q->FieldByName(QStringLiteral("Niveau"))->index();
    const int date = Q->FieldByName(QStringLiteral("Jour_Op"))->index();
    int at = ligneDuJour(jour);
    while (at > 0 && Q->valueAt(at - 1, niveau).toInt() == kInstant &&
           Q->valueAt(at - 1, date).toDate() == jour) {
        Q->setRecNo(at);
        Q->Delete();
        --at;
    }
    Q->setRecNo(at + 1);
}

QString TF_Stat_Benifice::texte(const char* cle, const char* fr) {
    // The legends say what the grids' columns say, in the screen's language.
    return ui::Texte(QStringLiteral("TF_Stat_Benifice"), QLatin1String(cle), QString::fromUtf8(fr));
}

void TF_Stat_Benifice::dessiner() {
    // The charts show the months: the days of all time would not fit.
    const auto niveau = [](int n) {
        return [n](db::Dataset& d) { return d.FieldByName(QStringLiteral("Niveau"))->AsInteger() == n; };
    };
    const auto t = &TF_Stat_Benifice::texte;
    Graph_Benefice->dessiner(
        *Q, {QStringLiteral("Libelle")},
        {QStringLiteral("Benefice"), QStringLiteral("Frais"), QStringLiteral("Reste_Benefice")},
        {t("PV1Benefice", "Bénéfice"), t("PV1Frais", "Frais"), t("PV1Reste_Benefice", "Reste")}, 0,
        niveau(2));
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
