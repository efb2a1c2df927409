#include "documents/U_Client_Comptoire_Vente.h"
#include "data/U_Data1_Prix.h"
#include "documents/U_Operation_Requetes.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Retry.h"
#include "platform/ui/NumberInput.h"
#include <limits>

namespace korvel::documents {

namespace {

// A counter sale: on the counter client, or on a card holder the card put there.
const QString kVenteComptoir =
    QStringLiteral("O.F_C = 'C' AND O.Op = 'F' AND coalesce(O.Valide, 0) = 0 AND O.utilisateur = :u AND "
                   "(O.Code = -2 OR EXISTS (SELECT 1 FROM Fidelite_Carte K WHERE K.Code = O.Code))");

} // namespace

QString TVenteComptoir::Libelle_Cellule(bool qte) {
    return qte ? QStringLiteral("Qte") : QStringLiteral("Prix Vente");
}

std::optional<db::DbError> TVenteComptoir::Nombre_Refuse(bool qte, const QString& texte, Money autre,
                                                         std::optional<Money>& valeur) {
    valeur.reset();
    const QString t = texte.trimmed();
    if (t.isEmpty()) return std::nullopt;
    valeur = Money::tryParse(t);
    const __int128 total = valeur ? __int128(valeur->raw()) * autre.raw() / Money::Scale : 0;
    if (valeur && total <= std::numeric_limits<int64_t>::max() &&
        total >= std::numeric_limits<int64_t>::min())
        return std::nullopt;
    valeur.reset();
    return ui::numberTooLarge(Libelle_Cellule(qte), t);
}

const QString& TVenteComptoir::MsgQteInvalide() {
    static const QString m = QStringLiteral("Validation refusée : quantité nulle ou négative sur l'article ");
    return m;
}
const QString& TVenteComptoir::MsgErreurQte() {
    static const QString m = QStringLiteral("Erreur Qte");
    return m;
}
const QString& TVenteComptoir::MsgCarteApresValidation() {
    static const QString m = QStringLiteral("La carte se passe avant la validation de la vente.");
    return m;
}

QDate TVenteComptoir::Aujourdhui() const {
    return m_c.scalar(QStringLiteral("SELECT current_date")).toDate();
}

QString TVenteComptoir::SQLEquivalents(bool avecSansStock) {
    QString sql = Requetes::Article_OR(omCF);
    if (!avecSansStock) sql.replace(QStringLiteral(" ORDER BY "), QStringLiteral(" AND A.Qte > 0 ORDER BY "));
    return sql;
}

QString TVenteComptoir::SQLEntete() {
    return QStringLiteral(
        "SELECT O.*, P.Nom FROM Operation O LEFT JOIN Fournisseur_Client P ON P.F_C = O.F_C "
        "AND P.Code = O.Code WHERE O.F_C = :F_C1 AND O.Op = :Op1 AND O.Num = :Num1");
}

QString TVenteComptoir::SQLClientComptoir() {
    return QStringLiteral("SELECT F_C, Code, Nom, Categorie, Solde_Max, Bloque FROM Fournisseur_Client WHERE "
                          "F_C = :F_C1 AND Code = -2");
}

QString TVenteComptoir::SQLVentesDuJour() {
    return QStringLiteral(
        "SELECT O.Num, O.Date_Op, O.Net_a_payer, O.utilisateur, O.Valide, O.Total_Achat, O.Total_Vente FROM "
        "Operation O WHERE O.F_C = 'C' AND O.Op = 'F' AND (O.Code = -2 OR EXISTS (SELECT 1 FROM "
        "Fidelite_Carte K WHERE K.Code = O.Code)) AND O.Date_Op BETWEEN :D1 AND :D2 ORDER BY O.Date_Op DESC, "
        "O.Num DESC");
}

QString TVenteComptoir::SQLADesLots() {
    return QStringLiteral("SELECT EXISTS (SELECT 1 FROM Article_Lot WHERE Ref = :r AND Qte > 0)");
}

int TVenteComptoir::VenteDuJour(const QString& user) const {
    return m_c
        .scalar(QStringLiteral("SELECT O.Num FROM Operation O WHERE ") + kVenteComptoir +
                    QStringLiteral(" AND O.Date_Op >= current_date AND O.Date_Op < current_date + 1 "
                                   "ORDER BY O.Date_Op DESC, O.Num DESC LIMIT 1"),
                {{"u", user}})
        .toInt();
}

int TVenteComptoir::VenteEnAttente(const QString& user) const {
    return m_c
        .scalar(QStringLiteral("SELECT O.Num FROM Operation O WHERE ") + kVenteComptoir +
                    QStringLiteral(" ORDER BY O.Date_Op DESC NULLS LAST, O.Num DESC LIMIT 1"),
                {{"u", user}})
        .toInt();
}

void TVenteComptoir::Preparer(int num, bool garderCarte) {
    // Only an open sale is touched: a validated one keeps its client and its date.
    m_c.exec(QStringLiteral(
                 "UPDATE Operation O SET Code = CASE WHEN :g AND EXISTS (SELECT 1 FROM Fidelite_Carte K "
                 "WHERE K.Code = O.Code AND K.Active = 1) THEN O.Code ELSE -2 END, "
                 "Date_Op = localtimestamp(0) "
                 "WHERE O.F_C = 'C' AND O.Op = 'F' AND O.Num = :n AND coalesce(O.Valide, 0) = 0"),
             {{"g", garderCarte}, {"n", num}});
}

int TVenteComptoir::Ouvrir(const QString& user, const std::function<int()>& creer, bool garderCarte) {
    int num = VenteDuJour(user);
    if (num <= 0) num = creer();
    Preparer(num, garderCarte);
    return num;
}

int TVenteComptoir::Suivante(const QString& user, const std::function<int()>& creer) {
    int num = VenteEnAttente(user);
    if (num <= 0) num = creer();
    Preparer(num, false);
    return num;
}

QString TVenteComptoir::ColonnePrix(const QString& categorie) {
    const int n = data::Num_Prix(categorie);
    if (n < 1 || n > 10)
        throw db::DbError(
            QStringLiteral("La catégorie du client comptoir (« %1 ») ne désigne aucune colonne de "
                           "prix (Prix_01 à Prix_10) : corrigez-la dans la fiche du client.")
                .arg(categorie.trimmed()));
    return QStringLiteral("Prix_%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString TVenteComptoir::Categorie() const {
    return m_c
        .scalar(QStringLiteral("SELECT Categorie FROM Fournisseur_Client WHERE F_C = 'C' AND Code = -2"))
        .toString();
}

QString TVenteComptoir::ColonnePrix() const {
    return ColonnePrix(Categorie());
}

VerificationComptoir TVenteComptoir::Verifier(int num, bool valide) const {
    VerificationComptoir v;
    // One read: the line count, the first invalid quantity, a zero line not posted,
    // the first line asking more than its article's stock.
    const db::Result r = m_c.exec(
        QStringLiteral(
            "SELECT (SELECT count(*) FROM Operation_Lig L WHERE L.F_C = 'C' AND L.Op = 'F' AND L.Num = :n), "
            "(SELECT L.Ref FROM Operation_Lig L WHERE L.F_C = 'C' AND L.Op = 'F' AND L.Num = :n AND "
            "(L.Qte IS NULL OR L.Qte <= 0) ORDER BY L.Num_Achat_Vente, L.Ref LIMIT 1), "
            "(SELECT L.Ref FROM Operation_Lig L WHERE L.F_C = 'C' AND L.Op = 'F' AND L.Num = :n AND "
            "L.Qte = 0 AND coalesce(L.Stocker, 0) = 0 LIMIT 1), "
            "(SELECT L.Ref FROM Operation_Lig L JOIN Article A ON A.Ref = L.Ref WHERE L.F_C = 'C' AND "
            "L.Op = 'F' AND L.Num = :n AND coalesce(L.Stocker, 0) = 0 AND A.Qte < L.Qte "
            "ORDER BY L.Date_CR, L.Ref LIMIT 1)"),
        {{"n", num}});
    if (r.value(0, 0).toInt() == 0) {
        v.refus = RefusComptoir::SansLigne;
        return v;
    }
    if (!valide && !r.value(0, 1).isNull()) {
        v.refus = RefusComptoir::QteInvalide;
        v.ref = r.value(0, 1).toString();
        v.message = MsgQteInvalide() + v.ref;
        return v;
    }
    if (!r.value(0, 2).isNull()) {
        v.refus = RefusComptoir::QteZeroNonStocke;
        v.ref = r.value(0, 2).toString();
        return v;
    }
    if (!valide && !r.value(0, 3).isNull()) {
        v.refus = RefusComptoir::QteStock;
        v.ref = r.value(0, 3).toString();
        v.message = MsgErreurQte();
    }
    return v;
}

bool TVenteComptoir::SupprimerSiVide(int num) {
    bool supprime = false;
    db::runTransaction(m_c, [&] {
        supprime = m_c.exec(QStringLiteral(
                                "DELETE FROM Operation o WHERE o.F_C = 'C' AND o.Op = 'F' AND o.Num = :n AND "
                                "coalesce(o.Valide, 0) = 0 AND NOT EXISTS (SELECT 1 FROM Operation_Lig l "
                                "WHERE l.F_C = o.F_C AND l.Op = o.Op AND l.Num = o.Num) RETURNING 1"),
                            {{"n", num}})
                       .rowCount() > 0;
    });
    return supprime;
}

} // namespace korvel::documents
