#pragma once
// Reachability of a database server without blocking the screens: a one-shot TCP
// test, a probe thread that repeats it every two seconds and reports changes only,
// and the owner of the three probes of the login window (this machine, the LAN
// server, a network server). Callbacks and resolvers run on the main thread.
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

namespace korvel::shell {

using TExecuteFunc = std::function<void(bool reachable)>;
using TUpdateHostFunc = std::function<QString()>;

// The port the program's server listens on.
constexpr quint16 PortServeur = 5432;

// True when a TCP connection to host:port is made within `timeoutMs`.
bool TestTcpPort(const QString& host, quint16 port, int timeoutMs);

class TProbeThread : public QThread {
    Q_OBJECT
public:
    // Starts at once and frees itself when it ends.
    static TProbeThread* Create(const QString& AHost, quint16 APort, TExecuteFunc AOnStatus,
                                TUpdateHostFunc AOnResolve = {});
    // Asks the probe to end; no callback is delivered afterwards. No wait.
    void Terminate();

    // Test hooks: the pause between tests (2000 ms) and the test itself.
    static int& cycleMs();

protected:
    void run() override;

private:
    TProbeThread(const QString& host, quint16 port, TExecuteFunc onStatus, TUpdateHostFunc onResolve);
    void publish(bool result);
    void resolve();

    QString FHost;
    quint16 FPort;
    TExecuteFunc FOnStatus;
    TUpdateHostFunc FOnResolve;
    bool FConnected = false;
    bool FHasStatus = false;
    // Shared with the deliveries queued to the main thread, which may outlive the thread.
    std::shared_ptr<std::atomic_bool> m_stop = std::make_shared<std::atomic_bool>(false);
};

class TConnectionMotileThreading {
public:
    TConnectionMotileThreading(const QString& ALanHost, const QString& ANetHost, quint16 APort,
                               TExecuteFunc AOnPC, TExecuteFunc AOnLan, TExecuteFunc AOnNet,
                               TUpdateHostFunc AOnResolveNet);
    ~TConnectionMotileThreading();
    TConnectionMotileThreading(const TConnectionMotileThreading&) = delete;
    TConnectionMotileThreading& operator=(const TConnectionMotileThreading&) = delete;

    void UpdateLan(const QString& AHost, quint16 APort);

private:
    static void stop(TProbeThread*& p);
    TProbeThread* FPC = nullptr;
    TProbeThread* FLan = nullptr;
    TProbeThread* FNet = nullptr;
    TExecuteFunc FOnLan;
};

} // namespace korvel::shell
