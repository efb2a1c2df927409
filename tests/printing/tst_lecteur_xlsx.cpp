// Our own workbook reader: what our writer writes comes back cell for cell, a sheet
// saved by LibreOffice is read at its cells' addresses, damaged or oversized files are
// refused with a reason, and the sheet picker shows the sheet and takes a cell.
#include "platform/db/Dataset.h"
#include "platform/zip/ZipWriter.h"
#include "printing/U_Appel_Grid_Ligne.h"
#include "printing/U_DonneesXLSX.h"
#include "printing/U_LecteurXLSX.h"
#include "tests/shell/Screenshot.h"
#include "tests/support/AppTestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvel;
using namespace korvel::printing;

class TestLecteurXlsx : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { qputenv("KORVEL_DATA_ROOT", m_dir.path().toLocal8Bit()); }

    void adresses_data() {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<int>("colonne");
        QTest::addColumn<int>("ligne");
        QTest::newRow("A1") << "A1" << 1 << 1;
        QTest::newRow("Z9") << "Z9" << 26 << 9;
        QTest::newRow("AA10") << "AA10" << 27 << 10;
        QTest::newRow("XFD1048576") << "XFD1048576" << 16384 << 1048576;
    }
    void adresses() {
        QFETCH(QString, ref);
        QFETCH(int, colonne);
        QFETCH(int, ligne);
        int c = 0, l = 0;
        QVERIFY(xlsx::Adresse(ref, c, l));
        QCOMPARE(c, colonne);
        QCOMPARE(l, ligne);
        QVERIFY(!xlsx::Adresse("12", c, l));
    }

    // What our writer writes, our reader reads back.
    void ecritPuisLu() {
        db::Dataset ds;
        ds.addField("Ref", QMetaType::fromType<QString>());
        ds.addField("Designation", QMetaType::fromType<QString>());
        ds.addField("Qte", QMetaType::fromType<int>());
        ds.addField("Prix", QMetaType::fromType<double>());
        ds.CreateDataSet();
        const QList<std::tuple<QString, QString, int, double>> rows{
            {"R1", "Filtre à huile <1>", 3, 12.5}, {"R&2", "جهاز \"x\"", 0, 0.1}, {"", "sans ref", 7, 100}};
        for (const auto& [r, d, q, p] : rows) {
            ds.Append();
            ds.FieldByName("Ref")->setValue(r);
            ds.FieldByName("Designation")->setValue(d);
            ds.FieldByName("Qte")->setValue(q);
            ds.FieldByName("Prix")->setValue(p);
            ds.Post();
        }
        TDonneesXLSX x;
        x.Capturer(&ds,
                   {Colonne_XLSX("Référence", "Ref", 100), Colonne_XLSX("Désignation", "Designation", 200),
                    Colonne_XLSX("Qté", "Qte", 50, false, TAlignementXLSX::alDefaut, TFormatXLSX::fnEntier),
                    Colonne_XLSX("Prix", "Prix", 60)});
        const QString f = m_dir.filePath("ecrit.xlsx");
        x.Ecrire("Articles", f, 20);
        const TFeuilleXLSX s = Lire_XLSX(f);
        QCOMPARE(s.NbLignes, 4);
        QCOMPARE(s.NbColonnes, 4);
        QCOMPARE(s.Texte(1, 2), QString("Désignation"));
        for (int r = 0; r < rows.size(); ++r) {
            QCOMPARE(s.Texte(r + 2, 1), std::get<0>(rows[r]));
            QCOMPARE(s.Texte(r + 2, 2), std::get<1>(rows[r]));
            QCOMPARE(s.Texte(r + 2, 3).toInt(), std::get<2>(rows[r]));
            QCOMPARE(s.Texte(r + 2, 4).toDouble(), std::get<3>(rows[r]));
        }
    }

    // A CSV turned into a workbook by LibreOffice: shared strings, numbers, a gap.
    void feuilleLibreOffice() {
        const QString lo = QStandardPaths::findExecutable("libreoffice");
        if (lo.isEmpty()) QSKIP("libreoffice is not installed (tools/install-deps all installs it)");
        QFile csv(m_dir.filePath("fournisseur.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("Ref,Designation,Marque,Prix\nW712,Filtre à huile,MANN,12.5\n,Joint,,3\nX9,\"Dit "
                  "\"\"X\"\"\",,\n");
        csv.close();
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_dir.path()); // a profile of the test's own
        p.setProcessEnvironment(env);
        p.start(lo, {"--headless", "--infilter=CSV:44,34,76,1", "--convert-to", "xlsx", "--outdir",
                     m_dir.path(), csv.fileName()});
        QVERIFY(p.waitForFinished(180000));
        QCOMPARE(p.exitCode(), 0);
        const TFeuilleXLSX s = Lire_XLSX(m_dir.filePath("fournisseur.xlsx"));
        QCOMPARE(s.NbLignes, 4);
        QCOMPARE(s.NbColonnes, 4);
        QCOMPARE(s.Texte(2, 2), QString("Filtre à huile"));
        QCOMPARE(s.Texte(2, 4).toDouble(), 12.5);
        QCOMPARE(s.Texte(3, 1), QString());
        QCOMPARE(s.Texte(3, 2), QString("Joint"));
        QCOMPARE(s.Texte(4, 2), QString("Dit \"X\""));
    }

    void refus_data() {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QString>("debut");
        QTest::newRow("pas un zip") << QByteArray("ceci n'est pas un classeur") << "Classeur illisible";
        QTest::newRow("zip sans feuille") << QByteArray() << "Classeur sans feuille.";
    }
    void refus() {
        QFETCH(QByteArray, contenu);
        QFETCH(QString, debut);
        const QString f = m_dir.filePath("refus.xlsx");
        if (contenu.isEmpty()) {
            QFile t(f);
            QVERIFY(t.open(QIODevice::WriteOnly | QIODevice::Truncate));
            zip::ZipWriter z(t);
            z.addBytes("docProps/app.xml", "<x/>");
            z.finish();
        } else {
            QFile t(f);
            QVERIFY(t.open(QIODevice::WriteOnly | QIODevice::Truncate));
            t.write(contenu);
        }
        try {
            Lire_XLSX(f);
            QFAIL("no refusal");
        } catch (const ELectureXLSX& e) {
            QVERIFY2(e.message().startsWith(debut), qPrintable(e.message()));
        }
    }
    // A part that inflates past the cap is refused before it is inflated.
    void partieTropGrosse() {
        db::Dataset ds;
        ds.addField("Ref", QMetaType::fromType<QString>());
        ds.CreateDataSet();
        for (int i = 0; i < 2000; ++i) {
            ds.Append();
            ds.FieldByName("Ref")->setValue(QString(40, 'A'));
            ds.Post();
        }
        TDonneesXLSX x;
        x.Capturer(&ds, {Colonne_XLSX("Ref", "Ref", 100)});
        const QString f = m_dir.filePath("gros.xlsx");
        x.Ecrire("A", f, 20);
        QVERIFY_THROWS_EXCEPTION(ELectureXLSX, Lire_XLSX(f, 20000));
    }

    // The picker shows the sheet numbered, takes the clicked cell, and says why when
    // the workbook cannot be read.
    void selecteur_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
    }
    void selecteur() {
        db::Dataset ds;
        ds.addField("Ref", QMetaType::fromType<QString>());
        ds.addField("Designation", QMetaType::fromType<QString>());
        ds.CreateDataSet();
        for (const char* r : {"W712", "C30", "HU7"}) {
            ds.Append();
            ds.FieldByName("Ref")->setValue(QString::fromLatin1(r));
            ds.FieldByName("Designation")->setValue(QStringLiteral("Filtre ") + r);
            ds.Post();
        }
        TDonneesXLSX x;
        x.Capturer(&ds, {Colonne_XLSX("Ref", "Ref", 100), Colonne_XLSX("Designation", "Designation", 100)});
        QDir().mkpath(m_dir.filePath("ZOLI_DOC"));
        TF_Appel_Grid_Ligne w;
        w.Excel_Ext = " .xlsx ";
        QFile::remove(w.Classeur());
        x.Ecrire("A", w.Classeur(), 20);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.StringGrid1->rowCount(), 5);
        QCOMPARE(w.StringGrid1->columnCount(), 3);
        QCOMPARE(w.StringGrid1->item(0, 0)->text(), QString("N°"));
        QCOMPARE(w.StringGrid1->item(0, 2)->text(), QString("2"));
        QCOMPARE(w.StringGrid1->item(3, 1)->text(), QString("C30"));
        QCOMPARE(w.StringGrid1->item(3, 0)->text(), QString("3"));
        QCOMPARE(w.StringGrid1->columnWidth(1), 160);
        QCOMPARE(w.REF->text(), QString("1"));
        QCOMPARE(w.QTE->text(), QString("6"));
        const QRect cell = w.StringGrid1->visualItemRect(w.StringGrid1->item(4, 2));
        QTest::mouseClick(w.StringGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(w.Edit1->text(), QString("4"));
        QCOMPARE(w.Edit2->text(), QString("2"));
        QVERIFY(w.Sauvgarder->hasFocus());
        test::screenshot(&w, "appel_grid_ligne_FR");
        QTest::mouseClick(w.Sauvgarder, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QFile::remove(w.Classeur());
        TF_Appel_Grid_Ligne vide;
        vide.Excel_Ext = ".xlsx";
        vide.show();
        QCOMPARE(vide.StringGrid1->rowCount(), 0);
        QVERIFY(vide.Erreur->isVisible());
    }
};

KORVEL_TEST_MAIN(TestLecteurXlsx)
#include "tst_lecteur_xlsx.moc"
