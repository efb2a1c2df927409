// The purchase and consumption statement against the real server: the accepted lines
// of the validated supplier invoices of the period (a return of the same number and a
// draft left out), those of client invoices by the date of their road invoice, the
// footer, the built-in print and the workbook agreeing with it; French and Arabic.
#include "accounting/U_Etat_Achats.h"
#include "data/U_MainWindowLink.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/os/Paths.h"
#include "platform/report/Report.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "printing/U_LecteurXLSX.h"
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

// Every row of the grid, read a page at a time: each page not yet read is scrolled to
// and waited for.
QStringList lignesGrille(ui::Grid* g) {
    QStringList out;
    ui::GridServerModel* m = g->serverModel();
    if (!m) return out;
    for (int r = 0; r < m->rowCount(); ++r) {
        if (!m->isRowLoaded(r)) {
            g->view()->scrollTo(g->view()->model()->index(r, 0));
            if (!QTest::qWaitFor([&] { return m->isRowLoaded(r); }, 20000)) return out << "page non lue";
        }
        out << QStringList{m->value(r, "Ref").toString(), m->value(r, "Produit").toString(),
                           Money::fromVariant(m->value(r, "Qantité")).toString(2),
                           Money::fromVariant(m->value(r, "Prix_Achat_HT")).toString(2),
                           Money::fromVariant(m->value(r, "Total_HT")).toString(2)}
                   .join(' ');
    }
    return out;
}

// The print through the PDF output, its rows read first; true once written.
bool imprimerPdf(TF_Etat_Achats* f) {
    const QString pdf = QDir(os::dataFolder("captures")).filePath("rapport_direct.pdf");
    QFile::remove(pdf);
    data::Data1->Sortie_PDF = true;
    QTest::mouseClick(f->Imprimer, Qt::LeftButton);
    const bool ok = QTest::qWaitFor([&] { return QFile::exists(pdf); }, 20000);
    data::Data1->Sortie_PDF = false;
    return ok;
}

