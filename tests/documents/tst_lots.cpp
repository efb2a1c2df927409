// Lots: where the lot grid shows, which lot a scan takes, and how a line is found again.
#include "documents/Lots.h"
#include <QtTest>

using namespace korvel::documents;
using korvel::Money;
Q_DECLARE_METATYPE(korvel::documents::TOpMode)

namespace {

Money m(const char* t) {
    return Money::parse(QString::fromLatin1(t));
}

LotRow lot(const char* n, QDate pe, const char* stock, const char* pa = "10") {
    LotRow r;
    r.Ref = QStringLiteral("A1");
    r.N_Lot = QString::fromLatin1(n);
    r.Peremp = pe;
    r.Prix_Achat = m(pa);
    r.Taxe_tva = m("19");
    r.Qte = m(stock);
    r.Prix[0] = m("150");
    return r;
}

DocLine line(const char* ref, const char* nLot, QDate pe, const char* qte, const char* tva = "19",
             const char* pa = "10") {
    DocLine l;
    l.Ref = QString::fromLatin1(ref);
    l.N_Lot = QString::fromLatin1(nLot);
    l.Peremp = pe;
    l.Taxe_tva = m(tva);
    l.Prix_Achat = m(pa);
    l.Qte = m(qte);
    return l;
}

const QDate D1(2025, 1, 1), D2(2025, 6, 1);

} // namespace

