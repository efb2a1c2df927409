#pragma once
// The report templates as the database keeps them: rows of Sauvgarde_Grid with Forme
// "Impression", seen through the report platform's template store.
#include "platform/db/Connection.h"
#include "platform/report/TemplateStore.h"

namespace korvel::printing {

class TStoreModeles : public report::TemplateStore {
public:
    explicit TStoreModeles(db::Connection& c1) : m_c1(c1) {}
    std::optional<QString> load(const QString& name) override;
    std::optional<QString> loadOriginal(const QString& name) override;
    void save(const QString& name, const QString& xml) override;
    bool exists(const QString& name) override;
    void remove(const QString& name) override;
    void rename(const QString& from, const QString& to) override;
    // The current text becomes the one the row was last saved with.
    void restoreOriginal(const QString& name);

private:
    db::Connection& m_c1;
};

} // namespace korvel::printing
