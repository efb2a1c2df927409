// The articles sold or ordered against the real server: one row per kind, article
// and price of the validated client invoices and orders of the period, the last
// instant of the day in and the next midnight out, periods of days, months and years,
// a take-back, the footer and the workbook; a change elsewhere followed; the screen
// driven by keys and mouse, French and Arabic.
#include "accounting/U_Articles_Vendu.h"
#include "catalogue/U_Info_Article.h"
#include "data/U_Data1.h"
#include "data/U_Navigation.h"
#include "platform/db/Dataset.h"
#include "platform/os/Paths.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "platform/zip/ZipReader.h"
#include "printing/U_LecteurXLSX.h"
#include "tests/accounting/StatEcran.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SurModal.h"

#include <QAction>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>

using namespace korvel;
using namespace korvel::accounting;

namespace {

// "Op Ref Prix Qte_" of every row, as the grid reads them a page at a time, in its order.
QStringList lignesVendues(ui::Grid* g) {
    QStringList out;
    ui::GridServerModel* m = g->serverModel();
    if (!m) return out;
    for (int r = 0; r < m->rowCount(); ++r) {
        if (!m->isRowLoaded(r)) {
            g->view()->scrollTo(g->view()->model()->index(r, 0));
            if (!QTest::qWaitFor([&] { return m->isRowLoaded(r); }, 20000)) return out << "page non lue";
        }
        out << QStringList{m->value(r, "Op").toString(), m->value(r, "Ref").toString(),
                           Money::fromVariant(m->value(r, "Prix_Vente")).toString(2),
                           Money::fromVariant(m->value(r, "Qte_")).toString(2)}
                   .join(' ');
    }
    return out;
}

// The same of the exported workbook's rows (Op, Ref, ..., Prix_Vente, Qte_, ...), in its order.
QStringList lignesClasseur(const QString& fichier) {
    const printing::TFeuilleXLSX x = printing::Lire_XLSX(fichier);
    QStringList out;
    for (const QStringList& l : x.Lignes)
        if (l.size() >= 6 && (l[0] == QLatin1String("C") || l[0] == QLatin1String("F")))
            out << QStringList{l[0], l[1], Money::parse(l[4]).toString(2), Money::parse(l[5]).toString(2)}
                       .join(' ');
    return out;
}

// The shown row whose reference is `ref` and price `prix`, -1 when none.
int ligneDe(ui::Grid* g, const QString& ref, const QString& prix) {
    const ui::GridServerModel* m = g->serverModel();
    for (int r = 0; m && r < m->rowCount(); ++r)
        if (m->value(r, "Ref").toString() == ref &&
            Money::fromVariant(m->value(r, "Prix_Vente")) == Money::parse(prix))
            return r;
    return -1;
}

QByteArray feuille(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const zip::TEntree& e : zip::ZipReadEntries(f)) {
        if (e.Nom != QLatin1String("xl/worksheets/sheet1.xml")) continue;
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        zip::ZipExtractEntry(f, e, QString(), &b);
        return out;
    }
    return {};
}

} // namespace

class TestArticlesVendu : public QObject {
    Q_OBJECT
    test::StatEcran m_e;

private slots:
    void initTestCase() { m_e.initTestCase(); }
    void init() { QVERIFY(m_e.init()); }
    void cleanup() { m_e.cleanup(); }

