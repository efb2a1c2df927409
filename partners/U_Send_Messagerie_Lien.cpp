// The chat links: a chat opened with the partner's phone and the text ready to send.
#include "partners/U_Send_Messagerie.h"
#include "platform/os/Settings.h"
#include "platform/ui/MessageBox.h"
#include <QDesktopServices>

namespace korvel::partners {

QString Encoder_Lien(const QString& text) {
    QString out;
    for (const char ch : text.toUtf8()) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
            b == '.' || b == '_' || b == '~')
            out += QLatin1Char(char(b));
        else
            out += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

TOuvrir_Lien& ouvrirLienMessagerie() {
    static TOuvrir_Lien f = [](const QUrl& u) {
        const QString s = u.scheme().toLower();
        if (s != QLatin1String("whatsapp") && s != QLatin1String("viber") && s != QLatin1String("https") &&
            s != QLatin1String("file"))
            return false;
        return QDesktopServices::openUrl(u);
    };
    return f;
}

QString Lien_Mesagrie(const QString& Mesagrie, const QString& Phone, const QString& Message1,
                      QString& erreur) {
    const QString p = Phone.trimmed();
    if (p.isEmpty()) {
        erreur = QStringLiteral("Numéro de téléphone requis.");
        return {};
    }
    const QString texte = Encoder_Lien(Message1);
    QString numero = p.startsWith(QLatin1Char('+')) ? p : QStringLiteral("+213") + p.mid(1, 20).trimmed();
    numero.remove(QLatin1Char(' '));
    const QString app = Mesagrie.trimmed().toLower();
    if (app == QLatin1String("whatsapp"))
        return QStringLiteral("whatsapp://send?phone=") + numero + "&text=" + texte;
    if (app == QLatin1String("viber"))
        return QStringLiteral("viber://chat?number=") + numero + "&draft=" + texte;
    if (app == QLatin1String("facebook") || app == QLatin1String("messenger")) {
        QString base = os::settings()
                           ->value(QStringLiteral("Messagerie/Messenger"), QStringLiteral("https://m.me/"))
                           .toString()
                           .trimmed();
        if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
        return base + numero + QStringLiteral("?text=") + texte;
    }
    erreur = QStringLiteral("Messagerie inconnue : ") + Mesagrie;
    return {};
}

void Ouvrir_Mesagrie(const QString& Mesagrie, const QString& Phone, const QString& Message1) {
    QString erreur;
    const QString lien = Lien_Mesagrie(Mesagrie, Phone, Message1, erreur);
    if (lien.isEmpty()) return ui::ShowMessage(erreur);
    // The desktop has no way to press Enter in another program: the user sends it.
    if (!ouvrirLienMessagerie()(QUrl(lien)))
        ui::ShowMessage(
            QStringLiteral("La messagerie « %1 » n'a pas pu être ouverte sur ce poste.").arg(Mesagrie));
}

} // namespace korvel::partners
