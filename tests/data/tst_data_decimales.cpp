// Four decimals: the formats of a screen's fields, money columns, footer summaries and
// report memos are rewritten, and every screen that appears once 4 decimals are loaded
// is converted once.
#include "data/U_Decimales.h"
#include "data/U_Nombres.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/ui/Grid.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>

using namespace korvel;
using namespace korvel::data;
using korvel::test::TestDb;

namespace {

// A screen with a dataset, a grid over it and a report, each with formats to convert.
struct Ecran {
    QWidget form;
    db::Dataset* ds;
    ui::Grid* grille;
    report::Report* etat;
    report::View* memo;
    report::View* image;
    Ecran() {
        ds = new db::Dataset(&form);
        ds->addField("Ref", QMetaType::fromType<QString>());
        ds->addField("Prix", QMetaType::fromType<Money>());
        ds->addField("Taux", QMetaType::fromType<Money>());
        ds->CreateDataSet();
        ds->Append();
        ds->FieldByName("Ref")->setValue("A1");
        ds->FieldByName("Prix")->setValue(QVariant::fromValue(Money::parse("1234.5")));
        ds->FieldByName("Taux")->setValue(QVariant::fromValue(Money::parse("19")));
        ds->Post();
        champ("Prix")->DisplayFormat = ",0.00";
        champ("Prix")->EditFormat = "0.00";
        champ("Taux")->DisplayFormat = "0.0000";
        champ("Ref")->DisplayFormat = "0.00";
        grille = new ui::Grid(&form, "G1");
        grille->setDataset(ds);
        grille->addColumn("G1Ref", "Ref");
        grille->addColumn("G1Prix", "Prix")->setCurrencyProperties({2, "### ##0.00"});
        grille->addColumn("G1Taux", "Taux")->setCurrencyProperties({2, {}});
        grille->column("G1Prix")->setSummary(ui::SummaryKind::Sum, "### ### ##0.00");
        grille->column("G1Ref")->setSummary(ui::SummaryKind::Count, "0");
        etat = new report::Report(&form);
        report::Page* page = etat->addPage();
        report::Band* band = page->ensureBand(report::BandKind::MasterData, etat);
        memo = etat->createView(band, report::ViewKind::Memo, "Memo_Total");
        memo->displayFormat = "### ### ### ###.00";
        image = etat->createView(band, report::ViewKind::Picture, "Image1");
        image->displayFormat = "0.00";
    }
    db::Field* champ(const char* nom) const { return ds->FieldByName(nom); }
    QString formatPrix() const { return champ("Prix")->DisplayFormat; }
};

} // namespace

