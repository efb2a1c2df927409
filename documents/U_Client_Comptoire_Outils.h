#pragma once
// What the counter's source files share: the sale's user, a new sale, the company's
// lot mode, read from the settings row in memory.
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "documents/DocLine.h"
#include "platform/db/Dataset.h"
#include <QString>
#include <QVariantMap>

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

// The fields of `apres` that differ from `avant` and that the lines dataset has.
inline QVariantMap changements(const DocLine& avant, const DocLine& apres, const db::Dataset& lignes) {
    const QVariantHash a = avant.toFields(), b = apres.toFields();
    QVariantMap v;
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        if (a.value(it.key()) != it.value() && lignes.FindField(it.key())) v.insert(it.key(), it.value());
    return v;
}

} // namespace korvel::documents::comptoir
