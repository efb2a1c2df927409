#include "documents/CellRules.h"
#include "documents/Lots.h"
#include <algorithm>

namespace korvel::documents {

namespace {

constexpr int64_t S = Money::Scale;

// num / den in Money's raw units, rounded once to `decimals` by `mode`.
Money ratio(__int128 num, __int128 den, int decimals, Rounding mode) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    const __int128 d = den * step;
    __int128 q = num / d, r = num % d;
    if (r != 0 && mode != Rounding::TowardZero) {
        const __int128 twice = (r < 0 ? -r : r) * 2;
        bool up = twice > d || (twice == d && (mode == Rounding::HalfAwayFromZero || q % 2 != 0));
        if (up) q += num < 0 ? -1 : 1;
    }
    return Money::fromRaw(int64_t(q * step));
}

// a * (100 + p) / 100: a price raised (p > 0) or lowered (p < 0) by p percent.
Money percentOf(Money a, Money hundredPlusP, int decimals, Rounding mode) {
    return ratio(__int128(a.raw()) * hundredPlusP.raw(), __int128(100) * S, decimals, mode);
}

const Money Hundred = Money::fromInt(100);

bool saleKind(TOpMode m) {
    return m == omCF || m == omCC || m == omCP;
}

CellOutcome start(const DocLine& line) {
    CellOutcome o;
    o.line = line;
    return o;
}

CellOutcome refused(const DocLine& line) {
    CellOutcome o = start(line);
    o.abort = true;
    return o;
}

} // namespace

QString NumberText(Money m) {
    return m.toPlainString();
}

Money PrixAchatNet(Money av, Money remise, bool arondi) {
    // Rounded once from the exact value: ties to even at 2 decimals with Arondi.
    return arondi ? percentOf(av, Hundred - remise, 2, Rounding::HalfEven)
                  : percentOf(av, Hundred - remise, 4, Rounding::HalfAwayFromZero);
}

Money CategoryPrice(const DocLine& line, int categoryLevel) {
    const int n = categoryLevel >= 1 && categoryLevel <= 10 ? categoryLevel : 1;
    return line.Prix[size_t(n - 1)].value_or(Money());
}

namespace {

// A client's return: the quantity given back, within what was sold and not yet returned.
CellOutcome quantiteRetourClient(const DocLine& line, OptMoney value, bool& inQteValidate) {
    if (inQteValidate) return start(line);
    inQteValidate = true;
    struct Reset {
        bool& b;
        ~Reset() { b = false; }
    } reset{inQteValidate};
    const Money v = value.value_or(Money());
    if (v < Money()) return refused(line);
    CellOutcome o = start(line);
    o.line.Qte = v;
    const Money qr = line.Qte_Retour.value_or(Money()), qv = line.Qte_Vente.value_or(Money());
    if ((qr != qv && v > qv - qr) || qr == qv) {
        o.line.Qte = Money();
        o.message = MsgStockRestant;
    }
    o.post = true;
    o.focus = CellFocus::SearchBox;
    return o;
}

// A sale: the demand within the stock, the price break, the reorder proposal, the
// quantity limits.
CellOutcome quantiteVente(const DocLine& line, Money v, const CellContext& ctx, int& count) {
    CellOutcome o = start(line);
    DocLine& l = o.line;
    const Money stock = line.Qte_Stock.value_or(Money());
    const Money d = ctx.qteNonValideD + v - line.qte();
    if (d > stock) {
        // The quantity stays; the line is written as it was.
        o.post = true;
        o.message = MsgDepassementDemande + NumberText(stock - ctx.qteNonValideD + line.qte());
        o.cellValue = line.qte();
        o.focus = CellFocus::MarqueColumn;
        count = 0;
        return o;
    }
    if (ctx.breakPrice)
        if (auto p = ctx.breakPrice(v)) l.Prix_Vente = *p;
    l.Qte = v;
    o.post = true;
    if (!ctx.commandeExiste && line.Qte_Stock && line.Qte_Min && *line.Qte_Min >= stock - v) {
        o.proposeReorder = true;
        o.focus = CellFocus::LinesGrid;
    }
    if (stock - v < Money()) {
        o.message = MsgQuantiteSuperieure;
        o.focus = CellFocus::QuantityCell;
    } else if (!ctx.venteSuppQteMax && line.Qte_Vente_Max.value_or(Money()) < v) {
        l.Qte = Money();
        o.message = MsgQteVenteMax + NumberText(line.Qte_Vente_Max.value_or(Money()));
        o.focus = CellFocus::QuantityCell;
    }
    return o;
}

} // namespace

