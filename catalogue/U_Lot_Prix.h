#pragma once
// What the lot dialog of the article list writes: a lot's identity, quantity and
// cost through P_Lot_Modifier, its ten own sale prices through P_Lot_Prix_Modifier,
// in one transaction. The prices change only for a user who may change prices
// (Modifier_Les_Prix), the cost only for one who may change purchase prices
// (Modifier_Prix_Achat); otherwise the stored values stay.
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include <QDate>
#include <array>
#include <optional>

namespace korvel::catalogue {

struct TCle_Lot {
    QString N_Lot; // "_" or empty: no number
    QDate Peremp;  // 01/01/3000: no expiry
    Money Prix_Achat;
    Money Taxe_tva;
};

class TLot_Prix {
public:
    static inline const Money Garder = Money::fromInt(-1);

    // The value sent for one price: -1 keeps it (box not shown, or value unchanged),
    // none clears it (the lot then follows the article), else the typed price.
    static std::optional<Money> Valeur_Prix_Lot(bool affiche, bool vide, Money nouveau, Money ancien);

    // Writes the lot dialog. `prix` are values of Valeur_Prix_Lot.
    static void Enregistrer(db::Connection& c, const QString& ref, const TCle_Lot& ancienne,
                            TCle_Lot nouvelle, Money qte, const std::array<std::optional<Money>, 10>& prix,
                            bool Modifier_Les_Prix, bool Modifier_Prix_Achat, const QString& utilisateur);
};

} // namespace korvel::catalogue