    void periode() {
        data::Data1->Export_XLS = true;
        auto f = m_e.ouvrir<TF_Articles_Vendu>("TF_Articles_Vendu");
        QVERIFY(f);
        QVERIFY(f->B_Export_XLS->isVisible());
        test::StatEcran::taper(f->D1, "10/03/2026");
        test::StatEcran::taper(f->D2, "10/03/2026");
        QVERIFY(test::StatEcran::calculer(f.get(), f->Valider));
        // The order of 5 and the invoices: A1 at 25 (2), A1 at 30 (1, at 23:59:59.5),
        // A2 at 6 (3); the draft and the next day's invoice are out.
        QCOMPARE(lignesVendues(f->G),
                 (QStringList{"C A1 25.00 5.00", "F A1 25.00 2.00", "F A1 30.00 1.00", "F A2 6.00 3.00"}));
        QCOMPARE(f->G->summaryValue("GRef").toInt(), 4);
        QCOMPARE(f->G->summaryValue("GQte_").value<Money>(), Money::parse("11"));
        const int a2 = ligneDe(f->G, "A2", "6");
        QVERIFY(a2 >= 0);
        QCOMPARE(f->G->serverModel()->value(a2, "Designation").toString(), QStringLiteral("ARTICLE DEUX"));
        QCOMPARE(Money::fromVariant(f->G->serverModel()->value(a2, "Qte_Min")), Money::parse("2"));
        // The workbook holds the grid's rows and its footer total.
        const QString fichier = QDir(os::dataFolder("captures")).filePath("Articles_Vendu.xlsx");
        QFile::remove(fichier);
        QTest::mouseClick(f->B_Export_XLS, Qt::LeftButton);
        QVERIFY(QFile::exists(fichier));
        const QByteArray xml = feuille(fichier);
        QVERIFY2(xml.contains("ARTICLE DEUX"), xml.left(2000));
        // Column F is Qte_: its cells add up to the footer's total.
        double qte = 0;
        int cellules = 0;
        const QRegularExpression re(QStringLiteral("<c r=\"F\\d+\"[^>]*><v>([^<]+)</v>"));
        for (auto it = re.globalMatch(QString::fromUtf8(xml)); it.hasNext(); ++cellules)
            qte += it.next().captured(1).toDouble();
        QCOMPARE(cellules, 4);
        QCOMPARE(qte, 11.0);
        test::screenshot(f.get(), "Articles_Vendu_FR");

        // An invoice validated elsewhere shows once the screen hears of it.
        test::documentStat(m_e.db->conn(), "C", "F", 6, 2, "2026-03-10 17:00", {{"A2", 4, 4, 6}});
        f->RefreshFor("operation");
        QTRY_COMPARE(f->G->summaryValue("GQte_").value<Money>(), Money::parse("15"));

        ui::ChangeLanguage("AR");
        auto ar = m_e.ouvrir<TF_Articles_Vendu>("TF_Articles_Vendu");
        QVERIFY(ar);
        test::StatEcran::taper(ar->D1, "10/03/2026");
        test::StatEcran::taper(ar->D2, "10/03/2026");
        QVERIFY(test::StatEcran::calculer(ar.get(), ar->Valider));
        QCOMPARE(ar->layoutDirection(), Qt::RightToLeft);
        test::screenshot(ar.get(), "Articles_Vendu_AR");
    }

