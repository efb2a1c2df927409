#include "data/U_Sms_Texte.h"

namespace korvel::data {

QString CleanText1(const QString& strText) {
    QString out = strText;
    for (QChar& c : out)
        if (c.unicode() < 32) c = QChar(0x00A7);
    return out;
}

QString FormatChatMessage(const QString& Tel, const QString& Message2) {
    return QLatin1Char('#') + Tel + QLatin1Char('#') + Message2 + QLatin1Char('#');
}

QString Couper_Sms(const QString& text, int n) {
    if (text.size() <= n) return text;
    int cut = n;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;
    return text.left(cut);
}

QString Texte_Message_Sms(const QString& text) {
    QString t = Couper_Sms(CleanText1(text).trimmed(), 160);
    t.replace(QLatin1Char('#'), QChar(0xFF03));
    return t;
}

QString Numero_Sms(const QString& number) {
    QString n = number;
    n.remove(QLatin1Char(' '));
    if (n.isEmpty()) return {};
    for (int i = 0; i < n.size(); ++i) {
        const QChar c = n.at(i);
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && c == QLatin1Char('+'))) return {};
    }
    return n == QLatin1String("+") ? QString() : n;
}

QString Ligne_Message_Sms(const QString& number, const QString& text) {
    const QString n = Numero_Sms(number);
    return n.isEmpty() ? QString() : FormatChatMessage(n, Texte_Message_Sms(text));
}

bool Est_Ligne_Etat(const QString& line) {
    return line.contains(QLatin1String("Telephone is"));
}

bool Ligne_Etat_Connecte(const QString& line) {
    return line.contains(QLatin1String("Connected"), Qt::CaseSensitive);
}

bool Reponse_Erreur(const QString& line) {
    return line.contains(QLatin1String("Error"));
}

namespace {

// GSM 03.38 basic table (one septet) and its extension table (two septets).
const QString& gsmBase() {
    static const QString s =
        QStringLiteral("@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
                       "¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà");
    return s;
}
const QString& gsmExtension() {
    static const QString s = QStringLiteral("^{}\\[~]|€\f");
    return s;
}

} // namespace

TCodageSms CodageSms(const QString& text) {
    TCodageSms r;
    int septets = 0;
    bool gsm = true;
    for (QChar c : text) {
        if (gsmBase().contains(c))
            septets += 1;
        else if (gsmExtension().contains(c))
            septets += 2;
        else {
            gsm = false;
            break;
        }
    }
    if (gsm) {
        r.codage = QStringLiteral("GSM7");
        r.unites = septets;
        r.parties = septets == 0 ? 0 : septets <= 160 ? 1 : (septets + 152) / 153;
    } else {
        r.codage = QStringLiteral("UCS2");
        r.unites = int(text.size());
        r.parties = r.unites <= 70 ? 1 : (r.unites + 66) / 67;
    }
    return r;
}

} // namespace korvel::data
