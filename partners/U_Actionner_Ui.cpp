// The profit sharing window's panels: the span and its profit, the two tabs, the
// computation bar.
#include "partners/U_Actionner.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/NamedLabel.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/TabTheme.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvel::partners {

namespace {
const QString kMontant = QStringLiteral("### ### ### ##0.00");

QDateEdit* date(QWidget* parent, const char* nom) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(nom));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

ui::Grid* grille(QWidget* parent, const QString& nom,
                 std::initializer_list<std::pair<const char*, const char*>> cols) {
    auto* g = new ui::Grid(parent, nom);
    static const QStringList autres{"NOM_PRENOM", "Date_Operation", "Num", "Debut", "Fin"};
    for (const auto& [champ, titre] : cols) {
        ui::GridColumn* c = g->addColumn(nom + QString::fromLatin1(champ), QString::fromLatin1(champ),
                                         QString::fromUtf8(titre));
        c->setReadOnly(true);
        if (!autres.contains(QLatin1String(champ))) c->setCurrencyProperties({2, kMontant});
    }
    g->setFooterVisible(true);
    g->setRowSelect(true);
    return g;
}
} // namespace

void TF_Actionner::buildHaut() {
    auto* haut = new QWidget(this);
    auto* h = new QHBoxLayout(haut);
    D1 = date(haut, "D1");
    D2 = date(haut, "D2");
    Filtrer = ui::button(haut, "Filtrer", QStringLiteral("Filtrer"));
    Benefice = new QLineEdit(haut);
    Benefice->setObjectName(QStringLiteral("Benefice"));
    Benefice->setReadOnly(true);
    Benefice->setAlignment(Qt::AlignRight);
    h->addWidget(ui::NamedLabel(haut, "L_D1", QStringLiteral("Date Début")));
    h->addWidget(D1);
    h->addWidget(ui::NamedLabel(haut, "L_D2", QStringLiteral("Date Fin")));
    h->addWidget(D2);
    h->addWidget(Filtrer);
    h->addWidget(ui::NamedLabel(haut, "L_Benefice", QStringLiteral("Bénéfice")));
    h->addWidget(Benefice);
    h->addStretch(1);
    layout()->addWidget(haut);
}

void TF_Actionner::buildOnglets() {
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    G_Etat = grille(PC, QStringLiteral("G_Etat"),
                    {{"NOM_PRENOM", "NOM PRÉNOM"},
                     {"Taux_Entree", "Taux Entrée"},
                     {"Date_Operation", "Date Opération"},
                     {"Entree", "Entree"},
                     {"Sortie", "Sortie"},
                     {"Montant", "Montant"},
                     {"Benefice", "Bénéfice"},
                     {"Taux", "Taux"}});
    G_Etat->column(QStringLiteral("G_EtatNOM_PRENOM"))->setSummary(ui::SummaryKind::Count);
    for (const char* c : {"Benefice", "Entree", "Sortie", "Montant"})
        G_Etat->column(QStringLiteral("G_Etat") + QString::fromLatin1(c))
            ->setSummary(ui::SummaryKind::Sum, kMontant);
    G_Etat->setDataset(Etat);
    auto* table = new QWidget(PC);
    auto* v = new QVBoxLayout(table);
    G_Table = grille(table, QStringLiteral("G_Table"),
                     {{"Num", "Num"},
                      {"Debut", "Debut"},
                      {"Fin", "Fin"},
                      {"Capital", "Capital"},
                      {"Net_a_payer", "Vente Total"},
                      {"Ben", "Ben"},
                      {"Frais", "Frais"},
                      {"BEN_Total", "Ben Total"},
                      {"Capital_Depart", "Capital_Depart"},
                      {"BEN_Net", "Ben Net"},
                      {"Capital_Actuel", "Capital Actuel"},
                      {"Taux", "Taux%"}});
    G_Table->column(QStringLiteral("G_TableNum"))->setSummary(ui::SummaryKind::Count);
    for (const char* c : {"Frais", "BEN_Net"})
        G_Table->column(QStringLiteral("G_Table") + QString::fromLatin1(c))
            ->setSummary(ui::SummaryKind::Sum, kMontant);
    G_Table->setDataset(Actinner_Table);
    Excel = ui::button(table, "Excel", QStringLiteral("Excel"));
    v->addWidget(G_Table, 1);
    v->addWidget(Excel, 0, Qt::AlignLeft);
    PC->addTab(G_Etat, QStringLiteral("État"));
    table->setObjectName(QStringLiteral("P_Table"));
    PC->addTab(table, QStringLiteral("Table Calcul"));
    ui::ApplyFormTabTheme(PC);
    layout()->addWidget(PC);
}

void TF_Actionner::buildBas() {
    auto* bas = new QWidget(this);
    auto* h = new QHBoxLayout(bas);
    B_Client_Actionnaire = ui::button(bas, "B_Client_Actionnaire", QStringLiteral("Client Actionnaire"));
    D_Fin = date(bas, "D_Fin");
    Calcul = ui::button(bas, "Calcul", QStringLiteral("Calcul"));
    Fermer = ui::button(bas, "Fermer", QStringLiteral("Fermer"));
    h->addWidget(B_Client_Actionnaire);
    h->addWidget(ui::NamedLabel(bas, "L_D_Fin", QStringLiteral("Date Versement")));
    h->addWidget(D_Fin);
    h->addWidget(Calcul);
    h->addStretch(1);
    h->addWidget(Fermer);
    layout()->addWidget(bas);
}

} // namespace korvel::partners
