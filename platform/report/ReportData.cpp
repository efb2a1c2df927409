#include "platform/report/ReportData.h"

namespace korvel::report {

ReportDataset::ReportDataset(const QString& userName, QObject* parent) : QObject(parent) {
    setObjectName(userName);
}

void ReportDataset::setAlias(const QString& field, const QString& alias) {
    m_aliases.insert(field.toLower(), alias);
    m_fieldOfAlias.insert(alias.toLower(), field);
}

QString ReportDataset::aliasOf(const QString& field) const {
    return m_aliases.value(field.toLower(), field);
}

bool ReportDataset::hasUnderlyingField(const QString& name) const {
    for (const QString& f : fieldNames())
        if (f.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString ReportDataset::resolveField(const QString& name) const {
    const auto it = m_fieldOfAlias.constFind(name.toLower());
    if (it != m_fieldOfAlias.cend()) return it.value();
    for (const QString& f : fieldNames())
        if (f.compare(name, Qt::CaseInsensitive) == 0) return f;
    return {};
}

QString FastReportFieldAlias(const ReportDataset* ds, const QString& field) {
    return ds ? ds->aliasOf(field) : field;
}

MemoryDataset::MemoryDataset(const QString& userName, const QStringList& fields, QObject* parent)
    : ReportDataset(userName, parent), m_fields(fields) {}

void MemoryDataset::addField(const QString& name) {
    m_fields.append(name);
    for (auto& r : m_rows)
        r.append(QVariant());
}

void MemoryDataset::appendRow(const QVariantList& values) {
    QVariantList r = values;
    while (r.size() < m_fields.size())
        r.append(QVariant());
    m_rows.append(r);
}

void MemoryDataset::clearRows() {
    m_rows.clear();
    m_cur = 0;
}

int MemoryDataset::fieldIndex(const QString& name) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void MemoryDataset::setValue(int row, const QString& field, const QVariant& v) {
    const int i = fieldIndex(field);
    if (i >= 0 && row >= 0 && row < m_rows.size()) m_rows[row][i] = v;
}

void MemoryDataset::setMaster(MemoryDataset* master, const QString& semicolonLinkFields) {
    m_master = master;
    m_links = semicolonLinkFields.split(';', Qt::SkipEmptyParts);
}

void MemoryDataset::check() const {
    if (!m_open)
        throw DataUnavailable(QStringLiteral("Le jeu de données %1 est fermé").arg(userName()).toStdString());
}

QVector<int> MemoryDataset::visibleRows() const {
    QVector<int> out;
    if (!m_master) {
        out.reserve(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i)
            out.append(i);
        return out;
    }
    QVector<int> idx;
    QVariantList want;
    for (const QString& l : m_links) {
        idx.append(fieldIndex(l));
        want.append(m_master->eof() ? QVariant() : m_master->value(l));
    }
    for (int r = 0; r < m_rows.size(); ++r) {
        bool ok = !m_master->eof();
        for (int k = 0; ok && k < idx.size(); ++k)
            ok = idx[k] >= 0 && m_rows[r][idx[k]].toString() == want[k].toString();
        if (ok) out.append(r);
    }
    return out;
}

int MemoryDataset::recordCount() const {
    check();
    return int(visibleRows().size());
}

void MemoryDataset::first() {
    check();
    if (m_master) m_visible = visibleRows();
    m_cur = 0;
}

void MemoryDataset::next() {
    ++m_cur;
}

int MemoryDataset::rowAt(int cur) const {
    if (!m_master) return cur >= 0 && cur < m_rows.size() ? cur : -1;
    return cur >= 0 && cur < m_visible.size() ? m_visible[cur] : -1;
}

bool MemoryDataset::eof() const {
    return rowAt(m_cur) < 0;
}

QVariant MemoryDataset::value(const QString& field) const {
    check();
    const int i = fieldIndex(field);
    const int r = rowAt(m_cur);
    if (i < 0 || r < 0) return {};
    return m_rows[r][i];
}

UserDataset::UserDataset(const QString& userName, int count, QObject* parent)
    : ReportDataset(userName, parent), m_count(count) {}

} // namespace korvel::report
