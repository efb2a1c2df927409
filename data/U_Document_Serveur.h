#pragma once
// The two writes every client of a document shares: the server's validation and the
// history row. Both run on the caller's connection, inside its transaction when it
// has one, so that they go together with the caller's other statements.
#include "platform/db/Connection.h"
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace korvel::data {

// The history row a validation writes when the document's state changed (none when
// `modification` is empty).
struct HistoriqueValidation {
    QString modification;
    QString utilisateur;
    QVariant observation;
};

// The document once validated: its number (a provisional one's own, taken last) and Valide.
struct DocumentValide {
    int Num = 0;
    int Valide = 0;
};

// Validates, or takes back, a document, in one statement: the validation, the history
// row, then a provisional document's (Num < 0) number under its kind's lock, which the
// caller's transaction holds from there to its commit. `methode`: the costing method to
// apply (empty: the company's); `attendu`: the Valide the caller saw (-1: not checked),
// so that a document validated meanwhile by another workstation is left alone. The
// change stamps and notices of the caller's transaction go out right after its commit.
DocumentValide ValiderDocument(db::Connection& c, const QString& F_C, const QString& Op, int Num,
                               const QString& methode = {}, int attendu = -1,
                               const HistoriqueValidation& historique = {});

// Appends a history row at the server's time; a second already taken for that
// document moves the row to the next free one. Returns the time written.
QDateTime AjouterHistorique(db::Connection& c, const QString& F_C, const QString& Op, int Num,
                            const QString& modification, const QString& utilisateur,
                            const QVariant& observation = {});

} // namespace korvel::data
