// Decimal places of amounts and amounts in French words.
#include "data/U_Nombres.h"
#include <QtTest>

using korvel::Decimal;
using korvel::Money;
using namespace korvel::data;

class TstNombres : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { setNbDecimales(2); }

    void integers_data() {
        QTest::addColumn<quint64>("n");
        QTest::addColumn<QString>("mots");
        QTest::newRow("0") << quint64(0) << "zéro";
        QTest::newRow("1") << quint64(1) << "un";
        QTest::newRow("17") << quint64(17) << "dix-sept";
        QTest::newRow("21") << quint64(21) << "vingt et un";
        QTest::newRow("22") << quint64(22) << "vingt-deux";
        QTest::newRow("61") << quint64(61) << "soixante et un";
        QTest::newRow("70") << quint64(70) << "soixante-dix";
        QTest::newRow("71") << quint64(71) << "soixante et onze";
        QTest::newRow("79") << quint64(79) << "soixante-dix-neuf";
        QTest::newRow("80") << quint64(80) << "quatre-vingts";
        QTest::newRow("81") << quint64(81) << "quatre-vingt-un";
        QTest::newRow("90") << quint64(90) << "quatre-vingt-dix";
        QTest::newRow("91") << quint64(91) << "quatre-vingt-onze";
        QTest::newRow("100") << quint64(100) << "cent";
        QTest::newRow("180") << quint64(180) << "cent quatre-vingts";
        QTest::newRow("200") << quint64(200) << "deux cents";
        QTest::newRow("201") << quint64(201) << "deux cent un";
        QTest::newRow("1000") << quint64(1000) << "mille";
        QTest::newRow("1001") << quint64(1001) << "mille un";
        QTest::newRow("2000") << quint64(2000) << "deux mille";
        QTest::newRow("80000") << quint64(80000) << "quatre-vingt mille";
        QTest::newRow("200000") << quint64(200000) << "deux cent mille";
        QTest::newRow("1000000") << quint64(1000000) << "un million";
        QTest::newRow("2000000") << quint64(2000000) << "deux millions";
        QTest::newRow("200000000") << quint64(200000000) << "deux cents millions";
        QTest::newRow("1000000000") << quint64(1000000000) << "un milliard";
        QTest::newRow("3000000000000") << quint64(3000000000000ULL) << "trois billions";
        QTest::newRow("1234567") << quint64(1234567)
                                 << "un million deux cent trente-quatre mille cinq cent soixante-sept";
    }
    void integers() {
        QFETCH(quint64, n);
        QFETCH(QString, mots);
        QCOMPARE(IntegerToFrenchWords(n), mots);
    }

    void amounts_data() {
        QTest::addColumn<QString>("montant");
        QTest::addColumn<QString>("monnaie");
        QTest::addColumn<QString>("texte");
        QTest::newRow("12.5 Dinars") << "12.5"
                                     << " Dinars"
                                     << "Douze Dinars, et 50 cts.";
        QTest::newRow("no cents") << "80"
                                  << " Dinars"
                                  << "Quatre-vingts Dinars";
        QTest::newRow("negative") << "-3"
                                  << " Dinars"
                                  << "Moins trois Dinars";
        QTest::newRow("cents round half away") << "0.995"
                                               << " DA"
                                               << "Un DA";
        QTest::newRow("zero") << "0"
                              << " DA"
                              << "Zéro DA";
        QTest::newRow("no currency, no cents") << "21.75"
                                               << ""
                                               << " vingt et un";
        QTest::newRow("10^15 - 1")
            << "999999999999999"
            << " DA"
            << "Neuf cent quatre-vingt-dix-neuf billions neuf cent quatre-vingt-dix-neuf "
               "milliards neuf cent quatre-vingt-dix-neuf millions neuf cent "
               "quatre-vingt-dix-neuf mille neuf cent quatre-vingt-dix-neuf DA";
    }
    void amounts() {
        QFETCH(QString, montant);
        QFETCH(QString, monnaie);
        QFETCH(QString, texte);
        bool refuse = false;
        QCOMPARE(AmountToFrenchWords(Decimal{montant}, monnaie, [&](const QString&) { refuse = true; }),
                 texte);
        QVERIFY(!refuse);
    }

    void moneyOverload() {
        QCOMPARE(AmountToFrenchWords(Money::parse("1201.05"), QStringLiteral(" Dinars")),
                 QStringLiteral("Mille deux cent un Dinars, et 05 cts."));
    }

    void refused() {
        QString message;
        QCOMPARE(AmountToFrenchWords(Decimal{QStringLiteral("1000000000000000")}, QStringLiteral(" DA"),
                                     [&](const QString& m) { message = m; }),
                 QString());
        QCOMPARE(message, QStringLiteral("Valeur incorrecte "));
        message.clear();
        QCOMPARE(AmountToFrenchWords(Decimal{QStringLiteral("999999999999999.995")}, QStringLiteral(" DA"),
                                     [&](const QString& m) { message = m; }),
                 QString());
        QCOMPARE(message, QStringLiteral("Valeur incorrecte "));
    }

    void fourDecimalsCents() {
        // With four decimals shown, the cents are the first two digits, not rounded.
        setNbDecimales(4);
        QCOMPARE(AmountToFrenchWords(Decimal{QStringLiteral("1.0099")}, QStringLiteral(" DA")),
                 QStringLiteral("Un DA"));
        setNbDecimales(2);
        QCOMPARE(AmountToFrenchWords(Decimal{QStringLiteral("1.0099")}, QStringLiteral(" DA")),
                 QStringLiteral("Un DA, et 01 cts."));
    }

    void adjustFormat_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("2 unchanged") << 2 << ",0.00"
                                     << ",0.00";
        QTest::newRow("4 ,0.00") << 4 << ",0.00"
                                 << ",0.0000";
        QTest::newRow("4 %2.2n") << 4 << "%2.2n"
                                 << "%2.4n";
        QTest::newRow("4 %2.2f") << 4 << "%2.2f DA"
                                 << "%2.4f DA";
        QTest::newRow("4 already") << 4 << ",0.0000;-,0.00"
                                   << ",0.0000;-,0.00";
        QTest::newRow("4 report") << 4 << "### ### ### ###.00"
                                  << "### ### ### ###.0000";
    }
    void adjustFormat() {
        QFETCH(int, decimales);
        QFETCH(QString, format);
        QFETCH(QString, attendu);
        setNbDecimales(decimales);
        QCOMPARE(AdjustFormatForDecimals(format), attendu);
    }

    void onlyTwoOrFour() {
        setNbDecimales(3);
        QCOMPARE(NbDecimales(), 2);
        setNbDecimales(4);
        QCOMPARE(NbDecimales(), 4);
        LoadDecimalPlaces(nullptr); // nothing to read: unchanged
        QCOMPARE(NbDecimales(), 4);
    }
};

QTEST_GUILESS_MAIN(TstNombres)
#include "tst_svc_nombres.moc"
