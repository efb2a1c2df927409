#include "data/U_Groupement_Ref.h"
#include "platform/db/Arrays.h"

namespace korvel::data {

void EcrireGroupementRef(db::Connection& c, const QString& tete, const QList<TRefGroupee>& articles,
                         bool avecPhoto) {
    if (articles.isEmpty()) return;
    QStringList refs, ox;
    for (const TRefGroupee& a : articles) {
        refs << a.Ref;
        ox << a.Ref_OX;
    }
    c.exec(
        QStringLiteral(
            "UPDATE Article a SET Ref_OR = :t, Ref_OX = u.x, "
            "Photo = CASE WHEN :p AND h.Ref IS NOT NULL AND a.Ref <> h.Ref THEN h.Photo ELSE a.Photo END, "
            "Photo_1 = CASE WHEN :p AND h.Ref IS NOT NULL AND a.Ref <> h.Ref THEN h.Photo_1 ELSE a.Photo_1 "
            "END, "
            "Photo_2 = CASE WHEN :p AND h.Ref IS NOT NULL AND a.Ref <> h.Ref THEN h.Photo_2 ELSE a.Photo_2 "
            "END, "
            "Photo_3 = CASE WHEN :p AND h.Ref IS NOT NULL AND a.Ref <> h.Ref THEN h.Photo_3 ELSE a.Photo_3 "
            "END, "
            "Photo_4 = CASE WHEN :p AND h.Ref IS NOT NULL AND a.Ref <> h.Ref THEN h.Photo_4 ELSE a.Photo_4 "
            "END "
            "FROM unnest(:r::text[], :x::text[]) AS u(r, x) LEFT JOIN Article h ON h.Ref = :t::citext "
            "WHERE a.Ref = u.r::citext"),
        {{QStringLiteral("t"), tete},
         {QStringLiteral("p"), avecPhoto},
         {QStringLiteral("r"), db::textArray(refs)},
         {QStringLiteral("x"), db::textArray(ox)}});
}

} // namespace korvel::data
