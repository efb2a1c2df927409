// The analysed lines written to their staging table on the real server: lots and VAT
// only in lot mode, the previous rows kept or replaced, all or nothing, the question
// asked before the transaction opens, and two workstations importing at once.
#include "documents/U_PERLION.h"
#include "documents/U_PERLION_Import.h"
#include "tests/documents/PerlionFixture.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QLabel>
#include <QPushButton>
#include <thread>

using namespace korvel;
using documents::TF_PERLION;
using documents::TFactureLigne;

namespace {

QString csvPerlion(const QTemporaryDir& d, const QByteArray& lignes) {
    const QString p = d.filePath("lignes.csv");
    QFile f(p);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("N;Ref;Designation;Marque;Qte;Prix;Ref_OR;Status;Lot;TVA\n" + lignes);
    return p;
}

QStringList rangees(db::Connection& c, const QString& u) {
    const db::Result r = c.exec(
        "SELECT Ref_Four || '/' || N_Lot || '/' || coalesce(Taxe_tva, 0)::numeric(9,2) || '/' || "
        "Qte_Four::numeric(9,2) FROM Facture_SAISIE_AUTO WHERE utilisateur = :u ORDER BY Date_CR, Ref_Four",
        {{"u", u}});
    QStringList l;
    for (int i = 0; i < r.rowCount(); ++i)
        l << r.value(i, 0).toString();
    return l;
}

} // namespace

class TestPerlionImport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    db::Connection& c() { return data::Data1->C1; }

