#include "partners/U_Fournisseur_Client.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Impression_Module.h"
#include "data/U_Navigation.h"
#include "data/U_Parametres_Societe.h"
#include "data/U_Sms.h"
#include "partners/U_Fournisseur_Client_Liste.h"
#include "partners/U_Info_Fournisseur_Client.h"
#include "partners/U_Recherche_Fournisseur_Client.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TabArea.h"
#include "platform/ui/Translate.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::partners {

namespace {

QString ecranAbsent(const QString& className) {
    return QStringLiteral("Cet écran n'est pas encore disponible : ") + className;
}

} // namespace

bool Modele_SMS(const QString& nom, QString& francais, QString& arabe) {
    return data::Modele_Sms(nom, francais, arabe);
}

TF_Fournisseur_Client::TF_Fournisseur_Client(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Fournisseur_Client"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    Fournisseur_Client = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    Fournisseur_Client->setObjectName(QStringLiteral("Fournisseur_Client"));
    Fournisseur_Client->setKeyFields(QStringLiteral("F_C;Code"));
    buildHaut(lay);
    buildGrille(lay);
    G_Four_Cli->setDataset(Fournisseur_Client);

    // A linked partner takes Style_Relation; a blocked client Style_Bloque, which wins.
    G_Four_Cli->RowStyle = [this](int row) -> const ui::GridStyle* {
        db::Dataset* d = Fournisseur_Client;
        const QVariant bloque = d->valueAt(row, d->FieldByName(QStringLiteral("Bloque"))->index());
        if (F_C == QLatin1String("C") && bloque.toInt() == 1)
            return ui::sharedGridStyle(QStringLiteral("Style_Bloque"));
        const QVariant rel = d->valueAt(row, d->FieldByName(QStringLiteral("Code_Relation"))->index());
        if (TFournisseur_Client_Liste::Lie(rel)) return ui::sharedGridStyle(QStringLiteral("Style_Relation"));
        return nullptr;
    };

    connect(Ajouter, &QPushButton::clicked, this, &TF_Fournisseur_Client::AjouterClick);
    connect(Modifier, &QPushButton::clicked, this, &TF_Fournisseur_Client::ModifierClick);
    connect(Supprimer, &QPushButton::clicked, this, &TF_Fournisseur_Client::SupprimerClick);
    connect(Liaison, &QPushButton::clicked, this, &TF_Fournisseur_Client::LiaisonClick);
    connect(Imprimer_Credit, &QPushButton::clicked, this, &TF_Fournisseur_Client::Imprimer_CreditClick);
    connect(SMS_Credit, &QPushButton::clicked, this, &TF_Fournisseur_Client::SMS_CreditClick);
    connect(Fetes, &QPushButton::clicked, this, &TF_Fournisseur_Client::FetesClick);
    connect(Photo, &QPushButton::clicked, this, &TF_Fournisseur_Client::PhotoClick);
    connect(Excel, &QPushButton::clicked, this, &TF_Fournisseur_Client::ExcelClick);
    connect(Modifier1, &QAction::triggered, this, &TF_Fournisseur_Client::ModifierClick);
    connect(Photo1, &QAction::triggered, this, &TF_Fournisseur_Client::PhotoClick);
    connect(Historique1, &QAction::triggered, this, &TF_Fournisseur_Client::HistoriqueClick);
    connect(G_Four_Cli->view(), &QTableView::doubleClicked, this, &TF_Fournisseur_Client::ModifierClick);
    connect(Fournisseur_Client, &db::Dataset::currentChanged, this,
            &TF_Fournisseur_Client::Actualiser_Liaison);
    connect(Fournisseur_Client, &db::Dataset::opened, this, [this] {
        if (m_codeGarde) Fournisseur_Client->Locate(QStringLiteral("Code"), {*m_codeGarde});
        m_codeGarde.reset();
        Actualiser_Liaison();
    });
    connect(Fournisseur_Client, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
}

TF_Fournisseur_Client::~TF_Fournisseur_Client() {
    if (TF_Info_Fournisseur_Client* p = F_Info_Fournisseur_Client(false); p && p->D() == Fournisseur_Client)
        p->setD(nullptr);
}

ui::GridColumn* TF_Fournisseur_Client::colonne(const QString& field) const {
    return G_Four_Cli->column(QStringLiteral("G_Four_Cli") + field);
}

std::optional<int> TF_Fournisseur_Client::codeCourant() const {
    if (!Fournisseur_Client->Active() || Fournisseur_Client->IsEmpty()) return std::nullopt;
    return Fournisseur_Client->FieldByName(QStringLiteral("Code"))->AsInteger();
}

void TF_Fournisseur_Client::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

QString TF_Fournisseur_Client::coteDuOnglet() const {
    // The tab's caption holds the side at its 18th character.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<ui::TabArea*>(w)) {
            const int i = tabs->indexOfForm(this);
            if (i < 0) break;
            return tabs->captionAt(i).mid(17, 1).trimmed();
        }
    return F_C;
}