class TstLots : public QObject {
    Q_OBJECT
private slots:
    void lotGrid_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<bool>("gridInLotMode");
        QTest::addColumn<bool>("stockLotAtSetup");
        QTest::newRow("CF") << omCF << true << true;
        QTest::newRow("CA") << omCA << false << false;
        QTest::newRow("CC") << omCC << true << true;
        QTest::newRow("CP") << omCP << true << true;
        QTest::newRow("FF") << omFF << true << false;
        QTest::newRow("FA") << omFA << false << true;
        QTest::newRow("FC") << omFC << true << false;
    }
    void lotGrid() {
        QFETCH(TOpMode, mode);
        QFETCH(bool, gridInLotMode);
        QFETCH(bool, stockLotAtSetup);
        QVERIFY(!LotGridShown(mode, false));
        QCOMPARE(LotGridShown(mode, true), gridInLotMode);
        QCOMPARE(LotGridPickAllowed(mode), gridInLotMode);
        // "Stock Lot" exists only in lot mode.
        QVERIFY(!StockLotColumnExists(false));
        QVERIFY(StockLotColumnExists(true));
        QVERIFY(!StockLotColumnShownAtSetup(mode, false));
        QVERIFY(!StockLotColumnShown(mode, false));
        QCOMPARE(StockLotColumnShownAtSetup(mode, true), stockLotAtSetup);
        QCOMPARE(StockLotColumnShown(mode, true), gridInLotMode || mode == omFA);
        QCOMPARE(LotColumnsEditable(mode), mode == omFF || mode == omFC);
    }

    void firstAvailableLot_data() {
        QTest::addColumn<QString>("onDocL1");
        QTest::addColumn<QString>("onDocL2");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("nothing taken") << ""
                                       << ""
                                       << "L1";
        QTest::newRow("1 of L1 taken") << "1"
                                       << ""
                                       << "L2";
        QTest::newRow("1 of L1 and 4 of L2") << "1"
                                             << "4"
                                             << "L2";
        QTest::newRow("1 of L1 and 5 of L2: back to the first") << "1"
                                                                << "5"
                                                                << "L1";
    }
    void firstAvailableLot() {
        QFETCH(QString, onDocL1);
        QFETCH(QString, onDocL2);
        QFETCH(QString, chosen);
        // Given in another order than the lot query's: the earliest expiry still comes first.
        const std::vector<LotRow> lots = {lot("L2", D2, "5"), lot("L1", D1, "1")};
        std::vector<DocLine> lines;
        // A line of another article and one of another VAT on the same lot do not count.
        lines.push_back(line("B7", "L1", D1, "9"));
        lines.push_back(line("A1", "L1", D1, "9", "9"));
        if (!onDocL1.isEmpty()) lines.push_back(line("A1", "L1", D1, onDocL1.toLatin1().constData()));
        if (!onDocL2.isEmpty()) lines.push_back(line("A1", "L2", D2, onDocL2.toLatin1().constData()));
        LotState s;
        QVERIFY(SelectFirstAvailableLot(s, lots, lines));
        QCOMPARE(s.FLotN, chosen);
        QVERIFY(s.FLotOn);
        QVERIFY(s.FLotPrix);
        QCOMPARE(s.FLotPe, chosen == QLatin1String("L1") ? D1 : D2);
        QCOMPARE(s.FLotTV, m("19"));
        QCOMPARE(s.FLotPrices[0], std::optional<Money>(m("150")));
    }

    void noLotInStock() {
        std::vector<LotRow> lots = {lot("L1", D1, "0")};
        LotState s;
        QVERIFY(!SelectFirstAvailableLot(s, lots, {}));
        QVERIFY(!s.FLotOn);
        QCOMPARE(SelectFirstAvailableLot(std::vector<LotRow>{}, {}), -1);
    }

    void lotFromArticleRow() {
        LotState s;
        s.FLotPrices[0] = m("1");
        TakeLotFromArticleRow(s, "R9", D2, m("12.5"), m("9"));
        QVERIFY(s.FLotOn);
        QVERIFY(!s.FLotPrix);
        QCOMPARE(s.FLotN, QStringLiteral("R9"));
        QCOMPARE(s.FLotPA, m("12.5"));
        QVERIFY(!s.FLotPrices[0]);
    }

    void identity() {
        // Two lines of one article and lot number, different expiry: each is found by its own identity.
        std::vector<DocLine> lines = {line("A1", "L1", D1, "2"), line("A1", "L1", D2, "3")};
        QCOMPARE(FindLine(lines, IdentityOf(lines[1], false)), 1);
        QCOMPARE(FindLine(lines, IdentityOf(lines[0], false)), 0);
        LineIdentity other = IdentityOf(lines[1], false);
        other.Taxe_tva = m("9");
        QCOMPARE(FindLine(lines, other), -1);
        // Keys compare as the database does: case and trailing blanks ignored.
        LineIdentity lower{"a1 ", "l1", D2, m("19"), std::nullopt};
        QCOMPARE(FindLine(lines, lower), 1);
        // Returns also compare the origin invoice.
        lines[0].Num_Achat_Vente = 5;
        lines[1].Num_Achat_Vente = 6;
        LineIdentity ret = IdentityOf(lines[0], true);
        ret.Peremp = D2;
        QCOMPARE(FindLine(lines, ret), -1);
    }

    void heldLineAcrossReload() {
        std::vector<DocLine> before = {line("A1", "L1", D1, "2"), line("A1", "L1", D2, "3")};
        const HeldLine held = CapturerLigneEditee(before[1]);
        QCOMPARE(held.names, QStringLiteral("Ref;N_Lot;Peremp;Taxe_tva;Prix_Achat"));
        // The reload sorts the lines another way: the held line is still the one found.
        std::vector<DocLine> after = {before[1], before[0]};
        QCOMPARE(AlignerLigneSurGrille(after, held, 1), 0);
        QCOMPARE(FocaliserLigneCourante(after, before[1]), 0);
        // Its purchase price changed: found again by Ref and N_Lot.
        after[0].Prix_Achat = m("11");
        after.erase(after.begin() + 1);
        QCOMPARE(AlignerLigneSurGrille(after, held, -1), 0);
        // A line without lot holds Ref and the non-empty fields only.
        DocLine bare;
        bare.Ref = "Z";
        bare.N_Lot = QString();
        QCOMPARE(CapturerLigneEditee(bare).names, QStringLiteral("Ref"));
        std::vector<DocLine> two = {bare, line("Y", "", D1, "1")};
        const HeldLine one = CapturerLigneEditee(bare);
        QCOMPARE(AlignerLigneSurGrille(two, one, 0), 0);
        QCOMPARE(AlignerLigneSurGrille(two, one, 1), 0);
    }

    void focusMatchesNulls() {
        DocLine a = line("A1", "L1", D1, "1");
        DocLine b = a;
        b.Taxe_tva.reset();
        std::vector<DocLine> rows = {b, a};
        QCOMPARE(FocaliserLigneCourante(rows, a), 1);
        QCOMPARE(FocaliserLigneCourante(rows, b), 0);
    }

    void normalise_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<bool>("lotMode");
        QTest::addColumn<QString>("expectedLot");
        QTest::newRow("FF lot mode") << omFF << true << "_";
        QTest::newRow("FC lot mode") << omFC << true << "_";
        QTest::newRow("FF no lot mode") << omFF << false << "";
        QTest::newRow("FA lot mode") << omFA << true << "";
        QTest::newRow("CF lot mode") << omCF << true << "";
    }
    void normalise() {
        QFETCH(TOpMode, mode);
        QFETCH(bool, lotMode);
        QFETCH(QString, expectedLot);
        DocLine l;
        l.Ref = "A1";
        NormaliserLot(l, mode, lotMode);
        QCOMPARE(l.N_Lot, std::optional<QString>(expectedLot));
        QCOMPARE(l.Peremp, std::optional<QDate>(QDate(3000, 1, 1)));
        QCOMPARE(l.Taxe_tva, std::optional<Money>(Money()));
        QCOMPARE(l.Prix_Achat, std::optional<Money>(Money()));
        // A blank lot on a purchase in lot mode is the stock without lot too; a named lot stays.
        DocLine blank;
        blank.N_Lot = "  ";
        NormaliserLot(blank, mode, lotMode);
        QCOMPARE(*blank.N_Lot,
                 expectedLot == QLatin1String("_") ? QStringLiteral("_") : QStringLiteral("  "));
        DocLine named = line("A1", "L7", D1, "1");
        NormaliserLot(named, mode, lotMode);
        QCOMPARE(*named.N_Lot, QStringLiteral("L7"));
        QCOMPARE(*named.Peremp, D1);
    }
};

QTEST_GUILESS_MAIN(TstLots)
#include "tst_lots.moc"
