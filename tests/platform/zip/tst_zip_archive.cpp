// The password archives: layout as written, round trips, and every refusal.
#include "platform/zip/ZipCrypto.h"
#include "platform/zip/ZipMdp.h"
#include "platform/zip/ZipWriter.h"
#include "tests/platform/zip/ZipTestUtil.h"
#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <zlib.h>

using namespace korvel::zip;
using namespace ztest;

class TestZipArchive : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    QString path(const QString& name) const { return m_tmp.filePath(name); }
    // A fresh archive of `content`, named `name` inside, with password "S3cret!".
    QString makeArchive(const QString& name, const QByteArray& content, const QString& zipName = "a.zip") {
        const QString src = path(name);
        writeAll(src, content);
        const QString zip = path(zipName);
        ZipWriteEncrypted(src, zip, "S3cret!");
        QFile::remove(src);
        return zip;
    }
    QString extractFolder(const QString& name) {
        const QString dir = path(name);
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        return dir;
    }

private slots:
    void layoutAsWritten();
    void dosDateTime_data();
    void dosDateTime();
    void roundTrip_data();
    void roundTrip();
    void emptySourceExtractsToNothing();
    void accentedNameIsUtf8WithBit11();
    void encryptionHeaderIsFreshEachTime();
    void refusals_data();
    void refusals();
    void commentWithinReachIsRead();
    void lookalikePasswordFailsOnCrc();
    void unsafeNamesAreRefused_data();
    void unsafeNamesAreRefused();
    void foldersInNameAreDropped();
    void failedExtractionKeepsExistingFile();
    void linkInTheFolderIsNotFollowed();
    void tooLargeSourceWritesNothing();
    void readsAllEntriesOfTheDirectory();
    void typeLabel_data();
    void typeLabel();
};

void TestZipArchive::layoutAsWritten() {
    const QByteArray content = textBytes(300000);
    const QString src = path("Base.qxbak");
    writeAll(src, content);
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 37, 42));
    {
        QFile f(src);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    const QString zip = path("layout.zip");
    ZipWriteEncrypted(src, zip, "S3cret!");
    QVERIFY(!QFile::exists(zip + ".tmp"));
    const QByteArray z = readAll(zip);
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size())));
    const int n = 10; // "Base.qxbak"

    QCOMPARE(u32(z, 0), 0x04034B50u);
    QCOMPARE(u16(z, 4), quint16(20));
    QCOMPARE(u16(z, 6), quint16(0x0801));
    QCOMPARE(u16(z, 8), quint16(8));
    QCOMPARE(u16(z, 10), quint16(14 * 2048 + 37 * 32 + 21));
    QCOMPARE(u16(z, 12), quint16(44 * 512 + 3 * 32 + 5));
    QCOMPARE(u32(z, 14), crc);
    const quint32 sizeC = u32(z, 18);
    QCOMPARE(u32(z, 22), quint32(content.size()));
    QCOMPARE(u16(z, 26), quint16(n));
    QCOMPARE(u16(z, 28), quint16(0));
    QCOMPARE(z.mid(30, n), QByteArray("Base.qxbak"));
    QVERIFY(sizeC > 12 && sizeC < quint32(content.size()));

    const int D = 30 + n + int(sizeC);
    QCOMPARE(z.size(), D + 46 + n + 22);
    QCOMPARE(u32(z, D), 0x02014B50u);
    QCOMPARE(u16(z, D + 4), quint16((10 << 8) | 20)); // made by NTFS, so that Info-ZIP keeps UTF-8 names
    QCOMPARE(u16(z, D + 6), quint16(20));
    QCOMPARE(u16(z, D + 8), quint16(0x0801));
    QCOMPARE(u16(z, D + 10), quint16(8));
    QCOMPARE(z.mid(D + 12, 16), z.mid(10, 16)); // time, date, CRC, both sizes as in the local header
    QCOMPARE(u16(z, D + 28), quint16(n));
    for (int at : {30, 32, 34, 36})
        QCOMPARE(u16(z, D + at), quint16(0));
    QCOMPARE(u32(z, D + 38), 0u);
    QCOMPARE(u32(z, D + 42), 0u);
    QCOMPARE(z.mid(D + 46, n), QByteArray("Base.qxbak"));

    const int E = D + 46 + n;
    QCOMPARE(u32(z, E), 0x06054B50u);
    QCOMPARE(u16(z, E + 4), quint16(0));
    QCOMPARE(u16(z, E + 6), quint16(0));
    QCOMPARE(u16(z, E + 8), quint16(1));
    QCOMPARE(u16(z, E + 10), quint16(1));
    QCOMPARE(u32(z, E + 12), quint32(46 + n));
    QCOMPARE(u32(z, E + 16), quint32(D));
    QCOMPARE(u16(z, E + 20), quint16(0));

    // The directory reader sees the same fields.
    QFile f(zip);
    QVERIFY(f.open(QIODevice::ReadOnly));
    TEntree e;
    ZipReadDirectory(f, e);
    QCOMPARE(e.Nom, QString("Base.qxbak"));
    QCOMPARE(e.Methode, quint16(8));
    QCOMPARE(e.Drapeaux, quint16(0x0801));
    QCOMPARE(e.Crc, crc);
    QCOMPARE(e.TailleC, sizeC);
    QCOMPARE(e.TailleU, quint32(content.size()));
    QCOMPARE(e.PosLocale, 0u);
}

