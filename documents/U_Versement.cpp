#include "documents/U_Versement.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Impression_Module.h"
#include "data/U_Parametres_Societe.h"
#include "documents/Totals.h"
#include "documents/U_Choix_Caisse.h"
#include "documents/U_Versement_Regles.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translate.h"
#include "shell/U_Confirmer.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace korvel::documents {

using data::Data1;

namespace {
const QStringList kModes = {QStringLiteral("Espece"),
                            QStringLiteral("Cheque"),
                            QStringLiteral("Virement"),
                            QStringLiteral("A Terme"),
                            QStringLiteral("Versement Bancaire"),
                            QStringLiteral("Espece_")};

int scaled(const QWidget* w, int px) {
    return px * qMax(1, w->logicalDpiY()) / 96;
}

Money texteMontant(const QString& t) {
    return Money::tryParse(t.trimmed()).value_or(Money());
}
} // namespace

TF_Versement::TF_Versement(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Versement"));
    setWindowTitle(QStringLiteral("Versement"));
    auto* lay = new QVBoxLayout(this);
    db::Connection* c1 = Data1 ? &Data1->C1 : nullptr;
    Operation = new db::Dataset(this, c1);
    Operation->setObjectName(QStringLiteral("Operation"));
    Fournisseur_Client = new db::Dataset(this, c1);
    Fournisseur_Client->setObjectName(QStringLiteral("Fournisseur_Client"));
    Fournisseur_Client->setSQL(TVersement_Regles::SqlFournisseurs());
    mode_reglement = new db::Dataset(this);
    mode_reglement->setObjectName(QStringLiteral("mode_reglement"));
    mode_reglement->addField(QStringLiteral("mode"), QMetaType::fromType<QString>());
    mode_reglement->CreateDataSet();
    for (const QString& m : kModes) {
        mode_reglement->Append();
        mode_reglement->FieldByName(QStringLiteral("mode"))->setValue(m);
        mode_reglement->Post();
    }
    Operation_Modification = new db::Dataset(this, c1);
    Operation_Modification->setObjectName(QStringLiteral("Operation_Modification"));
    Operation_Modification->setSQL(TVersement_Regles::SqlHistorique());
    buildPanel1();
    buildP1();
    buildP2();
    lay->addWidget(Panel1);
    lay->addWidget(P1);
    lay->addWidget(P2);
    buildBoutons();
    Mode_Reglement->addItems(kModes);
    B_Sauvgarder->setEnabled(false);

    connecterListes();
    connecterSaisie();
    Nom1->installEventFilter(this);
}

// The buttons, and the lists: the document, then its partner and history.
void TF_Versement::connecterListes() {
    connect(B_Sauvgarder, &QPushButton::clicked, this, &TF_Versement::B_SauvgarderClick);
    connect(Supprimer, &QPushButton::clicked, this, &TF_Versement::B_SupprimerClick);
    connect(Fermer, &QPushButton::clicked, this, &TF_Versement::FermerClick);
    connect(Imprimer, &QPushButton::clicked, this, &TF_Versement::ImprimerClick);
    connect(Operation, &db::Dataset::opened, this, [this] {
        afficher();
        if (!m_apresOuverture) return;
        m_apresOuverture = false;
        m_horsLimite = calculerHorsLimite();
        if (m_horsLimite)
            for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(P1),
                               static_cast<QWidget*>(P2), static_cast<QWidget*>(Versement1)})
                w->setEnabled(false);
        ouvrirHistorique();
        Fournisseur_Client->ParamByName(QStringLiteral("F_C1")).setValue(F_C);
        Fournisseur_Client->OpenAsync();
    });
    connect(Operation, &db::Dataset::dataChanged, this, &TF_Versement::afficher);
    connect(Operation, &db::Dataset::stateChanged, this,
            [this] { B_Sauvgarder->setEnabled(Operation->isEditing()); });
    connect(Fournisseur_Client, &db::Dataset::opened, this, [this] {
        const QSignalBlocker b(Nom1);
        Nom1->clear();
        for (Fournisseur_Client->First(); !Fournisseur_Client->Eof(); Fournisseur_Client->Next())
            Nom1->addItem(Fournisseur_Client->FieldByName(QStringLiteral("Code_Nom"))->AsString(),
                          Fournisseur_Client->FieldByName(QStringLiteral("Code"))->Value());
        afficher();
        // A payment whose partner is known starts on its amount.
        if (!Nom1->currentText().isEmpty()) {
            Versement1->setFocus();
            Versement1->selectAll();
        } else {
            Nom1->setFocus();
        }
    });
    for (db::Dataset* ds : {Operation, Fournisseur_Client, Operation_Modification})
        connect(ds, &db::Dataset::openFailed, this,
                [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
}

// Each box typed in writes its field of the document.
void TF_Versement::connecterSaisie() {
    connect(Versement1, &QLineEdit::textEdited, this, [this](const QString& t) {
        saisir(QStringLiteral("Versement"), QVariant::fromValue(texteMontant(t)));
    });
    connect(Remise, &QLineEdit::textEdited, this, [this](const QString& t) {
        saisir(QStringLiteral("Remise"), QVariant::fromValue(texteMontant(t)));
    });
    connect(N_Cheque, &QLineEdit::textEdited, this,
            [this](const QString& t) { saisir(QStringLiteral("N_Cheque"), t); });
    connect(Observation, &QLineEdit::textEdited, this,
            [this](const QString& t) { saisir(QStringLiteral("Observation"), t); });
    connect(Mode_Reglement, &QComboBox::activated, this,
            [this] { saisir(QStringLiteral("Mode_Reglement"), Mode_Reglement->currentText()); });
    connect(D1, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& d) {
        if (!m_affiche) saisir(QStringLiteral("Date_Op"), d);
    });
    connect(Nom1, &QComboBox::activated, this, [this](int i) {
        saisir(QStringLiteral("Code"), Nom1->itemData(i));
        // The partner of a payment is chosen once.
        P1->setEnabled(false);
        Nom1Exit();
        Versement1->setFocus();
    });
}

