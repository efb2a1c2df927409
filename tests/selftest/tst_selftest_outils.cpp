#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FormFactory.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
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
