#include "partners/U_Historique_Requete.h"

namespace korvel::partners {

THistorique_Numero THistorique_Numero::lire(const QString& numero) {
    THistorique_Numero n;
    const QString t = numero.trimmed();
    if (t.size() < 2) return n;
    n.F_C = t.left(1);
    n.Op = t.mid(1, 1);
    bool ok = false;
    const int v = t.mid(2).trimmed().toInt(&ok);
    n.Num = ok ? v : -1;
    return n;
}

QString THistorique_Requete::CoteOppose(const QString& F_C) {
    return F_C.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0 ? QStringLiteral("F")
                                                                     : QStringLiteral("C");
}

QString THistorique_Requete::Sql(bool soldeTTC, const QString& operationTTC) {
    // Part Inc1 of the union over the documents of one side, code and kind, signed.
    auto documents = [](int inc, const char* cote, const char* code, const char* op, const char* signe) {
        return QStringLiteral(
                   "SELECT %1 AS Inc1, (B1.F_C || B1.Op || ' ' || B1.Num)::text AS Numero, B1.Date_Op, "
                   "%5coalesce(B1.Remise, 0) AS Remise, %5coalesce(B1.Net_a_payer, 0) AS Net_a_payer, "
                   "%5coalesce(B1.Versement, 0) AS Versement, B1.Code, B1.Num, B1.Observation::text AS "
                   "Observation, "
                   "B1.Num_Fact::text AS Num_Fact, B1.utilisateur::text AS utilisateur "
                   "FROM Operation as B1 WHERE B1.Valide = 1 AND B1.F_C = %2 AND B1.Code = %3 AND B1.Op = "
                   "'%4'")
            .arg(inc)
            .arg(QLatin1String(cote), QLatin1String(code), QLatin1String(op), QLatin1String(signe));
    };
    auto initial = [](int inc, const char* cote, const char* code, const char* signe) {
        return QStringLiteral(
                   "SELECT %1 AS Inc1, (%2::text || 'I 0') AS Numero, timestamp '2000-01-01' AS Date_Op, "
                   "0::numeric(19,4) AS Remise, %4coalesce(p.Solde_Initial, 0) AS Net_a_payer, "
                   "0::numeric(19,4) AS Versement, p.Code, 0 AS Num, ''::text AS Observation, ''::text AS "
                   "Num_Fact, "
                   "''::text AS utilisateur FROM Fournisseur_Client p WHERE p.F_C = %2 AND p.Code = %3")
            .arg(inc)
            .arg(QLatin1String(cote), QLatin1String(code), QLatin1String(signe));
    };
    const char* own = ":F_C1::citext";
    const char* rel = ":F_C_Relation1::citext";
    const char* code = ":Code1::integer";
    const char* codeRel = ":Code_Relation1::integer";
    QString u = initial(0, own, code, "") + QStringLiteral("\nUNION ALL ") + initial(1, rel, codeRel, "-") +
                QStringLiteral("\nUNION ALL ") + documents(2, own, code, "F", "") +
                QStringLiteral("\nUNION ALL ") + documents(3, rel, codeRel, "F", "-") +
                QStringLiteral("\nUNION ALL ") + documents(4, own, code, "V", "") +
                QStringLiteral("\nUNION ALL ") + documents(5, rel, codeRel, "V", "-") +
                QStringLiteral("\nUNION ALL ") + documents(6, own, code, "A", "-") +
                QStringLiteral("\nUNION ALL ") + documents(7, rel, codeRel, "A", "");
    if (soldeTTC && !operationTTC.isEmpty()) u.replace(QStringLiteral("Operation as B1"), operationTTC);
    return QStringLiteral(
               "SELECT r.Inc1, r.Numero, r.Date_Op, r.Remise, r.Net_a_payer, r.Versement, r.Code, r.Num, "
               "r.Observation, r.Num_Fact, r.utilisateur, r.Row2, r.Solde, "
               "substr(r.Numero, 1, 1) AS F_C, substr(r.Numero, 2, 1) AS Op, :F_C_Relation1::text AS F_REL, "
               "F_Caisse(substr(r.Numero, 1, 1), substr(r.Numero, 2, 1), r.Num) AS Caisse\n"
               "FROM (SELECT u.*, row_number() OVER w AS Row2, "
               "sum(u.Net_a_payer - u.Versement) OVER (w ROWS UNBOUNDED PRECEDING)::numeric(19,4) AS Solde\n"
               "  FROM (%1) u WINDOW w AS (ORDER BY u.Date_Op::date, u.Inc1, u.Num)) r\n"
               "WHERE r.Date_Op >= :Date1::timestamp AND r.Date_Op < :Date2::timestamp\n"
               "  AND (:Impaye::integer = 0 OR r.Net_a_payer > r.Versement)")
        .arg(u);
}

db::Params THistorique_Requete::Params(const QString& F_C, int Code, int Code_Relation, const QDate& D1,
                                       const QDate& D2, bool impaye) {
    // 0 and -1 name no counterpart: no partner has code -1.
    const int rel = Code_Relation == 0 ? -1 : Code_Relation;
    return {{QStringLiteral("F_C1"), F_C},
            {QStringLiteral("F_C_Relation1"), CoteOppose(F_C)},
            {QStringLiteral("Code1"), Code},
            {QStringLiteral("Code_Relation1"), rel},
            {QStringLiteral("Date1"), QDateTime(D1, QTime(0, 0))},
            {QStringLiteral("Date2"), QDateTime(D2.addDays(1), QTime(0, 0))},
            {QStringLiteral("Impaye"), impaye ? 1 : 0}};
}

QString THistorique_Requete::SqlNonValide(bool soldeTTC, const QString& operationTTC) {
    QString sql = QStringLiteral(
        "select B1.* from Operation as B1 where F_C=:F_C1 and Code=:Code1 and (Op='F' or Op='A' or Op='V') "
        "and Valide=0 order by Date_Op, Op, Num");
    if (soldeTTC && !operationTTC.isEmpty()) sql.replace(QStringLiteral("Operation as B1"), operationTTC);
    return sql;
}

QString THistorique_Requete::SqlOperation() {
    return QStringLiteral("select A.* from Operation as A where A.F_C=:F_C1 and A.Op=:Op1 and A.Num=:Num1");
}

QString THistorique_Requete::SqlLignes() {
    return QStringLiteral(
        "select A.*, B.Designation, B.Marque FROM Operation_Lig as A, Article as B WHERE A.F_C=:F_C and "
        "A.Op=:Op and A.Num=:Num and B.Ref=A.Ref Order by A.Date_CR");
}

QString THistorique_Requete::SqlPartenaires() {
    return QStringLiteral(
        "select F_C,Code,Nom,E_mail,Code_Relation, (cast(Code as text)||'  '||coalesce(Nom::text,'')) as "
        "Code_Nom from Fournisseur_Client where F_C=:F_C1 Order by Nom");
}

bool THistorique_Requete::ModificationPermise(const QDate& dateOp, const QDate& aujourdhui, int joursMax,
                                              bool horsLimite) {
    if (horsLimite) return true;
    return dateOp.daysTo(aujourdhui) <= joursMax;
}

} // namespace korvel::partners
