#include "platform/db/DbError.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/MessageBox.h"
#include "shell/U_Confirmer.h"
#include "tests/shell/ShellTest.h"
#include "tests/support/AppTestMain.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace korvel;
using korvel::shell::TF_Confirmer;

namespace {
// Runs `act` on the confirmation window once it is shown modally.
template <class F> void whenShown(QObject* ctx, F act) {
    QTimer::singleShot(0, ctx, [act] {
        auto* w = qobject_cast<TF_Confirmer*>(QApplication::activeModalWidget());
        QVERIFY(w);
        act(w);
    });
}
} // namespace

class TestConfirmer : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { test::setUpShellTest(m_dir); }
    void cleanup() {
        ui::ChangeLanguage(QStringLiteral("FR"));
        TF_Confirmer::ArchiveHandler = {};
    }

    void designedTexts() {
        std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_Confirmer")));
        auto* f = qobject_cast<TF_Confirmer*>(w.get());
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Confirmation"));
        QCOMPARE(f->Message1->text(), QStringLiteral("Voulez-vous quitter ?"));
        QCOMPARE(f->Valider->text(), QStringLiteral("Oui"));
        QCOMPARE(f->Fermer->text(), QStringLiteral("Non"));
        QCOMPARE(f->SAVE1->text(), QStringLiteral("Archiver et Quitter "));
        QVERIFY(f->SAVE1->isHidden());
        QCOMPARE(f->findChild<QPushButton*>(QStringLiteral("Valider")), f->Valider);
    }

    void answers_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("Oui") << QStringLiteral("Valider") << int(TF_Confirmer::Yes);
        QTest::newRow("Non") << QStringLiteral("Fermer") << int(TF_Confirmer::Cancel);
        QTest::newRow("Escape") << QStringLiteral("Escape") << int(TF_Confirmer::Cancel);
    }
    void answers() {
        QFETCH(QString, how);
        QFETCH(int, result);
        TF_Confirmer f;
        ui::FinishForm(&f);
        f.Message1->setText(QStringLiteral("Êtes-vous sûr de quitter ? "));
        whenShown(this, [how](TF_Confirmer* w) {
            if (how == QLatin1String("Escape"))
                QTest::keyClick(w, Qt::Key_Escape);
            else
                QTest::mouseClick(w->findChild<QPushButton*>(how), Qt::LeftButton);
        });
        QCOMPARE(f.exec(), result);
    }

    void enterMovesToNextControl() {
        TF_Confirmer f;
        ui::FinishForm(&f);
        bool stillOpen = false;
        bool movedOn = false;
        whenShown(this, [&](TF_Confirmer* w) {
            w->Valider->setFocus();
            QTest::keyClick(w->Valider, Qt::Key_Return);
            stillOpen = w->isVisible();
            movedOn = w->focusWidget() == w->Fermer;
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QCOMPARE(f.exec(), int(TF_Confirmer::Cancel));
        QVERIFY(stillOpen);
        QVERIFY(movedOn);
    }

    void archiveThenQuit() {
        int archived = 0;
        TF_Confirmer::ArchiveHandler = [&] { ++archived; };
        TF_Confirmer f;
        ui::FinishForm(&f);
        f.SAVE1->setVisible(true);
        whenShown(this, [](TF_Confirmer* w) { QTest::mouseClick(w->SAVE1, Qt::LeftButton); });
        QCOMPARE(f.exec(), int(TF_Confirmer::Yes));
        QCOMPARE(archived, 1);
    }

    void failedArchiveKeepsProgram() {
        TF_Confirmer::ArchiveHandler = [] { throw db::DbError(QStringLiteral("Disque plein")); };
        TF_Confirmer f;
        ui::FinishForm(&f);
        f.SAVE1->setVisible(true);
        QString error;
        whenShown(this, [&](TF_Confirmer* w) {
            QTimer::singleShot(0, [&] {
                QMessageBox* box = ui::shownMessageBox();
                QVERIFY(box);
                error = box->windowTitle() + QLatin1Char('|') + ui::messageText(box);
                ui::answerMessageBox(box, QMessageBox::Ok);
            });
            QTest::mouseClick(w->SAVE1, Qt::LeftButton);
        });
        QCOMPARE(f.exec(), int(TF_Confirmer::Cancel));
        QCOMPARE(error, QStringLiteral(" E R R E U R !! |Disque plein"));
    }

    void arabicScreen() {
        ui::ChangeLanguage(QStringLiteral("AR"));
        TF_Confirmer f;
        ui::FinishForm(&f);
        QCOMPARE(f.windowTitle(), QStringLiteral("تأكيد"));
        QCOMPARE(f.Valider->text(), QStringLiteral("نعم"));
        QCOMPARE(f.Message1->text(), QStringLiteral("هل تريد الخروج ؟"));
        QCOMPARE(f.layoutDirection(), Qt::RightToLeft);
    }

    void bilingualScreen() {
        ui::ChangeLanguage(QStringLiteral("FA"));
        TF_Confirmer f;
        ui::FinishForm(&f);
        f.SAVE1->setVisible(true);
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Confirmation / تأكيد"));
        QCOMPARE(f.Valider->text(), QStringLiteral("Oui / نعم"));
        QVERIFY(f.Fermer->text().startsWith(QStringLiteral("Non")));
        QVERIFY(f.Fermer->text().contains(QStringLiteral("لا")));
        QCOMPARE(f.layoutDirection(), Qt::RightToLeft);
    }

    void openScreenFollowsChangeOfLanguage() {
        TF_Confirmer f;
        ui::FinishForm(&f);
        f.show();
        ui::ChangeLanguage(QStringLiteral("AR"));
        QCOMPARE(f.Fermer->text(), QStringLiteral("لا"));
        QCOMPARE(f.layoutDirection(), Qt::RightToLeft);
        ui::ChangeLanguage(QStringLiteral("FA"));
        QCOMPARE(f.Fermer->text(), QStringLiteral("Non / لا"));
        ui::ChangeLanguage(QStringLiteral("FR"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Confirmation"));
        QCOMPARE(f.Valider->text(), QStringLiteral("Oui"));
        QCOMPARE(f.Fermer->text(), QStringLiteral("Non"));
        QCOMPARE(f.SAVE1->text(), QStringLiteral("Archiver et Quitter "));
        QCOMPARE(f.Message1->text(), QStringLiteral("Voulez-vous quitter ?"));
        QCOMPARE(f.layoutDirection(), Qt::LeftToRight);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << QStringLiteral("FR");
        QTest::newRow("AR") << QStringLiteral("AR");
        QTest::newRow("FA") << QStringLiteral("FA");
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        TF_Confirmer f;
        ui::FinishForm(&f);
        f.SAVE1->setVisible(true);
        if (lang == QLatin1String("FR")) f.Message1->setText(QStringLiteral("Êtes-vous sûr de quitter ? "));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        for (QPushButton* b : {f.Valider, f.Fermer, f.SAVE1})
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        test::screenshot(&f, QStringLiteral("confirmer_") + lang);
    }
};

KORVEL_TEST_MAIN(TestConfirmer)
#include "tst_confirmer.moc"
