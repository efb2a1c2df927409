#include "data/U_Nombres.h"
#include "data/U_Decimales.h"
#include "platform/ui/GridColumn.h"
#include <QStringList>

namespace korvel::data {

namespace {

int g_nbDecimales = 2;
std::function<void()> g_quatreHandler;

const char* const kUnites[20] = {"",         "un",     "deux",  "trois",    "quatre",   "cinq",    "six",
                                 "sept",     "huit",   "neuf",  "dix",      "onze",     "douze",   "treize",
                                 "quatorze", "quinze", "seize", "dix-sept", "dix-huit", "dix-neuf"};
const char* const kDizaines[7] = {"", "", "vingt", "trente", "quarante", "cinquante", "soixante"};

QString unite(int n) {
    return QString::fromLatin1(kUnites[n]);
}

} // namespace

int NbDecimales() {
    return g_nbDecimales;
}

void setNbDecimales(int n) {
    g_nbDecimales = n == 4 ? 4 : 2;
    ui::setDefaultGridDecimals(g_nbDecimales);
}

void setQuatreDecimalesHandler(std::function<void()> handler) {
    g_quatreHandler = std::move(handler);
}

void LoadDecimalPlaces(db::Connection* c1) {
    if (!c1 || !c1->isOpen()) return;
    int n = 2;
    try {
        n = c1->scalar(QStringLiteral("SELECT coalesce(max(Nb_Decimales), 2) FROM F_Societe_Parametres()"))
                .toInt();
    } catch (const std::exception&) {
        n = 2;
    }
    setNbDecimales(n);
    if (g_nbDecimales != 4) return;
    TSuivi::Assurer();
    if (g_quatreHandler) g_quatreHandler();
}

void SaveDecimalPlaces(db::Connection& c1, int n) {
    c1.exec(QStringLiteral("UPDATE Societe_Parametres SET Nb_Decimales = :N"),
            {{QStringLiteral("N"), n == 4 ? 4 : 2}});
}

QString AdjustFormatForDecimals(const QString& format) {
    if (g_nbDecimales != 4 || format.contains(QLatin1String(".0000"))) return format;
    QString f = format;
    f.replace(QLatin1String(".00"), QLatin1String(".0000"));
    f.replace(QLatin1String("%2.2n"), QLatin1String("%2.4n"));
    f.replace(QLatin1String("%2.2f"), QLatin1String("%2.4f"));
    return f;
}

QString TensToFrenchWords(int n, bool plural) {
    if (n < 0 || n > 99) return {};
    if (n < 20) return unite(n);
    const int t = n / 10, u = n % 10;
    switch (t) {
    case 7:
        if (n == 71) return QStringLiteral("soixante et onze");
        return QStringLiteral("soixante-") + unite(10 + u);
    case 8:
        if (u == 0) return plural ? QStringLiteral("quatre-vingts") : QStringLiteral("quatre-vingt");
        return QStringLiteral("quatre-vingt-") + unite(u);
    case 9:
        return QStringLiteral("quatre-vingt-") + unite(10 + u);
    default: {
        const QString d = QString::fromLatin1(kDizaines[t]);
        if (u == 0) return d;
        if (u == 1) return d + QStringLiteral(" et un");
        return d + QLatin1Char('-') + unite(u);
    }
    }
}

QString HundredsToFrenchWords(int n, bool plural) {
    if (n < 0 || n > 999) return {};
    const int h = n / 100, r = n % 100;
    if (h == 0) return TensToFrenchWords(r, plural);
    QString s = h == 1 ? QStringLiteral("cent") : unite(h) + QStringLiteral(" cent");
    if (h > 1 && r == 0 && plural) s += QLatin1Char('s');
    if (r > 0) s += QLatin1Char(' ') + TensToFrenchWords(r, plural);
    return s;
}

QString IntegerToFrenchWords(quint64 n) {
    if (n == 0) return QStringLiteral("zéro");
    struct Echelle {
        quint64 valeur;
        const char* mot;
    };
    static const Echelle echelles[] = {
        {1000000000000ULL, "billion"}, {1000000000ULL, "milliard"}, {1000000ULL, "million"}};
    QStringList parts;
    for (const Echelle& e : echelles) {
        const quint64 q = n / e.valeur;
        n %= e.valeur;
        if (q == 0) continue;
        // A count above 999 of the largest scale (from 10^15 on) is written by parts.
        QString mots = q > 999 ? IntegerToFrenchWords(q) : HundredsToFrenchWords(int(q), true);
        parts << mots + QLatin1Char(' ') + QString::fromLatin1(e.mot) +
                     (q > 1 ? QStringLiteral("s") : QString());
    }
    const int milliers = int(n / 1000);
    if (milliers == 1)
        parts << QStringLiteral("mille");
    else if (milliers > 1)
        parts << HundredsToFrenchWords(milliers, false) + QStringLiteral(" mille");
    const QString reste = HundredsToFrenchWords(int(n % 1000), true);
    if (!reste.isEmpty()) parts << reste;
    return parts.join(QLatin1Char(' '));
}

QString AmountToFrenchWords(const Decimal& amount, const QString& currency,
                            const std::function<void(const QString&)>& refused) {
    auto refuse = [&]() {
        if (refused) refused(QStringLiteral("Valeur incorrecte "));
        return QString();
    };
    QString t = amount.text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    const QString entier = t.section(QLatin1Char('.'), 0, 0);
    const QString fraction = t.section(QLatin1Char('.'), 1);
    QString chiffres = entier;
    while (chiffres.size() > 1 && chiffres.startsWith(QLatin1Char('0')))
        chiffres.remove(0, 1);
    if (chiffres.isEmpty() && fraction.isEmpty()) return refuse();
    for (QChar c : chiffres + fraction)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return refuse();
    if (chiffres.size() > 16) return refuse();
    // The amount with four decimals, rounded half away from zero.
    __int128 v = chiffres.isEmpty() ? 0 : chiffres.toLongLong();
    const QString f4 = (fraction + QStringLiteral("0000")).left(4);
    v = v * 10000 + f4.toInt();
    if (fraction.size() > 4 && fraction[4] >= QLatin1Char('5')) v += 1;
    // Shown with the decimals in force: two decimals round once more.
    if (g_nbDecimales != 4) v = (v + 50) / 100 * 100;
    const __int128 unites = v / 10000;
    const int cents = int((v % 10000) / 100);
    if (unites >= __int128(1000000000000000LL)) return refuse();
    QString w = IntegerToFrenchWords(quint64(unites));
    if (negative && v != 0) w = QStringLiteral("moins ") + w;
    if (currency.isEmpty()) return QLatin1Char(' ') + w;
    QString r = w.left(1).toUpper() + w.mid(1) + currency;
    if (cents > 0) r += QStringLiteral(", et ") + QString::asprintf("%02d", cents) + QStringLiteral(" cts.");
    return r;
}

QString AmountToFrenchWords(Money amount, const QString& currency,
                            const std::function<void(const QString&)>& refused) {
    return AmountToFrenchWords(Decimal{amount.toString(4)}, currency, refused);
}

} // namespace korvel::data
