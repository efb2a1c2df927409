// Line entry: the plan for an article put on the document, carried out on a list of
// lines as the document session does, and the bounded automatic filling.
#include "documents/LineEntry.h"
#include <QtTest>
#include <map>

using namespace korvel::documents;
using korvel::Money;
Q_DECLARE_METATYPE(korvel::documents::TOpMode)
Q_DECLARE_METATYPE(korvel::documents::EntryAction)
Q_DECLARE_METATYPE(korvel::documents::EntryFocus)
Q_DECLARE_METATYPE(korvel::documents::EntrySource)
Q_DECLARE_METATYPE(korvel::documents::SourceAction)

namespace {

Money m(const char* t) {
    return Money::parse(QString::fromLatin1(t));
}

DocLine headerOf(TOpMode mode) {
    DocLine h;
    h.F_C = F_COf(mode);
    h.Op = OpOf(mode);
    h.Num = 12;
    return h;
}

ArticleArgs article(const char* ref, const char* pa = "80") {
    ArticleArgs a;
    a.Ref_ = QString::fromLatin1(ref);
    a.Prix_Achat_ = m(pa);
    a.P[0] = m("100");
    a.P[1] = m("120");
    a.Rayon_ = "R1";
    a.Prix_Vente_ = m("100");
    return a;
}

// Carries a plan out on the lines, as the session does with its dataset.
int carryOut(const EntryPlan& p, std::vector<DocLine>& lines) {
    switch (p.action) {
    case EntryAction::Merge:
        lines[size_t(p.lineIndex)] = p.line;
        return p.lineIndex;
    case EntryAction::Append:
        lines.push_back(p.line);
        return FindLine(lines, p.position);
    case EntryAction::FocusExisting:
        return p.lineIndex;
    default:
        return -1;
    }
}

} // namespace

