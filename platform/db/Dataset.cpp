#include "platform/db/Dataset.h"
#include <QMutex>
#include <QRegularExpression>
#include <QtConcurrent>

namespace korvel::db {

namespace {

QString quoteIdent(const QString& id) {
    QString s = id;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QStringList splitList(const QString& semicolonList) {
    QStringList out;
    for (const QString& p : semicolonList.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << p.trimmed();
    return out;
}

bool isNumberLike(const QVariant& v) {
    const QMetaType t = v.metaType();
    if (t == QMetaType::fromType<Money>() || t == QMetaType::fromType<Decimal>()) return true;
    switch (t.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

// Values compare as the server would: numbers by value, text optionally without case.
bool sameValue(const QVariant& a, const QVariant& b, bool ci, bool partial) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (isNumberLike(a) || isNumberLike(b)) {
        auto ma = Money::tryParse(a.toString()), mb = Money::tryParse(b.toString());
        if (ma && mb) return *ma == *mb;
    }
    if (a.metaType().id() == QMetaType::QDate || b.metaType().id() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    if (a.metaType().id() == QMetaType::QDateTime || b.metaType().id() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    if (a.metaType().id() == QMetaType::Bool || b.metaType().id() == QMetaType::Bool)
        return a.toBool() == b.toBool();
    const QString sa = a.toString(), sb = b.toString();
    const auto cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return partial ? sa.startsWith(sb, cs) : sa.compare(sb, cs) == 0;
}

QHash<QString, QString>& spellings() {
    static QHash<QString, QString> s;
    return s;
}

QMutex& spellingMutex() {
    static QMutex m;
    return m;
}

// lower-case identifier -> its first spelling in the query text
QHash<QString, QString> spellingsOfSql(const QString& sql) {
    static const QRegularExpression ident(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    QHash<QString, QString> out;
    auto it = ident.globalMatch(sql);
    while (it.hasNext()) {
        const QString w = it.next().captured(0);
        const QString low = w.toLower();
        if (!out.contains(low)) out.insert(low, w);
    }
    return out;
}

} // namespace

void Dataset::registerSpellings(const QStringList& names) {
    QMutexLocker l(&spellingMutex());
    for (const QString& n : names)
        if (!spellings().contains(n.toLower())) spellings().insert(n.toLower(), n);
}

QString Dataset::spellingOf(const QString& lowerName) {
    QMutexLocker l(&spellingMutex());
    return spellings().value(lowerName.toLower());
}

// ---------------------------------------------------------------- Field

Field::Field(Dataset* ds, int index, const QString& name, QMetaType type, FieldKind kind, unsigned typeOid)
    : QObject(ds), m_ds(ds), m_index(index), m_name(name), m_type(type), m_kind(kind), m_oid(typeOid) {
    setObjectName(ds->objectName() + name);
}

bool Field::isNumeric() const {
    return m_type == QMetaType::fromType<Decimal>() || m_type == QMetaType::fromType<Money>() ||
           m_type.id() == QMetaType::Int || m_type.id() == QMetaType::LongLong ||
           m_type.id() == QMetaType::Double;
}

QVariant Field::Value() const {
    return m_ds->currentValue(m_index);
}

void Field::setValue(const QVariant& v) {
    m_ds->writeField(m_index, v);
}

QVariant Field::OldValue() const {
    const auto* row = m_ds->currentRow();
    if (!row || row->pendingInsert) return QVariant();
    return row->original.value(m_index);
}

QString Field::AsString() const {
    QVariant v = Value();
    if (v.isNull()) return QString();
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().text;
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

int Field::AsInteger() const {
    QVariant v = Value();
    if (v.isNull()) return 0;
    if (v.metaType() == QMetaType::fromType<Decimal>() || v.metaType() == QMetaType::fromType<Money>())
        return int(Money::fromVariant(v).round(0).raw() / Money::Scale);
    return v.toInt();
}

qint64 Field::AsLargeInt() const {
    QVariant v = Value();
    if (v.isNull()) return 0;
    if (v.metaType() == QMetaType::fromType<Decimal>() || v.metaType() == QMetaType::fromType<Money>())
        return Money::fromVariant(v).round(0).raw() / Money::Scale;
    return v.toLongLong();
}

double Field::AsFloat() const {
    QVariant v = Value();
    if (v.isNull()) return 0.0;
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().text.toDouble();
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toDouble();
    return v.toDouble();
}

Money Field::AsMoney() const {
    return Money::fromVariant(Value());
}
bool Field::AsBoolean() const {
    QVariant v = Value();
    if (v.metaType().id() == QMetaType::QString)
        return v.toString() == QLatin1String("1") ||
               v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (isNumberLike(v)) return !Money::fromVariant(v).isZero();
    return v.toBool();
}
QDateTime Field::AsDateTime() const {
    QVariant v = Value();
    if (v.metaType().id() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}
QDate Field::AsDate() const {
    QVariant v = Value();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    return v.toDate();
}

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(QObject* parent, Connection* conn) : QObject(parent), m_conn(conn) {}

Dataset::~Dataset() {
    // A request still running goes on without anyone to read it: the server stops it.
    if (m_asyncRequest != 0 && !m_asyncCancelSent && m_asyncHooked) {
        const CancelHandle h = m_asyncHooked->cancelHandle();
        (void)QtConcurrent::run([h] { h.cancel(); });
    }
    if (m_master) m_master->m_details.removeAll(this);
    for (Dataset* d : m_details)
        if (d->m_master == this) d->m_master = nullptr;
}

void Dataset::setSQL(const QString& sql) {
    if (Active()) Close();
    m_sql = sql;
    m_targetResolved = false;
    QStringList names;
    Connection::translateNamed(sql, &names);
    QList<Param> kept;
    for (const QString& n : names) {
        Param p;
        p.Name = n;
        for (const Param& old : m_params)
            if (old.Name.compare(n, Qt::CaseInsensitive) == 0) p.Value = old.Value;
        kept << p;
    }
    m_params = kept;
}

void Dataset::setKeyFields(const QString& list) {
    m_keyFields = splitList(list);
    m_targetResolved = false;
}

void Dataset::setReadOnlyFields(const QString& list) {
    m_readOnlyFields = splitList(list);
}

Param& Dataset::ParamByName(const QString& name) {
    for (Param& p : m_params)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0) return p;
    throw DbError(QStringLiteral("Paramètre '%1' introuvable").arg(name));
}

bool Dataset::hasParam(const QString& name) const {
    for (const Param& p : m_params)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void Dataset::addField(const QString& name, QMetaType type) {
    // A name declared twice is one field.
    for (const auto& d : m_declared)
        if (d.first.compare(name, Qt::CaseInsensitive) == 0) return;
    m_declared.push_back({name, type});
}
void Dataset::addCalcField(const QString& name, QMetaType type) {
    m_declaredCalc.push_back({name, type});
}

db::Params Dataset::boundParams() const {
    db::Params out;
    for (const Param& p : m_params)
        out.push_back({p.Name, p.Value});
    return out;
}

void Dataset::checkActive() const {
    if (!Active()) throw DbError(QStringLiteral("Dataset '%1' fermé").arg(objectName()));
}

void Dataset::buildFields(const Result& r) {
    for (Field* f : m_fields)
        delete f;
    m_fields.clear();
    m_fieldIndex.clear();
    m_fieldOrigin.clear();
    m_targetResolved = false;
    auto add = [&](const QString& name, QMetaType t, FieldKind k, unsigned oid) {
        auto* f = new Field(this, int(m_fields.size()), name, t, k, oid);
        if (!m_fieldIndex.contains(name.toLower())) m_fieldIndex.insert(name.toLower(), f->index());
        m_fields.push_back(f);
    };
    if (m_memory) {
        for (const auto& d : m_declared)
            add(d.first, d.second, FieldKind::Data, 0);
    } else {
        const QHash<QString, QString> inSql = spellingsOfSql(m_sql);
        for (const auto& c : r.columns()) {
            QString name = c.name;
            if (name == name.toLower()) {
                // Written in lower case in the query, a registered spelling may do better.
                QString better = inSql.value(name);
                if (better == name) better.clear();
                if (better.isEmpty()) better = spellingOf(name);
                if (!better.isEmpty()) name = better;
            }
            // A declared field keeps the spelling that screens use for it.
            for (const auto& d : m_declared)
                if (d.first.compare(name, Qt::CaseInsensitive) == 0) name = d.first;
            add(name, Result::metaTypeFor(c.typeOid), FieldKind::Data, c.typeOid);
            m_fieldOrigin.push_back({c.tableOid, c.tableColumn});
        }
    }
    for (const auto& d : m_declaredCalc)
        add(d.first, d.second, FieldKind::Calculated, 0);
    while (m_fieldOrigin.size() < int(m_fields.size()))
        m_fieldOrigin.push_back({0u, 0});
}

void Dataset::loadRows(const Result& r) {
    m_rows.clear();
    m_rows.reserve(r.rowCount());
    const int nData = r.columnCount();
    for (int i = 0; i < r.rowCount(); ++i) {
        Row row;
        row.values = r.row(i);
        for (int k = nData; k < int(m_fields.size()); ++k)
            row.values.push_back(QVariant(m_fields[k]->type()));
        row.original = row.values;
        m_rows.push_back(std::move(row));
    }
    if (OnCalcFields && !m_declaredCalc.isEmpty())
        for (Row& row : m_rows)
            computeCalc(row);
}

void Dataset::computeCalc(Row& row) {
    if (!OnCalcFields || m_declaredCalc.isEmpty()) return;
    int idx = int(&row - m_rows.data());
    DataSetState saved = m_state;
    int savedEval = m_evalRow;
    m_state = DataSetState::CalcFields;
    m_evalRow = idx;
    try {
        OnCalcFields(*this);
    } catch (...) {
        m_state = saved;
        m_evalRow = savedEval;
        throw;
    }
    m_state = saved;
    m_evalRow = savedEval;
}

void Dataset::rebuildVisible() {
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_filtered && m_filter) {
            int saved = m_evalRow;
            m_evalRow = i;
            bool keep = m_filter(*this);
            m_evalRow = saved;
            if (!keep) continue;
        }
        m_visible.push_back(i);
    }
}

void Dataset::CreateDataSet() {
    if (Active()) Close();
    m_memory = true;
    buildFields(Result());
    m_rows.clear();
    m_state = DataSetState::Browse;
    rebuildVisible();
    m_cur = -1;
    m_bof = m_eof = true;
    emit stateChanged();
    emit dataChanged();
    for (Dataset* d : m_details)
        d->masterMoved();
}

void Dataset::EmptyDataSet() {
    checkActive();
    if (isEditing()) Cancel();
    m_rows.clear();
    rebuildVisible();
    m_cur = -1;
    m_bof = m_eof = true;
    emit dataChanged();
    afterScrollHappened();
}

void Dataset::Open() {
    if (Active()) return;
    if (!m_conn) {
        if (m_declared.isEmpty())
            throw DbError(QStringLiteral("Dataset '%1' sans connexion").arg(objectName()));
        CreateDataSet();
        return;
    }
    if (BeforeOpen) BeforeOpen(*this);
    m_executing = true;
    Result r;
    try {
        r = m_conn->exec(m_sql, boundParams());
    } catch (...) {
        m_executing = false;
        throw;
    }
    m_executing = false;
    adoptResult(r);
}

void Dataset::adoptResult(const Result& r) {
    if (isEditing()) Cancel();
    // Reopened with the same columns (a search with new terms), the fields stay.
    bool sameShape =
        Active() && !m_memory && m_fields.size() == size_t(r.columnCount() + m_declaredCalc.size());
    for (int i = 0; sameShape && i < r.columnCount(); ++i)
        sameShape = m_fields[i]->FieldName().compare(r.columns()[i].name, Qt::CaseInsensitive) == 0;
    m_memory = false;
    if (!sameShape) buildFields(r);
    loadRows(r);
    m_state = DataSetState::Browse;
    rebuildVisible();
    m_cur = m_visible.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_visible.isEmpty();
    emit stateChanged();
    emit dataChanged();
    if (AfterOpen) AfterOpen(*this);
    afterScrollHappened();
}

void Dataset::Close() {
    if (!Active()) return;
    m_state = DataSetState::Inactive;
    m_rows.clear();
    m_visible.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    emit stateChanged();
    emit dataChanged();
    for (Dataset* d : m_details)
        if (d->Active()) d->Close();
}

void Dataset::Refresh() {
    checkActive();
    if (isEditing()) Post();
    if (BeforeRefresh) BeforeRefresh(*this);
    if (m_memory) {
        rebuildVisible();
        emit dataChanged();
        if (AfterRefresh) AfterRefresh(*this);
        return;
    }
    // Keep the current row: by key when the update target has one, else by position.
    QVariantList keyVals;
    QStringList keys;
    try {
        resolveUpdateTarget();
        keys = m_keyFields;
    } catch (const DbError&) {
        keys.clear();
    }
    int oldPos = m_cur;
    if (m_cur >= 0)
        for (const QString& k : keys)
            if (Field* f = FindField(k)) keyVals << f->Value();
    m_executing = true;
    Result r;
    try {
        r = m_conn->exec(m_sql, boundParams());
    } catch (...) {
        m_executing = false;
        throw;
    }
    m_executing = false;
    QVector<Field*> old(m_fields.begin(), m_fields.end());
    bool sameShape = old.size() == r.columnCount() + m_declaredCalc.size();
    for (int i = 0; sameShape && i < r.columnCount(); ++i)
        sameShape = old[i]->FieldName().compare(r.columns()[i].name, Qt::CaseInsensitive) == 0;
    if (!sameShape) buildFields(r);
    loadRows(r);
    rebuildVisible();
    int found = -1;
    if (!keyVals.isEmpty() && keyVals.size() == keys.size()) {
        QList<int> idx;
        for (const QString& k : keys)
            idx << FindField(k)->index();
        for (int v = 0; v < m_visible.size(); ++v)
            if (rowMatches(m_rows[m_visible[v]], idx, keyVals, false, false)) {
                found = v;
                break;
            }
    }
    if (found < 0) found = m_visible.isEmpty() ? -1 : std::clamp(oldPos, 0, int(m_visible.size()) - 1);
    m_cur = found;
    m_bof = m_cur <= 0;
    m_eof = m_visible.isEmpty();
    emit dataChanged();
    if (AfterRefresh) AfterRefresh(*this);
    afterScrollHappened();
}

int Dataset::RecordCount() const {
    return Active() ? int(m_visible.size()) : 0;
}

void Dataset::setCurrent(int v, bool fireScroll) {
    if (m_visible.isEmpty()) {
        m_cur = -1;
        m_bof = m_eof = true;
        return;
    }
    v = std::clamp(v, 0, int(m_visible.size()) - 1);
    if (v == m_cur && !fireScroll) return;
    bool moved = v != m_cur;
    m_cur = v;
    if (moved || fireScroll) afterScrollHappened();
}

void Dataset::afterScrollHappened() {
    if (m_scrollDepth > 3) return;
    ++m_scrollDepth;
    try {
        emit currentChanged(m_cur);
        if (AfterScroll && m_disabled == 0) AfterScroll(*this);
        for (Dataset* d : m_details)
            d->masterMoved();
    } catch (...) {
        --m_scrollDepth;
        throw;
    }
    --m_scrollDepth;
}

void Dataset::setRecNo(int recNo) {
    checkActive();
    CheckBrowseMode();
    setCurrent(recNo - 1, false);
    m_bof = m_cur == 0;
    m_eof = false;
}

void Dataset::First() {
    checkActive();
    CheckBrowseMode();
    if (m_cur != 0) setCurrent(0, false);
    m_bof = true;
    m_eof = m_visible.isEmpty();
}

void Dataset::Last() {
    checkActive();
    CheckBrowseMode();
    setCurrent(int(m_visible.size()) - 1, false);
    m_eof = true;
    m_bof = m_visible.isEmpty();
}

void Dataset::Next() {
    checkActive();
    CheckBrowseMode();
    if (m_cur + 1 < m_visible.size()) {
        setCurrent(m_cur + 1, false);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void Dataset::Prior() {
    checkActive();
    CheckBrowseMode();
    if (m_cur > 0) {
        setCurrent(m_cur - 1, false);
        m_eof = false;
        m_bof = false;
    } else {
        m_bof = true;
    }
}

void Dataset::MoveBy(int n) {
    for (int i = 0; i < std::abs(n); ++i)
        n > 0 ? Next() : Prior();
}

Field* Dataset::FindField(const QString& name) const {
    auto it = m_fieldIndex.constFind(name.toLower());
    return it == m_fieldIndex.constEnd() ? nullptr : m_fields[*it];
}

Field* Dataset::FieldByName(const QString& name) const {
    Field* f = FindField(name);
    if (!f) throw DbError(QStringLiteral("%1: Champ '%2' introuvable").arg(objectName(), name));
    return f;
}

QStringList Dataset::fieldNames() const {
    QStringList out;
    for (Field* f : m_fields)
        out << f->FieldName();
    return out;
}

Dataset::Row* Dataset::currentRow() {
    if (m_evalRow >= 0) return &m_rows[m_evalRow];
    if (m_cur < 0 || m_cur >= m_visible.size()) return nullptr;
    return &m_rows[m_visible[m_cur]];
}

QVariant Dataset::currentValue(int fi) const {
    const Row* row = const_cast<Dataset*>(this)->currentRow();
    if (!row) return QVariant(m_fields[fi]->type());
    return row->values.value(fi);
}

void Dataset::writeField(int fi, const QVariant& v) {
    if (m_state == DataSetState::Browse && m_fields[fi]->kind() == FieldKind::Data && m_cur >= 0) Edit();
    if (!isEditing() && m_state != DataSetState::CalcFields)
        throw DbError(QStringLiteral("%1: le dataset n'est pas en modification").arg(objectName()));
    Row* row = currentRow();
    if (!row) throw DbError(QStringLiteral("%1: aucun enregistrement").arg(objectName()));
    row->values[fi] = v;
    if (m_state != DataSetState::CalcFields) emit rowChanged(m_cur);
}

bool Dataset::rowMatches(const Row& row, const QList<int>& idx, const QVariantList& values, bool ci,
                         bool partial) const {
    for (int k = 0; k < idx.size(); ++k)
        if (!sameValue(row.values[idx[k]], values.value(k), ci, partial)) return false;
    return true;
}

bool Dataset::Locate(const QString& fields, const QVariantList& values, bool ci, bool partial) {
    checkActive();
    CheckBrowseMode();
    QList<int> idx;
    for (const QString& f : splitList(fields))
        idx << FieldByName(f)->index();
    for (int v = 0; v < m_visible.size(); ++v) {
        if (rowMatches(m_rows[m_visible[v]], idx, values, ci, partial)) {
            bool moved = v != m_cur;
            m_cur = v;
            m_bof = m_eof = false;
            if (moved) afterScrollHappened();
            return true;
        }
    }
    return false;
}

QVariant Dataset::Lookup(const QString& fields, const QVariantList& values, const QString& resultField) {
    checkActive();
    QList<int> idx;
    for (const QString& f : splitList(fields))
        idx << FieldByName(f)->index();
    int res = FieldByName(resultField)->index();
    for (int v : m_visible)
        if (rowMatches(m_rows[v], idx, values, false, false)) return m_rows[v].values[res];
    return QVariant();
}

void Dataset::setFilter(std::function<bool(Dataset&)> filter) {
    m_filter = std::move(filter);
    if (Active() && m_filtered) setFiltered(true);
}

void Dataset::setFiltered(bool on) {
    m_filtered = on;
    if (!Active()) return;
    CheckBrowseMode();
    rebuildVisible();
    m_cur = m_visible.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_visible.isEmpty();
    emit dataChanged();
    afterScrollHappened();
}

void Dataset::Edit() {
    checkActive();
    if (isEditing()) return;
    if (m_visible.isEmpty()) {
        Insert();
        return;
    }
    if (BeforeEdit) BeforeEdit(*this);
    m_saved = *currentRow();
    m_state = DataSetState::Edit;
    emit stateChanged();
}

void Dataset::Insert() {
    insertRow(false);
}

void Dataset::Append() {
    insertRow(true);
}

void Dataset::insertRow(bool atEnd) {
    checkActive();
    CheckBrowseMode();
    if (BeforeInsert) BeforeInsert(*this);
    Row row;
    for (Field* f : m_fields)
        row.values.push_back(QVariant(f->type()));
    row.original = row.values;
    row.pendingInsert = true;
    const int at = atEnd ? int(m_visible.size()) : (m_cur < 0 ? 0 : m_cur);
    const int rowIndex = at < m_visible.size() ? m_visible[at] : int(m_rows.size());
    emit rowAboutToBeInserted(at);
    m_rows.insert(rowIndex, row);
    for (int& v : m_visible)
        if (v >= rowIndex) ++v;
    m_visible.insert(at, rowIndex);
    m_cur = at;
    m_bof = m_eof = false;
    m_state = DataSetState::Insert;
    emit rowInserted(at);
    emit stateChanged();
    if (OnNewRecord) OnNewRecord(*this);
    if (AfterInsert) AfterInsert(*this);
}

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
            if (!m_tableColumn.value(f->index()).isEmpty()) row.values[f->index()] = r.value(0, c);
}

void Dataset::writeInsert(Row& row) {
    QStringList cols, vals;
    db::Params params;
    for (Field* f : m_fields) {
        const QString& col = m_tableColumn.value(f->index());
        if (col.isEmpty() || row.values[f->index()].isNull()) continue;
        bool ro = false;
        for (const QString& r : m_readOnlyFields)
            ro |= r.compare(col, Qt::CaseInsensitive) == 0;
        if (ro) continue;
        QString p = QStringLiteral("v%1").arg(params.size());
        cols << quoteIdent(col);
        vals << QLatin1Char(':') + p;
        params.push_back({p, row.values[f->index()]});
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
        const QVariant& now = row.values[f->index()];
        const QVariant& was = row.original[f->index()];
        if (sameValue(now, was, false, false) && now.isNull() == was.isNull()) continue;
        bool ro = false;
        for (const QString& r : m_readOnlyFields)
            ro |= r.compare(col, Qt::CaseInsensitive) == 0;
        if (ro) continue;
        QString p = QStringLiteral("v%1").arg(params.size());
        sets << quoteIdent(col) + QStringLiteral(" = :") + p;
        params.push_back({p, now});
    }
    if (sets.isEmpty()) return;
    for (const QString& k : m_keyFields) {
        Field* f = FieldByName(k);
        QString p = QStringLiteral("k%1").arg(params.size());
        where << quoteIdent(m_tableColumn.value(f->index(), k)) + QStringLiteral(" IS NOT DISTINCT FROM :") +
                     p;
        params.push_back({p, row.original[f->index()]});
    }
    Result r = m_conn->exec(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING *")
            .arg(m_qualifiedTable, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
        params);
    if (r.rowCount() == 0)
        throw DbError(QStringLiteral("L'enregistrement a été modifié ou supprimé par un autre utilisateur"));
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
        params.push_back({p, row.original[f->index()]});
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
    row.original = row.values;
    row.pendingInsert = false;
    computeCalc(row);
    m_state = DataSetState::Browse;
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
        m_rows.remove(rowIndex);
        m_visible.remove(at);
        for (int& v : m_visible)
            if (v > rowIndex) --v;
        m_state = DataSetState::Browse;
        emit rowRemoved(at);
        m_cur = m_visible.isEmpty() ? -1 : std::min(at, int(m_visible.size()) - 1);
        m_eof = m_visible.isEmpty();
    } else {
        *currentRow() = m_saved;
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
        writeDelete(m_rows[rowIndex]);
    }
    emit rowAboutToBeRemoved(at);
    m_rows.remove(rowIndex);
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

void Dataset::setMaster(Dataset* master, const QString& params) {
    if (m_master) m_master->m_details.removeAll(this);
    m_master = master;
    m_masterParams = splitList(params);
    if (master) master->m_details.push_back(this);
}

void Dataset::masterMoved() {
    if (!m_master) return;
    if (isEditing()) Cancel();
    for (const QString& p : m_masterParams) {
        Field* f = m_master->Active() ? m_master->FindField(p) : nullptr;
        if (hasParam(p)) ParamByName(p).Value = f ? f->Value() : QVariant();
    }
    if (!m_master->Active()) {
        Close();
        return;
    }
    if (m_memory) return;
    if (Active()) {
        m_state = DataSetState::Inactive;
        m_rows.clear();
        m_visible.clear();
    }
    Open();
}

QVariant Dataset::valueAt(int visibleRow, int fi) const {
    return m_rows[m_visible[visibleRow]].values[fi];
}

void Dataset::setValueAt(int visibleRow, int fi, const QVariant& v) {
    if (visibleRow != m_cur) {
        CheckBrowseMode();
        setCurrent(visibleRow, false);
    }
    Edit();
    m_fields[fi]->setValue(v);
    Post();
}

Dataset::Bookmark Dataset::GetBookmark() const {
    return m_cur >= 0 ? m_visible[m_cur] : -1;
}

void Dataset::GotoBookmark(Bookmark b) {
    int v = int(m_visible.indexOf(b));
    if (v >= 0) setCurrent(v, false);
}

void Dataset::EnableControls() {
    if (m_disabled > 0 && --m_disabled == 0) emit dataChanged();
}

// ---------------------------------------------------------------- DatasetModel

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
    const QVariant v = m_ds->valueAt(idx.row(), m_cols[idx.column()]);
    if (role == Qt::EditRole) return v;
    if (role == Qt::DisplayRole) {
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
