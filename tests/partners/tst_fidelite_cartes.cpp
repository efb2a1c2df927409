// The loyalty cards window on the real server: the search with "%" and "_" taken
// as typed, activating a card, the settings and their checks, a new card by keys,
// the printed card and the ribbon's class.
#include "partners/Module.h"
#include "partners/U_Fidelite_Cartes.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportModel.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

using namespace korvel;
using korvel::partners::TF_Fidelite;

class TestFideliteCartes : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDb> m_db;

    db::Connection& c() { return m_db->conn(); }

    static bool attendre(db::Dataset* q) {
        return QTest::qWaitFor([q] { return q->Active() && !q->isExecuting(); }, 5000);
    }
    static QStringList cartes(db::Dataset* q) {
        QStringList l;
        q->First();
        while (!q->Eof()) {
            l << q->FieldByName("Num_Carte")->AsString();
            q->Next();
        }
        return l;
    }

private slots:
    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Mobile) VALUES ('C', 1, 'A_B', '0551'), "
                 "('C', 2, 'AXB', '0552'), ('C', 3, 'Sans carte', '0553')");
        c().exec("INSERT INTO Fidelite_Carte (Code, Num_Carte, Date_Debut) VALUES (1, '2900000001', "
                 "'2020-01-01'), "
                 "(2, '2900000002', '2020-01-01')");
    }
    void cleanup() { m_db.reset(); }

    void registered() {
        partners::registerModule();
        QVERIFY(ui::isFormClassRegistered("TF_Fidelite"));
    }

    void search_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("nothing typed") << "" << QStringList{"2900000001", "2900000002"};
        QTest::newRow("underscore as typed") << "a_b" << QStringList{"2900000001"};
        QTest::newRow("blank as a wildcard") << "a b" << QStringList{"2900000001", "2900000002"};
        QTest::newRow("percent as typed") << "%" << QStringList{};
        QTest::newRow("by mobile") << "0552" << QStringList{"2900000002"};
        QTest::newRow("by card") << "00001" << QStringList{"2900000001"};
    }
    void search() {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        TF_Fidelite f(nullptr, &c());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(attendre(f.Q));
        QTest::keyClicks(f.E_Recherche, typed);
        QVERIFY(attendre(f.Q));
        QCOMPARE(cartes(f.Q), shown);
    }

    void activateKeepsTheCard() {
        TF_Fidelite f(nullptr, &c());
        f.show();
        QVERIFY(attendre(f.Q));
        QVERIFY(f.Q->Locate("Code", {2}));
        QTest::mouseClick(f.B_Activer, Qt::LeftButton);
        QVERIFY(attendre(f.Q));
        QCOMPARE(c().scalar("SELECT Active FROM Fidelite_Carte WHERE Code = 2").toInt(), 0);
        QCOMPARE(f.codeCourant(), 2);
        QCOMPARE(f.Q->FieldByName("Active")->AsString(), QString("Non"));
    }

    // Money received and points spent, the newest first.
    void movements() {
        c().exec("INSERT INTO Operation (F_C, Op, Code, Versement, Valide, Date_Op) VALUES "
                 "('C', 'F', 1, 1250, 1, '2024-01-05')");
        const int avoir =
            c().scalar("INSERT INTO Operation (F_C, Op, Code, Versement, Valide, Date_Op) VALUES "
                       "('C', 'A', 1, 250, 1, '2024-02-05') RETURNING Num")
                .toInt();
        const int open = c().scalar("INSERT INTO Operation (F_C, Op, Code, Total_Vente, Valide, Date_Op) "
                                    "VALUES ('C', 'F', 1, 500, 0, localtimestamp) RETURNING Num")
                             .toInt();
        c().exec("UPDATE Fidelite_Parametres SET Points_Min = 1, Validite_Mois = 0");
        c().exec("SELECT P_Fidelite_Utiliser(:n, 4)", {{"n", open}});
        TF_Fidelite f(nullptr, &c());
        f.show();
        QVERIFY(attendre(f.Q));
        QVERIFY(f.Q->Locate("Code", {1}));
        QStringList rows;
        QString caption;
        test::whenModal([&](QWidget* m) {
            caption = m->windowTitle();
            auto* q = m->findChild<db::Dataset*>("Q_Mouvements");
            if (q && attendre(q))
                for (q->First(); !q->Eof(); q->Next())
                    rows << q->FieldByName("Piece")->AsString() + " " +
                                q->FieldByName("Montant")->AsString() + " " +
                                q->FieldByName("Points")->AsString();
            QTest::keyClick(m, Qt::Key_Escape);
        });
        QTest::mouseClick(f.B_Mouvements, Qt::LeftButton);
        QCOMPARE(caption, QString("Mouvements : A_B"));
        QCOMPARE(rows, (QStringList{QString("Points utilisés (vente n° %1) -4.0000 -4.00").arg(open),
                                    QString("Avoir %1 -250.0000 -2.50").arg(avoir),
                                    "Vente 2024/00001 1250.0000 12.50"}));
    }

    void settings_data() {
        QTest::addColumn<QString>("taux");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("refus"); // the message, empty when saved
        QTest::addColumn<QString>("saved"); // Valeur_Point Points_Min Validite_Mois and the rates
        QTest::newRow("rate unchanged") << "100"
                                        << "50.5"
                                        << ""
                                        << "2.5000 50 6 100.0000";
        QTest::newRow("new rate") << "80"
                                  << "51.5"
                                  << ""
                                  << "2.5000 52 6 100.0000 80.0000";
        QTest::newRow("rate too small") << "0"
                                        << "50"
                                        << "Valeur non valable : 0"
                                        << "1.0000 100 12 100.0000";
        QTest::newRow("not a number") << "abc"
                                      << "50"
                                      << "Valeur non valable : abc"
                                      << "1.0000 100 12 100.0000";
        QTest::newRow("minimum below 1") << "100"
                                         << "0.5"
                                         << "Valeur non valable : 0.5"
                                         << "1.0000 100 12 100.0000";
    }
    void settings() {
        QFETCH(QString, taux);
        QFETCH(QString, min);
        QFETCH(QString, refus);
        QFETCH(QString, saved);
        partners::TFidelite_Reglages d(nullptr, c());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.E_Taux->text(), QString("100"));
        QCOMPARE(d.E_Min->text(), QString("100"));
        QVERIFY(d.E_Actif->isChecked());
        for (auto [e, t] : {std::pair{d.E_Taux, taux},
                            {d.E_Valeur, QString("2.5")},
                            {d.E_Min, min},
                            {d.E_Validite, QString("6")}}) {
            e->selectAll();
            QTest::keyClicks(e, t);
        }
        test::BoxWatcher w;
        QTest::mouseClick(d.B_Enregistrer, Qt::LeftButton);
        if (!refus.isEmpty()) QTRY_COMPARE(w.text, refus);
        QCOMPARE(w.text, refus);
        QCOMPARE(d.isVisible(), !refus.isEmpty());
        QCOMPARE(c().scalar("SELECT Valeur_Point || ' ' || Points_Min || ' ' || Validite_Mois || ' ' || "
                            "(SELECT string_agg(Montant::text, ' ' ORDER BY Date_Debut) FROM Fidelite_Taux) "
                            "FROM Fidelite_Parametres")
                     .toString(),
                 saved);
    }

    void newCardByKeys() {
        TF_Fidelite f(nullptr, &c());
        partners::TChoix_Client d(&f, c());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(attendre(d.Q));
        QTest::keyClicks(d.E_Nom, "sans");
        QVERIFY(attendre(d.Q));
        QCOMPARE(d.Q->RecordCount(), 1);
        QTest::keyClick(&d, Qt::Key_F12);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.Code, 3);
        QVERIFY(QRegularExpression("^29[0-9]{8}$")
                    .match(c().scalar("SELECT Num_Carte FROM Fidelite_Carte WHERE Code = 3").toString())
                    .hasMatch());
    }

    // A client who has a card: the number is replaced only after Yes.
    void replaceCard_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("num");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << "CARTE-9";
        QTest::newRow("No") << int(QMessageBox::No) << "2900000002";
    }
    void replaceCard() {
        QFETCH(int, answer);
        QFETCH(QString, num);
        partners::TChoix_Client d(nullptr, c());
        d.show();
        QVERIFY(attendre(d.Q));
        QTest::keyClicks(d.E_Nom, "axb");
        QVERIFY(attendre(d.Q));
        QTest::keyClicks(d.E_Carte, "CARTE-9");
        test::BoxWatcher w{QMessageBox::StandardButton(answer)};
        QTest::keyClick(&d, Qt::Key_F12);
        QTRY_COMPARE(w.text,
                     QString("Ce client a déjà une carte. Remplacer son numéro ? Ses points sont gardés."));
        QCOMPARE(c().scalar("SELECT Num_Carte FROM Fidelite_Carte WHERE Code = 2").toString(), num);
    }

    void printedCard() {
        c().exec("UPDATE Societe_Parametres SET societe = 'ZOLI SARL', tel1 = '021 00 00'");
        report::Report r;
        QVERIFY(!partners::BuildLoyaltyCard(c(), 3, r));
        QVERIFY(partners::BuildLoyaltyCard(c(), 1, r));
        report::Page* p = r.page(0);
        QCOMPARE(p->paperWidth, 86.0);
        QCOMPARE(p->paperHeight, 54.0);
        QCOMPARE(p->orientation, report::Orientation::Landscape);
        QCOMPARE(r.findView("Societe")->Text, QString("ZOLI SARL"));
        QCOMPARE(r.findView("Titre")->Text, QString("CARTE DE FIDÉLITÉ"));
        QCOMPARE(r.findView("Nom")->Text, QString("A_B"));
        QCOMPARE(r.findView("Tel")->Text, QString("021 00 00"));
        QCOMPARE(r.findView("Code_Barre")->kind, report::ViewKind::Barcode);
        QCOMPARE(r.findView("Code_Barre")->Text, QString("2900000001"));
        r.silentMode = true;
        QVERIFY(r.prepare());
        QCOMPARE(r.preparedPageCount(), 1);
    }
};

KORVEL_TEST_MAIN(TestFideliteCartes)
#include "tst_fidelite_cartes.moc"
