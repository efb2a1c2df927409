// The transfer's summary text, and the pgloader copy: its command file and
// arguments never carry a password, which only its environment holds.
#include "data/U_Import_Tolvane.h"
#include <QtTest>

using namespace korvel;
using data::TBilan_Tolvane;
using data::TStaging_Pgloader;

Q_DECLARE_METATYPE(TBilan_Tolvane)

namespace {

data::TSource_SqlServer sourceEssai() {
    return {QStringLiteral("serveur-boutique"), 1433, QStringLiteral("ZOLI_TOLVANE_2019"),
            QStringLiteral("sa"), QStringLiteral("p@ss:w/rd%1")};
}

db::ConnectionParams cibleEssai() {
    db::ConnectionParams p;
    p.host = QStringLiteral("127.0.0.1");
    p.port = 5433;
    p.database = QStringLiteral("BOUTIQUE");
    p.user = QStringLiteral("korvel");
    p.password = QStringLiteral("Cible#Secret");
    return p;
}

} // namespace

class TestImportTolvaneTexte : public QObject {
    Q_OBJECT
private slots:
    void bilan_data() {
        QTest::addColumn<TBilan_Tolvane>("b");
        QTest::addColumn<QString>("texte");
        QTest::newRow("tout transfere")
            << TBilan_Tolvane{3, 4, 5, 6, 7, 0, 0}
            << "3 articles, 4 lots, 5 operations, 6 lignes, 7 clients et fournisseurs";
        QTest::newRow("orphelins")
            << TBilan_Tolvane{1, 1, 1, 1, 1, 2, 0}
            << "1 articles, 1 lots, 1 operations, 1 lignes, 1 clients et fournisseurs\r\n"
               "2 ligne(s) anciennes sans article ou sans fiche, conservees";
        QTest::newRow("tables gardees")
            << TBilan_Tolvane{0, 0, 0, 0, 0, 1, 3}
            << "0 articles, 0 lots, 0 operations, 0 lignes, 0 clients et fournisseurs\r\n"
               "1 ligne(s) anciennes sans article ou sans fiche, conservees\r\n"
               "3 table(s) d'origine gardee(s) entiere(s) dans le schema tolvane";
    }
    void bilan() {
        QFETCH(TBilan_Tolvane, b);
        QFETCH(QString, texte);
        QCOMPARE(data::Texte_Bilan_Tolvane(b), texte);
    }

    void schemaStaging_data() {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<bool>("valide");
        QTest::newRow("simple") << "tolvane_2019" << true;
        QTest::newRow("dbo") << "dbo" << true;
        QTest::newRow("le programme") << "public" << false;
        QTest::newRow("les copies gardees") << "Tolvane" << false;
        QTest::newRow("catalogue") << "pg_catalog" << false;
        QTest::newRow("injection") << "x'; DROP TABLE article; --" << false;
        QTest::newRow("vide") << "" << false;
    }
    void schemaStaging() {
        QFETCH(QString, schema);
        QFETCH(bool, valide);
        QCOMPARE(data::Schema_Staging_Valide(schema), valide);
    }

