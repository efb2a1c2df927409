#include "platform/report/DisplayFormat.h"
#include "platform/report/Expression.h"
#include <QDateTime>
#include <cmath>

namespace korvel::report {

NumberSeparators& numberSeparators() {
    static NumberSeparators s;
    return s;
}

namespace {
struct MaskChar {
    QChar c;
    bool literal;
};

// The mask cut into characters, quoted parts marked literal.
QVector<MaskChar> splitMask(const QString& m) {
    QVector<MaskChar> out;
    QChar quote;
    for (const QChar c : m) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out.append({c, true});
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else {
            out.append({c, !(c == '#' || c == '0' || c == '.' || c == ',')});
        }
    }
    return out;
}

QString groupDigits(const QString& d, QChar sep) {
    QString out;
    const int n = int(d.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += d[i];
    }
    return out;
}

// Where the mask's integer and decimal places are and how many there are.
struct MaskShape {
    int point = -1; // the decimal point's place, -1 without one
    int intEnd = 0;
    int nInt = 0, minInt = 0, maxFrac = 0, minFrac = 0;
    bool grouping = false;
    int firstIntPh = -1, lastIntPh = -1;
};

MaskShape shapeOf(const QVector<MaskChar>& mc) {
    MaskShape f;
    int& point = f.point;
    for (int i = 0; i < mc.size(); ++i)
        if (!mc[i].literal && mc[i].c == '.') {
            point = i;
            break;
        }
    f.intEnd = point < 0 ? int(mc.size()) : point;
    bool seenZero = false;
    for (int i = 0; i < f.intEnd; ++i) {
        if (mc[i].literal) continue;
        if (mc[i].c == ',') {
            f.grouping = true;
            continue;
        }
        if (mc[i].c == '0') seenZero = true;
        if (f.firstIntPh < 0) f.firstIntPh = i;
        f.lastIntPh = i;
        ++f.nInt;
        if (seenZero) ++f.minInt;
    }
    for (int i = point + 1; point >= 0 && i < mc.size(); ++i) {
        if (mc[i].literal) continue;
        if (mc[i].c == '0')
            f.minFrac = ++f.maxFrac;
        else if (mc[i].c == '#')
            ++f.maxFrac;
    }
    return f;
}
} // namespace

QString formatFloat(const QString& mask, double value, const NumberSeparators& sep) {
    QStringList sections = mask.split(';');
    QString m = sections[0];
    bool sign = value < 0;
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        m = sections[1];
        sign = false;
    }
    const QVector<MaskChar> mc = splitMask(m);
    const auto [point, intEnd, nInt, minInt, maxFrac, minFrac, grouping, firstIntPh, lastIntPh] = shapeOf(mc);

    const double scale = std::pow(10.0, maxFrac);
    const double rounded = std::round(std::fabs(value) * scale); // halves away from zero
    if (rounded == 0 && value != 0 && sections.size() > 2) sign = false;
    const QString all = QString::number(rounded, 'f', 0);
    QString ip = all.size() > maxFrac ? all.left(all.size() - maxFrac) : QString();
    QString fp = all.right(std::min<int>(maxFrac, all.size())).rightJustified(maxFrac, '0');
    while (ip.startsWith('0'))
        ip.remove(0, 1);
    while (fp.size() > minFrac && fp.endsWith('0'))
        fp.chop(1);
    if (rounded == 0) sign = false;
    if (rounded == 0 && sections.size() > 2 && !sections[2].isEmpty() && sections[2] != mask)
        return formatFloat(sections[2], 0, sep);
    if (ip.size() < minInt) ip = ip.rightJustified(minInt, '0');

    QString out;
    if (sign) out += '-';
    if (grouping) {
        for (int i = 0; i < intEnd; ++i)
            if (mc[i].literal && (firstIntPh < 0 || i < firstIntPh)) out += mc[i].c;
        out += groupDigits(ip, sep.thousands);
        for (int i = lastIntPh + 1; i < intEnd; ++i)
            if (mc[i].literal) out += mc[i].c;
    } else {
        const int extra = int(ip.size()) - nInt;
        int ph = 0;
        bool printed = false;
        for (int i = 0; i < intEnd; ++i) {
            if (mc[i].literal) {
                if (printed || firstIntPh < 0 || i < firstIntPh || i > lastIntPh) out += mc[i].c;
                continue;
            }
            const int d = ph + extra;
            if (ph == 0 && extra > 0) {
                out += ip.left(extra + 1);
                printed = true;
            } else if (d >= 0 && d < ip.size()) {
                out += ip[d];
                printed = true;
            }
            ++ph;
        }
    }
    if (point >= 0) {
        if (!fp.isEmpty()) out += sep.decimal;
        int k = 0;
        for (int i = point + 1; i < mc.size(); ++i) {
            if (mc[i].literal)
                out += mc[i].c;
            else if ((mc[i].c == '0' || mc[i].c == '#') && k < fp.size())
                out += fp[k++];
        }
    }
    return out;
}

QString formatValue(const QVariant& v, const QString& displayFormat) {
    if (!v.isValid() || v.isNull()) return {};
    if (isNumber(v)) {
        const double d = toNumber(v);
        if (!displayFormat.isEmpty()) return formatFloat(displayFormat, d);
        QString s = QString::number(d, 'g', 15);
        if (numberSeparators().decimal != '.') s.replace('.', numberSeparators().decimal);
        return s;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return v.toDate().toString(displayFormat.isEmpty() ? "dd/MM/yyyy" : displayFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!displayFormat.isEmpty()) return dt.toString(displayFormat);
        return dt.time() == QTime(0, 0) ? dt.toString("dd/MM/yyyy") : dt.toString("dd/MM/yyyy hh:mm:ss");
    }
    default:
        return v.toString();
    }
}

} // namespace korvel::report
