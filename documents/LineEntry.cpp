#include "documents/LineEntry.h"
#include <set>

namespace korvel::documents {

EntryPolicy EntryPolicy::forKind(TOpMode mode) {
    EntryPolicy p;
    p.mergeQuantity = IsMergeKind(mode);
    p.barcodeQuantityOne = mode == omCF || mode == omCC || mode == omCP;
    return p;
}

EntryPolicy EntryPolicy::comptoir() {
    EntryPolicy p = forKind(omCF);
    p.requirePartner = false;
    return p;
}

Money MargeDe(Money prix, Money prixAchat) {
    if (prixAchat.isZero()) return Money();
    return (prix - prixAchat).mul(Money::fromInt(100)).div(prixAchat);
}

namespace {

// The lot flag never outlives one article, whatever way the plan ends.
struct ClearLot {
    LotState& s;
    ~ClearLot() {
        s.FLotOn = false;
        s.FLotPrix = false;
        s.FLotPrices = {};
    }
};

bool sameRef(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

int findExisting(TOpMode mode, const LotState& lot, const ArticleArgs& a, const std::vector<DocLine>& lines) {
    const bool ret = IsReturnKind(mode);
    if (lot.FLotOn) {
        LineIdentity id{a.Ref_, lot.FLotN, lot.FLotPe, lot.FLotTV, std::nullopt};
        if (ret) id.Num_Achat_Vente = a.Num_Facture_Achat_;
        return FindLine(lines, id);
    }
    for (size_t i = 0; i < lines.size(); ++i)
        if (sameRef(lines[i].Ref, a.Ref_) && (!ret || lines[i].Num_Achat_Vente == a.Num_Facture_Achat_))
            return int(i);
    return -1;
}

EntryFocus focusAfter(const EntryContext& ctx, const EntryPolicy& policy) {
    if (policy.mergeQuantity) {
        if (ctx.autoFill) return EntryFocus::None;
        return ctx.codeBarre1 ? EntryFocus::SearchBox : EntryFocus::QuantityCell;
    }
    if (ctx.mode == omCP && ctx.codeBarre) return EntryFocus::SearchTextSelected;
    return EntryFocus::QuantityCell;
}

void overwriteWithLotPrices(TPrixVente& P, const PriceLevels& lotPrices) {
    for (size_t i = 0; i < P.size(); ++i)
        if (lotPrices[i]) P[i] = *lotPrices[i];
}

// The article already on a line: focused there, or its quantity merged (the scanner's one
// more, the auto-fill's step within the stock).
EntryPlan planExistant(int found, const EntryContext& ctx, const std::vector<DocLine>& lines,
                       const EntryPolicy& policy) {
    EntryPlan plan;
    plan.lineIndex = found;
    plan.line = lines[size_t(found)];
    plan.position = IdentityOf(plan.line, IsReturnKind(ctx.mode));
    if (policy.mergeQuantity) {
        Money q = plan.line.qte();
        if (ctx.autoFill) {
            q += ctx.autoFillStep;
            if (ctx.articleStock < q) {
                plan.action = EntryAction::Cancel;
                return plan;
            }
        } else if (ctx.codeBarre) {
            q += Money::fromInt(1);
        }
        plan.action = q == plan.line.qte() ? EntryAction::FocusExisting : EntryAction::Merge;
        plan.line.Qte = q;
    } else {
        plan.action = EntryAction::FocusExisting;
    }
    plan.focus = focusAfter(ctx, policy);
    return plan;
}

// The new line of the article: its lot, its first quantity, its prices and margins.
DocLine nouvelleLigne(const EntryContext& ctx, const LotState& lot, const ArticleArgs& a,
                      const DocLine& header, const EntryPolicy& policy, const TPrixVente& P, Money vente,
                      Money prixAchat) {
    const TOpMode mode = ctx.mode;
    DocLine l;
    l.F_C = header.F_C.isEmpty() ? F_COf(mode) : header.F_C;
    l.Op = header.Op.isEmpty() ? OpOf(mode) : header.Op;
    l.Num = header.Num;
    l.Num_Achat_Vente = IsPurchaseEntryKind(mode) ? -1 : a.Num_Facture_Achat_;
    l.Ref = a.Ref_;
    if (lot.FLotOn) {
        l.N_Lot = lot.FLotN;
        l.Peremp = lot.FLotPe;
        l.Taxe_tva = lot.FLotTV;
    } else {
        l.N_Lot = QString();
        l.Peremp = NoLotExpiry();
        l.Taxe_tva = Money();
    }
    if (ctx.autoFill && policy.mergeQuantity)
        l.Qte = ctx.autoFillStep;
    else if (ctx.codeBarre && policy.barcodeQuantityOne)
        l.Qte = Money::fromInt(1);
    else
        l.Qte = Money();
    l.Prix_Achat = prixAchat;
    l.Prix_Vente = IsClientKind(mode) ? vente : P[0];
    for (size_t i = 0; i < P.size(); ++i)
        l.Prix[i] = P[i];
    if (IsPurchaseEntryKind(mode))
        for (size_t i = 0; i < P.size(); ++i)
            l.Marge[i] = MargeDe(P[i], prixAchat);
    l.Rayon = a.Rayon_;
    l.Stocker = 0;
    return l;
}

} // namespace

EntryPlan Chargement_Article(const EntryContext& ctx, LotState& lot, const ArticleArgs& a,
                             const std::vector<DocLine>& lines, const DocLine& header,
                             const EntryPolicy& policy) {
    ClearLot clear{lot};
    EntryPlan plan;
    const TOpMode mode = ctx.mode;

    if (policy.skipWhenValidated && ctx.validated) return plan;
    if (policy.requirePartner && !ctx.partnerChosen) return plan;
    if (!ctx.articleAvailable) return plan;

    TPrixVente P = a.P;
    Money vente = a.Prix_Vente_;
    if (IsPurchaseEntryKind(mode) && ctx.lotMode) {
        if (lot.FLotManuel && ctx.lotGridLot) {
            TakeLotFromLotGrid(lot, *ctx.lotGridLot);
            lot.FLotPrix = false;
            overwriteWithLotPrices(P, ctx.lotGridLot->Prix);
        } else {
            lot.FLotOn = true;
            lot.FLotPrix = false;
            lot.FLotN = NoLotNumber;
            lot.FLotPe = NoLotExpiry();
            lot.FLotPA = Money();
            lot.FLotTV = ctx.articleTaxeTva ? ctx.articleTaxeTva(a.Ref_) : Money();
        }
    }
    Money prixAchat = a.Prix_Achat_;
    if (lot.FLotOn && (!lot.FLotPA.isZero() || !IsPurchaseEntryKind(mode))) prixAchat = lot.FLotPA;

    const int found = findExisting(mode, lot, a, lines);
    if (found >= 0) return planExistant(found, ctx, lines, policy);

    const bool saleKind = mode == omCF || mode == omCC || mode == omCP;
    if (saleKind) {
        if (!(lot.FLotOn && lot.FLotPrix)) {
            if (ctx.appliquerPrixLot) ctx.appliquerPrixLot(a.Ref_, ctx.categorie, P, vente);
        } else if (ctx.prixVenteParLot) {
            overwriteWithLotPrices(P, lot.FLotPrices);
            const int n = data::Num_Prix(ctx.categorie);
            if (n >= 1 && n <= 10) vente = P[size_t(n - 1)];
        }
    }

    const DocLine l = nouvelleLigne(ctx, lot, a, header, policy, P, vente, prixAchat);
    plan.line = l;
    plan.position = IdentityOf(l, IsReturnKind(mode));
    if (ctx.autoFill && policy.mergeQuantity && ctx.articleStock < ctx.autoFillStep * 2) {
        plan.action = EntryAction::Cancel;
        return plan;
    }
    plan.action = EntryAction::Append;
    plan.focus = focusAfter(ctx, policy);
    return plan;
}

Money CategoryPriceOf(const TPrixVente& prices, const QString& categorie) {
    const int n = data::Num_Prix(categorie);
    return prices[size_t(n >= 1 && n <= 10 ? n - 1 : 0)];
}

namespace {

ArticleArgs argsOf(const ArticleRow& row, const QString& rayon, int num, Money vente) {
    ArticleArgs a;
    a.Ref_ = row.Ref;
    a.Prix_Achat_ = row.Prix_Achat;
    a.P = row.prices;
    a.Rayon_ = rayon;
    a.Num_Facture_Achat_ = num;
    a.Prix_Vente_ = vente;
    return a;
}

} // namespace

SourcePlan PlanSource(TOpMode mode, EntrySource source, const ArticleRow& row, const SourceContext& ctx) {
    SourcePlan p;
    const bool sale = mode == omCF || mode == omCC || mode == omCP;
    auto charger = [&] {
        // CF adds only what is in stock.
        if (mode == omCF && row.Qte <= Money()) return;
        p.action = SourceAction::Call;
        p.prixMax = true;
        p.selectFirstLot = !ctx.autoFill && ctx.barcodeScan && (mode == omCF || mode == omCC) &&
                           ctx.lotGridHasLot && ctx.articleHasLots;
        p.args = argsOf(row, row.Rayon, -1, CategoryPriceOf(row.prices, ctx.categorie));
        p.companion = mode == omCP || !ctx.autoFill;
    };
    switch (source) {
    case EntrySource::ArticleList:
        if ((sale || IsPurchaseEntryKind(mode)) && ctx.lotGridHasLot) {
            p.action = SourceAction::LotGridFirst;
        } else if (sale) {
            charger();
        } else if (IsPurchaseEntryKind(mode)) {
            p.action = SourceAction::Call;
            p.args = argsOf(row, row.Rayon, 0, Money());
        } else if (mode == omCA) {
            if (!ctx.horsLimite && !ctx.validated && row.Date_Facture.isValid() && ctx.serverDate.isValid() &&
                row.Date_Facture.daysTo(ctx.serverDate) > ctx.limiteAvoir) {
                p.action = SourceAction::Refused;
                p.message = MsgHorsLimite;
                break;
            }
            p.action = SourceAction::Call;
            p.lotFromRow = true;
            p.args = argsOf(row, row.Rayon, row.Num_Facture_Vente, row.Prix_Vente);
        } else { // FA
            p.action = SourceAction::Call;
            p.lotFromRow = true;
            p.args = argsOf(row, QString(), row.Num_Facture_Achat, Money());
        }
        break;
    case EntrySource::Charger:
        if (sale) charger();
        break;
    case EntrySource::LinkedList:
        if (sale) {
            if (mode == omCF && row.Qte <= Money()) break;
            p.action = SourceAction::Call;
            p.prixMax = mode == omCF;
            p.args = argsOf(row, row.Rayon, -1, CategoryPriceOf(row.prices, ctx.categorie));
            p.companion = true;
        } else if (IsPurchaseEntryKind(mode)) {
            p.action = SourceAction::Call;
            p.args = argsOf(row, row.Rayon, 0, Money());
        }
        break;
    case EntrySource::SupplierOrderList:
        if (mode == omFC) {
            p.action = SourceAction::Call;
            p.args = argsOf(row, row.Rayon, 0, Money());
        }
        break;
    }
    return p;
}

int CheapestLine(const std::vector<DocLine>& lines) {
    int best = -1;
    for (size_t i = 0; i < lines.size(); ++i)
        if (best < 0 || lines[i].prixVente() < lines[size_t(best)].prixVente()) best = int(i);
    return best;
}

AutoFillResult RunAutoFill(const AutoFillHooks& h) {
    AutoFillResult r;
    auto process = [&] {
        if (h.processEvents) h.processEvents();
    };
    // A row refused once (no stock, or an addition that lowers nothing) is not drawn again:
    // stock does not grow while the filling runs, so the loop always ends.
    std::set<int> refused;
    while (h.restHT() > Money()) {
        process();
        const int n = h.rowCount();
        std::vector<int> candidates;
        for (int i = 0; i < n; ++i)
            if (!refused.count(i)) candidates.push_back(i);
        if (candidates.empty()) {
            r.end = AutoFillEnd::NoArticle;
            break;
        }
        const int pick = candidates[size_t(h.random(int(candidates.size())))];
        if (h.rowStock(pick) <= Money()) {
            refused.insert(pick);
            continue;
        }
        const Money before = h.restHT();
        h.charger(pick);
        h.refreshHeader();
        if (h.restHT() < before)
            ++r.additions;
        else
            refused.insert(pick);
    }
    h.deleteZeroLines();
    // Over the target: lower the cheapest line one unit at a time. Each round takes a
    // unit off a line, so the rounds are bounded by the units on the document.
    if (h.restHT() < Money()) {
        std::vector<DocLine> ls = h.lines();
        qint64 bound = 1;
        for (const DocLine& l : ls)
            bound += l.qte().raw() / Money::Scale + 2;
        while (h.restHT() < Money() && bound-- > 0) {
            process();
            h.deleteZeroLines();
            ls = h.lines();
            const int i = CheapestLine(ls);
            if (i < 0) {
                r.end = AutoFillEnd::NoLine;
                break;
            }
            h.setLineQte(i, ls[size_t(i)].qte() - Money::fromInt(1));
            h.deleteZeroLines();
            h.refreshHeader();
        }
        if (r.end == AutoFillEnd::Done && h.restHT() < Money() && h.lines().empty())
            r.end = AutoFillEnd::NoLine;
    }
    h.deleteZeroLines();
    switch (r.end) {
    case AutoFillEnd::Done:
        r.message = QStringLiteral("Terminé.");
        break;
    case AutoFillEnd::NoArticle:
        r.message = QStringLiteral("Aucun article ne peut plus être ajouté.");
        break;
    case AutoFillEnd::NoLine:
        r.message = QStringLiteral("Toutes les lignes ont été supprimées.");
        break;
    }
    return r;
}

} // namespace korvel::documents
