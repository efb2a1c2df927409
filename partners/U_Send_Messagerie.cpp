#include "partners/U_Send_Messagerie.h"
#include "partners/U_Fournisseur_Client.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::partners {

TEnvoi_Messagerie& send_Mesagrie_Message() {
    static TEnvoi_Messagerie f;
    return f;
}

const QStringList& Messageries() {
    static const QStringList l{QStringLiteral("whatsapp"), QStringLiteral("viber"),
                               QStringLiteral("messenger"), QStringLiteral("facebook")};
    return l;
}

QString Messagerie_Choisie(const QComboBox* box) {
    return box->currentIndex() >= 0 ? box->currentText() : Messageries().first();
}

bool Envoyer_Messagerie(const QString& application, const QString& phone, const QStringList& textes,
                        QWidget* parent) {
    if (!send_Mesagrie_Message()) {
        ui::ShowMessage(QStringLiteral("L'envoi par messagerie n'est pas configuré."), parent);
        return false;
    }
    for (const QString& t : textes)
        send_Mesagrie_Message()(application, phone, t);
    return true;
}

namespace {
QComboBox* listeMessageries(QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("Messagerie"));
    c->addItems(Messageries());
    c->setCurrentIndex(-1);
    return c;
}
} // namespace

TF_Send_Messagerie::TF_Send_Messagerie(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Send_Messagerie"));
    setWindowTitle(QStringLiteral("Envoi Messagerie"));
    auto* lay = new QFormLayout(this);
    Phone = new QLineEdit(this);
    Phone->setObjectName(QStringLiteral("Phone"));
    Message1 = new QPlainTextEdit(this);
    Message1->setObjectName(QStringLiteral("Message1"));
    Messagerie = listeMessageries(this);
    Send = ui::button(this, QStringLiteral("Send"), QStringLiteral("Envoyer"));
    lay->addRow(QStringLiteral("Téléphone"), Phone);
    lay->addRow(QStringLiteral("message"), Message1);
    lay->addRow(QString(), Messagerie);
    lay->addRow(QString(), Send);
    connect(Send, &QPushButton::clicked, this, &TF_Send_Messagerie::SendClick);
}

void TF_Send_Messagerie::SendClick() {
    if (Messagerie->currentIndex() < 0) Messagerie->setCurrentIndex(0);
    Envoyer_Messagerie(Messagerie_Choisie(Messagerie), Phone->text(), {Message1->toPlainText()}, this);
}

TF_Client_SMS::TF_Client_SMS(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Client_SMS"));
    setWindowTitle(QStringLiteral("SMS"));
    resize(560, 420);
    auto* lay = new QVBoxLayout(this);
    G_SMS = new ui::Grid(this, QStringLiteral("G_SMS"));
    for (const char* f : {"Code", "Mobile", "Client"})
        G_SMS
            ->addColumn(QStringLiteral("G_SMS") + QString::fromLatin1(f), QString::fromLatin1(f),
                        QString::fromLatin1(f))
            ->setReadOnly(true);
    G_SMS->column(QStringLiteral("G_SMSCode"))->setSummary(ui::SummaryKind::Count);
    G_SMS->setFooterVisible(true);
    lay->addWidget(G_SMS, 1);
    auto* bas = new QHBoxLayout;
    Messagerie = listeMessageries(this);
    Envoi_SMS = new QPushButton(QStringLiteral("Envoi SMS"), this);
    Envoi_SMS->setObjectName(QStringLiteral("Envoi_SMS"));
    Envoi_Messagerie = new QPushButton(QStringLiteral("Envoi Messagerie"), this);
    Envoi_Messagerie->setObjectName(QStringLiteral("Envoi_Messagerie"));
    Annuler = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler->setObjectName(QStringLiteral("Annuler"));
    for (QPushButton* b : {Envoi_SMS, Envoi_Messagerie, Annuler})
        b->setAutoDefault(false);
    bas->addWidget(Messagerie);
    bas->addStretch(1);
    bas->addWidget(Envoi_SMS);
    bas->addWidget(Envoi_Messagerie);
    bas->addWidget(Annuler);
    lay->addLayout(bas);
    connect(Envoi_SMS, &QPushButton::clicked, this, &QDialog::accept);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(Envoi_Messagerie, &QPushButton::clicked, this, &TF_Client_SMS::Envoi_MessagerieClick);
}

void TF_Client_SMS::setSMS(db::Dataset* SMS) {
    m_sms = SMS;
    G_SMS->setDataset(SMS);
}

void TF_Client_SMS::Envoi_MessagerieClick() {
    if (Messagerie->currentIndex() < 0) Messagerie->setCurrentIndex(0);
    QString fr, ar;
    // The arrival notice, never another template in its place.
    if (!Modele_SMS(QStringLiteral("Arivage"), fr, ar))
        return ui::ShowMessage(QStringLiteral("Le modèle de message « Arivage » n'existe pas."), this);
    if (m_sms && m_sms->Active()) {
        const int mobile = m_sms->FieldByName(QStringLiteral("Mobile"))->index();
        for (int row = 0; row < m_sms->RecordCount(); ++row)
            if (!Envoyer_Messagerie(Messagerie_Choisie(Messagerie), m_sms->valueAt(row, mobile).toString(),
                                    {ar, fr}, this))
                return;
        m_sms->Close();
    }
    done(Oui);
}

} // namespace korvel::partners
