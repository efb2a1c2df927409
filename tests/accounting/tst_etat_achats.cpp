// The purchase and consumption statement against the real server: the accepted lines
// of the validated supplier invoices of the period (a return of the same number and a
// draft left out), those of client invoices by the date of their road invoice, the
// footer, the built-in print and the workbook agreeing with it; French and Arabic.
#include "accounting/U_Etat_Achats.h"
#include "data/U_MainWindowLink.h"
#include "platform/db/Dataset.h"
#include "platform/os/Paths.h"
#include "platform/report/Report.h"
#include "platform/ui/Grid.h"
#include "shell/U_PRINCIPAL_Commandes.h"
#include "tests/accounting/StatEcran.h"
#include "tests/support/AppTestMain.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QToolButton>

using namespace korvel;
using namespace korvel::accounting;

namespace {

QStringList lignesAchats(db::Dataset* q) {
    QStringList out;
    for (q->First(); !q->Eof(); q->Next())
        out << QStringList{q->FieldByName("Ref")->AsString(), q->FieldByName("Produit")->AsString(),
                           q->FieldByName("Qantité")->AsMoney().toString(2),
                           q->FieldByName("Prix_Achat_HT")->AsMoney().toString(2),
                           q->FieldByName("Total_HT")->AsMoney().toString(2)}
                   .join(' ');
    return out;
}

QStringList textesAchats(const report::Report& r) {
    QStringList out;
    for (const report::PreparedPage& p : r.prepared().pages)
        for (const report::View& v : p.items)
            if (v.kind == report::ViewKind::Memo) out << v.Text.trimmed();
    return out;
}

// The main window as the statement reads the user's rights: its two ribbon buttons.
class RubanEtats : public data::IMainWindowLink {
public:
    QWidget fenetre;
    QToolButton* achats = new QToolButton(&fenetre);
    QToolButton* consommation = new QToolButton(&fenetre);
    RubanEtats() {
        achats->setObjectName("B_Etat_Achats");
        consommation->setObjectName("B_Etat_Consomation");
        data::registerMainWindowLink(this);
    }
    ~RubanEtats() override { data::registerMainWindowLink(nullptr); }
    QWidget* mainWidget() override { return &fenetre; }
    QTabWidget* PAGE_PR() override { return nullptr; }
    void ShowSplash(const QString&) override {}
    void SetSplashText(const QString&) override {}
    void HideSplash() override {}
    void ShowMessage(const QString&, const QString&) override {}
};

} // namespace

class TestEtatAchats : public QObject {
    Q_OBJECT
    test::StatEcran m_e;

    // The screen as its ribbon button opens it, in that mode.
    std::unique_ptr<TF_Etat_Achats> ouvrir(int mode) {
        std::unique_ptr<QWidget> w(shell::ouvreurMode("TF_Etat_Achats")(mode, nullptr));
        auto* f = qobject_cast<TF_Etat_Achats*>(w.get());
        if (!f) return nullptr;
        (void)w.release();
        std::unique_ptr<TF_Etat_Achats> out(f);
        ui::FinishForm(f);
        f->setWindowState(Qt::WindowNoState);
        f->resize(1000, 600);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        return out;
    }

private slots:
    void initTestCase() { m_e.initTestCase(); }
    void init() {
        QVERIFY(m_e.init());
        db::Connection& c = m_e.db->conn();
        test::documentStat(c, "F", "F", 2, 1, "2026-03-10 10:00", {{"A2", 7, 4, 0}}, 0, 0, "CAISSE", false);
        // The last instant of the day counts, the next midnight does not.
        test::documentStat(c, "F", "F", 3, 1, "2026-03-10 23:59:59.5", {{"A2", 1, 4, 0}});
        test::documentStat(c, "F", "F", 4, 1, "2026-03-11 00:00:00", {{"A2", 5, 4, 0}});
        c.exec("INSERT INTO facture_route (annee, num_fact_route, f_c, op, num, date_f) VALUES "
               "(2026, 1, 'C', 'F', 5, '2026-03-10'), (2026, 2, 'C', 'F', 3, '2026-03-12'), "
               "(2026, 3, 'C', 'F', 2, '2026-03-11')");
    }
    void cleanup() { m_e.cleanup(); }

