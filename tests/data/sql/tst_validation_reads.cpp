// What a validation reads of the lines table: its own document's lines by key,
// however many lines other documents of its kind hold and whether or not the table
// has statistics yet.
#include "tests/data/sql/DocFixture.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>

using namespace korvel;
using korvel::test::DocFixture;
using korvel::test::Line;
using korvel::test::TestDb;

class TestValidationReads : public QObject {
    Q_OBJECT
private slots:
    void documentLinesReadByKeyInANewDatabase_data() {
        QTest::addColumn<QString>("fc");
        QTest::addColumn<QString>("methode");
        QTest::newRow("sale, Lot") << "C"
                                   << "Lot";
        QTest::newRow("purchase, Lot") << "F"
                                       << "Lot";
        QTest::newRow("sale, Prix Moyen") << "C"
                                          << "Prix Moyen";
        QTest::newRow("purchase, Dernier Prix") << "F"
                                                << "Dernier Prix";
    }
    void documentLinesReadByKeyInANewDatabase() {
        // A new database's first day: 300 documents of the same kind typed on other
        // articles, 1 500 lines, and no statistics of the lines table yet (its last
        // analysis saw it empty). The validation's lookups of its own lines go through
        // the lines' key, not through an index that only the kind leads.
        QFETCH(QString, fc);
        QFETCH(QString, methode);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode(methode);
        db.conn().execSimple(
            "ANALYZE Operation_Lig; "
            "INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) "
            "SELECT r, r, 100, 10 FROM unnest(ARRAY['W1', 'W2', 'W3', 'W4', 'W5', 'X1', 'X2', 'X3', 'X4', "
            "'X5']) r; "
            "INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte) "
            "SELECT Ref, 'L1', DATE '2026-06-28', 10, 0, 100 FROM Article");
        db.conn().exec(
            "INSERT INTO Operation (F_C, Op, Num, Num_Fact, N_Cheque, Observation, Date_Op, Code, "
            "Mode_Reglement, Remise, Net_a_payer, Versement, Benefice, utilisateur, Valide, Livre, "
            "Verifier, Arondi) SELECT :f, 'F', g, '', '', '', localtimestamp(3), 0, 'Espece', 0, 0, "
            "0, 0, 'test', 0, 0, 0, 0 FROM generate_series(1, 300) g",
            {{"f", fc}});
        db.conn().exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                       "Prix_Vente, Stocker) SELECT :f, 'F', g, 0, 'X' || i, 1, 10, 25, 0 "
                       "FROM generate_series(1, 300) g, generate_series(1, 5) i",
                       {{"f", fc}});
        QList<Line> lines;
        for (int i = 1; i <= 5; ++i)
            lines.append(Line(QString("W%1").arg(i), "2", fc == "F" ? "12" : "0", "20"));
        const QString read =
            "SELECT idx_tup_fetch FROM pg_stat_xact_user_tables WHERE relname = 'operation_lig'";
        db.conn().begin();
        const int prov = f.provisoire(fc, "F", lines);
        const qint64 before = db.conn().scalar(read).toLongLong();
        const int num = f.validate(fc, "F", prov);
        const qint64 after = db.conn().scalar(read).toLongLong();
        db.conn().commit();
        QCOMPARE(num, 301);
        QCOMPARE(f.valide(fc, "F", num), 1);
        QCOMPARE(f.text("SELECT count(*) FROM Operation_Lig WHERE F_C = :f AND Op = 'F' AND Num = :n "
                        "AND Stocker = 1",
                        {{"f", fc}, {"n", num}}),
                 QString("5"));
        QCOMPARE(f.qte("W3"), QString(fc == "F" ? "102.0000" : "98.0000"));
        // A few dozen fetches of its own five lines; a single pass over the kind's is 1 500.
        QVERIFY2(after - before < 300, qPrintable(QString::number(after - before)));
    }

    void numberTakenFromTheEndOfItsIndexesInANewDatabase_data() {
        QTest::addColumn<bool>("numberedLast");
        QTest::newRow("numbered last") << true;
        QTest::newRow("numbered when created") << false;
    }
    void numberTakenFromTheEndOfItsIndexesInANewDatabase() {
        // A workstation's session that validated the day's first sale keeps the plans it
        // made then; 400 sales later, with no statistics of the headers yet, taking a
        // sale's number (the kind's last number, the year's last one, the header's new
        // key) reads a few headers, not the kind's or the year's every one.
        QFETCH(bool, numberedLast);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        db::Connection& c = db.conn();
        c.execSimple("ANALYZE Operation");
        f.article("W1", "10", "5");
        c.begin();
        QCOMPARE(f.validate("C", "F", f.provisoire("C", "F", {{"W1", "1", "5", "9"}})), 1);
        c.commit();
        QCOMPARE(c.scalar("SELECT Insert_Operation('C', 'P', 'test')").toInt(), 1);
        c.exec("INSERT INTO Operation (F_C, Op, Num, Num_Fact, N_Cheque, Observation, Date_Op, Code, "
               "Mode_Reglement, Remise, Net_a_payer, Versement, Benefice, utilisateur, Valide, Livre, "
               "Verifier, Arondi) SELECT 'C', 'F', g, '', '', '', localtimestamp(3), 0, 'Espece', 0, 0, "
               "0, 0, 'test', 0, 0, 0, 0 FROM generate_series(2, 400) g");
        const QString read = "SELECT idx_tup_fetch + seq_tup_read FROM pg_stat_xact_user_tables "
                             "WHERE relname = 'operation'";
        c.begin();
        // As inside the validation call, which reads through indexes only.
        c.execSimple("SET LOCAL enable_seqscan = off");
        const int prov =
            numberedLast ? c.scalar("SELECT Insert_Operation_Provisoire('C', 'F', 'test')").toInt() : 0;
        const qint64 before = c.scalar(read).toLongLong();
        const int num = numberedLast
                            ? c.scalar("SELECT Numeroter_Operation('C', 'F', :n)", {{"n", prov}}).toInt()
                            : c.scalar("SELECT Insert_Operation('C', 'F', 'test')").toInt();
        const qint64 after = c.scalar(read).toLongLong();
        c.commit();
        QCOMPARE(num, 401);
        QCOMPARE(
            f.text(
                "SELECT Num_Annee::text || ' ' || replace(Num_Fact, extract(year FROM Date_Op)::int::text || "
                "'/', 'AAAA/') FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = 401"),
            QString("401 AAAA/00401"));
        QCOMPARE(f.text("SELECT count(*) FROM Operation WHERE Num < 0"), QString("0"));
        // A sort of the kind's numbers and of the year's would read 800.
        QVERIFY2(after - before < 50, qPrintable(QString::number(after - before)));
    }
};

QTEST_GUILESS_MAIN(TestValidationReads)
#include "tst_validation_reads.moc"