void TF_Fournisseur_Client::FormShow() {
    F_C = coteDuOnglet().compare(QLatin1String("C"), Qt::CaseInsensitive) == 0 ? QStringLiteral("C")
                                                                               : QStringLiteral("F");
    F_C2 = TFournisseur_Client_Liste::Autre_Cote(F_C);
    const bool client = F_C == QLatin1String("C");
    const QString section = QStringLiteral("TF_Fournisseur_Client");
    Banniere->setText(
        client ? ui::Texte(section, QStringLiteral("Banniere_Client"), QStringLiteral("Les Clients  "))
               : ui::Texte(section, QStringLiteral("Banniere_Fournisseur"),
                           QStringLiteral("Les Fournisseurs  ")));
    for (const char* f : {"Bloque", "Categorie_Prix", "Solde_Max"})
        colonne(QString::fromLatin1(f))->setVisible(client);
    SMS_Credit->setVisible(client);
    Excel->setVisible(data::Data1 && data::Data1->Export_XLS);
    G_Four_Cli->setFooterVisible(data::Data1 && data::Data1->Afficher_Totaux);
    if (!Fournisseur_Client->connection()) return;
    const bool ttc = data::Parametres().SOLDE_TTC();
    Fournisseur_Client->setSQL(
        TFournisseur_Client_Liste::SqlListe(ttc ? data::Operation_TTC_Design() : QString()));
    Fournisseur_Client->ParamByName(QStringLiteral("F_C1")).setValue(F_C);
    Fournisseur_Client->ParamByName(QStringLiteral("F_C2")).setValue(F_C2);
    Fournisseur_Client->OpenAsync();
}

void TF_Fournisseur_Client::RefreshFor(const QString& ATable) {
    if (ATable.compare(QLatin1String("Fournisseur_Client"), Qt::CaseInsensitive) == 0 ||
        ATable.compare(QLatin1String("Operation"), Qt::CaseInsensitive) == 0)
        Actualiser();
}

void TF_Fournisseur_Client::Actualiser() {
    // Every balance is worked out again: the list reads again without blocking the
    // window and comes back on the partner it stood on; the latest request wins.
    if (!Fournisseur_Client->Active() && !Fournisseur_Client->isExecuting()) return;
    if (const auto code = codeCourant()) m_codeGarde = code;
    Fournisseur_Client->OpenAsync();
}

void TF_Fournisseur_Client::Actualiser_Liaison() {
    QVariant rel;
    if (Fournisseur_Client->Active() && !Fournisseur_Client->IsEmpty())
        rel = Fournisseur_Client->FieldByName(QStringLiteral("Code_Relation"))->Value();
    Liaison->setText(TFournisseur_Client_Liste::Legende_Liaison(F_C, rel));
}

void TF_Fournisseur_Client::AjouterClick() {
    data::Data1->Ajouter_Modifier_Fournisseur_Client(true, F_C, 0);
}

void TF_Fournisseur_Client::ModifierClick() {
    if (const auto code = codeCourant()) data::Data1->Ajouter_Modifier_Fournisseur_Client(false, F_C, *code);
}

