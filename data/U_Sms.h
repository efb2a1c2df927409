#pragma once
// Text messages leave through one sender, whichever gateway fills it in; a screen
// hands it recipients and texts and never drives a window to send them.
#include <QString>
#include <QStringList>

namespace korvel::data {

class ISmsSender {
public:
    virtual ~ISmsSender() = default;
    // Empty when messages can leave now; otherwise what the user is told, and nothing is sent.
    virtual QString etat() const = 0;
    // Sends one text to one recipient; throws, its text the reason, when it did not leave.
    virtual void send(const QString& recipient, const QString& text) = 0;
};

// The sender in use: until a gateway is set up, one that says sending is not configured.
ISmsSender& smsSender();
// Puts `s` in use (nullptr: the default again); the caller keeps it alive meanwhile.
void setSmsSender(ISmsSender* s);

// What a batch did.
struct TEnvoiSms {
    int envoyes = 0;    // recipients every text reached
    QStringList echecs; // recipients a text did not reach, in the order they came
};

// Sends `textes` in turn to each recipient; a recipient whose text fails gets none of
// the following ones, and the others are still served.
TEnvoiSms EnvoyerSms(ISmsSender& s, const QStringList& destinataires, const QStringList& textes);

// What the user reads after a batch: `succes` when every recipient was reached,
// otherwise how many were not and which.
QString BilanSms(const TEnvoiSms& r, const QString& succes);

} // namespace korvel::data
