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

std::vector<F> returnFooter() {
    return {count("Ref"), sum("Total"), sum("Stocker")};
}

std::vector<F> orderFooter() {
    return {count("Ref"), sum("Stocker"), sum("Total"), sum("Qte_Retour"), sum("Poid"), sum("Benefice")};
}

std::vector<F> purchaseFooter() {
    return {count("Ref"), sum("Total_Achat"), sum("Poid", "##########"), sum("Qte_Retour"), sum("Stocker")};
}

std::vector<GridColumn> orderLines() {
    return cols(
        {"Ref", "Designation", "Marque", "Qte", "Prix_Vente", "Prix_Achat", "Qte_Stock", "Total_Vente"});
}

std::vector<GridColumn> purchaseLines() {
    auto l = withPrices(cols({"Ref", "Designation", "Marque", "Qte", "Prix_Achat"}), 1, 4);
    l.push_back({QStringLiteral("Qte_Stock"), QString()});
    l.push_back({QStringLiteral("Total_Achat"), QString()});
    return l;
}

std::vector<GridColumn> allArticles() {
    return withPrices(cols({"Ref", "Designation", "Marque", "Qte", "Prix_Achat"}), 1, 10);
}

std::vector<QString> returnArticleOrder() {
    return names({"Ref", "Designation", "Marque", "Famille", "Qte", "Qte_Retour", "Qte_Stock", "Prix_Achat",
                  "Date_Facture", "Num_Facture_Achat", "Num_Fact_Fournisseur", "Classe"});
}

// Captions for the few columns that do not show their field's name.
std::vector<GridColumn> withCaptions(std::vector<GridColumn> v,
                                     std::initializer_list<std::pair<const char*, const char*>> captions) {
    for (const auto& [field, caption] : captions)
        for (GridColumn& c : v)
            if (c.field == QLatin1String(field)) c.caption = QString::fromUtf8(caption);
    return v;
}

// Both return kinds list the invoices they come back from alike, but for the price and the number.
void returnKind(KindConfig& k, const char* deliveredCaption, const char* price, const char* invoice) {
    k.linesKeyFields = QStringLiteral("Num_Achat_Vente;Ref");
    k.deliveredBy = QStringLiteral("AAA");
    k.deliveredByCaption = QString::fromUtf8(deliveredCaption);
    k.linesFooter = returnFooter();
    k.articleColumns = cols({"Ref", "Designation", "Marque", "Famille", "Qte", "Qte_Retour", "Qte_Stock",
                             price, "Date_Facture", invoice, "Num_Fact_Fournisseur", "Classe"});
    k.articleColumnOrder = returnArticleOrder();
    k.linkedFooter = {count("Ref"), sum("Qte", Q9)};
}

// The sale kinds: invoice, return, order, proforma.
void configVentes(std::vector<KindConfig>& v) {
    const auto designedLinesFooter =
        std::vector<F>{count("Ref"), sum("Stocker", Q9), sum("Total"),   sum("Qte_Retour", Q9),
                       sum("Poid"),  sum("Qte", Q9),     sum("Benefice")};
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
    returnKind(ca, "Livré Par :", "Prix_Vente", "Num_Facture_Vente");
    ca.linesColumns = withCaptions(
        cols({"Ref", "Num_Achat_Vente", "Designation", "Qte", "Prix_Vente", "Qte_Stock", "Qte_Vente",
              "Qte_Retour", "Total_Vente", "Date_Achat"}),
        {{"Num_Achat_Vente", "N° Vente"}, {"Prix_Vente", "Prix Vente"}, {"Total_Vente", "Tota Vente"}});
    ca.linesColumnOrder = names({"Ref", "Num_Achat", "Designation", "Qte", "Prix_Achat", "Qte_Stock",
                                 "Qte_Vente", "Qte_Retour", "Total", "Date_time", "Stocker", "Date_Achat"});
    ca.articleColumns = withCaptions(ca.articleColumns, {{"Prix_Vente", "Prix Vente"},
                                                         {"Num_Facture_Vente", "N° Facture Vente"},
                                                         {"Num_Fact_Fournisseur", "N° Fact Four"}});

    KindConfig& cc = v[omCC];
    cc.linesKeyFields = QStringLiteral("Ref");
    cc.chargerAuto = QStringLiteral("B_Calcul_C");
    cc.linesColumns = orderLines();
    cc.linesFooter = orderFooter();
    cc.articleColumns = allArticles();
    cc.articleFooter = {count("Ref")};

    cc.debtLabel = QStringLiteral("L_Total_Dette");
    cc.debtCaption = QStringLiteral("Total Dette :");

    KindConfig& cp = v[omCP];
    cp.debtLabel = QStringLiteral("L_Total_Dette");
    cp.debtCaption = QStringLiteral("Total Dette");
    cp.linesKeyFields = QStringLiteral("Ref");
    cp.linesColumns = orderLines();
    cp.linesFooter = orderFooter();
    cp.articleColumns = cols({"Ref", "Designation", "Marque", "Qte", "Prix_Achat"});
    cp.articleFooter = {count("Ref")};
}

