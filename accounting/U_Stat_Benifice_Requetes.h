#pragma once
// The profit per day over all time and the receipts and payments per day, each with
// its subtotals per month and per year computed by the server (ROLLUP), so that the
// table's totals and the charts come from one reading.
#include "platform/db/QueryPart.h"

namespace korvel::accounting {

class TStat_Benifice_Requetes {
public:
    // Annee, Mois, Jour_Op, Date_Op, Benefice, Frais, Reste_Benefice, Niveau (0 a document
    // date, 1 a day, 2 a month, 3 a year, 4 the grand total) and Libelle.
    static db::QueryPart Benefice();
    // Encaissement_Decaissement, Annee, Mois, Date_Op, Montant, Niveau (0 a date, 1 a month,
    // 2 a year, 3 a direction) and Libelle; no grand total.
    static db::QueryPart Frais();
    static QString TexteTotal() { return QStringLiteral("    T O T A L"); }
};

} // namespace korvel::accounting
