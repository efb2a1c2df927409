#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "printing/U_Style_Impression.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Log.h"
#include "tests/support/AppTestMain.h"
#include <QDateEdit>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace korvel;
using namespace korvel::selftest;

namespace {
QStringList texts() {
    QStringList out;
    for (const QString& l : SelfTestLogLines())
        if (l.startsWith("TEXTE  ")) out << l.mid(7);
    return out;
}
void fillReport(report::Report& r) {
    report::Page* p = r.addPage(std::make_unique<report::Page>(QString("Page1")));
    report::Band* b =
        p->addBand(std::make_unique<report::Band>(report::BandKind::ReportTitle, QString("Titre")));
    b->Height = 60;
    report::View* m = r.createView(b, report::ViewKind::Memo, "Memo1");
    m->Width = 300;
    m->Height = 30;
    m->Text = "Etat de [Periode]";
}

// A statement screen as the statement steps drive it: D1, D2, Valider, B_Imprime.
class EcranEtat : public QWidget {
    Q_OBJECT
public:
    EcranEtat() {
        auto* lay = new QVBoxLayout(this);
        for (const char* n : {"D1", "D2"}) {
            auto* d = new QDateEdit(this);
            d->setObjectName(n);
            lay->addWidget(d);
        }
        auto* v = new QPushButton("Valider", this);
        v->setObjectName("Valider");
        auto* i = new QPushButton("Imprimer", this);
        i->setObjectName("B_Imprime");
        lay->addWidget(v);
        lay->addWidget(i);
        connect(v, &QPushButton::clicked, this, [this] {
            periode = findChild<QDateEdit*>("D1")->date().toString("dd/MM/yyyy") + " - " +
                      findChild<QDateEdit*>("D2")->date().toString("dd/MM/yyyy");
        });
        connect(i, &QPushButton::clicked, this, [this] {
            report::Report r;
            fillReport(r);
            r.variables.insert("Periode", periode);
            r.silentMode = true;
            r.prepare();
            report::ShowReportPreview(r, this);
        });
    }
    QString periode;
};

} // namespace

class TestSelfTestLayout : public QObject {
    Q_OBJECT
    QTemporaryDir m_root;

private slots:
    void initTestCase() {
        QVERIFY(m_root.isValid());
        qputenv("KORVEL_DATA_ROOT", m_root.path().toUtf8());
    }
    void init() { ResetSelfTestLog(); }

    void buttonWidth_data() {
        QTest::addColumn<bool>("menu");
        QTest::addColumn<int>("extra");
        QTest::newRow("standard") << false << 10;
        QTest::newRow("drop-down") << true << 26;
    }
    void buttonWidth() {
        QFETCH(bool, menu);
        QFETCH(int, extra);
        QWidget form;
        form.resize(400, 200);
        auto* b = new QPushButton("&Valider la piece", &form);
        b->setObjectName("B_Valider");
        QMenu m;
        if (menu) b->setMenu(&m);
        const int caption = QFontMetrics(b->font()).horizontalAdvance("Valider la piece");
        QCOMPARE(ButtonNeededWidth(b->text(), b->font(), 0, menu), caption + extra);
        b->setGeometry(0, 0, caption + extra, 30);
        form.show();
        const QString name = QTest::currentDataTag(); // a finding is logged once per run
        CheckFormLayout(&form, name);
        QCOMPARE(texts(), QStringList());
        b->resize(caption + extra - 1, 30);
        CheckFormLayout(&form, name);
        QCOMPARE(texts(), QStringList{name + " : bouton coupe B_Valider \"&Valider la piece\""});
    }

    void imageAddsItsWidth() {
        QFont f;
        QCOMPARE(ButtonNeededWidth("Ok", f, 16, false),
                 QFontMetrics(f).horizontalAdvance("Ok") + 10 + 16 + 8);
    }

    void widestLine() {
        QFont f;
        QCOMPARE(WidestCaptionLine("Court\r\nBeaucoup plus &long", f), QString("Beaucoup plus long"));
        QCOMPARE(WidestCaptionLine("A && B", f), QString("A & B"));
        QCOMPARE(WidestCaptionLine("ab\nab", f), QString("ab"));
    }

    void labelBeyondItsFrame_data() {
        QTest::addColumn<int>("beyond");
        QTest::addColumn<bool>("reported");
        QTest::newRow("2 pixels") << 2 << false;
        QTest::newRow("3 pixels") << 3 << true;
    }
    void labelBeyondItsFrame() {
        QFETCH(int, beyond);
        QFETCH(bool, reported);
        QWidget form;
        form.resize(200, 100);
        auto* l = new QLabel("Total", &form);
        l->setObjectName("L_Total");
        l->setGeometry(150, 10, 50 + beyond, 20);
        form.show();
        CheckFormLayout(&form, "f2");
        QCOMPARE(texts().contains("f2 : texte hors du cadre L_Total \"Total\""), reported);
    }

    void labelCovered_data() {
        QTest::addColumn<int>("overlap");
        QTest::addColumn<bool>("reported");
        QTest::newRow("4 x 4") << 4 << true;
        QTest::newRow("3 x 3") << 3 << false;
    }
    void labelCovered() {
        QFETCH(int, overlap);
        QFETCH(bool, reported);
        QWidget form;
        form.resize(300, 200);
        auto* l = new QLabel("Client", &form);
        l->setObjectName("L_Client");
        l->setGeometry(10, 10, 60, 20);
        auto* e = new QLineEdit(&form);
        e->setObjectName("E_Client");
        e->setGeometry(70 - overlap, 30 - overlap, 100, 20);
        form.show();
        CheckFormLayout(&form, "f3");
        QCOMPARE(texts().contains("f3 : texte recouvert L_Client \"Client\" par E_Client"), reported);
    }

