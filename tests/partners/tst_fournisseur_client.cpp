// The partner list against the real server: each partner's balance netted with its
// counterpart and the footer over what is shown, the side taken from the tab,
// linking through the picker and unlinking, deletion with what goes with a
// partner, the SMS reminders and their templates, and the screenshots.
#include "catalogue/Module.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "partners/Module.h"
#include "partners/U_Fournisseur_Client.h"
#include "partners/U_Fournisseur_Client_Liste.h"
#include "partners/U_Recherche_Fournisseur_Client.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabArea.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/FakeSmsSender.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using korvel::data::Data1;
using korvel::partners::TF_Fournisseur_Client;

namespace {

// Answers every box: Yes to a question, OK to a message; keeps the last text.
class Answerer : public QObject {
public:
    Answerer() {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QMessageBox* box = ui::shownMessageBox()) {
                ++count;
                text = ui::messageText(box);
                if (!ui::answerMessageBox(box, QMessageBox::Yes)) ui::answerMessageBox(box, QMessageBox::Ok);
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

class TestFournisseurClient : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    db::Connection& c() { return m_db->conn(); }

    std::unique_ptr<TF_Fournisseur_Client> open(const QString& side) {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Fournisseur_Client"));
        auto* f = qobject_cast<TF_Fournisseur_Client*>(w.get());
        if (!f) return nullptr;
        w.release();
        f->F_C = side;
        ui::FinishForm(f);
        f->resize(1300, 500);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        if (!attendre(f)) return nullptr;
        return std::unique_ptr<TF_Fournisseur_Client>(f);
    }
    static bool attendre(TF_Fournisseur_Client* f) {
        return QTest::qWaitFor(
            [f] { return f->Fournisseur_Client->Active() && !f->Fournisseur_Client->isExecuting(); }, 5000);
    }
    // The "Crédit" shown for a partner code.
    static QString credit(TF_Fournisseur_Client& f, int code) {
        for (int i = 0; i < f.G_Four_Cli->shownRowCount(); ++i) {
            const int r = f.G_Four_Cli->datasetRowOfShown(i);
            if (f.G_Four_Cli->cellText(r, "G_Four_CliCode") == QString::number(code))
                return Money::fromVariant(
                           f.Fournisseur_Client->valueAt(
                               r, f.Fournisseur_Client->FieldByName("Credit_Resultat")->index()))
                    .toString(2);
        }
        return "absent";
    }
    // The header's net follows its totals (the server keeps it so).
    void document(const QString& side, const QString& op, int code, int net, int paid, int valid = 1) {
        c().exec(
            "INSERT INTO Operation (F_C, Op, Code, Total_Vente, Total_Achat, Versement, Valide, Date_Op) "
            "VALUES (:f, :o, :c, :n, :n, :v, :ok, localtimestamp)",
            {{"f", side}, {"o", op}, {"c", code}, {"n", net}, {"v", paid}, {"ok", valid}});
    }
    void select(TF_Fournisseur_Client& f, int code) {
        QVERIFY(f.Fournisseur_Client->Locate("Code", {code}));
        const int shown = f.G_Four_Cli->shownRowOfDataset(f.Fournisseur_Client->RecNo() - 1);
        QTableView* v = f.G_Four_Cli->view();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                          v->visualRect(v->model()->index(shown, 0)).center());
        QCOMPARE(f.Fournisseur_Client->FieldByName("Code")->AsInteger(), code);
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        catalogue::registerModule();
        partners::registerModule();
        // The senders here are stand-ins or none: the real gateway is tst_send_sms's.
        data::setSmsSenderFactory(nullptr);
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        Data1->Ajouter_Modifier_Client_Fournisseur1 = 1;
        Data1->Afficher_Totaux = true;
        // The templates are each test's own, not the seeded ones.
        c().exec("DELETE FROM Sauvgarde_Grid WHERE Forme = 'Message_SMS'");
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // Opening 100, an invoice of 1000 paid 300, a return of 200 refunded 50: 650.
    // Orders, proformas and unvalidated documents never count; linked to a supplier
    // of 800 the client shows 0 and the supplier 150; the footer sums what shows.
    void creditNettedWithTheCounterpart_data() {
        QTest::addColumn<QVariant>("relation");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("footer");
        QTest::newRow("no counterpart") << QVariant(-1) << "650.00"
                                        << "800.00"
                                        << "650.00";
        QTest::newRow("linked") << QVariant(1) << "0.00"
                                << "150.00"
                                << "0.00";
        QTest::newRow("0 is no link") << QVariant(0) << "650.00"
                                      << "800.00"
                                      << "650.00";
        QTest::newRow("NULL is no link") << QVariant() << "650.00"
                                         << "800.00"
                                         << "650.00";
        QTest::newRow("counterpart gone") << QVariant(9) << "650.00"
                                          << "800.00"
                                          << "650.00";
    }
    void creditNettedWithTheCounterpart() {
        QFETCH(QVariant, relation);
        QFETCH(QString, client);
        QFETCH(QString, supplier);
        QFETCH(QString, footer);
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Solde_Initial, Code_Relation) VALUES "
                 "('C', 1, 'ALI', 100, :r), ('C', 2, 'SANS SOLDE', NULL, -1)",
                 {{"r", relation}});
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Solde_Initial, Code_Relation) VALUES "
                 "('F', 1, 'ALI FOURNISSEUR', 800, :r)",
                 {{"r", relation.isValid() && relation.toInt() == 1 ? QVariant(1) : QVariant(-1)}});
        document("C", "F", 1, 1000, 300);
        document("C", "A", 1, 200, 50);
        document("C", "C", 1, 5000, 0);   // an order
        document("C", "P", 1, 7000, 0);   // a proforma
        document("C", "F", 1, 900, 0, 0); // not validated
        document("C", "F", 2, 40, 10);    // a NULL opening balance counts 0
        auto f = open("C");
        QVERIFY(f);
        QCOMPARE(credit(*f, 1), client);
        QCOMPARE(credit(*f, 2), QString("30.00"));
        QCOMPARE(Money::fromVariant(f->G_Four_Cli->summaryValue("G_Four_CliCredit_Resultat")),
                 Money::fromVariant(footer) + Money::fromInt(30));
        QCOMPARE(f->G_Four_Cli->summaryValue("G_Four_CliCode").toInt(), 3);
        // The same definition as every other balance of the program.
        QCOMPARE(Money::fromVariant(c().scalar("SELECT credit_partenaire('C', 1)")).toString(2),
                 QString("650.00"));
        auto g = open("F");
        QVERIFY(g);
        QCOMPARE(credit(*g, 1), supplier);
        QCOMPARE(g->Banniere->text(), QString("Les Fournisseurs  "));
        QVERIFY(!g->colonne("Bloque")->isVisible());
        QVERIFY(!g->SMS_Credit->isVisible());
    }

    // Balances with tax: a cash invoice counts its VAT and its stamp duty.
    void creditWithTax() {
        c().exec("UPDATE Societe_Parametres SET SOLDE_TTC = 1, Taxe_Tva = 19");
        Data1->Societe_Parametres->Refresh();
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Solde_Initial) VALUES ('C', 1, 'ALI', 0)");
        const int n =
            c().scalar("INSERT INTO Operation (F_C, Op, Code, Total_Vente, Total_Achat, Versement, Valide, "
                       "Mode_Reglement, Date_Op) VALUES ('C', 'F', 1, 10000, 0, 1000, 1, 'Espece', "
                       "localtimestamp) RETURNING Num")
                .toInt();
        const Money ttc =
            Money::fromVariant(c().scalar("SELECT B1.Net_a_payer FROM " + data::Operation_TTC_Design() +
                                              " WHERE B1.F_C = 'C' AND B1.Num = :n",
                                          {{"n", n}}));
        QVERIFY(ttc > Money::fromInt(11900)); // with VAT and stamp duty
        auto f = open("C");
        QVERIFY(f);
        QCOMPARE(credit(*f, 1), (ttc - Money::fromInt(1000)).toString(2));
    }

    // A document written at another workstation: the list reads again without
    // waiting and comes back on the partner it stood on.
    void followsOtherWorkstations() {
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Solde_Initial) VALUES ('C', 1, 'A', 0), "
                 "('C', 2, 'B', 0), ('C', 3, 'C', 0)");
        auto f = open("C");
        QVERIFY(f);
        select(*f, 2);
        document("C", "F", 2, 700, 200);
        f->RefreshFor("operation");
        QVERIFY(f->Fournisseur_Client->isExecuting());
        QVERIFY(attendre(f.get()));
        QCOMPARE(credit(*f, 2), QString("500.00"));
        QCOMPARE(f->Fournisseur_Client->FieldByName("Code")->AsInteger(), 2);
        f->RefreshFor("Article");
        QVERIFY(!f->Fournisseur_Client->isExecuting());
    }

    // The tab's caption gives the side.
    void sideFromTheTab_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("side");
        QTest::newRow("clients") << "Les Clients      C"
                                 << "C";
        QTest::newRow("suppliers") << "Les Fournisseurs F"
                                   << "F";
    }
    void sideFromTheTab() {
        QFETCH(QString, caption);
        QFETCH(QString, side);
        ui::TabArea tabs;
        tabs.resize(900, 500);
        tabs.show();
        QWidget* w = Data1->Afficher("TF_Fournisseur_Client", data::TAffichMode::amPage, &tabs, caption);
        auto* f = qobject_cast<TF_Fournisseur_Client*>(w);
        QVERIFY(f);
        QCOMPARE(f->F_C, side);
        QVERIFY(attendre(f));
        QCOMPARE(f->Fournisseur_Client->ParamByName("F_C1").Value.toString(), side);
    }

    // The link button links through the picker, which offers only partners without a
    // counterpart, and unlinks after a confirmation.
    void linkAndUnlink() {
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Code_Relation) VALUES "
                 "('C', 1, 'ALI', 0), ('F', 4, 'ATLAS', -1), ('F', 5, 'DEJA LIE', 8), ('C', 8, 'AUTRE', 5)");
        auto f = open("C");
        QVERIFY(f);
        select(*f, 1);
        // 0 is no counterpart: the button links.
        QCOMPARE(f->Liaison->text(), QString("Client<-->Fournisseur"));
        QStringList offered;
        test::whenModal([&offered](QWidget* m) {
            auto* p = qobject_cast<partners::TF_Recherche_Fournisseur_Client*>(m);
            if (!p) return;
            QTRY_VERIFY(p->Fournisseur_Client->Active() && !p->Fournisseur_Client->isExecuting());
            for (int i = 0; i < p->Nom1->count(); ++i)
                offered << p->Nom1->itemText(i);
            // A text not in the list is refused and the picker stays.
            test::BoxWatcher box;
            QTest::keyClicks(p->Nom1->lineEdit(), "nobody");
            QTest::mouseClick(p->OK, Qt::LeftButton);
            QCOMPARE(box.text, QString("Choisissez dans la liste."));
            QVERIFY(p->isVisible());
            p->Nom1->setCurrentIndex(0);
            QTest::mouseClick(p->OK, Qt::LeftButton);
        });
        QTest::mouseClick(f->Liaison, Qt::LeftButton);
        QCOMPARE(offered, QStringList{"4  ATLAS"});
        QCOMPARE(
            c().scalar("SELECT Code_Relation FROM Fournisseur_Client WHERE F_C = 'C' AND Code = 1").toInt(),
            4);
        QCOMPARE(
            c().scalar("SELECT Code_Relation FROM Fournisseur_Client WHERE F_C = 'F' AND Code = 4").toInt(),
            1);
        QVERIFY(attendre(f.get()));
        select(*f, 1);
        QCOMPARE(f->Liaison->text(), QString("Enlever La Liaison"));
        Answerer yes;
        QTest::mouseClick(f->Liaison, Qt::LeftButton);
        QCOMPARE(yes.text, QString("Êtes-vous sûr de Vouloir enlever cette Liaison ? "));
        QCOMPARE(
            c().scalar("SELECT count(*) FROM Fournisseur_Client WHERE Code_Relation = -1 AND Code IN (1, 4)")
                .toInt(),
            2);
        // The other linked pair is left alone.
        QCOMPARE(
            c().scalar("SELECT Code_Relation FROM Fournisseur_Client WHERE F_C = 'F' AND Code = 5").toInt(),
            8);
    }

    // Two workstations linking the same supplier: the second is refused.
    void linkTwiceRefused() {
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Code_Relation) VALUES "
                 "('C', 1, 'A', -1), ('C', 2, 'B', -1), ('F', 4, 'ATLAS', -1)");
        partners::TFournisseur_Client_Liste::Lier(c(), "C", 1, 4);
        QVERIFY_THROWS_EXCEPTION(db::DbError, partners::TFournisseur_Client_Liste::Lier(c(), "C", 2, 4));
        QCOMPARE(
            c().scalar("SELECT Code_Relation FROM Fournisseur_Client WHERE F_C = 'C' AND Code = 2").toInt(),
            -1);
    }

    // A partner named by any document stays; one that is not goes with its loyalty
    // card and its visit row, its supplier catalogue by the key.
    void deletion_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("only an order") << "C" << false;
        QTest::newRow("only a proforma") << "P" << false;
        QTest::newRow("no document") << "" << true;
    }
    void deletion() {
        QFETCH(QString, op);
        QFETCH(bool, deleted);
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Jour_Consultation) VALUES ('C', 3, 'ZAKI', "
                 "'Lundi'), ('C', 4, 'RESTE', 'Lundi')");
        c().exec("INSERT INTO Client_Consultation (Code, Contact) VALUES (3, 0), (4, 0)");
        c().exec("INSERT INTO Fidelite_Carte (Code, Num_Carte, Date_Debut) VALUES (3, '2900000003', now()), "
                 "(4, '2900000004', now())");
        if (!op.isEmpty()) document("C", op, 3, 100, 0, 0);
        auto f = open("C");
        QVERIFY(f);
        select(*f, 3);
        Answerer box;
        QTest::mouseClick(f->Supprimer, Qt::LeftButton);
        QCOMPARE(box.count, deleted ? 2 : 1);
        if (!deleted) QCOMPARE(box.text, QString("Utulis?"));
        const QString left =
            c().scalar("SELECT concat((SELECT count(*) FROM Fournisseur_Client WHERE F_C = 'C' "
                       "AND Code = 3), (SELECT count(*) FROM Client_Consultation WHERE Code = 3), "
                       "(SELECT count(*) FROM Fidelite_Carte WHERE Code = 3), "
                       "(SELECT count(*) FROM Fidelite_Carte WHERE Code = 4))")
                .toString();
        QCOMPARE(left, deleted ? QString("0001") : QString("1111"));
    }

    // The reminder goes to clients of 10000 or more with a mobile, the "Credit" template
    // in French then Arabic; a missing template, no sender or a phone not connected
    // stops it with a message.
    void creditReminder() {
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Mobile, Solde_Initial) VALUES "
                 "('C', 1, 'A', '0551', 10000), ('C', 2, 'B', '0552', 9999.99), ('C', 3, 'C', ' ', 20000), "
                 "('C', 4, 'D', '0554', 15000)");
        auto f = open("C");
        QVERIFY(f);
        {
            Answerer box;
            QTest::mouseClick(f->SMS_Credit, Qt::LeftButton);
            QTRY_COMPARE(box.count, 2);
            QCOMPARE(box.text, QString("Le modèle de message « Credit » n'existe pas."));
        }
        c().exec(
            "INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration, Configuration_Dorigine) VALUES "
            "('Message_SMS', 'Credit', 'Payez', 'ادفع'), ('Message_SMS', 'Autre', 'x', 'y')");
        {
            Answerer box;
            QTest::mouseClick(f->SMS_Credit, Qt::LeftButton);
            QTRY_COMPARE(box.count, 2);
            QCOMPARE(box.text, QString("L'envoi de SMS n'est pas configuré."));
        }
        test::FakeSmsSender sms;
        sms.state = "Le Téléphone n'est pas connecté.";
        {
            Answerer box;
            QTest::mouseClick(f->SMS_Credit, Qt::LeftButton);
            QTRY_COMPARE(box.count, 2);
            QCOMPARE(box.text, QString("Le Téléphone n'est pas connecté."));
            QVERIFY(sms.sent.isEmpty());
        }
        sms.state.clear();
        Answerer box;
        QTest::mouseClick(f->SMS_Credit, Qt::LeftButton);
        QTRY_COMPARE(box.count, 2);
        QCOMPARE(box.text, QString("Le message a été envoyé avec succès."));
        QCOMPARE(sms.sent, (QStringList{"0551 Payez", "0551 ادفع", "0554 Payez", "0554 ادفع"}));
    }

    // The greetings send the "Fêtes" template in French then Arabic to every mobile,
    // never another template when it is missing.
    void greetings() {
        test::FakeSmsSender sms;
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Mobile) VALUES "
                 "('C', 1, 'A', '0551'), ('C', 2, 'B', '')");
        c().exec(
            "INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration, Configuration_Dorigine) VALUES "
            "('Message_SMS', 'Autre', 'x', 'y')");
        auto f = open("C");
        QVERIFY(f);
        {
            Answerer box;
            QTest::mouseClick(f->Fetes, Qt::LeftButton);
            QTRY_COMPARE(box.count, 2);
            QCOMPARE(box.text, QString("Le modèle de message « Fêtes » n'existe pas."));
            QVERIFY(sms.sent.isEmpty());
        }
        c().exec(
            "INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration, Configuration_Dorigine) VALUES "
            "('Message_SMS', 'Fêtes', 'Bonne fête', 'عيد سعيد')");
        Answerer box;
        QTest::mouseClick(f->Fetes, Qt::LeftButton);
        QTRY_COMPARE(box.count, 2);
        QCOMPARE(box.text, QString("Le  message a été envoyé avec succès"));
        QCOMPARE(sms.sent, (QStringList{"0551 Bonne fête", "0551 عيد سعيد"}));
        // A phone that is not connected sends nothing.
        sms.state = "Le Téléphone n'est pas connecté.";
        sms.sent.clear();
        const int before = box.count;
        QTest::mouseClick(f->Fetes, Qt::LeftButton);
        QTRY_COMPARE(box.count, before + 2);
        QCOMPARE(box.text, QString("Le Téléphone n'est pas connecté."));
        QVERIFY(sms.sent.isEmpty());
    }

    // The second of three recipients fails: the others are sent, and the message names
    // the one that was not reached instead of saying all went out.
    void smsFailureNamesTheRecipient_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("credit") << "SMS_Credit";
        QTest::newRow("greetings") << "Fetes";
    }
    void smsFailureNamesTheRecipient() {
        QFETCH(QString, button);
        test::FakeSmsSender sms;
        sms.failing = {"0552"};
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Mobile, Solde_Initial) VALUES "
                 "('C', 1, 'A', '0551', 10000), ('C', 2, 'B', '0552', 20000), ('C', 3, 'C', '0553', 30000)");
        c().exec(
            "INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration, Configuration_Dorigine) VALUES "
            "('Message_SMS', 'Credit', 'Payez', 'ادفع'), ('Message_SMS', 'Fêtes', 'Payez', 'ادفع')");
        auto f = open("C");
        QVERIFY(f);
        Answerer box;
        QTest::mouseClick(button == "Fetes" ? f->Fetes : f->SMS_Credit, Qt::LeftButton);
        QTRY_COMPARE(box.count, 2);
        QCOMPARE(box.text, QString("Message non envoyé à 1 destinataire(s) sur 3 :\r\n0552"));
        QCOMPARE(sms.sent, (QStringList{"0551 Payez", "0551 ادفع", "0553 Payez", "0553 ادفع"}));
    }

    // A company's long name and address show whole in the list on a 1366x768 screen, also in
    // the larger bold of a blocked client's row.
    void longNamesShowWhole_data() {
        QTest::addColumn<int>("bloque");
        QTest::newRow("plain") << 0;
        QTest::newRow("blocked, in bold") << 1;
    }
    void longNamesShowWhole() {
        QFETCH(int, bloque);
        const QString nom = "SARL PIECES ATLAS DISTRIBUTION ET SERVICES DU SUD";
        const QString adresse = "ZONE INDUSTRIELLE OUED SMAR, LOT 125, ALGER";
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Adresse, Bloque, Code_Relation, Categorie) "
                 "VALUES ('C', 1, :n, :a, :b, -1, 'Prix_01'), ('C', 2, 'BRAHIM', 'RUE 1', 0, -1, 'Prix_01')",
                 {{"n", nom}, {"a", adresse}, {"b", bloque}});
        auto f = open("C");
        QVERIFY(f);
        f->resize(1366, 768);
        QTableView* v = f->G_Four_Cli->view();
        QVERIFY(f->Fournisseur_Client->Locate("Code", {1}));
        const int row = f->Fournisseur_Client->RecNo() - 1;
        for (const auto& [field, text] : {std::pair{"Nom", nom}, std::pair{"Adresse", adresse}}) {
            QCOMPARE(f->G_Four_Cli->cellText(row, QString("G_Four_Cli") + field), text);
            const int column = f->G_Four_Cli->sourceColumn(field);
            const QVariant font =
                v->model()->index(f->G_Four_Cli->shownRowOfDataset(row), column).data(Qt::FontRole);
            QCOMPARE(font.isValid() && font.value<QFont>().bold(), bloque == 1);
            const QFontMetrics fm = font.isValid() ? QFontMetrics(font.value<QFont>()) : v->fontMetrics();
            const int width = v->horizontalHeader()->sectionSize(column);
            QVERIFY2(width >= fm.horizontalAdvance(text) + 8,
                     qPrintable(QString("%1: %2").arg(field).arg(width)));
        }
        // A short name keeps the designed width.
        QCOMPARE(v->horizontalHeader()->sectionSize(f->G_Four_Cli->sourceColumn("Tel")), 100);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        c().exec(
            "INSERT INTO Fournisseur_Client (F_C, Code, Nom, Adresse, Tel, E_mail, Solde_Initial, Bloque, "
            "Code_Relation, Categorie) VALUES "
            "('C', 1, 'BOUZID', '12 RUE DES ROSES', '041 00 00 00', 'b@exemple.dz', 2500, 0, -1, 'Prix_01'), "
            "('C', 2, 'HADJ', 'CITE 5 JUILLET', '021 11 11 11', '', 0, 1, -1, 'Prix_02'), "
            "('C', 3, 'SARL PIECES ATLAS DISTRIBUTION', 'ZONE INDUSTRIELLE OUED SMAR, LOT 125', '', '', "
            "1200, "
            "0, 1, 'Prix_01'), "
            "('F', 1, 'MERAD FOURNISSEUR', 'RUE 1', '', '', 300, 0, 3, 'Prix_01')");
        document("C", "F", 1, 18000, 5000);
        auto f = open("C");
        QVERIFY(f);
        QCOMPARE(f->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(credit(*f, 1), QString("15500.00"));
        QCOMPARE(credit(*f, 3), QString("900.00"));
        test::screenshot(f.get(), "fournisseur_client_" + lang);
    }
};

KORVEL_TEST_MAIN(TestFournisseurClient)
#include "tst_fournisseur_client.moc"
