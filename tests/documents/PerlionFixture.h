#pragma once
// What the smart purchase entry's tests share: a database of the test's own, the data
// module logged in on it as VENDEUR, the documents' screens registered, and the
// purchase invoices and articles written straight on the server.
#include "data/Module.h"
#include "data/U_Data1.h"
#include "documents/Module.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/TestDb.h"

#include <QtTest>
#include <memory>

namespace korvel::test {

inline const QString PerlionUser = QStringLiteral("VENDEUR");

inline void setUpPerlion(const QTemporaryDir& dir) {
    setUpShellScreens(dir, true);
    qputenv("KORVEL_DATA_ROOT", dir.path().toLocal8Bit());
    os::setArgumentsForTest({});
    data::registerModule();
    documents::registerModule();
}

inline std::unique_ptr<TestDb> connectPerlion() {
    auto db = std::make_unique<TestDb>(schemaTemplate());
    db->conn().exec(
        QStringLiteral("INSERT INTO utilisateur (utilisateur, admin) VALUES (:u, 0), ('AUTRE', 0)"),
        {{QStringLiteral("u"), PerlionUser}});
    useClusterForProgramLogin();
    if (!data::Data1) data::Data1 = new data::TData1(qApp);
    if (!data::Data1->Params_Connection_MSSQL(QStringLiteral("127.0.0.1"), db->name())) return nullptr;
    data::Data1->utilisateur->Locate(QStringLiteral("utilisateur"), {PerlionUser});
    return db;
}

inline void methodeLots(db::Connection& c, bool lots) {
    c.exec(QStringLiteral("UPDATE Societe_Parametres SET Methode_Prix_Achat = :m"),
           {{QStringLiteral("m"), lots ? QStringLiteral("Lot") : QStringLiteral("Prix Moyen")}});
    data::Data1->Societe_Parametres->Refresh();
}

inline void achatVide(db::Connection& c, int num, int valide = 0, const QString& fc = QStringLiteral("F"),
                      const QString& op = QStringLiteral("F")) {
    c.exec(QStringLiteral(
               "INSERT INTO Operation (F_C, Op, Num, Valide, Date_Op, Remise, Total_Achat, Total_Vente, "
               "Mode_Reglement) VALUES (:f, :o, :n, :v, localtimestamp, 0, 0, 0, 'Cheque')"),
           {{QStringLiteral("f"), fc},
            {QStringLiteral("o"), op},
            {QStringLiteral("n"), num},
            {QStringLiteral("v"), valide}});
}

} // namespace korvel::test
