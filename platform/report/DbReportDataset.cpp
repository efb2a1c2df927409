#include "platform/db/Dataset.h"
#include "platform/report/ReportData.h"

namespace korvel::report {

DbReportDataset::DbReportDataset(const QString& userName, korvel::db::Dataset* ds, QObject* parent)
    : ReportDataset(userName, parent), m_ds(ds) {}

void DbReportDataset::setDataset(korvel::db::Dataset* ds) {
    m_ds = ds;
}
korvel::db::Dataset* DbReportDataset::dataset() const {
    return m_ds;
}

bool DbReportDataset::hasUnderlying() const {
    return m_ds != nullptr;
}

QStringList DbReportDataset::fieldNames() const {
    return m_ds ? m_ds->fieldNames() : QStringList();
}

bool DbReportDataset::isOpen() const {
    return m_ds && m_ds->Active();
}

void DbReportDataset::check() const {
    if (!m_ds || !m_ds->Active())
        throw DataUnavailable(QStringLiteral("Le jeu de données %1 est fermé").arg(userName()).toStdString());
}

int DbReportDataset::recordCount() const {
    check();
    return m_ds->RecordCount();
}

int DbReportDataset::recNo() const {
    return m_ds ? std::max(0, m_ds->RecNo() - 1) : 0;
}

void DbReportDataset::first() {
    check();
    m_ds->First();
}

void DbReportDataset::next() {
    check();
    m_ds->Next();
}

bool DbReportDataset::eof() const {
    check();
    return m_ds->Eof();
}

QVariant DbReportDataset::value(const QString& field) const {
    check();
    const korvel::db::Field* f = m_ds->FindField(field);
    return f ? f->Value() : QVariant();
}

} // namespace korvel::report
