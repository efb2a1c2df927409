#pragma once
// The worker of the schema installer: its own connection, the advisory lock,
// the copy before the upgrade, then the batches from the checkpoint on.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <optional>

namespace korvel::data {

class TExec_Script : public QThread {
    Q_OBJECT
public:
    struct Backup {
        QString folder;
        QString program;
    };

    // The batches stay owned by the caller and untouched while the thread runs.
    TExec_Script(const db::ConnectionParams& params, int version, const QStringList& lots, Backup backup,
                 QString adminPassword, QObject* parent = nullptr);

    std::atomic<int> FFait{0};
    std::atomic<bool> FDejaAJour{false};
    std::atomic<int> FDebut{0};

    // Valid once the thread has finished.
    const std::optional<db::DbError>& FErreur() const { return m_erreur; }
    QString backupFile() const;

    // Loading text and backup warning, set by the worker, read by the caller.
    QString texte() const;
    QString avertissement() const;

    static qint64 lockKey();

protected:
    void run() override;

private:
    void execute(db::Connection& c);
    void sauvegarder(db::Connection& c);
    void motDePasseAdmin(db::Connection& c);
    void setTexte(const QString& t);

    db::ConnectionParams FParams;
    int FVersion;
    const QStringList& FLots;
    Backup m_backup;
    QString m_adminPassword;
    std::optional<db::DbError> m_erreur;
    mutable QMutex m_mutex;
    QString m_texte, m_avertissement, m_backupFile;
};

} // namespace korvel::data
