// Numbers by their type, as grids, datasets and report expressions tell them apart.
#include "platform/core/Money.h"
#include "platform/core/NumberType.h"
#include "platform/report/Expression.h"
#include <QDate>
#include <QtTest>

using namespace korvel;

class TestNumberType : public QObject {
    Q_OBJECT
private slots:
    void values_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("number");
        QTest::newRow("int") << QVariant(12) << true;
        QTest::newRow("long long") << QVariant(qlonglong(1) << 40) << true;
        QTest::newRow("double") << QVariant(1.5) << true;
        QTest::newRow("float") << QVariant(1.5f) << true;
        QTest::newRow("Money") << QVariant::fromValue(Money::fromInt(3)) << true;
        QTest::newRow("Decimal") << QVariant::fromValue(Decimal{QStringLiteral("1.2500")}) << true;
        QTest::newRow("digits as text") << QVariant(QStringLiteral("12")) << false;
        QTest::newRow("bool") << QVariant(true) << false;
        QTest::newRow("date") << QVariant(QDate(2026, 1, 2)) << false;
        QTest::newRow("null") << QVariant() << false;
    }
    void values() {
        QFETCH(QVariant, value);
        QFETCH(bool, number);
        QCOMPARE(isNumberValue(value), number);
        QCOMPARE(report::isNumber(value), number); // the expressions ask the same test
    }
};

QTEST_GUILESS_MAIN(TestNumberType)
#include "tst_number_type.moc"
