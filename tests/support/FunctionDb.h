#pragma once
// One clone of a template for all the data rows of a test function whose rows leave
// it as they found it (what a row writes is in a transaction it rolls back): the
// clone, and the catalogue its connection reads on first use, are paid once per
// function instead of once per row.
#include "tests/support/TestDb.h"
#include <QTest>
#include <memory>

namespace korvel::test {

class FunctionDb {
public:
    // The current function's database, cloned from `templateName` by its first row.
    TestDb& get(const QString& templateName) {
        const QString function = QString::fromLatin1(QTest::currentTestFunction());
        if (!m_db || function != m_function) {
            m_db.reset();
            m_db = std::make_unique<TestDb>(templateName);
            m_function = function;
        }
        return *m_db;
    }
    void reset() {
        m_db.reset();
        m_function.clear();
    }

private:
    QString m_function;
    std::unique_ptr<TestDb> m_db;
};

} // namespace korvel::test
