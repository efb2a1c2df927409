// Profit sharing on the real server: periods cut at the capital movements (one per
// day whatever the number of shareholders), the profit and the expenses of each
// period, the shares up to "Date Versement", periods without capital, the refusal to
// delete a shareholder who still has movements, and two computations at once.
#include "data/Module.h"
#include "data/U_Data1.h"
#include "partners/Module.h"
#include "partners/U_Actionner.h"
#include "partners/U_Actionner_Calcul.h"
#include "partners/U_Client_Actinner.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <thread>

using namespace korvel;
using korvel::partners::TActionner_Calcul;

namespace {

QDate jour(int offset) {
    return QDate::currentDate().addDays(offset);
}

void mouvement(db::Connection& c, const QString& nom, const QDate& d, int entree, int sortie = 0) {
    c.exec("INSERT INTO Client_Actionnaire_Etat (NOM_PRENOM, Date_Operation, Entree, Sortie, Montant) "
           "VALUES (:n, :d, :e, :s, :m)",
           {{"n", nom}, {"d", d}, {"e", entree}, {"s", sortie}, {"m", entree - sortie}});
}

Money benefice(db::Connection& c, const QString& nom, const QDate& d) {
    return Money::fromVariant(
        c.scalar("SELECT Benefice FROM Client_Actionnaire_Etat WHERE NOM_PRENOM = :n AND Date_Operation = :d",
                 {{"n", nom}, {"d", d}}));
}

void facture(db::Connection& c, int num, const QDateTime& d, int benefice, int net) {
    // The header's net and margin follow from its totals.
    c.exec("INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op, Total_Vente, Total_Achat, Versement) "
           "VALUES ('C', 'F', :n, 0, 1, :d, :net::numeric, :net::numeric - :b::numeric, 0)",
           {{"n", num}, {"d", d}, {"b", benefice}, {"net", net}});
}

} // namespace

