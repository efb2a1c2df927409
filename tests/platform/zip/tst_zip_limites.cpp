// An archive may lie about its sizes: extraction stops at the declared size and
// checks the target's free space before it writes anything.
#include "platform/zip/ZipMdp.h"
#include "tests/platform/zip/ZipTestUtil.h"
#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <zlib.h>

using namespace korvel::zip;
using namespace ztest;

namespace {

// Counts what it is given and keeps nothing.
class CountingDevice : public QIODevice {
public:
    qint64 written = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 n) override {
        written += n;
        return n;
    }
};

// Sets the uncompressed size in the local header and in the (only) central entry.
void declareSize(QByteArray& z, quint32 size) {
    const int central = int(u32(z, z.size() - 6));
    QCOMPARE(u32(z, central), quint32(0x02014b50));
    put32(z, 22, size);
    put32(z, central + 24, size);
}

QStringList entriesOf(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestZipLimites : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    QString path(const QString& name) const { return m_tmp.filePath(name); }
    QString freshFolder(const QString& name) {
        const QString dir = path(name);
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        return dir;
    }

private slots:
    void cleanup() { setFreeSpaceProbe({}); }

    void lyingArchiveStopsAtTheDeclaredSize_data() {
        QTest::addColumn<QString>("password");
        QTest::newRow("encrypted") << "S3cret!";
        QTest::newRow("plain") << "";
    }
    void lyingArchiveStopsAtTheDeclaredSize() {
        QFETCH(QString, password);
        // 300 MB of zeros inflate from a few hundred kilobytes.
        const QString src = path("Base.qxbak");
        {
            QFile f(src);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(f.resize(300LL * 1024 * 1024));
        }
        const QString zip = path("menteur.zip");
        ZipWriteEncrypted(src, zip, password);
        QFile::remove(src);
        QByteArray z = readAll(zip);
        QCOMPARE(u32(z, 22), quint32(300u * 1024 * 1024));
        // The declared CRC stays that of the real content: its high byte is the
        // password check, so the refusal comes from the size alone.
        declareSize(z, 1000);
        writeAll(zip, z);

        QFile in(zip);
        QVERIFY(in.open(QIODevice::ReadOnly));
        TEntree e;
        ZipReadDirectory(in, e);
        QCOMPARE(e.TailleU, quint32(1000));
        CountingDevice sink;
        QVERIFY(sink.open(QIODevice::WriteOnly));
        try {
            ZipExtractEntry(in, e, password, &sink);
            QFAIL("the lying entry was accepted");
        } catch (const EZipMdp& err) {
            QCOMPARE(err.message(),
                     QString("Archive zip corrompue (contenu plus long que la taille annoncée)."));
        }
        QVERIFY2(sink.written <= 1000, qPrintable(QString::number(sink.written)));

        QVERIFY(!ZipVerifyArchive(zip, password));
        const QString dir = freshFolder("sortie");
        QVERIFY_THROWS_EXCEPTION(EZipMdp, ZipExtractToFolder(zip, dir, password));
        QCOMPARE(entriesOf(dir), QStringList()); // the partial file is gone
    }

    void storedEntryLongerThanDeclared() {
        // A stored entry: the bytes are the content, 5000 of them, declared as 1000.
        const QByteArray content = textBytes(5000);
        const QByteArray name = "Base.qxbak";
        // Build by hand: local header, data, central entry, end record.
        QByteArray local(30, '\0');
        put32(local, 0, 0x04034b50);
        put16(local, 4, 20);
        put16(local, 6, 0x0800);
        put16(local, 8, 0);
        put32(local, 14,
              quint32(crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size()))));
        put32(local, 18, quint32(content.size()));
        put32(local, 22, 1000);
        put16(local, 26, quint16(name.size()));
        QByteArray central(46, '\0');
        put32(central, 0, 0x02014b50);
        put16(central, 4, 20);
        put16(central, 6, 20);
        put16(central, 8, 0x0800);
        put32(central, 16, u32(local, 14));
        put32(central, 20, quint32(content.size()));
        put32(central, 24, 1000);
        put16(central, 28, quint16(name.size()));
        QByteArray archive = local + name + content;
        const quint32 cdOffset = quint32(archive.size());
        archive += central + name;
        QByteArray end(22, '\0');
        put32(end, 0, 0x06054b50);
        put16(end, 8, 1);
        put16(end, 10, 1);
        put32(end, 12, quint32(central.size() + name.size()));
        put32(end, 16, cdOffset);
        archive += end;
        const QString zip = path("stocke.zip");
        writeAll(zip, archive);

        QFile in(zip);
        QVERIFY(in.open(QIODevice::ReadOnly));
        TEntree e;
        ZipReadDirectory(in, e);
        QCOMPARE(e.Methode, quint16(0));
        CountingDevice sink;
        QVERIFY(sink.open(QIODevice::WriteOnly));
        QVERIFY_THROWS_EXCEPTION(EZipMdp, ZipExtractEntry(in, e, QString(), &sink));
        QVERIFY2(sink.written <= 1000, qPrintable(QString::number(sink.written)));
        const QString dir = freshFolder("stocke");
        QVERIFY_THROWS_EXCEPTION(EZipMdp, ZipExtractToFolder(zip, dir, QString()));
        QCOMPARE(entriesOf(dir), QStringList());

        // The same archive telling the truth extracts.
        put32(archive, 22, quint32(content.size()));
        put32(archive, cdOffset + 24, quint32(content.size()));
        writeAll(zip, archive);
        QCOMPARE(readAll(ZipExtractToFolder(zip, dir, QString())), content);
    }

    void freeSpaceIsCheckedBeforeWriting_data() {
        QTest::addColumn<qint64>("free");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("one byte short") << qint64(49999) << false;
        QTest::newRow("nothing free") << qint64(0) << false;
        QTest::newRow("exactly enough") << qint64(50000) << true;
    }
    void freeSpaceIsCheckedBeforeWriting() {
        QFETCH(qint64, free);
        QFETCH(bool, accepted);
        const QByteArray content = textBytes(50000);
        const QString src = path("Base.qxbak");
        writeAll(src, content);
        const QString zip = path("honnete.zip");
        ZipWriteEncrypted(src, zip, "S3cret!");
        QFile::remove(src);
        const QString dir = freshFolder("place");
        writeAll(QDir(dir).filePath("Base.qxbak"), "ancienne copie");
        QString asked;
        setFreeSpaceProbe([&](const QString& folder) {
            asked = folder;
            return free;
        });
        if (accepted) {
            QCOMPARE(readAll(ZipExtractToFolder(zip, dir, "S3cret!")), content);
        } else {
            try {
                ZipExtractToFolder(zip, dir, "S3cret!");
                QFAIL("extracted without the room for it");
            } catch (const EZipMdp& err) {
                QCOMPARE(err.message(),
                         QString("Espace disque insuffisant dans %1 : 50000 octets nécessaires, "
                                 "%2 disponibles.")
                             .arg(QDir::toNativeSeparators(dir))
                             .arg(free));
            }
            QCOMPARE(readAll(QDir(dir).filePath("Base.qxbak")), QByteArray("ancienne copie"));
            QCOMPARE(entriesOf(dir), QStringList{"Base.qxbak"});
        }
        QCOMPARE(QDir(asked).canonicalPath(), QDir(dir).canonicalPath());
    }

    void systemFreeSpaceAllowsAnOrdinaryExtraction() {
        const QString src = path("Petit.qxbak");
        writeAll(src, "contenu");
        const QString zip = path("petit.zip");
        ZipWriteEncrypted(src, zip, "S3cret!");
        QCOMPARE(readAll(ZipExtractToFolder(zip, freshFolder("systeme"), "S3cret!")), QByteArray("contenu"));
    }
};

QTEST_GUILESS_MAIN(TestZipLimites)
#include "tst_zip_limites.moc"
