// The web-portal orders against the real server: the client orders whose observation
// begins with "WEB#", the filter by words, digits and status, the focused order's card
// and lines, the conversion into an unvalidated sale invoice numbered on the server,
// and two workstations converting the same order at once.
#include "data/Module.h"
#include "data/U_Data1.h"
#include "documents/Conversion.h"
#include "documents/Module.h"
#include "partners/Module.h"
#include "partners/U_Commandes_Web.h"
#include "partners/U_Commandes_Web_Regles.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Translate.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtConcurrent>
#include <QtTest>

using namespace korvel::partners;
using korvel::data::Data1;

class TestCommandesWeb : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<korvel::test::TestDb> m_db;
    korvel::db::Connection& c() { return m_db->conn(); }

    void commande(int num, int code, const QString& obs, bool valider) {
        try {
            c().exec("INSERT INTO operation (f_c, op, num, code, valide, date_op, observation, utilisateur) "
                     "VALUES ('C', 'C', :n, :c, 0, :d, :o, 'Web')",
                     {{"n", num},
                      {"c", code},
                      {"d", QDateTime(QDate(2026, 3, 10), QTime(10, 0)).addSecs(60 * num)},
                      {"o", obs}});
            c().exec(
                "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente, "
                "stocker) VALUES ('C', 'C', :n, 1, 'A1', 2, 10, 25, 0)",
                {{"n", num}});
            if (valider) c().exec("SELECT Validation('C', 'C', :n)", {{"n", num}});
        } catch (const korvel::db::DbError& e) {
            qWarning() << e.message();
            throw;
        }
    }

    std::unique_ptr<TF_Commandes_Web> ouvrir() {
        std::unique_ptr<QWidget> w(korvel::ui::createForm("TF_Commandes_Web"));
        auto* f = qobject_cast<TF_Commandes_Web*>(w.get());
        if (!f) return nullptr;
        (void)w.release();
        std::unique_ptr<TF_Commandes_Web> out(f);
        korvel::ui::FinishForm(f);
        f->resize(1000, 600);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        if (!QTest::qWaitFor([f] { return f->lu(); }, 20000)) return nullptr;
        return out;
    }

private slots:
    void initTestCase() {
        korvel::test::setUpShellScreens(m_dir, true);
        korvel::os::setArgumentsForTest({"-selftest"});
        korvel::data::registerModule();
        korvel::documents::registerModule();
        korvel::partners::registerModule();
    }
    void init() {
        m_db = std::make_unique<korvel::test::TestDb>(korvel::test::schemaTemplate());
        c().exec("INSERT INTO fournisseur_client (f_c, code, nom) VALUES ('C', 1, 'Client Un'), ('C', 2, "
                 "'Karim 77')");
        c().exec(
            "INSERT INTO article (ref, designation, qte, prix_achat) VALUES ('A1', 'ARTICLE UN', 100, 10)");
        commande(1, 1, "WEB#A100", false);
        commande(2, 2, "WEB#B200", true);
        commande(3, 1, "Commande au comptoir", false);
        commande(77, 1, "WEB#C300", false);
        korvel::test::useClusterForProgramLogin();
        if (!Data1) Data1 = new korvel::data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
    }
    void cleanup() {
        korvel::ui::ChangeLanguage("FR");
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    void filtre_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("statut");
        QTest::addColumn<int>("nombre");
        QTest::newRow("tout") << "" << 0 << 3;
        QTest::newRow("client") << "client un" << 0 << 2;
        QTest::newRow("reference") << "b200" << 0 << 1;
        // The order 77 and the client whose name holds 77.
        QTest::newRow("chiffres") << "77" << 0 << 2;
        QTest::newRow("validees") << "" << 1 << 1;
        QTest::newRow("en attente") << "" << 2 << 2;
        QTest::newRow("les deux") << "77" << 2 << 1;
    }
    void filtre() {
        QFETCH(QString, texte);
        QFETCH(int, statut);
        QFETCH(int, nombre);
        auto f = ouvrir();
        QVERIFY(f);
        f->Rechercher->setFocus();
        QTest::keyClicks(f->Rechercher, texte);
        f->Statut->setCurrentIndex(statut);
        QCOMPARE(f->Q_Commandes->RecordCount(), nombre);
        QCOMPARE(f->L_Nombre->text(), TCommandes_Web_Regles::Texte_Nombre(nombre));
        QCOMPARE(f->Barre_Etat->text().endsWith(" (liste filtrée)"), !texte.isEmpty() || statut > 0);
    }

    void transformer() {
        auto f = ouvrir();
        QVERIFY(f);
        QVERIFY(f->Q_Commandes->Locate("Num", {2}));
        QTRY_VERIFY(f->lu() && f->Q_Lignes->Active() && f->Q_Lignes->RecordCount() == 1);
        QCOMPARE(f->L_Statut->text(), QString::fromUtf8("Validée"));
        QCOMPARE(f->L_Client->toolTip(), QStringLiteral("Karim 77 (code 2)"));
        QTableView* v = f->G_Commandes->view();
        const QModelIndex ligne = v->model()->index(f->G_Commandes->currentRow(), 1);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(ligne).center());
        QTRY_COMPARE(f->PAGE->currentIndex(), 1);
        korvel::test::screenshot(f.get(), "Commandes_Web_FR");
        // The question is answered Yes, the message that follows OK.
        korvel::test::BoxWatcher oui(QMessageBox::Yes);
        korvel::test::BoxWatcher ok(QMessageBox::Ok);
        QTest::mouseClick(f->B_Transformer, Qt::LeftButton);
        QTRY_VERIFY2(
            ok.text.startsWith(QString::fromUtf8("Commande transformée avec succès en Vente/Facture N° 1 (")),
            qPrintable(ok.text));
        // The validated order was taken back: its reservation is released, the invoice waits.
        QCOMPARE(c().scalar("SELECT valide FROM operation WHERE f_c = 'C' AND op = 'F' AND num = 1").toInt(),
                 0);
        QCOMPARE(
            c().scalar("SELECT count(*) FROM operation WHERE f_c = 'C' AND op = 'C' AND num = 2").toInt(), 0);
        QTRY_VERIFY(f->lu() && f->Q_Commandes->RecordCount() == 2);
        korvel::ui::ChangeLanguage("AR");
        auto ar = ouvrir();
        QVERIFY(ar);
        QCOMPARE(ar->layoutDirection(), Qt::RightToLeft);
        korvel::test::screenshot(ar.get(), "Commandes_Web_AR");
    }

    // Two workstations convert the same order at once: one invoice, the numbers gapless.
    void deuxPostes() {
        auto travail = [this] {
            korvel::db::Connection poste;
            poste.open(m_db->params());
            try {
                korvel::documents::Convertir(poste, korvel::documents::omCC, korvel::documents::omCF, 1,
                                             "Poste");
                return 1;
            } catch (const std::exception&) {
                return 0;
            }
        };
        QFuture<int> a = QtConcurrent::run(travail), b = QtConcurrent::run(travail);
        QCOMPARE(a.result() + b.result(), 1);
        QCOMPARE(c().scalar("SELECT count(*) FROM operation WHERE f_c = 'C' AND op = 'F'").toInt(), 1);
        QCOMPARE(c().scalar("SELECT max(num) FROM operation WHERE f_c = 'C' AND op = 'F'").toInt(), 1);
        QCOMPARE(
            c().scalar("SELECT count(*) FROM operation WHERE f_c = 'C' AND op = 'C' AND num = 1").toInt(), 0);
    }
};

KORVEL_TEST_MAIN(TestCommandesWeb)
#include "tst_commandes_web.moc"
