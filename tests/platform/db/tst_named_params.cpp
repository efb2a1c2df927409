#include "platform/db/Connection.h"
#include <QtTest>

using korvel::db::Connection;

class TestNamedParams : public QObject {
    Q_OBJECT
private slots:
    void translate_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << "SELECT * FROM Article WHERE Ref = :Ref"
                               << "SELECT * FROM Article WHERE Ref = $1" << QStringList{"Ref"};
        QTest::newRow("repeated, any case") << "SELECT :a, :B, :A"
                                            << "SELECT $1, $2, $1" << QStringList{"a", "B"};
        QTest::newRow("cast") << "SELECT :n::numeric(19,4), x::text"
                              << "SELECT $1::numeric(19,4), x::text" << QStringList{"n"};
        QTest::newRow("quoted text") << "SELECT ':no', 'it''s :no', :yes"
                                     << "SELECT ':no', 'it''s :no', $1" << QStringList{"yes"};
        QTest::newRow("escape string") << "SELECT E'\\' :no', :yes"
                                       << "SELECT E'\\' :no', $1" << QStringList{"yes"};
        QTest::newRow("quoted identifier") << "SELECT \"a:b\" FROM t WHERE c = :c"
                                           << "SELECT \"a:b\" FROM t WHERE c = $1" << QStringList{"c"};
        QTest::newRow("dollar body") << "DO $$BEGIN x := :no; END$$; SELECT :p"
                                     << "DO $$BEGIN x := :no; END$$; SELECT $1" << QStringList{"p"};
        QTest::newRow("tagged dollar body") << "SELECT $f$ :no $$ :no $f$, :p"
                                            << "SELECT $f$ :no $$ :no $f$, $1" << QStringList{"p"};
        QTest::newRow("positional untouched") << "SELECT $1, :p"
                                              << "SELECT $1, $1" << QStringList{"p"};
        QTest::newRow("comments") << "SELECT 1 -- :no\n, :p /* :no */"
                                  << "SELECT 1 -- :no\n, $1 /* :no */" << QStringList{"p"};
        QTest::newRow("array slice") << "SELECT a[1:2] FROM t"
                                     << "SELECT a[1:2] FROM t" << QStringList{};
        QTest::newRow("accented name") << "SELECT :Qté"
                                       << "SELECT $1" << QStringList{"Qté"};
    }
    void translate() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, names);
        QStringList got;
        QCOMPARE(Connection::translateNamed(sql, &got), expected);
        QCOMPARE(got, names);
    }
};

QTEST_APPLESS_MAIN(TestNamedParams)
#include "tst_named_params.moc"
