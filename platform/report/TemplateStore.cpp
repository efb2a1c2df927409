#include "platform/report/TemplateStore.h"

namespace korvel::report {

std::optional<QString> MemoryTemplateStore::load(const QString& name) {
    const auto it = m_rows.constFind(name.toLower());
    if (it == m_rows.cend()) return std::nullopt;
    return it->current;
}

std::optional<QString> MemoryTemplateStore::loadOriginal(const QString& name) {
    const auto it = m_rows.constFind(name.toLower());
    if (it == m_rows.cend()) return std::nullopt;
    return it->original;
}

void MemoryTemplateStore::save(const QString& name, const QString& xml) {
    m_rows.insert(name.toLower(), Row{name, xml, xml});
    ++saveCount;
}

void MemoryTemplateStore::setCurrent(const QString& name, const QString& xml) {
    auto it = m_rows.find(name.toLower());
    if (it == m_rows.end())
        m_rows.insert(name.toLower(), Row{name, xml, xml});
    else
        it->current = xml;
}

void MemoryTemplateStore::rename(const QString& from, const QString& to) {
    const auto it = m_rows.constFind(from.toLower());
    if (it == m_rows.cend()) return;
    Row r = *it;
    m_rows.erase(it);
    r.name = to;
    m_rows.insert(to.toLower(), r);
}

QStringList MemoryTemplateStore::names() const {
    QStringList out;
    for (const Row& r : m_rows)
        out << r.name;
    return out;
}

} // namespace korvel::report