void TF_Fournisseur_Client::SupprimerClick() {
    const auto code = codeCourant();
    if (!code) return;
    db::Connection& c = data::Data1->C1;
    if (TFournisseur_Client_Liste::Utilise(c, F_C, *code))
        return ui::ShowMessage(QStringLiteral("Utulis?"), this);
    if (!ui::Confirm(QStringLiteral("Confirmez la Suppression ?"), QStringLiteral("Confirmation"), this))
        return;
    if (!ui::Confirm(QStringLiteral("Confirmez la Suppression ?"), QStringLiteral("Confirmation"), this))
        return;
    // A document written meanwhile still refuses the deletion.
    if (!TFournisseur_Client_Liste::Supprimer(c, F_C, *code))
        return ui::ShowMessage(QStringLiteral("Utulis?"), this);
    Actualiser();
}

void TF_Fournisseur_Client::LiaisonClick() {
    const auto code = codeCourant();
    if (!code) return;
    db::Connection& c = data::Data1->C1;
    const QVariant rel = Fournisseur_Client->FieldByName(QStringLiteral("Code_Relation"))->Value();
    try {
        if (!TFournisseur_Client_Liste::Lie(rel)) {
            TF_Recherche_Fournisseur_Client f(this);
            f.F_C = F_C2;
            ui::FinishForm(&f);
            if (f.exec() != QDialog::Accepted) return;
            TFournisseur_Client_Liste::Lier(
                c, F_C, *code, f.Fournisseur_Client->FieldByName(QStringLiteral("Code"))->AsInteger());
        } else {
            if (!ui::Confirm(QStringLiteral("Êtes-vous sûr de Vouloir enlever cette Liaison ? "),
                             QStringLiteral("Confirmation"), this))
                return;
            TFournisseur_Client_Liste::Delier(c, F_C, *code);
        }
    } catch (const db::DbError& e) {
        ui::ShowError(e.message(), this);
        return;
    }
    Actualiser();
}

void TF_Fournisseur_Client::Imprimer_CreditClick() {
    data::Creer_Module_Impression();
    data::IData_Imprission* dm = data::Data_Imprission_Lien();
    if (!dm || !dm->R() || !Fournisseur_Client->Active()) {
        ui::ShowMessage(ecranAbsent(QStringLiteral("R_Credit")), this);
        return;
    }
    report::Report& R = *dm->R();
    report::DbReportDataset source(QStringLiteral("D1_Fournisseur_Client"), Fournisseur_Client);
    // The grid lets go of the rows while the report walks them, and takes them back after.
    G_Four_Cli->setDataset(nullptr);
    struct Rendre {
        TF_Fournisseur_Client* f;
        report::Report& R;
        report::DbReportDataset* s;
        ~Rendre() {
            R.removeDataset(s);
            f->G_Four_Cli->setDataset(f->Fournisseur_Client);
        }
    } rendre{this, R, &source};
    dm->Imprission_save_Store(QStringLiteral("Store"), QStringLiteral("R_Credit"));
    if (report::ReportDataset* ancien = R.findDataset(QStringLiteral("D1_Fournisseur_Client")))
        R.removeDataset(ancien);
    R.addDataset(&source);
    data::Data1->Imprimer_model_ALL(R, false, QStringLiteral("Normal_1"));
}