    void commandesSansMotDePasse() {
        const auto s = sourceEssai();
        const auto c = cibleEssai();
        const QString cmd = TStaging_Pgloader::Commandes(s, c, QStringLiteral("Tolvane_2019"));
        QVERIFY(!cmd.contains(s.password));
        QVERIFY(!cmd.contains(c.password));
        QVERIFY(cmd.contains(
            QStringLiteral("FROM mssql://sa:{{{KORVEL_TOLVANE_SOURCE_MDP}}}@serveur-boutique:1433/"
                           "ZOLI_TOLVANE_2019")));
        QVERIFY(cmd.contains(QStringLiteral(
            "INTO postgresql://korvel:{{{KORVEL_TOLVANE_CIBLE_MDP}}}@127.0.0.1:5433/BOUTIQUE")));
        QVERIFY(cmd.contains(QStringLiteral("ALTER SCHEMA 'dbo' RENAME TO 'tolvane_2019'")));
        const QStringList args = TStaging_Pgloader::Arguments(QStringLiteral("/tmp/x/copie.load"),
                                                              QStringLiteral("/tmp/x/pgloader.log"));
        QCOMPARE(args.last(), QString("/tmp/x/copie.load"));
        for (const QString& a : args) {
            QVERIFY(!a.contains(s.password));
            QVERIFY(!a.contains(c.password));
        }
        const QProcessEnvironment env = TStaging_Pgloader::Environnement(s, c);
        QCOMPARE(env.value(QStringLiteral("KORVEL_TOLVANE_SOURCE_MDP")), QString("p@@ss:w/rd%1"));
        QCOMPARE(env.value(QStringLiteral("KORVEL_TOLVANE_CIBLE_MDP")), c.password);
        QVERIFY(!env.contains(QStringLiteral("PGPASSWORD")));
    }

    // How a password stands in pgloader's connection string (what pgloader reads back
    // is shown by tst_import_tolvane_pgloader, with pgloader itself).
    void motDePasseUri_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "Secret42"
                               << "Secret42" << true;
        QTest::newRow("at signs doubled") << "a@b@c"
                                          << "a@@b@@c" << true;
        QTest::newRow("percent as it stands") << "p%41:w/r?d#"
                                              << "p%41:w/r?d#" << true;
        QTest::newRow("quotes and ampersand") << "a'b\"c&d<e"
                                              << "a'b\"c&d<e" << true;
        QTest::newRow("accent") << "Sécurité"
                                << "" << false;
        QTest::newRow("euro") << "abc€"
                              << "" << false;
        QTest::newRow("new line") << "ab\ncd"
                                  << "" << false;
    }
    void motDePasseUri() {
        QFETCH(QString, password);
        QFETCH(QString, uri);
        QFETCH(bool, accepted);
        if (!accepted) {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, TStaging_Pgloader::MotDePasseUri(password));
            return;
        }
        QCOMPARE(TStaging_Pgloader::MotDePasseUri(password), uri);
    }

    void sortieEnEchec_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("failed");
        QTest::newRow("clean") << 0 << "2026-01-01T00:00:00Z LOG Success, opened x\n" << false;
        QTest::newRow("source unreachable, code 0")
            << 0 << "2026-01-01T00:00:00Z LOG start\n2026-01-01T00:00:01Z ERROR mssql: Failed to connect\n"
            << true;
        QTest::newRow("fatal") << 0 << "x LOG a\nx FATAL b\n" << true;
        QTest::newRow("code") << 3 << "" << true;
        QTest::newRow("word inside a line") << 0 << "x LOG table ERROR_LOG copied\n" << false;
    }
    void sortieEnEchec() {
        QFETCH(int, code);
        QFETCH(QString, output);
        QFETCH(bool, failed);
        QCOMPARE(TStaging_Pgloader::SortieEnEchec(code, output), failed);
    }

    // Names that would change the connection strings are refused, not quoted.
    void nomsRefuses_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("schema");
        QTest::newRow("serveur avec chemin") << "h/../x"
                                             << "B"
                                             << "s";
        QTest::newRow("base avec arobase") << "h"
                                           << "B@autre"
                                           << "s";
        QTest::newRow("schema avec guillemet") << "h"
                                               << "B"
                                               << "s'x";
    }
    void nomsRefuses() {
        QFETCH(QString, host);
        QFETCH(QString, base);
        QFETCH(QString, schema);
        auto s = sourceEssai();
        s.host = host;
        s.database = base;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, TStaging_Pgloader::Commandes(s, cibleEssai(), schema));
    }
};

QTEST_GUILESS_MAIN(TestImportTolvaneTexte)
#include "tst_import_tolvane_texte.moc"
