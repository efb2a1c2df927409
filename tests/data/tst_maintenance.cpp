// The windowless maintenance on the real server: its log, its verified backup, the
// lossless BMP to PNG conversion of article photos and its exit codes; the program
// itself run with "/maintenance=" and no display.
#include "data/U_Data1.h"
#include "data/U_Maintenance.h"
#include "data/U_Optimiser_Photos.h"
#include "platform/os/CommandLine.h"
#include "platform/zip/ZipMdp.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvel;

namespace {

QByteArray enBmp(const QImage& img) {
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return b;
}

// A smooth 24-bit picture with text: it shrinks a lot as PNG.
QImage dessin() {
    QImage img(320, 200, QImage::Format_RGB888);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((7 * x) % 256, (5 * y) % 256, (x * y) % 256));
    QPainter p(&img);
    QFont f;
    f.setPointSize(18);
    p.setFont(f);
    p.drawText(20, 80, "ZOLI KORVEL 2026");
    return img;
}

// Noise does not shrink enough to be worth it.
QImage bruit() {
    QImage img(200, 150, QImage::Format_RGB888);
    QRandomGenerator g(42);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(int(g.bounded(256)), int(g.bounded(256)), int(g.bounded(256))));
    return img;
}

QStringList lignesJournal() {
    QFile f(data::FichierJournalMaintenance());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.trimmed().isEmpty()) out << QString::fromUtf8(l).trimmed().mid(21);
    return out;
}

} // namespace

class TestMaintenance : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QByteArray photo(db::Connection& c, const QString& ref, const QString& col) {
        return c.scalar(QString("SELECT %1 FROM article WHERE ref = :r").arg(col), {{"r", ref}})
            .toByteArray();
    }

