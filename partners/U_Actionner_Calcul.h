#pragma once
// Profit sharing without its windows: the profit of a span and the computation of the
// periods and of every capital movement's share, both on the server.
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include <QDate>

namespace korvel::partners {

class TActionner_Calcul {
public:
    // Rebuilds Actinner_Table and the shares in one transaction, run again after a
    // deadlock; shares count the periods that end on or before dateVersement.
    // Returns the number of periods.
    static int Calculer(db::Connection& c, const QDate& dateVersement);
    // The profit of the validated documents dated from d1 to d2 (both at midnight).
    static Money Benefice(db::Connection& c, const QDate& d1, const QDate& d2);

    static QString SqlActionnaires();
    static QString SqlMouvements();     // one shareholder's (:NOM_PRENOM), by date
    static QString SqlTousMouvements(); // every shareholder's, by date then name
    static QString SqlTable();
};

} // namespace korvel::partners
