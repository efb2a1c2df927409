#pragma once
// Each test case gets a fresh database cloned from a template that is built once
// per cluster (the real schema installer fills it once that exists). Settings come
// from the environment that tools/pg-local env prints (PGT_HOST, PGT_PORT, ...).
#include "platform/db/Connection.h"
#include <QString>
#include <functional>

namespace korvel::test {

// Settings of the test cluster; the database is "postgres".
db::ConnectionParams clusterParams();
bool clusterAvailable();
// Points the program's own database login (KORVEL_DB_*) at the test cluster.
void useClusterForProgramLogin();

// Registers how the template is filled (called on a connection to the new template
// database, once per cluster). The default template holds the extensions only.
void setTemplateBuilder(const QString& templateName, std::function<void(db::Connection&)> builder);

// A template of this program's own, cloned from `base` and completed once by `fill`:
// the rows every case of a class starts from, written once instead of for each case.
// `key` ([a-z0-9_], up to 30) names it within the program; it is dropped at the exit.
QString fixtureTemplate(const QString& key, const QString& base, std::function<void(db::Connection&)> fill);

class TestDb {
public:
    // Clones the template into a database of its own; QSKIP-free: throws when
    // the cluster is unreachable, so that a missing server fails the test.
    explicit TestDb(const QString& templateName = {});
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    const QString& name() const { return m_name; }
    db::ConnectionParams params() const;
    // A connection of the test's own to the cloned database.
    db::Connection& conn();

private:
    friend QString fixtureTemplate(const QString&, const QString&, std::function<void(db::Connection&)>);
    QString m_name;
    std::unique_ptr<db::Connection> m_conn;
};

QString defaultTemplateName();

} // namespace korvel::test
