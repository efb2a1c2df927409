#pragma once
// The SMS window: the phone gateway's state and log, one message typed and sent
// "Nbr Msg" times, the phone's state and balance asked for. One window for the whole
// program (F_Send_SMS), made the first time a screen needs it; closing only hides it.
// The sending itself is the gateway's (data::TPasserelle_SMS), through the outbox.
#include <QPointer>
#include <QWidget>

#include "data/U_Passerelle_SMS.h"
#include "platform/ui/ScreenTypes.h"

namespace korvel::partners {

class TF_Send_SMS : public QWidget {
    Q_OBJECT
public:
    explicit TF_Send_SMS(data::TPasserelle_SMS* passerelle, QWidget* parent = nullptr);

    QPlainTextEdit* messageToSend;
    QLineEdit* Send_to;
    QLineEdit* Edit2;
    QLineEdit* B_Connect;
    QLineEdit* Etat;
    QPlainTextEdit* messagesLog;
    QLabel* Image;
    QLabel* Image_Connect;
    QLabel* Image_Disconnect;
    QPushButton* B_Send_SMS_LAN;
    QPushButton* TEL_CONNECTE;
    QPushButton* TEL_SOLDE;
    QPushButton* B_Boite_Envoi;

    data::TPasserelle_SMS* passerelle() const { return m_passerelle; }
    // "[" source "] - " date ": " ": " text.
    static QString Ligne_Journal(const QString& source, const QString& text);

public slots:
    void B_Send_SMS_LANClick();
    void TEL_CONNECTEClick();
    void TEL_SOLDEClick();
    void B_Boite_EnvoiClick();
    // Sends template `Nom_Message` to `Mobile`, French then Arabic.
    void Send_MAIL_DIRECT(const QString& Mobile, const QString& Nom_Message, bool Renvoi_Message);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void construire();
    void connecter();
    void appliquerEtat(const QString& line);
    QPointer<data::TPasserelle_SMS> m_passerelle;
};

// The program's SMS window, made with its gateway when missing (host: the database
// server of the connection, port 5555), and shown unless told otherwise.
TF_Send_SMS* F_Send_SMS(bool montrer = true);
// After the login: the SMS rows and mail batches a stopped program left queued go out
// (the gateway is started for the SMS).
void Reprendre_Envois();
// Puts `w` in use as the program's window (tests, with their own gateway).
void setF_Send_SMS(TF_Send_SMS* w);

} // namespace korvel::partners
