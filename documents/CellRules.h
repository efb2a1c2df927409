#pragma once
// The checks of document lines' cells and of every line write, as functions that
// take the line and return its new values, whether to write it, the message to
// show and where the focus goes. The editor, the counter sale and the QR import
// call the same functions; nothing here touches a widget or the database.
#include "documents/DocKind.h"
#include "documents/DocLine.h"
#include <QChar>
#include <functional>

namespace korvel::documents {

// What the editor knows around a line when a cell is validated or a line written.
struct CellContext {
    TOpMode mode = omCF;
    bool lotMode = false;
    bool autoFill = false;        // the automatic filling runs
    bool selfTest = false;        // under the self-test switch some messages are not shown
    bool venteSuppQteMax = false; // right Vente_Supp_Qte_Max
    int categoryLevel = 0;        // TData1.Num_Prix of the partner's category (0: none)
    // The break price (Article_Prix_Qte) of the line's article for a quantity; none
    // when there is none or the lookup fails. Not set: no break prices.
    std::function<std::optional<Money>(Money qte)> breakPrice;
    Money qteNonValideD;                   // Qte_D.Qte_Non_Valide of the line's article (CF)
    bool commandeExiste = false;           // the article is on a supplier-order line
    bool prixVenteArivage = false;         // Societe_Parametres.Prix_Vente_Arivage = 1
    std::array<Money, 10> margesSociete{}; // Marge_Prix_01 .. Marge_Prix_10
    int prixUtilises = 1;                  // TData1.Prix_Utilises
    bool arondi = false;                   // the header's Arondi
};

enum class CellFocus {
    None,
    QuantityCell, // the quantity cell takes the focus (in editing, text selected)
    PriceCell,    // the sale-price cell
    MarqueColumn, // the lines grid on its Marque column
    LinesGrid,
    SearchBox, // the search text selected and focused
};

struct CellOutcome {
    bool post = false;  // write `line`
    bool abort = false; // refused: nothing written, no message unless `message`
    DocLine line;
    QString message; // shown in a message box when not empty
    CellFocus focus = CellFocus::None;
    OptMoney cellValue;              // the value the edited cell shows afterwards, when it changes
    bool deferredRefusal = false;    // FRetourQte: the refusal is shown by the deferred tick
    bool proposeReorder = false;     // TData1.Commander_Qte for the article
    bool showArticleHistory = false; // TData1.Article_Operation on the client-orders page
};

// Quantity cell. `value` nullopt is an empty cell. `qteValidateCount` is the unit's
// counter (CF, CC, CP), updated here.
CellOutcome ValidateQuantity(const DocLine& line, OptMoney value, const CellContext& ctx,
                             int& qteValidateCount, bool& inQteValidate);

// The check before a line is written, whatever the source, on every kind: the line
// is normalised in place; false with `message` (maybe empty) when it must not be written.
struct PostCheck {
    bool ok = true;
    QString message;
};
PostCheck Operation_LigBeforePost(DocLine& line, const CellContext& ctx);

// Sale price and discount (CF, CC, CP).
CellOutcome ValidatePrixVente(const DocLine& line, OptMoney value, const CellContext& ctx);
CellOutcome ValidateRemiseVente(const DocLine& line, OptMoney value, const CellContext& ctx);
CellOutcome ChargerPrixVente(const DocLine& line, const CellContext& ctx);
// The line's price at the partner's category (level 1 when the category names none).
Money CategoryPrice(const DocLine& line, int categoryLevel);

// Purchase cells (FF, FC; other kinds change nothing).
CellOutcome ValidatePrixAchat(const DocLine& line, OptMoney value, const CellContext& ctx);
CellOutcome ValidatePrixAchatAvR(const DocLine& line, OptMoney value, const CellContext& ctx);
CellOutcome ValidateRemiseAchat(const DocLine& line, OptMoney value, const CellContext& ctx);
// Levels 1..Prix_Utilises from the purchase price and the company margins, whole units, ties to even.
void Prix_Selon_Marges(DocLine& line, const CellContext& ctx);
// Price level n (1..10) typed; `columnFocused`: the price column has the focus (FF).
CellOutcome ApplyPriceLevelEdit(const DocLine& line, int n, OptMoney value, bool columnFocused,
                                const CellContext& ctx);
// Margin level n typed (FF): the price follows, 2 decimals, half away from zero.
CellOutcome ValidateMarge(const DocLine& line, int n, OptMoney value, bool columnFocused,
                          const CellContext& ctx);
// "Prix Moyen :" of FF: (Qte * Prix_Achat + Qte_Stock * Prix_Stock) / (Qte_Stock + Qte), 0 when that fails.
Money PrixMoyen(Money qte, Money prixAchat, Money qteStock, Money prixStock);
CellOutcome ValidateRayon(const DocLine& line, const QString& text);

// Net purchase price from the price before discount and the discount rate:
// (100 - R) * AV / 100, rounded to 2 decimals ties to even when `arondi`.
Money PrixAchatNet(Money av, Money remise, bool arondi);

// Line commands and grid keys.
bool CanDeleteLine(TOpMode mode, const DocLine& line); // never once posted by validation
bool CanEditLine(const DocLine& line);
bool AcceptLineKey(TOpMode mode, QChar c); // characters a cell of the lines grid accepts

// What the current line allows, re-applied on every move or change of the current line.
struct LineState {
    bool cellsEditable = true;        // cell editing and row deletion (not once posted)
    bool supprimerArticle = true;     // "Supprimer Article"
    bool modifierQtePrix = false;     // ModifierQtePrix1 (every kind but CF)
    bool partnerEnabled = true;       // the partner box
    bool prixVenteEditable = false;   // CF, CC, CP: no fixed price and no break price
    bool remiseVenteEditable = false; // CF: Remise_Vente and Prix_Vente_R follow Prix_Vente
    bool chargerPrixVente = false;    // CF: "Charger Prix Vente" while not posted
};
// `lineCount`: lines on the document; `qteRetourSum`: footer sum of Qte_Retour (null: none).
LineState D_Operation_LigDataChange(TOpMode mode, const DocLine& line, bool hasBreakPrice, int lineCount,
                                    OptMoney qteRetourSum);

// Keys of the lines grid that move the focus.
enum class GridKeyAction { None, ArticleList, ArticlePanelSearch, SearchBox };
// Down on the last line: the article list.
GridKeyAction LinesDownKey(bool onLastLine);
// Enter: CA, FA back to the article panel's search; CF, CC, CP the search box when no cell
// is being edited (the key is swallowed); FF, FC nothing.
GridKeyAction LinesEnterKey(TOpMode mode, bool editing);

// Content styles (named after TData1's styles).
enum class LineStyle {
    None,
    Style_Quantite_Inf,
    Style_Etat_Valider,
    Style_Quantite_Zero,
    Style_Depassement_Prix,
    Style_Quantite_Zero_0,
    Style_Prix_Fixe
};
LineStyle LineRowStyle(TOpMode mode, const DocLine& line);
LineStyle PrixVenteStyle(const DocLine& line);
LineStyle PriceLevelStyle(const DocLine& line, int n);
LineStyle QuantityStyle(TOpMode mode, const DocLine& line);

// Messages.
inline const QString MsgStockLot = QStringLiteral("Quantité supérieure au stock du lot. Reste : ");
inline const QString MsgDepassementDemande = QStringLiteral("Dépassement Qte Demandé | Reste=");
inline const QString MsgQuantiteSuperieure = QStringLiteral("Quantité supérieure !! ");
inline const QString MsgQteVenteMax = QStringLiteral("Dépassement Qte_Vente_Max ");
inline const QString MsgStockRestant = QStringLiteral("La quantité dépasse le stock restant !!");
inline const QString MsgQteNegative = QStringLiteral("Quantité négative interdite.");
inline const QString MsgPrixInferieur = QStringLiteral("Prix De Vente Inférieur au Prix d'Achat !! ");

// A number as the messages show it: "5", "2.5".
QString NumberText(Money m);

} // namespace korvel::documents
