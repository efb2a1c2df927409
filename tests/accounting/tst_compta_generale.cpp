// The general accounting screen against the real server: the chooser and its codes,
// every statement opening on the engine, the captions of the result columns, the
// miscellaneous entries and G50 amounts typed in the grid, the closing date changed
// only with the accounting right and a confirmation, and the printed statement.
#include "accounting/Module.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Compta_Generale.h"
#include "accounting/U_Compta_Generale_Etats.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "platform/core/Abort.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translate.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"

#include <QComboBox>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace korvel;
using namespace korvel::accounting;
using korvel::data::Data1;

namespace {

bool choisir(TF_Compta_Generale& f, QChar code) {
    const int i = f.ComptaStatementCodes().indexOf(code);
    if (i < 0) return false;
    if (f.C_Etat->currentIndex() == i)
        QTest::mouseClick(f.Valider, Qt::LeftButton);
    else
        f.C_Etat->setCurrentIndex(i); // recomputes at once
    return QTest::qWaitFor([&f] { return f.calcule(); }, 10000);
}

QString pdfText(const QString& file) {
    QProcess p;
    p.start("pdftotext", {"-layout", file, "-"});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Answers the next question with `answer` and keeps its text.
void repondre(QMessageBox::StandardButton answer, QString* texte) {
    test::whenModal([answer, texte](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            *texte = ui::messageText(box).isEmpty() ? box->text() : ui::messageText(box);
            ui::answerMessageBox(box, answer);
        }
    });
}

} // namespace

