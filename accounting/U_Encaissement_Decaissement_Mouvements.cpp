#include "accounting/U_Encaissement_Decaissement_Mouvements.h"
#include "platform/db/DbError.h"
#include "platform/db/Result.h"
#include "platform/db/Transaction.h"

namespace korvel::accounting {

namespace {

// Two workstations creating a movement at once wait for each other here, so that
// no number is given twice.
void verrou(db::Connection& c, const QString& cle) {
    c.exec(QStringLiteral("SELECT pg_advisory_xact_lock(1263488833, hashtext(:Cle))"), {{"Cle", cle}});
}

int nouveau(db::Connection& c, const QString& utilisateur) {
    verrou(c, QStringLiteral("ENCAISSEMENT_DECAISSEMENT"));
    return c
        .scalar(QStringLiteral(
                    "INSERT INTO Encaissement_Decaissement (Num, Date_Op, Valide, Compte1, utilisateur) "
                    "SELECT coalesce(max(Num), 0) + 1, localtimestamp(0), 0, 'CAISSE', :U "
                    "FROM Encaissement_Decaissement RETURNING Num"),
                {{"U", utilisateur}})
        .toInt();
}

QVariant texte(const QString& s) {
    return s.trimmed().isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

int TEncaissement_Decaissement_Mouvements::Nouveau(db::Connection& c, const QString& utilisateur) {
    db::Transaction t(c);
    const int num = nouveau(c, utilisateur);
    t.commit();
    return num;
}

TEncaissement_Decaissement_Mouvements::Champ
TEncaissement_Decaissement_Mouvements::ChampManquant(const Saisie& s) {
    if (!s.dateOp.isValid()) return Champ::Date;
    if (s.categorie.trimmed().isEmpty()) return Champ::Categorie;
    if (s.compte.trimmed().isEmpty()) return Champ::Compte;
    if (s.montant.trimmed().isEmpty()) return Champ::Montant;
    return Champ::Aucun;
}

QString TEncaissement_Decaissement_Mouvements::Message(Champ champ) {
    switch (champ) {
    case Champ::Date:
        return QStringLiteral("Saisie la date");
    case Champ::Categorie:
        return QStringLiteral("Saisie le Catégorie");
    case Champ::Compte:
        return QStringLiteral("Saisie le Compte");
    case Champ::Montant:
        return QStringLiteral("Saisie le Montant");
    case Champ::Aucun:
        break;
    }
    return {};
}

void TEncaissement_Decaissement_Mouvements::Enregistrer(db::Connection& c, int num, const Saisie& s) {
    const std::optional<Money> m = Money::tryParse(s.montant.trimmed());
    if (!s.montant.trimmed().isEmpty() && !m)
        throw db::DbError(QStringLiteral("Montant invalide : ") + s.montant);
    c.exec(
        QStringLiteral("UPDATE Encaissement_Decaissement SET Date_Op = :D, Categorie = :Cat, Motif = :Motif, "
                       "Compte1 = :Compte, N_cheque_recu = :NC, date_cheque_recu = :DC, Montant = :M, "
                       "Observation = :Obs WHERE Num = :Num AND Valide = 0"),
        {{"D", s.dateOp.isValid() ? QVariant(s.dateOp) : QVariant()},
         {"Cat", texte(s.categorie)},
         {"Motif", texte(s.motif)},
         {"Compte", texte(s.compte)},
         {"NC", texte(s.nCheque)},
         {"DC", s.dateCheque.isValid() ? QVariant(s.dateCheque) : QVariant()},
         {"M", m ? QVariant::fromValue(*m) : QVariant()},
         {"Obs", texte(s.observation)},
         {"Num", num}});
}

void TEncaissement_Decaissement_Mouvements::histo(db::Connection& c, int num, const QString& modification,
                                                  const QString& utilisateur) {
    verrou(c, QStringLiteral("ENCAISSEMENT_DECAISSEMENT_HISTO"));
    c.exec(QStringLiteral("INSERT INTO Encaissement_Decaissement_Histo (Num, Operation, Date_Time, Montant, "
                          "utilisateur, modification) SELECT (SELECT coalesce(max(Num), 0) + 1 FROM "
                          "Encaissement_Decaissement_Histo), e.Categorie, e.Date_heur, e.Montant, :U, :Modif "
                          "FROM Encaissement_Decaissement e WHERE e.Num = :Num"),
           {{"U", utilisateur}, {"Modif", modification}, {"Num", num}});
}

void TEncaissement_Decaissement_Mouvements::Valider(db::Connection& c, int num, const Saisie& s,
                                                    const QString& utilisateur) {
    db::Transaction t(c);
    Enregistrer(c, num, s);
    const db::Result r = c.exec(
        QStringLiteral("UPDATE Encaissement_Decaissement e SET Valide = 1, Date_heur = localtimestamp(0), "
                       "Encaissement_Decaissement = CASE WHEN (SELECT k.Encaissement FROM Categorie k "
                       "WHERE k.Categorie = e.Categorie) = 1 THEN 'Encaissement' ELSE 'Decaissement' END "
                       "WHERE e.Num = :Num AND e.Valide = 0 RETURNING e.Num"),
        {{"Num", num}});
    if (r.rowCount() == 0) return; // validated meanwhile, or gone
    histo(c, num, QStringLiteral("Validation"), utilisateur);
    t.commit();
}

void TEncaissement_Decaissement_Mouvements::Devalider(db::Connection& c, int num,
                                                      const QString& utilisateur) {
    db::Transaction t(c);
    const db::Result r = c.exec(QStringLiteral("UPDATE Encaissement_Decaissement SET Valide = 0 "
                                               "WHERE Num = :Num AND Valide = 1 RETURNING Num"),
                                {{"Num", num}});
    if (r.rowCount() == 0) return;
    histo(c, num, QStringLiteral("Devalidation"), utilisateur);
    t.commit();
}

void TEncaissement_Decaissement_Mouvements::Supprimer(db::Connection& c, int num,
                                                      const QString& utilisateur) {
    db::Transaction t(c);
    histo(c, num, QStringLiteral("Supprission"), utilisateur);
    const db::Result r = c.exec(QStringLiteral("DELETE FROM Encaissement_Decaissement WHERE Num = :Num "
                                               "AND coalesce(Valide, 0) = 0 RETURNING Num"),
                                {{"Num", num}});
    // Nothing deleted (validated meanwhile, or gone): the history row goes with the rollback.
    if (r.rowCount() == 0) return;
    t.commit();
}

void TEncaissement_Decaissement_Mouvements::Transfert(db::Connection& c, const QString& de,
                                                      const QString& vers, Money montant,
                                                      const QString& observation,
                                                      const QString& utilisateur) {
    db::Transaction t(c);
    const auto ligne = [&](const QString& categorie, const QString& compte, const QString& motif) {
        const int num = nouveau(c, utilisateur);
        c.exec(QStringLiteral("UPDATE Encaissement_Decaissement SET Categorie = :Cat, Compte1 = :Compte, "
                              "Motif = :Motif, Encaissement_Decaissement = :Cat, Montant = :M, Valide = 1, "
                              "Observation = :Obs, Date_heur = localtimestamp(0) WHERE Num = :Num"),
               {{"Cat", categorie},
                {"Compte", compte},
                {"Motif", motif},
                {"M", QVariant::fromValue(montant)},
                {"Obs", texte(observation)},
                {"Num", num}});
    };
    ligne(QStringLiteral("Decaissement"), de, QStringLiteral("Transfert Vers ") + vers);
    ligne(QStringLiteral("Encaissement"), vers, QStringLiteral("Transfert Depuis ") + de);
    t.commit();
}

bool TEncaissement_Decaissement_Mouvements::AjouterCategorie(db::Connection& c, const QString& nom,
                                                             bool encaissement) {
    if (nom.trimmed().isEmpty()) return false;
    const db::Result r =
        c.exec(QStringLiteral("INSERT INTO Categorie (Categorie, Encaissement) VALUES (:C, :E) "
                              "ON CONFLICT (Categorie) DO NOTHING RETURNING Categorie"),
               {{"C", nom.trimmed()}, {"E", encaissement ? 1 : 0}});
    return r.rowCount() == 1;
}

QString TEncaissement_Decaissement_Mouvements::SqlListe() {
    return QStringLiteral(
        "SELECT e.Num AS num, e.Date_Op AS date_op, e.Valide AS valide, e.Categorie::text AS categorie, "
        "e.Motif AS motif, e.Compte1::text AS compte1, "
        "(CASE WHEN e.Encaissement_Decaissement = 'Decaissement' THEN -e.Montant ELSE e.Montant END)"
        "::numeric(19,4) AS montant_ed, e.Montant AS montant, e.N_cheque_recu AS n_cheque_recu, "
        "e.date_cheque_recu AS date_cheque_recu, e.Encaissement_Decaissement::text AS "
        "encaissement_decaissement, "
        "e.Date_heur AS date_heur, e.utilisateur::text AS utilisateur, e.Observation AS observation "
        "FROM Encaissement_Decaissement e WHERE e.Date_Op BETWEEN :D1 AND :D2 ORDER BY e.Date_Op DESC, e.Num "
        "DESC");
}

QString TEncaissement_Decaissement_Mouvements::SqlEtat() {
    return QStringLiteral(
        "SELECT k.Categorie::text AS categorie, (SELECT sum(CASE WHEN e.Encaissement_Decaissement = "
        "'Decaissement' THEN -e.Montant ELSE e.Montant END) FROM Encaissement_Decaissement e "
        "WHERE e.Categorie = k.Categorie AND e.Valide = 1 AND e.Date_Op BETWEEN :D1 AND :D2)::numeric(19,4) "
        "AS montant FROM Categorie k ORDER BY k.Categorie");
}

QString TEncaissement_Decaissement_Mouvements::SqlListesSaisie() {
    return QStringLiteral(
        "SELECT * FROM ("
        "SELECT 1 AS liste, Categorie::text AS valeur FROM Categorie "
        "UNION SELECT 2, Motif::text FROM Encaissement_Decaissement WHERE coalesce(Motif, '') <> '' "
        "UNION SELECT 3, Observation::text FROM Encaissement_Decaissement WHERE coalesce(Observation, '') <> "
        "'' "
        "UNION SELECT 4, Compte1::text FROM Comptes WHERE Compte1 <> 'STOCKS') l ORDER BY liste, valeur");
}

QString TEncaissement_Decaissement_Mouvements::SqlHisto() {
    return QStringLiteral(
        "SELECT Num AS num, Date_Time AS date_time, modification::text AS modification, "
        "utilisateur::text AS utilisateur, Operation::text AS operation, Montant AS montant "
        "FROM Encaissement_Decaissement_Histo ORDER BY Num DESC");
}

} // namespace korvel::accounting
