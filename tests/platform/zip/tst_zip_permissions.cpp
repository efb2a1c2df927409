// A backup archive and the file taken out of it are readable by their owner only,
// whatever the umask: they hold the whole company database.
#include "platform/zip/ZipMdp.h"
#include "tests/platform/zip/ZipTestUtil.h"
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace korvel::zip;
using namespace ztest;

namespace {
int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}
} // namespace

class TestZipPermissions : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private slots:
    void initTestCase() { ::umask(022); }

    void archiveAndExtractedFileAreOwnerOnly_data() {
        QTest::addColumn<bool>("replacing");
        QTest::newRow("new") << false;
        QTest::newRow("replacing a readable file") << true;
    }
    void archiveAndExtractedFileAreOwnerOnly() {
        QFETCH(bool, replacing);
        const QString tag = replacing ? "r" : "n";
        const QString src = m_tmp.filePath(tag + "_base.qxbak");
        writeAll(src, randomBytes(20000, 7));
        const QString zip = m_tmp.filePath(tag + "_base.zip");
        const QString out = m_tmp.filePath(tag + "_sortie");
        if (replacing) {
            writeAll(zip, "ancien");
            QDir().mkpath(out);
            writeAll(out + "/" + tag + "_base.qxbak", "ancien");
            QCOMPARE(modeOf(zip), 0644);
        }
        ZipWriteEncrypted(src, zip, "S3cret!");
        QCOMPARE(modeOf(zip), 0600);
        QVERIFY(!QFile::exists(zip + ".tmp"));
        const QString extracted = ZipExtractToFolder(zip, out, "S3cret!");
        QCOMPARE(readAll(extracted), readAll(src));
        QCOMPARE(modeOf(extracted), 0600);
    }
};

QTEST_GUILESS_MAIN(TestZipPermissions)
#include "tst_zip_permissions.moc"
