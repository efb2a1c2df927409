#include "partners/U_Client_Retard_Credit.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Impression_Module.h"
#include "data/U_Parametres_Societe.h"
#include "data/U_Sms.h"
#include "partners/U_Credit_Requetes.h"
#include "partners/U_Historique.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translate.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>

namespace korvel::partners {

namespace {
void preparer(db::Dataset* d) {
    d->setUpdateTable(QStringLiteral("Fournisseur_Client"));
    d->setKeyFields(QStringLiteral("F_C;Code"));
    d->setReadOnlyFields(TCredit_Requetes::ChampsCalcules());
}

} // namespace

TF_Client_Retard_Credit::TF_Client_Retard_Credit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Client_Retard_Credit"));
    setWindowTitle(QStringLiteral("Retard Crédit"));
    resize(1150, 650);
    M_O = new db::Dataset(this);
    M_O->setObjectName(QStringLiteral("M_O"));
    M_O->addField(QStringLiteral("F_C1"), QMetaType(QMetaType::QString));
    M_O->addField(QStringLiteral("Labelle"), QMetaType(QMetaType::QString));
    M_O->CreateDataSet();
    for (const auto& [c, l] : {std::pair{"F", "Crédit Fournisseur"}, std::pair{"C", "Crédit Client"}}) {
        M_O->Append();
        M_O->FieldByName(QStringLiteral("F_C1"))->setValue(QString::fromLatin1(c));
        M_O->FieldByName(QStringLiteral("Labelle"))->setValue(QString::fromUtf8(l));
        M_O->Post();
    }
    db::Connection* c1 = data::Data1 ? &data::Data1->C1 : nullptr;
    Fournisseur_Client = new db::Dataset(this, c1);
    Fournisseur_Client->setObjectName(QStringLiteral("Fournisseur_Client"));
    Fournisseur_Client->setSQL(TCredit_Requetes::SqlAvecCredit());
    preparer(Fournisseur_Client);
    Client_Retard = new db::Dataset(this, c1);
    Client_Retard->setObjectName(QStringLiteral("Client_Retard"));
    Client_Retard->setSQL(TCredit_Requetes::SqlSansCredit());
    preparer(Client_Retard);

    buildHaut();
    connect(CH_Client, &QCheckBox::clicked, this, &TF_Client_Retard_Credit::CH_ClientClick);
    connect(CH_Fournisseur, &QCheckBox::clicked, this, &TF_Client_Retard_Credit::CH_FournisseurClick);
    connect(B_SMS, &QPushButton::clicked, this, &TF_Client_Retard_Credit::B_SMSClick);
    connect(B_Imprimer, &QPushButton::clicked, this, &TF_Client_Retard_Credit::B_ImprimerClick);
    connect(Modifier, &QAction::triggered, this, &TF_Client_Retard_Credit::ModifierClick);
    connect(Historique, &QAction::triggered, this, &TF_Client_Retard_Credit::HistoriqueClick);
    connect(G_Client_Avec_Credit->view(), &QTableView::doubleClicked, this,
            &TF_Client_Retard_Credit::G_Client_Avec_CreditDblClick);
    connect(G_G_Client_Sans_Credit->view(), &QTableView::doubleClicked, this,
            &TF_Client_Retard_Credit::G_G_Client_Sans_CreditDblClick);
    for (db::Dataset* d : {Fournisseur_Client, Client_Retard})
        connect(d, &db::Dataset::openFailed, this,
                [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
}

void TF_Client_Retard_Credit::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous() || m_shown) return;
    m_shown = true;
    FormShow();
}

void TF_Client_Retard_Credit::FormShow() {
    const data::TParametres_Societe par = data::Parametres();
    if (par.SOLDE_TTC() && Fournisseur_Client->connection() && Fournisseur_Client->connection()->isOpen()) {
        const QString ttc =
            data::Appliquer_TTC_Lot(*Fournisseur_Client->connection(), par.Methode_Prix_Achat());
        Fournisseur_Client->setSQL(TCredit_Requetes::SqlAvecCredit(ttc));
        Client_Retard->setSQL(TCredit_Requetes::SqlSansCredit(ttc));
    }
    const QString n = QString::number(par.Nbr_Jours_Credit());
    const QString section = QStringLiteral("TF_Client_Retard_Credit");
    L_Titre_Avec->setText(ui::Texte(section, QStringLiteral("Titre_Avec"),
                                    QStringLiteral("            Crédit dépassé %1 Jours "))
                              .arg(n));
    L_Titre_Sans->setText(
        ui::Texte(section, QStringLiteral("Titre_Sans"), QStringLiteral("  Dépassé %1 Jours ")).arg(n));
    M_O->Last();
    const QSignalBlocker b1(CH_Client), b2(CH_Fournisseur);
    CH_Client->setChecked(true);
    CH_Fournisseur->setChecked(false);
    ouvrirListes();
}

QString TF_Client_Retard_Credit::Cote() const {
    return M_O->FieldByName(QStringLiteral("F_C1"))->AsString();
}

void TF_Client_Retard_Credit::ouvrirListes() {
    if (!Fournisseur_Client->connection() || !Fournisseur_Client->connection()->isOpen()) return;
    Fournisseur_Client->ParamByName(QStringLiteral("F_C1")).setValue(Cote());
    Fournisseur_Client->OpenAsync();
    if (!Client_Retard->Active() && !Client_Retard->isExecuting()) Client_Retard->OpenAsync();
}

