#pragma once
// Fixed-point amounts and quantities: a 64-bit integer scaled by 10000, as the
// database stores them (numeric(19,4)). Never a double on the way.
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace korvel {

enum class Rounding {
    HalfAwayFromZero, // the server's round() and the usual commercial rule
    HalfEven,         // banker's rounding where a computation asks for it
    TowardZero,
};

class Money {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(int64_t raw) {
        Money m;
        m.m_raw = raw;
        return m;
    }
    static Money fromInt(int64_t units) { return fromRaw(units * Scale); }
    // Parses "-1 234.5", "1234,50", "12e0" is refused. Digits past the fourth
    // decimal are rounded half away from zero. Beyond +-922337203685477.5807 is
    // refused. Throws std::invalid_argument.
    static Money parse(const QString& text);
    static std::optional<Money> tryParse(const QString& text);
    static Money fromDouble(double v, Rounding mode = Rounding::HalfAwayFromZero);
    // From a QVariant holding Money, Decimal, an integer, a double or text; null gives 0.
    static Money fromVariant(const QVariant& v);

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    // Plain text with exactly `decimals` digits (0..4), "." separator, no grouping.
    QString toString(int decimals = 4) const;
    // Shortest exact text: "12.5", "-3", "0.0001".
    QString toPlainString() const;

    Money round(int decimals, Rounding mode = Rounding::HalfAwayFromZero) const;
    Money abs() const { return fromRaw(m_raw < 0 ? -m_raw : m_raw); }
    bool isZero() const { return m_raw == 0; }

    Money operator-() const { return fromRaw(-m_raw); }
    Money operator+(Money o) const { return fromRaw(m_raw + o.m_raw); }
    Money operator-(Money o) const { return fromRaw(m_raw - o.m_raw); }
    Money& operator+=(Money o) {
        m_raw += o.m_raw;
        return *this;
    }
    Money& operator-=(Money o) {
        m_raw -= o.m_raw;
        return *this;
    }
    // Products and quotients keep four decimals, rounded by `mode`.
    Money mul(Money o, Rounding mode = Rounding::HalfAwayFromZero) const;
    Money div(Money o, Rounding mode = Rounding::HalfAwayFromZero) const; // throws on 0
    Money operator*(Money o) const { return mul(o); }
    Money operator/(Money o) const { return div(o); }
    Money operator*(int64_t k) const { return fromRaw(m_raw * k); }

    auto operator<=>(const Money&) const = default;

private:
    int64_t m_raw = 0;
};

// A NUMERIC value exactly as the server sent it (any precision), for values
// that need not fit Money. Converts to QString, double and Money.
struct Decimal {
    QString text;
    bool operator==(const Decimal& o) const { return text == o.text; }
};

// Registers the QVariant conversions of Money and Decimal; called once by the db layer.
void registerCoreMetaTypes();

} // namespace korvel

Q_DECLARE_METATYPE(korvel::Money)
Q_DECLARE_METATYPE(korvel::Decimal)
