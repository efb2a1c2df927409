#include "partners/U_Send_SMS.h"
#include "platform/ui/ScreenKit.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::partners {

namespace {

// The phone's picture: a handset on green (connected) or red (not).
QPixmap imageTelephone(bool connecte) {
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(connecte ? QColor(0x2e, 0x9d, 0x4f) : QColor(0xc6, 0x28, 0x28));
    g.setPen(Qt::NoPen);
    g.drawEllipse(2, 2, 44, 44);
    g.setBrush(Qt::white);
    g.drawRoundedRect(17, 10, 14, 28, 3, 3);
    g.setBrush(connecte ? QColor(0x2e, 0x9d, 0x4f) : QColor(0xc6, 0x28, 0x28));
    g.drawRect(19, 13, 10, 18);
    return p;
}

} // namespace

void TF_Send_SMS::construire() {
    setWindowTitle(QStringLiteral("Client"));
    auto* v = new QVBoxLayout(this);
    auto* haut = new QHBoxLayout;
    Image = ui::named(new QLabel(this), QStringLiteral("Image"));
    Image_Connect = ui::named(new QLabel(this), QStringLiteral("Image_Connect"));
    Image_Disconnect = ui::named(new QLabel(this), QStringLiteral("Image_Disconnect"));
    Image_Connect->setPixmap(imageTelephone(true));
    Image_Disconnect->setPixmap(imageTelephone(false));
    Image_Connect->hide();
    Image_Disconnect->hide();
    Image->setPixmap(Image_Disconnect->pixmap());
    haut->addWidget(Image);
    auto* f = new QFormLayout;
    Send_to = ui::edit(this, QStringLiteral("Send_to"), 20);
    Send_to->setText(QStringLiteral("0000000000"));
    Edit2 = ui::edit(this, QStringLiteral("Edit2"), 4);
    Edit2->setText(QStringLiteral("1"));
    Etat = ui::edit(this, QStringLiteral("Etat"));
    Etat->setReadOnly(true);
    Etat->setText(QStringLiteral("--"));
    f->addRow(ui::label(this, QStringLiteral("L_Send_to"), QStringLiteral("Envoi Vers")), Send_to);
    f->addRow(ui::label(this, QStringLiteral("L_Edit2"), QStringLiteral("Nbr Msg")), Edit2);
    f->addRow(ui::label(this, QStringLiteral("L_Etat"), QStringLiteral("Etat")), Etat);
    haut->addLayout(f, 1);
    B_Connect = ui::edit(this, QStringLiteral("B_Connect"));
    B_Connect->hide();
    v->addLayout(haut);
    v->addWidget(ui::label(this, QStringLiteral("L_messageToSend"), QStringLiteral("Message")));
    messageToSend = ui::named(new QPlainTextEdit(this), QStringLiteral("messageToSend"));
    messageToSend->setMaximumHeight(90);
    v->addWidget(messageToSend);
    auto* b = new QHBoxLayout;
    B_Send_SMS_LAN = ui::button(this, QStringLiteral("B_Send_SMS_LAN"), QStringLiteral("Envoi Message"));
    TEL_CONNECTE = ui::button(this, QStringLiteral("TEL_CONNECTE"), QStringLiteral("Tel Connecté"));
    TEL_SOLDE = ui::button(this, QStringLiteral("TEL_SOLDE"), QStringLiteral("Tel Solde"));
    B_Boite_Envoi = ui::button(this, QStringLiteral("B_Boite_Envoi"), QStringLiteral("Boîte d'envoi"));
    for (QPushButton* x : {B_Send_SMS_LAN, TEL_CONNECTE, TEL_SOLDE})
        x->setEnabled(false), b->addWidget(x);
    b->addStretch();
    b->addWidget(B_Boite_Envoi);
    v->addLayout(b);
    messagesLog = ui::named(new QPlainTextEdit(this), QStringLiteral("messagesLog"));
    messagesLog->setReadOnly(true);
    messagesLog->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: white; }"));
    v->addWidget(messagesLog, 1);
    resize(520, 460);
}

} // namespace korvel::partners
