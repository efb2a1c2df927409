#pragma once
// Mail through the outbox: one row per message (the first carries the visible
// recipients, each following one a batch of blind copies), written in one transaction;
// a background job sends the rows of a batch in order, one SMTP session for the batch,
// and marks each sent or failed. A failed row fails the rest of its batch (the batches
// already sent stay sent). The password never goes into a row: the window hands it to
// its job, and a batch taken up again after a restart reads it from the settings.
#include "data/U_Boite_Envoi.h"
#include <QString>
#include <QStringList>
#include <atomic>

namespace korvel::ui {
class JobContext;
}

namespace korvel::partners {

qint64 Mettre_Mail_En_File(db::Connection& c, const QString& from, int port, const QStringList& to,
                           const QStringList& bcc, const QString& subject, const QString& body,
                           const QStringList& pieces, const QString& utilisateur);

struct TEnvoi_Mail_Job {
    qint64 lot = 0; // 0: every queued mail row of this workstation
    QString from;   // the account whose password is given
    QString password;
    QString caFile;    // trusted roots other than the system's (tests)
    int pauseMs = 500; // between two batches of blind copies
};
// Runs on the job's connection.
void Envoyer_Mails_File(ui::JobContext& ctx, const TEnvoi_Mail_Job& job);

// The batches left queued by a program that stopped, sent again at the next start.
void Reprendre_Mails();

} // namespace korvel::partners
