#pragma once
// What the counter's source files share: the sale's user, a new sale, the company's
// lot mode, read from the settings row in memory.
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include <QString>

namespace korvel::documents::comptoir {

inline QString utilisateur() {
    return data::Data1 ? data::Data1->currentUser() : QString();
}

inline int creerVente() {
    int n = 0;
    if (data::Data1) data::Data1->Cree_Operation(false, QStringLiteral("C"), QStringLiteral("F"), n);
    return n;
}

inline bool lireModeLots() {
    return data::Parametres().Mode_Lots();
}

} // namespace korvel::documents::comptoir