void TestZipArchive::dosDateTime_data() {
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("date");
    QTest::newRow("odd second halves down") << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))
                                            << (23 * 2048 + 59 * 32 + 29) << (43 * 512 + 12 * 32 + 31);
    QTest::newRow("1980-01-01") << QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)) << 0 << (1 * 32 + 1);
    QTest::newRow("before 1980 written as 1980")
        << QDateTime(QDate(1975, 6, 10), QTime(8, 30, 4)) << (8 * 2048 + 30 * 32 + 2) << (6 * 32 + 10);
}

void TestZipArchive::dosDateTime() {
    QFETCH(QDateTime, when);
    QFETCH(int, time);
    QFETCH(int, date);
    const QString src = path("dated.bin");
    writeAll(src, "x");
    {
        QFile f(src);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    ZipWriteEncrypted(src, path("dated.zip"), "pw");
    const QByteArray z = readAll(path("dated.zip"));
    QCOMPARE(int(u16(z, 10)), time);
    QCOMPARE(int(u16(z, 12)), date);
}

void TestZipArchive::roundTrip_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("password");
    QTest::newRow("short text") << QByteArray("Bonjour\r\n") << QString("S3cret!");
    QTest::newRow("several blocks of text") << textBytes(3 * 262144 + 17) << QString("S3cret!");
    QTest::newRow("incompressible") << randomBytes(700000, 7) << QString("S3cret!");
    QTest::newRow("password with accents") << textBytes(5000) << QString("mötdepässe€");
}

void TestZipArchive::roundTrip() {
    QFETCH(QByteArray, content);
    QFETCH(QString, password);
    const QString src = path("Sauvegarde.qxbak");
    writeAll(src, content);
    const QString zip = path("rt.zip");
    ZipWriteEncrypted(src, zip, password);
    QVERIFY(ZipVerifyArchive(zip, password));
    QVERIFY(!ZipVerifyArchive(zip, password + "x"));
    const QString out = ZipExtractToFolder(zip, extractFolder("rt"), password);
    QCOMPARE(out, QDir(path("rt")).filePath("Sauvegarde.qxbak"));
    QCOMPARE(readAll(out), content);
    QCOMPARE(QDir(path("rt")).entryList(QDir::Files), QStringList{"Sauvegarde.qxbak"});
}

void TestZipArchive::emptySourceExtractsToNothing() {
    const QString zip = makeArchive("vide.qxbak", QByteArray());
    const QByteArray z = readAll(zip);
    QCOMPARE(u32(z, 18), 12u + 2u); // the empty raw deflate stream is 03 00
    QCOMPARE(u32(z, 22), 0u);
    QVERIFY(ZipVerifyArchive(zip, "S3cret!"));
    const QString out = ZipExtractToFolder(zip, extractFolder("vide"), "S3cret!");
    QVERIFY(QFileInfo::exists(out));
    QCOMPARE(QFileInfo(out).size(), 0);
}

