// Write-back: posted rows go to the update table as INSERT / UPDATE / DELETE by key.
#include "platform/db/Dataset.h"
#include "platform/db/DatasetInternal.h"
#include <QRegularExpression>

namespace korvel::db {

using namespace detail;

void Dataset::resolveUpdateTarget() {
    if (m_targetResolved) return;
    if (!m_conn) throw DbError(QStringLiteral("Dataset sans connexion"));
    unsigned tableOid = 0;
    if (!m_updateTable.isEmpty()) {
        static const QRegularExpression ident(
            QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
        if (!ident.match(m_updateTable).hasMatch())
            throw DbError(QStringLiteral("Nom de table invalide: ") + m_updateTable);
        QVariant o = m_conn->scalar(QStringLiteral("SELECT to_regclass(:t)::oid"),
                                    {{QStringLiteral("t"), m_updateTable}});
        if (o.isNull()) throw DbError(QStringLiteral("Table introuvable: ") + m_updateTable);
        tableOid = o.toUInt();
    } else {
        // The table of the query's first column that comes straight from a table.
        for (const auto& o : m_fieldOrigin)
            if (o.first != 0) {
                tableOid = o.first;
                break;
            }
        if (tableOid == 0)
            throw DbError(QStringLiteral("%1: table de mise à jour non définie").arg(objectName()));
    }
    Result names = m_conn->exec(
        QStringLiteral("SELECT quote_ident(n.nspname) || '.' || quote_ident(c.relname) FROM pg_class c "
                       "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.oid = :o"),
        {{QStringLiteral("o"), tableOid}});
    m_qualifiedTable = names.value(0, 0).toString();
    m_tableOid = tableOid;
    Result cols = m_conn->exec(
        QStringLiteral("SELECT attname, attgenerated <> '', attnum FROM pg_attribute WHERE attrelid = :o "
                       "AND attnum > 0 AND NOT attisdropped"),
        {{QStringLiteral("o"), tableOid}});
    m_tableColumn.fill(QString(), int(m_fields.size()));
    QStringList generated;
    for (int i = 0; i < cols.rowCount(); ++i) {
        QString col = cols.value(i, 0).toString();
        int attnum = cols.value(i, 2).toInt();
        // A column of the query that the server traced to this table; otherwise by name.
        bool placed = false;
        for (int fi = 0; fi < m_fieldOrigin.size(); ++fi)
            if (m_fieldOrigin[fi].first == tableOid && m_fieldOrigin[fi].second == attnum) {
                m_tableColumn[fi] = col;
                placed = true;
            }
        if (!placed)
            if (Field* f = FindField(col))
                if (f->kind() == FieldKind::Data && m_fieldOrigin.value(f->index()).first == 0)
                    m_tableColumn[f->index()] = col;
        if (cols.value(i, 1).toBool()) generated << col;
    }
    for (const QString& g : generated)
        m_readOnlyFields << g;
    if (m_keyFields.isEmpty()) {
        Result pk = m_conn->exec(
            QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                           "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = :o AND i.indisprimary "
                           "ORDER BY array_position(i.indkey::int2[], a.attnum)"),
            {{QStringLiteral("o"), tableOid}});
        for (int i = 0; i < pk.rowCount(); ++i)
            m_keyFields << pk.value(i, 0).toString();
    }
    if (m_keyFields.isEmpty()) throw DbError(QStringLiteral("%1: aucune clé pour écrire").arg(m_updateTable));
    for (const QString& k : m_keyFields)
        if (!FindField(k))
            throw DbError(QStringLiteral("%1: la clé %2 manque à la requête").arg(objectName(), k));
    m_targetResolved = true;
}

void Dataset::applyReturned(Row& row, const Result& r) {
    if (r.rowCount() == 0) return;
    for (int c = 0; c < r.columnCount(); ++c)
        if (Field* f = FindField(r.columns()[c].name))
            if (!m_tableColumn.value(f->index()).isEmpty()) {
                unpackRow(row);
                row.open->values[f->index()] = r.value(0, c);
            }
}

void Dataset::writeInsert(Row& row) {
    QStringList cols, vals;
    db::Params params;
    for (Field* f : m_fields) {
        const QString& col = m_tableColumn.value(f->index());
        const QVariant v = cell(row, f->index());
        if (col.isEmpty() || v.isNull()) continue;
        bool ro = false;
        for (const QString& r : m_readOnlyFields)
            ro |= r.compare(col, Qt::CaseInsensitive) == 0;
        if (ro) continue;
        QString p = QStringLiteral("v%1").arg(params.size());
        cols << quoteIdent(col);
        vals << QLatin1Char(':') + p;
        params.push_back({p, v});
    }
    QString sql = cols.isEmpty()
                      ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING *").arg(m_qualifiedTable)
                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING *")
                            .arg(m_qualifiedTable, cols.join(QLatin1Char(',')), vals.join(QLatin1Char(',')));
    applyReturned(row, m_conn->exec(sql, params));
}

void Dataset::writeUpdate(Row& row) {
    QStringList sets, where;
    db::Params params;
    for (Field* f : m_fields) {
        const QString& col = m_tableColumn.value(f->index());
        if (col.isEmpty()) continue;
        const QVariant now = cell(row, f->index());
        const QVariant was = originalValue(row, f->index());
        // A value of the same type is unchanged only when exactly the same: a change past
        // the fourth decimal, or from 0 to -0, is a change.
        if (now.isNull() && was.isNull()) continue;
        if (now.isNull() == was.isNull() &&
            (now.metaType() == was.metaType() ? sameStored(now, was) : sameValue(now, was, false, false)))
            continue;
        bool ro = false;
        for (const QString& r : m_readOnlyFields)
            ro |= r.compare(col, Qt::CaseInsensitive) == 0;
        if (ro) continue;
        QString p = QStringLiteral("v%1").arg(params.size());
        sets << quoteIdent(col) + QStringLiteral(" = :") + p;
        params.push_back({p, now});
        bool checked = false;
        for (const QString& c : m_checkedFields)
            checked |= c.compare(f->FieldName(), Qt::CaseInsensitive) == 0;
        if (checked) {
            QString o = QStringLiteral("c%1").arg(params.size());
            where << quoteIdent(col) + QStringLiteral(" IS NOT DISTINCT FROM :") + o;
            params.push_back({o, was});
        }
    }
    if (sets.isEmpty()) return;
    const bool checks = !where.isEmpty();
    for (const QString& k : m_keyFields) {
        Field* f = FieldByName(k);
        QString p = QStringLiteral("k%1").arg(params.size());
        where << quoteIdent(m_tableColumn.value(f->index(), k)) + QStringLiteral(" IS NOT DISTINCT FROM :") +
                     p;
        params.push_back({p, originalValue(row, f->index())});
    }
    Result r = m_conn->exec(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING *")
            .arg(m_qualifiedTable, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
        params);
    if (r.rowCount() == 0) {
        if (checks && m_changedElsewhere) throw *m_changedElsewhere;
        throw DbError(QStringLiteral("L'enregistrement a été modifié ou supprimé par un autre utilisateur"));
    }
    applyReturned(row, r);
}

void Dataset::writeDelete(const Row& row) {
    QStringList where;
    db::Params params;
    for (const QString& k : m_keyFields) {
        Field* f = FieldByName(k);
        QString p = QStringLiteral("k%1").arg(params.size());
        where << quoteIdent(m_tableColumn.value(f->index(), k)) + QStringLiteral(" IS NOT DISTINCT FROM :") +
                     p;
        params.push_back({p, originalValue(row, f->index())});
    }
    m_conn->exec(
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_qualifiedTable, where.join(QStringLiteral(" AND "))),
        params);
}

void Dataset::Post() {
    if (!isEditing()) return;
    if (BeforePost) BeforePost(*this);
    for (Field* f : m_fields)
        if (f->Required && f->Value().isNull())
            throw DbError(QStringLiteral("Le champ '%1' doit avoir une valeur").arg(f->FieldName()));
    Row& row = *currentRow();
    if (!m_memory) {
        resolveUpdateTarget();
        if (m_state == DataSetState::Insert)
            writeInsert(row);
        else
            writeUpdate(row);
    }
    if (row.open) row.open->pendingInsert = false;
    repackRow(row);
    computeCalc(row);
    m_state = DataSetState::Browse;
    m_saved = Row();
    emit rowChanged(m_cur);
    emit stateChanged();
    if (AfterPost) AfterPost(*this);
    for (Dataset* d : m_details)
        d->masterMoved();
}

void Dataset::Cancel() {
    if (!isEditing()) return;
    if (m_state == DataSetState::Insert) {
        int at = m_cur;
        int rowIndex = m_visible[at];
        emit rowAboutToBeRemoved(at);
        m_rows.erase(m_rows.begin() + rowIndex);
        m_visible.remove(at);
        for (int& v : m_visible)
            if (v > rowIndex) --v;
        m_state = DataSetState::Browse;
        emit rowRemoved(at);
        m_cur = m_visible.isEmpty() ? -1 : std::min(at, int(m_visible.size()) - 1);
        m_eof = m_visible.isEmpty();
    } else {
        *currentRow() = std::move(m_saved);
        m_saved = Row();
        m_state = DataSetState::Browse;
        emit rowChanged(m_cur);
    }
    emit stateChanged();
    if (AfterCancel) AfterCancel(*this);
}

void Dataset::Delete() {
    checkActive();
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_state == DataSetState::Edit) Cancel();
    if (m_visible.isEmpty())
        throw DbError(QStringLiteral("%1: aucun enregistrement à supprimer").arg(objectName()));
    if (BeforeDelete) BeforeDelete(*this);
    int at = m_cur;
    int rowIndex = m_visible[at];
    if (!m_memory) {
        resolveUpdateTarget();
        writeDelete(m_rows[size_t(rowIndex)]);
    }
    emit rowAboutToBeRemoved(at);
    m_rows.erase(m_rows.begin() + rowIndex);
    m_visible.remove(at);
    for (int& v : m_visible)
        if (v > rowIndex) --v;
    emit rowRemoved(at);
    m_cur = m_visible.isEmpty() ? -1 : std::min(at, int(m_visible.size()) - 1);
    m_eof = m_visible.isEmpty();
    if (AfterDelete) AfterDelete(*this);
    afterScrollHappened();
}

void Dataset::CheckBrowseMode() {
    if (isEditing()) Post();
}

} // namespace korvel::db
