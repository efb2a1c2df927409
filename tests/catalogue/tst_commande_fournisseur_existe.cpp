// Before a reorder, the supplier orders that already hold the article: a double click
// takes one of them, Escape takes none; an article no order holds goes to the reorder.
#include "catalogue/U_Commande_Fournisseur_Existe.h"
#include "data/U_Data1.h"
#include "data/U_Navigation.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "tests/catalogue/CatalogueScreens.h"
#include "tests/support/AppTestMain.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTimer>

using namespace korvel;
using korvel::catalogue::TF_Commande_Fournisseur_Existe;

namespace {

// Runs `answer` on the first modal window that shows; its object name is kept.
void auPremierModal(QString* nom, std::function<void(QWidget*)> answer) {
    auto* t = new QTimer(qApp);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, nom, answer] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        t->stop();
        t->deleteLater();
        *nom = w->objectName();
        answer(w);
    });
    t->start();
}

} // namespace

class TestCommandeFournisseurExiste : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    void commande(int num, int code, const QString& ref, int qte) {
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Operation (F_C, Op, Num, Code, Valide) VALUES ('F', 'C', :n, :c, 0) "
               "ON CONFLICT DO NOTHING",
               {{"n", num}, {"c", code}});
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
               "Stocker) VALUES ('F', 'C', :n, -1, :r, :q, 10, 0, 0)",
               {{"n", num}, {"r", ref}, {"q", qte}});
    }

private slots:
    void initTestCase() { test::setUpCatalogueScreens(m_dir); }
    void init() {
        m_db = test::connectCatalogue();
        QVERIFY(m_db);
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('F', 4, 'PIECES DU SUD'), "
               "('F', 5, 'GROSSISTE')");
        c.exec("INSERT INTO Article (Ref, Designation, Qte) VALUES ('A', 'FILTRE', 0), ('B', 'BOUGIE', 0)");
        commande(3, 4, "A", 6);
        commande(7, 5, "A", 2);
        commande(7, 5, "B", 9);
    }
    void cleanup() {
        data::Data1->C1.close();
        m_db.reset();
    }

    // The orders of the article only, with their supplier; a double click on #7 takes it.
    void doubleClickTakesTheOrder() {
        QString vu;
        int lignes = -1;
        QString entete;
        QStringList fournisseurs;
        auPremierModal(&vu, [&](QWidget* w) {
            auto* f = qobject_cast<TF_Commande_Fournisseur_Existe*>(w);
            if (!f) return;
            db::Dataset* t = f->Table_Commande();
            lignes = t->RecordCount();
            entete = f->Ref->text() + " " + f->Designation->text();
            for (int r = 0; r < lignes; ++r)
                fournisseurs << t->valueAt(r, t->FieldByName("Fournisseur")->index()).toString();
            QTableView* v = f->G_Table_Commande->view();
            const QModelIndex second = v->model()->index(1, 0);
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(second).center());
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(second).center());
        });
        data::navigationResult() = {};
        data::Data1->Commander_Qte("A", QString(), true);
        QCOMPARE(vu, QString("F_Commande_Fournisseur_Existe"));
        QCOMPARE(lignes, 2);
        QCOMPARE(entete, QString("A FILTRE"));
        QCOMPARE(fournisseurs, (QStringList{"PIECES DU SUD", "GROSSISTE"}));
        const data::NavigationResult& r = data::navigationResult();
        QVERIFY(r.accepted);
        QCOMPARE(r.tab, QString("FC"));
        QCOMPARE(r.number, 7);
        QCOMPARE(r.partnerCode, 5);
    }

    void escapeTakesNone() {
        QString vu;
        auPremierModal(&vu, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        data::navigationResult() = {};
        data::Data1->Commander_Qte("A", QString(), true);
        QCOMPARE(vu, QString("F_Commande_Fournisseur_Existe"));
        QVERIFY(!data::navigationResult().accepted);
    }

    // No order holds it: the reorder window comes instead.
    void noOrderGoesToTheReorder() {
        m_db->conn().exec("INSERT INTO Article (Ref, Designation, Qte) VALUES ('C', 'COURROIE', 0)");
        QString vu;
        auPremierModal(&vu, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        data::navigationResult() = {};
        data::Data1->Commander_Qte("C", QString(), true);
        QCOMPARE(vu, QString("F_Commande_Qte_Min"));
        QVERIFY(!data::navigationResult().accepted);
    }
};

KORVEL_TEST_MAIN(TestCommandeFournisseurExiste)
#include "tst_commande_fournisseur_existe.moc"
