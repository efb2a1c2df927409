#pragma once
// The writes of the document search, each one transaction on the given connection,
// retried after a deadlock: merging, order transfer, deleting unvalidated orders,
// delivered and checked marks. Also the lines of the grouped road invoice.
#include "data/U_Impression_Module.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include <QList>
#include <QString>

namespace korvel::documents {

class TRecherche_Operation_Actions {
public:
    explicit TRecherche_Operation_Actions(db::Connection& c) : m_c(c) {}

    // A return line of that side refers to one of the documents.
    bool Produit_En_Avoir(const QString& F_C, const QList<int>& nums);
    // Merges the validated documents into a new one of the same kind for that partner;
    // the new number. Throws (and leaves everything as it was) when refused.
    int Regrouper(const QString& F_C, const QString& Op, const QList<int>& nums, int code,
                  const QString& utilisateur);
    // An unvalidated order or proforma becomes an invoice; its new number, or 0 when
    // the document is not (or no longer) such an order.
    int Transferer(const QString& F_C, const QString& Op, int num);
    // Deletes the unvalidated documents among them; the number deleted.
    int Supprimer_Bons(const QString& F_C, const QString& Op, const QList<int>& nums);
    // The delivered mark, with the user who received it.
    void Marquer_Livre(const QString& F_C, const QString& Op, int num, bool livre,
                       const QString& utilisateur);
    // The checked mark flips, with the checking user.
    void Marquer_Verifier(const QString& F_C, const QString& Op, int num, const QString& verifiePar);
    // Whether the password is that user's.
    bool Mdp_Utilisateur_Valide(const QString& utilisateur, const QString& mdp);
    // Whether a validated document is older than the days it stays modifiable.
    bool Hors_Limite(const QString& F_C, const QString& Op, int num);

    // One line of the grouped road invoice.
    using Ligne_Route = data::TLigne_Route_Groupee;
    // The articles of the client documents of that Op, priced at their first price
    // level less the company's road-invoice reduction.
    QList<Ligne_Route> Lignes_Route(const QString& Op, const QList<int>& nums);

private:
    db::Connection& m_c;
};

} // namespace korvel::documents
