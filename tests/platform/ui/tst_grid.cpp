#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "tests/platform/ui/Screenshot.h"
#include "tests/support/AppTestMain.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace korvel;
using namespace korvel::ui;

namespace {

class MemoryStore : public GridLayoutStore {
public:
    struct Row {
        QString configuration, dorigine;
    };
    QHash<QString, Row> rows;
    void saveLayout(const QString& forme, const QString& nameGrid, const QString& text) override {
        rows[forme + QLatin1Char('|') + nameGrid] = {text, text};
    }
    std::optional<QString> loadLayout(const QString& forme, const QString& nameGrid, bool original) override {
        auto it = rows.constFind(forme + QLatin1Char('|') + nameGrid);
        if (it == rows.cend()) return std::nullopt;
        return original ? it->dorigine : it->configuration;
    }
};

QByteArray redPng() {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

void addRow(db::Dataset& ds, const QString& ref, const QString& des, const QString& qte, const QString& prix,
            int famille, int valide, const QByteArray& photo = {}) {
    ds.Append();
    ds.FieldByName(QStringLiteral("Ref"))->setValue(ref);
    ds.FieldByName(QStringLiteral("Designation"))->setValue(des);
    ds.FieldByName(QStringLiteral("Qte"))->setValue(QVariant::fromValue(Money::parse(qte)));
    ds.FieldByName(QStringLiteral("Prix_01"))->setValue(QVariant::fromValue(Money::parse(prix)));
    ds.FieldByName(QStringLiteral("Famille"))->setValue(famille);
    ds.FieldByName(QStringLiteral("Valide"))->setValue(valide);
    if (!photo.isEmpty()) ds.FieldByName(QStringLiteral("Photo"))->setValue(photo);
    ds.Post();
}

void articleFields(db::Dataset& ds) {
    ds.addField(QStringLiteral("Ref"), QMetaType::fromType<QString>());
    ds.addField(QStringLiteral("Designation"), QMetaType::fromType<QString>());
    ds.addField(QStringLiteral("Qte"), QMetaType::fromType<Money>());
    ds.addField(QStringLiteral("Prix_01"), QMetaType::fromType<Money>());
    ds.addField(QStringLiteral("Famille"), QMetaType::fromType<int>());
    ds.addField(QStringLiteral("Valide"), QMetaType::fromType<int>());
    ds.addField(QStringLiteral("Photo"), QMetaType::fromType<QByteArray>());
    ds.CreateDataSet();
}

struct Fixture {
    db::Dataset ds;
    Grid grid{nullptr, QStringLiteral("G_Article")};
    Fixture() {
        ds.setObjectName(QStringLiteral("Article"));
        articleFields(ds);
        ds.FieldByName(QStringLiteral("Prix_01"))->DisplayFormat = QStringLiteral("### ### ##0.00");
        addRow(ds, QStringLiteral("F100"), QStringLiteral("Filtre à huile"), QStringLiteral("12"),
               QStringLiteral("850.25"), 1, 1, redPng());
        addRow(ds, QStringLiteral("V200"), QStringLiteral("Vis de roue"), QStringLiteral("0"),
               QStringLiteral("35.5"), 2, 0);
        addRow(ds, QStringLiteral("V201"), QStringLiteral("Vis de carter"), QStringLiteral("4"),
               QStringLiteral("12.1"), 2, 0);
        addRow(ds, QStringLiteral("P300"), QStringLiteral("Plaquettes de frein"), QStringLiteral("7.5"),
               QStringLiteral("4200"), 2, 1);
        ds.First();
        grid.setDataset(&ds);
        grid.addColumn(QStringLiteral("G_ArticleRef"), QStringLiteral("Ref"), QStringLiteral("Référence"));
        grid.addColumn(QStringLiteral("G_ArticleDesignation"), QStringLiteral("Designation"),
                       QStringLiteral("Désignation"));
        grid.addColumn(QStringLiteral("G_ArticleQte"), QStringLiteral("Qte"), QStringLiteral("Qté"));
        grid.addColumn(QStringLiteral("G_ArticlePrix_01"), QStringLiteral("Prix_01"), QStringLiteral("Prix"));
        grid.addColumn(QStringLiteral("G_ArticleFamille"), QStringLiteral("Famille"),
                       QStringLiteral("Famille"))
            ->setLookupItems({{1, QStringLiteral("Filtres")}, {2, QStringLiteral("Freinage")}});
        grid.addColumn(QStringLiteral("G_ArticlePhoto"), QStringLiteral("Photo"), QStringLiteral("Photo"))
            ->setImage(true);
        grid.column(QStringLiteral("G_ArticleRef"))->setSummary(SummaryKind::Count);
        grid.column(QStringLiteral("G_ArticlePrix_01"))
            ->setSummary(SummaryKind::Sum, QStringLiteral("### ### ##0.00"));
        grid.column(QStringLiteral("G_ArticleQte"))->setSummary(SummaryKind::Min, QStringLiteral("0.00"));
        grid.setFooterVisible(true);
        grid.resize(760, 300);
    }
    QTableView* view() { return grid.view(); }
    QModelIndex cell(int shownRow, const QString& column) {
        const int c = grid.model()->columnOf(grid.column(column)->fieldName());
        return view()->model()->index(shownRow, c);
    }
    QPoint centre(int shownRow, const QString& column) {
        return view()->visualRect(cell(shownRow, column)).center();
    }
};

// Qt's own warning when a proxy is handed an index of another model: any case that
// prints it fails.
int g_wrongModel = 0;
QtMessageHandler g_previousHandler = nullptr;
void countWrongModel(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("index from wrong model"))) ++g_wrongModel;
    if (g_previousHandler) g_previousHandler(type, context, text);
}

} // namespace

