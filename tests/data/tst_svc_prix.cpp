// Prices, VAT and stamp duty: the rules every screen shares.
#include "data/U_Data1_Prix.h"
#include "platform/db/Dataset.h"
#include <QtTest>

using korvel::Money;
using namespace korvel::data;

class TstPrix : public QObject {
    Q_OBJECT
private slots:
    void droitTimbre_data() {
        QTest::addColumn<QString>("montant");
        QTest::addColumn<QString>("timbre");
        QTest::newRow("300.00") << "300.00"
                                << "0";
        QTest::newRow("300.01 minimum") << "300.01"
                                        << "5";
        QTest::newRow("499.99 minimum") << "499.99"
                                        << "5";
        QTest::newRow("550.00 half up") << "550.00"
                                        << "6";
        QTest::newRow("549.99") << "549.99"
                                << "5";
        QTest::newRow("30000.00") << "30000.00"
                                  << "300";
        QTest::newRow("30000.01") << "30000.01"
                                  << "450";
        QTest::newRow("100000.00") << "100000.00"
                                   << "1500";
        QTest::newRow("100000.01") << "100000.01"
                                   << "2000";
        QTest::newRow("negative") << "-5000"
                                  << "0";
    }
    void droitTimbre() {
        QFETCH(QString, montant);
        QFETCH(QString, timbre);
        QCOMPARE(Droit_Timbre(Money::parse(montant)).toPlainString(), timbre);
    }

    // The base of a document is Net + VAT; with rate 0 the net is the base.
    void ttcStamp_data() {
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("timbre");
        QTest::addColumn<QString>("ttc");
        const QDate d2024(2024, 12, 31), d2025(2025, 3, 1);
        QTest::newRow("1950 even up") << "1950.00"
                                      << "Espece" << d2024 << "20"
                                      << "1970";
        QTest::newRow("1850 even down, below 20") << "1850.00"
                                                  << "Espece" << d2024 << "0"
                                                  << "1850";
        QTest::newRow("2050 even down") << "2050.00"
                                        << "Espece" << d2024 << "20"
                                        << "2070";
        QTest::newRow("1500000 cap") << "1500000.00"
                                     << "Espece" << d2024 << "10000"
                                     << "1510000";
        QTest::newRow("Cheque") << "1950.00"
                                << "Cheque" << d2024 << "0"
                                << "1950";
        QTest::newRow("trailing blank") << "1950.00"
                                        << "Espece " << d2024 << "0"
                                        << "1950";
        QTest::newRow("underscore") << "1950.00"
                                    << "Espece_" << d2024 << "0"
                                    << "1950";
        QTest::newRow("lower case") << "1950.00"
                                    << "espece" << d2025 << "0"
                                    << "1950";
        QTest::newRow("2025 rule") << "1190.00"
                                   << "Espece" << d2025 << "12"
                                   << "1202";
        QTest::newRow("2025 cheque") << "1190.00"
                                     << "Cheque" << d2025 << "0"
                                     << "1190";
        QTest::newRow("first day of 2025") << "1950.00"
                                           << "Espece" << QDate(2025, 1, 1) << "20"
                                           << "1970";
    }
    void ttcStamp() {
        QFETCH(QString, net);
        QFETCH(QString, mode);
        QFETCH(QDate, date);
        QFETCH(QString, timbre);
        QFETCH(QString, ttc);
        const TTotauxTTC t = TTC(Money::parse(net), Money(), Money(), mode, QDateTime(date, QTime(10, 0)));
        QCOMPARE(t.TIMBRE1.toPlainString(), timbre);
        QCOMPARE(t.TTC.toPlainString(), ttc);
    }