CellOutcome ValidateQuantity(const DocLine& line, OptMoney value, const CellContext& ctx, int& count,
                             bool& inQteValidate) {
    const TOpMode mode = ctx.mode;
    if (mode == omCA) return quantiteRetourClient(line, value, inQteValidate);

    if (saleKind(mode)) ++count;
    const Money v = value.value_or(Money());
    if (v < Money()) return refused(line);
    // The same value validated twice in a row: the checks ran already.
    if (saleKind(mode) && count > 1 && v == line.qte()) return start(line);

    if (mode == omCF && !line.N_Lot.value_or(QString()).isEmpty() && line.Qte_Stock_Lot &&
        *line.Qte_Stock_Lot < v) {
        CellOutcome o = start(line);
        if (!ctx.selfTest) o.message = MsgStockLot + NumberText(*line.Qte_Stock_Lot);
        o.cellValue = line.qte();
        o.deferredRefusal = true;
        o.focus = CellFocus::QuantityCell;
        count = 0;
        return o;
    }

    CellOutcome o = start(line);
    DocLine& l = o.line;
    const Money stock = line.Qte_Stock.value_or(Money());
    switch (mode) {
    case omCF:
        return quantiteVente(line, v, ctx, count);
    case omCC:
    case omCP:
        l.Qte = v;
        if (ctx.breakPrice)
            if (auto p = ctx.breakPrice(v)) l.Prix_Vente = *p;
        o.post = true;
        if (stock > Money() && stock < v + line.Qte_Non_Valide.value_or(Money())) {
            o.showArticleHistory = true;
            o.focus = CellFocus::LinesGrid;
        }
        return o;
    case omFF:
        l.Qte = v;
        if (ctx.prixVenteArivage) Prix_Selon_Marges(l, ctx);
        o.post = true;
        return o;
    case omFA: {
        l.Qte = v;
        const Money qr = line.Qte_Retour.value_or(Money()), qa = line.Qte_Achat.value_or(Money());
        if (!(qr != qa && v <= stock && v <= qa - qr)) l.Qte = Money();
        o.post = true;
        o.focus = CellFocus::SearchBox;
        return o;
    }
    case omFC:
    default:
        l.Qte = v;
        o.post = true;
        return o;
    }
}

PostCheck Operation_LigBeforePost(DocLine& line, const CellContext& ctx) {
    const TOpMode mode = ctx.mode;
    if (line.qte() < Money()) return {false, MsgQteNegative};
    NormaliserLot(line, mode, ctx.lotMode);
    if (mode == omCF && !ctx.autoFill && !line.N_Lot->isEmpty() && line.Qte_Stock_Lot &&
        *line.Qte_Stock_Lot < line.qte())
        return {false, ctx.selfTest ? QString() : MsgStockLot + NumberText(*line.Qte_Stock_Lot)};
    if (mode == omCC || mode == omCP || (mode == omCF && !ctx.autoFill)) {
        if (ctx.breakPrice)
            if (auto p = ctx.breakPrice(line.qte())) line.Prix_Vente = *p;
    }
    if (mode == omCF && !ctx.autoFill && line.qte() > Money::fromInt(1) && line.Qte_Stock &&
        *line.Qte_Stock < line.qte())
        return {false, QString()};
    if (mode == omCA) {
        line.Total_Achat = line.qte().mul(line.prixAchat());
        line.Total_Vente = line.qte().mul(line.prixVente());
    }
    return {};
}

CellOutcome ValidatePrixVente(const DocLine& line, OptMoney value, const CellContext& ctx) {
    if (!saleKind(ctx.mode)) return start(line);
    const Money v = value.value_or(Money());
    if (v < Money()) return refused(line);
    CellOutcome o = start(line);
    if ((ctx.mode == omCF || ctx.mode == omCP) && line.Remise_Vente)
        o.line.Prix_Vente = percentOf(CategoryPrice(line, ctx.categoryLevel), Hundred - *line.Remise_Vente, 4,
                                      Rounding::HalfAwayFromZero);
    else
        o.line.Prix_Vente = v;
    o.post = true;
    if (o.line.prixVente() - o.line.prixAchat() <= Money()) {
        o.message = MsgPrixInferieur;
        o.focus = CellFocus::PriceCell;
    } else {
        o.focus = CellFocus::SearchBox;
    }
    return o;
}

CellOutcome ValidateRemiseVente(const DocLine& line, OptMoney value, const CellContext& ctx) {
    if (!saleKind(ctx.mode)) return start(line);
    CellOutcome o = start(line);
    o.line.Remise_Vente = value;
    const Money cat = CategoryPrice(line, ctx.categoryLevel);
    o.line.Prix_Vente = value ? percentOf(cat, Hundred - *value, 4, Rounding::HalfAwayFromZero) : cat;
    o.post = true;
    return o;
}

