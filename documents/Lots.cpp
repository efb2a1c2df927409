#include "documents/Lots.h"
#include "platform/db/Dataset.h"
#include <algorithm>

namespace korvel::documents {

bool LotGridShown(TOpMode mode, bool lotMode) {
    return lotMode && HasLotGrid(mode);
}

bool StockLotColumnExists(bool lotMode) {
    return lotMode;
}

bool StockLotColumnShownAtSetup(TOpMode mode, bool lotMode) {
    return lotMode && (mode == omCF || mode == omCC || mode == omCP || mode == omFA);
}

bool StockLotColumnShown(TOpMode mode, bool lotMode) {
    return lotMode && (HasLotGrid(mode) || mode == omFA);
}

bool LotColumnsVisible(bool lotMode) {
    return lotMode;
}

bool LotColumnsEditable(TOpMode mode) {
    return IsPurchaseEntryKind(mode);
}

bool LotGridPickAllowed(TOpMode mode) {
    return HasLotGrid(mode);
}

namespace {

bool lotBefore(const LotRow& a, const LotRow& b) {
    if (a.Peremp != b.Peremp) return a.Peremp < b.Peremp;
    if (int c = a.N_Lot.compare(b.N_Lot, Qt::CaseInsensitive)) return c < 0;
    if (a.Prix_Achat != b.Prix_Achat) return a.Prix_Achat < b.Prix_Achat;
    return a.Taxe_tva < b.Taxe_tva;
}

} // namespace

void SortLots(std::vector<LotRow>& lots) {
    std::stable_sort(lots.begin(), lots.end(), lotBefore);
}

void TakeLotFromLotGrid(LotState& s, const LotRow& lot) {
    s.FLotOn = true;
    s.FLotPrix = true;
    s.FLotN = lot.N_Lot;
    s.FLotPe = lot.Peremp;
    s.FLotPA = lot.Prix_Achat;
    s.FLotTV = lot.Taxe_tva;
    s.FLotPrices = lot.Prix;
}

void TakeLotFromArticleRow(LotState& s, const QString& N_Lot, const QDate& Peremp, Money Prix_Achat,
                           Money Taxe_tva) {
    s.FLotOn = true;
    s.FLotPrix = false;
    s.FLotN = N_Lot;
    s.FLotPe = Peremp;
    s.FLotPA = Prix_Achat;
    s.FLotTV = Taxe_tva;
    s.FLotPrices = {};
}

namespace {

bool sameText(const QString& a, const QString& b) {
    // Keys are citext in the database: compared without case, trailing blanks ignored.
    QString x = a, y = b;
    while (x.endsWith(QLatin1Char(' ')))
        x.chop(1);
    while (y.endsWith(QLatin1Char(' ')))
        y.chop(1);
    return x.compare(y, Qt::CaseInsensitive) == 0;
}

QString lotOf(const DocLine& l) {
    return l.N_Lot.value_or(QString());
}
QDate perempOf(const DocLine& l) {
    return l.Peremp.value_or(NoLotExpiry());
}

} // namespace

Money QuantityOnLot(const std::vector<DocLine>& lines, const QString& ref, const QString& nLot,
                    const QDate& peremp, Money taxeTva) {
    Money q;
    for (const DocLine& l : lines)
        if (sameText(l.Ref, ref) && sameText(lotOf(l), nLot) && perempOf(l) == peremp &&
            l.Taxe_tva.value_or(Money()) == taxeTva)
            q += l.qte();
    return q;
}

int SelectFirstAvailableLot(const std::vector<LotRow>& lots, const std::vector<DocLine>& lines) {
    std::vector<int> order;
    for (size_t i = 0; i < lots.size(); ++i)
        if (lots[i].Qte > Money()) order.push_back(int(i));
    if (order.empty()) return -1;
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return lotBefore(lots[x], lots[y]); });
    for (int i : order) {
        const LotRow& lot = lots[size_t(i)];
        if (lot.Qte > QuantityOnLot(lines, lot.Ref, lot.N_Lot, lot.Peremp, lot.Taxe_tva)) return i;
    }
    // Every lot used up: the first one (earliest expiry).
    return order.front();
}

bool SelectFirstAvailableLot(LotState& s, const std::vector<LotRow>& lots,
                             const std::vector<DocLine>& lines) {
    const int i = SelectFirstAvailableLot(lots, lines);
    if (i < 0) return false;
    TakeLotFromLotGrid(s, lots[size_t(i)]);
    return true;
}

bool LineIdentity::matches(const DocLine& l) const {
    if (!sameText(l.Ref, Ref) || !sameText(lotOf(l), N_Lot) || perempOf(l) != Peremp ||
        l.Taxe_tva.value_or(Money()) != Taxe_tva)
        return false;
    return !Num_Achat_Vente || l.Num_Achat_Vente == *Num_Achat_Vente;
}