    void ttcWorkedExample() {
        const TTotauxTTC t = TTC(Money::fromInt(1000), Money(), Money::fromInt(19), QStringLiteral("Espece"),
                                 QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
        QCOMPARE(t.HT, Money::fromInt(1000));
        QCOMPARE(t.TVA, Money::fromInt(190));
        QCOMPARE(t.TIMBRE1, Money::fromInt(12));
        QCOMPARE(t.TTC, Money::fromInt(1202));
    }

    void ttcDiscountAndCents() {
        // Net 999.99 after a discount of 100, rate 19: VAT 189.9981 -> 190.00 (cents, half away).
        const TTotauxTTC t = TTC(Money::parse("999.99"), Money::fromInt(100), Money::fromInt(19),
                                 QStringLiteral("Cheque"), QDateTime(QDate(2025, 6, 1), QTime()));
        QCOMPARE(t.HT, Money::parse("1099.99"));
        QCOMPARE(t.Remise1, Money::fromInt(100));
        QCOMPARE(t.TVA, Money::parse("190.00"));
        QCOMPARE(t.TTC, Money::parse("1189.99"));
        // 0.05 x 9 % = 0.0045 -> 0.00; 0.50 x 9 % = 0.045 -> 0.05 (a half goes away from zero).
        QCOMPARE(TTC(Money::parse("0.05"), Money(), Money::fromInt(9), {}, {}).TVA, Money());
        QCOMPARE(TTC(Money::parse("0.50"), Money(), Money::fromInt(9), {}, {}).TVA, Money::parse("0.05"));
    }

    // Totals past what an amount holds are refused, not wrapped around to another figure.
    void ttcOutOfRange_data() {
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("taux");
        QTest::newRow("net and VAT") << "900000000000000"
                                     << "19";
        QTest::newRow("rate") << "2500"
                              << "100000000000000";
    }
    void ttcOutOfRange() {
        QFETCH(QString, net);
        QFETCH(QString, taux);
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, TTC(Money::parse(net), Money(), Money::parse(taux),
                                                          QStringLiteral("Cheque"), QDateTime()));
        // Just below the limit the totals are exact.
        const TTotauxTTC t = TTC(Money::parse("700000000000000"), Money(), Money::fromInt(19),
                                 QStringLiteral("Cheque"), QDateTime());
        QCOMPARE(t.TTC, Money::parse("833000000000000"));
    }

    void numPrix_data() {
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<int>("num");
        QTest::newRow("blanks, lower case, one digit") << " prix_3 " << 3;
        QTest::newRow("two digits") << "Prix_07" << 7;
        QTest::newRow("ten") << "PRIX_10" << 10;
        QTest::newRow("eleven") << "Prix_11" << 0;
        QTest::newRow("zero") << "Prix_00" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("other") << "Gros" << 0;
    }
    void numPrix() {
        QFETCH(QString, categorie);
        QFETCH(int, num);
        QCOMPARE(Num_Prix(categorie), num);
    }

    void libellesFromSettingsRow() {
        korvel::db::Dataset sp;
        sp.addField(QStringLiteral("Libelle_Prix_01"), QMetaType::fromType<QString>());
        sp.addField(QStringLiteral("Libelle_Prix_04"), QMetaType::fromType<QString>());
        sp.addField(QStringLiteral("Nombre_Prix"), QMetaType::fromType<int>());
        sp.addField(QStringLiteral("Prix_01"), QMetaType::fromType<korvel::Money>());
        sp.addField(QStringLiteral("Prix_03"), QMetaType::fromType<korvel::Money>());
        sp.CreateDataSet();
        sp.Append();
        sp.FieldByName(QStringLiteral("Libelle_Prix_01"))->setValue(QStringLiteral("  Gros "));
        sp.FieldByName(QStringLiteral("Libelle_Prix_04"))->setValue(QStringLiteral("   "));
        sp.FieldByName(QStringLiteral("Nombre_Prix"))->setValue(14);
        sp.FieldByName(QStringLiteral("Prix_01"))->setValue(QVariant::fromValue(Money::parse("12.5")));
        sp.Post();
        QCOMPARE(Libelle_Prix(sp, 1), QStringLiteral("Gros"));
        QCOMPARE(Libelle_Prix(sp, 4), QStringLiteral("Prix_04"));
        QCOMPARE(Libelle_Prix(sp, 9), QStringLiteral("Prix_09")); // no such field
        QCOMPARE(Prix_Utilises(sp), 10);
        QCOMPARE(Prix_Utilises(0), 1);
        QCOMPARE(Prix_Utilises(4), 4);
        const TPrixVente p = Prix_De(sp, QStringLiteral("Prix_"));
        QCOMPARE(p[0], Money::parse("12.5"));
        QCOMPARE(p[2], Money()); // null
        QCOMPARE(p[9], Money()); // missing
    }

