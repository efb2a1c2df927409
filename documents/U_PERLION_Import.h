#pragma once
// The analysed lines written to their staging table, all or nothing.
#include "documents/U_PERLION_Regles.h"
#include "platform/db/Connection.h"

namespace korvel::documents {

// "Facture_SAISIE_AUTO" or "Fournisseur_Article" as the design spells it; any other
// name is refused (it is spliced into the statements).
QString TableCiblePerlion(const QString& table);
bool EstSaisieAuto(const QString& table);

// Rows of the user in the target.
qint64 LignesExistantes(db::Connection& c, const QString& table, const QString& utilisateur);

struct TImportPerlion {
    QString table;
    QString utilisateur;
    int code = 0;           // the supplier, for Fournisseur_Article
    bool lots = false;      // lot and VAT are written
    bool supprimer = false; // the user's previous rows go first
};
// One transaction: the deletion asked for and every line; throws, leaving nothing written.
void ImporterLignes(db::Connection& c, const TImportPerlion& p, const QList<TFactureLigne>& lignes);

} // namespace korvel::documents
