#pragma once
// The partner history without its window: the statement query (one query, every
// value bound), the lists beside it, and the rules of the screen's commands.
#include "platform/db/Connection.h"
#include <QDate>
#include <QString>

namespace korvel::partners {

// A history row's Numero ("CF 12", "CI 0") read back.
struct THistorique_Numero {
    QString F_C, Op;
    int Num = -1; // -1 when unreadable
    bool valide() const { return !F_C.isEmpty() && !Op.isEmpty() && Num >= 0; }
    bool soldeInitial() const { return Op.compare(QLatin1String("I"), Qt::CaseInsensitive) == 0; }
    static THistorique_Numero lire(const QString& numero);
};

class THistorique_Requete {
public:
    // The rows of the partner and of its counterpart, signed, with the rank Row2 in the
    // order of the day of Date_Op, Inc1, Num (within a day the kind decides, not the
    // hour) and the running balance Solde over every row of the union
    // (before the period as well). Rows shown: Date_Op in [:Date1, :Date2); with :Impaye
    // 1 only those whose signed Net_a_payer exceeds their signed Versement. No ORDER BY:
    // the screen and the print add theirs.
    static QString Sql(bool soldeTTC = false, const QString& operationTTC = {});
    // F_C the partner's side, Code its code, Code_Relation its counterpart (-1, 0 or none:
    // no counterpart); the period [D1, D2 + 1 day).
    static db::Params Params(const QString& F_C, int Code, int Code_Relation, const QDate& D1,
                             const QDate& D2, bool impaye);
    static QString CoteOppose(const QString& F_C);
    // The grid's order (newest first) and the print's (oldest first).
    static QString OrdreEcran() { return QStringLiteral("\n ORDER BY Row2 DESC"); }
    // The print lists the rows in the order their running balance was counted.
    static QString OrdreImpression() { return QStringLiteral("\r ORDER BY Row2 "); }

    // The documents of the partner not validated yet.
    static QString SqlNonValide(bool soldeTTC = false, const QString& operationTTC = {});
    // The focused document and its lines.
    static QString SqlOperation();
    static QString SqlLignes();
    static QString SqlPartenaires();

    // "Modifier Versement": a document older than `joursMax` days (server date minus
    // its date) is refused unless the user may change documents out of that limit.
    static bool ModificationPermise(const QDate& dateOp, const QDate& aujourdhui, int joursMax,
                                    bool horsLimite);
};

} // namespace korvel::partners
