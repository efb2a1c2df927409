#include "partners/U_Send_Mail_File.h"
#include "data/U_Data1.h"
#include "data/U_Secrets.h"
#include "partners/U_Send_Mail_Regles.h"
#include "platform/net/Smtp.h"
#include "platform/ui/BackgroundJob.h"
#include <QCoreApplication>
#include <QPointer>
#include <memory>

namespace korvel::partners {

qint64 Mettre_Mail_En_File(db::Connection& c, const QString& from, int port, const QStringList& to,
                           const QStringList& bcc, const QString& subject, const QString& body,
                           const QStringList& pieces, const QString& utilisateur) {
    const QList<QStringList> lots = bcc.isEmpty() ? QList<QStringList>{QStringList{}} : Lots_BCC(bcc);
    QList<data::TMessage_Sortant> rows;
    for (qsizetype i = 0; i < lots.size(); ++i) {
        data::TMessage_Sortant m;
        // The first message goes to the visible recipients, the others only to their copies.
        m.destinataire = i == 0 ? to.join(QStringLiteral(", "))
                                : QStringLiteral("Copies cachées %1/%2").arg(i + 1).arg(lots.size());
        m.enteteA = to.join(QStringLiteral(", "));
        m.texte = body;
        m.sujet = subject;
        m.pieces = pieces;
        m.expediteur = from;
        m.port = port;
        m.copies = lots[i];
        rows << m;
    }
    return data::Ajouter_Lot(c, QStringLiteral("MAIL"), rows, utilisateur);
}

namespace {

// The password of a sending account, from the settings row (stored encrypted).
QString motDePasseCompte(db::Connection& c, const QString& from) {
    const db::Result r = c.exec(QStringLiteral(
        "SELECT gmail_user, gmail_password, gmail_user_2, gmail_password_2 FROM Societe_Parametres LIMIT 1"));
    if (r.rowCount() == 0) return {};
    for (int k : {0, 2})
        if (r.value(0, k).toString().trimmed().compare(from.trimmed(), Qt::CaseInsensitive) == 0)
            return data::DechiffrerSecret(r.value(0, k + 1).toString());
    return {};
}

struct SessionMail {
    qint64 lot = -1;
    bool premier = true;
    std::unique_ptr<net::SmtpSession> session;
};

void envoyerLigneMail(ui::JobContext& ctx, const TEnvoi_Mail_Job& job, const data::TLigne_Envoi& l,
                      const TReglages_Mail& reglages, SessionMail& s) {
    db::Connection& c = ctx.connection();
    const QString hote = Hote_SMTP(l.expediteur, reglages);
    if (l.expediteur.trimmed().isEmpty() || hote.isEmpty() || hote == QLatin1String("smtp.")) {
        data::Marquer_Echec(c, l, QStringLiteral("Adresse d'expediteur invalide: ") + l.expediteur, true);
        return;
    }
    if (s.lot != l.lot) {
        net::SmtpAccount a;
        a.host = hote;
        a.port = l.port;
        a.security = net::securityForPort(l.port);
        a.user = l.expediteur;
        a.password = l.expediteur == job.from ? job.password : motDePasseCompte(c, l.expediteur);
        a.caFile = job.caFile;
        s.session = std::make_unique<net::SmtpSession>(a, ctx.cancelFlag());
        s.lot = l.lot;
        s.premier = true;
    } else if (!ctx.pause(job.pauseMs)) {
        data::Rendre(c, l.id);
        return;
    }
    net::SmtpMessage m;
    m.from = l.expediteur;
    m.replyTo = l.expediteur;
    for (const QString& t : l.enteteA.split(QLatin1Char(',')))
        if (!t.trimmed().isEmpty()) m.to << t.trimmed();
    m.envelopeTo = l.destinataire == l.enteteA;
    m.bcc = l.copies;
    m.subject = l.sujet;
    m.text = Corps_Texte(l.texte, reglages.signature);
    m.html = Corps_HTML(l.texte, reglages.signature);
    m.attachments = l.pieces;
    try {
        s.session->send(m);
        s.premier = false;
        data::Marquer_Envoye(c, l.id, QStringLiteral("250"));
    } catch (const net::NetError& e) {
        const QString lieu = hote + QLatin1Char(':') + QString::number(l.port);
        const QString raison =
            e.kind() == net::NetError::Annule ? e.message()
            : e.kind() == net::NetError::Connexion && s.premier
                ? QStringLiteral("Connexion impossible a ") + lieu + QStringLiteral(" - ") + e.message()
                : QStringLiteral("Erreur pendant l'envoi - ") + e.message();
        data::Marquer_Echec(c, l, raison, true);
        s.lot = -1; // a new session for whatever comes next
    }
}

} // namespace

void Envoyer_Mails_File(ui::JobContext& ctx, const TEnvoi_Mail_Job& job) {
    db::Connection& c = ctx.connection();
    if (job.lot == 0) data::Reprendre_Interrompus(c, QStringLiteral("MAIL"));
    const TReglages_Mail reglages = TReglages_Mail::lire();
    SessionMail s;
    while (!ctx.cancelled()) {
        const std::optional<data::TLigne_Envoi> l = data::Prendre_Suivant(c, QStringLiteral("MAIL"), job.lot);
        if (!l) break;
        envoyerLigneMail(ctx, job, *l, reglages, s);
    }
}

void Reprendre_Mails() {
    if (!data::Data1 || !data::Data1->C1.isOpen()) return;
    if (data::En_File(data::Data1->C1, QStringLiteral("MAIL")) == 0) return;
    static QPointer<ui::BackgroundJob> job;
    if (job && job->isRunning()) return;
    delete job.data();
    // Owned by the application: cancelled and waited for when it quits.
    job = new ui::BackgroundJob(
        data::Data1->C1.params(), [](ui::JobContext& ctx) { Envoyer_Mails_File(ctx, {}); },
        QCoreApplication::instance());
    job->start();
}

} // namespace korvel::partners
