// The articles sold or ordered against the real server: one row per kind, article
// and price of the validated client invoices and orders of the period, the last
// instant of the day in and the next midnight out, periods of days, months and years,
// a take-back, the footer and the workbook; a change elsewhere followed; the screen
// driven by keys and mouse, French and Arabic.
#include "accounting/U_Articles_Vendu.h"
#include "platform/db/Dataset.h"
#include "platform/os/Paths.h"
#include "platform/ui/Grid.h"
#include "platform/zip/ZipReader.h"
#include "tests/accounting/StatEcran.h"
#include "tests/support/AppTestMain.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

using namespace korvel;
using namespace korvel::accounting;

namespace {

// "Op Ref Prix Qte_" of every row.
QStringList lignesVendues(db::Dataset* q) {
    QStringList out;
    for (q->First(); !q->Eof(); q->Next())
        out << QStringList{q->FieldByName("Op")->AsString(), q->FieldByName("Ref")->AsString(),
                           q->FieldByName("Prix_Vente")->AsMoney().toString(2),
                           q->FieldByName("Qte_")->AsMoney().toString(2)}
                   .join(' ');
    return out;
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
        QCOMPARE(lignesVendues(f->Q),
                 (QStringList{"C A1 25.00 5.00", "F A1 25.00 2.00", "F A1 30.00 1.00", "F A2 6.00 3.00"}));
        QCOMPARE(f->G->summaryValue("GRef").toInt(), 4);
        QCOMPARE(f->G->summaryValue("GQte_").value<Money>(), Money::parse("11"));
        QVERIFY(f->Q->Locate("Ref", {"A2"}));
        QCOMPARE(f->Q->FieldByName("Designation")->AsString(), QStringLiteral("ARTICLE DEUX"));
        QCOMPARE(f->Q->FieldByName("Qte_Min")->AsMoney(), Money::parse("2"));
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
        QCOMPARE(lignesVendues(f->Q), lignes);
        QCOMPARE(f->G->summaryValue("GRef").toInt(), int(lignes.size()));
        QCOMPARE(f->G->summaryValue("GQte_").value<Money>(), Money::parse(total));
        const QString fichier = QDir(os::dataFolder("captures")).filePath("Articles_Vendu.xlsx");
        QFile::remove(fichier);
        QTest::mouseClick(f->B_Export_XLS, Qt::LeftButton);
        QVERIFY(QFile::exists(fichier));
        double qte = 0;
        int cellules = 0;
        const QRegularExpression re(QStringLiteral("<c r=\"F\\d+\"[^>]*><v>([^<]+)</v>"));
        for (auto it = re.globalMatch(QString::fromUtf8(feuille(fichier))); it.hasNext(); ++cellules)
            qte += it.next().captured(1).toDouble();
        QCOMPARE(cellules, int(lignes.size()));
        QCOMPARE(Money::fromDouble(qte), Money::parse(total));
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
