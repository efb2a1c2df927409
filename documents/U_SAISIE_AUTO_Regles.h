#pragma once
// The staged supplier lines of a user: their list and its search, the articles made
// for the references not yet known, and their transfer into the open document.
#include "platform/db/Connection.h"
#include "platform/db/QueryPart.h"

namespace korvel::documents {

class TSaisie_Auto {
public:
    // The user's rows joined with the article of the same reference, searched by the
    // typed words; without "Stock Null" only articles in stock remain.
    static db::QueryPart SqlFacture_1(const QString& utilisateur, const QString& recherche, bool stockNull);

    // One article per staged reference of the user that names none yet; the count made.
    static int AjouterTous(db::Connection& c, const QString& utilisateur);

    struct TCible {
        QString f_c, op;
        int num = 0;
        bool lots = false;     // the company works by lots
        bool avecPrix = false; // "Avec les Prix": levels from the company's margins
        int prixUtilises = 1;  // levels in use
    };
    // Empty, or the refusal of a validated document. The whole staged invoice is
    // transferred, out-of-stock articles included: the document's lines not yet in
    // stock are replaced, in one transaction.
    static QString Transferer(db::Connection& c, const QString& utilisateur, const TCible& cible);

    // Links a staged row to another reference; empty or the refusal.
    static QString Lier(db::Connection& c, const QString& utilisateur, const QString& refFour,
                        const QString& lot, const QString& nouvelle);

    // DIFF: paper total - staged total + discount, and its colour (lime below 0.01).
    static double Diff(double netAPayer, double total, double remise);
    static bool DiffJuste(double diff);

    static void Vider(db::Connection& c, const QString& utilisateur);

    // The articles of the lookup cells: by reference the whole text is one word, by
    // designation each word; at most 50 in the column's order; no row without a word.
    static db::QueryPart SqlListeArticles(const QString& texte, bool parDesignation);
    // The reference of `designation` in the list (reference, designation), case ignored;
    // empty when absent.
    static QString RefDeDesignation(const QList<QPair<QString, QString>>& liste, const QString& designation);

    // The side lists of the current row: its article bought (:Ref), sold (:Ref), and
    // the articles of its OEM reference (:Ref_OR).
    static QString SqlFF();
    static QString SqlCF();
    static QString SqlArticle_OR();
};

} // namespace korvel::documents
