#pragma once
// The profit per day over all time and the receipts and payments per day, each with
// its subtotals per month and per year computed by the server (ROLLUP), so that the
// table's totals and the charts come from one reading. A day's document instants are
// read apart, when the day is opened: all time holds a few hundred thousand of them.
#include "platform/db/QueryPart.h"

#include <QDate>

namespace korvel::accounting {

class TStat_Benifice_Requetes {
public:
    // Annee, Mois, Jour_Op, Date_Op (null), Benefice, Frais, Reste_Benefice, Niveau (1 a
    // day, 2 a month, 3 a year, 4 the grand total) and Libelle.
    static db::QueryPart Benefice();
    // The same columns for the document instants of `jour`, Niveau 0, in their order.
    static db::QueryPart Instants(const QDate& jour);
    // Encaissement_Decaissement, Annee, Mois, Date_Op (null), Montant, Niveau (1 a month, 2 a
    // year, 3 a direction) and Libelle; no grand total.
    static db::QueryPart Frais();
    // The same columns for the dates of a month of the direction `sens`, Niveau 0.
    static db::QueryPart Dates(const QString& sens, int annee, int mois);
    static QString TexteTotal() { return QStringLiteral("    T O T A L"); }
};

} // namespace korvel::accounting
