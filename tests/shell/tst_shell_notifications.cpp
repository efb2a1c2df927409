#include "data/U_DATA_EV.h"
#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "shell/U_PRINCIPAL.h"
#include "shell/U_PRINCIPAL_Ecrans_Ouverts.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"
#include <QSettings>
#include <QTemporaryDir>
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

    void mainWindowHomeListHearsOtherWorkstations() {
        QTemporaryDir dir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        shell::TF_PRINCIPAL::panelStateFileOverride() = dir.filePath("G_1.ini");
        os::setArgumentsForTest({"-selftest"});
        test::useClusterForProgramLogin();
        test::TestDb db(test::schemaTemplate());
        data::TData1 d;
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        // A client to visit on the day the home list shows.
        db.conn().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Jour_Consultation) "
                       "VALUES ('C', 5, 'Client a visiter', :j)",
                       {{"j", d.Jour_Consultation->FieldByName("Jour_Consultation")->AsString()}});
        d.Client_Consultation->Close();
        d.Client_Consultation->Open();
        QCOMPARE(d.Client_Consultation->RecordCount(), 0);
        shell::TF_PRINCIPAL w;
        shell::F_PRINCIPAL = &w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        shell::CreerDATA_EV();
        // Another workstation plans the visit: the main window's list shows it.
        db.conn().exec("INSERT INTO Client_Consultation (Code, Contact) VALUES (5, 0)");
        QTRY_COMPARE_WITH_TIMEOUT(d.Client_Consultation->RecordCount(), 1, 5000);
        QCOMPARE(d.Client_Consultation->FieldByName("Client")->AsString(), QString("Client a visiter"));
        // A list being edited keeps what the user is typing.
        d.Client_Consultation->Edit();
        d.Client_Consultation->FieldByName("Observetion")->setValue("en cours");
        db.conn().exec("UPDATE Client_Consultation SET Contact = 1 WHERE Code = 5");
        QTest::qWait(2 * data::TDATA_EV::DelaiMs + 200); // the edited row may not be reloaded meanwhile
        QCOMPARE(d.Client_Consultation->FieldByName("Observetion")->AsString(), QString("en cours"));
        QCOMPARE(d.Client_Consultation->FieldByName("Contact")->AsInteger(), 0);
        d.Client_Consultation->Cancel();
        shell::F_PRINCIPAL = nullptr;
    }
};

KORVEL_TEST_MAIN(TestShellNotifications)
#include "tst_shell_notifications.moc"
