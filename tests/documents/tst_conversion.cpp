// Conversions of documents on the real server: numbers of the new kind taken under
// its lock (the first invoice of a year, eight workstations at once), a validated
// order taken back first with its history row, the server's date stamped.
#include "data/U_Document_Serveur.h"
#include "documents/Conversion.h"
#include "platform/db/DbError.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <atomic>
#include <mutex>
#include <thread>

using namespace korvel;
using namespace korvel::documents;

namespace {

int document(db::Connection& c, const QString& fc, const QString& op) {
    return c.scalar("SELECT Insert_Operation(:f, :o, 'Admin')", {{"f", fc}, {"o", op}}).toInt();
}

QString text(db::Connection& c, const QString& sql, const db::Params& p = {}) {
    return c.scalar(sql, p).toString();
}

int annee(db::Connection& c) {
    return c.scalar("SELECT extract(year FROM localtimestamp)::int").toInt();
}

} // namespace

class TestConversion : public QObject {
    Q_OBJECT

private slots:
    // The first client invoice of a year: yearly number 1 whatever last year reached.
    void firstInvoiceOfTheYear_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("commande") << "CC";
        QTest::newRow("proforma") << "CP";
    }
    void firstInvoiceOfTheYear() {
        QFETCH(QString, source);
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        // Last year's invoices up to 41, and this year's numbers of the source kind.
        const int a = annee(c);
        for (int i = 0; i < 2; ++i) {
            const int n = document(c, "C", "F");
            c.exec(
                "UPDATE Operation SET Date_Op = make_date(:y, 12, 30), Num_Annee = :na, Num_Fact = :nf WHERE "
                "F_C = 'C' AND Op = 'F' AND Num = :n",
                {{"y", a - 1},
                 {"na", 40 + i},
                 {"nf", QString::number(a - 1) + "/0004" + QString::number(i)},
                 {"n", n}});
        }
        const int src = document(c, "C", source.mid(1));
        c.exec("INSERT INTO Article (Ref, Designation, Qte) VALUES ('A1', 'Un', 10)");
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Vente) VALUES ('C', "
               ":o, :n, 0, 'A1', 2, 5)",
               {{"o", source.mid(1)}, {"n", src}});
        const TConversion r = Convertir(c, ModeOf("C", source.mid(1)), omCF, src, "Admin");
        QCOMPARE(r.Num, 3);
        QCOMPARE(r.Num_Annee, 1);
        QCOMPARE(r.Num_Fact, QString::number(a) + "/00001");
        QCOMPARE(
            text(c,
                 "SELECT Num_Annee::text || ' ' || Num_Fact || ' ' || (Date_Op::date = current_date)::text "
                 "FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = 3"),
            QString("1 %1/00001 true").arg(a));
        // The lines went with it; nothing is left under the old key.
        QCOMPARE(text(c, "SELECT count(*)::text FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = 3"),
                 QString("1"));
        QCOMPARE(text(c, "SELECT count(*)::text FROM Operation WHERE F_C = 'C' AND Op = :o",
                      {{"o", source.mid(1)}}),
                 QString("0"));
    }

    // A validated order is taken back first, and its history says so once.
    void validatedOrderIsTakenBackFirst() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        const int n = document(c, "C", "C");
        c.exec("UPDATE Operation SET Date_Op = localtimestamp - interval '40 days' WHERE F_C = 'C' AND Op = "
               "'C'");
        data::ValiderDocument(c, "C", "C", n);
        QCOMPARE(text(c, "SELECT Valide::text FROM Operation WHERE F_C = 'C' AND Op = 'C'"), QString("1"));
        const TConversion r = Convertir(c, omCC, omCP, n, "VENDEUR");
        QCOMPARE(r.Num_Annee, 1);
        QCOMPARE(
            text(c,
                 "SELECT Valide::text || ' ' || (Date_Op::date = current_date)::text FROM Operation WHERE "
                 "F_C = 'C' AND Op = 'P' AND Num = :n",
                 {{"n", r.Num}}),
            QString("0 true"));
        QCOMPARE(
            text(c,
                 "SELECT string_agg(modification || '/' || utilisateur, ',' ORDER BY date_modification) "
                 "FROM Operation_Modification WHERE F_C = 'C' AND Op = 'P' AND Num = :n AND modification "
                 "<> 'Creation'",
                 {{"n", r.Num}}),
            QString("Modifier/VENDEUR"));
    }

    // An order among others becomes the next invoice with its lines; a conversion the
    // server refuses half-way leaves the order, its lines and its history as they were.
    void failedConversionLeavesTheOrder_data() {
        QTest::addColumn<bool>("validated");
        QTest::newRow("open order") << false;
        QTest::newRow("validated order") << true;
    }
    void failedConversionLeavesTheOrder() {
        QFETCH(bool, validated);
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec("INSERT INTO Article (Ref, Designation, Qte) VALUES ('A1', 'Un', 10)");
        int order = 0;
        for (int i = 0; i < 3; ++i)
            order = document(c, "C", "C");
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Vente) VALUES ('C', "
               "'C', :n, 0, 'A1', 1, 9)",
               {{"n", order}});
        if (validated) data::ValiderDocument(c, "C", "C", order);
        const QString avant = text(c, "SELECT count(*)::text FROM Operation_Modification");
        c.execSimple("CREATE FUNCTION test_panne() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "RAISE EXCEPTION 'panne'; END $$; CREATE TRIGGER test_panne BEFORE UPDATE OF Op ON "
                     "Operation FOR EACH ROW EXECUTE FUNCTION test_panne();");
        QVERIFY_THROWS_EXCEPTION(db::DbError, Convertir(c, omCC, omCF, order, "Admin"));
        QCOMPARE(text(c,
                      "SELECT Valide::text || ' ' || (SELECT count(*) FROM Operation_Lig l WHERE l.F_C = 'C' "
                      "AND l.Op = 'C' AND l.Num = :n)::text FROM Operation WHERE F_C = 'C' AND Op = 'C' AND "
                      "Num = :n",
                      {{"n", order}}),
                 QString("%1 1").arg(validated ? 1 : 0));
        QCOMPARE(text(c, "SELECT count(*)::text FROM Operation_Modification"), avant);
        QCOMPARE(text(c, "SELECT count(*)::text FROM Operation WHERE F_C = 'C' AND Op = 'F'"), QString("0"));

        c.execSimple("DROP TRIGGER test_panne ON Operation");
        const TConversion r = Convertir(c, omCC, omCF, order, "Admin");
        QCOMPARE(r.Num, 1);
        QCOMPARE(text(c,
                      "SELECT (Date_Op::date = current_date)::text || ' ' || (SELECT count(*) FROM "
                      "Operation_Lig l WHERE l.F_C = 'C' AND l.Op = 'F' AND l.Num = 1)::text FROM Operation "
                      "WHERE F_C = 'C' AND Op = 'F' AND Num = 1"),
                 QString("true 1"));
        QCOMPARE(text(c, "SELECT string_agg(Num::text, ' ' ORDER BY Num) FROM Operation WHERE F_C = 'C' AND "
                         "Op = 'C'"),
                 QString("1 2"));
    }

    void supplierOrderKeepsItsInvoiceNumber() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        document(c, "F", "F");
        const int n = document(c, "F", "C");
        c.exec("UPDATE Operation SET Num_Fact = 'FAC-77' WHERE F_C = 'F' AND Op = 'C' AND Num = :n",
               {{"n", n}});
        const TConversion r = Convertir(c, omFC, omFF, n, "Admin");
        QCOMPARE(r.Num, 2);
        QCOMPARE(r.Num_Annee, 0);
        QCOMPARE(text(c, "SELECT Num_Fact FROM Operation WHERE F_C = 'F' AND Op = 'F' AND Num = 2"),
                 QString("FAC-77"));
    }

    void refusedPairsChangeNothing() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        const int n = document(c, "C", "F");
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Convertir(c, omCF, omCP, n, "Admin"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Convertir(c, omCC, omCF, 99, "Admin"));
        QCOMPARE(text(c, "SELECT count(*)::text FROM Operation"), QString("1"));
    }

    // Eight workstations converting orders at the same moment: distinct, consecutive numbers.
    void eightWorkstationsAtOnce() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        constexpr int kPostes = 8;
        QList<int> commandes;
        for (int i = 0; i < kPostes; ++i)
            commandes << document(c, "C", "C");
        const db::ConnectionParams params = db.params();
        std::atomic<int> prets{0};
        std::mutex m;
        QStringList erreurs;
        QList<TConversion> resultats;
        std::vector<std::thread> postes;
        for (int i = 0; i < kPostes; ++i)
            postes.emplace_back([&, i] {
                db::Connection p;
                p.open(params);
                ++prets;
                while (prets.load() < kPostes)
                    std::this_thread::yield();
                try {
                    const TConversion r = Convertir(p, omCC, omCF, commandes[i], "Poste");
                    std::lock_guard<std::mutex> g(m);
                    resultats << r;
                } catch (const std::exception& e) {
                    std::lock_guard<std::mutex> g(m);
                    erreurs << QString::fromUtf8(e.what());
                }
            });
        for (auto& t : postes)
            t.join();
        QCOMPARE(erreurs, QStringList());
        QCOMPARE(resultats.size(), kPostes);
        QCOMPARE(
            text(c, "SELECT string_agg(Num::text || ':' || Num_Annee::text || ':' || Num_Fact, ' ' ORDER BY "
                    "Num) FROM Operation WHERE F_C = 'C' AND Op = 'F'"),
            [&] {
                QStringList l;
                for (int i = 1; i <= kPostes; ++i)
                    l << QString("%1:%1:%2/%3").arg(i).arg(annee(c)).arg(i, 5, 10, QChar('0'));
                return l.join(' ');
            }());
    }
};

QTEST_GUILESS_MAIN(TestConversion)
#include "tst_conversion.moc"
