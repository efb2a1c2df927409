// A backup past 2 GiB (where a signed 32-bit size or offset would overflow) packs and
// verifies in bounded memory: the data never sit in memory.
#include "platform/zip/ZipMdp.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/resource.h>

using namespace korvel::zip;

namespace {
qint64 peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss; // kilobytes on Linux
}
} // namespace

class TestZipLarge : public QObject {
    Q_OBJECT
private slots:
    void pastTwoGigabytesInBoundedMemory();
};

void TestZipLarge::pastTwoGigabytesInBoundedMemory() {
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString src = tmp.filePath("Grosse_Base.qxbak");
    const qint64 size = (2LL << 30) + (256LL << 20);
    {
        QFile f(src);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A sparse file of zeros with a few marks, so that the data are not all alike.
        for (qint64 at : {qint64(0), size / 3, size - 9}) {
            QVERIFY(f.seek(at));
            QCOMPARE(f.write("KORVEL\n\x01\x02", 9), qint64(9));
        }
        QVERIFY(f.resize(size));
    }
    const qint64 before = peakRssKb();
    const QString zip = tmp.filePath("Grosse_Base.zip");
    ZipWriteEncrypted(src, zip, "Mot2Passe!");
    QVERIFY(!QFile::exists(zip + ".tmp"));
    QVERIFY(ZipVerifyArchive(zip, "Mot2Passe!"));
    QVERIFY(!ZipVerifyArchive(zip, "autre"));
    const qint64 grown = peakRssKb() - before;
    qInfo("peak resident memory grew by %lld KB while packing and verifying %lld bytes", grown, size);
    QVERIFY2(grown < 64 * 1024, qPrintable(QString("peak grew by %1 KB").arg(grown)));

    QFile z(zip);
    QVERIFY(z.open(QIODevice::ReadOnly));
    TEntree e;
    ZipReadDirectory(z, e);
    QCOMPARE(quint64(e.TailleU), quint64(size));
    QVERIFY(e.TailleC < 16 * 1024 * 1024); // zeros compress about a thousandfold
}

QTEST_GUILESS_MAIN(TestZipLarge)
#include "tst_zip_large.moc"
