#include "InvoiceFixture.h"
#include "platform/report/Designer.h"
#include "platform/report/DesignerCanvas.h"
#include "platform/report/DesignerDocument.h"
#include "platform/report/DesignerProperties.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/Translate.h"
#include "tests/platform/ui/Screenshot.h"
#include "tests/support/AppTestMain.h"
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>

using namespace korvel::report;

namespace {
constexpr double mm = kUnitsPerMm;

struct Saved {
    int count = 0;
    QString name, xml;
    SaveFn fn() {
        return [this](const QString& n, const QString& x) {
            ++count;
            name = n;
            xml = x;
        };
    }
};
} // namespace

class TestDesigner : public QObject {
    Q_OBJECT

    Report r;
    fixture::InvoiceData data{3};
    QString original;

    static void click(QWidget* parent, const char* name) {
        auto* w = parent->findChild<QWidget*>(name);
        QVERIFY2(w, name);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    static QPoint centre(DesignerCanvas* c, const QString& view) {
        return c->viewRect(view).center().toPoint();
    }
    static void drag(QWidget* w, QPoint from, QPoint to) {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        QTest::mouseMove(w, (from + to) / 2);
        QTest::mouseMove(w, to);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    }
    // Pixels for a distance in millimetres at the canvas' zoom.
    static int px(DesignerCanvas* c, double millimetres) {
        return int(std::lround(millimetres * mm * c->zoom()));
    }
    static QString xmlOf(Designer& d) { return d.document()->report().toXml(); }
    static QString sourceOf(Designer& d) { return d.findChild<QPlainTextEdit*>("source")->toPlainText(); }

    std::unique_ptr<Designer> open(Saved* saved = nullptr) {
        auto d = std::make_unique<Designer>(&r, "R_Client_F", saved ? saved->fn() : SaveFn());
        d->show();
        if (!QTest::qWaitForWindowActive(d.get())) return nullptr;
        return d;
    }

private slots:
    void init() {
        korvel::ui::ChangeLanguage("FR");
        fixture::buildInvoice(r);
        data.attach(r);
        original = r.toXml();
    }

    void mouseAndKeyboardSessionSavesExactlyItsChanges() {
        Saved saved;
        auto d = open(&saved);
        QVERIFY(d);
        DesignerCanvas* c = d->canvas();
        DesignerDocument* doc = d->document();

        // select a memo with a click, move it 10 mm right with the mouse, 10 mm down with arrows
        QTest::mouseClick(c, Qt::LeftButton, {}, centre(c, "Four_Cli"));
        QCOMPARE(doc->selected(), QString("Four_Cli"));
        const QPoint from = centre(c, "Four_Cli");
        drag(c, from, from + QPoint(px(c, 10), 0));
        QCOMPARE(doc->report().findView("Four_Cli")->Left, 10 * mm);
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(c, Qt::Key_Down);
        QCOMPARE(doc->selected(), QString("Four_Cli"));

        // its text, typed over it after Enter
        QTest::keyClick(c, Qt::Key_Return);
        QPlainTextEdit* text = c->inPlaceEditor();
        QVERIFY(text && text->hasFocus());
        QCOMPARE(text->textCursor().selectedText(), QString("Client : [B_Operation.\"Nom\"]"));
        QTest::keyClicks(text, "Acheteur : [B_Operation.\"Nom\"]");
        QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!c->inPlaceEditor());
        QCOMPARE(doc->report().findView("Four_Cli")->Text, QString("Acheteur : [B_Operation.\"Nom\"]"));

        // a barcode placed by a click in the title band, then a stray resize taken back
        click(d.get(), "addBarcode");
        QTest::mouseClick(c, Qt::LeftButton, {},
                          c->mapFromBand("ReportTitle1", {60 * mm, 10 * mm}).toPoint());
        QCOMPARE(doc->selected(), QString("Barcode1"));
        QTest::keyClick(c, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(doc->report().findView("Barcode1")->Width, 51 * mm);
        QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(doc->report().findView("Barcode1")->Width, 50 * mm);
        QVERIFY(d->isWindowModified());

        click(d.get(), "save");
        QCOMPARE(saved.count, 1);
        QCOMPARE(saved.name, QString("R_Client_F"));
        QVERIFY(!d->isWindowModified());

        // the same changes made by code on the template as it was
        Report expected;
        QVERIFY(expected.loadFromXml(original));
        View* v = expected.findView("Four_Cli");
        v->Left += 10 * mm;
        for (int i = 0; i < 10; ++i)
            v->Top += mm;
        v->Text = "Acheteur : [B_Operation.\"Nom\"]";
        View* bc = expected.createView(expected.findBand("ReportTitle1"), ViewKind::Barcode, "Barcode1");
        bc->Left = 60 * mm;
        bc->Top = 10 * mm;
        bc->Width = 50 * mm;
        bc->Height = 15 * mm;
        bc->Text = "12345678";

        Report back;
        QString err;
        QVERIFY2(back.loadFromXml(saved.xml, &err), qPrintable(err));
        QCOMPARE(back.toXml(), expected.toXml());
        QVERIFY(back.toXml() != original);
        // the working report holds what was saved
        QCOMPARE(r.toXml(), saved.xml);
    }

    void styledObjectsOfTheLoadedReportAreSavedWithIt() {
        View* band = r.createView(r.findBand("ReportTitle1"), ViewKind::Shape, "Style_Bandeau");
        band->Width = 300;
        band->Height = 40;
        band->fill = Fill::solid(QColor("#DDEEFF"));
        r.findBand("ReportTitle1")->sendToBack(band);
        Saved saved;
        auto d = open(&saved);
        QVERIFY(d);
        QTest::mouseClick(d->canvas(), Qt::LeftButton, {}, centre(d->canvas(), "QR1"));
        QCOMPARE(d->document()->selected(), QString("QR1"));
        QTest::keyClick(d->canvas(), Qt::Key_Delete);
        click(d.get(), "save");
        Report back;
        QVERIFY(back.loadFromXml(saved.xml));
        QVERIFY(!back.findView("QR1"));
        QVERIFY(back.findView("Style_Bandeau"));
        QCOMPARE(back.findBand("ReportTitle1")->view(0)->Name, QString("Style_Bandeau"));
    }

    void undoAndRedo_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("arrow moves 1 mm") << "arrow";
        QTest::newRow("shift+arrow resizes") << "shiftArrow";
        QTest::newRow("drag moves") << "drag";
        QTest::newRow("corner handle resizes") << "handle";
        QTest::newRow("delete key") << "delete";
        QTest::newRow("memo added by clicks") << "addMemo";
        QTest::newRow("line added by clicks") << "addLine";
        QTest::newRow("shape added by clicks") << "addShape";
        QTest::newRow("picture added by clicks") << "addPicture";
        QTest::newRow("QR code added by clicks") << "addQR";
        QTest::newRow("text typed") << "text";
        QTest::newRow("field inserted") << "field";
        QTest::newRow("bold ticked") << "bold";
        QTest::newRow("hidden") << "hidden";
        QTest::newRow("fill colour chosen") << "fill";
        QTest::newRow("width typed in mm") << "width";
        QTest::newRow("renamed") << "rename";
        QTest::newRow("band made taller") << "bandHeight";
        QTest::newRow("band edge dragged") << "bandEdge";
        QTest::newRow("drag at a larger zoom") << "zoomedDrag";
        QTest::newRow("source edited") << "source";
    }
    void undoAndRedo() {
        QFETCH(QString, action);
        auto d = open();
        QVERIFY(d);
        DesignerCanvas* c = d->canvas();
        DesignerDocument* doc = d->document();
        const QString before = xmlOf(*d);
        const View q0 = *doc->report().findView("Qte");
        QTest::mouseClick(c, Qt::LeftButton, {}, centre(c, "Qte"));
        QCOMPARE(doc->selected(), QString("Qte"));
        QCOMPARE(doc->undoStack()->count(), 0); // a click changes nothing
        const auto view = [&](const char* n) { return doc->report().findView(n); };

        if (action == "arrow") {
            QTest::keyClick(c, Qt::Key_Left);
            QCOMPARE(view("Qte")->Left, q0.Left - mm);
            QCOMPARE(view("Qte")->Top, q0.Top);
        } else if (action == "shiftArrow") {
            QTest::keyClick(c, Qt::Key_Down, Qt::ShiftModifier);
            QCOMPARE(view("Qte")->Height, q0.Height + mm);
            QCOMPARE(view("Qte")->Width, q0.Width);
        } else if (action == "drag") {
            const QPoint p = centre(c, "Qte");
            drag(c, p, p + QPoint(px(c, -5), px(c, 2)));
            QCOMPARE(view("Qte")->Left, q0.Left - 5 * mm);
            QCOMPARE(view("Qte")->Top, q0.Top + 2 * mm);
            QCOMPARE(view("Qte")->Width, q0.Width);
        } else if (action == "handle") {
            const QPoint corner = c->viewRect("Qte").bottomRight().toPoint();
            drag(c, corner, corner + QPoint(px(c, 7), px(c, 3)));
            QCOMPARE(view("Qte")->Left, q0.Left);
            QCOMPARE(view("Qte")->Width, q0.Width + 7 * mm);
            QCOMPARE(view("Qte")->Height, q0.Height + 3 * mm);
        } else if (action == "delete") {
            QTest::keyClick(c, Qt::Key_Delete);
            QVERIFY(!view("Qte"));
            QCOMPARE(doc->selected(), QString());
        } else if (action.startsWith("add")) {
            const QString name = doc->report().uniqueName(action.mid(3)); // "QR2": the template has a QR1
            click(d.get(), qPrintable(action));
            QVERIFY(c->armed());
            QTest::mouseClick(c, Qt::LeftButton, {},
                              c->mapFromBand("ReportSummary1", {20 * mm, 2 * mm}).toPoint());
            QVERIFY(!c->armed());
            QVERIFY2(view(qPrintable(name)), qPrintable(name));
            QCOMPARE(viewKindName(view(qPrintable(name))->kind), action.mid(3));
            QCOMPARE(doc->report().findObject(name).band->Name, QString("ReportSummary1"));
            QCOMPARE(view(qPrintable(name))->Left, 20 * mm);
            QCOMPARE(view(qPrintable(name))->Top, 2 * mm);
            QCOMPARE(doc->selected(), name);
        } else if (action == "text") {
            // in the panel this time
            QPlainTextEdit* t = d->properties()->textEdit();
            QTest::mouseClick(t->viewport(), Qt::LeftButton);
            QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(t, "[B_Operation_Lig.\"Qte\"] u");
            QTest::keyClick(t, Qt::Key_Return, Qt::ControlModifier);
            QCOMPARE(view("Qte")->Text, QString("[B_Operation_Lig.\"Qte\"] u"));
        } else if (action == "field") {
            QPlainTextEdit* t = d->properties()->textEdit();
            QTest::mouseClick(t->viewport(), Qt::LeftButton);
            t->moveCursor(QTextCursor::End);
            auto* field = d->findChild<QComboBox*>("field");
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Down);
            QCOMPARE(view("Qte")->Text, q0.Text + "[B_Societe_Parametres.\"Nom\"]");
            QCOMPARE(field->currentIndex(), 0);
        } else if (action == "bold") {
            auto* bold = d->findChild<QCheckBox*>("bold");
            QVERIFY(bold->isVisible() && !bold->isChecked());
            QTest::mouseClick(bold, Qt::LeftButton);
            QVERIFY(view("Qte")->font.bold);
        } else if (action == "hidden") {
            auto* visible = d->findChild<QCheckBox*>("visible");
            QVERIFY(visible->isChecked());
            // on the box itself: the check box spans the panel's width
            QTest::mouseClick(visible, Qt::LeftButton, {}, QPoint(8, visible->height() / 2));
            QVERIFY(!view("Qte")->Visible);
        } else if (action == "fill") {
            QTimer::singleShot(0, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* dlg = qobject_cast<QColorDialog*>(w); dlg && dlg->isVisible()) {
                        dlg->setCurrentColor(QColor("#FFEEDD"));
                        dlg->accept();
                    }
            });
            auto* fill = d->findChild<QCheckBox*>("fill");
            QTest::mouseClick(fill, Qt::LeftButton, {}, QPoint(8, fill->height() / 2));
            QCOMPARE(view("Qte")->fill, Fill::solid(QColor("#FFEEDD")));
            // the colour dialog took the focus: the designer gets it back for its keys
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d.get()));
        } else if (action == "width") {
            auto* w = d->findChild<QDoubleSpinBox*>("width");
            w->setFocus();
            w->selectAll();
            QTest::keyClicks(w, "30");
            QTest::keyClick(w, Qt::Key_Return);
            QCOMPARE(view("Qte")->Width, 30 * mm);
            QCOMPARE(view("Qte")->Left, q0.Left); // the other boxes left as they were
        } else if (action == "rename") {
            auto* name = d->findChild<QLineEdit*>("name");
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, "Quantite");
            QTest::keyClick(name, Qt::Key_Return);
            QVERIFY(view("Quantite") && !view("Qte"));
            QCOMPARE(doc->selected(), QString("Quantite"));
        } else if (action == "bandHeight") {
            // a click in the band outside its objects selects the band
            QTest::mouseClick(c, Qt::LeftButton, {},
                              c->mapFromBand("ReportSummary1", {5 * mm, 1 * mm}).toPoint());
            QCOMPARE(doc->selected(), QString("ReportSummary1"));
            const double h = doc->report().findBand("ReportSummary1")->Height;
            QTest::keyClick(c, Qt::Key_Down, Qt::ShiftModifier);
            QCOMPARE(doc->report().findBand("ReportSummary1")->Height, h + mm);
        } else if (action == "bandEdge") {
            const QRectF band = c->bandRect("MasterData1");
            const double h = doc->report().findBand("MasterData1")->Height;
            const QPoint edge(int(band.center().x()), int(band.bottom()) + 2);
            drag(c, edge, edge + QPoint(0, px(c, 5)));
            QCOMPARE(doc->report().findBand("MasterData1")->Height, h + 5 * mm);
            QCOMPARE(doc->selected(), QString("MasterData1"));
        } else if (action == "zoomedDrag") {
            click(d.get(), "zoomIn");
            QCOMPARE(c->zoom(), 1.25);
            const QPoint p = centre(c, "Qte");
            drag(c, p, p + QPoint(px(c, -5), 0));
            QCOMPARE(view("Qte")->Left, q0.Left - 5 * mm);
        } else if (action == "source") {
            auto* tabs = d->findChild<QTabWidget*>("tabs");
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
            auto* src = d->findChild<QPlainTextEdit*>("source");
            src->moveCursor(QTextCursor::Start);
            QVERIFY(src->find("Qté"));
            QTest::keyClicks(src, "Quantite");
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
            QCOMPARE(tabs->currentIndex(), 0);
            QCOMPARE(view("L_Qte")->Text, QString("Quantite"));
        }
        const QString after = xmlOf(*d);
        QVERIFY(after != before);
        QCOMPARE(sourceOf(*d), after);
        QCOMPARE(doc->undoStack()->count(), 1);

        c->setFocus(); // an edit box keeps Ctrl+Z for its own text
        QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(xmlOf(*d), before);
        QCOMPARE(sourceOf(*d), before);
        click(d.get(), "redo");
        QCOMPARE(xmlOf(*d), after);
        click(d.get(), "undo");
        QCOMPARE(xmlOf(*d), before);
        QTest::keyClick(c, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(xmlOf(*d), after);
        QCOMPARE(sourceOf(*d), after);
    }

    void sourceAndCanvasStayInStep() {
        auto d = open();
        QVERIFY(d);
        DesignerCanvas* c = d->canvas();
        DesignerDocument* doc = d->document();
        auto* tabs = d->findChild<QTabWidget*>("tabs");
        auto* src = d->findChild<QPlainTextEdit*>("source");

        // a canvas change reaches the source
        QTest::mouseClick(c, Qt::LeftButton, {}, centre(c, "TTC"));
        QTest::keyClick(c, Qt::Key_Up);
        QVERIFY(src->toPlainText().contains(
            QString("Name=\"TTC\" Left=\"380\" Top=\"%1\"").arg(QString::number(8 - mm, 'g', 12))));
        const QRectF ttcBefore = c->viewRect("TTC");

        // a source change reaches the canvas, the tree and the panel
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        src->moveCursor(QTextCursor::Start);
        QVERIFY(src->find("Name=\"TTC\" Left=\"380\""));
        QTest::keyClicks(src, "Name=\"TTC\" Left=\"100\"");
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
        QCOMPARE(doc->report().findView("TTC")->Left, 100.0);
        QCOMPARE(c->viewRect("TTC").left(), ttcBefore.left() - 280 * c->zoom());
        QCOMPARE(doc->selected(), QString("TTC"));
        QCOMPARE(d->findChild<QDoubleSpinBox*>("left")->value(), std::round(100 / mm * 100) / 100);

        // a text that does not load keeps the source tab, says where, changes nothing
        const QString good = xmlOf(*d);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        src->moveCursor(QTextCursor::Start);
        src->moveCursor(QTextCursor::Down);
        QTest::keyClicks(src, "<Inconnu/>");
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY2(d->message().startsWith("Ligne 2"), qPrintable(d->message()));
        QCOMPARE(xmlOf(*d), good);
        QCOMPARE(doc->undoStack()->count(), 2);
    }

    // A page or an object beyond any paper is refused before the canvas lays it out.
    void unboundedSourceIsRefused_data() {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("value");
        QTest::newRow("paper width") << "PaperWidth"
                                     << "1e308";
        QTest::newRow("paper height") << "PaperHeight"
                                      << "inf";
        QTest::newRow("margin") << "LeftMargin"
                                << "nan";
        QTest::newRow("object") << "Left"
                                << "-1e308";
    }
    void unboundedSourceIsRefused() {
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        auto d = open();
        QVERIFY(d);
        auto* tabs = d->findChild<QTabWidget*>("tabs");
        auto* src = d->findChild<QPlainTextEdit*>("source");
        const QString good = xmlOf(*d);
        const QSize laidOut = d->canvas()->sizeHint();
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        src->moveCursor(QTextCursor::Start);
        QVERIFY(src->find(QRegularExpression(" " + attribute + "=\"[^\"]*\"")));
        QTest::keyClicks(src, " " + attribute + "=\"" + value + "\"");
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY2(d->message().contains("valeur hors limites pour " + attribute + " "),
                 qPrintable(d->message()));
        QCOMPARE(xmlOf(*d), good);
        QCOMPARE(d->canvas()->sizeHint(), laidOut);
    }

    void fieldListOffersThePublishedNames() {
        auto d = open();
        QVERIFY(d);
        auto* field = d->findChild<QComboBox*>("field");
        QStringList items;
        for (int i = 1; i < field->count(); ++i)
            items << field->itemText(i);
        QVERIFY2(items.contains("[B_Operation_Lig.\"Prix_1\"]"), qPrintable(items.join(' ')));
        QVERIFY(items.contains("[B_Operation.\"Num_Fact\"]"));
        QVERIFY(!items.join(' ').contains("Prix_01"));
    }

    void badNamesAreRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("taken by a memo") << "Four_Cli" << QString::fromUtf8("Nom déjà utilisé : Four_Cli");
        QTest::newRow("taken by a band, other case")
            << "masterdata1" << QString::fromUtf8("Nom déjà utilisé : masterdata1");
        QTest::newRow("blank inside") << "Mon Memo"
                                      << "Nom invalide : Mon Memo";
        QTest::newRow("empty") << ""
                               << "Nom invalide : ";
    }
    void badNamesAreRefused() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        auto d = open();
        QVERIFY(d);
        QTest::mouseClick(d->canvas(), Qt::LeftButton, {}, centre(d->canvas(), "Qte"));
        auto* name = d->findChild<QLineEdit*>("name");
        name->setFocus();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClicks(name, typed);
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(d->message(), message);
        QCOMPARE(xmlOf(*d), original);
        QCOMPARE(name->text(), QString("Qte"));
        QCOMPARE(d->document()->undoStack()->count(), 0);
    }

    void textThatDoesNotParseIsRefused_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("over the memo") << true;
        QTest::newRow("in the panel") << false;
    }
    void textThatDoesNotParseIsRefused() {
        QFETCH(bool, inPlace);
        auto d = open();
        QVERIFY(d);
        DesignerCanvas* c = d->canvas();
        QTest::mouseClick(c, Qt::LeftButton, {}, centre(c, "Four_Cli"));
        QPlainTextEdit* t = d->properties()->textEdit();
        if (inPlace) {
            QTest::keyClick(c, Qt::Key_Return);
            t = c->inPlaceEditor();
            QVERIFY(t);
        } else {
            QTest::mouseClick(t->viewport(), Qt::LeftButton);
            QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
        }
        QTest::keyClicks(t, "Client : [B_Operation.\"Nom\"");
        QTest::keyClick(t, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(d->document()->report().findView("Four_Cli")->Text,
                 QString("Client : [B_Operation.\"Nom\"]"));
        QVERIFY2(d->message().startsWith("Expression invalide"), qPrintable(d->message()));
        QCOMPARE(d->document()->undoStack()->count(), 0);
        // Escape gives the text back as it was
        QTest::keyClick(t, Qt::Key_Escape);
        QVERIFY(d->isVisible());
        if (inPlace) QVERIFY(!c->inPlaceEditor());
        if (!inPlace) QCOMPARE(t->toPlainText(), QString("Client : [B_Operation.\"Nom\"]"));
        QCOMPARE(xmlOf(*d), original);
    }

    void previewShowsTheDesign() {
        auto d = open();
        QVERIFY(d);
        DesignerCanvas* c = d->canvas();
        QTest::mouseClick(c, Qt::LeftButton, {}, centre(c, "Four_Cli"));
        QTest::keyClick(c, Qt::Key_Return);
        QTest::keyClicks(c->inPlaceEditor(), "Acheteur : [B_Operation.\"Nom\"]");
        QTest::keyClick(c->inPlaceEditor(), Qt::Key_Return, Qt::ControlModifier);
        int previews = 0;
        d->onPreview = [&](ReportPreview& p) {
            ++previews;
            QCOMPARE(p.pageCount(), 1);
            QTimer::singleShot(0, &p, &QDialog::reject);
        };
        click(d.get(), "preview");
        QCOMPARE(previews, 1);
        bool seen = false;
        for (const View& v : r.prepared().pages[0].items)
            seen |= v.Text.startsWith(QString::fromUtf8("Acheteur : Société"));
        QVERIFY(seen);
    }

    void openDesignerFinishesItThenShowsIt() {
        QString seen;
        setDesignerFinish([&](QWidget* w) {
            seen = w->objectName() + (w->isVisible() ? " shown" : " not shown");
            QTimer::singleShot(0, w, [w] {
                QCOMPARE(w->findChild<QTreeWidget*>("objectTree")->topLevelItem(0)->text(0),
                         QString("R_Client_F"));
                static_cast<QDialog*>(w)->reject();
            });
        });
        QCOMPARE(openDesigner(r, "R_Client_F", {}), int(QDialog::Rejected));
        setDesignerFinish({});
        QCOMPARE(seen, QString("ReportDesigner not shown"));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        korvel::ui::ChangeLanguage(lang);
        Designer d(&r, "R_Client_F", [](const QString&, const QString&) {});
        korvel::ui::TranslateForm(&d, lang + ".ini");
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::mouseClick(d.canvas(), Qt::LeftButton, {}, centre(d.canvas(), "Four_Cli"));
        QCOMPARE(d.layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(d.canvas()->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(d.findChild<QToolButton*>("save")->text(),
                 lang == "AR" ? QString::fromUtf8("حفظ") : QString("Enregistrer"));
        QCOMPARE(d.windowTitle(), lang == "AR" ? QString::fromUtf8("مصمم الطباعة[*]")
                                               : QString::fromUtf8("Concepteur d'impression[*]"));
        QCOMPARE(d.findChild<QTabWidget*>("tabs")->tabText(1),
                 lang == "AR" ? QString::fromUtf8("المصدر") : QString("Source"));
        korvel::test::saveScreenshot(&d, "designer_" + lang);
        korvel::ui::ChangeLanguage("FR");
    }
};

KORVEL_TEST_MAIN(TestDesigner)
#include "tst_designer.moc"
