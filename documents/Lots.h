#pragma once
// Lots of the document editor: where the lot grid and the lot columns show, which
// lot a new line takes, and how one line is told from another (lines have no
// single key column: Ref, N_Lot, Peremp, Taxe_tva and Prix_Achat name a line).
#include "documents/DocKind.h"
#include "documents/DocLine.h"
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace korvel::db {
class Dataset;
}

namespace korvel::documents {

// One row of Article_Lot: a lot of the current article with stock, and its sale prices.
struct LotRow {
    QString Ref;
    QString N_Lot;
    QDate Peremp;
    Money Prix_Achat;
    Money Taxe_tva;
    Money Qte;
    PriceLevels Prix{}; // the lot's own sale prices, null where it has none
};

// The lot about to be used for the article being put on the document.
struct LotState {
    bool FLotOn = false;     // a lot has been chosen
    bool FLotManuel = false; // picked by hand in the lot grid
    bool FLotPrix = false;   // from the lot grid (its sale prices apply), not from an article row
    QString FLotN;
    QDate FLotPe;
    Money FLotPA;
    Money FLotTV;
    PriceLevels FLotPrices{}; // the picked lot's sale prices (lot grid only)
};

// Visibility of the lot grid and the lot columns.
bool LotGridShown(TOpMode mode, bool lotMode);
// The "Stock Lot" column exists only in lot mode.
bool StockLotColumnExists(bool lotMode);
// At construction: CF, CC, CP and FA in lot mode.
bool StockLotColumnShownAtSetup(TOpMode mode, bool lotMode);
// When the handlers re-apply the lot columns: where the lot grid shows, or FA, in lot mode.
bool StockLotColumnShown(TOpMode mode, bool lotMode);
// N_Lot, Peremp, Taxe_tva of the lines: visible exactly in lot mode, editable only in FF and FC.
bool LotColumnsVisible(bool lotMode);
bool LotColumnsEditable(TOpMode mode);
// A double click on the lot grid acts only where the lot grid exists.
bool LotGridPickAllowed(TOpMode mode);

// The lots in the lot query's order: expiry, lot number, purchase price, VAT.
void SortLots(std::vector<LotRow>& lots);

// Lot choice.
void TakeLotFromLotGrid(LotState& s, const LotRow& lot);
// The current row of the lot grid's dataset (Article_Lot); `prix`: with the lot's own
// sale prices where it has them.
LotRow LotCourant(const db::Dataset& lots, bool prix);
void TakeLotFromArticleRow(LotState& s, const QString& N_Lot, const QDate& Peremp, Money Prix_Achat,
                           Money Taxe_tva);
// The first lot (in lot order, stock above 0) whose stock exceeds what the document
// already takes from it; when every lot is used up, the first lot. -1 when the
// article has no lot in stock. `lines` are the document's lines.
int SelectFirstAvailableLot(const std::vector<LotRow>& lots, const std::vector<DocLine>& lines);
// The same, then TakeLotFromLotGrid on the chosen lot; false when there was none.
bool SelectFirstAvailableLot(LotState& s, const std::vector<LotRow>& lots, const std::vector<DocLine>& lines);
// Quantity of `lines` on the lot (Ref, N_Lot, Peremp, Taxe_tva).
Money QuantityOnLot(const std::vector<DocLine>& lines, const QString& ref, const QString& nLot,
                    const QDate& peremp, Money taxeTva);

// The identity by which a line is found again: Ref and its lot, and on returns the
// origin invoice too.
struct LineIdentity {
    QString Ref;
    QString N_Lot;
    QDate Peremp;
    Money Taxe_tva;
    std::optional<int> Num_Achat_Vente;

    bool matches(const DocLine& l) const;
};
LineIdentity IdentityOf(const DocLine& l, bool withOrigin);
// Index of the first line with that identity, -1 when none.
int FindLine(const std::vector<DocLine>& lines, const LineIdentity& id);

// The identity held across an edit or a reload: the names (";"-joined) and values of
// the line's non-null, non-empty fields among Ref, N_Lot, Peremp, Taxe_tva, Prix_Achat.
struct HeldLine {
    QString names;
    QVariantList values;
    bool isEmpty() const { return names.isEmpty(); }
};
HeldLine CapturerLigneEditee(const DocLine& l);
// The line a held identity designates: by every held field; when that fails and the
// held names begin with "Ref;N_Lot", by Ref and N_Lot alone. With one field held,
// `current` stays unless its value differs. -1 when none.
int AlignerLigneSurGrille(const std::vector<DocLine>& lines, const HeldLine& held, int current);
// The grid row whose five identity values all equal those of `line` (a null matches
// only a null, the others compared as text); -1 when none.
int FocaliserLigneCourante(const std::vector<DocLine>& rows, const DocLine& line);

// Lot fields before a line is written, on every kind: on FF and FC in lot mode an
// empty N_Lot becomes "_", otherwise a null one becomes empty; a null Peremp becomes
// 3000-01-01, a null Taxe_tva and a null Prix_Achat 0.
void NormaliserLot(DocLine& l, TOpMode mode, bool lotMode);

} // namespace korvel::documents