LineIdentity IdentityOf(const DocLine& l, bool withOrigin) {
    LineIdentity id{l.Ref, lotOf(l), perempOf(l), l.Taxe_tva.value_or(Money()), std::nullopt};
    if (withOrigin) id.Num_Achat_Vente = l.Num_Achat_Vente;
    return id;
}

int FindLine(const std::vector<DocLine>& lines, const LineIdentity& id) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (id.matches(lines[i])) return int(i);
    return -1;
}

namespace {

// The five identity values of a line as QVariants (invalid for null).
std::array<QVariant, 5> identityValues(const DocLine& l) {
    return {QVariant(l.Ref), l.N_Lot ? QVariant(*l.N_Lot) : QVariant(),
            l.Peremp ? QVariant(*l.Peremp) : QVariant(),
            l.Taxe_tva ? QVariant::fromValue(*l.Taxe_tva) : QVariant(),
            l.Prix_Achat ? QVariant::fromValue(*l.Prix_Achat) : QVariant()};
}

const std::array<QString, 5> identityNames = {QStringLiteral("Ref"), QStringLiteral("N_Lot"),
                                              QStringLiteral("Peremp"), QStringLiteral("Taxe_tva"),
                                              QStringLiteral("Prix_Achat")};

QString asText(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toPlainString();
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    return sameText(asText(a), asText(b));
}

bool lineHas(const DocLine& l, const QString& name, const QVariant& value) {
    const auto vals = identityValues(l);
    for (size_t i = 0; i < identityNames.size(); ++i)
        if (identityNames[i].compare(name, Qt::CaseInsensitive) == 0) return sameValue(vals[i], value);
    return false;
}

} // namespace

HeldLine CapturerLigneEditee(const DocLine& l) {
    HeldLine h;
    QStringList names;
    const auto vals = identityValues(l);
    for (size_t i = 0; i < vals.size(); ++i) {
        if (!vals[i].isValid() || asText(vals[i]).isEmpty()) continue;
        names << identityNames[i];
        h.values << vals[i];
    }
    h.names = names.join(QLatin1Char(';'));
    return h;
}

int AlignerLigneSurGrille(const std::vector<DocLine>& lines, const HeldLine& held, int current) {
    if (held.isEmpty()) return current;
    const QStringList names = held.names.split(QLatin1Char(';'));
    auto locate = [&](int count) {
        for (size_t r = 0; r < lines.size(); ++r) {
            bool all = true;
            for (int k = 0; k < count && all; ++k)
                all = lineHas(lines[r], names[k], held.values[k]);
            if (all) return int(r);
        }
        return -1;
    };
    if (names.size() == 1) {
        if (current >= 0 && current < int(lines.size()) &&
            lineHas(lines[size_t(current)], names[0], held.values[0]))
            return current;
        return locate(1);
    }
    int r = locate(int(names.size()));
    if (r < 0 && names.size() >= 2 && names[0] == QLatin1String("Ref") && names[1] == QLatin1String("N_Lot"))
        r = locate(2);
    return r;
}

int FocaliserLigneCourante(const std::vector<DocLine>& rows, const DocLine& line) {
    const auto want = identityValues(line);
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto have = identityValues(rows[r]);
        bool all = true;
        for (size_t i = 0; i < want.size() && all; ++i)
            all = sameValue(have[i], want[i]);
        if (all) return int(r);
    }
    return -1;
}

void NormaliserLot(DocLine& l, TOpMode mode, bool lotMode) {
    if (IsPurchaseEntryKind(mode) && lotMode) {
        if (!l.N_Lot || l.N_Lot->trimmed().isEmpty()) l.N_Lot = NoLotNumber;
    } else if (!l.N_Lot) {
        l.N_Lot = QString();
    }
    if (!l.Peremp) l.Peremp = NoLotExpiry();
    if (!l.Taxe_tva) l.Taxe_tva = Money();
    if (!l.Prix_Achat) l.Prix_Achat = Money();
}

LotRow LotCourant(const db::Dataset& lots, bool prix) {
    LotRow lot;
    lot.Ref = lots.FieldByName("Ref")->AsString();
    lot.N_Lot = lots.FieldByName("N_Lot")->AsString();
    lot.Peremp = lots.FieldByName("Peremp")->AsDate();
    lot.Prix_Achat = lots.FieldByName("Prix_Achat")->AsMoney();
    lot.Taxe_tva = lots.FieldByName("Taxe_tva")->AsMoney();
    lot.Qte = lots.FieldByName("Qte")->AsMoney();
    if (prix)
        for (int k = 0; k < 10; ++k)
            if (db::Field* f = lots.FindField(QStringLiteral("Prix_%1").arg(k + 1, 2, 10, QLatin1Char('0'))))
                if (!f->IsNull()) lot.Prix[size_t(k)] = f->AsMoney();
    return lot;
}

} // namespace korvel::documents
