// The production order's rules without a window: the quantities a formula gives an
// order (2 decimals, halves to even), the writes of "Charger", the one unit cost on
// the products (a colliding line keeps its price), the automatic lots of every
// material in one call, and the search period [D1, D2 + 1 day).
#include "catalogue/U_Production_Regles.h"
#include "tests/data/sql/DocFixture.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>

using namespace korvel;
using korvel::catalogue::TChargement;
using korvel::catalogue::TFormule_Production;
using korvel::catalogue::TLigne_Formule;
using korvel::catalogue::TProduction_Regles;
using korvel::test::DocFixture;
using korvel::test::TestDb;

namespace {

Money m(const char* t) {
    return Money::parse(QString::fromLatin1(t));
}

QString texte(const TChargement& ch) {
    QStringList l;
    for (const auto& p : ch.produits)
        l << QStringLiteral("%1/%2 %3 %4")
                 .arg(p.Ref)
                 .arg(p.Pro)
                 .arg(p.Qte_Form.toString(2), p.Qte_Prod.toString(2));
    for (const auto& d : ch.matieres)
        l << QStringLiteral("%1 %2").arg(d.Ref, d.Qte_Dest.toString(2));
    l << QStringLiteral("frais %1 %2").arg(ch.Frais.toString(2), ch.Frais_Pro.toString(2));
    return l.join(QStringLiteral("; "));
}

// The formula of the issue: batch 10, waste 10 %, fees 20; M1 main 6, M2 main 4, M3 accessory 1.
TFormule_Production formule(const char* taux = "10") {
    return {QStringLiteral("F"), QStringLiteral("P"), QStringLiteral("D"), m(taux), m("10"), m("20")};
}
QList<TLigne_Formule> lignes() {
    return {{QStringLiteral("M1"), m("6"), Money()},
            {QStringLiteral("M2"), m("4"), Money()},
            {QStringLiteral("M3"), Money(), m("1")}};
}

} // namespace

class TestProductionRegles : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;
    db::Connection& c() { return m_db->conn(); }
    DocFixture f() { return DocFixture(c()); }

    // The order of 5, loaded through the rules, with lots M1@2, M2@4, M3@2.
    int ordreCharge(const char* qte = "5") {
        for (const char* r : {"M1", "M2", "M3", "P", "D"})
            f().article(QString::fromLatin1(r));
        f().lot("M1", "A", "2027-01-01", "10", "2");
        f().lot("M2", "B", "2027-01-01", "10", "4");
        f().lot("M3", "C", "2027-01-01", "10", "2");
        c().exec(
            "INSERT INTO Article_Production (Designation_Pro, Ref_Pro, Ref_Dec, Taux_Dec, Qte_Production, "
            "Valide, Frais) VALUES ('F', 'P', 'D', 10, 10, 1, 20)");
        c().exec("INSERT INTO Article_Production_Lig (Designation_Pro, Ref, Qte_Prem, Qte_Acce) VALUES "
                 "('F', 'M1', 6, 0), ('F', 'M2', 4, 0), ('F', 'M3', 0, 1)");
        const int n = c().scalar("SELECT Insert_Production('test')").toInt();
        c().exec("UPDATE Production SET Designation_Pro = 'F', Qte_Pro = :q::numeric WHERE Num_Pro = :n",
                 {{"n", n}, {"q", QString::fromLatin1(qte)}});
        TFormule_Production fo;
        QList<TLigne_Formule> li;
        if (!TProduction_Regles::Lire_Formule(c(), "F", fo, li)) return 0;
        TProduction_Regles::Enregistrer_Chargement(c(), n, TProduction_Regles::Charger(fo, li, m(qte)));
        return n;
    }

