// The supplier arrivals on the real server: matching by mapped or own reference, the
// search of both lists, a file loaded twice, and "Vider" by side and code.
#include "catalogue/U_Fournisseur_Article.h"
#include "catalogue/U_Fournisseur_Article_Regles.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "tests/catalogue/CatalogueScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QComboBox>
#include <QPushButton>

using namespace korvel;
using catalogue::TFournisseur_Article;

namespace {

QStringList refs(db::Connection& c, const db::QueryPart& q, const QString& champ = "Ref_Four") {
    const db::Result r = c.exec(q.sql, q.params);
    QStringList l;
    for (int i = 0; i < r.rowCount(); ++i)
        l << r.value(i, champ).toString();
    l.sort();
    return l;
}

db::QueryPart facture(const QString& texte, bool stockNull, int code = 1) {
    db::QueryPart q = TFournisseur_Article::SqlFacture_1(texte, stockNull);
    q.params.append({QStringLiteral("F_C"), QStringLiteral("F")});
    q.params.append({QStringLiteral("Code"), code});
    return q;
}

} // namespace

class TestFournisseurArticle : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    db::Connection& c() { return data::Data1->C1; }

private slots:
    void initTestCase() { test::setUpCatalogueScreens(m_dir); }
    void init() {
        m_db = test::connectCatalogue();
        QVERIFY(m_db);
        c().exec("UPDATE Societe_Parametres SET TOP_Ligne = 100");
        data::Data1->Societe_Parametres->Refresh();
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('F', 1, 'FOUR UN'), ('F', 2, 'FOUR "
                 "DEUX'), "
                 "('C', 1, 'CLIENT UN')");
        c().exec(
            "INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) VALUES ('R1', 'FILTRE HUILE', 4, 10), "
            "('R2', 'FILTRE AIR', 0, 12), ('CAT', 'COURROIE', 1, 30)");
        const QString longue = QString(120, QLatin1Char('L'));
        for (const auto& [code, ref, des] :
             QList<std::tuple<int, QString, QString>>{{1, "R1", "HUILE FOURN"},
                                                      {1, "XR2", "AIR FOURN"},
                                                      {1, "INCONNU", "BOUGIE FOURN"},
                                                      {1, longue, "LONGUE REF"},
                                                      {2, "R1", "AUTRE FOURN"}})
            TFournisseur_Article::Charger(c(), "F", code, ref, des, "M", Money::fromInt(1), Money::fromInt(9),
                                          "", QDate(2026, 12, 1), "VENDEUR");
        TFournisseur_Article::Associer(c(), "F", 1, "XR2", "r2");
    }
    void cleanup() {
        data::Data1->C1.close();
        m_db.reset();
    }

    // Its own reference matches R1; the mapped "r2" (upper-cased) wins over XR2.
    void matchedArticle() {
        const db::Result r = c().exec(facture("", true).sql, facture("", true).params);
        QHash<QString, QString> vu;
        for (int i = 0; i < r.rowCount(); ++i)
            vu.insert(r.value(i, "Ref_Four").toString(), r.value(i, "Ref2").toString());
        QCOMPARE(vu.value("R1"), QString("R1"));
        QCOMPARE(vu.value("XR2"), QString("R2"));
        QCOMPARE(vu.value("INCONNU"), QString());
        QVERIFY(vu.contains(QString(120, QLatin1Char('L'))));
    }

    void searches_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("stockNull");
        QTest::addColumn<QStringList>("tous");
        QTest::addColumn<QStringList>("charger");
        QTest::newRow("tout") << "" << true << QStringList{"INCONNU", QString(120, 'L'), "R1", "R1", "XR2"}
                              << QStringList{"INCONNU", QString(120, 'L'), "R1", "XR2"};
        QTest::newRow("sans stock") << "" << false << QStringList{"R1", "R1"} << QStringList{"R1"};
        QTest::newRow("designation fournisseur")
            << "bougie" << true << QStringList{"INCONNU"} << QStringList{};
        QTest::newRow("mot quelconque")
            << " fourn" << true << QStringList{"INCONNU", "R1", "R1", "XR2"} << QStringList{"R1", "XR2"};
    }
    void searches() {
        QFETCH(QString, texte);
        QFETCH(bool, stockNull);
        QFETCH(QStringList, tous);
        QFETCH(QStringList, charger);
        QCOMPARE(refs(c(), TFournisseur_Article::SqlTous(texte, 100, stockNull)), tous);
        QCOMPARE(refs(c(), facture(texte, stockNull)), charger);
    }

    void loadingTwiceUpdatesTheRow() {
        TFournisseur_Article::Charger(c(), "F", 1, "R1", "HUILE V2", "M", Money::fromInt(7),
                                      Money::fromInt(8), "", QDate(2026, 12, 2), "VENDEUR");
        QCOMPARE(
            c().scalar("SELECT count(*) FROM Fournisseur_Article WHERE Code = 1 AND Ref_Four = 'R1'").toInt(),
            1);
        QCOMPARE(
            c().scalar("SELECT Designation_Four FROM Fournisseur_Article WHERE Code = 1 AND Ref_Four = 'R1'")
                .toString(),
            QString("HUILE V2"));
        QCOMPARE(Money::fromVariant(c().scalar(
                     "SELECT Qte_Four FROM Fournisseur_Article WHERE Code = 1 AND Ref_Four = 'R1'")),
                 Money::fromInt(7));
    }

    // The client with the same code keeps nothing of it: only supplier 1's rows go.
    void viderBySideAndCode() {
        QCOMPARE(TFournisseur_Article::Vider(c(), "F", 1), qint64(4));
        QCOMPARE(c().scalar("SELECT count(*) FROM Fournisseur_Article").toInt(), 1);
        QCOMPARE(c().scalar("SELECT Code FROM Fournisseur_Article").toInt(), 2);
    }

    void perlionWithoutSupplier() {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Fournisseur_Article"));
        auto* f = qobject_cast<catalogue::TF_Fournisseur_Article*>(w.get());
        QVERIFY(f);
        ui::FinishForm(f);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTRY_COMPARE_WITH_TIMEOUT(f->Nom1->count(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(f->Tous->Active() && f->Tous->RecordCount() == 5, 10000);
        test::BoxWatcher boxes;
        QTest::mouseClick(f->PERLION, Qt::LeftButton);
        QCOMPARE(boxes.text, QString("Veuillez sélectionner un Fournisseur !"));
        f->Nom1->setCurrentIndex(f->Nom1->findData(1));
        QTest::mouseClick(f->OK, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f->Facture_1->Active() && f->Facture_1->RecordCount() == 4, 10000);
    }
};

KORVEL_TEST_MAIN(TestFournisseurArticle)
#include "tst_fournisseur_article.moc"
