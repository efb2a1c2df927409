#include "partners/U_Send_Mail_Regles.h"
#include "platform/os/Settings.h"
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

namespace korvel::partners {

TReglages_Mail TReglages_Mail::lire() {
    TReglages_Mail r;
    auto s = os::settings();
    for (int i = 1; i <= 2; ++i) {
        const QString dom = s->value(QStringLiteral("Mail/Domaine_%1").arg(i)).toString().trimmed();
        const QString hote = s->value(QStringLiteral("Mail/Hote_%1").arg(i)).toString().trimmed();
        if (!dom.isEmpty() && !hote.isEmpty()) r.hotes.append({dom, hote});
    }
    r.signature.tel = s->value(QStringLiteral("Mail/Signature_Tel")).toString();
    r.signature.email = s->value(QStringLiteral("Mail/Signature_Email")).toString();
    r.signature.web = s->value(QStringLiteral("Mail/Signature_Web")).toString();
    return r;
}

QString Hote_SMTP(const QString& from, const TReglages_Mail& r) {
    for (const auto& [dom, hote] : r.hotes)
        if (from.contains(QLatin1Char('@') + dom, Qt::CaseInsensitive)) return hote;
    const int at = from.indexOf(QLatin1Char('@'));
    const QString reste = at < 0 ? QString() : from.mid(at + 1).trimmed();
    return reste.isEmpty() ? QString() : QStringLiteral("smtp.") + reste;
}

QStringList Decouper_BCC(const QString& text) {
    static const QRegularExpression sep(QStringLiteral("[\\r\\n,;]"));
    QStringList out;
    for (const QString& p : text.split(sep))
        if (const QString t = p.trimmed(); !t.isEmpty()) out << t;
    return out;
}

QList<QStringList> Lots_BCC(const QStringList& bcc) {
    QList<QStringList> lots;
    for (qsizetype i = 0; i < bcc.size(); i += Taille_Lot_BCC)
        lots << bcc.mid(i, Taille_Lot_BCC);
    return lots;
}

QString Corps_Texte(const QString& body, const TSignature_Mail& s) {
    return body + QStringLiteral("\r\n\r\n-- \r\n") +
           QStringLiteral("Envoyé via ZOLI KORVEL - logiciel de gestion commerciale et de production\r\n") +
           QStringLiteral("Tél : ") + s.tel + QStringLiteral(" · ") + s.email + QStringLiteral("\r\n") +
           s.web;
}

QString Echapper_HTML(const QString& body) {
    QString h = body;
    h.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"))
        .replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    h.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
        .replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return h;
}

QString Corps_HTML(const QString& body, const TSignature_Mail& s) {
    const QString email = Echapper_HTML(s.email), web = Echapper_HTML(s.web);
    return QStringLiteral(
               "<div style=\"font-family:Arial, Helvetica, sans-serif;font-size:14px;color:#202124;"
               "line-height:1.5\"><p style=\"margin:0 0 16px\">") +
           Echapper_HTML(body) +
           QStringLiteral(
               "</p><hr style=\"border:none;border-top:1px solid #e0e0e0;margin:20px 0 10px\">"
               "<div style=\"font-size:11px;color:#9aa0a6;line-height:1.6\">Envoy&eacute; via "
               "<b style=\"color:#7f868d\">ZOLI KORVEL</b> - logiciel de gestion commerciale et de "
               "production<br>T&eacute;l : ") +
           Echapper_HTML(s.tel) + QStringLiteral(" &middot; <a href=\"mailto:") + email +
           QStringLiteral("\" style=\"color:#9aa0a6\">") + email + QStringLiteral("</a><br><a href=\"") +
           web + QStringLiteral("\" style=\"color:#9aa0a6\">") + web + QStringLiteral("</a></div></div>");
}

void Envoyer_Lots(const net::SmtpAccount& account, const QString& from, const QStringList& to,
                  const QStringList& bcc, const QString& subject, const QString& body,
                  const QStringList& attachments, const TSignature_Mail& s, const std::atomic<bool>* cancel,
                  int pauseMs) {
    const QString lieu = account.host + QLatin1Char(':') + QString::number(account.port);
    net::SmtpMessage m;
    m.from = from;
    m.replyTo = from;
    m.to = to;
    m.subject = subject;
    m.text = Corps_Texte(body, s);
    m.html = Corps_HTML(body, s);
    m.attachments = attachments;
    const QList<QStringList> lots = bcc.isEmpty() ? QList<QStringList>{QStringList{}} : Lots_BCC(bcc);
    net::SmtpSession session(account, cancel);
    for (qsizetype i = 0; i < lots.size(); ++i) {
        if (i > 0) QThread::msleep(ulong(pauseMs));
        m.bcc = lots[i];
        // The visible recipients get their one copy with the first batch.
        m.envelopeTo = i == 0;
        try {
            session.send(m);
        } catch (const net::NetError& e) {
            if (e.kind() == net::NetError::Annule) throw;
            if (e.kind() == net::NetError::Connexion && i == 0)
                throw net::NetError(e.kind(), QStringLiteral("Connexion impossible a ") + lieu +
                                                  QStringLiteral(" - ") + e.message());
            throw net::NetError(e.kind(), QStringLiteral("Erreur pendant l'envoi - ") + e.message());
        }
    }
}

} // namespace korvel::partners
