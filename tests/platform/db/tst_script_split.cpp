#include "platform/db/ScriptRunner.h"
#include <QtTest>

using korvel::db::ScriptRunner;

class TestScriptSplit : public QObject {
    Q_OBJECT
private slots:
    void split_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("batches");
        QTest::newRow("two batches") << "A;\nGO\nB;\n" << QStringList{"A;\n", "B;\n"};
        QTest::newRow("blanks and case") << "A\n  go  \nB\nGo\nC" << QStringList{"A\n", "B\n", "C\n"};
        QTest::newRow("tab around") << "A\n\tGO\t\nB" << QStringList{"A\n", "B\n"};
        QTest::newRow("GOTO is a line") << "A\nGOTO x\nGO\nB" << QStringList{"A\nGOTO x\n", "B\n"};
        QTest::newRow("GO; is a line") << "A\nGO;\nB" << QStringList{"A\nGO;\nB\n"};
        QTest::newRow("empty batches dropped") << "GO\n\nGO\n  \ngo\nA\nGO\nGO" << QStringList{"A\n"};
        QTest::newRow("last without GO") << "A\nGO\nB\nC" << QStringList{"A\n", "B\nC\n"};
        QTest::newRow("lines keep text") << "  SELECT 1;  \nGO" << QStringList{"  SELECT 1;  \n"};
        QTest::newRow("CR LF") << "A\r\nGO\r\nB\r\n" << QStringList{"A\n", "B\n"};
        QTest::newRow("GO inside a line") << "SELECT 'GO'\nGO" << QStringList{"SELECT 'GO'\n"};
        QTest::newRow("nothing") << "" << QStringList{};
    }
    void split() {
        QFETCH(QString, script);
        QFETCH(QStringList, batches);
        QCOMPARE(ScriptRunner::split(script), batches);
    }
};

QTEST_APPLESS_MAIN(TestScriptSplit)
#include "tst_script_split.moc"
