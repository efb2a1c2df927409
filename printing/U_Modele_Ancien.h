#pragma once
// A report template of an older company database on the same server: found, read
// when it predates the VAT column, and copied over this database's stored template.
#include "platform/db/Connection.h"
#include <QString>
#include <optional>

namespace korvel::printing {

struct TModeleStocke {
    QString Configuration, Configuration_Dorigine;
};

// The server's own name of the database called `name` (case ignored), or none.
std::optional<QString> Base_Du_Serveur(db::Connection& c, const QString& name);

// The stored template `modele` of database `base`, read on a connection of its own with
// the settings of `c`, when it holds neither "[Taxe_Tva]" nor "[L_TVA]"; none otherwise.
std::optional<TModeleStocke> Modele_Sans_TVA_Autre_Base(db::Connection& c, const QString& base,
                                                        const QString& modele);

// Both texts of the stored template `modele` of this database become those of `m`
// (the row is created when missing).
void Copier_Modele(db::Connection& c, const QString& modele, const TModeleStocke& m);

} // namespace korvel::printing
