// The account list's panels (buttons, grid, credit totals) and the account dialog.
#include "accounting/U_Comptes.h"
#include "data/U_Data1.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/ScreenKit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::accounting {

TF_ADD_MODIFIER_COMPTES::TF_ADD_MODIFIER_COMPTES(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_ADD_MODIFIER_COMPTES"));
    setWindowTitle(QStringLiteral("Compte"));
    auto* form = new QFormLayout(this);
    Compte1 = new QLineEdit(this);
    Compte1->setObjectName(QStringLiteral("Compte1"));
    Compte1->setMaxLength(50);
    Type1 = new QComboBox(this);
    Type1->setObjectName(QStringLiteral("Type1"));
    Type1->addItems(data::TData1::modesReglement());
    Date_creation = new QDateEdit(QDate::currentDate(), this);
    Date_creation->setObjectName(QStringLiteral("Date_creation"));
    Date_creation->setCalendarPopup(true);
    Date_creation->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Solde_Initial = new QLineEdit(QStringLiteral("0"), this);
    Solde_Initial->setObjectName(QStringLiteral("Solde_Initial"));
    form->addRow(QStringLiteral("Compte"), Compte1);
    form->addRow(QStringLiteral("Type"), Type1);
    form->addRow(QStringLiteral("Date Création"), Date_creation);
    form->addRow(QStringLiteral("Solde Initial"), Solde_Initial);
    B_OK = ui::button(this, QStringLiteral("B_OK"), QStringLiteral("OK"));
    B_Annuler = ui::button(this, QStringLiteral("B_Annuler"), QStringLiteral("Annuler"));
    form->addRow(ui::buttonRow({B_OK, B_Annuler}));
    connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Comptes::buildBoutons() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* h = new QHBoxLayout(panel);
    Ajoutter = ui::button(panel, QStringLiteral("Ajoutter"), QStringLiteral("Ajouter"));
    Modifier = ui::button(panel, QStringLiteral("Modifier"), QStringLiteral("Modifier"));
    Supprimer = ui::button(panel, QStringLiteral("Supprimer"), QStringLiteral("Supprimer"));
    h->addWidget(Ajoutter);
    h->addWidget(Modifier);
    h->addWidget(Supprimer);
    h->addStretch(1);
    layout()->addWidget(panel);
}

void TF_Comptes::buildGrille() {
    G_Comptes = new ui::Grid(this, QStringLiteral("G_Comptes"));
    const auto col = [this](const QString& name, const QString& field, const QString& caption, int w) {
        ui::GridColumn* c = G_Comptes->addColumn(name, field, caption);
        c->setReadOnly(true);
        c->setWidth(w);
        return c;
    };
    col(QStringLiteral("G_ComptesCOMPTE"), QStringLiteral("compte"), QStringLiteral("Compte"), 160)
        ->setSummary(ui::SummaryKind::Count);
    col(QStringLiteral("G_ComptesType1"), QStringLiteral("type1"), QStringLiteral("Type"), 100);
    col(QStringLiteral("G_ComptesDate_creation"), QStringLiteral("date_creation"),
        QStringLiteral("Date Création"), 100);
    for (const auto& [name, field, caption] :
         {std::tuple{"G_ComptesSolde_Mouvment", "solde_mouvment", "Solde Mouvement"},
          std::tuple{"G_ComptesSolde_Initial", "solde_initial", "Solde Initial"},
          std::tuple{"G_ComptesSolde", "solde", "Solde"}})
        col(QString::fromLatin1(name), QString::fromLatin1(field), QString::fromUtf8(caption), 130)
            ->setSummary(ui::SummaryKind::Sum, QStringLiteral("### ### ### ##0.00"));
    G_Comptes->setRowSelect(true);
    G_Comptes->setFooterVisible(true);
    G_Comptes->setToolTip(QStringLiteral("Double-clic sur un compte : tous ses mouvements"));
    layout()->addWidget(G_Comptes);
}

void TF_Comptes::buildCredits() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    auto* form = new QFormLayout(panel);
    const auto champ = [panel, form](const QString& name, const QString& caption) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        form->addRow(caption, e);
        return e;
    };
    Credit_Fournisseur = champ(QStringLiteral("Credit_Fournisseur"), QStringLiteral("Crédit Fournisseur"));
    Credit_Client = champ(QStringLiteral("Credit_Client"), QStringLiteral("Crédit Client"));
    Credit_Difference =
        champ(QStringLiteral("Credit_Difference"), QStringLiteral("Crédit Fournisseur - Crédit Client"));
    CAPITAL = champ(QStringLiteral("CAPITAL"), QStringLiteral("CAPITAL"));
    layout()->addWidget(panel);
}

} // namespace korvel::accounting
