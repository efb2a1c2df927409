// The partner history's panels: the partner and period bar, the history grid, the
// documents not validated, the lines of the focused document, the command bar.
#include "partners/U_Historique.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/TabTheme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvel::partners {

namespace {
const QString kMontant = QStringLiteral("### ### ### ### ### ### ###.00  ");

bool estMontant(const QString& champ) {
    static const QStringList montants{"Remise",     "Net_a_payer", "Versement",   "Solde",
                                      "Prix_Vente", "Prix_Achat",  "Total_Vente", "Total_Achat"};
    return montants.contains(champ);
}

struct Colonne {
    const char *champ, *titre;
    ui::SummaryKind somme;
};

void colonnes(ui::Grid* g, const QString& vue, std::initializer_list<Colonne> cols) {
    for (const Colonne& c : cols) {
        ui::GridColumn* col = g->addColumn(vue + QString::fromLatin1(c.champ), QString::fromLatin1(c.champ),
                                           QString::fromUtf8(c.titre));
        col->setReadOnly(true);
        if (estMontant(QString::fromLatin1(c.champ))) col->setCurrencyProperties({2, kMontant});
        if (c.somme != ui::SummaryKind::None)
            col->setSummary(c.somme, c.somme == ui::SummaryKind::Sum ? kMontant : QString());
    }
    g->setFooterVisible(true);
    g->setRowSelect(true);
}

} // namespace

void TF_Historique::buildHaut() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    auto* haut = new QWidget(this);
    haut->setObjectName(QStringLiteral("P_Haut"));
    auto* h = new QHBoxLayout(haut);
    CH_Client = new QCheckBox(QStringLiteral("Historique Client"), haut);
    CH_Client->setObjectName(QStringLiteral("CH_Client"));
    CH_Fournisseur = new QCheckBox(QStringLiteral("Historique Fournisseur"), haut);
    CH_Fournisseur->setObjectName(QStringLiteral("CH_Fournisseur"));
    L_Nom = new QLabel(QStringLiteral("Client"), haut);
    L_Nom->setObjectName(QStringLiteral("L_Nom"));
    Nom1 = new QComboBox(haut);
    Nom1->setObjectName(QStringLiteral("Nom1"));
    Nom1->setEditable(true);
    Nom1->setInsertPolicy(QComboBox::NoInsert);
    Nom1->setMaxVisibleItems(20);
    Nom1->setMinimumWidth(260);
    Nom1->completer()->setFilterMode(Qt::MatchContains);
    Nom1->completer()->setCompletionMode(QCompleter::PopupCompletion);
    auto date = [haut](const char* nom) {
        auto* d = new QDateEdit(haut);
        d->setObjectName(QString::fromLatin1(nom));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setAlignment(Qt::AlignCenter);
        return d;
    };
    auto* l1 = new QLabel(QStringLiteral("Date du "), haut);
    l1->setObjectName(QStringLiteral("L_D1"));
    D1 = date("D1");
    auto* l2 = new QLabel(QStringLiteral("Date Au "), haut);
    l2->setObjectName(QStringLiteral("L_D2"));
    D2 = date("D2");
    Ch1 = new QCheckBox(QStringLiteral("Non Payé"), haut);
    Ch1->setObjectName(QStringLiteral("Ch1"));
    OK = ui::button(haut, "OK", QStringLiteral("OK"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{CH_Client, CH_Fournisseur, L_Nom, Nom1, l1, D1, l2, D2, Ch1, OK})
        h->addWidget(w);
    h->addStretch(1);
    lay->addWidget(haut);
}

