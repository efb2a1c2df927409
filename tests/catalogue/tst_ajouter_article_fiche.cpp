// The article editor's statements against the real schema, several workstations
// at once: barcodes unique in the database, quantity changes and their history
// rows, articles that documents refer to.
#include "catalogue/U_Ajouter_Article_Fiche.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QRegularExpression>
#include <QtTest>
#include <thread>

using namespace korvel;
using korvel::catalogue::TArticle_Fiche;
using korvel::catalogue::TArticle_Valeurs;
using korvel::test::TestDb;

namespace {

TArticle_Valeurs valeurs(const QString& ref, int qte, const QString& code = {}) {
    TArticle_Valeurs v;
    v.Ref = ref;
    v.Designation = "PIECE " + ref;
    v.Qte = Money::fromInt(qte);
    v.Code_Barre = code;
    return v;
}

// Statements of this database that wait on a lock.
int lockWaits(db::Connection& c) {
    return c
        .scalar("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                "AND datname = current_database()")
        .toInt();
}

} // namespace

class TestAjouterArticleFiche : public QObject {
    Q_OBJECT
private slots:
    void barcodesAreUniqueInTheDatabase_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same code") << "99123456"
                                   << "99123456" << true;
        QTest::newRow("same code, other case") << "ABC12"
                                               << "abc12" << true;
        QTest::newRow("trailing blank") << "99123456"
                                        << "99123456 " << true;
        QTest::newRow("two empty codes") << ""
                                         << "" << false;
        QTest::newRow("two blank codes") << " "
                                         << "  " << false;
        QTest::newRow("other codes") << "99123456"
                                     << "99123457" << false;
    }
    void barcodesAreUniqueInTheDatabase() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, refused);
        TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec("INSERT INTO Article (Ref, Code_Barre, Qte) VALUES ('A', :c, 0)", {{"c", first}});
        bool failed = false;
        try {
            c.exec("INSERT INTO Article (Ref, Code_Barre, Qte) VALUES ('B', :c, 0)", {{"c", second}});
        } catch (const db::DbError&) {
            failed = true;
        }
        QCOMPARE(failed, refused);
        QCOMPARE(c.scalar("SELECT count(*) FROM Article").toInt(), refused ? 1 : 2);
    }

    // Two workstations saving the same new code at once: one of them is refused.
    void twoWorkstationsTakeOneCode() {
        TestDb db(test::schemaTemplate());
        std::atomic<int> refused{0};
        std::atomic<bool> release{false};
        auto poste = [&](const QString& ref) {
            db::Connection c;
            c.open(db.params());
            c.exec("BEGIN");
            try {
                c.exec("INSERT INTO Article (Ref, Code_Barre, Qte) VALUES (:r, '99555555', 0)", {{"r", ref}});
                // Held open until the other workstation's insert waits on this one.
                for (int i = 0; i < 1000 && !release; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                c.exec("COMMIT");
            } catch (const db::DbError&) {
                ++refused;
                c.exec("ROLLBACK");
            }
        };
        std::thread a(poste, QString("A")), b(poste, QString("B"));
        (void)QTest::qWaitFor([&] { return lockWaits(db.conn()) > 0; }, 10000);
        release = true;
        a.join();
        b.join();
        QCOMPARE(refused.load(), 1);
        QCOMPARE(db.conn().scalar("SELECT count(*) FROM Article WHERE Code_Barre = '99555555'").toInt(), 1);
    }

    void generatedBarcodes() {
        TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec("INSERT INTO Article (Ref, Code_Barre, Qte) SELECT 'G' || n, '99' || n, 0 "
               "FROM generate_series(100000, 139999) n");
        const QRegularExpression form("^99[1-9][0-9]{5}$");
        QSet<QString> seen;
        for (int i = 0; i < 30; ++i) {
            const QString code = TArticle_Fiche::Generer_Code_Barre(c);
            QVERIFY2(form.match(code).hasMatch(), qPrintable(code));
            QCOMPARE(c.scalar("SELECT count(*) FROM Article WHERE Code_Barre = :c", {{"c", code}}).toInt(),
                     0);
            seen << code;
        }
        QVERIFY(seen.size() > 25);
        // A nearly full range still gives the next free code.
        QCOMPARE(TArticle_Fiche::Premier_Code_Libre(c, 100000), QString("99140000"));
        c.exec("INSERT INTO Article (Ref, Code_Barre, Qte) SELECT 'H' || n, '99' || n, 0 "
               "FROM generate_series(999900, 999999) n WHERE n <> 999950");
        QCOMPARE(TArticle_Fiche::Premier_Code_Libre(c, 999900), QString("99999950"));
        QCOMPARE(TArticle_Fiche::Premier_Code_Libre(c, 999951), QString());
    }

    // Two workstations change the quantity of one article at once: each history
    // row holds the quantity the other left, so the rows add up to the stock.
    void twoWorkstationsChangeTheQuantity() {
        TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        TArticle_Fiche::Inserer(c, valeurs("Q", 5));
        db::Connection a;
        a.open(db.params());
        a.exec("BEGIN");
        a.exec("SELECT 1 FROM Article WHERE Ref = 'Q' FOR UPDATE");
        std::thread b([&] {
            db::Connection cb;
            cb.open(db.params());
            TArticle_Fiche::Modifier(cb, valeurs("Q", 10), "Q", true, "B");
        });
        // The other workstation's change waits on the row held here.
        (void)QTest::qWaitFor([&] { return lockWaits(c) > 0; }, 10000);
        a.exec("UPDATE Article SET Qte = 8 WHERE Ref = 'Q'");
        a.exec("INSERT INTO Article_Modifier_Qte (Ref, Modification, Ancien_Qte, Nouveaux_Qte, utilisateur) "
               "VALUES ('Q', clock_timestamp(), 5, 8, 'A')");
        a.exec("COMMIT");
        b.join();
        QCOMPARE(Money::fromVariant(c.scalar("SELECT Qte FROM Article WHERE Ref = 'Q'")), Money::fromInt(10));
        QCOMPARE(Money::fromVariant(
                     c.scalar("SELECT Ancien_Qte FROM Article_Modifier_Qte WHERE utilisateur = 'B'")),
                 Money::fromInt(8));
        QCOMPARE(Money::fromVariant(
                     c.scalar("SELECT 5 + sum(Nouveaux_Qte - Ancien_Qte) FROM Article_Modifier_Qte")),
                 Money::fromInt(10));
    }

    // A refused write leaves neither the article nor its history changed.
    void refusedChangeWritesNothing() {
        TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        TArticle_Fiche::Inserer(c, valeurs("N", 5));
        QVERIFY_THROWS_EXCEPTION(db::DbError, TArticle_Fiche::Modifier(c, valeurs("N", -3), "N", true, "U"));
        QCOMPARE(Money::fromVariant(c.scalar("SELECT Qte FROM Article WHERE Ref = 'N'")), Money::fromInt(5));
        QCOMPARE(c.scalar("SELECT count(*) FROM Article_Modifier_Qte").toInt(), 0);
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 TArticle_Fiche::Modifier(c, valeurs("X", 1), "GONE", true, "U"));
    }

    void deletionRefusedWhileLinesReferToIt_data() {
        QTest::addColumn<bool>("withLine");
        QTest::newRow("with a document line") << true;
        QTest::newRow("without") << false;
    }
    void deletionRefusedWhileLinesReferToIt() {
        QFETCH(bool, withLine);
        TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        TArticle_Fiche::Inserer(c, valeurs("D", 0));
        if (withLine) {
            c.exec("INSERT INTO Operation (F_C, Op, Num, Valide, Date_Op) VALUES ('C', 'C', 1, 0, now())");
            c.exec(
                "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
                "Stocker, N_Lot, Peremp, Taxe_tva) VALUES ('C', 'C', 1, -1, 'D', 1, 0, 0, 0, '', '30000101', "
                "0)");
        }
        bool refused = false;
        try {
            c.exec("DELETE FROM Article WHERE Ref = 'D'");
        } catch (const db::DbError&) {
            refused = true;
        }
        QCOMPARE(refused, withLine);
        QCOMPARE(c.scalar("SELECT count(*) FROM Article WHERE Ref = 'D'").toInt(), withLine ? 1 : 0);
    }

    void stampFollowsTheColumnsButThePhotos() {
        TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        TArticle_Fiche::Inserer(c, valeurs("S", 2));
        const QString s = TArticle_Fiche::Stamp(c, "S");
        c.exec("UPDATE Article SET Photo = '\\x0102', Prix_Dernier = 3 WHERE Ref = 'S'");
        QCOMPARE(TArticle_Fiche::Stamp(c, "S"), s);
        c.exec("UPDATE Article SET Prix_07 = 3 WHERE Ref = 'S'");
        QVERIFY(TArticle_Fiche::Stamp(c, "S") != s);
        QCOMPARE(TArticle_Fiche::Stamp(c, "NONE"), TArticle_Fiche::Supprime());
    }

    void comboListsAndSuggestions() {
        TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec(
            "INSERT INTO Article (Ref, Designation, Marque, Qte) VALUES ('1', 'FILTRE A AIR', 'BOSCH', 0), "
            "('2', 'FILTRE A HUILE', '', 0), ('3', 'FILTRE_X', NULL, 0), ('4', 'JOINT', 'VALEO', 0), "
            "('5', 'FILTRE A AIR', 'bosch', 0)");
        QCOMPARE(TArticle_Fiche::Valeurs(c, "Marque"), QStringList({"BOSCH", "VALEO"}));
        QCOMPARE(TArticle_Fiche::Designations(c, " filtre a"),
                 QStringList({"FILTRE A AIR", "FILTRE A HUILE"}));
        // The LIKE wildcards are taken as typed.
        QCOMPARE(TArticle_Fiche::Designations(c, "FILTRE_"), QStringList({"FILTRE_X"}));
        QCOMPARE(TArticle_Fiche::Designations(c, "").size(), 4);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 TArticle_Fiche::Valeurs(c, "Ref; DROP TABLE Article"));
    }
};

QTEST_GUILESS_MAIN(TestAjouterArticleFiche)
#include "tst_ajouter_article_fiche.moc"
