// The production order screen against the real server, driven with keys and clicks:
// an order from the ribbon's "Nouvelle production" to its validation (the formula's
// quantities, the automatic lots, cost 25 and products at 5.00), a second workstation
// and a sale refused, short stock, the costing methods, the lot chooser, closing the
// tab, the search, and the screenshots.
#include "catalogue/Module.h"
#include "catalogue/U_Production.h"
#include "catalogue/U_Recherche_Production.h"
#include "catalogue/U_Select_Lot_Production.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/TabArea.h"
#include "shell/U_Confirmer.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/TableLock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace korvel;
using korvel::catalogue::TF_Production;
using korvel::data::Data1;

namespace {

const QString User = QStringLiteral("VENDEUR");

QString rows(db::Dataset* ds, const QStringList& fields) {
    QStringList l;
    for (int r = 0; r < ds->RecordCount(); ++r) {
        QStringList v;
        for (const QString& f : fields) {
            const QVariant x = ds->valueAt(r, ds->FieldByName(f)->index());
            const bool montant = x.metaType() == QMetaType::fromType<Money>() ||
                                 x.metaType() == QMetaType::fromType<Decimal>();
            v << (montant ? Money::fromVariant(x).toString(2) : x.toString());
        }
        l << v.join(' ');
    }
    return l.join(QStringLiteral("; "));
}

QString scalar(db::Connection& c, const QString& sql) {
    return c.scalar(sql).toString();
}

} // namespace

