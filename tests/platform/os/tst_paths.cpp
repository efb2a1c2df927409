// Files that hold a secret or a backup, and the folders made for them, are readable by
// their owner only, whatever the process's umask.
#include "platform/os/Paths.h"
#include "platform/os/Settings.h"
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace korvel;

namespace {
int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}
} // namespace

class TestPaths : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

private slots:
    void initTestCase() {
        // The usual umask: without care, new files would be 0644 and folders 0755.
        ::umask(022);
        QVERIFY(tmp.isValid());
    }

    void settingsFileIsOwnerOnly_data() {
        QTest::addColumn<bool>("existed");
        QTest::newRow("new file") << false;
        QTest::newRow("file readable by all") << true;
    }
    void settingsFileIsOwnerOnly() {
        QFETCH(bool, existed);
        const QString dir = tmp.filePath(QString("config_%1").arg(existed));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
        const QString file = dir + "/ZOLI_KORVEL/ZOLI_KORVEL.ini";
        if (existed) {
            QVERIFY(QDir().mkpath(dir + "/ZOLI_KORVEL"));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Archives]\nAutre=1\n");
            f.close();
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                    QFile::ReadOther));
            QCOMPARE(modeOf(file), 0644);
        }
        {
            auto s = os::settings();
            QCOMPARE(s->fileName(), file);
            s->setValue("Archives/Mot_De_Passe", "secret-de-test");
            s->sync();
        }
        QCOMPARE(modeOf(file), 0600);
        if (!existed) QCOMPARE(modeOf(dir + "/ZOLI_KORVEL"), 0700);
        // The value was written, and what was there before kept.
        QCOMPARE(os::settings()->value("Archives/Mot_De_Passe").toString(), QString("secret-de-test"));
        if (existed) QCOMPARE(os::settings()->value("Archives/Autre").toInt(), 1);
        QCOMPARE(modeOf(file), 0600);
    }

    void privatePathMakesOnlyTheMissingLevels() {
        const QString existing = tmp.filePath("partage");
        QVERIFY(QDir().mkpath(existing));
        QVERIFY(QFile::setPermissions(existing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadGroup | QFile::ExeGroup));
        QVERIFY(os::makePrivatePath(existing + "/a/b"));
        QCOMPARE(modeOf(existing), 0750);
        QCOMPARE(modeOf(existing + "/a"), 0700);
        QCOMPARE(modeOf(existing + "/a/b"), 0700);
        QVERIFY(!os::makePrivatePath(QString()));
    }

    void userDataFolderIsUnderXdgDataHome() {
        const QByteArray forced = qgetenv("KORVEL_DATA_ROOT");
        qunsetenv("KORVEL_DATA_ROOT");
        const QString home = tmp.filePath("xdg_data");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home));
        const QString f = os::userDataFolder("Sauvegardes");
        if (!forced.isEmpty()) qputenv("KORVEL_DATA_ROOT", forced);
        QCOMPARE(f, home + "/ZOLI_KORVEL/Sauvegardes");
        QCOMPARE(modeOf(home + "/ZOLI_KORVEL"), 0700);
        QCOMPARE(modeOf(f), 0700);
        // Never the program's own folder, even when that is writable.
        QVERIFY(!f.startsWith(QCoreApplication::applicationDirPath() + "/"));
    }

    void windowsPaths_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("windows");
        QTest::newRow("seed") << "D:\\ZOLI_KORVEL\\ARCHIVE1\\" << true;
        QTest::newRow("drive, slashes") << "c:/archives" << true;
        QTest::newRow("network share") << "\\\\serveur\\archives" << true;
        QTest::newRow("absolute") << "/srv/archives/" << false;
        QTest::newRow("relative") << "archives" << false;
        QTest::newRow("colon inside") << "/srv/a:b" << false;
    }
    void windowsPaths() {
        QFETCH(QString, path);
        QFETCH(bool, windows);
        QCOMPARE(os::isWindowsPath(path), windows);
    }
};

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
