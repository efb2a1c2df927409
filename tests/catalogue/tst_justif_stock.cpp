// The stock justification against the real schema: the balance since the start,
// since the last inventory count, the recent changes, the pending manual change
// and the initial quantity.
#include "catalogue/U_Justif_Stock.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>

using namespace korvel;
using korvel::catalogue::TJustif_Stock;
using korvel::test::TestDb;

namespace {

const QString Moins = QString(QChar(0x2212));
const QString Fl = QString(QChar(0x2192));

void article(db::Connection& c, const QString& ref, int qte) {
    c.exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) VALUES (:r, 'Essai', 0, 100)",
           {{"r", ref}});
    c.exec("UPDATE Article SET Qte = :q WHERE Ref = :r", {{"r", ref}, {"q", qte}});
}

// A posted (or not) document line of `ref` on a document dated `date`.
void ligne(db::Connection& c, const QString& fc, const QString& op, int num, const QString& ref, int qte,
           const QString& date, int stocker = 1) {
    c.exec("INSERT INTO Operation (F_C, Op, Num, Valide, Date_Op) SELECT :f, :o, :n, 0, :d WHERE NOT EXISTS "
           "(SELECT 1 FROM Operation WHERE F_C = :f AND Op = :o AND Num = :n)",
           {{"f", fc}, {"o", op}, {"n", num}, {"d", date}});
    c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
           "Stocker, "
           "N_Lot, Peremp, Taxe_tva) VALUES (:f, :o, :n, -1, :r, :q, 100, 500, :s, '', '30000101', 0)",
           {{"f", fc}, {"o", op}, {"n", num}, {"r", ref}, {"q", qte}, {"s", stocker}});
}

void manuel(db::Connection& c, const QString& ref, const QString& quand, int avant, int apres,
            const QString& qui) {
    c.exec("INSERT INTO Article_Modifier_Qte (Ref, Modification, Ancien_Qte, Nouveaux_Qte, utilisateur) "
           "VALUES (:r, :m, :a, :n, :u)",
           {{"r", ref}, {"m", quand}, {"a", avant}, {"n", apres}, {"u", qui}});
}

void inventaire(db::Connection& c, const QString& ref, const QString& datep, int stock, int compte) {
    c.exec("INSERT INTO Liste_Inventaire (Datep, Description, Cloture) VALUES (:d, 'Essai', 1) "
           "ON CONFLICT DO NOTHING",
           {{"d", datep}});
    c.exec(
        "INSERT INTO Liste_Inventaire_Lig (Datep, Ref, Qte_Stock, Prix_Achat, Qte_Inventaire, N_Lot, Peremp, "
        "Taxe_tva) VALUES (:d, :r, :s, 100, :i, '', '30000101', 0)",
        {{"d", datep}, {"r", ref}, {"s", stock}, {"i", compte}});
    c.exec("UPDATE Liste_Inventaire_Lig SET Date_CR = :d WHERE Ref = :r AND Datep = :d",
           {{"d", datep}, {"r", ref}});
}

} // namespace

class TestJustifStock : public QObject {
    Q_OBJECT
private slots:
    void neverCounted() {
        TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        article(c, "J1", 6);
        ligne(c, "F", "F", 1, "J1", 10, "2026-11-01");
        ligne(c, "C", "F", 1, "J1", 3, "2026-11-02");
        // Neither an unposted sale nor an order counts.
        ligne(c, "C", "F", 2, "J1", 4, "2026-11-02", 0);
        ligne(c, "C", "C", 1, "J1", 9, "2026-11-02");
        manuel(c, "J1", "2026-11-03 10:00", 7, 6, "VENDEUR");
        const auto j = TJustif_Stock::Calculer(c, "J1");
        QCOMPARE(j.principal,
                 "Stock 6  =  Départ 0  + Achats 10  " + Moins + " Ventes 3  " + Moins + " Manuel 1");
        QCOMPARE(j.texte().split("\r\n").first(), j.principal);
        QVERIFY(j.total.isEmpty());
        QCOMPARE(j.recent, "Manuel 03/11/26 : 7 " + Fl + " 6 (VENDEUR)");
        QCOMPARE(j.historique, "\r\n03/11/2026 10:00   Manuel   7 " + Fl + " 6   VENDEUR");
        QVERIFY(j.hint().endsWith("Derniers changements manuels et inventaires :" + j.historique));
        QCOMPARE(TJustif_Stock::Qte_Ini(c, "J1").value(), Money());
    }

