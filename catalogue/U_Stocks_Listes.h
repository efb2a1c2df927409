#pragma once
// The stock lists without their windows: the statements of the stock per lot, the
// stock list, the expiry lists and the shortage list, and the writes they allow.
#include "platform/core/Money.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <optional>

namespace korvel::catalogue {

class TStocks_Listes {
public:
    // Every lot with its designation and Total_Achat = Qte x Prix_Achat.
    static QString SqlStocks();
    // The articles with stock, by designation, with their value.
    static QString SqlListeStocks();
    // Lots expired by today (server date), never a lot without expiry.
    static QString SqlPerimes();
    // Lots expiring before now plus :Mois months (the expired ones too).
    static QString SqlBientotPerimes();
    // The shortage conditions, by the index of the choice "Radion":
    // 0 "Stock Min Null", 1 "Stock Min", 2 "Stock Zéro".
    static QString ConditionRupture(int choix);
    static QString SqlRupture(int choix);
    // The shortage screen's side lists of the article :Ref: the articles of its non-empty
    // Ref_OR with their stocked purchases ("Achat") and sales ("Vendu"); its supplier
    // invoice lines and its client invoice lines, newest first.
    static QString SqlRupture_Ref_OR();
    static QString SqlRupture_Fournisseur();
    static QString SqlRupture_Client();
    // Writes the expiry horizon of the company.
    static void EcrireMoisPerem(db::Connection& c, int mois);
    // The printed stock list "Liste Stocks" over the dataset B_Liste_Stocks (the stock
    // list's rows): line number, product, quantity, price and total, "TOTAL HT" at the end,
    // the page over the page count at the foot. Its memo "Date" takes the print date.
    static QString R_Liste_Stocks();
    // The printed expiry lists, "Produits périmés" and "Produits qui vont se périmés", over
    // the dataset B_peremp (the lots of the tab): Ref, the article's designation, Qte, expiry.
    static QString R_Peremp(const QString& nom);
    // A lot's sale prices of the levels given (1 to 10; no value clears a level),
    // through the lot price procedure; refused without the right to change prices.
    static void EcrirePrixLot(db::Connection& c, bool modifierLesPrix, const QString& ref,
                              const QString& n_lot, const QDate& peremp, const Money& prixAchat,
                              const Money& tva, const QMap<int, std::optional<Money>>& prix);
};

} // namespace korvel::catalogue
