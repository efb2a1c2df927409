#include "platform/ui/GridServerModel.h"
#include "platform/core/Money.h"
#include "platform/core/NumberType.h"
#include "platform/db/Dataset.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

namespace korvel::ui {

namespace {

// Only names of this form are ever written into the SQL, and only those of the query's
// own fields.
bool plainName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_$]*$"));
    return re.match(name).hasMatch();
}

// A word matched literally by LIKE: its wildcards and the escape character are escaped.
QString escapeLike(const QString& word) {
    QString out;
    out.reserve(word.size() + 4);
    for (QChar c : word) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

bool isNumber(const QVariant& v) {
    return isNumberValue(v);
}

QVariant displayOf(const QVariant& v) {
    if (v.isNull()) return QString();
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().text;
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toPlainString();
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return v;
}

const QString kAlias = QStringLiteral("korvel_q");

// The server names columns in lower case; a field shows as the query text spells it.
QHash<QString, QString> spellingsOf(const QString& sql) {
    static const QRegularExpression ident(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    QHash<QString, QString> out;
    auto it = ident.globalMatch(sql);
    while (it.hasNext()) {
        const QString w = it.next().captured(0);
        if (!out.contains(w.toLower())) out.insert(w.toLower(), w);
    }
    return out;
}

} // namespace

GridServerModel::GridServerModel(db::Connection* conn, QObject* parent)
    : QAbstractTableModel(parent), m_conn(conn) {
    if (conn) {
        // By request number: another reader's result may be handed out after this one was sent.
        connect(conn, &db::Connection::asyncFinished, this, [this](quint64 id, const db::Result& r) {
            if (m_inFlight && id == m_requestId) onFinished(r);
        });
        connect(conn, &db::Connection::asyncFailed, this, [this](quint64 id, const db::DbError& e) {
            if (m_inFlight && id == m_requestId) onFailed(e);
        });
    }
}

GridServerModel::~GridServerModel() {
    if (m_conn) {
        disconnect(m_conn, nullptr, this, nullptr);
        if (m_inFlight) m_conn->cancelAsync(m_requestId);
    }
}

void GridServerModel::setQuery(const QString& sql, const db::Params& params) {
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    m_sql = s;
    m_params = params;
    beginResetModel();
    m_fields.clear();
    m_keyColumns.clear();
    m_pages.clear();
    m_rowCount = 0;
    m_countKnown = false;
    m_ready = false;
    m_sortColumn = -1;
    m_summaryValues.clear();
    endResetModel();
    newGeneration(false);
}

void GridServerModel::setKeyFields(const QString& semicolonList) {
    m_declaredKeys = semicolonList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& k : m_declaredKeys)
        k = k.trimmed();
}

QStringList GridServerModel::keyFields() const {
    QStringList out;
    for (int c : m_keyColumns)
        out << m_fields[c].display;
    return out;
}

void GridServerModel::setPageSize(int rows) {
    m_pageSize = std::max(rows, 10);
}

void GridServerModel::setMaxCachedPages(int pages) {
    m_maxPages = std::max(pages, 2);
}

void GridServerModel::refresh() {
    if (m_sql.isEmpty()) return;
    newGeneration(true);
}

void GridServerModel::setFind(const QString& text, const QStringList& fields) {
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words == m_words && fields == m_findFields) return;
    const bool same = words == m_words;
    m_words = words;
    m_findFields = fields;
    if (same && words.isEmpty()) return;
    if (!m_sql.isEmpty()) newGeneration(true);
}

void GridServerModel::setSummaries(const QList<Summary>& summaries) {
    if (summaries == m_summaries) return;
    m_summaries = summaries;
    if (m_ready) {
        // Only the aggregate is read again.
        for (auto it = m_queue.begin(); it != m_queue.end();)
            it = it->kind == Kind::Aggregate ? m_queue.erase(it) : it + 1;
        m_queue.push_back({Kind::Aggregate, m_generation});
        schedulePump();
    }
}

void GridServerModel::setSummaryQuery(const QString& sql) {
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    m_summarySql = s;
}

