// The shareholders window's panels and its two dialogs.
#include "partners/U_Client_Actinner.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/ScreenKit.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::partners {

namespace {
const QString kMontant = QStringLiteral("### ### ### ##0.00");

QDoubleSpinBox* montant(QWidget* parent, const char* nom) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QString::fromLatin1(nom));
    s->setRange(0, 1e12);
    s->setDecimals(2);
    s->setGroupSeparatorShown(true);
    return s;
}

void boutonsDialogue(QDialog* d, QFormLayout* f, QPushButton*& valider, QPushButton*& annuler) {
    auto* bas = new QWidget(d);
    auto* h = new QHBoxLayout(bas);
    valider = ui::button(bas, "Valider", QStringLiteral("Valider"));
    annuler = ui::button(bas, "Annuler", QStringLiteral("Annuler"));
    h->addStretch(1);
    h->addWidget(valider);
    h->addWidget(annuler);
    f->addRow(bas);
    QObject::connect(valider, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(annuler, &QPushButton::clicked, d, &QDialog::reject);
}

void colonnes(ui::Grid* g, std::initializer_list<std::pair<const char*, const char*>> cols) {
    for (const auto& [champ, titre] : cols) {
        ui::GridColumn* c = g->addColumn(g->objectName() + QString::fromLatin1(champ),
                                         QString::fromLatin1(champ), QString::fromUtf8(titre));
        c->setReadOnly(true);
        if (QLatin1String(champ) != QLatin1String("NOM_PRENOM") &&
            QLatin1String(champ) != QLatin1String("Date_Operation"))
            c->setCurrencyProperties({2, kMontant});
    }
    g->setFooterVisible(true);
    g->setRowSelect(true);
}
} // namespace

TF_Client_Actinner_Modifier::TF_Client_Actinner_Modifier(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Client_Actinner_Modifier"));
    setWindowTitle(QStringLiteral("Actionnaire"));
    auto* f = new QFormLayout(this);
    NOM_PRENOM = new QLineEdit(this);
    NOM_PRENOM->setObjectName(QStringLiteral("NOM_PRENOM"));
    NOM_PRENOM->setMaxLength(150);
    Taux = new QDoubleSpinBox(this);
    Taux->setObjectName(QStringLiteral("Taux"));
    Taux->setRange(0, 100);
    Taux->setDecimals(2);
    Taux->setSuffix(QStringLiteral(" %"));
    f->addRow(QStringLiteral("NOM PRÉNOM"), NOM_PRENOM);
    f->addRow(QStringLiteral("Taux"), Taux);
    boutonsDialogue(this, f, Valider, Annuler);
}

TF_Client_Actinner_Etat_Modifier::TF_Client_Actinner_Etat_Modifier(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Client_Actinner_Etat_Modifier"));
    setWindowTitle(QStringLiteral("Mouvement"));
    auto* f = new QFormLayout(this);
    Date_Operation = new QDateEdit(this);
    Date_Operation->setObjectName(QStringLiteral("Date_Operation"));
    Date_Operation->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Date_Operation->setCalendarPopup(true);
    Entree = montant(this, "Entree");
    Sortie = montant(this, "Sortie");
    f->addRow(QStringLiteral("Date"), Date_Operation);
    f->addRow(QStringLiteral("Entrée"), Entree);
    f->addRow(QStringLiteral("Sortie"), Sortie);
    boutonsDialogue(this, f, Valider, Annuler);
}

void TF_Client_Actinner::buildClient(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    G_Client = new ui::Grid(page, QStringLiteral("G_Client"));
    colonnes(G_Client, {{"NOM_PRENOM", "NOM PRÉNOM"}, {"Taux", "Taux"}, {"Montant", "Montant"}});
    G_Client->column(QStringLiteral("G_ClientNOM_PRENOM"))->setSummary(ui::SummaryKind::Count);
    G_Client->column(QStringLiteral("G_ClientMontant"))->setSummary(ui::SummaryKind::Sum, kMontant);
    G_Client->setDataset(Client_Actionnaire);
    v->addWidget(G_Client, 1);
    auto* h = new QHBoxLayout;
    B_Ajouter = ui::button(page, "B_Ajouter", QStringLiteral("Ajouter"));
    B_Modifier = ui::button(page, "B_Modifier", QStringLiteral("Modifier"));
    B_Supprimer = ui::button(page, "B_Supprimer", QStringLiteral("Supprimer"));
    for (QPushButton* b : {B_Ajouter, B_Modifier, B_Supprimer})
        h->addWidget(b);
    h->addStretch(1);
    v->addLayout(h);
}

void TF_Client_Actinner::buildEtat(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    G_Etat = new ui::Grid(page, QStringLiteral("G_Etat"));
    colonnes(G_Etat, {{"Date_Operation", "Date"},
                      {"Entree", "Entree"},
                      {"Sortie", "Sortie"},
                      {"Montant", "Montant"},
                      {"Benefice", "Bénéfice"},
                      {"Total", "Total"},
                      {"Taux", "Taux"}});
    G_Etat->column(QStringLiteral("G_EtatDate_Operation"))->setSummary(ui::SummaryKind::Count);
    for (const char* c : {"Entree", "Sortie", "Montant", "Benefice", "Total"})
        G_Etat->column(QStringLiteral("G_Etat") + QString::fromLatin1(c))
            ->setSummary(ui::SummaryKind::Sum, kMontant);
    G_Etat->setDataset(Client_Actionnaire_Etat);
    v->addWidget(G_Etat, 1);
    auto* h = new QHBoxLayout;
    B_Ajouter_Etat = ui::button(page, "B_Ajouter_Etat", QStringLiteral("Ajouter"));
    B_Modifier_Etat = ui::button(page, "B_Modifier_Etat", QStringLiteral("Modifier"));
    B_Supprimer_Etat = ui::button(page, "B_Supprimer_Etat", QStringLiteral("Supprimer"));
    for (QPushButton* b : {B_Ajouter_Etat, B_Modifier_Etat, B_Supprimer_Etat})
        h->addWidget(b);
    h->addStretch(1);
    v->addLayout(h);
}

} // namespace korvel::partners
