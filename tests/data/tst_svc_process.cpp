// Ending processes by name, among this user's own processes.
#include "data/U_Process.h"
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvel::data;

class TstProcess : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_prog;

    QProcess* lancer() {
        auto* p = new QProcess(this);
        p->start(m_prog, {QStringLiteral("60")});
        if (!p->waitForStarted()) qFatal("cannot start the sleeper");
        return p;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // A copy of sleep under a name no other process has.
        m_prog = m_dir.filePath(QStringLiteral("korvel_dormeur_%1").arg(QCoreApplication::applicationPid()));
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), m_prog));
        QFile::setPermissions(m_prog, QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    }

    void unknownName() {
        QProcess* p = lancer();
        QVERIFY(!KillProcessByName(
            QStringLiteral("korvel_personne_%1").arg(QCoreApplication::applicationPid()), true));
        QCOMPARE(p->state(), QProcess::Running);
        p->kill();
        p->waitForFinished();
    }

    void allMatching() {
        QProcess* a = lancer();
        QProcess* b = lancer();
        const QString nom = QFileInfo(m_prog).fileName().toUpper() + QStringLiteral(".exe");
        QVERIFY(KillProcessByName(nom, true));
        QVERIFY(a->waitForFinished(5000));
        QVERIFY(b->waitForFinished(5000));
        QCOMPARE(a->exitStatus(), QProcess::CrashExit);
        QVERIFY(!KillProcessByName(nom, true));
    }

    void firstOnly() {
        QProcess* a = lancer();
        QProcess* b = lancer();
        QVERIFY(KillProcessByName(QFileInfo(m_prog).fileName(), false));
        const bool aFini = a->waitForFinished(2000);
        const bool bFini = b->state() == QProcess::NotRunning || b->waitForFinished(500);
        QVERIFY(aFini != bFini); // exactly one of the two was ended
        a->kill();
        b->kill();
        a->waitForFinished();
        b->waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TstProcess)
#include "tst_svc_process.moc"
