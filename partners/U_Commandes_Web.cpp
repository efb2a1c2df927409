#include "partners/U_Commandes_Web.h"
#include "data/U_Data1.h"
#include "documents/Conversion.h"
#include "partners/U_Commandes_Web_Regles.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Translate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::partners {

using RW = TCommandes_Web_Regles;

namespace {
// The count as the interface language says it.
QString texteNombreCommandesWeb(int n) {
    const QString section = QStringLiteral("TF_Commandes_Web");
    if (n == 0) return ui::Texte(section, QStringLiteral("Aucune_Commande"), RW::Texte_Nombre(0));
    if (n == 1) return ui::Texte(section, QStringLiteral("Une_Commande"), RW::Texte_Nombre(1));
    return ui::Texte(section, QStringLiteral("N_Commandes"), QStringLiteral("%1 commandes")).arg(n);
}
} // namespace

TF_Commandes_Web::TF_Commandes_Web(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Commandes_Web"));
    setWindowTitle(QStringLiteral("Commandes Web"));
    db::Connection* c = data::Data1 ? &data::Data1->C1 : nullptr;
    Q_Commandes = new db::Dataset(this, c);
    Q_Commandes->setObjectName(QStringLiteral("Q_Commandes"));
    Q_Commandes->setSQL(RW::Sql_Commandes());
    Q_Lignes = new db::Dataset(this, c);
    Q_Lignes->setObjectName(QStringLiteral("Q_Lignes"));
    Q_Lignes->setSQL(RW::Sql_Lignes());
    auto* lay = new QVBoxLayout(this);
    const ui::TitleBand t = ui::titleBand(this, QStringLiteral("L_Titre"), QStringLiteral("Commandes Web"));
    L_Titre = t.title;
    L_Sous_Titre = ui::label(t.band, QStringLiteral("L_Sous_Titre"),
                             QString::fromUtf8("Commandes reçues depuis le portail web à traiter"));
    L_Nombre = ui::label(t.band, QStringLiteral("L_Nombre"), texteNombreCommandesWeb(0));
    t.layout->addWidget(L_Sous_Titre);
    t.layout->addStretch(1);
    t.layout->addWidget(L_Nombre);
    lay->addWidget(t.band);
    PAGE = ui::named(new QTabWidget(this), QStringLiteral("PAGE"));
    PAGE->addTab(buildCommandes(), QStringLiteral("  Commandes  "));
    PAGE->addTab(buildDetails(), QString::fromUtf8("  Détails  "));
    lay->addWidget(PAGE);
    Barre_Etat = ui::label(this, QStringLiteral("Barre_Etat"), QString());
    lay->addWidget(Barre_Etat);
    Q_Commandes->setFilter([this](db::Dataset& d) {
        return RW::Garder(d.FieldByName(QStringLiteral("Client_Nom"))->AsString(),
                          d.FieldByName(QStringLiteral("Observation"))->AsString(),
                          d.FieldByName(QStringLiteral("Num"))->AsInteger(),
                          d.FieldByName(QStringLiteral("Valide"))->AsInteger(), Rechercher->text(),
                          Statut->currentIndex());
    });
    connect(Actualiser, &QPushButton::clicked, this, &TF_Commandes_Web::ActualiserClick);
    connect(Rechercher, &QLineEdit::textChanged, this, &TF_Commandes_Web::Filtrer);
    connect(Statut, &QComboBox::currentIndexChanged, this, &TF_Commandes_Web::Filtrer);
    connect(B_Retour, &QPushButton::clicked, this, [this] { PAGE->setCurrentIndex(0); });
    connect(B_Transformer, &QPushButton::clicked, this, &TF_Commandes_Web::B_TransformerClick);
    connect(Q_Commandes, &db::Dataset::opened, this, &TF_Commandes_Web::Filtrer);
    connect(G_Commandes, &ui::Grid::currentRowChanged, this, [this] { suivre(); });
    connect(G_Commandes->view(), &QAbstractItemView::doubleClicked, this,
            [this] { PAGE->setCurrentIndex(1); });
}

TF_Commandes_Web::~TF_Commandes_Web() {
    G_Commandes->setDataset(nullptr);
    G_Lignes->setDataset(nullptr);
}

bool TF_Commandes_Web::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick && o == G_Commandes->view()->viewport() &&
        Q_Commandes->Active() && !Q_Commandes->IsEmpty())
        PAGE->setCurrentIndex(1);
    return QWidget::eventFilter(o, e);
}