void GridServerModel::setCurrentRow(int row) {
    if (row != m_currentRow) m_found.reset();
    m_currentRow = row;
    if (m_keep) m_movedSinceKeep = true;
}

QStringList GridServerModel::fieldNames() const {
    QStringList out;
    for (const FieldInfo& f : m_fields)
        out << f.display;
    return out;
}

int GridServerModel::columnOf(const QString& field) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString GridServerModel::fieldNameAt(int column) const {
    return column >= 0 && column < m_fields.size() ? m_fields[column].display : QString();
}

bool GridServerModel::isTextField(int column) const {
    return column >= 0 && column < m_fields.size() && m_fields[column].text;
}

bool GridServerModel::isNameable(int column) const {
    return column >= 0 && column < m_fields.size() && m_fields[column].nameable;
}

const GridServerModel::Page* GridServerModel::pageOf(int row, int* at) const {
    if (row < 0 || row >= m_rowCount) return nullptr;
    const int p = row / m_pageSize;
    auto it = m_pages.find(p);
    if (it == m_pages.end()) return nullptr;
    const Page& page = it->second;
    int i = row - p * m_pageSize;
    if (page.reversed) i = page.result.rowCount() - 1 - i;
    if (i < 0 || i >= page.result.rowCount()) return nullptr;
    *at = i;
    return &page;
}

bool GridServerModel::isRowLoaded(int row) const {
    int at;
    return pageOf(row, &at) != nullptr;
}

QVariant GridServerModel::value(int row, int column) const {
    int at;
    const Page* p = pageOf(row, &at);
    if (!p || column < 0 || column >= p->result.columnCount()) return {};
    return p->result.value(at, column);
}

QVariant GridServerModel::value(int row, const QString& field) const {
    return value(row, columnOf(field));
}

int GridServerModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rowCount;
}

int GridServerModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant GridServerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rowCount) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole) return {};
    int at;
    const Page* p = pageOf(index.row(), &at);
    if (!p) {
        if (role != Qt::TextAlignmentRole) want(index.row() / m_pageSize);
        return {};
    }
    p->used = m_clock++;
    const QVariant& v = p->result.value(at, index.column());
    if (role == Qt::EditRole) return v;
    if (role == Qt::TextAlignmentRole)
        return isNumber(v) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    return displayOf(v);
}

QVariant GridServerModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fields.size())
        return m_fields[section].display;
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags GridServerModel::flags(const QModelIndex& index) const {
    // A read-only view: edits go through a screen's own dataset.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void GridServerModel::sort(int column, Qt::SortOrder order) {
    if (column >= 0 && (column >= m_fields.size() || !m_fields[column].sortable)) return;
    if (column == m_sortColumn && (column < 0 || order == m_sortOrder)) return;
    m_sortColumn = column;
    m_sortOrder = order;
    if (!m_sql.isEmpty() && !m_fields.isEmpty()) newGeneration(true);
}

// A new order, find or refresh: what was asked before no longer matters.
void GridServerModel::newGeneration(bool keepCurrent) {
    ++m_generation;
    m_queue.clear();
    m_wanted.clear();
    if (m_inFlight && m_conn) m_conn->cancelAsync(m_requestId);
    // Words typed faster than the server answers: the row the previous words still looked
    // for, or the one they found whose page is not read yet, is the one to keep.
    std::optional<QVector<QVariant>> pending;
    if (!m_movedSinceKeep) pending = std::move(m_keep);
    m_keep.reset();
    m_movedSinceKeep = false;
    m_awaitingFirst = true;
    m_summariesKnown = false;
    if (keepCurrent && !m_keyColumns.isEmpty()) {
        int at;
        if (const Page* p = pageOf(m_currentRow, &at)) {
            m_keep = p->result.row(at);
            for (int c : m_keyColumns)
                if (m_keep->value(c).isNull()) m_keep.reset();
        } else if (pending) {
            m_keep = std::move(pending);
        } else if (m_found) {
            m_keep = m_found;
        }
    }
    m_found.reset();
    if (m_fields.isEmpty()) {
        m_queue.push_back({Kind::Probe, m_generation});
    } else {
        m_queue.push_back({Kind::FirstPage, m_generation});
        m_queue.push_back({Kind::Aggregate, m_generation});
    }
    schedulePump();
}