void TestZipArchive::accentedNameIsUtf8WithBit11() {
    const QString name = QString::fromUtf8("Société_Été_çà_ü.qxbak");
    const QString zip = makeArchive(name, "abc");
    const QByteArray z = readAll(zip);
    QVERIFY(u16(z, 6) & 0x0800);
    const QByteArray utf8 = name.toUtf8();
    QCOMPARE(int(u16(z, 26)), utf8.size());
    QCOMPARE(z.mid(30, utf8.size()), utf8);
    QFile f(zip);
    QVERIFY(f.open(QIODevice::ReadOnly));
    TEntree e;
    ZipReadDirectory(f, e);
    QCOMPARE(e.Nom, name);
    QCOMPARE(ZipExtractToFolder(zip, extractFolder("accents"), "S3cret!"),
             QDir(path("accents")).filePath(name));
}

void TestZipArchive::encryptionHeaderIsFreshEachTime() {
    const QByteArray a = readAll(makeArchive("same.bin", "identique", "h1.zip"));
    const QByteArray b = readAll(makeArchive("same.bin", "identique", "h2.zip"));
    QCOMPARE(a.size(), b.size());
    // Same name and data: only the random header (and so the data that follows) differ, and
    // the time (bytes 10-13), which moves on when the two fall on each side of a second.
    QCOMPARE(a.left(10), b.left(10));
    QCOMPARE(a.mid(14, 24), b.mid(14, 24));
    QVERIFY(a.mid(30 + 8, 11) != b.mid(30 + 8, 11));
}

enum Patch {
    WrongPassword,
    AesMethod,
    StrongEncryptionFlag,
    Truncated,
    CorruptCrc,
    CorruptData,
    LongComment,
    ShorterThanEndRecord,
    BadCentralOffset,
    BadLocalSignature,
    EncryptedTooShort,
};

void TestZipArchive::refusals_data() {
    QTest::addColumn<int>("patch");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << int(WrongPassword) << "Mot de passe de l'archive incorrect.";
    QTest::newRow("AES method 99")
        << int(AesMethod)
        << "Methode de compression non geree (chiffrement AES ?). Utiliser un zip standard.";
    QTest::newRow("strong encryption flag")
        << int(StrongEncryptionFlag)
        << "Methode de compression non geree (chiffrement AES ?). Utiliser un zip standard.";
    QTest::newRow("data cut short") << int(Truncated) << "Archive zip tronquee.";
    QTest::newRow("CRC differs") << int(CorruptCrc) << "Archive zip corrompue (CRC incorrect).";
    QTest::newRow("data damaged") << int(CorruptData) << "Archive zip corrompue (CRC incorrect).";
    QTest::newRow("comment over 70000 bytes") << int(LongComment) << "Archive zip illisible.";
    QTest::newRow("shorter than 22 bytes") << int(ShorterThanEndRecord) << "Archive zip illisible.";
    QTest::newRow("directory offset wrong") << int(BadCentralOffset) << "Archive zip illisible.";
    QTest::newRow("local signature wrong") << int(BadLocalSignature) << "Archive zip illisible.";
    QTest::newRow("encrypted entry under 12 bytes") << int(EncryptedTooShort) << "Archive zip illisible.";
}

