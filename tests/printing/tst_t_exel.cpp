// Grid export: a real grid on screen exported as displayed, in the self-test
// straight to captures/, interactively through the save dialog driven by keys.
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/Grid.h"
#include "printing/U_T_EXEL.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/XlsxReadBack.h"
#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace korvel;
using namespace korvel::printing;

namespace {

QByteArray png(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// Answers each modal window that comes up, once, and notes what it saw.
struct ModalDriver {
    QTimer timer;
    QStringList seen;
    QList<QPointer<QWidget>> handled;
    std::function<void(QWidget*)> onDialog;
    explicit ModalDriver(std::function<void(QWidget*)> f) : onDialog(std::move(f)) {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || handled.contains(w)) return;
            handled << w;
            seen << w->objectName();
            onDialog(w);
        });
        timer.start();
    }
};

} // namespace

class TestTExel : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    db::Dataset m_ds;
    std::unique_ptr<ui::Grid> m_grid;

private slots:
    void initTestCase();
    void extensionBecomesXlsx_data();
    void extensionBecomesXlsx();
    void selfTestWritesCapturesWithoutDialog();
    void saveDialogThenOpenQuestion();
    void cancelWritesNothingAndAsksNothing();
    void findPanelLimitsTheRows();
    void datesAndBooleansAreNativeCells();
};

void TestTExel::initTestCase() {
    qputenv("KORVEL_DATA_ROOT", m_tmp.path().toLocal8Bit());
    m_ds.addField("Ref", QMetaType::fromType<QString>());
    m_ds.addField("Designation", QMetaType::fromType<QString>());
    m_ds.addField("Qte", QMetaType::fromType<int>());
    m_ds.addField("Prix_01", QMetaType::fromType<Money>());
    m_ds.addField("Date_CR", QMetaType::fromType<QDate>());
    m_ds.addField("Famille", QMetaType::fromType<int>());
    m_ds.addField("Cache", QMetaType::fromType<QString>());
    m_ds.addField("Photo", QMetaType::fromType<QByteArray>());
    m_ds.CreateDataSet();
    const QList<QVariantList> rows = {
        {"A1", "Filtre à huile", 3, QVariant::fromValue(Money::fromRaw(125000)), QDate(2024, 3, 5), 1, "x",
         png(100, 50)},
        {"B2", "Joint & bague", QVariant(), QVariant::fromValue(Money::fromInt(7)), QDate(2024, 3, 6), 2, "y",
         QVariant()},
        {"C3", "Courroie", 1200, QVariant(), QVariant(), QVariant(), "z", QVariant()}};
    for (const QVariantList& r : rows) {
        m_ds.Append();
        for (int i = 0; i < r.size(); ++i)
            m_ds.Fields(i)->setValue(r[i]);
        m_ds.Post();
    }
    m_ds.FieldByName("Prix_01")->DisplayFormat = "### ### ##0.00";

    m_grid = std::make_unique<ui::Grid>(nullptr, "G_Articles");
    m_grid->setDataset(&m_ds);
    m_grid->addColumn("G_ArticlesRef", "Ref", "Référence");
    m_grid->addColumn("G_ArticlesDesignation", "Designation", "Désignation")->setWidth(250);
    m_grid->addColumn("G_ArticlesQte", "Qte", "Qté")->setWidth(80);
    m_grid->addColumn("G_ArticlesPrix_01", "Prix_01", "Prix");
    m_grid->addColumn("G_ArticlesDate_CR", "Date_CR", "Date");
    m_grid->addColumn("G_ArticlesFamille", "Famille", "Famille")
        ->setLookupItems({{1, "Filtres"}, {2, "Joints"}});
    m_grid->addColumn("G_ArticlesCache", "Cache", "Caché")->setVisible(false);
    m_grid->addColumn("G_ArticlesPhoto", "Photo", "Photo")->setImage(true);
    m_grid->column("G_ArticlesPhoto")->setWidth(98);
    m_grid->setRowHeight(98);
    m_grid->resize(1200, 500);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    // The user dragged Qté in front of Désignation.
    QHeaderView* h = m_grid->view()->horizontalHeader();
    h->moveSection(h->visualIndex(2), h->visualIndex(1));
}

void TestTExel::extensionBecomesXlsx_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("xls") << "/d/liste.xls"
                         << "/d/liste.xlsx";
    QTest::newRow("no extension") << "/d/liste"
                                  << "/d/liste.xlsx";
    QTest::newRow("xlsx kept") << "/d/liste.xlsx"
                               << "/d/liste.xlsx";
    QTest::newRow("last extension only") << "/d/stock.2024.csv"
                                         << "/d/stock.2024.xlsx";
}

void TestTExel::extensionBecomesXlsx() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(Nom_XLSX(chosen), written);
}

