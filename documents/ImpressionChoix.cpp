#include "documents/ImpressionChoix.h"
#include "platform/report/DisplayFormat.h"

namespace korvel::documents {

namespace {
using A = TActionImpression;
TChoixImpression c(const char* caption, const char* proc, A a = A::Procedure) {
    return {QString::fromUtf8(caption), a, QString::fromLatin1(proc)};
}
} // namespace

QList<TChoixImpression> ChoixImpression(TOpMode m) {
    switch (m) {
    case omCF:
        return {c("BL", "Imprimer_BL_CF_proc", A::BL_Credit),
                c("BL Sans Solde", "Imprimer_BL_CF_NS_proc", A::BL_Credit),
                c("BL Son Ref", "Imprimer_BL_Son_Ref_CF_proc"),
                c("Destockage", "Imprimer_Destockage_CF_proc"),
                c("Facture Route", "Imprimer_fact_route_proc"),
                c("Bon de Commande", "Imprimer_Bon_de_Commande_CF_proc", A::Bon_De_Commande),
                c("Facture", "Imprimer_facture_proc")};
    case omCA:
        return {c("Avoir", "Imprimer_Facture_CA_proc"), c("Destockage", "Imprimer_Destockage_CA_proc")};
    case omCC:
        return {c("Commende Client", "Imprimer_Facture_CC_proc")};
    case omCP:
        return {c("PROFORMA", "Imprimer_fact_route_proc")};
    case omFF:
        return {c("BL Fournisseur", "Imprimer_Facture_FF_proc"),
                c("BL Fournisseur Son Ref", "Imprimer_Facture_Son_Ref_FF_proc"),
                c("Destockage", "Imprimer_Destockage_FF_proc"),
                // The purchase invoice itself prints as a road invoice.
                c("Facture", "Imprimer_fact_route_proc")};
    case omFA:
        return {c("Avoir Fournisseur", "Imprimer_Facture_FA_proc")};
    case omFC:
        return {c("Commande Fournisseur", "Imprimer_Facture_FC_proc")};
    }
    return {};
}

TChoixImpression ChoixFactureSpeciale() {
    return c("Facture Spéciale", "Imprimer_facture_speciale_proc");
}

TChoixImpression ChoixAuRang(TOpMode m, int index, const QString& caption) {
    const QList<TChoixImpression> l = ChoixImpression(m);
    if (index >= 0 && index < l.size()) return l[index];
    if (m == omCF && caption == ChoixFactureSpeciale().caption) return ChoixFactureSpeciale();
    return {};
}

bool SoldeMaxDepasse(Money soldeMax, Money nouveauSolde) {
    return !soldeMax.isZero() && nouveauSolde > soldeMax;
}

QString MessageSoldeMax(Money soldeMax) {
    return QStringLiteral("Solde Max Dépassé ") +
           report::formatFloat(QStringLiteral("#,##0.00"), soldeMax.round(2).toDouble());
}

int NombreEtiquettes(Money qte) {
    // Integer division of the fixed-point value truncates toward zero.
    return int(qte.raw() / Money::Scale);
}

} // namespace korvel::documents