void GridServerModel::want(int page) const {
    if (m_pages.count(page)) return;
    auto it = std::find(m_wanted.begin(), m_wanted.end(), page);
    if (it != m_wanted.end()) m_wanted.erase(it);
    m_wanted.push_back(page);
    // Only where the view is now: pages it scrolled past are not read.
    while (int(m_wanted.size()) > 4)
        m_wanted.pop_front();
    schedulePump();
}

void GridServerModel::schedulePump() const {
    if (m_pumpQueued) return;
    m_pumpQueued = true;
    QMetaObject::invokeMethod(
        const_cast<GridServerModel*>(this),
        [this] {
            m_pumpQueued = false;
            const_cast<GridServerModel*>(this)->pump();
        },
        Qt::QueuedConnection);
}

void GridServerModel::pump() {
    if (m_inFlight || !m_conn || !m_conn->isOpen()) return;
    if (m_conn->isBusy()) {
        // Another reader's statement: try again when it is done.
        QTimer::singleShot(5, this, [this] { pump(); });
        return;
    }
    while (!m_queue.empty() || !m_wanted.empty()) {
        if (!m_queue.empty()) {
            Request r = m_queue.front();
            m_queue.pop_front();
            send(r);
            return;
        }
        const int page = m_wanted.back();
        m_wanted.pop_back();
        if (!m_ready || m_awaitingFirst || m_pages.count(page)) continue;
        const int first = page * m_pageSize;
        const int rows = std::min(m_pageSize, m_rowCount - first);
        if (rows <= 0) continue;
        // The second half is read backwards, so that its OFFSET stays small.
        const bool reversed = m_countKnown && first > m_rowCount / 2;
        send({Kind::Page, m_generation, page, reversed, rows});
        return;
    }
}

void GridServerModel::send(const Request& r) {
    db::Params p = m_params;
    QString sql;
    switch (r.kind) {
    case Kind::Probe:
        sql = base() + QStringLiteral(" LIMIT 0");
        break;
    case Kind::Key: {
        // The table of the first column that comes from one; its primary key.
        unsigned table = 0;
        for (const FieldInfo& f : m_fields)
            if (f.tableOid) {
                table = f.tableOid;
                break;
            }
        sql = QStringLiteral("SELECT a.attnum FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                             "AND a.attnum = ANY (i.indkey) WHERE i.indrelid = :korvel_t AND i.indisprimary "
                             "ORDER BY array_position(i.indkey::int2[], a.attnum)");
        p = {{QStringLiteral("korvel_t"), qint64(table)}};
        break;
    }
    case Kind::FirstPage:
        sql = pageSql(0, false, m_pageSize, p);
        break;
    case Kind::Aggregate:
        sql = aggregateSql(p);
        break;
    case Kind::Page:
        sql = pageSql(r.page, r.reversed, r.rows, p);
        break;
    }
    m_lastSql = sql;
    m_lastParams = p;
    m_inFlight = r;
    if (r.kind == Kind::Aggregate) m_summariesKnown = false;
    try {
        m_requestId = m_conn->execAsync(sql, p);
    } catch (const db::DbError& e) {
        m_inFlight.reset();
        emit failed(e);
    }
}

void GridServerModel::onFinished(const db::Result& r) {
    if (!m_inFlight) return; // another reader's statement
    const Request rq = *m_inFlight;
    m_inFlight.reset();
    if (rq.generation == m_generation) {
        switch (rq.kind) {
        case Kind::Probe:
            takeFields(r);
            break;
        case Kind::Key:
            takeKey(r);
            break;
        case Kind::FirstPage:
            takeFirstPage(r);
            break;
        case Kind::Aggregate:
            takeAggregate(r);
            break;
        case Kind::Page:
            takePage(rq, r);
            break;
        }
    }
    schedulePump();
}

