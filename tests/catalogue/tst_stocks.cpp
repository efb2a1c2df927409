// The stock lists on the real server: both expiry tabs, the shortage conditions,
// the lot sale prices written through their procedure, and the stock list.
#include "catalogue/U_Liste_stocks.h"
#include "catalogue/U_Rupture.h"
#include "catalogue/U_Stocks.h"
#include "catalogue/U_Stocks_Listes.h"
#include "catalogue/U_peremp.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "platform/ui/Translate.h"
#include "tests/catalogue/CatalogueScreens.h"
#include "tests/support/AppTestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace korvel;
using catalogue::TStocks_Listes;

namespace {

template <class T> std::unique_ptr<T> ouvrir(const char* classe) {
    std::unique_ptr<QWidget> w(ui::createForm(QString::fromLatin1(classe)));
    auto* f = qobject_cast<T*>(w.get());
    if (!f) return nullptr;
    w.release();
    ui::FinishForm(f);
    f->resize(1000, 600);
    f->show();
    if (!QTest::qWaitForWindowExposed(f)) return nullptr;
    return std::unique_ptr<T>(f);
}

QStringList lots(db::Dataset* d) {
    QStringList l;
    for (d->First(); !d->Eof(); d->Next())
        l << d->FieldByName("N_Lot")->AsString();
    l.sort();
    return l;
}

QStringList refsServeur(ui::Grid* g) {
    QStringList l;
    const ui::GridServerModel* m = g->serverModel();
    for (int r = 0; m && r < m->rowCount(); ++r)
        l << m->value(r, QStringLiteral("Ref")).toString();
    l.sort();
    return l;
}

} // namespace

class TestStocks : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    db::Connection& c() { return data::Data1->C1; }

