#include "data/U_Sms.h"
#include <stdexcept>

namespace korvel::data {

namespace {

const QString kNonConfigure = QStringLiteral("L'envoi de SMS n'est pas configuré.");

class SansPasserelle : public ISmsSender {
public:
    QString etat() const override { return kNonConfigure; }
    void send(const QString&, const QString&) override {
        throw std::runtime_error(kNonConfigure.toStdString());
    }
};

ISmsSender* g_sender = nullptr;

} // namespace

ISmsSender& smsSender() {
    static SansPasserelle defaut;
    return g_sender ? *g_sender : defaut;
}

void setSmsSender(ISmsSender* s) {
    g_sender = s;
}

TEnvoiSms EnvoyerSms(ISmsSender& s, const QStringList& destinataires, const QStringList& textes) {
    TEnvoiSms r;
    for (const QString& d : destinataires) {
        try {
            for (const QString& t : textes)
                s.send(d, t);
            ++r.envoyes;
        } catch (const std::exception&) {
            // Counted and named to the user; the next recipient is still served.
            r.echecs << d;
        }
    }
    return r;
}

QString BilanSms(const TEnvoiSms& r, const QString& succes) {
    if (r.echecs.isEmpty()) return succes;
    return QStringLiteral("Message non envoyé à %1 destinataire(s) sur %2 :\r\n")
               .arg(r.echecs.size())
               .arg(r.echecs.size() + r.envoyes) +
           r.echecs.join(QStringLiteral("\r\n"));
}

} // namespace korvel::data
