#pragma once
// The queries of the day's sales: every validated client invoice, payment and return
// of the day as a document row followed by its accepted lines (returns negated), and
// the day's validated cash payments.
#include "platform/db/QueryPart.h"
#include <QDate>

namespace korvel::accounting {

class TStat_Vente_Jour_Requetes {
public:
    // The text a document row carries in Produit, sorted after its lines.
    static QString ProduitDocument() { return QStringLiteral("ZZZ------------------->"); }
    // The day runs from midnight to the next midnight, excluded.
    static db::QueryPart Mouvement(const QDate& jour);
    static db::QueryPart Frais(const QDate& jour);
};

} // namespace korvel::accounting
