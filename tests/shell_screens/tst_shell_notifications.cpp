#include "data/U_DATA_EV.h"
#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "shell/U_Ecrans_Ouverts.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"
#include <QWidget>
#include <QtTest>

using namespace korvel;

namespace {

class EcranEssai : public QWidget, public data::IRefreshable {
public:
    QStringList tables;
    void RefreshFor(const QString& ATable) override { tables << ATable; }
};

} // namespace

class TestShellNotifications : public QObject {
    Q_OBJECT
private slots:
    void openScreensHearOtherWorkstations() {
        os::setArgumentsForTest({"-selftest"});
        test::useClusterForProgramLogin();
        test::TestDb db(test::schemaTemplate());
        data::TData1 d;
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        shell::CreerDATA_EV();
        QVERIFY(shell::DATA_EV());
        shell::CreerDATA_EV(); // once only
        EcranEssai shown, hidden;
        shown.show();
        // Another workstation writes an article.
        db.conn().exec("INSERT INTO article (ref, designation, qte) VALUES ('N1', 'Notifiee', 0)");
        QTRY_VERIFY_WITH_TIMEOUT(shown.tables.contains("Article"), 5000);
        QVERIFY(hidden.tables.isEmpty()); // a screen that does not show hears nothing
    }
};

KORVEL_TEST_MAIN(TestShellNotifications)
#include "tst_shell_notifications.moc"
