#pragma once
// A grid's server mode: a table model over a query that keeps only the rows the view
// shows. Rows come in pages (LIMIT/OFFSET in a fixed order ending on the key, read
// backwards for the second half), one aggregate query gives the row count, the footer
// sums and the place of the row to keep; sorting and the find words become SQL with
// bound parameters. Every request runs asynchronously on the connection, the latest
// one winning: a superseded request is cancelled on the server.
#include "platform/db/Connection.h"
#include "platform/ui/GridColumn.h"
#include <QAbstractTableModel>
#include <QPointer>
#include <deque>
#include <map>
#include <optional>

namespace korvel::ui {

class GridServerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The connection runs one statement at a time: a screen that runs its own statements
    // while the grid reads gives the grid a connection of its own.
    explicit GridServerModel(db::Connection* conn, QObject* parent = nullptr);
    ~GridServerModel() override;

    // The rows shown: a SELECT with named parameters, bound. Starts reading.
    void setQuery(const QString& sql, const db::Params& params = {});
    const QString& query() const { return m_sql; }
    // The columns that make a row unique (";" list); the table's primary key otherwise.
    void setKeyFields(const QString& semicolonList);
    QStringList keyFields() const;
    void setPageSize(int rows);
    int pageSize() const { return m_pageSize; }
    void setMaxCachedPages(int pages);
    int cachedPageCount() const { return int(m_pages.size()); }
    // Reads again, keeping the current row (setCurrentRow) where it still is.
    void refresh();

    // Every word must be found, literally and without case, in one of `fields` (text
    // columns; others are left out).
    void setFind(const QString& text, const QStringList& fields);
    const QStringList& findWords() const { return m_words; }
    // The footer's summaries, computed by the server over the rows that the find keeps.
    struct Summary {
        QString name; // the grid column's name
        QString field;
        SummaryKind kind = SummaryKind::None;
        bool operator==(const Summary&) const = default;
    };
    void setSummaries(const QList<Summary>& summaries);
    // The footer's rows from another text: the same rows and fields as the query,
    // written so that the server sums them faster (an outer join it can leave out where
    // the query needs an inner one for its order). Empty: the query itself.
    void setSummaryQuery(const QString& sql);
    // The footer's figures of the latest order and find are there.
    bool summariesKnown() const { return m_summariesKnown; }
    QVariant summaryValue(const QString& name) const { return m_summaryValues.value(name); }

    // The row the grid stands on; a new order or find keeps it by its key.
    void setCurrentRow(int row);

    QStringList fieldNames() const;
    int columnOf(const QString& field) const; // case-insensitive, -1 when absent
    QString fieldNameAt(int column) const;
    bool isTextField(int column) const;
    // Whether the column can be named in the SQL (sorting, find, sums).
    bool isNameable(int column) const;
    // The fields and the first page of the latest order and find are known.
    bool isReady() const { return m_ready && !m_awaitingFirst; }
    bool countKnown() const { return m_countKnown; }
    bool isFetching() const { return m_inFlight.has_value() || !m_queue.empty(); }
    bool isRowLoaded(int row) const;
    // A loaded row's value (a null QVariant while its page is on its way).
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& field) const;
    // Every row the find keeps, in the order shown (an export reads them all at once).
    QString allRowsSql(db::Params& params) const;
    db::Connection* connection() const { return m_conn; }
    // The last SQL and parameters sent (what the server was asked).
    const QString& lastSql() const { return m_lastSql; }
    const db::Params& lastParams() const { return m_lastParams; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

signals:
    void pageLoaded(int firstRow, int rows);
    void summariesChanged();
    // The row kept across a new order or find is at `row` now (-1: it is no longer shown).
    void keptRowFound(int row);
    void failed(const korvel::db::DbError& error);

private:
    struct FieldInfo {
        QString name;    // as the server names it
        QString display; // the spelling shown
        unsigned typeOid = 0;
        unsigned tableOid = 0;
        int tableColumn = 0;
        bool text = false, nameable = false, sortable = false;
    };
    enum class Kind { Probe, Key, FirstPage, Aggregate, Page };
    struct Request {
        Kind kind;
        int generation;
        int page = 0;
        bool reversed = false;
        int rows = 0;
        bool retried = false;
    };
    struct Page {
        db::Result result;
        bool reversed = false;
        mutable quint64 used = 0;
    };

    void newGeneration(bool keepCurrent);
    void pump();
    void schedulePump() const;
    void send(const Request& r);
    void onFinished(const db::Result& r);
    void onFailed(const db::DbError& e);
    void takeFields(const db::Result& r);
    void takeKey(const db::Result& r);
    void takeFirstPage(const db::Result& r);
    void takeAggregate(const db::Result& r);
    void takePage(const Request& rq, const db::Result& r);
    void evict();
    void want(int page) const;

    QString base() const;
    QString whereClause(db::Params& p) const;
    QString orderClause(bool reversed) const;
    QString quoted(int column) const;
    QString aggregateSql(db::Params& p) const;
    QString pageSql(int page, bool reversed, int rows, db::Params& p) const;
    const Page* pageOf(int row, int* at) const;

    QPointer<db::Connection> m_conn;
    QString m_sql;
    QString m_summarySql;
    db::Params m_params;
    QStringList m_declaredKeys;
    QVector<int> m_keyColumns;
    QVector<FieldInfo> m_fields;
    int m_pageSize = 200;
    int m_maxPages = 12;
    int m_rowCount = 0;
    bool m_countKnown = false;
    bool m_summariesKnown = false;
    bool m_ready = false;
    int m_generation = 0;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QStringList m_words;
    QStringList m_findFields;
    QList<Summary> m_summaries;
    QHash<QString, QVariant> m_summaryValues;
    // The row to keep: its key values and its whole row as last seen.
    int m_currentRow = -1;
    std::optional<QVector<QVariant>> m_keep;
    bool m_movedSinceKeep = false;
    // The row last found again, while it is the current one: its page may not be read yet.
    std::optional<QVector<QVariant>> m_found;

    std::map<int, Page> m_pages;
    mutable quint64 m_clock = 0;
    bool m_awaitingFirst = false;
    mutable std::deque<int> m_wanted; // most recent last
    mutable bool m_pumpQueued = false;
    std::deque<Request> m_queue;
    std::optional<Request> m_inFlight;
    quint64 m_requestId = 0; // the connection's number of m_inFlight
    bool m_cancelled = false;
    QString m_lastSql;
    db::Params m_lastParams;
};

} // namespace korvel::ui
