#include "documents/Totals.h"
#include "platform/report/DisplayFormat.h"

namespace korvel::documents {

namespace {

constexpr int64_t S = Money::Scale;

Money roundedRatio(__int128 num, __int128 den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den, r = num % den;
    if (r != 0 && (r < 0 ? -r : r) * 2 >= den) q += num < 0 ? -1 : 1;
    return Money::fromRaw(int64_t(q));
}

bool clientSide(TOpMode m) {
    return IsClientKind(m);
}

} // namespace

Money Prix_Vente_R(Money prixVente, Money remise, Money totalVente) {
    // In millionths, so that the 0.000001 that keeps an empty document from dividing by zero is exact.
    const __int128 t6 = __int128(totalVente.raw()) * 100 + 1;
    const __int128 r6 = __int128(remise.raw()) * 100;
    return roundedRatio(__int128(prixVente.raw()) * (t6 - r6), t6);
}

Money NetFacturation(TOpMode mode, const HeaderFigures& h) {
    switch (mode) {
    case omCF:
    case omCA:
        return h.Total_Vente - h.Remise;
    case omFF:
    case omFA:
        return h.Total_Achat - h.Remise;
    default:
        return h.Net_a_payer;
    }
}

Balances CalculerSoldes(TOpMode mode, const HeaderFigures& h, std::optional<Money> remiseAffichee,
                        bool soldeTtc) {
    Balances b;
    if (!HasBalances(mode)) return b;
    b.computed = true;
    const Money base = clientSide(mode) ? h.Total_Vente : h.Total_Achat;
    const Money old = h.validated ? h.Ancien_Solde : h.Total_Dette;
    if (!soldeTtc && !remiseAffichee) return b; // the running total shows 0
    const Money amount = soldeTtc ? h.Net_a_payer : base - *remiseAffichee;
    if (IsReturnKind(mode)) {
        b.Total_G = old - amount;
        b.Nouveau_Solde = b.Total_G + h.Versement;
    } else {
        b.Total_G = old + amount;
        b.Nouveau_Solde = b.Total_G - h.Versement;
    }
    return b;
}

bool TauxRemiseApplies(TOpMode mode) {
    return mode == omCF || mode == omCA || mode == omCP || mode == omFF || mode == omFA;
}

std::optional<Money> RemiseDuTaux(TOpMode mode, const HeaderFigures& h, const QString& taux) {
    if (!TauxRemiseApplies(mode)) return std::nullopt;
    const auto rate = Money::tryParse(taux);
    if (!rate) return std::nullopt;
    const Money base = clientSide(mode) ? h.Total_Vente : h.Total_Achat;
    return roundedRatio(__int128(base.raw()) * rate->raw(), __int128(100) * S);
}

bool PaymentFieldIsRemise(TOpMode mode) {
    return mode == omCC || mode == omCP || mode == omFC;
}

Money Versemeny55Of(TOpMode mode, const HeaderFigures& h) {
    return PaymentFieldIsRemise(mode) ? h.Remise : h.Versement;
}

bool HistoriqueNeeded(int historyRows) {
    return historyRows > 1;
}

QString HistoriqueModification(TOpMode mode) {
    return PaymentFieldIsRemise(mode) ? QStringLiteral("Modifier Remise")
                                      : QStringLiteral("Modifier Versement");
}

QString HistoriqueObservation(Money ancien, const QString& nouveauTexte, int decimals) {
    const QString mask =
        decimals == 4 ? QStringLiteral("### ### ### ### ###.0000") : QStringLiteral("### ### ### ### ###.00");
    return QStringLiteral("  ") + report::formatFloat(mask, ancien.toDouble()) + QStringLiteral(" ------> ") +
           nouveauTexte;
}

SauvegarderPlan PlanSauvegarder(TOpMode mode, int historyRows, Money versemeny55, const QString& nouveauTexte,
                                int decimals) {
    SauvegarderPlan p;
    p.appendHistory = HistoriqueNeeded(historyRows);
    if (p.appendHistory) {
        p.modification = HistoriqueModification(mode);
        p.observation = HistoriqueObservation(versemeny55, nouveauTexte, decimals);
    }
    if (!PaymentFieldIsRemise(mode)) {
        p.fallbackFocus = mode == omCF ? QStringLiteral("AAAA") : QStringLiteral("AAA");
        p.recomputeBalances = true;
    }
    return p;
}

std::optional<Money> PaymentFromText(const QString& text) {
    if (text.trimmed().isEmpty()) return Money();
    return Money::tryParse(text);
}

QString MessageMontantInvalide(const QString& text) {
    return QString::fromUtf8("« %1 » n'est pas un montant : tapez des chiffres avec au plus un séparateur "
                             "décimal, par exemple 1234.50 ou 1234,50. Rien n'a été enregistré.")
        .arg(text.trimmed());
}

db::DbError ErreurModifieAilleurs() {
    return db::DbError(MessageModifieAilleurs(), QStringLiteral("ZK%1").arg(NumeroModifieAilleurs - 50000),
                       QString::number(NumeroModifieAilleurs));
}

QString MessageModifieAilleurs() {
    return QString::fromUtf8("Ce document a été modifié sur un autre poste. Rien n'a été enregistré ; le "
                             "document est relu, saisissez le versement à nouveau.");
}

bool EmptyPaymentBecomesZeroBeforePost(TOpMode mode) {
    return mode == omFF || mode == omFA;
}

std::optional<QColor> VersementColour(TOpMode mode, Money v) {
    if (!HasPaymentPanel(mode) || v < Money()) return std::nullopt;
    if (v < Money::fromInt(10000)) return QColor(Qt::green); // lime
    if (v < Money::fromInt(100000)) return QColor(Qt::yellow);
    if (v < Money::fromInt(1000000000000LL)) return QColor(Qt::red);
    return std::nullopt;
}

Money AncienSoldeAffiche(const HeaderFigures& h) {
    return h.validated ? h.Ancien_Solde : h.Total_Dette;
}

std::optional<Money> VersementComplet(const HeaderFigures& h) {
    if (!h.validated || !h.Versement.isZero()) return std::nullopt;
    return h.Net_a_payer;
}

} // namespace korvel::documents
