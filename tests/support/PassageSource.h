#pragma once
// A database of the older products as it reaches the server (pgloader's copy: its
// tables in schema "dbo"), made on the test cluster and dropped with the company
// databases made from it.
#include "data/U_Passage.h"
#include "platform/db/Connection.h"
#include "platform/db/DropDatabase.h"
#include "tests/data/sql/TolvaneStaging.h"
#include "tests/support/TestDb.h"
#include <unistd.h>

namespace korvel::test {

inline QString passageHote() {
    return QStringLiteral("127.0.0.1:%1").arg(clusterParams().port);
}

inline bool baseExiste(const QString& name) {
    db::Connection c;
    c.open(clusterParams());
    return c.scalar("SELECT EXISTS (SELECT 1 FROM pg_database WHERE datname = :n)", {{"n", name}}).toBool();
}

inline void supprimerBase(const QString& name) {
    db::Connection c;
    c.open(clusterParams());
    db::dropDatabase(c, name);
}

// The small ZOLI TOLVANE shop of TolvaneStaging.h in schema dbo.
inline QString tolvaneDbo() {
    return tolvaneStagingSql(QStringLiteral("dbo"));
}

class PassageSource {
public:
    explicit PassageSource(const QString& sql) {
        static int compteur = 0;
        m_name = QStringLiteral("tolv_%1_%2").arg(::getpid()).arg(compteur++);
        nettoyer();
        db::Connection c;
        c.open(clusterParams());
        c.execSimple(QStringLiteral("CREATE DATABASE ") + m_name);
        db::Connection s;
        s.open(clusterParams().withDatabase(m_name));
        if (!sql.isEmpty()) s.execSimple(sql);
    }
    ~PassageSource() { nettoyer(); }
    PassageSource(const PassageSource&) = delete;
    PassageSource& operator=(const PassageSource&) = delete;
    const QString& name() const { return m_name; }
    QString cible() const { return data::passage::NomCible(m_name); }
    // Every row of the older tables, as one text: the source is only read.
    QString empreinte() const {
        db::Connection s;
        s.open(clusterParams().withDatabase(m_name));
        const db::Result r = s.exec(QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON "
                                                   "n.oid = c.relnamespace WHERE n.nspname = 'dbo' "
                                                   "AND c.relkind = 'r' ORDER BY 1"));
        QString out;
        for (int i = 0; i < r.rowCount(); ++i) {
            const QString t = r.value(i, 0).toString();
            out += t + QLatin1Char('=') +
                   s.scalar(QStringLiteral(
                                "SELECT md5(COALESCE(string_agg(x::text, '|' ORDER BY x::text), '')) FROM "
                                "dbo.") +
                            t + QStringLiteral(" x"))
                       .toString() +
                   QLatin1Char(';');
        }
        return out;
    }

private:
    void nettoyer() {
        for (const QString& n : {m_name, data::passage::NomCible(m_name), data::passage::NomTravail(m_name),
                                 m_name + QStringLiteral("_TOLVANE")})
            supprimerBase(n);
    }
    QString m_name;
};

} // namespace korvel::test
