// The document search's panels: the filter, the button bar, the two pages.
#include "documents/U_Recherche_Operation.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::documents {

namespace {
QCheckBox* caseNommee(QWidget* parent, const char* name, const QString& text) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}
// A button that always leaves room around its caption, whatever the language.
class TBouton : public QPushButton {
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override {
        QSize s = QPushButton::sizeHint();
        s.setWidth(std::max(s.width(), fontMetrics().horizontalAdvance(text()) + 18));
        return s;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

QPushButton* bouton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new TBouton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
} // namespace

void TF_Recherche_Operation::buildFiltre() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_Filtre"));
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(8, 6, 8, 4);
    Label1 = caseNommee(panel, "Label1", QStringLiteral("Client"));
    L_Fournisseur = caseNommee(panel, "L_Fournisseur", QStringLiteral("Fournisseur"));
    CH_CF = caseNommee(panel, "CH_CF", QStringLiteral("Facture"));
    CH_CA = caseNommee(panel, "CH_CA", QStringLiteral("Avoir"));
    CH_CC = caseNommee(panel, "CH_CC", QStringLiteral("Commande"));
    CH_CP = caseNommee(panel, "CH_CP", QStringLiteral("Proforma"));
    CH_CV = caseNommee(panel, "CH_CV", QStringLiteral("Versement"));
    CH_FF = caseNommee(panel, "CH_FF", QStringLiteral("Facture"));
    CH_FA = caseNommee(panel, "CH_FA", QStringLiteral("Avoir"));
    CH_FC = caseNommee(panel, "CH_FC", QStringLiteral("Commande"));
    CH_FV = caseNommee(panel, "CH_FV", QStringLiteral("Versement"));
    g->addWidget(Label1, 0, 0);
    g->addWidget(L_Fournisseur, 1, 0);
    int col = 1;
    for (QCheckBox* c : {CH_CF, CH_CA, CH_CC, CH_CP, CH_CV})
        g->addWidget(c, 0, col++);
    col = 1;
    for (QCheckBox* c : {CH_FF, CH_FA, CH_FC, CH_FV})
        g->addWidget(c, 1, col++);

    auto* lD1 = new QLabel(QStringLiteral("Date du "), panel);
    lD1->setObjectName(QStringLiteral("L_D1"));
    D1 = new QDateEdit(panel);
    D1->setObjectName(QStringLiteral("D1"));
    auto* lD2 = new QLabel(QStringLiteral("Date Au "), panel);
    lD2->setObjectName(QStringLiteral("L_D2"));
    D2 = new QDateEdit(panel);
    D2->setObjectName(QStringLiteral("D2"));
    for (QDateEdit* d : {D1, D2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setAlignment(Qt::AlignCenter);
        d->setMinimumWidth(120);
    }
    CH_Periode = caseNommee(panel, "CH_Periode", QString());
    CH_Periode->setToolTip(QStringLiteral("Période : décocher pour chercher sur toutes les dates"));
    auto* lNom = new QLabel(QStringLiteral("Nom"), panel);
    lNom->setObjectName(QStringLiteral("L_Nom"));
    Nom1 = new QComboBox(panel);
    Nom1->setObjectName(QStringLiteral("Nom1"));
    Nom1->setEditable(true);
    Nom1->setInsertPolicy(QComboBox::NoInsert);
    Nom1->setMinimumWidth(240);
    lNom->setBuddy(Nom1);
    Valider = bouton(panel, "Valider", QStringLiteral("OK"));
    g->addWidget(CH_Periode, 0, 6);
    g->addWidget(lD1, 0, 7);
    g->addWidget(D1, 0, 8);
    g->addWidget(lD2, 1, 7);
    g->addWidget(D2, 1, 8);
    g->addWidget(lNom, 0, 9);
    g->addWidget(Nom1, 0, 10, 1, 2);
    g->addWidget(Valider, 1, 11);
    g->setColumnStretch(12, 1);
    layout()->addWidget(panel);
}

void TF_Recherche_Operation::buildBoutons() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_Boutons"));
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(8, 2, 8, 2);
    B_Consulter = bouton(panel, "B_Consulter", QStringLiteral("Consulter"));
    B_Transfert_Commande = bouton(panel, "B_Transfert_Commande", QStringLiteral("Transfert Commande"));
    B_Grouper_Route = bouton(panel, "B_Grouper_Route", QStringLiteral("Grouper Fact. Route"));
    B_Imprimer = bouton(panel, "B_Imprimer", QStringLiteral("Imprimer"));
    B_Supprimer = bouton(panel, "B_Supprimer", QStringLiteral("Supprimer"));
    B_Envoi_SMS = bouton(panel, "B_Envoi_SMS", QStringLiteral("Envoi SMS"));
    B_Imprimer_Rapide = bouton(panel, "B_Imprimer_Rapide", QStringLiteral("Imprimer Rapide"));
    B_Imprimer_Rapide->setToolTip(QStringLiteral("imprimer la Fac. Sélectionnée"));
    B_Modifier_Versement = bouton(panel, "B_Modifier_Versement", QStringLiteral("Modifier Versement"));
    B_Excel = bouton(panel, "B_Excel", QStringLiteral("Excel"));
    B_Regroupement = bouton(panel, "B_Regroupement", QStringLiteral("Regroupement"));
    for (QPushButton* b : {B_Consulter, B_Transfert_Commande, B_Grouper_Route, B_Imprimer, B_Supprimer,
                           B_Envoi_SMS, B_Imprimer_Rapide, B_Modifier_Versement, B_Excel, B_Regroupement})
        h->addWidget(b);
    h->addStretch(1);
    layout()->addWidget(panel);
}

