// The table model that grids show a dataset through.
#include "platform/db/Dataset.h"
#include "platform/db/DatasetInternal.h"

namespace korvel::db {

DatasetModel::DatasetModel(Dataset* ds, QObject* parent) : QAbstractTableModel(parent), m_ds(ds) {
    rebuildColumns();
    connect(ds, &Dataset::dataChanged, this, [this] {
        beginResetModel();
        rebuildColumns();
        endResetModel();
    });
    connect(ds, &Dataset::rowChanged, this, [this](int r) {
        if (r >= 0) emit QAbstractTableModel::dataChanged(index(r, 0), index(r, columnCount() - 1));
    });
    connect(ds, &Dataset::rowAboutToBeInserted, this, [this](int r) { beginInsertRows({}, r, r); });
    connect(ds, &Dataset::rowInserted, this, [this](int) { endInsertRows(); });
    connect(ds, &Dataset::rowAboutToBeRemoved, this, [this](int r) { beginRemoveRows({}, r, r); });
    connect(ds, &Dataset::rowRemoved, this, [this](int) { endRemoveRows(); });
}

void DatasetModel::rebuildColumns() {
    m_cols.clear();
    if (!m_ds) return;
    for (int i = 0; i < m_ds->FieldCount(); ++i)
        if (m_ds->Fields(i)->Visible) m_cols.push_back(i);
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_ds ? 0 : m_ds->RecordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_cols.size());
}

Field* DatasetModel::fieldAt(int column) const {
    return (m_ds && column >= 0 && column < m_cols.size()) ? m_ds->Fields(m_cols[column]) : nullptr;
}

int DatasetModel::columnOf(const QString& name) const {
    for (int c = 0; c < m_cols.size(); ++c)
        if (m_ds->Fields(m_cols[c])->FieldName().compare(name, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

QVariant DatasetModel::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid() || !m_ds || idx.row() >= m_ds->RecordCount()) return {};
    if (role == Qt::EditRole) return m_ds->valueAt(idx.row(), m_cols[idx.column()]);
    if (role == Qt::DisplayRole) {
        // Text and numbers are shown as stored: read straight from the packed row.
        if (std::optional<QString> text = m_ds->packedText(idx.row(), m_cols[idx.column()])) return *text;
        const QVariant v = m_ds->valueAt(idx.row(), m_cols[idx.column()]);
        if (v.isNull()) return QString();
        if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().text;
        if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toPlainString();
        if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        return v;
    }
    if (role == Qt::TextAlignmentRole) {
        Field* f = fieldAt(idx.column());
        if (f && f->isNumeric()) return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

bool DatasetModel::setData(const QModelIndex& idx, const QVariant& value, int role) {
    if (!idx.isValid() || role != Qt::EditRole || !m_ds) return false;
    m_ds->setValueAt(idx.row(), m_cols[idx.column()], value);
    return true;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    Field* f = fieldAt(section);
    if (!f) return {};
    return f->DisplayLabel.isEmpty() ? f->FieldName() : f->DisplayLabel;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& idx) const {
    Qt::ItemFlags fl = QAbstractTableModel::flags(idx);
    Field* f = fieldAt(idx.column());
    if (f && !f->ReadOnly && f->kind() == FieldKind::Data) fl |= Qt::ItemIsEditable;
    return fl;
}

} // namespace korvel::db