class TstLineEntry : public QObject {
    Q_OBJECT
private slots:
    void sameArticleTwice_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<bool>("codeBarre");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<QString>("qte");
        QTest::addColumn<EntryAction>("second");
        QTest::addColumn<EntryFocus>("focus");
        QTest::newRow("CF barcode: one line of 2")
            << omCF << true << 1 << "2" << EntryAction::Merge << EntryFocus::QuantityCell;
        QTest::newRow("CC barcode: one line of 2")
            << omCC << true << 1 << "2" << EntryAction::Merge << EntryFocus::QuantityCell;
        QTest::newRow("CP barcode: focus only")
            << omCP << true << 1 << "1" << EntryAction::FocusExisting << EntryFocus::SearchTextSelected;
        QTest::newRow("CP: focus only")
            << omCP << false << 1 << "0" << EntryAction::FocusExisting << EntryFocus::QuantityCell;
        QTest::newRow("CF without barcode: focus")
            << omCF << false << 1 << "0" << EntryAction::FocusExisting << EntryFocus::QuantityCell;
        QTest::newRow("FF: focus only")
            << omFF << false << 1 << "0" << EntryAction::FocusExisting << EntryFocus::QuantityCell;
    }
    void sameArticleTwice() {
        QFETCH(TOpMode, mode);
        QFETCH(bool, codeBarre);
        QFETCH(int, lineCount);
        QFETCH(QString, qte);
        QFETCH(EntryAction, second);
        QFETCH(EntryFocus, focus);
        EntryContext ctx;
        ctx.mode = mode;
        ctx.codeBarre = codeBarre;
        LotState lot;
        std::vector<DocLine> lines;
        const EntryPlan first = Chargement_Article(ctx, lot, article("A1"), lines, headerOf(mode));
        QCOMPARE(first.action, EntryAction::Append);
        QCOMPARE(carryOut(first, lines), 0);
        const EntryPlan again = Chargement_Article(ctx, lot, article("a1"), lines, headerOf(mode));
        QCOMPARE(again.action, second);
        QCOMPARE(again.focus, focus);
        QCOMPARE(carryOut(again, lines), 0);
        QCOMPARE(int(lines.size()), lineCount);
        QCOMPARE(lines[0].qte(), m(qte.toLatin1().constData()));
    }

    void counterSalePolicy() {
        // The counter sale merges scans like the sale invoice, with no partner box to fill.
        EntryContext ctx;
        ctx.mode = omCF;
        ctx.codeBarre = true;
        ctx.partnerChosen = false;
        LotState lot;
        std::vector<DocLine> lines;
        QCOMPARE(Chargement_Article(ctx, lot, article("A1"), lines, headerOf(omCF)).action,
                 EntryAction::Nothing);
        const EntryPolicy policy = EntryPolicy::comptoir();
        carryOut(Chargement_Article(ctx, lot, article("A1"), lines, headerOf(omCF), policy), lines);
        const EntryPlan again = Chargement_Article(ctx, lot, article("A1"), lines, headerOf(omCF), policy);
        QCOMPARE(again.action, EntryAction::Merge);
        carryOut(again, lines);
        QCOMPARE(int(lines.size()), 1);
        QCOMPARE(lines[0].qte(), m("2"));
        // A validated sale takes nothing.
        ctx.validated = true;
        QCOMPARE(Chargement_Article(ctx, lot, article("A1"), lines, headerOf(omCF), policy).action,
                 EntryAction::Nothing);
    }

    void newLineValues_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<int>("nav");
        QTest::addColumn<QString>("prixVente");
        QTest::newRow("CF") << omCF << -1 << "100";
        QTest::newRow("CA: origin invoice") << omCA << 33 << "100";
        QTest::newRow("FF") << omFF << -1 << "100";
        QTest::newRow("FC") << omFC << -1 << "100";
        QTest::newRow("FA: origin invoice") << omFA << 33 << "100";
    }
    void newLineValues() {
        QFETCH(TOpMode, mode);
        QFETCH(int, nav);
        QFETCH(QString, prixVente);
        EntryContext ctx;
        ctx.mode = mode;
        LotState lot;
        ArticleArgs a = article("A1");
        a.Num_Facture_Achat_ = IsPurchaseEntryKind(mode) ? 0 : (IsReturnKind(mode) ? 33 : -1);
        a.Prix_Vente_ = m("100");
        a.P[0] = m("100");
        const EntryPlan p = Chargement_Article(ctx, lot, a, {}, headerOf(mode));
        QCOMPARE(p.action, EntryAction::Append);
        QCOMPARE(p.line.F_C, F_COf(mode));
        QCOMPARE(p.line.Op, OpOf(mode));
        QCOMPARE(p.line.Num, 12);
        QCOMPARE(p.line.Num_Achat_Vente, nav);
        QCOMPARE(p.line.Prix_Vente, std::optional<Money>(m(prixVente.toLatin1().constData())));
        QCOMPARE(*p.line.N_Lot, QString());
        QCOMPARE(*p.line.Peremp, QDate(3000, 1, 1));
        QCOMPARE(*p.line.Taxe_tva, Money());
        QCOMPARE(p.line.Rayon, QStringLiteral("R1"));
        QCOMPARE(p.line.Stocker, 0);
        QCOMPARE(p.line.qte(), Money());
    }

    void purchaseMargins() {
        EntryContext ctx;
        ctx.mode = omFF;
        LotState lot;
        const EntryPlan p = Chargement_Article(ctx, lot, article("A1", "80"), {}, headerOf(omFF));
        QCOMPARE(p.action, EntryAction::Append);
        QCOMPARE(*p.line.Marge[0], m("25"));
        QCOMPARE(*p.line.Marge[1], m("50"));
        QCOMPARE(*p.line.Prix_Vente, m("100")); // level 1 on supplier kinds
        QCOMPARE(*p.line.Prix[1], m("120"));
        // A purchase price of 0 gives margins of 0, not a division by zero.
        const EntryPlan z = Chargement_Article(ctx, lot, article("A2", "0"), {}, headerOf(omFF));
        QCOMPARE(*z.line.Marge[0], Money());
        // Client kinds write no margins.
        ctx.mode = omCF;
        const EntryPlan c = Chargement_Article(ctx, lot, article("A1", "80"), {}, headerOf(omCF));
        QVERIFY(!c.line.Marge[0]);
    }

    void purchaseLineWithoutLot() {
        EntryContext ctx;
        ctx.mode = omFF;
        ctx.lotMode = true;
        int asked = 0;
        ctx.articleTaxeTva = [&](const QString& ref) {
            ++asked;
            return ref == QLatin1String("A1") ? m("19") : Money();
        };
        LotState lot;
        const EntryPlan p = Chargement_Article(ctx, lot, article("A1", "80"), {}, headerOf(omFF));
        QCOMPARE(p.action, EntryAction::Append);
        QCOMPARE(*p.line.N_Lot, QStringLiteral("_"));
        QCOMPARE(*p.line.Peremp, QDate(3000, 1, 1));
        QCOMPARE(*p.line.Taxe_tva, m("19"));
        QCOMPARE(asked, 1);
        // The "_" lot has no purchase price: the caller's stays.
        QCOMPARE(*p.line.Prix_Achat, m("80"));
        QVERIFY(!lot.FLotOn);
    }

    void purchaseLotPickedByHand() {
        EntryContext ctx;
        ctx.mode = omFC;
        ctx.lotMode = true;
        LotRow r;
        r.Ref = "A1";
        r.N_Lot = "L5";
        r.Peremp = QDate(2026, 3, 1);
        r.Prix_Achat = m("70");
        r.Taxe_tva = m("9");
        r.Qte = m("4");
        r.Prix[1] = m("130");
        ctx.lotGridLot = r;
        LotState lot;
        lot.FLotManuel = true;
        const EntryPlan p = Chargement_Article(ctx, lot, article("A1", "80"), {}, headerOf(omFC));
        QCOMPARE(*p.line.N_Lot, QStringLiteral("L5"));
        QCOMPARE(*p.line.Prix_Achat, m("70"));
        QCOMPARE(*p.line.Prix[0], m("100")); // the lot has no level 1: the article's stays
        QCOMPARE(*p.line.Prix[1], m("130"));
        QCOMPARE(*p.line.Marge[1], m("85.7143"));
    }

    void lotFlagClearedOnEveryExit_data() {
        QTest::addColumn<bool>("validated");
        QTest::addColumn<bool>("partner");
        QTest::addColumn<bool>("available");
        QTest::addColumn<EntryAction>("action");
        QTest::newRow("validated") << true << true << true << EntryAction::Nothing;
        QTest::newRow("no partner") << false << false << true << EntryAction::Nothing;
        QTest::newRow("no article") << false << true << false << EntryAction::Nothing;
        QTest::newRow("appended") << false << true << true << EntryAction::Append;
    }
    void lotFlagClearedOnEveryExit() {
        QFETCH(bool, validated);
        QFETCH(bool, partner);
        QFETCH(bool, available);
        QFETCH(EntryAction, action);
        EntryContext ctx;
        ctx.mode = omCF;
        ctx.lotMode = true;
        ctx.validated = validated;
        ctx.partnerChosen = partner;
        ctx.articleAvailable = available;
        LotState lot;
        TakeLotFromArticleRow(lot, "L9", QDate(2025, 1, 1), m("5"), m("9"));
        std::vector<DocLine> lines;
        const EntryPlan p = Chargement_Article(ctx, lot, article("A1"), lines, headerOf(omCF));
        QCOMPARE(p.action, action);
        QVERIFY(!lot.FLotOn);
        // The next article has no lot.
        ctx.validated = false;
        ctx.partnerChosen = ctx.articleAvailable = true;
        const EntryPlan next = Chargement_Article(ctx, lot, article("B2"), lines, headerOf(omCF));
        QCOMPARE(next.action, EntryAction::Append);
        QCOMPARE(*next.line.N_Lot, QString());
        QCOMPARE(*next.line.Prix_Achat, m("80"));
    }

    void positionMatchesWholeLot() {
        // Two lots of one number with different expiry: the new line is the one positioned on.
        EntryContext ctx;
        ctx.mode = omCF;
        ctx.lotMode = true;
        ctx.codeBarre = true;
        std::vector<DocLine> lines;
        LotState lot;
        TakeLotFromArticleRow(lot, "L1", QDate(2025, 1, 1), m("5"), m("9"));
        carryOut(Chargement_Article(ctx, lot, article("A1"), lines, headerOf(omCF)), lines);
        TakeLotFromArticleRow(lot, "L1", QDate(2025, 6, 1), m("5"), m("9"));
        const EntryPlan p = Chargement_Article(ctx, lot, article("A1"), lines, headerOf(omCF));
        QCOMPARE(p.action, EntryAction::Append);
        QCOMPARE(p.position.Peremp, QDate(2025, 6, 1));
        QCOMPARE(carryOut(p, lines), 1);
        QCOMPARE(int(lines.size()), 2);
        // The same lot again merges into its own line, not the first of the number.
        TakeLotFromArticleRow(lot, "L1", QDate(2025, 6, 1), m("5"), m("9"));
        const EntryPlan again = Chargement_Article(ctx, lot, article("A1"), lines, headerOf(omCF));
        QCOMPARE(again.action, EntryAction::Merge);
        QCOMPARE(again.lineIndex, 1);
        QCOMPARE(carryOut(again, lines), 1);
        QCOMPARE(lines[1].qte(), m("2"));
        QCOMPARE(lines[0].qte(), m("1"));
    }

    void returnsCompareOrigin() {
        EntryContext ctx;
        ctx.mode = omCA;
        std::vector<DocLine> lines;
        LotState lot;
        ArticleArgs a = article("A1");
        a.Num_Facture_Achat_ = 5;
        carryOut(Chargement_Article(ctx, lot, a, lines, headerOf(omCA)), lines);
        a.Num_Facture_Achat_ = 6;
        const EntryPlan other = Chargement_Article(ctx, lot, a, lines, headerOf(omCA));
        QCOMPARE(other.action, EntryAction::Append);
        carryOut(other, lines);
        a.Num_Facture_Achat_ = 5;
        const EntryPlan same = Chargement_Article(ctx, lot, a, lines, headerOf(omCA));
        QCOMPARE(same.action, EntryAction::FocusExisting);
        QCOMPARE(same.lineIndex, 0);
    }

    void lotSalePrices() {
        EntryContext ctx;
        ctx.mode = omCF;
        ctx.lotMode = true;
        ctx.prixVenteParLot = true;
        ctx.categorie = "Prix_02";
        int applied = 0;
        ctx.appliquerPrixLot = [&](const QString&, const QString&, TPrixVente&, Money&) { ++applied; };
        LotRow r;
        r.Ref = "A1";
        r.N_Lot = "L1";
        r.Peremp = QDate(2025, 1, 1);
        r.Prix_Achat = m("60");
        r.Qte = m("3");
        r.Prix[1] = m("140");
        LotState lot;
        TakeLotFromLotGrid(lot, r);
        const EntryPlan p = Chargement_Article(ctx, lot, article("A1"), {}, headerOf(omCF));
        QCOMPARE(applied, 0);
        QCOMPARE(*p.line.Prix_Vente, m("140"));
        QCOMPARE(*p.line.Prix[1], m("140"));
        QCOMPARE(*p.line.Prix_Achat, m("60"));
        // Without a lot the data module decides the prices.
        ctx.appliquerPrixLot = [&](const QString&, const QString&, TPrixVente& P, Money& v) {
            ++applied;
            P[0] = m("99");
            v = m("99");
        };
        const EntryPlan q = Chargement_Article(ctx, lot, article("B1"), {}, headerOf(omCF));
        QCOMPARE(applied, 1);
        QCOMPARE(*q.line.Prix_Vente, m("99"));
    }

    void autoFillStep() {
        EntryContext ctx;
        ctx.mode = omCF;
        ctx.autoFill = true;
        ctx.autoFillStep = m("2");
        ctx.articleStock = m("3");
        LotState lot;
        std::vector<DocLine> lines;
        // A new line needs twice the step in stock.
        QCOMPARE(Chargement_Article(ctx, lot, article("A1"), lines, headerOf(omCF)).action,
                 EntryAction::Cancel);
        ctx.articleStock = m("4");
        const EntryPlan p = Chargement_Article(ctx, lot, article("A1"), lines, headerOf(omCF));
        QCOMPARE(p.action, EntryAction::Append);
        QCOMPARE(p.line.qte(), m("2"));
        QCOMPARE(p.focus, EntryFocus::None);
        carryOut(p, lines);
        const EntryPlan more = Chargement_Article(ctx, lot, article("A1"), lines, headerOf(omCF));
        QCOMPARE(more.action, EntryAction::Merge);
        QCOMPARE(more.line.qte(), m("4"));
        carryOut(more, lines);
        QCOMPARE(Chargement_Article(ctx, lot, article("A1"), lines, headerOf(omCF)).action,
                 EntryAction::Cancel);
    }

    void autoFillEnds_data() {
        QTest::addColumn<QString>("stocks"); // per article of the list
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("message");
        QTest::newRow("target reached") << "50,50"
                                        << "300" << int(AutoFillEnd::Done) << QString::fromUtf8("Terminé.");
        QTest::newRow("stock runs out") << "1,1"
                                        << "100000" << int(AutoFillEnd::NoArticle)
                                        << QString::fromUtf8("Aucun article ne peut plus être ajouté.");
        QTest::newRow("empty list") << ""
                                    << "100" << int(AutoFillEnd::NoArticle)
                                    << QString::fromUtf8("Aucun article ne peut plus être ajouté.");
        QTest::newRow("nothing in stock") << "0,0,0"
                                          << "100" << int(AutoFillEnd::NoArticle)
                                          << QString::fromUtf8("Aucun article ne peut plus être ajouté.");
    }
    void autoFillEnds() {
        QFETCH(QString, stocks);
        QFETCH(QString, target);
        QFETCH(int, end);
        QFETCH(QString, message);
        // A document of lines at 100 each; the target falls as lines are added.
        std::vector<Money> stock;
        for (const QString& s : stocks.split(',', Qt::SkipEmptyParts))
            stock.push_back(Money::parse(s));
        std::vector<DocLine> lines;
        const Money goal = Money::parse(target);
        auto total = [&] {
            Money t;
            for (const DocLine& l : lines)
                t += l.qte() * l.prixVente();
            return t;
        };
        AutoFillHooks h;
        h.restHT = [&] { return goal - total(); };
        h.rowCount = [&] { return int(stock.size()); };
        h.rowStock = [&](int r) { return stock[size_t(r)]; };
        h.charger = [&](int r) {
            EntryContext ctx;
            ctx.mode = omCF;
            ctx.autoFill = true;
            ctx.autoFillStep = m("1");
            ctx.articleStock = stock[size_t(r)];
            LotState lot;
            ArticleArgs a = article(r == 0 ? "A" : (r == 1 ? "B" : "C"));
            carryOut(Chargement_Article(ctx, lot, a, lines, headerOf(omCF)), lines);
        };
        h.refreshHeader = [] {};
        h.deleteZeroLines = [&] {
            std::erase_if(lines, [](const DocLine& l) { return l.qte() <= Money(); });
        };
        h.lines = [&] { return lines; };
        h.setLineQte = [&](int i, Money q) { lines[size_t(i)].Qte = q; };
        int draws = 0;
        h.random = [&](int n) { return (draws++ * 7) % n; };
        const AutoFillResult r = RunAutoFill(h);
        QCOMPARE(int(r.end), end);
        QCOMPARE(r.message, message);
        QVERIFY(draws < 1000);
        if (r.end == AutoFillEnd::Done) QVERIFY(h.restHT() <= Money());
        for (const DocLine& l : lines)
            QVERIFY(l.qte() > Money());
    }

    void autoFillLowersCheapest() {
        // Over the target from the start: the cheapest line is lowered until it is reached,
        // and when every line is gone the filling says so.
        std::vector<DocLine> lines(2);
        lines[0].Ref = "A";
        lines[0].Qte = m("2");
        lines[0].Prix_Vente = m("50");
        lines[1].Ref = "B";
        lines[1].Qte = m("1");
        lines[1].Prix_Vente = m("30");
        Money goal = m("60");
        auto total = [&] {
            Money t;
            for (const DocLine& l : lines)
                t += l.qte() * l.prixVente();
            return t;
        };
        AutoFillHooks h;
        h.restHT = [&] { return goal - total(); };
        h.rowCount = [] { return 0; };
        h.rowStock = [](int) { return Money(); };
        h.charger = [](int) {};
        h.refreshHeader = [] {};
        h.deleteZeroLines = [&] {
            std::erase_if(lines, [](const DocLine& l) { return l.qte() <= Money(); });
        };
        h.lines = [&] { return lines; };
        h.setLineQte = [&](int i, Money q) { lines[size_t(i)].Qte = q; };
        h.random = [](int) { return 0; };
        AutoFillResult r = RunAutoFill(h);
        QCOMPARE(r.end, AutoFillEnd::Done);
        QCOMPARE(int(lines.size()), 1); // B (30) went first, then A lowered from 2 to 1
        QCOMPARE(lines[0].qte(), m("1"));
        goal = m("-10");
        r = RunAutoFill(h);
        QCOMPARE(r.end, AutoFillEnd::NoLine);
        QVERIFY(lines.empty());
        QCOMPARE(r.message, QString::fromUtf8("Toutes les lignes ont été supprimées."));
    }

    void sources_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<EntrySource>("source");
        QTest::addColumn<bool>("lotGrid");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<SourceAction>("action");
        QTest::addColumn<int>("num");
        QTest::addColumn<QString>("vente");
        QTest::addColumn<QString>("rayon");
        QTest::addColumn<bool>("companion");
        // Row: purchase 80, levels 100 / 120 / 140, sale price of its origin 95; category Prix_03.
        QTest::newRow("CF list: Charger at the category price")
            << omCF << EntrySource::ArticleList << false << "3" << SourceAction::Call << -1 << "140"
            << "R1" << true;
        QTest::newRow("CF list, no stock: nothing")
            << omCF << EntrySource::ArticleList << false << "0" << SourceAction::Nothing << 0 << "0"
            << "" << false;
        QTest::newRow("CC list without stock: still added")
            << omCC << EntrySource::ArticleList << false << "0" << SourceAction::Call << -1 << "140"
            << "R1" << true;
        QTest::newRow("CP list with lots: the lot grid first")
            << omCP << EntrySource::ArticleList << true << "3" << SourceAction::LotGridFirst << 0 << "0"
            << "" << false;
        QTest::newRow("FF list") << omFF << EntrySource::ArticleList << false << "3" << SourceAction::Call
                                 << 0 << "0"
                                 << "R1" << false;
        QTest::newRow("FC list with lots: the lot grid first")
            << omFC << EntrySource::ArticleList << true << "3" << SourceAction::LotGridFirst << 0 << "0"
            << "" << false;
        QTest::newRow("CA list: the origin invoice and its price")
            << omCA << EntrySource::ArticleList << false << "3" << SourceAction::Call << 41 << "95"
            << "R1" << false;
        QTest::newRow("FA list: no shelf")
            << omFA << EntrySource::ArticleList << false << "3" << SourceAction::Call << 52 << "0"
            << "" << false;
        QTest::newRow("CF linked list")
            << omCF << EntrySource::LinkedList << false << "3" << SourceAction::Call << -1 << "140"
            << "R1" << true;
        QTest::newRow("CF linked list, no stock")
            << omCF << EntrySource::LinkedList << false << "0" << SourceAction::Nothing << 0 << "0"
            << "" << false;
        QTest::newRow("FC linked list")
            << omFC << EntrySource::LinkedList << false << "3" << SourceAction::Call << 0 << "0"
            << "R1" << false;
        QTest::newRow("CA linked list: nothing")
            << omCA << EntrySource::LinkedList << false << "3" << SourceAction::Nothing << 0 << "0"
            << "" << false;
        QTest::newRow("FC order list")
            << omFC << EntrySource::SupplierOrderList << false << "3" << SourceAction::Call << 0 << "0"
            << "R1" << false;
        QTest::newRow("FF order list: nothing")
            << omFF << EntrySource::SupplierOrderList << false << "3" << SourceAction::Nothing << 0 << "0"
            << "" << false;
    }
    void sources() {
        QFETCH(TOpMode, mode);
        QFETCH(EntrySource, source);
        QFETCH(bool, lotGrid);
        QFETCH(QString, stock);
        QFETCH(SourceAction, action);
        QFETCH(int, num);
        QFETCH(QString, vente);
        QFETCH(QString, rayon);
        QFETCH(bool, companion);
        ArticleRow row;
        row.Ref = "A1";
        row.Prix_Achat = m("80");
        row.prices[0] = m("100");
        row.prices[1] = m("120");
        row.prices[2] = m("140");
        row.Rayon = "R1";
        row.Qte = Money::parse(stock);
        row.Num_Facture_Vente = 41;
        row.Num_Facture_Achat = 52;
        row.Prix_Vente = m("95");
        SourceContext ctx;
        ctx.categorie = "Prix_03";
        ctx.lotGridHasLot = lotGrid;
        const SourcePlan p = PlanSource(mode, source, row, ctx);
        QCOMPARE(p.action, action);
        QCOMPARE(p.companion, companion);
        QCOMPARE(p.lotFromRow, action == SourceAction::Call && IsReturnKind(mode));
        if (action != SourceAction::Call) return;
        QCOMPARE(p.args.Ref_, QStringLiteral("A1"));
        QCOMPARE(p.args.Prix_Achat_, m("80"));
        QCOMPARE(p.args.P[1], m("120"));
        QCOMPARE(p.args.Num_Facture_Achat_, num);
        QCOMPARE(p.args.Prix_Vente_, Money::parse(vente));
        QCOMPARE(p.args.Rayon_, rayon);
    }

    void returnTimeLimit_data() {
        QTest::addColumn<int>("age");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("validated");
        QTest::addColumn<bool>("refused");
        QTest::newRow("within the limit") << 30 << false << false << false;
        QTest::newRow("older than the limit") << 31 << false << false << true;
        QTest::newRow("older, with the right") << 31 << true << false << false;
        QTest::newRow("older, return validated") << 31 << false << true << false;
    }
    void returnTimeLimit() {
        QFETCH(int, age);
        QFETCH(bool, right);
        QFETCH(bool, validated);
        QFETCH(bool, refused);
        ArticleRow row;
        row.Ref = "A1";
        row.Qte = m("1");
        row.Date_Facture = QDate(2025, 3, 1);
        SourceContext ctx;
        ctx.serverDate = row.Date_Facture.addDays(age);
        ctx.limiteAvoir = 30;
        ctx.horsLimite = right;
        ctx.validated = validated;
        const SourcePlan p = PlanSource(omCA, EntrySource::ArticleList, row, ctx);
        QCOMPARE(p.action, refused ? SourceAction::Refused : SourceAction::Call);
        QCOMPARE(p.message, refused ? MsgHorsLimite : QString());
    }

    void scanTakesFirstLot() {
        ArticleRow row;
        row.Ref = "A1";
        row.Qte = m("5");
        SourceContext ctx;
        ctx.barcodeScan = ctx.lotGridHasLot = ctx.articleHasLots = true;
        QVERIFY(PlanSource(omCF, EntrySource::Charger, row, ctx).selectFirstLot);
        QVERIFY(PlanSource(omCC, EntrySource::Charger, row, ctx).selectFirstLot);
        QVERIFY(!PlanSource(omCP, EntrySource::Charger, row, ctx).selectFirstLot);
        ctx.autoFill = true;
        const SourcePlan fill = PlanSource(omCF, EntrySource::Charger, row, ctx);
        QVERIFY(!fill.selectFirstLot);
        QVERIFY(!fill.companion); // the automatic filling adds no companion article
        QVERIFY(PlanSource(omCP, EntrySource::Charger, row, ctx).companion);
        QCOMPARE(CategoryPriceOf(row.prices, "Prix_07"), row.prices[6]);
        row.prices[0] = m("9");
        QCOMPARE(CategoryPriceOf(row.prices, ""), m("9"));
    }

    void scanningTwiceTakesTheNextLot() {
        // Sale invoice in lot mode and barcode mode; the first lot (earliest expiry) has 1 in stock.
        std::vector<LotRow> lots(2);
        lots[0].Ref = lots[1].Ref = "A1";
        lots[0].N_Lot = "L1";
        lots[0].Peremp = QDate(2025, 1, 1);
        lots[0].Qte = m("1");
        lots[1].N_Lot = "L2";
        lots[1].Peremp = QDate(2025, 6, 1);
        lots[1].Qte = m("5");
        for (LotRow& l : lots) {
            l.Prix_Achat = m("70");
            l.Taxe_tva = m("19");
        }
        ArticleRow row;
        row.Ref = "A1";
        row.Qte = m("6");
        row.Prix_Achat = m("80");
        row.prices[0] = m("100");
        SourceContext src;
        src.barcodeScan = src.lotGridHasLot = src.articleHasLots = true;
        EntryContext ctx;
        ctx.mode = omCF;
        ctx.lotMode = true;
        ctx.codeBarre = true;
        LotState lot;
        std::vector<DocLine> lines;
        QStringList taken;
        for (int scan = 0; scan < 3; ++scan) {
            const SourcePlan sp = PlanSource(omCF, EntrySource::Charger, row, src);
            QVERIFY(sp.selectFirstLot);
            QVERIFY(SelectFirstAvailableLot(lot, lots, lines));
            const EntryPlan p = Chargement_Article(ctx, lot, sp.args, lines, headerOf(omCF));
            const int at = carryOut(p, lines);
            QVERIFY(at >= 0);
            taken << *lines[size_t(at)].N_Lot;
        }
        QCOMPARE(taken, QStringList({"L1", "L2", "L2"}));
        QCOMPARE(int(lines.size()), 2);
        QCOMPARE(lines[1].qte(), m("2"));
        QCOMPARE(*lines[0].Prix_Achat, m("70")); // the lot's purchase price
    }

    void cheapestLine() {
        std::vector<DocLine> lines(3);
        lines[0].Prix_Vente = m("5");
        lines[1].Prix_Vente = m("3");
        lines[2].Prix_Vente = m("3");
        QCOMPARE(CheapestLine(lines), 1);
        QCOMPARE(CheapestLine({}), -1);
    }
};

QTEST_GUILESS_MAIN(TstLineEntry)
#include "tst_line_entry.moc"