class TestProductionEcran : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<shell::TF_PRINCIPAL> m_w;

    db::Connection& c() { return m_db->conn(); }

    void logIn() {
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        QVERIFY(Data1->utilisateur->Locate("utilisateur", {User}));
        m_w = std::make_unique<shell::TF_PRINCIPAL>();
        shell::F_PRINCIPAL = m_w.get();
        m_w->LoggedIn = true;
        m_w->dxRibbon1->setFixedMenu(true);
        m_w->resize(1400, 900);
        m_w->show();
        m_w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
    }

    void setMethode(const QString& m) {
        c().exec("UPDATE Societe_Parametres SET methode_prix_achat = :m", {{"m", m}});
        Data1->Societe_Parametres->Refresh();
    }

    // The formula "F": batch 10, waste 10 % into D, fees 20; M1 main 6, M2 main 4,
    // M3 accessory 1; lots M1@2, M2@4, M3@2 of 10 each.
    void formule() {
        for (const char* r : {"M1", "M2", "M3", "P", "D"})
            c().exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) VALUES (:r, :r, 0, 0)",
                     {{"r", QString::fromLatin1(r)}});
        for (const auto& [r, p] : {std::pair{"M1", "2"}, {"M2", "4"}, {"M3", "2"}}) {
            c().exec("INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte) "
                     "VALUES (:r, 'L1', '2027-01-01', :p::numeric, 0, 10)",
                     {{"r", QString::fromLatin1(r)}, {"p", QString::fromLatin1(p)}});
            c().exec("UPDATE Article SET Qte = 10 WHERE Ref = :r", {{"r", QString::fromLatin1(r)}});
        }
        c().exec(
            "INSERT INTO Article_Production (Designation_Pro, Ref_Pro, Ref_Dec, Taux_Dec, Qte_Production, "
            "Valide, Frais) VALUES ('F', 'P', 'D', 10, 10, 1, 20)");
        c().exec("INSERT INTO Article_Production_Lig (Designation_Pro, Ref, Qte_Prem, Qte_Acce) VALUES "
                 "('F', 'M1', 6, 0), ('F', 'M2', 4, 0), ('F', 'M3', 0, 1)");
    }

    // "Nouvelle production" on the ribbon: the new order's tab and screen.
    TF_Production* nouvelle() {
        if (QWidget* t = m_w->dxRibbon1->tab("Tab_Production"))
            m_w->dxRibbon1->setCurrentIndex(m_w->dxRibbon1->indexOf(t));
        QToolButton* b = m_w->bouton("B_N_Production");
        if (!b || !b->isEnabled()) return nullptr;
        QTest::mouseClick(b, Qt::LeftButton);
        const int i = m_w->PAGE_PR->currentIndex();
        auto* f = qobject_cast<TF_Production*>(m_w->PAGE_PR->formAt(i));
        if (!f || !QTest::qWaitFor([f] { return f->Count1->Active(); }, 5000)) return nullptr;
        // The work area shows the tab once the home panel made way for it.
        if (!QTest::qWaitFor(
                [f] {
                    return QApplication::widgetAt(f->B_Charger->mapToGlobal(f->B_Charger->rect().center())) ==
                           f->B_Charger;
                },
                5000))
            return nullptr;
        return f;
    }

    // Types the formula and the quantity in the header, then "Charger".
    void charger(TF_Production* f, const QString& formule, const QString& qte) {
        f->Designation_Pro->lineEdit()->setFocus();
        f->Designation_Pro->lineEdit()->selectAll();
        QTest::keyClicks(f->Designation_Pro->lineEdit(), formule);
        // The completion popup closes first, as a user's Escape does.
        if (QWidget* p = QApplication::activePopupWidget()) QTest::keyClick(p, Qt::Key_Escape);
        QTest::keyClick(f->Designation_Pro->lineEdit(), Qt::Key_Tab);
        f->Qte_Pro->setFocus();
        f->Qte_Pro->selectAll();
        QTest::keyClicks(f->Qte_Pro, qte);
        QTest::keyClick(f->Qte_Pro, Qt::Key_Return);
        QTest::mouseClick(f->B_Charger, Qt::LeftButton);
    }

    // A loaded order of 5 whose materials got their lots automatically.
    TF_Production* pret() {
        TF_Production* f = nouvelle();
        if (!f) return nullptr;
        charger(f, "F", "5");
        QTest::mouseClick(f->B_Ajoutter_Article_Production, Qt::LeftButton);
        return f->nombreLots() == 3 ? f : nullptr;
    }

    QWidget* ongletFermer(int i) {
        QTabBar* bar = m_w->PAGE_PR->tabBar();
        m_w->PAGE_PR->setCurrentIndex(i);
        for (auto side : {QTabBar::RightSide, QTabBar::LeftSide})
            if (QWidget* b = bar->tabButton(i, side)) return b;
        return nullptr;
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        catalogue::registerModule();
        for (const char* cls :
             {"TF_Production", "TF_Recherche_Production", "TF_Select_Lot_Production", "TF_Article_Production",
              "TF_Ajouter_Modifier_Article_Production", "TF_Ajouter_Modifier_Article_Production_Lig"})
            QVERIFY2(ui::isFormClassRegistered(QString::fromLatin1(cls)), cls);
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        c().exec("INSERT INTO utilisateur (utilisateur, admin) VALUES (:u, 0)", {{"u", User}});
        // Every right of the administrator.
        c().exec("INSERT INTO utilisateur_tache (utilisateur, tache, valide) SELECT :u, tache, 1 FROM "
                 "utilisateur_tache WHERE utilisateur = 'Admin'",
                 {{"u", User}});
        c().exec("UPDATE societe_parametres SET menu_fixe = 1, methode_prix_achat = 'Dernier Prix'");
        formule();
        logIn();
    }

    void cleanup() {
        if (m_w)
            for (int i = m_w->PAGE_PR->count() - 1; i >= 0; --i)
                m_w->PAGE_PR->closeTabDirect(i);
        QTest::qWait(0); // the closed tabs' posted events run before their deletion
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::F_PRINCIPAL = nullptr;
        m_w.reset();
        ui::ChangeLanguage("FR");
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    void orderFromTheRibbonToValidation() {
        TF_Production* f = nouvelle();
        QVERIFY(f);
        QCOMPARE(m_w->PAGE_PR->tabText(m_w->PAGE_PR->currentIndex()), QString("Production N° 1"));
        QCOMPARE(f->Num_Pro, 1);
        QVERIFY(!f->G_D_Production_ProN_Lot->isVisible()); // lot columns only in lot mode
        charger(f, "F", "5");
        QCOMPARE(rows(f->Production_Pro, {"Ref", "Pro", "Qte_Form", "Qte_Prod"}),
                 QString("P 1 9.00 4.50; D 0 1.00 0.50"));
        QCOMPARE(rows(f->Production_Des, {"Ref", "Qte_Dest"}), QString("M1 3.00; M2 2.00; M3 0.50"));
        QCOMPARE(f->Frais_Pro->text(), QString("10.00"));
        QCOMPARE(f->Frais->text(), QString("20.00"));
        // The stock allows 10 x 10 / 6 = 16.67 of product through M1, the smallest.
        QCOMPARE(f->G_Production_Des->footerText("G_Production_DesQte_Max").trimmed(), QString("16.67"));

        QTest::mouseClick(f->B_Ajoutter_Article_Production, Qt::LeftButton);
        QCOMPARE(f->nombreLots(), 3);
        QVERIFY(!f->P_1->isEnabled()); // the header is locked once lots are taken
        QCOMPARE(f->Total_Cout->text(), QString("25.00"));
        QCOMPARE(scalar(c(), "SELECT Qte::text FROM Article WHERE Ref = 'M1'"), QString("10.0000"));

        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QCOMPARE(f->Production->FieldByName("Valide")->AsInteger(), 1);
        QCOMPARE(f->Production->FieldByName("Total_Cout")->AsMoney(), Money::fromInt(25));
        QCOMPARE(rows(f->Production_Pro, {"Ref", "Prix_Achat"}), QString("P 5.00; D 5.00"));
        QCOMPARE(f->Valider->text(), QString("Modifier (F12)"));
        QVERIFY(!f->B_Ajoutter_Article_Production->isEnabled());
        QCOMPARE(scalar(c(), "SELECT Qte::text FROM Article WHERE Ref = 'M1'"), QString("7.0000"));
        QCOMPARE(scalar(c(), "SELECT Qte::text FROM Article WHERE Ref = 'P'"), QString("4.5000"));

        // Taking back returns everything.
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QCOMPARE(f->Production->FieldByName("Valide")->AsInteger(), 0);
        QCOMPARE(f->Valider->text(), QString("Valider (F12)"));
        QCOMPARE(scalar(c(), "SELECT Qte::text FROM Article WHERE Ref = 'M1'"), QString("10.0000"));
        QCOMPARE(scalar(c(), "SELECT Qte::text FROM Article WHERE Ref = 'P'"), QString("0.0000"));
    }

    // What another workstation did first wins; the screen shows the server's refusal.
    void refusalsAreShown_data() {
        QTest::addColumn<QString>("before"); // run on a second connection before the click
        QTest::addColumn<bool>("validated"); // the screen validated its order first
        QTest::addColumn<QString>("message");
        QTest::newRow("second workstation validating")
            << "SELECT P_Production_Valider(:n, 0)" << false
            << "Cette production a deja ete modifiee par un autre poste. Rien n'a ete change.";
        QTest::newRow("taking back after a sale")
            << "UPDATE Article_Lot SET Qte = 2 WHERE Ref = 'P'" << true
            << "Modification impossible : le produit a deja ete consomme ou vendu : P";
    }
    void refusalsAreShown() {
        QFETCH(QString, before);
        QFETCH(bool, validated);
        QFETCH(QString, message);
        TF_Production* f = pret();
        QVERIFY(f);
        if (validated) QTest::mouseClick(f->Valider, Qt::LeftButton);
        db::Connection poste2;
        poste2.open(m_db->params());
        poste2.exec(before, {{"n", f->Num_Pro}});
        const QString stock =
            scalar(c(), "SELECT string_agg(Ref || '=' || Qte::text, ' ' ORDER BY Ref) FROM Article");
        test::BoxWatcher boxes;
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, message);
        QCOMPARE(scalar(c(), "SELECT string_agg(Ref || '=' || Qte::text, ' ' ORDER BY Ref) FROM Article"),
                 stock);
        QCOMPARE(f->Production->FieldByName("Valide")->AsInteger(), 1); // as the server holds it
    }

    void automaticLotsWithShortStock() {
        c().exec("UPDATE Article_Lot SET Qte = 1.5 WHERE Ref = 'M2'");
        c().exec("UPDATE Article SET Qte = 1.5 WHERE Ref = 'M2'");
        TF_Production* f = nouvelle();
        QVERIFY(f);
        charger(f, "F", "5");
        test::BoxWatcher boxes;
        QTest::mouseClick(f->B_Ajoutter_Article_Production, Qt::LeftButton);
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text,
                 QString("Stock insuffisant pour la matiere M2 : il faut 2.00, disponible 1.50."));
        // M1 was served before the short material and keeps its lot.
        QCOMPARE(f->nombreLots(), 1);
        QCOMPARE(f->Total_Cout->text(), QString("16.00"));
    }

    // The product's purchase price after a production of 10 at 10 over a stock of 10 at 8.
    void costingMethods_data() {
        QTest::addColumn<QString>("methode");
        QTest::addColumn<QString>("prix");
        QTest::newRow("Prix Moyen") << "Prix Moyen"
                                    << "9.0000";
        QTest::newRow("Dernier Prix") << "Dernier Prix"
                                      << "10.0000";
    }
    void costingMethods() {
        QFETCH(QString, methode);
        QFETCH(QString, prix);
        c().exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) VALUES ('Q', 'Q', 10, 8), ('N', "
                 "'N', 0, 0)");
        c().exec("INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte) "
                 "VALUES ('N', 'L1', '2027-01-01', 10, 0, 10)");
        c().exec("UPDATE Article SET Qte = 10 WHERE Ref = 'N'");
        c().exec(
            "INSERT INTO Article_Production (Designation_Pro, Ref_Pro, Ref_Dec, Taux_Dec, Qte_Production, "
            "Valide, Frais) VALUES ('G', 'Q', 'Q', 0, 10, 1, 0)");
        c().exec("INSERT INTO Article_Production_Lig (Designation_Pro, Ref, Qte_Prem, Qte_Acce) VALUES ('G', "
                 "'N', 10, 0)");
        setMethode(methode);
        TF_Production* f = nouvelle();
        QVERIFY(f);
        charger(f, "G", "10");
        QTest::mouseClick(f->B_Ajoutter_Article_Production, Qt::LeftButton);
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QCOMPARE(f->Production->FieldByName("Valide")->AsInteger(), 1);
        QCOMPARE(scalar(c(), "SELECT Prix_Achat::text FROM Article WHERE Ref = 'Q'"), prix);
        QCOMPARE(scalar(c(), "SELECT Qte::text FROM Article WHERE Ref = 'Q'"), QString("20.0000"));
    }

    // In lot mode "Ajouter" opens the chooser: "OK" waits for the exact quantity, a
    // quantity above a lot's stock is reset to 0.
    void lotChooserInLotMode() {
        c().exec("INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte) "
                 "VALUES ('M1', 'L2', '2026-06-01', 3, 0, 1)");
        c().exec("UPDATE Article SET Qte = 11 WHERE Ref = 'M1'");
        setMethode("Lot");
        TF_Production* f = nouvelle();
        QVERIFY(f);
        QVERIFY(f->G_D_Production_ProN_Lot->isVisible());
        charger(f, "F", "5");
        QString seen;
        test::whenModal([&seen](QWidget* m) {
            auto* d = qobject_cast<catalogue::TF_Select_Lot_Production*>(m);
            if (!d || d != catalogue::F_Select_Lot_Production) {
                m->close();
                return;
            }
            QTRY_VERIFY(d->Charge());
            db::Dataset* lots = d->Article_Lot;
            const int q = lots->FieldByName("Qte_Des")->index();
            seen = rows(lots, {"N_Lot", "Qte"}) + QString(" ok=%1").arg(d->B_Save->isEnabled());
            lots->setValueAt(0, q, "5"); // L2 holds 1 only
            seen += QString(" L2=%1").arg(Money::fromVariant(lots->valueAt(0, q)).toString(2));
            lots->setValueAt(0, q, "1");
            lots->setValueAt(1, q, "1.5");
            seen += QString(" ok=%1").arg(d->B_Save->isEnabled());
            lots->setValueAt(1, q, "2");
            seen += QString(" ok=%1").arg(d->B_Save->isEnabled());
            QTest::mouseClick(d->B_Save, Qt::LeftButton);
        });
        QTest::mouseClick(f->B_Ajoutter_Article_Production, Qt::LeftButton);
        QCOMPARE(seen, QString("L2 1.00; L1 10.00 ok=0 L2=0.00 ok=0 ok=1"));
        QVERIFY(catalogue::F_Select_Lot_Production.isNull());
        QCOMPARE(scalar(c(), "SELECT string_agg(N_Lot || '=' || Qte::text, ' ' ORDER BY N_Lot) FROM "
                             "Production_Des_Lig WHERE Ref = 'M1'"),
                 QString("L1=2.0000 L2=1.0000"));
        QCOMPARE(f->nombreLots(), 2);
        // 1 x 3 + 2 x 2 + fees 10
        QCOMPARE(f->Total_Cout->text(), QString("17.00"));
        QVERIFY(!f->B_Ajoutter_Article_Production->isEnabled()); // M1 holds its lots
    }

    // Closing the tab: an empty order goes silently; a loaded order without lots asks
    // first; an order with lots stays.
    void closingTheTab_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("answer"); // TF_Confirmer's result, 0 when no question
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("kept");
        QTest::newRow("empty order") << "empty" << 0 << true << false;
        QTest::newRow("loaded, kept open") << "loaded" << int(shell::TF_Confirmer::Cancel) << false << true;
        QTest::newRow("loaded, deleted") << "loaded" << int(shell::TF_Confirmer::Yes) << true << false;
        QTest::newRow("with lots") << "lots" << 0 << true << true;
    }
    void closingTheTab() {
        QFETCH(QString, state);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, kept);
        TF_Production* f = state == "lots" ? pret() : nouvelle();
        QVERIFY(f);
        if (state == "loaded") charger(f, "F", "5");
        const qint64 n = f->Num_Pro;
        QString asked;
        if (answer)
            test::whenModal([&asked, answer](QWidget* m) {
                auto* conf = qobject_cast<shell::TF_Confirmer*>(m);
                if (!conf) {
                    m->close();
                    return;
                }
                asked = conf->Message1->text();
                QTest::mouseClick(answer == shell::TF_Confirmer::Yes ? conf->Valider : conf->Fermer,
                                  Qt::LeftButton);
            });
        QWidget* b = ongletFermer(m_w->PAGE_PR->indexOfForm(f));
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(asked.isEmpty(), answer == 0);
        if (answer)
            QCOMPARE(asked,
                     QString("La production N° %1 n'a pas de lots : elle sera supprimée. Fermer ? ").arg(n));
        QTRY_COMPARE(m_w->PAGE_PR->captions().contains(QString("Production N° %1").arg(n)), !closed);
        QTRY_COMPARE(c().scalar("SELECT count(*) FROM Production WHERE Num_Pro = :n", {{"n", n}}).toInt(),
                     kept ? 1 : 0);
    }

    // The search lists the period's orders; a double click opens one.
    void searchOpensTheOrder() {
        const int a = c().scalar("SELECT Insert_Production('VENDEUR')").toInt();
        const int b = c().scalar("SELECT Insert_Production('VENDEUR')").toInt();
        c().exec("UPDATE Production SET Date_Op = localtimestamp - interval '3 days' WHERE Num_Pro = :n",
                 {{"n", b}});
        c().exec("UPDATE Production SET Valide = 1, Designation_Pro = 'F' WHERE Num_Pro = :n", {{"n", a}});
        QWidget* w = Data1->Afficher("TF_Recherche_Production", data::TAffichMode::amPage, m_w->PAGE_PR,
                                     "Recherche production");
        auto* s = qobject_cast<catalogue::TF_Recherche_Production*>(w);
        QVERIFY(s);
        QTRY_VERIFY(s->Production->Active() && !s->Production->isExecuting());
        QCOMPARE(rows(s->Production, {"Num_Pro"}), QString::number(a)); // today only
        s->Date_Du->setDate(QDate::currentDate().addDays(-3));
        QTest::mouseClick(s->B_OK, Qt::LeftButton);
        QTRY_COMPARE(rows(s->Production, {"Num_Pro"}), QString("%1; %2").arg(a).arg(b));
        QCOMPARE(s->G_Production->summaryValue("G_ProductionNum_Pro").toInt(), 2);
        QTableView* v = s->G_Production->view();
        const QRect r = v->visualRect(v->model()->index(0, 1));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QTRY_COMPARE(m_w->PAGE_PR->tabText(m_w->PAGE_PR->currentIndex()), QString("Production N° %1").arg(a));
        auto* f = qobject_cast<TF_Production*>(m_w->PAGE_PR->formAt(m_w->PAGE_PR->currentIndex()));
        QVERIFY(f);
        QTRY_VERIFY(f->Count1->Active());
        QCOMPARE(f->Num_Pro, a);
        QCOMPARE(f->Valider->text(), QString("Modifier (F12)"));
    }

    // An order opens without holding the screen: while another workstation holds its
    // materials, the header shows and the screen answers; the materials and the count
    // come once they are free.
    void anOrderOpensWithoutHoldingTheScreen() {
        const int a = c().scalar("SELECT Insert_Production('VENDEUR')").toInt();
        c().exec("UPDATE Production SET Designation_Pro = 'F', Qte_Pro = 5 WHERE Num_Pro = :n", {{"n", a}});
        test::TableLock verrou(m_db->params(), {"Production_Des"});
        QWidget* w = Data1->Afficher("TF_Production", data::TAffichMode::amPage, m_w->PAGE_PR,
                                     QString("Production N° %1").arg(a));
        auto* f = qobject_cast<TF_Production*>(w);
        QVERIFY(f);
        QTRY_VERIFY(f->Production->Active());
        QCOMPARE(f->Designation_Pro->currentText(), QString("F"));
        QVERIFY(f->Production_Des->isExecuting());
        QVERIFY(!f->Count1->Active());
        verrou.release();
        QTRY_VERIFY(f->Count1->Active());
        QVERIFY(f->Production_Des->Active() && f->Production_Des_Lig->Active());
        QCOMPARE(f->Num_Pro, a);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        TF_Production* f = pret();
        QVERIFY(f);
        QCOMPARE(f->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        QTest::qWait(50); // lets the screen paint before the shot; nothing is checked
        test::screenshot(m_w.get(), "production_" + lang);
    }
};

KORVEL_TEST_MAIN(TestProductionEcran)
#include "tst_production_ecran.moc"
