#include "partners/U_Send_SMS.h"
#include "data/U_Boite_Envoi.h"
#include "data/U_Data1.h"
#include "data/U_Passerelle_SMS.h"
#include "data/U_Sms_Texte.h"
#include "partners/U_Fournisseur_Client.h"
#include "partners/U_Send_Mail_File.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Splash.h"
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <stdexcept>

namespace korvel::partners {

namespace {
const QString kConnecte = QStringLiteral("Telephone is Connected");
QPointer<TF_Send_SMS> g_fenetre;
} // namespace

TF_Send_SMS::TF_Send_SMS(data::TPasserelle_SMS* passerelle, QWidget* parent)
    : QWidget(parent, Qt::Window), m_passerelle(passerelle) {
    setObjectName(QStringLiteral("F_Send_SMS"));
    construire();
    connecter();
    if (m_passerelle && m_passerelle->telephoneConnecte()) appliquerEtat(kConnecte);
}

QString TF_Send_SMS::Ligne_Journal(const QString& source, const QString& text) {
    return QLatin1Char('[') + source + QStringLiteral("] - ") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
           QStringLiteral(": : ") + text;
}

void TF_Send_SMS::connecter() {
    connect(B_Send_SMS_LAN, &QPushButton::clicked, this, &TF_Send_SMS::B_Send_SMS_LANClick);
    connect(TEL_CONNECTE, &QPushButton::clicked, this, &TF_Send_SMS::TEL_CONNECTEClick);
    connect(TEL_SOLDE, &QPushButton::clicked, this, &TF_Send_SMS::TEL_SOLDEClick);
    connect(B_Boite_Envoi, &QPushButton::clicked, this, &TF_Send_SMS::B_Boite_EnvoiClick);
    // At most 128 characters typed; a caller may still put a longer text in the box.
    messageToSend->installEventFilter(this);
    if (!m_passerelle) return;
    connect(m_passerelle, &data::TPasserelle_SMS::journal, this, [this](const QString& s, const QString& t) {
        messagesLog->appendPlainText(Ligne_Journal(s, t));
    });
    connect(m_passerelle, &data::TPasserelle_SMS::etatTelephone, this, &TF_Send_SMS::appliquerEtat);
    connect(m_passerelle, &data::TPasserelle_SMS::reponse, this,
            [this](const QString& l) { Etat->setText(l); });
}

bool TF_Send_SMS::eventFilter(QObject* o, QEvent* e) {
    if (o == messageToSend && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        const bool imprimable =
            !t.isEmpty() && t.at(0).unicode() >= 32 && !(k->modifiers() & Qt::ControlModifier);
        const QTextCursor c = messageToSend->textCursor();
        const qsizetype apres = messageToSend->toPlainText().size() - (c.selectionEnd() - c.selectionStart());
        if (imprimable && apres + t.size() > 128) return true;
    }
    return QWidget::eventFilter(o, e);
}

void TF_Send_SMS::appliquerEtat(const QString& line) {
    B_Connect->setText(line);
    const bool ok = data::Ligne_Etat_Connecte(line);
    B_Connect->setText(ok ? kConnecte : QStringLiteral("Disconnected"));
    Etat->setText(ok ? QStringLiteral("prêt") : QStringLiteral("N'est pas prêt"));
    Image->setPixmap(ok ? Image_Connect->pixmap() : Image_Disconnect->pixmap());
    for (QPushButton* b : {B_Send_SMS_LAN, TEL_CONNECTE, TEL_SOLDE})
        b->setEnabled(ok);
}

void TF_Send_SMS::B_Send_SMS_LANClick() {
    Etat->clear();
    bool ok = false;
    const int n = Edit2->text().trimmed().toInt(&ok);
    if (!ok) throw std::runtime_error(("'" + Edit2->text() + "' n'est pas un entier valide").toStdString());
    if (n <= 0) return;
    if (messageToSend->toPlainText().trimmed().isEmpty())
        return Etat->setText(QStringLiteral("Message Vide"));
    if (B_Connect->text() != kConnecte || !m_passerelle) return;
    Etat->setText(QStringLiteral("Sending"));
    QStringList textes;
    for (int i = 0; i < n; ++i)
        textes << messageToSend->toPlainText();
    // One batch: an "Error" answer fails the copies after it, never sent.
    const qint64 lot = m_passerelle->mettreEnFile({Send_to->text().trimmed()}, textes, QString());
    B_Send_SMS_LAN->setEnabled(false);
    m_passerelle->attendreLot(lot);
    B_Send_SMS_LAN->setEnabled(B_Connect->text() == kConnecte);
}

void TF_Send_SMS::TEL_CONNECTEClick() {
    if (m_passerelle) m_passerelle->commande(QStringLiteral("TEL_CONNECTE"));
}

void TF_Send_SMS::TEL_SOLDEClick() {
    if (m_passerelle) m_passerelle->commande(QStringLiteral("TEL_SOLDE"));
}

void TF_Send_SMS::B_Boite_EnvoiClick() {
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_Boite_Envoi"), this));
    if (auto* d = qobject_cast<QDialog*>(w.get())) ui::execFinished(*d);
}

void TF_Send_SMS::Send_MAIL_DIRECT(const QString& Mobile, const QString& Nom_Message, bool Renvoi_Message) {
    if (B_Connect->text() != kConnecte || !m_passerelle)
        return ui::ShowMessage(QStringLiteral("The message was sent ERREUR."), this);
    QString fr, ar;
    // Never another template in place of the missing one.
    if (!Modele_SMS(Nom_Message, fr, ar))
        return ui::ShowMessage(QStringLiteral("Le modèle de message « %1 » n'existe pas.").arg(Nom_Message),
                               this);
    ui::ShowSplash(QStringLiteral("Envoi Message SMS a ") + Mobile);
    data::TEnvoiSms r;
    try {
        Etat->setText(QStringLiteral("Sending"));
        r = m_passerelle->envoyerLot({Mobile}, {fr, ar}, Nom_Message);
    } catch (...) {
        ui::HideSplash();
        throw;
    }
    ui::HideSplash();
    if (Renvoi_Message)
        ui::ShowMessage(data::BilanSms(r, QStringLiteral("Le message a été envoyé avec succès.")), this);
}

TF_Send_SMS* F_Send_SMS(bool montrer) {
    if (!g_fenetre) {
        data::TPasserelle_SMS* p = data::passerelleSms();
        if (!p && data::Data1) {
            p = new data::TPasserelle_SMS(data::Data1->C1.params(), &data::Data1->C1,
                                          data::Data1->Server_zoli, 5555, data::Data1);
            data::setPasserelleSms(p);
            p->start();
        }
        if (p && !data::smsSenderSet()) data::setSmsSender(p);
        g_fenetre = new TF_Send_SMS(p, nullptr);
        g_fenetre->setAttribute(Qt::WA_DeleteOnClose, false);
        ui::FinishForm(g_fenetre);
    }
    if (montrer) g_fenetre->show();
    return g_fenetre;
}

void Reprendre_Envois() {
    if (!data::Data1 || !data::Data1->C1.isOpen()) return;
    if (data::En_File(data::Data1->C1, QStringLiteral("SMS")) > 0) F_Send_SMS(false);
    Reprendre_Mails();
}

void setF_Send_SMS(TF_Send_SMS* w) {
    g_fenetre = w;
}

} // namespace korvel::partners
