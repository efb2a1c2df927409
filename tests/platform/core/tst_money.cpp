#include "platform/core/Money.h"
#include <QtTest>

using korvel::Money;
using korvel::Rounding;

class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("integer") << "12" << qint64(120000);
        QTest::newRow("comma") << "1234,5" << qint64(12345000);
        QTest::newRow("grouped") << "-1 234.56" << qint64(-12345600);
        QTest::newRow("fifth digit up") << "0.00005" << qint64(1);
        QTest::newRow("fifth digit down") << "0.00004" << qint64(0);
        QTest::newRow("negative half away") << "-2.00005" << qint64(-20001);
        QTest::newRow("leading plus") << "+3.1" << qint64(31000);
        QTest::newRow("largest") << "922337203685477.5807" << std::numeric_limits<qint64>::max();
        QTest::newRow("largest, dropped digit down")
            << "922337203685477.58074" << std::numeric_limits<qint64>::max();
        QTest::newRow("most negative") << "-922337203685477.5807" << -std::numeric_limits<qint64>::max();
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(qint64, raw);
        QCOMPARE(Money::parse(text).raw(), raw);
    }
    void refusesGarbage_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("exponent") << "12e3";
        QTest::newRow("two separators") << "1.2.3";
        QTest::newRow("letters") << "abc";
        QTest::newRow("sign only") << "-";
        QTest::newRow("overflow") << "99999999999999999999";
        QTest::newRow("one past the largest") << "922337203685477.5808";
        QTest::newRow("one past the most negative") << "-922337203685477.5808";
        QTest::newRow("rounded past the largest") << "922337203685477.58075";
        QTest::newRow("largest units plus one") << "922337203685478";
        QTest::newRow("far past, negative") << "-999999999999999.9999";
        QTest::newRow("comma grouping and point") << "1,234.50";
        QTest::newRow("exponent, small") << "1e3";
        QTest::newRow("full-width digits") << QString::fromUtf8("\uFF11\uFF12\uFF13");
    }
    void refusesGarbage() {
        QFETCH(QString, text);
        QVERIFY(!Money::tryParse(text).has_value());
    }
    void rounding_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("half away up") << "2.125" << 2 << int(Rounding::HalfAwayFromZero) << "2.13";
        QTest::newRow("half away negative") << "-2.125" << 2 << int(Rounding::HalfAwayFromZero) << "-2.13";
        QTest::newRow("half even down") << "2.125" << 2 << int(Rounding::HalfEven) << "2.12";
        QTest::newRow("half even up") << "2.135" << 2 << int(Rounding::HalfEven) << "2.14";
        QTest::newRow("half even above half") << "2.1251" << 2 << int(Rounding::HalfEven) << "2.13";
        QTest::newRow("toward zero") << "-2.129" << 2 << int(Rounding::TowardZero) << "-2.12";
        QTest::newRow("units") << "1949.5" << 0 << int(Rounding::HalfAwayFromZero) << "1950";
    }
    void rounding() {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QCOMPARE(Money::parse(value).round(decimals, Rounding(mode)).toString(decimals), expected);
    }
    void arithmeticKeepsFourDecimals() {
        QCOMPARE((Money::parse("0.1") + Money::parse("0.2")).toPlainString(), QString("0.3"));
        QCOMPARE(Money::parse("1000").mul(Money::parse("0.19")).toString(2), QString("190.00"));
        QCOMPARE(Money::parse("10").div(Money::parse("3")).toString(4), QString("3.3333"));
        QCOMPARE(Money::parse("2").div(Money::parse("3")).toString(4), QString("0.6667"));
        QCOMPARE(Money::parse("-0.00005").toPlainString(), QString("-0.0001"));
        QVERIFY_THROWS_EXCEPTION(std::domain_error, Money::parse("1").div(Money()));
    }
    void fromVariant() {
        korvel::registerCoreMetaTypes();
        QCOMPARE(Money::fromVariant(QVariant()).raw(), 0);
        QCOMPARE(Money::fromVariant(QVariant::fromValue(korvel::Decimal{"12.3400"})).toPlainString(),
                 QString("12.34"));
        QCOMPARE(Money::fromVariant(QVariant(7)).toPlainString(), QString("7"));
        QCOMPARE(Money::fromVariant(QVariant(0.1)).toPlainString(), QString("0.1"));
        QCOMPARE(QVariant::fromValue(Money::parse("5.5")).toString(), QString("5.5"));
    }
};

QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
