#include "platform/core/Money.h"
#include <QMetaType>
#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace korvel {

namespace {

// Divides with the chosen rounding; b > 0 is not required.
int64_t divRound(__int128 a, __int128 b, Rounding mode) {
    if (b == 0) throw std::domain_error("division par zero");
    if (b < 0) {
        a = -a;
        b = -b;
    }
    __int128 q = a / b, r = a % b;
    if (r == 0 || mode == Rounding::TowardZero) return int64_t(q);
    __int128 twice = (r < 0 ? -r : r) * 2;
    bool up;
    if (twice > b)
        up = true;
    else if (twice < b)
        up = false;
    else
        up = mode == Rounding::HalfAwayFromZero ? true : (q % 2 != 0);
    if (up) q += (a < 0) ? -1 : 1;
    return int64_t(q);
}

} // namespace

std::optional<Money> Money::tryParse(const QString& input) {
    QString t = input.trimmed();
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    if (t.isEmpty()) return std::nullopt;
    bool neg = false;
    int i = 0;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        neg = t[0] == QLatin1Char('-');
        i = 1;
    }
    __int128 units = 0;
    int64_t frac = 0;
    int fracDigits = 0;
    bool seenSep = false, anyDigit = false;
    int roundDigit = -1;
    bool stickyBeyond = false;
    for (; i < t.size(); ++i) {
        QChar c = t[i];
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (seenSep) return std::nullopt;
            seenSep = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
        anyDigit = true;
        int d = c.unicode() - '0';
        if (!seenSep) {
            units = units * 10 + d;
            if (units > __int128(std::numeric_limits<int64_t>::max() / Scale)) return std::nullopt;
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (roundDigit < 0) {
            roundDigit = d;
        } else if (d != 0) {
            stickyBeyond = true;
        }
    }
    if (!anyDigit) return std::nullopt;
    (void)stickyBeyond; // half away from zero looks at the first dropped digit only
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    __int128 raw = units * Scale + frac;
    if (roundDigit >= 5) raw += 1;
    // Symmetric range, so that negating or taking the absolute value never overflows.
    if (raw > __int128(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return fromRaw(neg ? -int64_t(raw) : int64_t(raw));
}

Money Money::parse(const QString& text) {
    auto m = tryParse(text);
    if (!m) throw std::invalid_argument("montant invalide: " + text.toStdString());
    return *m;
}

Money Money::fromDouble(double v, Rounding mode) {
    if (!std::isfinite(v)) throw std::invalid_argument("montant invalide");
    // Through the shortest decimal text, so that 0.1 stays 0.1.
    Money m = parse(QString::number(v, 'f', 10));
    (void)mode;
    return m;
}

Money Money::fromVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>();
    if (v.metaType() == QMetaType::fromType<Decimal>()) return parse(v.value<Decimal>().text);
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        return fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    case QMetaType::Bool:
        return fromInt(v.toBool() ? 1 : 0);
    default:
        return parse(v.toString());
    }
}

QString Money::toString(int decimals) const {
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    Money r = round(decimals);
    int64_t raw = r.m_raw;
    bool neg = raw < 0;
    uint64_t a = neg ? uint64_t(-(raw + 1)) + 1 : uint64_t(raw);
    uint64_t units = a / Scale, frac = a % Scale;
    QString s = QString::number(units);
    if (decimals > 0) {
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0')).left(decimals);
        s += QLatin1Char('.') + f;
    }
    return neg ? QLatin1Char('-') + s : s;
}

QString Money::toPlainString() const {
    QString s = toString(4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

Money Money::round(int decimals, Rounding mode) const {
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    int64_t step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    return fromRaw(divRound(m_raw, step, mode) * step);
}

Money Money::mul(Money o, Rounding mode) const {
    return fromRaw(divRound(__int128(m_raw) * o.m_raw, Scale, mode));
}

Money Money::div(Money o, Rounding mode) const {
    if (o.m_raw == 0) throw std::domain_error("division par zero");
    return fromRaw(divRound(__int128(m_raw) * Scale, o.m_raw, mode));
}

void registerCoreMetaTypes() {
    // Connections are made on several threads: register once, whoever comes first.
    static std::once_flag once;
    std::call_once(once, [] {
        QMetaType::registerConverter<Money, QString>([](const Money& m) { return m.toPlainString(); });
        QMetaType::registerConverter<Money, double>([](const Money& m) { return m.toDouble(); });
        QMetaType::registerConverter<Decimal, QString>([](const Decimal& d) { return d.text; });
        QMetaType::registerConverter<Decimal, double>([](const Decimal& d) { return d.text.toDouble(); });
        QMetaType::registerConverter<Decimal, Money>([](const Decimal& d) { return Money::parse(d.text); });
        QMetaType::registerConverter<Decimal, qlonglong>(
            [](const Decimal& d) { return d.text.section('.', 0, 0).toLongLong(); });
        QMetaType::registerConverter<Decimal, int>(
            [](const Decimal& d) { return d.text.section('.', 0, 0).toInt(); });
        QMetaType::registerConverter<Money, qlonglong>(
            [](const Money& m) { return qlonglong(m.raw() / Money::Scale); });
        QMetaType::registerConverter<Money, int>([](const Money& m) { return int(m.raw() / Money::Scale); });
    });
}

} // namespace korvel
