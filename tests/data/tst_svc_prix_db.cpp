// Totals of lot-priced documents, the header query with stamp, lot sale prices and the
// company settings read by the data services, on the real schema.
#include "data/U_Data1_Prix.h"
#include "data/U_Nombres.h"
#include "data/U_Recherche.h"
#include "tests/data/sql/DocFixture.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>

using namespace korvel;
using namespace korvel::data;
using korvel::test::DocFixture;
using korvel::test::TestDb;

class TstSvcPrixDb : public QObject {
    Q_OBJECT
private slots:
    void lotFactureTwoRates() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        const int cf = splitSaleTwoRates(f);
        TLotFacture L;
        QVERIFY(Lot_Facture(db.conn(), "C", "F", cf, Money(), L));
        QCOMPARE(L.Taux, QStringLiteral("TVA 9% + 19%"));
        QCOMPARE(L.T9, Money::parse("24.77"));
        QCOMPARE(L.T19, Money::parse("15.97"));
        QCOMPARE(L.TVA, Money::parse("40.74"));
        QVERIFY(L.TTC);
        QCOMPARE(L.HT, Money::parse("359.26")); // prices include VAT: 400 - 40.74

        TTotauxTTC t;
        QVERIFY(
            TTC_Lot(db.conn(), "C", "F", cf, Money(), "Espece", QDateTime(QDate(2025, 6, 1), QTime()), t));
        QCOMPARE(t.HT, Money::parse("359.26"));
        QCOMPARE(t.TVA, Money::parse("40.74"));
        QCOMPARE(t.TIMBRE1, Money::fromInt(5)); // 400 in cash: the minimum
        QCOMPARE(t.TTC, Money::fromInt(405));
    }

    void lotFactureByArticleRate() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        const int cf = splitSaleTwoRates(f);
        db.conn().exec("UPDATE Article SET Taxe_tva = 19 WHERE Ref = 'T1'");
        TLotFacture L;
        QVERIFY(Lot_Facture(db.conn(), "C", "F", cf, Money::fromInt(40), L, true));
        // 400 less the discount of 40, VAT included at 19 %: 360 x 19 / 119 = 57.48.
        QCOMPARE(L.Taux, QStringLiteral("TVA 19%"));
        QCOMPARE(L.TVA, Money::parse("57.48"));
        QCOMPARE(L.T19, Money::parse("57.48"));
        QCOMPARE(L.HT, Money::parse("302.52"));
    }

    void outsideLotPeriods() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.article("P1", "10", "5");
        const int cf = f.document("C", "F", {{"P1", "2", "5", "50"}});
        TLotFacture L;
        L.Taux = "x";
        QVERIFY(!Lot_Facture(db.conn(), "C", "F", cf, Money(), L));
        QCOMPARE(L.Taux, QString());
        TTotauxTTC t{Money::fromInt(1), Money::fromInt(2), Money::fromInt(3), Money::fromInt(4),
                     Money::fromInt(5)};
        QVERIFY(!TTC_Lot(db.conn(), "C", "F", cf, Money(), "Espece", QDateTime::currentDateTime(), t));
        QCOMPARE(t.HT, Money::fromInt(1));
        QCOMPARE(t.TTC, Money::fromInt(5));
    }

    // The header query computes the stamp in SQL, halves away from zero and no minimum.
    void operationTtcQuery_data() {
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("timbre");
        QTest::newRow("2024 1950: 19.5 away from zero") << "1950"
                                                        << "2024-12-31"
                                                        << "Espece"
                                                        << "20.0000";
        QTest::newRow("2024 1850: below 20") << "1850"
                                             << "2024-12-31"
                                             << "Espece"
                                             << "0.0000";
        QTest::newRow("2025 400: no minimum") << "400"
                                              << "2025-02-01"
                                              << "Espece"
                                              << "4.0000";
        QTest::newRow("2025 30000.01") << "30000.01"
                                       << "2025-02-01"
                                       << "Espece"
                                       << "450.0000";
        QTest::newRow("cheque") << "1950"
                                << "2025-02-01"
                                << "Cheque"
                                << "0.0000";
    }
    void operationTtcQuery() {
        QFETCH(QString, net);
        QFETCH(QString, date);
        QFETCH(QString, mode);
        QFETCH(QString, timbre);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        db.conn().exec("UPDATE Societe_Parametres SET Taxe_Tva = 0");
        f.article("X");
        // The header's net follows its lines.
        const int cf = f.document("C", "F", {{"X", "1", "0", net}});
        db.conn().exec("UPDATE Operation SET Date_Op = :d::timestamp, Mode_Reglement = :m "
                       "WHERE F_C = 'C' AND Op = 'F' AND Num = :k",
                       {{"d", date}, {"m", mode}, {"k", cf}});
        QCOMPARE(Money::fromVariant(db.conn().scalar("SELECT Net_a_payer FROM Operation WHERE F_C = 'C' AND "
                                                     "Op = 'F' AND Num = :k",
                                                     {{"k", cf}})),
                 Money::parse(net));
        const QString texte = Appliquer_TTC_Lot(db.conn(), "Prix Moyen");
        QCOMPARE(texte, Operation_TTC_Design());
        const db::Result r =
            db.conn().exec("SELECT TIMBRE::text, Net_a_payer::text, Net_a_payer_HT::text FROM " + texte +
                               " WHERE F_C = 'C' AND Op = 'F' AND Num = :k",
                           {{"k", cf}});
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 0).toString(), timbre);
        QCOMPARE(Money::fromVariant(r.value(0, 1)), Money::parse(net) + Money::parse(timbre));
    }

    void operationTtcLotVariant() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        const int cf = splitSaleTwoRates(f);
        const QString texte = Appliquer_TTC_Lot(db.conn(), "Lot");
        QVERIFY(texte.contains("F_Op_TVA_Ajout(o.F_C, o.Op, o.Num, o.Net_a_payer)"));
        QVERIFY(!texte.contains("sp.Taxe_Tva / 100.0"));
        // Prices include VAT: nothing is added on top of the net.
        QCOMPARE(db.conn()
                     .scalar("SELECT TVA::text FROM " + texte + " WHERE F_C = 'C' AND Op = 'F' AND Num = :k",
                             {{"k", cf}})
                     .toString(),
                 QStringLiteral("0.0000"));
        // A method that changed once keeps the lot variant after leaving the lot mode.
        db.conn().exec("INSERT INTO Methode_Changement (Date_Effet, Ancienne, Nouvelle) "
                       "VALUES (now(), 'Lot', 'Prix Moyen')");
        QCOMPARE(Appliquer_TTC_Lot(db.conn(), "Prix Moyen"), texte);
    }

    void lotSalePrices() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode("Lot");
        f.article("L1");
        db.conn().exec("UPDATE Article SET Prix_01 = 100, Prix_02 = 90 WHERE Ref = 'L1'");
        f.lot("L1", "OLD", "2026-01-31", "2", "10", "0");
        f.lot("L1", "NEW", "2027-01-31", "2", "10", "0");
        db.conn().exec("UPDATE Article_Lot SET Prix_02 = 80 WHERE Ref = 'L1' AND N_Lot = 'OLD'");
        db.conn().exec("UPDATE Article_Lot SET Prix_02 = 70 WHERE Ref = 'L1' AND N_Lot = 'NEW'");
        TPrixVente p{};
        p[1] = Money::fromInt(1);
        Money vente = Money::fromInt(-1);
        Appliquer_Prix_Lot(db.conn(), "Lot", false, "L1", "Prix_02", p, vente);
        QCOMPARE(p[1], Money::fromInt(1)); // lots carry no prices of their own
        Appliquer_Prix_Lot(db.conn(), "Lot", true, "L1", "Prix_02", p, vente);
        QCOMPARE(p[1], Money::fromInt(80)); // the lot that leaves first
        QCOMPARE(p[0], Money::fromInt(100));
        QCOMPARE(vente, Money::fromInt(80));
    }

    void decimalPlaces() {
        TestDb db(test::schemaTemplate());
        setNbDecimales(2);
        int appels = 0;
        setQuatreDecimalesHandler([&]() { ++appels; });
        SaveDecimalPlaces(db.conn(), 4);
        LoadDecimalPlaces(&db.conn());
        QCOMPARE(NbDecimales(), 4);
        QCOMPARE(appels, 1);
        SaveDecimalPlaces(db.conn(), 3);
        QCOMPARE(db.conn().scalar("SELECT max(Nb_Decimales) FROM Societe_Parametres").toInt(), 2);
        LoadDecimalPlaces(&db.conn());
        QCOMPARE(NbDecimales(), 2);
        setQuatreDecimalesHandler({});
    }

    void refOrOption() {
        TestDb db(test::schemaTemplate());
        TRechRefOR o;
        db.conn().exec("UPDATE Societe_Parametres SET OCR = '0'");
        QVERIFY(!o.Relire_Rech_Ref_OR(db.conn()));
        QCOMPARE(o.Colonnes_Exclues_Recherche(), QStringLiteral("Ref_OR,Ref_OB,Ref_OX,Code_Barre"));
        db.conn().exec("UPDATE Societe_Parametres SET OCR = '1'");
        QVERIFY(o.Relire_Rech_Ref_OR(db.conn()));
        QCOMPARE(o.Colonnes_Exclues_Recherche(), QString());
    }
};

QTEST_GUILESS_MAIN(TstSvcPrixDb)
#include "tst_svc_prix_db.moc"