void TestTExel::selfTestWritesCapturesWithoutDialog() {
    os::setArgumentsForTest({"/base=CI_TEST", "-SelfTest"});
    const QString target = m_tmp.filePath("captures/Articles.xlsx");
    QDir().mkpath(m_tmp.filePath("captures"));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("ancien");
    }
    ModalDriver driver([](QWidget* w) { w->close(); });
    TF_T_EXEL f(m_grid.get());
    f.sam_ExportGridToXLSX("Articles", m_grid.get());
    QVERIFY(driver.seen.isEmpty());
    QVERIFY(!f.isVisible());

    const QJsonObject o = test::readBackXlsx(target);
    QCOMPARE(o["sheet"].toString(), QString("Articles"));
    const QJsonObject cells = o["cells"].toObject();
    auto v = [&](const char* ref) { return cells[ref].toObject()["v"].toString(); };
    auto s = [&](const char* ref) { return cells[ref].toObject()["s"].toString(); };
    // Visible columns in their displayed order; the hidden one is left out.
    const QStringList headers = {"Référence", "Qté", "Désignation", "Prix", "Date", "Famille", "Photo"};
    for (int c = 0; c < headers.size(); ++c)
        QCOMPARE(cells[QString(QChar('A' + c)) + "1"].toObject()["v"].toString(), headers[c]);
    QVERIFY(!cells.contains("H1"));
    QCOMPARE(o["filter"].toString(), QString("A1:G4"));
    QCOMPARE(o["cols"].toArray()[1].toString(), QString("10.7142857142857")); // 80 pixels
    QCOMPARE(o["cols"].toArray()[2].toString(), QString("35"));               // 250 pixels

    QCOMPARE(v("A2"), QString("A1"));
    QCOMPARE(v("B2"), QString("3")); // a number, integer format, right
    QVERIFY(cells["B2"].toObject()["t"].isNull());
    QCOMPARE(s("B2"), QString("10"));
    QCOMPARE(v("C3"), QString("Joint & bague"));
    QCOMPARE(v("D2"), QString("12.5")); // a number, two decimals
    QCOMPARE(s("D2"), QString("7"));
    QCOMPARE(v("E2"), QString("45356")); // 2024-03-05 as a date serial, date style
    QCOMPARE(s("E2"), QString("13"));
    QCOMPARE(v("F2"), QString("Filtres"));
    QCOMPARE(v("F3"), QString("Joints"));
    QVERIFY(cells["B3"].toObject()["v"].isNull()); // NULL quantity: empty cell
    QVERIFY(cells["D4"].toObject()["v"].isNull());
    QCOMPARE(v("B4"), QString("1200"));

    // The picture sits in the Photo column of the first data row: 94 x 47 at 2, 25.
    const QJsonArray anchors = o["anchors"].toArray();
    QCOMPARE(anchors.size(), 1);
    const QJsonObject a = anchors[0].toObject();
    QCOMPARE(a["col"].toInt(), 6);
    QCOMPARE(a["row"].toInt(), 1);
    QCOMPARE(a["colOff"].toInt(), 2 * 9525);
    QCOMPARE(a["rowOff"].toInt(), 25 * 9525);
    QCOMPARE(a["toColOff"].toInt(), 96 * 9525);
    QCOMPARE(a["toRowOff"].toInt(), 72 * 9525);
    os::setArgumentsForTest({});
}

void TestTExel::saveDialogThenOpenQuestion() {
    os::setArgumentsForTest({});
    const QString dir = m_tmp.filePath("choisi");
    QDir().mkpath(dir);
    QString proposed, question, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalDriver driver([&](QWidget* w) {
        if (auto* dlg = qobject_cast<QFileDialog*>(w)) {
            auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(edit);
            proposed = edit->text();
            // Type once the dialog has read the folder: it judges the name against it.
            auto* fsModel = dlg->findChild<QFileSystemModel*>();
            QVERIFY(fsModel);
            QSignalSpy loaded(fsModel, &QFileSystemModel::directoryLoaded);
            dlg->setDirectory(dir);
            QVERIFY(loaded.count() > 0 || loaded.wait(5000));
            edit->clear();
            QTest::keyClicks(edit, "liste.xls");
            QTest::keyClick(edit, Qt::Key_Return);
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            question = box->text();
            caption = box->windowTitle();
            icon = box->icon();
            QTest::keyClick(box, Qt::Key_Escape); // "Non": nothing is opened
        }
    });
    TF_T_EXEL f(m_grid.get());
    QCOMPARE(f.SaveDialog1->nameFilters(), QStringList{"*.xlsx"});
    f.sam_ExportGridToXLSX("Articles", m_grid.get());
    QCOMPARE(proposed, QString("Articles.xlsx"));
    const QString written = QDir(dir).filePath("liste.xlsx");
    QCOMPARE(question, "Open file " + written + "?");
    QCOMPARE(caption, QString("Confirm"));
    QCOMPARE(icon, QMessageBox::Information);
    QVERIFY(!QFile::exists(QDir(dir).filePath("liste.xls")));
    QCOMPARE(test::readBackXlsx(written)["cells"].toObject()["A2"].toObject()["v"].toString(), QString("A1"));
}

