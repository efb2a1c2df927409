#include "platform/ui/FinishForm.h"
#include "shell/U_Raccourcis.h"
#include "shell/U_Raccourcis_Lignes.h"
#include "tests/shell/ShellTest.h"
#include "tests/support/AppTestMain.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using namespace korvel;
using korvel::shell::TF_Raccourcis;

class TestRaccourcis : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { test::setUpShellTest(m_dir); }
    void cleanup() { ui::ChangeLanguage(QStringLiteral("FR")); }

    void sevenGroupsInOrder() {
        TF_Raccourcis f;
        ui::FinishForm(&f);
        QCOMPARE(f.windowTitle(), QStringLiteral("Raccourcis clavier"));
        QCOMPARE(shell::RaccourcisLignes().size(), 61);
        QCOMPARE(f.groupes(), QStringList({QStringLiteral("1. Partout"),
                                           QStringLiteral("2. Factures, avoirs et commandes"),
                                           QStringLiteral("3. Vente comptoir"), QStringLiteral("4. Articles"),
                                           QStringLiteral("5. Fiches article et client"),
                                           QStringLiteral("6. Encaissements et décaissements"),
                                           QStringLiteral("7. Autres fenêtres")}));
        QCOMPARE(f.lignesAffichees(), 61);
        QCOMPARE(f.Lignes_Sans_Arabe(), 0);
    }

    void row42InItsGroup() {
        TF_Raccourcis f;
        ui::FinishForm(&f);
        const QStringList g2 = f.lignesDuGroupe(QStringLiteral("2. Factures, avoirs et commandes"));
        QCOMPARE(g2.size(), 13);
        QCOMPARE(g2.last(), QStringLiteral("Ctrl + F|Carte de fidélité (facture de vente)"));
        QVERIFY(!f.lignesDuGroupe(QStringLiteral("3. Vente comptoir"))
                     .contains(QStringLiteral("Ctrl + F|Carte de fidélité (facture de vente)")));
        QCOMPARE(f.lignesDuGroupe(QStringLiteral("1. Partout")).size(), 23);
    }

    void readOnlyAndSearchable() {
        TF_Raccourcis f;
        ui::FinishForm(&f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.Recherche->isVisible());
        QCOMPARE(f.Grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        f.Recherche->setFocus();
        test::typeText(f.Recherche, QStringLiteral("fidélité"));
        QCOMPARE(f.lignesAffichees(), 2);
        QCOMPARE(f.groupes(), QStringList({QStringLiteral("2. Factures, avoirs et commandes"),
                                           QStringLiteral("3. Vente comptoir")}));
        f.Recherche->clear();
        test::typeText(f.Recherche, QStringLiteral("البدائل"));
        QCOMPARE(f.lignesAffichees(), 5); // rows 28, 29, 40, 44 and 52
        f.Recherche->clear();
        QCOMPARE(f.lignesAffichees(), 61);
    }

    void escapeCloses() {
        TF_Raccourcis f;
        ui::FinishForm(&f);
        QTimer::singleShot(0, this, [] {
            QWidget* w = QApplication::activeModalWidget();
            QVERIFY(w);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QCOMPARE(f.exec(), int(QDialog::Rejected));
    }

    void translatedHeadings() {
        ui::ChangeLanguage(QStringLiteral("AR"));
        TF_Raccourcis f;
        ui::FinishForm(&f);
        QCOMPARE(f.windowTitle(), QStringLiteral("اختصارات لوحة المفاتيح"));
        QCOMPARE(f.Grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("الإجراء"));
        ui::ChangeLanguage(QStringLiteral("FR"));
        QCOMPARE(f.Grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Action"));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << QStringLiteral("FR");
        QTest::newRow("AR") << QStringLiteral("AR");
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        TF_Raccourcis f;
        ui::FinishForm(&f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        test::screenshot(&f, QStringLiteral("raccourcis_") + lang);
    }
};

KORVEL_TEST_MAIN(TestRaccourcis)
#include "tst_raccourcis.moc"
