// Our archives against Info-ZIP zip/unzip and Python's zipfile, both ways.
#include "platform/zip/ZipMdp.h"
#include "tests/platform/zip/ZipTestUtil.h"
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvel::zip;
using namespace ztest;

class TestZipInterop : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    QString path(const QString& n) const { return m_tmp.filePath(n); }
    static int run(const QString& program, const QStringList& args, const QString& dir = {},
                   QByteArray* out = nullptr) {
        QProcess p;
        if (!dir.isEmpty()) p.setWorkingDirectory(dir);
        p.start(program, args);
        if (!p.waitForStarted(10000)) qFatal("cannot start %s", qPrintable(program));
        p.waitForFinished(120000);
        if (out) *out = p.readAllStandardOutput();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private slots:
    void initTestCase();
    void unzipExtractsOurArchive_data();
    void unzipExtractsOurArchive();
    void unzipRefusesWrongPassword();
    void weExtractZipArchive_data();
    void weExtractZipArchive();
    void nameWithoutUtf8FlagIsCodePage437();
};

void TestZipInterop::initTestCase() {
    QVERIFY2(!QStandardPaths::findExecutable("zip").isEmpty(), "Info-ZIP zip is needed");
    QVERIFY2(!QStandardPaths::findExecutable("unzip").isEmpty(), "Info-ZIP unzip is needed");
}

void TestZipInterop::unzipExtractsOurArchive_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QByteArray() << "vide.qxbak";
    QTest::newRow("text over several blocks") << textBytes(1000000) << "KORVEL_2024-03-05.qxbak";
    QTest::newRow("random bytes") << randomBytes(300000, 3) << "Base.bin";
    QTest::newRow("accented name") << QByteArray("données") << QString::fromUtf8("Société_été.qxbak");
}

void TestZipInterop::unzipExtractsOurArchive() {
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    const QString src = path(name);
    writeAll(src, content);
    const QString zip = path("ours.zip");
    ZipWriteEncrypted(src, zip, "Mot2Passe!");
    const QString out = path("unzipped");
    QDir(out).removeRecursively();
    QByteArray piped;
    QCOMPARE(run("unzip", {"-p", "-P", "Mot2Passe!", zip}, {}, &piped), 0);
    QCOMPARE(piped, content);
    QCOMPARE(run("unzip", {"-t", "-q", "-P", "Mot2Passe!", zip}), 0);
    QCOMPARE(run("unzip", {"-q", "-o", "-P", "Mot2Passe!", zip, "-d", out}), 0);
    QCOMPARE(readAll(QDir(out).filePath(name)), content);
    QByteArray unzipList;
    QCOMPARE(run("unzip", {"-Z", "-1", zip}, {}, &unzipList), 0);
    QCOMPARE(QString::fromUtf8(unzipList).trimmed(), name);
    QByteArray listed;
    QCOMPARE(run("python3",
                 {"-c",
                  "import sys, zipfile\n"
                  "i = zipfile.ZipFile(sys.argv[1]).infolist()[0]\n"
                  "sys.stdout.buffer.write(i.filename.encode('utf-8'))",
                  zip},
                 {}, &listed),
             0);
    QCOMPARE(QString::fromUtf8(listed), name);
}

void TestZipInterop::unzipRefusesWrongPassword() {
    writeAll(path("b.qxbak"), textBytes(20000));
    ZipWriteEncrypted(path("b.qxbak"), path("b.zip"), "juste");
    QVERIFY(run("unzip", {"-t", "-q", "-P", "faux", path("b.zip")}) != 0);
}

void TestZipInterop::weExtractZipArchive_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("deflated, encrypted") << textBytes(800000) << QStringList{"-P", "Mot2Passe!"};
    QTest::newRow("stored, encrypted") << randomBytes(100000, 9) << QStringList{"-0", "-P", "Mot2Passe!"};
    QTest::newRow("deflated, plain") << textBytes(300000) << QStringList{};
    QTest::newRow("empty, encrypted") << QByteArray() << QStringList{"-P", "Mot2Passe!"};
}

void TestZipInterop::weExtractZipArchive() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, options);
    const QString work = path("theirs");
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    writeAll(QDir(work).filePath("Base.qxbak"), content);
    const QString zip = path("theirs.zip");
    QFile::remove(zip);
    QCOMPARE(run("zip", QStringList{"-q", "-X"} + options + QStringList{zip, "Base.qxbak"}, work), 0);

    const QString password = options.contains("-P") ? QString("Mot2Passe!") : QString();
    QVERIFY(ZipVerifyArchive(zip, password));
    const QString out = ZipExtractToFolder(zip, path("theirs_out"), password);
    QCOMPARE(readAll(out), content);
    if (!password.isEmpty()) {
        try {
            ZipExtractToFolder(zip, path("theirs_bad"), "mauvais");
            QFAIL("wrong password accepted");
        } catch (const EZipMdp& e) {
            // A one-in-256 match of the check byte ends on the CRC instead.
            QVERIFY(e.message() == "Mot de passe de l'archive incorrect." ||
                    e.message() == "Archive zip corrompue (CRC incorrect).");
        }
    }
}

void TestZipInterop::nameWithoutUtf8FlagIsCodePage437() {
    // An archive as DOS tools wrote them: the name in code page 437, no flag bit 11.
    const QString zip = path("cp437.zip");
    const QString script =
        QString("import zipfile\n"
                "z = zipfile.ZipFile(r'%1', 'w', zipfile.ZIP_DEFLATED)\n"
                "z.writestr('RXsumX_Xa.txt', b'texte')\n"
                "z.close()\n"
                "d = open(r'%1', 'rb').read()\n"
                "d = d.replace(b'RXsumX_Xa.txt', 'R\\u00e9sum\\u00e9_\\u00c7a.txt'.encode('cp437'))\n"
                "open(r'%1', 'wb').write(d)\n"
                "print(zipfile.ZipFile(r'%1').infolist()[0].flag_bits)\n")
            .arg(zip);
    QByteArray out;
    QCOMPARE(run("python3", {"-c", script}, {}, &out), 0);
    QCOMPARE(out.trimmed().toInt() & 0x0800, 0);
    QCOMPARE(readAll(zip).mid(30, 3), QByteArray("R\x82s")); // é is 0x82 in code page 437
    QFile f(zip);
    QVERIFY(f.open(QIODevice::ReadOnly));
    TEntree e;
    ZipReadDirectory(f, e);
    QCOMPARE(e.Nom, QString::fromUtf8("Résumé_Ça.txt"));
    QCOMPARE(readAll(ZipExtractToFolder(zip, path("cp437_out"), QString())), QByteArray("texte"));
}

QTEST_GUILESS_MAIN(TestZipInterop)
#include "tst_zip_interop.moc"
