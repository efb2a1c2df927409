#include "accounting/U_Frequance_Vente.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Frequance_Vente_Requetes.h"
#include "accounting/U_Graphe.h"
#include "accounting/U_Stat_Base.h"
#include "data/U_Data1.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "platform/ui/Translate.h"
#include "printing/U_T_EXEL.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvel::accounting {

using RF = TFrequance_Vente_Requetes;

TF_Frequance_Vente::TF_Frequance_Vente(QWidget* parent)
    : QWidget(parent), m_lecture(new TLecture_Stat(this)) {
    setObjectName(QStringLiteral("F_Frequance_Vente"));
    setWindowTitle(QStringLiteral("Frequance de Vente"));
    Q = m_lecture->requete(QStringLiteral("Q"));
    Q_Famille = m_lecture->requete(QStringLiteral("Q_Famille"));
    m_lecture->setTexteChargement(QStringLiteral("Chargement...."));
    // Every statement groups the sums of all time or of a month of every year.
    m_lecture->setParallele(true);
    PAGE = new QTabWidget(this);
    PAGE->setObjectName(QStringLiteral("PAGE"));
    PAGE->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 250px; }"));
    PAGE->addTab(buildParMois(), QStringLiteral("Par Mois"));
    PAGE->addTab(buildTous(), QStringLiteral("Tous"));
    Graph = new TGraphe(PAGE, QStringLiteral("Graph"));
    PAGE->addTab(Graph, QStringLiteral("Graph"));
    PAGE->addTab(buildBenefice(), QString::fromUtf8("Bénéfice Par Article"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PAGE);
    connecter();
}

TF_Frequance_Vente::~TF_Frequance_Vente() {
    TLecture_Stat::liberer(this, m_lecture);
}

bool TF_Frequance_Vente::calcule() const {
    return m_lecture && m_lecture->calcule();
}

void TF_Frequance_Vente::connecter() {
    connect(RECH, &QComboBox::activated, this, &TF_Frequance_Vente::RECHChange);
    connect(B_Recherche, &QPushButton::clicked, this, &TF_Frequance_Vente::B_RechercheClick);
    connect(B_Recherche2, &QPushButton::clicked, this, &TF_Frequance_Vente::B_Recherche2Click);
    connect(Valider, &QPushButton::clicked, this, &TF_Frequance_Vente::ValiderClick);
    connect(B_Export_XLS, &QPushButton::clicked, this, &TF_Frequance_Vente::B_Export_XLSClick);
    // A limit typed reruns its tab's search at once.
    connect(Top_Ligne1, &QLineEdit::textEdited, this, &TF_Frequance_Vente::RECHChange);
    connect(Top_Ligne2, &QLineEdit::textEdited, this, &TF_Frequance_Vente::lancerTous);
    connect(m_lecture, &TLecture_Stat::Calcule, this, [this] {
        Graph->dessiner(*Q_Famille, {QStringLiteral("Famille")}, {QStringLiteral("Qte_Vendu")},
                        {ui::Texte(QStringLiteral("TF_Frequance_Vente"), QStringLiteral("G1Qte_Vendu"),
                                   QStringLiteral("Qte Vendu"))});
        emit Calcule();
    });
}

void TF_Frequance_Vente::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (e->spontaneous() || m_montre) return;
    m_montre = true;
    FormShow();
}

void TF_Frequance_Vente::FormShow() {
    if (!data::Data1 || !data::Data1->C1.isOpen()) return;
    const QDate jour = data::Data1->GetDateServer_MSSQL();
    D2->setDate(jour);
    D1->setDate(QDate(jour.year(), jour.month(), 1));
    PAGE->setCurrentIndex(0);
    RECH->setFocus();
    const QString n = QString::number(data::Parametres().TOP_Ligne().value_or(0));
    Top_Ligne1->setText(n);
    Top_Ligne2->setText(n);
    B_Export_XLS->setVisible(data::Data1->Export_XLS);
    m_lecture->lancer({{Q, RF::Frequence(RECH->currentIndex() + 1, QString(), limite(Top_Ligne1))},
                       {Q_Famille, RF::Par_Famille()}});
    lancerTous();
}

qint64 TF_Frequance_Vente::limite(QLineEdit* e) const {
    // An emptied limit becomes 0.
    if (e->text().trimmed().isEmpty()) {
        e->setText(QStringLiteral("0"));
        e->selectAll();
    }
    return e->text().trimmed().toLongLong();
}

void TF_Frequance_Vente::RECHChange() {
    m_lecture->lancer({{Q, RF::Frequence(RECH->currentIndex() + 1, Recherche1->text(), limite(Top_Ligne1))}});
}

void TF_Frequance_Vente::B_RechercheClick() {
    RECHChange();
    Recherche1->setFocus();
}

// All time's articles are tens of thousands: their grid reads them a page at a time,
// its footer counted by the server over the same rows.
void TF_Frequance_Vente::lancerTous() {
    const QString r = Recherche2->text();
    m_lecture->lancerGrille(G2, RF::Lignes_Tous(r), RF::Pied_Tous(r).sql, RF::Cles());
}

void TF_Frequance_Vente::B_Recherche2Click() {
    lancerTous();
    Recherche2->setFocus();
}

void TF_Frequance_Vente::ValiderClick() {
    if (D1->isBlank() || !D1->date().isValid()) return D1->setFocus();
    if (D2->isBlank() || !D2->date().isValid()) return D2->setFocus();
    // A month's articles are tens of thousands too.
    m_lecture->lancerGrille(G_Benefice_Ref, RF::Lignes_Benefice(D1->date(), D2->date()), QString(),
                            RF::Cles());
}

void TF_Frequance_Vente::RefreshFor(const QString& ATable) {
    for (const char* t : {"Article", "Operation", "Operation_Lig"})
        if (ATable.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) {
            if (Q->Active()) Q->OpenAsync();
            for (ui::Grid* g : {G2, G_Benefice_Ref})
                if (g->serverModel()) g->serverModel()->refresh();
            return;
        }
}

void TF_Frequance_Vente::B_Export_XLSClick() {
    if (!Q->Active()) return;
    printing::TF_T_EXEL f(this);
    f.sam_ExportGridToXLSX(QStringLiteral("FR_Vendu"), G1);
}

void TF_Frequance_Vente::Historique_ArticleClick() {
    const ui::GridServerModel* m = G_Benefice_Ref->serverModel();
    const int courante = G_Benefice_Ref->currentRow();
    const int ligne = courante < 0 ? -1 : G_Benefice_Ref->datasetRowOfShown(courante);
    if (!m || ligne < 0 || !m->isRowLoaded(ligne) || !data::Data1) return;
    data::Data1->Article_Operation(m->value(ligne, QStringLiteral("Ref")).toString(), false);
}

} // namespace korvel::accounting
