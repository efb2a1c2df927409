#include "platform/report/DisplayFormat.h"
#include "platform/report/Expression.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "tests/support/AppTestMain.h"
#include <QBuffer>
#include <QtTest>

using namespace korvel::report;

class TestReportModel : public QObject {
    Q_OBJECT

    // One band of each kind, one view of each kind, properties away from their defaults.
    static void buildEverything(Report& r) {
        r.setObjectName("R_Tout");
        auto page = std::make_unique<Page>("Page1");
        page->paperWidth = 148;
        page->paperHeight = 210;
        page->paperSize = 11;
        page->orientation = Orientation::Landscape;
        page->leftMargin = 7.5;
        page->printMode = PrintMode::Scale;
        page->printOnSheet = 9;
        page->frame.setAll(true);
        page->frame.style = FrameStyle::Double;
        page->frame.width = 2;
        Page* p = r.addPage(std::move(page));
        const BandKind kinds[] = {BandKind::ReportTitle,   BandKind::PageHeader,  BandKind::ColumnHeader,
                                  BandKind::Header,        BandKind::GroupHeader, BandKind::MasterData,
                                  BandKind::DetailData,    BandKind::GroupFooter, BandKind::Footer,
                                  BandKind::ReportSummary, BandKind::PageFooter};
        int n = 0;
        for (BandKind k : kinds) {
            Band* b = p->addBand(std::make_unique<Band>(k, bandKindName(k) + "1"));
            b->Top = 30 * n++;
            b->Height = 25.5;
            if (k == BandKind::MasterData) {
                b->datasetName = "B_Operation_Lig";
                b->stretched = true;
            }
            if (k == BandKind::DetailData) b->rowCount = 3;
            if (k == BandKind::GroupHeader) b->condition = "B_Operation_Lig.\"Famille\"";
            if (k == BandKind::Footer) b->startNewPage = true;
            if (k == BandKind::PageFooter) b->fill = Fill::solid(QColor("#E6F0FA"));
        }
        Band* md = r.findBand("MasterData1");
        View* m = r.createView(md, ViewKind::Memo, "Memo1");
        m->Left = 1.5;
        m->Top = 2;
        m->Width = 200.25;
        m->Height = 18;
        m->Text = "Total : [SUM(<B_Operation_Lig.\"Montant\">, MasterData1)]\nligne 2 & <b> \"x\" 'y'";
        m->displayFormat = "### ### ### ###.00";
        m->hideIfEmpty = "[B_Operation_Lig.\"Ref\"]";
        m->frame.left = m->frame.bottom = true;
        m->frame.color = QColor("#BBCDE0");
        m->frame.width = 0.5;
        m->fill = Fill{FillKind::Gradient, QColor("#FFF6EE"), QColor("#D66E1E"), GradientStyle::Vertical};
        m->font = Font{"Noto Sans Arabic", 11.5, true, true, true, QColor("#7A1F2B")};
        m->hAlign = HAlign::Right;
        m->vAlign = VAlign::Center;
        m->gapX = 3;
        m->gapY = 0;
        m->stretch = StretchMode::MaxHeight;
        m->wordWrap = false;
        m->align = Align::Width;
        m->highlight = Highlight{"(<Line#> mod 2) = 0", true, Fill::solid(QColor("#F0F6FC")), true, Qt::red};
        View* rt = r.createView(md, ViewKind::RichText, "Rich1");
        rt->Text = "<p>Bonjour <b>monde</b> — شكرا</p>";
        View* pic = r.createView(r.findBand("ReportTitle1"), ViewKind::Picture, "Photo");
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::green);
        QBuffer buf(&pic->pictureData);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        pic->keepAspect = false;
        View* line = r.createView(r.findBand("Header1"), ViewKind::Line, "Line1");
        line->Width = 300;
        line->diagonal = true;
        line->frame.width = 1.5;
        View* sh = r.createView(r.findBand("Footer1"), ViewKind::Shape, "Style_Z1");
        sh->shape = ShapeKind::RoundRectangle;
        sh->curve = 3;
        sh->Visible = false;
        View* bc = r.createView(r.findBand("PageHeader1"), ViewKind::Barcode, "Barre1");
        bc->Text = "[B_Article.\"Code_Barre\"]";
        bc->showText = false;
        bc->zoom = 1.5;
        View* qr = r.createView(r.findBand("ReportSummary1"), ViewKind::QR, "QR1");
        qr->Text = "N° Facture";
    }