void TestZipArchive::refusals() {
    QFETCH(int, patch);
    QFETCH(QString, message);
    const QByteArray content = textBytes(400000);
    QByteArray z = readAll(makeArchive("Base.qxbak", content));
    const int D = 30 + 10 + int(u32(z, 18));
    QString password = "S3cret!";
    switch (Patch(patch)) {
    case WrongPassword: {
        // One wrong password in 256 passes the format's one-byte check and can only
        // be caught by the CRC: take one that the check refuses.
        const int header = 30 + u16(z, 26) + u16(z, 28);
        const auto checkByte = [&](const QString& pw) {
            QByteArray h = z.mid(header, 12);
            korvel::zip::ZipCrypto(pw.toUtf8()).decrypt(h.data(), h.size());
            return h.at(11);
        };
        const char right = checkByte(password);
        for (int i = 0;; ++i) {
            password = i ? QStringLiteral("s3cret!%1").arg(i) : QStringLiteral("s3cret!");
            if (checkByte(password) != right) break;
        }
        break;
    }
    case AesMethod:
        put16(z, 8, 99);
        put16(z, D + 10, 99);
        break;
    case StrongEncryptionFlag:
        put16(z, D + 8, 0x0841);
        break;
    case Truncated:
        put32(z, D + 20, u32(z, D + 20) + 100000);
        break;
    case CorruptCrc:
        put32(z, 14, u32(z, 14) ^ 0x55); // the high byte, the password check, stays
        put32(z, D + 16, u32(z, D + 16) ^ 0x55);
        break;
    case CorruptData:
        z[30 + 10 + 12 + 5000] = char(z[30 + 10 + 12 + 5000] ^ 0x10);
        break;
    case LongComment:
        // The field holds at most 65535; what follows the record counts as comment too.
        put16(z, z.size() - 2, 65535);
        z.append(QByteArray(70001, 'c'));
        break;
    case ShorterThanEndRecord:
        z = z.right(21);
        break;
    case BadCentralOffset:
        put32(z, z.size() - 6, u32(z, z.size() - 6) + 3);
        break;
    case BadLocalSignature:
        z[0] = 'Q';
        break;
    case EncryptedTooShort:
        put32(z, D + 20, 11);
        break;
    }
    const QString zip = path("bad.zip");
    writeAll(zip, z);

    QFile f(zip);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString got;
    QByteArray written;
    QBuffer sink(&written);
    sink.open(QIODevice::WriteOnly);
    try {
        TEntree e;
        ZipReadDirectory(f, e);
        ZipExtractEntry(f, e, password, &sink);
    } catch (const EZipMdp& err) {
        got = err.message();
    }
    QCOMPARE(got, message);
    if (patch == WrongPassword) QCOMPARE(written.size(), 0); // refused before any output

    QVERIFY(!ZipVerifyArchive(zip, password));
    const QString dir = extractFolder("bad");
    QVERIFY_THROWS_EXCEPTION(EZipMdp, ZipExtractToFolder(zip, dir, password));
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestZipArchive::commentWithinReachIsRead() {
    QByteArray z = readAll(makeArchive("Base.qxbak", "contenu"));
    put16(z, z.size() - 2, 60000);
    z.append(QByteArray(60000, 'c'));
    writeAll(path("comment.zip"), z);
    QVERIFY(ZipVerifyArchive(path("comment.zip"), "S3cret!"));
}

void TestZipArchive::lookalikePasswordFailsOnCrc() {
    const QString zip = makeArchive("Base.qxbak", textBytes(100000));
    QFile f(zip);
    QVERIFY(f.open(QIODevice::ReadOnly));
    TEntree e;
    ZipReadDirectory(f, e);
    // About one wrong password in 256 passes the check byte; find one.
    QString lookalike;
    for (int i = 0; i < 20000 && lookalike.isEmpty(); ++i) {
        const QString candidate = QString("essai%1").arg(i);
        try {
            ZipExtractEntry(f, e, candidate, nullptr);
            QFAIL("a wrong password was accepted");
        } catch (const EZipMdp& err) {
            if (err.message() != "Mot de passe de l'archive incorrect.") {
                QCOMPARE(err.message(), QString("Archive zip corrompue (CRC incorrect)."));
                lookalike = candidate;
            }
        }
    }
    QVERIFY(!lookalike.isEmpty());
    QVERIFY(!ZipVerifyArchive(zip, lookalike));
}

void TestZipArchive::unsafeNamesAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("folder entry") << "sauvegardes/";
    QTest::newRow("backslash folder") << "sauvegardes\\";
    QTest::newRow("ends in dot dot") << "a/..";
    QTest::newRow("parent with backslash") << "..\\..\\";
    QTest::newRow("root") << "/";
}