void GridServerModel::onFailed(const db::DbError& e) {
    if (!m_inFlight) return;
    Request rq = *m_inFlight;
    m_inFlight.reset();
    if (rq.generation == m_generation) {
        if (e.isCancelled() && !rq.retried) {
            // A cancel meant for the statement before may reach this one: it is asked again, once.
            rq.retried = true;
            m_queue.push_front(rq);
        } else {
            emit failed(e);
        }
    }
    schedulePump();
}

void GridServerModel::takeFields(const db::Result& r) {
    QVector<FieldInfo> fields;
    QHash<QString, int> seen;
    const QHash<QString, QString> inSql = spellingsOf(m_sql);
    for (const db::Result::Column& c : r.columns()) {
        FieldInfo f;
        f.name = c.name;
        f.display = inSql.value(c.name.toLower());
        if (f.display.isEmpty()) f.display = db::Dataset::spellingOf(c.name.toLower());
        if (f.display.isEmpty()) f.display = c.name;
        f.typeOid = c.typeOid;
        f.tableOid = c.tableOid;
        f.tableColumn = c.tableColumn;
        f.text = c.typeOid != db::oid::Bytea &&
                 db::Result::metaTypeFor(c.typeOid) == QMetaType::fromType<QString>();
        f.nameable = plainName(c.name);
        ++seen[c.name.toLower()];
        fields << f;
    }
    for (FieldInfo& f : fields) {
        // A name that two columns share cannot be told apart from outside the query.
        if (seen.value(f.name.toLower()) > 1) f.nameable = false;
        f.sortable = f.nameable && f.typeOid != db::oid::Bytea;
    }
    beginResetModel();
    m_fields = fields;
    endResetModel();
    m_keyColumns.clear();
    bool declaredOk = !m_declaredKeys.isEmpty();
    for (const QString& k : m_declaredKeys) {
        const int c = columnOf(k);
        if (c < 0 || !m_fields[c].sortable) {
            declaredOk = false;
            break;
        }
        m_keyColumns << c;
    }
    if (!declaredOk) m_keyColumns.clear();
    const bool fromTable =
        std::any_of(m_fields.begin(), m_fields.end(), [](const FieldInfo& f) { return f.tableOid != 0; });
    if (!declaredOk && fromTable) m_queue.push_back({Kind::Key, m_generation});
    m_queue.push_back({Kind::FirstPage, m_generation});
    m_queue.push_back({Kind::Aggregate, m_generation});
}

void GridServerModel::takeKey(const db::Result& r) {
    unsigned table = 0;
    for (const FieldInfo& f : m_fields)
        if (f.tableOid) {
            table = f.tableOid;
            break;
        }
    QVector<int> cols;
    for (int i = 0; i < r.rowCount(); ++i) {
        const int attnum = r.value(i, 0).toInt();
        int found = -1;
        for (int c = 0; c < m_fields.size(); ++c)
            if (m_fields[c].tableOid == table && m_fields[c].tableColumn == attnum && m_fields[c].sortable)
                found = c;
        if (found < 0) return; // the key is not among the fields: rows are ordered by all of them
        cols << found;
    }
    m_keyColumns = cols;
}

void GridServerModel::takeFirstPage(const db::Result& r) {
    beginResetModel();
    m_pages.clear();
    m_pages[0] = Page{r, false, m_clock++};
    m_rowCount = r.rowCount();
    m_countKnown = r.rowCount() < m_pageSize;
    m_ready = true;
    m_awaitingFirst = false;
    m_currentRow = -1;
    endResetModel();
    emit pageLoaded(0, r.rowCount());
}

