#include "catalogue/U_Lot_Prix.h"
#include "platform/db/Transaction.h"

namespace korvel::catalogue {

std::optional<Money> TLot_Prix::Valeur_Prix_Lot(bool affiche, bool vide, Money nouveau, Money ancien) {
    if (!affiche) return Garder;
    if (vide || nouveau.isZero()) return std::nullopt;
    if (nouveau == ancien) return Garder;
    return nouveau;
}

void TLot_Prix::Enregistrer(db::Connection& c, const QString& ref, const TCle_Lot& ancienne,
                            TCle_Lot nouvelle, Money qte, const std::array<std::optional<Money>, 10>& prix,
                            bool Modifier_Les_Prix, bool Modifier_Prix_Achat, const QString& utilisateur) {
    if (!Modifier_Prix_Achat) nouvelle.Prix_Achat = ancienne.Prix_Achat;
    db::Transaction t(c);
    c.exec(QStringLiteral(
               "SELECT P_Lot_Modifier(:ref, :n_av, :pe_av, :pa_av, :tv_av, :n, :pe, :pa, :tv, :qte, :u)"),
           {{"ref", ref},
            {"n_av", ancienne.N_Lot},
            {"pe_av", ancienne.Peremp},
            {"pa_av", QVariant::fromValue(ancienne.Prix_Achat)},
            {"tv_av", QVariant::fromValue(ancienne.Taxe_tva)},
            {"n", nouvelle.N_Lot},
            {"pe", nouvelle.Peremp},
            {"pa", QVariant::fromValue(nouvelle.Prix_Achat)},
            {"tv", QVariant::fromValue(nouvelle.Taxe_tva)},
            {"qte", QVariant::fromValue(qte)},
            {"u", utilisateur}});
    bool change = false;
    for (const auto& p : prix)
        change = change || !p || *p != Garder;
    if (Modifier_Les_Prix && change) {
        db::Params p{{"ref", ref},
                     {"n", nouvelle.N_Lot},
                     {"pe", nouvelle.Peremp},
                     {"pa", QVariant::fromValue(nouvelle.Prix_Achat)},
                     {"tv", QVariant::fromValue(nouvelle.Taxe_tva)}};
        QString sql = QStringLiteral("SELECT P_Lot_Prix_Modifier(:ref, :n, :pe, :pa, :tv");
        for (int i = 0; i < 10; ++i) {
            const QString name = QStringLiteral("p%1").arg(i + 1);
            sql += QStringLiteral(", :") + name;
            // Zero clears the lot's own price.
            p.append({name, QVariant::fromValue(prix[i].value_or(Money()))});
        }
        c.exec(sql + QLatin1Char(')'), p);
    }
    t.commit();
}

} // namespace korvel::catalogue
