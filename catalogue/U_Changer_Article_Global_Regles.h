#pragma once
// The global article changes without their window. Every change is one UPDATE in one
// transaction; texts are bound parameters; a column comes from a fixed list. A brand
// is removed from designations only where it stands as a whole word ("OR" never
// changes "MOTOR").
#include "platform/db/Connection.h"
#include "platform/db/QueryPart.h"
#include <QString>

namespace korvel::catalogue {

class TChanger_Article_Global {
public:
    // Radion: 0 Désignation, 1 Marque, 2 Famille, 3 Classe; -1 none. Radion2: 0 Marque,
    // 1 Famille, 2 Unité (Unite1), 3 Classe. Empty for another index.
    static QString ColonneRadion(int item);
    static QString ColonneRadion2(int item);

    // Q: the articles whose chosen column holds `old` (all of them while no kind is chosen).
    static db::QueryPart SqlQ(int radion, const QString& old);
    // Q1: the articles whose designation holds `des`.
    static db::QueryPart SqlQ1(const QString& des);
    // Marque_Existe_Designation: the articles whose designation holds their brand as a word.
    static QString SqlMarque_Existe_Designation();
    // The distinct values of a column (Marque1, Famille1, Unite11, Classe1).
    static QString SqlValeurs(const QString& colonne);

    // Sets the chosen column to `nouveau` where it equals `ancien` exactly; returns the rows changed.
    static qint64 Remplacer(db::Connection& c1, int radion, const QString& ancien, const QString& nouveau);
    // Removes every article's brand from its designation where it stands as a whole word.
    static qint64 Supprimer_Marque(db::Connection& c1);
    // Every equivalent article takes the designation of its OEM article.
    static qint64 Reglage_Designation_Original(db::Connection& c1);
    // Sets the column of Radion2 of every article whose designation holds `des`.
    static qint64 Changer(db::Connection& c1, int radion2, const QString& des, const QString& valeur);
};

} // namespace korvel::catalogue
