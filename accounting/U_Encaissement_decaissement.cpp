#include "accounting/U_Encaissement_decaissement.h"
#include "accounting/U_Comptes_Liste.h"
#include "accounting/U_Mouvements_Compte.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Result.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "printing/U_T_EXEL.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace korvel::accounting {

using data::Data1;
using M = TEncaissement_Decaissement_Mouvements;

TF_Encaissement_decaissement::TF_Encaissement_decaissement(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Encaissement_decaissement"));
    setWindowTitle(QStringLiteral("Encaissement et Décaissement"));
    resize(1100, 720);
    auto* v = new QVBoxLayout(this);
    db::Connection* c1 = Data1 ? &Data1->C1 : nullptr;
    const auto ds = [this, c1](const QString& name, const QString& sql) {
        auto* d = new db::Dataset(this, c1);
        d->setObjectName(name);
        d->setSQL(sql);
        connect(d, &db::Dataset::openFailed, this,
                [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
        return d;
    };
    Encaissement_Decaissement = ds(QStringLiteral("Encaissement_Decaissement"), M::SqlListe());
    Encaissement_Decaissement->setKeyFields(QStringLiteral("num"));
    Etat = ds(QStringLiteral("Etat"), M::SqlEtat());
    Histo = ds(QStringLiteral("Histo"), M::SqlHisto());
    Comptes_Liste = ds(QStringLiteral("Comptes_Liste"), TComptes_Liste::SqlListe());
    m_listes = ds(QStringLiteral("Listes_Saisie"), M::SqlListesSaisie());
    connect(m_listes, &db::Dataset::opened, this, [this] { remplirListes(); });

    B_Nouveau = ui::button(this, QStringLiteral("B_Nouveau"), QStringLiteral("Nouveau (F1)"));
    v->addWidget(B_Nouveau, 0, Qt::AlignLeft);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    buildListe();
    buildSaisie();
    buildTransferts();
    buildHisto();
    buildEtat();
    buildComptes();
    v->addWidget(PageControl1, 1);
    v->addWidget(G_Comptes);
    G_Liste->setDataset(Encaissement_Decaissement);
    G_Etat->setDataset(Etat);
    G_Histo->setDataset(Histo);
    G_Comptes->setDataset(Comptes_Liste);
    HookAccountsGrid(this, Comptes_Liste);
    // "STOCKS" shows only to those who see the totals.
    Comptes_Liste->setFilter([](db::Dataset& d) {
        return (Data1 && Data1->Afficher_Totaux) ||
               d.FieldByName(QStringLiteral("compte"))
                       ->AsString()
                       .compare(QLatin1String("STOCKS"), Qt::CaseInsensitive) != 0;
    });
    Comptes_Liste->setFiltered(true);

    connect(B_Nouveau, &QPushButton::clicked, this, &TF_Encaissement_decaissement::B_NouveauClick);
    connect(B_OK, &QPushButton::clicked, this, &TF_Encaissement_decaissement::B_OKClick);
    connect(B_Filter, &QPushButton::clicked, this, &TF_Encaissement_decaissement::B_FilterClick);
    connect(B_Excel, &QPushButton::clicked, this, &TF_Encaissement_decaissement::B_ExcelClick);
    connect(CH_Afficher_Total, &QCheckBox::clicked, this,
            &TF_Encaissement_decaissement::CH_Afficher_TotalClick);
    connect(B_Valider, &QPushButton::clicked, this, &TF_Encaissement_decaissement::B_ValiderClick);
    connect(B_Supprimer, &QPushButton::clicked, this, &TF_Encaissement_decaissement::B_SupprimerClick);
    connect(B_Transfert, &QPushButton::clicked, this, &TF_Encaissement_decaissement::B_TransfertClick);
    connect(B_Ajouter_Categorie, &QPushButton::clicked, this,
            &TF_Encaissement_decaissement::B_Ajouter_CategorieClick);
    connect(Encaissement_Decaissement, &db::Dataset::currentChanged, this, [this] { afficherLigne(); });
    connect(Encaissement_Decaissement, &db::Dataset::dataChanged, this, [this] { afficherLigne(); });
    connect(G_Liste->view(), &QAbstractItemView::doubleClicked, this,
            [this] { PageControl1->setCurrentIndex(1); });
    const auto solde = [this](QComboBox* c, QLabel* l) {
        connect(c, &QComboBox::currentIndexChanged, this, [this, c, l] {
            QString s;
            if (Comptes_Liste->Active() &&
                Comptes_Liste->Locate(QStringLiteral("compte"), {c->currentText()}, true))
                s = Comptes_Liste->FieldByName(QStringLiteral("solde"))->AsMoney().toString(2);
            l->setText(s);
        });
    };
    solde(De_Compte, Solde_De);
    solde(Vers_Compte, Solde_Vers);
    afficherLigne();
}

TF_Encaissement_decaissement::~TF_Encaissement_decaissement() = default;

void TF_Encaissement_decaissement::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

QString TF_Encaissement_decaissement::utilisateur() const {
    return Data1 ? Data1->currentUser() : QString();
}

void TF_Encaissement_decaissement::FormShow() {
    const QDate today = QDate::currentDate();
    Date_Du->setText(QDateTime(today, QTime(0, 0)).toString(FormatDate()));
    Date_Au->setText(QDateTime(today, QTime(23, 59, 59)).toString(FormatDate()));
    PageControl1->setCurrentIndex(0);
    if (!Encaissement_Decaissement->connection()) return;
    ouvrirListes();
    ouvrirPeriode(true);
}

void TF_Encaissement_decaissement::ouvrirListes() {
    m_listes->OpenAsync();
    Histo->OpenAsync();
    Comptes_Liste->OpenAsync();
}

void TF_Encaissement_decaissement::remplirListes() {
    QList<QStringList> valeurs(5);
    for (m_listes->First(); !m_listes->Eof(); m_listes->Next())
        valeurs[std::clamp(m_listes->FieldByName(QStringLiteral("liste"))->AsInteger(), 0, 4)]
            << m_listes->FieldByName(QStringLiteral("valeur"))->AsString();
    const auto remplir = [](QComboBox* box, const QStringList& l) {
        const QString garde = box->currentText();
        box->clear();
        box->addItems(l);
        box->setCurrentIndex(-1);
        if (box->isEditable()) box->setEditText(garde);
    };
    remplir(Categorie, valeurs[1]);
    remplir(Motif, valeurs[2]);
    remplir(Observation, valeurs[3]);
    for (QComboBox* box : {Compte1, De_Compte, Vers_Compte})
        remplir(box, valeurs[4]);
}

void TF_Encaissement_decaissement::ouvrirPeriode(bool async) {
    const QDateTime d1 = QDateTime::fromString(Date_Du->text().trimmed(), FormatDate());
    const QDateTime au = QDateTime::fromString(Date_Au->text().trimmed(), FormatDate());
    const QDateTime d2(au.date(), QTime(23, 59, 59));
    for (db::Dataset* d : {Encaissement_Decaissement, Etat}) {
        d->CancelOpen();
        d->Close();
        d->ParamByName(QStringLiteral("D1")).setValue(d1);
        d->ParamByName(QStringLiteral("D2")).setValue(d2);
        if (async)
            d->OpenAsync();
        else
            d->Open();
    }
}

// After a write the handler goes on with the new rows: a list still on its way from the
// show is read again at once.
void TF_Encaissement_decaissement::relire(db::Dataset* d) {
    if (d->Active() && !d->isExecuting()) return d->Refresh();
    d->CancelOpen();
    d->Open();
}

void TF_Encaissement_decaissement::B_OKClick() {
    for (QLineEdit* e : {Date_Du, Date_Au})
        if (!QDateTime::fromString(e->text().trimmed(), FormatDate()).isValid()) return e->setFocus();
    ouvrirPeriode(true);
}

int TF_Encaissement_decaissement::numCourant() const {
    if (!Encaissement_Decaissement->Active() || Encaissement_Decaissement->IsEmpty()) return 0;
    return Encaissement_Decaissement->FieldByName(QStringLiteral("num"))->AsInteger();
}

void TF_Encaissement_decaissement::afficherLigne() {
    m_num = numCourant();
    m_valide = false;
    if (m_num) {
        db::Dataset* d = Encaissement_Decaissement;
        const auto f = [d](const char* n) { return d->FieldByName(QString::fromLatin1(n)); };
        m_valide = f("valide")->AsInteger() == 1;
        Date_Op->setText(f("date_op")->IsNull() ? QString()
                                                : f("date_op")->AsDateTime().toString(FormatDate()));
        Categorie->setEditText(f("categorie")->AsString());
        Motif->setEditText(f("motif")->AsString());
        Compte1->setEditText(f("compte1")->AsString());
        N_cheque_recu->setText(f("n_cheque_recu")->AsString());
        date_cheque_recu->setText(f("date_cheque_recu")->IsNull()
                                      ? QString()
                                      : f("date_cheque_recu")->AsDateTime().date().toString("dd/MM/yyyy"));
        Montant->setText(f("montant")->IsNull() ? QString() : f("montant")->AsMoney().toPlainString());
        Observation->setEditText(f("observation")->AsString());
        Date_heur->setText(f("date_heur")->IsNull() ? QString()
                                                    : f("date_heur")->AsDateTime().toString(FormatDate()));
    }
    Panel_Saisie->setEnabled(m_num && !m_valide);
    B_Supprimer->setEnabled(m_num && !m_valide);
    B_Valider->setEnabled(m_num != 0);
    B_Valider->setText(m_valide ? QStringLiteral("Modifier (F12)") : QStringLiteral("Valider (F12)"));
}

M::Saisie TF_Encaissement_decaissement::saisie() const {
    M::Saisie s;
    s.dateOp = QDateTime::fromString(Date_Op->text().trimmed(), FormatDate());
    s.categorie = Categorie->currentText();
    s.motif = Motif->currentText();
    s.compte = Compte1->currentText();
    s.nCheque = N_cheque_recu->text();
    s.dateCheque = QDate::fromString(date_cheque_recu->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    s.montant = Montant->text();
    s.observation = Observation->currentText();
    return s;
}

void TF_Encaissement_decaissement::B_NouveauClick() {
    PageControl1->setCurrentIndex(1);
    const int num = M::Nouveau(Data1->C1, utilisateur());
    // The new row belongs to the period shown, whatever the workstation's clock says.
    const QDateTime dateOp =
        Data1->C1
            .scalar(QStringLiteral("SELECT Date_Op FROM Encaissement_Decaissement WHERE Num = :Num"),
                    {{"Num", num}})
            .toDateTime();
    if (QDateTime::fromString(Date_Au->text(), FormatDate()) < dateOp)
        Date_Au->setText(QDateTime(dateOp.date(), QTime(23, 59, 59)).toString(FormatDate()));
    ouvrirPeriode(false);
    Encaissement_Decaissement->Locate(QStringLiteral("num"), {num});
    afficherLigne();
    Date_Op->setFocus();
}

void TF_Encaissement_decaissement::B_ValiderClick() {
    if (!m_num) return;
    if (m_valide) {
        M::Devalider(Data1->C1, m_num, utilisateur());
    } else {
        const M::Saisie s = saisie();
        const M::Champ manque = M::ChampManquant(s);
        if (manque != M::Champ::Aucun) {
            ui::ShowMessage(M::Message(manque), this);
            QWidget* champ = manque == M::Champ::Date        ? static_cast<QWidget*>(Date_Op)
                             : manque == M::Champ::Categorie ? static_cast<QWidget*>(Categorie)
                             : manque == M::Champ::Compte    ? static_cast<QWidget*>(Compte1)
                                                             : Montant;
            // After the message box has given the focus back.
            QTimer::singleShot(0, champ, [champ] { champ->setFocus(); });
            return;
        }
        M::Valider(Data1->C1, m_num, s, utilisateur());
    }
    relire(Encaissement_Decaissement);
    relire(Etat);
    relire(Histo);
    relire(Comptes_Liste);
    afficherLigne();
}

void TF_Encaissement_decaissement::B_SupprimerClick() {
    if (!m_num || m_valide) return;
    if (!ui::Confirm(QStringLiteral("Confirmez la Suppression ?"), QStringLiteral("Confirmation"), this))
        return;
    M::Supprimer(Data1->C1, m_num, utilisateur());
    relire(Encaissement_Decaissement);
    relire(Histo);
    afficherLigne();
}

void TF_Encaissement_decaissement::B_TransfertClick() {
    const std::optional<Money> montant = Money::tryParse(T_Montant->text().trimmed());
    if (!montant) return T_Montant->setFocus();
    if (!ui::Confirm(QStringLiteral("Êtes-vous sûr de Transférer Le Montant ") + T_Montant->text() +
                         QStringLiteral(" ? "),
                     QStringLiteral("Confirmation"), this))
        return;
    M::Transfert(Data1->C1, De_Compte->currentText(), Vers_Compte->currentText(), *montant,
                 T_Observation->text(), utilisateur());
    T_Montant->setText(QStringLiteral("0"));
    De_Compte->setCurrentIndex(-1);
    Vers_Compte->setCurrentIndex(-1);
    T_Observation->clear();
    ui::ShowMessage(QStringLiteral("Transfert Terminer."), this);
    relire(Comptes_Liste);
    relire(Encaissement_Decaissement);
}

void TF_Encaissement_decaissement::B_Ajouter_CategorieClick() {
    TF_Categorie d(this);
    ui::FinishForm(&d);
    if (d.exec() != QDialog::Accepted) return;
    const QString nom = d.Categorie->text().trimmed();
    M::AjouterCategorie(Data1->C1, nom, d.Encaissement->isChecked());
    ouvrirListes();
    if (!nom.isEmpty()) Categorie->setEditText(nom);
}

// Checked, the footer total covers the whole period; unchecked, only the rows taken.
void TF_Encaissement_decaissement::CH_Afficher_TotalClick() {
    G_Liste->setLoadPage(CH_Afficher_Total->isChecked() ? 0 : kPageListe);
}

void TF_Encaissement_decaissement::B_FilterClick() {
    // A filter looks at every movement of the period, not only the rows taken.
    G_Liste->setLoadPage(0);
    TF_Filter_Encaissement_decaissement d(this);
    ui::FinishForm(&d);
    if (d.exec() != QDialog::Accepted) return;
    const bool parSens = d.CB_Categorie->isChecked(), parDate = d.CB_Date->isChecked();
    const QString sens = d.Sens->currentText();
    const QDate du = d.Du->date(), au = d.Au->date();
    Encaissement_Decaissement->setFilter([=](db::Dataset& ds) {
        if (parSens && ds.FieldByName(QStringLiteral("encaissement_decaissement"))->AsString() != sens)
            return false;
        // Dates without time: movements later in the day of "Au" are left out.
        const QDateTime t = ds.FieldByName(QStringLiteral("date_op"))->AsDateTime();
        if (parDate && (t < QDateTime(du, QTime(0, 0)) || t > QDateTime(au, QTime(0, 0)))) return false;
        return true;
    });
    Encaissement_Decaissement->setFiltered(parSens || parDate);
}

void TF_Encaissement_decaissement::B_ExcelClick() {
    if (!Encaissement_Decaissement->Active()) return;
    Encaissement_Decaissement->CheckBrowseMode();
    printing::TF_T_EXEL x(this);
    x.sam_ExportGridToXLSX(QStringLiteral("Encaissement_Decaissement"), G_Liste);
}

void TF_Encaissement_decaissement::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) return B_NouveauClick();
    if (e->key() == Qt::Key_F12 && PageControl1->currentIndex() == 1) return B_ValiderClick();
    QDialog::keyPressEvent(e);
}

} // namespace korvel::accounting
