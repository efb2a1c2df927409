// Validation and taking back against the real schema: lots, partial
// acceptance, costing methods, returns, orders, guards and locking.
#include "tests/data/sql/DocFixture.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <thread>

using namespace korvel;
using korvel::test::DocFixture;
using korvel::test::Line;
using korvel::test::TestDb;

namespace {

// "P1=10,P2=6" -> pairs.
QList<QPair<QString, QString>> pairs(const QString& s) {
    QList<QPair<QString, QString>> out;
    for (const QString& part : s.split(',', Qt::SkipEmptyParts)) {
        const QStringList kv = part.split('=');
        out.append({kv.value(0), kv.value(1)});
    }
    return out;
}

} // namespace

class TestValidation : public QObject {
    Q_OBJECT
private slots:
    void firstExpiryFirst_data() {
        QTest::addColumn<QString>("methode");
        QTest::newRow("Lot") << "Lot";
        QTest::newRow("Prix Moyen") << "Prix Moyen";
        QTest::newRow("Dernier Prix") << "Dernier Prix";
    }
    void firstExpiryFirst() {
        QFETCH(QString, methode);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode(methode);
        f.article("A1");
        f.lot("A1", "A", "2026-03-31", "5", "10");
        f.lot("A1", "B", "2026-06-30", "5", "10");
        const int cf = f.document("C", "F", {{"A1", "7", "0", "20"}});

        f.validate("C", "F", cf);
        QCOMPARE(f.valide("C", "F", cf), 1);
        QCOMPARE(f.lots("A1"), QString("B=3.0000"));
        QCOMPARE(f.qte("A1"), QString("3.0000"));
        QCOMPARE(
            f.text("SELECT string_agg(N_Lot || '=' || Qte::text, ' ' ORDER BY N_Lot) FROM Operation_Lig_Lot "
                   "WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                   {{"n", cf}}),
            QString("A=5.0000 B=2.0000"));

        f.validate("C", "F", cf);
        QCOMPARE(f.valide("C", "F", cf), 0);
        QCOMPARE(f.lots("A1"), QString("A=5.0000 B=5.0000"));
        QCOMPARE(f.qte("A1"), QString("10.0000"));
        QCOMPARE(f.stocker("C", "F", cf), QString("A1:0"));
        QCOMPARE(f.text("SELECT count(*) FROM Operation_Lig_Lot WHERE F_C = 'C'"), QString("0"));
    }

    void chosenLotBeforeOthers() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode("Lot");
        f.article("A1");
        f.lot("A1", "A", "2026-03-31", "5", "10");
        f.lot("A1", "B", "2026-06-30", "5", "12");
        Line chosen{"A1", "4", "12", "20", "B", "2026-06-30"};
        const int cf = f.document("C", "F", {chosen, {"A1", "3", "0", "20"}});
        f.validate("C", "F", cf);
        // B gives its 4 to the chosen line first; the free line takes A's earliest expiry.
        QCOMPARE(f.lots("A1"), QString("A=2.0000 B=1.0000"));
        QCOMPARE(f.stocker("C", "F", cf), QString("A1:1 A1:1"));
        // The free line costs what really left: three units of lot A at 10.
        QCOMPARE(
            f.text("SELECT Prix_Achat::text FROM Operation_Lig WHERE F_C = 'C' AND Num = :n AND N_Lot = ''",
                   {{"n", cf}}),
            QString("10.0000"));
    }

    void acceptance_data() {
        QTest::addColumn<QString>("stocks");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("stocker");
        QTest::addColumn<int>("valide");
        QTest::addColumn<QString>("after");
        QTest::newRow("one article short") << "P1=10,P2=6"
                                           << "P1=4,P2=10"
                                           << "P1:1 P2:0" << 1 << "P1=6,P2=6";
        QTest::newRow("every article short") << "P1=1,P2=6"
                                             << "P1=4,P2=10"
                                             << "P1:0 P2:0" << 0 << "P1=1,P2=6";
        QTest::newRow("two lines use their total") << "P1=6,P2=9"
                                                   << "P1=4,P1=4,P2=9"
                                                   << "P1:0 P1:0 P2:1" << 1 << "P1=6,P2=0";
        QTest::newRow("exactly the stock") << "P1=4"
                                           << "P1=4"
                                           << "P1:1" << 1 << "P1=0";
    }
    void acceptance() {
        QFETCH(QString, stocks);
        QFETCH(QString, lines);
        QFETCH(QString, stocker);
        QFETCH(int, valide);
        QFETCH(QString, after);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        for (const auto& [ref, q] : pairs(stocks))
            f.article(ref, q, "1");
        QList<Line> ls;
        int lot = 0;
        for (const auto& [ref, q] : pairs(lines)) {
            Line l{ref, q, "1", "5"};
            l.nav = lot++; // two lines of one article differ by their source number
            ls.append(l);
        }
        const int cf = f.document("C", "F", ls);
        f.validate("C", "F", cf);
        QCOMPARE(f.stocker("C", "F", cf), stocker);
        QCOMPARE(f.valide("C", "F", cf), valide);
        for (const auto& [ref, q] : pairs(after)) {
            QCOMPARE(f.qte(ref), Money::parse(q).toString(4));
            QCOMPARE(
                f.text("SELECT coalesce(sum(Qte), 0)::numeric(19,4)::text FROM Article_Lot WHERE Ref = :r",
                       {{"r", ref}}),
                Money::parse(q).toString(4));
        }
    }

