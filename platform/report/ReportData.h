#pragma once
// What the engine reads data through: named datasets with fields and rows. A report
// refers to a dataset by its user name ("B_Operation_Lig") and to fields by name or
// by alias (a field "Prix_01" published as "Prix_1").
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

namespace korvel::db {
class Dataset;
}

namespace korvel::report {

// Raised by a dataset when its data cannot be read (closed, connection lost).
class DataUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ReportDataset : public QObject {
    Q_OBJECT
public:
    explicit ReportDataset(const QString& userName, QObject* parent = nullptr);

    QString userName() const { return objectName(); }
    // A database dataset has fields; a user dataset only has a record count.
    virtual bool isDatabaseDataset() const { return true; }
    // False when no underlying data is attached at all.
    virtual bool hasUnderlying() const { return true; }
    virtual QStringList fieldNames() const = 0; // the underlying names
    virtual bool isOpen() const { return true; }
    virtual int recordCount() const = 0;
    virtual int recNo() const = 0; // 0-based
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual QVariant value(const QString& underlyingField) const = 0;

    // Aliases: underlying field -> published name.
    void setAlias(const QString& field, const QString& alias);
    QString aliasOf(const QString& field) const; // the alias, or the field itself
    const QHash<QString, QString>& aliases() const { return m_aliases; }
    // The underlying field for a name seen in a template (an alias or a field name),
    // empty when neither matches.
    QString resolveField(const QString& name) const;
    bool hasUnderlyingField(const QString& name) const;

private:
    QHash<QString, QString> m_aliases; // lower-case field -> alias (as given)
    QHash<QString, QString> m_fieldOfAlias;
};

// Rows held in memory. A detail follows its master: only the rows whose link fields
// equal the master's current values are visible.
class MemoryDataset : public ReportDataset {
    Q_OBJECT
public:
    explicit MemoryDataset(const QString& userName, const QStringList& fields = {},
                           QObject* parent = nullptr);

    void addField(const QString& name); // also after rows exist (the rows get null)
    void appendRow(const QVariantList& values);
    void clearRows();
    void setValue(int row, const QString& field, const QVariant& v);
    void setMaster(MemoryDataset* master, const QString& semicolonLinkFields);
    void setOpen(bool on) { m_open = on; }

    QStringList fieldNames() const override { return m_fields; }
    bool isOpen() const override { return m_open; }
    int recordCount() const override;
    int recNo() const override { return m_cur; }
    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;

private:
    void check() const;
    QVector<int> visibleRows() const;
    int rowAt(int cur) const;
    int fieldIndex(const QString& name) const;
    QStringList m_fields;
    QVector<QVariantList> m_rows;
    QPointer<MemoryDataset> m_master;
    QStringList m_links;
    mutable QVector<int> m_visible;
    int m_cur = 0;
    bool m_open = true;
};

// A dataset with only a record count (user datasets such as StringDS).
class UserDataset : public ReportDataset {
    Q_OBJECT
public:
    explicit UserDataset(const QString& userName, int count = 0, QObject* parent = nullptr);
    void setRangeEndCount(int n) { m_count = n < 0 ? 0 : n; }
    bool isDatabaseDataset() const override { return false; }
    QStringList fieldNames() const override { return {}; }
    int recordCount() const override { return m_count; }
    int recNo() const override { return m_cur; }
    void first() override { m_cur = 0; }
    void next() override { ++m_cur; }
    bool eof() const override { return m_cur >= m_count; }
    QVariant value(const QString&) const override { return {}; }

private:
    int m_count = 0;
    int m_cur = 0;
};

// A report dataset over one of the program's query datasets. Master-detail is the
// query datasets' own: a detail reopens when its master scrolls.
class DbReportDataset : public ReportDataset {
    Q_OBJECT
public:
    DbReportDataset(const QString& userName, korvel::db::Dataset* ds, QObject* parent = nullptr);
    void setDataset(korvel::db::Dataset* ds);
    korvel::db::Dataset* dataset() const;

    bool hasUnderlying() const override;
    QStringList fieldNames() const override;
    bool isOpen() const override;
    int recordCount() const override;
    int recNo() const override;
    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;

private:
    void check() const;
    QPointer<korvel::db::Dataset> m_ds;
};

// The alias a report dataset gives a field, or the field name itself.
QString FastReportFieldAlias(const ReportDataset* ds, const QString& field);

} // namespace korvel::report
