#pragma once
// A small in-memory INI text: sections of key=value lines, names compared without
// case, values kept as written (no list or escape rules).
#include <QHash>
#include <QString>
#include <QStringList>

namespace korvel::ui {

class IniText {
public:
    // UTF-8, or UTF-16 with a byte-order mark.
    static IniText fromBytes(const QByteArray& bytes);
    static IniText fromText(const QString& text);

    bool hasSection(const QString& section) const;
    QString value(const QString& section, const QString& key, const QString& def = {}) const;
    bool hasKey(const QString& section, const QString& key) const;
    QStringList sections() const { return m_order; }
    QStringList keys(const QString& section) const;

    void setValue(const QString& section, const QString& key, const QString& value);
    QString toText() const; // CR LF line ends

private:
    struct Section {
        QString name;
        QStringList keyOrder;
        QHash<QString, QString> values; // lower-case key -> value
        QHash<QString, QString> names;  // lower-case key -> key as written
    };
    Section* find(const QString& section);
    const Section* find(const QString& section) const;
    QStringList m_order;
    QHash<QString, Section> m_sections; // lower-case name
};

} // namespace korvel::ui
