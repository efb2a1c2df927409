#pragma once
// The article list without its window: the search query and its arguments, the
// equivalents of an article, the grouping of equivalent articles under their OEM
// reference and the deletion of an unused article. Every value is a bound parameter.
#include "data/U_SmartSearch.h"
#include "platform/db/Connection.h"
#include "platform/db/QueryPart.h"
#include <QString>
#include <QStringList>

namespace korvel::catalogue {

// What the search bar holds when a search runs.
struct TRechercheArticle {
    QString Texte;               // Recherche1
    qint64 Top = 0;              // the row limit (0: no row)
    bool Stock_Null = true;      // articles without stock too
    bool Code_Barre = false;     // barcode mode: Code_Barre alone is searched
    bool Qte_FC_Visible = true;  // the pending quantities are shown
    QString Colonnes_Exclues;    // the company's default exclusions
    QString Filter_Article_user; // the user's article filter (SQL of the settings)
    bool Equivalents = false;    // the articles without stock that have a stocked equivalent
    bool OrdreCodePoint = false; // the database orders text by code point
};

class TArticle_Liste {
public:
    // The columns of the grid, in the order of the query.
    static const QStringList& Colonnes();
    // The model of the search query, over Article aliased A, with the two pending
    // quantities of client demand (Qte_C_FC) and supplier orders (Qte_F_FC).
    static QString Q_Rech();
    // The search query: the words typed over the searched columns, ordered by designation.
    static db::QueryPart Recherche(const TRechercheArticle& r);
    // Article_OR: the equivalents of Ref_OR (in stock only when Stock_Null is unticked).
    static QString SqlArticle_OR(bool stockNull);

    // Ref_OX without the references `refs`, each taken as a whole token ("_", "-" and
    // blanks separate tokens; a reference that holds them matches the same sequence).
    static QString Ref_OX_Sans(const QString& refOX, const QStringList& refs);

    enum class Groupement { Fait, TropPeu, SansOEM };
    // Groups the articles `refs` under the one whose Ref equals its Ref_OR (the last
    // such in `refs` wins), in one transaction; with photos, the OEM article's five
    // photos go to every one of them. Nothing is written when it refuses.
    static Groupement Grouper(db::Connection& c1, const QStringList& refs, bool avecPhoto,
                              QString* groupe = nullptr);

    // The stock printout (R_Stocks): title, date, one line per article with its number,
    // Ref, Designation, Qte and the price `champ` (one of the query's price columns,
    // captioned `libelle`), and the total of quantity times price.
    static QString R_Stocks(const QString& champ, const QString& libelle);

    // The document lines of the article (Article_Operation_Existe).
    static QString SqlArticle_Operation_Existe();
    static bool Article_Utilise(db::Connection& c1, const QString& ref);
    // Deletes the article; the database refuses while lines refer to it.
    static void Supprimer(db::Connection& c1, const QString& ref);
};

} // namespace korvel::catalogue