    // Periods read from the lines, the monthly sums, the yearly ones or all three, by
    // hand from the fixture: on 10/03 the order C1 (A1 5 at 25) and the invoices F1
    // (A1 2 at 25, A2 3 at 6), F2 (A1 1 at 30, at 23:59:59.5); F3 on 11/03 at midnight
    // (A1 4 at 25); F5 on 05/01/2025 (A2 10 at 6); the draft F4 never. A take-back
    // takes its invoice's lines out. The workbook holds the screen's rows and total.
    void periodes_data() {
        QTest::addColumn<QString>("du");
        QTest::addColumn<QString>("au");
        QTest::addColumn<int>("reprise"); // the client invoice taken back first, 0 none
        QTest::addColumn<QStringList>("lignes");
        QTest::addColumn<QString>("total");
        const QStringList mars{"C A1 25.00 5.00", "F A1 25.00 6.00", "F A1 30.00 1.00", "F A2 6.00 3.00"};
        QTest::newRow("le 11/03") << "11/03/2026"
                                  << "11/03/2026" << 0 << QStringList{"F A1 25.00 4.00"} << "4";
        QTest::newRow("mars entier") << "01/03/2026"
                                     << "31/03/2026" << 0 << mars << "15";
        QTest::newRow("2025 entier") << "01/01/2025"
                                     << "31/12/2025" << 0 << QStringList{"F A2 6.00 10.00"} << "10";
        QTest::newRow("deux ans entiers")
            << "01/01/2025"
            << "31/12/2026" << 0
            << QStringList{"C A1 25.00 5.00", "F A1 25.00 6.00", "F A1 30.00 1.00", "F A2 6.00 13.00"}
            << "25";
        QTest::newRow("des jours, des mois et un an")
            << "04/01/2025"
            << "10/03/2026" << 0
            << QStringList{"C A1 25.00 5.00", "F A1 25.00 2.00", "F A1 30.00 1.00", "F A2 6.00 13.00"}
            << "21";
        QTest::newRow("du 06/01/2025, sans F5")
            << "06/01/2025"
            << "10/03/2026" << 0
            << QStringList{"C A1 25.00 5.00", "F A1 25.00 2.00", "F A1 30.00 1.00", "F A2 6.00 3.00"} << "11";
        QTest::newRow("F2 reprise, le 10/03")
            << "10/03/2026"
            << "10/03/2026" << 2 << QStringList{"C A1 25.00 5.00", "F A1 25.00 2.00", "F A2 6.00 3.00"}
            << "10";
        QTest::newRow("F3 reprise, mars entier")
            << "01/03/2026"
            << "31/03/2026" << 3
            << QStringList{"C A1 25.00 5.00", "F A1 25.00 2.00", "F A1 30.00 1.00", "F A2 6.00 3.00"} << "11";
        QTest::newRow("F5 reprise, deux ans entiers")
            << "01/01/2025"
            << "31/12/2026" << 5
            << QStringList{"C A1 25.00 5.00", "F A1 25.00 6.00", "F A1 30.00 1.00", "F A2 6.00 3.00"} << "15";
    }
    void periodes() {
        QFETCH(QString, du);
        QFETCH(QString, au);
        QFETCH(int, reprise);
        QFETCH(QStringList, lignes);
        QFETCH(QString, total);
        if (reprise > 0) m_e.db->conn().exec("SELECT Validation('C', 'F', :n)", {{"n", reprise}});
        data::Data1->Export_XLS = true;
        auto f = m_e.ouvrir<TF_Articles_Vendu>("TF_Articles_Vendu");
        QVERIFY(f);
        test::StatEcran::taper(f->D1, du);
        test::StatEcran::taper(f->D2, au);
        QVERIFY(test::StatEcran::calculer(f.get(), f->Valider));
        QCOMPARE(lignesVendues(f->G), lignes);
        QCOMPARE(f->G->summaryValue("GRef").toInt(), int(lignes.size()));
        QCOMPARE(f->G->summaryValue("GQte_").value<Money>(), Money::parse(total));
        const QString fichier = QDir(os::dataFolder("captures")).filePath("Articles_Vendu.xlsx");
        QFile::remove(fichier);
        QTest::mouseClick(f->B_Export_XLS, Qt::LeftButton);
        QVERIFY(QFile::exists(fichier));
        // Every row the period holds, in the grid's order, whatever it has read so far.
        QCOMPARE(lignesClasseur(fichier), lignes);
        double qte = 0;
        int cellules = 0;
        const QRegularExpression re(QStringLiteral("<c r=\"F\\d+\"[^>]*><v>([^<]+)</v>"));
        for (auto it = re.globalMatch(QString::fromUtf8(feuille(fichier))); it.hasNext(); ++cellules)
            qte += it.next().captured(1).toDouble();
        QCOMPARE(cellules, int(lignes.size()));
        QCOMPARE(Money::fromDouble(qte), Money::parse(total));
    }