void TestTExel::cancelWritesNothingAndAsksNothing() {
    os::setArgumentsForTest({});
    const QString dir = m_tmp.filePath("annule");
    QDir().mkpath(dir);
    ModalDriver driver([&](QWidget* w) {
        if (auto* dlg = qobject_cast<QFileDialog*>(w)) {
            dlg->setDirectory(dir);
            QTest::keyClick(dlg, Qt::Key_Escape);
        } else {
            w->close();
        }
    });
    TF_T_EXEL f(m_grid.get());
    f.sam_ExportGridToXLSX("Articles", m_grid.get());
    QCOMPARE(driver.seen, QStringList{"SaveDialog1"});
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList());
}

void TestTExel::findPanelLimitsTheRows() {
    os::setArgumentsForTest({"/selftest"});
    ModalDriver driver([](QWidget* w) { w->close(); });
    m_grid->setFindPanelVisible(true);
    QTest::keyClicks(m_grid->findEdit(), "Courroie");
    QTRY_COMPARE(m_grid->shownRowCount(), 1);
    TF_T_EXEL f(m_grid.get());
    f.sam_ExportGridToXLSX("Recherche", m_grid.get());
    const QJsonObject o = test::readBackXlsx(m_tmp.filePath("captures/Recherche.xlsx"));
    QCOMPARE(o["filter"].toString(), QString("A1:G2"));
    QCOMPARE(o["cells"].toObject()["A2"].toObject()["v"].toString(), QString("C3"));
    QVERIFY(driver.seen.isEmpty());
    m_grid->findEdit()->clear();
    os::setArgumentsForTest({});
}

// An accountant sorts and filters on them: dates, date-times and booleans are cells of
// their own type, with a date number format.
void TestTExel::datesAndBooleansAreNativeCells() {
    os::setArgumentsForTest({"/base=CI_TEST", "-SelfTest"});
    db::Dataset ds;
    ds.addField("Date_Op", QMetaType::fromType<QDate>());
    ds.addField("Date_CR", QMetaType::fromType<QDateTime>());
    ds.addField("Favori", QMetaType::fromType<bool>());
    ds.CreateDataSet();
    const QList<QVariantList> rows = {{QDate(1900, 3, 1), QDateTime(QDate(2024, 3, 5), QTime(18, 0)), true},
                                      {QDate(2026, 12, 31), QDateTime(QDate(2024, 3, 5), QTime(6, 0)), false},
                                      {QVariant(), QVariant(), QVariant()}};
    for (const QVariantList& r : rows) {
        ds.Append();
        for (int i = 0; i < r.size(); ++i)
            ds.Fields(i)->setValue(r[i]);
        ds.Post();
    }
    ui::Grid grid(nullptr, "G_Dates");
    grid.setDataset(&ds);
    grid.addColumn("G_DatesDate_Op", "Date_Op", "Date");
    grid.addColumn("G_DatesDate_CR", "Date_CR", "Créé le");
    grid.addColumn("G_DatesFavori", "Favori", "Favori");
    TF_T_EXEL f(&grid);
    f.sam_ExportGridToXLSX("Dates", &grid);
    const QString file = m_tmp.filePath("captures/Dates.xlsx");
    const QJsonObject cells = test::readBackXlsx(file)["cells"].toObject();
    auto cell = [&](const char* ref) { return cells[ref].toObject(); };
    QCOMPARE(cell("A2")["v"].toString(), QString("61")); // the first day Excel counts right
    QVERIFY(cell("A2")["t"].isNull());
    QCOMPARE(cell("A3")["v"].toString(), QString("46387"));
    QCOMPARE(cell("B2")["v"].toString(), QString("45356.75"));
    QCOMPARE(cell("B3")["v"].toString(), QString("45356.25"));
    QVERIFY(cell("B2")["t"].isNull());
    QCOMPARE(cell("C2")["t"].toString(), QString("b"));
    QCOMPARE(cell("C2")["v"].toString(), QString("1"));
    QCOMPARE(cell("C3")["v"].toString(), QString("0"));
    QVERIFY(cell("A4")["v"].isNull());
    QVERIFY(cell("C4")["v"].isNull());
    // Their styles carry a date and a date-time format.
    QProcess p;
    p.start("python3", {"-c",
                        "import sys, zipfile, xml.etree.ElementTree as ET\n"
                        "M = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'\n"
                        "st = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/styles.xml'))\n"
                        "fmts = {n.get('numFmtId'): n.get('formatCode') for n in st.iter(M + 'numFmt')}\n"
                        "xfs = list(st.find(M + 'cellXfs'))\n"
                        "for s in sys.argv[2:]: print(fmts[xfs[int(s)].get('numFmtId')])\n",
                        file, cell("A2")["s"].toString(), cell("B2")["s"].toString()});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
             QStringList({"dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss"}));
    os::setArgumentsForTest({});
}

KORVEL_TEST_MAIN(TestTExel)
#include "tst_t_exel.moc"
