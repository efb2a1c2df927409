// Texts that libpq or UTF-8 would change on the way (a NUL ends a C string, a lone
// surrogate has no UTF-8 form) are refused before they reach the server.
#include "platform/db/Dataset.h"
#include "tests/support/SchemaTemplate.h"
#include <QtTest>

using namespace korvel;
using namespace korvel::db;
using korvel::test::TestDb;

namespace {

QString withNul() {
    return QStringLiteral("avant") + QChar(0) + QStringLiteral("apres");
}

QString withLoneSurrogate() {
    return QStringLiteral("avant") + QChar(0xD800) + QStringLiteral("apres");
}

int articleCount(Connection& c) {
    return c.scalar(QStringLiteral("SELECT count(*) FROM Article")).toInt();
}

void checkRefusal(const DbError& e) {
    QCOMPARE(e.sqlState(), QStringLiteral("22P05"));
    QVERIFY2(e.message().startsWith(QStringLiteral("Un texte contient un caractère")),
             qPrintable(e.message()));
    QVERIFY(e.message().endsWith(QStringLiteral(": il n'est pas enregistré.")));
    // The value itself is never shown: it may be a secret.
    QVERIFY(!e.message().contains(QStringLiteral("avant")));
    QVERIFY(!e.detail().contains(QStringLiteral("avant")));
}

} // namespace

class TestTexteInvalide : public QObject {
    Q_OBJECT
private slots:
    void refusedThroughABoundQuery_data() {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("kind");
        QTest::newRow("NUL in the designation") << "A1" << withNul() << "nul";
        QTest::newRow("NUL in the reference") << withNul() << "Bougie"
                                              << "nul";
        QTest::newRow("lone surrogate in the designation") << "A1" << withLoneSurrogate() << "Unicode";
        QTest::newRow("lone surrogate in the reference") << withLoneSurrogate() << "Bougie"
                                                         << "Unicode";
    }
    void refusedThroughABoundQuery() {
        QFETCH(QString, ref);
        QFETCH(QString, designation);
        QFETCH(QString, kind);
        TestDb db(test::schemaTemplate());
        auto& c = db.conn();
        const int before = articleCount(c);
        try {
            c.exec(QStringLiteral("INSERT INTO Article (Ref, Designation) VALUES (:Ref, :Designation)"),
                   {{"Ref", ref}, {"Designation", designation}});
            QFAIL("the text was sent");
        } catch (const DbError& e) {
            checkRefusal(e);
            QVERIFY(e.message().contains(kind));
            QVERIFY(
                e.detail().contains(ref == "A1" ? QStringLiteral(":Designation") : QStringLiteral(":Ref")));
            QVERIFY(e.detail().contains(QStringLiteral("position 6")));
        }
        QCOMPARE(articleCount(c), before);
        QVERIFY(c.scalar("SELECT 1 FROM Article WHERE Ref = 'avant' OR Designation = 'avant'").isNull());
        // The connection is still usable, and a valid pair of surrogates passes untouched.
        const QString emoji = QStringLiteral("bo\U0001F600te");
        c.exec(QStringLiteral("INSERT INTO Article (Ref, Designation) VALUES ('A2', :d)"), {{"d", emoji}});
        QCOMPARE(c.scalar("SELECT Designation::text FROM Article WHERE Ref = 'A2'").toString(), emoji);
    }

    void refusedThroughADatasetPost_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("designation") << "Designation";
        QTest::newRow("reference") << "Ref";
    }
    void refusedThroughADatasetPost() {
        QFETCH(QString, field);
        TestDb db(test::schemaTemplate());
        auto& c = db.conn();
        const int before = articleCount(c);
        Dataset ds(nullptr, &c);
        ds.setObjectName("Article");
        ds.setSQL("SELECT Ref, Designation FROM Article ORDER BY Ref");
        ds.Open();
        ds.Append();
        ds.FieldByName("Ref")->setValue("N1");
        ds.FieldByName("Designation")->setValue("Neuf");
        ds.FieldByName(field)->setValue(withNul());
        try {
            ds.Post();
            QFAIL("the text was sent");
        } catch (const DbError& e) {
            checkRefusal(e);
            QVERIFY(e.message().contains(QStringLiteral("nul")));
        }
        QCOMPARE(ds.State(), DataSetState::Insert);
        ds.Cancel();
        QCOMPARE(articleCount(c), before);
        QVERIFY(c.scalar("SELECT 1 FROM Article WHERE Ref IN ('N1', 'avant')").isNull());

        // An existing row edited the same way keeps its stored value.
        c.exec("INSERT INTO Article (Ref, Designation) VALUES ('E1', 'Ecrou')");
        ds.Refresh();
        QVERIFY(ds.Locate("Ref", {"E1"}));
        ds.Edit();
        ds.FieldByName(field)->setValue(withNul());
        QVERIFY_THROWS_EXCEPTION(DbError, ds.Post());
        ds.Cancel();
        QCOMPARE(c.scalar("SELECT Ref || '/' || Designation FROM Article WHERE Ref = 'E1'").toString(),
                 QStringLiteral("E1/Ecrou"));
    }

    void statementTextWithNulIsRefused() {
        TestDb db;
        auto& c = db.conn();
        const QString sql = QStringLiteral("SELECT 1") + QChar(0) + QStringLiteral("; DROP TABLE x");
        QVERIFY_THROWS_EXCEPTION(DbError, c.execSimple(sql));
        QVERIFY_THROWS_EXCEPTION(DbError, c.exec(sql));
        QCOMPARE(c.scalar("SELECT 2").toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TestTexteInvalide)
#include "tst_texte_invalide.moc"
