// The command file, arguments and environment of the copy, read by pgloader itself.
// No SQL Server exists here: the source is a closed loopback port, so pgloader shows
// how it read the source's address and fails to reach it, while its connection to
// the real test server shows that it took the password from its environment.
#include "data/U_Import_Tolvane.h"
#include "tests/support/TestDb.h"

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvel;
using data::TStaging_Pgloader;

namespace {

// A loopback port nothing listens on.
quint16 portFerme() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0)) return 1;
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

struct Sortie {
    QString texte; // what pgloader printed, and its log
    int code = -1;
};

Sortie pgloader(const data::TSource_SqlServer& source, const db::ConnectionParams& cible,
                const QStringList& avant) {
    QTemporaryDir dir;
    const QString file = dir.filePath("copie.load");
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(TStaging_Pgloader::Commandes(source, cible, QStringLiteral("tolvane_essai")).toUtf8());
    f.close();
    const QString log = dir.filePath("pgloader.log");
    QProcess p;
    p.setProcessEnvironment(TStaging_Pgloader::Environnement(source, cible));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("pgloader", avant + TStaging_Pgloader::Arguments(file, log));
    if (!p.waitForStarted() || !p.waitForFinished(240000)) return {};
    Sortie s;
    s.code = p.exitCode();
    s.texte = QString::fromUtf8(p.readAll());
    QFile l(log);
    if (l.open(QIODevice::ReadOnly)) s.texte += QString::fromUtf8(l.readAll());
    return s;
}

data::TSource_SqlServer sourceFermee(const QString& password) {
    return {QStringLiteral("127.0.0.1"), portFerme(), QStringLiteral("ZOLI_TOLVANE_2019"),
            QStringLiteral("sa"), password};
}

} // namespace

class TestImportTolvanePgloader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY2(QProcess::execute("pgloader", {"--version"}) == 0, "pgloader: tools/install-deps all");
    }

    // --dry-run checks both connections and copies nothing.
    void motsDePasseLusDansLEnvironnement_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("plain") << "Secret42";
        QTest::newRow("at sign, colon, slash") << "p@ss:w/rd";
        QTest::newRow("quote, double quote, ampersand") << "a'b\"c&d";
        QTest::newRow("braces") << "x}}y{{z";
        QTest::newRow("percent") << "p%40q";
    }
    void motsDePasseLusDansLEnvironnement() {
        QFETCH(QString, source);
        const data::TSource_SqlServer s = sourceFermee(source);
        test::TestDb base;
        const db::ConnectionParams cible = base.params();
        const Sortie o = pgloader(s, cible, {"--dry-run"});
        QVERIFY2(o.code >= 0, "pgloader did not run to its end");
        // The source's address read whole, its password with it.
        QVERIFY2(o.texte.contains(
                     QStringLiteral("Failed to connect to mssql at \"127.0.0.1\" (port %1) as user \"sa\"")
                         .arg(s.port)),
                 qPrintable(o.texte));
        QVERIFY2(!o.texte.contains("In context"), qPrintable(o.texte));
        // The server let it in: the password came from the environment.
        QVERIFY2(o.texte.contains(QStringLiteral("Success, opened #<PGSQL-CONNECTION pgsql://%1@%2:%3/%4")
                                      .arg(cible.user, cible.host)
                                      .arg(cible.port)
                                      .arg(cible.database)),
                 qPrintable(o.texte));
        QVERIFY(!o.texte.contains(source));
        QVERIFY(!o.texte.contains(cible.user + ":" + cible.password));
        QVERIFY(TStaging_Pgloader::SortieEnEchec(o.code, o.texte));
    }

    void mauvaisMotDePasseRefuseParLeServeur() {
        test::TestDb base;
        db::ConnectionParams cible = base.params();
        cible.password = QStringLiteral("pas-le-bon");
        const Sortie o = pgloader(sourceFermee("x"), cible, {"--dry-run"});
        QVERIFY2(o.texte.contains("28P01"), qPrintable(o.texte));
        QVERIFY(!o.texte.contains("pas-le-bon"));
    }

    // pgloader ends with code 0 although it reached nothing: the copy says it failed.
    void copieSansSourceEchoue() {
        test::TestDb base;
        const db::ConnectionParams cible = base.params();
        const data::TSource_SqlServer s = sourceFermee("Src@Secret");
        const Sortie brut = pgloader(s, cible, {});
        QCOMPARE(brut.code, 0);
        QString message;
        try {
            TStaging_Pgloader().Copier(s, cible, QStringLiteral("tolvane_essai"));
        } catch (const std::runtime_error& e) {
            message = QString::fromUtf8(e.what());
        }
        QVERIFY2(message.startsWith("Copie de ZOLI_TOLVANE_2019 echouee :"), qPrintable(message));
        QVERIFY(message.contains("Failed to connect to mssql"));
        QVERIFY(!message.contains("Src@Secret") && !message.contains("Src@@Secret"));
        QVERIFY(base.conn().scalar("SELECT to_regnamespace('tolvane_essai')").isNull());
    }
};

QTEST_GUILESS_MAIN(TestImportTolvanePgloader)
#include "tst_import_tolvane_pgloader.moc"