void TF_Fournisseur_Client::SMS_CreditClick() {
    if (!Fournisseur_Client->Active()) return;
    if (ui::Ask(QStringLiteral("Confirmez L'envoi des Message ?"), QStringLiteral("Confirmation"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this) != QMessageBox::Yes)
        return;
    QString fr, ar;
    // Never another template in place of the missing one.
    if (!Modele_SMS(QStringLiteral("Credit"), fr, ar))
        return ui::ShowMessage(QStringLiteral("Le modèle de message « Credit » n'existe pas."), this);
    data::ISmsSender& envoi = data::smsSender();
    if (const QString etat = envoi.etat(); !etat.isEmpty()) return ui::ShowMessage(etat, this);
    db::Dataset* d = Fournisseur_Client;
    const int credit = d->FieldByName(QStringLiteral("Credit_Resultat"))->index();
    const int mobile = d->FieldByName(QStringLiteral("Mobile"))->index();
    QStringList destinataires;
    for (int row = 0; row < d->RecordCount(); ++row) {
        const QString m = d->valueAt(row, mobile).toString().trimmed();
        if (TFournisseur_Client_Liste::Rappel_Credit(m, Money::fromVariant(d->valueAt(row, credit))))
            destinataires << m;
    }
    const data::TEnvoiSms r = data::EnvoyerSms(envoi, destinataires, {fr, ar}, QStringLiteral("Credit"));
    ui::ShowMessage(data::BilanSms(r, QStringLiteral("Le message a été envoyé avec succès.")), this);
}

void TF_Fournisseur_Client::FetesClick() {
    if (!Fournisseur_Client->Active()) return;
    if (ui::Ask(QStringLiteral("Confirmez L'envoi des Message ?"), QStringLiteral("Confirmation"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this) != QMessageBox::Yes)
        return;
    QString fr, ar;
    if (!Modele_SMS(QStringLiteral("Fêtes"), fr, ar))
        return ui::ShowMessage(QStringLiteral("Le modèle de message « Fêtes » n'existe pas."), this);
    data::ISmsSender& envoi = data::smsSender();
    if (const QString etat = envoi.etat(); !etat.isEmpty()) return ui::ShowMessage(etat, this);
    db::Dataset* d = Fournisseur_Client;
    const int mobile = d->FieldByName(QStringLiteral("Mobile"))->index();
    QStringList destinataires;
    for (int row = 0; row < d->RecordCount(); ++row)
        if (const QString m = d->valueAt(row, mobile).toString().trimmed(); !m.isEmpty()) destinataires << m;
    const data::TEnvoiSms r = data::EnvoyerSms(envoi, destinataires, {fr, ar}, QStringLiteral("Fêtes"));
    ui::ShowMessage(data::BilanSms(r, QStringLiteral("Le  message a été envoyé avec succès")), this);
}

void TF_Fournisseur_Client::PhotoClick() {
    TF_Info_Fournisseur_Client* p = F_Info_Fournisseur_Client();
    p->setD(Fournisseur_Client);
    if (!p->isVisible()) p->show();
}

void TF_Fournisseur_Client::HistoriqueClick() {
    const auto code = codeCourant();
    if (!code) return;
    // The history opens for this partner and opens the document chosen there.
    if (!data::navigation().historiquePartenaire)
        return ui::ShowMessage(ecranAbsent(QStringLiteral("TF_Historique")), this);
    data::navigation().historiquePartenaire(F_C, *code);
}

void TF_Fournisseur_Client::ExcelClick() {
    if (!ui::isFormClassRegistered(QStringLiteral("TF_T_EXEL")))
        return ui::ShowMessage(ecranAbsent(QStringLiteral("TF_T_EXEL")), this);
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_T_EXEL"), this));
    const QString nom =
        F_C == QLatin1String("C") ? QStringLiteral("Les_Clients") : QStringLiteral("Les Fournisseurs");
    if (!w || !QMetaObject::invokeMethod(w.get(), "sam_ExportGridToXLSX", Q_ARG(QString, nom),
                                         Q_ARG(korvel::ui::Grid*, G_Four_Cli)))
        ui::ShowMessage(ecranAbsent(QStringLiteral("TF_T_EXEL")), this);
}

bool TF_Fournisseur_Client::eventFilter(QObject* o, QEvent* e) {
    // Entering the grid binds the photo window to the list.
    if (o == G_Four_Cli->view() && e->type() == QEvent::FocusIn)
        if (TF_Info_Fournisseur_Client* p = F_Info_Fournisseur_Client(false)) p->setD(Fournisseur_Client);
    return QWidget::eventFilter(o, e);
}

} // namespace korvel::partners
