#include "documents/U_Versement_Sur_Operation.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "documents/Totals.h"
#include "documents/U_Choix_Caisse.h"
#include "documents/U_Versement_Regles.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace korvel::documents {

using data::Data1;

namespace {
Money texteMontant(const QString& t) {
    return Money::tryParse(t.trimmed()).value_or(Money());
}
} // namespace

TF_Versement_Sur_Operation::TF_Versement_Sur_Operation(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Versement_Sur_Operation"));
    setWindowTitle(QString::fromUtf8("Versement Sur Opération"));
    db::Connection* c1 = Data1 ? &Data1->C1 : nullptr;
    Operation = new db::Dataset(this, c1);
    Operation->setObjectName(QStringLiteral("Operation"));
    Operation_Modification = new db::Dataset(this, c1);
    Operation_Modification->setObjectName(QStringLiteral("Operation_Modification"));
    Operation_Modification->setSQL(TVersement_Regles::SqlHistorique());
    buildChamps();
    B_Sauvgarder->setEnabled(false);
    connect(B_Sauvgarder, &QPushButton::clicked, this, &TF_Versement_Sur_Operation::B_SauvgarderClick);
    connect(Fermer, &QPushButton::clicked, this, &TF_Versement_Sur_Operation::FermerClick);
    connect(Operation, &db::Dataset::opened, this, &TF_Versement_Sur_Operation::afficher);
    connect(Operation, &db::Dataset::dataChanged, this, &TF_Versement_Sur_Operation::afficher);
    for (auto sig : {&db::Dataset::stateChanged, &db::Dataset::dataChanged})
        connect(Operation, sig, this, &TF_Versement_Sur_Operation::DDDataChange);
    connect(Operation, &db::Dataset::rowChanged, this, &TF_Versement_Sur_Operation::DDDataChange);
    connect(Versement1, &QLineEdit::textEdited, this,
            [this] { saisir(QStringLiteral("Versement"), Versement1); });
    connect(Remise1, &QLineEdit::textEdited, this, [this] { saisir(QStringLiteral("Remise"), Remise1); });
}

TF_Versement_Sur_Operation::~TF_Versement_Sur_Operation() = default;

void TF_Versement_Sur_Operation::Ouvrir(db::Dataset* documents, QWidget* parent) {
    if (!documents || !documents->Active() || documents->IsEmpty()) return;
    TF_Versement_Sur_Operation f(parent);
    f.D = documents;
    ui::FinishForm(&f);
    f.exec();
}

void TF_Versement_Sur_Operation::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

bool TF_Versement_Sur_Operation::soldeTtc() const {
    return data::Parametres().SOLDE_TTC();
}

void TF_Versement_Sur_Operation::FormShow() {
    QString sql = TVersement_Regles::SqlOperation(true);
    if (soldeTtc()) sql = TVersement_Regles::AvecTtc(sql, data::Operation_TTC_Design());
    Operation->setSQL(sql);
    if (!D || !D->Active() || D->IsEmpty() || !Data1 || !Data1->C1.isOpen()) return;
    const QString F_C = D->FieldByName(QStringLiteral("F_C"))->AsString();
    const QString Op = D->FieldByName(QStringLiteral("Op"))->AsString();
    const int Num = D->FieldByName(QStringLiteral("Num"))->AsInteger();
    m_ancien = D->FieldByName(QStringLiteral("Versement"))->AsMoney();
    Operation->ParamByName(QStringLiteral("F_C1")).setValue(F_C);
    Operation->ParamByName(QStringLiteral("Op1")).setValue(Op);
    Operation->ParamByName(QStringLiteral("Num1")).setValue(Num);
    Operation_Modification->ParamByName(QStringLiteral("F_C")).setValue(F_C);
    Operation_Modification->ParamByName(QStringLiteral("Op")).setValue(Op);
    Operation_Modification->ParamByName(QStringLiteral("Num")).setValue(Num);
    Operation->OpenAsync();
    Operation_Modification->OpenAsync();
    // Deferred: the account is saved with the payment, by "Valider".
    if (!FindCashAccountChooser(this))
        CreateCashAccountChooser(this, P_Champs, D, L_Versement->x(), 153,
                                 Versement1->geometry().right() - L_Versement->x() - 70, true);
}

void TF_Versement_Sur_Operation::afficher() {
    if (!Operation->Active() || Operation->IsEmpty() || m_affiche) return;
    m_affiche = true;
    auto champ = [this](const char* n) { return Operation->FieldByName(QString::fromLatin1(n)); };
    L_Nom->setText(champ("Nom")->AsString());
    Net_a_payer->setText(champ("Net_a_payer")->AsMoney().toString(2));
    if (!Versement1->hasFocus()) Versement1->setText(champ("Versement")->AsMoney().toString(2));
    if (!Remise1->hasFocus()) Remise1->setText(champ("Remise")->AsMoney().toString(2));
    Ancien_Solde->setText(champ("Ancien_Solde")->AsMoney().toString(2));
    Dernier_Visite->setText(champ("Dernier_Visite")->AsString());
    m_affiche = false;
    Nouveau_Solde2Calcul();
}

