#pragma once
// The scripted phone gateway (tests/support/passerelle_sms.py) in its own process on a
// loopback port; `lignes()` gives back, byte for byte, every line it read.
#include "tests/support/SmtpServeur.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace korvel::test {

class PasserelleSms {
public:
    explicit PasserelleSms(const QStringList& extra = {}, int portFixe = 0) {
        port = portFixe ? portFixe : freePort();
        demarrer(extra);
    }
    ~PasserelleSms() { arreter(); }
    void demarrer(const QStringList& extra = {}) {
        arreter();
        sortie.clear();
        proc = std::make_unique<QProcess>();
        proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        finirAvecLeTest(*proc);
        proc->start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QString::fromLocal8Bit(qgetenv("KORVEL_SOURCE_DIR")) +
                                    QStringLiteral("/tests/support/passerelle_sms.py"),
                                QStringLiteral("--port"), QString::number(port), QStringLiteral("--log"),
                                dir.filePath(QStringLiteral("lignes.hex"))} +
                        extra);
    }
    void arreter() {
        if (!proc) return;
        proc->kill();
        proc->waitForFinished(5000);
        proc.reset();
    }
    bool enVie() const { return proc && proc->state() == QProcess::Running; }
    bool pret() {
        for (int i = 0; i < 100 && !sortie.contains("READY"); ++i) {
            proc->waitForReadyRead(100);
            sortie += proc->readAllStandardOutput();
        }
        return sortie.contains("READY");
    }
    // Each line read, with its CR LF, in the order read.
    QList<QByteArray> lignes() const {
        QList<QByteArray> out;
        QFile f(dir.filePath(QStringLiteral("lignes.hex")));
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.isEmpty()) out << QByteArray::fromHex(l);
        return out;
    }
    QList<QByteArray> messages() const {
        QList<QByteArray> out;
        for (const QByteArray& l : lignes())
            if (l.startsWith('#')) out << l;
        return out;
    }
    int port = 0;
    QTemporaryDir dir;
    std::unique_ptr<QProcess> proc;
    QByteArray sortie;
};

} // namespace korvel::test
