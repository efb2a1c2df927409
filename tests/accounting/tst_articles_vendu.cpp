// The articles sold or ordered against the real server: one row per kind, article
// and price of the validated client invoices and orders of the period, the last
// instant of the day in and the next midnight out, the footer and the workbook; a
// change elsewhere followed; the screen driven by keys and mouse, French and Arabic.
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