    void modes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("lignes");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("classeur");
        QTest::addColumn<QString>("titre");
        // The invoice's 10 x 10 and the 1 x 4 of 23:59:59.5; the return of the same number,
        // the draft and the purchase of the next midnight are out.
        QTest::newRow("achats") << 0
                                << QStringList{"A2 ARTICLE DEUX 1.00 4.00 4.00",
                                               "A1 ARTICLE UN 10.00 10.00 100.00"}
                                << "104"
                                << "Etat_Achats" << QString::fromUtf8("État achats entre ");
        // Invoice 5 of 2025 by its road invoice of 10/03: 10 x 4; invoice 3's is on 12/03,
        // invoice 2's on 11/03.
        QTest::newRow("consommation") << 1 << QStringList{"A2 ARTICLE DEUX 10.00 4.00 40.00"} << "40"
                                      << "Etat_de_Consomation" << QString::fromUtf8("État consommation");
    }
    void modes() {
        QFETCH(int, mode);
        QFETCH(QStringList, lignes);
        QFETCH(QString, total);
        QFETCH(QString, classeur);
        QFETCH(QString, titre);
        auto f = ouvrir(mode);
        QVERIFY(f);
        QCOMPARE(int(f->Mode), mode);
        QCOMPARE(f->windowTitle(), titre);
        // Without both rights, the heading instead of the chooser.
        QVERIFY(!f->C_Mode->isVisible());
        QVERIFY(f->Label1->isVisible());
        test::StatEcran::taper(f->D1, "10/03/2026");
        test::StatEcran::taper(f->D2, "10/03/2026");
        QVERIFY(test::StatEcran::calculer(f.get(), f->Valider));
        QCOMPARE(lignesAchats(f->Etat_Achats), lignes);
        QCOMPARE(f->G_Etat_Achats->summaryValue("G_Etat_AchatsTotal_HT").value<Money>(), Money::parse(total));
        QCOMPARE(f->G_Etat_Achats->summaryValue("G_Etat_AchatsRef").toInt(), lignes.size());
        // The print's total is the footer's.
        std::unique_ptr<report::Report> r(f->Construire_Rapport(nullptr));
        QVERIFY(r->prepare());
        const QStringList t = textesAchats(*r);
        QVERIFY2(t.contains(total + ".00"), qPrintable(t.join('|')));
        QVERIFY(t.contains("10/03/2026"));
        const QString fichier = QDir(os::dataFolder("captures")).filePath(classeur + ".xlsx");
        QFile::remove(fichier);
        QTest::mouseClick(f->B_Export_XLS, Qt::LeftButton);
        QVERIFY(QFile::exists(fichier));
        test::screenshot(f.get(), QStringLiteral("Etat_Achats_%1_FR").arg(mode));
        // Switching the mode empties the grid until OK.
        f->AppliquerMode(mode ? TModeEtat::meAchats : TModeEtat::meConsomation);
        QVERIFY(!f->Etat_Achats->Active());
        ui::ChangeLanguage("AR");
        auto ar = ouvrir(mode);
        QVERIFY(ar);
        QCOMPARE(ar->layoutDirection(), Qt::RightToLeft);
        test::StatEcran::taper(ar->D1, "10/03/2026");
        test::StatEcran::taper(ar->D2, "10/03/2026");
        QVERIFY(test::StatEcran::calculer(ar.get(), ar->Valider));
        QCOMPARE(ar->Etat_Achats->RecordCount(), lignes.size());
        test::screenshot(ar.get(), QStringLiteral("Etat_Achats_%1_AR").arg(mode));
    }

    // A user holding both rights: the chooser instead of the heading, a choice in it
    // changes the mode and empties the grid until OK; with one right, no chooser.
    void deuxDroits_data() {
        QTest::addColumn<bool>("consommation");
        QTest::newRow("les deux droits") << true;
        QTest::newRow("achats seulement") << false;
    }
    void deuxDroits() {
        QFETCH(bool, consommation);
        RubanEtats ruban;
        ruban.consommation->setEnabled(consommation);
        auto f = ouvrir(0);
        QVERIFY(f);
        QCOMPARE(f->C_Mode->isVisible(), consommation);
        QCOMPARE(f->Label1->isVisible(), !consommation);
        if (!consommation) return;
        QCOMPARE(f->C_Mode->count(), 2);
        QCOMPARE(f->C_Mode->currentIndex(), 0);
        test::StatEcran::taper(f->D1, "10/03/2026");
        test::StatEcran::taper(f->D2, "10/03/2026");
        QVERIFY(test::StatEcran::calculer(f.get(), f->Valider));
        QCOMPARE(f->Etat_Achats->RecordCount(), 2);
        f->C_Mode->setFocus();
        QTest::keyClick(f->C_Mode, Qt::Key_Down);
        QCOMPARE(int(f->Mode), int(TModeEtat::meConsomation));
        QCOMPARE(f->windowTitle(), QString::fromUtf8("État consommation"));
        QVERIFY(!f->Etat_Achats->Active());
        QCOMPARE(f->G_Etat_Achats->summaryValue("G_Etat_AchatsRef").toInt(), 0);
        QVERIFY(test::StatEcran::calculer(f.get(), f->Valider));
        QCOMPARE(lignesAchats(f->Etat_Achats), QStringList{"A2 ARTICLE DEUX 10.00 4.00 40.00"});
        test::screenshot(f.get(), QStringLiteral("Etat_Achats_deux_droits_FR"));
        QTest::keyClick(f->C_Mode, Qt::Key_Up);
        QCOMPARE(int(f->Mode), int(TModeEtat::meAchats));
        QVERIFY(!f->Etat_Achats->Active());
    }
};

KORVEL_TEST_MAIN(TestEtatAchats)
#include "tst_etat_achats.moc"
