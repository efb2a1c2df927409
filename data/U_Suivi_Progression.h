#pragma once
// Follows a long server command (index build, vacuum, copy, analyze, cluster)
// of another session and reports its percentage as a loading text.
#include "platform/db/Connection.h"
#include <QThread>
#include <atomic>
#include <functional>

namespace korvel::data {

class TSuivi_Progression : public QThread {
    Q_OBJECT
public:
    // Reads the session to follow from `AConnexion` and starts at once; `setText`
    // is called from the follower's thread and must be thread-safe.
    TSuivi_Progression(db::Connection& AConnexion, QString ATitre,
                       std::function<void(const QString&)> setText, QObject* parent = nullptr);
    ~TSuivi_Progression() override;

    void stop() { m_stop = true; }

    // The loading text for a percentage read from the server, or an empty text
    // when the current one stays (no value, or 0).
    static QString texte(const QString& titre, const QVariant& percent);
    // The percentage done of the command that session `spid` runs, or null.
    static QVariant pourcentage(db::Connection& c, int spid);

protected:
    void run() override;

private:
    int FSpid;
    QString FTitre;
    db::ConnectionParams FParams;
    std::function<void(const QString&)> m_setText;
    std::atomic<bool> m_stop{false};
};

// Runs `func` while a follower reports the progress of `conn`'s session. The
// follower is stopped, awaited and freed after `func`, also when it throws; a
// follower that cannot start is ignored. Exceptions of `func` propagate.
void Avec_Progression(db::Connection& conn, const QString& titre, const std::function<void()>& func,
                      const std::function<void(const QString&)>& setText);

} // namespace korvel::data
