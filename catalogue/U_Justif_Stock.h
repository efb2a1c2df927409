#pragma once
// How the stored stock of an article follows from its movements: since the start,
// since its last inventory count, and the recent manual changes and inventories.
// Computed on the server's data; the article editor shows it in L_Justif_Stock.
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include <QString>
#include <optional>

namespace korvel::catalogue {

struct TJustification {
    QString principal;  // the main balance line
    QString recent;     // the first two recent changes, trimmed
    QString total;      // "Total : ..." when the article was ever counted
    QString historique; // every recent change, one per line (each begins with CR LF)
    bool vide() const { return principal.isEmpty(); }
    // The label's text: main line, recent changes, total line.
    QString texte() const;
    // The label's hint: the text and, when there is one, the history.
    QString hint() const;
};

class TJustif_Stock {
public:
    // Nothing for an empty reference or an article that does not exist.
    static TJustification Calculer(db::Connection& c, const QString& ref);
    // The quantity the article had before any recorded movement; none for an
    // unknown article.
    static std::optional<Money> Qte_Ini(db::Connection& c, const QString& ref);
    // The label while a new quantity is typed: the pending manual change above
    // the justification when `saisie` reads as a number other than `ancien`.
    static QString Changement_Qte(const QString& justif, Money ancien, const QString& saisie);
    // "#,##0.##" with the program's separators.
    static QString Nombre(Money v);
    // A term of a balance: "  + name V", "  − name V", nothing for 0.
    static QString Terme(const QString& nom, Money v);

    static QString SqlTotaux();
    static QString SqlDepuisInventaire();
    static QString SqlRecents();
    static QString SqlQteIni();
};

} // namespace korvel::catalogue
