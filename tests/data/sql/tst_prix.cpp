// Prices, taxes, stamp duty and lot editing on the real schema.
#include "tests/data/sql/DocFixture.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>

using namespace korvel;
using korvel::test::DocFixture;
using korvel::test::Line;
using korvel::test::TestDb;

namespace {

int errorOf(const std::function<void()>& f, QString* text = nullptr) {
    try {
        f();
    } catch (const db::DbError& e) {
        if (text) *text = e.message();
        return e.number();
    }
    return 0;
}

} // namespace

class TestPrix : public QObject {
    Q_OBJECT
private slots:
    void timbre_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("ttc");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("timbre");
        QTest::newRow("2025: 300") << "2025-06-01"
                                   << "300"
                                   << "Espece"
                                   << "0.00";
        QTest::newRow("2025: 301") << "2025-06-01"
                                   << "301"
                                   << "Espece"
                                   << "5.00";
        QTest::newRow("2025: 30000 at 1 %") << "2025-06-01"
                                            << "30000"
                                            << "Espece"
                                            << "300.00";
        QTest::newRow("2025: 30001 at 1.5 %") << "2025-06-01"
                                              << "30001"
                                              << "Espece"
                                              << "450.00";
        QTest::newRow("2025: 50000") << "2025-06-01"
                                     << "50000"
                                     << "Espece"
                                     << "750.00";
        QTest::newRow("2025: 100000 at 1.5 %") << "2025-06-01"
                                               << "100000"
                                               << "Espece"
                                               << "1500.00";
        QTest::newRow("2025: 100001 at 2 %") << "2025-06-01"
                                             << "100001"
                                             << "Espece"
                                             << "2000.00";
        QTest::newRow("2025: 150050") << "2025-06-01"
                                      << "150050"
                                      << "Espece"
                                      << "3001.00";
        QTest::newRow("first day of 2025") << "2025-01-01 00:00:00"
                                           << "301"
                                           << "Espece"
                                           << "5.00";
        QTest::newRow("2024: 1999") << "2024-06-01"
                                    << "1999"
                                    << "Espece"
                                    << "20.00";
        QTest::newRow("2024: 1949") << "2024-06-01"
                                    << "1949"
                                    << "Espece"
                                    << "0.00";
        QTest::newRow("2024: 1950 rounds up") << "2024-06-01"
                                              << "1950"
                                              << "Espece"
                                              << "20.00";
        QTest::newRow("2024: 2000000") << "2024-06-01"
                                       << "2000000"
                                       << "Espece"
                                       << "10000.00";
        QTest::newRow("last day of 2024") << "2024-12-31 23:59:59"
                                          << "301"
                                          << "Espece"
                                          << "0.00";
        QTest::newRow("cheque") << "2025-06-01"
                                << "50000"
                                << "Cheque"
                                << "0.00";
        QTest::newRow("cheque 2024") << "2024-06-01"
                                     << "2000000"
                                     << "Cheque"
                                     << "0.00";
        QTest::newRow("cash in any case") << "2025-06-01"
                                          << "50000"
                                          << "espece"
                                          << "750.00";
    }
    void timbre() {
        QFETCH(QString, date);
        QFETCH(QString, ttc);
        QFETCH(QString, mode);
        QFETCH(QString, timbre);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        QCOMPARE(f.text("SELECT F_Timbre(:d::timestamp, :t::numeric, :m)::text",
                        {{"d", date}, {"t", ttc}, {"m", mode}}),
                 timbre);
    }

    void lotSalePrices_data() {
        QTest::addColumn<int>("lotTtc");
        QTest::addColumn<QString>("lotPrix");
        QTest::addColumn<QString>("articlePrix");
        QTest::addColumn<QString>("marge");
        QTest::addColumn<QString>("prix");
        QTest::newRow("margin on the price with VAT") << 1 << "NULL"
                                                      << "0"
                                                      << "20"
                                                      << "142.8000";
        QTest::newRow("margin on the price without VAT") << 0 << "NULL"
                                                         << "0"
                                                         << "20"
                                                         << "120.0000";
        QTest::newRow("the lot's own price") << 1 << "150"
                                             << "99"
                                             << "20"
                                             << "150.0000";
        QTest::newRow("the article's price") << 1 << "0"
                                             << "99"
                                             << "20"
                                             << "99.0000";
        QTest::newRow("no margin") << 1 << "NULL"
                                   << "0"
                                   << "0"
                                   << "NULL";
    }
    void lotSalePrices() {
        QFETCH(int, lotTtc);
        QFETCH(QString, lotPrix);
        QFETCH(QString, articlePrix);
        QFETCH(QString, marge);
        QFETCH(QString, prix);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        auto& c = db.conn();
        c.exec("UPDATE Societe_Parametres SET PRIX_LOT_TTC = :t, Marge_Prix_01 = :m::numeric",
               {{"t", lotTtc}, {"m", marge}});
        f.article("V1");
        c.exec("UPDATE Article SET Prix_01 = :p::numeric WHERE Ref = 'V1'", {{"p", articlePrix}});
        f.lot("V1", "A", "2027-01-31", "1", "100", "19");
        c.exec("UPDATE Article_Lot SET Prix_01 = nullif(:p, 'NULL')::numeric WHERE Ref = 'V1'",
               {{"p", lotPrix}});
        QCOMPARE(f.text("SELECT Prix_01::text FROM V_Article_Lot_Prix WHERE Ref = 'V1' AND N_Lot = 'A'"),
                 prix);
        QCOMPARE(f.text("SELECT Qte::text || ' ' || Prix_Achat::text || ' ' || Taxe_tva::text FROM "
                        "V_Article_Lot_Prix "
                        "WHERE Ref = 'V1'"),
                 QString("1.0000 100.0000 19.0000"));
    }

    void lotPriceEdit() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        auto& c = db.conn();
        c.exec("UPDATE Societe_Parametres SET Marge_Prix_10 = 0");
        f.article("V2");
        c.exec("UPDATE Article SET Prix_10 = 77 WHERE Ref = 'V2'");
        f.lot("V2", "A", "2027-01-31", "1", "100", "19");
        c.exec("UPDATE Article_Lot SET Prix_05 = 50, Prix_06 = 60, Prix_07 = 70, Prix_08 = 80, Prix_09 = 90, "
               "Prix_10 = 100 WHERE Ref = 'V2'");
        const QString lot =
            "SELECT string_agg(coalesce(p::text, 'NULL'), ' ' ORDER BY n) FROM Article_Lot, "
            "unnest(ARRAY[Prix_01, Prix_02, Prix_03, Prix_04, Prix_05, Prix_06, Prix_07, Prix_08, "
            "Prix_09, Prix_10]) WITH ORDINALITY AS x(p, n) WHERE Ref = 'V2'";

        c.exec("SELECT P_Lot_Prix_Modifier('V2', 'A', '2027-01-31', 100, 19, 1, 2, 3, 4)");
        QCOMPARE(f.text(lot),
                 QString("1.0000 2.0000 3.0000 4.0000 50.0000 60.0000 70.0000 80.0000 90.0000 100.0000"));

        c.exec("SELECT P_Lot_Prix_Modifier('V2', 'A', '2027-01-31', 100, 19, -1, NULL, -1, -1, -1, -1, -1, "
               "-1, 9, 0)");
        QCOMPARE(f.text(lot),
                 QString("1.0000 NULL 3.0000 4.0000 50.0000 60.0000 70.0000 80.0000 9.0000 NULL"));
        // A cleared level follows the article's price.
        QCOMPARE(f.text("SELECT Prix_10::text FROM V_Article_Lot_Prix WHERE Ref = 'V2'"), QString("77.0000"));

        QString text;
        QCOMPARE(errorOf([&] { c.exec("SELECT P_Lot_Prix_Modifier('V2', 'Z', NULL, 100, 19, 5)"); }, &text),
                 50022);
        QCOMPARE(text, QString("Ce lot n'existe plus. Les prix n'ont pas ete changes."));
    }

    void lotEdit_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("lots");
        QTest::addColumn<QString>("qte");
        QTest::addColumn<QString>("prix");
        QTest::addColumn<int>("journal");
        QTest::newRow("rename onto an existing lot merges")
            << "'A', '2027-01-31', 10, 0, 'B', '2027-01-31', 10, 0, 1"
            << "B=3.0000"
            << "3.0000"
            << "10.0000" << 0;
        QTest::newRow("new identity and quantity") << "'A', '2027-01-31', 10, 0, ' C ', NULL, 16, 0, 4"
                                                   << "B=2.0000 C=4.0000"
                                                   << "6.0000"
                                                   << "14.0000" << 1;
        QTest::newRow("empty name is the no-lot row") << "'A', '2027-01-31', 10, 0, '', NULL, 10, 0, 1"
                                                      << "B=2.0000 _=1.0000"
                                                      << "3.0000"
                                                      << "10.0000" << 0;
        QTest::newRow("quantity 0 deletes the lot") << "'A', '2027-01-31', 10, 0, 'A', '2027-01-31', 10, 0, 0"
                                                    << "B=2.0000"
                                                    << "2.0000"
                                                    << "10.0000" << 1;
    }
    void lotEdit() {
        QFETCH(QString, call);
        QFETCH(QString, lots);
        QFETCH(QString, qte);
        QFETCH(QString, prix);
        QFETCH(int, journal);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.article("E1");
        f.lot("E1", "A", "2027-01-31", "1", "10");
        f.lot("E1", "B", "2027-01-31", "2", "10");
        db.conn().exec("SELECT P_Lot_Modifier('E1', " + call + ", 'ali')");
        QCOMPARE(f.lots("E1"), lots);
        QCOMPARE(f.qte("E1"), qte);
        QCOMPARE(f.prix("E1"), prix);
        QCOMPARE(f.text("SELECT count(*) FROM Article_Modifier_Qte WHERE Ref = 'E1' AND Ancien_Qte = 3 AND "
                        "Nouveaux_Qte = :q::numeric AND utilisateur = 'ali'",
                        {{"q", qte}}),
                 QString::number(journal));
    }

    void lotEditRefusals() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.article("E2");
        f.lot("E2", "A", "2027-01-31", "1", "10");
        QString text;
        QCOMPARE(
            errorOf(
                [&] {
                    db.conn().exec(
                        "SELECT P_Lot_Modifier('E2', 'Z', '2027-01-31', 10, 0, 'B', NULL, 0, 0, 1, 'u')");
                },
                &text),
            50021);
        QCOMPARE(text, QString("Ce lot n'existe plus. Rien n'a ete change."));
        // A negative quantity is refused by the lot guard and nothing changes.
        QCOMPARE(errorOf([&] {
                     db.conn().exec("SELECT P_Lot_Modifier('E2', 'A', '2027-01-31', 10, 0, 'A', "
                                    "'2027-01-31', 10, 0, -2, 'u')");
                 }),
                 50031);
        QCOMPARE(f.lots("E2"), QString("A=1.0000"));
        QCOMPARE(f.qte("E2"), QString("1.0000"));
    }

    void invoiceVat_data() {
        QTest::addColumn<int>("lotTtc");
        QTest::addColumn<QString>("remise");
        QTest::addColumn<QString>("rows");
        QTest::newRow("prices with VAT") << 1 << "NULL"
                                         << "9.0000/1/300.000000/24.77 19.0000/1/100.000000/15.97";
        QTest::newRow("discount of 40") << 1 << "40"
                                        << "9.0000/1/270.000000/22.29 19.0000/1/90.000000/14.37";
        QTest::newRow("prices without VAT") << 0 << "NULL"
                                            << "9.0000/0/300.000000/27.00 19.0000/0/100.000000/19.00";
    }
    void invoiceVat() {
        QFETCH(int, lotTtc);
        QFETCH(QString, remise);
        QFETCH(QString, rows);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        db.conn().exec("UPDATE Societe_Parametres SET PRIX_LOT_TTC = :t", {{"t", lotTtc}});
        const int cf = splitSaleTwoRates(f);
        QCOMPARE(
            f.text("SELECT string_agg(Taux || '/' || TTC || '/' || Net || '/' || TVA, ' ' ORDER BY Taux) "
                   "FROM F_Facture_TVA('C', 'F', :n, nullif(:r, 'NULL')::numeric)",
                   {{"n", cf}, {"r", remise}}),
            rows);
    }

    void documentAmounts() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        const int cf = splitSaleTwoRates(f);
        const QString amounts = "SELECT HT || ' ' || TVA || ' ' || TTC FROM F_Op_Montants('C', 'F', :n)";
        QCOMPARE(f.text(amounts, {{"n", cf}}), QString("359.2600 40.740000 400.000000"));
        QCOMPARE(f.text("SELECT F_Op_TVA_Ajout('C', 'F', :n, 400)::text", {{"n", cf}}), QString("0.0000"));
        // Valued as of a period under another method, the general rate applies.
        db.conn().exec("INSERT INTO Methode_Changement (Date_Effet, Ancienne, Nouvelle) "
                       "VALUES (now() - interval '1 hour', 'Prix Moyen', 'Lot'), (now() - interval '1 hour', "
                       "'Lot', 'Prix Moyen')");
        QCOMPARE(f.text(amounts, {{"n", cf}}), QString("400.0000 76.000000 476.000000"));
        QCOMPARE(f.text("SELECT F_Op_TVA_Ajout('C', 'F', :n, 400)::text", {{"n", cf}}), QString("76.0000"));
    }

    void methodAtDate_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("lot");
        QTest::newRow("before every change: the first change's former method") << "2024-12-01" << 0;
        QTest::newRow("after the first change") << "2025-03-01" << 1;
        QTest::newRow("same instant: the highest id") << "2025-06-01" << 1;
        QTest::newRow("after the last change") << "2025-07-01" << 0;
        QTest::newRow("no date: the current setting") << "" << 1;
    }
    void methodAtDate() {
        QFETCH(QString, date);
        QFETCH(int, lot);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        auto& c = db.conn();
        f.setMethode("Lot");
        c.exec("INSERT INTO Methode_Changement (Date_Effet, Ancienne, Nouvelle) VALUES "
               "('2025-01-01', 'Dernier Prix', 'Lot'), ('2025-06-01', 'Lot', 'Prix Moyen'), "
               "('2025-06-01', 'Prix Moyen', 'Lot'), ('2025-06-15', 'Lot', 'Dernier Prix')");
        QCOMPARE(f.text("SELECT F_Methode_Lot_A(nullif(:d, '')::timestamp)::text", {{"d", date}}),
                 QString::number(lot));
    }

    void methodChanges() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        auto& c = db.conn();
        QString text;
        QCOMPARE(errorOf([&] { c.exec("SELECT P_Methode_Noter('Lot', 'Moyenne', 'u')"); }, &text), 50020);
        QCOMPARE(text, QString("Methode inconnue."));
        c.exec("SELECT P_Methode_Noter('Lot', 'Lot', 'u')");
        QCOMPARE(f.text("SELECT count(*) FROM Methode_Changement"), QString("0"));
        c.exec("SELECT P_Methode_Noter(NULL, 'Lot', 'u')");
        QCOMPARE(f.text("SELECT Ancienne || '>' || Nouvelle || ' ' || utilisateur FROM Methode_Changement"),
                 QString("Dernier Prix>Lot u"));
        // With no change recorded yet, the method at any date is the current one.
        TestDb empty(test::schemaTemplate());
        DocFixture g(empty.conn());
        g.setMethode("Lot");
        QCOMPARE(g.text("SELECT F_Methode_Lot_A('2001-01-01')::text"), QString("1"));
    }

    void priceDefaults() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        auto& c = db.conn();
        c.exec(
            "UPDATE Societe_Parametres SET Libelle_Prix_01 = 'G', Libelle_Prix_02 = '  ', Libelle_Prix_05 = "
            "'prix 5', Libelle_Prix_06 = 'Prix_6', Libelle_Prix_07 = NULL, Marge_Prix_05 = NULL, "
            "Marge_Prix_10 = NULL, Marge_Prix_01 = 12");
        c.exec("SELECT P_Prix_Defauts()");
        QCOMPARE(
            f.text(
                "SELECT concat_ws(' ', Libelle_Prix_01, Libelle_Prix_02, Libelle_Prix_05, Libelle_Prix_06, "
                "Libelle_Prix_07, Marge_Prix_01, Marge_Prix_05, Marge_Prix_10) FROM Societe_Parametres"),
            QString("G Prix_02 Prix_05 Prix_06 Prix_07 12.0000 30.0000 55.0000"));
    }
};

QTEST_GUILESS_MAIN(TestPrix)
#include "tst_prix.moc"
