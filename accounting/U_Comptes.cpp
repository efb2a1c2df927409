#include "accounting/U_Comptes.h"
#include "accounting/U_Mouvements_Compte.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/db/Result.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace korvel::accounting {

using data::Data1;

namespace {
QString montant(Money m) {
    return m.toString(2);
}
} // namespace

TF_Comptes::TF_Comptes(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Comptes"));
    setWindowTitle(QStringLiteral("Comptes"));
    resize(820, 520);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    db::Connection* c1 = Data1 ? &Data1->C1 : nullptr;
    Liste = new db::Dataset(this, c1);
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setSQL(TComptes_Liste::SqlListe());
    Credits = new db::Dataset(this, c1);
    Credits->setObjectName(QStringLiteral("Credits"));
    buildBoutons();
    buildGrille();
    buildCredits();
    G_Comptes->setDataset(Liste);
    HookAccountsGrid(this, Liste);
    connect(Ajoutter, &QPushButton::clicked, this, &TF_Comptes::AjoutterClick);
    connect(Modifier, &QPushButton::clicked, this, &TF_Comptes::ModifierClick);
    connect(Supprimer, &QPushButton::clicked, this, &TF_Comptes::SupprimerClick);
    connect(G_Comptes, &ui::Grid::summariesChanged, this, &TF_Comptes::calculerCapital);
    connect(Credits, &db::Dataset::opened, this, [this] {
        for (Credits->First(); !Credits->Eof(); Credits->Next()) {
            const Money total = Credits->FieldByName(QStringLiteral("total"))->AsMoney();
            if (Credits->FieldByName(QStringLiteral("f_c"))->AsString() == QLatin1String("Fournisseur"))
                m_credits.fournisseur = total;
            else
                m_credits.client = total;
        }
        Credit_Fournisseur->setText(montant(m_credits.fournisseur));
        Credit_Client->setText(montant(m_credits.client));
        Credit_Difference->setText(montant(m_credits.difference()));
        Credits->Close();
        calculerCapital();
    });
    for (db::Dataset* ds : {Liste, Credits})
        connect(ds, &db::Dataset::openFailed, this,
                [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
}

TF_Comptes::~TF_Comptes() = default;

void TF_Comptes::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Comptes::FormShow() {
    if (!Liste->connection()) return;
    // With tax when the company counts its balances so.
    const bool ttc = data::Parametres().SOLDE_TTC();
    Credits->setSQL(TComptes_Liste::SqlCredits(ttc ? data::Operation_TTC_Design() : QString()));
    Credits->OpenAsync();
    Liste->OpenAsync();
}

void TF_Comptes::Actualiser() {
    Liste->OpenAsync();
}

void TF_Comptes::calculerCapital() {
    const QVariant total = G_Comptes->summaryValue(QStringLiteral("G_ComptesSolde"));
    const Money capital = total.isValid() ? Money::fromVariant(total) - m_credits.difference() : Money();
    CAPITAL->setText(montant(capital));
}

void TF_Comptes::enregistrer(TF_ADD_MODIFIER_COMPTES& d, const QString& ancien) {
    const QString nom = d.Compte1->text().trimmed();
    if (nom.isEmpty()) return;
    const std::optional<Money> solde = Money::tryParse(d.Solde_Initial->text().trimmed());
    if (!solde) throw db::DbError(QStringLiteral("Solde Initial invalide : ") + d.Solde_Initial->text());
    const db::Params p{{"Compte", nom},
                       {"Type", d.Type1->currentText()},
                       {"D", d.Date_creation->date()},
                       {"S", QVariant::fromValue(*solde)},
                       {"Ancien", ancien}};
    db::Connection& c = Data1->C1;
    if (ancien.isEmpty())
        c.exec(QStringLiteral("INSERT INTO Comptes (Compte1, Type1, Date_creation, Solde_Initial) "
                              "VALUES (:Compte, :Type, :D, :S)"),
               p.mid(0, 4));
    else
        c.exec(QStringLiteral("UPDATE Comptes SET Compte1 = :Compte, Type1 = :Type, Date_creation = :D, "
                              "Solde_Initial = :S WHERE Compte1 = :Ancien"),
               p);
}

void TF_Comptes::AjoutterClick() {
    TF_ADD_MODIFIER_COMPTES d(this);
    ui::FinishForm(&d);
    if (d.exec() == QDialog::Accepted) enregistrer(d, {});
    Actualiser();
}

void TF_Comptes::ModifierClick() {
    if (!Liste->Active() || Liste->IsEmpty()) return;
    const QString compte = Liste->FieldByName(QStringLiteral("compte"))->AsString();
    TF_ADD_MODIFIER_COMPTES d(this);
    d.Compte1->setText(compte);
    d.Type1->setCurrentText(Liste->FieldByName(QStringLiteral("type1"))->AsString());
    d.Date_creation->setDate(Liste->FieldByName(QStringLiteral("date_creation"))->AsDateTime().date());
    d.Solde_Initial->setText(Liste->FieldByName(QStringLiteral("solde_initial"))->AsMoney().toPlainString());
    // The name changes only while the account is at zero and is not one of the two fixed ones.
    d.Compte1->setEnabled(
        TComptes_Liste::NomModifiable(compte, Liste->FieldByName(QStringLiteral("solde"))->AsMoney()));
    ui::FinishForm(&d);
    if (d.exec() == QDialog::Accepted) enregistrer(d, compte);
    Actualiser();
}

void TF_Comptes::SupprimerClick() {
    if (!Liste->Active() || Liste->IsEmpty()) return;
    if (!ui::Confirm(QStringLiteral("Confirmez la Suppression ?"), QStringLiteral("Confirmation"), this))
        return;
    const QString compte = Liste->FieldByName(QStringLiteral("compte"))->AsString();
    switch (TComptes_Liste::Supprimer(Data1->C1, compte)) {
    case TComptes_Liste::Suppression::AMouvements:
        ui::ShowWarning(TComptes_Liste::MessageMouvements(), QStringLiteral("Attention"), this);
        return;
    case TComptes_Liste::Suppression::Supprime:
        Actualiser();
        return;
    case TComptes_Liste::Suppression::Refuse:
    case TComptes_Liste::Suppression::Introuvable:
        return;
    }
}

} // namespace korvel::accounting
