#pragma once
// The counter sale without its window: which sale is open, the price column of the
// counter client, the checks the sale passes before the server validates it, and
// the empty sale left when the screen closes. Dates are the server's.
#include "platform/core/Money.h"
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace korvel::db {
class Connection;
class DbError;
} // namespace korvel::db

namespace korvel::documents {

// The counter client of every counter sale.
inline constexpr int CodeComptoir = -2;

// What refuses a counter sale before the server's validation.
enum class RefusComptoir {
    Aucun,
    SansLigne,        // nothing to validate: silently
    QteInvalide,      // "Validation refusée : ..." + Ref
    QteZeroNonStocke, // the lines take the focus, no message
    QteStock,         // "Erreur Qte" on Ref
};

struct VerificationComptoir {
    RefusComptoir refus = RefusComptoir::Aucun;
    QString ref; // the line to show
    QString message;
};

class TVenteComptoir {
public:
    explicit TVenteComptoir(db::Connection& c) : m_c(c) {}

    // The user's unvalidated counter sale of the server's day, the newest; 0 when none.
    // A sale that took a card holder's code is still his counter sale.
    int VenteDuJour(const QString& user) const;
    // The user's newest unvalidated counter sale of any day; 0 when none.
    int VenteEnAttente(const QString& user) const;
    // The sale opened by the screen: today's, else a new client invoice (`creer`).
    // Its header is put back on the counter client unless its client holds an active
    // card, and dated by the server's clock.
    int Ouvrir(const QString& user, const std::function<int()>& creer, bool garderCarte);
    // The next sale after a validation: the newest waiting one, else a new one;
    // always on the counter client.
    int Suivante(const QString& user, const std::function<int()>& creer);
    // The header of sale `num`: counter client (or kept card holder), server's time.
    void Preparer(int num, bool garderCarte);

    // The equivalents of an article (parameter :Ref_OR), those without stock too or not.
    static QString SQLEquivalents(bool avecSansStock);

    // The French caption of the quantity cell or of the price cell of a line.
    static QString Libelle_Cellule(bool qte);
    // A number typed in a line's quantity or price cell that no amount holds, alone or
    // times the line's other factor `autre` in its total: the refusal to show; else none,
    // and `valeur` holds the number (none for an emptied cell).
    static std::optional<db::DbError> Nombre_Refuse(bool qte, const QString& texte, Money autre,
                                                    std::optional<Money>& valeur);

    // The server's day.
    QDate Aujourdhui() const;

    // The open sale's header as the counter reads it after every line: the sale's own
    // columns and the client's name, without the partner's balances, which the counter
    // does not show and whose cost grows with every sale the counter client ever made.
    static QString SQLEntete();
    // The counter client alone (parameter :F_C1): every counter sale takes its price level.
    static QString SQLClientComptoir();
    // The counter's sales between :D1 and :D2, the card holders' included, newest first.
    static QString SQLVentesDuJour();
    // Whether the article has a lot in stock (parameter :r).
    static QString SQLADesLots();

    // The counter client's price column ("Prix_03"); an error the user can read when
    // its category names none of Prix_01..Prix_10.
    QString ColonnePrix() const;
    // The counter client's category.
    QString Categorie() const;
    static QString ColonnePrix(const QString& categorie);

    // Steps before the server's validation of an unvalidated sale.
    VerificationComptoir Verifier(int num, bool valide) const;

    // Deletes the sale when it is unvalidated and has no line; true when deleted.
    bool SupprimerSiVide(int num);

    static const QString& MsgQteInvalide();
    static const QString& MsgErreurQte();
    static const QString& MsgCarteApresValidation();

private:
    db::Connection& m_c;
};

} // namespace korvel::documents
