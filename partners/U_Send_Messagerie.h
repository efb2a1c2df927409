#pragma once
// The two windows that hand messages to the chat applications: one message typed
// by the user (TF_Send_Messagerie), and the arrival notices of the print module's
// SMS table (TF_Client_SMS). The applications are reached through
// send_Mesagrie_Message, which the messaging part of the program provides; until it
// does, sending says so.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <QUrl>
#include <functional>

namespace korvel::partners {

// Opens a chat link with the desktop's handler; only the chat schemes, https and local
// files. Tests put their own in its place.
using TOuvrir_Lien = std::function<bool(const QUrl&)>;
TOuvrir_Lien& ouvrirLienMessagerie();
// A text for a link: letters, digits and "-._~" kept, every other UTF-8 byte "%XX".
QString Encoder_Lien(const QString& text);
// The link of a chat application ("whatsapp", "viber", "messenger", "facebook") for a
// phone and a text; empty, with the message in `erreur`, when there is none.
QString Lien_Mesagrie(const QString& Mesagrie, const QString& Phone, const QString& Message1,
                      QString& erreur);
// What send_Mesagrie_Message does once the messaging is set up: the link opened.
void Ouvrir_Mesagrie(const QString& Mesagrie, const QString& Phone, const QString& Message1);

// TData_Creation_Messages.send_Mesagrie_Message (application, phone, text).
using TEnvoi_Messagerie = std::function<void(const QString&, const QString&, const QString&)>;
TEnvoi_Messagerie& send_Mesagrie_Message();
// "whatsapp", "viber", "messenger", "facebook".
const QStringList& Messageries();
// The messenger chosen, the first when none is.
QString Messagerie_Choisie(const QComboBox* box);
// Hands every text to the chat application; false, with a message, when none is configured.
bool Envoyer_Messagerie(const QString& application, const QString& phone, const QStringList& textes,
                        QWidget* parent);

class TF_Send_Messagerie : public QDialog {
    Q_OBJECT
public:
    explicit TF_Send_Messagerie(QWidget* parent = nullptr);
    QLineEdit* Phone;
    QPlainTextEdit* Message1;
    QComboBox* Messagerie;
    QPushButton* Send;

public slots:
    void SendClick();
};

class TF_Client_SMS : public QDialog {
    Q_OBJECT
public:
    // The result of "Envoi Messagerie".
    static constexpr int Oui = 6;
    explicit TF_Client_SMS(QWidget* parent = nullptr);
    // The print module's table SMS (Code, Mobile, Client).
    void setSMS(db::Dataset* SMS);
    db::Dataset* SMS() const { return m_sms; }

    ui::Grid* G_SMS;
    QComboBox* Messagerie;
    QPushButton* Envoi_SMS;
    QPushButton* Envoi_Messagerie;
    QPushButton* Annuler;

public slots:
    void Envoi_MessagerieClick();

private:
    db::Dataset* m_sms = nullptr;
};

} // namespace korvel::partners
