#include "catalogue/U_Liste_Inventaire_Regles.h"
#include "data/U_Nombres.h"
#include "platform/db/Retry.h"
#include "platform/db/Transaction.h"
#include "platform/report/DisplayFormat.h"

namespace korvel::catalogue {

namespace {

const QString ColonnesArticle = QStringLiteral(
    "A.Ref, A.Designation, A.Marque, A.Famille, A.Ref_OR, A.Ref_OX, A.Ref_OB, A.Classe, A.Code_Barre, A.Qte, "
    "A.Qte_Min, A.Prix_Achat, A.Prix_01, A.Prix_02, A.Prix_03, A.Prix_04, A.Prix_05, A.Prix_06, A.Prix_07, "
    "A.Prix_08, A.Prix_09, A.Prix_10, A.Rayon, A.Bloque, A.Prix_Fixe, A.Qte_Vente_Max, A.Poid");

// The lines of a row of A in the inventory :Datep.
QString lignes(bool lots) {
    QString s = QStringLiteral(
        "FROM Liste_Inventaire_Lig L WHERE L.Ref = A.Ref AND L.Datep = CAST(:Datep AS timestamp)");
    if (lots)
        s += QStringLiteral(" AND L.N_Lot = A.N_Lot AND L.Peremp = A.Peremp AND L.Prix_Achat = A.Prix_Achat "
                            "AND L.Taxe_tva = A.Taxe_tva");
    return s;
}

// Its counted line's reference, NULL when not counted.
QString ligne(bool lots) {
    return QStringLiteral("SELECT min(L.Ref::text) ") + lignes(lots);
}

QString source(bool lots) {
    if (!lots) return QStringLiteral("Article A");
    // One row per lot: stock, cost and lot key from the lot, the rest from the article.
    return QStringLiteral(
        "(SELECT l.Ref, a.Designation, a.Marque, a.Famille, a.Ref_OR, a.Ref_OX, a.Ref_OB, a.Classe, "
        "a.Code_Barre, l.Qte, a.Qte_Min, l.Prix_Achat, a.Prix_01, a.Prix_02, a.Prix_03, a.Prix_04, "
        "a.Prix_05, "
        "a.Prix_06, a.Prix_07, a.Prix_08, a.Prix_09, a.Prix_10, a.Rayon, a.Bloque, a.Prix_Fixe, "
        "a.Qte_Vente_Max, a.Poid, l.N_Lot, l.Peremp, l.Taxe_tva "
        "FROM Article_Lot l JOIN Article a ON a.Ref = l.Ref) AS A");
}

QString select(bool lots) {
    QString cols = ColonnesArticle;
    if (lots) cols += QStringLiteral(", A.N_Lot, A.Peremp, A.Taxe_tva");
    return QStringLiteral("SELECT ") + cols + QStringLiteral(", CAST(:Datep AS timestamp) AS Datep, (") +
           ligne(lots) + QStringLiteral(") AS Ref_1 FROM ") + source(lots);
}

} // namespace

QString TInventaire::SqlListe() {
    return QStringLiteral(
        "SELECT I.*, coalesce(I.Total_Inventaire, 0) - coalesce(I.Total_Stock, 0) AS Ecart_Valeur "
        "FROM Liste_Inventaire I ORDER BY I.Datep");
}

QString TInventaire::SqlLignes() {
    return QStringLiteral(
        "SELECT L.Datep, L.Ref, L.N_Lot, L.Peremp, L.Prix_Achat, L.Taxe_tva, L.Qte_Stock, L.Qte_Inventaire, "
        "A.Designation, A.Marque, A.Rayon, "
        "coalesce(L.Qte_Inventaire, 0) - coalesce(L.Qte_Stock, 0) AS Ecart_Qte, "
        "CAST((coalesce(L.Qte_Inventaire, 0) - coalesce(L.Qte_Stock, 0)) * L.Prix_Achat AS numeric(19,4)) AS "
        "Ecart_Valeur, "
        "CAST(coalesce(L.Qte_Inventaire, 0) * L.Prix_Achat AS numeric(19,4)) AS Total_Inventaire, "
        "CAST(coalesce(L.Qte_Stock, 0) * L.Prix_Achat AS numeric(19,4)) AS Total_Stock "
        "FROM Liste_Inventaire_Lig L JOIN Article A ON A.Ref = L.Ref "
        "WHERE L.Datep = CAST(:Datep AS timestamp) ORDER BY A.Designation, L.Ref, L.Peremp, L.N_Lot");
}

QString TInventaire::SqlArticle(bool lots) {
    return select(lots);
}

QString TInventaire::SqlArticleNonInv(bool lots) {
    return select(lots) + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 ") + lignes(lots) +
           QStringLiteral(") AND A.Qte <> 0 ORDER BY A.Designation LIMIT 99999999");
}

QString TInventaire::SqlStats() {
    return QStringLiteral("SELECT COUNT(*) AS Nb, coalesce(SUM(Qte_Inventaire * Prix_Achat), 0) AS Val_Inv, "
                          "coalesce(SUM(Qte_Stock * Prix_Achat), 0) AS Val_Stock FROM Liste_Inventaire_Lig "
                          "WHERE Datep = CAST(:D AS timestamp)");
}

std::optional<Money> TInventaire::Quantite(const QString& texte) {
    QString t = texte.trimmed();
    if (t.isEmpty()) return Money();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Money::tryParse(t);
}

QString TInventaire::TexteStats(int nb, const Money& inv, const Money& stock) {
    const QString f = data::AdjustFormatForDecimals(QStringLiteral("#,##0.00"));
    auto fmt = [&f](const Money& m) { return report::formatFloat(f, m.toDouble()); };
    return QStringLiteral("Articles : %1   |   Inventaire : %2   |   Stock : %3   |   Écart : %4")
        .arg(nb)
        .arg(fmt(inv), fmt(stock), fmt(inv - stock));
}

TInventaire::Nouvel TInventaire::NouvelInventaire(db::Connection& c) {
    Nouvel n;
    db::runTransaction(c, [&] {
        const db::Result r = c.exec(QStringLiteral("SELECT * FROM P_Inventaire_Nouvel()"));
        n.Datep = r.value(0, QStringLiteral("datep")).toDateTime();
        n.Description = r.value(0, QStringLiteral("description")).toString();
        n.cree = r.value(0, QStringLiteral("cree")).toBool();
    });
    return n;
}

QString TInventaire::MessageDejaOuvert(const QString& description) {
    return QStringLiteral("Clôturez le dernier inventaire \" ") + description + QStringLiteral(" \"");
}

void TInventaire::Saisie(db::Connection& c, bool lots, const QDateTime& datep, const TLotInventaire& lot,
                         const Money& qte, bool edite, const Money& prixAchatLigne,
                         const QString& utilisateur) {
    db::runTransaction(c, [&] {
        if (lots)
            c.exec(QStringLiteral("SELECT P_Inventaire_Saisie_Lot(:d, :r, :n, :p, :a, :t, :q, :u)"),
                   {{QStringLiteral("d"), datep},
                    {QStringLiteral("r"), lot.Ref},
                    {QStringLiteral("n"), lot.N_Lot},
                    {QStringLiteral("p"), lot.Peremp},
                    {QStringLiteral("a"), QVariant::fromValue(lot.Prix_Achat)},
                    {QStringLiteral("t"), QVariant::fromValue(lot.Taxe_tva)},
                    {QStringLiteral("q"), QVariant::fromValue(qte)},
                    {QStringLiteral("u"), utilisateur}});
        else
            c.exec(QStringLiteral("SELECT P_Inventaire_Saisie(:d, :r, :q, :e, :a, :u)"),
                   {{QStringLiteral("d"), datep},
                    {QStringLiteral("r"), lot.Ref},
                    {QStringLiteral("q"), QVariant::fromValue(qte)},
                    {QStringLiteral("e"), edite ? 1 : 0},
                    {QStringLiteral("a"), QVariant::fromValue(prixAchatLigne)},
                    {QStringLiteral("u"), utilisateur}});
    });
}

void TInventaire::EcrirePrix(db::Connection& c, const QString& ref, const TPrixInventaire& prix,
                             bool modifierPrixAchat, bool modifierLesPrix) {
    QStringList sets;
    db::Params p{{QStringLiteral("Ref"), ref}};
    if (modifierPrixAchat && prix.Prix_Achat) {
        sets << QStringLiteral("Prix_Achat = :PA");
        p.append({QStringLiteral("PA"), QVariant::fromValue(*prix.Prix_Achat)});
    }
    if (modifierLesPrix)
        for (int i = 0; i < 10; ++i)
            if (prix.Prix[i]) {
                // The column names come from this fixed loop, never from data.
                const QString n = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
                sets << QStringLiteral("Prix_") + n + QStringLiteral(" = :P") + n;
                p.append({QStringLiteral("P") + n, QVariant::fromValue(*prix.Prix[i])});
            }
    if (sets.isEmpty()) return;
    c.exec(QStringLiteral("UPDATE Article SET ") + sets.join(QStringLiteral(", ")) +
               QStringLiteral(" WHERE Ref = :Ref"),
           p);
}

TInventaire::NonComptes TInventaire::NonComptesCloture(db::Connection& c, bool lots, const QDateTime& datep) {
    // The same rows the closing finds: stock other than 0 and no line in the inventory. A lot
    // without a price of its own ("_") is worth the article's.
    const QString sql =
        lots ? QStringLiteral(
                   "SELECT count(DISTINCT l.Ref) AS Nb, "
                   "CAST(coalesce(sum(l.Qte * coalesce(nullif(l.Prix_Achat, 0), a.Prix_Achat, 0)), 0) "
                   "AS numeric(19,4)) AS Val FROM Article_Lot l "
                   "JOIN Article a ON a.Ref = l.Ref WHERE coalesce(l.Qte, 0) <> 0 AND NOT EXISTS "
                   "(SELECT 1 FROM Liste_Inventaire_Lig i WHERE i.Datep = CAST(:D AS timestamp) AND i.Ref = "
                   "l.Ref AND i.N_Lot = l.N_Lot AND i.Peremp = l.Peremp AND i.Prix_Achat = l.Prix_Achat AND "
                   "i.Taxe_tva = l.Taxe_tva)")
             : QStringLiteral(
                   "SELECT count(*) AS Nb, CAST(coalesce(sum(a.Qte * coalesce(a.Prix_Achat, 0)), 0) AS "
                   "numeric(19,4)) AS Val FROM Article a WHERE coalesce(a.Qte, 0) <> 0 AND NOT EXISTS "
                   "(SELECT 1 FROM Liste_Inventaire_Lig i WHERE i.Datep = CAST(:D AS timestamp) AND i.Ref = "
                   "a.Ref)");
    const db::Result r = c.exec(sql, {{QStringLiteral("D"), datep}});
    NonComptes n;
    n.nb = r.value(0, QStringLiteral("Nb")).toInt();
    n.valeur = Money::fromVariant(r.value(0, QStringLiteral("Val")));
    return n;
}

QString TInventaire::MessageCloture(const NonComptes& n) {
    const QString question = QStringLiteral("Confirmez la clôture de l'inventaire ?");
    if (n.nb == 0) return QStringLiteral("Tous les articles en stock ont été comptés.\n\n") + question;
    const QString valeur =
        report::formatFloat(data::AdjustFormatForDecimals(QStringLiteral("#,##0.00")), n.valeur.toDouble());
    const QString etat =
        n.nb == 1
            ? QStringLiteral("1 article en stock n'a pas été compté (valeur : %1) : son stock sera mis à 0.")
                  .arg(valeur)
            : QStringLiteral("%1 articles en stock n'ont pas été comptés (valeur : %2) : leur stock sera "
                             "mis à 0.")
                  .arg(n.nb)
                  .arg(valeur);
    return etat + QStringLiteral("\n\n") + question;
}

void TInventaire::Cloturer(db::Connection& c, bool lots, const QString& utilisateur) {
    db::runTransaction(c, [&] {
        c.exec(lots ? QStringLiteral("SELECT P_Inventaire_Cloture_Lot_Trace(:u)")
                    : QStringLiteral("SELECT P_Inventaire_Cloture(:u)"),
               {{QStringLiteral("u"), utilisateur}});
    });
}

bool TInventaire::Supprimer(db::Connection& c, const QDateTime& datep) {
    const db::Result r =
        c.exec(QStringLiteral("DELETE FROM Liste_Inventaire WHERE Datep = :D AND coalesce(Cloture, 0) = 0"),
               {{QStringLiteral("D"), datep}});
    return r.affectedRows() > 0;
}

} // namespace korvel::catalogue
