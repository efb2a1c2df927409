// Global article changes against the real server: a brand renamed where it is the
// whole value, brands removed from designations only as whole words, equivalents
// renamed after their OEM article, a column set by designation, each in one statement.
#include "catalogue/Module.h"
#include "catalogue/U_Changer_Article_Global.h"
#include "catalogue/U_Changer_Article_Global_Regles.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/TableLock.h"

#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using korvel::catalogue::TChanger_Article_Global;
using korvel::catalogue::TF_Changer_Article_Global;
using korvel::data::Data1;

namespace {

class Boxes : public QObject {
public:
    Boxes() {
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

// A radio button takes a click on its circle or its text, not on the rest of its width.
void clickRadio(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    QVERIFY(b->isChecked());
}

QString valeurs(db::Connection& c, const QString& col) {
    return c
        .scalar(
            QString("SELECT string_agg(Ref || '=' || coalesce(%1::text, '-'), ',' ORDER BY Ref) FROM Article")
                .arg(col))
        .toString();
}

} // namespace

class TestChangerArticleGlobal : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    std::unique_ptr<TF_Changer_Article_Global> open() {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Changer_Article_Global"));
        auto* f = qobject_cast<TF_Changer_Article_Global*>(w.get());
        if (!f) return nullptr;
        w.release();
        ui::FinishForm(f);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        return std::unique_ptr<TF_Changer_Article_Global>(f);
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        catalogue::registerModule();
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        m_db->conn().exec("INSERT INTO Article (Ref, Designation, Marque, Famille, Ref_OR, Qte) VALUES "
                          "('A1', 'MOTOR OR CLIO', 'OR', 'FILTRE', NULL, 1), "
                          "('A2', 'MOTOR', 'OR', 'FILTRE', NULL, 1), "
                          "('A3', 'FILTRE A.B X', 'A.B', 'FREIN', NULL, 1), "
                          "('A4', 'FILTRE AXB', 'A.B', 'FREIN', NULL, 1), "
                          "('A5', 'BOUGIE BOSCH', 'BOSCH', 'ALLUMAGE', 'A5', 1), "
                          "('A6', 'AUTRE NOM', 'bosch', NULL, 'A5', 1), "
                          "('A7', 'SANS OEM', 'BOSCH2', NULL, 'ZZ', 1)");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
    }

    void cleanup() {
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // The whole value only, as the database compares it (without case).
    void replacingABrand() {
        auto f = open();
        QVERIFY(f);
        QTRY_COMPARE(f->Q->RecordCount(), 7); // no kind chosen: every article
        clickRadio(f->Radion->button(1));
        QTest::keyClicks(f->Old, "BOSCH");
        QTRY_COMPARE(f->Q->RecordCount(), 3); // the list shows those that hold it
        QTest::keyClicks(f->New, "VALEO");
        Boxes boxes;
        QTest::mouseClick(f->B_Remplacer, Qt::LeftButton);
        QCOMPARE(boxes.text, QString(" T E R M I N É "));
        QCOMPARE(valeurs(m_db->conn(), "Marque"),
                 QString("A1=OR,A2=OR,A3=A.B,A4=A.B,A5=VALEO,A6=VALEO,A7=BOSCH2"));
    }

    void replaceRefusals_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("repl");
        QTest::addColumn<QString>("message");
        QTest::newRow("no kind") << -1 << "OR"
                                 << "X"
                                 << "Sélectionner Le Type d'Échange..";
        QTest::newRow("blank old") << 1 << "  "
                                   << "X"
                                   << "Remplacer est Vide..";
        QTest::newRow("blank new") << 1 << "OR"
                                   << " "
                                   << "Remplacer par est Vide..";
        QTest::newRow("designation") << 0 << "MOTOR"
                                     << "X"
                                     << " Non Autorisé ";
    }
    void replaceRefusals() {
        QFETCH(int, kind);
        QFETCH(QString, old);
        QFETCH(QString, repl);
        QFETCH(QString, message);
        const QString before = valeurs(m_db->conn(), "Designation") + valeurs(m_db->conn(), "Marque");
        auto f = open();
        QVERIFY(f);
        if (kind >= 0) clickRadio(f->Radion->button(kind));
        f->Old->setText(old);
        f->New->setText(repl);
        Boxes boxes;
        QTest::mouseClick(f->B_Remplacer, Qt::LeftButton);
        QCOMPARE(boxes.text, message);
        QCOMPARE(valeurs(m_db->conn(), "Designation") + valeurs(m_db->conn(), "Marque"), before);
    }

