#include "platform/ui/IniText.h"

#include <QStringDecoder>

namespace korvel::ui {

IniText IniText::fromBytes(const QByteArray& bytes) {
    QString text;
    if (bytes.startsWith("\xFF\xFE"))
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    else if (bytes.startsWith("\xFE\xFF"))
        text = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    else if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else
        text = QString::fromUtf8(bytes);
    return fromText(text);
}

IniText IniText::fromText(const QString& text) {
    IniText ini;
    QString current;
    bool inSection = false;
    const auto lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) continue;
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            current = t.mid(1, t.size() - 2).trimmed();
            inSection = true;
            if (!ini.find(current)) {
                ini.m_order << current;
                ini.m_sections.insert(current.toLower(), Section{current, {}, {}, {}});
            }
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq <= 0) continue;
        ini.setValue(current, line.left(eq).trimmed(), line.mid(eq + 1));
    }
    return ini;
}

IniText::Section* IniText::find(const QString& section) {
    auto it = m_sections.find(section.toLower());
    return it == m_sections.end() ? nullptr : &it.value();
}

const IniText::Section* IniText::find(const QString& section) const {
    auto it = m_sections.constFind(section.toLower());
    return it == m_sections.cend() ? nullptr : &it.value();
}

bool IniText::hasSection(const QString& section) const {
    return find(section) != nullptr;
}

bool IniText::hasKey(const QString& section, const QString& key) const {
    const Section* s = find(section);
    return s && s->values.contains(key.toLower());
}

QString IniText::value(const QString& section, const QString& key, const QString& def) const {
    const Section* s = find(section);
    if (!s) return def;
    auto it = s->values.constFind(key.toLower());
    return it == s->values.cend() ? def : it.value();
}

QStringList IniText::keys(const QString& section) const {
    const Section* s = find(section);
    return s ? s->keyOrder : QStringList();
}

void IniText::setValue(const QString& section, const QString& key, const QString& value) {
    Section* s = find(section);
    if (!s) {
        m_order << section;
        s = &m_sections.insert(section.toLower(), Section{section, {}, {}, {}}).value();
    }
    const QString lk = key.toLower();
    if (!s->values.contains(lk)) {
        s->keyOrder << key;
        s->names.insert(lk, key);
    }
    s->values.insert(lk, value);
}

QString IniText::toText() const {
    QString out;
    for (const QString& name : m_order) {
        const Section* s = find(name);
        out += QLatin1Char('[') + s->name + QStringLiteral("]\r\n");
        for (const QString& k : s->keyOrder) {
            QString v = s->values.value(k.toLower());
            v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            out += k + QLatin1Char('=') + v + QStringLiteral("\r\n");
        }
        out += QStringLiteral("\r\n");
    }
    return out;
}

} // namespace korvel::ui
