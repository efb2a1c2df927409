// The rows a dataset holds: every type read back exactly as the server sent it, nulls
// apart from empty values, and edits, inserts, deletes and refreshes that leave the
// other rows as they were.
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "tests/support/TestDb.h"
#include <QTimeZone>
#include <QtTest>
#include <cstring>

using namespace korvel;
using namespace korvel::db;
using korvel::test::TestDb;

namespace {

// The same value and type, doubles bit for bit (so that -0 is not 0); times with a zone
// compare as instants, and by their offset too when `strict`.
bool same(const QVariant& a, const QVariant& b, bool strict) {
    if (a.metaType() != b.metaType() || a.isNull() != b.isNull()) return false;
    if (a.isNull()) return true;
    if (a.metaType().id() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    if (a.metaType().id() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime() &&
               (!strict || (a.toDateTime().offsetFromUtc() == b.toDateTime().offsetFromUtc() &&
                            a.toDateTime().timeSpec() == b.toDateTime().timeSpec()));
    return a == b;
}

QString show(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("NULL(%1)").arg(QString::fromLatin1(v.metaType().name()));
    QString text = v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().text
                   : v.metaType().id() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                   : v.metaType().id() == QMetaType::QDateTime
                       ? v.toDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                             QString::number(v.toDateTime().offsetFromUtc())
                       : v.toString();
    if (text.size() > 40) text = text.left(20) + QStringLiteral("...(%1)").arg(text.size());
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(v.metaType().name()), text);
}

#define CHECK_VALUE(actual, expected, strict)                                                                \
    do {                                                                                                     \
        const QVariant a_ = (actual), e_ = (expected);                                                       \
        QVERIFY2(same(a_, e_, strict), qPrintable(show(a_) + QStringLiteral(" instead of ") + show(e_)));    \
    } while (0)
#define CHECK_SAME(actual, expected) CHECK_VALUE(actual, expected, false)
#define CHECK_STRICT(actual, expected) CHECK_VALUE(actual, expected, true)

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

// A table of the type with three rows: 1 the first value, 2 NULL, 3 the first value again.
void makeTable(Connection& c, const QString& type, const QString& literal) {
    c.execSimple(
        QStringLiteral("SET TimeZone = 'Europe/Paris';"
                       "CREATE TABLE T_Val (Id int PRIMARY KEY, V %1, Note text);"
                       "INSERT INTO T_Val VALUES (1, %2, 'un'), (2, NULL, 'deux'), (3, %2, 'trois');")
            .arg(type, literal));
}

void openTable(Dataset& ds) {
    ds.setSQL(QStringLiteral("SELECT Id, V, Note FROM T_Val ORDER BY Id"));
    ds.Open();
}

// Each row of the dataset is as the server holds it, read by a dataset of its own.
void checkAgainstServer(Connection& c, Dataset& ds) {
    Dataset fresh(nullptr, &c);
    fresh.setSQL(ds.SQL());
    fresh.Open();
    QCOMPARE(ds.RecordCount(), fresh.RecordCount());
    for (int r = 0; r < ds.RecordCount(); ++r)
        for (int f = 0; f < ds.FieldCount(); ++f)
            CHECK_VALUE(ds.valueAt(r, f), fresh.valueAt(r, f), true);
}

} // namespace

class TestDatasetRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerCoreMetaTypes(); }

    void serverValues_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QVariant>("posted"); // set by an edit, then read back from the server
        QTest::addColumn<QVariant>("stored");

        const QString longText = QString(70000, QChar(0xE9)) + QStringLiteral("fin"); // row over 64 KB
        const QByteArray blob("\x00\xff\x00\\x27", 7);
        QTest::newRow("text") << "text"
                              << "'Plaquette frein'" << QVariant(QStringLiteral("Plaquette frein"))
                              << QVariant(QStringLiteral("Kit d'embrayage"))
                              << QVariant(QStringLiteral("Kit d'embrayage"));
        QTest::newRow("empty text") << "text"
                                    << "''" << QVariant(QString("")) << QVariant(QStringLiteral("x"))
                                    << QVariant(QStringLiteral("x"));
        QTest::newRow("text emptied")
            << "text"
            << "'x'" << QVariant(QStringLiteral("x")) << QVariant(QString("")) << QVariant(QString(""));
        QTest::newRow("long text") << "text" << QStringLiteral("repeat(chr(233), 70000) || 'fin'")
                                   << QVariant(longText) << QVariant(longText + QStringLiteral("!"))
                                   << QVariant(longText + QStringLiteral("!"));
        QTest::newRow("text over 255 bytes")
            << "text" << QStringLiteral("repeat('ab', 150)")
            << QVariant(QString(QStringLiteral("ab")).repeated(150)) << QVariant(QStringLiteral("c"))
            << QVariant(QStringLiteral("c"));
        QTest::newRow("accents") << "varchar(40)"
                                 << "'Échappement côté passager ك'"
                                 << QVariant(QStringLiteral("Échappement côté passager ك"))
                                 << QVariant(QStringLiteral("ñ")) << QVariant(QStringLiteral("ñ"));
        QTest::newRow("char padded") << "char(4)"
                                     << "'ab'" << QVariant(QStringLiteral("ab  "))
                                     << QVariant(QStringLiteral("c")) << QVariant(QStringLiteral("c   "));
        QTest::newRow("bytea") << "bytea" << QStringLiteral("'\\x00ff005c783237'::bytea") << QVariant(blob)
                               << QVariant(QByteArray("\x01\x00\x02", 3))
                               << QVariant(QByteArray("\x01\x00\x02", 3));
        QTest::newRow("empty bytea") << "bytea"
                                     << "''::bytea" << QVariant(QByteArray("")) << QVariant(QByteArray("z"))
                                     << QVariant(QByteArray("z"));
        QTest::newRow("numeric scale") << "numeric(30,12)"
                                       << "12345678901234567.123456789012"
                                       << QVariant::fromValue(Decimal{"12345678901234567.123456789012"})
                                       << QVariant::fromValue(Decimal{"-0.000000000001"})
                                       << QVariant::fromValue(Decimal{"-0.000000000001"});
        QTest::newRow("numeric free")
            << "numeric"
            << "0.000000000000000000000000000001"
            << QVariant::fromValue(Decimal{"0.000000000000000000000000000001"})
            << QVariant::fromValue(Money::parse("12.5")) << QVariant::fromValue(Decimal{"12.5"});
        QTest::newRow("numeric money") << "numeric(19,4)"
                                       << "-1234.5" << QVariant::fromValue(Decimal{"-1234.5000"})
                                       << QVariant::fromValue(Decimal{"99999999999999.9999"})
                                       << QVariant::fromValue(Decimal{"99999999999999.9999"});
        QTest::newRow("int2") << "int2"
                              << "-32768" << QVariant(int(-32768)) << QVariant(int(32767))
                              << QVariant(int(32767));
        QTest::newRow("int4") << "int4"
                              << "-2147483648" << QVariant(int(-2147483647 - 1)) << QVariant(int(0))
                              << QVariant(int(0));
        QTest::newRow("int8") << "int8"
                              << "9223372036854775807" << QVariant(qlonglong(9223372036854775807LL))
                              << QVariant(qlonglong(-5)) << QVariant(qlonglong(-5));
        QTest::newRow("bool") << "bool"
                              << "true" << QVariant(true) << QVariant(false) << QVariant(false);
        QTest::newRow("float8") << "float8"
                                << "0.1" << QVariant(0.1) << QVariant(1.0 / 3.0) << QVariant(1.0 / 3.0);
        QTest::newRow("float8 negative zero")
            << "float8"
            << "'-0'" << QVariant(-0.0) << QVariant(1e-300) << QVariant(1e-300);
        QTest::newRow("date") << "date"
                              << "'2026-02-28'" << QVariant(QDate(2026, 2, 28))
                              << QVariant(QDate(1999, 12, 31)) << QVariant(QDate(1999, 12, 31));
        QTest::newRow("time") << "time"
                              << "'23:59:59.987654'" << QVariant(QTime(23, 59, 59, 987))
                              << QVariant(QTime(0, 0, 0, 1)) << QVariant(QTime(0, 0, 0, 1));
        QTest::newRow("timestamp") << "timestamp"
                                   << "'2026-12-16 08:30:15.123456'"
                                   << QVariant(QDateTime(QDate(2026, 12, 16), QTime(8, 30, 15, 123)))
                                   << QVariant(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6)))
                                   << QVariant(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6)));
        // Rendered in the session's zone (Paris): +01 in winter, +02 in summer.
        QTest::newRow("timestamptz") << "timestamptz"
                                     << "'2026-06-01 08:00:00.5+00'"
                                     << QVariant(utc(2026, 6, 1, 8, 0, 0, 500))
                                     << QVariant(utc(2026, 1, 15, 23, 30, 0, 250))
                                     << QVariant(utc(2026, 1, 15, 23, 30, 0, 250));
        QTest::newRow("uuid") << "uuid"
                              << "'6ecd8c99-4036-403d-bf84-cf8400f67836'"
                              << QVariant(QStringLiteral("6ecd8c99-4036-403d-bf84-cf8400f67836"))
                              << QVariant(QStringLiteral("00000000-0000-0000-0000-000000000001"))
                              << QVariant(QStringLiteral("00000000-0000-0000-0000-000000000001"));
    }

    // Read, edit then cancel, edit then post, refresh: each step gives exactly the
    // server's values, and a NULL stays apart from an empty value.
    void serverValues() {
        QFETCH(QString, type);
        QFETCH(QString, literal);
        QFETCH(QVariant, expected);
        QFETCH(QVariant, posted);
        QFETCH(QVariant, stored);
        TestDb db;
        auto& c = db.conn();
        makeTable(c, type, literal);
        Dataset ds(nullptr, &c);
        openTable(ds);
        QCOMPARE(ds.RecordCount(), 3);
        Field* v = ds.FieldByName(QStringLiteral("V"));
        CHECK_SAME(ds.valueAt(0, 1), expected);
        CHECK_SAME(v->Value(), expected);
        QVERIFY(!v->IsNull());
        QVERIFY(ds.valueAt(1, 1).isNull());
        QVERIFY(ds.valueAt(1, 1).metaType() == expected.metaType()); // a NULL of the column's type
        CHECK_SAME(ds.valueAt(1, 2), QVariant(QStringLiteral("deux")));

        // Edit then cancel: the row comes back as it was read.
        ds.Edit();
        v->setValue(posted);
        ds.FieldByName(QStringLiteral("Note"))->Clear();
        CHECK_SAME(v->OldValue(), expected);
        QVERIFY(ds.FieldByName(QStringLiteral("Note"))->IsNull());
        ds.Cancel();
        CHECK_SAME(v->Value(), expected);
        CHECK_SAME(ds.valueAt(0, 2), QVariant(QStringLiteral("un")));
        CHECK_SAME(v->OldValue(), expected);

        // Edit then post: written by the key, and read back as the server holds it.
        ds.Edit();
        v->setValue(posted);
        ds.Post();
        CHECK_SAME(v->Value(), stored);
        CHECK_SAME(v->OldValue(), stored);
        CHECK_SAME(ds.valueAt(2, 1), expected); // the other rows are untouched
        checkAgainstServer(c, ds);

        // The NULL row takes a value, and the first row becomes NULL.
        ds.setRecNo(2);
        ds.Edit();
        v->setValue(posted);
        ds.Post();
        ds.First();
        ds.Edit();
        v->Clear();
        ds.Post();
        QVERIFY(v->IsNull());
        QVERIFY(c.scalar(QStringLiteral("SELECT V IS NULL FROM T_Val WHERE Id = 1")).toBool());
        checkAgainstServer(c, ds);

        // A posted row edits again from what was posted.
        ds.setRecNo(2);
        ds.Edit();
        CHECK_SAME(v->OldValue(), stored);
        v->setValue(expected);
        ds.Post();
        CHECK_SAME(v->Value(), expected);
        checkAgainstServer(c, ds);

        ds.Refresh();
        QCOMPARE(ds.RecNo(), 2);
        CHECK_SAME(v->Value(), expected);
        checkAgainstServer(c, ds);
    }

    // Rows inserted and deleted between others: every other row keeps its values.
    void insertAndDeleteInTheMiddle() {
        TestDb db;
        auto& c = db.conn();
        c.execSimple(
            "CREATE TABLE T_Mid (Id int PRIMARY KEY, Ref text, Qte numeric(19,4), Le date, Photo bytea);"
            "INSERT INTO T_Mid SELECT i, 'R' || i, i * 1.5, DATE '2026-01-01' + i, "
            "CASE WHEN i % 2 = 0 THEN NULL ELSE decode(lpad(to_hex(i), 2, '0'), 'hex') END "
            "FROM generate_series(1, 6) i;");
        Dataset ds(nullptr, &c);
        ds.setSQL("SELECT Id, Ref, Qte, Le, Photo FROM T_Mid ORDER BY Id");
        ds.Open();
        ds.setRecNo(3);
        ds.Insert();
        QCOMPARE(ds.RecNo(), 3);
        QVERIFY(ds.FieldByName("Ref")->IsNull());
        QVERIFY(ds.FieldByName("Ref")->OldValue().isNull());
        ds.FieldByName("Id")->setValue(25);
        ds.FieldByName("Ref")->setValue(QString(""));
        ds.FieldByName("Qte")->setValue(QVariant::fromValue(Decimal{"0.0001"}));
        ds.FieldByName("Photo")->setValue(QByteArray(""));
        ds.Post();
        QCOMPARE(ds.RecordCount(), 7);
        const QList<int> ids = {1, 2, 25, 3, 4, 5, 6};
        for (int r = 0; r < ids.size(); ++r)
            QCOMPARE(ds.valueAt(r, 0).toInt(), ids[r]);
        QVERIFY(!ds.valueAt(2, 1).isNull());
        QCOMPARE(ds.valueAt(2, 1).toString(), QString(""));
        CHECK_SAME(ds.valueAt(2, 2), QVariant::fromValue(Decimal{"0.0001"}));
        QVERIFY(ds.valueAt(2, 3).isNull());
        QVERIFY(!ds.valueAt(2, 4).isNull()); // an empty bytea is not NULL
        QCOMPARE(ds.valueAt(2, 4).toByteArray(), QByteArray(""));
        CHECK_SAME(ds.valueAt(3, 1), QVariant(QStringLiteral("R3")));
        CHECK_SAME(ds.valueAt(4, 2), QVariant::fromValue(Decimal{"6.0000"}));
        QVERIFY(ds.valueAt(4, 4).isNull());
        QVERIFY(ds.valueAt(4, 4).metaType() == QMetaType::fromType<QByteArray>());
        CHECK_SAME(ds.valueAt(5, 4), QVariant(QByteArray("\x05", 1)));
        QVERIFY(c.scalar("SELECT Photo = ''::bytea AND Ref = '' FROM T_Mid WHERE Id = 25").toBool());

        // An insert cancelled leaves no trace among its neighbours.
        ds.setRecNo(5);
        ds.Insert();
        ds.FieldByName("Id")->setValue(99);
        ds.Cancel();
        QCOMPARE(ds.RecordCount(), 7);
        QCOMPARE(ds.FieldByName("Id")->AsInteger(), 4);

        // Delete the middle rows: the server and the dataset agree on those left.
        ds.setRecNo(4);
        ds.Delete();
        ds.setRecNo(3);
        ds.Delete();
        QCOMPARE(ds.RecordCount(), 5);
        QCOMPARE(ds.FieldByName("Id")->AsInteger(), 4);
        QCOMPARE(c.scalar("SELECT string_agg(Id::text, ',' ORDER BY Id) FROM T_Mid").toString(),
                 QString("1,2,4,5,6"));
        checkAgainstServer(c, ds);

        // Refresh takes the rows written meanwhile by another workstation; a post of a
        // row that one changed is refused, and the row stays as it was read.
        Connection other;
        other.open(db.params());
        other.exec("UPDATE T_Mid SET Ref = NULL, Photo = '\\x00'::bytea WHERE Id = 5");
        other.exec("UPDATE T_Mid SET Id = 60 WHERE Id = 6");
        ds.Last();
        ds.Edit();
        ds.FieldByName("Ref")->setValue(QStringLiteral("R6 bis"));
        QVERIFY_THROWS_EXCEPTION(DbError, ds.Post());
        ds.Cancel();
        CHECK_SAME(ds.FieldByName("Ref")->Value(), QVariant(QStringLiteral("R6")));
        ds.setRecNo(4);
        ds.Refresh();
        QCOMPARE(ds.FieldByName("Id")->AsInteger(), 5);
        QVERIFY(ds.FieldByName("Ref")->IsNull());
        QCOMPARE(ds.FieldByName("Photo")->Value().toByteArray(), QByteArray("\x00", 1));
        ds.Last();
        QCOMPARE(ds.FieldByName("Id")->AsInteger(), 60);
        CHECK_SAME(ds.FieldByName("Ref")->Value(), QVariant(QStringLiteral("R6")));
    }

    // Rows of many columns with NULLs scattered among them: every value is found in its
    // place, before and after a change in the middle of a row.
    void wideRowsWithScatteredNulls() {
        TestDb db;
        auto& c = db.conn();
        constexpr int kCols = 21;
        QStringList cols, values;
        for (int k = 1; k <= kCols; ++k) {
            cols << QStringLiteral("C%1 text").arg(k);
            values << QStringLiteral("CASE WHEN (i * %1) %% 3 = 0 THEN NULL ELSE repeat('v', (i * %1) %% 40) "
                                     "|| '%1/' || i END")
                          .arg(k)
                          .replace(QStringLiteral("%%"), QStringLiteral("%"));
        }
        c.execSimple(QStringLiteral("CREATE TABLE T_Wide (Id int PRIMARY KEY, %1);"
                                    "INSERT INTO T_Wide SELECT i, %2 FROM generate_series(1, 12) i;")
                         .arg(cols.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
        auto expected = [](int i, int k) {
            if ((i * k) % 3 == 0) return QVariant(QMetaType::fromType<QString>());
            return QVariant(QString((i * k) % 40, QLatin1Char('v')) + QStringLiteral("%1/%2").arg(k).arg(i));
        };
        Dataset ds(nullptr, &c);
        ds.setSQL(QStringLiteral("SELECT * FROM T_Wide ORDER BY Id"));
        ds.Open();
        QCOMPARE(ds.FieldCount(), kCols + 1);
        for (int r = 0; r < 12; ++r)
            for (int k = 1; k <= kCols; ++k)
                CHECK_STRICT(ds.valueAt(r, k), expected(r + 1, k));
        ds.setRecNo(5);
        ds.Edit();
        ds.FieldByName(QStringLiteral("C9"))->setValue(QStringLiteral("neuf"));
        ds.FieldByName(QStringLiteral("C10"))->Clear();
        ds.FieldByName(QStringLiteral("C15"))->setValue(QString(300, QLatin1Char('w')));
        ds.Post();
        for (int r = 0; r < 12; ++r)
            for (int k = 1; k <= kCols; ++k) {
                QVariant e = expected(r + 1, k);
                if (r == 4 && k == 9) e = QStringLiteral("neuf");
                if (r == 4 && k == 10) e = QVariant(QMetaType::fromType<QString>());
                if (r == 4 && k == 15) e = QString(300, QLatin1Char('w'));
                CHECK_STRICT(ds.valueAt(r, k), e);
            }
        checkAgainstServer(c, ds);
    }

    void memoryValues_data() {
        QTest::addColumn<int>("type"); // the declared type's id
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("other");
        const int str = QMetaType::QString;
        QTest::newRow("text") << str << QVariant(QStringLiteral("Bougie")) << QVariant(QString(""));
        QTest::newRow("long text") << str << QVariant(QString(70000, QLatin1Char('x')))
                                   << QVariant(QStringLiteral("y"));
        QTest::newRow("text null") << str << QVariant(QMetaType(str)) << QVariant(QStringLiteral("y"));
        QTest::newRow("money") << QMetaType::fromType<Money>().id()
                               << QVariant::fromValue(Money::parse("-12.3456"))
                               << QVariant::fromValue(Money::fromInt(0));
        QTest::newRow("money null") << QMetaType::fromType<Money>().id()
                                    << QVariant(QMetaType::fromType<Money>())
                                    << QVariant::fromValue(Money::fromInt(7));
        QTest::newRow("decimal") << QMetaType::fromType<Decimal>().id()
                                 << QVariant::fromValue(Decimal{"1.100"})
                                 << QVariant::fromValue(Decimal{"1.1"});
        QTest::newRow("double") << QMetaType::fromType<double>().id() << QVariant(0.1 + 0.2)
                                << QVariant(-0.0);
        QTest::newRow("int") << QMetaType::fromType<int>().id() << QVariant(-7) << QVariant(0);
        QTest::newRow("int8") << QMetaType::fromType<qlonglong>().id()
                              << QVariant(qlonglong(-9223372036854775807LL - 1)) << QVariant(qlonglong(1));
        QTest::newRow("bool") << QMetaType::fromType<bool>().id() << QVariant(false) << QVariant(true);
        QTest::newRow("bytes") << QMetaType::fromType<QByteArray>().id() << QVariant(QByteArray("\0a\0", 3))
                               << QVariant(QByteArray(""));
        QTest::newRow("date") << QMetaType::fromType<QDate>().id() << QVariant(QDate(2026, 12, 16))
                              << QVariant(QDate(1, 1, 1));
        QTest::newRow("time") << QMetaType::fromType<QTime>().id() << QVariant(QTime(7, 8, 9, 10))
                              << QVariant(QTime(0, 0));
        QTest::newRow("local timestamp") << QMetaType::fromType<QDateTime>().id()
                                         << QVariant(QDateTime(QDate(2026, 12, 16), QTime(8, 1, 2, 345)))
                                         << QVariant(QDateTime(QDate(2000, 2, 29), QTime(0, 0)));
        QTest::newRow("utc timestamp")
            << QMetaType::fromType<QDateTime>().id() << QVariant(utc(2026, 12, 16, 8, 1, 2, 3))
            << QVariant(
                   QDateTime(QDate(2026, 12, 16), QTime(8, 1, 2, 3), QTimeZone(QByteArray("Asia/Tokyo"))));
        // A value of another type than the field's stays what it was set to.
        QTest::newRow("int in money")
            << QMetaType::fromType<Money>().id() << QVariant(5) << QVariant(QStringLiteral("6"));
        QTest::newRow("text in date")
            << QMetaType::fromType<QDate>().id() << QVariant(QStringLiteral("2026-01-01"))
            << QVariant(QDate(2026, 1, 2));
        QTest::newRow("lone surrogate")
            << str << QVariant(QString(QChar(0xD800))) << QVariant(QStringLiteral("ok"));
        QTest::newRow("year 10000") << QMetaType::fromType<QDate>().id() << QVariant(QDate(10000, 1, 1))
                                    << QVariant(QDate(-44, 3, 15));
    }

    // An in-memory dataset gives back every value as it was set, of the same type,
    // after post, after an edit cancelled, and around rows inserted in the middle.
    void memoryValues() {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QVariant, other);
        Dataset ds;
        ds.addField(QStringLiteral("N"), QMetaType::fromType<int>());
        ds.addField(QStringLiteral("V"), QMetaType(type));
        ds.addField(QStringLiteral("Note"), QMetaType::fromType<QString>());
        ds.CreateDataSet();
        for (int i = 0; i < 3; ++i) {
            ds.Append();
            ds.FieldByName(QStringLiteral("N"))->setValue(i);
            ds.FieldByName(QStringLiteral("V"))->setValue(i == 1 ? other : value);
            ds.FieldByName(QStringLiteral("Note"))->setValue(QStringLiteral("n%1").arg(i));
            ds.Post();
        }
        Field* v = ds.FieldByName(QStringLiteral("V"));
        CHECK_STRICT(ds.valueAt(0, 1), value);
        CHECK_STRICT(ds.valueAt(1, 1), other);
        CHECK_STRICT(ds.valueAt(2, 1), value);

        ds.First();
        ds.Edit();
        v->setValue(other);
        CHECK_STRICT(v->OldValue(), value);
        CHECK_STRICT(v->Value(), other);
        ds.Cancel();
        CHECK_STRICT(v->Value(), value);
        CHECK_STRICT(v->OldValue(), value);

        ds.setRecNo(2);
        ds.Insert();
        ds.FieldByName(QStringLiteral("N"))->setValue(10);
        v->setValue(value);
        ds.Post();
        ds.setRecNo(3);
        ds.Edit();
        v->setValue(value);
        ds.Post();
        const QList<int> ns = {0, 10, 1, 2};
        for (int r = 0; r < ns.size(); ++r) {
            QCOMPARE(ds.valueAt(r, 0).toInt(), ns[r]);
            CHECK_STRICT(ds.valueAt(r, 1), value);
        }
        CHECK_STRICT(ds.valueAt(2, 2), QVariant(QStringLiteral("n1")));
        QVERIFY(ds.valueAt(1, 2).isNull());

        ds.setRecNo(2);
        ds.Delete();
        QCOMPARE(ds.FieldByName(QStringLiteral("N"))->AsInteger(), 1);
        CHECK_STRICT(v->Value(), value);
        QVERIFY(ds.Locate(QStringLiteral("Note"), {QStringLiteral("n2")}));
        CHECK_STRICT(v->Value(), value);
    }

    // Calculated fields live beside the packed values and follow each post.
    void calculatedFieldsBesidePackedRows() {
        TestDb db;
        auto& c = db.conn();
        makeTable(c, QStringLiteral("numeric(19,4)"), QStringLiteral("2.5"));
        Dataset ds(nullptr, &c);
        ds.addCalcField(QStringLiteral("Double"), QMetaType::fromType<Money>());
        int calls = 0;
        ds.OnCalcFields = [&](Dataset& d) {
            ++calls;
            d.FieldByName("Double")->setValue(QVariant::fromValue(d.FieldByName("V")->AsMoney() * 2));
        };
        openTable(ds);
        QCOMPARE(calls, 3);
        QCOMPARE(ds.valueAt(0, 3).value<Money>().toString(2), QString("5.00"));
        QCOMPARE(ds.valueAt(1, 3).value<Money>().toString(2), QString("0.00"));
        ds.First();
        ds.Edit();
        ds.FieldByName("V")->setValue(QVariant::fromValue(Decimal{"4"}));
        ds.Post();
        CHECK_SAME(ds.FieldByName("V")->Value(), QVariant::fromValue(Decimal{"4.0000"}));
        QCOMPARE(ds.FieldByName("Double")->AsMoney().toString(2), QString("8.00"));
        QCOMPARE(ds.valueAt(2, 3).value<Money>().toString(2), QString("5.00"));
        QVERIFY(ds.Locate("Id", {3}));
        QCOMPARE(ds.FieldByName("Double")->AsMoney().toString(2), QString("5.00"));
    }
};

QTEST_GUILESS_MAIN(TestDatasetRows)
#include "tst_dataset_rows.moc"
