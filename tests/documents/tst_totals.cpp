// Totals, discount and payment of a document.
#include "documents/Totals.h"
#include <QtTest>

using namespace korvel::documents;
using korvel::Money;
Q_DECLARE_METATYPE(korvel::documents::TOpMode)

namespace {

Money m(const QString& t) {
    return Money::parse(t);
}

} // namespace

class TstTotals : public QObject {
    Q_OBJECT
private slots:
    void prixVenteR_data() {
        QTest::addColumn<QString>("prix");
        QTest::addColumn<QString>("remise");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("result");
        QTest::newRow("100, discount 100 of 1000") << "100"
                                                   << "100"
                                                   << "1000"
                                                   << "90.0000";
        QTest::newRow("no discount") << "100"
                                     << "0"
                                     << "1000"
                                     << "100.0000";
        QTest::newRow("empty document") << "100"
                                        << "0"
                                        << "0"
                                        << "100.0000";
        QTest::newRow("thirds") << "10"
                                << "1"
                                << "3"
                                << "6.6667";
        QTest::newRow("whole discount") << "250"
                                        << "500"
                                        << "500"
                                        << "0.0000";
    }
    void prixVenteR() {
        QFETCH(QString, prix);
        QFETCH(QString, remise);
        QFETCH(QString, total);
        QFETCH(QString, result);
        QCOMPARE(Prix_Vente_R(m(prix), m(remise), m(total)).toString(4), result);
    }

