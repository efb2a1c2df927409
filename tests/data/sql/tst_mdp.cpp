// Password hashing and checking in the database.
#include "tests/data/sql/DocFixture.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QCryptographicHash>
#include <QtTest>

using namespace korvel;
using korvel::test::DocFixture;
using korvel::test::TestDb;

namespace {

// The "#" form computed here on its own: salt, then UTF-16LE of the fixed text and the password.
QString expectedHash(const QByteArray& salt, const QString& fixed, const QString& password) {
    QByteArray data = salt;
    const QString text = fixed + password;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        data.append(char(u & 0xff));
        data.append(char(u >> 8));
    }
    const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Sha256).left(21);
    return "#" + QString::fromLatin1(salt.toHex().toUpper()) + QString::fromLatin1(digest.toHex().toUpper());
}

} // namespace

class TestMdp : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;

    QString text(const QString& sql, const db::Params& p = {}) {
        return DocFixture(m_db->conn()).text(sql, p);
    }

private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(test::schemaTemplate()); }
    void cleanupTestCase() { m_db.reset(); }

    void legacyForm_data() {
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << QByteArray::fromHex("abcdef") << "secret";
        QTest::newRow("empty") << QByteArray::fromHex("000001") << "";
        QTest::newRow("accents") << QByteArray::fromHex("10ff20") << QString::fromUtf8("Été à l'œil");
        QTest::newRow("outside the basic plane")
            << QByteArray::fromHex("7f0080") << QString::fromUtf8("密码😀");
    }
    void legacyForm() {
        QFETCH(QByteArray, salt);
        QFETCH(QString, password);
        const QString stored = text("SELECT F_Mdp_Hache(decode(:s, 'hex'), :p)",
                                    {{"s", QString::fromLatin1(salt.toHex())}, {"p", password}});
        QCOMPARE(stored.size(), 49);
        QCOMPARE(stored, expectedHash(salt, "ZOLI_KORVEL#", password));
        QCOMPARE(text("SELECT F_Mdp_Valide(:h, :p)", {{"h", stored}, {"p", password}}), QString("1"));
        QCOMPARE(text("SELECT F_Mdp_Valide(:h, :p)", {{"h", stored}, {"p", password + "x"}}), QString("0"));
    }

    void fixedTextIsASetting() {
        auto& c = m_db->conn();
        const QByteArray salt = QByteArray::fromHex("010203");
        c.execSimple("SET korvel.mdp_texte = 'AUTRE_TEXTE!'");
        const QString stored = text("SELECT F_Mdp_Hache('\\x010203'::bytea, 'abc')");
        c.execSimple("RESET korvel.mdp_texte");
        QCOMPARE(stored, expectedHash(salt, "AUTRE_TEXTE!", "abc"));
        QCOMPARE(text("SELECT F_Mdp_Valide(:h, 'abc')", {{"h", stored}}), QString("0"));
    }

    void freshSalt() {
        QSet<QString> salts;
        for (int i = 0; i < 8; ++i) {
            const QString h = text("SELECT F_Mdp_Hache(NULL, 'abc')");
            QCOMPARE(h.size(), 49);
            QCOMPARE(text("SELECT F_Mdp_Valide(:h, 'abc')", {{"h", h}}), QString("1"));
            salts.insert(h.mid(1, 6));
        }
        QVERIFY(salts.size() > 1);
    }

    void slowForm() {
        const QString a = text("SELECT F_Mdp_Stocker('Secret1')");
        const QString b = text("SELECT F_Mdp_Stocker('Secret1')");
        QVERIFY(a.startsWith("$2a$10$"));
        QCOMPARE(a.size(), 60);
        QVERIFY(a != b);
        QCOMPARE(text("SELECT F_Mdp_Valide(:h, 'Secret1')", {{"h", a}}), QString("1"));
        QCOMPARE(text("SELECT F_Mdp_Valide(:h, 'secret1')", {{"h", a}}), QString("0"));
        QCOMPARE(text("SELECT F_Mdp_Valide(:h, NULL)", {{"h", a}}), QString("0"));
        QCOMPARE(text("SELECT F_Mdp_Est_Hache(:h)", {{"h", a}}), QString("1"));
        // It fits the users table.
        m_db->conn().exec("UPDATE utilisateur SET pass = :h WHERE utilisateur = 'Admin'", {{"h", a}});
        QCOMPARE(text("SELECT F_Mdp_Valide(pass, 'Secret1') FROM utilisateur WHERE utilisateur = 'Admin'"),
                 QString("1"));
    }

    void recognised_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("hashed");
        const QString legacy = expectedHash(QByteArray::fromHex("abcdef"), "ZOLI_KORVEL#", "x");
        QTest::newRow("legacy hash") << legacy << 1;
        QTest::newRow("legacy hash with trailing blanks") << legacy + "   " << 1;
        QTest::newRow("one character short") << legacy.left(48) << 0;
        QTest::newRow("49 characters without #") << QString(49, 'A') << 0;
        QTest::newRow("bcrypt") << "$2a$10$" + QString(53, 'a') << 1;
        QTest::newRow("bcrypt cut short") << "$2a$10$" + QString(52, 'a') << 0;
        QTest::newRow("clear") << "motdepasse" << 0;
        QTest::newRow("null") << QString() << 0;
    }
    void recognised() {
        QFETCH(QString, stored);
        QFETCH(int, hashed);
        QCOMPARE(text("SELECT F_Mdp_Est_Hache(:s)", {{"s", stored.isNull() ? QVariant() : QVariant(stored)}}),
                 QString::number(hashed));
    }

    void clearValues_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<int>("valid");
        QTest::newRow("same") << QVariant("Abc1") << QVariant("Abc1") << 1;
        QTest::newRow("case differs") << QVariant("Abc1") << QVariant("abc1") << 0;
        QTest::newRow("trailing blank") << QVariant("Abc1") << QVariant("Abc1 ") << 0;
        QTest::newRow("composed and decomposed accent")
            << QVariant(QString::fromUtf8("\xc3\xa9")) << QVariant(QString::fromUtf8("e\xcc\x81")) << 0;
        QTest::newRow("null as empty") << QVariant() << QVariant("") << 1;
        QTest::newRow("empty and null") << QVariant("") << QVariant() << 1;
        QTest::newRow("null and text") << QVariant() << QVariant("a") << 0;
        QTest::newRow("# form typed as clear text")
            << QVariant(expectedHash(QByteArray::fromHex("abcdef"), "ZOLI_KORVEL#", "x"))
            << QVariant(expectedHash(QByteArray::fromHex("abcdef"), "ZOLI_KORVEL#", "x")) << 0;
    }
    void clearValues() {
        QFETCH(QVariant, stored);
        QFETCH(QVariant, typed);
        QFETCH(int, valid);
        QCOMPARE(text("SELECT F_Mdp_Valide(:s, :t)", {{"s", stored}, {"t", typed}}), QString::number(valid));
    }
};

QTEST_GUILESS_MAIN(TestMdp)
#include "tst_mdp.moc"
