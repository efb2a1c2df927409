#include "platform/db/Dataset.h"
#include "tests/support/TestDb.h"
#include <QSignalSpy>
#include <QtTest>

using namespace korvel;
using namespace korvel::db;
using korvel::test::TestDb;

namespace {

void makeTables(Connection& c) {
    c.execSimple(
        "CREATE EXTENSION IF NOT EXISTS citext;"
        "CREATE TABLE Article (Ref citext PRIMARY KEY, Designation citext, Qte numeric(19,4) NOT NULL "
        "DEFAULT 0, Prix numeric(19,4), Total numeric(19,4) GENERATED ALWAYS AS (Qte * Prix) STORED);"
        "CREATE TABLE Operation (F_C char(1), Op char(1), Num int, Code int, PRIMARY KEY (F_C, Op, Num));"
        "CREATE TABLE Operation_Lig (F_C char(1), Op char(1), Num int, N int, Ref citext, Qte numeric(19,4),"
        " PRIMARY KEY (F_C, Op, Num, N));"
        "INSERT INTO Article (Ref, Designation, Qte, Prix) VALUES ('B1', 'Bougie', 10, 2.5), "
        "('F1', 'Filtre', 4, 12), ('P1', 'Plaquette', 0, 30);"
        "INSERT INTO Operation VALUES ('C','F',1,5), ('C','F',2,6), ('F','F',1,7);"
        "INSERT INTO Operation_Lig VALUES ('C','F',1,1,'B1',2), ('C','F',1,2,'F1',1), ('C','F',2,1,'P1',3),"
        " ('F','F',1,1,'B1',9);");
}

} // namespace

class TestDataset : public QObject {
    Q_OBJECT
private slots:
    void postWritesByOriginalKey() {
        TestDb db;
        auto& c = db.conn();
        makeTables(c);
        Dataset ds(nullptr, &c);
        ds.setObjectName("Article");
        ds.setSQL("SELECT Ref, Designation, Qte, Prix, Total FROM Article ORDER BY Ref");
        ds.addField("Ref", QMetaType::fromType<QString>());
        ds.Open();
        QCOMPARE(ds.RecordCount(), 3);
        QCOMPARE(ds.FieldByName("REF")->FieldName(), QString("Ref"));
        QCOMPARE(ds.FieldByName("ref")->objectName(), QString("ArticleRef"));
        QVERIFY(ds.Locate("Ref", {"f1"}, true));
        ds.Edit();
        ds.FieldByName("Ref")->setValue("F2"); // the key itself changes: written by the old key
        ds.FieldByName("Qte")->setValue(QVariant::fromValue(Money::parse("5")));
        ds.Post();
        QCOMPARE(ds.State(), DataSetState::Browse);
        QCOMPARE(ds.FieldByName("Total")->AsMoney().toString(2), QString("60.00")); // computed by the server
        QCOMPARE(c.scalar("SELECT Qte FROM Article WHERE Ref = 'F2'").value<Decimal>().text,
                 QString("5.0000"));
        QVERIFY(c.scalar("SELECT 1 FROM Article WHERE Ref = 'F1'").isNull());

        ds.Append();
        ds.FieldByName("Ref")->setValue("N1");
        ds.FieldByName("Designation")->setValue("Neuf");
        ds.Post();
        QCOMPARE(ds.FieldByName("Qte")->AsMoney().toString(2), QString("0.00")); // the default came back
        QCOMPARE(c.scalar("SELECT count(*) FROM Article").toInt(), 4);

        QVERIFY(ds.Locate("Ref", {"B1"}));
        ds.Delete();
        QCOMPARE(c.scalar("SELECT count(*) FROM Article WHERE Ref = 'B1'").toInt(), 0);
        QCOMPARE(ds.RecordCount(), 3);

        // A refused write keeps the row in edit, and Cancel restores it.
        QVERIFY(ds.Locate("Ref", {"P1"}));
        ds.Edit();
        ds.FieldByName("Qte")->setValue("pas un nombre");
        QVERIFY_THROWS_EXCEPTION(DbError, ds.Post());
        QCOMPARE(ds.State(), DataSetState::Edit);
        ds.Cancel();
        QCOMPARE(ds.FieldByName("Qte")->AsMoney().toString(0), QString("0"));
    }

    void writeToRowChangedElsewhereFails() {
        TestDb db;
        auto& c = db.conn();
        makeTables(c);
        Dataset ds(nullptr, &c);
        ds.setSQL("SELECT * FROM Article ORDER BY Ref");
        ds.Open();
        c.exec("DELETE FROM Article WHERE Ref = 'B1'");
        ds.First();
        ds.Edit();
        ds.FieldByName("Qte")->setValue(1);
        QVERIFY_THROWS_EXCEPTION(DbError, ds.Post());
    }

