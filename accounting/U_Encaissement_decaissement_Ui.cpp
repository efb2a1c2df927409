// The receipts and payments window's panels, and its category and filter dialogs.
#include "accounting/U_Encaissement_decaissement.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/ScreenKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvel::accounting {

namespace {
template <class W> W* nomme(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}
QComboBox* liste(QWidget* parent, const QString& name, bool editable) {
    auto* c = nomme(new QComboBox(parent), name);
    c->setEditable(editable);
    return c;
}
void colonnes(ui::Grid* g, const QList<std::tuple<const char*, const char*, const char*>>& cols) {
    for (const auto& [name, field, caption] : cols) {
        ui::GridColumn* c =
            g->addColumn(QString::fromLatin1(name), QString::fromLatin1(field), QString::fromUtf8(caption));
        c->setReadOnly(true);
    }
    g->setRowSelect(true);
    g->setFooterVisible(true);
}
} // namespace

TF_Categorie::TF_Categorie(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Categorie"));
    setWindowTitle(QStringLiteral(" Liste des Catégories"));
    auto* form = new QFormLayout(this);
    Categorie = nomme(new QLineEdit(this), QStringLiteral("Categorie"));
    Categorie->setMaxLength(50);
    Encaissement = nomme(new QCheckBox(QStringLiteral("Encaissement"), this), QStringLiteral("Encaissement"));
    Encaissement->setChecked(true);
    form->addRow(QStringLiteral("Catégorie"), Categorie);
    form->addRow(QString(), Encaissement);
    B_Ok = ui::button(this, QStringLiteral("B_Ok"), QStringLiteral("Ok"));
    B_Annuler = ui::button(this, QStringLiteral("B_Annuler"), QStringLiteral("Annuler"));
    form->addRow(ui::buttonRow({B_Ok, B_Annuler}));
    connect(B_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

TF_Filter_Encaissement_decaissement::TF_Filter_Encaissement_decaissement(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Filter_Encaissement_decaissement"));
    setWindowTitle(QStringLiteral("Filtrer par"));
    auto* v = new QVBoxLayout(this);
    auto* group = nomme(new QGroupBox(QStringLiteral("Filtré par:"), this), QStringLiteral("GroupBox1"));
    auto* form = new QFormLayout(group);
    CB_Categorie = nomme(new QCheckBox(QStringLiteral("Catégorie"), group), QStringLiteral("CB_Categorie"));
    Sens = liste(group, QStringLiteral("Sens"), false);
    Sens->addItems({QStringLiteral("Encaissement"), QStringLiteral("Decaissement")});
    CB_Date = nomme(new QCheckBox(QStringLiteral("Date "), group), QStringLiteral("CB_Date"));
    Du = nomme(new QDateEdit(QDate::currentDate(), group), QStringLiteral("Du"));
    Au = nomme(new QDateEdit(QDate::currentDate(), group), QStringLiteral("Au"));
    for (QDateEdit* d : {Du, Au}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    form->addRow(CB_Categorie, Sens);
    form->addRow(CB_Date);
    form->addRow(QStringLiteral("Du"), Du);
    form->addRow(QStringLiteral("Au"), Au);
    v->addWidget(group);
    B_OK = ui::button(this, QStringLiteral("B_OK"), QStringLiteral("OK"));
    B_Annuler = ui::button(this, QStringLiteral("B_Annuler"), QStringLiteral("Annuler"));
    v->addLayout(ui::buttonRow({B_OK, B_Annuler}));
    connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Filter_Encaissement_decaissement::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) {
        CB_Categorie->setChecked(false);
        CB_Date->setChecked(false);
    }
}

void TF_Encaissement_decaissement::buildListe() {
    auto* page = nomme(new QWidget(PageControl1), QStringLiteral("TS_Liste"));
    auto* v = new QVBoxLayout(page);
    auto* h = new QHBoxLayout;
    Date_Du = nomme(new QLineEdit(page), QStringLiteral("Date_Du"));
    Date_Au = nomme(new QLineEdit(page), QStringLiteral("Date_Au"));
    B_OK = ui::button(page, QStringLiteral("B_OK"), QStringLiteral("OK"));
    B_Filter = ui::button(page, QStringLiteral("B_Filter"), QStringLiteral("Filter"));
    B_Excel = ui::button(page, QStringLiteral("B_Excel"), QStringLiteral("Excel"));
    h->addWidget(nomme(new QLabel(QStringLiteral("Date du"), page), QStringLiteral("L_Date_Du")));
    h->addWidget(Date_Du);
    h->addWidget(nomme(new QLabel(QStringLiteral("Date Au"), page), QStringLiteral("L_Date_Au")));
    h->addWidget(Date_Au);
    h->addWidget(B_OK);
    h->addStretch(1);
    h->addWidget(B_Filter);
    h->addWidget(B_Excel);
    CH_Afficher_Total =
        nomme(new QCheckBox(QStringLiteral("Afficher Total"), page), QStringLiteral("CH_Afficher_Total"));
    h->addWidget(CH_Afficher_Total);
    v->addLayout(h);
    G_Liste = new ui::Grid(page, QStringLiteral("G_Liste"));
    G_Liste->setLoadPage(kPageListe);
    colonnes(G_Liste, {{"G_ListeDate_Op", "date_op", "Date"},
                       {"G_ListeValide", "valide", "Valide"},
                       {"G_ListeCategorie", "categorie", "Categorie"},
                       {"G_ListeMotif", "motif", "Motif"},
                       {"G_ListeCompte1", "compte1", "Compte"},
                       {"G_ListeMontant_ED", "montant_ed", "Montant ED"},
                       {"G_ListeN_cheque_recu", "n_cheque_recu", "N° Chèq/Reçu"},
                       {"G_Listedate_cheque_recu", "date_cheque_recu", "Date Chèq/Reçu"},
                       {"G_ListeEncaissement_Decaissement", "encaissement_decaissement", "Enc./Dec."},
                       {"G_ListeDate_heur", "date_heur", "Date heur"},
                       {"G_Listeutilisateur", "utilisateur", "Utilis."},
                       {"G_ListeObservation", "observation", "Observation"}});
    G_Liste->column(QStringLiteral("G_ListeMontant_ED"))
        ->setSummary(ui::SummaryKind::Sum, QStringLiteral("### ### ### ##0.00"));
    v->addWidget(G_Liste);
    PageControl1->addTab(page, QStringLiteral("Liste"));
}

void TF_Encaissement_decaissement::buildSaisie() {
    auto* page = nomme(new QWidget(PageControl1), QStringLiteral("TS_Saisie"));
    auto* v = new QVBoxLayout(page);
    Panel_Saisie = nomme(new QWidget(page), QStringLiteral("Panel_Saisie"));
    auto* form = new QFormLayout(Panel_Saisie);
    Date_Op = nomme(new QLineEdit(Panel_Saisie), QStringLiteral("Date_Op"));
    Date_Op->setPlaceholderText(FormatDate());
    Categorie = liste(Panel_Saisie, QStringLiteral("Categorie"), true);
    B_Ajouter_Categorie =
        ui::button(Panel_Saisie, QStringLiteral("B_Ajouter_Categorie"), QStringLiteral("+"));
    auto* hc = new QHBoxLayout;
    hc->addWidget(Categorie, 1);
    hc->addWidget(B_Ajouter_Categorie);
    Motif = liste(Panel_Saisie, QStringLiteral("Motif"), true);
    Compte1 = liste(Panel_Saisie, QStringLiteral("Compte1"), true);
    N_cheque_recu = nomme(new QLineEdit(Panel_Saisie), QStringLiteral("N_cheque_recu"));
    date_cheque_recu = nomme(new QLineEdit(Panel_Saisie), QStringLiteral("date_cheque_recu"));
    date_cheque_recu->setPlaceholderText(QStringLiteral("dd/MM/yyyy"));
    Montant = nomme(new QLineEdit(Panel_Saisie), QStringLiteral("Montant"));
    Observation = liste(Panel_Saisie, QStringLiteral("Observation"), true);
    form->addRow(QStringLiteral("Date Opération"), Date_Op);
    form->addRow(QStringLiteral("Catégorie"), hc);
    form->addRow(QStringLiteral("Motif"), Motif);
    form->addRow(QStringLiteral("Compte"), Compte1);
    form->addRow(QStringLiteral("N° Chèque/Reçu"), N_cheque_recu);
    form->addRow(QStringLiteral("Date Chèque/Reçu"), date_cheque_recu);
    form->addRow(QStringLiteral("Montant"), Montant);
    form->addRow(QStringLiteral("Observation"), Observation);
    v->addWidget(Panel_Saisie);
    auto* fh = new QFormLayout;
    Date_heur = nomme(new QLineEdit(page), QStringLiteral("Date_heur"));
    Date_heur->setReadOnly(true);
    fh->addRow(QStringLiteral("Date heur Validation"), Date_heur);
    v->addLayout(fh);
    B_Valider = ui::button(page, QStringLiteral("B_Valider"), QStringLiteral("Valider (F12)"));
    B_Supprimer = ui::button(page, QStringLiteral("B_Supprimer"), QStringLiteral("Supprimer"));
    v->addLayout(ui::buttonRow({B_Valider, B_Supprimer}));
    v->addStretch(1);
    PageControl1->addTab(page, QStringLiteral("Encais. / Décais."));
}

void TF_Encaissement_decaissement::buildTransferts() {
    auto* page = nomme(new QWidget(PageControl1), QStringLiteral("TS_Transferts"));
    auto* form = new QFormLayout(page);
    De_Compte = liste(page, QStringLiteral("De_Compte"), false);
    Vers_Compte = liste(page, QStringLiteral("Vers_Compte"), false);
    Solde_De = nomme(new QLabel(page), QStringLiteral("Solde_De"));
    Solde_Vers = nomme(new QLabel(page), QStringLiteral("Solde_Vers"));
    const auto ligne = [page](QComboBox* c, QLabel* l) {
        auto* h = new QHBoxLayout;
        h->addWidget(c, 1);
        h->addWidget(new QLabel(QStringLiteral("Solde"), page));
        h->addWidget(l, 1);
        return h;
    };
    T_Montant = nomme(new QLineEdit(page), QStringLiteral("T_Montant"));
    T_Observation = nomme(new QLineEdit(page), QStringLiteral("T_Observation"));
    B_Transfert = ui::button(page, QStringLiteral("B_Transfert"), QStringLiteral("Transfert"));
    form->addRow(QStringLiteral("De Compte"), ligne(De_Compte, Solde_De));
    form->addRow(QStringLiteral("Vers Compte"), ligne(Vers_Compte, Solde_Vers));
    form->addRow(QStringLiteral("Montant"), T_Montant);
    form->addRow(QStringLiteral("Observation"), T_Observation);
    form->addRow(QString(), B_Transfert);
    PageControl1->addTab(page, QStringLiteral("Transferts"));
}

void TF_Encaissement_decaissement::buildHisto() {
    G_Histo = new ui::Grid(PageControl1, QStringLiteral("G_Histo"));
    colonnes(G_Histo, {{"G_HistoNum", "num", "N°"},
                       {"G_HistoDate_Time", "date_time", "Date Time"},
                       {"G_Histomodification", "modification", "Modification"},
                       {"G_Histoutilisateur", "utilisateur", "Utilisateur"},
                       {"G_HistoOperation", "operation", "Operation"},
                       {"G_HistoMontant", "montant", "Montant"}});
    G_Histo->column(QStringLiteral("G_HistoNum"))->setSummary(ui::SummaryKind::Count);
    PageControl1->addTab(G_Histo, QStringLiteral("Historiques"));
}

void TF_Encaissement_decaissement::buildEtat() {
    G_Etat = new ui::Grid(PageControl1, QStringLiteral("G_Etat"));
    colonnes(G_Etat,
             {{"G_EtatCategorie", "categorie", "Categorie"}, {"G_EtatMontant", "montant", "Montant"}});
    PageControl1->addTab(G_Etat, QStringLiteral("État"));
}

void TF_Encaissement_decaissement::buildComptes() {
    G_Comptes = new ui::Grid(this, QStringLiteral("G_Comptes"));
    colonnes(G_Comptes, {{"G_ComptesCOMPTE", "compte", "Compte"},
                         {"G_ComptesType1", "type1", "Type"},
                         {"G_ComptesSolde_Mouvment", "solde_mouvment", "Solde Mouvement"},
                         {"G_ComptesSolde_Initial", "solde_initial", "Solde Initial"},
                         {"G_ComptesSolde", "solde", "Solde"}});
    G_Comptes->column(QStringLiteral("G_ComptesSolde"))
        ->setSummary(ui::SummaryKind::Sum, QStringLiteral("### ### ### ##0.00"));
    G_Comptes->setMaximumHeight(170);
}

} // namespace korvel::accounting