TF_Versement::~TF_Versement() = default;

void TF_Versement::Ouvrir(const QString& F_C, const QString& Op, int Num) {
    TF_Versement f;
    f.F_C = F_C;
    f.Op = Op;
    f.Num = Num;
    ui::FinishForm(&f);
    f.exec();
}

void TF_Versement::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

bool TF_Versement::soldeTtc() const {
    return data::Parametres().SOLDE_TTC();
}

void TF_Versement::FormShow() {
    const bool ttc = soldeTtc();
    QString sql = TVersement_Regles::SqlOperation(false);
    if (ttc) {
        sql = TVersement_Regles::AvecTtc(sql, data::Operation_TTC_Design());
        Remise->setVisible(false);
        L_Remise->setVisible(false);
    }
    Operation->setSQL(sql);
    D1->setEnabled(Data1 && Data1->Modifier_Date_Operation);
    QString titre = TVersement_Regles::Titre(F_C, Op);
    titre = ui::Texte(QStringLiteral("TF_Versement"),
                      QStringLiteral("Titre_") + QString(titre).replace(' ', '_'), titre);
    L_Caption->setText(titre);
    setWindowTitle(titre);
    L_Num->setText(QString::number(Num));
    if (!FindCashAccountChooser(this)) {
        const int d = scaled(this, 32);
        resize(width(), height() + d);
        m_choix = CreateCashAccountChooser(this, P2, Operation, 13, Observation->y() + 30, 250, false);
    }
    if (!Data1 || !Data1->C1.isOpen()) return;
    Operation->ParamByName(QStringLiteral("F_C1")).setValue(F_C);
    Operation->ParamByName(QStringLiteral("Op1")).setValue(Op);
    Operation->ParamByName(QStringLiteral("Num1")).setValue(Num);
    m_apresOuverture = true;
    Operation->OpenAsync();
}

bool TF_Versement::calculerHorsLimite() {
    if (!Data1 || !Operation->Active() || Operation->IsEmpty()) return false;
    const int jours = data::Parametres().nombre_jour_modifier();
    // The age comes with the document, counted by the server's clock.
    return TVersement_Regles::HorsLimite(Data1->Modifier_Operation_hore_limite != 0,
                                         Operation->FieldByName(QStringLiteral("Valide"))->AsInteger() == 1,
                                         Operation->FieldByName(QStringLiteral("Age_Jours"))->AsInteger(),
                                         jours);
}

void TF_Versement::ouvrirHistorique() {
    Operation_Modification->ParamByName(QStringLiteral("F_C")).setValue(F_C);
    Operation_Modification->ParamByName(QStringLiteral("Op")).setValue(Op);
    Operation_Modification->ParamByName(QStringLiteral("Num")).setValue(Num);
    Operation_Modification->OpenAsync();
}

