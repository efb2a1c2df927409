#pragma once
// The reorder of an article without its window: the line goes on the supplier's
// latest unvalidated order, or on a new order of that supplier, in one transaction.
// Two workstations reordering for one supplier at once take turns on that supplier,
// so that the second finds the order the first created.
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include <QString>

namespace korvel::catalogue {

class TCommande_Qte_Min {
public:
    // The last purchase of an article (Q of the dialog): the lines of the article on the
    // supplier invoice with the largest number among its stocked invoice lines.
    static QString SqlDernierAchat();
    // The supplier's unvalidated order with the largest number (Max_Commande).
    static QString SqlMax_Commande();
    // Adds `qte` of `ref` to the supplier's latest unvalidated order, created when there
    // is none; the purchase price is the last purchase's when it is not 0, else the
    // article's. Returns the order's number.
    static int Commander(db::Connection& c1, const QString& utilisateur, int fournisseur, const QString& ref,
                         const Money& qte, const Money& prixDernierAchat);
};

} // namespace korvel::catalogue