void TestZipArchive::unsafeNamesAreRefused() {
    QFETCH(QString, name);
    QByteArray z;
    {
        QBuffer b(&z);
        b.open(QIODevice::WriteOnly);
        ZipWriter w(b);
        w.addBytes(name, "contenu");
        w.finish();
    }
    const QString zip = path("names.zip");
    writeAll(zip, z);
    const QString dir = extractFolder("names/inner");
    try {
        ZipExtractToFolder(zip, dir, QString());
        QFAIL("the name was accepted");
    } catch (const EZipMdp& err) {
        QCOMPARE(err.message(), QString("Nom de fichier invalide dans l'archive zip."));
    }
    QCOMPARE(QDir(path("names")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"inner"});
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestZipArchive::foldersInNameAreDropped() {
    for (const QString& name :
         {QString("../../evade.bin"), QString("C:\\Sauvegardes\\x\\evade.bin"), QString("/etc/evade.bin")}) {
        QByteArray z;
        {
            QBuffer b(&z);
            b.open(QIODevice::WriteOnly);
            ZipWriter w(b);
            w.addBytes(name, "contenu");
            w.finish();
        }
        writeAll(path("drop.zip"), z);
        const QString dir = extractFolder("drop/inner");
        const QString out = ZipExtractToFolder(path("drop.zip"), dir, QString());
        QCOMPARE(out, QDir(dir).filePath("evade.bin"));
        QCOMPARE(readAll(out), QByteArray("contenu"));
        QCOMPARE(QDir(path("drop")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"inner"});
    }
}

void TestZipArchive::failedExtractionKeepsExistingFile() {
    const QString zip = makeArchive("Base.qxbak", textBytes(50000));
    const QString dir = extractFolder("keep");
    writeAll(QDir(dir).filePath("Base.qxbak"), "ancienne copie");
    QVERIFY_THROWS_EXCEPTION(EZipMdp, ZipExtractToFolder(zip, dir, "mauvais"));
    QCOMPARE(readAll(QDir(dir).filePath("Base.qxbak")), QByteArray("ancienne copie"));
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Base.qxbak"});
    // The right password replaces it.
    ZipExtractToFolder(zip, dir, "S3cret!");
    QCOMPARE(readAll(QDir(dir).filePath("Base.qxbak")), textBytes(50000));
}

void TestZipArchive::linkInTheFolderIsNotFollowed() {
    const QString zip = makeArchive("Base.qxbak", "nouveau");
    const QString outside = path("ailleurs.txt");
    writeAll(outside, "intact");
    const QString dir = extractFolder("lien");
    QVERIFY(QFile::link(outside, QDir(dir).filePath("Base.qxbak")));
    const QString out = ZipExtractToFolder(zip, dir, "S3cret!");
    QVERIFY(!QFileInfo(out).isSymLink());
    QCOMPARE(readAll(out), QByteArray("nouveau"));
    QCOMPARE(readAll(outside), QByteArray("intact"));
}

void TestZipArchive::tooLargeSourceWritesNothing() {
    const QString src = path("huge.qxbak");
    {
        QFile f(src);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(qint64(0xEFFFFFFFu) + 1)); // sparse: no data blocks
    }
    const QString zip = path("huge.zip");
    try {
        ZipWriteEncrypted(src, zip, "pw");
        QFAIL("accepted");
    } catch (const EZipMdp& err) {
        QCOMPARE(err.message(), QString("Fichier trop volumineux pour une archive zip (4 Go maximum)."));
    }
    QVERIFY(!QFile::exists(zip));
    QVERIFY(!QFile::exists(zip + ".tmp"));
    QFile::remove(src);
}

void TestZipArchive::readsAllEntriesOfTheDirectory() {
    QByteArray z;
    {
        QBuffer b(&z);
        b.open(QIODevice::WriteOnly);
        ZipWriter w(b);
        w.addBytes("un.xml", "<a/>");
        w.addBytes("deux/trois.xml", textBytes(10000));
        w.finish();
    }
    QBuffer b(&z);
    b.open(QIODevice::ReadOnly);
    const QList<TEntree> all = ZipReadEntries(b);
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0].Nom, QString("un.xml"));
    QCOMPARE(all[1].Nom, QString("deux/trois.xml"));
    QCOMPARE(all[0].Drapeaux, quint16(0x0800));
    QByteArray out;
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly);
    ZipExtractEntry(b, all[1], QString(), &sink);
    QCOMPARE(out, textBytes(10000));
}

void TestZipArchive::typeLabel_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("label");
    QTest::newRow("zip") << "KORVEL_2024.zip" << QString::fromUtf8("ZIP (nouvelle méthode)");
    QTest::newRow("ZIP upper case") << "/x/KORVEL.ZIP" << QString::fromUtf8("ZIP (nouvelle méthode)");
    QTest::newRow("qxbak") << "KORVEL.qxbak" << QString::fromUtf8("Ancienne méthode (.qxbak)");
    QTest::newRow("zip inside the name")
        << "KORVEL.zip.qxbak" << QString::fromUtf8("Ancienne méthode (.qxbak)");
}

void TestZipArchive::typeLabel() {
    QFETCH(QString, file);
    QFETCH(QString, label);
    QCOMPARE(Libelle_Type_Archive(file), label);
}

QTEST_GUILESS_MAIN(TestZipArchive)
#include "tst_zip_archive.moc"
