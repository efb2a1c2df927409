#pragma once
// A query dataset with the vocabulary the screens' handlers are written in:
// Open, Close, Refresh, Locate, Edit, Append, Insert, Post, Cancel, Delete,
// RecordCount, FieldByName, ParamByName, State. Rows live in memory; edits go back
// to the server as UPDATE / INSERT / DELETE by the row's original key values.
// Without a connection it is an in-memory dataset with the same interface.
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include <QAbstractTableModel>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvel::db {

class Dataset;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

enum class FieldKind { Data, Calculated };

// One field of a dataset. Its objectName is the dataset's name followed by the field
// name (as "Operation_Lig1N_Lot"); FieldName() is the column name.
class Field : public QObject {
    Q_OBJECT
public:
    Field(Dataset* ds, int index, const QString& name, QMetaType type, FieldKind kind, unsigned typeOid);

    const QString& FieldName() const { return m_name; }
    int index() const { return m_index; }
    QMetaType type() const { return m_type; }
    unsigned typeOid() const { return m_oid; }
    FieldKind kind() const { return m_kind; }
    bool isNumeric() const;

    QVariant Value() const;
    void setValue(const QVariant& v); // the dataset must be in Edit or Insert state (or CalcFields)
    QVariant OldValue() const;        // value as fetched (before this edit)
    bool IsNull() const { return Value().isNull(); }
    void Clear() { setValue(QVariant()); }

    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    Money AsMoney() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QDate AsDate() const;

    bool Visible = true;
    bool ReadOnly = false;
    bool Required = false;
    QString DisplayLabel;
    QString DisplayFormat;
    QString EditFormat;

private:
    Dataset* m_ds;
    int m_index;
    QString m_name;
    QMetaType m_type;
    FieldKind m_kind;
    unsigned m_oid;
};

// A parameter of the dataset's SQL (":Name").
class Param {
public:
    QString Name;
    QVariant Value;
    void setValue(const QVariant& v) { Value = v; }
    QString AsString() const { return Value.toString(); }
};

class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(QObject* parent = nullptr, Connection* conn = nullptr);
    ~Dataset() override;

    void setConnection(Connection* conn) { m_conn = conn; }
    Connection* connection() const { return m_conn; }
    void setSQL(const QString& sql);
    const QString& SQL() const { return m_sql; }
    // The table edits are written to, and its key; found from the query when not set.
    void setUpdateTable(const QString& table) { m_updateTable = table; }
    void setKeyFields(const QString& semicolonList);
    QString updateTable() const { return m_updateTable; }
    QStringList keyFields() const { return m_keyFields; }
    // Columns that the server computes and that are never written.
    void setReadOnlyFields(const QString& semicolonList);
    // Columns that a post writes only over the value it read: when another connection
    // wrote one of them meanwhile, a post that changes it writes nothing and throws
    // `changedElsewhere`.
    void setCheckedFields(const QString& semicolonList, const DbError& changedElsewhere);

    Param& ParamByName(const QString& name);
    bool hasParam(const QString& name) const;
    QList<Param>& Params() { return m_params; }

    // Column names come back from the server in lower case; a field takes the spelling
    // that the query text uses for it, else one registered here (the schema's names).
    static void registerSpellings(const QStringList& names);
    static QString spellingOf(const QString& lowerName);

    // In-memory datasets declare their fields before opening (or CreateDataSet).
    void addField(const QString& name, QMetaType type);
    void addCalcField(const QString& name, QMetaType type);
    void CreateDataSet(); // opens an in-memory dataset with no rows
    void EmptyDataSet();

    void Open();
    void Close();
    void Refresh(); // re-runs the query, keeping the current row by key when possible
    bool Active() const { return m_state != DataSetState::Inactive; }
    void setActive(bool on) { on ? Open() : Close(); }
    DataSetState State() const { return m_state; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    bool isExecuting() const { return m_executing; }
    bool isFetching() const { return m_fetching; }

    // Opens, or reopens with the current parameters, without waiting: the rows arrive
    // through opened(), a refusal through openFailed(). The latest request wins: one the
    // server is running is cancelled there, and a superseded request's rows never
    // reach the dataset. CancelOpen() drops the request in progress.
    void OpenAsync();
    void CancelOpen();
    // Superseded requests, and those of them the server reported cancelled.
    int supersededOpens() const { return m_supersededOpens; }
    int cancelledOnServer() const { return m_cancelledOnServer; }

    int RecordCount() const;
    int RecNo() const { return m_cur + 1; } // 1-based, 0 when empty
    void setRecNo(int recNo);
    bool IsEmpty() const { return RecordCount() == 0; }
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int n);

    int FieldCount() const { return int(m_fields.size()); }
    Field* Fields(int i) const { return m_fields[i]; }
    Field* FindField(const QString& name) const;   // case-insensitive, nullptr when absent
    Field* FieldByName(const QString& name) const; // throws DbError when absent
    QVariant FieldValues(const QString& name) const { return FieldByName(name)->Value(); }
    QStringList fieldNames() const;

    bool Locate(const QString& semicolonFields, const QVariantList& values, bool caseInsensitive = false,
                bool partialKey = false);
    QVariant Lookup(const QString& semicolonFields, const QVariantList& values, const QString& resultField);

    // A local filter: rows for which it returns false are hidden.
    void setFilter(std::function<bool(Dataset&)> filter);
    void setFiltered(bool on);
    bool Filtered() const { return m_filtered; }

    void Edit();
    void Append();
    void Insert();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode(); // posts a pending edit

    // Master-detail: when the master scrolls or refreshes, the parameters named in
    // `semicolonParams` take the master's fields of the same names and the detail reopens.
    void setMaster(Dataset* master, const QString& semicolonParams);
    Dataset* master() const { return m_master; }
    QList<Dataset*> details() const { return m_details; }
    // A detail list the user waits for reopens without waiting (OpenAsync) when its
    // master moves; one the code reads at once (rights, prints) keeps the plain Open.
    void setDetailAsync(bool on) { m_detailAsync = on; }
    bool detailAsync() const { return m_detailAsync; }

    // Events the screens hook. A handler that throws aborts the action.
    std::function<void(Dataset&)> BeforeOpen, AfterOpen, BeforePost, AfterPost, BeforeEdit, BeforeInsert,
        OnNewRecord, AfterInsert, BeforeDelete, AfterDelete, AfterScroll, OnCalcFields, AfterCancel,
        AfterRefresh, BeforeRefresh;

    // The row values of row r (visible order) - for models and tests.
    QVariant valueAt(int visibleRow, int fieldIndex) const;
    // Sets a field of a visible row and posts it (used by the grid model).
    void setValueAt(int visibleRow, int fieldIndex, const QVariant& v);

    // Bookmarks: the index of the current row in the full row list.
    using Bookmark = int;
    Bookmark GetBookmark() const;
    void GotoBookmark(Bookmark b);

    void DisableControls() { ++m_disabled; }
    void EnableControls();
    bool ControlsDisabled() const { return m_disabled > 0; }

signals:
    void dataChanged();              // the whole set changed (open, refresh, close, filter)
    void rowChanged(int visibleRow); // one row's values changed
    void rowAboutToBeInserted(int visibleRow);
    void rowInserted(int visibleRow);
    void rowAboutToBeRemoved(int visibleRow);
    void rowRemoved(int visibleRow);
    void currentChanged(int visibleRow);
    void stateChanged();
    void opened();
    void openFailed(const korvel::db::DbError& error);

private:
    friend class Field;
    friend class DatasetModel;
    // A row is kept packed (its values' text in one byte array, nulls as bits); it is
    // unpacked only while it is changed, and packed again once posted. The values as
    // they were before an edit are the copy taken by Edit: no other row has a second one.
    struct Unpacked {
        QVector<QVariant> values; // data fields; empty while the packed row holds them
        QVector<QVariant> calc;   // calculated fields
        bool pendingInsert = false;
    };
    struct Row {
        QByteArray packed;
        std::unique_ptr<Unpacked> open;
        Row() = default;
        Row(const Row& o) : packed(o.packed), open(o.open ? std::make_unique<Unpacked>(*o.open) : nullptr) {}
        Row(Row&&) noexcept = default;
        Row& operator=(const Row& o) {
            if (this != &o) *this = Row(o);
            return *this;
        }
        Row& operator=(Row&&) noexcept = default;
        bool pendingInsert() const { return open && open->pendingInsert; }
    };

    struct PendingOpen {
        QString sql;
        db::Params params;
    };
    void adoptResult(const Result& r);
    void sendPendingOpen();
    void asyncArrived(quint64 request, const Result& r);
    void asyncRefused(quint64 request, const DbError& e);
    void supersededEnded(bool cancelled);
    void cancelRunningOpen();
    bool supersedeAsyncOpen();
    void checkActive() const;
    void buildFields(const Result& r);
    void loadRows(const Result& r);
    void rebuildVisible();
    void setCurrent(int visibleIdx, bool fireScroll = true);
    void insertRow(bool atEnd);
    void afterScrollHappened();
    void computeCalc(Row& row);
    void resolveUpdateTarget();
    db::Params boundParams() const;
    void writeInsert(Row& row);
    void writeUpdate(Row& row);
    void writeDelete(const Row& row);
    void applyReturned(Row& row, const Result& r);
    QVariant currentValue(int fieldIndex) const;
    QVariant cell(const Row& row, int fieldIndex) const;
    QVariant originalValue(const Row& row, int fieldIndex) const;
    void unpackRow(Row& row) const;
    void repackRow(Row& row) const;
    void setStorage(const Result& r);
    // The shown text of a value held packed as text or a number; none for other values.
    std::optional<QString> packedText(int visibleRow, int fieldIndex) const;
    void writeField(int fieldIndex, const QVariant& v);
    Row* currentRow();
    void masterMoved();
    bool rowMatches(const Row& row, const QList<int>& idx, const QVariantList& values, bool ci,
                    bool partial) const;

    Connection* m_conn = nullptr;
    QString m_sql;
    QString m_updateTable;
    QStringList m_keyFields;
    QStringList m_readOnlyFields;
    QStringList m_checkedFields;
    std::optional<DbError> m_changedElsewhere;
    bool m_targetResolved = false;
    QList<Param> m_params;
    std::vector<Field*> m_fields;
    QVector<QPair<QString, QMetaType>> m_declared;     // in-memory declarations
    QVector<QPair<QString, QMetaType>> m_declaredCalc; // calculated fields
    std::vector<Row> m_rows;
    int m_dataCount = 0;              // fields before the calculated ones
    QVector<unsigned> m_storeOid;     // per data field: how its values are packed, 0 when they are not
    QVector<int> m_visible;           // indexes into m_rows
    int m_cur = -1;                   // index into m_visible
    Row m_saved;                      // the row as it was before Edit, for Cancel
    int m_evalRow = -1;               // row index read by fields while filtering or calculating
    QHash<QString, int> m_fieldIndex; // lower-case name -> field index
    QVector<QString> m_tableColumn;   // per field: column of the update table, empty when none
    QString m_qualifiedTable;         // quoted schema.table of the update target
    unsigned m_tableOid = 0;
    QVector<QPair<unsigned, int>> m_fieldOrigin; // per field: table oid and column number from the query
    DataSetState m_state = DataSetState::Inactive;
    bool m_bof = true, m_eof = true;
    bool m_executing = false;
    bool m_fetching = false;
    std::optional<PendingOpen> m_pendingOpen;
    quint64 m_asyncRequest = 0;     // the connection's number of this dataset's request
    bool m_asyncCancelSent = false; // the running request is superseded
    QPointer<Connection> m_asyncHooked;
    int m_supersededOpens = 0, m_cancelledOnServer = 0;
    bool m_memory = false;
    bool m_detailAsync = false;
    bool m_filtered = false;
    std::function<bool(Dataset&)> m_filter;
    QPointer<Dataset> m_master;
    QStringList m_masterParams;
    QList<Dataset*> m_details;
    int m_disabled = 0;
    int m_scrollDepth = 0;
};

// A table model over a dataset, for grids. Shows visible fields, edits through the dataset.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset* ds, QObject* parent = nullptr);
    Dataset* dataset() const { return m_ds; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Field* fieldAt(int column) const;
    int columnOf(const QString& fieldName) const;

private:
    void rebuildColumns();
    QPointer<Dataset> m_ds;
    QVector<int> m_cols; // field indexes of visible fields
};

} // namespace korvel::db
