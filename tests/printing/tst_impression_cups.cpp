// Printing through a real CUPS server of this machine (its own configuration, on a
// loopback port): a queue that refuses the job is reported, nothing is counted as
// printed, a paused queue is named, and an accepted job carries the document's name.
#include "data/U_Data1_Impression.h"
#include "platform/report/Render.h"
#include "printing/Module.h"
#include "shell/Module.h"
#include "tests/platform/report/InvoiceFixture.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <pwd.h>
#include <unistd.h>

using namespace korvel;
using namespace korvel::report;

namespace {

int run(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(30000)) return -1;
    if (out) *out = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TestImpressionCups : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QString m_pdfOut;

    void write(const QString& name, const QString& text) {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    // Where cups-pdf puts the jobs of this user.
    static QString pdfFolder() {
        const passwd* pw = getpwuid(getuid());
        return QString::fromLocal8Bit(pw ? pw->pw_dir : "/root") + QStringLiteral("/PDF");
    }

private slots:
    void initTestCase() {
        if (!QFile::exists("/usr/sbin/cupsd")) QFAIL("cupsd is needed (tools/install-deps all)");
        if (!QFile::exists("/usr/lib/cups/backend/cups-pdf")) QFAIL("printer-driver-cups-pdf is needed");
        // The cups-pdf backend runs only as root (it writes into the job owner's home).
        if (geteuid() != 0) QSKIP("the cups-pdf backend runs only under a root cupsd");
        int port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        for (const char* d : {"spool", "cache", "state", "log"})
            QVERIFY(QDir(m_dir.path()).mkpath(d));
        write("cupsd.conf",
              QStringLiteral("Listen 127.0.0.1:%1\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                             "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                             "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                             "  </Limit>\n</Policy>\n")
                  .arg(port));
        write("cups-files.conf",
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                             "StateDir %1/state\nTempDir %1/spool\nErrorLog %1/log/error_log\n"
                             "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                             "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n")
                  .arg(m_dir.path()));
        // Every CUPS call of this process, Qt's included, goes to that server.
        qputenv("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(port).toLatin1());
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.start("/usr/sbin/cupsd",
                      {"-f", "-c", m_dir.filePath("cupsd.conf"), "-s", m_dir.filePath("cups-files.conf")});
        QVERIFY(m_cupsd.waitForStarted());
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT(run("lpstat", {"-r"}, &out) == 0 && out.contains("scheduler is running"),
                                 20000);
        const QString ppd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
        for (const char* q : {"Q_PDF", "Q_REFUSE", "Q_PAUSE"})
            QCOMPARE(run("lpadmin", {"-p", q, "-v", "cups-pdf:/", "-P", ppd, "-E"}), 0);
        QCOMPARE(run("cupsreject", {"Q_REFUSE"}), 0);
        QCOMPARE(run("cupsdisable", {"Q_PAUSE"}), 0);
        shell::registerModule();
        printing::registerModule();
        m_pdfOut = pdfFolder();
    }

    void cleanupTestCase() {
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(10000)) m_cupsd.kill();
        }
    }

    // The queue says "not accepting jobs": the print fails with the server's reason.
    void refusedJobIsAnError() {
        Report r;
        fixture::buildInvoice(r);
        fixture::InvoiceData data(3);
        data.attach(r);
        r.silentMode = true;
        QVERIFY(r.prepare());
        r.printerName = "Q_REFUSE";
        QString err;
        QVERIFY(!printReport(r, &err));
        QVERIFY2(err.contains("Q_REFUSE") && err.contains("not accepting jobs"), qPrintable(err));
    }

    // Before any print the queue is read: a paused printer is named as paused.
    void pausedQueueIsNamed() {
        test::BoxWatcher boxes(QMessageBox::No);
        QVERIFY(!data::printerCheck()("Q_PAUSE"));
        QVERIFY2(boxes.text.startsWith("Q_PAUSE\nEn pause"), qPrintable(boxes.text));
        QCOMPARE(boxes.caption, QString("Imprimante"));
        QVERIFY(!report::queueCheck()("Q_PAUSE"));
        // A refusing queue is named too, before the job is sent.
        QVERIFY(!data::printerCheck()("Q_REFUSE"));
        QVERIFY2(boxes.text.contains("Non disponible"), qPrintable(boxes.text));
        // A ready queue goes on without a question.
        const int asked = boxes.count;
        QVERIFY(data::printerCheck()("Q_PDF"));
        QCOMPARE(boxes.count, asked);
    }

    // An accepted job is printed under the document's name.
    void acceptedJobCarriesTheDocumentName() {
        Report r;
        fixture::buildInvoice(r);
        fixture::InvoiceData data(3);
        data.attach(r);
        r.silentMode = true;
        QVERIFY(r.prepare());
        r.printerName = "Q_PDF";
        // cups-pdf writes every job of the user into one folder: the name is this run's own,
        // so that another test run on the machine neither takes nor removes it.
        const QString nom = QStringLiteral("Facture_F-2026-0042_%1").arg(QCoreApplication::applicationPid());
        r.documentName = nom;
        const QDir out(m_pdfOut);
        const auto jobs = [&] { return out.entryList({nom + "*.pdf"}, QDir::Files); };
        for (const QString& old : jobs())
            QFile::remove(out.filePath(old));
        QString err;
        QVERIFY2(printReport(r, &err), qPrintable(err));
        QTRY_COMPARE_WITH_TIMEOUT(jobs().size(), 1, 30000);
        // cups-pdf distils the job again (its fonts lose their text); its title and pages are ours.
        // cups-pdf writes the file again while it finishes: it may be gone for a moment.
        QByteArray info;
        const auto readable = [&] {
            const QStringList j = jobs();
            return !j.isEmpty() && run("pdfinfo", {out.filePath(j.first())}, &info) == 0 &&
                   info.contains("Pages:");
        };
        QTRY_VERIFY_WITH_TIMEOUT(readable(), 30000);
        QVERIFY2(QRegularExpression("Title:\\s+\\(?" + QRegularExpression::escape(nom) + "\\)?\n")
                     .match(QString::fromUtf8(info))
                     .hasMatch(),
                 info.constData());
        QCOMPARE(QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(info)).captured(1).toInt(),
                 r.preparedPageCount());
        for (const QString& done : jobs())
            QFile::remove(out.filePath(done));
    }
};

KORVEL_TEST_MAIN(TestImpressionCups)
#include "tst_impression_cups.moc"
