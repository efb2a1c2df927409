#pragma once
// The editor's own line check: the line's before-post rules of every kind applied
// to the row being written, with the break prices of the articles read once.
#include "documents/CellRules.h"
#include "documents/DocumentSession.h"
#include <QMultiHash>
#include <QString>
#include <optional>

namespace korvel::documents {

class TVerificationLignes : public ILineCheck {
public:
    explicit TVerificationLignes(TDocumentSession& session);

    // Rights, self-test switch, automatic filling: the screen keeps them here.
    CellContext& Contexte() { return m_contexte; }
    // Reads the quantity-break prices (one statement); the kinds without them skip it.
    void ChargerPrixQuantite();
    // The break price of article `ref` for quantity `qte`, as read by ChargerPrixQuantite.
    std::optional<Money> prixPalier(const QString& ref, Money qte) const;

    void AvantEcriture(db::Dataset& lignes, db::Dataset& entete, TSourceLigne source) override;
    void AvantSuppression(db::Dataset& lignes, db::Dataset& entete) override;

private:
    struct Palier {
        Money min;
        OptMoney max;
        OptMoney prix;
    };

    TDocumentSession& m_session;
    CellContext m_contexte;
    QMultiHash<QString, Palier> m_paliers; // lower-case Ref -> its breaks
};

} // namespace korvel::documents
