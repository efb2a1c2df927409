#pragma once
// The partner list without its window: the query of one side with each partner's
// balance netted with its counterpart, linking and unlinking, deletion, and which
// clients the credit reminder goes to.
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include <QString>

namespace korvel::partners {

class TFournisseur_Client_Liste {
public:
    // Every partner of side :F_C1 by name, with Credit, Credit_Relation,
    // Credit_Resultat, Relation, Dernier_Visite and Categorie_Prix. A partner is linked
    // only when Code_Relation > 0 names an existing partner of side :F_C2; otherwise its
    // Credit_Resultat is its own Credit. `documentsTTC` (the derived table B1 of
    // documents with tax) replaces the documents when balances count with tax.
    static QString SqlListe(const QString& documentsTTC = {});

    // What the link button does for a partner of that Code_Relation.
    static bool Lie(const QVariant& codeRelation);
    static QString Legende_Liaison(const QString& F_C, const QVariant& codeRelation);

    // Links (F_C, code) and (other side, autre) both ways, in one transaction; refused
    // with a DbError when either has a counterpart already (another workstation linked it).
    static void Lier(db::Connection& c, const QString& F_C, int code, int autre);
    // Both partners back to -1; the counterpart is the partner of the other side whose
    // code is this one's Code_Relation.
    static void Delier(db::Connection& c, const QString& F_C, int code);

    // Whether any document (of any kind, validated or not) names the partner.
    static bool Utilise(db::Connection& c, const QString& F_C, int code);
    // Deletes a partner no document names; false (nothing deleted) when one does.
    static bool Supprimer(db::Connection& c, const QString& F_C, int code);

    // The credit reminder goes to a client with a mobile and a "Crédit" of 10000 or more.
    static bool Rappel_Credit(const QString& mobile, const Money& credit);
    static QString Autre_Cote(const QString& F_C);
};

} // namespace korvel::partners