private slots:
    void roundTripIsExact() {
        Report a;
        buildEverything(a);
        const QString xml = a.toXml();
        Report b;
        QString err;
        QVERIFY2(b.loadFromXml(xml, &err), qPrintable(err));
        QCOMPARE(b.toXml(), xml);
        QCOMPARE(b.objectName(), QString("R_Tout"));
        QCOMPARE(b.pageCount(), 1);
        QVERIFY(*a.page(0) == *b.page(0));
        QCOMPARE(b.page(0)->bandCount(), 11);
        QCOMPARE(b.findView("Memo1")->Text, a.findView("Memo1")->Text);
        QCOMPARE(b.findView("Memo1")->highlight->fontColor, QColor(Qt::red));
        QImage back;
        QVERIFY(back.loadFromData(b.findView("Photo")->pictureData));
        QCOMPARE(back.pixelColor(1, 1), QColor(Qt::green));
        // a changed property shows in the text
        b.findView("QR1")->Visible = false;
        QVERIFY(b.toXml() != xml);
    }

    void loadRejects_data() {
        QTest::addColumn<QString>("xml");
        QTest::newRow("not xml") << "<Report><Page>";
        QTest::newRow("other root") << "<Rapport/>";
        QTest::newRow("band kind")
            << "<Report><Page Name=\"P\"><Band Name=\"B\" Kind=\"Titre\"/></Page></Report>";
        QTest::newRow("number")
            << "<Report><Page Name=\"P\"><Band Name=\"B\" Kind=\"Header\" Height=\"x\"/></Page></Report>";
        QTest::newRow("duplicate") << "<Report><Page Name=\"P\"><Band Name=\"B\" Kind=\"Header\"><Memo "
                                      "Name=\"M\"/><Memo Name=\"m\"/></Band></Page></Report>";
        QTest::newRow("element") << "<Report><Page Name=\"P\"><Band Name=\"B\" Kind=\"Header\"><Memoire "
                                    "Name=\"M\"/></Band></Page></Report>";
        QTest::newRow("colour") << "<Report><Page Name=\"P\"><Band Name=\"B\" Kind=\"Header\"><Memo "
                                   "Name=\"M\"><Font Color=\"bleu\"/></Memo></Band></Page></Report>";
    }
    void loadRejects() {
        QFETCH(QString, xml);
        Report r;
        buildEverything(r);
        QString err;
        QVERIFY(!r.loadFromXml(xml, &err));
        QVERIFY(!err.isEmpty());
        // a refused text leaves the report as it was
        QVERIFY(r.findView("Memo1"));
    }

    // Counts and geometry outside what a page can hold, and values that are not finite,
    // are refused with the attribute named; the bounds themselves load.
    void loadBounds_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("refused"); // the message names it; empty: it loads
        QTest::newRow("rows") << ""
                              << "RowCount=\"2000000000\""
                              << ""
                              << "RowCount";
        QTest::newRow("rows negative") << ""
                                       << "RowCount=\"-1\""
                                       << ""
                                       << "RowCount";
        QTest::newRow("rows fraction") << ""
                                       << "RowCount=\"2.5\""
                                       << ""
                                       << "RowCount";
        QTest::newRow("rows at bound") << ""
                                       << "RowCount=\"10000\""
                                       << ""
                                       << "";
        QTest::newRow("rows past bound") << ""
                                         << "RowCount=\"10001\""
                                         << ""
                                         << "RowCount";
        QTest::newRow("paper huge") << "PaperWidth=\"1e308\""
                                    << ""
                                    << ""
                                    << "PaperWidth";
        QTest::newRow("paper inf") << "PaperHeight=\"inf\""
                                   << ""
                                   << ""
                                   << "PaperHeight";
        QTest::newRow("paper nan") << "PaperWidth=\"nan\""
                                   << ""
                                   << ""
                                   << "PaperWidth";
        QTest::newRow("paper zero") << "PaperWidth=\"0\""
                                    << ""
                                    << ""
                                    << "PaperWidth";
        QTest::newRow("paper at bound") << "PaperWidth=\"5000\" PaperHeight=\"5000\""
                                        << ""
                                        << ""
                                        << "";
        QTest::newRow("margin") << "LeftMargin=\"-1\""
                                << ""
                                << ""
                                << "LeftMargin";
        QTest::newRow("paper size") << "PaperSize=\"1e12\""
                                    << ""
                                    << ""
                                    << "PaperSize";
        QTest::newRow("sheet") << "PrintOnSheet=\"-5\""
                               << ""
                               << ""
                               << "PrintOnSheet";
        QTest::newRow("band height") << ""
                                     << "Height=\"1e308\""
                                     << ""
                                     << "Height";
        QTest::newRow("band height negative") << ""
                                              << "Height=\"-3\""
                                              << ""
                                              << "Height";
        QTest::newRow("view width") << ""
                                    << ""
                                    << "Width=\"1e308\""
                                    << "Width";
        QTest::newRow("view left") << ""
                                   << ""
                                   << "Left=\"-inf\""
                                   << "Left";
        QTest::newRow("view top at bound") << ""
                                           << ""
                                           << "Top=\"-20000\" Height=\"20000\""
                                           << "";
        QTest::newRow("view gap") << ""
                                  << ""
                                  << "GapX=\"1e300\""
                                  << "GapX";
        QTest::newRow("view curve") << ""
                                    << ""
                                    << "Curve=\"nan\""
                                    << "Curve";
        QTest::newRow("view zoom") << ""
                                   << ""
                                   << "Zoom=\"1e9\""
                                   << "Zoom";
    }
    void loadBounds() {
        QFETCH(QString, page);
        QFETCH(QString, band);
        QFETCH(QString, view);
        QFETCH(QString, refused);
        const QString xml =
            QStringLiteral("<Report Name=\"R\"><Page Name=\"P\" %1><Band Name=\"B\" "
                           "Kind=\"MasterData\" %2><Memo Name=\"M\" %3/></Band></Page></Report>")
                .arg(page, band, view);
        Report r;
        buildEverything(r);
        QString err;
        const bool loaded = r.loadFromXml(xml, &err);
        if (refused.isEmpty()) {
            QVERIFY2(loaded, qPrintable(err));
            QCOMPARE(r.pageCount(), 1);
            return;
        }
        QVERIFY(!loaded);
        QVERIFY2(err.contains(QStringLiteral("limites pour ") + refused + " ") ||
                     err.contains(QStringLiteral("entier attendu pour ") + refused + " "),
                 qPrintable(err));
        QVERIFY(r.findView("Memo1")); // the report is left as it was
    }

    // Fixed rows of a master and of its detail multiply: the preparation stops with a
    // message instead of filling the memory.
    void fixedRowsBounded() {
        Report r;
        Page* p = r.addPage();
        Band* m = p->ensureBand(BandKind::MasterData, &r);
        m->rowCount = kMaxRowCount;
        m->Height = 1;
        Band* d = p->ensureBand(BandKind::DetailData, &r);
        d->rowCount = kMaxRowCount;
        d->Height = 1;
        r.silentMode = true;
        QVERIFY(!r.prepare());
        QCOMPARE(r.errors.size(), 1);
        QCOMPARE(r.errors.first().kind, ReportError::Kind::Template);
        QVERIFY2(r.errors.first().text.contains("plus de 100000 lignes sans jeu"),
                 qPrintable(r.errors.first().text));
        r.silentMode = false;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, r.prepare());
        // within the bound it prints
        m->rowCount = 1000;
        d->rowCount = 9;
        QVERIFY(r.prepare());
        QVERIFY(r.preparedPageCount() > 0);
    }

    void objectsByName() {
        Report r;
        buildEverything(r);
        QVERIFY(r.findView("memo1"));
        QVERIFY(!r.findView("MasterData1"));
        QCOMPARE(r.findBand("masterdata1")->kind, BandKind::MasterData);
        QCOMPARE(r.createView(r.findBand("Header1"), ViewKind::Memo, "MEMO1"), nullptr);
        View* auto1 = r.createView(r.findBand("Header1"), ViewKind::Memo);
        QCOMPARE(auto1->Name, QString("Memo2"));
        QVERIFY(r.deleteObject("Memo2"));
        QVERIFY(!r.findView("Memo2"));
        QVERIFY(r.deleteObject("Footer1"));
        QVERIFY(!r.findView("Style_Z1"));
        QVERIFY(!r.deleteObject("Absent"));
        QCOMPARE(r.allViews().size(), 6);
    }

    void drawingOrder() {
        Band b(BandKind::Header, "Header1");
        for (const char* n : {"A", "B", "C", "D"})
            b.addView(std::make_unique<View>(ViewKind::Memo, n));
        b.sendToBack(b.findView("C"));
        b.bringToFront(b.findView("A"));
        b.moveView(1, 2);
        QStringList names;
        for (const auto& v : b.views())
            names << v->Name;
        QCOMPARE(names, (QStringList{"C", "D", "B", "A"}));
    }

    void ensureBand() {
        Report r;
        Page* p = r.addPage(std::make_unique<Page>("Page1"));
        p->addBand(std::make_unique<Band>(BandKind::ReportTitle, "ReportTitle1"));
        p->addBand(std::make_unique<Band>(BandKind::MasterData, "MasterData1"));
        p->addBand(std::make_unique<Band>(BandKind::PageFooter, "PageFooter1"));
        Band* ch = p->ensureBand(BandKind::ColumnHeader, &r);
        QCOMPARE(ch->Name, QString("ColumnHeader1"));
        QCOMPARE(p->indexOf(ch), 1);
        Band* sum = p->ensureBand(BandKind::ReportSummary, &r);
        QCOMPARE(p->indexOf(sum), 3);
        QCOMPARE(p->ensureBand(BandKind::ColumnHeader, &r), ch);
        QCOMPARE(p->bandCount(), 5);
    }

    void formatFloat_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("spaced") << "### ### ### ###.00" << 1234567.891 << "1 234 567.89";
        QTest::newRow("spaced small") << "### ### ### ###.00" << 12.5 << "12.50";
        QTest::newRow("spaced zero") << "### ### ### ###.00" << 0.0 << ".00";
        QTest::newRow("spaced trailing") << "### ### ### ###.00  " << 1000.0 << "1 000.00  ";
        QTest::newRow("spaced negative") << "### ### ### ###.00" << -4500.5 << "-4 500.50";
        QTest::newRow("spaced overflow")
            << "### ### ### ###.00" << 12345678901234.0 << "12345 678 901 234.00";
        QTest::newRow("grouped") << "#,##0.00" << 1234567.891 << "1 234 567.89";
        QTest::newRow("grouped zero") << "#,##0.00" << 0.0 << "0.00";
        QTest::newRow("grouped halves") << "#,##0.00" << 2.345 << "2.35";
        QTest::newRow("optional decimals") << "0.##" << 3.1 << "3.1";
        QTest::newRow("four decimals") << "#,##0.0000" << 1.23456 << "1.2346";
        QTest::newRow("no decimals") << "#,##0" << 999.5 << "1 000";
        QTest::newRow("negative section") << "#,##0.00;(#,##0.00)" << -12.0 << "(12.00)";
        QTest::newRow("literal") << "#,##0.00 DA" << 5.0 << "5.00 DA";
    }
    void formatFloat() {
        QFETCH(QString, mask);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(korvel::report::formatFloat(mask, value), expected);
    }

    void separatorsOfTheProgram() {
        const NumberSeparators sep{QChar(','), QChar('.')};
        QCOMPARE(korvel::report::formatFloat("#,##0.00", 1234.5, sep), QString("1.234,50"));
        QCOMPARE(korvel::report::formatFloat("### ### ###.00", 1234.5, sep), QString("1 234,50"));
    }

    void expressions_data() {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("precedence") << "1 + 2 * 3" << QVariant(7.0);
        QTest::newRow("mod") << "17 mod 5" << QVariant(2.0);
        QTest::newRow("div") << "17 div 5" << QVariant(3.0);
        QTest::newRow("line zebra") << "(<Line#> mod 2) = 0" << QVariant(true);
        QTest::newRow("line zebra bare") << "<Line#> mod 2 = 1" << QVariant(false);
        QTest::newRow("page") << "[PAGE#] + 1" << QVariant(1.0);
        QTest::newRow("field") << "<B_Operation_Lig.\"Qte\"> * 2" << QVariant(6.0);
        QTest::newRow("alias") << "B_Operation_Lig.\"Prix_1\"" << QVariant(12.5);
        QTest::newRow("field name behind alias") << "[B_Operation_Lig.\"Prix_01\"]" << QVariant(12.5);
        QTest::newRow("closing >=") << "<B_Operation_Lig.\"Qte\">=3" << QVariant(true);
        QTest::newRow("compare") << "B_Operation_Lig.\"Qte\" <> 3" << QVariant(false);
        QTest::newRow("strings") << "'N° ' + B_Operation_Lig.\"Ref\"" << QVariant("N° A-1");
        QTest::newRow("text compare") << "B_Operation_Lig.\"Ref\" = 'a-1'" << QVariant(true);
        QTest::newRow("and or not") << "not (1 = 2) and (0 or 1 > 0)" << QVariant(true);
        QTest::newRow("variable") << "Taux * 100" << QVariant(19.0);
        QTest::newRow("callback") << "L_TVA" << QVariant("9%");
        QTest::newRow("iif") << "IIF(<B_Operation_Lig.\"Qte\"> > 2, 'gros', 'petit')" << QVariant("gros");
        QTest::newRow("zero divisor") << "1 / 0" << QVariant();
        QTest::newRow("object text") << "Memo1.Text" << QVariant("Bonjour");
        QTest::newRow("unary") << "-2 + 5" << QVariant(3.0);
    }
    void expressions() {
        QFETCH(QString, expr);
        QFETCH(QVariant, expected);
        Report r;
        Page* p = r.addPage(std::make_unique<Page>("Page1"));
        Band* b = p->addBand(std::make_unique<Band>(BandKind::Header, "Header1"));
        r.createView(b, ViewKind::Memo, "Memo1")->Text = "Bonjour";
        MemoryDataset ds("B_Operation_Lig", {"Ref", "Qte", "Prix_01"});
        ds.setAlias("Prix_01", "Prix_1");
        ds.appendRow({"A-1", 3, 12.5});
        r.addDataset(&ds);
        r.variables.insert("taux", 0.19);
        r.onGetValue = [](const QString& n, QVariant& v) {
            if (n != "L_TVA") return false;
            v = "9%";
            return true;
        };
        QString err;
        const QVariant v = r.evaluate(expr, &err);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(toNumber(v), expected.toDouble());
        else
            QCOMPARE(v, expected);
    }

    void expressionErrors_data() {
        QTest::addColumn<QString>("expr");
        QTest::newRow("incomplete") << "1 +";
        QTest::newRow("unclosed angle") << "<B_Operation_Lig.\"Qte\" + 1";
        QTest::newRow("unknown field") << "B_Operation_Lig.\"Caisse\"";
        QTest::newRow("unknown function") << "FOO(1)";
        QTest::newRow("unknown name") << "Nulle_Part";
        QTest::newRow("quote") << "'abc";
    }
    void expressionErrors() {
        QFETCH(QString, expr);
        Report r;
        MemoryDataset ds("B_Operation_Lig", {"Qte"});
        ds.appendRow({1});
        r.addDataset(&ds);
        QString err;
        r.evaluate(expr, &err);
        QVERIFY(!err.isEmpty());
    }

    void textParts() {
        QString err;
        const ParsedText t = parseText("Total [SUM(<A.\"x]\">)] DA [PAGE#]", &err);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(int(t.parts.size()), 4);
        QCOMPARE(t.parts[0].literal, QString("Total "));
        QVERIFY(isAggregate(*t.parts[1].expr));
        QCOMPARE(t.parts[1].expr->args[0]->b, QString("x]"));
        QCOMPARE(t.parts[3].expr->a, QString("PAGE#"));
        parseText("ouvert [sans fin", &err);
        QVERIFY(!err.isEmpty());
    }

    void fieldAlias() {
        MemoryDataset ds("B_Operation_Lig", {"Prix_01", "Ref"});
        ds.setAlias("Prix_01", "Prix_1");
        QCOMPARE(FastReportFieldAlias(&ds, "prix_01"), QString("Prix_1"));
        QCOMPARE(FastReportFieldAlias(&ds, "Ref"), QString("Ref"));
        QCOMPARE(FastReportFieldAlias(nullptr, "Ref"), QString("Ref"));
        QCOMPARE(ds.resolveField("PRIX_1"), QString("Prix_01"));
        ds.addField("Ajout");
        QCOMPARE(ds.resolveField("ajout"), QString("Ajout"));
    }
};

KORVEL_TEST_MAIN(TestReportModel)
#include "tst_report_model.moc"
