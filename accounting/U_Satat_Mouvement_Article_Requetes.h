#pragma once
// The article movements of a period: the accepted client invoice lines less the
// accepted client return lines, grouped per article, OEM reference, brand, family
// and class, with their quantities, purchase and sale values and margin.
#include "platform/db/QueryPart.h"
#include <QDate>
#include <QStringList>

namespace korvel::accounting {

class TSatat_Mouvement_Article_Requetes {
public:
    // "Ref", "Ref_OR", "Marque", "Famille", "Classe".
    static const QStringList& Regroupements();
    // [D1 at midnight, the day after D2 at midnight).
    static db::QueryPart Mouvements(const QString& regroupement, const QDate& d1, const QDate& d2);
};

} // namespace korvel::accounting