class TestActionner : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    db::Connection& c() { return m_db->conn(); }

    template <class F> std::unique_ptr<F> ouvrir(const char* classe) {
        test::useClusterForProgramLogin();
        if (!data::Data1) data::Data1 = new data::TData1(qApp);
        if (!data::Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name())) return nullptr;
        std::unique_ptr<QWidget> w(ui::createForm(classe));
        auto* f = qobject_cast<F*>(w.get());
        if (!f) return nullptr;
        w.release();
        ui::FinishForm(f);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        return std::unique_ptr<F>(f);
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        partners::registerModule();
        QVERIFY(ui::isFormClassRegistered("TF_Actionner"));
        QVERIFY(ui::isFormClassRegistered("TF_Client_Actinner"));
    }
    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        c().exec("INSERT INTO Client_Actionnaire (NOM_PRENOM, Taux) VALUES ('ALI', 100), ('BRAHIM', 100), "
                 "('SANS', 0)");
    }
    void cleanup() {
        if (data::Data1) data::Data1->C1.close();
        m_db.reset();
    }

    // Two shareholders bringing capital on one day make one boundary: three movements
    // on two days give two periods, the last one ending today.
    void twoShareholdersOneDayOneBoundary() {
        mouvement(c(), "ALI", jour(-40), 1000);
        mouvement(c(), "BRAHIM", jour(-40), 1000);
        mouvement(c(), "ALI", jour(-10), 500);
        QCOMPARE(TActionner_Calcul::Calculer(c(), jour(0)), 2);
        const db::Result r = c().exec("SELECT Num, Debut, Fin, Capital FROM Actinner_Table ORDER BY Num");
        QCOMPARE(r.rowCount(), 2);
        QCOMPARE(r.value(0, 1).toDate(), jour(-40));
        QCOMPARE(r.value(0, 2).toDate(), jour(-11));
        QCOMPARE(Money::fromVariant(r.value(0, 3)), Money::fromInt(2000));
        QCOMPARE(r.value(1, 1).toDate(), jour(-10));
        QCOMPARE(r.value(1, 2).toDate(), jour(0));
        QCOMPARE(Money::fromVariant(r.value(1, 3)), Money::fromInt(2500));
    }

    // Each period's profit is the cumulative profit differenced: a document dated on
    // a period's last day after midnight falls in the next period; expenses are the
    // category "Frais" exactly, drafts included; today's documents after midnight
    // count in no period.
    void periodProfitAndExpenses() {
        mouvement(c(), "ALI", jour(-40), 1000);
        mouvement(c(), "BRAHIM", jour(-10), 1000);
        facture(c(), 1, QDateTime(jour(-30), QTime(0, 0)), 300, 3000);
        facture(c(), 2, QDateTime(jour(-11), QTime(10, 0)), 70, 700); // last day of period 1, after midnight
        facture(c(), 3, QDateTime(jour(0), QTime(0, 0).addSecs(1)), 999, 9990);
        c().exec("INSERT INTO Encaissement_Decaissement (Num, Valide, Categorie, Montant, Date_Op) VALUES "
                 "(1, 1, 'Frais', 50, :d1), (2, 0, 'Frais', 10, :d1), (3, 1, 'Frais divers', 20, :d1), "
                 "(4, 1, 'frais', 5, :d1)",
                 {{"d1", QDateTime(jour(-20), QTime(0, 0))}});
        TActionner_Calcul::Calculer(c(), jour(0));
        const db::Result r =
            c().exec("SELECT Ben, Frais, BEN_Net, Net_a_payer, BEN_Total, Capital_Depart, Taux "
                     "FROM Actinner_Table ORDER BY Num");
        QCOMPARE(r.rowCount(), 2);
        QCOMPARE(Money::fromVariant(r.value(0, 0)), Money::fromInt(300));
        QCOMPARE(Money::fromVariant(r.value(0, 1)), Money::fromInt(60));
        QCOMPARE(Money::fromVariant(r.value(0, 2)), Money::fromInt(240));
        QCOMPARE(Money::fromVariant(r.value(0, 3)), Money::fromInt(3000));
        QCOMPARE(Money::fromVariant(r.value(0, 6)), Money::fromInt(24)); // 240 x 100 / 1000
        QCOMPARE(Money::fromVariant(r.value(1, 0)), Money::fromInt(70));
        QCOMPARE(Money::fromVariant(r.value(1, 3)), Money::fromInt(3700));
        QCOMPARE(Money::fromVariant(r.value(1, 4)), Money::fromInt(310));
        QCOMPARE(Money::fromVariant(r.value(1, 5)), Money::fromInt(2240));
        // The span's profit as "Filtrer" shows it.
        QCOMPARE(TActionner_Calcul::Benefice(c(), jour(-40), jour(-11)), Money::fromInt(300));
    }

    // Shares: a single movement at 100 % takes the whole period's net profit; one dated
    // after "Date Versement" gets 0; a shareholder at 0 % gets 0.
    void shares_data() {
        QTest::addColumn<int>("versement");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<int>("quand");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("single movement, today") << 0 << "ALI" << -40 << "300.0000";
        QTest::newRow("after Date Versement") << -20 << "BRAHIM" << -10 << "0.0000";
        QTest::newRow("rate 0") << 0 << "SANS" << -10 << "0.0000";
    }
    void shares() {
        QFETCH(int, versement);
        QFETCH(QString, nom);
        QFETCH(int, quand);
        QFETCH(QString, attendu);
        mouvement(c(), "ALI", jour(-40), 100);
        mouvement(c(), "BRAHIM", jour(-10), 1000);
        mouvement(c(), "SANS", jour(-10), 1000);
        facture(c(), 1, QDateTime(jour(-30), QTime(0, 0)), 300, 3000);
        TActionner_Calcul::Calculer(c(), jour(versement));
        QCOMPARE(benefice(c(), nom, jour(quand)).toString(4), attendu);
    }

    // A period without capital has a rate of 0 and gives shares of 0: no division error.
    void noCapitalNoDivision() {
        mouvement(c(), "ALI", jour(-40), 100, 100);
        mouvement(c(), "BRAHIM", jour(-20), 500);
        facture(c(), 1, QDateTime(jour(-30), QTime(0, 0)), 300, 3000);
        facture(c(), 2, QDateTime(jour(-5), QTime(0, 0)), 100, 1000);
        TActionner_Calcul::Calculer(c(), jour(0));
        const db::Result r =
            c().exec("SELECT Capital, Taux, Capital_Depart FROM Actinner_Table ORDER BY Num");
        QCOMPARE(Money::fromVariant(r.value(0, 0)), Money());
        QCOMPARE(Money::fromVariant(r.value(0, 1)), Money());
        QCOMPARE(benefice(c(), "ALI", jour(-40)), Money());
        QCOMPARE(c().scalar("SELECT Taux FROM Client_Actionnaire_Etat WHERE NOM_PRENOM = 'ALI'").toString(),
                 QString("0.0000"));
        // The second period starts from 500 plus the first period's profit, reinvested.
        QCOMPARE(Money::fromVariant(r.value(1, 2)), Money::fromInt(800));
        QVERIFY(benefice(c(), "BRAHIM", jour(-20)) > Money());
    }

    void noMovementEmptiesTheTable() {
        c().exec("INSERT INTO Actinner_Table (Num, Debut) VALUES (1, '2020-01-01')");
        QCOMPARE(TActionner_Calcul::Calculer(c(), jour(0)), 0);
        QCOMPARE(c().scalar("SELECT count(*) FROM Actinner_Table").toInt(), 0);
    }

    // A shareholder keeps his movements: deleting him is refused until they are gone.
    void deleteShareholderWithMovementsRefused() {
        mouvement(c(), "ALI", jour(-40), 1000);
        try {
            c().exec("DELETE FROM Client_Actionnaire WHERE NOM_PRENOM = 'ALI'");
            QFAIL("deleted");
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), 50075);
        }
        QCOMPARE(c().scalar("SELECT count(*) FROM Client_Actionnaire_Etat").toInt(), 1);
        c().exec("DELETE FROM Client_Actionnaire_Etat WHERE NOM_PRENOM = 'ALI'");
        c().exec("DELETE FROM Client_Actionnaire WHERE NOM_PRENOM = 'ALI'");
        QCOMPARE(c().scalar("SELECT count(*) FROM Client_Actionnaire WHERE NOM_PRENOM = 'ALI'").toInt(), 0);
    }

    // Four workstations computing at once each rebuild the whole table in turn: no
    // duplicate period, no error, the same result.
    void concurrentComputations() {
        for (int i = 0; i < 6; ++i)
            mouvement(c(), i % 2 ? "ALI" : "BRAHIM", jour(-60 + 10 * i), 100 + i);
        facture(c(), 1, QDateTime(jour(-30), QTime(0, 0)), 300, 3000);
        std::vector<std::thread> t;
        std::atomic<int> erreurs{0};
        const db::ConnectionParams p = m_db->params();
        for (int i = 0; i < 4; ++i)
            t.emplace_back([p, &erreurs] {
                try {
                    db::Connection x;
                    x.open(p);
                    for (int k = 0; k < 3; ++k)
                        TActionner_Calcul::Calculer(x, QDate::currentDate());
                } catch (...) {
                    ++erreurs;
                }
            });
        for (auto& th : t)
            th.join();
        QCOMPARE(erreurs.load(), 0);
        QCOMPARE(c().scalar("SELECT count(*) FROM Actinner_Table").toInt(), 6);
        QCOMPARE(c().scalar("SELECT count(DISTINCT Debut) FROM Actinner_Table").toInt(), 6);
    }

    // The shareholders window: a new shareholder starts at 50 %, a movement's amount is
    // what came in less what went out and shows in the shareholder's sum; a second
    // movement on the same day is refused and nothing is left half written; deleting a
    // shareholder who still has movements is refused.
    void shareholdersWindow() {
        auto f = ouvrir<partners::TF_Client_Actinner>("TF_Client_Actinner");
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("Client Actionnaire"));
        QTRY_VERIFY(f->Client_Actionnaire->Active() && !f->Client_Actionnaire->isExecuting());
        QCOMPARE(f->Client_Actionnaire->RecordCount(), 3);
        double tauxPropose = -1;
        f->executer = [&tauxPropose](QDialog* d) {
            auto* m = qobject_cast<partners::TF_Client_Actinner_Modifier*>(d);
            if (!m) return int(QDialog::Rejected);
            tauxPropose = m->Taux->value();
            m->show();
            QTest::keyClicks(m->NOM_PRENOM, "KARIM");
            QTest::mouseClick(m->Valider, Qt::LeftButton);
            return m->result();
        };
        QTest::mouseClick(f->B_Ajouter, Qt::LeftButton);
        QCOMPARE(tauxPropose, 50.0);
        QCOMPARE(c().scalar("SELECT Taux FROM Client_Actionnaire WHERE NOM_PRENOM = 'KARIM'").toString(),
                 QString("50.0000"));
        QVERIFY(f->Client_Actionnaire->Locate("NOM_PRENOM", {"KARIM"}));
        const QDate jourMvt(2026, 2, 3);
        f->executer = [jourMvt](QDialog* d) {
            auto* m = qobject_cast<partners::TF_Client_Actinner_Etat_Modifier*>(d);
            if (!m) return int(QDialog::Rejected);
            m->show();
            m->Date_Operation->setDate(jourMvt);
            m->Entree->setValue(1000);
            m->Sortie->setValue(250);
            QTest::mouseClick(m->Valider, Qt::LeftButton);
            return m->result();
        };
        QTest::mouseClick(f->B_Ajouter_Etat, Qt::LeftButton);
        QCOMPARE(
            c().scalar("SELECT Montant FROM Client_Actionnaire_Etat WHERE NOM_PRENOM = 'KARIM'").toString(),
            QString("750.0000"));
        QTRY_COMPARE(f->Client_Actionnaire->FieldByName("Montant")->AsMoney(), Money::fromInt(750));
        QCOMPARE(f->Client_Actionnaire->FieldByName("NOM_PRENOM")->AsString(), QString("KARIM"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, f->B_Ajouter_EtatClick());
        QVERIFY(!f->Client_Actionnaire_Etat->isEditing());
        QCOMPARE(
            c().scalar("SELECT count(*) FROM Client_Actionnaire_Etat WHERE NOM_PRENOM = 'KARIM'").toInt(), 1);
        test::BoxWatcher oui(QMessageBox::Yes);
        try {
            f->B_SupprimerClick();
            QFAIL("deleted");
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), 50075);
        }
        QCOMPARE(oui.text, QString("Confirmez la Suppression ?"));
        QCOMPARE(c().scalar("SELECT count(*) FROM Client_Actionnaire WHERE NOM_PRENOM = 'KARIM'").toInt(), 1);
        test::screenshot(f.get(), "TF_Client_Actinner_FR");
    }

    // "Calcul" computes under the loading window and shows the periods; "Filtrer" the
    // profit of the span.
    void computeFromTheWindow() {
        mouvement(c(), "ALI", jour(-40), 1000);
        mouvement(c(), "BRAHIM", jour(-10), 1000);
        facture(c(), 1, QDateTime(jour(-30), QTime(0, 0)), 300, 3000);
        auto f = ouvrir<partners::TF_Actionner>("TF_Actionner");
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("Actionnaires"));
        QTRY_VERIFY(f->Etat->Active());
        QCOMPARE(f->Actinner_Table->RecordCount(), 0);
        QTest::mouseClick(f->Calcul, Qt::LeftButton);
        QTRY_COMPARE(f->Actinner_Table->RecordCount(), 2);
        QCOMPARE(f->G_Table->dataset(), f->Actinner_Table);
        QCOMPARE(f->G_Table->shownRowCount(), 2);
        QCOMPARE(Money::fromVariant(f->G_Table->summaryValue("G_TableBEN_Net")), Money::fromInt(300));
        f->D1->setDate(jour(-40));
        f->D2->setDate(jour(-11));
        QTest::mouseClick(f->Filtrer, Qt::LeftButton);
        QCOMPARE(f->Benefice->text(), QString("300.00"));
        test::screenshot(f.get(), "TF_Actionner_FR");
    }
};

KORVEL_TEST_MAIN(TestActionner)
#include "tst_actionner.moc"
