#include "partners/U_Fournisseur_Client_Liste.h"
#include "platform/db/DbError.h"
#include "platform/db/Retry.h"
#include "platform/ui/Translate.h"

namespace korvel::partners {

namespace {

// The balance of the partner row `x`: the shared server function, or the same sum
// over the documents with tax.
QString credit(const QString& x, const QString& documentsTTC) {
    if (documentsTTC.isEmpty()) return QStringLiteral("credit_partenaire(%1.F_C, %1.Code)").arg(x);
    return QStringLiteral("(coalesce(%1.Solde_Initial, 0) + coalesce((SELECT sum(CASE WHEN B1.Op = 'A' "
                          "THEN coalesce(B1.Versement, 0) - coalesce(B1.Net_a_payer, 0) "
                          "ELSE coalesce(B1.Net_a_payer, 0) - coalesce(B1.Versement, 0) END) FROM %2 "
                          "WHERE B1.F_C = %1.F_C AND B1.Code = %1.Code AND B1.Valide = 1 "
                          "AND B1.Op IN ('F', 'V', 'A')), 0))::numeric(19,4)")
        .arg(x, documentsTTC);
}

} // namespace

QString TFournisseur_Client_Liste::SqlListe(const QString& documentsTTC) {
    QString libelles;
    for (int i = 1; i <= 10; ++i)
        libelles += QStringLiteral(" WHEN 'Prix_%1' THEN sp.Libelle_Prix_%1").arg(i, 2, 10, QLatin1Char('0'));
    return QStringLiteral(
               "SELECT A.F_C, A.Code, A.Nom, A.Nom_Registre, A.Adresse, A.Ville, A.Tel, A.Mobile, A.Fax, "
               "A.N_Compte, A.N_RC, A.Code_Fiscal, A.N_Article, A.NIS, A.NIF, A.E_mail, A.Observation, "
               "A.Categorie, A.Solde_Initial, A.Solde_Max, A.Activite, A.Code_Relation, A.Famille, A.Bloque, "
               "A.Bloque_Email, A.Jour_Consultation, A.Favori, A.Credit, R.Credit_Relation, "
               "(CASE WHEN R.Code IS NULL THEN A.Credit "
               "WHEN A.Credit >= R.Credit_Relation THEN A.Credit - R.Credit_Relation ELSE 0 "
               "END)::numeric(19,4) "
               "AS Credit_Resultat, R.Nom AS Relation, "
               "(CURRENT_DATE - D.Dernier::date) AS Dernier_Visite, "
               "(CASE A.Categorie%1 END)::text AS Categorie_Prix "
               "FROM (SELECT P.*, %2 AS Credit FROM Fournisseur_Client P WHERE P.F_C = :F_C1) A "
               "LEFT JOIN LATERAL (SELECT Q.Code, Q.Nom, %3 AS Credit_Relation FROM Fournisseur_Client Q "
               "WHERE A.Code_Relation > 0 AND Q.F_C = :F_C2 AND Q.Code = A.Code_Relation) R ON true "
               "LEFT JOIN LATERAL (SELECT max(O.Date_Op) AS Dernier FROM Operation O "
               "WHERE O.F_C = A.F_C AND O.Code = A.Code AND O.Valide = 1) D ON true "
               "LEFT JOIN LATERAL F_Societe_Parametres() sp ON true "
               "ORDER BY A.Nom, A.Code")
        .arg(libelles, credit(QStringLiteral("P"), documentsTTC), credit(QStringLiteral("Q"), documentsTTC));
}

bool TFournisseur_Client_Liste::Lie(const QVariant& codeRelation) {
    // 0 or NULL is no counterpart, as -1 is.
    return !codeRelation.isNull() && codeRelation.toInt() > 0;
}

QString TFournisseur_Client_Liste::Legende_Liaison(const QString& F_C, const QVariant& codeRelation) {
    const QString section = QStringLiteral("TF_Fournisseur_Client");
    if (Lie(codeRelation))
        return ui::Texte(section, QStringLiteral("Liaison_Enlever"), QStringLiteral("Enlever La Liaison"));
    return F_C == QLatin1String("C")
               ? ui::Texte(section, QStringLiteral("Liaison_Client"), QStringLiteral("Client<-->Fournisseur"))
               : ui::Texte(section, QStringLiteral("Liaison_Fournisseur"),
                           QStringLiteral("Fournisseur<-->Client"));
}

QString TFournisseur_Client_Liste::Autre_Cote(const QString& F_C) {
    return F_C.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0 ? QStringLiteral("F")
                                                                     : QStringLiteral("C");
}

void TFournisseur_Client_Liste::Lier(db::Connection& c, const QString& F_C, int code, int autre) {
    const QString F_C2 = Autre_Cote(F_C);
    db::runTransaction(c, [&] {
        // Both rows are locked first, so that two workstations never link one partner twice.
        const db::Result r =
            c.exec(QStringLiteral(
                       "SELECT F_C, Code FROM Fournisseur_Client WHERE ((Code = :Code1 and F_C = :F_C1) "
                       "or (Code = :Code2 and F_C = :F_C2)) and coalesce(Code_Relation, -1) <= 0 FOR UPDATE"),
                   {{"Code1", code}, {"F_C1", F_C}, {"Code2", autre}, {"F_C2", F_C2}});
        if (r.rowCount() != 2) throw db::DbError(QStringLiteral("Ce partenaire est déjà lié."));
        c.exec(QStringLiteral(
                   "Update Fournisseur_Client set Code_Relation = CASE WHEN (Code = :Code1 and F_C = "
                   ":F_C1) then :Code_Relation1 WHEN (Code = :Code2 and F_C = :F_C2) then :Code_Relation2 "
                   "ELSE Code_Relation end WHERE (Code = :Code1 and F_C = :F_C1) or (Code = :Code2 and "
                   "F_C = :F_C2)"),
               {{"Code1", code},
                {"F_C1", F_C},
                {"Code_Relation1", autre},
                {"Code2", autre},
                {"F_C2", F_C2},
                {"Code_Relation2", code}});
    });
}

void TFournisseur_Client_Liste::Delier(db::Connection& c, const QString& F_C, int code) {
    const QString F_C2 = Autre_Cote(F_C);
    db::runTransaction(c, [&] {
        c.exec(
            QStringLiteral("Update Fournisseur_Client set Code_Relation = -1 WHERE (Code = :Code1 and F_C = "
                           ":F_C1) or (F_C = :F_C2 and Code = (SELECT Code_Relation FROM Fournisseur_Client "
                           "WHERE Code = :Code1 and F_C = :F_C1 and Code_Relation > 0))"),
            {{"Code1", code}, {"F_C1", F_C}, {"F_C2", F_C2}});
    });
}

bool TFournisseur_Client_Liste::Utilise(db::Connection& c, const QString& F_C, int code) {
    return c.exec(QStringLiteral("select 1 from Operation where F_C=:F_C1 and Code=:Code1 limit 1"),
                  {{"F_C1", F_C}, {"Code1", code}})
               .rowCount() > 0;
}

bool TFournisseur_Client_Liste::Supprimer(db::Connection& c, const QString& F_C, int code) {
    bool fait = false;
    db::runTransaction(c, [&] {
        fait = false;
        if (Utilise(c, F_C, code)) return;
        // Its supplier catalogue goes by the key's cascade; its card and visit row by trigger.
        c.exec(QStringLiteral("DELETE FROM Fournisseur_Client WHERE F_C = :F_C1 AND Code = :Code1"),
               {{"F_C1", F_C}, {"Code1", code}});
        fait = true;
    });
    return fait;
}

bool TFournisseur_Client_Liste::Rappel_Credit(const QString& mobile, const Money& credit) {
    return !mobile.trimmed().isEmpty() && credit >= Money::fromInt(10000);
}

} // namespace korvel::partners