void TF_Versement::afficher() {
    if (!Operation->Active() || Operation->IsEmpty() || m_affiche) return;
    m_affiche = true;
    auto champ = [this](const char* n) { return Operation->FieldByName(QString::fromLatin1(n)); };
    const int code = champ("Code")->AsInteger();
    const int at = code > 0 ? Nom1->findData(code) : -1;
    if (at >= 0) {
        Nom1->setCurrentIndex(at);
        P1->setEnabled(false);
    } else if (!Nom1->hasFocus()) {
        Nom1->setCurrentIndex(-1);
        Nom1->setEditText(QString());
    }
    if (!Versement1->hasFocus()) Versement1->setText(champ("Versement")->AsMoney().toString(2));
    if (!Remise->hasFocus()) Remise->setText(champ("Remise")->AsMoney().toString(2));
    Ancien_Solde->setText(champ("Ancien_Solde")->AsMoney().toString(2));
    D1->setDateTime(champ("Date_Op")->AsDateTime());
    Mode_Reglement->setCurrentText(champ("Mode_Reglement")->AsString());
    N_Cheque->setText(champ("N_Cheque")->AsString());
    Observation->setText(champ("Observation")->AsString());
    if (Fournisseur_Client->Active() && at >= 0 && Fournisseur_Client->Locate(QStringLiteral("Code"), {code}))
        L_Dernier_Visite->setText(
            Fournisseur_Client->FieldByName(QStringLiteral("Dernier_Visite"))->AsString());
    m_affiche = false;
    Versement1Change();
}

void TF_Versement::commencer() {
    if (Operation->isEditing()) return;
    Versemeny55 = Operation->FieldByName(QStringLiteral("Versement"))->AsMoney();
    Operation->Edit();
}

void TF_Versement::saisir(const QString& champ, const QVariant& v) {
    if (m_affiche || !Operation->Active() || Operation->IsEmpty()) return;
    commencer();
    Operation->FieldByName(champ)->setValue(v);
    Versement1Change();
}

void TF_Versement::Versement1Change() {
    const Money v = texteMontant(Versement1->text());
    const Money r = texteMontant(Remise->text());
    const Money a = texteMontant(Ancien_Solde->text());
    Nouveau_Solde2->setText(TVersement_Regles::NouveauSoldeVersement(a, v, r).toString(2));
    if (const auto c = TVersement_Regles::CouleurVersement(v)) {
        QPalette p = Versement1->palette();
        p.setColor(QPalette::Base, *c);
        Versement1->setPalette(p);
    }
}

void TF_Versement::Nom1Exit() {
    if (!Operation->Active() || Operation->IsEmpty() || !Operation->isEditing()) return;
    const int i = Nom1->findText(Nom1->currentText());
    if (i < 0) return;
    // The partner is written at once; what else was typed stays typed.
    try {
        Data1->C1.exec(
            QStringLiteral("UPDATE Operation SET Code = :Code WHERE F_C = :F_C AND Op = :Op AND Num = :Num"),
            {{"Code", Nom1->itemData(i)}, {"F_C", F_C}, {"Op", Op}, {"Num", Num}});
    } catch (const db::DbError&) {
        return; // the save reports it
    }
    const QString v = Versement1->text(), r = Remise->text(), n = N_Cheque->text(), o = Observation->text();
    const Money garde = Versemeny55;
    Operation->Cancel();
    Operation->Refresh();
    afficher();
    const bool change = texteMontant(v) != Operation->FieldByName(QStringLiteral("Versement"))->AsMoney() ||
                        texteMontant(r) != Operation->FieldByName(QStringLiteral("Remise"))->AsMoney() ||
                        n != N_Cheque->text() || o != Observation->text();
    if (change) {
        Operation->Edit();
        Versemeny55 = garde;
        Operation->FieldByName(QStringLiteral("Versement"))->setValue(QVariant::fromValue(texteMontant(v)));
        Operation->FieldByName(QStringLiteral("Remise"))->setValue(QVariant::fromValue(texteMontant(r)));
        Operation->FieldByName(QStringLiteral("N_Cheque"))->setValue(n);
        Operation->FieldByName(QStringLiteral("Observation"))->setValue(o);
        Versement1->setText(v);
        Remise->setText(r);
        N_Cheque->setText(n);
        Observation->setText(o);
        Versement1Change();
    }
}

bool TF_Versement::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (auto* ed = qobject_cast<QLineEdit*>(o);
            ed && (ed == Versement1 || ed == Remise) && ed->text().trimmed().isEmpty()) {
            ed->setText(QStringLiteral("0"));
            saisir(ed == Versement1 ? QStringLiteral("Versement") : QStringLiteral("Remise"),
                   QVariant::fromValue(Money()));
        }
        if (o == Nom1) Nom1Exit();
    }
    return QDialog::eventFilter(o, e);
}