class TstDataDecimales : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { setNbDecimales(2); }

    void applyToForm_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QString>("colonneVide");
        QTest::addColumn<QString>("pied");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("cellule");
        QTest::newRow("two decimals: nothing changes") << 2 << ",0.00"
                                                       << "0.00"
                                                       << "### ##0.00"
                                                       << ""
                                                       << "### ### ##0.00"
                                                       << "### ### ### ###.00"
                                                       << "1 234.50";
        QTest::newRow("four decimals") << 4 << ",0.0000"
                                       << "0.0000"
                                       << "### ##0.0000"
                                       << ",0.0000;-,0.0000"
                                       << "### ### ##0.0000"
                                       << "### ### ### ###.0000"
                                       << "1 234.5000";
    }
    void applyToForm() {
        QFETCH(int, decimales);
        setNbDecimales(decimales);
        Ecran e;
        ApplyDecimalsToForm(&e.form);

        QTEST(e.formatPrix(), "champ");
        QTEST(e.champ("Prix")->EditFormat, "saisie");
        QCOMPARE(e.champ("Taux")->DisplayFormat, QStringLiteral("0.0000")); // four already
        QCOMPARE(e.champ("Ref")->DisplayFormat, QStringLiteral("0.00"));    // not a number
        const ui::CurrencyProperties prix = e.grille->column("G1Prix")->currencyProperties();
        QTEST(prix.DisplayFormat, "colonne");
        QCOMPARE(prix.DecimalPlaces, decimales);
        QTEST(e.grille->column("G1Taux")->currencyProperties().DisplayFormat, "colonneVide");
        QVERIFY(!e.grille->column("G1Ref")->isCurrency());
        QTEST(e.grille->column("G1Prix")->summaryFormat(), "pied");
        QCOMPARE(e.grille->column("G1Ref")->summaryFormat(), QStringLiteral("0"));
        QTEST(e.memo->displayFormat, "memo");
        QCOMPARE(e.image->displayFormat, QStringLiteral("0.00")); // memos only
        QTEST(e.grille->cellText(0, "G1Prix"), "cellule");
        QVERIFY(e.grille->footerText("G1Prix").endsWith(decimales == 4 ? ".5000" : ".50"));
    }

    // One object that fails does not keep the others from being converted.
    void errorOnOneComponentDoesNotStopTheOthers() {
        setNbDecimales(4);
        Ecran e;
        int appels = 0;
        ApplyDecimalsToForm(&e.form, [&](QObject* o) {
            ++appels;
            if (o == e.champ("Ref")) throw std::runtime_error("propriété refusée");
            ApplyDecimalsToComponent(o);
        });
        QCOMPARE(appels, int(e.form.findChildren<QObject*>().size()));
        QCOMPARE(e.formatPrix(), QStringLiteral(",0.0000"));
        QCOMPARE(e.grille->column("G1Prix")->currencyProperties().DisplayFormat,
                 QStringLiteral("### ##0.0000"));
        QCOMPARE(e.memo->displayFormat, QStringLiteral("### ### ### ###.0000"));
    }

    // Loading 4 decimals starts the follow-up; each screen that appears is converted
    // once, and a destroyed one is forgotten.
    void suiviConvertsEachScreenOnce() {
        TestDb db(test::schemaTemplate());
        setNbDecimales(2);
        auto avant = std::make_unique<Ecran>(); // already open when the setting loads
        avant->form.show();
        SaveDecimalPlaces(db.conn(), 4);
        LoadDecimalPlaces(&db.conn());
        QCOMPARE(NbDecimales(), 4);
        TSuivi* suivi = TSuivi::instance();
        QVERIFY(suivi);
        QTRY_COMPARE(avant->formatPrix(), QStringLiteral(",0.0000"));

        auto ecran = std::make_unique<Ecran>();
        QCOMPARE(ecran->formatPrix(), QStringLiteral(",0.00"));
        ecran->form.show();
        QTRY_COMPARE(ecran->formatPrix(), QStringLiteral(",0.0000"));
        QVERIFY(suivi->Vu(&ecran->form));

        // A data module the application takes is converted too.
        auto* module = new QObject(qApp);
        auto* requete = new db::Dataset(module);
        requete->addField("Montant", QMetaType::fromType<Money>());
        requete->CreateDataSet();
        requete->FieldByName("Montant")->DisplayFormat = "#,##0.00";
        QTRY_COMPARE(requete->FieldByName("Montant")->DisplayFormat, QStringLiteral("#,##0.0000"));

        // Seen screens are left alone afterwards.
        ecran->champ("Prix")->DisplayFormat = ",0.00";
        Ecran troisieme;
        troisieme.form.show();
        QTRY_COMPARE(troisieme.formatPrix(), QStringLiteral(",0.0000"));
        QCOMPARE(ecran->formatPrix(), QStringLiteral(",0.00"));

        const int vus = suivi->nombreVus();
        const QObject* adresse = &ecran->form;
        ecran.reset();
        QVERIFY(!suivi->Vu(adresse));
        QCOMPARE(suivi->nombreVus(), vus - 1);
        delete module;

        LoadDecimalPlaces(&db.conn()); // still one follow-up
        QCOMPARE(TSuivi::instance(), suivi);
        QCOMPARE(qApp->findChildren<TSuivi*>().size(), 1);
    }
};

KORVEL_TEST_MAIN(TstDataDecimales)
#include "tst_data_decimales.moc"
