#pragma once
// The cash accounts without their window: the account list with its balances,
// the partner credit totals and the deletion rules of an account.
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include <QString>

namespace korvel::accounting {

class TComptes_Liste {
public:
    // compte, date_creation, type1, solde_mouvment, solde_initial, solde: every account,
    // with or without movements; the balance is the opening balance plus the account's
    // rows of V_Compte_Mouvement ("STOCKS": the stock value). `sansStocks` leaves
    // "STOCKS" out (the transfer lists).
    static QString SqlListe(bool sansStocks = false);

    // f_c ("Fournisseur" / "Client"), total: the partner credits summed per side.
    // `operationTtc` is the derived table of documents with tax that stands for the
    // documents when the company counts balances with tax; empty: without tax.
    static QString SqlCredits(const QString& operationTtc = {});

    struct Credits {
        Money fournisseur;
        Money client;
        Money difference() const { return fournisseur - client; }
    };
    static Credits LireCredits(db::Connection& c, const QString& operationTtc = {});

    // Whether the account's name may change in the account dialog.
    static bool NomModifiable(const QString& compte, Money solde);
    static bool EstProtege(const QString& compte);

    enum class Suppression { Supprime, Refuse, AMouvements, Introuvable };
    // Deletes the account in one transaction and moves the documents that still name it
    // (without a payment) to "CAISSE". Refused silently for "CAISSE", "STOCKS" and a
    // positive opening balance; AMouvements when a document paid into it or a receipt
    // or payment names it.
    static Suppression Supprimer(db::Connection& c, const QString& compte);
    static QString MessageMouvements();
};

} // namespace korvel::accounting
