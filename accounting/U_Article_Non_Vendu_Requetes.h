#pragma once
// The unsold articles without their window: the articles in stock whose last sale
// (a client invoice line accepted into stock) is on or before a date, with the
// threshold, the block flag of the chosen level and the filters of the screen.
#include "accounting/U_Listing_Arivage_Requete.h"

namespace korvel::accounting {

class TArticle_Non_Vendu_Requetes {
public:
    // D1 of the options is the date (at midnight); the brand filter takes the first
    // brand of Marques. A never sold article has no last sale and is never listed.
    // `resume` false reads every invoice line instead of the kept last sales.
    static db::QueryPart Requete(const TOptions_Arivage& o, bool resume = true);
    // " Nouveaux_Arrivages", or "Nouveaux_Arrivages_" + the brand filtered on.
    static QString Nom_Fichier(const TOptions_Arivage& o);
};

} // namespace korvel::accounting