private slots:
    void init() { m_db = std::make_unique<TestDb>(test::schemaTemplate()); }
    void cleanup() { m_db.reset(); }

    void mulDivRoundsHalfToEven_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("c");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact") << "6"
                               << "5"
                               << "10"
                               << "3.00";
        QTest::newRow("half down to even") << "0.125"
                                           << "1"
                                           << "1"
                                           << "0.12";
        QTest::newRow("half up to even") << "0.135"
                                         << "1"
                                         << "1"
                                         << "0.14";
        QTest::newRow("above half") << "1"
                                    << "2"
                                    << "3"
                                    << "0.67";
        QTest::newRow("negative half") << "-0.125"
                                       << "1"
                                       << "1"
                                       << "-0.12";
        QTest::newRow("divisor 0 gives 0") << "6"
                                           << "5"
                                           << "0"
                                           << "0.00";
    }
    void mulDivRoundsHalfToEven() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, c);
        QTEST(TProduction_Regles::MulDiv(Money::parse(a), Money::parse(b), Money::parse(c)).toString(2),
              "expected");
    }

    void formulaGivesTheOrder_data() {
        QTest::addColumn<QString>("taux");
        QTest::addColumn<QString>("qte");
        QTest::addColumn<QString>("expected");
        QTest::newRow("order of 5")
            << "10"
            << "5"
            << "P/1 9.00 4.50; D/0 1.00 0.50; M1 3.00; M2 2.00; M3 0.50; frais 20.00 10.00";
        QTest::newRow("no waste: one product line")
            << "0"
            << "5"
            << "P/1 10.00 5.00; M1 3.00; M2 2.00; M3 0.50; frais 20.00 10.00";
        QTest::newRow("quantity 0: nothing to consume")
            << "10"
            << "0"
            << "P/1 9.00 0.00; D/0 1.00 0.00; M1 0.00; M2 0.00; M3 0.00; frais 20.00 0.00";
        QTest::newRow("odd quantity rounds to even")
            << "10"
            << "0.25"
            << "P/1 9.00 0.22; D/0 1.00 0.02; M1 0.15; M2 0.10; M3 0.02; frais 20.00 0.50";
    }
    void formulaGivesTheOrder() {
        QFETCH(QString, taux);
        QFETCH(QString, qte);
        QFETCH(QString, expected);
        QCOMPARE(texte(TProduction_Regles::Charger(formule(qPrintable(taux)), lignes(), Money::parse(qte))),
                 expected);
    }

    // "Charger" then validation on the real server: cost 15 + fees 10, products at 5.00.
    void loadedOrderValidatesAtTheFormulaCost() {
        f().setMethode("Dernier Prix");
        const int n = ordreCharge();
        QVERIFY(n > 0);
        QCOMPARE(
            f().text("SELECT string_agg(Ref || ' ' || Pro || ' ' || Qte_Form::text || ' ' || Qte_Prod::text, "
                     "'; ' ORDER BY Pro DESC) FROM Production_Pro WHERE Num_Pro = :n",
                     {{"n", n}}),
            QString("P 1 9.0000 4.5000; D 0 1.0000 0.5000"));
        QCOMPARE(
            f().text("SELECT string_agg(Ref || ' ' || Qte_Dest::text, '; ' ORDER BY Ref) FROM Production_Des "
                     "WHERE Num_Pro = :n",
                     {{"n", n}}),
            QString("M1 3.0000; M2 2.0000; M3 0.5000"));
        QCOMPARE(f().text("SELECT Frais::text || ' ' || Frais_Pro::text FROM Production WHERE Num_Pro = :n",
                          {{"n", n}}),
                 QString("20.0000 10.0000"));
        const db::Result r =
            c().exec("SELECT numero, message FROM P_Production_Choix_Auto_Tout(:n)", {{"n", n}});
        QCOMPARE(r.value(0, 0).toInt(), 0);
        QCOMPARE(TProduction_Regles::Cout_Matieres(c(), n), m("15"));
        QCOMPARE(TProduction_Regles::Recalculer_Cout(c(), n), 0);
        QCOMPARE(f().text("SELECT Total_Cout::text FROM Production WHERE Num_Pro = :n", {{"n", n}}),
                 QString("25.0000"));
        c().exec("SELECT P_Production_Valider(:n, 0)", {{"n", n}});
        QCOMPARE(f().text("SELECT Total_Cout::text || ' ' || Valide FROM Production WHERE Num_Pro = :n",
                          {{"n", n}}),
                 QString("25.0000 1"));
        QCOMPARE(f().prix("P"), QString("5.0000"));
        QCOMPARE(f().qte("P"), QString("4.5000"));
        QCOMPARE(f().qte("M1"), QString("7.0000"));
    }

    // A second load replaces the lines; an order whose formula is not validated loads nothing.
    void loadingAgainReplacesTheLines() {
        const int n = ordreCharge();
        TFormule_Production fo;
        QList<TLigne_Formule> li;
        QVERIFY(TProduction_Regles::Lire_Formule(c(), "f", fo, li)); // designations ignore case
        TProduction_Regles::Enregistrer_Chargement(c(), n, TProduction_Regles::Charger(fo, li, m("10")));
        QCOMPARE(c().scalar("SELECT count(*) FROM Production_Pro WHERE Num_Pro = :n", {{"n", n}}).toInt(), 2);
        QCOMPARE(f().text("SELECT Qte_Dest::text FROM Production_Des WHERE Num_Pro = :n AND Ref = 'M1'",
                          {{"n", n}}),
                 QString("6.0000"));
        c().exec("UPDATE Article_Production SET Valide = 0");
        QVERIFY(!TProduction_Regles::Lire_Formule(c(), "F", fo, li));
    }

    // One unit cost for every product line: a line whose new price would give it the key
    // of another line keeps its own price instead of failing the whole write.
    void oneUnitCostSkipsACollidingLine() {
        const int n = ordreCharge();
        c().exec("SELECT * FROM P_Production_Choix_Auto_Tout(:n)", {{"n", n}});
        c().exec(
            "INSERT INTO Production_Pro (Num_Pro, Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Pro, Qte_Form, "
            "Qte_Prod) VALUES (:n, 'P', '_', '3000-01-01', 7, 0, 1, 1, 1)",
            {{"n", n}});
        QCOMPARE(TProduction_Regles::Recalculer_Cout(c(), n), 1);
        QCOMPARE(f().text("SELECT string_agg(Ref || '@' || Prix_Achat::text, ' ' ORDER BY Ref, Prix_Achat) "
                          "FROM Production_Pro WHERE Num_Pro = :n",
                          {{"n", n}}),
                 QString("D@5.0000 P@5.0000 P@7.0000"));
        QCOMPARE(f().text("SELECT Total_Cout::text FROM Production WHERE Num_Pro = :n", {{"n", n}}),
                 QString("25.0000"));
    }

    // Automatic lots: the first short material stops, those before it keep their lots.
    void automaticLotsStopAtTheFirstShortMaterial() {
        const int n = ordreCharge();
        c().exec("UPDATE Article_Lot SET Qte = 1.5 WHERE Ref = 'M2'");
        c().exec("UPDATE Article SET Qte = 1.5 WHERE Ref = 'M2'");
        const db::Result r =
            c().exec("SELECT numero, message FROM P_Production_Choix_Auto_Tout(:n)", {{"n", n}});
        QCOMPARE(r.value(0, 0).toInt(), 50017);
        QCOMPARE(r.value(0, 1).toString(),
                 QString("Stock insuffisant pour la matiere M2 : il faut 2.00, disponible 1.50."));
        QCOMPARE(
            f().text("SELECT string_agg(Ref || '=' || Qte::text, ' ' ORDER BY Ref) FROM Production_Des_Lig "
                     "WHERE Num_Pro = :n",
                     {{"n", n}}),
            QString("M1=3.0000"));
    }

    void searchPeriod_data() {
        QTest::addColumn<QString>("du");
        QTest::addColumn<QString>("au");
        QTest::addColumn<QString>("found");
        // Orders at 2026-03-01 00:00, 2026-03-01 23:59, 2026-03-02 00:00.
        QTest::newRow("one day") << "2026-03-01"
                                 << "2026-03-01"
                                 << "1 2";
        QTest::newRow("next midnight is the next day") << "2026-03-02"
                                                       << "2026-03-02"
                                                       << "3";
        QTest::newRow("two days") << "2026-03-01"
                                  << "2026-03-02"
                                  << "1 2 3";
        QTest::newRow("day before") << "2026-02-28"
                                    << "2026-02-28"
                                    << "";
    }
    void searchPeriod() {
        QFETCH(QString, du);
        QFETCH(QString, au);
        QFETCH(QString, found);
        int k = 0;
        for (const char* t : {"2026-03-01 00:00", "2026-03-01 23:59:59", "2026-03-02 00:00"}) {
            const int n = c().scalar("SELECT Insert_Production('test')").toInt();
            c().exec("UPDATE Production SET Date_Op = :d::timestamp, Observation = :o WHERE Num_Pro = :n",
                     {{"n", n}, {"d", QString::fromLatin1(t)}, {"o", QString::number(++k)}});
        }
        const db::Result r =
            c().exec(TProduction_Regles::SqlRecherche(),
                     TProduction_Regles::ParamsRecherche(QDate::fromString(du, Qt::ISODate),
                                                         QDate::fromString(au, Qt::ISODate)));
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i)
            l << r.value(i, 6).toString();
        QCOMPARE(l.join(' '), found);
    }

    void captionGivesTheNumber_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("number");
        QTest::newRow("order") << TProduction_Regles::Legende(12) << 12;
        QTest::newRow("no number") << "Production N° " << 0;
        QTest::newRow("other text") << "Recherche production" << 0;
    }
    void captionGivesTheNumber() {
        QFETCH(QString, caption);
        QTEST(TProduction_Regles::Numero_De_Legende(caption), "number");
    }

    void lotChooserRules_data() {
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QString>("kept");
        QTest::newRow("within the lot") << QVariant("3") << "5"
                                        << "3.00";
        QTest::newRow("the whole lot") << QVariant("5") << "5"
                                       << "5.00";
        QTest::newRow("above the lot") << QVariant("6") << "5"
                                       << "0.00";
        QTest::newRow("empty") << QVariant() << "5"
                               << "0.00";
    }
    void lotChooserRules() {
        QFETCH(QVariant, typed);
        QFETCH(QString, lot);
        QTEST(TProduction_Regles::Qte_Des_Admise(typed, Money::parse(lot)).toString(2), "kept");
        QVERIFY(TProduction_Regles::Choix_Complet(m("5"), m("5")));
        QVERIFY(!TProduction_Regles::Choix_Complet(m("5"), m("4.99")));
        QVERIFY(!TProduction_Regles::Choix_Complet(Money(), Money()));
    }
};

QTEST_GUILESS_MAIN(TestProductionRegles)
#include "tst_production_regles.moc"
