// The period statements and the journals against the real server: the stock of an
// article at the start and end of a period, the clients (104) per payment mode, the
// sales of every client, the journals with their stamp duty, the documents not
// validated, the workbook names, and a blank date that only takes the focus.
#include "accounting/Module.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Etats_Periode.h"
#include "accounting/U_Etats_Requetes.h"
#include "accounting/U_JOURNAL.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Splash.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

using namespace korvel;
using namespace korvel::accounting;
using korvel::data::Data1;

namespace {

void doc(db::Connection& c, const char* fc, const char* op, int num, int code, const QString& date,
         int valide, const QString& mode = "Cheque", double remise = 0, const QString& numFact = {}) {
    c.exec("INSERT INTO operation (f_c, op, num, code, valide, date_op, mode_reglement, remise, num_fact,"
           " utilisateur) VALUES (:fc, :op, :num, :code, 0, :d, :m, :r, :nf, 'Admin')",
           {{"fc", fc},
            {"op", op},
            {"num", num},
            {"code", code},
            {"d", QDateTime::fromString(date, "yyyy-MM-dd HH:mm")},
            {"m", mode},
            {"r", remise},
            {"nf", numFact}});
    if (valide)
        c.exec("UPDATE operation SET valide = 1 WHERE f_c = :fc AND op = :op AND num = :num",
               {{"fc", fc}, {"op", op}, {"num", num}});
}

void ligne(db::Connection& c, const char* fc, const char* op, int num, const QString& ref, double qte,
           double prix) {
    c.exec(
        "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente, stocker)"
        " VALUES (:fc, :op, :num, 0, :ref, :q, :pa, :pv, 1)",
        {{"fc", fc}, {"op", op}, {"num", num}, {"ref", ref}, {"q", qte}, {"pa", prix}, {"pv", prix}});
}

template <class F> std::unique_ptr<F> ouvrir(const QString& d1, const QString& d2) {
    auto f = std::make_unique<F>();
    ui::FinishForm(f.get());
    f->setEmbedded(true); // the test gives the dates itself
    f->show();
    f->D1->setText(d1);
    f->D2->setText(d2);
    QTest::mouseClick(f->Valider, Qt::LeftButton);
    if (!QTest::qWaitFor([&f] { return f->calcule(); }, 10000)) return nullptr;
    return f;
}

QVariant champ(db::Dataset* ds, const QString& keyField, const QVariant& key, const QString& field) {
    if (!ds->Locate(keyField, {key}, true)) return QString("<absent>");
    return ds->FieldByName(field)->Value();
}

} // namespace