private slots:
    void initTestCase() { test::setUpPerlion(m_dir); }
    void init() {
        m_db = test::connectPerlion();
        QVERIFY(m_db);
    }
    void cleanup() {
        data::Data1->C1.close();
        m_db.reset();
    }

    void lotsSelonLaMethode_data() {
        QTest::addColumn<bool>("lots");
        QTest::addColumn<QStringList>("attendues");
        QTest::newRow("hors lot") << false << QStringList{"ST_SS//0.00/5.00", "ST_SS2//0.00/2.00"};
        QTest::newRow("lot") << true << QStringList{"ST_SS/A1/19.00/5.00", "ST_SS2/A2/9.00/2.00"};
    }
    void lotsSelonLaMethode() {
        QFETCH(bool, lots);
        QFETCH(QStringList, attendues);
        test::methodeLots(c(), lots);
        TF_PERLION w;
        w.ChargerCsvPourTest(
            csvPerlion(m_dir, "1;ST_SS;Smart;M;5;100;;;A1;19\n2;ST_SS2;Sans;M;2;50;;;A2;0.09\n"));
        QVERIFY(w.analyseOk());
        QTest::mouseClick(w.BtnImporter, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(rangees(c(), test::PerlionUser), attendues);
    }

    // The question comes before the transaction; "No" keeps the old rows, and a line
    // that collides with one of them makes the whole import fail, the window still open.
    void anciennesLignesGardees() {
        test::methodeLots(c(), true);
        c().exec("INSERT INTO Facture_SAISIE_AUTO (utilisateur, Ref_Four, N_Lot, Qte_Four) VALUES "
                 "('VENDEUR', 'OLD', '', 1), ('VENDEUR', 'B', 'L1', 1), ('AUTRE', 'A', 'L1', 9)");
        TF_PERLION w;
        w.show();
        w.ChargerCsvPourTest(csvPerlion(m_dir, "1;A;x;M;5;100;;;L1;19\n2;B;y;M;2;50;;;L1;9\n"));
        bool dansTransaction = true;
        {
            test::BoxWatcher non(QMessageBox::No, true);
            QTimer sonde;
            sonde.setInterval(5);
            connect(&sonde, &QTimer::timeout, this, [&] {
                if (ui::shownMessageBox() && non.count == 0) dansTransaction = c().inTransaction();
            });
            sonde.start();
            QTest::mouseClick(w.BtnImporter, Qt::LeftButton);
            QVERIFY(non.texts.contains("Confirmez la suppression des lignes précédents ?"));
            QVERIFY(!dansTransaction);
            QVERIFY(w.isVisible());
            QVERIFY(w.result() != int(QDialog::Accepted));
            QVERIFY(w.LblStatus->text().startsWith("Erreur lors de l'insertion (aucune ligne importée) : "));
            QCOMPARE(rangees(c(), test::PerlionUser), QStringList({"B/L1/0.00/1.00", "OLD//0.00/1.00"}));
            QCOMPARE(rangees(c(), "AUTRE"), QStringList{"A/L1/0.00/9.00"});
        }
        // "Yes" replaces them: the same lines now go in.
        test::BoxWatcher oui(QMessageBox::Yes, true);
        QTest::mouseClick(w.BtnImporter, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(rangees(c(), test::PerlionUser), QStringList({"A/L1/19.00/5.00", "B/L1/9.00/2.00"}));
        QCOMPARE(rangees(c(), "AUTRE"), QStringList{"A/L1/0.00/9.00"});
    }

    // The supplier's article list: the cuts, the supplier's code, no lots.
    void fournisseurArticle() {
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('F', 7, 'FOUR')");
        TF_PERLION w;
        w.setProperty("Table_Cible", "Fournisseur_Article");
        w.setProperty("Code_", 7);
        const QByteArray longue(80, 'R');
        w.ChargerCsvPourTest(
            csvPerlion(m_dir, "1;" + longue + ";" + QByteArray(200, 'D') + ";M;3;12.5;OR\n"));
        QTest::mouseClick(w.BtnImporter, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const db::Result r =
            c().exec("SELECT F_C, Code, Ref_Four, length(Designation_Four), Qte_Four, Prix_Achat_Four, "
                     "Ref_OR_Four, Date_CR IS NOT NULL FROM Fournisseur_Article");
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 1).toInt(), 7);
        QCOMPARE(r.value(0, 2).toString(), QString(50, 'R'));
        QCOMPARE(r.value(0, 3).toInt(), 150);
        QCOMPARE(Money::fromVariant(r.value(0, 5)), Money::parse("12.5"));
        QCOMPARE(r.value(0, 7).toBool(), true);
    }

    void sansAnalyse() {
        TF_PERLION w;
        test::BoxWatcher ok;
        QTest::mouseClick(w.BtnImporter, Qt::LeftButton); // disabled: nothing happens
        w.BtnImporterClick();
        QCOMPARE(ok.text, QString("Analysez d'abord un fichier valide."));
        QCOMPARE(c().scalar("SELECT count(*) FROM Facture_SAISIE_AUTO").toInt(), 0);
    }

    // Two workstations import for their users at the same moment.
    void deuxPostes() {
        QList<TFactureLigne> lignes;
        for (int i = 0; i < 200; ++i)
            lignes << TFactureLigne{QStringLiteral("R%1").arg(i), "D", "M", "", "", "", 1, 2, 0};
        QString erreurs;
        std::mutex m;
        const auto poste = [&](const QString& u) {
            try {
                db::Connection cx;
                cx.open(m_db->params());
                for (int n = 0; n < 5; ++n)
                    documents::ImporterLignes(cx, {"Facture_SAISIE_AUTO", u, 0, false, true}, lignes);
            } catch (const std::exception& e) {
                std::lock_guard g(m);
                erreurs += QString::fromUtf8(e.what());
            }
        };
        std::thread a(poste, test::PerlionUser), b(poste, QStringLiteral("AUTRE"));
        a.join();
        b.join();
        QCOMPARE(erreurs, QString());
        QCOMPARE(c().scalar("SELECT count(*) FROM Facture_SAISIE_AUTO WHERE utilisateur = 'VENDEUR'").toInt(),
                 200);
        QCOMPARE(c().scalar("SELECT count(*) FROM Facture_SAISIE_AUTO WHERE utilisateur = 'AUTRE'").toInt(),
                 200);
    }
};

KORVEL_TEST_MAIN(TestPerlionImport)
#include "tst_perlion_import.moc"