// The first column of the exported workbook's rows from the one that reads `premier`.
QStringList refsClasseur(const QString& fichier, const QString& premier) {
    const printing::TFeuilleXLSX x = printing::Lire_XLSX(fichier);
    QStringList out;
    for (const QStringList& l : x.Lignes)
        if (!l.isEmpty() && (!out.isEmpty() || l.first() == premier)) out << l.first();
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
        QCOMPARE(lignesGrille(f->G_Etat_Achats), lignes);
        QCOMPARE(f->G_Etat_Achats->summaryValue("G_Etat_AchatsTotal_HT").value<Money>(), Money::parse(total));
        QCOMPARE(f->G_Etat_Achats->summaryValue("G_Etat_AchatsRef").toInt(), lignes.size());
        // The print reads the rows shown, all of them, before it prints.
        QVERIFY(!f->Etat_Achats->Active());
        QVERIFY(imprimerPdf(f.get()));
        QCOMPARE(lignesAchats(f->Etat_Achats), lignes);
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
        QStringList refs;
        for (const QString& l : lignes)
            refs << l.section(' ', 0, 0);
        QCOMPARE(refsClasseur(fichier, refs.first()), refs);
        test::screenshot(f.get(), QStringLiteral("Etat_Achats_%1_FR").arg(mode));
        // Switching the mode empties the grid until OK.
        f->AppliquerMode(mode ? TModeEtat::meAchats : TModeEtat::meConsomation);
        QVERIFY(!f->Etat_Achats->Active());
        QVERIFY(!f->G_Etat_Achats->serverModel());
        QCOMPARE(f->G_Etat_Achats->shownRowCount(), 0);
        ui::ChangeLanguage("AR");
        auto ar = ouvrir(mode);
        QVERIFY(ar);
        QCOMPARE(ar->layoutDirection(), Qt::RightToLeft);
        test::StatEcran::taper(ar->D1, "10/03/2026");
        test::StatEcran::taper(ar->D2, "10/03/2026");
        QVERIFY(test::StatEcran::calculer(ar.get(), ar->Valider));
        QCOMPARE(lignesGrille(ar->G_Etat_Achats), lignes);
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
        QCOMPARE(lignesGrille(f->G_Etat_Achats).size(), 2);
        f->C_Mode->setFocus();
        QTest::keyClick(f->C_Mode, Qt::Key_Down);
        QCOMPARE(int(f->Mode), int(TModeEtat::meConsomation));
        QCOMPARE(f->windowTitle(), QString::fromUtf8("État consommation"));
        QVERIFY(!f->Etat_Achats->Active());
        QCOMPARE(f->G_Etat_Achats->summaryValue("G_Etat_AchatsRef").toInt(), 0);
        QVERIFY(test::StatEcran::calculer(f.get(), f->Valider));
        QCOMPARE(lignesGrille(f->G_Etat_Achats), QStringList{"A2 ARTICLE DEUX 10.00 4.00 40.00"});
        test::screenshot(f.get(), QStringLiteral("Etat_Achats_deux_droits_FR"));
        QTest::keyClick(f->C_Mode, Qt::Key_Up);
        QCOMPARE(int(f->Mode), int(TModeEtat::meAchats));
        QVERIFY(!f->Etat_Achats->Active());
    }

    // More lines than a page: the first rows and the footer are there before the rest is
    // read; the rest comes as the grid scrolls, in the order of the names, references and
    // lines; the footer's figures are the sums of every line, and the print and the
    // workbook hold every line in the same order.
    void premieresLignes_data() {
        QTest::addColumn<QString>("du");
        QTest::addColumn<QString>("au");
        QTest::addColumn<QStringList>("avant");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("qte");
        // A day: its lines sorted; a year: read in the articles' order, with invoice 4's
        // line of the next midnight after invoice 3's.
        QTest::newRow("jour") << "10/03/2026"
                              << "10/03/2026"
                              << QStringList{"A2 ARTICLE DEUX 1.00 4.00 4.00",
                                             "A1 ARTICLE UN 10.00 10.00 100.00"}
                              << 104 << 11;
        QTest::newRow("annee") << "01/01/2026"
                               << "31/12/2026"
                               << QStringList{"A2 ARTICLE DEUX 1.00 4.00 4.00",
                                              "A2 ARTICLE DEUX 5.00 4.00 20.00",
                                              "A1 ARTICLE UN 10.00 10.00 100.00"}
                               << 124 << 16;
    }
    void premieresLignes() {
        QFETCH(QString, du);
        QFETCH(QString, au);
        QFETCH(QStringList, avant);
        QFETCH(int, total);
        QFETCH(int, qte);
        db::Connection& c = m_e.db->conn();
        c.exec(
            "INSERT INTO article (ref, designation, marque, famille, classe, qte, qte_min, prix_achat, "
            "bloque) "
            "SELECT 'L' || lpad(i::text, 3, '0'), 'LISTE ' || lpad(i::text, 3, '0'), 'M', 'F', 'X', 0, 0, 1, "
            "0 FROM generate_series(1, 150) i");
        c.exec("INSERT INTO operation (f_c, op, num, code, valide, date_op, utilisateur) "
               "VALUES ('F', 'F', 10, 1, 0, '2026-03-10 15:00', 'Admin')");
        // Line i: article L(i + 2) / 3, i % 7 + 1 at i % 5 + 1.
        c.exec("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente, "
               "stocker) SELECT 'F', 'F', 10, i, 'L' || lpad(((i + 2) / 3)::text, 3, '0'), i % 7 + 1, "
               "i % 5 + 1, 0, 0 FROM generate_series(1, 450) i");
        c.exec("SELECT Validation('F', 'F', 10)");
        QStringList attendues = avant;
        Money somme = Money::fromInt(total), quantite = Money::fromInt(qte);
        for (int i = 1; i <= 450; ++i) {
            const QString ref = QStringLiteral("%1").arg((i + 2) / 3, 3, 10, QLatin1Char('0'));
            const Money q = Money::fromInt(i % 7 + 1), p = Money::fromInt(i % 5 + 1);
            attendues << QStringList{"L" + ref, "LISTE " + ref, q.toString(2), p.toString(2),
                                     (q * p).toString(2)}
                             .join(' ');
            somme += q * p;
            quantite += q;
        }
        const int n = int(attendues.size());
        auto f = ouvrir(0);
        QVERIFY(f);
        test::StatEcran::taper(f->D1, du);
        test::StatEcran::taper(f->D2, au);
        QVERIFY(test::StatEcran::calculer(f.get(), f->Valider));
        ui::GridServerModel* m = f->G_Etat_Achats->serverModel();
        QVERIFY(m);
        // Shown: the first page; the last lines are not read yet.
        QCOMPARE(m->rowCount(), n);
        QVERIFY(m->isRowLoaded(0));
        QVERIFY(!m->isRowLoaded(n - 1));
        QCOMPARE(m->cachedPageCount(), 1);
        QCOMPARE(m->value(0, "Ref").toString(), QStringLiteral("A2"));
        QCOMPARE(f->G_Etat_Achats->summaryValue("G_Etat_AchatsTotal_HT").value<Money>(), somme);
        QCOMPARE(f->G_Etat_Achats->summaryValue("G_Etat_AchatsQantite").value<Money>(), quantite);
        QCOMPARE(f->G_Etat_Achats->summaryValue("G_Etat_AchatsRef").toInt(), n);
        test::screenshot(f.get(),
                         QStringLiteral("Etat_Achats_premieres_lignes_%1_FR").arg(QTest::currentDataTag()));
        QCOMPARE(lignesGrille(f->G_Etat_Achats), attendues);
        QVERIFY(imprimerPdf(f.get()));
        QCOMPARE(lignesAchats(f->Etat_Achats), attendues);
        std::unique_ptr<report::Report> r(f->Construire_Rapport(nullptr));
        QVERIFY(r->prepare());
        QStringList chiffres;
        for (QString t : textesAchats(*r))
            chiffres << t.remove(QRegularExpression("[^0-9]"));
        QVERIFY(chiffres.contains(QString::number(somme.toString(2).remove('.').toLongLong())));
        const QString fichier = QDir(os::dataFolder("captures")).filePath("Etat_Achats.xlsx");
        QFile::remove(fichier);
        QTest::mouseClick(f->B_Export_XLS, Qt::LeftButton);
        QStringList refs;
        for (const QString& l : attendues)
            refs << l.section(' ', 0, 0);
        QCOMPARE(refsClasseur(fichier, "A2"), refs);
        ui::ChangeLanguage("AR");
        auto ar = ouvrir(0);
        QVERIFY(ar);
        test::StatEcran::taper(ar->D1, du);
        test::StatEcran::taper(ar->D2, au);
        QVERIFY(test::StatEcran::calculer(ar.get(), ar->Valider));
        QCOMPARE(ar->G_Etat_Achats->summaryValue("G_Etat_AchatsRef").toInt(), n);
        test::screenshot(ar.get(),
                         QStringLiteral("Etat_Achats_premieres_lignes_%1_AR").arg(QTest::currentDataTag()));
    }

    // A statement still waiting on the server (the road invoices locked by another
    // workstation) is cancelled there when another one replaces it: the new rows come on
    // the same connection while the lock is still held, and nothing waits on it any more.
    void remplaceeAnnulee() {
        auto f = ouvrir(1);
        QVERIFY(f);
        test::StatEcran::taper(f->D1, "10/03/2026");
        test::StatEcran::taper(f->D2, "10/03/2026");
        db::Connection& c = m_e.db->conn();
        auto autre = std::make_unique<db::Connection>();
        autre->open(c.params());
        db::Transaction t(*autre);
        autre->exec("LOCK TABLE facture_route IN ACCESS EXCLUSIVE MODE");
        const QString attente = "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                "AND wait_event_type = 'Lock'";
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(c.exec(attente).value(0, 0).toInt(), 1, 20000);
        QVERIFY(!f->calcule());
        f->AppliquerMode(TModeEtat::meAchats);
        QVERIFY(test::StatEcran::calculer(f.get(), f->Valider));
        QCOMPARE(lignesGrille(f->G_Etat_Achats),
                 (QStringList{"A2 ARTICLE DEUX 1.00 4.00 4.00", "A1 ARTICLE UN 10.00 10.00 100.00"}));
        QCOMPARE(c.exec(attente).value(0, 0).toInt(), 0);
    }
};

KORVEL_TEST_MAIN(TestEtatAchats)
#include "tst_etat_achats.moc"