private slots:
    void initTestCase() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        test::useClusterForProgramLogin();
        qputenv("KORVEL_DATA_ROOT", QDir(dir.path()).filePath("donnees").toUtf8());
        QDir().mkpath(QDir(dir.path()).filePath("donnees"));
    }

    void init() { QFile::remove(data::FichierJournalMaintenance()); }

    void argument_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("base");
        QTest::newRow("any case, blanks") << QStringList{"/MAINTENANCE= SHOP "} << "SHOP";
        QTest::newRow("the last one") << QStringList{"/maintenance=A", "x", "/Maintenance=B"} << "B";
        QTest::newRow("none") << QStringList{"selftest", "/base=X_TEST"} << "";
        QTest::newRow("empty name") << QStringList{"/maintenance=  "} << "";
    }
    void argument() {
        QFETCH(QStringList, args);
        QFETCH(QString, base);
        os::setArgumentsForTest(args);
        QCOMPARE(data::BaseMaintenance(), base);
        int code = 5;
        if (base.isEmpty()) {
            QVERIFY(!data::Executer_Maintenance(code));
            QCOMPARE(code, 0);
        }
    }

    void pngOnlyWhenLosslessAndSmaller_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("smooth bmp") << enBmp(dessin()) << true;
        QTest::newRow("noise bmp") << enBmp(bruit()) << false;
        QByteArray abime(5000, 7);
        abime[0] = 'B';
        abime[1] = 'M';
        QTest::newRow("damaged") << abime << false;
        QTest::newRow("63 bytes") << enBmp(dessin()).left(63) << false;
    }
    void pngOnlyWhenLosslessAndSmaller() {
        QFETCH(QByteArray, input);
        QFETCH(bool, accepted);
        QByteArray png;
        QCOMPARE(data::PngIfSmaller(input, png), accepted);
        if (!accepted) {
            QVERIFY(png.isEmpty());
            return;
        }
        QVERIFY(png.startsWith("\x89PNG"));
        QVERIFY(png.size() < input.size() * 9 / 10);
        QImage a, b;
        QVERIFY(a.loadFromData(input) && b.loadFromData(png));
        QCOMPARE(b.convertToFormat(QImage::Format_RGB888), a.convertToFormat(QImage::Format_RGB888));
    }

    void maintenanceRun() {
        test::TestDb db(test::schemaTemplate());
        auto& c = db.conn();
        const QByteArray bmp = enBmp(dessin()), noisy = enBmp(bruit());
        QByteArray jpeg;
        {
            QBuffer buf(&jpeg);
            buf.open(QIODevice::WriteOnly);
            dessin().save(&buf, "JPG");
        }
        c.exec("INSERT INTO article (ref, designation) VALUES ('P1', 'photo'), ('P2', 'photo')");
        c.exec("UPDATE article SET photo = :b, photo_1 = :n, photo_2 = :j WHERE ref = 'P1'",
               {{"b", bmp}, {"n", noisy}, {"j", jpeg}});
        c.exec("UPDATE article SET photo_4 = :b WHERE ref = 'P2'", {{"b", bmp}});
        os::setArgumentsForTest({"/maintenance=" + db.name()});
        int code = 9;
        QVERIFY(data::Executer_Maintenance(code));
        const QStringList log = lignesJournal();
        QCOMPARE(code, 0);
        QCOMPARE(log.size(), 6);
        QCOMPARE(log.at(0), "==== Maintenance de " + db.name());
        QVERIFY(log.at(1).startsWith("Taille avant : ") && log.at(1).endsWith(" Mo"));
        QVERIFY(log.at(2).startsWith("Sauvegarde verifiee : "));
        const QString bak = log.at(2).mid(22);
        QVERIFY2(bak.contains(db.name() + "_avant_maintenance_") && QFile::exists(bak), qPrintable(bak));
        QVERIFY(zip::ZipVerifyArchive(bak, data::TData1::ArchivePassword()));
        QVERIFY2(log.at(3).startsWith(
                     "Photos BMP : 3 vues, 2 converties en PNG (pixels identiques), 1 laissees ; "),
                 qPrintable(log.at(3)));
        QVERIFY(log.at(4).startsWith("Taille apres : ") && log.at(4).contains(" Mo (gain "));
        QCOMPARE(log.at(5), QString("Termine."));
        QVERIFY(photo(c, "P1", "photo").startsWith("\x89PNG"));
        QVERIFY(photo(c, "P2", "photo_4").startsWith("\x89PNG"));
        QCOMPARE(photo(c, "P1", "photo_1"), noisy);
        QCOMPARE(photo(c, "P1", "photo_2"), jpeg);
        QCOMPARE(c.scalar("SELECT valeur FROM korvel_proprietes WHERE nom = 'Photos_Dernier'").toString(),
                 c.scalar("SELECT to_char(current_date, 'YYYY-MM-DD')").toString());
    }

    void unknownDatabaseFails() {
        os::setArgumentsForTest({"/maintenance=t_absente_maint"});
        int code = 0;
        QVERIFY(data::Executer_Maintenance(code));
        QCOMPARE(code, 1);
        const QStringList log = lignesJournal();
        QCOMPARE(log.size(), 2);
        QVERIFY2(log.last().startsWith("ECHEC : ") && log.last().contains("t_absente_maint"),
                 qPrintable(log.last()));
    }

    void oldBackupsArePruned() {
        QTemporaryDir d;
        for (int i = 1; i <= 9; ++i)
            QFile(d.filePath(QString("SHOP_avant_maintenance_202601%1_010000.zip").arg(i, 2, 10, QChar('0'))))
                .open(QIODevice::WriteOnly);
        QFile(d.filePath("SHOP_X_avant_maintenance_20260101_010000.zip")).open(QIODevice::WriteOnly);
        data::ElaguerSauvegardes(d.path(), "SHOP", 7);
        const QStringList left = QDir(d.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(left.size(), 8);
        QVERIFY(!left.contains("SHOP_avant_maintenance_20260101_010000.zip"));
        QVERIFY(!left.contains("SHOP_avant_maintenance_20260102_010000.zip"));
        QVERIFY(left.contains("SHOP_X_avant_maintenance_20260101_010000.zip"));
    }

    void programRunsWithoutDisplay() {
        const QString exe = qEnvironmentVariable("KORVEL_BUILD_DIR") + "/ZOLI_KORVEL";
        QVERIFY2(QFile::exists(exe), qPrintable(exe));
        test::TestDb db(test::schemaTemplate());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        env.insert("XDG_CONFIG_HOME", dir.path());
        p.setProcessEnvironment(env);
        p.start(exe, {"/maintenance=" + db.name()});
        QVERIFY(p.waitForFinished(300000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(lignesJournal().last(), QString("Termine."));
        p.start(exe, {"/maintenance=t_absente_maint"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(lignesJournal().last().startsWith("ECHEC : "));
    }
};

KORVEL_TEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