    void methodes() {
        QVERIFY(Mode_Lots(QStringLiteral("LOT")));
        QVERIFY(!Mode_Lots(QStringLiteral("Lots")));
        QCOMPARE(Nom_Methode(QStringLiteral("prix moyen")), QStringLiteral("Prix moyen"));
        QCOMPARE(Nom_Methode(QStringLiteral("Dernier Prix")), QStringLiteral("Dernier prix"));
        QCOMPARE(Nom_Methode(QStringLiteral("lot")), QStringLiteral("Lot"));
        QCOMPARE(Libelle_Valorisation(QStringLiteral("Lot")), QStringLiteral("Coût des lots sortis"));
        QCOMPARE(Libelle_Valorisation(QStringLiteral("Prix Moyen")), QStringLiteral("CMUP (SCF)"));
        QCOMPARE(Prix_Info_Utilise(QStringLiteral("Dernier Prix")), QStringLiteral("Prix_Dernier"));
        QCOMPARE(Prix_Info_Utilise(QStringLiteral("PRIX MOYEN")), QStringLiteral("Prix_CMUP"));
        QCOMPARE(Prix_Info_Utilise(QStringLiteral("Lot")), QString());
        QCOMPARE(Format_Deux_Chiffres(3), QStringLiteral("03"));
    }

    void fibonacciAndRatio() {
        QCOMPARE(Get_Fibonacci(0), 0);
        QCOMPARE(Get_Fibonacci(1), 1);
        QCOMPARE(Get_Fibonacci(2), 1);
        QCOMPARE(Get_Fibonacci(10), 55);
        QCOMPARE(Get_Fibonacci(90), Q_INT64_C(2880067194370816120));
        QVERIFY(qAbs(double(Get_Golden_Ratio() - Get_Golden_Ratio_Derect())) < 1e-15);
    }

    void prixInfoElargir_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("with Qte_Min")
            << "SELECT Ref, Qte_Min, Prix_Achat, Prix_01 FROM Article"
            << "SELECT Ref, Qte_Min, Prix_Achat, Prix_Dernier, Prix_CMUP, Prix_01 FROM Article";
        QTest::newRow("Prix_Achat only")
            << "SELECT Ref, Prix_Achat, Qte FROM Article"
            << "SELECT Ref, Prix_Achat, Prix_Dernier, Prix_CMUP, Qte FROM Article";
        QTest::newRow("already") << "SELECT Prix_Dernier, Prix_Achat, Qte FROM Article"
                                 << "SELECT Prix_Dernier, Prix_Achat, Qte FROM Article";
        QTest::newRow("cannot") << "SELECT Ref FROM Article"
                                << "";
    }
    void prixInfoElargir() {
        QFETCH(QString, sql);
        QFETCH(QString, attendu);
        QCOMPARE(Prix_Info_Elargir(sql), attendu);
    }

    void operationTtcLotText() {
        const QString d = Operation_TTC_Design();
        QVERIFY(d.startsWith(QLatin1Char('(')));
        QVERIFY(d.endsWith(QLatin1String(") B1")));
        QCOMPARE(d.count(QStringLiteral("(o.Net_a_payer * sp.Taxe_Tva / 100.0)")), 2);
    }
};

QTEST_GUILESS_MAIN(TstPrix)
#include "tst_svc_prix.moc"
