// The brand list against the real server: brands typed in articles join it, the
// search asks the server, Ctrl+Delete deletes at once, pictures are pasted and
// cleared, another workstation's brand shows, and the ribbon opens it.
#include "catalogue/Module.h"
#include "catalogue/U_Marque.h"
#include "catalogue/U_Marque_Liste.h"
#include "data/Module.h"
#include "data/U_DATA_EV.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Splash.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"

#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace korvel;
using korvel::catalogue::TF_Marque;
using korvel::data::Data1;

namespace {

QStringList serverBrands(db::Connection& c) {
    QStringList l;
    const db::Result r = c.exec("SELECT Marque::text FROM Marque ORDER BY lower(Marque::text)");
    for (int i = 0; i < r.rowCount(); ++i)
        l << r.value(i, 0).toString();
    return l;
}

QStringList shownBrands(const TF_Marque& f) {
    QStringList l;
    for (int i = 0; i < f.G_Marque->shownRowCount(); ++i)
        l << f.G_Marque->cellText(f.G_Marque->datasetRowOfShown(i), "G_MarqueMarque");
    return l;
}

void clickRow(TF_Marque& f, const QString& brand) {
    const int row = shownBrands(f).indexOf(brand);
    QVERIFY2(row >= 0, qPrintable(brand));
    QTableView* v = f.G_Marque->view();
    const QRect r = v->visualRect(v->model()->index(row, 0));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(f.Marque->FieldByName("Marque")->AsString(), brand);
}

} // namespace

