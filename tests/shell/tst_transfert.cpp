// The database copy window: its list of the server's program databases, its ticks
// following the copy to the last table, its refusals in French, and its pictures.
#include "ShellScreens.h"
#include "data/U_Data1.h"
#include "data/U_Transfert_Base.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "shell/U_Transfert_BASE_TO_BASE.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace korvel;
using korvel::shell::TF_Transfert_BASE_TO_BASE;

class TestTransfert : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<test::TestDb> src, dst;

private slots:
    void initTestCase() {
        test::setUpShellScreens(dir, true);
        os::setArgumentsForTest({});
        src = std::make_unique<test::TestDb>(test::schemaTemplate());
        dst = std::make_unique<test::TestDb>(test::schemaTemplate());
        data::Data1 = new data::TData1(qApp);
        QVERIFY(data::Data1->Params_Connection_MSSQL(
            QStringLiteral("127.0.0.1:%1").arg(test::clusterParams().port), src->name()));
        src->conn().exec("INSERT INTO marque (marque) VALUES ('Copiée')");
    }

    void listsCopiesAndTicks() {
        std::unique_ptr<QWidget> f(ui::createForm("TF_Transfert_BASE_TO_BASE"));
        auto* w = qobject_cast<TF_Transfert_BASE_TO_BASE*>(f.get());
        QVERIFY(w);
        QCOMPARE(w->CH->count(), data::TransfertBase::TablesCopiees().size());
        QTRY_VERIFY_WITH_TIMEOUT(w->listeChargee(), 30000);
        QVERIFY(w->DB_SRC->findText(src->name()) >= 0);
        QVERIFY(w->DB_DEST->findText(dst->name()) >= 0);
        QCOMPARE(w->DB_SRC->currentText(), src->name());
        QVERIFY(w->DB_DEST->currentText().isEmpty());
        QString bilan;
        w->Transferer(src->name(), dst->name(), bilan);
        QVERIFY2(bilan.contains(" tables, "), qPrintable(bilan));
        QCOMPARE(w->CH->currentRow(), w->CH->count() - 1);
        for (int i = 0; i < w->CH->count(); ++i)
            QCOMPARE(w->CH->item(i)->checkState(), Qt::Checked);
        QCOMPARE(dst->conn().scalar("SELECT count(*) FROM marque WHERE marque = 'Copiée'").toInt(), 1);
    }

    void refusalIsSaid() {
        TF_Transfert_BASE_TO_BASE w;
        QTRY_VERIFY_WITH_TIMEOUT(w.listeChargee(), 30000);
        w.DB_DEST->setEditText(src->name());
        test::BoxWatcher yes(QMessageBox::Yes, true);
        QTest::mouseClick(w.B_Transfert, Qt::LeftButton);
        QTRY_COMPARE(yes.count, 2);
        QCOMPARE(yes.text, "Transfert annulé, " + src->name() +
                               " n'a pas changé.\nLa source et la destination sont la même base.");
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("fr") << "FR";
        QTest::newRow("ar") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        TF_Transfert_BASE_TO_BASE w;
        ui::FinishForm(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY_WITH_TIMEOUT(w.listeChargee(), 30000);
        w.DB_DEST->setEditText(dst->name());
        for (int i = 0; i < 12; ++i)
            w.MarkTableCopied(i);
        QTest::qWait(50); // lets the ticks paint
        test::screenshot(&w, "transfert_base_" + lang.toLower());
        ui::ChangeLanguage("FR");
    }
};

KORVEL_TEST_MAIN(TestTransfert)
#include "tst_transfert.moc"
