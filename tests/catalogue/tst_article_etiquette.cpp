// From the article list, by keys and clicks: an article made in the editor with three
// price levels, a photo and a barcode is found by a word of its designation and by
// its barcode; its label is printed to PDF through the print module and the barcode
// is read back from the rendered page. Screenshots of the list in French and Arabic.
#include "catalogue/Module.h"
#include "catalogue/U_Ajouter_Article.h"
#include "catalogue/U_Article.h"
#include "catalogue/U_Article_Dialogues.h"
#include "catalogue/U_Photo_Box.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "platform/ui/Translate.h"
#include "printing/Module.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <ZXing/ReadBarcode.h>

using namespace korvel;
using korvel::catalogue::TF_Ajouter_Article;
using korvel::catalogue::TF_Article;
using korvel::data::Data1;

namespace {

QStringList shownRefs(const TF_Article& f) {
    QStringList l;
    const ui::GridServerModel* m = f.G_Article->serverModel();
    for (int i = 0; m && i < m->rowCount(); ++i)
        l << m->value(i, "Ref").toString();
    return l;
}

void taper(QWidget* w, const QString& text) {
    QLineEdit* e = qobject_cast<QLineEdit*>(w);
    if (auto* c = qobject_cast<QComboBox*>(w)) e = c->lineEdit();
    QVERIFY(e);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// Runs `answer` on the first shown modal window for which `match` holds.
void whenModal(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> answer) {
    auto* t = new QTimer(qApp);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, match, answer] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || !match(w)) return;
        t->stop();
        t->deleteLater();
        answer(w);
    });
    t->start();
}

template <class D> bool is(QWidget* w) {
    return qobject_cast<D*>(w) != nullptr;
}

} // namespace

