// The credit follow-up on the real server: a partner's balance netted with its
// counterpart, the two overdue tabs and their edges (exactly N days, blocked clients,
// no document at all), the reminder's recipients, the pivot with its totals, and the
// overdue list window with its credit note written at once.
#include "data/Module.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "partners/Module.h"
#include "partners/U_Client_Retard_Credit.h"
#include "partners/U_Credit.h"
#include "partners/U_Credit_Requetes.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/FakeSmsSender.h"

#include "partners/U_Fournisseur_Client_Liste.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using namespace korvel;
using korvel::data::Data1;
using korvel::partners::TCredit_Pivot;
using korvel::partners::TCredit_Requetes;

namespace {

void partenaire(db::Connection& c, const QString& fc, int code, const QString& nom, const QVariant& solde,
                int relation = -1, int bloque = 0, const QString& mobile = {}) {
    c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Solde_Initial, Code_Relation, Bloque, Mobile) "
           "VALUES (:f, :c, :n, :s, :r, :b, :m)",
           {{"f", fc}, {"c", code}, {"n", nom}, {"s", solde}, {"r", relation}, {"b", bloque}, {"m", mobile}});
}

void document(db::Connection& c, const QString& fc, const QString& op, int num, int code, int net,
              int versement, int joursAvant = 5, int valide = 1) {
    // The header's net follows from its total on its side.
    c.exec(
        "INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op, Total_Vente, Total_Achat, Versement) "
        "VALUES (:f::citext, :o, :n, :c, :v, (current_date - :j::integer)::timestamp + interval '10 hours', "
        "CASE WHEN :f::text = 'C' THEN :net::numeric ELSE 0 END, CASE WHEN :f::text = 'F' THEN :net::numeric "
        "ELSE 0 END, :vers)",
        {{"f", fc},
         {"o", op},
         {"n", num},
         {"c", code},
         {"v", valide},
         {"j", joursAvant},
         {"net", net},
         {"vers", versement}});
}

Money credit(db::Connection& c, const QString& fc, int code) {
    return Money::fromVariant(c.scalar("SELECT credit_resultat(:f, :c)", {{"f", fc}, {"c", code}}));
}

QStringList noms(db::Connection& c, const QString& sql, const db::Params& p = {}) {
    const db::Result r = c.exec(sql, p);
    QStringList l;
    const int col = r.columnIndex("nom");
    for (int i = 0; i < r.rowCount(); ++i)
        l << r.value(i, col).toString();
    return l;
}

// Answers every box, Yes when it asks, and keeps the texts.
class Reponses : public QObject {
public:
    Reponses() {
        connect(&m_t, &QTimer::timeout, this, [this] {
            if (QMessageBox* b = ui::shownMessageBox()) {
                textes << ui::messageText(b);
                if (!ui::answerMessageBox(b, QMessageBox::Yes)) ui::answerMessageBox(b, QMessageBox::Ok);
            }
        });
        m_t.start(10);
    }
    QStringList textes;

private:
    QTimer m_t;
};

} // namespace

