#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "selftest/U_SelfTest_Requetes_Prix.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace korvel;
using namespace korvel::selftest;

class TF_Essai : public QDialog {
    Q_OBJECT
public:
    explicit TF_Essai(QWidget* parent = nullptr) : QDialog(parent) { resize(160, 90); }
};

// A screen whose statements read the price levels in each of the ways the screens do,
// beside statements that do not.
class TF_Essai_Prix : public QWidget {
    Q_OBJECT
public:
    explicit TF_Essai_Prix(QWidget* parent = nullptr) : QWidget(parent) {
        requete("Nomme", "SELECT Ref, Prix_07 FROM Article WHERE Ref = :Ref1");
        requete("Etoile", "SELECT A.* FROM Article A WHERE A.Ref = :Ref1 AND current_date >= :D");
        requete("Facture", "SELECT Prix_01 FROM Operation_Lig WHERE Num = Fac_G");
        requete("Etoile_Sans_Prix", "SELECT X.* FROM (SELECT 1 AS Un) X");
        requete("Sans_Prix", "SELECT Ref FROM Pas_De_Table");
        requete("Ecriture", "UPDATE Pas_De_Table SET Prix_01 = 0");
        requete("Faux", "SELECT Prix_01 FROM Pas_De_Table");
        grille = new ui::Grid(this, "G_Prix");
    }
    ui::Grid* grille;

public slots:
    // Its paged grid gets its statement when the screen shows.
    void FormShow() {
        grille->setServerQuery(&data::Data1->C1, "SELECT Ref, Prix_10 FROM Article", {}, "Ref");
    }

private:
    void requete(const char* nom, const char* sql) {
        auto* d = new db::Dataset(this, &data::Data1->C1);
        d->setObjectName(nom);
        d->setSQL(sql);
    }
};

class TestSelfTestOutils : public QObject {
    Q_OBJECT
    QTemporaryDir m_root;

private slots:
    void initTestCase() {
        QVERIFY(m_root.isValid());
        qputenv("KORVEL_DATA_ROOT", m_root.path().toUtf8());
        const db::ConnectionParams p = test::clusterParams();
        qputenv("KORVEL_DB_USER", p.user.toUtf8());
        qputenv("KORVEL_DB_PASSWORD", p.password.toUtf8());
        qputenv("KORVEL_DB_PORT", QByteArray::number(p.port));
        qputenv("KORVEL_DB_SSLMODE", "disable");
        os::setArgumentsForTest({"-selftest"});
        ui::registerFormClass("TF_Essai", [](QWidget* parent) { return new TF_Essai(parent); });
        ui::registerFormClass("TF_Essai_Prix", [](QWidget* parent) { return new TF_Essai_Prix(parent); });
        ui::registerFormClass("TF_Essai_Casse", [](QWidget*) -> QWidget* { throw db::DbError("casse"); });
    }
    void init() { ResetSelfTestLog(); }

    void stockFigures() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec("INSERT INTO article (ref, designation, qte) VALUES ('ST_A', 'Essai', 5), ('ST_O''B', "
               "'Quote', 1), "
               "('ST_V', 'Vide', NULL)");
        c.exec("INSERT INTO article_lot (ref, n_lot, peremp, prix_achat, taxe_tva, qte) VALUES "
               "('ST_A', 'L1', '3000-01-01', 10, 0, 2), ('ST_A', 'L1', '3000-01-01', 11, 0, 1)");
        data::TData1 d;
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        QCOMPARE(ArticleStock("ST_A"), Money::fromInt(5));
        QCOMPARE(ArticleStock("ST_O'B"), Money::fromInt(1));
        QCOMPARE(ArticleStock("ST_V"), Money::fromInt(NoArticleStock));
        QCOMPARE(ArticleStock("absent' OR '1'='1"), Money::fromInt(NoArticleStock));
        QCOMPARE(LotStock("ST_A", "L1"), Money::fromInt(3));
        QCOMPARE(LotStock("ST_A", "L2"), Money::fromInt(0));
        // A new article gets a lot "_" of its quantity, so ST_A has 5 against 8 in its lots.
        QCOMPARE(LotStock("ST_A", "_"), Money::fromInt(5));
        QCOMPARE(CountStockMismatches(), 1);
        c.exec("DELETE FROM article_lot WHERE ref = 'ST_A' AND n_lot = 'L1'");
        QCOMPARE(CountStockMismatches(), 0);
        QCOMPARE(SelfTestScalar("SELECT count(*) FROM article WHERE ref LIKE :p", {{"p", "ST\\_%"}}).toInt(),
                 3);
    }

    void withoutConnectionAQueryFails() { QVERIFY_THROWS_EXCEPTION(db::DbError, SelfTestScalar("SELECT 1")); }

    void findOpenFormTakesTheLast() {
        TF_Essai a, b;
        a.show();
        b.show();
        QCOMPARE(FindOpenForm("TF_Essai"), static_cast<QWidget*>(&b));
        QCOMPARE(FindOpenForm("TF_Autre"), static_cast<QWidget*>(nullptr));
    }

    void openScreenPicturesAndFrees() {
        OpenScreen("TF_Essai", "10_essai", true);
        QVERIFY(SelfTestLogLines().contains("OK     Ecran 10_essai"));
        QVERIFY(QFile::exists(m_root.filePath("captures/10_essai.bmp")));
        QCOMPARE(FindOpenForm("TF_Essai"), static_cast<QWidget*>(nullptr));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, OpenScreen("TF_Inconnue", "x", false));
    }

    // The price queries: named levels, every-column lists that bring one back, a document
    // number left to the screen and a paged grid's statement are opened and counted; the
    // rest is passed over; a failure or a screen that cannot be made is reported.
    void priceQueriesOpenedByWhatTheyRead() {
        test::TestDb db(test::schemaTemplate());
        data::TData1 d;
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        db.conn().exec("INSERT INTO Article (Ref, Designation) VALUES ('ST_Q', 'Essai')");
        const RequetesDesPrix r = OuvrirRequetesDesPrix({"TF_Essai_Prix", "TF_Absente", "TF_Essai_Casse"});
        QCOMPARE(r.ouvertes, 4);
        QCOMPARE(r.erreurs, 2);
        const QStringList lignes = r.lignes.split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lignes.size(), 2);
        QVERIFY2(lignes[0].startsWith("    TF_Essai_Prix.Faux : "), qPrintable(lignes[0]));
        QVERIFY2(lignes[0].contains("pas_de_table"), qPrintable(lignes[0]));
        QCOMPARE(lignes[1], QString("    TF_Essai_Casse (creation) : casse"));
    }

    void keysGoToTheFocusedControl() {
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        auto* e = new QLineEdit(&w);
        auto* other = new QLineEdit(&w);
        lay->addWidget(e);
        lay->addWidget(other);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        e->setFocus();
        TypeChar(QChar('k'));
        TypeChar(QChar('o'));
        QCOMPARE(e->text(), QString("ko"));
        PressKey(Qt::Key_Backspace);
        QCOMPARE(e->text(), QString("k"));
        QVERIFY(HasFocusIn(e));
        QVERIFY(HasFocusIn(&w));
        QVERIFY(!HasFocusIn(other));
    }
};

KORVEL_TEST_MAIN(TestSelfTestOutils)
#include "tst_selftest_outils.moc"