void TF_Historique::buildHistorique(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    G_Historique = new ui::Grid(page, QStringLiteral("G_Historique"));
    colonnes(G_Historique, QStringLiteral("G_Historique"),
             {{"Numero", "Numero", ui::SummaryKind::Count},
              {"Num_Fact", "Num_Fact", ui::SummaryKind::None},
              {"Date_Op", "Date_Op", ui::SummaryKind::None},
              {"Remise", "Remise", ui::SummaryKind::Sum},
              {"Net_a_payer", "Net a payer", ui::SummaryKind::Sum},
              {"Versement", "Versement", ui::SummaryKind::Sum},
              {"Solde", "Solde", ui::SummaryKind::None},
              {"Caisse", "Caisse", ui::SummaryKind::None},
              {"utilisateur", "utilisateur", ui::SummaryKind::None},
              {"Observation", "Observation", ui::SummaryKind::None}});
    G_Historique->column(QStringLiteral("G_HistoriqueDate_Op"))->setWidth(140);
    G_Historique->setDataset(Historique);
    G_Historique->RowStyle = [this](int row) -> const ui::GridStyle* {
        const db::Field* f = Historique->FindField(QStringLiteral("Op"));
        const QString op = f ? Historique->valueAt(row, f->index()).toString() : QString();
        if (op == QLatin1String("F")) return ui::sharedGridStyle(QStringLiteral("Style_Etat_Valider"));
        if (op == QLatin1String("A")) return ui::sharedGridStyle(QStringLiteral("Style_Etat_Verifier"));
        if (op == QLatin1String("V")) return ui::sharedGridStyle(QStringLiteral("Style_Livre"));
        return nullptr;
    };
    v->addWidget(G_Historique);
}

void TF_Historique::buildNonValide(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    G_Non_Valide = new ui::Grid(page, QStringLiteral("G_Non_Valide"));
    colonnes(G_Non_Valide, QStringLiteral("G_Non_Valide"),
             {{"Op", "Op", ui::SummaryKind::Count},
              {"Num", "Num", ui::SummaryKind::None},
              {"Num_Fact", "Num_Fact", ui::SummaryKind::None},
              {"Net_a_payer", "Net a payer", ui::SummaryKind::Sum},
              {"Versement", "Versement", ui::SummaryKind::Sum},
              {"utilisateur", "utilisateur", ui::SummaryKind::None}});
    G_Non_Valide->setDataset(Operation_Non_Valide);
    v->addWidget(G_Non_Valide);
}

void TF_Historique::buildDetail(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    G_Detail = new ui::Grid(page, QStringLiteral("G_Detail"));
    colonnes(G_Detail, QStringLiteral("G_Detail"),
             {{"Ref", "Ref", ui::SummaryKind::Count},
              {"Designation", "Designation", ui::SummaryKind::None},
              {"Qte", "Qte", ui::SummaryKind::Sum},
              {"Prix_Vente", "Prix", ui::SummaryKind::None},
              {"Prix_Achat", "Prix", ui::SummaryKind::None},
              {"Total_Vente", "Total", ui::SummaryKind::Sum},
              {"Total_Achat", "Total", ui::SummaryKind::Sum}});
    G_Detail->column(QStringLiteral("G_DetailPrix_Achat"))->setVisible(false);
    G_Detail->column(QStringLiteral("G_DetailTotal_Achat"))->setVisible(false);
    G_Detail->setDataset(Operation_Lig);
    v->addWidget(G_Detail);
}

void TF_Historique::buildBas() {
    ui::ApplyFormTabTheme(PC);
    auto* bas = new QWidget(this);
    bas->setObjectName(QStringLiteral("P_Bas"));
    auto* h = new QHBoxLayout(bas);
    Excel = ui::button(bas, "Excel", QStringLiteral("Excel"));
    Modifier_Versement = ui::button(bas, "Modifier_Versement", QStringLiteral("Modifier Versement"));
    Consulter = ui::button(bas, "Consulter", QStringLiteral("Consulter"));
    Menu = ui::button(bas, "Menu", QStringLiteral("Menu"));
    Imprimer = ui::button(bas, "Imprimer", QStringLiteral("Imprimer"));
    Imprimer_Detail = ui::button(bas, "Imprimer_Detail", QStringLiteral("Imprimer Détail"));
    Fermer = ui::button(bas, "Fermer", QStringLiteral("Fermer"));
    for (QPushButton* b : {Excel, Modifier_Versement, Consulter, Menu, Imprimer, Imprimer_Detail})
        h->addWidget(b);
    h->addStretch(1);
    h->addWidget(Fermer);
    layout()->addWidget(bas);
}

} // namespace korvel::partners