// The purchase kinds: invoice, return, order.
void configAchats(std::vector<KindConfig>& v) {
    KindConfig& ff = v[omFF];
    ff.deliveredBy = QStringLiteral("AAA");
    ff.deliveredByCaption = QStringLiteral("Vérifier Par :");
    ff.linesColumns = purchaseLines();
    ff.linesColumnOrder = names(
        {"Ref",     "Designation", "Marque",    "Qte",        "Prix_Achat_AV_R", "Remise_Achat", "Prix_Achat",
         "Marge_1", "Marge_2",     "Marge_3",   "Marge_4",    "Prix_1",          "Prix_2",       "Prix_3",
         "Prix_4",  "Rayon",       "Qte_Stock", "Qte_Retour", "Total_Achat",     "Stocker",      "Date_CR",
         "Poid",    "Qte_Min",     "Ref_OR",    "Bloque"});
    ff.linesFooter = purchaseFooter();
    ff.articleColumns = allArticles();
    ff.articleFooter = {count("Ref")};
    ff.headerGroups = names({"P1_FF_G3", "P1_FF_G2", "P1_FF_G8"});

    KindConfig& fa = v[omFA];
    returnKind(fa, "Vérifier Par :", "Prix_Achat", "Num_Facture_Achat");
    fa.linesColumns =
        withCaptions(cols({"Ref", "Num_Achat_Vente", "Designation", "Qte", "Prix_Achat", "Qte_Achat",
                           "Qte_Retour", "Qte_Stock", "Total_Achat", "Date_time", "Stocker"}),
                     {{"Num_Achat_Vente", "Num Achat"}, {"Total_Achat", "Total Achat"}});
    fa.linesColumnOrder = names({"Ref", "Num_Achat", "Designation", "Qte", "Prix_Achat", "Qte_Achat",
                                 "Qte_Retour", "Qte_Stock", "Total", "Date_time", "Stocker"});
    fa.articleColumns = withCaptions(fa.articleColumns, {{"Num_Facture_Achat", "N° Facture Achat"}});
    fa.headerGroups = names({"P1_FA_G1", "P1_FA_G2"});

    KindConfig& fc = v[omFC];
    fc.debtLabel = QStringLiteral("Label13");
    fc.debtCaption = QStringLiteral("Total Dette");
    fc.linesColumns = purchaseLines();
    fc.linesColumnOrder =
        names({"Ref", "Designation", "Marque", "Qte", "Prix_Achat", "Prix_1", "Prix_2", "Prix_3", "Prix_4",
               "Rayon", "Qte_Stock", "Qte_Retour", "Total_Achat", "Stocker", "Date_CR", "Poid"});
    fc.linesFooter = purchaseFooter();
    fc.articleColumns = allArticles();
    fc.articleFooter = {count("Ref")};
    fc.headerGroups = names({"P1_FC_G2", "P1_FC_G3", "P1_FC_G1"});
}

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
    configVentes(v);
    configAchats(v);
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
