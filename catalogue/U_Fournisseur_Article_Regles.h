#pragma once
// The supplier arrivals without their window: the two lists as the search builds
// them, the mapping of a supplier reference, the loading of a supplier file's line
// and the emptying of one supplier's list.
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/QueryPart.h"

#include <QDate>
#include <QString>
#include <QUrl>

namespace korvel::catalogue {

class TFournisseur_Article {
public:
    // "Tous": every supplier's rows, at most `top`; the article columns blank without a match.
    static db::QueryPart SqlTous(const QString& recherche, qint64 top, bool stockNull);
    // "Charger Arrivage": the rows of the supplier :F_C / :Code, all of them.
    static db::QueryPart SqlFacture_1(const QString& recherche, bool stockNull);
    // Maps the row to a catalogue article (empty: unmapped).
    static void Associer(db::Connection& c, const QString& f_c, int code, const QString& refFour,
                         const QString& ref);
    static void EcrireQte(db::Connection& c, const QString& f_c, int code, const QString& refFour,
                          const Money& qte);
    // One line of a supplier file; an existing reference is updated.
    static void Charger(db::Connection& c, const QString& f_c, int code, const QString& refFour,
                        const QString& designation, const QString& marque, const Money& qte,
                        const Money& prix, const QString& refOR, const QDate& date,
                        const QString& utilisateur);
    // Deletes the rows of that supplier, and only them; the number deleted.
    static qint64 Vider(db::Connection& c, const QString& f_c, int code);

    // The side lists of the matched article :Ref: its equivalents by OEM reference
    // (:Ref_OR, none when empty), its supplier and client invoice lines, newest first.
    static QString SqlArticle_OR();
    static QString SqlFF();
    static QString SqlCF();
    // The supplier-order lines of :Ref.
    static QString SqlCommande_Existe();
};

} // namespace korvel::catalogue
