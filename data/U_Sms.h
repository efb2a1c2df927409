#pragma once
// Text messages leave through one sender, whichever gateway fills it in; a screen
// hands it recipients and texts and never drives a window to send them.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
namespace korvel::db {
class Dataset;
}

namespace korvel::data {

struct TEnvoiSms;

class ISmsSender {
public:
    virtual ~ISmsSender() = default;
    // Empty when messages can leave now; otherwise what the user is told, and nothing is sent.
    virtual QString etat() const = 0;
    // Sends one text to one recipient; throws, its text the reason, when it did not leave.
    virtual void send(const QString& recipient, const QString& text) = 0;
    // Sends `textes` in turn to each recipient (a template: French then Arabic, `modele`
    // its name); a recipient whose text fails gets none of the following ones, and the
    // others are still served. By default, one send() after the other.
    virtual TEnvoiSms envoyerLot(const QStringList& destinataires, const QStringList& textes,
                                 const QString& modele);
};

// The sender in use: until a gateway is set up, one that says sending is not configured.
ISmsSender& smsSender();
// Puts `s` in use (nullptr: the default again); the caller keeps it alive meanwhile.
void setSmsSender(ISmsSender* s);
// The sender put in use, or nullptr.
ISmsSender* smsSenderSet();
// Called by smsSender() when none is in use (the module that owns the gateway makes it
// there, the first time a screen needs it); it returns the sender it put in use.
void setSmsSenderFactory(std::function<ISmsSender*()> f);

// What a batch did.
struct TEnvoiSms {
    int envoyes = 0;       // recipients every text reached
    QStringList echecs;    // recipients a text did not reach, in the order they came
    QStringList enAttente; // recipients whose texts wait in the outbox for the phone
};

// Sends `textes` in turn to each recipient; a recipient whose text fails gets none of
// the following ones, and the others are still served.
TEnvoiSms EnvoyerSms(ISmsSender& s, const QStringList& destinataires, const QStringList& textes,
                     const QString& modele = {});

// What the user reads after a batch: `succes` when every recipient was reached,
// otherwise how many were not and which.
QString BilanSms(const TEnvoiSms& r, const QString& succes);

// The French and Arabic texts of the template `nom`; false when there is none.
bool Modele_Sms(const QString& nom, QString& francais, QString& arabe);
// The mobile of a partner (F_C, Code), trimmed; empty when none.
QString Mobile_Partenaire(const QString& F_C, int Code);
// A template to one partner's mobile through the program's sender, French then
// Arabic; the user is told of a missing template, of a phone not connected, and of
// the result. Nothing is sent in place of a missing template.
void Envoyer_Modele_Sms(const QString& mobile, const QString& modele, QWidget* parent);
// The same to the partner of the current row of a document list (its F_C and Code);
// nothing when the list is closed or empty.
void Envoyer_Sms_Document(db::Dataset* operation, const QString& modele, QWidget* parent);

} // namespace korvel::data