    // The menu and the photo window act on the row clicked in the grid read a page at a time.
    void ligneCliquee() {
        // The last entries of an article, as a window that only shows which one it was given.
        ui::registerFormClass(QStringLiteral("TF_Derniere_Entree"),
                              [](QWidget* p) { return new QDialog(p); });
        data::Data1->Dernire_Entree = true;
        auto f = m_e.ouvrir<TF_Articles_Vendu>("TF_Articles_Vendu");
        QVERIFY(f);
        test::StatEcran::taper(f->D1, "10/03/2026");
        test::StatEcran::taper(f->D2, "10/03/2026");
        QVERIFY(test::StatEcran::calculer(f.get(), f->Valider));
        QCOMPARE(lignesVendues(f->G).size(), 4);
        QTableView* v = f->G->view();
        auto cliquer = [&](const QString& ref, const QString& prix) {
            // The keys go to the screen again once a window it opened has closed.
            f->activateWindow();
            if (!QTest::qWaitForWindowActive(f.get())) return false;
            const int r = ligneDe(f->G, ref, prix);
            // The sort keys lead the fields, their columns hidden: the first one shown.
            int c = 0;
            while (c < v->model()->columnCount() && v->isColumnHidden(c))
                ++c;
            const QModelIndex i = v->model()->index(f->G->shownRowOfDataset(r), c);
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
            return r >= 0 && f->G->datasetRowOfShown(f->G->currentRow()) == r &&
                   QTest::qWaitFor([v] { return v->hasFocus(); });
        };
        QVERIFY(cliquer("A2", "6"));
        QString montree;
        {
            test::SurModal fermer([&montree](QWidget* w) {
                montree = w->property("Ref1").toString();
                w->close();
                return true;
            });
            QTest::keyClick(v, Qt::Key_E, Qt::ControlModifier);
            QTRY_COMPARE(montree, QStringLiteral("A2"));
        }
        // The article editor opens on the clicked row's article.
        QStringList articles;
        auto& nav = data::navigation();
        const auto ancien = nav.ajouterModifierArticle;
        const int droit = data::Data1->Ajouter_Modifier_Article1;
        const auto remettre = qScopeGuard([&] {
            nav.ajouterModifierArticle = ancien;
            data::Data1->Ajouter_Modifier_Article1 = droit;
        });
        nav.ajouterModifierArticle = [&](bool nouveau, const QString& r, const QString&, const QString&,
                                         const QString&) { articles << (nouveau ? "+" : "") + r; };
        data::Data1->Ajouter_Modifier_Article1 = 1;
        QVERIFY(cliquer("A1", "30"));
        QTest::keyClick(v, Qt::Key_A, Qt::ControlModifier);
        QTRY_COMPARE(articles, QStringList{"A1"});
        // The photo window shows the clicked row's article, then follows the grid.
        QVERIFY(cliquer("A2", "6"));
        QTest::keyClick(v, Qt::Key_H, Qt::ControlModifier);
        catalogue::TF_Info_Article* photo = catalogue::F_Info_Article();
        QVERIFY(photo);
        const auto fermerPhoto = qScopeGuard([photo] {
            photo->close();
            photo->setD(nullptr);
        });
        QTRY_VERIFY(photo->isVisible());
        QCOMPARE(photo->D(), f->Q_Photo);
        QCOMPARE(f->Q_Photo->FieldByName("Ref")->AsString(), QStringLiteral("A2"));
        QTRY_COMPARE(photo->Photo->ParamByName("Ref").AsString(), QStringLiteral("A2"));
        QVERIFY(cliquer("A1", "25"));
        QTRY_COMPARE(photo->Photo->ParamByName("Ref").AsString(), QStringLiteral("A1"));
    }

    // A second OK before the first period's rows are there: the grid shows the second
    // period, and the first one's reading is let go.
    void okRemplace() {
        auto f = m_e.ouvrir<TF_Articles_Vendu>("TF_Articles_Vendu");
        QVERIFY(f);
        test::StatEcran::taper(f->D1, "01/01/2025");
        test::StatEcran::taper(f->D2, "31/12/2026");
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QPointer<ui::GridServerModel> premier = f->G->serverModel();
        QVERIFY(premier);
        test::StatEcran::taper(f->D1, "11/03/2026");
        test::StatEcran::taper(f->D2, "11/03/2026");
        QVERIFY(test::StatEcran::calculer(f.get(), f->Valider));
        QVERIFY(f->G->serverModel() != premier);
        QTRY_VERIFY(premier.isNull());
        QCOMPARE(lignesVendues(f->G), QStringList{"F A1 25.00 4.00"});
        QCOMPARE(f->G->summaryValue("GQte_").value<Money>(), Money::parse("4"));
    }

    // Without the export right there is no workbook button and the menu item is off.
    void sansExport() {
        data::Data1->Export_XLS = false;
        data::Data1->Dernire_Entree = false;
        auto f = m_e.ouvrir<TF_Articles_Vendu>("TF_Articles_Vendu");
        QVERIFY(f);
        QVERIFY(!f->B_Export_XLS->isVisible());
        QVERIFY(!f->Exporter_Excel->isEnabled());
        QVERIFY(!f->Derniere_Entree->isEnabled());
        QCOMPARE(f->Historique_Article->shortcut(), QKeySequence(Qt::Key_F10));
        QCOMPARE(f->Modifier_Article->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    }
};

KORVEL_TEST_MAIN(TestArticlesVendu)
#include "tst_articles_vendu.moc"
