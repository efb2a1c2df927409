// A burst of digits ended by Enter, at scanner speed, is a code for the screen, whatever
// control has the focus; digits typed by a person reach their control, in order.
#include "platform/ui/ScannerInput.h"
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QThread>
#include <QVBoxLayout>
#include <QtTest>

using namespace korvel;

class TestScannerInput : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> screen, other;
    QLineEdit* box = nullptr;
    QLineEdit* outside = nullptr;
    QStringList codes;

private slots:
    void init() {
        codes.clear();
        screen = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(screen.get());
        box = new QLineEdit(screen.get());
        l->addWidget(box);
        new ui::ScannerInput(screen.get(), [this](const QString& c) { codes << c; });
        screen->show();
        other = std::make_unique<QWidget>();
        outside = new QLineEdit(other.get());
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    void cleanup() {
        screen.reset();
        other.reset();
    }

    void keys_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("delay"); // ms between keys; -1 for a scanner
        QTest::addColumn<QStringList>("scanned");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("enters");
        QTest::newRow("EAN-13 scanned") << "6130000000017" << -1 << QStringList{"6130000000017"} << "AB" << 0;
        QTest::newRow("EAN-8 scanned") << "61300001" << -1 << QStringList{"61300001"} << "AB" << 0;
        QTest::newRow("quantity typed by a person")
            << "1500" << ui::ScannerInput::kMaxGapMs * 3 << QStringList() << "AB1500" << 1;
        QTest::newRow("short burst") << "12" << -1 << QStringList() << "AB12" << 1;
        QTest::newRow("letters") << "A1234" << -1 << QStringList() << "ABA1234" << 1;
    }
    void keys() {
        QFETCH(QString, typed);
        QFETCH(int, delay);
        QFETCH(QStringList, scanned);
        QFETCH(QString, text);
        QFETCH(int, enters);
        box->setText("AB");
        box->setFocus();
        QSignalSpy enter(box, &QLineEdit::returnPressed);
        QTest::keyClicks(box, typed, Qt::NoModifier, delay);
        QTest::keyClick(box, Qt::Key_Return, Qt::NoModifier, delay);
        QCOMPARE(codes, scanned);
        QTRY_COMPARE(box->text(), text);
        QCOMPARE(enter.count(), enters);
    }

    // The window system's times of the keys say how they were typed, whenever they came in:
    // a scan received late (the program held off its cores mid-burst) is still a code, and
    // keys typed slowly but received at once are not.
    void keyTimesOverArrival_data() {
        QTest::addColumn<int>("stampGap"); // ms between the keys' own times
        QTest::addColumn<int>("heldOff");  // ms the program is held off between two keys
        QTest::addColumn<QStringList>("scanned");
        QTest::addColumn<QString>("text");
        QTest::newRow("scan received late")
            << 1 << ui::ScannerInput::kMaxGapMs * 3 << QStringList{"61300001"} << "AB";
        QTest::newRow("typed slowly, received at once")
            << ui::ScannerInput::kMaxGapMs * 3 << 0 << QStringList() << "AB61300001";
    }
    void keyTimesOverArrival() {
        QFETCH(int, stampGap);
        QFETCH(int, heldOff);
        QFETCH(QStringList, scanned);
        QFETCH(QString, text);
        box->setText("AB");
        box->setFocus();
        quint64 stamp = 1000;
        const auto key = [&](int k, const QString& t) {
            stamp += quint64(stampGap);
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent e(type, k, Qt::NoModifier, t);
                e.setTimestamp(stamp);
                QApplication::sendEvent(box, &e);
            }
            // A stall of the program itself, not a wait for anything.
            if (heldOff > 0) QThread::msleep(heldOff);
        };
        for (const QChar c : QStringLiteral("61300001"))
            key(Qt::Key_0 + c.digitValue(), QString(c));
        key(Qt::Key_Return, QStringLiteral("\r"));
        QCOMPARE(codes, scanned);
        QTRY_COMPARE(box->text(), text);
    }

    // On a French keyboard the digits come with Shift.
    void shiftedDigits() {
        box->setFocus();
        for (const char ch : QByteArray("20000001"))
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key(Qt::Key_0 + (ch - '0')),
                                QString(QChar::fromLatin1(ch)), Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(codes, QStringList{"20000001"});
        QCOMPARE(box->text(), QString());
    }

    // Digits without Enter are the control's, once the burst is over.
    void digitsWithoutEnter() {
        box->setFocus();
        QTest::keyClicks(box, "123456");
        QTRY_COMPARE(box->text(), QString("123456"));
        QCOMPARE(codes, QStringList());
    }

    void twoScansInARow() {
        box->setFocus();
        QTest::keyClicks(box, "11112222");
        QTest::keyClick(box, Qt::Key_Enter);
        QTest::keyClicks(box, "33334444");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(codes, (QStringList{"11112222", "33334444"}));
        QCOMPARE(box->text(), QString());
    }

    void otherWindowsKeepTheirKeys() {
        QTest::keyClicks(outside, "61300001");
        QCOMPARE(outside->text(), QString("61300001"));
        QTest::keyClick(outside, Qt::Key_Return);
        QCOMPARE(codes, QStringList());
    }
};

QTEST_MAIN(TestScannerInput)
#include "tst_scanner_input.moc"