void GridServerModel::takeAggregate(const db::Result& r) {
    if (r.rowCount() == 0) return;
    const int n = r.value(0, 0).toInt();
    if (n > m_rowCount) {
        beginInsertRows({}, m_rowCount, n - 1);
        m_rowCount = n;
        endInsertRows();
    } else if (n < m_rowCount) {
        beginRemoveRows({}, n, m_rowCount - 1);
        m_rowCount = n;
        for (auto it = m_pages.begin(); it != m_pages.end();)
            it = it->first * m_pageSize >= n ? m_pages.erase(it) : std::next(it);
        endRemoveRows();
    }
    m_countKnown = true;
    m_summariesKnown = true;
    m_summaryValues.clear();
    int col = 1;
    for (const Summary& s : m_summaries) {
        const int c = columnOf(s.field);
        if (s.kind == SummaryKind::None || c < 0 || !m_fields[c].nameable) continue;
        if (s.kind == SummaryKind::Count) {
            m_summaryValues.insert(s.name, n);
            continue;
        }
        const QVariant v = r.value(0, col++);
        if (v.isNull())
            m_summaryValues.insert(s.name,
                                   s.kind == SummaryKind::Sum ? QVariant::fromValue(Money()) : QVariant());
        else
            m_summaryValues.insert(s.name, isNumber(v) ? QVariant::fromValue(Money::fromVariant(v)) : v);
    }
    if (m_keep) {
        const bool found = r.value(0, col + 1).toBool();
        const int row = r.value(0, col).toInt();
        const bool moved = m_movedSinceKeep;
        std::optional<QVector<QVariant>> kept = std::move(m_keep);
        m_keep.reset();
        if (!moved) {
            m_currentRow = found ? row : -1;
            if (found) m_found = std::move(kept);
            emit keptRowFound(m_currentRow);
        }
    }
    emit summariesChanged();
}

void GridServerModel::takePage(const Request& rq, const db::Result& r) {
    m_pages[rq.page] = Page{r, rq.reversed, m_clock++};
    evict();
    const int first = rq.page * m_pageSize;
    const int last = std::min(first + r.rowCount(), m_rowCount) - 1;
    if (last >= first) emit dataChanged(index(first, 0), index(last, int(m_fields.size()) - 1));
    emit pageLoaded(first, r.rowCount());
}

void GridServerModel::evict() {
    const int keepPage = m_currentRow >= 0 ? m_currentRow / m_pageSize : -1;
    while (int(m_pages.size()) > m_maxPages) {
        auto oldest = m_pages.end();
        for (auto it = m_pages.begin(); it != m_pages.end(); ++it)
            if (it->first != keepPage && (oldest == m_pages.end() || it->second.used < oldest->second.used))
                oldest = it;
        if (oldest == m_pages.end()) return;
        m_pages.erase(oldest);
    }
}

QString GridServerModel::quoted(int column) const {
    QString n = m_fields[column].name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return kAlias + QStringLiteral(".\"") + n + QLatin1Char('"');
}

QString GridServerModel::base() const {
    return QStringLiteral("SELECT * FROM (") + m_sql + QStringLiteral("\n) AS ") + kAlias;
}

