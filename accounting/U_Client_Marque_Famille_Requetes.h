#pragma once
// A client's purchases of a brand: every line of the client's validated invoices of
// the period (accepted into stock or not) of the brand's articles.
#include "platform/db/QueryPart.h"
#include <QDate>

namespace korvel::accounting {

class TClient_Marque_Famille_Requetes {
public:
    static QString Sql_Clients();
    static QString Sql_Marques();
    // The invoice's day from D1 to D2, both whole days.
    static db::QueryPart Lignes(int code, const QString& marque, const QDate& d1, const QDate& d2);
};

} // namespace korvel::accounting
