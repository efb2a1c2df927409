#pragma once
// Where report templates are kept: rows of Sauvgarde_Grid with Forme "Impression",
// one per template name. The data module gives the database implementation; the
// in-memory one serves tests and tools.
#include <QMap>
#include <QString>
#include <optional>

namespace korvel::report {

class TemplateStore {
public:
    virtual ~TemplateStore() = default;
    // The current text of the template, none when no row exists.
    virtual std::optional<QString> load(const QString& name) = 0;
    // The text the row was last saved with (Configuration_Dorigine).
    virtual std::optional<QString> loadOriginal(const QString& name) { return load(name); }
    // Stores both texts, inserting the row when it is missing.
    virtual void save(const QString& name, const QString& xml) = 0;
    virtual bool exists(const QString& name) = 0;
    virtual void remove(const QString& name) = 0;
    // Renames a row; nothing when `from` does not exist.
    virtual void rename(const QString& from, const QString& to) = 0;
};

// Names compare without case, as the table's key does.
class MemoryTemplateStore : public TemplateStore {
public:
    std::optional<QString> load(const QString& name) override;
    std::optional<QString> loadOriginal(const QString& name) override;
    void save(const QString& name, const QString& xml) override;
    bool exists(const QString& name) override { return m_rows.contains(name.toLower()); }
    void remove(const QString& name) override { m_rows.remove(name.toLower()); }
    void rename(const QString& from, const QString& to) override;
    // Sets the current text only, as a user edit in the designer would.
    void setCurrent(const QString& name, const QString& xml);
    QStringList names() const;
    int saveCount = 0;

private:
    struct Row {
        QString name, current, original;
    };
    QMap<QString, Row> m_rows;
};

} // namespace korvel::report
