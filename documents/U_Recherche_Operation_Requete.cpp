#include "documents/U_Recherche_Operation_Requete.h"
#include "data/U_Data1_Prix.h"

namespace korvel::documents {

const QStringList& Types_Recherche() {
    static const QStringList t = {QStringLiteral("CF"), QStringLiteral("CA"), QStringLiteral("CC"),
                                  QStringLiteral("CP"), QStringLiteral("CV"), QStringLiteral("FF"),
                                  QStringLiteral("FA"), QStringLiteral("FC"), QStringLiteral("FV")};
    return t;
}

namespace {
QStringList ordonnes(const QStringList& types) {
    QStringList r;
    for (const QString& t : Types_Recherche())
        if (types.contains(t, Qt::CaseInsensitive)) r << t;
    return r;
}
} // namespace

QString Cote_Des_Types(const QStringList& types) {
    const QStringList t = ordonnes(types);
    if (t.isEmpty()) return {};
    const QString cote = t.first().left(1);
    for (const QString& x : t)
        if (x.left(1) != cote) return {};
    return cote;
}

QString Op_Des_Types(const QStringList& types) {
    const QStringList t = ordonnes(types);
    return t.size() == 1 ? t.first().mid(1, 1) : QString();
}

QString Condition_Types(const QStringList& types, db::Params& params) {
    const QStringList t = ordonnes(types);
    QStringList parts;
    for (const QString& cote : {QStringLiteral("C"), QStringLiteral("F")}) {
        QStringList ops;
        for (const QString& x : t)
            if (x.left(1) == cote) {
                const QString name = QStringLiteral("Op_") + x;
                ops << QLatin1Char(':') + name;
                params.append({name, x.mid(1, 1)});
            }
        if (ops.isEmpty()) continue;
        const QString fc = QStringLiteral("F_C_") + cote;
        params.append({fc, cote});
        parts << QStringLiteral("(B1.F_C = :%1 AND B1.Op IN (%2))").arg(fc, ops.join(QStringLiteral(", ")));
    }
    if (parts.isEmpty()) return QStringLiteral("false");
    return parts.size() == 1 ? parts.first()
                             : QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

TRecherche_Requete Requete_Liste(const TRecherche_Criteres& c) {
    TRecherche_Requete r;
    const QString source = c.SoldeTTC ? data::Operation_TTC_Design() : QStringLiteral("Operation AS B1");
    const QString kinds = Condition_Types(c.Types, r.params);
    r.sql = QStringLiteral("SELECT B1.*, FC.Nom, FC.Famille, FC.Mobile, FC.Ville, "
                           "F_Caisse(B1.F_C::text, B1.Op::text, B1.Num) AS Caisse "
                           "FROM %1 LEFT JOIN Fournisseur_Client FC ON FC.F_C = B1.F_C AND FC.Code = B1.Code "
                           "WHERE %2 AND B1.Code = coalesce(:Code1::integer, B1.Code) "
                           "AND B1.Date_Op >= :D1 AND B1.Date_Op < :D2 "
                           "ORDER BY coalesce(B1.Livre, 0), B1.Date_Op DESC, B1.Num DESC")
                .arg(source, kinds);
    r.params.append({QStringLiteral("Code1"), c.Code > 0 ? QVariant(c.Code) : QVariant()});
    const QDate d1 = c.Periode ? c.D1 : QDate(1900, 1, 1);
    const QDate d2 = c.Periode ? c.D2.addDays(1) : QDate(3000, 1, 1);
    r.params.append({QStringLiteral("D1"), QDateTime(d1, QTime(0, 0))});
    r.params.append({QStringLiteral("D2"), QDateTime(d2, QTime(0, 0))});
    return r;
}

bool Commande_Permise(TCommande c, const QStringList& types) {
    QStringList permis;
    switch (c) {
    case TCommande::Regroupement:
    case TCommande::Multi_Selection:
        permis = {"CF", "CC", "CP", "FC"};
        break;
    case TCommande::Grouper_Route:
    case TCommande::Imprimer_Rapide:
        permis = {"CF", "CC", "CP"};
        break;
    case TCommande::Supprimer:
    case TCommande::Transfert:
        permis = {"CC", "CP", "FC"};
        break;
    case TCommande::Modifier_Versement:
        permis = {"CF", "CA", "CV", "FF", "FA", "FV"};
        break;
    }
    for (const QString& t : types)
        if (permis.contains(t, Qt::CaseInsensitive)) return true;
    return false;
}

TSelection_Verdict Verifier_Selection(const QStringList& typesSelectionnes, const QStringList& permis) {
    TSelection_Verdict v;
    if (typesSelectionnes.isEmpty()) {
        v.message = QStringLiteral("Sélectionner les opérations");
        return v;
    }
    const QString t = typesSelectionnes.first().toUpper();
    for (const QString& x : typesSelectionnes)
        if (x.toUpper() != t) {
            v.message = QStringLiteral("Sélectionner des opérations d'un seul type");
            return v;
        }
    if (!permis.contains(t, Qt::CaseInsensitive)) {
        v.message = QStringLiteral("Opération non permise pour ce type (") + t + QLatin1Char(')');
        return v;
    }
    v.type = t;
    return v;
}

QString Num_Fact_Recherche(int annee, const QString& numero) {
    return QString::number(annee) + QLatin1Char('/') + numero.trimmed().rightJustified(5, QLatin1Char('0'));
}

} // namespace korvel::documents
