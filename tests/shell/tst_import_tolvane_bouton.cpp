// "Importer depuis tolvane" of the ribbon: the name asked for, the question, the
// transfer's refusal worded for the user with nothing changed, and a transfer that
// ends with its summary and the program's end.
#include "tests/data/sql/TolvaneStaging.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/ProgramLogin.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/SurModal.h"
#include <QInputDialog>
#include <QLineEdit>
#include <QToolButton>

using namespace korvel;

class TestImportTolvaneBouton : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<shell::TF_PRINCIPAL> m_w;
    int m_sorties = 0;

    // Types `name` into the box that asks for the source, then Enter.
    std::unique_ptr<test::SurModal> repondreNom(const QString& name) {
        return std::make_unique<test::SurModal>([name](QWidget* m) {
            auto* box = qobject_cast<QInputDialog*>(m);
            if (!box || !box->isVisible()) return false;
            QLineEdit* e = box->findChild<QLineEdit*>();
            if (!e) return false;
            QTest::keyClicks(e, name);
            QTest::keyClick(e, Qt::Key_Return);
            return true;
        });
    }
    void cliquer() {
        auto* b = m_w->findChild<QToolButton*>(QStringLiteral("B_Import_Tolvane"));
        QVERIFY(b);
        QVERIFY(b->isEnabled());
        b->click();
    }
    qint64 lignes() {
        return m_db->conn().scalar(QStringLiteral("SELECT count(*) FROM operation_lig")).toLongLong();
    }

private slots:
    void initTestCase() { test::setUpShellScreens(m_dir, true); }
    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        m_db->conn().execSimple(test::tolvaneStagingSql(QStringLiteral("tolvane_boutique")));
        m_db->conn().execSimple(
            QStringLiteral("CREATE SCHEMA sans_lots; CREATE TABLE sans_lots.article (ref text); "
                           "CREATE TABLE sans_lots.operation_lig (ref text)"));
        m_db->conn().exec(
            QStringLiteral("INSERT INTO utilisateur_tache (utilisateur, tache, valide) VALUES ('Admin', "
                           "'B_Import_Tolvane', 1) ON CONFLICT (utilisateur, tache) DO UPDATE SET "
                           "valide = 1"));
        test::logInProgram(*m_db, QStringLiteral("Admin"), m_w);
        m_sorties = 0;
        data::Data1->exitProcess = [this](int) { ++m_sorties; };
    }
    void cleanup() {
        m_w.reset();
        m_db.reset();
    }

    void refusSansRienChanger() {
        auto nom = repondreNom(QStringLiteral("sans_lots"));
        test::BoxWatcher boxes(QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::Ok});
        cliquer();
        QCOMPARE(boxes.count, 2);
        QCOMPARE(boxes.texts.at(0),
                 QStringLiteral("Transférer la base sans_lots dans ") + m_db->name() +
                     QStringLiteral(" ?\n\nLa base source n'est pas modifiee. Le transfert est "
                                    "refuse si cette base contient deja des articles ou des "
                                    "operations."));
        QCOMPARE(boxes.texts.at(1),
                 QString("Transfert annule, rien n'a change :\nCette base n'est pas une base ZOLI TOLVANE."));
        QCOMPARE(lignes(), 0);
        QCOMPARE(m_sorties, 0);
    }

    void nonALaQuestion() {
        auto nom = repondreNom(QStringLiteral("tolvane_boutique"));
        test::BoxWatcher boxes(QMessageBox::No);
        cliquer();
        QCOMPARE(boxes.count, 1);
        QCOMPARE(lignes(), 0);
        QCOMPARE(m_sorties, 0);
    }

    void transfertPuisFin() {
        auto nom = repondreNom(QStringLiteral("tolvane_boutique"));
        test::BoxWatcher boxes(QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::Ok});
        cliquer();
        QCOMPARE(boxes.count, 2);
        QVERIFY2(boxes.texts.at(1).startsWith(QStringLiteral(
                     "Transfert termine :\n4 articles, 4 lots, 4 operations, 5 lignes, 3 clients et "
                     "fournisseurs\r\n1 ligne(s) anciennes sans article ou sans fiche, conservees")),
                 qPrintable(boxes.texts.at(1)));
        QVERIFY(boxes.texts.at(1).endsWith(QStringLiteral(
            "Le programme va se fermer. Rouvrez-le pour travailler sur les donnees transferees.")));
        QCOMPARE(lignes(), 5);
        QCOMPARE(m_sorties, 1);
    }
};

KORVEL_TEST_MAIN(TestImportTolvaneBouton)
#include "tst_import_tolvane_bouton.moc"
