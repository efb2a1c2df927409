// "Passage vers Zoli korvel" driven by mouse and keys over the real server: a row
// picked, the question answered, the stages of the import shown, the message at the
// end; a failed import said with its cause; the login window's offer and button.
#include "Screenshot.h"
#include "ShellScreens.h"
#include "data/U_Data1.h"
#include "data/U_Data_Creation_Messages.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Translate.h"
#include "shell/U_Connecter.h"
#include "shell/U_Passage.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/PassageSource.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace korvel;
using korvel::shell::TF_Passage;
using test::PassageSource;

namespace {

int ligneDe(const TF_Passage& w, const QString& base) {
    for (int i = 0; i < w.M.size(); ++i)
        if (w.M.at(i).Base == base) return i;
    return -1;
}

void cliquerLigne(TF_Passage& w, int ligne) {
    w.V1->scrollToItem(w.V1->item(ligne, 0));
    const QRect r = w.V1->visualItemRect(w.V1->item(ligne, 0));
    QTest::mouseClick(w.V1->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

class TestPassageFenetre : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() {
        test::setUpShellScreens(dir, true);
        os::setArgumentsForTest({});
        data::TData_Creation_Messages::setServeur(test::passageHote());
    }

    void question_data() {
        QTest::addColumn<int>("postes");
        QTest::addColumn<QString>("fin");
        QTest::newRow("nobody") << 0 << "ne serait pas repris.";
        QTest::newRow("two sessions")
            << 2
            << "ne serait pas repris.\n\nAttention : 2 connexion(s) encore ouverte(s) sur "
               "cette base.";
    }
    void question() {
        QFETCH(int, postes);
        QFETCH(QString, fin);
        data::passage::TBase_Passage b;
        b.Base = "ZOLI_2019";
        b.Postes = postes;
        const QString q = TF_Passage::Question(b);
        QVERIFY2(q.startsWith(
                     "Transférer ZOLI_2019 ? Elle est importée dans une nouvelle base, ZOLI_2019_KORVEL, "),
                 qPrintable(q));
        QVERIFY(q.contains("\n\nLe contenu de la base d'origine reste intact.\nFermez l'ancien programme"));
        QVERIFY2(q.endsWith(fin), qPrintable(q));
    }

    void ligneChoisieTransferee() {
        PassageSource s(test::tolvaneDbo());
        const QString avant = s.empreinte();
        TF_Passage w;
        ui::FinishForm(&w);
        QVERIFY(w.Charger(test::passageHote()) >= 1);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int ligne = ligneDe(w, s.name());
        QVERIFY(ligne >= 0);
        QCOMPARE(w.V1->item(ligne, 1)->text(), QString("ZOLI TOLVANE"));
        QCOMPARE(w.V1->item(ligne, 2)->text(), QString("4"));
        QCOMPARE(w.V1->item(ligne, 4)->text(), QString("03/03/2025"));
        QCOMPARE(w.V1->item(ligne, 6)->text(), s.cible());
        QCOMPARE(w.V1->item(ligne, 7)->text(), QString("À transférer"));
        cliquerLigne(w, ligne);
        QCOMPARE(w.ligneCourante(), ligne);

        QStringList etapes;
        connect(w.PP, &QProgressBar::valueChanged, &w, [&] { etapes << w.Progression->text(); });
        QSignalSpy fin(&w, &TF_Passage::transfertFini);
        test::BoxWatcher boxes(QMessageBox::Yes, true);
        QTest::mouseClick(w.B_Transferer, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!fin.isEmpty(), 240000);
        QCOMPARE(fin.first().first().toBool(), true);
        QCOMPARE(boxes.count, 2);
        QVERIFY(boxes.texts.first().startsWith("Transférer " + s.name() + " ?"));
        QVERIFY2(boxes.text.startsWith("Transfert terminé :\n" + s.cible() + "\n4 articles, "),
                 qPrintable(boxes.text));
        QVERIFY(boxes.text.endsWith("\n\nConnectez-vous avec le même utilisateur et le même mot de passe."));
        QVERIFY2(etapes.contains("Copie de " + s.name() + "..."), qPrintable(etapes.join('|')));
        QVERIFY(etapes.contains("Transfert de " + s.name() + "..."));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.FCible, s.cible());
        QVERIFY(test::baseExiste(s.cible()));
        QCOMPARE(s.empreinte(), avant);

        // Listed again, it is said to be done.
        TF_Passage w2;
        w2.Charger(test::passageHote());
        QCOMPARE(w2.V1->item(ligneDe(w2, s.name()), 7)->text(), QString("Déjà transférée"));
    }

    void echecDitSaCause() {
        PassageSource s(
            test::tolvaneDbo() +
            "ALTER TABLE dbo.article_lot ALTER COLUMN qte TYPE text; UPDATE dbo.article_lot SET qte = "
            "'beaucoup' WHERE n_lot = 'L1';");
        TF_Passage w;
        w.Charger(test::passageHote());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        cliquerLigne(w, ligneDe(w, s.name()));
        QSignalSpy fin(&w, &TF_Passage::transfertFini);
        test::BoxWatcher boxes(QMessageBox::Yes, true);
        QTest::mouseClick(w.B_Transferer, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!fin.isEmpty(), 240000);
        QCOMPARE(fin.first().first().toBool(), false);
        QVERIFY2(boxes.text.startsWith("Transfert annulé, la base d'origine n'a pas changé :\n"),
                 qPrintable(boxes.text));
        QVERIFY(boxes.text.contains("beaucoup"));
        QVERIFY(w.isVisible());
        QVERIFY(w.B_Transferer->isEnabled());
        QVERIFY(ligneDe(w, s.name()) >= 0);
        QVERIFY(!test::baseExiste(s.cible()));
    }

    void nonRepondEtEchapFerme() {
        PassageSource s(test::tolvaneDbo());
        TF_Passage w;
        w.Charger(test::passageHote());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        cliquerLigne(w, ligneDe(w, s.name()));
        {
            test::BoxWatcher no(QMessageBox::No);
            QTest::mouseClick(w.B_Transferer, Qt::LeftButton);
            QCOMPARE(no.count, 1);
        }
        QVERIFY(!w.enCours());
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(!w.isVisible());
        QVERIFY(!test::baseExiste(s.cible()));
    }

    void ouvrirUneBaseInconnue() {
        test::BoxWatcher boxes;
        QCOMPARE(TF_Passage::Ouvrir(test::passageHote(), "tolv_aucune"), QString());
        QCOMPARE(
            boxes.text,
            QString("La base tolv_aucune n'est pas une base Zoli quibet ou Zoli tolvane de ce serveur."));
    }

    // With no database of the program chosen, the login window offers the window once by
    // itself; its button opens it again.
    void connexionProposeEtMontreLeBouton() {
        PassageSource s(test::tolvaneDbo());
        if (!data::Data1) data::Data1 = new data::TData1(qApp);
        int ouvertures = 0;
        bool listee = true;
        QTimer fermer;
        fermer.setInterval(20);
        connect(&fermer, &QTimer::timeout, this, [&] {
            auto* p = qobject_cast<TF_Passage*>(QApplication::activeModalWidget());
            if (!p || !p->isVisible() || p->property("vue").toBool()) return;
            p->setProperty("vue", true);
            ++ouvertures;
            listee = listee && ligneDe(*p, s.name()) >= 0;
            QTest::keyClick(p, Qt::Key_Escape);
        });
        fermer.start();
        shell::TF_Connecter w;
        w.show();
        w.ChangeServer(test::passageHote());
        QTRY_VERIFY_WITH_TIMEOUT(w.B_Passage->isVisible(), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(ouvertures, 1, 60000);
        QTest::mouseClick(w.B_Passage, Qt::LeftButton);
        QCOMPARE(ouvertures, 2);
        QVERIFY(listee);
        QVERIFY(!test::baseExiste(s.cible()));
        QTRY_VERIFY(w.B_Passage->isVisible());
        fermer.stop();
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("fr") << "FR";
        QTest::newRow("ar") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        PassageSource s(test::tolvaneDbo());
        ui::ChangeLanguage(lang);
        TF_Passage w;
        ui::FinishForm(&w);
        w.Charger(test::passageHote());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        cliquerLigne(w, ligneDe(w, s.name()));
        w.PP->setRange(0, 4);
        w.PP->setValue(2);
        w.Progression->setText(TF_Passage::PassageIniString("Garantie"));
        test::screenshot(&w, "passage_" + lang.toLower());
        ui::ChangeLanguage("FR");
    }
};

KORVEL_TEST_MAIN(TestPassageFenetre)
#include "tst_passage_fenetre.moc"
