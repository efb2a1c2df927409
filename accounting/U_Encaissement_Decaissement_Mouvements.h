#pragma once
// Receipts and payments of the cash desk without their window: numbers taken under
// a lock in the database, validation with its history row, deletion, transfers and
// the category statement. Every write of several rows is one transaction.
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include <QDate>
#include <QDateTime>
#include <QString>

namespace korvel::accounting {

class TEncaissement_Decaissement_Mouvements {
public:
    // A posted draft with the defaults of a new row (server date and time, "CAISSE",
    // not validated, the user); returns its number.
    static int Nouveau(db::Connection& c, const QString& utilisateur);

    // What the entry panel holds.
    struct Saisie {
        QDateTime dateOp;
        QString categorie;
        QString motif;
        QString compte;
        QString nCheque;
        QDate dateCheque;
        QString montant; // as typed
        QString observation;
    };
    enum class Champ { Aucun, Date, Categorie, Compte, Montant };
    // The first missing entry, in the order date, category, account, amount.
    static Champ ChampManquant(const Saisie& s);
    static QString Message(Champ champ);

    // Writes the entry of a draft (no check).
    static void Enregistrer(db::Connection& c, int num, const Saisie& s);
    // Writes the entry, validates the row (direction from its category, server time)
    // and adds the "Validation" history row, in one transaction.
    static void Valider(db::Connection& c, int num, const Saisie& s, const QString& utilisateur);
    // Back to a draft, with a "Devalidation" history row carrying the last validation's time.
    static void Devalider(db::Connection& c, int num, const QString& utilisateur);
    // Deletes a draft with its "Supprission" history row; both or neither.
    static void Supprimer(db::Connection& c, int num, const QString& utilisateur);

    // The two validated rows of a transfer, both or neither.
    static void Transfert(db::Connection& c, const QString& de, const QString& vers, Money montant,
                          const QString& observation, const QString& utilisateur);

    // Adds a category; false when the name is empty or already exists.
    static bool AjouterCategorie(db::Connection& c, const QString& nom, bool encaissement);

    // The list of the period, newest first, with the signed amount montant_ed.
    static QString SqlListe();
    // Each category with the total of its validated movements of the period (null without any).
    static QString SqlEtat();
    static QString SqlHisto();
    // The entry boxes' lists in one read: liste (1 categories, 2 reasons, 3 remarks,
    // 4 accounts) and valeur, in the order shown.
    static QString SqlListesSaisie();

private:
    static void histo(db::Connection& c, int num, const QString& modification, const QString& utilisateur);
};

} // namespace korvel::accounting