    // A checked column is written only over the value read: another connection's write
    // to it refuses the post with the dataset's own error; other columns stay unchecked.
    void checkedFieldsRefuseAWriteOverAnother_data() {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("qte");
        QTest::newRow("checked column written elsewhere") << "Qte = 7"
                                                          << "Qte" << true << "7.0000";
        QTest::newRow("checked column written to the same value") << "Qte = 10"
                                                                  << "Qte" << false << "12.0000";
        QTest::newRow("other column written elsewhere") << "Prix = 3"
                                                        << "Qte" << false << "12.0000";
        QTest::newRow("unchecked column changed here") << "Qte = 7"
                                                       << "Designation" << false << "7.0000";
    }
    void checkedFieldsRefuseAWriteOverAnother() {
        QFETCH(QString, elsewhere);
        QFETCH(QString, column);
        QFETCH(bool, refused);
        QFETCH(QString, qte);
        TestDb db;
        auto& c = db.conn();
        makeTables(c);
        Dataset ds(nullptr, &c);
        ds.setSQL("SELECT * FROM Article WHERE Ref = 'B1'");
        ds.setCheckedFields("QTE;Prix", DbError("Modifié sur un autre poste", "ZK140"));
        ds.Open();
        Connection other;
        other.open(db.params());
        other.exec("UPDATE Article SET " + elsewhere + " WHERE Ref = 'B1'");
        ds.Edit();
        if (column == QLatin1String("Qte"))
            ds.FieldByName("Qte")->setValue(QVariant::fromValue(Money::parse("12")));
        else
            ds.FieldByName("Designation")->setValue("Bougie longue");
        if (refused) {
            try {
                ds.Post();
                QFAIL("the post went through");
            } catch (const DbError& e) {
                QCOMPARE(e.message(), QString::fromUtf8("Modifié sur un autre poste"));
                QCOMPARE(e.number(), 50140);
            }
            QCOMPARE(ds.State(), DataSetState::Edit);
        } else {
            ds.Post();
        }
        QCOMPARE(c.scalar("SELECT Qte::text FROM Article WHERE Ref = 'B1'").toString(), qte);
    }

    void refreshKeepsCurrentRow() {
        TestDb db;
        auto& c = db.conn();
        makeTables(c);
        Dataset ds(nullptr, &c);
        ds.setSQL("SELECT * FROM Article ORDER BY Ref");
        Dataset::registerSpellings({"Qte_Min", "Designation"});
        ds.Open();
        // Spelling from the query text, then from the registry, else the server's.
        QCOMPARE(ds.fieldNames(), QStringList({"Ref", "Designation", "qte", "prix", "total"}));
        QVERIFY(ds.Locate("Ref", {"F1"}));
        c.exec("INSERT INTO Article (Ref, Qte) VALUES ('A0', 1)"); // lands before F1
        c.exec("UPDATE Article SET Qte = 99 WHERE Ref = 'F1'");
        ds.Refresh();
        QCOMPARE(ds.RecordCount(), 4);
        QCOMPARE(ds.FieldByName("Ref")->AsString(), QString("F1"));
        QCOMPARE(ds.FieldByName("Qte")->AsInteger(), 99);
    }

    void locateOnSeveralFields() {
        TestDb db;
        auto& c = db.conn();
        makeTables(c);
        Dataset ds(nullptr, &c);
        ds.setSQL("SELECT * FROM Operation_Lig ORDER BY F_C, Op, Num, N");
        ds.Open();
        QVERIFY(ds.Locate("F_C;Op;Num;N", {"F", "F", 1, 1}));
        QCOMPARE(ds.FieldByName("Qte")->AsInteger(), 9);
        QVERIFY(
            ds.Locate("Num;Qte", {2, QVariant::fromValue(Money::parse("3"))})); // numbers compare by value
        QCOMPARE(ds.FieldByName("Ref")->AsString(), QString("P1"));
        QVERIFY(!ds.Locate("Ref", {"zz"}));
        QCOMPARE(ds.FieldByName("Ref")->AsString(), QString("P1")); // a failed locate does not move
        QVERIFY(ds.Locate("Ref", {"p"}, true, true));
        QCOMPARE(ds.Lookup("N;Num", {2, 1}, "Ref").toString(), QString("F1"));
    }

    void masterDetailFollowsMaster() {
        TestDb db;
        auto& c = db.conn();
        makeTables(c);
        Dataset head(nullptr, &c), lines(nullptr, &c);
        head.setSQL("SELECT * FROM Operation ORDER BY F_C, Op, Num");
        lines.setSQL("SELECT * FROM Operation_Lig WHERE F_C = :F_C AND Op = :Op AND Num = :Num ORDER BY N");
        lines.setMaster(&head, "F_C;Op;Num");
        head.Open();
        QVERIFY(lines.Active());
        QCOMPARE(lines.RecordCount(), 2); // C F 1
        head.Next();
        QCOMPARE(lines.RecordCount(), 1);
        QCOMPARE(lines.FieldByName("Ref")->AsString(), QString("P1"));
        head.Next();
        QCOMPARE(lines.RecordCount(), 1);
        QCOMPARE(lines.FieldByName("Qte")->AsInteger(), 9);
        head.Close();
        QVERIFY(!lines.Active());
    }