class TestArticleEtiquette : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    std::unique_ptr<TF_Article> open() {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Article"));
        auto* f = qobject_cast<TF_Article*>(w.get());
        if (!f) return nullptr;
        w.release();
        ui::FinishForm(f);
        f->resize(1280, 720);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        if (!QTest::qWaitFor([f] { return f->G_Article->serverModel() && !f->rechercheEnCours(); }, 5000))
            return nullptr;
        return std::unique_ptr<TF_Article>(f);
    }

    static bool search(TF_Article& f, const QString& text, bool enter = false) {
        // The search starts once the typing pauses (or on Enter): on a loaded machine that may
        // be well after the pause itself, so wait for it to have started, then for its rows.
        const qint64 avant = f.recherchesLancees();
        f.Recherche1->selectAll();
        QTest::keyClick(f.Recherche1, Qt::Key_Delete);
        QTest::keyClicks(f.Recherche1, text);
        if (enter) QTest::keyClick(f.Recherche1, Qt::Key_Return);
        return QTest::qWaitFor([&f, avant] { return f.recherchesLancees() > avant && !f.rechercheEnCours(); },
                               5000);
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        catalogue::registerModule();
        printing::registerModule();
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        db::Connection& c = m_db->conn();
        c.exec("UPDATE Societe_Parametres SET Nombre_Prix = 3, Methode_Prix_Achat = 'Prix Moyen'");
        c.exec("INSERT INTO Article (Ref, Designation, Marque, Qte, Prix_01, Code_Barre) VALUES "
               "('BG-1', 'BOUGIE NGK CLIO', 'NGK', 4, 9, '6130000000024'), "
               "('AM-7', 'AMORTISSEUR AVANT 206', 'MONROE', 0, 80, NULL)");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        Data1->Ajouter_Modifier_Article1 = 1;
        Data1->Afficher_Prix_Achat = Data1->Modifier_Prix_Achat = Data1->Modifier_Les_Prix = true;
        Data1->Modifier_Qte = true;
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    void madeFoundAndLabelled() {
        auto f = open();
        QVERIFY(f);
        // "Ajouter (F5)" opens the editor; keys and clicks make the article there.
        QString code;
        bool saved = false;
        whenModal(is<TF_Ajouter_Article>, [&](QWidget* w) {
            auto* e = static_cast<TF_Ajouter_Article*>(w);
            QTest::keyClicks(e->Ref1, "flt-20");
            taper(e->Designation1, "filtre a huile clio");
            taper(e->Marque1, "BOSCH");
            taper(e->Prix_Achat1, "12.5");
            taper(e->Prix_11, "20");
            taper(e->Prix_22, "18.75");
            taper(e->Prix_33, "17");
            QTest::mouseClick(e->cxButton1, Qt::LeftButton);
            code = e->Code_Barre1->text();
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::blue);
            QGuiApplication::clipboard()->setImage(image);
            e->Photo1->Coller->trigger();
            QTest::mouseClick(e->Valider, Qt::LeftButton);
            saved = !e->isVisible();
            if (!saved) e->reject();
        });
        QTest::keyClick(f->Recherche1, Qt::Key_F5);
        QVERIFY(saved);
        QVERIFY2(QRegularExpression("^99[1-9][0-9]{5}$").match(code).hasMatch(), qPrintable(code));
        const db::Result r = m_db->conn().exec("SELECT Prix_01::float8, Prix_02::float8, Prix_03::float8, "
                                               "Nb_Photo, Code_Barre::text FROM Article "
                                               "WHERE Ref = 'FLT-20'");
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 0).toDouble() + r.value(0, 1).toDouble() + r.value(0, 2).toDouble(), 55.75);
        QCOMPARE(r.value(0, 3).toInt(), 1);
        QCOMPARE(r.value(0, 4).toString(), code);

        // A word inside the designation (the leading blank looks anywhere), then the barcode.
        QVERIFY(search(*f, " HUILE"));
        QCOMPARE(shownRefs(*f), QStringList{"FLT-20"});
        // The barcode mode lists articles in stock only.
        m_db->conn().exec("UPDATE Article SET Qte = 3 WHERE Ref = 'FLT-20'");
        QTest::mouseClick(f->Code_Barre, Qt::LeftButton);
        QVERIFY(!f->Stock_Null->isChecked());
        QVERIFY(search(*f, code, true));
        QCOMPARE(shownRefs(*f), QStringList{"FLT-20"});
        f->Synchroniser();
        QCOMPARE(f->Article->FieldByName("Nombre_Photo")->AsInteger(), 1);

        // The label, through the print module's preview, written to PDF there.
        m_db->conn().exec("INSERT INTO Imprimante (Forme, Name_Grid, Model_Imprimante, Imprimante, Apercu) "
                          "VALUES ('Code_Zoli', :m, 'Code a Barre', '', 'Oui') "
                          "ON CONFLICT (Forme, Name_Grid, Model_Imprimante) DO UPDATE SET Apercu = 'Oui'",
                          {{"m", data::TData1::GetFirstAdapterMacAddress()}});
        const QString pdf = m_dir.filePath("etiquette.pdf");
        int pages = 0;
        QString count;
        whenModal([](QWidget* w) { return w->objectName() == "F_Qte_Code_a_Barre"; },
                  [&](QWidget* w) {
                      auto* d = static_cast<catalogue::TDlgEtiquette*>(w);
                      count = d->Nombre->text();
                      d->Nombre->selectAll();
                      QTest::keyClicks(d->Nombre, "1");
                      whenModal(is<report::ReportPreview>, [&](QWidget* p) {
                          auto* preview = static_cast<report::ReportPreview*>(p);
                          pages = preview->pageCount();
                          preview->exportPdfTo(pdf);
                          preview->reject();
                      });
                      QTest::mouseClick(d->OK, Qt::LeftButton);
                  });
        f->Imprimer_Code_Barre->trigger();
        QCOMPARE(count, QString("3")); // the count proposed is the stock
        QCOMPARE(pages, 1);
        QVERIFY(QFile::exists(pdf));

        // The page rendered from the PDF, the barcode read from it.
        QProcess raster;
        raster.start("pdftoppm", {"-r", "600", "-png", "-singlefile", pdf, m_dir.filePath("page")});
        QVERIFY(raster.waitForFinished(30000));
        QCOMPARE(raster.exitCode(), 0);
        const QImage page = QImage(m_dir.filePath("page.png")).convertToFormat(QImage::Format_Grayscale8);
        QVERIFY(!page.isNull());
        ZXing::ImageView view(page.constBits(), page.width(), page.height(), ZXing::ImageFormat::Lum,
                              int(page.bytesPerLine()));
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::Code128);
        const ZXing::Result read = ZXing::ReadBarcode(view, hints);
        QVERIFY(read.isValid());
        QCOMPARE(QString::fromStdWString(read.text()), code);
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains("FLT-20") && printed.contains("20.00"), qPrintable(printed));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        m_db->conn().exec(
            "INSERT INTO Article (Ref, Designation, Marque, Famille, Qte, Prix_Achat, Prix_01, "
            "Prix_02, Prix_03, Ref_OR, Code_Barre, Prix_Fixe) VALUES "
            "('FLT-20', 'FILTRE A HUILE CLIO', 'BOSCH', 'FILTRE', 3, 12.5, 20, 18.75, 17, 'FLT-20', "
            "'99100001', 0), "
            "('FLT-21', 'FILTRE A HUILE MEGANE', 'MANN', 'FILTRE', 0, 11, 19, 18, 16, 'FLT-20', NULL, 0), "
            "('FLT-22', 'FILTRE A AIR LOGAN', 'PURFLUX', 'FILTRE', 12, 8, 14, 13, 12, NULL, NULL, 1)");
        auto f = open();
        QVERIFY(f);
        QCOMPARE(f->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(f->Supprimer->text(), lang == "AR" ? QString("حذف") : QString("Supprimer"));
        QCOMPARE(f->G_Article->columnOfField("Designation")->caption(),
                 lang == "AR" ? QString("التسمية") : QString("Désignation"));
        QVERIFY(search(*f, "FILTRE"));
        QCOMPARE(shownRefs(*f).size(), 3);
        QTest::qWait(300); // lets the screen paint before the shot; nothing is checked
        test::screenshot(f.get(), "article_" + lang);
    }
};

KORVEL_TEST_MAIN(TestArticleEtiquette)
#include "tst_article_etiquette.moc"