class TestCredit : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    db::Connection& c() { return m_db->conn(); }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        partners::registerModule();
        // The senders here are stand-ins or none: the real gateway is tst_send_sms's.
        data::setSmsSenderFactory(nullptr);
    }
    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        // The templates are each test's own, not the seeded ones.
        m_db->conn().exec("DELETE FROM Sauvgarde_Grid WHERE Forme = 'Message_SMS'");
    }
    void cleanup() {
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // 100 + (1000 - 300) - (200 - 50) = 650; linked to a supplier of 800, the client
    // shows 0 and the supplier 150. A NULL opening balance counts 0.
    void balanceAndCounterpart_data() {
        QTest::addColumn<int>("fournisseur");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("frs");
        QTest::newRow("no counterpart") << 0 << "650.0000"
                                        << "800.0000";
        QTest::newRow("counterpart owed more") << 1 << "0.0000"
                                               << "150.0000";
    }
    void balanceAndCounterpart() {
        QFETCH(int, fournisseur);
        QFETCH(QString, client);
        QFETCH(QString, frs);
        partenaire(c(), "C", 1, "CLIENT", 100, fournisseur ? 7 : -1);
        partenaire(c(), "F", 7, "FRS", 800, fournisseur ? 1 : -1);
        document(c(), "C", "F", 1, 1, 1000, 300);
        document(c(), "C", "A", 1, 1, 200, 50);
        document(c(), "C", "C", 1, 1, 5000, 0);       // orders never count
        document(c(), "C", "F", 2, 1, 9000, 0, 5, 0); // nor drafts
        QCOMPARE(credit(c(), "C", 1).toString(4), client);
        QCOMPARE(credit(c(), "F", 7).toString(4), frs);
        QCOMPARE(Money::fromVariant(c().scalar("SELECT credit_partenaire('C', 1)")).toString(4),
                 QString("650.0000"));
    }

    // A counterpart that no longer exists is no link: every list shows the client's own debt.
    void vanishedCounterpartShowsTheDebt_data() {
        QTest::addColumn<QString>("liste");
        QTest::newRow("function") << "fonction";
        QTest::newRow("credit pivot") << "pivot";
        QTest::newRow("follow-up") << "suivi";
        QTest::newRow("follow-up with tax") << "suivi ttc";
        QTest::newRow("partner list") << "partenaires";
    }
    void vanishedCounterpartShowsTheDebt() {
        QFETCH(QString, liste);
        c().exec("UPDATE Societe_Parametres SET Nbr_Jours_Credit = 10, Taxe_Tva = 0");
        partenaire(c(), "C", 4, "ORPHELIN", 100, 99); // supplier 99 was deleted
        document(c(), "C", "F", 1, 4, 700, 0, 20);
        c().exec("UPDATE Operation SET Mode_Reglement = 'Cheque'");
        Money vu;
        if (liste == "fonction") {
            vu = credit(c(), "C", 4);
        } else {
            QString sql;
            db::Params p;
            if (liste == "pivot") sql = TCredit_Requetes::SqlCredit();
            if (liste == "suivi") sql = TCredit_Requetes::SqlAvecCredit(), p = {{"F_C1", "C"}};
            if (liste == "suivi ttc")
                sql = TCredit_Requetes::SqlAvecCredit(data::Operation_TTC_Design()), p = {{"F_C1", "C"}};
            if (liste == "partenaires")
                sql = partners::TFournisseur_Client_Liste::SqlListe(), p = {{"F_C1", "C"}, {"F_C2", "F"}};
            const db::Result r = c().exec(sql, p);
            int ligne = -1;
            for (int i = 0; i < r.rowCount(); ++i)
                if (r.value(i, r.columnIndex("nom")).toString() == "ORPHELIN") ligne = i;
            QVERIFY2(ligne >= 0, "ORPHELIN is not listed");
            vu = Money::fromVariant(r.value(ligne, r.columnIndex("credit_resultat")));
        }
        QCOMPARE(vu.toString(4), QString("800.0000"));
    }

    void nullOpeningBalanceAndNoLink_data() {
        QTest::addColumn<QVariant>("relation");
        QTest::newRow("NULL") << QVariant();
        QTest::newRow("0") << QVariant(0);
        QTest::newRow("-1") << QVariant(-1);
    }
    // 0 and NULL are no link, even when a partner of code 0 exists on the other side.
    void nullOpeningBalanceAndNoLink() {
        QFETCH(QVariant, relation);
        partenaire(c(), "F", 0, "COMPTOIR F", 5000);
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Code_Relation) VALUES ('C', 3, 'SANS "
                 "SOLDE', :r)",
                 {{"r", relation}});
        document(c(), "C", "F", 1, 3, 500, 0);
        QCOMPARE(credit(c(), "C", 3).toString(4), QString("500.0000"));
        QVERIFY(c().scalar("SELECT credit_relation('C', 3)").isNull());
    }

    // First tab: more than N days; second tab: at least N days, business of 100000,
    // owing and not blocked. No validated document: on neither tab.
    void overdueTabs_data() {
        QTest::addColumn<int>("jours");
        QTest::addColumn<int>("bloque");
        QTest::addColumn<bool>("premier");
        QTest::addColumn<bool>("second");
        QTest::newRow("exactly N days") << 30 << 0 << false << true;
        QTest::newRow("N + 1 days") << 31 << 0 << true << true;
        QTest::newRow("N - 1 days") << 29 << 0 << false << false;
        QTest::newRow("blocked, N + 1") << 31 << 1 << true << false;
        QTest::newRow("blocked, exactly N") << 30 << 1 << false << false;
    }
    void overdueTabs() {
        QFETCH(int, jours);
        QFETCH(int, bloque);
        QFETCH(bool, premier);
        QFETCH(bool, second);
        c().exec("UPDATE Societe_Parametres SET Nbr_Jours_Credit = 30");
        partenaire(c(), "C", 1, "GROS CLIENT", 0, -1, bloque);
        document(c(), "C", "F", 1, 1, 150000, 10000, jours);
        partenaire(c(), "C", 2, "JAMAIS VENU", 5000);
        const QStringList un = noms(c(), TCredit_Requetes::SqlAvecCredit(), {{"F_C1", "C"}});
        const QStringList deux = noms(c(), TCredit_Requetes::SqlSansCredit());
        QCOMPARE(un.contains("GROS CLIENT"), premier);
        QCOMPARE(deux.contains("GROS CLIENT"), second);
        QVERIFY(!un.contains("JAMAIS VENU"));
        QVERIFY(!deux.contains("JAMAIS VENU"));
    }

    // An advance (negative balance) is on the first tab; a client linked to a supplier
    // owed more shows 0 and is left off.
    void advanceListedLinkedSettledNot() {
        c().exec("UPDATE Societe_Parametres SET Nbr_Jours_Credit = 10");
        partenaire(c(), "C", 1, "AVANCE", 0);
        document(c(), "C", "V", 1, 1, 0, 400, 20);
        partenaire(c(), "C", 2, "LIE", 100, 9);
        partenaire(c(), "F", 9, "FRS LIE", 5000, 2);
        document(c(), "C", "F", 2, 2, 300, 0, 20);
        const QStringList un = noms(c(), TCredit_Requetes::SqlAvecCredit(), {{"F_C1", "C"}});
        QCOMPARE(un, QStringList{"AVANCE"});
    }

    // With balances with tax the lists read the documents with tax: 1000 at 19 % paid
    // by cheque (no stamp) is 1190 owed.
    void balancesWithTax_data() {
        QTest::addColumn<bool>("ttc");
        QTest::addColumn<QString>("credit");
        QTest::newRow("without tax") << false << "1000.0000";
        QTest::newRow("with tax") << true << "1190.0000";
    }
    void balancesWithTax() {
        QFETCH(bool, ttc);
        QFETCH(QString, credit);
        c().exec("UPDATE Societe_Parametres SET Nbr_Jours_Credit = 10, Taxe_Tva = 19");
        partenaire(c(), "C", 1, "TTC", 0);
        document(c(), "C", "F", 1, 1, 1000, 0, 20);
        c().exec("UPDATE Operation SET Mode_Reglement = 'Cheque'");
        const QString t = ttc ? data::Operation_TTC_Design() : QString();
        const db::Result un = c().exec(TCredit_Requetes::SqlAvecCredit(t), {{"F_C1", "C"}});
        QCOMPARE(un.rowCount(), 1);
        QCOMPARE(Money::fromVariant(un.value(0, un.columnIndex("credit_resultat"))).toString(4), credit);
        QCOMPARE(c().exec(TCredit_Requetes::SqlSansCredit(t)).rowCount(), 0);
    }

    // The reminder: without the "Credit" template nothing is sent; with the phone away
    // nothing either; then French and Arabic texts to each owing partner with a mobile.
    void smsReminder() {
        test::FakeSmsSender sms;
        c().exec("UPDATE Societe_Parametres SET Nbr_Jours_Credit = 10");
        c().exec(
            "INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration, Configuration_Dorigine) VALUES "
            "('Message_SMS', 'Fetes', 'Bonne fete', 'عيد سعيد')");
        partenaire(c(), "C", 1, "DOIT", 0, -1, 0, "0551");
        partenaire(c(), "C", 2, "PEU", 0, -1, 0, "0552");
        partenaire(c(), "C", 3, "SANS MOBILE", 0);
        document(c(), "C", "F", 1, 1, 1500, 0, 40);
        document(c(), "C", "F", 2, 2, 999, 0, 40);
        document(c(), "C", "F", 3, 3, 5000, 0, 40);
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        std::unique_ptr<QWidget> w(ui::createForm("TF_Client_Retard_Credit"));
        auto* f = qobject_cast<partners::TF_Client_Retard_Credit*>(w.get());
        QVERIFY(f);
        ui::FinishForm(f);
        f->show();
        QTRY_VERIFY(f->Fournisseur_Client->Active() && !f->Fournisseur_Client->isExecuting() &&
                    f->Fournisseur_Client->RecordCount() == 3);
        {
            Reponses r;
            QTest::mouseClick(f->B_SMS, Qt::LeftButton);
            QCOMPARE(r.textes, (QStringList{"Confirmez L'envoi des Message ?",
                                            "Le modèle de message \"Credit\" est introuvable."}));
        }
        QVERIFY(sms.sent.isEmpty());
        c().exec(
            "INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration, Configuration_Dorigine) VALUES "
            "('Message_SMS', 'Credit', 'Merci de regler', 'يرجى التسديد')");
        sms.state = "Le Téléphone n'est pas connecté.";
        {
            Reponses r;
            QTest::mouseClick(f->B_SMS, Qt::LeftButton);
            QCOMPARE(r.textes.last(), QString("Le Téléphone n'est pas connecté."));
        }
        QVERIFY(sms.sent.isEmpty());
        sms.state.clear();
        {
            Reponses r;
            QTest::mouseClick(f->B_SMS, Qt::LeftButton);
            QCOMPARE(r.textes.last(), QString("Le message a été envoyé avec succès."));
        }
        QCOMPARE(sms.sent, (QStringList{"0551 Merci de regler", "0551 يرجى التسديد"}));
    }

    // The second of three owing partners cannot be reached: the two others get both
    // texts, and the message names the one that failed.
    void smsReminderNamesFailures() {
        test::FakeSmsSender sms;
        sms.failing = {"0552"};
        c().exec("UPDATE Societe_Parametres SET Nbr_Jours_Credit = 10");
        c().exec(
            "INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration, Configuration_Dorigine) VALUES "
            "('Message_SMS', 'Credit', 'Merci de regler', 'يرجى التسديد')");
        for (int i = 1; i <= 3; ++i) {
            partenaire(c(), "C", i, QString("DOIT %1").arg(i), 0, -1, 0, QString("055%1").arg(i));
            document(c(), "C", "F", i, i, 1500, 0, 40);
        }
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        std::unique_ptr<QWidget> w(ui::createForm("TF_Client_Retard_Credit"));
        auto* f = qobject_cast<partners::TF_Client_Retard_Credit*>(w.get());
        QVERIFY(f);
        ui::FinishForm(f);
        f->show();
        QTRY_VERIFY(f->Fournisseur_Client->Active() && !f->Fournisseur_Client->isExecuting() &&
                    f->Fournisseur_Client->RecordCount() == 3);
        Reponses r;
        QTest::mouseClick(f->B_SMS, Qt::LeftButton);
        QCOMPARE(r.textes.last(), QString("Message non envoyé à 1 destinataire(s) sur 3 :\r\n0552"));
        QCOMPARE(sms.sent, (QStringList{"0551 Merci de regler", "0551 يرجى التسديد", "0553 Merci de regler",
                                        "0553 يرجى التسديد"}));
    }

    void smsRecipients_data() {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<int>("credit");
        QTest::addColumn<bool>("envoye");
        QTest::newRow("owing 1000") << "0555" << 1000 << true;
        QTest::newRow("owing 999") << "0555" << 999 << false;
        QTest::newRow("advance") << "0555" << -5000 << false;
        QTest::newRow("no mobile") << "  " << 5000 << false;
    }
    void smsRecipients() {
        QFETCH(QString, mobile);
        QFETCH(int, credit);
        QFETCH(bool, envoye);
        QCOMPARE(TCredit_Requetes::ADestinataire(mobile, Money::fromInt(credit)), envoye);
    }

    // The pivot: a branch per side with the sums of what it shows, a grand total.
    void pivotTotals() {
        partenaire(c(), "C", 1, "CLIENT", 100, 7);
        partenaire(c(), "F", 7, "FRS", 800, 1);
        partenaire(c(), "C", 2, "AUTRE", 40);
        document(c(), "C", "F", 1, 1, 1000, 300);
        document(c(), "C", "A", 1, 1, 200, 50);
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        std::unique_ptr<QWidget> w(ui::createForm("TF_Credit"));
        auto* f = qobject_cast<partners::TF_Credit*>(w.get());
        QVERIFY(f);
        ui::FinishForm(f);
        f->show();
        QTRY_VERIFY(f->Q_Credit->Active() && !f->Q_Credit->isExecuting());
        TCredit_Pivot* p = f->Pivot;
        QCOMPARE(p->rowCount(), 3); // Fournisseur, Client, Total
        QCOMPARE(p->index(0, 0).data().toString(), QString("Fournisseur"));
        QCOMPARE(p->index(1, 0).data().toString(), QString("Client"));
        QCOMPARE(p->rowCount(p->index(1, 0)),
                 c().scalar("SELECT count(*) FROM Fournisseur_Client WHERE F_C = 'C'").toInt());
        QCOMPARE(p->total("Client", TCredit_Pivot::Credit), Money::fromInt(690));
        QCOMPARE(p->total("Client", TCredit_Pivot::Credit_Resultat), Money::fromInt(40));
        QCOMPARE(p->total("Fournisseur", TCredit_Pivot::Credit_Resultat), Money::fromInt(150));
        QCOMPARE(p->index(2, TCredit_Pivot::Credit_Resultat).data().toString(), QString("190.00"));
        test::screenshot(f, "TF_Credit_FR");
    }

    // The overdue window: its side boxes, the footer over the shown rows, and a credit
    // note typed in the grid written at once for that partner.
    void overdueWindow() {
        c().exec("UPDATE Societe_Parametres SET Nbr_Jours_Credit = 10");
        partenaire(c(), "C", 1, "CLIENT UN", 100);
        partenaire(c(), "C", 2, "CLIENT DEUX", 0);
        partenaire(c(), "F", 3, "FRS", 250);
        document(c(), "C", "F", 1, 1, 1000, 300, 40);
        document(c(), "C", "F", 2, 2, 50, 0, 40);
        document(c(), "F", "F", 1, 3, 10, 0, 40);
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        std::unique_ptr<QWidget> w(ui::createForm("TF_Client_Retard_Credit"));
        auto* f = qobject_cast<partners::TF_Client_Retard_Credit*>(w.get());
        QVERIFY(f);
        ui::FinishForm(f);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTRY_VERIFY(f->Fournisseur_Client->Active() && !f->Fournisseur_Client->isExecuting());
        QVERIFY(f->CH_Client->isChecked());
        QCOMPARE(f->Fournisseur_Client->RecordCount(), 2);
        QCOMPARE(
            Money::fromVariant(f->G_Client_Avec_Credit->summaryValue("G_Client_Avec_CreditCredit_Resultat")),
            Money::fromInt(850));
        QVERIFY(f->L_Titre_Avec->text().contains("10"));
        test::screenshot(f, "TF_Client_Retard_Credit_FR");
        QTest::mouseClick(f->CH_Fournisseur, Qt::LeftButton);
        QVERIFY(!f->CH_Client->isChecked());
        QTRY_VERIFY(f->Fournisseur_Client->Active() && !f->Fournisseur_Client->isExecuting() &&
                    f->Fournisseur_Client->RecordCount() == 1);
        QCOMPARE(f->Fournisseur_Client->FieldByName("Nom")->AsString(), QString("FRS"));
        // The note typed in the grid goes to the partner's row at once.
        QTableView* v = f->G_Client_Avec_Credit->view();
        int col = -1;
        for (int i = 0; i < v->model()->columnCount(); ++i)
            if (v->model()->headerData(i, Qt::Horizontal).toString() == "Observation") col = i;
        QVERIFY(col >= 0);
        v->setFocus();
        v->setCurrentIndex(v->model()->index(0, col));
        QTest::keyClick(v, Qt::Key_F2);
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != v);
        QTest::keyClicks(QApplication::focusWidget(), "rappel le 5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // the editor commits on the next round
        QTRY_COMPARE(f->Fournisseur_Client->FieldByName("Observation_Credit")->AsString(),
                     QString("rappel le 5"));
        QCOMPARE(c().scalar("SELECT Observation_Credit FROM Fournisseur_Client WHERE F_C = 'F' AND Code = 3")
                     .toString(),
                 QString("rappel le 5"));
    }
};

KORVEL_TEST_MAIN(TestCredit)
#include "tst_credit.moc"