    void refusals_data() {
        QTest::addColumn<QString>("fc");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("lineQte");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero quantity")
            << "C"
            << "F"
            << "0" << 50032 << "Validation refusee : quantite nulle ou negative sur une ligne.";
        QTest::newRow("null quantity")
            << "F"
            << "F"
            << "" << 50032 << "Validation refusee : quantite nulle ou negative sur une ligne.";
        QTest::newRow("unknown kind") << "X"
                                      << "F"
                                      << "1" << 50001 << "Validation_ALL : F_C/Op inconnu";
        QTest::newRow("payment kind") << "C"
                                      << "V"
                                      << "1" << 50001 << "Validation_ALL : F_C/Op inconnu";
    }
    void refusals() {
        QFETCH(QString, fc);
        QFETCH(QString, op);
        QFETCH(QString, lineQte);
        QFETCH(int, number);
        QFETCH(QString, message);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.article("P1", "10", "1");
        const bool real = (fc == "C" || fc == "F") && op != "V";
        const int num = real ? f.document(fc, op, {}) : 1;
        if (real) {
            db.conn().exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Stocker) "
                           "VALUES (:f, :o, :n, 0, 'P1', nullif(:q, '')::numeric, 0)",
                           {{"f", fc}, {"o", op}, {"n", num}, {"q", lineQte}});
        }
        QString text;
        QCOMPARE(f.validateError(fc, op, num, &text), number);
        QCOMPARE(text, message);
        QCOMPARE(f.qte("P1"), QString("10.0000"));
        if (real) QCOMPARE(f.valide(fc, op, num), 0);
    }

    void insertOperation() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        auto& c = db.conn();
        QCOMPARE(f.document("C", "F", {}), 1);
        QCOMPARE(f.document("C", "F", {}), 2);
        QCOMPARE(f.document("F", "F", {}), 1);
        QCOMPARE(f.document("C", "V", {}), 1);
        QCOMPARE(
            f.text("SELECT concat_ws('|', Valide, Livre, Verifier, Arondi, Code, Mode_Reglement, Remise, "
                   "Net_a_payer, Versement, Benefice, utilisateur, Compte1, "
                   "replace(Num_Fact, extract(year FROM Date_Op)::int::text || '/', 'AAAA/'), N_Cheque, "
                   "Observation) "
                   "FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = 2"),
            QString("0|0|0|0|0|Espece|0.0000|0.0000|0.0000|0.0000|test|CAISSE|AAAA/00002||"));
        // Payments are born validated; other kinds keep their own numbering.
        QCOMPARE(f.valide("C", "V", 1), 1);
        QCOMPARE(f.text("SELECT Num_Fact FROM Operation WHERE F_C = 'F' AND Op = 'F' AND Num = 1"),
                 QString(""));
        QVERIFY(f.text("SELECT abs(extract(epoch FROM Date_Op - localtimestamp)) < 60 FROM Operation "
                       "WHERE F_C = 'C' AND Op = 'F' AND Num = 1") == "true");

        f.article("Z1");
        c.exec("SELECT Insert_Operation_Lig('C', 'F', 1, 0, 'Z1', 'ignored', 2, 3, 5, 6, 7, 8, 9, 'R1', 0)");
        QCOMPARE(
            f.text(
                "SELECT concat_ws('|', Qte, Prix_Achat, Prix_Vente, Prix_01, Prix_04, Rayon, Stocker, N_Lot, "
                "Peremp, Taxe_tva) FROM Operation_Lig WHERE F_C = 'C' AND Num = 1"),
            QString("2.0000|3.0000|5.0000|6.0000|9.0000|R1|0||3000-01-01|0.0000"));
        QCOMPARE(f.text("SELECT Total_Vente::text FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = 1"),
                 QString("10.0000"));
    }

    void missingDocument() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        QString text;
        QCOMPARE(f.validateError("C", "F", 999, &text), 50002);
        QCOMPARE(text, QString("Validation : operation introuvable"));
    }

    void averagePrice_data() {
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("prix");
        QTest::addColumn<QString>("achat");
        QTest::addColumn<QString>("prixAchat");
        QTest::addColumn<QString>("apres");
        QTest::newRow("10 at 10, 10 at 12") << "10"
                                            << "10"
                                            << "10"
                                            << "12"
                                            << "11.0000";
        QTest::newRow("rounded average comes back exactly") << "3"
                                                            << "10"
                                                            << "3"
                                                            << "10.0001"
                                                            << "10.0001";
        QTest::newRow("empty stock takes the invoice price") << "0"
                                                             << "7"
                                                             << "4"
                                                             << "9"
                                                             << "9.0000";
    }
    void averagePrice() {
        QFETCH(QString, stock);
        QFETCH(QString, prix);
        QFETCH(QString, achat);
        QFETCH(QString, prixAchat);
        QFETCH(QString, apres);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode("Prix Moyen");
        f.article("M1", stock, prix);
        const int ff = f.document("F", "F", {{"M1", achat, prixAchat}});
        f.validate("F", "F", ff);
        QCOMPARE(f.prix("M1"), apres);
        f.validate("F", "F", ff);
        QCOMPARE(f.prix("M1"), Money::parse(prix).toString(4));
        QCOMPARE(f.qte("M1"), Money::parse(stock).toString(4));
        QCOMPARE(f.text("SELECT count(*) FROM Operation_Lig_Prix"), QString("0"));
    }

    void averagePriceAfterAnotherPurchase() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode("Prix Moyen");
        f.article("M1", "10", "10");
        const int ff1 = f.document("F", "F", {{"M1", "10", "12"}});
        const int ff2 = f.document("F", "F", {{"M1", "10", "14"}});
        f.validate("F", "F", ff1);
        f.validate("F", "F", ff2);
        QCOMPARE(f.prix("M1"), QString("12.0000"));
        // The price moved since the first purchase: the reverse average applies.
        f.validate("F", "F", ff1);
        QCOMPARE(f.prix("M1"), QString("12.0000"));
        QCOMPARE(f.qte("M1"), QString("20.0000"));
    }

    void lastPrice() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode("Dernier Prix");
        f.article("D1", "0", "5");
        db.conn().exec("UPDATE Article SET Prix_01 = 7 WHERE Ref = 'D1'");
        const int older = f.document("F", "F", {});
        const int newer = f.document("F", "F", {});
        Line ln{"D1", "3", "12"};
        Line lo{"D1", "4", "15"};
        f.addLine("F", "F", newer, ln);
        f.addLine("F", "F", older, lo);
        db.conn().exec(
            "UPDATE Operation_Lig SET Prix_01 = CASE WHEN Num = :n THEN 20 ELSE 30 END WHERE F_C = 'F'",
            {{"n", newer}});

        f.validate("F", "F", newer);
        QCOMPARE(f.prix("D1"), QString("12.0000"));
        QCOMPARE(f.text("SELECT Prix_01::text FROM Article WHERE Ref = 'D1'"), QString("20.0000"));

        // An older invoice changes only the stock.
        f.validate("F", "F", older);
        QCOMPARE(f.qte("D1"), QString("7.0000"));
        QCOMPARE(f.prix("D1"), QString("12.0000"));
        QCOMPARE(f.text("SELECT Prix_01::text FROM Article WHERE Ref = 'D1'"), QString("20.0000"));

        // Taking the latest back gives the price of the previous invoice, which still stands.
        f.validate("F", "F", newer);
        QCOMPARE(f.prix("D1"), QString("15.0000"));
        QCOMPARE(f.qte("D1"), QString("4.0000"));
    }

    void lastPriceTakeBackOutOfOrder() {
        // Invoice b (10 at 9) validated, then the older invoice a (10 at 8), then b taken back:
        // the article holds only what a brought, at a's price.
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode("Dernier Prix");
        f.article("D2", "0", "3");
        const int a = f.document("F", "F", {{"D2", "10", "8"}});
        const int b = f.document("F", "F", {{"D2", "10", "9"}});
        QVERIFY(a < b);
        f.validate("F", "F", b);
        QCOMPARE(f.prix("D2"), QString("9.0000"));
        f.validate("F", "F", a);
        QCOMPARE(f.prix("D2"), QString("9.0000"));
        f.validate("F", "F", b);
        QCOMPARE(f.prix("D2"), QString("8.0000"));
        QCOMPARE(f.qte("D2"), QString("10.0000"));
        QCOMPARE(f.text("SELECT count(*) FROM Operation_Lig_Prix WHERE Num = :n", {{"n", b}}), QString("0"));
    }

    void deletingStockedDocument_data() {
        QTest::addColumn<QString>("methode");
        QTest::newRow("Lot") << "Lot";
        QTest::newRow("Prix Moyen") << "Prix Moyen";
        QTest::newRow("Dernier Prix") << "Dernier Prix";
    }
    void deletingStockedDocument() {
        QFETCH(QString, methode);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode(methode);
        f.article("S1");
        f.lot("S1", "A", "2026-03-31", "5", "10");
        f.lot("S1", "B", "2026-06-30", "5", "11");
        const QString lotsBefore = f.lots("S1");
        const int ff = f.document("F", "F", {{"S1", "4", "12", "0", "C", "2027-01-31"}});
        f.validate("F", "F", ff);
        const int cf = f.document("C", "F", {{"S1", "7", "0", "20"}});
        f.validate("C", "F", cf);
        QCOMPARE(f.lots("S1"), QString("B=3.0000 C=4.0000"));
        const QString lotsSold = f.lots("S1");

        auto remove = [&](const QString& fc, int num) {
            db::Connection& c = db.conn();
            c.begin();
            try {
                c.exec("SET LOCAL korvel.can_delete = 'on'");
                c.exec("DELETE FROM Operation WHERE F_C = :f AND Op = 'F' AND Num = :n",
                       {{"f", fc}, {"n", num}});
                c.commit();
            } catch (...) {
                c.rollback();
                throw;
            }
        };
        // Its goods are still out of stock: the deletion is refused and nothing changes.
        QVERIFY_THROWS_EXCEPTION(db::DbError, remove("C", cf));
        QCOMPARE(f.lots("S1"), lotsSold);
        QCOMPARE(f.text("SELECT count(*) FROM Operation_Lig_Lot WHERE F_C = 'C' AND Num = :n", {{"n", cf}}),
                 QString("2"));

        // Taken back first, it leaves no movement and the lots are as before the sale.
        f.validate("C", "F", cf);
        remove("C", cf);
        QCOMPARE(f.lots("S1"), QString("A=5.0000 B=5.0000 C=4.0000"));
        f.validate("F", "F", ff);
        remove("F", ff);
        QCOMPARE(f.lots("S1"), lotsBefore);
        QCOMPARE(f.qte("S1"), QString("10.0000"));
        QCOMPARE(f.text("SELECT count(*) FROM Operation_Lig_Lot"), QString("0"));
        QCOMPARE(f.text("SELECT count(*) FROM Operation_Lig_Prix"), QString("0"));

        // The next purchase of the freed number starts clean.
        const int again = f.document("F", "F", {{"S1", "2", "13", "0", "D", "2027-02-28"}});
        QCOMPARE(again, ff);
        f.validate("F", "F", again);
        QCOMPARE(
            f.text("SELECT string_agg(N_Lot || '=' || Qte::text, ' ' ORDER BY N_Lot) FROM Operation_Lig_Lot "
                   "WHERE F_C = 'F' AND Op = 'F' AND Num = :n",
                   {{"n", again}}),
            QString("D=2.0000"));
        QCOMPARE(f.qte("S1"), QString("12.0000"));
    }

    void movementsBelongToTheirDocument() {
        // A movement or a price record names an existing document, and follows it when renumbered.
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.article("S2");
        QVERIFY_THROWS_EXCEPTION(
            db::DbError,
            db.conn().exec("INSERT INTO Operation_Lig_Lot (F_C, Op, Num, Ref, NAV, N_Lot, Peremp, "
                           "Prix_Achat, Taxe_tva, Qte) VALUES ('F', 'F', 999, 'S2', 0, '_', "
                           "'3000-01-01', 0, 0, 1)"));
        QVERIFY_THROWS_EXCEPTION(
            db::DbError, db.conn().exec("INSERT INTO Operation_Lig_Prix (F_C, Op, Num, Ref, Prix_Avant, "
                                        "Prix_Apres) VALUES ('F', 'F', 999, 'S2', 1, 2)"));
        // An unvalidated document is deleted with whatever it recorded.
        const int ff = f.document("F", "F", {{"S2", "1", "5"}});
        db.conn().exec("INSERT INTO Operation_Lig_Prix (F_C, Op, Num, Ref, Prix_Avant, Prix_Apres) "
                       "VALUES ('F', 'F', :n, 'S2', 1, 2)",
                       {{"n", ff}});
        db.conn().exec("DELETE FROM Operation WHERE F_C = 'F' AND Op = 'F' AND Num = :n", {{"n", ff}});
        QCOMPARE(f.text("SELECT count(*) FROM Operation_Lig_Prix"), QString("0"));
    }

    void lotTakeBackAfterSale() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode("Lot");
        f.article("L1");
        const int ff1 = f.document("F", "F", {{"L1", "10", "10", "0", "LX", "2026-05-31"}});
        const int ff2 = f.document("F", "F", {{"L1", "5", "11", "0", "LY", "2026-08-31"}});
        f.validate("F", "F", ff1);
        f.validate("F", "F", ff2);
        QCOMPARE(f.prix("L1"), QString("10.3333"));
        const int cf = f.document("C", "F", {{"L1", "2.5", "10", "20", "LX", "2026-05-31"}});
        f.validate("C", "F", cf);
        QCOMPARE(f.lots("L1"), QString("LX=7.5000 LY=5.0000"));

        QString text;
        QCOMPARE(f.validateError("F", "F", ff1, &text), 50033);
        QCOMPARE(
            text,
            QString("Dévalidation refusée : le lot LX (péremption 31/05/2026) de l'article L1 n'a plus que "
                    "7.5 en stock ; l'opération en a mis 10. Ce lot a déjà été vendu ou utilisé : "
                    "dévalidez d'abord ces sorties."));
        QCOMPARE(f.valide("F", "F", ff1), 1);
        QCOMPARE(f.lots("L1"), QString("LX=7.5000 LY=5.0000"));
        QCOMPARE(f.qte("L1"), QString("12.5000"));

        // Once the sale is taken back, the purchase can be too.
        f.validate("C", "F", cf);
        f.validate("F", "F", ff1);
        QCOMPARE(f.lots("L1"), QString("LY=5.0000"));
        QCOMPARE(f.prix("L1"), QString("11.0000"));
    }

    void lotTakeBackRestoresPrice() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode("Lot");
        f.article("N1", "0", "7");
        const int ff = f.document("F", "F", {{"N1", "10", "10", "0", "LN", "2026-05-31"}});
        f.validate("F", "F", ff);
        QCOMPARE(f.prix("N1"), QString("10.0000"));
        f.validate("F", "F", ff);
        QCOMPARE(f.lots("N1"), QString(""));
        QCOMPARE(f.prix("N1"), QString("7.0000"));
    }

    void chosenLotShort() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode("Lot");
        f.article("A1");
        f.lot("A1", "A", "2026-03-31", "2", "10");
        f.lot("A1", "B", "2026-06-30", "9", "10");
        const int cf = f.document("C", "F", {{"A1", "3", "10", "20", "A", "2026-03-31"}});
        f.validate("C", "F", cf);
        QCOMPARE(f.valide("C", "F", cf), 0);
        QCOMPARE(f.lots("A1"), QString("A=2.0000 B=9.0000"));
    }

    void returns() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.article("R1", "10", "4");
        const int cf = f.document("C", "F", {{"R1", "5", "4", "9"}});
        f.validate("C", "F", cf);
        Line back{"R1", "4", "4", "9"};
        back.nav = cf;
        const int ca1 = f.document("C", "A", {back});
        f.validate("C", "A", ca1);
        QCOMPARE(f.valide("C", "A", ca1), 1);
        QCOMPARE(f.qte("R1"), QString("9.0000"));

        // 5 sold, 4 already back: 3 more are refused.
        back.qte = "3";
        const int ca2 = f.document("C", "A", {back});
        f.validate("C", "A", ca2);
        QCOMPARE(f.valide("C", "A", ca2), 0);
        QCOMPARE(f.stocker("C", "A", ca2), QString("R1:0"));

        // A return with no source invoice line is refused.
        Line orphan{"R1", "1", "4", "9"};
        orphan.nav = 777;
        const int ca3 = f.document("C", "A", {orphan});
        f.validate("C", "A", ca3);
        QCOMPARE(f.valide("C", "A", ca3), 0);

        // The invoice cannot be taken back while its return stands.
        f.validate("C", "F", cf);
        QCOMPARE(f.valide("C", "F", cf), 1);
        QCOMPARE(f.stocker("C", "F", cf), QString("R1:1"));
        QCOMPARE(f.qte("R1"), QString("9.0000"));

        f.validate("C", "A", ca1);
        f.validate("C", "F", cf);
        QCOMPARE(f.valide("C", "F", cf), 0);
        QCOMPARE(f.qte("R1"), QString("10.0000"));
    }

    void ordersFlipWithoutStock() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.article("O1", "1", "1");
        const int cc = f.document("C", "C", {{"O1", "50", "1", "2"}});
        f.validate("C", "C", cc);
        QCOMPARE(f.valide("C", "C", cc), 1);
        QCOMPARE(f.stocker("C", "C", cc), QString("O1:1"));
        QCOMPARE(f.qte("O1"), QString("1.0000"));
        f.validate("C", "C", cc);
        QCOMPARE(f.valide("C", "C", cc), 0);
        QCOMPARE(f.stocker("C", "C", cc), QString("O1:0"));
        const int empty = f.document("C", "P", {});
        f.validate("C", "P", empty);
        QCOMPARE(f.valide("C", "P", empty), 1);
    }

    void purchaseClearsSupplierOrders() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.article("X1");
        f.article("Y1");
        const int fc1 = f.document("F", "C", {{"X1", "5"}, {"Y1", "5"}});
        const int fc2 = f.document("F", "C", {{"X1", "2", "3"}});
        f.validate("F", "C", fc2);
        const int ff = f.document("F", "F", {{"X1", "5", "3"}});
        f.validate("F", "F", ff);
        QCOMPARE(f.stocker("F", "C", fc1), QString("Y1:0"));
        QCOMPARE(f.text("SELECT count(*) FROM Operation_Lig WHERE F_C = 'F' AND Op = 'C' AND Num = :n",
                        {{"n", fc2}}),
                 QString("0"));
        QCOMPARE(f.text("SELECT Total_Achat::text FROM Operation WHERE F_C = 'F' AND Op = 'C' AND Num = :n",
                        {{"n", fc2}}),
                 QString("0.0000"));
    }

    void methodReachesProcedure_data() {
        QTest::addColumn<QVariant>("methode");
        QTest::addColumn<QString>("prix");
        QTest::newRow("company method") << QVariant() << "8.0000";
        QTest::newRow("last price for the return") << QVariant("Dernier Prix") << "10.0000";
    }
    void methodReachesProcedure() {
        QFETCH(QVariant, methode);
        QFETCH(QString, prix);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode("Prix Moyen");
        f.article("S1", "0", "0");
        const int ff = f.document("F", "F", {{"S1", "10", "10"}});
        f.validate("F", "F", ff);
        Line back{"S1", "5", "12"};
        back.nav = ff;
        const int fa = f.document("F", "A", {back});
        f.validate("F", "A", fa, methode);
        QCOMPARE(f.valide("F", "A", fa), 1);
        QCOMPARE(f.qte("S1"), QString("5.0000"));
        QCOMPARE(f.prix("S1"), prix);
        // The shared settings row is never touched.
        QCOMPARE(f.text("SELECT Methode_Prix_Achat::text FROM Societe_Parametres"), QString("Prix Moyen"));
        f.validate("F", "A", fa, methode);
        QCOMPARE(f.prix("S1"), QString("10.0000"));
        QCOMPARE(f.qte("S1"), QString("10.0000"));
        QString text;
        try {
            f.validate("F", "A", fa, QString("Autre"));
        } catch (const db::DbError& e) {
            text = e.message();
            QCOMPARE(e.number(), 50020);
        }
        QCOMPARE(text, QString("Methode inconnue."));
    }

    void stockGuards_data() {
        QTest::addColumn<QString>("avant");
        QTest::addColumn<QString>("apres");
        QTest::addColumn<int>("number");
        QTest::newRow("0 to -1 refused") << "0"
                                         << "-1" << 50030;
        QTest::newRow("-5 to -3 allowed") << "-5"
                                          << "-3" << 0;
        QTest::newRow("-5 to -6 refused") << "-5"
                                          << "-6" << 50030;
        QTest::newRow("3 to 0 allowed") << "3"
                                        << "0" << 0;
    }
    void stockGuards() {
        QFETCH(QString, avant);
        QFETCH(QString, apres);
        QFETCH(int, number);
        TestDb db(test::schemaTemplate());
        auto& c = db.conn();
        // An old database may hold negative stock: insert below the guard's reach.
        c.execSimple("ALTER TABLE Article DISABLE TRIGGER Article_Stock_Positif");
        c.exec("INSERT INTO Article (Ref, Qte) VALUES ('G1', :q::numeric)", {{"q", avant}});
        c.execSimple("ALTER TABLE Article ENABLE TRIGGER Article_Stock_Positif");
        int got = 0;
        QString text;
        try {
            c.exec("UPDATE Article SET Qte = :q::numeric WHERE Ref = 'G1'", {{"q", apres}});
        } catch (const db::DbError& e) {
            got = e.number();
            text = e.message();
        }
        QCOMPARE(got, number);
        if (number) QCOMPARE(text, QString("Stock insuffisant, stock negatif refuse : G1"));
    }

    void lotGuard() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.article("G2");
        f.lot("G2", "A", "2026-01-31", "2");
        int got = 0;
        QString text;
        try {
            db.conn().exec("UPDATE Article_Lot SET Qte = -1 WHERE Ref = 'G2'");
        } catch (const db::DbError& e) {
            got = e.number();
            text = e.message();
        }
        QCOMPARE(got, 50031);
        QCOMPARE(text, QString("Stock du lot insuffisant, stock negatif refuse : G2"));
    }

    void reconciliation_data() {
        QTest::addColumn<QString>("nouveau");
        QTest::addColumn<QString>("lots");
        QTest::newRow("increase goes to _") << "12"
                                            << "A=3.0000 B=4.0000 _=5.0000";
        QTest::newRow("decrease empties the nearest expiry") << "5"
                                                             << "B=2.0000 _=3.0000";
        QTest::newRow("decrease crosses a lot") << "2"
                                                << "_=2.0000";
        QTest::newRow("down to zero") << "0"
                                      << "";
    }
    void reconciliation() {
        QFETCH(QString, nouveau);
        QFETCH(QString, lots);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.article("K1", "3");
        QCOMPARE(f.lots("K1"), QString("_=3.0000"));
        f.lot("K1", "A", "2026-01-31", "3");
        f.lot("K1", "B", "2026-05-31", "4");
        // Lots A (earliest) and B, then the no-lot row last (3000-01-01).
        db.conn().exec("UPDATE Article SET Qte = :q::numeric WHERE Ref = 'K1'", {{"q", nouveau}});
        QCOMPARE(f.lots("K1"), lots);
        QCOMPARE(f.qte("K1"), Money::parse(nouveau).toString(4));
    }

    void sameDocumentTwice_data() {
        QTest::addColumn<bool>("attendu");
        QTest::newRow("caller states what it saw") << true;
        QTest::newRow("plain call") << false;
    }
    void sameDocumentTwice() {
        QFETCH(bool, attendu);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.article("W1", "10", "1");
        const int cf = f.document("C", "F", {{"W1", "4", "1", "2"}});
        // The caller's view of the document: not validated, or not stated.
        const int vu = attendu ? 0 : -1;

        db::Connection c1;
        c1.open(db.params());
        c1.begin();
        data::ValiderDocument(c1, "C", "F", cf, {}, vu);
        const auto params = db.params();
        std::thread other([&] {
            db::Connection c2;
            c2.open(params);
            data::ValiderDocument(c2, "C", "F", cf, {}, vu);
        });
        // The second call waits on the document row until the first commits.
        const bool waited = QTest::qWaitFor(
            [&] {
                return f.text("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                              "datname = current_database()") == "1";
            },
            30000);
        c1.commit();
        other.join();
        QVERIFY(waited);

        const QString stock = f.qte("W1");
        QVERIFY(stock == "6.0000" || stock == "10.0000"); // never 2: the stock left once at most
        if (attendu) {
            QCOMPARE(f.valide("C", "F", cf), 1);
            QCOMPARE(stock, QString("6.0000"));
        } else {
            // Without the caller's state the second call takes the document back.
            QCOMPARE(f.valide("C", "F", cf), 0);
            QCOMPARE(stock, QString("10.0000"));
        }
    }

    void informationPrices() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode("Prix Moyen");
        f.article("I1");
        const int ff1 = f.document("F", "F", {{"I1", "10", "10"}});
        const int cf = f.document("C", "F", {{"I1", "10", "10", "30"}});
        const int ff2 = f.document("F", "F", {{"I1", "10", "20"}});
        f.validate("F", "F", ff1);
        f.validate("C", "F", cf);
        f.validate("F", "F", ff2);
        QCOMPARE(f.text("SELECT Prix_Dernier::text || ' ' || Prix_Moy_Achats::text || ' ' || Prix_CMUP::text "
                        "FROM Article WHERE Ref = 'I1'"),
                 QString("20.0000 15.0000 20.0000"));
        f.validate("F", "F", ff2);
        QCOMPARE(f.text("SELECT Prix_Dernier::text || ' ' || Prix_Moy_Achats::text || ' ' || Prix_CMUP::text "
                        "FROM Article WHERE Ref = 'I1'"),
                 QString("10.0000 10.0000 10.0000"));
    }

    void informationPricesFollowEveryStep_data() {
        QTest::addColumn<QString>("methode");
        QTest::newRow("Lot") << "Lot";
        QTest::newRow("Prix Moyen") << "Prix Moyen";
        QTest::newRow("Dernier Prix") << "Dernier Prix";
    }
    void informationPricesFollowEveryStep() {
        // Kept from each validation, they equal at every step what replaying the whole
        // history gives: in order, out of order, taken back, returns, partial refusals.
        QFETCH(QString, methode);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode(methode);
        f.article("J1");
        f.article("J2", "5", "7");
        const int ff1 = f.document("F", "F", {{"J1", "10", "10"}, {"J2", "4", "8"}});
        const int ff2 = f.document("F", "F", {{"J1", "5", "13"}, {"J1", "5", "14", "0", "X", "2027-03-31"}});
        const int cf1 = f.document("C", "F", {{"J1", "8", "0", "30"}, {"J2", "6", "0", "30"}});
        const int ca1 = f.document("C", "A", {});
        f.addLine("C", "A", ca1, Line("J1", "2", "0", "30", {}, "3000-01-01", "0", cf1));
        const int fa1 = f.document("F", "A", {});
        f.addLine("F", "A", fa1, Line("J1", "1", "10", "0", {}, "3000-01-01", "0", ff1));
        const int ff3 = f.document("F", "F", {{"J1", "3", "9"}, {"J2", "1", "6"}});
        // Documents dated out of their numbers' order.
        db.conn().exec(
            "UPDATE Operation SET Date_Op = Date_Op - interval '2 days' WHERE F_C = 'F' AND Op = 'F' "
            "AND Num = :n",
            {{"n", ff3}});

        const QString infos =
            "SELECT string_agg(Ref || ' ' || coalesce(Prix_Dernier::text, '-') || ' ' || "
            "coalesce(Prix_Moy_Achats::text, '-') || ' ' || coalesce(Prix_CMUP::text, '-'), "
            "', ' ORDER BY Ref) FROM Article";
        const QList<QPair<QString, int>> steps = {{"FF", ff1}, {"CF", cf1}, {"FF", ff2}, {"CA", ca1},
                                                  {"FA", fa1}, {"FF", ff3}, {"FF", ff2}, {"CF", cf1},
                                                  {"FF", ff2}, {"CF", cf1}, {"FF", ff3}, {"CA", ca1}};
        QSet<QString> seen;
        for (const auto& [kind, num] : steps) {
            QString why;
            const int err = f.validateError(kind.left(1), kind.mid(1), num, &why);
            QVERIFY2(err == 0 || err == 50033, qPrintable(why)); // a lot sold since cannot come back
            const QString kept = f.text(infos);
            db.conn().begin();
            db.conn().exec("DELETE FROM Article_Prix_Info");
            db.conn().exec("SELECT P_Prix_Info(NULL)");
            const QString replayed = f.text(infos);
            db.conn().rollback();
            QCOMPARE(kept, replayed);
            seen.insert(kept);
        }
        // The prices did move along the way.
        QVERIFY2(seen.size() >= 3, qPrintable(QStringList(seen.values()).join(" | ")));
    }

    void articleRowsWrittenInPlace_data() {
        QTest::addColumn<QString>("methode");
        QTest::addColumn<QString>("fc");
        QTest::addColumn<int>("writes"); // writes of each article row by one validation
        QTest::newRow("sale, Lot") << "Lot"
                                   << "C" << 1;
        QTest::newRow("sale, Prix Moyen") << "Prix Moyen"
                                          << "C" << 1;
        QTest::newRow("sale, Dernier Prix") << "Dernier Prix"
                                            << "C" << 1;
        QTest::newRow("purchase, Lot") << "Lot"
                                       << "F" << 1;
        QTest::newRow("purchase, Prix Moyen") << "Prix Moyen"
                                              << "F" << 1;
        QTest::newRow("purchase, Dernier Prix") << "Dernier Prix"
                                                << "F" << 1;
    }
    void articleRowsWrittenInPlace() {
        // No index names the stock or the prices, so the rows are rewritten in place (HOT).
        QFETCH(QString, methode);
        QFETCH(QString, fc);
        QFETCH(int, writes);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode(methode);
        QList<Line> lines;
        for (int i = 0; i < 20; ++i) {
            const QString ref = QString("H%1").arg(i, 2, 10, QChar('0'));
            f.article(ref);
            f.lot(ref, "A", "2026-04-30", "10", "9");
            f.lot(ref, "B", "2026-08-31", "10", "11");
            lines.append(Line(ref, "12", fc == "F" ? "10" : "0", "20"));
        }
        // Half the articles have a history already; the others are new.
        const int past = f.document("F", "F", lines.mid(0, 10));
        f.validate("F", "F", past);
        // What the autovacuum does between two validations: the room of the old versions.
        db.conn().execSimple("VACUUM Article");
        const int num = f.document(fc, "F", lines);
        // The counters hold what this backend has not reported yet: compare before and after.
        const QString counts = "SELECT pg_stat_get_xact_tuples_updated('article'::regclass) || ' ' || "
                               "pg_stat_get_xact_tuples_hot_updated('article'::regclass)";
        db.conn().begin();
        const QStringList before = f.text(counts).split(' ');
        f.validate(fc, "F", num);
        const QStringList after = f.text(counts).split(' ');
        db.conn().commit();
        QCOMPARE(f.valide(fc, "F", num), 1);
        QCOMPARE(after.value(0).toInt() - before.value(0).toInt(), 20 * writes);
        QCOMPARE(after.value(1).toInt() - before.value(1).toInt(), 20 * writes);
    }

    void articlesAndLotsReadByKey_data() {
        QTest::addColumn<QString>("methode");
        QTest::addColumn<QString>("fc");
        QTest::newRow("sale, Lot") << "Lot"
                                   << "C";
        QTest::newRow("purchase, Lot") << "Lot"
                                       << "F";
        QTest::newRow("sale, Prix Moyen") << "Prix Moyen"
                                          << "C";
        QTest::newRow("purchase, Dernier Prix") << "Dernier Prix"
                                                << "F";
    }
    void articlesAndLotsReadByKey() {
        // A shop of a few hundred articles: the planner would read the article and lot
        // tables whole for the five articles of a document, while it holds them.
        QFETCH(QString, methode);
        QFETCH(QString, fc);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode(methode);
        db.conn().execSimple(
            "INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) "
            "SELECT 'W' || lpad(i::text, 3, '0'), 'W', 0, 10 FROM generate_series(1, 300) i; "
            "INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte) "
            "SELECT a.Ref, 'L' || k, make_date(2026, k, 28), 9 + k, 0, 10 "
            "FROM Article a, generate_series(1, 2) k; "
            "UPDATE Article SET Qte = 20; ANALYZE Article; ANALYZE Article_Lot");
        QList<Line> lines;
        for (int i = 1; i <= 5; ++i)
            lines.append(
                Line(QString("W%1").arg(i * 37, 3, 10, QChar('0')), "3", fc == "F" ? "12" : "0", "20"));
        const QString scans = "SELECT string_agg(relname || '=' || seq_scan, ' ' ORDER BY relname) "
                              "FROM pg_stat_xact_user_tables WHERE relname IN ('article', 'article_lot')";
        db.conn().begin();
        const int prov = f.provisoire(fc, "F", lines);
        const QString before = f.text(scans);
        const int num = f.validate(fc, "F", prov);
        const QString after = f.text(scans);
        db.conn().commit();
        QVERIFY(num > 0);
        QCOMPARE(f.valide(fc, "F", num), 1);
        QCOMPARE(
            f.text(
                "SELECT count(*) FROM Operation_Lig WHERE F_C = :f AND Op = 'F' AND Num = :n AND Stocker = 1",
                {{"f", fc}, {"n", num}}),
            QString("5"));
        QCOMPARE(after, before);
    }

    void numberTakenLast_data() {
        QTest::addColumn<QString>("methode");
        QTest::addColumn<QString>("prix");
        QTest::newRow("Lot") << "Lot"
                             << "11.0000";
        QTest::newRow("Prix Moyen") << "Prix Moyen"
                                    << "11.0000";
        QTest::newRow("Dernier Prix") << "Dernier Prix"
                                      << "12.0000";
    }
    void numberTakenLast() {
        // A purchase created and validated in one transaction with a provisional
        // number: while its validation waits for an article another workstation holds,
        // a third one numbers its own purchase without waiting; then this one takes
        // the next number, and everything it wrote follows it; it counts as the
        // latest purchase.
        QFETCH(QString, methode);
        QFETCH(QString, prix);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode(methode);
        f.article("P1");
        f.validate("F", "F", f.document("F", "F", {{"P1", "10", "10", "0", "L1", "2027-01-31"}}));
        db::Connection autre;
        autre.open(db.params());
        autre.execSimple("SET lock_timeout = '2s'");
        DocFixture fa(autre);

        db::Connection bloqueur;
        bloqueur.open(db.params());
        bloqueur.begin();
        bloqueur.exec("SELECT 1 FROM Article WHERE Ref = 'P1' FOR NO KEY UPDATE");

        db::Connection& c = db.conn();
        c.begin();
        const int prov = f.provisoire("F", "F", {{"P1", "10", "12", "0", "L2", "2027-02-28"}});
        QVERIFY(prov < 0);
        int num = 0;
        std::string err;
        std::thread validation([&] {
            try {
                num = f.validate("F", "F", prov);
            } catch (const db::DbError& e) {
                err = e.message().toStdString();
            }
        });
        const bool attend = QTest::qWaitFor(
            [&] {
                return fa.text("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                               "datname = current_database()") == "1";
            },
            10000);
        int deux = 0;
        QString refus;
        if (attend) {
            try {
                autre.begin();
                deux = fa.document("F", "F", {{"P1", "1", "9"}}); // waits for no lock
                autre.commit();
            } catch (const db::DbError& e) {
                refus = e.message();
                autre.rollback();
            }
        }
        bloqueur.rollback();
        validation.join();
        QVERIFY(attend);
        QCOMPARE(refus, QString());
        QCOMPARE(QString::fromStdString(err), QString());
        QCOMPARE(deux, 2);
        QCOMPARE(f.numeroter("F", "F", num), num);
        c.commit();
        QCOMPARE(num, 3);

        QCOMPARE(f.text("SELECT count(*) FROM Operation WHERE Num < 0"), QString("0"));
        QCOMPARE(f.valide("F", "F", num), 1);
        QCOMPARE(f.text("SELECT string_agg(Ref || '=' || Qte::text, ',') FROM Operation_Lig "
                        "WHERE F_C = 'F' AND Op = 'F' AND Num = :n AND Stocker = 1",
                        {{"n", num}}),
                 QString("P1=10.0000"));
        QCOMPARE(
            f.text("SELECT sum(Qte)::text FROM Operation_Lig_Lot WHERE F_C = 'F' AND Op = 'F' AND Num = :n",
                   {{"n", num}}),
            QString("10.0000"));
        QCOMPARE(f.qte("P1"), QString("20.0000"));
        QCOMPARE(
            f.text("SELECT Total_Achat::text || ' ' || somme_lig_achat::text FROM Operation WHERE F_C = 'F' "
                   "AND Op = 'F' AND Num = :n",
                   {{"n", num}}),
            QString("120.0000 120.0000"));
        QCOMPARE(f.text("SELECT Prix_Achat::text FROM Article WHERE Ref = 'P1'"), prix);
        QCOMPARE(f.text("SELECT coalesce(string_agg(coalesce(cle_num::text, '-') || ' ' || "
                        "coalesce(dernier_num::text, '-'), "
                        "','), 'none') FROM article_prix_info WHERE ref = 'P1'"),
                 QString("3 3"));
        const QString infos =
            "SELECT coalesce(Prix_Dernier::text, '-') || ' ' || coalesce(Prix_Moy_Achats::text, "
            "'-') || ' ' || coalesce(Prix_CMUP::text, '-') FROM Article WHERE Ref = 'P1'";
        const QString suivis = f.text(infos);
        QCOMPARE(suivis, QString("12.0000 11.0000 11.0000"));
        db.conn().exec("DELETE FROM Article_Prix_Info");
        db.conn().exec("SELECT P_Prix_Info(NULL)");
        QCOMPARE(f.text(infos), suivis);
    }

    void clientCallWritesHistoryThenNumber() {
        // The client's validation call on provisional sales: a sale that moves gets its
        // history row and then its number, and the row follows the number; a sale that
        // cannot move keeps Valide 0 and gets no row, but is numbered all the same.
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.article("P1", "10", "5");
        db::Connection& c = db.conn();
        const data::HistoriqueValidation h{"Validation", "caisse2", {}};
        c.begin();
        const int prov = f.provisoire("C", "F", {{"P1", "2", "5", "9"}});
        const data::DocumentValide d = data::ValiderDocument(c, "C", "F", prov, {}, 0, h);
        const int refus = f.provisoire("C", "F", {{"P1", "50", "5", "9"}});
        const data::DocumentValide r = data::ValiderDocument(c, "C", "F", refus, {}, 0, h);
        c.commit();
        QCOMPARE(d.Num, 1);
        QCOMPARE(d.Valide, 1);
        QCOMPARE(r.Num, 2);
        QCOMPARE(r.Valide, 0);
        QCOMPARE(
            f.text("SELECT string_agg(Num::text || ' ' || modification || ' ' || utilisateur, ',' ORDER BY "
                   "Num) FROM Operation_Modification WHERE F_C = 'C' AND Op = 'F'"),
            QString("1 Validation caisse2"));
        QCOMPARE(f.valide("C", "F", 1), 1);
        QCOMPARE(f.valide("C", "F", 2), 0);
        QCOMPARE(f.qte("P1"), QString("8.0000"));
        // Taken back by the same call: a second row, and the number stays.
        const data::DocumentValide t =
            data::ValiderDocument(c, "C", "F", 1, {}, 1, {"Modifier", "caisse2", QString("retour")});
        QCOMPARE(t.Num, 1);
        QCOMPARE(t.Valide, 0);
        QCOMPARE(
            f.text("SELECT string_agg(modification || ' ' || coalesce(observation, '-'), ',' ORDER BY "
                   "date_modification, modification) FROM Operation_Modification WHERE F_C = 'C' AND Op = "
                   "'F' AND Num = 1"),
            QString("Validation -,Modifier retour"));
        QCOMPARE(f.qte("P1"), QString("10.0000"));
    }

    void provisionalNumberAtCommit() {
        // A provisional sale left unnumbered takes its numbers at commit; one rolled
        // back after its number was taken frees it for the next sale.
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.article("P1", "10", "5");
        db::Connection& c = db.conn();
        f.document("C", "F", {});
        c.begin();
        const int prov = f.provisoire("C", "F", {{"P1", "2", "5", "9"}});
        QCOMPARE(f.validate("C", "F", prov), 2);
        c.rollback();
        c.begin();
        const int p2 = f.provisoire("C", "F", {{"P1", "3", "5", "9"}});
        c.exec("SELECT Validation('C', 'F', :n)", {{"n", p2}}); // the procedure alone numbers nothing
        c.commit();
        QCOMPARE(
            f.text("SELECT string_agg(Num::text || ' ' || Num_Annee::text || ' ' || "
                   "replace(Num_Fact, extract(year FROM Date_Op)::int::text || '/', 'AAAA/'), ',' ORDER BY "
                   "Num) FROM Operation WHERE F_C = 'C' AND Op = 'F'"),
            QString("1 1 AAAA/00001,2 2 AAAA/00002"));
        QCOMPARE(f.valide("C", "F", 2), 1);
        QCOMPARE(f.qte("P1"), QString("7.0000"));
        QCOMPARE(f.text("SELECT Total_Vente::text FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = 2"),
                 QString("27.0000"));
        QCOMPARE(f.text("SELECT count(*) FROM Operation_Lig_Lot WHERE Num < 0"), QString("0"));
    }

    void numberTakenAgainAfterASavepointRollsBack_data() {
        QTest::addColumn<bool>("numberedByTheCall");
        QTest::newRow("validated and numbered again") << true;
        QTest::newRow("validated again, numbered at commit") << false;
    }
    void numberTakenAgainAfterASavepointRollsBack() {
        // A validation whose savepoint rolls back gives its number back with it: the
        // header is provisional again, and whichever way it is numbered afterwards it
        // takes that same number, with its lines, lots and information prices, and
        // the next sale the one after it.
        QFETCH(bool, numberedByTheCall);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode("Lot");
        f.article("P1", "0", "5");
        f.lot("P1", "L1", "2027-01-31", "10", "5");
        db::Connection& c = db.conn();
        c.begin();
        const int prov = f.provisoire("C", "F", {{"P1", "2", "0", "9"}});
        c.begin();
        QCOMPARE(f.validate("C", "F", prov), 1);
        c.rollback();
        QCOMPARE(f.valide("C", "F", prov), 0);
        QCOMPARE(f.qte("P1"), QString("10.0000"));
        if (numberedByTheCall)
            QCOMPARE(f.validate("C", "F", prov), 1);
        else
            c.exec("SELECT Validation('C', 'F', :n)", {{"n", prov}});
        c.commit();
        QCOMPARE(f.text("SELECT string_agg(Num::text || ' ' || replace(Num_Fact, extract(year FROM "
                        "Date_Op)::int::text "
                        "|| '/', 'AAAA/'), ',') FROM Operation WHERE F_C = 'C'"),
                 QString("1 AAAA/00001"));
        QCOMPARE(f.valide("C", "F", 1), 1);
        QCOMPARE(f.qte("P1"), QString("8.0000"));
        QCOMPARE(f.lots("P1"), QString("L1=8.0000"));
        QCOMPARE(f.text("SELECT string_agg(Num::text || ':' || Qte::text, ',') FROM Operation_Lig_Lot"),
                 QString("1:2.0000"));
        QCOMPARE(f.text("SELECT cle_num::text FROM article_prix_info WHERE ref = 'P1'"), QString("1"));
        QCOMPARE(f.text("SELECT (SELECT count(*) FROM Operation WHERE Num < 0) + "
                        "(SELECT count(*) FROM Operation_Lig WHERE Num < 0)"),
                 QString("0"));
        c.begin();
        QCOMPARE(f.validate("C", "F", f.provisoire("C", "F", {{"P1", "1", "0", "9"}})), 2);
        c.commit();
        QCOMPARE(f.qte("P1"), QString("7.0000"));
    }

    void provisionalDocumentsNumberedInTheirOrder() {
        // Two provisional sales of one transaction: the one the call numbers first, the
        // other, left to the commit, next; neither is skipped at commit nor numbered twice.
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.article("P1", "10", "5");
        db::Connection& c = db.conn();
        c.begin();
        const int p1 = f.provisoire("C", "F", {{"P1", "2", "5", "9"}});
        const int p2 = f.provisoire("C", "F", {{"P1", "3", "5", "9"}});
        c.exec("SELECT Validation('C', 'F', :n)", {{"n", p2}});
        QCOMPARE(f.validate("C", "F", p1), 1);
        c.commit();
        QCOMPARE(f.text("SELECT string_agg(Num::text || ' ' || Valide::text || ' ' || Total_Vente::text, ',' "
                        "ORDER BY Num) FROM Operation WHERE F_C = 'C' AND Op = 'F'"),
                 QString("1 1 18.0000,2 1 27.0000"));
        QCOMPARE(f.qte("P1"), QString("5.0000"));
    }
};

QTEST_GUILESS_MAIN(TestValidation)
#include "tst_validation.moc"
