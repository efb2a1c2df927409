#include "partners/U_Actionner_Calcul.h"
#include "platform/db/Retry.h"

namespace korvel::partners {

int TActionner_Calcul::Calculer(db::Connection& c, const QDate& dateVersement) {
    int n = 0;
    db::runTransaction(c, [&] {
        n = c.scalar(QStringLiteral("SELECT p_actinner_calcul(:D_Fin::date)"),
                     {{QStringLiteral("D_Fin"), dateVersement}})
                .toInt();
    });
    return n;
}

Money TActionner_Calcul::Benefice(db::Connection& c, const QDate& d1, const QDate& d2) {
    return Money::fromVariant(
        c.scalar(QStringLiteral("SELECT benefice FROM f_actinner_benefice(:D1::timestamp, "
                                ":D2::timestamp)"),
                 {{QStringLiteral("D1"), QDateTime(d1, QTime(0, 0))},
                  {QStringLiteral("D2"), QDateTime(d2, QTime(0, 0))}}));
}

QString TActionner_Calcul::SqlActionnaires() {
    return QStringLiteral(
        "SELECT a.NOM_PRENOM, a.Taux, (SELECT coalesce(sum(e.Montant), 0) FROM Client_Actionnaire_Etat e "
        "WHERE e.NOM_PRENOM = a.NOM_PRENOM)::numeric(19,4) AS Montant FROM Client_Actionnaire a ORDER BY "
        "a.NOM_PRENOM");
}

QString TActionner_Calcul::SqlMouvements() {
    return QStringLiteral(
        "SELECT e.NOM_PRENOM, e.Date_Operation, e.Entree, e.Sortie, e.Montant, e.Benefice, e.Taux, "
        "(coalesce(e.Montant, 0) + coalesce(e.Benefice, 0))::numeric(19,4) AS Total FROM "
        "Client_Actionnaire_Etat e "
        "WHERE e.NOM_PRENOM = :NOM_PRENOM ORDER BY e.Date_Operation");
}

QString TActionner_Calcul::SqlTousMouvements() {
    return QStringLiteral(
        "SELECT e.NOM_PRENOM, a.Taux AS Taux_Entree, e.Date_Operation, e.Entree, e.Sortie, e.Montant, "
        "e.Benefice, "
        "e.Taux FROM Client_Actionnaire_Etat e LEFT JOIN Client_Actionnaire a ON a.NOM_PRENOM = e.NOM_PRENOM "
        "ORDER BY e.Date_Operation, e.NOM_PRENOM");
}

QString TActionner_Calcul::SqlTable() {
    return QStringLiteral("SELECT * FROM Actinner_Table ORDER BY Num");
}

} // namespace korvel::partners