void TF_Versement_Sur_Operation::saisir(const QString& champ, QLineEdit* e) {
    if (m_affiche || !Operation->Active() || Operation->IsEmpty()) return;
    if (!Operation->isEditing()) Operation->Edit();
    Operation->FieldByName(champ)->setValue(QVariant::fromValue(texteMontant(e->text())));
    Nouveau_Solde2Calcul();
}

void TF_Versement_Sur_Operation::DDDataChange() {
    B_Sauvgarder->setEnabled(Operation->isEditing());
    if (!Operation->Active() || Operation->IsEmpty()) return;
    if (const auto c =
            TVersement_Regles::CouleurSurOperation(Operation->FieldByName("Versement")->AsMoney())) {
        QPalette p = Versement1->palette();
        p.setColor(QPalette::Base, *c);
        Versement1->setPalette(p);
    }
}

void TF_Versement_Sur_Operation::Nouveau_Solde2Calcul() {
    if (!Operation->Active() || Operation->IsEmpty()) return;
    Money n;
    try {
        auto champ = [this](const char* c) { return Operation->FieldByName(QString::fromLatin1(c)); };
        const QString F_C = champ("F_C")->AsString(), Op = champ("Op")->AsString();
        const int Num = champ("Num")->AsInteger();
        const QString mode = champ("Mode_Reglement")->AsString();
        const QDateTime date = champ("Date_Op")->AsDateTime();
        const Money R = texteMontant(Remise1->text());
        auto ttc = [&](Money x) {
            data::TTotauxTTC t;
            if (data::TTC_Lot(Data1->C1, F_C, Op, Num, R, mode, date, t)) return t.TTC;
            return data::TTC(x, R, data::Parametres().Taxe_Tva(), mode, date).TTC;
        };
        const std::optional<Money> s = TVersement_Regles::NouveauSoldeSurOperation(
            F_C, Op, soldeTtc(), champ("Ancien_Solde")->AsMoney(), champ("Total_Vente")->AsMoney(),
            champ("Total_Achat")->AsMoney(), R, texteMontant(Versement1->text()), ttc);
        if (!s) return;
        n = *s;
    } catch (const std::exception&) {
        n = Money(); // a balance that cannot be computed shows 0
    }
    Nouveau_Solde2->setText(n.toString(2));
}

bool TF_Versement_Sur_Operation::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut)
        if (auto* ed = qobject_cast<QLineEdit*>(o);
            ed && (ed == Versement1 || ed == Remise1) && ed->text().trimmed().isEmpty()) {
            ed->setText(QStringLiteral("0"));
            saisir(ed == Versement1 ? QStringLiteral("Versement") : QStringLiteral("Remise"), ed);
        }
    return QDialog::eventFilter(o, e);
}

void TF_Versement_Sur_Operation::B_SauvgarderClick() {
    if (!Operation->Active() || Operation->IsEmpty() || !D) return;
    const TChoixCaisse* ch = FindCashAccountChooser(this);
    const QString compte = ch ? ch->Choix() : QString();
    const QString F_C = Operation->FieldByName(QStringLiteral("F_C"))->AsString();
    const QString Op = Operation->FieldByName(QStringLiteral("Op"))->AsString();
    const int Num = Operation->FieldByName(QStringLiteral("Num"))->AsInteger();
    // A text that is not an amount is refused before anything is written.
    for (QLineEdit* e : {Versement1, Remise1})
        if (!PaymentFromText(e->text())) {
            e->setFocus();
            e->selectAll();
            throw db::DbError(MessageMontantInvalide(e->text()));
        }
    const Money versement = *PaymentFromText(Versement1->text());
    const Money remise = *PaymentFromText(Remise1->text());
    const QString obs = HistoriqueObservation(m_ancien, Versement1->text(), 2);
    // What the dialog read: a payment taken meanwhile on another workstation is never written over.
    const Money versementVu =
        Money::fromVariant(Operation->FieldByName(QStringLiteral("Versement"))->OldValue());
    const Money remiseVu = Money::fromVariant(Operation->FieldByName(QStringLiteral("Remise"))->OldValue());
    // The account, the amounts and the history row go together, or not at all.
    try {
        TVersement_Regles::EnregistrerSurOperation(Data1->C1, F_C, Op, Num, compte, versement, remise,
                                                   versementVu, remiseVu, Data1->currentUser(), obs);
    } catch (const db::DbError& e) {
        Operation->Cancel();
        if (e.number() == NumeroModifieAilleurs) relire();
        ui::ShowError(e.message(), this);
        return;
    }
    Operation->Cancel();
    Operation->Refresh();
    Operation_Modification->Refresh();
    Fermer->setFocus();
}

void TF_Versement_Sur_Operation::relire() {
    Operation->Refresh();
    Operation_Modification->Refresh();
    if (Operation->Active() && !Operation->IsEmpty()) {
        // The amounts typed were not written: the boxes and the history start again from the row.
        m_ancien = Operation->FieldByName(QStringLiteral("Versement"))->AsMoney();
        Versement1->setText(m_ancien.toString(2));
        Remise1->setText(Operation->FieldByName(QStringLiteral("Remise"))->AsMoney().toString(2));
        Nouveau_Solde2Calcul();
    }
}

void TF_Versement_Sur_Operation::FermerClick() {
    Operation->Cancel();
    QDialog::accept();
}

void TF_Versement_Sur_Operation::reject() {
    FermerClick();
}

} // namespace korvel::documents
