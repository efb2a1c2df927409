// The last purchase of an article: the latest posted supplier invoice that holds
// it, its supplier and line; nothing for an article never bought.
#include "catalogue/U_Derniere_Entree.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FormFactory.h"
#include "tests/catalogue/CatalogueScreens.h"
#include "tests/support/AppTestMain.h"

#include <QLineEdit>

using namespace korvel;
using korvel::catalogue::TF_Derniere_Entree;

class TestDerniereEntree : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    void achat(int num, int qte, int prix, int stocker, const QString& date, const QString& fact) {
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op, Num_Fact) VALUES ('F', 'F', :n, "
               "4, 1, "
               ":d, :f)",
               {{"n", num}, {"d", date}, {"f", fact}});
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
               "Stocker, N_Lot, Peremp, Taxe_tva) VALUES ('F', 'F', :n, -1, 'A', :q, :p, 0, :s, '', "
               "'30000101', 0)",
               {{"n", num}, {"q", qte}, {"p", prix}, {"s", stocker}});
    }

private slots:
    void initTestCase() { test::setUpCatalogueScreens(m_dir); }
    void init() {
        m_db = test::connectCatalogue();
        QVERIFY(m_db);
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('F', 4, 'PIECES DU SUD')");
        c.exec("INSERT INTO Article (Ref, Designation, Qte) VALUES ('A', 'FILTRE', 0), ('N', 'JAMAIS', 0)");
        c.exec("UPDATE Article SET Qte = 14 WHERE Ref = 'A'");
    }
    void cleanup() {
        data::Data1->C1.close();
        m_db.reset();
    }

    void latestPostedPurchase() {
        achat(3, 5, 100, 1, "2026-10-01", "FA-3");
        achat(7, 6, 120, 1, "2026-11-02", "FA-7");
        achat(9, 50, 90, 0, "2026-11-20", "FA-9"); // not posted
        TF_Derniere_Entree f;
        f.Ref1 = "A";
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_VERIFY(f.Q->Active() && !f.Q->isExecuting());
        QCOMPARE(f.windowTitle(), QString("Dernière Entrée"));
        QCOMPARE(f.Champs["Date_Dernier_Achat"]->text(), QString("02/11/2026"));
        QCOMPARE(f.Champs["Code_Four"]->text(), QString("4"));
        QCOMPARE(f.Champs["Nom_Fournisseur"]->text(), QString("PIECES DU SUD"));
        QCOMPARE(f.Champs["Designation"]->text(), QString("FILTRE"));
        QCOMPARE(f.Champs["Num"]->text(), QString("7"));
        QCOMPARE(f.Champs["Qte"]->text(), QString("6.00"));
        QCOMPARE(f.Champs["Prix_Achat"]->text(), QString("120.00"));
        QCOMPARE(f.Champs["Qte_Stock"]->text(), QString("14.00"));
        QCOMPARE(f.Champs["Num_Fact"]->text(), QString("FA-7"));
        QVERIFY(f.Champs["Num"]->isReadOnly());
    }

    // As the period statements open it: by class name, the article given as a property.
    void openedByClassName() {
        achat(7, 6, 120, 1, "2026-11-02", "FA-7");
        std::unique_ptr<QWidget> w(ui::createForm("TF_Derniere_Entree"));
        QVERIFY(w);
        w->setProperty("Ref1", "A");
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* f = qobject_cast<TF_Derniere_Entree*>(w.get());
        QVERIFY(f);
        QTRY_VERIFY(f->Q->Active() && !f->Q->isExecuting());
        QCOMPARE(f->Champs["Num"]->text(), QString("7"));
    }

    void neverBought() {
        TF_Derniere_Entree f;
        f.Ref1 = "N";
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_VERIFY(f.Q->Active() && !f.Q->isExecuting());
        QVERIFY(f.Q->IsEmpty());
        for (QLineEdit* e : f.Champs)
            QVERIFY(e->text().isEmpty());
    }
};

KORVEL_TEST_MAIN(TestDerniereEntree)
#include "tst_derniere_entree.moc"