    // Counted once: the inventory line first, the total since the start last.
    void countedOnce() {
        TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        article(c, "J2", 17);
        ligne(c, "F", "F", 1, "J2", 12, "2026-11-01");
        ligne(c, "C", "F", 1, "J2", 5, "2026-11-28");
        ligne(c, "C", "A", 1, "J2", 2, "2026-11-28");
        ligne(c, "C", "F", 2, "J2", 7, "2026-11-28", 0);
        manuel(c, "J2", "2026-11-20 10:30", 10, 13, "Admin");
        inventaire(c, "J2", "2026-11-25 09:00", 22, 20);
        const auto j = TJustif_Stock::Calculer(c, "J2");
        QCOMPARE(j.principal,
                 "Stock 17  =  Inventaire du 25/11/26 : 20  " + Moins + " Ventes 5  + Avoirs clients 2");
        QCOMPARE(j.total, "Total : Stock 17  =  Départ 7  + Achats 12  " + Moins +
                              " Ventes 5  + Avoirs clients 2  + "
                              "Manuel 3  " +
                              Moins + " Inventaire 2");
        QCOMPARE(j.recent,
                 "Inventaire 25/11/26 : 22 " + Fl + " 20     Manuel 20/11/26 : 10 " + Fl + " 13 (Admin)");
        QCOMPARE(j.texte(), j.principal + "\r\n" + j.recent + "\r\n" + j.total);
        QCOMPARE(TJustif_Stock::Qte_Ini(c, "J2").value(), Money::fromInt(7));
        // What no movement explains after the count goes to "Autres".
        c.exec("UPDATE Article SET Qte = 20 WHERE Ref = 'J2'");
        QVERIFY(TJustif_Stock::Calculer(c, "J2").principal.endsWith("  + Autres 3"));
    }

    void productionAndReturns() {
        TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        article(c, "J3", 4);
        ligne(c, "F", "F", 1, "J3", 5, "2026-11-01");
        ligne(c, "F", "A", 1, "J3", 2, "2026-11-02");
        c.exec("INSERT INTO Production (Num_Pro, Date_Op, Valide) VALUES (1, '2026-11-03', 1), (2, "
               "'2026-11-03', 0)");
        c.exec(
            "INSERT INTO Production_Pro (Num_Pro, Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Pro, Qte_Form, "
            "Qte_Prod) VALUES (1, 'J3', '_', '30000101', 0, 0, 1, 1, 1.5), (2, 'J3', '_', '30000101', 0, 0, "
            "1, "
            "1, 8)");
        const auto j = TJustif_Stock::Calculer(c, "J3");
        QCOMPARE(j.principal,
                 "Stock 4  =  Départ -0.5  + Achats 5  " + Moins + " Retours fourn. 2  + Production 1.5");
        QVERIFY(j.recent.isEmpty());
        QCOMPARE(j.texte(), j.principal);
    }

    void unknownOrEmptyArticle_data() {
        QTest::addColumn<QString>("ref");
        QTest::newRow("empty") << "  ";
        QTest::newRow("gone") << "NULLE_PART";
    }
    void unknownOrEmptyArticle() {
        QFETCH(QString, ref);
        TestDb db(test::schemaTemplate());
        QVERIFY(TJustif_Stock::Calculer(db.conn(), ref).vide());
        QVERIFY(TJustif_Stock::Calculer(db.conn(), ref).texte().isEmpty());
        QVERIFY(!TJustif_Stock::Qte_Ini(db.conn(), ref));
    }

    void pendingChange_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("more") << "12"
                              << "Changement manuel : 10 " + Fl + " 12  (+2)  noté à la validation\r\nJ";
        QTest::newRow("less") << " 7.5 "
                              << "Changement manuel : 10 " + Fl + " 7.5  (" + Moins +
                                     "2.5)  noté à la validation\r\nJ";
        QTest::newRow("same") << "10"
                              << "J";
        QTest::newRow("not a number") << "abc"
                                      << "J";
        QTest::newRow("empty") << ""
                               << "J";
    }
    void pendingChange() {
        QFETCH(QString, typed);
        QTEST(TJustif_Stock::Changement_Qte("J", Money::fromInt(10), typed), "expected");
    }

    void numbersKeepTheirGroups() {
        QCOMPARE(TJustif_Stock::Nombre(Money::parse("1234567.5")), QString("1 234 567.5"));
        QCOMPARE(TJustif_Stock::Terme("Ventes", Money::fromInt(-3)), "  " + Moins + " Ventes 3");
        QCOMPARE(TJustif_Stock::Terme("Ventes", Money()), QString());
    }
};

QTEST_GUILESS_MAIN(TestJustifStock)
#include "tst_justif_stock.moc"