    // "OR" leaves "MOTOR" alone; a brand with a dot is taken literally.
    void brandsLeaveDesignationsAsWholeWords() {
        auto f = open();
        QVERIFY(f);
        QTRY_COMPARE(f->Marque_Existe_Designation->RecordCount(), 3); // A1, A3, A5
        Boxes boxes;
        QTest::mouseClick(f->B_Supprimer, Qt::LeftButton);
        QCOMPARE(boxes.text, QString(" T E R M I N É "));
        QCOMPARE(
            valeurs(m_db->conn(), "Designation"),
            QString(
                "A1=MOTOR  CLIO,A2=MOTOR,A3=FILTRE  X,A4=FILTRE AXB,A5=BOUGIE ,A6=AUTRE NOM,A7=SANS OEM"));
        QTRY_VERIFY(f->Marque_Existe_Designation->Active());
        QCOMPARE(f->Marque_Existe_Designation->RecordCount(), 0);
    }

    // The articles held by another session: the window shows at once and takes keys;
    // the lists come once they are released, the list as last typed.
    void listsWaitWithoutHoldingTheWindow() {
        test::TableLock verrou(m_db->params(), {"Article"});
        QElapsedTimer shown;
        shown.start();
        auto f = open();
        QVERIFY(f);
        QVERIFY(shown.elapsed() < test::TableLock::IdleEndMs / 2);
        for (db::Dataset* d : {f->Q, f->Q1, f->Marque_Existe_Designation}) {
            QVERIFY(d->isExecuting());
            QVERIFY(!d->Active());
        }
        clickRadio(f->Radion->button(1));
        QTest::keyClicks(f->Old, "BOSCH");
        QCOMPARE(f->Old->text(), QString("BOSCH"));
        QVERIFY(shown.elapsed() < test::TableLock::IdleEndMs / 2);
        verrou.release();
        QTRY_VERIFY(f->Q->Active());
        QCOMPARE(f->Q->RecordCount(), 3);
        QCOMPARE(f->G_Q->view()->model()->rowCount(), 3);
        QTRY_VERIFY(f->Marque_Existe_Designation->Active());
        QCOMPARE(f->Marque_Existe_Designation->RecordCount(), 3);
        QTRY_VERIFY(f->Q1->Active());
        QCOMPARE(f->Q1->RecordCount(), 7);
    }

    void equivalentsTakeTheOemDesignation() {
        QCOMPARE(TChanger_Article_Global::Reglage_Designation_Original(m_db->conn()), 1);
        QCOMPARE(valeurs(m_db->conn(), "Designation"),
                 QString("A1=MOTOR OR CLIO,A2=MOTOR,A3=FILTRE A.B X,A4=FILTRE AXB,A5=BOUGIE BOSCH,"
                         "A6=BOUGIE BOSCH,A7=SANS OEM"));
    }

    void settingAColumnByDesignation_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("des");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("after");
        QTest::newRow("family of the FILTRE articles")
            << 1 << "FILTRE"
            << "Famille"
            << "A1=FILTRE,A2=FILTRE,A3=HUILE,A4=HUILE,A5=ALLUMAGE,A6=-,A7=-";
        QTest::newRow("empty text: every article")
            << 2 << ""
            << "Unite1"
            << "A1=HUILE,A2=HUILE,A3=HUILE,A4=HUILE,A5=HUILE,A6=HUILE,A7=HUILE";
    }
    void settingAColumnByDesignation() {
        QFETCH(int, column);
        QFETCH(QString, des);
        QFETCH(QString, field);
        QFETCH(QString, after);
        auto f = open();
        QVERIFY(f);
        f->PageControl->setCurrentIndex(2);
        clickRadio(f->Radion2->button(column));
        QVERIFY(f->L_M_F->text().startsWith(column == 1 ? "Famille" : "Unit"));
        QTest::keyClicks(f->Des, des);
        f->MARQUE_FAMILLE->setEditText("HUILE");
        Boxes boxes;
        QTest::mouseClick(f->B_Changer, Qt::LeftButton);
        QCOMPARE(valeurs(m_db->conn(), field), after);
    }
};

KORVEL_TEST_MAIN(TestChangerArticleGlobal)
#include "tst_changer_article_global.moc"
