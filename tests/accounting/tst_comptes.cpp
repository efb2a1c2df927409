// The account screens driven by key and mouse on the real server: the account list
// with its balances and capital, adding and deleting an account, and the receipts
// and payments window with its validation order, unvalidation and transfer.
#include "accounting/Module.h"
#include "accounting/U_Comptes.h"
#include "accounting/U_Encaissement_decaissement.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Translate.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/EscapeCloses.h"
#include "tests/support/TableLock.h"
#include "tests/support/TestPaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using korvel::accounting::TF_ADD_MODIFIER_COMPTES;
using korvel::accounting::TF_Comptes;
using korvel::accounting::TF_Encaissement_decaissement;
using korvel::data::Data1;

namespace {

template <class F> std::unique_ptr<F> ouvrir(const QString& classe) {
    std::unique_ptr<QWidget> w(ui::createForm(classe));
    auto* f = qobject_cast<F*>(w.get());
    if (!f) return nullptr;
    w.release();
    ui::FinishForm(f);
    f->show();
    if (!QTest::qWaitForWindowExposed(f)) return nullptr;
    return std::unique_ptr<F>(f);
}

QStringList colonne(ui::Grid* g, const QString& col) {
    QStringList l;
    for (int i = 0; i < g->shownRowCount(); ++i)
        l << g->cellText(g->datasetRowOfShown(i), col);
    return l;
}

void cliquerLigne(ui::Grid* g, const QString& col, const QString& texte) {
    const int row = colonne(g, col).indexOf(texte);
    QVERIFY2(row >= 0, qPrintable(texte));
    QTableView* v = g->view();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, 0)).center());
}

void taper(QWidget* w, const QString& texte) {
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    if (auto* c = qobject_cast<QComboBox*>(w)) c->lineEdit()->selectAll();
    QTest::keyClick(w, Qt::Key_Delete);
    if (!texte.isEmpty()) QTest::keyClicks(w, texte);
}

// Answers Yes to a question and OK to a message, keeping what each box showed.
class Reponses : public QObject {
public:
    Reponses() {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QMessageBox* box = ui::shownMessageBox()) {
                ++count;
                text = ui::messageText(box);
                ui::answerMessageBox(box, box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
            }
        });
        m_timer.start();
    }
    int count = 0;
    QString text;

private:
    QTimer m_timer;
};

} // namespace

