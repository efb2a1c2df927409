// Cell checks of document lines and the check before every line write.
#include "documents/CellRules.h"
#include <QtTest>

using namespace korvel::documents;
using korvel::Money;
using korvel::Rounding;
Q_DECLARE_METATYPE(korvel::documents::TOpMode)
Q_DECLARE_METATYPE(korvel::documents::CellFocus)

namespace {

Money m(const QString& t) {
    return Money::parse(t);
}
OptMoney om(const QString& t) {
    if (t.isEmpty()) return std::nullopt;
    return Money::parse(t);
}

// A line of the lines query: stock, demand and limits as the query computes them.
DocLine saleLine() {
    DocLine l;
    l.Ref = "A1";
    l.N_Lot = QString();
    l.Peremp = QDate(3000, 1, 1);
    l.Taxe_tva = Money();
    l.Qte = m("1");
    l.Prix_Achat = m("80");
    l.Prix_Vente = m("100");
    l.Prix[0] = m("100");
    l.Prix[2] = m("200");
    l.Qte_Stock = m("10");
    l.Qte_Non_Valide = m("1");
    l.Qte_Vente_Max = m("8");
    l.Qte_Min = m("0");
    return l;
}

} // namespace

class TstCellRules : public QObject {
    Q_OBJECT
private slots:
    void quantity_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("demandD"); // Qte_D.Qte_Non_Valide
        QTest::addColumn<bool>("right");      // Vente_Supp_Qte_Max
        QTest::addColumn<bool>("post");
        QTest::addColumn<bool>("abort");
        QTest::addColumn<QString>("qte"); // the line's quantity written
        QTest::addColumn<QString>("message");
        QTest::addColumn<CellFocus>("focus");
        const QString none;
        QTest::newRow("CF accepted") << omCF << "5"
                                     << "1" << false << true << false << "5" << none << CellFocus::None;
        QTest::newRow("CF empty means 0") << omCF << ""
                                          << "1" << false << true << false << "0" << none << CellFocus::None;
        QTest::newRow("CF negative refused")
            << omCF << "-1"
            << "1" << false << false << true << "1" << none << CellFocus::None;
        // Demand 1 (this line) + 8 - 1 = 8 is within the stock of 10; with 3 pending, 9 makes 11.
        QTest::newRow("CF demand at stock")
            << omCF << "8"
            << "1" << false << true << false << "8" << none << CellFocus::None;
        QTest::newRow("CF demand over stock, quantity kept")
            << omCF << "9"
            << "3" << false << true << false << "1"
            << "Dépassement Qte Demandé | Reste=8" << CellFocus::MarqueColumn;
        QTest::newRow("CF over the sale limit") << omCF << "9"
                                                << "1" << false << true << false << "0"
                                                << "Dépassement Qte_Vente_Max 8" << CellFocus::QuantityCell;
        QTest::newRow("CF over the sale limit with the right")
            << omCF << "9"
            << "1" << true << true << false << "9" << none << CellFocus::None;
        QTest::newRow("CC accepted") << omCC << "9"
                                     << "0" << false << true << false << "9" << none << CellFocus::None;
        QTest::newRow("CC negative refused")
            << omCC << "-2"
            << "0" << false << false << true << "1" << none << CellFocus::None;
        QTest::newRow("CC over stock with demand: history")
            << omCC << "10"
            << "0" << false << true << false << "10" << none << CellFocus::LinesGrid;
        QTest::newRow("CP accepted") << omCP << "3"
                                     << "0" << false << true << false << "3" << none << CellFocus::None;
        QTest::newRow("FF accepted") << omFF << "12.5"
                                     << "0" << false << true << false << "12.5" << none << CellFocus::None;
        QTest::newRow("FF negative refused")
            << omFF << "-1"
            << "0" << false << false << true << "1" << none << CellFocus::None;
        QTest::newRow("FC accepted") << omFC << "40"
                                     << "0" << false << true << false << "40" << none << CellFocus::None;
    }
    void quantity() {
        QFETCH(TOpMode, mode);
        QFETCH(QString, value);
        QFETCH(QString, demandD);
        QFETCH(bool, right);
        QFETCH(bool, post);
        QFETCH(bool, abort);
        QFETCH(QString, qte);
        QFETCH(QString, message);
        QFETCH(CellFocus, focus);
        CellContext ctx;
        ctx.mode = mode;
        ctx.qteNonValideD = m(demandD);
        ctx.venteSuppQteMax = right;
        ctx.commandeExiste = true;
        int count = 0;
        bool inside = false;
        const CellOutcome o = ValidateQuantity(saleLine(), om(value), ctx, count, inside);
        QCOMPARE(o.post, post);
        QCOMPARE(o.abort, abort);
        QCOMPARE(o.line.qte(), m(qte));
        QCOMPARE(o.message, message);
        QCOMPARE(o.focus, focus);
        QVERIFY(!inside);
    }

    void sameQuantityTwice() {
        CellContext ctx;
        ctx.mode = omCF;
        ctx.qteNonValideD = m("1");
        ctx.commandeExiste = true;
        int calls = 0;
        ctx.breakPrice = [&](Money) -> OptMoney {
            ++calls;
            return std::nullopt;
        };
        int count = 0;
        bool inside = false;
        DocLine l = saleLine();
        CellOutcome o = ValidateQuantity(l, m("3"), ctx, count, inside);
        QVERIFY(o.post);
        l = o.line;
        o = ValidateQuantity(l, m("3"), ctx, count, inside);
        QVERIFY(!o.post && !o.abort);
        QCOMPARE(calls, 1); // the checks did not run twice
        QCOMPARE(count, 2);
    }

    void quantityBreakPriceAndReorder() {
        CellContext ctx;
        ctx.mode = omCF;
        ctx.qteNonValideD = m("1");
        ctx.breakPrice = [](Money q) -> OptMoney { return q >= m("5") ? OptMoney(m("90")) : std::nullopt; };
        DocLine l = saleLine();
        l.Qte_Min = m("4");
        int count = 0;
        bool inside = false;
        const CellOutcome o = ValidateQuantity(l, m("6"), ctx, count, inside);
        QCOMPARE(*o.line.Prix_Vente, m("90"));
        QVERIFY(o.proposeReorder); // 4 >= 10 - 6 and no supplier order
        QCOMPARE(o.focus, CellFocus::LinesGrid);
        // A refused quantity keeps the line's price too.
        ctx.qteNonValideD = m("6");
        count = 0;
        const CellOutcome r = ValidateQuantity(l, m("6"), ctx, count, inside);
        QCOMPARE(r.line.qte(), m("1"));
        QCOMPARE(*r.line.Prix_Vente, m("100"));
        QCOMPARE(*r.cellValue, m("1"));
    }

    void lotStockInCell() {
        CellContext ctx;
        ctx.mode = omCF;
        ctx.lotMode = true;
        DocLine l = saleLine();
        l.N_Lot = "L1";
        l.Qte_Stock_Lot = m("2");
        int count = 3;
        bool inside = false;
        const CellOutcome o = ValidateQuantity(l, m("3"), ctx, count, inside);
        QVERIFY(!o.post);
        QVERIFY(o.deferredRefusal);
        QCOMPARE(o.message, QString::fromUtf8("Quantité supérieure au stock du lot. Reste : 2"));
        QCOMPARE(*o.cellValue, m("1"));
        QCOMPARE(count, 0);
        // Under the self-test switch the refusal stands without its message.
        ctx.selfTest = true;
        const CellOutcome s = ValidateQuantity(l, m("3"), ctx, count, inside);
        QVERIFY(s.deferredRefusal && s.message.isEmpty());
    }

    void returnQuantities_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("origin");   // Qte_Vente (CA) or Qte_Achat (FA)
        QTest::addColumn<QString>("returned"); // Qte_Retour
        QTest::addColumn<QString>("qte");
        QTest::addColumn<QString>("message");
        const QString over = QString::fromUtf8("La quantité dépasse le stock restant !!");
        QTest::newRow("CA within what is left") << omCA << "3"
                                                << "5"
                                                << "2"
                                                << "3" << QString();
        QTest::newRow("CA over what is left") << omCA << "4"
                                              << "5"
                                              << "2"
                                              << "0" << over;
        QTest::newRow("CA everything returned") << omCA << "1"
                                                << "5"
                                                << "5"
                                                << "0" << over;
        QTest::newRow("FA within") << omFA << "3"
                                   << "5"
                                   << "2"
                                   << "3" << QString();
        QTest::newRow("FA over, silently") << omFA << "4"
                                           << "5"
                                           << "2"
                                           << "0" << QString();
        QTest::newRow("FA over stock, silently") << omFA << "11"
                                                 << "20"
                                                 << "0"
                                                 << "0" << QString();
    }
    void returnQuantities() {
        QFETCH(TOpMode, mode);
        QFETCH(QString, value);
        QFETCH(QString, origin);
        QFETCH(QString, returned);
        QFETCH(QString, qte);
        QFETCH(QString, message);
        DocLine l = saleLine();
        (mode == omCA ? l.Qte_Vente : l.Qte_Achat) = m(origin);
        l.Qte_Retour = m(returned);
        CellContext ctx;
        ctx.mode = mode;
        int count = 0;
        bool inside = false;
        const CellOutcome o = ValidateQuantity(l, m(value), ctx, count, inside);
        QVERIFY(o.post);
        QCOMPARE(o.line.qte(), m(qte));
        QCOMPARE(o.message, message);
        QCOMPARE(o.focus, CellFocus::SearchBox);
        // Re-entered while it runs: nothing.
        inside = true;
        if (mode == omCA) QVERIFY(!ValidateQuantity(l, m(value), ctx, count, inside).post);
    }

    void beforePost_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<bool>("lotMode");
        QTest::addColumn<QString>("qte");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("nLot");
        const QString neg = QString::fromUtf8("Quantité négative interdite.");
        for (TOpMode mode : AllOpModes) {
            const QString code = OpModeCodes[mode];
            QTest::newRow(qPrintable(code + " negative"))
                << mode << false << "-1" << false << neg << QString();
            QTest::newRow(qPrintable(code + " accepted")) << mode << false << "1" << true << QString() << "";
            QTest::newRow(qPrintable(code + " lot mode"))
                << mode << true << "1" << true << QString() << (IsPurchaseEntryKind(mode) ? "_" : "");
        }
    }
    void beforePost() {
        QFETCH(TOpMode, mode);
        QFETCH(bool, lotMode);
        QFETCH(QString, qte);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        QFETCH(QString, nLot);
        // A line as a paste or an import brings it: lot fields null.
        DocLine l;
        l.Ref = "A1";
        l.Qte = m(qte);
        l.Prix_Vente = m("10");
        CellContext ctx;
        ctx.mode = mode;
        ctx.lotMode = lotMode;
        const PostCheck c = Operation_LigBeforePost(l, ctx);
        QCOMPARE(c.ok, ok);
        QCOMPARE(c.message, message);
        if (!ok) return;
        QCOMPARE(*l.N_Lot, nLot);
        QCOMPARE(*l.Peremp, QDate(3000, 1, 1));
        QCOMPARE(*l.Taxe_tva, Money());
        QCOMPARE(*l.Prix_Achat, Money());
    }

    void beforePostSaleInvoice() {
        CellContext ctx;
        ctx.mode = omCF;
        ctx.lotMode = true;
        DocLine l = saleLine();
        l.N_Lot = "L1";
        l.Qte = m("3");
        l.Qte_Stock_Lot = m("2");
        PostCheck c = Operation_LigBeforePost(l, ctx);
        QVERIFY(!c.ok);
        QCOMPARE(c.message, QString::fromUtf8("Quantité supérieure au stock du lot. Reste : 2"));
        // The automatic filling skips the lot test.
        ctx.autoFill = true;
        QVERIFY(Operation_LigBeforePost(l, ctx).ok);
        // More than one over the article's stock is discarded without message.
        ctx.autoFill = false;
        DocLine s = saleLine();
        s.Qte = m("11");
        c = Operation_LigBeforePost(s, ctx);
        QVERIFY(!c.ok);
        QVERIFY(c.message.isEmpty());
        // The break price follows the quantity on CF, CC and CP.
        ctx.breakPrice = [](Money) { return OptMoney(m("95")); };
        DocLine b = saleLine();
        QVERIFY(Operation_LigBeforePost(b, ctx).ok);
        QCOMPARE(*b.Prix_Vente, m("95"));
        ctx.mode = omFF;
        DocLine f = saleLine();
        QVERIFY(Operation_LigBeforePost(f, ctx).ok);
        QCOMPARE(*f.Prix_Vente, m("100"));
        // A return shows its totals before the lines are read again.
        ctx.mode = omCA;
        DocLine r = saleLine();
        r.Qte = m("2.5");
        QVERIFY(Operation_LigBeforePost(r, ctx).ok);
        QCOMPARE(*r.Total_Vente, m("250"));
        QCOMPARE(*r.Total_Achat, m("200"));
    }

    void salePrice_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<QString>("remise");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("abort");
        QTest::addColumn<QString>("prixVente");
        QTest::addColumn<QString>("message");
        QTest::addColumn<CellFocus>("focus");
        const QString low = QString::fromUtf8("Prix De Vente Inférieur au Prix d'Achat !! ");
        QTest::newRow("CF typed") << omCF << ""
                                  << "120" << false << "120" << QString() << CellFocus::SearchBox;
        QTest::newRow("CF below purchase") << omCF << ""
                                           << "80" << false << "80" << low << CellFocus::PriceCell;
        QTest::newRow("CF negative") << omCF << ""
                                     << "-5" << true << "100" << QString() << CellFocus::None;
        QTest::newRow("CF empty means 0") << omCF << ""
                                          << "" << false << "0" << low << CellFocus::PriceCell;
        QTest::newRow("CF 10% off the category price")
            << omCF << "10"
            << "999" << false << "180" << QString() << CellFocus::SearchBox;
        QTest::newRow("CP 10% off the category price")
            << omCP << "10"
            << "1" << false << "180" << QString() << CellFocus::SearchBox;
        QTest::newRow("CC keeps the typed price")
            << omCC << "10"
            << "150" << false << "150" << QString() << CellFocus::SearchBox;
    }
    void salePrice() {
        QFETCH(TOpMode, mode);
        QFETCH(QString, remise);
        QFETCH(QString, value);
        QFETCH(bool, abort);
        QFETCH(QString, prixVente);
        QFETCH(QString, message);
        QFETCH(CellFocus, focus);
        DocLine l = saleLine();
        l.Remise_Vente = om(remise);
        CellContext ctx;
        ctx.mode = mode;
        ctx.categoryLevel = 3; // Prix_03 = 200.00
        const CellOutcome o = ValidatePrixVente(l, om(value), ctx);
        QCOMPARE(o.abort, abort);
        QCOMPARE(o.post, !abort);
        QCOMPARE(o.line.prixVente(), m(prixVente));
        QCOMPARE(o.message, message);
        QCOMPARE(o.focus, focus);
    }

    void saleDiscount_data() {
        QTest::addColumn<QString>("remise");
        QTest::addColumn<QString>("prixVente");
        QTest::newRow("10%") << "10"
                             << "180";
        QTest::newRow("12.5%") << "12.5"
                               << "175";
        QTest::newRow("cleared: the category price") << ""
                                                     << "200";
        QTest::newRow("a small rate stays exact") << "0.0125"
                                                  << "199.975";
    }
    void saleDiscount() {
        QFETCH(QString, remise);
        QFETCH(QString, prixVente);
        CellContext ctx;
        ctx.mode = omCF;
        ctx.categoryLevel = 3;
        const CellOutcome o = ValidateRemiseVente(saleLine(), om(remise), ctx);
        QVERIFY(o.post);
        QCOMPARE(o.line.prixVente(), m(prixVente));
        QCOMPARE(o.line.Remise_Vente, om(remise));
        // "Charger Prix Vente" puts the category price back and drops the discount.
        const CellOutcome c = ChargerPrixVente(o.line, ctx);
        QCOMPARE(*c.line.Prix_Vente, m("200"));
        QVERIFY(!c.line.Remise_Vente);
    }

    void purchasePrice_data() {
        QTest::addColumn<QString>("av");
        QTest::addColumn<QString>("remise");
        QTest::addColumn<bool>("arondi");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("prixAchat");
        QTest::addColumn<QString>("avAfter");
        QTest::newRow("19.99 less 5, rounded") << "19.99"
                                               << "5" << true << "1"
                                               << "18.99"
                                               << "19.99";
        QTest::newRow("19.99 less 5, exact") << "19.99"
                                             << "5" << false << "1"
                                             << "18.9905"
                                             << "19.99";
        QTest::newRow("tie to even down") << "10.05"
                                          << "50" << true << "1"
                                          << "5.02"
                                          << "10.05";
        QTest::newRow("tie to even up") << "10.15"
                                        << "50" << true << "1"
                                        << "5.08"
                                        << "10.15";
        QTest::newRow("only the price before discount") << "20"
                                                        << "" << false << "7"
                                                        << "20"
                                                        << "20";
        QTest::newRow("only the discount: typed is net") << ""
                                                         << "20" << false << "80"
                                                         << "80"
                                                         << "100";
        QTest::newRow("neither") << ""
                                 << "" << false << "55.5"
                                 << "55.5"
                                 << "";
        QTest::newRow("full discount: no division by zero") << ""
                                                            << "100" << false << "40"
                                                            << "0"
                                                            << "40";
    }
    void purchasePrice() {
        QFETCH(QString, av);
        QFETCH(QString, remise);
        QFETCH(bool, arondi);
        QFETCH(QString, value);
        QFETCH(QString, prixAchat);
        QFETCH(QString, avAfter);
        DocLine l = saleLine();
        l.Prix_Achat_AV_R = om(av);
        l.Remise_Achat = om(remise);
        CellContext ctx;
        ctx.mode = omFF;
        ctx.arondi = arondi;
        const CellOutcome o = ValidatePrixAchat(l, om(value), ctx);
        QVERIFY(o.post);
        QCOMPARE(o.line.prixAchat(), m(prixAchat));
        QCOMPARE(o.line.Prix_Achat_AV_R, om(avAfter));
        // FC takes the typed price as it stands; the client kinds change nothing.
        ctx.mode = omFC;
        QCOMPARE(ValidatePrixAchat(l, om(value), ctx).line.prixAchat(), m(value));
        ctx.mode = omCF;
        QVERIFY(!ValidatePrixAchat(l, om(value), ctx).post);
    }

    void purchaseDiscountCells_data() {
        QTest::addColumn<QString>("prixAchat"); // the line's net price before the edit
        QTest::addColumn<QString>("av");
        QTest::addColumn<QString>("remise"); // the discount typed
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("avAfter");
        QTest::newRow("both") << "50"
                              << "19.99"
                              << "5"
                              << "18.9905"
                              << "19.99";
        QTest::newRow("only a net price: the discount applies to it") << "50"
                                                                      << ""
                                                                      << "10"
                                                                      << "45"
                                                                      << "50";
        QTest::newRow("full discount of a net price") << "50"
                                                      << ""
                                                      << "100"
                                                      << "0"
                                                      << "50";
        QTest::newRow("cleared discount: the price before it") << "18"
                                                               << "20"
                                                               << ""
                                                               << "20"
                                                               << "20";
        QTest::newRow("nothing to apply it to") << "0"
                                                << ""
                                                << "10"
                                                << "0"
                                                << "";
    }
    void purchaseDiscountCells() {
        QFETCH(QString, prixAchat);
        QFETCH(QString, av);
        QFETCH(QString, remise);
        QFETCH(QString, net);
        QFETCH(QString, avAfter);
        DocLine l = saleLine();
        l.Prix_Achat = m(prixAchat);
        l.Prix_Achat_AV_R = om(av);
        CellContext ctx;
        ctx.mode = omFF;
        const CellOutcome o = ValidateRemiseAchat(l, om(remise), ctx);
        QVERIFY(o.post);
        QCOMPARE(o.line.prixAchat(), m(net));
        QCOMPARE(o.line.Prix_Achat_AV_R, om(avAfter));
        QCOMPARE(o.line.Remise_Achat, om(remise));
    }

    void priceBeforeDiscountCell() {
        CellContext ctx;
        ctx.mode = omFF;
        DocLine l = saleLine();
        l.Remise_Achat = m("5");
        CellOutcome o = ValidatePrixAchatAvR(l, m("19.99"), ctx);
        QCOMPARE(*o.line.Prix_Achat, m("18.9905"));
        ctx.arondi = true;
        o = ValidatePrixAchatAvR(l, m("19.99"), ctx);
        QCOMPARE(*o.line.Prix_Achat, m("18.99"));
        // Clearing it keeps the net price the line has.
        o = ValidatePrixAchatAvR(o.line, std::nullopt, ctx);
        QCOMPARE(*o.line.Prix_Achat, m("18.99"));
        QVERIFY(!o.line.Prix_Achat_AV_R);
    }

    void rounding_data() {
        // The rounding modes side by side: margins half away from zero, company margins
        // and the rounded purchase price ties to even.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("prixAchat");
        QTest::addColumn<QString>("marge");
        QTest::addColumn<QString>("result");
        QTest::newRow("margin 25 on 10.01") << "margin"
                                            << "10.01"
                                            << "25"
                                            << "12.51";
        QTest::newRow("margin tie 50 on 10.03: away") << "margin"
                                                      << "10.03"
                                                      << "50"
                                                      << "15.05";
        QTest::newRow("margin tie 50 on 10.01: away") << "margin"
                                                      << "10.01"
                                                      << "50"
                                                      << "15.02";
        QTest::newRow("company 25 on 10.01") << "company"
                                             << "10.01"
                                             << "25"
                                             << "13";
        QTest::newRow("company tie 25 on 10: even") << "company"
                                                    << "10"
                                                    << "25"
                                                    << "12";
        QTest::newRow("company tie 35 on 10: even") << "company"
                                                    << "10"
                                                    << "35"
                                                    << "14";
        QTest::newRow("purchase tie 50 on 10.05: even") << "purchase"
                                                        << "10.05"
                                                        << "50"
                                                        << "5.02";
    }
    void rounding() {
        QFETCH(QString, rule);
        QFETCH(QString, prixAchat);
        QFETCH(QString, marge);
        QFETCH(QString, result);
        DocLine l = saleLine();
        l.Prix_Achat = m(prixAchat);
        CellContext ctx;
        ctx.mode = omFF;
        if (rule == QLatin1String("margin")) {
            const CellOutcome o = ValidateMarge(l, 2, m(marge), true, ctx);
            QCOMPARE(*o.line.Prix[1], m(result));
            QCOMPARE(*o.line.Marge[1], m(marge));
            // The same value with the other mode would differ on a tie.
            const Money exact = m(prixAchat) * (Money::fromInt(100) + m(marge)) / Money::fromInt(100);
            QCOMPARE(exact.round(2, Rounding::HalfAwayFromZero), m(result));
        } else if (rule == QLatin1String("company")) {
            ctx.prixUtilises = 2;
            ctx.margesSociete[0] = m(marge);
            ctx.margesSociete[1] = m("0");
            Prix_Selon_Marges(l, ctx);
            QCOMPARE(*l.Prix[0], m(result));
            QCOMPARE(*l.Marge[0], m(marge));
            QCOMPARE(*l.Prix[1], m(prixAchat).round(0, Rounding::HalfEven));
            QVERIFY(!l.Prix[2] || *l.Prix[2] == saleLine().Prix[2].value_or(Money()));
        } else {
            QCOMPARE(PrixAchatNet(m(prixAchat), m(marge), true), m(result));
            QCOMPARE(PrixAchatNet(m(prixAchat), m(marge), false), m("5.025"));
        }
    }

    void priceLevels() {
        CellContext ctx;
        ctx.mode = omFF;
        ctx.prixUtilises = 3;
        DocLine l = saleLine(); // Prix_Achat 80
        CellOutcome o = ApplyPriceLevelEdit(l, 1, m("100"), true, ctx);
        QCOMPARE(*o.line.Marge[0], m("25"));
        QCOMPARE(*o.line.Prix_Vente, m("100"));
        QCOMPARE(o.focus, CellFocus::None);
        o = ApplyPriceLevelEdit(l, 4, m("120"), true, ctx);
        QCOMPARE(*o.line.Marge[3], m("50"));
        QCOMPARE(o.focus, CellFocus::SearchBox); // the last level in use (at least 4)
        QVERIFY(!ApplyPriceLevelEdit(l, 2, m("120"), false, ctx).post);
        QVERIFY(ApplyPriceLevelEdit(l, 2, m("-1"), true, ctx).abort);
        l.Prix_Achat = Money();
        l.Marge[1] = m("5");
        QVERIFY(!ApplyPriceLevelEdit(l, 2, m("120"), true, ctx).line.Marge[1]);
        ctx.mode = omFC;
        o = ApplyPriceLevelEdit(l, 1, m("70"), false, ctx);
        QVERIFY(o.post);
        QCOMPARE(*o.line.Prix_Vente, m("70"));
        QVERIFY(!o.line.Marge[0]);
        // An emptied margin empties its price.
        ctx.mode = omFF;
        o = ValidateMarge(saleLine(), 1, std::nullopt, true, ctx);
        QVERIFY(!o.line.Prix[0] && !o.line.Marge[0]);
    }

    void averagePrice() {
        QCOMPARE(PrixMoyen(m("10"), m("12"), m("30"), m("8")), m("9"));
        QCOMPARE(PrixMoyen(m("0"), m("12"), m("0"), m("8")), Money());
        QCOMPARE(PrixMoyen(m("1"), m("1"), m("2"), m("0")), m("0.3333"));
    }

    void keys_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<QString>("refused");
        QTest::newRow("CF") << omCF << "0123456789*,.-\b\r"
                            << "aZ+/ ";
        QTest::newRow("CA") << omCA << "09*,.\b\r"
                            << "-a+";
        QTest::newRow("CC") << omCC << "5.,"
                            << "-x";
        QTest::newRow("FA") << omFA << "7"
                            << "-";
        QTest::newRow("FF") << omFF << "a-Z+ 9"
                            << "";
        QTest::newRow("FC") << omFC << "x-"
                            << "";
    }
    void keys() {
        QFETCH(TOpMode, mode);
        QFETCH(QString, accepted);
        QFETCH(QString, refused);
        for (QChar c : accepted)
            QVERIFY2(AcceptLineKey(mode, c), qPrintable(QString(c)));
        for (QChar c : refused)
            QVERIFY2(!AcceptLineKey(mode, c), qPrintable(QString(c)));
    }

    void postedLines() {
        DocLine l = saleLine();
        QVERIFY(CanDeleteLine(omCF, l) && CanEditLine(l));
        l.Stocker = 1;
        for (TOpMode mode : AllOpModes)
            QVERIFY(!CanDeleteLine(mode, l));
        QVERIFY(!CanEditLine(l));
        QCOMPARE(LineRowStyle(omFA, l), LineStyle::Style_Etat_Valider);
    }

    void lineState_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<int>("stocker");
        QTest::addColumn<int>("prixFixe");
        QTest::addColumn<bool>("breakPrice");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("prixVente");
        QTest::addColumn<bool>("modifierQtePrix");
        QTest::addColumn<bool>("chargerPrix");
        QTest::newRow("CF open") << omCF << 0 << 0 << false << true << true << false << true;
        QTest::newRow("CF posted") << omCF << 1 << 0 << false << false << false << false << false;
        QTest::newRow("CF fixed price") << omCF << 0 << 1 << false << true << false << false << true;
        QTest::newRow("CC break price") << omCC << 0 << 0 << true << true << false << false << false;
        QTest::newRow("CP open") << omCP << 0 << 0 << false << true << true << false << false;
        QTest::newRow("CP posted") << omCP << 1 << 0 << false << false << false << true << false;
        QTest::newRow("FF posted") << omFF << 1 << 0 << false << false << false << true << false;
        QTest::newRow("FA open") << omFA << 0 << 0 << false << true << false << false << false;
    }
    void lineState() {
        QFETCH(TOpMode, mode);
        QFETCH(int, stocker);
        QFETCH(int, prixFixe);
        QFETCH(bool, breakPrice);
        QFETCH(bool, editable);
        QFETCH(bool, prixVente);
        QFETCH(bool, modifierQtePrix);
        QFETCH(bool, chargerPrix);
        DocLine l = saleLine();
        l.Stocker = stocker;
        l.Prix_Fixe = prixFixe;
        const LineState st = D_Operation_LigDataChange(mode, l, breakPrice, 1, std::nullopt);
        QCOMPARE(st.cellsEditable, editable);
        QCOMPARE(st.supprimerArticle, editable);
        QCOMPARE(st.prixVenteEditable, prixVente);
        QCOMPARE(st.remiseVenteEditable, mode == omCF && prixVente);
        QCOMPARE(st.modifierQtePrix, modifierQtePrix);
        QCOMPARE(st.chargerPrixVente, chargerPrix);
    }

    void partnerBox() {
        // Returns: only while the document has no lines; others: while nothing was returned from it.
        const DocLine l = saleLine();
        QVERIFY(D_Operation_LigDataChange(omCA, l, false, 0, std::nullopt).partnerEnabled);
        QVERIFY(!D_Operation_LigDataChange(omFA, l, false, 2, std::nullopt).partnerEnabled);
        QVERIFY(D_Operation_LigDataChange(omCF, l, false, 5, Money()).partnerEnabled);
        QVERIFY(D_Operation_LigDataChange(omCF, l, false, 5, std::nullopt).partnerEnabled);
        QVERIFY(!D_Operation_LigDataChange(omFF, l, false, 5, m("1")).partnerEnabled);
    }

    void gridKeys() {
        QCOMPARE(LinesDownKey(true), GridKeyAction::ArticleList);
        QCOMPARE(LinesDownKey(false), GridKeyAction::None);
        QCOMPARE(LinesEnterKey(omCA, true), GridKeyAction::ArticlePanelSearch);
        QCOMPARE(LinesEnterKey(omFA, false), GridKeyAction::ArticlePanelSearch);
        QCOMPARE(LinesEnterKey(omCF, false), GridKeyAction::SearchBox);
        QCOMPARE(LinesEnterKey(omCP, true), GridKeyAction::None);
        QCOMPARE(LinesEnterKey(omFF, false), GridKeyAction::None);
        QCOMPARE(LinesEnterKey(omFC, false), GridKeyAction::None);
    }

    void styles() {
        DocLine l = saleLine();
        QCOMPARE(PrixVenteStyle(l), LineStyle::None);
        l.Prix_Vente = m("80");
        QCOMPARE(PrixVenteStyle(l), LineStyle::Style_Quantite_Zero);
        l.Prix_Vente = m("160.01");
        QCOMPARE(PrixVenteStyle(l), LineStyle::Style_Depassement_Prix);
        QCOMPARE(PriceLevelStyle(l, 1), LineStyle::None);
        QCOMPARE(PriceLevelStyle(l, 2), LineStyle::Style_Quantite_Zero); // null price
        l.Qte_Non_Valide = m("10");
        QCOMPARE(LineRowStyle(omCF, l), LineStyle::Style_Quantite_Inf);
        QCOMPARE(LineRowStyle(omFF, l), LineStyle::None);
        l.Qte = m("9");
        QCOMPARE(QuantityStyle(omCC, l), LineStyle::Style_Quantite_Zero_0);
        QCOMPARE(QuantityStyle(omCF, l), LineStyle::None);
    }
};

QTEST_GUILESS_MAIN(TstCellRules)
#include "tst_cell_rules.moc"
