#include "catalogue/U_Fournisseur_Article_Regles.h"
#include "data/U_SmartSearch.h"

namespace korvel::catalogue {

namespace {

// The matched article: the mapped reference, else the supplier's own.
const QString Jointure = QStringLiteral(
    "LEFT JOIN Article A ON A.Ref = CASE WHEN coalesce(btrim(FA.Ref::text), '') <> '' THEN FA.Ref "
    "ELSE FA.Ref_Four END ");

// Every word in the joined text; the first begins it unless the text begins with a separator.
db::QueryPart mots(const QString& recherche, const QString& texte) {
    bool ancre = false;
    const QVector<data::TSearchTerm> termes = data::SplitTerms(recherche, &ancre);
    db::QueryPart q;
    QStringList w;
    for (int i = 0; i < termes.size(); ++i) {
        const QString p = QStringLiteral("fa%1").arg(i + 1);
        w << QStringLiteral("lower(") + texte + QStringLiteral(") LIKE lower(:") + p + QLatin1Char(')');
        const QString mot = data::EscapeLike(termes[i].Word);
        q.params.append({p, (i == 0 && ancre ? QString() : QStringLiteral("%")) + mot + QLatin1Char('%')});
    }
    q.sql = w.join(QStringLiteral(" AND "));
    return q;
}

QString colonnes() {
    return QStringLiteral(
        "FA.F_C, FA.Code, FA.Date_Arivage, FA.Ref_Four, FA.Ref AS Ref1, FA.Designation_Four, FA.Marque_Four, "
        "FA.Qte_Four, FA.Prix_Achat_Four, FA.Ref_OR_Four, A.Ref AS Ref2, A.Ref, A.Designation, A.Ref_OR, "
        "A.Marque, "
        "A.Qte AS Qte_Stock, A.Prix_Achat AS Prix_Achat_Stock ");
}

} // namespace

db::QueryPart TFournisseur_Article::SqlTous(const QString& recherche, qint64 top, bool stockNull) {
    // Blank article columns, so that the supplier's own texts still match.
    const db::QueryPart m = mots(
        recherche, QStringLiteral("coalesce(FA.Designation_Four::text, '') || ' ' || "
                                  "coalesce(A.Designation::text, '') || ' ' || "
                                  "coalesce(FA.Ref_Four::text, '') || ' ' || coalesce(A.Ref::text, '')"));
    QStringList w;
    if (!m.sql.isEmpty()) w << m.sql;
    if (!stockNull) w << QStringLiteral("A.Qte > 0");
    db::QueryPart q;
    q.sql = QStringLiteral("SELECT ") + colonnes() +
            QStringLiteral(", FC.Nom AS Fournisseur FROM Fournisseur_Article FA ") + Jointure +
            QStringLiteral("LEFT JOIN Fournisseur_Client FC ON FC.F_C = FA.F_C AND FC.Code = FA.Code ") +
            (w.isEmpty() ? QString() : QStringLiteral("WHERE ") + w.join(QStringLiteral(" AND "))) +
            QStringLiteral(" ORDER BY FA.Date_CR DESC, FA.Ref_Four LIMIT ") +
            QString::number(qMax<qint64>(top, 0));
    q.params = m.params;
    return q;
}

db::QueryPart TFournisseur_Article::SqlFacture_1(const QString& recherche, bool stockNull) {
    // Without a matched article the joined text is null and never matches a word.
    const db::QueryPart m =
        mots(recherche, QStringLiteral("(FA.Designation_Four::text || ' ' || A.Designation::text "
                                       "|| ' ' || FA.Ref_Four::text || ' ' || A.Ref::text)"));
    QStringList w{QStringLiteral("FA.F_C = :F_C"), QStringLiteral("FA.Code = :Code")};
    if (!m.sql.isEmpty()) w << m.sql;
    if (!stockNull) w << QStringLiteral("A.Qte > 0");
    db::QueryPart q;
    q.sql = QStringLiteral("SELECT ") + colonnes() + QStringLiteral("FROM Fournisseur_Article FA ") +
            Jointure + QStringLiteral("WHERE ") + w.join(QStringLiteral(" AND ")) +
            QStringLiteral(" ORDER BY FA.Ref_Four");
    q.params = m.params;
    return q;
}

void TFournisseur_Article::Associer(db::Connection& c, const QString& f_c, int code, const QString& refFour,
                                    const QString& ref) {
    c.exec(QStringLiteral(
               "UPDATE Fournisseur_Article SET Ref = :r WHERE F_C = :f AND Code = :c AND Ref_Four = :rf"),
           {{QStringLiteral("r"), ref.trimmed().isEmpty() ? QVariant() : QVariant(ref.trimmed().toUpper())},
            {QStringLiteral("f"), f_c},
            {QStringLiteral("c"), code},
            {QStringLiteral("rf"), refFour}});
}

void TFournisseur_Article::EcrireQte(db::Connection& c, const QString& f_c, int code, const QString& refFour,
                                     const Money& qte) {
    c.exec(
        QStringLiteral(
            "UPDATE Fournisseur_Article SET Qte_Four = :q WHERE F_C = :f AND Code = :c AND Ref_Four = :rf"),
        {{QStringLiteral("q"), QVariant::fromValue(qte)},
         {QStringLiteral("f"), f_c},
         {QStringLiteral("c"), code},
         {QStringLiteral("rf"), refFour}});
}

void TFournisseur_Article::Charger(db::Connection& c, const QString& f_c, int code, const QString& refFour,
                                   const QString& designation, const QString& marque, const Money& qte,
                                   const Money& prix, const QString& refOR, const QDate& date,
                                   const QString& utilisateur) {
    c.exec(QStringLiteral("SELECT P_Fournisseur_Article_Charger(:f, :c, :rf, :d, :m, :q, :p, :o, :dt, :u)"),
           {{QStringLiteral("f"), f_c},
            {QStringLiteral("c"), code},
            {QStringLiteral("rf"), refFour},
            {QStringLiteral("d"), designation},
            {QStringLiteral("m"), marque},
            {QStringLiteral("q"), QVariant::fromValue(qte)},
            {QStringLiteral("p"), QVariant::fromValue(prix)},
            {QStringLiteral("o"), refOR},
            {QStringLiteral("dt"), date.isValid() ? QVariant(date) : QVariant()},
            {QStringLiteral("u"), utilisateur}});
}

qint64 TFournisseur_Article::Vider(db::Connection& c, const QString& f_c, int code) {
    return c
        .exec(QStringLiteral("DELETE FROM Fournisseur_Article WHERE F_C = :f AND Code = :c"),
              {{QStringLiteral("f"), f_c}, {QStringLiteral("c"), code}})
        .affectedRows();
}

QString TFournisseur_Article::SqlArticle_OR() {
    return QStringLiteral("SELECT Ref, Marque, Prix_Achat, Qte FROM Article "
                          "WHERE btrim(Ref_OR::text) <> '' AND Ref_OR = :Ref_OR ORDER BY Ref");
}

QString TFournisseur_Article::SqlFF() {
    return QStringLiteral(
        "SELECT O.Date_Op AS Date, FC.Nom AS Fournisseur, L.Prix_Achat, L.Qte FROM Operation O "
        "JOIN Operation_Lig L ON L.F_C = O.F_C AND L.Op = O.Op AND L.Num = O.Num "
        "LEFT JOIN Fournisseur_Client FC ON FC.F_C = O.F_C AND FC.Code = O.Code "
        "WHERE O.F_C = 'F' AND O.Op = 'F' AND L.Ref = :Ref ORDER BY O.Date_Op DESC, O.Num DESC");
}

QString TFournisseur_Article::SqlCF() {
    return QStringLiteral(
        "SELECT O.Date_Op AS Date, FC.Nom AS Client, L.Qte FROM Operation O "
        "JOIN Operation_Lig L ON L.F_C = O.F_C AND L.Op = O.Op AND L.Num = O.Num "
        "LEFT JOIN Fournisseur_Client FC ON FC.F_C = O.F_C AND FC.Code = O.Code "
        "WHERE O.F_C = 'C' AND O.Op = 'F' AND L.Ref = :Ref ORDER BY O.Date_Op DESC, O.Num DESC");
}

QString TFournisseur_Article::SqlCommande_Existe() {
    return QStringLiteral("SELECT L.Num, L.Ref, L.Qte FROM Operation_Lig L "
                          "WHERE L.F_C = 'F' AND L.Op = 'C' AND L.Ref = :Ref");
}

} // namespace korvel::catalogue