CellOutcome ChargerPrixVente(const DocLine& line, const CellContext& ctx) {
    CellOutcome o = start(line);
    o.line.Prix_Vente = CategoryPrice(line, ctx.categoryLevel);
    o.line.Remise_Vente.reset();
    o.post = true;
    return o;
}

void Prix_Selon_Marges(DocLine& line, const CellContext& ctx) {
    const int n = std::clamp(ctx.prixUtilises, 1, 10);
    for (int i = 0; i < n; ++i) {
        const Money m = ctx.margesSociete[size_t(i)];
        line.Prix[size_t(i)] = percentOf(line.prixAchat(), Hundred + m, 0, Rounding::HalfEven);
        line.Marge[size_t(i)] = m;
    }
}

CellOutcome ValidatePrixAchat(const DocLine& line, OptMoney value, const CellContext& ctx) {
    if (!IsPurchaseEntryKind(ctx.mode)) return start(line);
    const Money v = value.value_or(Money());
    if (v < Money()) return refused(line);
    CellOutcome o = start(line);
    DocLine& l = o.line;
    if (ctx.mode == omFC) {
        l.Prix_Achat = v;
    } else {
        const OptMoney av = line.Prix_Achat_AV_R, r = line.Remise_Achat;
        if (av && r) {
            l.Prix_Achat = PrixAchatNet(*av, *r, ctx.arondi);
        } else if (av) {
            l.Prix_Achat = *av;
        } else if (r) {
            if (*r >= Hundred) {
                // A full discount: the typed price is the price before it, nothing is paid.
                l.Prix_Achat_AV_R = v;
                l.Prix_Achat = Money();
            } else {
                l.Prix_Achat_AV_R =
                    ratio(__int128(v.raw()) * 100 * S, (Hundred - *r).raw(), 4, Rounding::HalfAwayFromZero);
                l.Prix_Achat = PrixAchatNet(*l.Prix_Achat_AV_R, *r, ctx.arondi);
            }
        } else {
            l.Prix_Achat = v;
        }
    }
    if (ctx.prixVenteArivage) Prix_Selon_Marges(l, ctx);
    o.post = true;
    return o;
}

CellOutcome ValidatePrixAchatAvR(const DocLine& line, OptMoney value, const CellContext& ctx) {
    if (!IsPurchaseEntryKind(ctx.mode)) return start(line);
    CellOutcome o = start(line);
    DocLine& l = o.line;
    l.Prix_Achat_AV_R = value;
    if (l.Prix_Achat_AV_R && l.Remise_Achat)
        l.Prix_Achat = PrixAchatNet(*l.Prix_Achat_AV_R, *l.Remise_Achat, ctx.arondi);
    else if (l.Prix_Achat_AV_R)
        l.Prix_Achat = *l.Prix_Achat_AV_R;
    // Clearing the price before discount keeps the net price the line has.
    o.post = true;
    return o;
}

CellOutcome ValidateRemiseAchat(const DocLine& line, OptMoney value, const CellContext& ctx) {
    if (!IsPurchaseEntryKind(ctx.mode)) return start(line);
    CellOutcome o = start(line);
    DocLine& l = o.line;
    l.Remise_Achat = value;
    if (l.Remise_Achat && !l.Prix_Achat_AV_R && !l.prixAchat().isZero())
        // A line that has only a net price: that price is the one the discount applies to.
        l.Prix_Achat_AV_R = l.prixAchat();
    if (l.Prix_Achat_AV_R && l.Remise_Achat)
        l.Prix_Achat = PrixAchatNet(*l.Prix_Achat_AV_R, *l.Remise_Achat, ctx.arondi);
    else if (l.Prix_Achat_AV_R)
        l.Prix_Achat = *l.Prix_Achat_AV_R;
    o.post = true;
    return o;
}

CellOutcome ApplyPriceLevelEdit(const DocLine& line, int n, OptMoney value, bool columnFocused,
                                const CellContext& ctx) {
    if (n < 1 || n > 10 || !IsPurchaseEntryKind(ctx.mode)) return start(line);
    const Money v = value.value_or(Money());
    if (v < Money()) return refused(line);
    CellOutcome o = start(line);
    DocLine& l = o.line;
    if (ctx.mode == omFC) {
        l.Prix[size_t(n - 1)] = v;
        if (n == 1) l.Prix_Vente = v;
        o.post = true;
        return o;
    }
    if (!columnFocused) return o;
    if (l.prixAchat().isZero())
        l.Marge[size_t(n - 1)].reset();
    else
        l.Marge[size_t(n - 1)] = ratio(__int128((v - l.prixAchat()).raw()) * 100 * S, l.prixAchat().raw(), 4,
                                       Rounding::HalfAwayFromZero);
    l.Prix[size_t(n - 1)] = v;
    if (n == 1) l.Prix_Vente = v;
    o.post = true;
    if (n == std::max(ctx.prixUtilises, 4)) o.focus = CellFocus::SearchBox;
    return o;
}

