#include "catalogue/U_Stocks_Listes.h"
#include "platform/db/DbError.h"

namespace korvel::catalogue {

namespace {
const QString ColonnesLot =
    QStringLiteral("L.Ref, A.Designation, L.N_Lot, L.Peremp, L.Prix_Achat, L.Qte, "
                   "CAST(coalesce(L.Qte, 0) * L.Prix_Achat AS numeric(19,4)) AS Montant "
                   "FROM Article_Lot L JOIN Article A ON A.Ref = L.Ref ");
// A lot without expiry carries 01/01/3000: it never expires.
const QString AvecPeremption = QStringLiteral("L.Peremp < DATE '3000-01-01' ");
} // namespace

QString TStocks_Listes::SqlStocks() {
    QString prix;
    for (int i = 1; i <= 10; ++i)
        prix += QStringLiteral("L.Prix_%1, ").arg(i, 2, 10, QLatin1Char('0'));
    return QStringLiteral(
               "SELECT L.Ref, A.Designation, L.N_Lot, L.Peremp, L.Taxe_tva, L.Prix_Achat, L.Qte, ") +
           prix +
           QStringLiteral(
               "CAST(coalesce(L.Qte, 0) * L.Prix_Achat AS numeric(19,4)) AS Total_Achat "
               "FROM Article_Lot L JOIN Article A ON A.Ref = L.Ref ORDER BY A.Designation, L.Peremp");
}

QString TStocks_Listes::SqlListeStocks() {
    return QStringLiteral(
        "SELECT Ref, Designation AS Produit, Qte AS \"Qantité\", Prix_Achat AS Prix_Achat_HT, "
        "CAST(Qte * coalesce(Prix_Achat, 0) AS numeric(19,4)) AS Total_HT FROM Article WHERE Qte > 0 ORDER "
        "BY Designation");
}

QString TStocks_Listes::SqlPerimes() {
    return QStringLiteral("SELECT ") + ColonnesLot + QStringLiteral("WHERE ") + AvecPeremption +
           QStringLiteral("AND L.Peremp <= current_date ORDER BY L.Peremp, A.Designation");
}

QString TStocks_Listes::SqlBientotPerimes() {
    return QStringLiteral("SELECT ") + ColonnesLot + QStringLiteral("WHERE ") + AvecPeremption +
           QStringLiteral("AND L.Peremp <= localtimestamp + make_interval(months => CAST(:Mois AS integer)) "
                          "ORDER BY L.Peremp, A.Designation");
}

QString TStocks_Listes::ConditionRupture(int choix) {
    switch (choix) {
    case 1:
        return QStringLiteral("A.Qte > 0 AND A.Qte <= A.Qte_Min");
    case 2:
        return QStringLiteral("A.Qte = 0");
    default:
        return QStringLiteral("A.Qte = 0 AND A.Qte_Min > 0");
    }
}

QString TStocks_Listes::SqlRupture(int choix) {
    // The chosen condition inside, so that the search words can follow as its WHERE.
    return QStringLiteral(
               "SELECT A.Ref, A.Ref_OR, A.Designation, A.Marque, A.Famille, A.Classe, A.Qte_Min, A.Qte "
               "FROM (SELECT * FROM Article A WHERE ") +
           ConditionRupture(choix) + QStringLiteral(") A");
}

void TStocks_Listes::EcrireMoisPerem(db::Connection& c, int mois) {
    c.exec(QStringLiteral("UPDATE Societe_Parametres SET MOIS_PEREM = :m"), {{QStringLiteral("m"), mois}});
}

void TStocks_Listes::EcrirePrixLot(db::Connection& c, bool modifierLesPrix, const QString& ref,
                                   const QString& n_lot, const QDate& peremp, const Money& prixAchat,
                                   const Money& tva, const QMap<int, std::optional<Money>>& prix) {
    if (!modifierLesPrix) throw db::DbError(QStringLiteral("Modification des prix non autorisée."));
    if (prix.isEmpty()) return;
    // -1 keeps a level: only the one edited changes; an emptied one clears it.
    db::Params p{{QStringLiteral("r"), ref},
                 {QStringLiteral("n"), n_lot},
                 {QStringLiteral("p"), peremp},
                 {QStringLiteral("a"), QVariant::fromValue(prixAchat)},
                 {QStringLiteral("t"), QVariant::fromValue(tva)}};
    QStringList args;
    for (int i = 1; i <= 10; ++i) {
        const QString n = QStringLiteral("p%1").arg(i);
        args << QLatin1Char(':') + n;
        const auto it = prix.find(i);
        p.append({n, it == prix.end() ? QVariant::fromValue(Money::fromInt(-1))
                     : it.value()     ? QVariant::fromValue(*it.value())
                                      : QVariant::fromValue(Money())});
    }
    c.exec(QStringLiteral("SELECT P_Lot_Prix_Modifier(:r, :n, :p, :a, :t, ") +
               args.join(QStringLiteral(", ")) + QLatin1Char(')'),
           p);
}

} // namespace korvel::catalogue
