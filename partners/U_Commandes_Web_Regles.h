#pragma once
// The web-portal orders without their window: the orders' and lines' queries, the
// filter applied to the orders read, the count's text and the status of an order.
#include "platform/db/QueryPart.h"
#include <QString>

namespace korvel::partners {

class TCommandes_Web_Regles {
public:
    static QString Sql_Commandes();
    static QString Sql_Lignes(); // parameter Num1
    // "Toutes" 0, "Validées" 1, "En attente" 2.
    static bool Garder(const QString& client, const QString& reference, int num, int valide,
                       const QString& recherche, int statut);
    static QString Texte_Nombre(int n);
    static QString Statut(int valide);
};

} // namespace korvel::partners
