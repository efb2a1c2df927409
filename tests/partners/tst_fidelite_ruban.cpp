// The ribbon's "Carte Fidélité" opens the cards window for a user who holds the
// right, and the loyalty windows in French and Arabic.
#include "data/Module.h"
#include "data/U_Data1.h"
#include "partners/Module.h"
#include "partners/U_Fidelite.h"
#include "partners/U_Fidelite_Cartes.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace korvel;
using korvel::data::Data1;

class TestFideliteRuban : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        partners::registerModule();
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Mobile) VALUES ('C', 1, 'Karim', '0551')");
        c.exec("INSERT INTO Fidelite_Carte (Code, Num_Carte, Date_Debut) VALUES (1, '2900000001', "
               "'2020-01-01')");
        c.exec("INSERT INTO Operation (F_C, Op, Code, Versement, Valide, Date_Op) "
               "VALUES ('C', 'V', 1, 25000, 1, localtimestamp)");
        c.exec("INSERT INTO utilisateur (utilisateur, admin) VALUES ('VENDEUR', 0)");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    void ribbonOpensIt_data() {
        QTest::addColumn<bool>("held");
        QTest::newRow("right held") << true;
        QTest::newRow("right not held") << false;
    }
    void ribbonOpensIt() {
        QFETCH(bool, held);
        db::Connection& c = m_db->conn();
        QStringList taches = data::TData1::tacheNames();
        taches << "B_Fidelite";
        for (const QString& t : taches)
            c.exec("INSERT INTO utilisateur_tache (utilisateur, tache, valide) VALUES ('VENDEUR', :t, :v) "
                   "ON CONFLICT DO NOTHING",
                   {{"t", t}, {"v", held && t == "B_Fidelite" ? 1 : 0}});
        QVERIFY(Data1->utilisateur->Locate("utilisateur", {"VENDEUR"}));
        shell::TF_PRINCIPAL w;
        shell::F_PRINCIPAL = &w;
        w.LoggedIn = true;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QToolButton* b = w.bouton("B_Fidelite");
        QVERIFY(b);
        QCOMPARE(b->isEnabled(), held);
        if (!held) return;
        QString seen;
        test::whenModal([&seen](QWidget* m) {
            auto* f = qobject_cast<partners::TF_Fidelite*>(m);
            if (f && QTest::qWaitFor([f] { return f->Q->Active() && !f->Q->isExecuting(); }, 5000))
                seen = QString("%1 %2 %3 %4")
                           .arg(m->objectName())
                           .arg(ui::isFinishedForm(m))
                           .arg(f->Q->RecordCount())
                           .arg(f->Q->FieldByName("Solde")->AsInteger());
            QTest::keyClick(m, Qt::Key_Escape);
        });
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(seen, QString("F_Fidelite 1 1 250"));
        QCOMPARE(w.lastOpened(), QString("TF_Fidelite"));
    }

    // The sale screens' routine: true only when the card or the points changed.
    void showLoyaltySale_data() {
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<bool>("changed");
        QTest::newRow("card scanned") << "2900000001" << true;
        QTest::newRow("closed at once") << "" << false;
    }
    void showLoyaltySale() {
        QFETCH(QString, scanned);
        QFETCH(bool, changed);
        const int num = m_db->conn()
                            .scalar("INSERT INTO Operation (F_C, Op, Code, Total_Vente, Valide, Date_Op) "
                                    "VALUES ('C', 'F', -2, 180, 0, localtimestamp) RETURNING Num")
                            .toInt();
        QString seen;
        test::whenModal([&](QWidget* m) {
            auto* f = qobject_cast<partners::TF_Fidelite_Vente*>(m);
            if (!f) return;
            seen = QString("%1 %2").arg(f->objectName()).arg(ui::isFinishedForm(f));
            if (!scanned.isEmpty()) {
                QTest::keyClicks(f->E_Carte, scanned);
                QTest::keyClick(f->E_Carte, Qt::Key_Return);
            }
            QTest::keyClick(f, Qt::Key_Escape);
        });
        QCOMPARE(partners::ShowLoyaltySale(num, true), changed);
        QCOMPARE(seen, QString("F_Fidelite_Vente 1"));
        QCOMPARE(
            m_db->conn()
                .scalar("SELECT Code FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", num}})
                .toInt(),
            changed ? 1 : -2);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        partners::TF_Fidelite f;
        ui::FinishForm(&f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(QTest::qWaitFor([&f] { return f.Q->Active() && !f.Q->isExecuting(); }, 5000));
        QCOMPARE(f.layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(f.B_Reglages->text(), lang == "AR" ? QString("الإعدادات") : QString("Réglages"));
        test::screenshot(&f, "fidelite_cartes_" + lang);

        const int num = m_db->conn()
                            .scalar("INSERT INTO Operation (F_C, Op, Code, Total_Vente, Valide, Date_Op) "
                                    "VALUES ('C', 'F', 1, 180, 0, localtimestamp) RETURNING Num")
                            .toInt();
        std::unique_ptr<partners::TF_Fidelite_Vente> v(
            partners::TF_Fidelite_Vente::Creer(nullptr, num, true));
        ui::FinishForm(v.get());
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        QCOMPARE(v->B_Retirer->text(), lang == "AR" ? QString("سحب البطاقة") : QString("Retirer la carte"));
        QCOMPARE(v->L_Solde->text(), lang == "AR" ? QString("الرصيد : 250 نقطة = 250.00 دج")
                                                  : QString("Solde : 250 points = 250.00 DA"));
        QCOMPARE(v->L_Vente->text(), lang == "AR" ? QString("البيع : 180.00 دج   التخفيض : 0.00 دج")
                                                  : QString("Vente : 180.00 DA   Remise : 0.00 DA"));
        test::screenshot(v.get(), "fidelite_vente_" + lang);

        // The dialogs of the cards window, translated as the window opens them.
        partners::TChoix_Client nouvelle(&f, m_db->conn());
        ui::FinishForm(&nouvelle);
        nouvelle.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nouvelle));
        QVERIFY(QTest::qWaitFor([&] { return nouvelle.Q->Active() && !nouvelle.Q->isExecuting(); }, 5000));
        QCOMPARE(nouvelle.B_Creer->text(),
                 lang == "AR" ? QString("إنشاء البطاقة (F12)") : QString("Créer la carte (F12)"));
        test::screenshot(&nouvelle, "fidelite_nouvelle_carte_" + lang);
        nouvelle.hide();

        partners::TFidelite_Reglages reglages(&f, m_db->conn());
        ui::FinishForm(&reglages);
        reglages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reglages));
        auto* taux = reglages.findChild<QLabel*>("L_Taux");
        QVERIFY(taux);
        QCOMPARE(taux->text(), lang == "AR" ? QString("نقطة واحدة مقابل كم دج مدفوعة :")
                                            : QString("1 point pour combien de DA payés :"));
        test::screenshot(&reglages, "fidelite_reglages_" + lang);
        reglages.hide();

        // The movements of the focused card, pictured while their modal window is up.
        QTRY_VERIFY(f.codeCourant() == 1);
        QString titre;
        QTimer t;
        t.setInterval(20);
        QObject::connect(&t, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* q = d ? d->findChild<db::Dataset*>("Q_Mouvements") : nullptr;
            if (!q || !q->Active() || q->isExecuting()) return;
            t.stop();
            titre = d->windowTitle();
            test::screenshot(d, "fidelite_mouvements_" + lang);
            d->reject();
        });
        t.start();
        QTest::mouseClick(f.B_Mouvements, Qt::LeftButton);
        QCOMPARE(titre, lang == "AR" ? QString("الحركات : Karim") : QString("Mouvements : Karim"));
    }
};

KORVEL_TEST_MAIN(TestFideliteRuban)
#include "tst_fidelite_ruban.moc"