void TF_Versement::B_SauvgarderClick() {
    if (!Operation->Active() || Operation->IsEmpty()) return;
    if (Operation->FieldByName(QStringLiteral("Code"))->IsNull() || Nom1->currentText().trimmed().isEmpty()) {
        Nom1->setFocus();
        return;
    }
    if (!D1->dateTime().isValid()) {
        D1->setFocus();
        return;
    }
    for (QLineEdit* e : {Versement1, Remise})
        if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
    // A text that is not an amount is refused before anything is written.
    for (QLineEdit* e : {Versement1, Remise})
        if (!PaymentFromText(e->text())) {
            e->setFocus();
            e->selectAll();
            throw db::DbError(MessageMontantInvalide(e->text()));
        }
    TVersement_Regles::Versement v;
    v.F_C = F_C;
    v.Op = Op;
    v.Num = Num;
    v.Code = Operation->FieldByName(QStringLiteral("Code"))->Value();
    v.Date_Op = Operation->FieldByName(QStringLiteral("Date_Op"))->AsDateTime();
    v.Mode_Reglement = Operation->FieldByName(QStringLiteral("Mode_Reglement"))->AsString();
    v.N_Cheque = N_Cheque->text();
    v.Observation = Observation->text();
    v.Remise = *PaymentFromText(Remise->text());
    v.Versement = *PaymentFromText(Versement1->text());
    v.RemiseVue = Money::fromVariant(Operation->FieldByName(QStringLiteral("Remise"))->OldValue());
    v.VersementVu = Money::fromVariant(Operation->FieldByName(QStringLiteral("Versement"))->OldValue());
    const int decimales = 2;
    const QString obs = HistoriqueObservation(Versemeny55, Versement1->text(), decimales);
    // The header and its history row are written together, or neither.
    try {
        TVersement_Regles::EnregistrerVersement(Data1->C1, v, Data1->currentUser(), obs);
    } catch (const db::DbError& e) {
        Operation->Cancel();
        Operation->Refresh();
        ui::ShowError(e.message(), this);
        return;
    }
    Operation->Cancel();
    Operation->Refresh();
    if (Operation_Modification->Active()) Operation_Modification->Refresh();
    Fermer->setFocus();
}

void TF_Versement::B_SupprimerClick() {
    if (!Operation->Active() || Operation->IsEmpty()) return;
    if (calculerHorsLimite()) {
        ui::ShowWarning(TVersement_Regles::MessageHorsLimite(), QStringLiteral("Attention"), this);
        return;
    }
    shell::TF_Confirmer q(this);
    ui::FinishForm(&q);
    q.Message1->setText(QString::fromUtf8("Êtes-vous sûr de Supprimer Ce Versement ? "));
    if (q.exec() == shell::TF_Confirmer::Yes && Op.compare(QLatin1String("V"), Qt::CaseInsensitive) == 0) {
        Operation->Cancel();
        TVersement_Regles::SupprimerVersement(Data1->C1, F_C, Num, false);
        Fournisseur_Client->Close();
        Operation->Close();
        P1->setVisible(false);
        P2->setVisible(false);
    }
    if (P1->isVisible()) {
        Fermer->setFocus();
        return;
    }
    ui::ShowMessage(QString::fromUtf8("Suppression Terminé."), this);
    m_ferme = true;
    accept();
}

void TF_Versement::FermerClick() {
    if (m_ferme) return;
    m_ferme = true;
    if (Operation->Active() && !Operation->IsEmpty()) {
        Operation->Cancel();
        // An empty payment leaves nothing behind, unless it lies past the day limit
        // (opened read-only): then it stays as it is.
        if (Op.compare(QLatin1String("V"), Qt::CaseInsensitive) == 0 && !calculerHorsLimite())
            TVersement_Regles::SupprimerVersement(Data1->C1, F_C, Num, true);
    }
    QDialog::accept();
}

void TF_Versement::reject() {
    FermerClick();
}

void TF_Versement::closeEvent(QCloseEvent* e) {
    FermerClick();
    QDialog::closeEvent(e);
}

void TF_Versement::ImprimerClick() {
    data::Creer_Module_Impression();
    data::IData_Imprission* p = data::Data_Imprission_Lien();
    if (!p) return;
    p->Preparer_Operation(F_C, Op, Num);
    p->Imprimer(QStringLiteral("Imprimer_Facture_CV_proc"));
}

void TF_Versement::RefreshFor(const QString& ATable) {
    if (ATable.compare(QLatin1String("Operation"), Qt::CaseInsensitive) == 0 && Operation->Active() &&
        !Operation->isEditing())
        Operation->Refresh();
}

} // namespace korvel::documents
