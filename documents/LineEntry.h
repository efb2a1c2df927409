#pragma once
// How an article enters the document (Chargement_Article) as a plan: nothing, merge
// the quantity into a line, cancel, append a new line, or focus an existing line.
// The caller (the editor, and later the counter sale and the QR import through
// their own policy) carries the plan out on its datasets and grid.
#include "data/U_Data1_Prix.h"
#include "documents/DocKind.h"
#include "documents/DocLine.h"
#include "documents/Lots.h"
#include <functional>
#include <vector>

namespace korvel::documents {

using data::TPrixVente;

// The arguments of Chargement_Article, in its order.
struct ArticleArgs {
    QString Ref_;
    Money Prix_Achat_;
    TPrixVente P{};
    QString Rayon_;
    int Num_Facture_Achat_ = -1;
    Money Prix_Vente_;
};

// What differs between the screens that put lines on a document.
struct EntryPolicy {
    bool mergeQuantity = false;      // a second addition adds to the line (CF, CC)
    bool barcodeQuantityOne = false; // with "Code Barre" ticked a new line gets 1 (CF, CC, CP)
    bool skipWhenValidated = true;
    bool requirePartner = true;
    static EntryPolicy forKind(TOpMode mode);
    // The counter sale: a client invoice whose partner is the counter client.
    static EntryPolicy comptoir();
};

struct EntryContext {
    TOpMode mode = omCF;
    bool lotMode = false;
    bool validated = false;           // Valide <> 0
    bool partnerChosen = true;        // the partner box has a text
    bool articleAvailable = true;     // the article list has a current row (CC, FF, FC) or rows
    bool codeBarre = false;           // the "Code Barre" box is ticked
    bool codeBarre1 = false;          // barcode mode of an article list pick
    bool autoFill = false;            // the automatic filling runs
    Money autoFillStep;               // its quantity step
    Money articleStock;               // Article.Qte of the article
    bool prixVenteParLot = false;     // Societe_Parametres.PRIX_VENTE_PAR_LOT = 1
    QString categorie;                // the partner's category ("Prix_03")
    std::optional<LotRow> lotGridLot; // current row of the lot grid
    // The article's VAT rate (0 when it has none); asked only for a "_" lot.
    std::function<Money(const QString& ref)> articleTaxeTva;
    // TData1.Appliquer_Prix_Lot; may change P and the sale price. Not set: no change.
    std::function<void(const QString& ref, const QString& categorie, TPrixVente& P, Money& vente)>
        appliquerPrixLot;
};

enum class EntryAction {
    Nothing,       // refused silently (validated, no partner, nothing selected)
    Merge,         // `line` replaces lines[lineIndex] (its quantity grew)
    Cancel,        // the edit or the new line is given up (automatic filling, stock)
    Append,        // `line` is added; then position on `position`
    FocusExisting, // lines[lineIndex] is focused, nothing written
};

enum class EntryFocus {
    None,
    SearchBox,          // the search box takes the keyboard focus
    SearchTextSelected, // the search text is selected and focused
    QuantityCell,       // the line becomes the grid's current row, its quantity cell selected
};

struct EntryPlan {
    EntryAction action = EntryAction::Nothing;
    int lineIndex = -1;
    DocLine line;
    LineIdentity position; // the whole lot identity of the line to show
    EntryFocus focus = EntryFocus::None;
};

// The plan for one article. `lot` is the editor's lot state: read, and cleared on
// every exit (so that the next article never inherits it). `lines` are the
// document's lines; `header` gives F_C, Op and Num of a new line.
EntryPlan Chargement_Article(const EntryContext& ctx, LotState& lot, const ArticleArgs& a,
                             const std::vector<DocLine>& lines, const DocLine& header,
                             const EntryPolicy& policy);
inline EntryPlan Chargement_Article(const EntryContext& ctx, LotState& lot, const ArticleArgs& a,
                                    const std::vector<DocLine>& lines, const DocLine& header) {
    return Chargement_Article(ctx, lot, a, lines, header, EntryPolicy::forKind(ctx.mode));
}

// Where a line comes from, and the call of Chargement_Article each source makes.
enum class EntrySource {
    ArticleList,       // double click or Enter on G_Article
    Charger,           // the current article-list row of CF, CC, CP (also the barcode scan)
    LinkedList,        // G_Article_OR
    SupplierOrderList, // G_Article_OR_C (FC)
};

// A row of the article list or of a linked list, as the source hands it over.
struct ArticleRow {
    QString Ref;
    Money Prix_Achat;
    TPrixVente prices{}; // Prix_01 .. Prix_10
    QString Rayon;
    Money Qte;                 // stock of the article
    int Num_Facture_Vente = 0; // CA: the origin invoice
    int Num_Facture_Achat = 0; // FA: the origin purchase invoice
    Money Prix_Vente;          // CA: the origin line's sale price
    QDate Date_Facture;        // CA: the origin invoice's date
};

struct SourceContext {
    QString categorie;           // the partner's category ("Prix_03")
    bool lotGridHasLot = false;  // the lot grid shows and holds a lot of the article
    bool articleHasLots = false; // the article has lots in stock (barcode scan)
    bool barcodeScan = false;    // the row comes from a barcode scan
    bool autoFill = false;
    bool validated = false;  // the document is validated
    bool horsLimite = false; // right Modifier_Operation_hore_limite
    QDate serverDate;
    int limiteAvoir = 0; // Societe_Parametres.Limite_Avoir (days)
};

enum class SourceAction {
    Nothing,      // silently: nothing to add from there
    Refused,      // `message` is shown, nothing else
    LotGridFirst, // the lot grid takes the focus on its first row; the user picks the lot
    Call,         // Chargement_Article with `args`
};

struct SourcePlan {
    SourceAction action = SourceAction::Nothing;
    QString message;
    ArticleArgs args;
    bool lotFromRow = false;     // TakeLotFromArticleRow first (returns)
    bool selectFirstLot = false; // SelectFirstAvailableLot first (scan in CF and CC)
    bool prixMax = false;        // Prix_Max1 for the row first
    bool companion = false;      // then the companion article Ref_OB the same way, when in stock
};
SourcePlan PlanSource(TOpMode mode, EntrySource source, const ArticleRow& row, const SourceContext& ctx);
// The row's price at the partner's category level (level 1 when the category names none).
Money CategoryPriceOf(const TPrixVente& prices, const QString& categorie);

inline const QString MsgHorsLimite =
    QStringLiteral("Vous n'êtes pas autorisé de Modifier cette Facture contacter L'administrateur");

// Margin of a price over a purchase price, in percent: (price - purchase) * 100 / purchase,
// 0 when the purchase price is 0.
Money MargeDe(Money prix, Money prixAchat);

// The automatic filling ("Charger Auto") as a bounded loop over hooks that the screen
// gives: it stops when the target is reached, when no listed article can be added any
// more, or when every line is gone.
struct AutoFillHooks {
    std::function<Money()> restHT;          // what is left to fill before tax
    std::function<int()> rowCount;          // rows of the article list
    std::function<Money(int row)> rowStock; // Qte of a row
    std::function<void(int row)> charger;   // make the row current and Charger it
    std::function<void()> refreshHeader;
    std::function<void()> deleteZeroLines;                // Del_ZERO
    std::function<std::vector<DocLine>()> lines;          // the document's lines
    std::function<void(int index, Money qte)> setLineQte; // lower a line and post it
    std::function<void()> processEvents;
    std::function<int(int n)> random; // uniform in [0, n)
};

enum class AutoFillEnd { Done, NoArticle, NoLine };
struct AutoFillResult {
    AutoFillEnd end = AutoFillEnd::Done;
    QString message; // "Terminé." or why it stopped
    int additions = 0;
};
AutoFillResult RunAutoFill(const AutoFillHooks& h);
// Index of the line with the lowest Prix_Vente (the first on ties); -1 when none.
int CheapestLine(const std::vector<DocLine>& lines);

} // namespace korvel::documents