class TestComptaGenerale : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    std::unique_ptr<TF_Compta_Generale> ouvrir(const QString& user = "Admin") {
        Data1->utilisateur->Close();
        Data1->utilisateur->Open();
        if (!Data1->utilisateur->Locate("utilisateur", {user}, true)) return nullptr;
        auto f = std::make_unique<TF_Compta_Generale>();
        ui::FinishForm(f.get());
        f->D1->setText("01/01/2025");
        f->D2->setText("31/12/2025");
        f->show();
        if (!QTest::qWaitFor([&f] { return f->calcule(); }, 10000)) return nullptr;
        return f;
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        accounting::registerModule();
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO utilisateur (utilisateur, admin) VALUES ('COMPTABLE', 0), ('VENDEUR', 0)");
        c.exec("INSERT INTO utilisateur_tache (utilisateur, tache, valide) VALUES ('COMPTABLE', "
               "'B_Comptabilite', 1),"
               " ('VENDEUR', 'B_Comptabilite', 0)");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
    }

    void cleanup() {
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    void listOfStatements_data() {
        QTest::addColumn<bool>("lots");
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("codes");
        QTest::newRow("lots") << true << false << "JGBRLTCPOAKVWD";
        QTest::newRow("changed once") << false << true << "JGBRLTCPOAKVWD";
        QTest::newRow("average price") << false << false << "JGBRLTCPOAKWD";
    }
    void listOfStatements() {
        QFETCH(bool, lots);
        QFETCH(bool, change);
        QFETCH(QString, codes);
        QCOMPARE(ComptaStatementCodes(lots, change), codes);
    }

    void columnCaptions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("credit reporte") << "Credit reporte"
                                        << "Crédit reporté";
        QTest::newRow("case ignored") << "VALEUR 2"
                                      << "Attendu";
        QTest::newRow("cloture") << "Date_Cloture"
                                 << "Date de clôture";
        QTest::newRow("unknown") << "Rubrique"
                                 << "Rubrique";
    }
    void columnCaptions() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QCOMPARE(CaptionColonne(name), caption);
    }

    void summableColumns() {
        QVERIFY(IsSummableColumn('B', "Solde debit", true));
        QVERIFY(!IsSummableColumn('G', "Solde", true));
        QVERIFY(!IsSummableColumn('T', "Credit reporte", true));
        QVERIFY(!IsSummableColumn('V', "Taux", true));
        QVERIFY(!IsSummableColumn('R', "Montant", true));
        QVERIFY(!IsSummableColumn('B', "Compte", false));
    }

    // Every statement opens on an empty database; the result statement has its 14 lines
    // and every control reads "OK".
    void everyStatementOpens() {
        auto f = ouvrir();
        QVERIFY(f);
        QCOMPARE(f->C_Etat->currentText(), QString("Balance générale"));
        QCOMPARE(f->FTitre->text(), QString("BALANCE GÉNÉRALE"));
        for (const QChar c : f->ComptaStatementCodes()) {
            QVERIFY2(choisir(*f, c), qPrintable(QString(c)));
            QVERIFY(f->Q->Active());
        }
        QVERIFY(choisir(*f, 'R'));
        QCOMPARE(f->Q->RecordCount(), 14);
        QVERIFY(!f->G1->column("V1Ordre")); // not shown
        QVERIFY(choisir(*f, 'C'));
        QCOMPARE(f->Q->RecordCount(), 9);
        for (f->Q->First(); !f->Q->Eof(); f->Q->Next())
            QCOMPARE(f->Q->FieldByName("Etat")->AsString(), QString("OK"));
        QCOMPARE(f->G1->column("V1Valeur2")->caption(), QString("Attendu"));
        QVERIFY(choisir(*f, 'A'));
        QCOMPARE(f->Q->RecordCount(), 36);
    }

    // In Arabic every statement's columns have Arabic captions: no French heading is left.
    void everyStatementInArabic() {
        ui::ChangeLanguage("AR");
        auto restore = qScopeGuard([] { ui::ChangeLanguage("FR"); });
        auto f = ouvrir();
        QVERIFY(f);
        static const QRegularExpression latin(QStringLiteral("[A-Za-z\\x{C0}-\\x{FF}]"));
        QStringList french;
        for (const QChar c : f->ComptaStatementCodes()) {
            QVERIFY2(choisir(*f, c), qPrintable(QString(c)));
            for (ui::GridColumn* col : f->G1->columns())
                if (col->isVisible() && col->caption().contains(latin))
                    french << QString(c) + QStringLiteral(": ") + col->caption();
        }
        QVERIFY2(french.isEmpty(), qPrintable(french.join(QStringLiteral(" | "))));
    }

    void miscellaneousEntryTyped() {
        auto f = ouvrir();
        QVERIFY(f);
        QVERIFY(choisir(*f, 'O'));
        auto* nouvelle = f->findChild<QPushButton*>("NouvelleLigne");
        QVERIFY(nouvelle && nouvelle->isVisible());
        QTest::mouseClick(nouvelle, Qt::LeftButton);
        QCOMPARE(f->Q->FieldByName("Piece")->AsString(), QString("OD"));
        f->Q->FieldByName("Compte")->setValue("658");
        f->Q->FieldByName("Debit")->setValue(10);
        f->Q->Post();
        const db::Result r =
            m_db->conn().exec("SELECT piece::text, compte::text, debit, date_piece FROM compta_od");
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 0).toString(), QString("OD"));
        QCOMPARE(r.value(0, 1).toString(), QString("658"));
        QCOMPARE(r.value(0, 2).toDouble(), 10.0);
        QCOMPARE(r.value(0, 3).toDateTime().date(), QDate(2025, 12, 31));
        // A row with both a debit and a credit is refused and stays in edit.
        f->Q->Edit();
        f->Q->FieldByName("Credit")->setValue(5);
        QVERIFY_THROWS_EXCEPTION(db::DbError, f->Q->Post());
        QVERIFY(f->Q->isEditing());
        f->Q->Cancel();
        // The chart offers every account by number and label.
        QVERIFY(f->G1->column("V1Compte")->hasLookup());
        QCOMPARE(f->G1->column("V1Compte")->lookupText("658"), QString("658 - Autres charges"));
        // Tables that are computed take no new rows.
        QVERIFY(choisir(*f, 'B'));
        QVERIFY(!nouvelle->isVisible());
    }

    // A chart account nobody uses is deleted with Ctrl+Delete after the question; one
    // the entries use is refused by the database.
    void chartAccountDeleted() {
        m_db->conn().exec("INSERT INTO compta_plan (compte, libelle) VALUES ('999', 'Compte libre')");
        auto f = ouvrir();
        QVERIFY(f);
        QVERIFY(choisir(*f, 'A'));
        QVERIFY(f->Q->Locate("Compte", {"999"}));
        QString texte;
        repondre(QMessageBox::Yes, &texte);
        QTest::keyClick(f->G1->view(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(texte, QString("Confirmez la Suppression ?"));
        QCOMPARE(m_db->conn().scalar("SELECT count(*) FROM compta_plan WHERE compte = '999'").toInt(), 0);
        QVERIFY(f->Q->Locate("Compte", {"411"}));
        // Yes to the question, then the refusal is shown.
        QStringList textes;
        QTimer t;
        t.setInterval(20);
        connect(&t, &QTimer::timeout, [&textes] {
            if (QMessageBox* box = ui::shownMessageBox()) {
                textes << (ui::messageText(box).isEmpty() ? box->text() : ui::messageText(box));
                ui::answerMessageBox(box, box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
            }
        });
        t.start();
        QTest::keyClick(f->G1->view(), Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([&textes] { return textes.size() == 2; }, 5000));
        QCOMPARE(textes[0], QString("Confirmez la Suppression ?"));
        QCOMPARE(textes[1], QString("Compte utilise par des ecritures : il ne peut pas etre supprime."));
        QCOMPARE(m_db->conn().scalar("SELECT count(*) FROM compta_plan WHERE compte = '411'").toInt(), 1);
    }

    void g50AmountTyped() {
        auto f = ouvrir();
        QVERIFY(f);
        QVERIFY(choisir(*f, 'D'));
        f->Q->Append();
        QCOMPARE(f->Q->FieldByName("Mois")->AsString(), QString("2025-12"));
        f->Q->FieldByName("Rubrique")->setValue("IRG salaires");
        f->Q->FieldByName("Montant")->setValue(1234);
        f->Q->Post();
        QCOMPARE(m_db->conn()
                     .scalar("SELECT count(*) FROM compta_g50_saisie WHERE rubrique = 'IRG salaires' AND "
                             "montant = 1234")
                     .toInt(),
                 1);
        QCOMPARE(f->G1->column("V1Rubrique")->lookupItems().size(), 8);
        QVERIFY(choisir(*f, 'W'));
        QVERIFY(f->Q->Locate("Rubrique;Montant", {"IRG salaires", 1234}, true));
    }

    void closingNeedsTheRightAndAConfirmation_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("right, yes") << "COMPTABLE" << int(QMessageBox::Yes) << true
                                    << "Clôturer l'exercice au 30/06/2025";
        QTest::newRow("right, no") << "COMPTABLE" << int(QMessageBox::No) << false
                                   << "Clôturer l'exercice au 30/06/2025";
        QTest::newRow("no right") << "VENDEUR" << int(QMessageBox::Ok) << false
                                  << "Seul un utilisateur ayant le droit Comptabilite";
    }
    void closingNeedsTheRightAndAConfirmation() {
        QFETCH(QString, user);
        QFETCH(int, answer);
        QFETCH(bool, stored);
        QFETCH(QString, message);
        auto f = ouvrir(user);
        QVERIFY(f);
        QVERIFY(choisir(*f, 'K'));
        QCOMPARE(f->Q->RecordCount(), 1);
        QVERIFY(!f->findChild<QPushButton*>("NouvelleLigne")->isVisible());
        QString texte;
        repondre(QMessageBox::StandardButton(answer), &texte);
        try {
            f->Q->Edit();
            f->Q->FieldByName("Date_Cloture")->setValue(QDateTime(QDate(2025, 6, 30), QTime(0, 0)));
            f->Q->Post();
        } catch (const EAbort&) {
        }
        QVERIFY2(texte.contains(message), qPrintable(texte));
        const QVariant d = m_db->conn().scalar("SELECT date_cloture FROM compta_cloture WHERE id = 1");
        QCOMPARE(!d.isNull(), stored);
        if (stored) QCOMPARE(d.toDateTime().date(), QDate(2025, 6, 30));
        QVERIFY(!f->Q->isEditing());
    }

    void printedStatement() {
        m_db->conn().exec(
            "INSERT INTO compta_od (date_piece, piece, compte, libelle, debit, credit) VALUES "
            "('2025-03-01', 'OD', '658', 'Frais', 100, 0), ('2025-03-01', 'OD', '53', 'Caisse', 0, 100)");
        auto f = ouvrir();
        QVERIFY(f);
        QVERIFY(choisir(*f, 'B'));
        QVERIFY(f->Q->RecordCount() >= 2);
        const QString fic = m_dir.filePath("balance.pdf");
        QVERIFY(f->ExporterPDF(fic) > 0);
        QVERIFY2(ComptaReportErrors.isEmpty(), qPrintable(ComptaReportErrors));
        const QString t = pdfText(fic);
        QVERIFY2(t.contains("BALANCE GÉNÉRALE"), qPrintable(t));
        QVERIFY(t.contains("Période du 01/01/2025 au 31/12/2025"));
        QVERIFY(t.contains("658"));
        QVERIFY(t.contains("Total"));
        QVERIFY(t.contains("ZOLI KORVEL"));
        // The grid still shows the statement.
        QCOMPARE(f->G1->dataset(), f->Q);
        QVERIFY(choisir(*f, 'G'));
        QVERIFY(f->ExporterPDF(m_dir.filePath("grand_livre.pdf")) > 0);
        QVERIFY(pdfText(m_dir.filePath("grand_livre.pdf")).contains("Total du compte"));
    }
};

KORVEL_TEST_MAIN(TestComptaGenerale)
#include "tst_compta_generale.moc"