void TF_Recherche_Operation::buildPages() {
    secPC = new QTabWidget(this);
    secPC->setObjectName(QStringLiteral("secPC"));
    T1 = new QWidget(secPC);
    T1->setObjectName(QStringLiteral("T1"));
    T2 = new QWidget(secPC);
    T2->setObjectName(QStringLiteral("T2"));
    secPC->addTab(T1, QStringLiteral("Facture "));
    secPC->addTab(T2, QStringLiteral("Détail Facture"));

    auto* v1 = new QVBoxLayout(T1);
    v1->setContentsMargins(0, 0, 0, 0);
    G1 = new ui::Grid(T1, QStringLiteral("G1"));
    auto col = [this](const char* field, const QString& caption) {
        const QString f = QString::fromLatin1(field);
        ui::GridColumn* c = G1->addColumn(QStringLiteral("G_Operation") + f, f, caption);
        c->setReadOnly(true);
        return c;
    };
    col("Valide", QStringLiteral("Valide"));
    col("Verifier", QStringLiteral("Verifier"));
    col("Livre", QStringLiteral("Livre"));
    col("Num", QStringLiteral("Num"))->setSummary(ui::SummaryKind::Count);
    col("Num_Fact", QStringLiteral("N° Fact"));
    col("Date_Op", QStringLiteral("Date"))->setWidth(140);
    col("Nom", QStringLiteral("Nom"))->setWidth(200);
    col("Total_Achat", QStringLiteral("Total Achat"))->setSummary(ui::SummaryKind::Sum);
    col("Total_Vente", QStringLiteral("Total Vente"))->setSummary(ui::SummaryKind::Sum);
    col("Net_a_payer", QStringLiteral("Net a payer"))->setSummary(ui::SummaryKind::Sum);
    col("Versement", QStringLiteral("Versement"))->setSummary(ui::SummaryKind::Sum);
    col("Caisse", QStringLiteral("Caisse"));
    col("Remise", QStringLiteral("Remise"));
    col("Verifier_Par", QStringLiteral("Vérifié par"));
    col("Benefice", QStringLiteral("Benefice"))->setSummary(ui::SummaryKind::Sum);
    col("Famille", QStringLiteral("Famille"));
    col("Mode_Reglement", QStringLiteral("Mode Règlement"));
    col("utilisateur", QStringLiteral("Utilisateur"));
    col("Recu_Livre_Par", QStringLiteral("Reçu Livre Par"));
    col("Ville", QStringLiteral("Ville"));
    col("N_Cheque", QStringLiteral("N° Chèque"));
    col("F_C", QStringLiteral("Client / Fournisseur"));
    col("Op", QStringLiteral("Op"));
    col("Code", QStringLiteral("Code"));
    col("Observation", QStringLiteral("Observation"));
    G1->setRowSelect(true);
    G1->setFooterVisible(true);
    G1->view()->installEventFilter(this);
    G1->view()->viewport()->installEventFilter(this);
    v1->addWidget(G1);

    auto* v2 = new QVBoxLayout(T2);
    v2->setContentsMargins(0, 0, 0, 0);
    G_Lig = new ui::Grid(T2, QStringLiteral("G_Lig"));
    auto lig = [this](const QString& name, const char* field, const QString& caption) {
        ui::GridColumn* c = G_Lig->addColumn(name, QString::fromLatin1(field), caption);
        c->setReadOnly(true);
        return c;
    };
    lig(QStringLiteral("G_LigRef"), "Ref", QStringLiteral("Ref"));
    lig(QStringLiteral("G_LigDesignation"), "Designation", QStringLiteral("Designation"))->setWidth(260);
    lig(QStringLiteral("G_LigMarque"), "Marque", QStringLiteral("Marque"));
    lig(QStringLiteral("G_LigQte"), "Qte", QStringLiteral("Qte"));
    lig(QStringLiteral("G_LigPrix_Vente"), "Prix_Vente", QStringLiteral("Prix"));
    lig(QStringLiteral("G_LigPrix_Achat"), "Prix_Achat", QStringLiteral("Prix"))->setVisible(false);
    lig(QStringLiteral("G_LigTotal_Vente"), "Total_Vente", QStringLiteral("Total"))
        ->setSummary(ui::SummaryKind::Sum);
    lig(QStringLiteral("G_LigTotal_Achat"), "Total_Achat", QStringLiteral("Total"))->setVisible(false);
    G_Lig->setFooterVisible(true);
    v2->addWidget(G_Lig);
    layout()->addWidget(secPC);
}

} // namespace korvel::documents