class TestEtatsPeriode : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        accounting::registerModule();
        QVERIFY(ui::isFormClassRegistered("TF_BALANCE_DES_STOCKS"));
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        db::Connection& c = m_db->conn();
        c.exec("UPDATE societe_parametres SET taxe_tva = 19");
        c.exec("INSERT INTO fournisseur_client (f_c, code, nom, nom_registre) VALUES "
               "('C', 1, 'Amine', 'AMINE SARL'), ('C', 2, 'Bilal', 'BILAL EURL'), ('C', 3, 'Chems', 'CHEMS'),"
               " ('F', 1, 'Frs', 'FOURNISSEUR SPA')");
        c.exec("INSERT INTO article (ref, designation, qte) VALUES ('X', 'Article X', 15), ('Y', 'Article "
               "Y', 0)");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
    }

    void cleanup() {
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // Now 15; bought 20 on 03-05, sold 5 on 03-10; the period starts on 03-06.
    void stockAtStartAndEnd() {
        db::Connection& c = m_db->conn();
        doc(c, "F", "F", 1, 1, "2025-03-05 10:00", 1);
        ligne(c, "F", "F", 1, "X", 20, 10);
        doc(c, "C", "F", 1, 1, "2025-03-10 11:00", 1);
        ligne(c, "C", "F", 1, "X", 5, 30);
        auto f = ouvrir<TF_COMPTABILITE_Articles>("06/03/2025", "31/12/2025");
        QVERIFY(f);
        db::Dataset* q = f->Haut;
        QCOMPARE(champ(q, "Ref", "X", "Qte_Stock_Ini").toDouble(), 20.0);
        QCOMPARE(champ(q, "Ref", "X", "Qte_Vente").toDouble(), 5.0);
        QCOMPARE(champ(q, "Ref", "X", "Qte_Achat").toDouble(), 0.0);
        QCOMPARE(champ(q, "Ref", "X", "Qte_Strock").toDouble(), 15.0);
        QCOMPARE(champ(q, "Ref", "X", "Total_Vente").toDouble(), 150.0);
        // From the first day the purchase is in the period, with its day.
        f->D1->setText("01/01/2025");
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&f] { return f->calcule(); }, 10000));
        QCOMPARE(champ(q, "Ref", "X", "Qte_Stock_Ini").toDouble(), 0.0);
        QCOMPARE(champ(q, "Ref", "X", "Qte_Achat").toDouble(), 20.0);
        QCOMPARE(champ(q, "Ref", "X", "Date_Achat").toString(), QString("05/03/2025"));
        QCOMPARE(champ(q, "Ref", "X", "Qte_Strock").toDouble(), 15.0);
        // Every article is listed, the footer counts them.
        QCOMPARE(q->RecordCount(), 2);
        QCOMPARE(f->G1->summaryValue("G_ETAT_STOCKSRef").toInt(), 2);
    }

    void documentsNotValidatedOfEarlierYears() {
        db::Connection& c = m_db->conn();
        doc(c, "C", "F", 7, 1, "2019-02-01 09:00", 0);
        doc(c, "F", "A", 8, 1, "2025-06-01 09:00", 0);
        doc(c, "C", "F", 9, 1, "2026-01-02 09:00", 0);  // after D2
        doc(c, "C", "C", 10, 1, "2025-06-01 09:00", 0); // an order is no invoice
        auto f = ouvrir<TF_COMPTABILITE_Articles>("01/01/2025", "31/12/2025");
        QVERIFY(f);
        QStringList nums;
        for (f->Bas->First(); !f->Bas->Eof(); f->Bas->Next())
            nums << f->Bas->FieldByName("F_C")->AsString() + f->Bas->FieldByName("Op")->AsString() +
                        f->Bas->FieldByName("Num")->AsString();
        QCOMPARE(nums, (QStringList{"CF7", "FA8"}));
    }

    // Sale CF 12: total 1000, no discount, VAT 19, cash, 2026.
    void journalOfSalesWithStamp() {
        db::Connection& c = m_db->conn();
        doc(c, "C", "F", 12, 1, "2026-02-10 10:00", 1, "Espece", 0, "2026/00012");
        ligne(c, "C", "F", 12, "Y", 1, 1000);
        doc(c, "C", "F", 13, 99, "2026-02-11 10:00", 1, "Cheque"); // its partner no longer exists
        ligne(c, "C", "F", 13, "Y", 1, 200);
        doc(c, "C", "F", 14, 1, "2026-02-12 10:00", 0, "Espece", 0, "2026/00014");
        TF_JOURNAL::PrepareMode(TJournalMode::jmFacturesVentes);
        auto f = ouvrir<TF_JOURNAL>("01/01/2026", "31/12/2026");
        QVERIFY(f);
        db::Dataset* q = f->Haut;
        QCOMPARE(q->RecordCount(), 2);
        QCOMPARE(champ(q, "Num", 12, "Montant_HT").toDouble(), 1000.0);
        QCOMPARE(champ(q, "Num", 12, "Montant_TVA").toDouble(), 190.0);
        QCOMPARE(champ(q, "Num", 12, "Timbre").toDouble(), 12.0);
        QCOMPARE(champ(q, "Num", 12, "Montant_TTC").toDouble(), 1202.0);
        QCOMPARE(champ(q, "Num", 12, "Nom_du_Client").toString(), QString("AMINE SARL"));
        QCOMPARE(champ(q, "Num", 13, "Timbre").toDouble(), 0.0);
        QVERIFY(champ(q, "Num", 13, "Nom_du_Client").isNull());
        QCOMPARE(f->Bas->RecordCount(), 1);
        QCOMPARE(f->G1->column("G_JOURNALNom_du_Client")->caption(), QString("Nom du Client"));
        QCOMPARE(f->G1->column("G_JOURNALNum_Fact")->fieldName(), QString("Num_Fact"));
    }

    void journalOfReturnsShowsTheNumber() {
        db::Connection& c = m_db->conn();
        doc(c, "F", "A", 31, 1, "2025-04-01 10:00", 1);
        doc(c, "F", "F", 32, 1, "2025-04-01 10:00", 1);
        TF_JOURNAL::PrepareMode(TJournalMode::jmAvoirAchats);
        auto f = ouvrir<TF_JOURNAL>("01/01/2025", "31/12/2025");
        QVERIFY(f);
        QCOMPARE(f->ModeF_C(), QString("F"));
        QCOMPARE(f->ModeOp(), QString("A"));
        QCOMPARE(f->Haut->RecordCount(), 1);
        QCOMPARE(f->G1->column("G_JOURNALNum_Fact")->fieldName(), QString("Num"));
        QCOMPARE(f->G1->column("G_JOURNALNom_du_Client")->caption(), QString("Fournisseur"));
        QCOMPARE(f->L_Titre2->text(), QString("JOURNAL DES AVOIRS DE ACHATS NON VALIDE"));
    }

    void clientsPerPaymentMode() {
        db::Connection& c = m_db->conn();
        doc(c, "C", "F", 1, 2, "2025-05-01 10:00", 1, "Espece");
        ligne(c, "C", "F", 1, "Y", 1, 100);
        doc(c, "C", "F", 2, 2, "2025-05-02 10:00", 1, "Cheque", 10);
        ligne(c, "C", "F", 2, "Y", 2, 100);
        doc(c, "C", "F", 3, 2, "2025-05-03 10:00", 1, "Cheque");
        ligne(c, "C", "F", 3, "Y", 1, 50);
        doc(c, "C", "F", 4, 1, "2025-05-03 10:00", 0, "Cheque");
        auto f = ouvrir<TF_COMPTABILITE_104>("01/01/2025", "31/12/2025");
        QVERIFY(f);
        db::Dataset* q = f->Haut;
        QCOMPARE(q->RecordCount(), 2);
        QVERIFY(q->Locate("Code;Mode_Reglement", {2, "Cheque"}, true));
        QCOMPARE(q->FieldByName("Montant_HT")->AsFloat(), 250.0);
        QCOMPARE(q->FieldByName("Montant_Remise")->AsFloat(), 10.0);
        QCOMPARE(q->FieldByName("Montant_TVA")->AsFloat(), 45.6); // (250 - 10) x 19 %
        QCOMPARE(q->FieldByName("Montant_TTC")->AsFloat(), 285.6);
        QVERIFY(q->Locate("Code;Mode_Reglement", {2, "Espece"}, true));
        QCOMPARE(q->FieldByName("Montant_HT")->AsFloat(), 100.0);
        QCOMPARE(f->Bas->RecordCount(), 1);
        QVERIFY(!f->G2->column("G_104_NON_VALIDEMontant_TTC"));
        QVERIFY(f->G1->column("G_104Montant_TTC"));
    }

    void everyClientInTheSales() {
        db::Connection& c = m_db->conn();
        doc(c, "C", "F", 1, 1, "2025-05-01 10:00", 1, "Cheque", 0, "2025/00001");
        ligne(c, "C", "F", 1, "Y", 3, 10);
        doc(c, "C", "F", 2, 1, "2025-05-02 10:00", 1, "Cheque", 0, "2025/00002");
        ligne(c, "C", "F", 2, "X", 1, 5);
        auto f = ouvrir<TF_Etat_vente>("01/01/2025", "31/12/2025");
        QVERIFY(f);
        db::Dataset* q = f->Haut;
        QCOMPARE(q->RecordCount(),
                 m_db->conn().scalar("SELECT count(*) FROM fournisseur_client WHERE f_c = 'C'").toInt());
        QVERIFY(q->RecordCount() >= 3);
        QCOMPARE(champ(q, "Code", 1, "Qte_Vente").toDouble(), 4.0);
        QCOMPARE(champ(q, "Code", 1, "Total_Vente").toDouble(), 35.0);
        QCOMPARE(champ(q, "Code", 1, "Num_Fact").toString(), QString("2025/00001 , 2025/00002"));
        QCOMPARE(champ(q, "Code", 3, "Qte_Vente").toDouble(), 0.0);
        QVERIFY(champ(q, "Code", 3, "Num_Fact").isNull());
    }

    void blankDateTakesTheFocus_data() {
        QTest::addColumn<QString>("d1");
        QTest::addColumn<QString>("d2");
        QTest::addColumn<QString>("focus");
        QTest::newRow("D1 blank") << ""
                                  << "31/12/2025"
                                  << "D1";
        QTest::newRow("D2 blank") << "01/01/2025"
                                  << "  "
                                  << "D2";
    }
    void blankDateTakesTheFocus() {
        QFETCH(QString, d1);
        QFETCH(QString, d2);
        QFETCH(QString, focus);
        TF_Etat_vente f;
        f.setEmbedded(true);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.D1->setText(d1);
        f.D2->setText(d2);
        QTest::mouseClick(f.Valider, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        QVERIFY(!f.Haut->Active());
        QVERIFY(!ui::SplashShown());
    }

    void workbookNames_data() {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("104") << "TF_COMPTABILITE_104" << -1 << "B_Excel"
                             << "ETAT_104_%1_ENTRE_01-01-2025_ET_31-12-2025";
        QTest::newRow("104 bas") << "TF_COMPTABILITE_104" << -1 << "cxButton1"
                                 << "ETAT_104_NON_VALIDE_%1_ENTRE_01-01-2025_ET_31-12-2025";
        QTest::newRow("ventes") << "TF_Etat_vente" << -1 << "B_Excel"
                                << "ETAT_VENTE_%1_ENTRE_01-01-2025_ET_31-12-2025";
        QTest::newRow("stocks") << "TF_COMPTABILITE_Articles" << -1 << "B_Excel"
                                << "ETAT_STOCKS_%1_ENTRE_01-01-2025_ET_31-12-2025";
        QTest::newRow("stocks bas") << "TF_COMPTABILITE_Articles" << -1 << "cxButton1"
                                    << "FACTURE_AVOIR_NON_VALIDE_%1_INFERIEUR_DE_31-12-2025";
        QTest::newRow("journal ventes") << "TF_JOURNAL" << int(TJournalMode::jmFacturesVentes) << "B_Excel"
                                        << "JOURNAL_VENTES_%1_ENTRE_01-01-2025_ET_31-12-2025";
        QTest::newRow("journal ventes bas")
            << "TF_JOURNAL" << int(TJournalMode::jmFacturesVentes) << "cxButton1"
            << "JOURNAL_NON_VALIDE_VENTES_%1_ENTRE_01-01-2025_ET_31-12-2025";
        QTest::newRow("journal avoirs achats bas")
            << "TF_JOURNAL" << int(TJournalMode::jmAvoirAchats) << "cxButton1"
            << "JOURNAL_NON_VALIDE_AVOIR_ACHATS_%1_ENTRE_01-01-2025_ET_31-12-2025";
    }
    void workbookNames() {
        QFETCH(QString, classe);
        QFETCH(int, mode);
        QFETCH(QString, bouton);
        QFETCH(QString, attendu);
        if (mode >= 0) TF_JOURNAL::PrepareMode(TJournalMode(mode));
        std::unique_ptr<QWidget> w(ui::createForm(classe));
        auto* f = qobject_cast<TF_Etat_Base*>(w.get());
        QVERIFY(f);
        f->setEmbedded(true);
        f->show();
        f->D1->setText("01/01/2025");
        f->D2->setText("31/12/2025");
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([f] { return f->calcule(); }, 10000));
        const QString fichier =
            QDir(os::dataFolder("captures")).filePath(attendu.arg(m_db->name()) + ".xlsx");
        QFile::remove(fichier);
        QTest::mouseClick(f->findChild<QPushButton*>(bouton), Qt::LeftButton);
        QVERIFY2(QFile::exists(fichier), qPrintable(fichier));
        QVERIFY(QFileInfo(fichier).size() > 0);
        QFile::remove(fichier);
    }
};

KORVEL_TEST_MAIN(TestEtatsPeriode)
#include "tst_etats_periode.moc"