CellOutcome ValidateMarge(const DocLine& line, int n, OptMoney value, bool columnFocused,
                          const CellContext& ctx) {
    if (n < 1 || n > 10 || ctx.mode != omFF || !columnFocused) return start(line);
    CellOutcome o = start(line);
    DocLine& l = o.line;
    if (value)
        l.Prix[size_t(n - 1)] = percentOf(l.prixAchat(), Hundred + *value, 2, Rounding::HalfAwayFromZero);
    else
        l.Prix[size_t(n - 1)].reset();
    l.Marge[size_t(n - 1)] = value;
    o.post = true;
    return o;
}

Money PrixMoyen(Money qte, Money prixAchat, Money qteStock, Money prixStock) {
    const Money den = qteStock + qte;
    if (den.isZero()) return Money();
    const __int128 num = __int128(qte.raw()) * prixAchat.raw() + __int128(qteStock.raw()) * prixStock.raw();
    return ratio(num, den.raw(), 4, Rounding::HalfAwayFromZero);
}

CellOutcome ValidateRayon(const DocLine& line, const QString& text) {
    CellOutcome o = start(line);
    o.line.Rayon = text;
    o.post = true;
    return o;
}

bool CanDeleteLine(TOpMode, const DocLine& line) {
    return line.Stocker != 1;
}

bool CanEditLine(const DocLine& line) {
    return line.Stocker != 1;
}

bool AcceptLineKey(TOpMode mode, QChar c) {
    if (IsPurchaseEntryKind(mode)) return true;
    if (c.isDigit() && c.unicode() < 128) return true;
    switch (c.unicode()) {
    case '\b':
    case '\r':
    case '\n':
    case '*':
    case ',':
    case '.':
        return true;
    case '-':
        return mode == omCF;
    default:
        return false;
    }
}

LineState D_Operation_LigDataChange(TOpMode mode, const DocLine& line, bool hasBreakPrice, int lineCount,
                                    OptMoney qteRetourSum) {
    LineState st;
    const bool posted = line.Stocker == 1;
    st.cellsEditable = !posted;
    st.supprimerArticle = !posted;
    st.modifierQtePrix = mode != omCF && posted;
    st.partnerEnabled = IsReturnKind(mode) ? lineCount == 0 : (!qteRetourSum || qteRetourSum->isZero());
    if (saleKind(mode)) st.prixVenteEditable = !posted && line.Prix_Fixe != 1 && !hasBreakPrice;
    if (mode == omCF) {
        st.chargerPrixVente = line.Stocker == 0;
        st.remiseVenteEditable = st.prixVenteEditable;
    }
    return st;
}

GridKeyAction LinesDownKey(bool onLastLine) {
    return onLastLine ? GridKeyAction::ArticleList : GridKeyAction::None;
}

GridKeyAction LinesEnterKey(TOpMode mode, bool editing) {
    if (IsReturnKind(mode)) return GridKeyAction::ArticlePanelSearch;
    if (saleKind(mode) && !editing) return GridKeyAction::SearchBox;
    return GridKeyAction::None;
}

LineStyle LineRowStyle(TOpMode mode, const DocLine& line) {
    if (line.Stocker == 1) return LineStyle::Style_Etat_Valider;
    if (saleKind(mode) && line.Qte_Stock.value_or(Money()) <= line.Qte_Non_Valide.value_or(Money()))
        return LineStyle::Style_Quantite_Inf;
    return LineStyle::None;
}

LineStyle PrixVenteStyle(const DocLine& line) {
    if (line.prixVente() <= line.prixAchat()) return LineStyle::Style_Quantite_Zero;
    if (line.prixVente() > line.prixAchat() * 2) return LineStyle::Style_Depassement_Prix;
    return LineStyle::None;
}

LineStyle PriceLevelStyle(const DocLine& line, int n) {
    if (n < 1 || n > 10) return LineStyle::None;
    return line.Prix[size_t(n - 1)].value_or(Money()) <= line.prixAchat() ? LineStyle::Style_Quantite_Zero
                                                                          : LineStyle::None;
}

LineStyle QuantityStyle(TOpMode mode, const DocLine& line) {
    return mode == omCC && line.qte() > line.Qte_Vente_Max.value_or(Money())
               ? LineStyle::Style_Quantite_Zero_0
               : LineStyle::None;
}

} // namespace korvel::documents
