#pragma once
// Set-up shared by the catalogue's screen tests: a database of the test's own, the
// program's data module connected to it as a user, the screens registered.
#include "catalogue/Module.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/TestDb.h"

#include <QtTest>
#include <memory>

namespace korvel::test {

inline const QString CatalogueUser = QStringLiteral("VENDEUR");

inline void setUpCatalogueScreens(const QTemporaryDir& dir) {
    setUpShellScreens(dir, true);
    os::setArgumentsForTest({QStringLiteral("-selftest")});
    data::registerModule();
    catalogue::registerModule();
}

// A fresh database and Data1 logged in on it as CatalogueUser with every article right.
inline std::unique_ptr<TestDb> connectCatalogue() {
    auto db = std::make_unique<TestDb>(schemaTemplate());
    db->conn().exec(QStringLiteral("INSERT INTO utilisateur (utilisateur, admin) VALUES (:u, 0)"),
                    {{QStringLiteral("u"), CatalogueUser}});
    useClusterForProgramLogin();
    if (!data::Data1) data::Data1 = new data::TData1(qApp);
    if (!data::Data1->Params_Connection_MSSQL(QStringLiteral("127.0.0.1"), db->name())) return nullptr;
    data::Data1->utilisateur->Locate(QStringLiteral("utilisateur"), {CatalogueUser});
    data::TData1& d = *data::Data1;
    d.Afficher_Prix_Achat = d.Modifier_Prix_Achat = d.Modifier_Les_Prix = d.Modifier_Qte = true;
    d.Modifier_Bloque = d.Modifier_Prix_Fixe = true;
    return db;
}

} // namespace korvel::test
