// Sending the previewed invoice to the partner's phone through WhatsApp or Viber: the
// PDF in the documents folder, the chat opened by its link with the desktop's handler,
// the file on the clipboard as a file list for the user to paste.
#include "data/U_Data1.h"
#include "partners/U_Send_Messagerie.h"
#include "platform/ui/MessageBox.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Envoi_Messagerie_Regles.h"
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace korvel::printing {

void CopyFileToClipboard(const QString& fichier) {
    auto* m = new QMimeData;
    const QUrl u = QUrl::fromLocalFile(QFileInfo(fichier).absoluteFilePath());
    m->setUrls({u});
    // What the Linux file managers and chat programs paste as a file.
    m->setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + u.toEncoded());
    QGuiApplication::clipboard()->setMimeData(m);
}

void TData_Imprission::Envoyer_Chat(int kind) {
    const QString nomApp = kind == 0 ? QStringLiteral("WhatsApp") : QStringLiteral("Viber");
    QString nom, mobile, tel, numFact;
    if (Operation_->Active() && !Operation_->IsEmpty()) {
        numFact = Operation_->FieldByName(QStringLiteral("Num_Fact"))->AsString();
        const db::Result r = data::Data1->C1.exec(
            QStringLiteral(
                "select Nom, Mobile, Tel from Fournisseur_Client where F_C = :F_C and Code = :Code"),
            {{QStringLiteral("F_C"), Operation_->FieldByName(QStringLiteral("F_C"))->Value()},
             {QStringLiteral("Code"), Operation_->FieldByName(QStringLiteral("Code"))->Value()}});
        if (r.rowCount() > 0) {
            nom = r.value(0, 0).toString();
            mobile = r.value(0, 1).toString();
            tel = r.value(0, 2).toString();
        }
    }
    QString phone = NormalizePhoneNumber(mobile);
    if (phone.isEmpty()) phone = NormalizePhoneNumber(tel);
    QWidget* parent = m_preview ? m_preview.data() : nullptr;
    if (phone.isEmpty())
        return ui::ShowMessage(QStringLiteral("Aucun numéro ") + nomApp +
                                   QStringLiteral(" (Mobile ou Tel) pour ") + nom.trimmed() +
                                   QLatin1Char('.'),
                               parent);
    const QString pdf = Exporter_PDF_Envoi(Nom_Facture_Envoi() + QStringLiteral(".pdf"));
    const QString texte = Texte_Chat_Facture(numFact);
    CopyFileToClipboard(pdf);
    if (kind == 1) {
        if (!partners::ouvrirLienMessagerie()(QUrl(Lien_Viber(phone, texte))))
            return ui::ShowMessage(QStringLiteral("Viber Desktop n'est pas installé sur ce poste."), parent);
        // No drag tile here: the file is on the clipboard and its folder is opened.
        partners::ouvrirLienMessagerie()(QUrl::fromLocalFile(QFileInfo(pdf).absolutePath()));
        return ui::ShowMessage(
            QStringLiteral("La facture est sélectionnée dans l'Explorateur.\r\nGlissez-la dans la "
                           "discussion Viber puis Entrée."),
            parent);
    }
    if (!partners::ouvrirLienMessagerie()(QUrl(Lien_WhatsApp(phone, texte)))) {
        ui::ShowMessage(
            QStringLiteral("La facture est copiée.\r\nDans la discussion WhatsApp qui va s'ouvrir : "
                           "Ctrl+V puis Entrée."),
            parent);
        partners::ouvrirLienMessagerie()(QUrl(Lien_WhatsApp_Web(phone, texte)));
        return;
    }
    // The desktop gives no way to paste into another program: the user does.
    ui::ShowMessage(QStringLiteral("La facture est copiée.\r\nDans WhatsApp : Ctrl+V puis Entrée."), parent);
}

void TData_Imprission::B_Send_WhatsAppClick() {
    Envoyer_Chat(0);
}

void TData_Imprission::B_Send_ViberClick() {
    Envoyer_Chat(1);
}

} // namespace korvel::printing
