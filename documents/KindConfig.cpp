#include "documents/KindConfig.h"
#include <QSet>
#include <algorithm>

namespace korvel::documents {

namespace {

using C = GridColumn;
using F = FooterSummary;

std::vector<GridColumn> cols(std::initializer_list<const char*> fields) {
    std::vector<GridColumn> v;
    for (const char* f : fields)
        v.push_back({QString::fromUtf8(f), QString()});
    return v;
}

std::vector<GridColumn> withPrices(std::vector<GridColumn> v, int from, int to) {
    for (int i = from; i <= to; ++i)
        v.push_back({QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0')), QString()});
    return v;
}

std::vector<QString> names(std::initializer_list<const char*> list) {
    std::vector<QString> v;
    for (const char* n : list)
        v.push_back(QString::fromUtf8(n));
    return v;
}

F count(const char* c) {
    return {SummaryKind::Count, QString::fromUtf8(c), QString()};
}
F sum(const char* c, const char* format = "") {
    return {SummaryKind::Sum, QString::fromUtf8(c), QString::fromUtf8(format)};
}

const char* const Q9 = "#########";

std::vector<KindConfig> buildConfigs() {
    std::vector<KindConfig> v(OpModeCount);
    for (TOpMode m : AllOpModes) {
        KindConfig& k = v[m];
        k.mode = m;
        k.formName = OpModeFormNames[m];
        k.titleCaption = OpModeTitles[m];
        k.numberField = (m == omCF || m == omCP) ? QStringLiteral("Num_Fact") : QStringLiteral("Num");
        k.paymentPanel = HasPaymentPanel(m);
        k.stockNullChecked = m == omCC || m == omCP || m == omFF || m == omFC;
        k.rapideChecked = m == omCF;
        k.linesBeforePost = true; // every kind: no line is written unchecked
        k.headerBeforePost = IsSupplierKind(m);
        k.supplierOrderGridScale = m == omFC ? 440.0 / 340.0 : 0.0;
        k.linkedFooter = {count("Ref"), sum("Qte")};
    }
    const auto designedLinesFooter =
        std::vector<F>{count("Ref"), sum("Stocker", Q9), sum("Total"),   sum("Qte_Retour", Q9),
                       sum("Poid"),  sum("Qte", Q9),     sum("Benefice")};
    const auto returnFooter = std::vector<F>{count("Ref"), sum("Total"), sum("Stocker")};
    const auto orderFooter = std::vector<F>{count("Ref"),      sum("Stocker"), sum("Total"),
                                            sum("Qte_Retour"), sum("Poid"),    sum("Benefice")};
    const auto purchaseFooter = std::vector<F>{count("Ref"), sum("Total_Achat"), sum("Poid", "##########"),
                                               sum("Qte_Retour"), sum("Stocker")};
    const auto orderLines =
        cols({"Ref", "Designation", "Marque", "Qte", "Prix_Vente", "Prix_Achat", "Qte_Stock", "Total_Vente"});
    const auto purchaseLines = [] {
        auto l = withPrices(cols({"Ref", "Designation", "Marque", "Qte", "Prix_Achat"}), 1, 4);
        l.push_back({QStringLiteral("Qte_Stock"), QString()});
        l.push_back({QStringLiteral("Total_Achat"), QString()});
        return l;
    }();
    const auto allArticles = withPrices(cols({"Ref", "Designation", "Marque", "Qte", "Prix_Achat"}), 1, 10);
    const auto returnArticleOrder =
        names({"Ref", "Designation", "Marque", "Famille", "Qte", "Qte_Retour", "Qte_Stock", "Prix_Achat",
               "Date_Facture", "Num_Facture_Achat", "Num_Fact_Fournisseur", "Classe"});

    KindConfig& cf = v[omCF];
    cf.linesKeyFields = QStringLiteral("Ref");
    cf.deliveredBy = QStringLiteral("AAAA");
    cf.deliveredByCaption = QStringLiteral("Livré Par :");
    cf.chargerAuto = QStringLiteral("B_Calcul_F");
    cf.linesColumns = cols({"Ref", "Designation", "Marque", "Qte", "Prix_Vente", "Prix_Achat", "Qte_Stock",
                            "Total_Vente", "Prix_Fixe"});
    cf.linesFooter = designedLinesFooter;
    cf.articleColumns = cols({"Ref", "Designation", "Marque", "Qte", "Prix_Achat", "Rayon"});
    cf.articleFooter = {count("Ref")};
    cf.linkedFooter = {count("Ref"), sum("Qte", Q9)};

    KindConfig& ca = v[omCA];
    ca.linesKeyFields = QStringLiteral("Num_Achat_Vente;Ref");
    ca.deliveredBy = QStringLiteral("AAA");
    ca.deliveredByCaption = QStringLiteral("Livré Par :");
    ca.linesColumns = {C{"Ref", ""},
                       C{"Num_Achat_Vente", "N° Vente"},
                       C{"Designation", ""},
                       C{"Qte", ""},
                       C{"Prix_Vente", "Prix Vente"},
                       C{"Qte_Stock", ""},
                       C{"Qte_Vente", ""},
                       C{"Qte_Retour", ""},
                       C{"Total_Vente", "Tota Vente"},
                       C{"Date_Achat", ""}};
    ca.linesColumnOrder = names({"Ref", "Num_Achat", "Designation", "Qte", "Prix_Achat", "Qte_Stock",
                                 "Qte_Vente", "Qte_Retour", "Total", "Date_time", "Stocker", "Date_Achat"});
    ca.linesFooter = returnFooter;
    ca.articleColumns = {C{"Ref", ""},
                         C{"Designation", ""},
                         C{"Marque", ""},
                         C{"Famille", ""},
                         C{"Qte", ""},
                         C{"Qte_Retour", ""},
                         C{"Qte_Stock", ""},
                         C{"Prix_Vente", "Prix Vente"},
                         C{"Date_Facture", ""},
                         C{"Num_Facture_Vente", "N° Facture Vente"},
                         C{"Num_Fact_Fournisseur", "N° Fact Four"},
                         C{"Classe", ""}};
    ca.articleColumnOrder = returnArticleOrder;
    ca.linkedFooter = {count("Ref"), sum("Qte", Q9)};

    KindConfig& cc = v[omCC];
    cc.linesKeyFields = QStringLiteral("Ref");
    cc.chargerAuto = QStringLiteral("B_Calcul_C");
    cc.linesColumns = orderLines;
    cc.linesFooter = orderFooter;
    cc.articleColumns = allArticles;
    cc.articleFooter = {count("Ref")};

    cc.debtLabel = QStringLiteral("L_Total_Dette");
    cc.debtCaption = QStringLiteral("Total Dette :");

    KindConfig& cp = v[omCP];
    cp.debtLabel = QStringLiteral("L_Total_Dette");
    cp.debtCaption = QStringLiteral("Total Dette");
    cp.linesKeyFields = QStringLiteral("Ref");
    cp.linesColumns = orderLines;
    cp.linesFooter = orderFooter;
    cp.articleColumns = cols({"Ref", "Designation", "Marque", "Qte", "Prix_Achat"});
    cp.articleFooter = {count("Ref")};

    KindConfig& ff = v[omFF];
    ff.deliveredBy = QStringLiteral("AAA");
    ff.deliveredByCaption = QStringLiteral("Vérifier Par :");
    ff.linesColumns = purchaseLines;
    ff.linesColumnOrder = names(
        {"Ref",     "Designation", "Marque",    "Qte",        "Prix_Achat_AV_R", "Remise_Achat", "Prix_Achat",
         "Marge_1", "Marge_2",     "Marge_3",   "Marge_4",    "Prix_1",          "Prix_2",       "Prix_3",
         "Prix_4",  "Rayon",       "Qte_Stock", "Qte_Retour", "Total_Achat",     "Stocker",      "Date_CR",
         "Poid",    "Qte_Min",     "Ref_OR",    "Bloque"});
    ff.linesFooter = purchaseFooter;
    ff.articleColumns = allArticles;
    ff.articleFooter = {count("Ref")};
    ff.headerGroups = names({"P1_FF_G3", "P1_FF_G2", "P1_FF_G8"});

    KindConfig& fa = v[omFA];
    fa.linesKeyFields = QStringLiteral("Num_Achat_Vente;Ref");
    fa.deliveredBy = QStringLiteral("AAA");
    fa.deliveredByCaption = QStringLiteral("Vérifier Par :");
    fa.linesColumns = {C{"Ref", ""},
                       C{"Num_Achat_Vente", "Num Achat"},
                       C{"Designation", ""},
                       C{"Qte", ""},
                       C{"Prix_Achat", ""},
                       C{"Qte_Achat", ""},
                       C{"Qte_Retour", ""},
                       C{"Qte_Stock", ""},
                       C{"Total_Achat", "Total Achat"},
                       C{"Date_time", ""},
                       C{"Stocker", ""}};
    fa.linesColumnOrder = names({"Ref", "Num_Achat", "Designation", "Qte", "Prix_Achat", "Qte_Achat",
                                 "Qte_Retour", "Qte_Stock", "Total", "Date_time", "Stocker"});
    fa.linesFooter = returnFooter;
    fa.articleColumns = {C{"Ref", ""},
                         C{"Designation", ""},
                         C{"Marque", ""},
                         C{"Famille", ""},
                         C{"Qte", ""},
                         C{"Qte_Retour", ""},
                         C{"Qte_Stock", ""},
                         C{"Prix_Achat", ""},
                         C{"Date_Facture", ""},
                         C{"Num_Facture_Achat", "N° Facture Achat"},
                         C{"Num_Fact_Fournisseur", ""},
                         C{"Classe", ""}};
    fa.articleColumnOrder = returnArticleOrder;
    fa.linkedFooter = {count("Ref"), sum("Qte", Q9)};
    fa.headerGroups = names({"P1_FA_G1", "P1_FA_G2"});

    KindConfig& fc = v[omFC];
    fc.debtLabel = QStringLiteral("Label13");
    fc.debtCaption = QStringLiteral("Total Dette");
    fc.linesColumns = purchaseLines;
    fc.linesColumnOrder =
        names({"Ref", "Designation", "Marque", "Qte", "Prix_Achat", "Prix_1", "Prix_2", "Prix_3", "Prix_4",
               "Rayon", "Qte_Stock", "Qte_Retour", "Total_Achat", "Stocker", "Date_CR", "Poid"});
    fc.linesFooter = purchaseFooter;
    fc.articleColumns = allArticles;
    fc.articleFooter = {count("Ref")};
    fc.headerGroups = names({"P1_FC_G2", "P1_FC_G3", "P1_FC_G1"});
    return v;
}

QStringList namesOf(const std::vector<NameGroup>& table, TOpMode mode) {
    QStringList out;
    for (const NameGroup& g : table)
        if (inKinds(g.kinds, mode))
            for (const char* n : g.names)
                out << QString::fromUtf8(n);
    return out;
}

const QStringList& queryNames() {
    static const QStringList q = {"Operation",
                                  "Operation_Lig",
                                  "Rapide",
                                  "Non_Rapide",
                                  "Fournisseur_Client",
                                  "Article",
                                  "Q_Rech",
                                  "Article_OR",
                                  "Article_OR_C",
                                  "Article_Lot",
                                  "Ref_OB",
                                  "Photo",
                                  "Dernier_Visite",
                                  "Max_Prix",
                                  "Commande_Existe",
                                  "Article_Prix_Qte",
                                  "Qte_D",
                                  "Operation_Modification",
                                  "Produit_Qte_Inf",
                                  "Commande_Article",
                                  "Del_ZERO",
                                  "Del_Commande_FC",
                                  "Max_CF",
                                  "Max_FF",
                                  "Max_CP",
                                  "Num_Annee_F",
                                  "Num_Annee",
                                  "Num_Annee_P",
                                  "Facture_Route",
                                  "Sites_Recherche",
                                  "mode_reglement",
                                  "Q_Insert"};
    return q;
}

} // namespace

const KindConfig& ConfigOf(TOpMode mode) {
    static const std::vector<KindConfig> configs = buildConfigs();
    return configs[size_t(mode)];
}

const std::vector<NameGroup>& detachedQueriesTable() {
    static const std::vector<NameGroup> t = {
        {kCA | kCC | kCP | kFF | kFA | kFC, {"Produit_Qte_Inf", "Q_Insert", "Qte_D"}},
        {kCF | kCA | kCC | kCP | kFA | kFC, {"Photo", "Del_Commande_FC"}},
        {kCF | kCA | kCC | kCP | kFF | kFA, {"Max_FF", "Article_OR_C"}},
        {kCF | kCA | kCP | kFF | kFA | kFC, {"Max_CP", "Num_Annee_F"}},
        {kCA | kCP | kFF | kFA | kFC, {"Del_ZERO"}},
        {kCF | kCA | kFF | kFA | kFC, {"Max_CF"}},
        {kCA | kFF | kFA | kFC,
         {"Ref_OB", "Dernier_Visite", "Commande_Existe", "Max_Prix", "Commande_Article", "Article_Prix_Qte"}},
        {kCA | kFA, {"Article_OR"}},
    };
    return t;
}

const std::vector<NameGroup>& freedFieldsTable() {
    static const std::vector<NameGroup> t = {
        {kCA | kCC | kCP | kFF | kFA | kFC,
         {"OperationDernier_Visite", "OperationVerifier", "OperationVerifier_Par", "OperationDate_BC",
          "OperationNum_BC", "Fournisseur_ClientTel", "Fournisseur_ClientSolde_Max",
          "Fournisseur_ClientBloque"}},
        {kCF | kCA | kCC | kCP | kFA | kFC,
         {"OperationArondi", "Operation_LigBloque", "Operation_LigPrix_Achat_AV_R",
          "Operation_LigRemise_Achat", "Operation_LigCode_Barre", "Operation_LigPrix_Stock"}},
        {kCF | kCA | kCC | kCP | kFF | kFC, {"ArticleNum_Facture_Achat", "Operation_LigQte_Achat"}},
        {kCF | kCC | kCP | kFF | kFA | kFC,
         {"ArticleNum_Facture_Vente", "ArticlePrix_Vente", "Operation_LigQte_Vente",
          "Operation_LigDate_Achat"}},
        {kCA | kCC | kCP | kFA | kFC,
         {"OperationRecu_Livre_Par", "Fournisseur_ClientAdresse", "Fournisseur_ClientMobile",
          "Fournisseur_ClientE_mail", "Fournisseur_ClientActivite", "Fournisseur_ClientN_RC",
          "Fournisseur_ClientCode_Fiscal", "Fournisseur_ClientN_Article", "Fournisseur_ClientNIS",
          "Fournisseur_ClientActivite_1", "Fournisseur_ClientNIF"}},
        {kCA | kCC | kFF | kFA | kFC, {"Operation_LigPrix_Vente_R"}},
        {kCF | kCA | kCC | kCP | kFA,
         {"Operation_LigRef_OR", "Operation_LigMarge_1", "Operation_LigMarge_2", "Operation_LigMarge_3",
          "Operation_LigMarge_4", "Operation_LigMarge_5", "Operation_LigMarge_6", "Operation_LigMarge_7",
          "Operation_LigMarge_8", "Operation_LigMarge_9", "Operation_LigMarge_10"}},
        {kCF | kCC | kCP | kFF | kFC,
         {"ArticleCode", "ArticleQte_Retour", "ArticleNum_Fact", "ArticleQte_Stock", "ArticleDate_Facture"}},
        {kCA | kCC | kFA | kFC, {"Operation_LigRemise_Vente"}},
        {kCA | kCP | kFA | kFC, {"Operation_LigQte_Vente_Max"}},
        {kCA | kFF | kFA | kFC,
         {"ArticleBloque_1", "ArticleBloque_2", "ArticleBloque_3", "ArticleBloque_4", "OperationNum_Annee",
          "Operation_LigQte_Min", "Operation_LigBenefice", "Operation_LigQte_Non_Valide"}},
        {kCF | kFF | kFA | kFC, {"Operation_LigStock_AV"}},
        {kCA | kFA | kFC, {"Fournisseur_ClientCategorie"}},
        {kFF | kFA | kFC, {"Operation_LigPrix_Fixe"}},
        {kCA | kFA,
         {"ArticleQte_Min", "ArticleBloque", "ArticlePrix_Fixe", "ArticleQte_Vente_Max", "ArticlePoid",
          "ArticleQte_C_FC", "ArticleQte_F_FC", "Operation_LigMarque"}},
        {kCC | kCP, {"OperationAncien_Solde", "OperationNouveau_Solde", "Ref_OBPhoto"}},
        {kFF | kFC, {"Article_ORBloque_1", "Article_ORBloque_2", "Article_ORBloque_3", "Article_ORBloque_4"}},
        {kFA, {"ArticleRayon"}},
    };
    return t;
}

const std::vector<NameGroup>& hiddenComponentsTable() {
    static const std::vector<NameGroup> t = {
        {kCF | kCA | kCC | kCP | kFF | kFA | kFC, {"SauvgarderGrid1", "SauvgarderGrid4"}},
        {kCA | kCC | kCP | kFF | kFA | kFC,
         {"AAAA",
          "B_Ticket",
          "B_Calcul_F",
          "cxDBLabel2",
          "dxLayoutItem2",
          "dxLayoutItem5",
          "ADRESSE",
          "Button1",
          "TEL",
          "PrixVente1",
          "Imprimer_BL",
          "Imprimer_BL_CF_NS",
          "Imprimer_BL_Son_Ref",
          "Ticket_Command",
          "Imprimer_Ticket",
          "AficherCredit1",
          "PrixACHAT1",
          "Imprimer_Ticket_Avec_Solde",
          "Imprimer_Ticket_Sans_Solde",
          "Facture_Manquant"}},
        {kCF | kCA | kCC | kCP | kFA | kFC,
         {"L_Prix_Moy",
          "Prix_Moy",
          "Panel10",
          "Operation_Lig1Prix_Achat_AV_R",
          "Operation_Lig1Remise_Achat",
          "Operation_Lig1Marge_1",
          "Operation_Lig1Marge_2",
          "Operation_Lig1Marge_3",
          "Operation_Lig1Marge_4",
          "Operation_Lig1Marge_5",
          "Operation_Lig1Marge_6",
          "Operation_Lig1Marge_7",
          "Operation_Lig1Marge_8",
          "Operation_Lig1Marge_9",
          "Operation_Lig1Marge_10",
          "Operation_Lig1Qte_Min",
          "Operation_Lig1Ref_OR",
          "Operation_Lig1Bloque",
          "N_Fact1",
          "cxDBCheckBox1",
          "LI_N_Fact1",
          "LI_cxDBCheckBox1",
          "Photo11",
          "GoupageRefOR1",
          "ImprimerCodeBarre2",
          "ImprimerCodeBarreG2",
          "Imprimer_Facture_Son_Ref",
          "Facture1",
          "Imprimer_roul_CodeBarre1",
          "ImprimerCodeBarreG",
          "Photo_0",
          "IMG",
          "Photo_1",
          "Photo_2",
          "Photo_3",
          "Photo_4",
          "IMG_3",
          "IMG_1",
          "IMG_2",
          "IMG_4"}},
        {kCF | kCA | kCC | kCP | kFF | kFA, {"cxGrid1", "Label13", "TransfertAchat1"}},
        {kCF | kCA | kCC | kCP | kFF | kFC, {"Operation_Lig1Qte_Achat"}},
        {kCF | kCA | kCP | kFF | kFA | kFC,
         {"Operation_Lig1Qte_Vente_Max", "B_Calcul_C", "LI_B_Calcul_C", "TransfertVertProforma1"}},
        {kCF | kCC | kCP | kFF | kFA | kFC, {"Operation_Lig1Qte_Vente", "Operation_Lig1Date_Achat"}},
        {kCA | kCC | kCP | kFA | kFC, {"Panel9", "RechrcheSites1", "Imprimer_Facture_Route"}},
        {kCA | kCC | kFF | kFA | kFC, {"Operation_Lig1Remise_Vente", "Operation_Lig1Prix_Vente_R"}},
        {kCA | kCP | kFF | kFA | kFC, {"Caluculateur1"}},
        {kCF | kCA | kCC | kCP | kFA,
         {"Operation_Lig1Prix_1", "Operation_Lig1Prix_2", "Operation_Lig1Prix_3", "Operation_Lig1Prix_4",
          "Operation_Lig1Prix_5", "Operation_Lig1Prix_6", "Operation_Lig1Prix_7", "Operation_Lig1Prix_8",
          "Operation_Lig1Prix_9", "Operation_Lig1Prix_10", "Operation_Lig1Rayon",
          "Operation_Lig1Total_Achat"}},
        {kCF | kCA | kFF | kFA | kFC, {"L_Total_Dette", "ClientComonder1", "TransfertVertVente1"}},
        {kCF | kCC | kCP | kFF | kFC,
         {"G_ArticleQte_Retour", "G_ArticleQte_Stock", "G_ArticleDate_Facture", "G_ArticleNum_Facture_Achat",
          "G_ArticleNum_Fact_Fournisseur", "Operation_Lig1Num_Achat", "Operation_Lig1Date_time"}},
        {kCA | kCC | kFA | kFC, {"Label1", "Label4", "N_Cheque", "Observation"}},
        {kCA | kFF | kFA | kFC,
         {"Label3", "cxDBCurrencyEdit1", "CH_Prix", "G_ArticleBloque_1", "G_ArticleBloque_2",
          "G_ArticleBloque_3", "G_ArticleBloque_4", "Operation_Lig1Prix_Vente",
          "Operation_Lig1Qte_Non_Valide11", "Operation_Lig1Prix_Fixe", "Operation_Lig1Stock_AV",
          "Operation_Lig1Benefice", "E_Dernier_Visite", "dxLayoutItem8", "Rapide2"}},
        {kCC | kCP | kFA | kFC, {"Imprimer_Destockage"}},
        {kCF | kCA | kFF | kFA, {"cxDBLabel6"}},
        {kCF | kCC | kCP | kFC, {"AAA"}},
        {kCA | kFA | kFC, {"Code_Barre", "Panel8"}},
        {kCA | kFF | kFA, {"P_Separator"}},
        {kCC | kCP | kFC,
         {"Label2", "Livre", "E_Versement", "E_Ancien_Solde", "E_Total_G", "C_Nouveau_Solde1",
          "dxLayoutItem11", "Nouveau_Solde", "Ancien_Solde", "Total_G"}},
        {kCF | kCC | kCP, {"G_Article_ORPrix_Achat"}},
        {kFF | kFA | kFC,
         {"dxLayoutAutoCreatedGroup2", "dxLayoutAutoCreatedGroup4", "dxLayoutAutoCreatedGroup1", "Bnfice1"}},
        {kCA | kFA,
         {"G2",
          "Label7",
          "Stock_Null",
          "Panel7",
          "Panel6",
          "Top_Ligne",
          "G_ArticleBloque",
          "G_ArticlePrix_Fixe",
          "G_ArticleRef_OR",
          "G_ArticleRef_OX",
          "G_ArticleRef_OB",
          "G_ArticleCode_Barre",
          "G_ArticleQte_Min",
          "G_ArticlePrix_1",
          "G_ArticlePrix_2",
          "G_ArticlePrix_3",
          "G_ArticlePrix_4",
          "G_ArticlePrix_5",
          "G_ArticlePrix_6",
          "G_ArticlePrix_7",
          "G_ArticlePrix_8",
          "G_ArticlePrix_9",
          "G_ArticlePrix_10",
          "G_ArticleRayon",
          "G_ArticleQte_Vente_Max",
          "G_ArticlePoid",
          "G_ArticleQte_C_FC",
          "G_ArticleQte_F_FC",
          "Operation_Lig1Marque",
          "Operation_Lig1Poid",
          "Operation_Lig1Date_CR",
          "B_SAISIE_AUTO",
          "ImprimerCodeBarre1",
          "ImprimerCodeBarreG1",
          "GOG21"}},
        {kCC | kFC, {"Label17", "Label16", "Taux_Remise"}},
        {kFA | kFC, {"P1_FF_G2", "P1_FF_G8", "P1_FF_G3"}},
        {kFF | kFA, {"P1_FC_G2", "P1_FC_G1", "P1_FC_G3"}},
        {kFF | kFC,
         {"P1_FA_G2", "P1_FA_G1", "G_Article_ORPrix_1", "G_Article_ORPrix_2", "G_Article_ORPrix_3",
          "G_Article_ORPrix_4", "G_Article_ORPrix_5", "G_Article_ORPrix_6", "G_Article_ORPrix_7",
          "G_Article_ORPrix_8", "G_Article_ORPrix_9", "G_Article_ORPrix_10", "Operation_Lig1Total"}},
        {kCF, {"ModifierQtePrix1"}},
        {kFC, {"Commander2", "Commander1"}},
        {kFF, {"Photo1"}},
    };
    return t;
}

const std::vector<PropertyChange>& propertyChangesTable() {
    static const std::vector<PropertyChange> t = {
        {"Operation_Lig1", "DataController.DetailKeyFieldNames", PropertyValue::Text, "Num_Achat_Vente;Ref",
         kCA | kFA},
        {"Operation_Lig1", "DataController.KeyFieldNames", PropertyValue::Text, "Num_Achat_Vente;Ref",
         kCA | kFA},
        {"Operation_Lig1", "DataController.MasterKeyFieldNames", PropertyValue::Text, "Num_Achat_Vente;Ref",
         kCA | kFA},
        {"Operation_Lig1Prix_Achat", "Caption", PropertyValue::Text, "Prix Vente", kCA},
        {"Operation_Lig1Prix_Achat", "DataBinding.FieldName", PropertyValue::Text, "Prix_Vente", kCA},
        {"Operation_Lig1Qte_Retour", "Options.Editing", PropertyValue::Bool, "false", kCA | kFA},
        {"Operation_Lig1Qte_Retour", "Visible", PropertyValue::Reset, "", kCA | kFA},
        {"Operation_Lig1Total", "Caption", PropertyValue::Text, "Tota Vente", kCA},
        {"Operation_Lig1Stocker", "Options.Editing", PropertyValue::Reset, "", kCA | kFF | kFA | kFC},
        {"G_Operation_Modification", "PopupMenu", PropertyValue::Reset, "",
         kCA | kCC | kCP | kFF | kFA | kFC},
        {"Label2", "FocusControl", PropertyValue::Reference, "AAA", kCA | kFF | kFA},
        {"GG", "TabStop", PropertyValue::Reset, "", kCA | kCC | kCP | kFF | kFA | kFC},
        {"G_ArticleFamille", "Visible", PropertyValue::Reset, "", kCA | kFA},
        {"G_ArticlePrix_Achat", "Caption", PropertyValue::Text, "Prix Vente", kCA},
        {"G_ArticlePrix_Achat", "DataBinding.FieldName", PropertyValue::Text, "Prix_Vente", kCA},
        {"G_ArticleClasse", "Visible", PropertyValue::Reset, "", kCA | kFA},
        {"Recherche1", "TabStop", PropertyValue::Reset, "", kCA | kCC | kCP | kFF | kFA | kFC},
        {"cxDBLabel3", "DataBinding.DataField", PropertyValue::Text, "Num", kCA | kCC | kFF | kFA | kFC},
        {"cxDBLabel4", "Enabled", PropertyValue::Reset, "", kCA | kCC | kCP | kFF | kFA | kFC},
        {"Nom1", "Properties.ImmediatePost", PropertyValue::Bool, "true", kCA | kCC | kCP | kFF | kFA | kFC},
        {"Affiche_Benefice", "CaptionOptions.Text", PropertyValue::Text, "Benefice",
         kCA | kCC | kCP | kFF | kFA | kFC},
        {"Affiche_Benefice", "Enabled", PropertyValue::Reset, "", kCA | kCC | kCP | kFF | kFA | kFC},
        {"somme", "DataBinding.DataField", PropertyValue::Text, "NET_A_PAYER",
         kCA | kCC | kCP | kFF | kFA | kFC},
        {"Panel5", "Caption", PropertyValue::Text, "Avoir Client", kCA},
        {"Article", "MasterSource", PropertyValue::Reference, "D_Operation", kCA | kFA},
        {"Article", "MasterFields", PropertyValue::Text, "Code", kCA | kFA},
        {"Article", "DetailFields", PropertyValue::Text, "Code", kCA | kFA},
        {"Article", "Filtered", PropertyValue::Reset, "", kCA | kFF | kFA | kFC},
        {"ArticleDesignation", "ReadOnly", PropertyValue::Bool, "true", kCA | kFA},
        {"Operation_LigPrix_Fixe", "ReadOnly", PropertyValue::Reset, "", kCA | kCC | kCP},
        {"Historique2", "ShortCut", PropertyValue::Reset, "", kCA | kCC | kCP | kFF | kFA | kFC},
        {"G_Article_OR", "PopupMenu", PropertyValue::Reset, "", kCC | kCP | kFF | kFC},
        {"G_Article_ORPrix_1", "Caption", PropertyValue::Reset, "", kCC | kCP},
        {"G_Article_ORPrix_2", "Caption", PropertyValue::Reset, "", kCC | kCP},
        {"G_Article_ORPrix_3", "Caption", PropertyValue::Reset, "", kCC | kCP},
        {"G_Article_ORPrix_4", "Caption", PropertyValue::Reset, "", kCC | kCP},
        {"G_Article_ORPrix_5", "Caption", PropertyValue::Reset, "", kCC | kCP},
        {"G_Article_ORPrix_6", "Caption", PropertyValue::Reset, "", kCC | kCP},
        {"G_Article_ORPrix_7", "Caption", PropertyValue::Reset, "", kCC | kCP},
        {"G_Article_ORPrix_8", "Caption", PropertyValue::Reset, "", kCC | kCP},
        {"G_Article_ORPrix_9", "Caption", PropertyValue::Reset, "", kCC | kCP},
        {"G_Article_ORPrix_10", "Caption", PropertyValue::Reset, "", kCC | kCP},
        {"Stock_Null", "Checked", PropertyValue::Bool, "true", kCC | kCP | kFF | kFC},
        {"Stock_Null", "State", PropertyValue::Text, "cbChecked", kCC | kCP | kFF | kFC},
        {"G_ArticleBloque_1", "Caption", PropertyValue::Text, "Bloque", kCC | kCP},
        {"G_ArticleBloque_2", "Caption", PropertyValue::Text, "Bloque", kCC | kCP},
        {"G_ArticleBloque_3", "Caption", PropertyValue::Text, "Bloque", kCC | kCP},
        {"G_ArticleBloque_4", "Caption", PropertyValue::Text, "Bloque", kCC | kCP},
        {"G_ArticlePrix_1", "Visible", PropertyValue::Reset, "", kCC | kFF | kFC},
        {"G_ArticlePrix_2", "Visible", PropertyValue::Reset, "", kCC | kFF | kFC},
        {"G_ArticlePrix_3", "Visible", PropertyValue::Reset, "", kCC | kFF | kFC},
        {"G_ArticlePrix_4", "Visible", PropertyValue::Reset, "", kCC | kFF | kFC},
        {"G_ArticlePrix_5", "Visible", PropertyValue::Reset, "", kCC | kFF | kFC},
        {"G_ArticlePrix_6", "Visible", PropertyValue::Reset, "", kCC | kFF | kFC},
        {"G_ArticlePrix_7", "Visible", PropertyValue::Reset, "", kCC | kFF | kFC},
        {"G_ArticlePrix_8", "Visible", PropertyValue::Reset, "", kCC | kFF | kFC},
        {"G_ArticlePrix_9", "Visible", PropertyValue::Reset, "", kCC | kFF | kFC},
        {"G_ArticlePrix_10", "Visible", PropertyValue::Reset, "", kCC | kFF | kFC},
        {"G_ArticleRayon", "Visible", PropertyValue::Bool, "false", kCC | kCP | kFF | kFC},
        {"Operation_Lig1Marque", "Options.Editing", PropertyValue::Reset, "", kCC | kCP | kFC},
        {"Operation_Lig1Prix_Fixe", "Visible", PropertyValue::Bool, "false", kCC | kCP},
        {"E_Dernier_Visite", "DataBinding.DataSource", PropertyValue::Reference, "D_Dernier_Visite",
         kCC | kCP},
        {"Panel5", "Caption", PropertyValue::Text, "Commande Client", kCC},
        {"Rapide2", "State", PropertyValue::Reset, "", kCC | kCP},
        {"SauvgarderGrid1", "Caption", PropertyValue::Text, "Sauvegarder Grid", kCC | kCP | kFA},
        {"Bnfice1", "ShortCut", PropertyValue::Reset, "", kCC | kCP},
        {"Caluculateur1", "ShortCut", PropertyValue::Reset, "", kCC},
        {"Operation_Lig", "DetailFields", PropertyValue::Reset, "", kCC | kCP},
        {"Operation_LigDesignation", "ReadOnly", PropertyValue::Reset, "", kCC | kCP | kFA},
        {"Operation_LigQte_Stock", "ReadOnly", PropertyValue::Reset, "", kCC | kCP | kFA},
        {"Operation_LigQte_Min", "ReadOnly", PropertyValue::Reset, "", kCC | kCP},
        {"G_Article", "DataController.DataModeController.GridMode", PropertyValue::Bool, "true", kCP},
        {"L_Total_Dette", "Caption", PropertyValue::Text, "Total Dette", kCP},
        {"Panel5", "Caption", PropertyValue::Text, "Proforma Client", kCP},
        {"Label2", "Caption", PropertyValue::Text, "Vérifier Par :", kFF | kFA},
        {"E_Total_G", "Properties.ReadOnly", PropertyValue::Reset, "", kFF},
        {"P_Article", "TabStop", PropertyValue::Reset, "", kFF | kFC},
        {"G_Article", "OptionsSelection.MultiSelect", PropertyValue::Bool, "true", kFF},
        {"Label7", "Caption", PropertyValue::Text, "Top Ligne", kFF | kFC},
        {"Stock_Null", "Visible", PropertyValue::Bool, "false", kFF | kFC},
        {"Operation_Lig1", "DataController.DetailKeyFieldNames", PropertyValue::Reset, "", kFF | kFC},
        {"Operation_Lig1", "DataController.KeyFieldNames", PropertyValue::Reset, "", kFF | kFC},
        {"Operation_Lig1", "DataController.MasterKeyFieldNames", PropertyValue::Reset, "", kFF | kFC},
        {"Operation_Lig1", "OptionsData.Inserting", PropertyValue::Reset, "", kFF | kFC},
        {"Operation_Lig1Ref", "Options.Editing", PropertyValue::Reset, "", kFF | kFC},
        {"Operation_Lig1Designation", "Options.Editing", PropertyValue::Reset, "", kFF | kFC},
        {"Operation_Lig1Marque", "Options.Focusing", PropertyValue::Bool, "false", kFF},
        {"Operation_Lig1Prix_Achat", "Properties.DecimalPlaces", PropertyValue::Number, "4", kFF},
        {"Operation_Lig1Prix_Achat", "Properties.DisplayFormat", PropertyValue::Text, ",0.00  ;-,0.00 ", kFF},
        {"Operation_Lig1Prix_Achat", "Options.Editing", PropertyValue::Reset, "", kFF | kFC},
        {"Operation_Lig1Prix_Achat", "Options.Focusing", PropertyValue::Reset, "", kFF | kFC},
        {"Operation_Lig1Qte_Stock", "Options.Editing", PropertyValue::Reset, "", kFF | kFC},
        {"Operation_Lig1Poid", "Options.Editing", PropertyValue::Reset, "", kFF | kFC},
        {"Affiche_Benefice", "Visible", PropertyValue::Reset, "", kFF | kFC},
        {"Panel5", "Caption", PropertyValue::Text, "Facture Fournisseur", kFF},
        {"Operation_LigMarque", "ReadOnly", PropertyValue::Reset, "", kFF},
        {"Article_OR", "Filtered", PropertyValue::Reset, "", kFF | kFC},
        {"SauvgarderGrid3", "Caption", PropertyValue::Text, "Sauvgarder Grid", kFF},
        {"Imprimer_Facture_Route", "Visible", PropertyValue::Reset, "", kFF},
        {"P1_FF_G3", "Visible", PropertyValue::Bool, "true", kFF},
        {"P1_FF_G2", "Visible", PropertyValue::Bool, "true", kFF},
        {"P1_FF_G8", "Visible", PropertyValue::Bool, "true", kFF},
        {"Operation_Lig1", "OptionsBehavior.GoToNextCellOnEnter", PropertyValue::Reset, "", kFA},
        {"Operation_Lig1Num_Achat", "Caption", PropertyValue::Text, "Num Achat", kFA},
        {"Operation_Lig1Total", "Caption", PropertyValue::Text, "Total Achat", kFA},
        {"Operation_Lig1Total", "DataBinding.FieldName", PropertyValue::Text, "Total_Achat", kFA},
        {"Operation_Lig1Date_time", "Visible", PropertyValue::Reset, "", kFA},
        {"Operation_Lig1Stocker", "Visible", PropertyValue::Reset, "", kFA},
        {"G_ArticleNum_Facture_Achat", "Caption", PropertyValue::Text, "N° Facture Achat", kFA},
        {"G_ArticleNum_Facture_Achat", "DataBinding.FieldName", PropertyValue::Text, "Num_Facture_Achat",
         kFA},
        {"Panel5", "Caption", PropertyValue::Text, "Avoir Fournisseur", kFA},
        {"Q_Rech", "MasterSource", PropertyValue::Reference, "D_Operation", kFA},
        {"Q_Rech", "MasterFields", PropertyValue::Text, "Code", kFA},
        {"P1_FA_G1", "Visible", PropertyValue::Bool, "true", kFA},
        {"P1_FA_G2", "Visible", PropertyValue::Bool, "true", kFA},
        {"Panel5", "Caption", PropertyValue::Text, "Commande Fournisseur", kFC},
        {"P1_FC_G2", "Visible", PropertyValue::Bool, "true", kFC},
        {"P1_FC_G3", "Visible", PropertyValue::Bool, "true", kFC},
        {"P1_FC_G1", "Visible", PropertyValue::Bool, "true", kFC},
    };
    return t;
}

const std::vector<EventBinding>& eventBindingsTable() {
    static const std::vector<EventBinding> t = {
        {"", "OnKeyPress", "FormKeyPress", kCA | kFA},
        {"Operation_Lig1", "OnKeyPress", "Operation_Lig1KeyPress", kCA | kFA},
        {"Operation_Lig1", "Styles.OnGetContentStyle", "Achat_Lig1StylesGetContentStyle", kCA | kFA},
        {"GG", "OnExit", "GGExit", kCA | kFF | kFA | kFC},
        {"Operation_Lig", "BeforeDelete", "Operation_LigBeforeDelete", kCA | kFF | kFA | kFC},
        {"Operation_Lig1Qte", "Properties.OnEditValueChanged", "Operation_Lig1QtePropertiesEditValueChanged",
         kCC | kCP},
        {"Operation_Lig1Qte", "Styles.OnGetContentStyle", "Operation_Lig1QteStylesGetContentStyle", kCC},
        {"Rapide2", "Properties.OnChange", "Rapide2PropertiesChange", kCC | kCP},
        {"Mode_Reglement_", "OnEnter", "Mode_Reglement_Enter", kCP},
        {"Top_Ligne", "Properties.OnChange", "Top_LignePropertiesChange", kCP},
        {"G1", "OnEnter", "cxGrid1Enter", kFF | kFC},
        {"Operation_Lig1Qte", "Properties.OnChange", "Operation_Lig1Prix_AchatPropertiesChange", kFF},
        {"Operation_Lig1Prix_Achat", "Properties.OnChange", "Operation_Lig1Prix_AchatPropertiesChange", kFF},
        {"Operation_Lig1Prix_Achat", "Properties.OnValidate", "Operation_Lig2Prix_AchatPropertiesValidate",
         kFF | kFC},
        {"Operation", "BeforePost", "OperationBeforePost", kFF | kFA | kFC},
        {"Article", "BeforeOpen", "ArticleBeforeOpen", kFA},
        {"Operation_Lig", "AfterOpen", "Operation_LigAfterOpen", kFC},
        {"Operation_Lig", "AfterClose", "Operation_LigAfterClose", kFC},
        {"Date_Op1", "OnExit", "", kCA | kCC | kCP | kFF | kFA | kFC},
        {"Fournisseur_Client", "AfterScroll", "", kCA | kCC | kCP | kFF | kFA | kFC},
        {"G1_Menu", "OnPopup", "", kCA | kCC | kCP | kFF | kFA | kFC},
        {"Operation", "AfterPost", "", kCA | kCC | kCP | kFF | kFA | kFC},
        {"Operation", "AfterRefresh", "", kCA | kCC | kCP | kFF | kFA | kFC},
        {"Operation_Lig1Qte", "Properties.OnNewLookupDisplayText", "", kCA | kCC | kCP | kFF | kFA | kFC},
        {"GG_Menu", "OnPopup", "", kCA | kCC | kCP | kFA | kFC},
        {"Nom1", "Properties.OnPopup", "", kCA | kCC | kCP | kFA | kFC},
        {"Article", "AfterOpen", "", kCA | kFF | kFA | kFC},
        {"Recherche1", "OnExit", "", kCA | kFA | kFC},
        {"Operation_Lig", "BeforePost", "", kFF | kFA | kFC},
        {"AjouterArticle1", "OnClick", "", kCA | kFA},
        {"AjouterArticle2", "OnClick", "", kCA | kFA},
        {"G_Article", "Styles.OnGetContentStyle", "", kCA | kFA},
        {"Operation_Lig1", "OnKeyDown", "", kCA | kFA},
        {"Recherche1", "OnKeyPress", "", kCA | kFA},
        {"dxLayoutItem11", "OnCaptionClick", "", kCA | kFA},
        {"D_Dernier_Visite", "OnDataChange", "", kCC | kCP},
        {"Operation_Lig1Prix_Vente", "Styles.OnGetContentStyle", "", kCC | kCP},
        {"Mode_Reglement_", "OnExit", "", kCP},
        {"Operation_Lig1Prix_1", "Styles.OnGetContentStyle", "", kFC},
        {"Operation_Lig1Prix_2", "Styles.OnGetContentStyle", "", kFC},
        {"Operation_Lig1Prix_3", "Styles.OnGetContentStyle", "", kFC},
        {"Operation_Lig1Prix_4", "Styles.OnGetContentStyle", "", kFC},
        {"Operation_Lig1Prix_5", "Styles.OnGetContentStyle", "", kFC},
        {"Operation_Lig1Prix_6", "Styles.OnGetContentStyle", "", kFC},
        {"Operation_Lig1Prix_7", "Styles.OnGetContentStyle", "", kFC},
        {"Operation_Lig1Prix_8", "Styles.OnGetContentStyle", "", kFC},
        {"Operation_Lig1Prix_9", "Styles.OnGetContentStyle", "", kFC},
        {"Operation_Lig1Prix_10", "Styles.OnGetContentStyle", "", kFC},
        {"N_Cheque", "OnExit", "", kFF},
        {"Observation", "OnExit", "", kFF},
        {"Operation_Lig1", "OnEditKeyPress", "", kFF},
    };
    return t;
}

QVariant PropertyDefault(const QString& property) {
    const QString last = property.section(QLatin1Char('.'), -1);
    static const QStringList trueByDefault = {"Visible", "Enabled",   "TabStop",
                                              "Editing", "Inserting", "Focusing"};
    static const QStringList falseByDefault = {"ReadOnly", "Filtered",      "GoToNextCellOnEnter",
                                               "Checked",  "ImmediatePost", "MultiSelect",
                                               "GridMode", "State"};
    static const QStringList references = {"PopupMenu", "MasterSource", "DataSource", "FocusControl"};
    if (trueByDefault.contains(last)) return true;
    if (falseByDefault.contains(last)) return false;
    if (references.contains(last)) return QVariant();
    return QString();
}

QStringList DetachedQueries(TOpMode mode) {
    return namesOf(detachedQueriesTable(), mode);
}

QStringList FreedFields(TOpMode mode) {
    return namesOf(freedFieldsTable(), mode);
}

QStringList HiddenComponents(TOpMode mode) {
    return namesOf(hiddenComponentsTable(), mode);
}

bool IsHidden(TOpMode mode, const QString& component) {
    return HiddenComponents(mode).contains(component);
}

std::vector<PropertyChange> PropertyChanges(TOpMode mode) {
    std::vector<PropertyChange> out;
    for (const PropertyChange& p : propertyChangesTable())
        if (inKinds(p.kinds, mode)) out.push_back(p);
    return out;
}

std::vector<EventBinding> EventBindings(TOpMode mode) {
    std::vector<EventBinding> out;
    for (const EventBinding& e : eventBindingsTable())
        if (inKinds(e.kinds, mode)) out.push_back(e);
    return out;
}

const QStringList& MenuEntries() {
    static const QStringList m = {"Commander2",
                                  "HistoriqueArticle1",
                                  "Historique1",
                                  "DernireEntree1",
                                  "Photo1",
                                  "AjouterArticle1",
                                  "ModifierArticle1",
                                  "SauvgarderGrid2",
                                  "RestorGrid2",
                                  "SauvgarderGrid1",
                                  "PrixVente1",
                                  "SupprimerArticle1",
                                  "ExportExcel1",
                                  "Photo11",
                                  "ClientComonder1",
                                  "Commander1",
                                  "HistoriqueArticle2",
                                  "Historique2",
                                  "DernireEntree2",
                                  "Photo2",
                                  "AjouterArticle2",
                                  "ModifierArticle2",
                                  "SauvgarderGrid3",
                                  "RestorGrid1",
                                  "SauvgarderGrid4",
                                  "RechrcheSites1",
                                  "ExportExcel2",
                                  "ImprimerCodeBarre1",
                                  "ImprimerCodeBarreG1",
                                  "GOG21",
                                  "Grouper1",
                                  "GrouperAvecPhoto1",
                                  "ImprimerCodeBarre2",
                                  "ImprimerCodeBarreG2",
                                  "Imprimer",
                                  "Imprimer_BL",
                                  "Imprimer_BL_CF_NS",
                                  "Imprimer_BL_Son_Ref",
                                  "Imprimer_Destockage",
                                  "Imprimer_Facture_Route",
                                  "Imprimer_Facture",
                                  "Ticket_Command",
                                  "Imprimer_Ticket",
                                  "AficherCredit1",
                                  "SupprimerBon1",
                                  "Bnfice1",
                                  "Caluculateur1",
                                  "Imprimer_Ticket_Avec_Solde",
                                  "Imprimer_Ticket_Sans_Solde",
                                  "Refresh1",
                                  "Facture_Manquant",
                                  "Imprimer_Facture_Son_Ref",
                                  "Facture1",
                                  "Imprimer_roul_CodeBarre1",
                                  "ImprimerCodeBarreG",
                                  "TransfertAchat1",
                                  "TransfertVertVente1",
                                  "TransfertVertProforma1",
                                  "SauvgarderGrid_OM",
                                  "RestorGrid_OM",
                                  "SauvgarderGrid_OR",
                                  "RestorGrid_OR",
                                  "SauvgarderGrid_ORC",
                                  "RestorGrid_ORC",
                                  "PrixACHAT1",
                                  "GoupageRefOR1",
                                  "ModifierQtePrix1"};
    return m;
}

KindSet MenuShownIn(const QString& entry) {
    KindSet shown = 0;
    for (TOpMode m : AllOpModes)
        if (!IsHidden(m, entry)) shown |= kindBit(m);
    return shown;
}

ComponentCategory CategoryOf(const QString& n) {
    if (MenuEntries().contains(n)) return ComponentCategory::MenuEntry;
    if (queryNames().contains(n)) return ComponentCategory::Query;
    if (n.startsWith(QLatin1String("D_"))) return ComponentCategory::DataSource;
    if (n.startsWith(QLatin1String("LI_")) || n.startsWith(QLatin1String("dxLayout")) ||
        n.startsWith(QLatin1String("P1_")))
        return ComponentCategory::LayoutItem;
    if (n.startsWith(QLatin1String("Operation_Lig1")) && n != QLatin1String("Operation_Lig1"))
        return ComponentCategory::LinesColumn;
    if (n.startsWith(QLatin1String("G_Article_OR")) && n != QLatin1String("G_Article_OR") &&
        !n.startsWith(QLatin1String("G_Article_OR_C")))
        return ComponentCategory::LinkedColumn;
    if (n.startsWith(QLatin1String("G_Article")) && n != QLatin1String("G_Article") &&
        !n.startsWith(QLatin1String("G_Article_")))
        return ComponentCategory::ArticleColumn;
    // A field is its dataset's name followed by the column's.
    static const char* const datasets[] = {"Operation_Lig", "Operation", "Fournisseur_Client",
                                           "Article_OR",    "Ref_OB",    "Article"};
    for (const char* d : datasets) {
        const QString ds = QString::fromLatin1(d);
        if (n.size() > ds.size() && n.startsWith(ds) && n[ds.size()].isUpper())
            return ComponentCategory::Field;
    }
    return ComponentCategory::Control;
}

std::vector<MentionedComponent> MentionedComponents() {
    std::vector<MentionedComponent> out;
    QSet<QString> seen;
    auto add = [&](const QString& n) {
        if (n.isEmpty() || seen.contains(n)) return;
        seen.insert(n);
        out.push_back({n, CategoryOf(n)});
    };
    for (const auto* table : {&detachedQueriesTable(), &freedFieldsTable(), &hiddenComponentsTable()})
        for (const NameGroup& g : *table)
            for (const char* n : g.names)
                add(QString::fromUtf8(n));
    for (const PropertyChange& p : propertyChangesTable()) {
        add(QString::fromUtf8(p.component));
        if (p.kind == PropertyValue::Reference) add(QString::fromUtf8(p.value));
    }
    for (const EventBinding& e : eventBindingsTable())
        add(QString::fromUtf8(e.component));
    for (TOpMode m : AllOpModes) {
        const KindConfig& k = ConfigOf(m);
        add(k.deliveredBy);
        add(k.chargerAuto);
        add(k.debtLabel);
        for (const QString& g : k.headerGroups)
            add(g);
    }
    for (const char* n : {"cxDBLabel3", "Panel5", "P_1", "G_Lot", "G_Article_Lot", "Operation_Lig1",
                          "G_Article", "G_Article_OR", "G_Article_OR_C", "secPC", "P_Versement"})
        add(QString::fromLatin1(n));
    return out;
}

} // namespace korvel::documents