class TestComptes : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    db::Connection& c() { return m_db->conn(); }

    std::unique_ptr<TF_Comptes> ouvrirComptes() {
        auto f = ouvrir<TF_Comptes>("TF_Comptes");
        if (!f || !QTest::qWaitFor(
                      [&f] {
                          return f->Liste->Active() && !f->Liste->isExecuting() &&
                                 !f->CAPITAL->text().isEmpty() && !f->Credits->Active();
                      },
                      5000))
            return nullptr;
        return f;
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        accounting::registerModule();
        for (const char* n : {"TF_Comptes", "TF_ADD_MODIFIER_COMPTES", "TF_Encaissement_decaissement",
                              "TF_Categorie", "TF_Filter_Encaissement_decaissement"})
            QVERIFY(ui::isFormClassRegistered(n));
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        c().exec("INSERT INTO Comptes (Compte1, Type1, Date_creation, Solde_Initial) VALUES "
                 "('BANQUE', 'Cheque', '2026-01-01', 0), ('CCP', 'Cheque', '2026-01-01', 0)");
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Solde_Initial, Code_Relation) VALUES "
                 "('F', 7, 'Fourn', 300, -1), ('C', 1, 'Client', 100, -1)");
        c().exec("INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op, Versement) VALUES "
                 "('C', 'V', 1, 1, 1, '2026-05-01', 1000)");
        c().exec("UPDATE Operation SET Compte1 = 'BANQUE'");
        c().exec("INSERT INTO Categorie (Categorie, Encaissement) VALUES ('Loyer', 0)");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // The balance is the opening balance plus the movements; CAPITAL is the total of the
    // balances minus the supplier credit less the client credit.
    void listShowsBalancesAndCapital_data() {
        QTest::addColumn<QString>("langue");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void listShowsBalancesAndCapital() {
        QFETCH(QString, langue);
        ui::ChangeLanguage(langue);
        auto f = ouvrirComptes();
        QVERIFY(f);
        QCOMPARE(colonne(f->G_Comptes, "G_ComptesCOMPTE"),
                 (QStringList{"BANQUE", "CAISSE", "CCP", "STOCKS"}));
        QCOMPARE(Money::fromVariant(f->G_Comptes->summaryValue("G_ComptesSolde")), Money::fromInt(1000));
        // Client: 100 - 1000 paid = -900; supplier 300.
        QCOMPARE(f->Credit_Client->text(), QString("-900.00"));
        QCOMPARE(f->Credit_Fournisseur->text(), QString("300.00"));
        QCOMPARE(f->Credit_Difference->text(), QString("1200.00"));
        QCOMPARE(f->CAPITAL->text(), QString("-200.00"));
        test::screenshot(f.get(), "TF_Comptes_" + langue);
    }

    void deleteAccount_data() {
        QTest::addColumn<QString>("compte");
        QTest::addColumn<int>("boites");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("reste");
        QTest::newRow("with movements")
            << "BANQUE" << 2 << "Ce compte a des mouvements : il ne peut pas être supprimé."
            << QStringList{"BANQUE", "CAISSE", "CCP", "STOCKS"};
        QTest::newRow("CAISSE, silently") << "CAISSE" << 1 << "Confirmez la Suppression ?"
                                          << QStringList{"BANQUE", "CAISSE", "CCP", "STOCKS"};
        QTest::newRow("unused") << "CCP" << 1 << "Confirmez la Suppression ?"
                                << QStringList{"BANQUE", "CAISSE", "STOCKS"};
    }
    void deleteAccount() {
        QFETCH(QString, compte);
        QFETCH(int, boites);
        QFETCH(QString, message);
        QFETCH(QStringList, reste);
        auto f = ouvrirComptes();
        QVERIFY(f);
        cliquerLigne(f->G_Comptes, "G_ComptesCOMPTE", compte);
        Reponses boxes;
        QTest::mouseClick(f->Supprimer, Qt::LeftButton);
        QTRY_COMPARE(boxes.count, boites);
        QCOMPARE(boxes.text, message);
        QTRY_VERIFY(!f->Liste->isExecuting());
        QTRY_COMPARE(colonne(f->G_Comptes, "G_ComptesCOMPTE"), reste);
    }

    void addAccount() {
        auto f = ouvrirComptes();
        QVERIFY(f);
        test::whenModal([](QWidget* w) {
            auto* d = qobject_cast<TF_ADD_MODIFIER_COMPTES*>(w);
            QVERIFY(d);
            QTest::keyClicks(d->Compte1, "  CPA ");
            d->Solde_Initial->selectAll();
            QTest::keyClicks(d->Solde_Initial, "250");
            QTest::mouseClick(d->B_OK, Qt::LeftButton);
        });
        QTest::mouseClick(f->Ajoutter, Qt::LeftButton);
        QTRY_COMPARE(colonne(f->G_Comptes, "G_ComptesCOMPTE"),
                     (QStringList{"BANQUE", "CAISSE", "CCP", "CPA", "STOCKS"}));
        QCOMPARE(c().scalar("SELECT Solde_Initial::numeric(9,0)::text FROM Comptes WHERE Compte1 = 'CPA'")
                     .toString(),
                 QString("250"));
    }

    // F1 makes a draft; F12 checks the date, the category, the account and the amount,
    // in this order, one message at a time; F12 on a validated row unvalidates it.
    void validationOrder_data() {
        QTest::addColumn<QString>("langue");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void validationOrder() {
        QFETCH(QString, langue);
        ui::ChangeLanguage(langue);
        auto f = ouvrir<TF_Encaissement_decaissement>("TF_Encaissement_decaissement");
        QVERIFY(f);
        QTest::keyClick(f.get(), Qt::Key_F1);
        QCOMPARE(f->PageControl1->currentIndex(), 1);
        QCOMPARE(c().scalar("SELECT count(*) FROM Encaissement_Decaissement WHERE Valide = 0").toInt(), 1);
        QVERIFY(!f->Date_Op->text().isEmpty());
        for (QWidget* w : {static_cast<QWidget*>(f->Date_Op), static_cast<QWidget*>(f->Categorie),
                           static_cast<QWidget*>(f->Compte1), static_cast<QWidget*>(f->Montant)})
            taper(w, {});
        const QString date = QDateTime(QDate::currentDate(), QTime(8, 30)).toString(f->FormatDate());
        const QList<std::tuple<QWidget*, QString, QString>> etapes{
            {f->Date_Op, date, "Saisie la date"},
            {f->Categorie, "Loyer", "Saisie le Catégorie"},
            {f->Compte1, "BANQUE", "Saisie le Compte"},
            {f->Montant, "120", "Saisie le Montant"}};
        for (const auto& [champ, texte, message] : etapes) {
            test::BoxWatcher boxes;
            QTest::keyClick(f.get(), Qt::Key_F12);
            QTRY_COMPARE(boxes.count, 1);
            QCOMPARE(boxes.text, message);
            QTRY_VERIFY(f->focusWidget() == champ || champ->isAncestorOf(f->focusWidget()));
            QCOMPARE(c().scalar("SELECT Valide FROM Encaissement_Decaissement").toInt(), 0);
            taper(champ, texte);
        }
        QTest::keyClick(f.get(), Qt::Key_F12);
        QCOMPARE(c().scalar("SELECT Encaissement_Decaissement || ' ' || Valide || ' ' || Compte1 FROM "
                            "Encaissement_Decaissement")
                     .toString(),
                 QString("Decaissement 1 BANQUE"));
        if (langue == "FR") QCOMPARE(f->B_Valider->text(), QString("Modifier (F12)"));
        QVERIFY(!f->Panel_Saisie->isEnabled());
        QVERIFY(!f->B_Supprimer->isEnabled());
        QCOMPARE(Money::fromVariant(f->G_Comptes->summaryValue("G_ComptesSolde")), Money::fromInt(880));
        test::screenshot(f.get(), "TF_Encaissement_decaissement_" + langue);
        QTest::keyClick(f.get(), Qt::Key_F12);
        QVERIFY(f->Panel_Saisie->isEnabled());
        QCOMPARE(
            c().scalar(
                   "SELECT string_agg(modification, ',' ORDER BY Num) FROM Encaissement_Decaissement_Histo")
                .toString(),
            QString("Validation,Devalidation"));
        QCOMPARE(colonne(f->G_Histo, "G_Histomodification"), (QStringList{"Devalidation", "Validation"}));
    }

    // Without "Afficher Total" the list takes its movements a page at a time as they are
    // shown and the footer adds up the rows taken, drafts included; checked, it takes them
    // all; "Filter" takes them all too, even when the filter is given up.
    void afficherTotal_data() {
        QTest::addColumn<QString>("langue");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void afficherTotal() {
        QFETCH(QString, langue);
        ui::ChangeLanguage(langue);
        c().exec(
            "INSERT INTO Encaissement_Decaissement (Num, Valide, Categorie, Compte1, Montant, "
            "Encaissement_Decaissement, Date_Op) SELECT i, i % 2, 'Loyer', 'CAISSE', i, CASE WHEN i % 3 = 0 "
            "THEN 'Decaissement' ELSE 'Encaissement' END, current_date + make_interval(secs => i) "
            "FROM generate_series(1, 250) AS i");
        // The footer of the n newest movements.
        const auto attendu = [this](int n) {
            return Money::fromVariant(c().scalar(
                "SELECT sum(CASE WHEN Encaissement_Decaissement = 'Decaissement' THEN -Montant ELSE Montant "
                "END) FROM Encaissement_Decaissement WHERE Num > 250 - :n",
                {{"n", n}}));
        };
        auto f = ouvrir<TF_Encaissement_decaissement>("TF_Encaissement_decaissement");
        QVERIFY(f);
        ui::Grid* g = f->G_Liste;
        const auto total = [g] { return Money::fromVariant(g->summaryValue("G_ListeMontant_ED")); };
        QTRY_VERIFY(f->Encaissement_Decaissement->Active() && !f->Encaissement_Decaissement->isFetching());
        QCOMPARE(f->Encaissement_Decaissement->RecordCount(), 250);
        QVERIFY(!f->CH_Afficher_Total->isChecked());
        QCOMPARE(g->shownRowCount(), TF_Encaissement_decaissement::kPageListe);
        QCOMPARE(total(), attendu(100));
        QVERIFY(total() != attendu(250));

        // Down to the last row taken: the next page comes.
        g->view()->setFocus();
        QTest::keyClick(g->view(), Qt::Key_End, Qt::ControlModifier);
        QTRY_VERIFY(g->shownRowCount() >= 200);
        QCOMPARE(total(), attendu(g->shownRowCount()));
        QCOMPARE(f->Encaissement_Decaissement->RecNo(), 100);

        QTest::mouseClick(f->CH_Afficher_Total, Qt::LeftButton);
        QVERIFY(f->CH_Afficher_Total->isChecked());
        QCOMPARE(g->shownRowCount(), 250);
        QCOMPARE(total(), attendu(250));
        test::screenshot(f.get(), "TF_Encaissement_decaissement_Total_" + langue);

        QTest::mouseClick(f->CH_Afficher_Total, Qt::LeftButton);
        QVERIFY(!f->CH_Afficher_Total->isChecked());
        QVERIFY(g->shownRowCount() < 250);
        QCOMPARE(total(), attendu(g->shownRowCount()));

        // The filter window given up with Escape.
        QTimer fermer;
        connect(&fermer, &QTimer::timeout, [] {
            if (QWidget* d = QApplication::activeModalWidget())
                if (d->objectName() == "F_Filter_Encaissement_decaissement")
                    QTest::keyClick(d, Qt::Key_Escape);
        });
        fermer.start(20);
        QTest::mouseClick(f->B_Filter, Qt::LeftButton);
        fermer.stop();
        QCOMPARE(g->shownRowCount(), 250);
        QCOMPARE(total(), attendu(250));
    }

    // The entry boxes' lists come once the screen is there: held back on the server, the
    // screen shows empty boxes, then the categories, reasons, remarks and accounts.
    void listesSansAttendre() {
        c().exec(
            "INSERT INTO Encaissement_Decaissement (Num, Valide, Categorie, Motif, Observation, Compte1, "
            "Montant, Encaissement_Decaissement, Date_Op) VALUES (1, 1, 'Loyer', 'Loyer de mai', 'Payé', "
            "'CAISSE', 250, 'Decaissement', current_date + time '10:00')");
        auto verrou = std::make_unique<test::TableLock>(m_db->params(), QStringList{"Categorie"});
        auto f = ouvrir<TF_Encaissement_decaissement>("TF_Encaissement_decaissement");
        QVERIFY(f);
        QCOMPARE(f->Categorie->count(), 0);
        QCOMPARE(f->Compte1->count(), 0);
        verrou.reset();
        QTRY_COMPARE(f->Categorie->count(), c().scalar("SELECT count(*) FROM Categorie").toInt());
        QVERIFY(f->Categorie->findText("Loyer") >= 0);
        QCOMPARE(f->Motif->itemText(0), QString("Loyer de mai"));
        QCOMPARE(f->Observation->itemText(0), QString("Payé"));
        QStringList comptes;
        for (int i = 0; i < f->Compte1->count(); ++i)
            comptes << f->Compte1->itemText(i);
        QVERIFY2(comptes.contains("BANQUE") && comptes.contains("CCP") && !comptes.contains("STOCKS"),
                 qPrintable(comptes.join(',')));
        QCOMPARE(f->De_Compte->count(), comptes.size());
        QCOMPARE(f->Vers_Compte->count(), comptes.size());
        QCOMPARE(f->Compte1->currentIndex(), -1);
        QTRY_VERIFY(f->Encaissement_Decaissement->Active() && !f->Encaissement_Decaissement->isExecuting());
        QCOMPARE(f->Encaissement_Decaissement->RecordCount(), 1);
    }

    // "Excel" writes the list as shown, read back by an independent reader: the
    // movement's date a date cell, its signed amount a number.
    void excelDeLaListe() {
        c().exec("INSERT INTO Encaissement_Decaissement (Num, Valide, Categorie, Motif, Compte1, Montant, "
                 "Encaissement_Decaissement, Date_Op) VALUES (1, 1, 'Loyer', 'Loyer de mai', 'CAISSE', 250, "
                 "'Decaissement', current_date + time '10:00')");
        const QString fichier = QDir(os::dataFolder("captures")).filePath("Encaissement_Decaissement.xlsx");
        QFile::remove(fichier);
        auto f = ouvrir<TF_Encaissement_decaissement>("TF_Encaissement_decaissement");
        QVERIFY(f);
        QTRY_VERIFY(f->Encaissement_Decaissement->Active() && !f->Encaissement_Decaissement->isFetching());
        QVERIFY(f->B_Excel->isVisible());
        QCOMPARE(f->B_Excel->text(), QString("Excel"));
        QTest::mouseClick(f->B_Excel, Qt::LeftButton);
        QVERIFY(QFile::exists(fichier));
        QProcess p;
        p.start("python3", {test::sourcePath(QStringLiteral("tests/printing/lire_xlsx.py")), fichier});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QCOMPARE(o["sheet"].toString(), QString("Encaissement_Decaissement"));
        const QJsonObject cells = o["cells"].toObject();
        QStringList entetes;
        for (int i = 0; i < 12; ++i)
            entetes << cells[QString(QChar('A' + i)) + "1"].toObject()["v"].toString();
        QCOMPARE(entetes.first(), QString("Date"));
        const int motif = entetes.indexOf("Motif"), montant = entetes.indexOf("Montant ED");
        QVERIFY(motif >= 0 && montant >= 0);
        const auto cell = [&](int col) { return cells[QString(QChar('A' + col)) + "2"].toObject(); };
        QCOMPARE(cell(motif)["v"].toString(), QString("Loyer de mai"));
        QCOMPARE(cell(montant)["v"].toString().toDouble(), -250.0);
        QVERIFY(cell(montant)["t"].isNull());
        // The date is a serial number, not a text.
        QVERIFY(cell(0)["t"].isNull());
        QVERIFY(cell(0)["v"].toString().toDouble() > 40000);
        QVERIFY(!cells.contains("A3"));
    }

    // The keys the shortcut list gives the cash movements, pressed from a field of the
    // page they are meant for: F1 starts a movement, F12 validates only on the entry page.
    void shortcutListKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("valides");
        QTest::newRow("F1 liste") << int(Qt::Key_F1) << 0 << 1 << 0;
        QTest::newRow("F1 saisie") << int(Qt::Key_F1) << 1 << 2 << 0;
        QTest::newRow("F12 saisie") << int(Qt::Key_F12) << 1 << 1 << 1;
        QTest::newRow("F12 liste") << int(Qt::Key_F12) << 0 << 1 << 0;
    }
    void shortcutListKeys() {
        QFETCH(int, key);
        QFETCH(int, page);
        auto f = ouvrir<TF_Encaissement_decaissement>("TF_Encaissement_decaissement");
        QVERIFY(f);
        if (page == 1 || key == Qt::Key_F12) {
            // A movement in hand, its fields filled.
            QTest::mouseClick(f->B_Nouveau, Qt::LeftButton);
            QCOMPARE(f->PageControl1->currentIndex(), 1);
            taper(f->Categorie, "Loyer");
            taper(f->Compte1, "BANQUE");
            taper(f->Montant, "120");
        }
        f->PageControl1->setCurrentIndex(page);
        QWidget* champ = page == 0 ? static_cast<QWidget*>(f->G_Liste->view()) : f->Montant;
        champ->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(champ->hasFocus());
        test::BoxWatcher boxes;
        QTest::keyClick(champ, Qt::Key(key));
        QCOMPARE(boxes.count, 0);
        QTEST(c().scalar("SELECT count(*) FROM Encaissement_Decaissement").toInt(), "rows");
        QTEST(c().scalar("SELECT count(*) FROM Encaissement_Decaissement WHERE Valide = 1").toInt(),
              "valides");
        if (key == Qt::Key_F1) QCOMPARE(f->PageControl1->currentIndex(), 1);
    }

    // The other windows close on Escape, from wherever the focus stands in them.
    void escapeClosesTheOtherWindows_data() {
        QTest::addColumn<QString>("classe");
        for (const char* n : {"TF_Comptes", "TF_ADD_MODIFIER_COMPTES", "TF_Encaissement_decaissement",
                              "TF_Categorie", "TF_Filter_Encaissement_decaissement"})
            QTest::newRow(n) << QString(n);
    }
    void escapeClosesTheOtherWindows() {
        QFETCH(QString, classe);
        QVERIFY(test::escapeCloses(classe));
    }

    void transferFromTheWindow() {
        auto f = ouvrir<TF_Encaissement_decaissement>("TF_Encaissement_decaissement");
        QVERIFY(f);
        f->PageControl1->setCurrentIndex(2);
        // The accounts and their balances come once the window is there.
        QTRY_VERIFY(f->De_Compte->count() > 0 && f->Comptes_Liste->Active() &&
                    !f->Comptes_Liste->isExecuting());
        f->De_Compte->setCurrentText("BANQUE");
        QCOMPARE(f->Solde_De->text(), QString("1000.00"));
        f->Vers_Compte->setCurrentText("CAISSE");
        taper(f->T_Montant, "400");
        Reponses boxes;
        QTest::mouseClick(f->B_Transfert, Qt::LeftButton);
        QTRY_COMPARE(boxes.count, 2);
        QCOMPARE(boxes.text, QString("Transfert Terminer."));
        QCOMPARE(f->T_Montant->text(), QString("0"));
        QCOMPARE(
            c().scalar("SELECT string_agg(Compte1 || ' ' || Montant::numeric(9,0), ',' ORDER BY Num) FROM "
                       "Encaissement_Decaissement")
                .toString(),
            QString("BANQUE 400,CAISSE 400"));
        f->De_Compte->setCurrentText("BANQUE");
        QCOMPARE(f->Solde_De->text(), QString("600.00"));
    }
};

KORVEL_TEST_MAIN(TestComptes)
#include "tst_comptes.moc"
