// The follower of long server commands and its loading texts.
#include "data/U_Suivi_Progression.h"
#include "tests/support/TestDb.h"
#include <QMutex>
#include <QtTest>

using namespace korvel;

class TstProgression : public QObject {
    Q_OBJECT
private slots:
    void texte_data() {
        QTest::addColumn<QVariant>("percent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no command") << QVariant() << QString();
        QTest::newRow("zero") << QVariant(0) << QString();
        QTest::newRow("one") << QVariant(1) << "Maintenance  1 %";
        QTest::newRow("ninety-nine") << QVariant(99) << "Maintenance  99 %";
        QTest::newRow("hundred") << QVariant(100) << "Maintenance  100 % - finalisation, patientez...";
        QTest::newRow("above") << QVariant(130) << "Maintenance  100 % - finalisation, patientez...";
    }
    void texte() {
        QFETCH(QVariant, percent);
        QFETCH(QString, expected);
        QCOMPARE(data::TSuivi_Progression::texte(QStringLiteral("Maintenance"), percent), expected);
    }

    void followsALongCommand() {
        test::TestDb db;
        db::Connection& c = db.conn();
        c.execSimple(
            QStringLiteral("CREATE TABLE grand AS SELECT i, md5(i::text) AS t FROM generate_series(1, "
                           "300000) i"));
        QMutex m;
        QStringList texts;
        bool ran = false;
        data::Avec_Progression(
            c, QStringLiteral("Reconstruction des index..."),
            [&] {
                c.execSimple(QStringLiteral("CREATE INDEX grand_t ON grand (t)"));
                ran = true;
            },
            [&](const QString& t) {
                QMutexLocker l(&m);
                texts << t;
            });
        QVERIFY(ran);
        QVERIFY(c.scalar(QStringLiteral("SELECT to_regclass('grand_t') IS NOT NULL")).toBool());
        QMutexLocker l(&m);
        QVERIFY(!texts.isEmpty());
        QCOMPARE(texts.first(), QStringLiteral("Reconstruction des index..."));
        for (const QString& t : texts)
            QVERIFY2(t.startsWith(QLatin1String("Reconstruction des index...")), qPrintable(t));
    }

    void idleSessionHasNoPercentage() {
        test::TestDb db;
        db::Connection other;
        other.open(db.params());
        QVERIFY(data::TSuivi_Progression::pourcentage(db.conn(), other.backendPid()).isNull());
    }

    void errorsOfTheCommandPropagate() {
        test::TestDb db;
        QVERIFY_THROWS_EXCEPTION(
            db::DbError,
            data::Avec_Progression(db.conn(), QStringLiteral("x"),
                                   [&] { db.conn().execSimple(QStringLiteral("SELECT 1 / 0")); }, {}));
        // The session is still usable once the follower is gone.
        QCOMPARE(db.conn().scalar(QStringLiteral("SELECT 2")).toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TstProgression)
#include "tst_progression.moc"