    void labelInsidePanelIsNotCovered() {
        QWidget form;
        form.resize(300, 200);
        auto* panel = new QWidget(&form);
        panel->setObjectName("Panel1");
        panel->setGeometry(0, 0, 300, 100);
        auto* l = new QLabel("Dedans", &form);
        l->setObjectName("L_Dedans");
        l->setGeometry(10, 10, 60, 20);
        auto* inner = new QLabel("Enfant", panel);
        inner->setObjectName("L_Enfant");
        inner->setGeometry(250, 10, 80, 20); // leaves the panel: found by the walk
        form.show();
        CheckFormLayout(&form, "f4");
        QCOMPARE(texts(), QStringList{"f4 : texte hors du cadre L_Enfant \"Enfant\""});
    }

    void hiddenFormsOnlyWithTheFlag() {
        QWidget form;
        form.resize(100, 100);
        auto* l = new QLabel("Cache", &form);
        l->setObjectName("L_Cache");
        l->setGeometry(90, 0, 60, 20);
        CheckFormLayout(&form, "f5");
        QCOMPARE(texts(), QStringList());
        SetHiddenControlsFlag(true);
        CheckFormLayout(&form, "f5");
        SetHiddenControlsFlag(false);
        QCOMPARE(texts().size(), 1);
    }

    void sameFindingOnce() {
        LogTextOnce("x : texte");
        LogTextOnce("X : TEXTE");
        LogTextOnce("y");
        QCOMPARE(SelfTestLogLines(), (QStringList{"TEXTE  x : texte", "TEXTE  y"}));
        QCOMPARE(SelfTestCheckCount(), 0);
    }

    void captureWritesAPicture() {
        QWidget form;
        form.resize(120, 80);
        form.show();
        CaptureControlToFile(&form, "99_essai");
        QImage img(m_root.filePath("captures/99_essai.bmp"));
        QCOMPARE(img.size(), QSize(120, 80));
    }

    void previewCatcherExportsAndCloses() {
        Apercu() = ApercuState{};
        Apercu().captureName = "essai";
        report::Report r;
        fillReport(r);
        r.variables.insert("Periode", "2026");
        r.silentMode = true;
        QVERIFY(r.prepare());
        {
            CatcherGuard catcher(CatcherKind::Apercu);
            report::ShowReportPreview(r); // returns once the catcher closed it
        }
        QCOMPARE(Apercu().pageCount, 1);
        QCOMPARE(Apercu().errorText, QString());
        QVERIFY(QFileInfo(m_root.filePath("captures/etat_essai.pdf")).size() > 0);
    }

    void styleCatcherWithoutChooser() {
        Apercu() = ApercuState{};
        report::Report r;
        fillReport(r);
        r.variables.insert("Periode", "2026");
        r.silentMode = true;
        QVERIFY(r.prepare());
        {
            CatcherGuard catcher(CatcherKind::ApercuStyle);
            report::ShowReportPreview(r);
        }
        QVERIFY(Apercu().styleDone);
        QVERIFY(!Apercu().styleChooserFound);
    }

    void printReportScreen() {
        auto* screen = new EcranEtat;
        QPointer<QWidget> alive(screen);
        PrintReportScreen(screen, "periodique");
        QVERIFY(!alive); // freed
        QVERIFY(SelfTestLogLines().contains("OK     Impression periodique : bouton"));
        QVERIFY(SelfTestLogLines().contains("OK     Impression periodique : pages"));
        QVERIFY(SelfTestLogLines().contains("OK     Impression periodique : sans erreur"));
        QVERIFY(SelfTestLogLines().contains("  periodique : 1 page(s) "));
        QCOMPARE(SelfTestFailureCount(), 0);
        QVERIFY(QFileInfo(m_root.filePath("captures/etat_periodique.pdf")).size() > 0);
    }

    void printReportScreenWithoutButton() {
        auto* screen = new QWidget;
        PrintReportScreen(screen, "vide");
        QCOMPARE(SelfTestFailureCount(), 2); // no button, no pages; no error text
        QVERIFY(SelfTestLogLines().contains("ECHEC  Impression vide : bouton"));
    }

    void styleTint() {
        // The tint the print styles give their banner: 255 - round(40.5) = 215 for red 30.
        QCOMPARE(StyleTint(qRgb(30, 58, 112)), qRgb(215, 220, 229));
        QCOMPARE(StyleTint(qRgb(30, 58, 112)), printing::Teinte_Claire(QColor(30, 58, 112)).rgb());
        QCOMPARE(StyleTint(qRgb(255, 255, 255)), qRgb(255, 255, 255));
        QCOMPARE(StyleTint(qRgb(0, 0, 0)), qRgb(209, 209, 209));
    }

    void styleBanner_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<bool>("banner");
        QTest::newRow("lower-case name") << "style_bandeau" << qRgb(215, 220, 229) << true;
        QTest::newRow("other colour") << "Style_Bandeau" << qRgb(214, 220, 229) << false;
        QTest::newRow("other name") << "Bandeau" << qRgb(215, 220, 229) << false;
    }
    void styleBanner() {
        QFETCH(QString, name);
        QFETCH(QRgb, colour);
        QFETCH(bool, banner);
        report::Report r;
        report::Page* p = r.addPage();
        report::Band* band =
            p->addBand(std::make_unique<report::Band>(report::BandKind::ReportTitle, QString("Titre")));
        report::View* v = r.createView(band, report::ViewKind::Shape, name);
        v->fill = report::Fill::solid(QColor(colour));
        QCOMPARE(HasStyleBanner(r), banner);
    }
};

KORVEL_TEST_MAIN(TestSelfTestLayout)
#include "tst_selftest_layout.moc"