QString GridServerModel::whereClause(db::Params& p) const {
    if (m_words.isEmpty()) return {};
    QStringList searched;
    for (const QString& f : m_findFields) {
        const int c = columnOf(f);
        if (c >= 0 && m_fields[c].text && m_fields[c].nameable && !searched.contains(quoted(c)))
            searched << quoted(c);
    }
    if (searched.isEmpty()) return QStringLiteral(" WHERE false");
    QStringList terms;
    for (int i = 0; i < m_words.size(); ++i) {
        const QString name = QStringLiteral("korvel_w%1").arg(i + 1);
        QStringList any;
        for (const QString& q : searched)
            any << q + QStringLiteral("::text ILIKE :") + name;
        terms << QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        p.append({name, QLatin1Char('%') + escapeLike(m_words[i]) + QLatin1Char('%')});
    }
    return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

// The sort column, then the key in the same direction: one total order that reads
// the same backwards.
QString GridServerModel::orderClause(bool reversed) const {
    const bool desc = (m_sortColumn >= 0 && m_sortOrder == Qt::DescendingOrder) != reversed;
    const QString dir = desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    QStringList parts;
    if (m_sortColumn >= 0) parts << quoted(m_sortColumn) + dir;
    QVector<int> ties = m_keyColumns;
    if (ties.isEmpty())
        for (int c = 0; c < m_fields.size(); ++c)
            if (m_fields[c].sortable) ties << c;
    for (int c : ties)
        if (c != m_sortColumn) parts << quoted(c) + dir;
    return parts.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

QString GridServerModel::pageSql(int page, bool reversed, int rows, db::Params& p) const {
    const int first = page * m_pageSize;
    const int offset = reversed ? m_rowCount - (first + rows) : first;
    p.append({QStringLiteral("korvel_n"), rows});
    p.append({QStringLiteral("korvel_o"), std::max(offset, 0)});
    return base() + whereClause(p) + orderClause(reversed) +
           QStringLiteral(" LIMIT :korvel_n OFFSET :korvel_o");
}

QString GridServerModel::allRowsSql(db::Params& p) const {
    p = m_params;
    return base() + whereClause(p) + orderClause(false);
}

QString GridServerModel::aggregateSql(db::Params& p) const {
    QStringList cols{QStringLiteral("count(*)")};
    for (const Summary& s : m_summaries) {
        const int c = columnOf(s.field);
        if (s.kind == SummaryKind::None || s.kind == SummaryKind::Count || c < 0 || !m_fields[c].nameable)
            continue;
        const QString fn = s.kind == SummaryKind::Sum       ? QStringLiteral("sum")
                           : s.kind == SummaryKind::Average ? QStringLiteral("avg")
                           : s.kind == SummaryKind::Min     ? QStringLiteral("min")
                                                            : QStringLiteral("max");
        cols << fn + QLatin1Char('(') + quoted(c) + QLatin1Char(')');
    }
    if (m_keep) {
        // Where the kept row stands in the new order: the rows before it, and whether it is there.
        const QVector<QVariant>& row = *m_keep;
        const bool desc = m_sortColumn >= 0 && m_sortOrder == Qt::DescendingOrder;
        // The key's columns in the order's own sequence, so that one row comparison follows it.
        QVector<int> keys;
        if (m_keyColumns.contains(m_sortColumn)) keys << m_sortColumn;
        for (int c : m_keyColumns)
            if (c != m_sortColumn) keys << c;
        QStringList keyCols, keyVals;
        for (int i = 0; i < keys.size(); ++i) {
            const QString name = QStringLiteral("korvel_k%1").arg(i + 1);
            keyCols << quoted(keys[i]);
            keyVals << QLatin1Char(':') + name;
            p.append({name, row.value(keys[i])});
        }
        const QString kc = QLatin1Char('(') + keyCols.join(QStringLiteral(", ")) + QLatin1Char(')');
        const QString kv = QLatin1Char('(') + keyVals.join(QStringLiteral(", ")) + QLatin1Char(')');
        const QString keyBefore = kc + (desc ? QStringLiteral(" > ") : QStringLiteral(" < ")) + kv;
        QString before = keyBefore;
        if (m_sortColumn >= 0 && !m_keyColumns.contains(m_sortColumn)) {
            const QString s = quoted(m_sortColumn);
            const QVariant sv = row.value(m_sortColumn);
            // Ascending puts empty values last, descending first.
            if (sv.isNull()) {
                before = desc ? QStringLiteral("(%1 IS NULL AND %2)").arg(s, keyBefore)
                              : QStringLiteral("(%1 IS NOT NULL OR %2)").arg(s, keyBefore);
            } else {
                p.append({QStringLiteral("korvel_s"), sv});
                before =
                    desc ? QStringLiteral("(%1 IS NULL OR %1 > :korvel_s OR (%1 = :korvel_s AND %2))")
                               .arg(s, keyBefore)
                         : QStringLiteral("(%1 < :korvel_s OR (%1 = :korvel_s AND %2))").arg(s, keyBefore);
            }
        }
        cols << QStringLiteral("count(*) FILTER (WHERE %1)").arg(before)
             << QStringLiteral("coalesce(bool_or(%1 = %2), false)").arg(kc, kv);
    }
    const QString& rows = m_summarySql.isEmpty() ? m_sql : m_summarySql;
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + rows +
           QStringLiteral("\n) AS ") + kAlias + whereClause(p);
}

} // namespace korvel::ui
