// The lot dialog's writes: the value sent for one price, and the rights that let
// prices and cost change through the lot procedures.
#include "catalogue/U_Lot_Prix.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>

using namespace korvel;
using korvel::catalogue::TCle_Lot;
using korvel::catalogue::TLot_Prix;
using korvel::test::TestDb;

Q_DECLARE_METATYPE(std::optional<korvel::Money>)

class TestLotPrix : public QObject {
    Q_OBJECT
private slots:
    void valueSentForOnePrice_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("emptied");
        QTest::addColumn<int>("typed");
        QTest::addColumn<std::optional<Money>>("expected");
        QTest::newRow("not shown = unchanged") << false << false << 520 << std::optional(TLot_Prix::Garder);
        QTest::newRow("same value = unchanged") << true << false << 500 << std::optional(TLot_Prix::Garder);
        QTest::newRow("changed = that price") << true << false << 520 << std::optional(Money::fromInt(520));
        QTest::newRow("0 = follows the article") << true << false << 0 << std::optional<Money>();
        QTest::newRow("empty = follows the article") << true << true << 0 << std::optional<Money>();
    }
    void valueSentForOnePrice() {
        QFETCH(bool, shown);
        QFETCH(bool, emptied);
        QFETCH(int, typed);
        QTEST(TLot_Prix::Valeur_Prix_Lot(shown, emptied, Money::fromInt(typed), Money::fromInt(500)),
              "expected");
    }

    void rightsDecideWhatChanges_data() {
        QTest::addColumn<bool>("prices");
        QTest::addColumn<bool>("cost");
        QTest::newRow("both rights") << true << true;
        QTest::newRow("prices only") << true << false;
        QTest::newRow("cost only") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void rightsDecideWhatChanges() {
        QFETCH(bool, prices);
        QFETCH(bool, cost);
        TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec("INSERT INTO Article (Ref, Designation, Qte) VALUES ('L', 'LOT', 0)");
        c.exec("INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte, Prix_01, Prix_02) "
               "VALUES ('L', 'L1', '2030-01-01', 10, 0, 4, 50, 60)");
        c.exec("UPDATE Article SET Qte = 4 WHERE Ref = 'L'");
        const TCle_Lot avant{"L1", QDate(2030, 1, 1), Money::fromInt(10), Money()};
        TCle_Lot apres = avant;
        apres.Prix_Achat = Money::fromInt(12);
        std::array<std::optional<Money>, 10> p;
        p.fill(TLot_Prix::Garder);
        p[0] = Money::fromInt(55);
        p[1] = std::nullopt;
        TLot_Prix::Enregistrer(c, "L", avant, apres, Money::fromInt(4), p, prices, cost, "U");
        const db::Result r =
            c.exec("SELECT Prix_Achat, Prix_01, Prix_02, Qte FROM Article_Lot WHERE Ref = 'L'");
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(Money::fromVariant(r.value(0, 0)), Money::fromInt(cost ? 12 : 10));
        QCOMPARE(Money::fromVariant(r.value(0, 1)), Money::fromInt(prices ? 55 : 50));
        QCOMPARE(r.value(0, 2).isNull(), prices);
        QCOMPARE(Money::fromVariant(r.value(0, 3)), Money::fromInt(4));
    }

    // A refused write changes nothing of the lot.
    void vanishedLotChangesNothing() {
        TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec("INSERT INTO Article (Ref, Designation, Qte) VALUES ('L', 'LOT', 0)");
        const TCle_Lot gone{"NONE", QDate(2030, 1, 1), Money(), Money()};
        std::array<std::optional<Money>, 10> p;
        p.fill(Money::fromInt(1));
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 TLot_Prix::Enregistrer(c, "L", gone, gone, Money(), p, true, true, "U"));
        QCOMPARE(c.scalar("SELECT count(*) FROM Article_Lot WHERE Ref = 'L'").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLotPrix)
#include "tst_lot_prix.moc"
