// The screen capture: a drag over the copy of the screen keeps that rectangle,
// whichever way it is drawn; only a drag closes the window.
#include "catalogue/U_Capture_Image.h"
#include "tests/support/AppTestMain.h"

#include <QLabel>

using korvel::catalogue::TF_Capture_Image;

namespace {

QImage ecran() {
    QImage i(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x)
            i.setPixelColor(x, y, QColor(x % 256, y % 256, (x / 256) * 100));
    return i;
}

} // namespace

class TestCaptureImage : public QObject {
    Q_OBJECT
private slots:
    void dragKeepsTheRectangle_data() {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("top left to bottom right") << QPoint(20, 30) << QPoint(120, 80);
        QTest::newRow("bottom right to top left") << QPoint(120, 80) << QPoint(20, 30);
        QTest::newRow("bottom left to top right") << QPoint(20, 80) << QPoint(120, 30);
    }
    void dragKeepsTheRectangle() {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        TF_Capture_Image f(nullptr, ecran());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::mousePress(f.Image1, Qt::LeftButton, {}, from);
        QTest::mouseMove(f.Image1, (from + to) / 2);
        QVERIFY(f.isVisible());
        QTest::mouseMove(f.Image1, to);
        QTest::mouseRelease(f.Image1, Qt::LeftButton, {}, to);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(f.B.size(), QSize(100, 50));
        QCOMPARE(f.B, ecran().copy(20, 30, 100, 50));
    }

    void closesOnlyByADrag() {
        TF_Capture_Image f(nullptr, ecran());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(f.isVisible());
        // A click without moving captures nothing.
        QTest::mouseClick(f.Image1, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!f.isVisible());
        QVERIFY(f.B.isNull());
    }

    // The copy of the screen shows the mouse cursor, its tip at the cursor's place.
    void screenCopyHasTheCursor() {
        auto copie = [](QPoint p) {
            QCursor::setPos(p);
            return TF_Capture_Image::Copier_Ecran();
        };
        const QImage a = copie(QPoint(50, 60)), b = copie(QPoint(200, 150));
        QCOMPARE(a.size(), QGuiApplication::primaryScreen()->size());
        auto differences = [&](QRect r) {
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += a.pixel(x, y) != b.pixel(x, y);
            return n;
        };
        QVERIFY(differences(QRect(50, 60, 13, 21)) > 10);
        QVERIFY(differences(QRect(200, 150, 13, 21)) > 10);
        // Nowhere else.
        QCOMPARE(differences(QRect(100, 100, 60, 30)), 0);
        QCOMPARE(differences(QRect(40, 40, 9, 19)), 0);
    }
};

KORVEL_TEST_MAIN(TestCaptureImage)
#include "tst_capture_image.moc"
