#include "catalogue/U_Changer_Article_Global_Regles.h"
#include "catalogue/U_Marque_Liste.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

namespace korvel::catalogue {

namespace {

const QString kColonnes = QStringLiteral("Ref, Designation, Marque, Famille, Unite1, Classe");

// The brand as a regular expression taken literally (every sign escaped), not touching a letter or digit
// on either side.
const QString kMotMarque = QStringLiteral(
    "('(?<![[:alnum:]_])' || regexp_replace(Marque::text, '([^[:alnum:][:space:]_])', '\\\\\\1', 'g') || "
    "'(?![[:alnum:]_])')");

qint64 executer(db::Connection& c1, const QString& sql, const db::Params& p) {
    db::Transaction tr(c1);
    const qint64 n = c1.exec(sql, p).affectedRows();
    tr.commit();
    return n;
}

} // namespace

QString TChanger_Article_Global::ColonneRadion(int item) {
    static const QStringList c = {"Designation", "Marque", "Famille", "Classe"};
    return item >= 0 && item < c.size() ? c[item] : QString();
}

QString TChanger_Article_Global::ColonneRadion2(int item) {
    static const QStringList c = {"Marque", "Famille", "Unite1", "Classe"};
    return item >= 0 && item < c.size() ? c[item] : QString();
}

db::QueryPart TChanger_Article_Global::SqlQ(int radion, const QString& old) {
    const QString col = ColonneRadion(radion);
    if (col.isEmpty())
        return {QStringLiteral("SELECT ") + kColonnes + QStringLiteral(" FROM Article ORDER BY Ref"), {}};
    return {QStringLiteral("SELECT ") + kColonnes + QStringLiteral(" FROM Article WHERE ") + col +
                QStringLiteral(" LIKE :Old ORDER BY Ref"),
            {{QStringLiteral("Old"), TMarque_Liste::MotifContient(old)}}};
}

db::QueryPart TChanger_Article_Global::SqlQ1(const QString& des) {
    return {QStringLiteral("SELECT ") + kColonnes +
                QStringLiteral(" FROM Article WHERE coalesce(Designation, '') LIKE :Des ORDER BY Ref"),
            {{QStringLiteral("Des"), TMarque_Liste::MotifContient(des)}}};
}

QString TChanger_Article_Global::SqlMarque_Existe_Designation() {
    return QStringLiteral("SELECT Ref, Designation, Marque FROM Article WHERE Marque IS NOT NULL AND "
                          "btrim(Marque::text) <> '' AND Designation::text ~* ") +
           kMotMarque + QStringLiteral(" ORDER BY Ref");
}

QString TChanger_Article_Global::SqlValeurs(const QString& colonne) {
    const QString col = ColonneRadion2(ColonneRadion2(0) == colonne   ? 0
                                       : ColonneRadion2(1) == colonne ? 1
                                       : ColonneRadion2(2) == colonne ? 2
                                                                      : 3);
    return QStringLiteral("SELECT DISTINCT %1 FROM Article WHERE %1 IS NOT NULL AND %1 <> '' ORDER BY %1")
        .arg(col);
}

qint64 TChanger_Article_Global::Remplacer(db::Connection& c1, int radion, const QString& ancien,
                                          const QString& nouveau) {
    const QString col = ColonneRadion(radion);
    if (col.isEmpty() || radion == 0) throw db::DbError(QStringLiteral(" Non Autorisé "));
    return executer(c1, QStringLiteral("UPDATE Article SET %1 = :New WHERE %1 = :Old").arg(col),
                    {{QStringLiteral("New"), nouveau}, {QStringLiteral("Old"), ancien}});
}

qint64 TChanger_Article_Global::Supprimer_Marque(db::Connection& c1) {
    return executer(
        c1,
        QStringLiteral("UPDATE Article SET Designation = regexp_replace(Designation::text, ") + kMotMarque +
            QStringLiteral(", '', 'gi') WHERE Marque IS NOT NULL AND btrim(Marque::text) <> '' AND "
                           "Designation::text ~* ") +
            kMotMarque,
        {});
}

qint64 TChanger_Article_Global::Reglage_Designation_Original(db::Connection& c1) {
    return executer(c1,
                    QStringLiteral("UPDATE Article a SET Designation = o.Designation FROM Article o "
                                   "WHERE a.Ref <> a.Ref_OR AND o.Ref = a.Ref_OR AND o.Ref = o.Ref_OR "
                                   "AND a.Designation IS DISTINCT FROM o.Designation"),
                    {});
}

qint64 TChanger_Article_Global::Changer(db::Connection& c1, int radion2, const QString& des,
                                        const QString& valeur) {
    const QString col = ColonneRadion2(radion2);
    if (col.isEmpty()) throw db::DbError(QStringLiteral("Sélectionner Le Type d'Échange.."));
    return executer(
        c1,
        QStringLiteral("UPDATE Article SET %1 = :Valeur WHERE coalesce(Designation, '') LIKE :Des").arg(col),
        {{QStringLiteral("Valeur"), valeur}, {QStringLiteral("Des"), TMarque_Liste::MotifContient(des)}});
}

} // namespace korvel::catalogue
