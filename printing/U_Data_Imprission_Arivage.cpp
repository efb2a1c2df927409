// Arrival notices from the preview of an arrivals listing: the listing mailed (PDF and
// workbook) in blind copy to the matching clients, or sent by SMS with the template
// "Arivage" to their mobiles through the program's SMS sender.
#include "data/U_Data1.h"
#include "data/U_Sms.h"
#include "partners/U_Fournisseur_Client.h"
#include "partners/U_Send_Mail.h"
#include "partners/U_Send_Messagerie.h"
#include "platform/os/Paths.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "printing/U_Arrivage_XLSX.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Data_Imprission_Arivage_Requetes.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace korvel::printing {

TFiltre_Arivage TData_Imprission::Filtre_Arivage(bool unClient) const {
    TFiltre_Arivage f;
    f.CK_Prix_Vente1 = CK_Prix_Vente1;
    f.CK_Famille1 = CK_Famille1;
    f.CATEGORIE1 = CATEGORIE1;
    f.Famille1 = Famille1;
    f.Favori1 = Favori1;
    if (unClient) f.Code1 = Code1;
    return f;
}

void TData_Imprission::Envoyer_Mail_Arivage(bool unClient) {
    db::Params params;
    const QString sql = Requete_Mail_Arivage(Filtre_Arivage(unClient), params);
    const db::Result r = data::Data1->C1.exec(sql, params);
    QStringList emails;
    for (int i = 0; i < r.rowCount(); ++i)
        emails << r.value(i, 1).toString();
    const QString base = Name_File_Arivage.isEmpty() ? QStringLiteral("Arrivage") : Name_File_Arivage;
    QStringList fichiers{Exporter_PDF_Envoi(base + QStringLiteral(".pdf"))};
    const QString xlsx =
        QDir(os::dataFolder(QStringLiteral("ZOLI_DOC"))).filePath(base + QStringLiteral(".xlsx"));
    QFile::remove(xlsx);
    if (Ecrire_Arrivage_XLSX(xlsx) && QFile::exists(xlsx)) fichiers << xlsx;
    partners::TF_Send_Mail f(m_preview ? m_preview.data() : nullptr);
    ui::FinishForm(&f);
    Remplir_Compte_Mail(f, data::Data1->Mail_F_C.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0);
    // The visible recipient is the sender: the clients are blind copies.
    f.edtTo->setText(f.From->text());
    f.Subject->setText(Name_File_Arivage);
    f.Memo1->setPlainText(Adresses_Arivage(emails).join(QStringLiteral("\n")));
    for (const QString& p : fichiers)
        f.lstAttachments->addItem(p);
    f.exec();
}

void TData_Imprission::B_Send_Mail_ArivageClick() {
    Envoyer_Mail_Arivage(false);
}

void TData_Imprission::B_Send_Mail_Arivage_ClientClick() {
    Envoyer_Mail_Arivage(true);
}

void TData_Imprission::B_Send_SMS_ArivageClick() {
    QWidget* parent = m_preview ? m_preview.data() : nullptr;
    db::Params params;
    const db::Result r = data::Data1->C1.exec(Requete_SMS_Arivage(Filtre_Arivage(false), params), params);
    if (SMS->Active()) SMS->EmptyDataSet();
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString mobile = r.value(i, 2).toString().trimmed();
        if (mobile.size() != 10) continue;
        SMS->Append();
        SMS->FieldByName(QStringLiteral("Code"))->setValue(r.value(i, 0));
        SMS->FieldByName(QStringLiteral("Mobile"))->setValue(mobile);
        SMS->FieldByName(QStringLiteral("Client"))->setValue(r.value(i, 4).toString());
        SMS->Post();
    }
    QStringList mobiles;
    for (SMS->First(); !SMS->Eof(); SMS->Next())
        mobiles << SMS->FieldByName(QStringLiteral("Mobile"))->AsString();
    partners::TF_Client_SMS d(parent);
    d.setSMS(SMS);
    const int choix = ui::execFinished(d);
    if (SMS->Active()) SMS->EmptyDataSet();
    if (choix != QDialog::Accepted) return;
    QString fr, ar;
    // Never another template in place of the missing one.
    if (!partners::Modele_SMS(QStringLiteral("Arivage"), fr, ar))
        return ui::ShowMessage(QStringLiteral("Le modèle de message « Arivage » n'existe pas."), parent);
    data::ISmsSender& envoi = data::smsSender();
    if (const QString etat = envoi.etat(); !etat.isEmpty()) return ui::ShowMessage(etat, parent);
    const data::TEnvoiSms bilan = data::EnvoyerSms(envoi, mobiles, {fr, ar}, QStringLiteral("Arivage"));
    ui::ShowMessage(data::BilanSms(bilan, QStringLiteral("Le message a été envoyé avec succès.")), parent);
}

} // namespace korvel::printing
