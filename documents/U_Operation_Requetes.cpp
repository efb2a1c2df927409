#include "documents/U_Operation_Requetes.h"
#include <QChar>
#include <QString>
#include <initializer_list>

namespace korvel::documents::Requetes {

namespace {

using M = TOpMode;

bool estRetour(TOpMode m) {
    return m == M::omCA || m == M::omFA;
}

QString prix(const QString& alias) {
    QStringList p;
    for (int i = 1; i <= 10; ++i)
        p << QStringLiteral("%1.Prix_%2").arg(alias).arg(i, 2, 10, QLatin1Char('0'));
    return p.join(QStringLiteral(", "));
}

QString bloques(const QString& alias) {
    return QStringLiteral("%1.Bloque_1, %1.Bloque_2, %1.Bloque_3, %1.Bloque_4").arg(alias);
}

// The lot condition of the returned and sold quantities, on the subquery's alias.
QString condLot(bool on, const QString& alias) {
    return on ? QStringLiteral(" and %1.N_Lot=A.N_Lot and %1.Peremp=A.Peremp").arg(alias) : QString();
}

// What the side still has to deliver or receive of an article: its unvalidated
// invoice lines and its validated order lines.
QString enAttente(const QString& side, const QString& ref) {
    return QStringLiteral("(SELECT coalesce(sum(P.Qte), 0) FROM Operation_Lig P WHERE P.Ref = %2 "
                          "AND P.F_C = %1 AND ((P.Op = 'F' AND coalesce(P.Stocker, 0) = 0) "
                          "OR (P.Op = 'C' AND P.Stocker = 1)))")
        .arg(side, ref);
}

// Returned quantity of the line's article from this document (origin = this Num).
QString qteRetourDocument(const QString& alias, bool lot) {
    return QStringLiteral("(SELECT sum(%1.Qte) FROM Operation_Lig %1 WHERE %1.Ref=A.Ref%2 and %1.F_C = A.F_C "
                          "AND %1.Op = 'A' AND %1.Stocker = 1 AND %1.Num_Achat_Vente = A.Num) AS Qte_Retour")
        .arg(alias, condLot(lot, alias));
}

// Returned quantity of the line's article from the line's own origin invoice.
QString qteRetourOrigine(bool lot) {
    return QStringLiteral("(SELECT sum(C.Qte) FROM Operation_Lig C WHERE C.Ref=A.Ref%1 and C.F_C = A.F_C "
                          "AND C.Op = 'A' AND C.Stocker = 1 AND C.Num_Achat_Vente = A.Num_Achat_Vente) "
                          "AS Qte_Retour")
        .arg(condLot(lot, QStringLiteral("C")));
}

QString qteNonValide(bool rapide) {
    const QString somme = enAttente(QStringLiteral("A.F_C"), QStringLiteral("A.Ref"));
    return rapide ? QStringLiteral("CASE WHEN :Rapide1::text = '1' THEN 0.00 ELSE %1 END AS Qte_Non_Valide")
                        .arg(somme)
                  : somme + QStringLiteral(" AS Qte_Non_Valide");
}

QString qteStockLot(bool lot) {
    return lot ? QStringLiteral(
                     "(SELECT sum(T.Qte) FROM Article_Lot T WHERE T.Ref=A.Ref AND T.N_Lot=A.N_Lot "
                     "AND T.Peremp=A.Peremp AND T.Prix_Achat=A.Prix_Achat AND T.Taxe_tva=A.Taxe_tva) "
                     "AS Qte_Stock_Lot")
               : QString();
}

const QString kStockAV = QStringLiteral("CASE WHEN B.Qte - A.Qte < 0 THEN -1 ELSE 1 END AS Stock_AV");
const QString kBenefice = QStringLiteral("(A.Total_Vente - A.Total_Achat) AS Benefice");
const QString kPrixVenteR = QStringLiteral(
    "(A.Prix_Vente * (1 - H.Remise / (H.Total_Vente + 0.000001)))::numeric(19,4) AS Prix_Vente_R");
const QString kEntete =
    QStringLiteral(" JOIN Operation H ON H.F_C = A.F_C AND H.Op = A.Op AND H.Num = A.Num");
const QString kLigneDocument =
    QStringLiteral(" WHERE A.F_C = :F_C AND A.Op = :Op AND A.Num = :Num ORDER BY "
                   "A.Date_CR, A.Ref, A.N_Lot, A.Peremp, A.Prix_Achat, A.Taxe_tva");

QString lignes(QStringList colonnes, bool jointureExterne, bool avecEntete, bool lot) {
    if (lot) colonnes.prepend(qteStockLot(true));
    return QStringLiteral("SELECT A.*, B.Designation, B.Qte AS Qte_Stock, (B.Poid * A.Qte) AS Poid, ") +
           colonnes.join(QStringLiteral(", ")) + QStringLiteral(" FROM Operation_Lig A ") +
           (jointureExterne ? QStringLiteral("LEFT OUTER JOIN") : QStringLiteral("INNER JOIN")) +
           QStringLiteral(" Article B ON B.Ref = A.Ref") + (avecEntete ? kEntete : QString()) +
           kLigneDocument;
}

// The client invoice's columns; the quick-entry texts are the same over an inner join.
QString lignesCF(bool lot, bool jointureExterne, bool rapide) {
    return lignes({QStringLiteral("B.Marque, B.Prix_Fixe, B.Qte_Min, B.Qte_Vente_Max"),
                   qteRetourDocument(QStringLiteral("C"), lot), qteNonValide(rapide), kBenefice, kPrixVenteR},
                  jointureExterne, true, lot);
}

// The partner's balances come from the one definition of a partner's balance.
QString entete(const QString& alias, bool dernierVisite) {
    QString sql =
        QStringLiteral("SELECT %1.*, P.Nom, S.Nouveau_Solde, S.Ancien_Solde, S.Total_Dette, S.Total_G")
            .arg(alias);
    if (dernierVisite)
        sql += QStringLiteral(", (SELECT (current_date - max(V.Date_Op)::date) FROM Operation V "
                              "WHERE V.F_C = %1.F_C AND V.Code = %1.Code AND V.Valide = 1)::integer "
                              "AS Dernier_Visite")
                   .arg(alias);
    sql +=
        QStringLiteral(" FROM Operation as %1 LEFT JOIN Fournisseur_Client P ON P.F_C = %1.F_C AND P.Code = "
                       "%1.Code CROSS JOIN LATERAL soldes_document(%1.F_C, %1.Op, %1.Num) S "
                       "WHERE %1.F_C = :F_C1 AND %1.Op = :Op1 AND %1.Num = :Num1")
            .arg(alias);
    return sql;
}

QString colonnesArticle(bool avecBloques, bool avecPrixDernier) {
    QString c =
        QStringLiteral("A.Ref, A.Designation, A.Marque, A.Famille, A.Ref_OR, A.Ref_OX, A.Ref_OB, A.Classe, "
                       "A.Code_Barre, A.Qte, A.Qte_Min, A.Prix_Achat, ") +
        prix(QStringLiteral("A")) +
        QStringLiteral(", A.Rayon, A.Bloque, A.Prix_Fixe, A.Qte_Vente_Max, A.Poid");
    if (avecBloques) c += QStringLiteral(", ") + bloques(QStringLiteral("A"));
    if (avecPrixDernier) c += QStringLiteral(", A.Prix_Dernier, A.Prix_CMUP");
    return c;
}

// Client kinds: the two pending sums once per listed article.
QString baseArticleClient(bool avecPrixDernier) {
    return QStringLiteral("SELECT ") + colonnesArticle(true, avecPrixDernier) +
           QStringLiteral(", coalesce(Q.Qte_C_FC, 0) AS Qte_C_FC, coalesce(Q.Qte_F_FC, 0) AS Qte_F_FC "
                          "FROM Article A LEFT JOIN LATERAL (SELECT sum(P.Qte) FILTER (WHERE P.F_C = 'C') AS "
                          "Qte_C_FC, sum(P.Qte) FILTER (WHERE P.F_C = 'F') AS Qte_F_FC FROM Operation_Lig P "
                          "WHERE P.Ref = A.Ref AND ((P.Op = 'F' AND coalesce(P.Stocker, 0) = 0) OR "
                          "(P.Op = 'C' AND P.Stocker = 1))) Q ON true");
}

QString baseArticleFournisseur() {
    return QStringLiteral("SELECT ") + colonnesArticle(false, false) + QStringLiteral(", ") +
           enAttente(QStringLiteral("'C'"), QStringLiteral("A.Ref")) + QStringLiteral(" AS Qte_C_FC, ") +
           enAttente(QStringLiteral("'F'"), QStringLiteral("A.Ref")) +
           QStringLiteral(" AS Qte_F_FC FROM Article A");
}

// Lines of the partner's validated invoices of a side, each with what came back of it
// (per lot: a line names its lot).
QString lignesFactures(bool client, bool retourNul) {
    const QString side = client ? QStringLiteral("'C'") : QStringLiteral("'F'");
    QString retour =
        QStringLiteral("(SELECT sum(G.Qte) FROM Operation_Lig G WHERE G.Ref=A.Ref and G.N_Lot=A.N_Lot "
                       "and G.Peremp=A.Peremp and G.F_C = %1 AND G.Op = 'A' AND G.Stocker = 1 "
                       "AND G.Num_Achat_Vente = H.Num)")
            .arg(side);
    if (retourNul) retour = QStringLiteral("coalesce(%1, 0)::numeric(19,4)").arg(retour);
    QString sql =
        QStringLiteral("SELECT H.Code, A.Ref, B.Designation, B.Marque, B.Famille, B.Classe, B.Ref_OR, "
                       "B.Ref_OX, B.Ref_OB, B.Code_Barre, ");
    if (client)
        sql += QStringLiteral("A.Qte, ") + prix(QStringLiteral("A")) +
               QStringLiteral(", A.Prix_Vente, A.Rayon, A.Prix_Achat, H.Date_Op AS Date_Facture, "
                              "H.Num AS Num_Facture_Vente, H.Num_Fact, B.Qte AS Qte_Stock, ");
    else
        sql += QStringLiteral("B.Qte AS Qte_Stock, A.Prix_Achat, ") + prix(QStringLiteral("A")) +
               QStringLiteral(", A.Qte, H.Date_Op AS Date_Facture, H.Num AS Num_Facture_Achat, H.Num_Fact, ");
    sql += QStringLiteral("A.N_Lot, A.Peremp, A.Taxe_tva, ") + retour +
           QStringLiteral(
               " AS Qte_Retour FROM Operation_Lig A JOIN Operation H ON H.F_C = A.F_C AND H.Op = A.Op "
               "AND H.Num = A.Num JOIN Article B ON B.Ref = A.Ref WHERE A.F_C = %1 AND A.Op = 'F' "
               "AND A.Stocker = 1 AND H.Code = :Code")
               .arg(side);
    if (!client) sql += QStringLiteral(" AND B.Qte > 0");
    return sql;
}

TLienRequete lien(const QString& maitre, const QString& champs) {
    return {maitre, champs, false};
}

TLienRequete detache() {
    return {QString(), QString(), true};
}

bool parmi(TOpMode m, std::initializer_list<TOpMode> l) {
    for (TOpMode x : l)
        if (x == m) return true;
    return false;
}

} // namespace

const QStringList& Noms() {
    static const QStringList n = {QStringLiteral("Operation"),
                                  QStringLiteral("Operation_Lig"),
                                  QStringLiteral("Rapide"),
                                  QStringLiteral("Non_Rapide"),
                                  QStringLiteral("Fournisseur_Client"),
                                  QStringLiteral("Article"),
                                  QStringLiteral("Q_Rech"),
                                  QStringLiteral("Article_OR"),
                                  QStringLiteral("Article_OR_C"),
                                  QStringLiteral("Article_Lot"),
                                  QStringLiteral("Ref_OB"),
                                  QStringLiteral("Photo"),
                                  QStringLiteral("Dernier_Visite"),
                                  QStringLiteral("Max_Prix"),
                                  QStringLiteral("Commande_Existe"),
                                  QStringLiteral("Article_Prix_Qte"),
                                  QStringLiteral("Qte_D"),
                                  QStringLiteral("Operation_Modification"),
                                  QStringLiteral("Produit_Qte_Inf"),
                                  QStringLiteral("Commande_Article"),
                                  QStringLiteral("Del_ZERO"),
                                  QStringLiteral("Del_Commande_FC"),
                                  QStringLiteral("Max_CF"),
                                  QStringLiteral("Max_FF"),
                                  QStringLiteral("Max_CP"),
                                  QStringLiteral("Num_Annee_F"),
                                  QStringLiteral("Num_Annee"),
                                  QStringLiteral("Num_Annee_P"),
                                  QStringLiteral("Facture_Route"),
                                  QStringLiteral("Sites_Recherche"),
                                  QStringLiteral("mode_reglement")};
    return n;
}

QString Operation(TOpMode mode) {
    switch (mode) {
    case M::omCF:
        return entete(QStringLiteral("B1"), true);
    case M::omCA:
    case M::omFF:
    case M::omFA:
        return entete(QStringLiteral("B1"), false);
    default:
        return entete(QStringLiteral("A"), false);
    }
}

QString Operation_Lig(TOpMode mode, bool lot) {
    const QString retour = qteRetourDocument(QStringLiteral("C"), lot);
    switch (mode) {
    case M::omCF:
        return lignesCF(lot, true, true);
    case M::omCA:
        return lignes(
            {QStringLiteral("B.Prix_Fixe"), kStockAV, qteRetourOrigine(lot),
             QStringLiteral("(SELECT sum(C.Qte) FROM Operation_Lig C WHERE C.Ref=A.Ref%1 and C.F_C = 'C' "
                            "AND C.Op = 'F' AND C.Num = A.Num_Achat_Vente AND C.Stocker = 1) AS Qte_Vente")
                 .arg(condLot(lot, QStringLiteral("C"))),
             QStringLiteral("(SELECT F.Date_Op FROM Operation F WHERE F.F_C = 'C' AND F.Op = 'F' "
                            "AND F.Num = A.Num_Achat_Vente) AS Date_Achat")},
            false, false, lot);
    case M::omCC:
        return lignes({QStringLiteral("B.Marque, B.Prix_Fixe, B.Qte_Min, B.Qte_Vente_Max"), retour,
                       qteNonValide(false), kBenefice, kStockAV},
                      false, false, lot);
    case M::omCP:
        return lignes({QStringLiteral("B.Marque, B.Prix_Fixe, B.Qte_Min"), retour, qteNonValide(false),
                       kBenefice, kPrixVenteR, kStockAV},
                      false, true, lot);
    case M::omFF:
        return lignes({QStringLiteral("B.Marque, B.Qte_Vente_Max"),
                       qteRetourDocument(QStringLiteral("X"), false),
                       QStringLiteral("B.Prix_Achat AS Prix_Stock, B.Ref_OR, B.Bloque, B.Code_Barre")},
                      false, false, lot);
    case M::omFA:
        return lignes(
            {QStringLiteral("(SELECT sum(C.Qte) FROM Operation_Lig C WHERE C.Ref =A.Ref and C.F_C = A.F_C "
                            "AND C.Op = 'A' AND C.Stocker = 1 AND C.Num_Achat_Vente = A.Num_Achat_Vente) "
                            "AS Qte_Retour"),
             QStringLiteral("(SELECT sum(C.Qte) FROM Operation_Lig C WHERE C.Ref =A.Ref and C.F_C = 'F' "
                            "AND C.Op = 'F' AND C.Num = A.Num_Achat_Vente AND C.Stocker = 1) AS Qte_Achat")},
            false, false, lot);
    case M::omFC:
        return lignes({QStringLiteral("B.Marque"), qteRetourDocument(QStringLiteral("X"), false),
                       QStringLiteral("B.Ref_OR")},
                      false, false, lot);
    }
    return {};
}

QString Rapide(bool lot) {
    return lignesCF(lot, false, true);
}

QString Non_Rapide(bool lot) {
    return lignesCF(lot, false, false);
}

QString Fournisseur_Client(TOpMode mode) {
    const QString base =
        QStringLiteral("SELECT Code, Nom, F_C, (Code::text || '  ' || coalesce(Nom, '')) AS Code_Nom");
    const QString de = QStringLiteral(" FROM Fournisseur_Client WHERE F_C = :F_C1 ORDER BY ");
    switch (mode) {
    case M::omCF:
        return base +
               QStringLiteral(
                   ", Categorie, Adresse, Mobile, E_mail, Activite, N_RC, Code_Fiscal, N_Article, NIS, "
                   "Activite AS Activite_1, NIF, Tel, Solde_Max, Bloque") +
               de + QStringLiteral("Nom");
    case M::omCA:
        return base + de + QStringLiteral("Code");
    case M::omCC:
    case M::omCP:
        return base + QStringLiteral(", Categorie") + de + QStringLiteral("Nom");
    case M::omFF:
        return base +
               QStringLiteral(
                   ", Categorie, Adresse, Mobile, E_mail, Activite, N_RC, Code_Fiscal, N_Article, NIS, "
                   "NIF") +
               de + QStringLiteral("Nom");
    default:
        return base + de + QStringLiteral("Nom");
    }
}

QString Article(TOpMode mode) {
    const QString ordre = QStringLiteral(" ORDER BY A.Designation LIMIT :TOP_Ligne");
    switch (mode) {
    case M::omCF:
        return baseArticleClient(true) + ordre;
    case M::omCC:
    case M::omCP:
        return baseArticleClient(false) + ordre;
    case M::omFF:
    case M::omFC:
        return baseArticleFournisseur() + ordre;
    case M::omCA:
        return lignesFactures(true, false) + QStringLiteral(" ORDER BY H.Num DESC, A.Ref, A.N_Lot, A.Peremp");
    case M::omFA:
        return lignesFactures(false, false) +
               QStringLiteral(" ORDER BY H.Num DESC, A.Ref, A.N_Lot, A.Peremp");
    }
    return {};
}

QString Q_Rech(TOpMode mode) {
    // The search appends its WHERE and ORDER BY on the alias A and its own row limit.
    switch (mode) {
    case M::omCF:
        return baseArticleClient(true) + QStringLiteral(" /*FILTRE*/");
    case M::omCC:
    case M::omCP:
        return baseArticleClient(false);
    case M::omFF:
    case M::omFC:
        return baseArticleFournisseur();
    case M::omCA:
        return QStringLiteral("SELECT A.* FROM (SELECT X.* FROM (") + lignesFactures(true, true) +
               QStringLiteral(") X WHERE X.Qte_Retour < X.Qte) A");
    case M::omFA:
        return QStringLiteral("SELECT A.* FROM (") + lignesFactures(false, false) + QStringLiteral(") A");
    }
    return {};
}

QString Article_OR(TOpMode mode) {
    const bool bl = !(mode == M::omFF || mode == M::omFC);
    return QStringLiteral("SELECT ") + colonnesArticle(bl, false) +
           QStringLiteral(" FROM Article A WHERE A.Ref_OR = :Ref_OR AND coalesce(btrim(A.Ref_OR), '') <> '' "
                          "ORDER BY A.Designation");
}

QString Article_OR_C() {
    return Article_OR(M::omFC);
}

QString Article_Lot() {
    return QStringLiteral("SELECT * FROM V_Article_Lot_Prix WHERE Ref = :Ref AND Qte > 0 "
                          "ORDER BY Peremp, N_Lot, Prix_Achat, Taxe_tva");
}

QString Ref_OB(TOpMode mode) {
    if (mode == M::omCC || mode == M::omCP)
        return QStringLiteral("SELECT ") + colonnesArticle(true, false) +
               QStringLiteral(" FROM Article A WHERE A.Ref = :Ref_OB");
    return QStringLiteral("SELECT A.* FROM Article A WHERE A.Ref = :Ref_OB AND A.Qte > 0");
}

QString Photo() {
    return QStringLiteral(
        "SELECT Ref, Photo, Photo_1, Photo_2, Photo_3, Photo_4 FROM Article WHERE Ref = :Ref");
}

QString Dernier_Visite() {
    return QStringLiteral(
        "SELECT (current_date - max(Date_Op)::date)::integer AS Dernier_Visite FROM Operation "
        "WHERE Code = :Code AND F_C = :F_C");
}

QString Max_Prix() {
    return QStringLiteral(
        "SELECT L.Prix_Vente FROM Operation_Lig L JOIN Operation H ON H.F_C = L.F_C AND H.Op = L.Op "
        "AND H.Num = L.Num WHERE H.Code = :Code AND L.F_C = :F_C AND L.Op = 'F' AND L.Ref = :Ref1 "
        "AND L.Stocker = 1 ORDER BY L.Num DESC LIMIT 1");
}

QString Commande_Existe() {
    return QStringLiteral(
        "SELECT L.Qte FROM Operation_Lig L WHERE L.F_C = 'F' AND L.Op = 'C' AND L.Ref = :Ref");
}

QString Article_Prix_Qte() {
    return QStringLiteral(
        "SELECT * FROM Article_Prix_Qte WHERE Ref = :Ref AND :Qte1::numeric BETWEEN Qte_Min AND "
        "coalesce(Qte_Max, :Qte1::numeric) ORDER BY Qte_Min DESC");
}

QString Qte_D() {
    return QStringLiteral("SELECT ") + enAttente(QStringLiteral(":F_C"), QStringLiteral(":Ref")) +
           QStringLiteral(" AS Qte_Non_Valide");
}

QString Operation_Modification() {
    return QStringLiteral("SELECT * FROM Operation_Modification WHERE F_C = :F_C AND Op = :Op AND Num = :Num "
                          "ORDER BY date_modification");
}

QString Produit_Qte_Inf() {
    return QStringLiteral(
        "SELECT A.*, B.Designation, B.Qte AS Qte_Stock FROM Operation_Lig A JOIN Article B ON "
        "B.Ref = A.Ref WHERE A.F_C = :F_C AND A.Op = :Op AND A.Num = :Num "
        "AND coalesce(A.Stocker, 0) = 0 AND A.Qte > B.Qte");
}

QString Commande_Article() {
    return QStringLiteral("SELECT DISTINCT A.Ref FROM Operation_Lig A JOIN Article B ON B.Ref = A.Ref "
                          "WHERE A.F_C = :F_C AND A.Op = :Op AND A.Num = :Num AND B.Qte <= B.Qte_Min "
                          "AND NOT EXISTS (SELECT 1 FROM Operation_Lig F WHERE F.F_C = 'F' AND F.Op = 'C' "
                          "AND F.Ref = A.Ref)");
}

QString Del_ZERO() {
    return QStringLiteral(
        "DELETE FROM Operation_Lig WHERE F_C = :F_C AND Op = :Op AND Num = :Num AND Qte <= 0");
}

QString Del_Commande_FC() {
    return QStringLiteral("DELETE FROM Operation_Lig L USING Operation H WHERE H.F_C = L.F_C AND H.Op = L.Op "
                          "AND H.Num = L.Num AND L.F_C = 'F' AND L.Op = 'C' AND coalesce(H.Valide, 0) = 0 "
                          "AND L.Ref IN (SELECT D.Ref FROM Operation_Lig D WHERE D.F_C = :F_C AND D.Op = :Op "
                          "AND D.Num = :Num)");
}

QString Max_CF() {
    return QStringLiteral("SELECT coalesce(max(Num), 0) AS Num FROM Operation WHERE F_C = :F_C AND Op = 'F'");
}

QString Max_FF() {
    return Max_CF();
}

QString Max_CP() {
    return QStringLiteral("SELECT coalesce(max(Num), 0) AS Num FROM Operation WHERE F_C = :F_C AND Op = 'P'");
}

QString Num_Annee(const QString& op) {
    const QString o =
        op.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0 ? QStringLiteral("P") : QStringLiteral("F");
    // Five digits at least, as the numbering trigger writes Num_Fact.
    return QStringLiteral(
               "SELECT lpad(n::text, greatest(5, length(n::text)), '0') AS Num_Annee FROM (SELECT "
               "coalesce(max(Num_Annee), 0) + 1 AS n FROM Operation "
               "WHERE F_C = 'C' AND Op = '%1' AND Date_Op >= date_trunc('year', :Date_Op1::timestamp) "
               "AND Date_Op < date_trunc('year', :Date_Op1::timestamp) + interval '1 year') x")
        .arg(o);
}

QString Facture_Route() {
    return QStringLiteral("SELECT * FROM Facture_Route WHERE F_C = 'F' ORDER BY Annee, Num_Fact_Route");
}

QString Sites_Recherche() {
    return QStringLiteral("SELECT Name_Grid, Configuration FROM Sauvgarde_Grid WHERE Forme = 'Site' ORDER BY "
                          "Name_Grid");
}

const QStringList& ModesReglement() {
    static const QStringList m = {QStringLiteral("Espece"),
                                  QStringLiteral("Cheque"),
                                  QStringLiteral("Virement"),
                                  QStringLiteral("A Terme"),
                                  QStringLiteral("Versement Bancaire"),
                                  QStringLiteral("Espece_")};
    return m;
}

TRequeteEditeur Requete(TOpMode m, const QString& nom, bool lot) {
    const QString n = nom;
    auto is = [&](const char* s) { return n.compare(QLatin1String(s), Qt::CaseInsensitive) == 0; };
    const TLienRequete entete = lien(QStringLiteral("Operation"), QStringLiteral("F_C;Op;Num"));
    const bool horsVenteClient = parmi(m, {M::omCA, M::omFF, M::omFA, M::omFC});
    if (is("Operation")) return {QStringLiteral("Operation"), Operation(m), {}};
    if (is("Operation_Lig")) return {QStringLiteral("Operation_Lig"), Operation_Lig(m, lot), entete};
    if (is("Rapide")) return {QStringLiteral("Rapide"), Rapide(lot), {}};
    if (is("Non_Rapide")) return {QStringLiteral("Non_Rapide"), Non_Rapide(lot), {}};
    if (is("Fournisseur_Client")) return {QStringLiteral("Fournisseur_Client"), Fournisseur_Client(m), {}};
    if (is("Article"))
        return {QStringLiteral("Article"), Article(m),
                estRetour(m) ? lien(QStringLiteral("Operation"), QStringLiteral("Code")) : TLienRequete{}};
    if (is("Q_Rech"))
        return {QStringLiteral("Q_Rech"), Q_Rech(m),
                m == M::omFA ? lien(QStringLiteral("Operation"), QStringLiteral("Code")) : TLienRequete{}};
    if (is("Article_OR"))
        return {QStringLiteral("Article_OR"), Article_OR(m),
                estRetour(m) ? detache() : lien(QStringLiteral("Article"), QStringLiteral("Ref_OR"))};
    if (is("Article_OR_C"))
        return {QStringLiteral("Article_OR_C"), Article_OR_C(),
                m == M::omFC ? lien(QStringLiteral("Operation_Lig"), QStringLiteral("Ref_OR")) : detache()};
    if (is("Article_Lot")) {
        const bool grille = lot && parmi(m, {M::omCF, M::omCC, M::omCP, M::omFF, M::omFC});
        return {QStringLiteral("Article_Lot"), Article_Lot(),
                grille ? lien(QStringLiteral("Article"), QStringLiteral("Ref")) : TLienRequete{}};
    }
    if (is("Ref_OB"))
        return {QStringLiteral("Ref_OB"), Ref_OB(m),
                parmi(m, {M::omCA, M::omFF, M::omFA, M::omFC})
                    ? detache()
                    : lien(QStringLiteral("Article"), QStringLiteral("Ref_OB"))};
    if (is("Photo"))
        return {QStringLiteral("Photo"), Photo(),
                m == M::omFF ? lien(QStringLiteral("Article"), QStringLiteral("Ref")) : detache()};
    if (is("Dernier_Visite"))
        return {QStringLiteral("Dernier_Visite"), Dernier_Visite(),
                horsVenteClient ? detache() : lien(QStringLiteral("Operation"), QStringLiteral("Code;F_C"))};
    if (is("Max_Prix"))
        return {QStringLiteral("Max_Prix"), Max_Prix(),
                horsVenteClient ? detache() : lien(QStringLiteral("Operation"), QStringLiteral("Code;F_C"))};
    if (is("Commande_Existe"))
        return {QStringLiteral("Commande_Existe"), Commande_Existe(),
                horsVenteClient ? detache() : lien(QStringLiteral("Operation_Lig"), QStringLiteral("Ref"))};
    if (is("Article_Prix_Qte"))
        return {QStringLiteral("Article_Prix_Qte"), Article_Prix_Qte(),
                horsVenteClient ? detache() : lien(QStringLiteral("Operation_Lig"), QStringLiteral("Ref"))};
    if (is("Qte_D"))
        return {QStringLiteral("Qte_D"), Qte_D(),
                m == M::omCF ? lien(QStringLiteral("Operation_Lig"), QStringLiteral("F_C;Op;Num;Ref"))
                             : detache()};
    if (is("Operation_Modification"))
        return {QStringLiteral("Operation_Modification"), Operation_Modification(), entete};
    if (is("Produit_Qte_Inf"))
        return {QStringLiteral("Produit_Qte_Inf"), Produit_Qte_Inf(), m == M::omCF ? entete : detache()};
    if (is("Commande_Article"))
        return {QStringLiteral("Commande_Article"), Commande_Article(), horsVenteClient ? detache() : entete};
    if (is("Del_ZERO"))
        return {QStringLiteral("Del_ZERO"), Del_ZERO(),
                parmi(m, {M::omCA, M::omCP, M::omFF, M::omFA, M::omFC}) ? detache() : entete};
    if (is("Del_Commande_FC"))
        return {QStringLiteral("Del_Commande_FC"), Del_Commande_FC(), m == M::omFF ? entete : detache()};
    const TLienRequete cote = lien(QStringLiteral("Operation"), QStringLiteral("F_C"));
    if (is("Max_CF"))
        return {QStringLiteral("Max_CF"), Max_CF(), parmi(m, {M::omCC, M::omCP}) ? cote : detache()};
    if (is("Max_FF")) return {QStringLiteral("Max_FF"), Max_FF(), m == M::omFC ? cote : detache()};
    if (is("Max_CP")) return {QStringLiteral("Max_CP"), Max_CP(), m == M::omCC ? cote : detache()};
    if (is("Num_Annee_F"))
        return {QStringLiteral("Num_Annee_F"), Num_Annee(QStringLiteral("F")),
                m == M::omCC ? lien(QStringLiteral("Article"), QString()) : detache()};
    if (is("Num_Annee")) return {QStringLiteral("Num_Annee"), Num_Annee(QStringLiteral("F")), {}};
    if (is("Num_Annee_P")) return {QStringLiteral("Num_Annee_P"), Num_Annee(QStringLiteral("P")), {}};
    if (is("Facture_Route")) return {QStringLiteral("Facture_Route"), Facture_Route(), {}};
    if (is("Sites_Recherche")) return {QStringLiteral("Sites_Recherche"), Sites_Recherche(), {}};
    if (is("mode_reglement")) return {QStringLiteral("mode_reglement"), QString(), {}};
    return {};
}

QList<TRequeteEditeur> Toutes(TOpMode mode, bool lot) {
    QList<TRequeteEditeur> out;
    for (const QString& n : Noms())
        out << Requete(mode, n, lot);
    return out;
}

} // namespace korvel::documents::Requetes
