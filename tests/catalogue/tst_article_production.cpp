// The production formulas against the real server: the remainder and its colour, the
// validation that drops empty lines, reopening refused while an order uses the formula,
// a formula and lines typed in their dialogs, a validated formula locked, and deletion
// asked twice.
#include "catalogue/Module.h"
#include "catalogue/U_Ajouter_Modifier_Article_Production.h"
#include "catalogue/U_Article_Production.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace korvel;
using korvel::catalogue::TArticle_Production_Regles;
using korvel::catalogue::TF_Article_Production;
using korvel::data::Data1;

namespace {
// The article list's completion popup, closed with Escape as a user would before going on.
void closePopup() {
    if (QWidget* p = QApplication::activePopupWidget()) QTest::keyClick(p, Qt::Key_Escape);
}
} // namespace

class TestArticleProduction : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    db::Connection& c() { return m_db->conn(); }

    std::unique_ptr<TF_Article_Production> open() {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Article_Production"));
        auto* f = qobject_cast<TF_Article_Production*>(w.get());
        if (!f) return nullptr;
        w.release();
        ui::FinishForm(f);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        if (!QTest::qWaitFor(
                [f] { return f->Article_Production->Active() && !f->Article_Production->isExecuting(); },
                10000))
            return nullptr;
        return std::unique_ptr<TF_Article_Production>(f);
    }

    // Formula "F" of batch 10 with main lines M1 6 and M2 `m2`, accessory M3 2, and an empty line M4.
    void formule(const QString& m2, int valide = 0) {
        for (const char* r : {"P", "D", "M1", "M2", "M3", "M4"})
            c().exec(
                "INSERT INTO Article (Ref, Designation, Qte) VALUES (:r, :d, 0)",
                {{"r", QString::fromLatin1(r)}, {"d", QStringLiteral("Article ") + QString::fromLatin1(r)}});
        c().exec(
            "INSERT INTO Article_Production (Designation_Pro, Ref_Pro, Ref_Dec, Taux_Dec, Qte_Production, "
            "Valide, Frais) VALUES ('F', 'P', 'D', 10, 10, :v, 20)",
            {{"v", valide}});
        c().exec("INSERT INTO Article_Production_Lig (Designation_Pro, Ref, Qte_Prem, Qte_Acce) VALUES "
                 "('F', 'M1', 6, 0), ('F', 'M2', :m::numeric, 0), ('F', 'M3', 0, 2), ('F', 'M4', 0, 0)",
                 {{"m", m2}});
    }

    QString lignes() {
        return c()
            .scalar(
                "SELECT string_agg(Ref || ' ' || Qte_Prem::text || ' ' || Qte_Acce::text, '; ' ORDER BY Ref) "
                "FROM Article_Production_Lig")
            .toString();
    }
    int valide() {
        return c().scalar("SELECT Valide FROM Article_Production WHERE Designation_Pro = 'F'").toInt();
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
        c().exec("INSERT INTO utilisateur (utilisateur, admin) VALUES ('VENDEUR', 0)");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // Only the main quantities count; validation drops the lines with nothing.
    void remainderDecidesValidation_data() {
        QTest::addColumn<QString>("m2");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("valide");
        QTest::newRow("adds up: lime, validated") << "4"
                                                  << "0.00" << QColor(Qt::green) << 1;
        QTest::newRow("one too many: red, unchanged") << "5"
                                                      << "-1.00" << QColor(Qt::red) << 0;
        QTest::newRow("one short: white, unchanged") << "3"
                                                     << "1.00" << QColor(Qt::white) << 0;
    }
    void remainderDecidesValidation() {
        QFETCH(QString, m2);
        QFETCH(QString, rest);
        QFETCH(QColor, colour);
        QFETCH(int, valide);
        formule(m2);
        auto f = open();
        QVERIFY(f);
        QCOMPARE(f->Rest->text(), rest);
        QCOMPARE(f->Rest->palette().color(QPalette::Base), colour);
        QCOMPARE(TArticle_Production_Regles::Couleur_Reste(Money::parse(rest)), colour);
        QTest::mouseClick(f->B_Valider, Qt::LeftButton);
        QCOMPARE(this->valide(), valide);
        QCOMPARE(
            lignes(),
            valide
                ? QString("M1 6.0000 0.0000; M2 4.0000 0.0000; M3 0.0000 2.0000")
                : QString("M1 6.0000 0.0000; M2 %1.0000 0.0000; M3 0.0000 2.0000; M4 0.0000 0.0000").arg(m2));
        QCOMPARE(f->B_Ajouter_Lig->isEnabled(), !valide); // a validated formula's lines are locked
    }

    // Reopening is refused while any order, validated or not, uses the formula.
    void reopening_data() {
        QTest::addColumn<bool>("used");
        QTest::newRow("not used: reopened") << false;
        QTest::newRow("used by an order: refused") << true;
    }
    void reopening() {
        QFETCH(bool, used);
        formule("4", 1);
        if (used) {
            const int n = c().scalar("SELECT Insert_Production('test')").toInt();
            c().exec("UPDATE Production SET Designation_Pro = 'F' WHERE Num_Pro = :n", {{"n", n}});
        }
        auto f = open();
        QVERIFY(f);
        test::BoxWatcher boxes;
        QTest::mouseClick(f->B_Valider, Qt::LeftButton);
        QCOMPARE(valide(), used ? 1 : 0);
        QCOMPARE(boxes.count, used ? 1 : 0);
        if (used) QCOMPARE(boxes.text, QString("Formule Utilisé. "));
        // A validated formula is neither modified nor deleted.
        if (used) {
            QTest::mouseClick(f->B_Modifier, Qt::LeftButton);
            QTRY_COMPARE(boxes.count, 2);
            QCOMPARE(boxes.text, QString("Article_Production valider"));
            QTest::mouseClick(f->B_Supprimer, Qt::LeftButton);
            QCOMPARE(boxes.count, 2);
            QCOMPARE(c().scalar("SELECT count(*) FROM Article_Production").toInt(), 1);
        }
    }

    // A formula and an accessory line typed in their dialogs; a designation taken is dropped silently.
    void formulaAndLineTypedInTheirDialogs() {
        formule("4");
        auto f = open();
        QVERIFY(f);
        for (const QString& designation : {QStringLiteral("NOUVELLE"), QStringLiteral("F")}) {
            QString caption;
            test::whenModal([&caption, designation](QWidget* m) {
                auto* d = qobject_cast<catalogue::TF_Ajouter_Modifier_Article_Production*>(m);
                if (!d) {
                    m->close();
                    return;
                }
                caption = d->windowTitle();
                QTest::keyClicks(d->Ref_Pro->lineEdit(), "P");
                closePopup();
                QTest::keyClicks(d->Qte_Production, "12,5");
                QTest::keyClicks(d->Designation_Pro, designation);
                QTest::keyClicks(d->Ref_Dec->lineEdit(), "D");
                closePopup();
                QTest::keyClicks(d->Taux_Dec, "5");
                QTest::mouseClick(d->B_OK, Qt::LeftButton);
            });
            QTest::mouseClick(f->B_Ajouter, Qt::LeftButton);
            QCOMPARE(caption, QString("Ajouter Article_Production"));
        }
        QCOMPARE(c().scalar("SELECT string_agg(Designation_Pro || ' ' || Ref_Pro || ' ' || "
                            "Qte_Production::text || ' ' "
                            "|| Taux_Dec::text || ' ' || Valide, '; ' ORDER BY Designation_Pro) FROM "
                            "Article_Production")
                     .toString(),
                 QString("F P 10.0000 10.0000 0; NOUVELLE P 12.5000 5.0000 0"));
        QVERIFY(f->Article_Production->Locate("Designation_Pro", {"NOUVELLE"}));
        test::whenModal([](QWidget* m) {
            auto* d = qobject_cast<catalogue::TF_Ajouter_Modifier_Article_Production_Lig*>(m);
            if (!d) {
                m->close();
                return;
            }
            QVERIFY(d->Qte_prem->isChecked());
            QTest::keyClicks(d->Ref->lineEdit(), "M3");
            closePopup();
            QTest::keyClicks(d->Quantite, "2");
            QTest::keyClick(d->Qte_prem, Qt::Key_Space); // the quantity is an accessory one
            QTest::mouseClick(d->B_OK, Qt::LeftButton);
        });
        QTest::mouseClick(f->B_Ajouter_Lig, Qt::LeftButton);
        QCOMPARE(
            c().scalar(
                   "SELECT Ref || ' ' || Qte_Prem::text || ' ' || Qte_Acce::text FROM Article_Production_Lig "
                   "WHERE Designation_Pro = 'NOUVELLE'")
                .toString(),
            QString("M3 0.0000 2.0000"));
        QCOMPARE(f->Rest->text(), QString("12.50"));
    }

    // Deleting asks twice; one No keeps the formula.
    void deletingAsksTwice_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes twice") << int(QMessageBox::Yes);
        QTest::newRow("no") << int(QMessageBox::No);
    }
    void deletingAsksTwice() {
        QFETCH(int, answer);
        formule("4");
        auto f = open();
        QVERIFY(f);
        test::BoxWatcher boxes{QMessageBox::StandardButton(answer)};
        QTest::mouseClick(f->B_Supprimer, Qt::LeftButton);
        QCOMPARE(boxes.count, answer == QMessageBox::Yes ? 2 : 1);
        QCOMPARE(boxes.text, QString("Confirmez la Suppression ?  F"));
        QCOMPARE(c().scalar("SELECT count(*) FROM Article_Production_Lig").toInt(),
                 answer == QMessageBox::Yes ? 0 : 4);
    }
};

KORVEL_TEST_MAIN(TestArticleProduction)
#include "tst_article_production.moc"