private slots:
    void initTestCase() { test::setUpCatalogueScreens(m_dir); }
    void init() {
        m_db = test::connectCatalogue();
        QVERIFY(m_db);
        c().exec("UPDATE Societe_Parametres SET Methode_Prix_Achat = 'Lot', MOIS_PEREM = 2, "
                 "PRIX_VENTE_PAR_LOT = 1");
        data::Data1->Societe_Parametres->Refresh();
        c().exec("INSERT INTO Article (Ref, Designation, Qte, Qte_Min, Prix_Achat) VALUES "
                 "('P', 'PERISSABLE', 0, 0, 10), ('M0', 'MIN NUL', 0, 0, 1), ('M2', 'MIN DEUX', 0, 2, 1), "
                 "('E2', 'EGAL MIN', 2, 2, 1), ('S5', 'STOCK CINQ', 5, 2, 1)");
        // Today, last month, next month, in a year, and the lot without expiry.
        c().exec("INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte) VALUES "
                 "('P', 'AUJ', current_date, 10, 0, 1), "
                 "('P', 'PASSE', CAST(current_date - interval '1 month' AS date), 10, 0, 1), "
                 "('P', 'PROCHE', CAST(current_date + interval '1 month' AS date), 10, 0, 1), "
                 "('P', 'LOIN', CAST(current_date + interval '1 year' AS date), 10, 0, 1), "
                 "('P', '_', DATE '3000-01-01', 10, 0, 1)");
        c().exec("UPDATE Article SET Qte = 5 WHERE Ref = 'P'");
    }
    void cleanup() {
        ui::ChangeLanguage("FR");
        data::Data1->C1.close();
        m_db.reset();
    }

    void expiryTabs() {
        auto f = ouvrir<catalogue::TF_peremp>("TF_peremp");
        QVERIFY(f);
        QTRY_VERIFY_WITH_TIMEOUT(f->LOT_peremp->Active() && f->LOT_peremp_3->Active(), 10000);
        QCOMPARE(lots(f->LOT_peremp), QStringList({"AUJ", "PASSE"}));
        QCOMPARE(lots(f->LOT_peremp_3), QStringList({"AUJ", "PASSE", "PROCHE"}));
        QCOMPARE(f->Mois->value(), 2);
        QCOMPARE(f->G_peremp->footerText("G_perempMontant").isEmpty(), false);
        // A horizon of 0 months keeps the expired lots only; it is the company's setting.
        f->Mois->setValue(0);
        QTest::mouseClick(f->B_Mois, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(lots(f->LOT_peremp_3), QStringList({"AUJ", "PASSE"}), 10000);
        QCOMPARE(c().scalar("SELECT MOIS_PEREM FROM Societe_Parametres").toInt(), 0);
    }

    void shortageConditions_data() {
        QTest::addColumn<int>("choix");
        QTest::addColumn<QStringList>("refs");
        QTest::newRow("Stock Min Null") << 0 << QStringList{"M2"};
        QTest::newRow("Stock Min") << 1 << QStringList{"E2"};
        QTest::newRow("Stock Zéro") << 2 << QStringList{"M0", "M2"};
    }
    void shortageConditions() {
        QFETCH(int, choix);
        QFETCH(QStringList, refs);
        auto f = ouvrir<catalogue::TF_Rupture>("TF_Rupture");
        QVERIFY(f);
        f->Radion->setCurrentIndex(choix);
        QTRY_COMPARE_WITH_TIMEOUT(refsServeur(f->G_Rupture), refs, 10000);
        QTest::keyClicks(f->Recherche, "min");
        QCOMPARE(f->Recherche->text(), QString("MIN"));
        QStringList avecMin;
        for (const QString& r : refs)
            if (r.startsWith('M')) avecMin << r;
        QTRY_COMPARE_WITH_TIMEOUT(refsServeur(f->G_Rupture), avecMin, 10000);
    }

    // With prices per lot, an edited price goes through the lot price procedure, and
    // only with the right to change prices.
    void lotPricesThroughTheProcedure_data() {
        QTest::addColumn<bool>("droit");
        QTest::newRow("avec le droit") << true;
        QTest::newRow("sans le droit") << false;
    }
    void lotPricesThroughTheProcedure() {
        QFETCH(bool, droit);
        data::Data1->Modifier_Les_Prix = droit;
        auto f = ouvrir<catalogue::TF_Stocks>("TF_Stocks");
        QVERIFY(f);
        QTRY_VERIFY_WITH_TIMEOUT(f->Stocks->Active() && f->Stocks->RecordCount() == 7, 10000);
        QVERIFY(f->G_StocksPrix[0]->isVisible());
        QCOMPARE(f->G_StocksPrix[0]->isReadOnly(), !droit);
        QVERIFY(!f->G_StocksPrix[9]->isVisible());
        QVERIFY(f->Stocks->Locate("N_Lot", {"PROCHE"}));
        f->Stocks->Edit();
        f->Stocks->FieldByName("Prix_01")->setValue(QVariant::fromValue(Money::fromInt(77)));
        bool refuse = false;
        try {
            f->Stocks->Post();
        } catch (const db::DbError&) {
            refuse = true;
            f->Stocks->Cancel();
        }
        QCOMPARE(refuse, !droit);
        const QVariant p = c().scalar("SELECT Prix_01 FROM Article_Lot WHERE Ref = 'P' AND N_Lot = 'PROCHE'");
        QCOMPARE(p.isNull() ? Money() : Money::fromVariant(p), droit ? Money::fromInt(77) : Money());
        // The other lots and the article itself are left alone.
        QCOMPARE(c().scalar("SELECT count(*) FROM Article_Lot WHERE Prix_01 IS NOT NULL").toInt(),
                 droit ? 1 : 0);
    }

    void lotPricesHiddenWithoutPricesPerLot() {
        c().exec("UPDATE Societe_Parametres SET PRIX_VENTE_PAR_LOT = 0");
        data::Data1->Societe_Parametres->Refresh();
        auto f = ouvrir<catalogue::TF_Stocks>("TF_Stocks");
        QVERIFY(f);
        for (ui::GridColumn* col : f->G_StocksPrix) {
            QVERIFY(!col->isVisible());
            QVERIFY(col->isReadOnly());
        }
    }

    void stockListAndScreenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void stockListAndScreenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        auto f = ouvrir<catalogue::TF_Liste_stocks>("TF_Liste_stocks");
        QVERIFY(f);
        QTRY_VERIFY_WITH_TIMEOUT(f->Q_Stocks->Active(), 10000);
        QStringList refs;
        for (f->Q_Stocks->First(); !f->Q_Stocks->Eof(); f->Q_Stocks->Next())
            refs << f->Q_Stocks->FieldByName("Ref")->AsString();
        // Only the articles in stock, by designation.
        QCOMPARE(refs, QStringList({"E2", "P", "S5"}));
        QCOMPARE(f->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        test::screenshot(f.get(), "liste_stocks_" + lang);
        auto p = ouvrir<catalogue::TF_peremp>("TF_peremp");
        QVERIFY(p);
        QTRY_VERIFY_WITH_TIMEOUT(p->LOT_peremp->Active() && p->LOT_peremp_3->Active(), 10000);
        test::screenshot(p.get(), "peremption_" + lang);
    }
};

KORVEL_TEST_MAIN(TestStocks)
#include "tst_stocks.moc"
