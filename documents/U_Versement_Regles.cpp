#include "documents/U_Versement_Regles.h"
#include "data/U_Document_Serveur.h"
#include "documents/Totals.h"
#include "platform/db/Connection.h"
#include "platform/db/Retry.h"

namespace korvel::documents {

namespace {
bool client(const QString& F_C) {
    return F_C.compare(QLatin1String("F"), Qt::CaseInsensitive) != 0;
}

// The tests run in order and the later one wins at a shared bound.
// No upper bound: every amount money holds lies below it.
std::optional<QColor> couleur(Money v, Money b1, Money b2, std::optional<Money> b3) {
    std::optional<QColor> c;
    if (v >= Money() && v <= b1) c = QColor(Qt::green);
    if (v >= b1 && v <= b2) c = QColor(Qt::yellow);
    if (v >= b2 && (!b3 || v <= *b3)) c = QColor(Qt::red);
    return c;
}
} // namespace

QString TVersement_Regles::SqlOperation(bool dernierVisite) {
    QString sql =
        QStringLiteral("SELECT B1.*, P.Nom, S.Nouveau_Solde, S.Ancien_Solde, S.Total_Dette, S.Total_G, "
                       "(localtimestamp::date - B1.Date_Op::date)::integer AS Age_Jours");
    if (dernierVisite)
        sql += QStringLiteral(
            ", (SELECT (current_date - max(V.Date_Op)::date) FROM Operation V "
            "WHERE V.F_C = B1.F_C AND V.Code = B1.Code AND V.Valide = 1)::integer AS Dernier_Visite");
    sql += QStringLiteral(
        " FROM Operation as B1 LEFT JOIN Fournisseur_Client P ON P.F_C = B1.F_C AND P.Code = B1.Code "
        "CROSS JOIN LATERAL soldes_document(B1.F_C, B1.Op, B1.Num) S "
        "WHERE B1.F_C = :F_C1 AND B1.Op = :Op1 AND B1.Num = :Num1");
    return sql;
}

QString TVersement_Regles::AvecTtc(QString sql, const QString& operationTtc) {
    if (!operationTtc.isEmpty()) sql.replace(QStringLiteral("Operation as B1"), operationTtc);
    return sql;
}

QString TVersement_Regles::SqlFournisseurs() {
    return QStringLiteral(
        "SELECT f.Code, f.Nom, (f.Code::text || '  ' || coalesce(f.Nom::text, '')) AS Code_Nom, "
        "(SELECT (current_date - max(V.Date_Op)::date) FROM Operation V WHERE V.F_C = f.F_C AND V.Code = "
        "f.Code "
        "AND V.Valide = 1)::integer AS Dernier_Visite FROM Fournisseur_Client f WHERE f.F_C = :F_C1 ORDER BY "
        "f.Nom");
}

QString TVersement_Regles::SqlHistorique() {
    return QStringLiteral("SELECT F_C, Op, Num, date_modification, modification, utilisateur, observation "
                          "FROM Operation_Modification WHERE F_C = :F_C AND Op = :Op AND Num = :Num "
                          "ORDER BY date_modification");
}

QString TVersement_Regles::Titre(const QString& F_C, const QString& Op) {
    const QString qui =
        client(F_C) ? QStringLiteral("Versement Client") : QStringLiteral("Versement Fournisseur");
    const QString op = Op.toUpper();
    if (op == QLatin1String("F")) return qui + QStringLiteral(" Sur Facture");
    if (op == QLatin1String("A")) return qui + QStringLiteral(" Sur Avoir");
    if (op == QLatin1String("C")) return qui + QStringLiteral(" Sur Commande");
    return qui;
}

std::optional<QColor> TVersement_Regles::CouleurSurOperation(Money v) {
    // The upper bound, 10^16, is beyond what money holds.
    return couleur(v, Money::fromInt(100'000'000), Money::fromInt(1'000'000'000), std::nullopt);
}

std::optional<QColor> TVersement_Regles::CouleurVersement(Money v) {
    return couleur(v, Money::fromInt(10'000), Money::fromInt(100'000), Money::fromInt(1'000'000'000'000LL));
}

std::optional<Money> TVersement_Regles::NouveauSoldeSurOperation(const QString& F_C, const QString& Op,
                                                                 bool soldeTtc, Money A, Money totalVente,
                                                                 Money totalAchat, Money R, Money V,
                                                                 const std::function<Money(Money)>& ttc) {
    const QString op = Op.toUpper();
    if (op != QLatin1String("F") && op != QLatin1String("A")) return std::nullopt;
    const Money total = client(F_C) ? totalVente : totalAchat;
    if (op == QLatin1String("F")) return soldeTtc ? A + ttc(total - R) - V : A + total - R - V;
    return soldeTtc ? A - ttc(total - R) + V : A - total + R + V;
}

Money TVersement_Regles::NouveauSoldeVersement(Money ancien, Money versement, Money remise) {
    return ancien - versement - remise;
}

bool TVersement_Regles::HorsLimite(bool droit, bool valide, int ageJours, int nombreJours) {
    return !droit && valide && ageJours > nombreJours;
}

QString TVersement_Regles::MessageHorsLimite() {
    return QStringLiteral("Vous n'êtes pas autorisé de Modifier cette Facture contacter L'administrateur");
}

void TVersement_Regles::EnregistrerSurOperation(db::Connection& c, const QString& F_C, const QString& Op,
                                                int Num, const QString& compte, Money versement, Money remise,
                                                Money versementVu, Money remiseVu, const QString& utilisateur,
                                                const QString& observation) {
    db::runTransaction(c, [&] {
        c.exec(QStringLiteral(
                   "SELECT P_Versement_Operation(:F_C, :Op, :Num, :Compte, :V, :R, :VVu, :RVu, :U, :Obs)"),
               {{"F_C", F_C},
                {"Op", Op},
                {"Num", Num},
                {"Compte", compte},
                {"V", QVariant::fromValue(versement)},
                {"R", QVariant::fromValue(remise)},
                {"VVu", QVariant::fromValue(versementVu)},
                {"RVu", QVariant::fromValue(remiseVu)},
                {"U", utilisateur},
                {"Obs", observation}});
    });
}

void TVersement_Regles::EnregistrerVersement(db::Connection& c, const Versement& v,
                                             const QString& utilisateur,
                                             const QString& observationHistorique) {
    db::runTransaction(c, [&] {
        const db::Result r = c.exec(
            QStringLiteral(
                "UPDATE Operation SET Code = :Code, Date_Op = :Date_Op, Mode_Reglement = :Mode, "
                "N_Cheque = :N_Cheque, Remise = :Remise, Versement = :Versement, Observation = :Observation, "
                "utilisateur = coalesce(nullif(btrim(utilisateur), ''), :U) "
                "WHERE F_C = :F_C AND Op = :Op AND Num = :Num AND coalesce(Versement, 0) = :VVu "
                "AND coalesce(Remise, 0) = :RVu RETURNING Num"),
            {{"Code", v.Code},
             {"Date_Op", v.Date_Op},
             {"Mode", v.Mode_Reglement},
             {"N_Cheque", v.N_Cheque},
             {"Remise", QVariant::fromValue(v.Remise)},
             {"Versement", QVariant::fromValue(v.Versement)},
             {"Observation", v.Observation},
             {"U", utilisateur},
             {"F_C", v.F_C},
             {"Op", v.Op},
             {"Num", v.Num},
             {"VVu", QVariant::fromValue(v.VersementVu)},
             {"RVu", QVariant::fromValue(v.RemiseVue)}});
        if (r.rowCount() == 0) throw ErreurModifieAilleurs();
        data::AjouterHistorique(c, v.F_C, v.Op, v.Num, QStringLiteral("Modifier Versement"), utilisateur,
                                observationHistorique);
    });
}

bool TVersement_Regles::SupprimerVersement(db::Connection& c, const QString& F_C, int Num, bool siVide) {
    bool fait = false;
    db::runTransaction(c, [&] {
        fait = c.scalar(QStringLiteral("SELECT P_Versement_Supprimer(:F_C, :Num, :Vide)"),
                        {{"F_C", F_C}, {"Num", Num}, {"Vide", siVide}})
                   .toBool();
    });
    return fait;
}

} // namespace korvel::documents
