// Sending the previewed document by mail: the PDF exported into the documents folder,
// the mail window filled with the account of the document's side.
#include "data/U_Data1.h"
#include "data/U_Data1_Impression.h"
#include "data/U_Parametres_Societe.h"
#include "partners/U_Send_Mail.h"
#include "platform/os/Paths.h"
#include "platform/report/Render.h"
#include "platform/ui/FinishForm.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Style_Impression.h"
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <stdexcept>

namespace korvel::printing {

namespace {

bool Cote_Client() {
    return data::Data1->Mail_F_C.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The first account serves the client side, the second every other.
void TData_Imprission::Remplir_Compte_Mail(partners::TF_Send_Mail& f, bool premier) {
    data::TData1& d = *data::Data1;
    db::Dataset* sp = d.Societe_Parametres;
    if (!sp->Active()) sp->Open();
    const QString n = premier ? QString() : QStringLiteral("_2");
    if (const data::TParametres_Societe par(sp); par.Lu()) {
        f.From->setText(par.gmail_user(premier ? 1 : 2));
        const QString port = par.port_email(premier ? 1 : 2);
        if (!port.trimmed().isEmpty()) f.Port->setText(port);
        f.Body->setPlainText(par.gmail_body());
    }
    f.Password->setText(d.SecretSetting(QStringLiteral("gmail_password") + n));
}

QString TData_Imprission::Exporter_PDF_Envoi(const QString& nom) {
    const QString dossier = os::dataFolder(QStringLiteral("ZOLI_DOC"));
    if (!QDir().mkpath(dossier))
        throw std::runtime_error(("Dossier impossible à créer : " + dossier).toStdString());
    const QString chemin = QDir(dossier).filePath(nom);
    ApplyStyleToReport(*R_, ResolveDocumentStyle(data::Data1->Imprission_Name));
    if (!data::printModuleLink().preparerSurement(*R_)) throw std::runtime_error("Export annulé.");
    QString erreur;
    if (!report::exportPdf(*R_, chemin, &erreur))
        throw std::runtime_error(
            (erreur.isEmpty() ? QStringLiteral("Export impossible : ") + chemin : erreur).toStdString());
    return chemin;
}

QString TData_Imprission::Nom_Facture_Envoi() const {
    QString num;
    if (Operation_->Active() && !Operation_->IsEmpty())
        num = Operation_->FieldByName(QStringLiteral("Num_Fact"))->AsString();
    return QStringLiteral("Facture_") + num.replace(QLatin1Char('/'), QLatin1Char('_'));
}

void TData_Imprission::Ouvrir_Mail(bool premier, const QString& to, const QStringList& fichiers) {
    partners::TF_Send_Mail f(m_preview ? m_preview.data() : nullptr);
    ui::FinishForm(&f);
    Remplir_Compte_Mail(f, premier);
    f.edtTo->setText(to);
    for (const QString& p : fichiers)
        f.lstAttachments->addItem(p);
    f.exec();
}

void TData_Imprission::B_Send_MailClick() {
    QString to;
    if (Fournisseur_Client_->Active() && !Fournisseur_Client_->IsEmpty())
        to = Fournisseur_Client_->FieldByName(QStringLiteral("E_mail"))->AsString().trimmed();
    // The workbook export of a report is not there yet: the PDF goes alone.
    const QString pdf = Exporter_PDF_Envoi(Nom_Facture_Envoi() + QStringLiteral(".pdf"));
    Ouvrir_Mail(Cote_Client(), to, {pdf});
}

void TData_Imprission::B_Send_Mail_NClick() {
    const QString pdf = Exporter_PDF_Envoi(QStringLiteral("Etat_.pdf"));
    Ouvrir_Mail(false, QString(), {pdf});
}

void TData_Imprission::B_Send_Mail_DClick() {
    const QString pdf = Exporter_PDF_Envoi(QStringLiteral("Historique_D.pdf"));
    Ouvrir_Mail(Cote_Client(), E_mail1, {pdf});
}

void Enregistrer_Envoi_Mail() {
    TData_Imprission::envoi() = [](TData_Imprission& d, const QString& action) {
        if (action == QLatin1String("Document") || action == QLatin1String("Gmail"))
            return d.B_Send_MailClick();
        if (action == QLatin1String("Normal")) return d.B_Send_Mail_NClick();
        if (action == QLatin1String("Historique")) return d.B_Send_Mail_DClick();
        if (action == QLatin1String("WhatsApp")) return d.B_Send_WhatsAppClick();
        if (action == QLatin1String("F_Listing_Arivage")) return d.B_Send_Mail_ArivageClick();
        if (action == QLatin1String("F_Listing_Arivage_Client")) return d.B_Send_Mail_Arivage_ClientClick();
        if (action == QLatin1String("SMS")) return d.B_Send_SMS_ArivageClick();
        if (action == QLatin1String("Viber")) return d.B_Send_ViberClick();
        throw std::runtime_error("L'envoi par messagerie n'est pas configuré.");
    };
}

} // namespace korvel::printing