class TestMarque : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    // The window as the opener gives it, shown, its list open.
    std::unique_ptr<TF_Marque> open() {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Marque"));
        auto* f = qobject_cast<TF_Marque*>(w.get());
        if (!f) return nullptr;
        w.release();
        ui::FinishForm(f);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        if (!QTest::qWaitFor([f] { return f->Marque->Active() && !f->Marque->isExecuting(); }, 5000))
            return nullptr;
        return std::unique_ptr<TF_Marque>(f);
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        catalogue::registerModule();
        QVERIFY(ui::isFormClassRegistered("TF_Marque"));
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Marque (Marque) VALUES ('BOSCH')");
        int n = 0;
        for (const QVariant& m : QVariantList{"bosch", "Valeo", "VALEO ", "Denso", "", "  ", QVariant()})
            c.exec("INSERT INTO Article (Ref, Designation, Marque, Qte) VALUES (:r, 'Piece', :m, 0)",
                   {{"r", QString("M%1").arg(++n)}, {"m", m}});
        c.exec("INSERT INTO utilisateur (utilisateur, admin) VALUES ('VENDEUR', 0)");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    void brandsOfArticlesJoinTheList() {
        auto f = open();
        QVERIFY(f);
        // Each brand once whatever its case; blanks and nulls are no brand.
        QCOMPARE(serverBrands(m_db->conn()).size(), 3);
        QCOMPARE(serverBrands(m_db->conn()).filter("valeo", Qt::CaseInsensitive).size(), 1);
        QCOMPARE(shownBrands(*f).size(), 3);
        QCOMPARE(shownBrands(*f).first(), QString("BOSCH"));
        QCOMPARE(f->G_Marque->summaryValue("G_MarqueMarque").toInt(), 3);
        QVERIFY(!ui::SplashShown());
        // The brand cannot be typed over.
        QVERIFY(f->G_MarqueMarque->isReadOnly());
    }

    // Two workstations opening the list at once both add the missing brands: the
    // second waits for the first and adds nothing twice.
    void twoWorkstationsAddTheBrandsAtOnce() {
        db::Connection a, b;
        a.open(m_db->params());
        b.open(m_db->params());
        a.exec("BEGIN");
        a.exec(catalogue::TMarque_Liste::SqlAjouterMarques());
        QStringList failures;
        int finished = 0;
        connect(&b, &db::Connection::failed, this,
                [&failures](const db::DbError& e) { failures << e.message(); });
        connect(&b, &db::Connection::finished, this, [&finished](const db::Result&) { ++finished; });
        b.execAsync(catalogue::TMarque_Liste::SqlAjouterMarques());
        QTest::qWait(300);   // the second writer may not finish meanwhile
        QVERIFY(b.isBusy()); // held by the first one's new keys
        a.exec("COMMIT");
        QTRY_COMPARE(finished, 1);
        QCOMPARE(failures, QStringList());
        QCOMPARE(serverBrands(m_db->conn()).size(), 3);
    }

    void searchAsksTheServer_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("part of a name, any case") << "ENS" << QStringList{"Denso"};
        QTest::newRow("wildcard taken literally") << "%" << QStringList{};
        QTest::newRow("nothing typed") << "" << QStringList{"BOSCH", "Denso", "Valeo"};
    }
    void searchAsksTheServer() {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        auto f = open();
        QVERIFY(f);
        // Either spelling of Valeo may have joined the list; one is chosen for the comparison.
        m_db->conn().exec("UPDATE Marque SET Marque = 'Valeo' WHERE Marque = 'valeo'");
        // Each search reads the server again: the spelling just written shows.
        QTest::keyClicks(f->Recherche, "x");
        QTRY_COMPARE(shownBrands(*f), QStringList{});
        f->Recherche->clear();
        QTest::keyClicks(f->Recherche, typed);
        QTRY_COMPARE(shownBrands(*f), shown);
    }

    // Searches that follow each other before the server answers: only the last one's
    // rows reach the list, and the window never waits.
    void latestSearchWins() {
        auto f = open();
        QVERIFY(f);
        const int before = f->Marque->supersededOpens();
        for (const char* typed : {"B", "Bo", "D"}) {
            f->Recherche->setText(typed);
            f->Rechercher();
            QVERIFY(f->Marque->isExecuting());
        }
        QTRY_VERIFY(!f->Marque->isExecuting());
        QCOMPARE(shownBrands(*f), QStringList({"Denso"}));
        QCOMPARE(f->Marque->supersededOpens() - before, 2);
    }

    void ctrlDeleteDeletesAtOnce() {
        auto f = open();
        QVERIFY(f);
        clickRow(*f, "Denso");
        QTest::keyClick(f->G_Marque->view(), Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(!QApplication::activeModalWidget()); // no question asked
        QVERIFY(!serverBrands(m_db->conn()).contains("Denso"));
        QCOMPARE(shownBrands(*f).size(), 2);
        // Delete alone deletes nothing.
        clickRow(*f, "BOSCH");
        QTest::keyClick(f->G_Marque->view(), Qt::Key_Delete);
        QVERIFY(serverBrands(m_db->conn()).contains("BOSCH"));
    }

    void pictureIsPastedAndCleared() {
        auto f = open();
        QVERIFY(f);
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(image);
        clickRow(*f, "BOSCH");
        f->Photo_Coller->trigger();
        const QVariant stored = m_db->conn().scalar("SELECT Photo FROM Marque WHERE Marque = 'BOSCH'");
        QImage back;
        QVERIFY(back.loadFromData(stored.toByteArray(), "PNG"));
        QCOMPARE(back.size(), image.size());
        QCOMPARE(back.pixelColor(3, 3), QColor(Qt::red));
        f->Photo_Effacer->trigger();
        QVERIFY(m_db->conn().scalar("SELECT Photo FROM Marque WHERE Marque = 'BOSCH'").isNull());
        QVERIFY(f->Marque->FieldByName("Photo")->IsNull());
    }

    void anotherWorkstationsBrandShows() {
        auto f = open();
        QVERIFY(f);
        data::TScreenList screens;
        screens.add(f.get());
        data::TDATA_EV ev(Data1->C1, screens);
        m_db->conn().exec("INSERT INTO Marque (Marque) VALUES ('NGK')");
        QTRY_VERIFY_WITH_TIMEOUT(shownBrands(*f).contains("NGK"), 5000);
        // A picture being edited is left alone by the refresh.
        clickRow(*f, "BOSCH");
        f->Marque->Edit();
        m_db->conn().exec("INSERT INTO Marque (Marque) VALUES ('Mahle')");
        QTest::qWait(2 * data::TDATA_EV::DelaiMs + 200); // the edited list may not reload meanwhile
        QVERIFY(!shownBrands(*f).contains("Mahle"));
        f->Marque->Cancel();
    }

    void ribbonOpensItWithTheRight_data() {
        QTest::addColumn<bool>("held");
        QTest::newRow("right held") << true;
        QTest::newRow("right not held") << false;
    }
    void ribbonOpensItWithTheRight() {
        QFETCH(bool, held);
        db::Connection& c = m_db->conn();
        for (const QString& t : data::TData1::tacheNames())
            c.exec("INSERT INTO utilisateur_tache (utilisateur, tache, valide) VALUES ('VENDEUR', :t, :v)",
                   {{"t", t}, {"v", held && t == "B_Marque" ? 1 : 0}});
        QVERIFY(Data1->utilisateur->Locate("utilisateur", {"VENDEUR"}));
        shell::TF_PRINCIPAL w;
        shell::F_PRINCIPAL = &w;
        w.LoggedIn = true;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QToolButton* b = w.bouton("B_Marque");
        QVERIFY(b);
        QCOMPARE(b->isEnabled(), held);
        if (!held) return;
        QString seen;
        test::whenModal([&seen](QWidget* m) {
            auto* f = qobject_cast<TF_Marque*>(m);
            if (f && QTest::qWaitFor([f] { return f->Marque->Active(); }, 5000))
                seen = QString("%1 %2 %3")
                           .arg(m->objectName())
                           .arg(ui::isFinishedForm(m))
                           .arg(shownBrands(*f).size());
            QTest::mouseClick(m->findChild<QPushButton*>("Fermer"), Qt::LeftButton);
        });
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(seen, QString("F_Marque 1 3"));
        QCOMPARE(w.lastOpened(), QString("TF_Marque"));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(QColor(0x1F, 0x7A, 0xE0));
        m_db->conn().exec("UPDATE Marque SET Photo = :p WHERE Marque = 'BOSCH'",
                          {{"p", catalogue::TMarque_Liste::Photo(image)}});
        auto f = open();
        QVERIFY(f);
        QCOMPARE(f->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(f->Fermer->text(), lang == "AR" ? QString("غلق") : QString("Fermer"));
        QCOMPARE(f->G_MarqueMarque->caption(), lang == "AR" ? QString("العلامة") : QString("Marque"));
        test::screenshot(f.get(), "marque_" + lang);
    }
};

KORVEL_TEST_MAIN(TestMarque)
#include "tst_marque.moc"
