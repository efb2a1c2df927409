#pragma once
// The outbox: every SMS and mail to send is a row of `Boite_Envoi`. An action writes
// its rows in its own transaction (one statement for the whole batch); the sender of
// the workstation that wrote them takes them one at a time, so two senders never take
// the same row, and marks each sent or failed with the gateway's answer or the error.
// A row found taken at start-up (the program stopped while sending it) is marked
// failed with "résultat inconnu": it is never sent twice, and the user may send it again.
#include "platform/db/Connection.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel::data {

struct TMessage_Sortant {
    QString destinataire;
    QString texte;
    QString modele;     // template name, empty for a typed text
    QString langue;     // "FR", "AR" or empty
    QString sujet;      // mail
    QStringList pieces; // mail attachments (full paths)
    QString expediteur; // mail: the sending account
    int port = 0;
    QStringList copies; // mail: the blind copies of this message
    QString enteteA;    // mail: the visible recipients of the To header
};

// This workstation's name in the rows (its adapter address).
QString Poste_Envoi();
// Only for tests that play several workstations in one process.
void setPoste_EnvoiPourTest(const QString& poste);

// Writes the rows of one batch (on the caller's transaction when one is open) and
// returns the batch number. SMS rows carry their alphabet and parts.
qint64 Ajouter_Lot(db::Connection& c, const QString& canal, const QList<TMessage_Sortant>& messages,
                   const QString& utilisateur);

struct TLigne_Envoi {
    qint64 id = 0, lot = 0;
    QString destinataire, texte, sujet;
    QStringList pieces;
    QString expediteur, enteteA;
    int port = 0;
    QStringList copies;
};

// Takes the next queued row of the channel for this workstation (state "sending",
// one more attempt), or nothing.
std::optional<TLigne_Envoi> Prendre_Suivant(db::Connection& c, const QString& canal, qint64 lot = 0);
// The row's result. A failed row fails with it the rows of the same recipient that
// follow in its batch (a recipient whose text failed gets none of the next ones).
void Marquer_Envoye(db::Connection& c, qint64 id, const QString& reponse);
// `toutLeLot`: every row still queued in the batch fails with it (a mail's later batches).
void Marquer_Echec(db::Connection& c, const TLigne_Envoi& l, const QString& raison, bool toutLeLot = false);
// Gives a taken row back to the queue (nothing of it went out).
void Rendre(db::Connection& c, qint64 id);
// Rows of this workstation left taken by a stopped program: failed, result unknown.
int Reprendre_Interrompus(db::Connection& c, const QString& canal);
// The failed rows given back to the queue; returns how many.
int Renvoyer(db::Connection& c, const QList<qint64>& ids);
// How many rows of this workstation wait in the queue of the channel.
int En_File(db::Connection& c, const QString& canal);

struct TBilan_Lot {
    QStringList envoyes, echecs, enAttente; // recipients, in the batch's order, once each
    QStringList raisons;                    // one per recipient of echecs
    bool termine() const { return enAttente.isEmpty(); }
};
TBilan_Lot Bilan_Lot(db::Connection& c, qint64 lot);

extern const QString kInterrompu;
extern const QString kPrecedentEchoue;

} // namespace korvel::data
