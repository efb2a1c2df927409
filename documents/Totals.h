#pragma once
// Totals, discount and payment of a document: the figures of the payment tab, the
// discount rate, and the history text of a changed payment or discount.
#include "documents/DocKind.h"
#include "platform/core/Money.h"
#include "platform/db/DbError.h"
#include <QColor>
#include <optional>

namespace korvel::documents {

// The header figures the rules read (dataset Operation).
struct HeaderFigures {
    Money Total_Achat, Total_Vente, Remise, Net_a_payer, Versement;
    Money Ancien_Solde, Total_Dette;
    bool validated = false; // Valide <> 0
};

// A line's price after the header's discount ratio:
// Prix_Vente * (1 - Remise / (Total_Vente + 0.000001)), four decimals.
Money Prix_Vente_R(Money prixVente, Money remise, Money totalVente);

// Net of the invoice figures: Total_Vente - Remise (CF, CA), Total_Achat - Remise
// (FF, FA), Net_a_payer (CC, CP, FC).
Money NetFacturation(TOpMode mode, const HeaderFigures& h);

// The running total and the new balance (CF, CA, FF, FA). `remiseAffichee` is the
// discount the box shows (nullopt when its text is not a number: the total is then 0).
struct Balances {
    Money Total_G;
    Money Nouveau_Solde;
    bool computed = false; // false where the kind has no balances
};
Balances CalculerSoldes(TOpMode mode, const HeaderFigures& h, std::optional<Money> remiseAffichee,
                        bool soldeTtc);

// Where the discount rate applies (CF, CA, CP, FF, FA) and the discount it gives:
// base * rate / 100 with base Total_Vente (client) or Total_Achat (supplier).
// nullopt: the rate is not a number or the kind has no rate (the discount stays).
bool TauxRemiseApplies(TOpMode mode);
std::optional<Money> RemiseDuTaux(TOpMode mode, const HeaderFigures& h, const QString& taux);

// Versemeny55: the value kept when the header goes into edit, Remise (CC, CP, FC) or Versement.
bool PaymentFieldIsRemise(TOpMode mode);
Money Versemeny55Of(TOpMode mode, const HeaderFigures& h);

// History row of "Sauvegarder": written only once the document has been validated
// (more than one history row).
bool HistoriqueNeeded(int historyRows);
QString HistoriqueModification(TOpMode mode); // "Modifier Remise" or "Modifier Versement"
// "  " + old formatted "### ### ### ### ###.00" (".0000" with four decimals) + " ------> " + new text.
QString HistoriqueObservation(Money ancien, const QString& nouveauTexte, int decimals);

// "Sauvegarder": the history row to append (documents validated at least once), the
// box that takes the focus when "Imprimer" cannot, and whether the balances follow.
struct SauvegarderPlan {
    bool appendHistory = false;
    QString modification; // "Modifier Remise" or "Modifier Versement"
    QString observation;
    QString fallbackFocus; // "AAAA" (CF), "AAA" (CA, FF, FA); empty where the command ends at "Imprimer"
    bool recomputeBalances = false;
};
SauvegarderPlan PlanSauvegarder(TOpMode mode, int historyRows, Money versemeny55, const QString& nouveauTexte,
                                int decimals);

// An empty payment box becomes 0 (leaving it; before posting on FF and FA); nullopt
// when the text is not an amount, which is refused before anything is written.
std::optional<Money> PaymentFromText(const QString& text);
QString MessageMontantInvalide(const QString& text);

// The payment or discount of the document was written on another workstation since
// it was read: nothing is written and the document is read again.
constexpr int NumeroModifieAilleurs = 50140;
QString MessageModifieAilleurs();
db::DbError ErreurModifieAilleurs();
bool EmptyPaymentBecomesZeroBeforePost(TOpMode mode); // FF, FA

// Colour of the payment box: lime below 10000, yellow below 100000, red below 10^12;
// nullopt (keep) for a negative payment or beyond. Only on CF, CA, FF, FA.
std::optional<QColor> VersementColour(TOpMode mode, Money versement);

// The old-balance box: Total_Dette while not validated, Ancien_Solde once validated.
Money AncienSoldeAffiche(const HeaderFigures& h);

// "Versement" caption click on a validated document whose payment is 0: paid in full.
std::optional<Money> VersementComplet(const HeaderFigures& h);

} // namespace korvel::documents
