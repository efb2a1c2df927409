#pragma once
// The program logged in on a test's database as one of its users, its main window
// shown and active: what the screens opened from the ribbon or the tabs need.
#include "data/U_Data1.h"
#include "shell/U_PRINCIPAL.h"
#include "tests/support/TestDb.h"
#include <QApplication>
#include <QtTest>
#include <functional>
#include <memory>

namespace korvel::test {

// A user of the program (not an administrator) holding every task, those `granted`
// says valid, in one statement.
inline void addUser(db::Connection& c, const QString& user,
                    const std::function<bool(const QString&)>& granted) {
    QStringList on;
    for (const QString& t : data::TData1::tacheNames())
        if (granted(t)) on << t;
    c.exec("INSERT INTO utilisateur (utilisateur, admin) VALUES (:u, 0)", {{"u", user}});
    c.exec("INSERT INTO utilisateur_tache (utilisateur, tache, valide) SELECT :u, t, CASE WHEN t = "
           "ANY(string_to_array(:on, ',')) THEN 1 ELSE 0 END FROM unnest(string_to_array(:all, ',')) AS t",
           {{"u", user}, {"on", on.join(',')}, {"all", data::TData1::tacheNames().join(',')}});
}

// `w` becomes the main window (shell::F_PRINCIPAL), 1400 x 900.
inline void logInProgram(TestDb& db, const QString& user, std::unique_ptr<shell::TF_PRINCIPAL>& w) {
    useClusterForProgramLogin();
    if (!data::Data1) data::Data1 = new data::TData1(qApp);
    QVERIFY(data::Data1->Params_Connection_MSSQL("127.0.0.1", db.name()));
    QVERIFY(data::Data1->utilisateur->Locate("utilisateur", {user}));
    w = std::make_unique<shell::TF_PRINCIPAL>();
    shell::F_PRINCIPAL = w.get();
    w->LoggedIn = true;
    w->resize(1400, 900);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
}

} // namespace korvel::test
