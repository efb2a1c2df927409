#include "printing/U_Envoi_Messagerie_Regles.h"
#include "partners/U_Send_Messagerie.h"
#include "platform/os/Settings.h"

namespace korvel::printing {

QString NormalizePhoneNumber(const QString& text) {
    QString d;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d += c;
    if (d.startsWith(QLatin1String("00")))
        d.remove(0, 2);
    else if (d.startsWith(QLatin1Char('0')))
        d = QStringLiteral("213") + d.mid(1);
    else if (d.size() == 9 && !d.startsWith(QLatin1String("213")))
        d.prepend(QStringLiteral("213"));
    return d.size() < 10 ? QString() : d;
}

QString PercentEncodeUtf8(const QString& text) {
    return partners::Encoder_Lien(text);
}

QString Texte_Chat_Facture(const QString& Num_Fact) {
    return QStringLiteral("Bonjour, veuillez trouver ci-joint la facture N° ") + Num_Fact +
           QStringLiteral(
               ".\r\n```envoyé via ZOLI KORVEL - Logiciel de gestion commerciale et de production```");
}

QString Lien_WhatsApp(const QString& phone, const QString& text) {
    return QStringLiteral("whatsapp://send?phone=") + phone + QStringLiteral("&text=") +
           PercentEncodeUtf8(text);
}

QString Lien_Viber(const QString& phone, const QString& text) {
    return QStringLiteral("viber://chat?number=") + PercentEncodeUtf8(QLatin1Char('+') + phone) +
           QStringLiteral("&draft=") + PercentEncodeUtf8(text);
}

QString Lien_WhatsApp_Web(const QString& phone, const QString& text) {
    QString base = os::settings()
                       ->value(QStringLiteral("Messagerie/WhatsApp_Web"), QStringLiteral("https://wa.me/"))
                       .toString()
                       .trimmed();
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return base + phone + QStringLiteral("?text=") + PercentEncodeUtf8(text);
}

} // namespace korvel::printing