    // A detail opened by itself takes its master's current row, though the master never
    // moved since the link (the home list's day: Saturday is the first row of the days).
    void detailOpenedAloneTakesTheMastersRow() {
        TestDb db;
        auto& c = db.conn();
        Dataset days;
        days.addField("Jour", QMetaType::fromType<QString>());
        days.CreateDataSet();
        for (const char* d : {"Samedi", "Dimanche"}) {
            days.Append();
            days.FieldByName("Jour")->setValue(QString(d));
            days.Post();
        }
        days.First();
        Dataset visits(nullptr, &c);
        visits.setSQL("SELECT :Jour::text AS Jour");
        visits.setMaster(&days, "Jour");
        QVERIFY(days.Locate("Jour", {"Samedi"})); // already there: nothing moves
        visits.Open();
        QCOMPARE(visits.FieldByName("Jour")->AsString(), QString("Samedi"));
        visits.Close();
        visits.OpenAsync();
        QTRY_VERIFY(visits.Active());
        QCOMPARE(visits.FieldByName("Jour")->AsString(), QString("Samedi"));
        days.Next();
        QTRY_COMPARE(visits.FieldByName("Jour")->AsString(), QString("Dimanche"));
    }

    void filterAndCalcFields() {
        Dataset mem;
        mem.addField("Ref", QMetaType::fromType<QString>());
        mem.addField("Qte", QMetaType::fromType<Money>());
        mem.addField("Prix", QMetaType::fromType<Money>());
        mem.addCalcField("Montant", QMetaType::fromType<Money>());
        mem.OnCalcFields = [](Dataset& d) {
            d.FieldByName("Montant")->setValue(
                QVariant::fromValue(d.FieldByName("Qte")->AsMoney() * d.FieldByName("Prix")->AsMoney()));
        };
        mem.CreateDataSet();
        const QList<QVariantList> rows = {{"A", "2", "1.5"}, {"B", "0", "3"}, {"C", "4", "0.25"}};
        for (const auto& r : rows) {
            mem.Append();
            mem.FieldByName("Ref")->setValue(r[0]);
            mem.FieldByName("Qte")->setValue(QVariant::fromValue(Money::parse(r[1].toString())));
            mem.FieldByName("Prix")->setValue(QVariant::fromValue(Money::parse(r[2].toString())));
            mem.Post();
        }
        QCOMPARE(mem.RecordCount(), 3);
        mem.First();
        QCOMPARE(mem.FieldByName("Montant")->AsMoney().toString(2), QString("3.00"));
        mem.setFilter([](Dataset& d) { return !d.FieldByName("Qte")->AsMoney().isZero(); });
        mem.setFiltered(true);
        QCOMPARE(mem.RecordCount(), 2);
        QStringList seen;
        for (mem.First(); !mem.Eof(); mem.Next())
            seen << mem.FieldByName("Ref")->AsString();
        QCOMPARE(seen, QStringList({"A", "C"}));
        mem.setFiltered(false);
        QCOMPARE(mem.RecordCount(), 3);
        // Edit on an empty dataset inserts.
        mem.EmptyDataSet();
        mem.Edit();
        QCOMPARE(mem.State(), DataSetState::Insert);
        mem.Cancel();
        QCOMPARE(mem.RecordCount(), 0);
    }

    void beforePostCanRefuse() {
        Dataset mem;
        mem.addField("Qte", QMetaType::fromType<int>());
        mem.BeforePost = [](Dataset& d) {
            if (d.FieldByName("Qte")->AsInteger() <= 0) throw DbError("Quantité invalide");
        };
        mem.CreateDataSet();
        mem.Append();
        mem.FieldByName("Qte")->setValue(0);
        QVERIFY_THROWS_EXCEPTION(DbError, mem.Post());
        QVERIFY(mem.isEditing());
        mem.FieldByName("Qte")->setValue(3);
        mem.Post();
        QCOMPARE(mem.RecordCount(), 1);
    }

    void modelShowsAndEdits() {
        TestDb db;
        auto& c = db.conn();
        makeTables(c);
        Dataset ds(nullptr, &c);
        ds.setSQL("SELECT Ref, Designation, Qte FROM Article ORDER BY Ref");
        ds.Open();
        DatasetModel model(&ds);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("Ref"));
        QCOMPARE(model.data(model.index(1, 2)).toString(), QString("4.0000"));
        QVERIFY(model.setData(model.index(1, 1), "Filtre à huile"));
        QCOMPARE(c.scalar("SELECT Designation FROM Article WHERE Ref = 'F1'").toString(),
                 QString("Filtre à huile"));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        ds.Append();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(model.rowCount(), 4);
        ds.Cancel();
        QCOMPARE(model.rowCount(), 3);
    }
};

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
