// The kinds' tables, what each kind's screen shows, and the editor's queries.
#include "documents/U_Operation_Adapt.h"
#include "platform/db/DbError.h"
#include <QHash>
#include <QSet>

namespace korvel::documents {

namespace {

struct KindRow {
    const char* code;
    const char* form;
    const char* tab;
    const char* title;
};

const KindRow kKinds[] = {
    {"CF", "F_Client_F", "Vente Facture N° ", "Facture Client"},
    {"CA", "F_Client_A", "Avoir Client N° ", "Avoir Client"},
    {"CC", "F_Client_C", "Commande Client N° ", "Commande Client"},
    {"CP", "F_Client_P", "Proforma Client N° ", "Proforma Client"},
    {"FF", "F_Fournisseur_F", "Achat Facture N° ", "Facture Fournisseur"},
    {"FA", "F_Fournisseur_A", "Avoir Fournisseur N° ", "Avoir Fournisseur"},
    {"FC", "F_Fournisseur_C", "Commande Fournisseur N° ", "Commande Fournisseur"},
};

const KindRow& row(TOpMode m) {
    return kKinds[int(m)];
}

// Components hidden, by the kinds that hide them.
struct HiddenRow {
    const char* kinds;
    QStringList names;
};

const QList<HiddenRow>& hiddenRows() {
    static const QList<HiddenRow> rows = {
    {"CF CA CC CP FF FA FC", {"SauvgarderGrid1", "SauvgarderGrid4"}},
    {"CA CC CP FF FA FC", {"AAAA", "B_Ticket", "B_Calcul_F", "cxDBLabel2", "dxLayoutItem2", "dxLayoutItem5", "ADRESSE", "Button1", "TEL", "PrixVente1", "Imprimer_BL", "Imprimer_BL_CF_NS", "Imprimer_BL_Son_Ref", "Ticket_Command", "Imprimer_Ticket", "AficherCredit1", "PrixACHAT1", "Imprimer_Ticket_Avec_Solde", "Imprimer_Ticket_Sans_Solde", "Facture_Manquant"}},
    {"CF CA CC CP FA FC", {"L_Prix_Moy", "Prix_Moy", "Panel10", "Operation_Lig1Prix_Achat_AV_R", "Operation_Lig1Remise_Achat", "Operation_Lig1Marge_1", "Operation_Lig1Marge_2", "Operation_Lig1Marge_3", "Operation_Lig1Marge_4", "Operation_Lig1Marge_5", "Operation_Lig1Marge_6", "Operation_Lig1Marge_7", "Operation_Lig1Marge_8", "Operation_Lig1Marge_9", "Operation_Lig1Marge_10", "Operation_Lig1Qte_Min", "Operation_Lig1Ref_OR", "Operation_Lig1Bloque", "N_Fact1", "cxDBCheckBox1", "LI_N_Fact1", "LI_cxDBCheckBox1", "Photo11", "GoupageRefOR1", "ImprimerCodeBarre2", "ImprimerCodeBarreG2", "Imprimer_Facture_Son_Ref", "Facture1", "Imprimer_roul_CodeBarre1", "ImprimerCodeBarreG", "Photo_0", "IMG", "Photo_1", "Photo_2", "Photo_3", "Photo_4", "IMG_3", "IMG_1", "IMG_2", "IMG_4"}},
    {"CF CA CC CP FF FA", {"cxGrid1", "Label13", "TransfertAchat1"}},
    {"CF CA CC CP FF FC", {"Operation_Lig1Qte_Achat"}},
    {"CF CA CP FF FA FC", {"Operation_Lig1Qte_Vente_Max", "B_Calcul_C", "LI_B_Calcul_C", "TransfertVertProforma1"}},
    {"CF CC CP FF FA FC", {"Operation_Lig1Qte_Vente", "Operation_Lig1Date_Achat"}},
    {"CA CC CP FA FC", {"Panel9", "RechrcheSites1", "Imprimer_Facture_Route"}},
    {"CA CC FF FA FC", {"Operation_Lig1Remise_Vente", "Operation_Lig1Prix_Vente_R"}},
    {"CA CP FF FA FC", {"Caluculateur1"}},
    {"CF CA CC CP FA", {"Operation_Lig1Prix_1", "Operation_Lig1Prix_2", "Operation_Lig1Prix_3", "Operation_Lig1Prix_4", "Operation_Lig1Prix_5", "Operation_Lig1Prix_6", "Operation_Lig1Prix_7", "Operation_Lig1Prix_8", "Operation_Lig1Prix_9", "Operation_Lig1Prix_10", "Operation_Lig1Rayon", "Operation_Lig1Total_Achat"}},
    {"CF CA FF FA FC", {"L_Total_Dette", "ClientComonder1", "TransfertVertVente1"}},
    {"CF CC CP FF FC", {"G_ArticleQte_Retour", "G_ArticleQte_Stock", "G_ArticleDate_Facture", "G_ArticleNum_Facture_Achat", "G_ArticleNum_Fact_Fournisseur", "Operation_Lig1Num_Achat", "Operation_Lig1Date_time"}},
    {"CA CC FA FC", {"Label1", "Label4", "N_Cheque", "Observation"}},
    {"CA FF FA FC", {"Label3", "cxDBCurrencyEdit1", "CH_Prix", "G_ArticleBloque_1", "G_ArticleBloque_2", "G_ArticleBloque_3", "G_ArticleBloque_4", "Operation_Lig1Prix_Vente", "Operation_Lig1Qte_Non_Valide11", "Operation_Lig1Prix_Fixe", "Operation_Lig1Stock_AV", "Operation_Lig1Benefice", "E_Dernier_Visite", "dxLayoutItem8", "Rapide2"}},
    {"CC CP FA FC", {"Imprimer_Destockage"}},
    {"CF CA FF FA", {"cxDBLabel6"}},
    {"CF CC CP FC", {"AAA"}},
    {"CA FA FC", {"Code_Barre", "Panel8"}},
    {"CA FF FA", {"P_Separator"}},
    {"CC CP FC", {"Label2", "Livre", "E_Versement", "E_Ancien_Solde", "E_Total_G", "C_Nouveau_Solde1", "dxLayoutItem11", "Nouveau_Solde", "Ancien_Solde", "Total_G"}},
    {"CF CC CP", {"G_Article_ORPrix_Achat"}},
    {"FF FA FC", {"dxLayoutAutoCreatedGroup2", "dxLayoutAutoCreatedGroup4", "dxLayoutAutoCreatedGroup1", "Bnfice1"}},
    {"CA FA", {"G2", "Label7", "Stock_Null", "Panel7", "Panel6", "Top_Ligne", "G_ArticleBloque", "G_ArticlePrix_Fixe", "G_ArticleRef_OR", "G_ArticleRef_OX", "G_ArticleRef_OB", "G_ArticleCode_Barre", "G_ArticleQte_Min", "G_ArticlePrix_1", "G_ArticlePrix_2", "G_ArticlePrix_3", "G_ArticlePrix_4", "G_ArticlePrix_5", "G_ArticlePrix_6", "G_ArticlePrix_7", "G_ArticlePrix_8", "G_ArticlePrix_9", "G_ArticlePrix_10", "G_ArticleRayon", "G_ArticleQte_Vente_Max", "G_ArticlePoid", "G_ArticleQte_C_FC", "G_ArticleQte_F_FC", "Operation_Lig1Marque", "Operation_Lig1Poid", "Operation_Lig1Date_CR", "B_SAISIE_AUTO", "ImprimerCodeBarre1", "ImprimerCodeBarreG1", "GOG21"}},
    {"CC FC", {"Label17", "Label16", "Taux_Remise"}},
    {"FA FC", {"P1_FF_G2", "P1_FF_G8", "P1_FF_G3"}},
    {"FF FA", {"P1_FC_G2", "P1_FC_G1", "P1_FC_G3"}},
    {"FF FC", {"P1_FA_G2", "P1_FA_G1", "G_Article_ORPrix_1", "G_Article_ORPrix_2", "G_Article_ORPrix_3", "G_Article_ORPrix_4", "G_Article_ORPrix_5", "G_Article_ORPrix_6", "G_Article_ORPrix_7", "G_Article_ORPrix_8", "G_Article_ORPrix_9", "G_Article_ORPrix_10", "Operation_Lig1Total"}},
    {"CF", {"ModifierQtePrix1"}},
    {"FC", {"Commander2", "Commander1"}},
    {"FF", {"Photo1"}},
    };
    return rows;
}

QStringList prefixed(const QString& prefix, const QStringList& names) {
    QStringList out;
    for (const QString& n : names)
        out << prefix + n;
    return out;
}

QStringList prix(const QString& prefix, int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << prefix + QString::number(i);
    return out;
}

TKindScreen build(TOpMode m) {
    TKindScreen k;
    const QString code = OpModeCode(m);
    k.numberField = (m == TOpMode::omCF || m == TOpMode::omCP) ? QStringLiteral("Num_Fact") : QStringLiteral("Num");
    for (const HiddenRow& r : hiddenRows())
        if (QString::fromLatin1(r.kinds).split(QLatin1Char(' ')).contains(code)) k.hidden << r.names;
    const QString L = QStringLiteral("Operation_Lig1");
    const QString G = QStringLiteral("G_Article");
    switch (m) {
    case TOpMode::omCF:
        k.linesColumns = prefixed(L, {"Ref", "Designation", "Marque", "Qte", "Prix_Vente", "Prix_Achat", "Qte_Stock",
                                      "Total", "Prix_Fixe"});
        k.articleColumns = prefixed(G, {"Ref", "Designation", "Marque", "Qte", "Prix_Achat", "Rayon"});
        break;
    case TOpMode::omCA:
        k.linesColumns = prefixed(L, {"Ref", "Num_Achat", "Designation", "Qte", "Prix_Achat", "Qte_Stock",
                                      "Qte_Vente", "Qte_Retour", "Total", "Date_Achat"});
        k.articleColumns = prefixed(G, {"Ref", "Designation", "Marque", "Famille", "Qte", "Qte_Retour", "Qte_Stock",
                                        "Prix_Achat", "Date_Facture", "Num_Facture_Vente", "Num_Fact_Fournisseur",
                                        "Classe"});
        break;
    case TOpMode::omCC:
    case TOpMode::omCP:
        k.linesColumns = prefixed(L, {"Ref", "Designation", "Marque", "Qte", "Prix_Vente", "Prix_Achat", "Qte_Stock",
                                      "Total"});
        k.articleColumns = prefixed(G, {"Ref", "Designation", "Marque", "Qte", "Prix_Achat"});
        if (m == TOpMode::omCC) k.articleColumns << prix(G + "Prix_", 10);
        break;
    case TOpMode::omFF:
    case TOpMode::omFC:
        k.linesColumns = prefixed(L, {"Ref", "Designation", "Marque", "Qte", "Prix_Achat"}) + prix(L + "Prix_", 4) +
                         prefixed(L, {"Qte_Stock", "Total_Achat"});
        k.articleColumns = prefixed(G, {"Ref", "Designation", "Marque", "Qte", "Prix_Achat"}) + prix(G + "Prix_", 10);
        break;
    case TOpMode::omFA:
        k.linesColumns = prefixed(L, {"Ref", "Num_Achat", "Designation", "Qte", "Prix_Achat", "Qte_Achat",
                                      "Qte_Retour", "Qte_Stock", "Total", "Date_time", "Stocker"});
        k.articleColumns = prefixed(G, {"Ref", "Designation", "Marque", "Famille", "Qte", "Qte_Retour", "Qte_Stock",
                                        "Prix_Achat", "Date_Facture", "Num_Facture_Achat", "Num_Fact_Fournisseur",
                                        "Classe"});
        break;
    }
    // Shown by the kind although the design hides them.
    if (m == TOpMode::omFF) k.shown << "N_Fact1" << "cxDBCheckBox1" << "Prix_Moy" << "L_Prix_Moy";
    if (m == TOpMode::omCC || m == TOpMode::omCP || m == TOpMode::omFC) k.shown << "cxDBLabel6";
    if (m == TOpMode::omCC) k.shown << "B_Calcul_C";
    if (m == TOpMode::omFC) k.shown << "cxGrid1" << "Label13";
    if (m == TOpMode::omCC || m == TOpMode::omCP) k.shown << "L_Total_Dette";
    return k;
}

} // namespace

QString OpModeCode(TOpMode m) {
    return QString::fromLatin1(row(m).code);
}
QString OpModeFormName(TOpMode m) {
    return QString::fromLatin1(row(m).form);
}
QString OpModeTabCaption(TOpMode m) {
    return QString::fromUtf8(row(m).tab);
}
QString OpModeTitle(TOpMode m) {
    return QString::fromUtf8(row(m).title);
}

TOpMode OpModeOf(const QString& AF_C, const QString& AOp) {
    const QString code = AF_C + AOp;
    for (TOpMode m : AllOpModes)
        if (OpModeCode(m).compare(code, Qt::CaseInsensitive) == 0) return m;
    throw db::DbError(QStringLiteral("F_Operation: mode inconnu ") + AF_C + AOp);
}

TOpMode OpModeOfCaption(const QString& caption) {
    for (TOpMode m : AllOpModes)
        if (caption.startsWith(OpModeTabCaption(m).trimmed(), Qt::CaseInsensitive)) return m;
    return TOpMode::omCF;
}

const TKindScreen& KindScreen(TOpMode m) {
    static const QList<TKindScreen> all = [] {
        QList<TKindScreen> l;
        for (TOpMode k : AllOpModes)
            l << build(k);
        return l;
    }();
    return all[int(m)];
}

QStringList KindScreenNames() {
    QSet<QString> seen;
    QStringList out;
    for (TOpMode m : AllOpModes) {
        const TKindScreen& k = KindScreen(m);
        for (const QStringList* l : {&k.hidden, &k.shown, &k.linesColumns, &k.articleColumns})
            for (const QString& n : *l)
                if (!seen.contains(n)) {
                    seen.insert(n);
                    out << n;
                }
    }
    return out;
}

bool LotGridShown(TOpMode m, bool modeLots) {
    return modeLots && m != TOpMode::omCA && m != TOpMode::omFA;
}

QString SqlOperation() {
    return QStringLiteral(
        "SELECT B1.*, FC.Nom AS Nom, FC.Categorie AS Categorie, "
        "0::numeric(19,4) AS Total_Dette, 0::numeric(19,4) AS Ancien_Solde, "
        "0::numeric(19,4) AS Nouveau_Solde, 0::numeric(19,4) AS Total_G "
        "FROM Operation AS B1 LEFT JOIN Fournisseur_Client AS FC ON FC.F_C = B1.F_C AND FC.Code = B1.Code "
        "WHERE B1.F_C = :F_C1 AND B1.Op = :Op1 AND B1.Num = :Num1");
}

QString SqlOperationLig() {
    return QStringLiteral(
        "SELECT A.*, B.Designation, B.Marque, B.Qte AS Qte_Stock, B.Prix_Fixe, B.Qte_Min, B.Qte_Vente_Max, "
        "B.Poid * A.Qte AS Poid, A.Total_Vente - A.Total_Achat AS Benefice "
        "FROM Operation_Lig AS A LEFT JOIN Article AS B ON B.Ref = A.Ref "
        "WHERE A.F_C = :F_C AND A.Op = :Op AND A.Num = :Num "
        "ORDER BY A.Date_CR, A.Ref, A.N_Lot, A.Peremp, A.Prix_Achat, A.Taxe_tva");
}

QString SqlFournisseurClient() {
    return QStringLiteral("SELECT Code, Nom, F_C, Code::text || '  ' || Nom AS Code_Nom, Categorie, Adresse, "
                          "Mobile, Tel FROM Fournisseur_Client WHERE F_C = :F_C1 ORDER BY Nom");
}

QString SqlArticleBase(TOpMode) {
    return QStringLiteral(
        "SELECT A.Ref, A.Designation, A.Marque, A.Famille, A.Ref_OR, A.Ref_OX, A.Ref_OB, A.Classe, A.Code_Barre, "
        "A.Qte, A.Qte_Min, A.Prix_Achat, A.Prix_01, A.Prix_02, A.Prix_03, A.Prix_04, A.Prix_05, A.Prix_06, "
        "A.Prix_07, A.Prix_08, A.Prix_09, A.Prix_10, A.Rayon, A.Bloque, A.Prix_Fixe, A.Qte_Vente_Max, A.Poid "
        "FROM Article AS A");
}

QString SqlArticleLot() {
    return QStringLiteral("SELECT * FROM V_Article_Lot_Prix WHERE Ref = :Ref AND Qte > 0 "
                          "ORDER BY Peremp, N_Lot, Prix_Achat, Taxe_tva");
}

QString SqlOperationModification() {
    return QStringLiteral("SELECT * FROM Operation_Modification WHERE F_C = :F_C AND Op = :Op AND Num = :Num "
                          "ORDER BY date_modification");
}

} // namespace korvel::documents
