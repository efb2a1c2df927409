#include "shell/U_Connecter_Sonde.h"

#include <QCoreApplication>
#include <QTcpSocket>

namespace korvel::shell {

bool TestTcpPort(const QString& host, quint16 port, int timeoutMs) {
    const QString h = host.trimmed();
    if (h.isEmpty() || port == 0) return false;
    QTcpSocket s;
    s.connectToHost(h, port);
    const bool ok = s.waitForConnected(timeoutMs);
    s.abort();
    return ok;
}

int& TProbeThread::cycleMs() {
    static int ms = 2000;
    return ms;
}

TProbeThread::TProbeThread(const QString& host, quint16 port, TExecuteFunc onStatus,
                           TUpdateHostFunc onResolve)
    : FHost(host.trimmed()), FPort(port), FOnStatus(std::move(onStatus)), FOnResolve(std::move(onResolve)) {}

TProbeThread* TProbeThread::Create(const QString& AHost, quint16 APort, TExecuteFunc AOnStatus,
                                   TUpdateHostFunc AOnResolve) {
    auto* t = new TProbeThread(AHost, APort, std::move(AOnStatus), std::move(AOnResolve));
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
    return t;
}

void TProbeThread::Terminate() {
    m_stop->store(true);
}

void TProbeThread::run() {
    int countdown = 0;
    while (!m_stop->load()) {
        if (FHost.isEmpty() && FOnResolve) {
            if (countdown > 0) {
                countdown -= 2000;
            } else {
                resolve();
                countdown = 30000;
            }
        }
        if (m_stop->load()) break;
        publish(TestTcpPort(FHost, FPort, 1000));
        for (int slept = 0; slept < cycleMs() && !m_stop->load(); slept += 50)
            msleep(50);
    }
}

void TProbeThread::resolve() {
    if (!FHost.isEmpty() || !FOnResolve || m_stop->load()) return;
    QString answer;
    auto stop = m_stop;
    auto resolver = FOnResolve;
    // The resolver may read windows: it runs on the main thread while this one waits.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&answer, stop, resolver] {
            if (!stop->load()) answer = resolver();
        },
        Qt::BlockingQueuedConnection);
    FHost = answer.trimmed();
}

void TProbeThread::publish(bool result) {
    if (FHasStatus && result == FConnected) return;
    FHasStatus = true;
    FConnected = result;
    if (m_stop->load() || !FOnStatus) return;
    auto stop = m_stop;
    auto cb = FOnStatus;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [stop, cb, result] {
            if (!stop->load()) cb(result);
        },
        Qt::QueuedConnection);
}

TConnectionMotileThreading::TConnectionMotileThreading(const QString& ALanHost, const QString& ANetHost,
                                                       quint16 APort, TExecuteFunc AOnPC, TExecuteFunc AOnLan,
                                                       TExecuteFunc AOnNet, TUpdateHostFunc AOnResolveNet)
    : FOnLan(AOnLan) {
    FPC = TProbeThread::Create(QStringLiteral("127.0.0.1"), APort, std::move(AOnPC));
    FLan = TProbeThread::Create(ALanHost, APort, std::move(AOnLan));
    FNet = TProbeThread::Create(ANetHost, APort, std::move(AOnNet), std::move(AOnResolveNet));
}

TConnectionMotileThreading::~TConnectionMotileThreading() {
    stop(FPC);
    stop(FLan);
    stop(FNet);
}

void TConnectionMotileThreading::stop(TProbeThread*& p) {
    if (p) p->Terminate();
    p = nullptr;
}

void TConnectionMotileThreading::UpdateLan(const QString& AHost, quint16 APort) {
    stop(FLan);
    if (!AHost.trimmed().isEmpty() && APort != 0) FLan = TProbeThread::Create(AHost, APort, FOnLan);
}

} // namespace korvel::shell
