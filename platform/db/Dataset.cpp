#include "platform/db/Dataset.h"
#include "platform/db/DatasetInternal.h"
#include <QMutex>
#include <QRegularExpression>

namespace korvel::db {

using namespace detail;

namespace {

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

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(QObject* parent, Connection* conn) : QObject(parent), m_conn(conn) {}

Dataset::~Dataset() {
    // A request still running goes on without anyone to read it: the server stops it.
    if (m_asyncRequest != 0 && !m_asyncCancelSent && m_asyncHooked)
        m_asyncHooked->cancelAsync(m_asyncRequest);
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

void Dataset::setCheckedFields(const QString& list, const DbError& changedElsewhere) {
    m_checkedFields = splitList(list);
    m_changedElsewhere = changedElsewhere;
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
    // A detail reads its master's current row also when it is opened by itself: a master
    // positioned before the link was made, or located onto the row it was on, never moves.
    if (m_master && m_master->Active() && m_master->m_cur >= 0) {
        for (const QString& name : m_masterParams) {
            const Field* f = m_master->FindField(name);
            if (!f) continue;
            for (auto& p : out)
                if (p.first.compare(name, Qt::CaseInsensitive) == 0) p.second = f->Value();
        }
    }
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
    m_saved = Row();
    setStorage(r);
    m_rows.reserve(size_t(r.rowCount()));
    QVector<QVariant> calc;
    for (int k = m_dataCount; k < int(m_fields.size()); ++k)
        calc.push_back(QVariant(m_fields[size_t(k)]->type()));
    for (int i = 0; i < r.rowCount(); ++i) {
        Row row;
        if (r.isPacked()) {
            row.packed = r.packedRow(i); // shared with the result, not copied
        } else {
            row.open = std::make_unique<Unpacked>();
            row.open->values = r.row(i);
        }
        if (!calc.isEmpty()) {
            if (!row.open) row.open = std::make_unique<Unpacked>();
            row.open->calc = calc;
        }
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
    for (int i = 0; i < int(m_rows.size()); ++i) {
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
    m_saved = Row();
    setStorage(Result());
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
    // The caller takes these rows now; the open under way is dropped, and its opened()
    // with it: its listeners are the ones of a read without waiting.
    supersedeAsyncOpen();
    m_executing = true;
    Result r;
    try {
        r = m_conn->exec(m_sql, boundParams(), 0, ResultForm::Packed);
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
    supersedeAsyncOpen(); // a closed dataset takes no rows that were on their way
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
    supersedeAsyncOpen();
    m_executing = true;
    Result r;
    try {
        r = m_conn->exec(m_sql, boundParams(), 0, ResultForm::Packed);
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
            if (rowMatches(m_rows[size_t(m_visible[v])], idx, keyVals, false, false)) {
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
    if (m_evalRow >= 0) return &m_rows[size_t(m_evalRow)];
    if (m_cur < 0 || m_cur >= m_visible.size()) return nullptr;
    return &m_rows[size_t(m_visible[m_cur])];
}

QVariant Dataset::currentValue(int fi) const {
    const Row* row = const_cast<Dataset*>(this)->currentRow();
    if (!row) return QVariant(m_fields[fi]->type());
    return cell(*row, fi);
}

void Dataset::writeField(int fi, const QVariant& v) {
    if (m_state == DataSetState::Browse && m_fields[fi]->kind() == FieldKind::Data && m_cur >= 0) Edit();
    if (!isEditing() && m_state != DataSetState::CalcFields)
        throw DbError(QStringLiteral("%1: le dataset n'est pas en modification").arg(objectName()));
    Row* row = currentRow();
    if (!row) throw DbError(QStringLiteral("%1: aucun enregistrement").arg(objectName()));
    if (fi < m_dataCount) {
        unpackRow(*row);
        row->open->values[fi] = v;
    } else {
        if (!row->open) row->open = std::make_unique<Unpacked>();
        QVector<QVariant>& calc = row->open->calc;
        while (calc.size() <= fi - m_dataCount)
            calc.push_back(QVariant(m_fields[size_t(m_dataCount + calc.size())]->type()));
        calc[fi - m_dataCount] = v;
    }
    if (m_state != DataSetState::CalcFields) emit rowChanged(m_cur);
}

bool Dataset::rowMatches(const Row& row, const QList<int>& idx, const QVariantList& values, bool ci,
                         bool partial) const {
    for (int k = 0; k < idx.size(); ++k)
        if (!sameValue(cell(row, idx[k]), values.value(k), ci, partial)) return false;
    return true;
}

bool Dataset::Locate(const QString& fields, const QVariantList& values, bool ci, bool partial) {
    checkActive();
    CheckBrowseMode();
    QList<int> idx;
    for (const QString& f : splitList(fields))
        idx << FieldByName(f)->index();
    for (int v = 0; v < m_visible.size(); ++v) {
        if (rowMatches(m_rows[size_t(m_visible[v])], idx, values, ci, partial)) {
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
        if (rowMatches(m_rows[size_t(v)], idx, values, false, false)) return cell(m_rows[size_t(v)], res);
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
    row.open = std::make_unique<Unpacked>();
    for (Field* f : m_fields)
        (f->index() < m_dataCount ? row.open->values : row.open->calc).push_back(QVariant(f->type()));
    row.open->pendingInsert = true;
    const int at = atEnd ? int(m_visible.size()) : (m_cur < 0 ? 0 : m_cur);
    const int rowIndex = at < m_visible.size() ? m_visible[at] : int(m_rows.size());
    emit rowAboutToBeInserted(at);
    // A row added at the end moves no other: appends stay linear.
    if (rowIndex == int(m_rows.size())) {
        m_rows.push_back(std::move(row));
    } else {
        m_rows.insert(m_rows.begin() + rowIndex, std::move(row));
        for (int& v : m_visible)
            if (v >= rowIndex) ++v;
    }
    m_visible.insert(at, rowIndex);
    m_cur = at;
    m_bof = m_eof = false;
    m_state = DataSetState::Insert;
    emit rowInserted(at);
    emit stateChanged();
    if (OnNewRecord) OnNewRecord(*this);
    if (AfterInsert) AfterInsert(*this);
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
        if (m_detailAsync) CancelOpen();
        Close();
        return;
    }
    if (m_memory) return;
    if (m_detailAsync) {
        // The former master's rows go at once; the new ones come when the server sends them.
        Close();
        OpenAsync();
        return;
    }
    if (Active()) {
        m_state = DataSetState::Inactive;
        m_rows.clear();
        m_visible.clear();
    }
    Open();
}

QVariant Dataset::valueAt(int visibleRow, int fi) const {
    return cell(m_rows[size_t(m_visible[visibleRow])], fi);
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

} // namespace korvel::db
