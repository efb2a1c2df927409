#include "data/U_Sms.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageBox.h"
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

std::function<ISmsSender*()>& fabriqueSms() {
    static std::function<ISmsSender*()> f;
    return f;
}

} // namespace

ISmsSender& smsSender() {
    static SansPasserelle defaut;
    if (!g_sender && fabriqueSms()) g_sender = fabriqueSms()();
    return g_sender ? *g_sender : defaut;
}

void setSmsSender(ISmsSender* s) {
    g_sender = s;
}

ISmsSender* smsSenderSet() {
    return g_sender;
}

void setSmsSenderFactory(std::function<ISmsSender*()> f) {
    fabriqueSms() = std::move(f);
}

TEnvoiSms ISmsSender::envoyerLot(const QStringList& destinataires, const QStringList& textes,
                                 const QString&) {
    TEnvoiSms r;
    for (const QString& d : destinataires) {
        try {
            for (const QString& t : textes)
                send(d, t);
            ++r.envoyes;
        } catch (const std::exception&) {
            // Counted and named to the user; the next recipient is still served.
            r.echecs << d;
        }
    }
    return r;
}

TEnvoiSms EnvoyerSms(ISmsSender& s, const QStringList& destinataires, const QStringList& textes,
                     const QString& modele) {
    return s.envoyerLot(destinataires, textes, modele);
}

QString BilanSms(const TEnvoiSms& r, const QString& succes) {
    if (r.echecs.isEmpty() && r.enAttente.isEmpty()) return succes;
    const int total = int(r.echecs.size() + r.enAttente.size()) + r.envoyes;
    QString out;
    if (!r.echecs.isEmpty())
        out = QStringLiteral("Message non envoyé à %1 destinataire(s) sur %2 :\r\n")
                  .arg(r.echecs.size())
                  .arg(total) +
              r.echecs.join(QStringLiteral("\r\n"));
    if (!r.enAttente.isEmpty()) {
        if (!out.isEmpty()) out += QStringLiteral("\r\n\r\n");
        out +=
            QStringLiteral("En attente du téléphone dans la boîte d'envoi, %1 destinataire(s) sur %2 :\r\n")
                .arg(r.enAttente.size())
                .arg(total) +
            r.enAttente.join(QStringLiteral("\r\n"));
    }
    return out;
}

bool Modele_Sms(const QString& nom, QString& francais, QString& arabe) {
    if (!Data1) return false;
    const db::Result r =
        Data1->C1.exec(QStringLiteral("SELECT Configuration, Configuration_Dorigine FROM "
                                      "Sauvgarde_Grid WHERE Forme = 'Message_SMS' AND Name_Grid = :n"),
                       {{QStringLiteral("n"), nom}});
    if (r.rowCount() == 0) return false;
    francais = r.value(0, 0).toString();
    arabe = r.value(0, 1).toString();
    return true;
}

QString Mobile_Partenaire(const QString& F_C, int Code) {
    if (!Data1) return {};
    return Data1->C1
        .scalar(QStringLiteral("SELECT Mobile FROM Fournisseur_Client WHERE F_C = :F_C AND Code = :Code"),
                {{QStringLiteral("F_C"), F_C}, {QStringLiteral("Code"), Code}})
        .toString()
        .trimmed();
}

void Envoyer_Modele_Sms(const QString& mobile, const QString& modele, QWidget* parent) {
    QString fr, ar;
    if (!Modele_Sms(modele, fr, ar))
        return ui::ShowMessage(QStringLiteral("Le modèle de message « %1 » n'existe pas.").arg(modele),
                               parent);
    ISmsSender& envoi = smsSender();
    if (const QString etat = envoi.etat(); !etat.isEmpty()) return ui::ShowMessage(etat, parent);
    if (mobile.trimmed().isEmpty())
        return ui::ShowMessage(QStringLiteral("Ce partenaire n'a pas de numéro de mobile."), parent);
    const TEnvoiSms r = EnvoyerSms(envoi, {mobile.trimmed()}, {fr, ar}, modele);
    ui::ShowMessage(BilanSms(r, QStringLiteral("Le message a été envoyé avec succès.")), parent);
}

void Envoyer_Sms_Document(db::Dataset* operation, const QString& modele, QWidget* parent) {
    if (!operation || !operation->Active() || operation->IsEmpty()) return;
    Envoyer_Modele_Sms(Mobile_Partenaire(operation->FieldByName(QStringLiteral("F_C"))->AsString(),
                                         operation->FieldByName(QStringLiteral("Code"))->AsInteger()),
                       modele, parent);
}

} // namespace korvel::data
