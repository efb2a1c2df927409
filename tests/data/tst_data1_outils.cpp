// The data module's small utilities: timing, the inverted date text, the program's
// own version.
#include "data/U_Data1.h"

#include <QCoreApplication>
#include <QtTest>

using korvel::data::TData1;

class TestData1Outils : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCoreApplication::setApplicationVersion(QStringLiteral("3.4.5.6")); }

    void dateInverted_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("single digits") << QDate(2026, 11, 5) << "2026/11/5";
        QTest::newRow("january") << QDate(2027, 1, 31) << "2027/01/31";
    }
    void dateInverted() {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(TData1::DateToStr_Inv(date), text);
    }

    void version_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("lv");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("desc");
        const QString build = TData1::Date_Mise_a_jour().toString("dd/MM/yyyy");
        QTest::newRow("own, whole") << "" << 0 << ""
                                    << "3.4.5.6" << build;
        QTest::newRow("own, two parts") << "" << 2 << "MAJ"
                                        << "3.4" << build;
        QTest::newRow("own by path") << QCoreApplication::applicationFilePath() << 3 << "ProductVersion"
                                     << "3.4.5"
                                     << "3.4.5.6";
        QTest::newRow("another file") << "/bin/sh" << 0 << ""
                                      << ""
                                      << "";
    }
    void version() {
        QFETCH(QString, file);
        QFETCH(int, lv);
        QFETCH(QString, key);
        QFETCH(QString, version);
        QFETCH(QString, desc);
        QString d = "avant";
        QCOMPARE(TData1::ReadVerInfo(file, d, lv, key), version);
        QCOMPARE(d, desc);
    }

    void timing() {
        TData1 d;
        d.Time_Debut();
        QTest::qWait(30); // the time measured below
        d.Time_Fin();
        QVERIFY(d.Elapsed >= 30);
        QCOMPARE(d.Start.msecsTo(d.Stop), qint64(d.Elapsed));
    }
};

QTEST_MAIN(TestData1Outils)
#include "tst_data1_outils.moc"