    void netFacturation_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<QString>("net");
        QTest::newRow("CF") << omCF << "900";
        QTest::newRow("CA") << omCA << "900";
        QTest::newRow("FF") << omFF << "500";
        QTest::newRow("FA") << omFA << "500";
        QTest::newRow("CC") << omCC << "777";
        QTest::newRow("CP") << omCP << "777";
        QTest::newRow("FC") << omFC << "777";
    }
    void netFacturation() {
        QFETCH(TOpMode, mode);
        QFETCH(QString, net);
        HeaderFigures h;
        h.Total_Vente = m("1000");
        h.Total_Achat = m("600");
        h.Remise = m("100");
        h.Net_a_payer = m("777");
        QCOMPARE(NetFacturation(mode, h), m(net));
    }

    void balances_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<bool>("validated");
        QTest::addColumn<QString>("totalG");
        QTest::addColumn<QString>("nouveau");
        // Old balance 500 (Total_Dette while open, Ancien_Solde once validated), amount 200, payment 150.
        QTest::newRow("CF invoice") << omCF << false << "700"
                                    << "550";
        QTest::newRow("CA return") << omCA << false << "300"
                                   << "450";
        QTest::newRow("FF invoice") << omFF << false << "700"
                                    << "550";
        QTest::newRow("FA return") << omFA << false << "300"
                                   << "450";
        QTest::newRow("CF validated: from the old balance") << omCF << true << "1200"
                                                            << "1050";
    }
    void balances() {
        QFETCH(TOpMode, mode);
        QFETCH(bool, validated);
        QFETCH(QString, totalG);
        QFETCH(QString, nouveau);
        HeaderFigures h;
        h.Total_Vente = h.Total_Achat = m("250");
        h.Total_Dette = m("500");
        h.Ancien_Solde = m("1000");
        h.Versement = m("150");
        h.validated = validated;
        const Balances b = CalculerSoldes(mode, h, m("50"), false);
        QVERIFY(b.computed);
        QCOMPARE(b.Total_G, m(totalG));
        QCOMPARE(b.Nouveau_Solde, m(nouveau));
        QCOMPARE(AncienSoldeAffiche(h), validated ? m("1000") : m("500"));
        // With SOLDE_TTC the amount is the net to pay with tax.
        h.Net_a_payer = m("200");
        QCOMPARE(CalculerSoldes(mode, h, std::nullopt, true).Total_G, m(totalG));
        // A discount box that holds no number: the running total shows 0.
        QCOMPARE(CalculerSoldes(mode, h, std::nullopt, false).Total_G, Money());
    }

    void ordersHaveNoBalances() {
        HeaderFigures h;
        h.Total_Dette = m("500");
        for (TOpMode mode : {omCC, omCP, omFC})
            QVERIFY(!CalculerSoldes(mode, h, Money(), false).computed);
    }

    void discountRate_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("applies");
        QTest::addColumn<QString>("remise");
        // Sales total 1000.00, purchase total 600.00.
        QTest::newRow("CA 10%: of the sales") << omCA << "10" << true << "100";
        QTest::newRow("CF 10%") << omCF << "10" << true << "100";
        QTest::newRow("CP 2.5%") << omCP << "2.5" << true << "25";
        QTest::newRow("FF 10%: of the purchases") << omFF << "10" << true << "60";
        QTest::newRow("FA 0.05%") << omFA << "0.05" << true << "0.3";
        QTest::newRow("CF not a number") << omCF << "dix" << false << "";
        QTest::newRow("CC: no rate") << omCC << "10" << false << "";
        QTest::newRow("FC: no rate") << omFC << "10" << false << "";
    }
    void discountRate() {
        QFETCH(TOpMode, mode);
        QFETCH(QString, rate);
        QFETCH(bool, applies);
        QFETCH(QString, remise);
        HeaderFigures h;
        h.Total_Vente = m("1000");
        h.Total_Achat = m("600");
        const auto r = RemiseDuTaux(mode, h, rate);
        QCOMPARE(r.has_value(), applies);
        if (applies) QCOMPARE(*r, m(remise));
    }

    void history_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("modification");
        QTest::addColumn<QString>("observation");
        QTest::newRow("payment 0 -> 1 500.00") << omCF << "0"
                                               << "1 500.00" << 2 << "Modifier Versement"
                                               << "  .00 ------> 1 500.00";
        QTest::newRow("payment 1500 -> 2000") << omFA << "1500"
                                              << "2000" << 2 << "Modifier Versement"
                                              << "  1 500.00 ------> 2000";
        QTest::newRow("order discount") << omCC << "12.5"
                                        << "20" << 2 << "Modifier Remise"
                                        << "  12.50 ------> 20";
        QTest::newRow("four decimals") << omFC << "1234567.1234"
                                       << "0" << 4 << "Modifier Remise"
                                       << "  1 234 567.1234 ------> 0";
    }
    void history() {
        QFETCH(TOpMode, mode);
        QFETCH(QString, old);
        QFETCH(QString, typed);
        QFETCH(int, decimals);
        QFETCH(QString, modification);
        QFETCH(QString, observation);
        QCOMPARE(HistoriqueModification(mode), modification);
        QCOMPARE(HistoriqueObservation(m(old), typed, decimals), observation);
    }

    void historyOnlyOnceValidated() {
        QVERIFY(!HistoriqueNeeded(0));
        QVERIFY(!HistoriqueNeeded(1));
        QVERIFY(HistoriqueNeeded(2));
    }

    void sauvegarder() {
        // Never validated: no history row.
        SauvegarderPlan p = PlanSauvegarder(omCF, 1, Money(), "1 500.00", 2);
        QVERIFY(!p.appendHistory);
        QVERIFY(p.observation.isEmpty());
        QCOMPARE(p.fallbackFocus, QStringLiteral("AAAA"));
        QVERIFY(p.recomputeBalances);
        // Validated once: the payment change is written.
        p = PlanSauvegarder(omCF, 2, Money(), "1 500.00", 2);
        QVERIFY(p.appendHistory);
        QCOMPARE(p.modification, QStringLiteral("Modifier Versement"));
        QCOMPARE(p.observation, QStringLiteral("  .00 ------> 1 500.00"));
        p = PlanSauvegarder(omFA, 3, m("10"), "20", 2);
        QCOMPARE(p.fallbackFocus, QStringLiteral("AAA"));
        // Orders end at "Imprimer" and have no balances.
        p = PlanSauvegarder(omCP, 2, m("10"), "20", 2);
        QCOMPARE(p.modification, QStringLiteral("Modifier Remise"));
        QVERIFY(p.fallbackFocus.isEmpty());
        QVERIFY(!p.recomputeBalances);
    }

    void keptValue() {
        HeaderFigures h;
        h.Remise = m("5");
        h.Versement = m("7");
        for (TOpMode mode : AllOpModes)
            QCOMPARE(Versemeny55Of(mode, h),
                     (mode == omCC || mode == omCP || mode == omFC) ? m("5") : m("7"));
    }

    // A typed payment: empty is 0; a text that is not an amount is no amount at all.
    void paymentText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("amount"); // "-": refused
        QTest::newRow("empty") << ""
                               << "0.0000";
        QTest::newRow("blanks") << "  "
                                << "0.0000";
        QTest::newRow("grouped with a comma") << "1 500,5"
                                              << "1500.5000";
        QTest::newRow("point") << "1234.50"
                               << "1234.5000";
        QTest::newRow("negative") << "-20"
                                  << "-20.0000";
        QTest::newRow("comma grouping and point") << "1,234.50"
                                                  << "-";
        QTest::newRow("exponent") << "1e3"
                                  << "-";
        QTest::newRow("full-width digits") << QString::fromUtf8("\uFF15\uFF10\uFF10") << "-";
        QTest::newRow("letters") << "cinq cents"
                                 << "-";
        QTest::newRow("past the largest amount") << "922337203685477.5808"
                                                 << "-";
        QTest::newRow("past the most negative amount") << "-922337203685477.5808"
                                                       << "-";
    }
    void paymentText() {
        QFETCH(QString, text);
        QFETCH(QString, amount);
        const std::optional<Money> v = PaymentFromText(text);
        QCOMPARE(v ? v->toString(4) : QStringLiteral("-"), amount);
        if (!v) QVERIFY(MessageMontantInvalide(text).contains(text.trimmed()));
    }

    void payment() {
        QVERIFY(EmptyPaymentBecomesZeroBeforePost(omFF));
        QVERIFY(EmptyPaymentBecomesZeroBeforePost(omFA));
        QVERIFY(!EmptyPaymentBecomesZeroBeforePost(omCF));
        HeaderFigures h;
        h.Net_a_payer = m("900");
        QVERIFY(!VersementComplet(h)); // not validated
        h.validated = true;
        QCOMPARE(*VersementComplet(h), m("900"));
        h.Versement = m("1");
        QVERIFY(!VersementComplet(h));
    }

    void paymentColour_data() {
        QTest::addColumn<QString>("versement");
        QTest::addColumn<QString>("colour");
        QTest::newRow("0") << "0"
                           << "#00ff00";
        QTest::newRow("9999.99") << "9999.99"
                                 << "#00ff00";
        QTest::newRow("10000 is yellow") << "10000"
                                         << "#ffff00";
        QTest::newRow("100000 is red") << "100000"
                                       << "#ff0000";
        QTest::newRow("negative keeps") << "-5"
                                        << "";
        QTest::newRow("beyond keeps") << "1000000000000"
                                      << "";
    }
    void paymentColour() {
        QFETCH(QString, versement);
        QFETCH(QString, colour);
        const auto c = VersementColour(omCF, m(versement));
        QCOMPARE(c ? c->name() : QString(), colour);
        QVERIFY(!VersementColour(omCC, m(versement)));
    }
};

QTEST_GUILESS_MAIN(TstTotals)
#include "tst_totals.moc"
