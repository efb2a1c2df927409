#include "accounting/U_Etat_Periodique_Requetes.h"

namespace korvel::accounting {

namespace {

const QString kPeriode = QStringLiteral(" AND B1.Date_Op >= :D1 AND B1.Date_Op < :D2");

QString sqlComptes(const QString& colonne, const QString& origines) {
    return QStringLiteral("SELECT m.Compte::text AS Mode_Reglement, sum(m.Montant) AS %1 "
                          "FROM V_Compte_Mouvement m WHERE m.Date_Op >= :D1 AND m.Date_Op < :D2")
               .arg(colonne) +
           origines + QStringLiteral(" GROUP BY m.Compte ORDER BY m.Compte");
}

} // namespace

const QStringList& TEtat_Periodique_Requetes::Elements() {
    static const QStringList l{"Facture Fournisseur", "Avoir Fournisseur", "Versement Fournisseur",
                               "Facture Client",      "Avoir Client",      "Versement Client",
                               "Encaissement",        "Decaissement"};
    return l;
}

const QStringList& TEtat_Periodique_Requetes::Datasets() {
    static const QStringList l{"FF", "FA", "FV", "CF", "CA", "CV", "Encaissement", "Decaissement"};
    return l;
}

QString TEtat_Periodique_Requetes::SqlDocuments(const QString& fc, const QString& op) {
    // Only the fixed kinds of the check list come here.
    const QString partenaire =
        fc == QLatin1String("F") ? QStringLiteral("Fournisseur") : QStringLiteral("Client");
    return QStringLiteral("SELECT B1.F_C, B1.Op, B1.Num, B1.Date_Op, B1.Num_Fact, B1.Code, B1.Net_a_payer, "
                          "B1.Versement, B1.Remise, B1.Mode_Reglement, p.Nom::text AS %1 "
                          "FROM Operation as B1 "
                          "LEFT JOIN Fournisseur_Client p ON p.F_C = B1.F_C AND p.Code = B1.Code "
                          "WHERE B1.Valide = 1 AND B1.F_C = '%2' AND B1.Op = '%3'")
               .arg(partenaire, fc == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C"),
                    op == QLatin1String("A")   ? QStringLiteral("A")
                    : op == QLatin1String("V") ? QStringLiteral("V")
                                               : QStringLiteral("F")) +
           kPeriode;
}

QString TEtat_Periodique_Requetes::SqlCaisse(const QString& sens) {
    return QStringLiteral("SELECT e.Num, e.Date_Op, e.Categorie, e.Montant, e.Encaissement_Decaissement, "
                          "left(coalesce(e.Compte1::text, '') || ' : ' || coalesce(e.Motif::text, ''), 255) "
                          "AS Motif FROM Encaissement_Decaissement e "
                          "WHERE e.Valide = 1 AND lower(e.Encaissement_Decaissement::text) = '%1' "
                          "AND e.Date_Op >= :D1 AND e.Date_Op < :D2 ORDER BY e.Date_Op, e.Num")
        .arg(sens == QLatin1String("Decaissement") ? QStringLiteral("decaissement")
                                                   : QStringLiteral("encaissement"));
}

QString TEtat_Periodique_Requetes::SqlAchat() {
    return sqlComptes(
        QStringLiteral("Versement"),
        QStringLiteral(" AND m.Origine IN ('Achat', 'Avoir fournisseur', 'Versement fournisseur')"));
}

QString TEtat_Periodique_Requetes::SqlVente() {
    return sqlComptes(QStringLiteral("Versement"),
                      QStringLiteral(" AND m.Origine IN ('Vente', 'Avoir client', 'Versement client')"));
}

QString TEtat_Periodique_Requetes::SqlTout() {
    return sqlComptes(QStringLiteral("Total_Versement"), QString());
}

QString TEtat_Periodique_Requetes::AvecTTC(const QString& sql, const QString& operationTTC) {
    QString s = sql;
    if (!operationTTC.isEmpty())
        s.replace(QStringLiteral("Operation as B1"), operationTTC, Qt::CaseInsensitive);
    return s;
}

QDateTime TEtat_Periodique_Requetes::Debut(const QDate& d1) {
    return QDateTime(d1, QTime(0, 0));
}

QDateTime TEtat_Periodique_Requetes::Fin(const QDate& d2) {
    return QDateTime(d2.addDays(1), QTime(0, 0));
}

} // namespace korvel::accounting
