// The loyalty routines of the sale screens and the sale-side loyalty window on the
// real server: a card scanned then points spent by keys, the ticket block printed
// once, the search pattern and the counter's full payment.
#include "partners/U_Fidelite.h"
#include "platform/db/Connection.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportModel.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvel;
using korvel::partners::TF_Fidelite_Vente;

class TestFideliteVente : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDb> m_db;

    db::Connection& c() { return m_db->conn(); }

    // Client 1 holds card 2900000001 with 200 points; sale of 150 on the counter client.
    int setUp() {
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 1, 'Karim')");
        c().exec("INSERT INTO Fidelite_Carte (Code, Num_Carte, Date_Debut) VALUES (1, '2900000001', "
                 "'2020-01-01')");
        c().exec("INSERT INTO Operation (F_C, Op, Code, Versement, Valide, Date_Op) "
                 "VALUES ('C', 'V', 1, 20000, 1, localtimestamp)");
        c().exec("INSERT INTO utilisateur (utilisateur, admin) VALUES ('VENDEUR', 0) ON CONFLICT DO NOTHING");
        return c()
            .scalar("INSERT INTO Operation (F_C, Op, Code, Total_Vente, Valide, Date_Op) "
                    "VALUES ('C', 'F', -2, 150, 0, localtimestamp) RETURNING Num")
            .toInt();
    }

    QString sale(int num) {
        return c()
            .scalar("SELECT Code || ' ' || Remise || ' ' || Net_a_payer || ' ' || Versement FROM Operation "
                    "WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                    {{"n", num}})
            .toString();
    }

private slots:
    void init() { m_db = std::make_unique<test::TestDb>(test::schemaTemplate()); }
    void cleanup() { m_db.reset(); }

    void searchPattern_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("empty lists every card") << "  "
                                                << "%%";
        QTest::newRow("blanks become wildcards") << " ben  ali "
                                                 << "%ben%%ali%";
        QTest::newRow("percent stands for itself") << "50%"
                                                   << "%50\\%%";
        QTest::newRow("underscore stands for itself") << "a_b"
                                                      << "%a\\_b%";
        QTest::newRow("backslash stands for itself") << "a\\b"
                                                     << "%a\\\\b%";
    }
    void searchPattern() {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QCOMPARE(partners::LoyaltySearchPattern(typed), pattern);
    }

    // The pattern really matches on the server: "_" is no longer any character.
    void searchPatternOnTheServer() {
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 1, 'A_B'), ('C', 2, 'AXB')");
        const auto count = [&](const QString& typed) {
            return c()
                .scalar(
                    "SELECT count(*) FROM Fournisseur_Client WHERE F_C = 'C' AND Code > 0 AND Nom LIKE :a",
                    {{"a", partners::LoyaltySearchPattern(typed)}})
                .toInt();
        };
        QCOMPARE(count("a_b"), 1);
        QCOMPARE(count("a b"), 2);
        QCOMPARE(count(""), 2);
    }

    void activeCard() {
        setUp();
        QVERIFY(partners::HasActiveLoyaltyCard(c(), 1));
        QVERIFY(!partners::HasActiveLoyaltyCard(c(), 2));
        QVERIFY(!partners::HasActiveLoyaltyCard(c(), 0));
        c().exec("UPDATE Fidelite_Carte SET Active = 0");
        QVERIFY(!partners::HasActiveLoyaltyCard(c(), 1));
    }

    void assignCard() {
        setUp();
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 2, 'Sara')");
        QString given;
        QVERIFY(partners::AssignLoyaltyCard(c(), 2, "", "Admin", &given));
        QVERIFY2(QRegularExpression("^29[0-9]{8}$").match(given).hasMatch(), qPrintable(given));
        {
            test::BoxWatcher w;
            QVERIFY(!partners::AssignLoyaltyCard(c(), 2, " 2900000001 ", "Admin"));
            QTRY_COMPARE(w.text, QString("Ce numéro de carte est déjà utilisé."));
        }
        // A new number keeps the start, so the points stay.
        const QString before =
            c().scalar("SELECT Date_Debut::text FROM Fidelite_Carte WHERE Code = 1").toString();
        c().exec("UPDATE Fidelite_Carte SET Active = 0 WHERE Code = 1");
        QVERIFY(partners::AssignLoyaltyCard(c(), 1, "ABC-1", "Admin", &given));
        QCOMPARE(c().scalar("SELECT Num_Carte || ' ' || Active || ' ' || Date_Debut FROM Fidelite_Carte "
                            "WHERE Code = 1")
                     .toString(),
                 "ABC-1 1 " + before);
    }

    // The counter sale pays a card holder's sale in full; a discount above the total stops it.
    void checkDiscount() {
        const int num = setUp();
        c().exec("UPDATE Operation SET Code = 1, Remise = 30, Versement = 0 WHERE Op = 'F' AND Num = :n",
                 {{"n", num}});
        QVERIFY(partners::CheckLoyaltyDiscount(c(), num, false));
        QCOMPARE(sale(num), QString("1 30.0000 120.0000 0.0000"));
        QVERIFY(partners::CheckLoyaltyDiscount(c(), num, true));
        QCOMPARE(sale(num), QString("1 30.0000 120.0000 120.0000"));

        c().exec("UPDATE Operation SET Remise = 0 WHERE Op = 'F' AND Num = :n", {{"n", num}});
        c().exec("SELECT P_Fidelite_Utiliser(:n, 150)", {{"n", num}});
        c().exec("UPDATE Operation SET Total_Vente = 100 WHERE Op = 'F' AND Num = :n", {{"n", num}});
        test::BoxWatcher w;
        QVERIFY(!partners::CheckLoyaltyDiscount(c(), num, true));
        QTRY_COMPARE(
            w.text,
            QString("La remise de fidélité dépasse le montant de la vente : annulez-la puis refaites-la."));
    }

    // Scanned card, then F12 with the proposed points; the right is needed.
    void saleWindowByKeys_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("droit");
        QTest::newRow("Admin holds the right") << "Admin" << true;
        QTest::newRow("a seller without it") << "VENDEUR" << false;
    }
    void saleWindowByKeys() {
        QFETCH(QString, user);
        QFETCH(bool, droit);
        const int num = setUp();
        TF_Fidelite_Vente f(nullptr, c(), num, true, user);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.L_Client->text(), QString("Aucune carte sur cette vente."));
        QVERIFY(!f.B_Retirer->isEnabled());
        QVERIFY(f.B_Retirer->isVisible());

        f.E_Carte->setFocus();
        QTest::keyClicks(f.E_Carte, "2900000001");
        QTest::keyClick(f.E_Carte, Qt::Key_Return);
        QVERIFY(f.E_Carte->text().isEmpty());
        QVERIFY(f.FChange);
        QCOMPARE(f.L_Client->text(), QString("Karim   (carte 2900000001)"));
        QCOMPARE(f.L_Solde->text(), QString("Solde : 200 points = 200.00 DA"));
        QCOMPARE(sale(num).section(' ', 0, 0), QString("1"));
        // At most what the sale leaves to pay.
        QCOMPARE(f.E_Points->text(), QString("150"));
        QCOMPARE(f.B_Utiliser->isEnabled(), droit);
        QVERIFY(f.isVisible());

        QTest::keyClick(&f, Qt::Key_F12);
        if (!droit) {
            QCOMPARE(c().scalar("SELECT count(*) FROM Fidelite_Utilisation").toInt(), 0);
            return;
        }
        QCOMPARE(sale(num).section(' ', 1, 2), QString("150.0000 0.0000"));
        QCOMPARE(f.L_Vente->text(),
                 QString("Vente : 150.00 DA   Remise : 150.00 DA\nFidélité : 150 points = 150.00 DA"));
        QCOMPARE(f.L_Solde->text(), QString("Solde : 50 points = 50.00 DA"));
        QVERIFY(!f.B_Utiliser->isEnabled());
        QVERIFY(f.B_Annuler->isEnabled());

        // Taking the card off gives the points back and keeps the payment.
        c().exec("UPDATE Operation SET Versement = 150 WHERE Op = 'F' AND Num = :n", {{"n", num}});
        QTest::mouseClick(f.B_Retirer, Qt::LeftButton);
        QCOMPARE(c().scalar("SELECT count(*) FROM Fidelite_Utilisation").toInt(), 0);
        QCOMPARE(sale(num).section(' ', 0, 1), QString("-2 0.0000"));
        QCOMPARE(f.L_Client->text(), QString("Aucune carte sur cette vente."));
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
    }

    void saleWindowRefusals_data() {
        QTest::addColumn<QString>("carte");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown card") << "2999999999"
                                      << "Carte inconnue.";
        QTest::newRow("deactivated card") << "2900000001"
                                          << "Cette carte est désactivée.";
    }
    void saleWindowRefusals() {
        QFETCH(QString, carte);
        QFETCH(QString, message);
        const int num = setUp();
        c().exec("UPDATE Fidelite_Carte SET Active = 0 WHERE :c = '2900000001'", {{"c", carte}});
        TF_Fidelite_Vente f(nullptr, c(), num, false, "Admin");
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(!f.B_Retirer->isVisible());
        test::BoxWatcher w;
        QTest::keyClicks(f.E_Carte, carte);
        QTest::keyClick(f.E_Carte, Qt::Key_Return);
        QTRY_COMPARE(w.text, message);
        QVERIFY(!f.FChange);
        QVERIFY(f.isVisible());
        QCOMPARE(sale(num).section(' ', 0, 0), QString("-2"));
    }

    // Points below the minimum are not proposed.
    void belowMinimumNothingProposed() {
        const int num = setUp();
        c().exec("UPDATE Operation SET Code = 1, Total_Vente = 80 WHERE Op = 'F' AND Num = :n", {{"n", num}});
        TF_Fidelite_Vente f(nullptr, c(), num, false, "Admin");
        QVERIFY(f.E_Points->text().isEmpty());
        QVERIFY(!f.B_Utiliser->isEnabled());
        QVERIFY(!f.E_Points->isEnabled());
    }

    void ticketBlockOnce() {
        const int num = setUp();
        c().exec("UPDATE Operation SET Code = 1 WHERE Op = 'F' AND Num = :n", {{"n", num}});
        c().exec("SELECT P_Fidelite_Utiliser(:n, 120)", {{"n", num}});
        report::Report r;
        report::Page* p = r.addPage();
        p->paperWidth = 80;
        p->leftMargin = p->rightMargin = 2;
        auto* ds = new report::MemoryDataset("Operation", {"F_C", "Op", "Num", "Code"}, &r);
        ds->appendRow({"C", "F", num, 1});
        r.addDataset(ds);

        partners::LoyaltyTicketBalance(r, c());
        partners::LoyaltyTicketBalance(r, c());
        int blocks = 0;
        for (report::View* v : r.allViews())
            blocks += v->Name == "Fidelite_Solde";
        QCOMPARE(blocks, 1);
        report::View* v = r.findView("Fidelite_Solde");
        QCOMPARE(
            v->Text,
            QString("Carte 2900000001 : 80 points (80.00 DA)\nRemise fidélité : 120.00 DA (120 points)"));
        report::Band* b = p->firstBand(report::BandKind::ReportSummary);
        QVERIFY(b);
        QCOMPARE(b->Height, 38.0);
        QCOMPARE(v->Top, 2.0);
        QCOMPARE(v->Width, p->bandWidth());
        QVERIFY(v->frame.top);

        // Printed: the block shows once on the ticket.
        QTemporaryDir dir;
        const QString pdf = dir.filePath("ticket.pdf");
        r.silentMode = true;
        QVERIFY(r.prepare());
        QVERIFY(report::exportPdf(r, pdf));
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(pdftotext.waitForFinished(20000));
        // The PDF's font joins "fi" into one glyph.
        const QString text =
            QString::fromUtf8(pdftotext.readAllStandardOutput()).replace(QChar(0xFB01), "fi");
        QCOMPARE(text.count("Carte 2900000001 : 80 points (80.00 DA)"), 1);
        QCOMPARE(text.count("Remise fidélité : 120.00 DA (120 points)"), 1);
    }

    // A ticket template that holds an empty "Fidelite_Solde" gets the block all the same.
    void ticketTemplatePlaceHolderFilled() {
        const int num = setUp();
        c().exec("UPDATE Operation SET Code = 1 WHERE Op = 'F' AND Num = :n", {{"n", num}});
        report::Report r;
        report::Page* p = r.addPage();
        p->paperWidth = 80;
        auto* b =
            p->addBand(std::make_unique<report::Band>(report::BandKind::ReportSummary, "ReportSummary1"));
        b->Height = 60;
        report::View* place = r.createView(b, report::ViewKind::Memo, "Fidelite_Solde");
        place->Top = 20;
        place->Height = 15;
        auto* ds = new report::MemoryDataset("Operation", {"F_C", "Op", "Num", "Code"}, &r);
        ds->appendRow({"C", "F", num, 1});
        r.addDataset(ds);

        partners::LoyaltyTicketBalance(r, c());
        partners::LoyaltyTicketBalance(r, c());
        int blocks = 0;
        for (report::View* v : r.allViews())
            blocks += v->Name == "Fidelite_Solde";
        QCOMPARE(blocks, 1);
        report::View* v = r.findView("Fidelite_Solde");
        QCOMPARE(v->Text, QString("Carte 2900000001 : 200 points (200.00 DA)"));
        QCOMPARE(v->Top, 62.0);
        QCOMPARE(b->Height, 98.0);
    }

    void ticketBlockLeftOut_data() {
        QTest::addColumn<QString>("fc");
        QTest::addColumn<QString>("sql");
        QTest::newRow("supplier document") << "F"
                                           << "";
        QTest::newRow("loyalty off") << "C"
                                     << "UPDATE Fidelite_Parametres SET Actif = 0";
        QTest::newRow("card deactivated") << "C"
                                          << "UPDATE Fidelite_Carte SET Active = 0";
    }
    void ticketBlockLeftOut() {
        QFETCH(QString, fc);
        QFETCH(QString, sql);
        const int num = setUp();
        if (!sql.isEmpty()) c().exec(sql);
        report::Report r;
        r.addPage();
        auto* ds = new report::MemoryDataset("Operation", {"F_C", "Op", "Num", "Code"}, &r);
        ds->appendRow({fc, "F", num, 1});
        r.addDataset(ds);
        partners::LoyaltyTicketBalance(r, c());
        QVERIFY(!r.findView("Fidelite_Solde"));
        // Without a card the sale shows nothing either.
        QCOMPARE(partners::LoyaltyTicketText(c(), 7, num, "F"), QString());
    }
};

KORVEL_TEST_MAIN(TestFideliteVente)
#include "tst_fidelite_vente.moc"