void TF_Commandes_Web::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (e->spontaneous() || m_montre) return;
    m_montre = true;
    // After the grid's own filter, which takes the double click for its cells.
    G_Commandes->view()->viewport()->installEventFilter(this);
    ActualiserClick();
}

bool TF_Commandes_Web::lu() const {
    return Q_Commandes->Active() && !Q_Commandes->isExecuting() && !Q_Lignes->isExecuting();
}

void TF_Commandes_Web::ActualiserClick() {
    if (!Q_Commandes->connection()) return;
    PAGE->setCurrentIndex(0);
    Q_Commandes->OpenAsync();
}

void TF_Commandes_Web::Filtrer() {
    if (!Q_Commandes->Active()) return;
    Q_Commandes->setFiltered(false);
    Q_Commandes->setFiltered(true);
    const int n = Q_Commandes->RecordCount();
    const bool filtre = !Rechercher->text().trimmed().isEmpty() || Statut->currentIndex() > 0;
    L_Nombre->setText(texteNombreCommandesWeb(n));
    Barre_Etat->setText(QStringLiteral("   ") + texteNombreCommandesWeb(n) +
                        (filtre ? QStringLiteral(" (liste filtrée)") : QString()));
    suivre();
}

// The card and the lines follow the focused order.
void TF_Commandes_Web::suivre() {
    const bool une = Q_Commandes->Active() && !Q_Commandes->IsEmpty();
    B_Transformer->setEnabled(une);
    if (!une) {
        for (QLabel* l : {L_Client, L_Date, L_Total, L_Statut})
            l->setText(QStringLiteral("-"));
        Q_Lignes->CancelOpen();
        Q_Lignes->Close();
        return;
    }
    const db::Dataset& q = *Q_Commandes;
    const QString nom = q.FieldByName(QStringLiteral("Client_Nom"))->AsString();
    L_Client->setText(nom);
    L_Client->setToolTip(
        QStringLiteral("%1 (code %2)").arg(nom, q.FieldByName(QStringLiteral("Code"))->AsString()));
    L_Date->setText(
        q.FieldByName(QStringLiteral("Date_Op"))->AsDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    L_Total->setText(
        QLocale(QLocale::French).toString(q.FieldByName(QStringLiteral("Total_Vente"))->AsFloat(), 'f', 2));
    const int valide = q.FieldByName(QStringLiteral("Valide"))->AsInteger();
    L_Statut->setText(RW::Statut(valide));
    L_Statut->setStyleSheet(valide == 1 ? QStringLiteral("color: green;") : QStringLiteral("color: orange;"));
    L_Statut->setToolTip(valide == 1 ? QString::fromUtf8("Validée - réservation de stock active")
                                     : QStringLiteral("En attente - aucune réservation de stock"));
    Q_Lignes->ParamByName(QStringLiteral("Num1")).setValue(q.FieldByName(QStringLiteral("Num"))->AsInteger());
    Q_Lignes->OpenAsync();
}

void TF_Commandes_Web::B_TransformerClick() {
    if (!Q_Commandes->Active() || Q_Commandes->IsEmpty() || !data::Data1) return;
    const int num = Q_Commandes->FieldByName(QStringLiteral("Num"))->AsInteger();
    if (ui::Ask(QString::fromUtf8("Transformer la commande N° %1 en Vente/Facture ?").arg(num),
                QStringLiteral("Confirmation"), QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                this) != QMessageBox::Yes)
        return;
    const QString user =
        data::Data1->utilisateur->Active() && !data::Data1->utilisateur->IsEmpty()
            ? data::Data1->utilisateur->FieldByName(QStringLiteral("utilisateur"))->AsString()
            : QString();
    // The conversion takes the order's validation back and numbers the invoice on the
    // server under the kind's lock, in one transaction.
    const documents::TConversion r =
        documents::Convertir(data::Data1->C1, documents::omCC, documents::omCF, num, user);
    ui::ShowMessage(QString::fromUtf8("Commande transformée avec succès en Vente/Facture N° %1 (%2).\r\n"
                                      "Ouvrez-la depuis l'historique pour la valider.")
                        .arg(r.Num)
                        .arg(r.Num_Fact),
                    this);
    ActualiserClick();
}

} // namespace korvel::partners