void TF_Client_Retard_Credit::choisirCote(const QString& code) {
    const QSignalBlocker b1(CH_Client), b2(CH_Fournisseur);
    CH_Client->setChecked(code == QLatin1String("C"));
    CH_Fournisseur->setChecked(code == QLatin1String("F"));
    M_O->Locate(QStringLiteral("F_C1"), {code});
    Fournisseur_Client->ParamByName(QStringLiteral("F_C1")).setValue(code);
    if (Fournisseur_Client->connection() && Fournisseur_Client->connection()->isOpen())
        Fournisseur_Client->OpenAsync();
}

void TF_Client_Retard_Credit::CH_ClientClick() {
    choisirCote(QStringLiteral("C"));
}

void TF_Client_Retard_Credit::CH_FournisseurClick() {
    choisirCote(QStringLiteral("F"));
}

db::Dataset* TF_Client_Retard_Credit::listeCourante() const {
    return PC->currentIndex() == 1 ? Client_Retard : Fournisseur_Client;
}

void TF_Client_Retard_Credit::ModifierClick() {
    db::Dataset* d = listeCourante();
    if (!data::Data1 || !d->Active() || d->IsEmpty()) return;
    data::Data1->Ajouter_Modifier_Fournisseur_Client(false, d->FieldByName(QStringLiteral("F_C"))->AsString(),
                                                     d->FieldByName(QStringLiteral("Code"))->AsInteger());
}

void TF_Client_Retard_Credit::G_Client_Avec_CreditDblClick() {
    if (!data::Data1 || !Fournisseur_Client->Active() || Fournisseur_Client->IsEmpty()) return;
    data::Data1->Ajouter_Modifier_Fournisseur_Client(
        false, QStringLiteral("C"), Fournisseur_Client->FieldByName(QStringLiteral("Code"))->AsInteger());
}

void TF_Client_Retard_Credit::G_G_Client_Sans_CreditDblClick() {
    if (!data::Data1 || !Client_Retard->Active() || Client_Retard->IsEmpty()) return;
    data::Data1->Ajouter_Modifier_Fournisseur_Client(
        false, QStringLiteral("C"), Client_Retard->FieldByName(QStringLiteral("Code"))->AsInteger());
}

void TF_Client_Retard_Credit::HistoriqueClick() {
    db::Dataset* d = listeCourante();
    if (!d->Active() || d->IsEmpty()) return;
    TF_Historique::Ouvrir_Pour(d->FieldByName(QStringLiteral("F_C"))->AsString(),
                               d->FieldByName(QStringLiteral("Code"))->AsInteger(), this);
}

void TF_Client_Retard_Credit::B_ImprimerClick() {
    data::IData_Imprission* m = data::Data_Imprission_Lien();
    if (!m || !data::Data1 || !Fournisseur_Client->Active()) return;
    Fournisseur_Client->CheckBrowseMode();
    report::Report& R = *m->R();
    m->Affecter_Mail(QStringLiteral("Normal"), QString());
    m->Imprission_save_Store(QStringLiteral("Store"), QStringLiteral("R_Credit"));
    report::DbReportDataset liste(QStringLiteral("D1_Fournisseur_Client"), Fournisseur_Client);
    if (report::ReportDataset* ancien = R.findDataset(liste.userName())) R.removeDataset(ancien);
    R.addDataset(&liste);
    struct Rendre {
        report::Report& R;
        report::DbReportDataset* l;
        data::IData_Imprission* m;
        ~Rendre() {
            R.removeDataset(l);
            m->Affecter_Mail(QString(), QString());
        }
    } rendre{R, &liste, m};
    data::Data1->Imprimer_model_ALL(R, false, QStringLiteral("Normal_1"));
}

void TF_Client_Retard_Credit::B_SMSClick() {
    if (!ui::Confirm(QStringLiteral("Confirmez L'envoi des Message ?"), QStringLiteral("Confirmation"), this))
        return;
    db::Dataset* modeles = data::Data1 ? data::Data1->Message_SMS : nullptr;
    if (modeles && modeles->connection() && modeles->connection()->isOpen()) {
        modeles->Close();
        modeles->Open();
    }
    struct Fermer {
        db::Dataset* m;
        ~Fermer() {
            if (m) m->Close();
        }
    } fermer{modeles};
    // Only the template named "Credit" is sent, never the one the list happens to stand on.
    if (!modeles || !modeles->Active() ||
        !modeles->Locate(QStringLiteral("Message1"), {QStringLiteral("Credit")}, true)) {
        ui::ShowMessage(QStringLiteral("Le modèle de message \"Credit\" est introuvable."), this);
        return;
    }
    const QString fr = modeles->FieldByName(QStringLiteral("Message_FR"))->AsString();
    const QString ar = modeles->FieldByName(QStringLiteral("Message_AR"))->AsString();
    data::ISmsSender& envoi = data::smsSender();
    if (const QString etat = envoi.etat(); !etat.isEmpty()) {
        ui::ShowMessage(etat, this);
        return;
    }
    QStringList destinataires;
    for (Fournisseur_Client->First(); !Fournisseur_Client->Eof(); Fournisseur_Client->Next()) {
        const QString mobile = Fournisseur_Client->FieldByName(QStringLiteral("Mobile"))->AsString();
        if (TCredit_Requetes::ADestinataire(
                mobile, Fournisseur_Client->FieldByName(QStringLiteral("Credit_Resultat"))->AsMoney()))
            destinataires << mobile.trimmed();
    }
    const data::TEnvoiSms r = data::EnvoyerSms(envoi, destinataires, {fr, ar}, QStringLiteral("Credit"));
    ui::ShowMessage(data::BilanSms(r, QStringLiteral("Le message a été envoyé avec succès.")), this);
}

} // namespace korvel::partners
