// The overdue credit list's panels: the side and command bar, and the two tabs.
#include "partners/U_Client_Retard_Credit.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/TabTheme.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::partners {

namespace {
ui::Grid* grille(QWidget* page, const QString& nom, db::Dataset* ds, bool avecCredit) {
    auto* g = new ui::Grid(page, nom);
    struct C {
        const char *champ, *titre;
        bool visible;
    };
    QList<C> cols;
    cols << C{"Code", "Code", true};
    if (avecCredit)
        cols << C{"Bloque", "Bloque", true};
    else
        cols << C{"Total_Net_Payer", "Total Net Payer", true};
    cols << C{"Nom", "Nom", true} << C{"Dernier_Visite", "Dernière visite", true};
    if (avecCredit) cols << C{"Credit_Resultat", "Crédit", true};
    cols << C{"Ville", "Ville", true} << C{"Tel", "Tel", true} << C{"Mobile", "Mobile", true}
         << C{"E_mail", "E-mail", true} << C{"Categorie_Prix", "Catégorie", true}
         << C{"Solde_Max", "Solde Max", true} << C{"Categorie", "Categorie", false}
         << C{"Solde_Initial", "Solde Initial", false} << C{"Relation", "Relation", false}
         << C{"Code_Relation", "Code Relation", false};
    if (!avecCredit) cols << C{"Credit_Relation", "Credit_Relation", false};
    cols << C{"Observation_Credit", "Observation", true};
    for (const C& c : cols) {
        ui::GridColumn* col = g->addColumn(nom + QString::fromLatin1(c.champ), QString::fromLatin1(c.champ),
                                           QString::fromUtf8(c.titre));
        col->setReadOnly(QLatin1String(c.champ) != QLatin1String("Observation_Credit"));
        col->setVisible(c.visible);
        static const QStringList montants{"Credit_Resultat", "Total_Net_Payer", "Solde_Max", "Solde_Initial",
                                          "Credit_Relation"};
        if (montants.contains(QLatin1String(c.champ)))
            col->setCurrencyProperties({2, QStringLiteral("### ### ### ##0.00")});
    }
    g->column(nom + QStringLiteral("Code"))->setSummary(ui::SummaryKind::Count);
    if (avecCredit)
        g->column(nom + QStringLiteral("Credit_Resultat"))
            ->setSummary(ui::SummaryKind::Sum, QStringLiteral("### ### ### ##0.00"));
    g->setFooterVisible(true);
    g->setDataset(ds);
    g->RowStyle = [ds, avecCredit](int row) -> const ui::GridStyle* {
        const db::Field* b = ds->FindField(QStringLiteral("Bloque"));
        const db::Field* r = ds->FindField(QStringLiteral("Code_Relation"));
        if (avecCredit && b && ds->valueAt(row, b->index()).toInt() == 1)
            return ui::sharedGridStyle(QStringLiteral("Style_Bloque"));
        if (r && ds->valueAt(row, r->index()).toInt() > 0)
            return ui::sharedGridStyle(QStringLiteral("Style_Relation"));
        return nullptr;
    };
    return g;
}
} // namespace

void TF_Client_Retard_Credit::buildHaut() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    auto* haut = new QWidget(this);
    auto* h = new QHBoxLayout(haut);
    CH_Client = new QCheckBox(QStringLiteral(" Crédit Client         "), haut);
    CH_Client->setObjectName(QStringLiteral("CH_Client"));
    CH_Fournisseur = new QCheckBox(QStringLiteral(" Crédit Fournisseur"), haut);
    CH_Fournisseur->setObjectName(QStringLiteral("CH_Fournisseur"));
    B_SMS = new QPushButton(QStringLiteral("Envoi Crédit SMS "), haut);
    B_SMS->setObjectName(QStringLiteral("B_SMS"));
    B_Imprimer = new QPushButton(QStringLiteral("Imprimer Crédit"), haut);
    B_Imprimer->setObjectName(QStringLiteral("B_Imprimer"));
    for (QPushButton* b : {B_SMS, B_Imprimer})
        b->setAutoDefault(false);
    for (QWidget* w : std::initializer_list<QWidget*>{CH_Client, CH_Fournisseur, B_SMS, B_Imprimer})
        h->addWidget(w);
    h->addStretch(1);
    lay->addWidget(haut);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    auto* avec = new QWidget(PC);
    auto* sans = new QWidget(PC);
    avec->setObjectName(QStringLiteral("TabSheet1"));
    sans->setObjectName(QStringLiteral("TabSheet2"));
    PC->addTab(avec, QStringLiteral("Client Avec Crédit"));
    PC->addTab(sans, QStringLiteral("Client Sans Crédit"));
    ui::ApplyFormTabTheme(PC);
    buildAvecCredit(avec);
    buildSansCredit(sans);
    lay->addWidget(PC, 1);

    Modifier = new QAction(QStringLiteral("Modifier"), this);
    Modifier->setObjectName(QStringLiteral("Modifier"));
    Historique = new QAction(QStringLiteral("Historique"), this);
    Historique->setObjectName(QStringLiteral("Historique"));
    Historique->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    Historique->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    for (ui::Grid* g : {G_Client_Avec_Credit, G_G_Client_Sans_Credit}) {
        g->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
        g->view()->addAction(Modifier);
        g->view()->addAction(Historique);
    }
}

void TF_Client_Retard_Credit::buildAvecCredit(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    L_Titre_Avec = new QLabel(page);
    L_Titre_Avec->setObjectName(QStringLiteral("L_Titre_Avec"));
    v->addWidget(L_Titre_Avec);
    G_Client_Avec_Credit = grille(page, QStringLiteral("G_Client_Avec_Credit"), Fournisseur_Client, true);
    v->addWidget(G_Client_Avec_Credit, 1);
}

void TF_Client_Retard_Credit::buildSansCredit(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    L_Titre_Sans = new QLabel(page);
    L_Titre_Sans->setObjectName(QStringLiteral("L_Titre_Sans"));
    v->addWidget(L_Titre_Sans);
    G_G_Client_Sans_Credit = grille(page, QStringLiteral("G_G_Client_Sans_Credit"), Client_Retard, false);
    v->addWidget(G_G_Client_Sans_Credit, 1);
}

} // namespace korvel::partners
