#include "platform/ui/MessageBox.h"
#include "tests/support/AppTestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace korvel::ui;

class TestMessageBox : public QObject {
    Q_OBJECT
private slots:
    void errorBoxIsFindableReadableAndClosable() {
        QString caption, text, labelName;
        QTimer::singleShot(0, this, [&] {
            QMessageBox* box = shownMessageBox();
            QVERIFY(box);
            caption = box->windowTitle();
            text = messageText(box);
            if (auto* l = box->findChild<QLabel*>(QStringLiteral("Message"))) labelName = l->objectName();
            QVERIFY(answerMessageBox(box, QMessageBox::Ok));
        });
        ShowError(QStringLiteral("Quantité négative interdite."));
        QCOMPARE(caption, QStringLiteral(" E R R E U R !! "));
        QCOMPARE(text, QStringLiteral("Quantité négative interdite."));
        QCOMPARE(labelName, QStringLiteral("Message"));
        QVERIFY(!shownMessageBox());
    }

    void confirmAnswer_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
    }
    void confirmAnswer() {
        QFETCH(int, answer);
        QFETCH(bool, result);
        QString yesText;
        QTimer::singleShot(0, this, [&] {
            QMessageBox* box = shownMessageBox();
            QVERIFY(box);
            yesText = box->button(QMessageBox::Yes)->text();
            answerMessageBox(box, QMessageBox::StandardButton(answer));
        });
        QCOMPARE(Confirm(QStringLiteral("Supprimer ?")), result);
        QCOMPARE(yesText, QStringLiteral("Oui"));
    }

    void escapeOnQuestionIsNo() {
        QTimer::singleShot(0, this, [] {
            QMessageBox* box = shownMessageBox();
            QVERIFY(box);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QVERIFY(!Confirm(QStringLiteral("Continuer ?")));
    }

    void answerWithMissingButtonFails() {
        bool answered = true;
        QTimer::singleShot(0, this, [&] {
            QMessageBox* box = shownMessageBox();
            answered = answerMessageBox(box, QMessageBox::Yes);
            answerMessageBox(box, QMessageBox::Ok);
        });
        ShowMessage(QStringLiteral("Terminé"));
        QVERIFY(!answered);
    }
};

KORVEL_TEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