class TestGrid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        registerCoreMetaTypes();
        g_previousHandler = qInstallMessageHandler(countWrongModel);
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previousHandler); }
    void init() { g_wrongModel = 0; }
    void cleanup() { QCOMPARE(g_wrongModel, 0); }

    // A panel that gives its grid another list reads the grid's cells while the proxy
    // lets go of the old model and takes the new one.
    void swappedDatasetReadsOnlyTheShownModel() {
        Fixture f;
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        db::Dataset other;
        articleFields(other);
        addRow(other, QStringLiteral("K900"), QStringLiteral("Kit courroie"), QStringLiteral("3"),
               QStringLiteral("990"), 1, 1);
        other.First();
        QStringList lus;
        const auto lire = [&] { lus << f.grid.cellText(0, QStringLiteral("G_ArticleRef")); };
        connect(f.view()->model(), &QAbstractItemModel::modelAboutToBeReset, &f.grid, lire);
        connect(f.view()->model(), &QAbstractItemModel::modelReset, &f.grid, lire);
        f.grid.setDataset(&other);
        QVERIFY(!lus.isEmpty());
        QCOMPARE(g_wrongModel, 0);
        QCOMPARE(f.grid.cellText(0, QStringLiteral("G_ArticleRef")), QStringLiteral("K900"));
        QCOMPARE(f.grid.shownRowOfDataset(0), 0);
        f.grid.setDataset(&f.ds);
        QCOMPARE(g_wrongModel, 0);
        QCOMPARE(f.grid.cellText(3, QStringLiteral("G_ArticleRef")), QStringLiteral("P300"));
    }

    void footerSummaries() {
        Fixture f;
        QCOMPARE(f.grid.summaryValue(QStringLiteral("G_ArticleRef")).toInt(), 4);
        QCOMPARE(f.grid.summaryValue(QStringLiteral("G_ArticlePrix_01")).value<Money>(),
                 Money::parse("5097.85"));
        QCOMPARE(f.grid.summaryValue(QStringLiteral("G_ArticleQte")).value<Money>(), Money::parse("0"));
        QCOMPARE(f.grid.footerText(QStringLiteral("G_ArticlePrix_01")), QStringLiteral("5 097.85"));
        QCOMPARE(f.grid.footerText(QStringLiteral("G_ArticleQte")), QStringLiteral("0.00"));
        f.ds.Last();
        f.ds.Edit();
        f.ds.FieldByName(QStringLiteral("Prix_01"))->setValue(QVariant::fromValue(Money::parse("4200.10")));
        f.ds.Post();
        QCOMPARE(f.grid.summaryValue(QStringLiteral("G_ArticlePrix_01")).value<Money>(),
                 Money::parse("5097.95"));
        addRow(f.ds, QStringLiteral("Z1"), QStringLiteral("Joint"), QStringLiteral("-2"), QStringLiteral("1"),
               1, 0);
        QCOMPARE(f.grid.footerText(QStringLiteral("G_ArticleRef")), QStringLiteral("5"));
        QCOMPARE(f.grid.footerText(QStringLiteral("G_ArticleQte")), QStringLiteral("-2.00"));
    }

    void findPanelByKeys() {
        Fixture f;
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        f.view()->setFocus();
        QVERIFY(!f.grid.findPanelVisible());
        QTest::keyClick(f.view(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(f.grid.findPanelVisible());
        QTest::keyClicks(f.grid.findEdit(), QStringLiteral("vis"));
        QCOMPARE(f.grid.shownRowCount(), 2);
        QCOMPARE(f.grid.summaryValue(QStringLiteral("G_ArticleRef")).toInt(), 2);
        QCOMPARE(f.grid.summaryValue(QStringLiteral("G_ArticlePrix_01")).value<Money>(),
                 Money::parse("47.6"));
        QTest::keyClicks(f.grid.findEdit(), QStringLiteral(" CARTER"));
        QCOMPARE(f.grid.shownRowCount(), 1);
        QCOMPARE(f.grid.datasetRowOfShown(0), 2);
        // Lookup texts are searched too.
        f.grid.setFindText(QStringLiteral("freinage plaq"));
        QCOMPARE(f.grid.shownRowCount(), 1);
        QCOMPARE(f.grid.datasetRowOfShown(0), 3);
        QTest::keyClick(f.grid.findEdit(), Qt::Key_Escape);
        QCOMPARE(f.grid.shownRowCount(), 4);
    }

    // A long list filters once typing pauses, and a row edited to match shows at once
    // (its searched text is read again, not kept from before).
    void longListFindWaitsForThePause() {
        db::Dataset ds;
        ds.addField(QStringLiteral("Ref"), QMetaType::fromType<QString>());
        ds.addField(QStringLiteral("Designation"), QMetaType::fromType<QString>());
        ds.CreateDataSet();
        for (int i = 0; i < 6000; ++i) {
            ds.Append();
            ds.FieldByName(QStringLiteral("Ref"))->setValue(QStringLiteral("R%1").arg(i));
            ds.FieldByName(QStringLiteral("Designation"))
                ->setValue(i % 100 == 7 ? QStringLiteral("Écrou Spécial") : QStringLiteral("Vis"));
            ds.Post();
        }
        Grid grid(nullptr, QStringLiteral("G_Long"));
        grid.setDataset(&ds);
        grid.addColumn(QStringLiteral("G_LongRef"), QStringLiteral("Ref"));
        grid.addColumn(QStringLiteral("G_LongDesignation"), QStringLiteral("Designation"));
        grid.setFindPanelVisible(true);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        ds.setRecNo(108);
        QCOMPARE(grid.currentRow(), 107);
        QTest::keyClicks(grid.findEdit(), QStringLiteral("CROU sp"));
        QCOMPARE(grid.shownRowCount(), 6000);
        QTRY_COMPARE(grid.shownRowCount(), 60);
        QCOMPARE(grid.datasetRowOfShown(0), 7);
        // The dataset's row stays the current one.
        QCOMPARE(grid.currentRow(), 1);
        QCOMPARE(ds.RecNo(), 108);
        ds.setRecNo(9);
        ds.Edit();
        ds.FieldByName(QStringLiteral("Designation"))->setValue(QStringLiteral("ÉCROU spécial M8"));
        ds.Post();
        QCOMPARE(grid.shownRowCount(), 61);
        QCOMPARE(grid.datasetRowOfShown(1), 8);
        QTest::keyClick(grid.findEdit(), Qt::Key_Escape);
        QTRY_COMPARE(grid.shownRowCount(), 6000);
    }

    // The lookup's texts come from its dataset, read again when that dataset changes.
    void lookupFollowsItsDataset() {
        Fixture f;
        db::Dataset familles;
        familles.addField(QStringLiteral("Code"), QMetaType::fromType<int>());
        familles.addField(QStringLiteral("Libelle"), QMetaType::fromType<QString>());
        familles.CreateDataSet();
        for (const auto& [code, text] : {std::pair{1, "Filtres"}, std::pair{2, "Freinage"}}) {
            familles.Append();
            familles.FieldByName(QStringLiteral("Code"))->setValue(code);
            familles.FieldByName(QStringLiteral("Libelle"))->setValue(QString::fromUtf8(text));
            familles.Post();
        }
        f.grid.column(QStringLiteral("G_ArticleFamille"))
            ->setLookup(&familles, QStringLiteral("Code"), QStringLiteral("Libelle"));
        QCOMPARE(f.cell(0, QStringLiteral("G_ArticleFamille")).data().toString(), QStringLiteral("Filtres"));
        QCOMPARE(f.cell(1, QStringLiteral("G_ArticleFamille")).data().toString(), QStringLiteral("Freinage"));
        f.grid.setFindText(QStringLiteral("freins"));
        QCOMPARE(f.grid.shownRowCount(), 0);
        familles.Last();
        familles.Edit();
        familles.FieldByName(QStringLiteral("Libelle"))->setValue(QStringLiteral("Freins"));
        familles.Post();
        QCOMPARE(f.grid.shownRowCount(), 3);
        QCOMPARE(f.cell(0, QStringLiteral("G_ArticleFamille")).data().toString(), QStringLiteral("Freins"));
        f.grid.setFindText(QString());
        QCOMPARE(f.cell(0, QStringLiteral("G_ArticleFamille")).data().toString(), QStringLiteral("Filtres"));
        familles.First();
        familles.Delete();
        QVERIFY(f.cell(0, QStringLiteral("G_ArticleFamille")).data().toString().isEmpty());
    }

    // With a page the grid takes the dataset's rows from the top, one page more when the
    // view asks; the footer covers the rows taken; the dataset's row is always among them.
    void loadPageTakesRowsAsShown() {
        Fixture f;
        for (int i = 0; i < 246; ++i)
            addRow(f.ds, QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Rondelle"),
                   QStringLiteral("1"), QStringLiteral("1"), 1, 1);
        const auto somme = [&f](int n) { // the prices of the n first rows
            Money m;
            for (int r = 0; r < n; ++r)
                m +=
                    Money::fromVariant(f.ds.valueAt(r, f.ds.FieldByName(QStringLiteral("Prix_01"))->index()));
            return m;
        };
        const auto pris = [&f] { return f.grid.summaryValue(QStringLiteral("G_ArticleRef")).toInt(); };
        f.ds.First();
        f.grid.setLoadPage(100);
        QCOMPARE(f.grid.shownRowCount(), 100);
        QCOMPARE(pris(), 100);
        QCOMPARE(f.grid.summaryValue(QStringLiteral("G_ArticlePrix_01")).value<Money>(), somme(100));
        QAbstractItemModel* m = f.view()->model();
        QVERIFY(m->canFetchMore({}));
        m->fetchMore({});
        QCOMPARE(f.grid.shownRowCount(), 200);
        QCOMPARE(f.grid.summaryValue(QStringLiteral("G_ArticlePrix_01")).value<Money>(), somme(200));

        // A row inserted among those taken is taken too; one removed leaves the others.
        f.ds.First();
        f.ds.Insert();
        f.ds.FieldByName(QStringLiteral("Ref"))->setValue(QStringLiteral("A0"));
        f.ds.FieldByName(QStringLiteral("Prix_01"))->setValue(QVariant::fromValue(Money::parse("1000")));
        f.ds.Post();
        QCOMPARE(pris(), 201);
        QCOMPARE(f.grid.cellText(0, QStringLiteral("G_ArticleRef")), QStringLiteral("A0"));
        f.ds.Delete();
        QCOMPARE(pris(), 200);
        QCOMPARE(f.grid.summaryValue(QStringLiteral("G_ArticlePrix_01")).value<Money>(), somme(200));

        // Going to the last row takes the rows down to it.
        f.ds.Last();
        QCOMPARE(pris(), 250);
        QCOMPARE(f.view()->currentIndex().row(), 249);
        QVERIFY(!m->canFetchMore({}));

        f.grid.setLoadPage(0);
        QCOMPARE(pris(), 250);
        QVERIFY(!m->canFetchMore({}));
        QCOMPARE(f.grid.summaryValue(QStringLiteral("G_ArticlePrix_01")).value<Money>(), somme(250));
        // Paged again: one page, or down to the dataset's row.
        f.grid.setLoadPage(100);
        QCOMPARE(pris(), 250);
        f.grid.setLoadPage(0);
        f.ds.First();
        f.grid.setLoadPage(100);
        QCOMPARE(pris(), 100);
        QVERIFY(m->canFetchMore({}));
    }

    void currentRowFollowsBothWays() {
        Fixture f;
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QTest::mouseClick(f.view()->viewport(), Qt::LeftButton, {},
                          f.centre(2, QStringLiteral("G_ArticleRef")));
        QCOMPARE(f.ds.RecNo(), 3);
        QCOMPARE(f.ds.FieldByName(QStringLiteral("Ref"))->AsString(), QStringLiteral("V201"));
        f.ds.First();
        QCOMPARE(f.view()->currentIndex().row(), 0);
        QTest::keyClick(f.view(), Qt::Key_Down);
        QCOMPARE(f.ds.RecNo(), 2);
    }

    void multiSelectByClicks() {
        Fixture f;
        f.grid.setMultiSelect(true);
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QTest::mouseClick(f.view()->viewport(), Qt::LeftButton, {},
                          f.centre(0, QStringLiteral("G_ArticleRef")));
        QTest::mouseClick(f.view()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          f.centre(2, QStringLiteral("G_ArticleRef")));
        QCOMPARE(f.grid.selectedRows(), QList<int>({0, 1, 2}));
        QTest::mouseClick(f.view()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          f.centre(1, QStringLiteral("G_ArticleRef")));
        QCOMPARE(f.grid.selectedRows(), QList<int>({0, 2}));
    }

    void rowAndCellStyles() {
        Fixture f;
        f.grid.RowStyle = [&](int row) {
            return f.ds.valueAt(row, f.ds.FieldByName(QStringLiteral("Valide"))->index()).toInt() == 1
                       ? sharedGridStyle(QStringLiteral("Style_Etat_Valider"))
                       : sharedGridStyle(QStringLiteral("Style_Etat_Non_Valider"));
        };
        f.grid.column(QStringLiteral("G_ArticleQte"))->ContentStyle = [&](int row) -> const GridStyle* {
            const Money q =
                Money::fromVariant(f.ds.valueAt(row, f.ds.FieldByName(QStringLiteral("Qte"))->index()));
            return q.isZero() ? sharedGridStyle(QStringLiteral("Style_Quantite_Zero")) : nullptr;
        };
        f.grid.refreshStyles();
        QCOMPARE(f.cell(0, QStringLiteral("G_ArticleRef")).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(0xCC, 0xFF, 0xCC));
        QCOMPARE(f.cell(1, QStringLiteral("G_ArticleRef")).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(0xFF, 0xBF, 0xBF));
        // The cell's own style wins over its row's.
        QCOMPARE(f.cell(1, QStringLiteral("G_ArticleQte")).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(Qt::white));
        QCOMPARE(f.cell(1, QStringLiteral("G_ArticleQte")).data(Qt::ForegroundRole).value<QColor>(),
                 QColor(Qt::red));
        QCOMPARE(f.cell(1, QStringLiteral("G_ArticleQte")).data(Qt::FontRole).value<QFont>().pixelSize(), 15);
        QCOMPARE(f.cell(2, QStringLiteral("G_ArticleQte")).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(0xFF, 0xBF, 0xBF));
    }

    void pictureCell() {
        Fixture f;
        f.grid.setRowHeight(40);
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QVERIFY(f.cell(0, QStringLiteral("G_ArticlePhoto")).data(Qt::DisplayRole).toString().isEmpty());
        const QImage shot = f.view()->viewport()->grab().toImage();
        const QPoint c = f.centre(0, QStringLiteral("G_ArticlePhoto"));
        QCOMPARE(QColor(shot.pixel(c)), QColor(Qt::red));
        const QPoint empty = f.centre(1, QStringLiteral("G_ArticlePhoto"));
        QVERIFY(QColor(shot.pixel(empty)) != QColor(Qt::red));
    }

    void lookupEditorByKeys() {
        Fixture f;
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QCOMPARE(f.cell(0, QStringLiteral("G_ArticleFamille")).data().toString(), QStringLiteral("Filtres"));
        QCOMPARE(f.cell(3, QStringLiteral("G_ArticlePrix_01")).data().toString(), QStringLiteral("4 200.00"));
        f.view()->setFocus();
        f.view()->setCurrentIndex(f.cell(0, QStringLiteral("G_ArticleFamille")));
        QTest::keyClick(f.view(), Qt::Key_F2);
        auto* box = f.view()->findChild<QComboBox*>(QStringLiteral("G_ArticleFamille_Lookup"));
        QVERIFY(box);
        QCOMPARE(box->currentText(), QStringLiteral("Filtres"));
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_COMPARE(f.ds.valueAt(0, f.ds.FieldByName(QStringLiteral("Famille"))->index()).toInt(), 2);
        QCOMPARE(f.cell(0, QStringLiteral("G_ArticleFamille")).data().toString(), QStringLiteral("Freinage"));
    }

    void typedValueGoesToDataset() {
        Fixture f;
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        f.view()->setFocus();
        f.view()->setCurrentIndex(f.cell(1, QStringLiteral("G_ArticleDesignation")));
        QTest::keyClick(f.view(), Qt::Key_F2);
        auto* editor = f.view()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Vis M12"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(f.ds.valueAt(1, f.ds.FieldByName(QStringLiteral("Designation"))->index()).toString(),
                     QStringLiteral("Vis M12"));
        QVERIFY(!f.ds.isEditing());
    }

    void refusedWriteShowsErrorAndKeepsRow() {
        Fixture f;
        f.ds.BeforePost = [](db::Dataset&) {
            throw db::DbError(QStringLiteral("Quantité négative interdite."));
        };
        QString shown;
        QTimer::singleShot(0, this, [&] {
            QMessageBox* box = shownMessageBox();
            QVERIFY(box);
            shown = box->windowTitle() + QLatin1Char('|') + messageText(box);
            answerMessageBox(box, QMessageBox::Ok);
        });
        QVERIFY(!f.view()->model()->setData(f.cell(2, QStringLiteral("G_ArticleDesignation")),
                                            QStringLiteral("x")));
        QCOMPARE(shown, QStringLiteral(" E R R E U R !! |Quantité négative interdite."));
        QVERIFY(!f.ds.isEditing());
        QCOMPARE(f.ds.valueAt(2, f.ds.FieldByName(QStringLiteral("Designation"))->index()).toString(),
                 QStringLiteral("Vis de carter"));
    }

    void layoutRoundTripThroughStore() {
        MemoryStore store;
        {
            Fixture f;
            f.grid.column(QStringLiteral("G_ArticleDesignation"))->setWidth(260);
            f.grid.column(QStringLiteral("G_ArticlePhoto"))->setVisible(false);
            QHeaderView* h = f.view()->horizontalHeader();
            // The user drags "Prix" to the front.
            const int prix = f.grid.model()->columnOf(QStringLiteral("Prix_01"));
            h->moveSection(h->visualIndex(prix), 0);
            f.grid.saveTo(store, QStringLiteral("F_Article"), QStringLiteral("Les Articles"));
        }
        const QString text = store.rows.value(QStringLiteral("Les Articles|G_Article_View")).configuration;
        QVERIFY(text.contains(QStringLiteral("[Les Articles.G_Article_View]")));
        QVERIFY(!text.contains(QStringLiteral("F_Article"), Qt::CaseInsensitive));

        Fixture g; // a second instance of the screen, another component name
        QVERIFY(
            g.grid.restoreFrom(store, QStringLiteral("F_Article_1"), QStringLiteral("Les Articles"), false));
        QStringList order;
        for (GridColumn* c : g.grid.visibleColumnsInOrder())
            order << c->objectName();
        QCOMPARE(order, QStringList({QStringLiteral("G_ArticlePrix_01"), QStringLiteral("G_ArticleRef"),
                                     QStringLiteral("G_ArticleDesignation"), QStringLiteral("G_ArticleQte"),
                                     QStringLiteral("G_ArticleFamille")}));
        QHeaderView* h = g.view()->horizontalHeader();
        QCOMPARE(h->visualIndex(g.grid.model()->columnOf(QStringLiteral("Prix_01"))), 0);
        QCOMPARE(h->sectionSize(g.grid.model()->columnOf(QStringLiteral("Designation"))), 260);
        QVERIFY(h->isSectionHidden(g.grid.model()->columnOf(QStringLiteral("Photo"))));
        QCOMPARE(g.grid.column(QStringLiteral("G_ArticlePrix_01"))->summaryKind(), SummaryKind::Sum);

        MemoryStore empty;
        QVERIFY(
            !g.grid.restoreFrom(empty, QStringLiteral("F_Article"), QStringLiteral("Les Articles"), false));
    }

    void layoutMenuSavesAndRestores() {
        MemoryStore store;
        QWidget form;
        form.setObjectName(QStringLiteral("F_Article"));
        Fixture f;
        f.grid.setParent(&form);
        f.grid.attachLayoutMenu(&store, QStringLiteral("F_Article"), QStringLiteral("Les Articles"));
        QVERIFY(form.findChild<QObject*>(QStringLiteral("Layout_G_Article_View")));
        QAction* save = nullptr;
        QAction* restore = nullptr;
        for (QAction* a : f.view()->actions()) {
            if (a->text() == QLatin1String("Sauvegarder Grid")) save = a;
            if (a->text() == QLatin1String("Restaurer Grid")) restore = a;
        }
        QVERIFY(save && restore);
        f.grid.column(QStringLiteral("G_ArticleQte"))->setWidth(111);
        save->trigger();
        f.grid.column(QStringLiteral("G_ArticleQte"))->setWidth(222);
        save->trigger();
        f.grid.column(QStringLiteral("G_ArticleQte"))->setWidth(50);
        restore->trigger();
        QCOMPARE(f.view()->horizontalHeader()->sectionSize(f.grid.model()->columnOf(QStringLiteral("Qte"))),
                 222);
        f.grid.setParent(nullptr);
    }

    // The button at the header's end drops the list of the columns; a choice made with
    // the mouse or the keys hides a shown column and shows it again.
    void columnsQuickCustomization_data() {
        QTest::addColumn<bool>("keys");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("mouse") << false << false;
        QTest::newRow("keys") << true << false;
        QTest::newRow("mouse, right to left") << false << true;
    }
    void columnsQuickCustomization() {
        QFETCH(bool, keys);
        QFETCH(bool, rightToLeft);
        Fixture f;
        if (rightToLeft) f.grid.setLayoutDirection(Qt::RightToLeft);
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QToolButton* b = f.grid.quickCustomizationButton();
        QMenu* m = nullptr;
        QVERIFY(!b->isVisible());
        f.grid.setColumnsQuickCustomization(true);
        QVERIFY(b->isVisible());
        const QRect h = f.view()->horizontalHeader()->geometry();
        QVERIFY(h.contains(b->geometry().center()));
        QCOMPARE(rightToLeft ? b->geometry().left() : b->geometry().right(),
                 rightToLeft ? h.left() : h.right());
        QHeaderView* header = f.view()->horizontalHeader();
        const int qte = f.grid.model()->columnOf(QStringLiteral("Qte"));
        const auto choose = [&](const QString& caption) {
            QTest::mouseClick(b, Qt::LeftButton);
            m = f.grid.quickCustomizationMenu();
            QVERIFY(m);
            QTRY_VERIFY(m->isVisible());
            QAction* a = nullptr;
            int at = 0;
            for (int i = 0; i < m->actions().size(); ++i)
                if (m->actions().at(i)->text() == caption) a = m->actions().at(at = i);
            QVERIFY(a);
            if (keys) {
                for (int i = 0; i <= at; ++i)
                    QTest::keyClick(m, Qt::Key_Down);
                QCOMPARE(m->activeAction(), a);
                QTest::keyClick(m, Qt::Key_Return);
            } else {
                QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
            }
            QTRY_VERIFY(!m->isVisible());
        };
        choose(QStringLiteral("Qté"));
        QVERIFY(m);
        QStringList captions;
        QStringList ticked;
        for (QAction* a : m->actions()) {
            captions << a->text();
            if (a->isChecked()) ticked << a->text();
        }
        QCOMPARE(captions, QStringList({"Référence", "Désignation", "Qté", "Prix", "Famille", "Photo"}));
        QCOMPARE(ticked, QStringList({"Référence", "Désignation", "Prix", "Famille", "Photo"}));
        QVERIFY(!f.grid.column(QStringLiteral("G_ArticleQte"))->isVisible());
        QVERIFY(header->isSectionHidden(qte));
        choose(QStringLiteral("Qté"));
        QVERIFY(f.grid.column(QStringLiteral("G_ArticleQte"))->isVisible());
        QVERIFY(!header->isSectionHidden(qte));
        f.grid.setColumnsQuickCustomization(false);
        QVERIFY(!b->isVisible());
    }

    // A removed column stays out: neither a stored layout nor the quick list brings it back.
    void removedColumnStaysOut() {
        Fixture f;
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        const QString layout = f.grid.saveLayout(QStringLiteral("F_Article"));
        const int prix = f.grid.model()->columnOf(QStringLiteral("Prix_01"));
        QVERIFY(!f.view()->horizontalHeader()->isSectionHidden(prix));
        f.grid.removeColumn(f.grid.column(QStringLiteral("G_ArticlePrix_01")));
        QVERIFY(!f.grid.column(QStringLiteral("G_ArticlePrix_01")));
        QVERIFY(f.view()->horizontalHeader()->isSectionHidden(prix));
        QVERIFY(f.grid.restoreLayout(layout, QStringLiteral("F_Article")));
        QVERIFY(f.view()->horizontalHeader()->isSectionHidden(prix));
        f.grid.setColumnsQuickCustomization(true);
        QTest::mouseClick(f.grid.quickCustomizationButton(), Qt::LeftButton);
        QTRY_VERIFY(f.grid.quickCustomizationMenu()->isVisible());
        QStringList captions;
        for (QAction* a : f.grid.quickCustomizationMenu()->actions())
            captions << a->text();
        QCOMPARE(captions, QStringList({"Référence", "Désignation", "Qté", "Famille", "Photo"}));
        QTest::keyClick(f.grid.quickCustomizationMenu(), Qt::Key_Escape);
        QTRY_VERIFY(!f.grid.quickCustomizationMenu()->isVisible());
    }

    // Attached again under other keys, the grid takes the layout stored under them now.
    void layoutAttachedAgainAppliesTheStoredOne() {
        MemoryStore store;
        QWidget form;
        Fixture f;
        f.grid.setParent(&form);
        f.grid.attachLayoutMenu(&store, QStringLiteral("F_Client_Comptoire"), QStringLiteral("Poste 1"));
        GridColumn* qte = f.grid.column(QStringLiteral("G_ArticleQte"));
        QVERIFY(qte->isVisible());
        qte->setVisible(false);
        f.grid.saveTo(store, QStringLiteral("F_Client_Comptoire"), QStringLiteral("Poste 2"));
        qte->setVisible(true);
        f.grid.attachLayoutMenu(&store, QStringLiteral("F_Client_Comptoire"), QStringLiteral("Poste 2"));
        QVERIFY(!qte->isVisible());
        // One pair of layout items still.
        int items = 0;
        for (QAction* a : f.view()->actions())
            items += a->text() == QLatin1String("Sauvegarder Grid");
        QCOMPARE(items, 1);
        f.grid.setParent(nullptr);
    }

    void numberFormats_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("grouped") << 1234567.5 << QStringLiteral("### ### ##0.00")
                                 << QStringLiteral("1 234 567.50");
        QTest::newRow("negative") << -1234.0 << QStringLiteral("### ##0.00") << QStringLiteral("-1 234.00");
        QTest::newRow("three decimals") << 2.5 << QStringLiteral("0.000") << QStringLiteral("2.500");
        QTest::newRow("no decimals") << 12.6 << QStringLiteral("0") << QStringLiteral("13");
        QTest::newRow("negative zero") << -0.001 << QStringLiteral("0.00") << QStringLiteral("0.00");
    }
    void numberFormats() {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(formatGridNumber(value, format), text);
    }

    void screenshots() {
        Fixture f;
        f.grid.setRowHeight(28);
        f.grid.setFindPanelVisible(true);
        f.grid.RowStyle = [&](int row) {
            return f.ds.valueAt(row, f.ds.FieldByName(QStringLiteral("Valide"))->index()).toInt() == 1
                       ? sharedGridStyle(QStringLiteral("Style_Etat_Valider"))
                       : nullptr;
        };
        f.grid.column(QStringLiteral("G_ArticleDesignation"))->setWidth(220);
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        korvel::test::saveScreenshot(&f.grid, QStringLiteral("grid_FR"));
        f.grid.setLayoutDirection(Qt::RightToLeft);
        f.grid.column(QStringLiteral("G_ArticleDesignation"))->setCaption(QStringLiteral("التسمية"));
        f.grid.column(QStringLiteral("G_ArticleRef"))->setCaption(QStringLiteral("المرجع"));
        QTest::qWait(0); // the new direction's layout is applied before the shot
        korvel::test::saveScreenshot(&f.grid, QStringLiteral("grid_AR"));
    }
};

KORVEL_TEST_MAIN(TestGrid)
#include "tst_grid.moc"
