// The purchase-price window: it follows the current row of the dataset it is
// given, its quantity label can read another field, a label drags it, and any key
// pressed with Ctrl closes it.
#include "catalogue/U_Prix_ACHAT.h"
#include "platform/db/Dataset.h"
#include "tests/support/AppTestMain.h"

#include <QLabel>

using namespace korvel;
using korvel::catalogue::TF_Prix_ACHAT;

class TestPrixAchat : public QObject {
    Q_OBJECT
    std::unique_ptr<db::Dataset> lignes() {
        auto ds = std::make_unique<db::Dataset>();
        ds->addField("Ref", QMetaType::fromType<QString>());
        ds->addField("Prix_Achat", QMetaType::fromType<Money>());
        ds->addField("Qte", QMetaType::fromType<Money>());
        ds->addField("Qte_Stock", QMetaType::fromType<Money>());
        ds->CreateDataSet();
        const int rows[2][3] = {{1250, 3, 40}, {99, 7, 2}};
        for (const auto& r : rows) {
            ds->Append();
            ds->FieldByName("Ref")->setValue(QString::number(r[0]));
            ds->FieldByName("Prix_Achat")->setValue(QVariant::fromValue(Money::fromInt(r[0])));
            ds->FieldByName("Qte")->setValue(QVariant::fromValue(Money::fromInt(r[1])));
            ds->FieldByName("Qte_Stock")->setValue(QVariant::fromValue(Money::fromInt(r[2])));
            ds->Post();
        }
        ds->First();
        return ds;
    }

private slots:
    void followsTheRowAndTheField() {
        auto ds = lignes();
        TF_Prix_ACHAT f;
        f.setD(ds.get());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(f.cxDBLabel1->text(), QString("1 250.00"));
        QCOMPARE(f.QTE->text(), QString("3.00"));
        ds->Next();
        QCOMPARE(f.cxDBLabel1->text(), QString("99.00"));
        QCOMPARE(f.QTE->text(), QString("7.00"));
        // Document lines show the stock of the line's article.
        f.setChampQte("Qte_Stock");
        QCOMPARE(f.QTE->text(), QString("2.00"));
        ds->Edit();
        ds->FieldByName("Qte_Stock")->setValue(QVariant::fromValue(Money::fromInt(5)));
        ds->Post();
        QCOMPARE(f.QTE->text(), QString("5.00"));
    }

    void labelDragsAndCtrlKeyCloses() {
        auto ds = lignes();
        TF_Prix_ACHAT f;
        f.setD(ds.get());
        f.move(100, 100);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QPoint before = f.pos();
        QTest::mousePress(f.QTE, Qt::LeftButton, {}, QPoint(2, 2));
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), f.QTE->mapToGlobal(QPointF(42, 32)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.QTE, &move);
        QTest::mouseRelease(f.QTE, Qt::LeftButton, {}, QPoint(42, 32));
        QCOMPARE(f.pos() - before, QPoint(40, 30));
        QTest::keyClick(&f, Qt::Key_A);
        QVERIFY(f.isVisible());
        QTest::keyClick(&f, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(!f.isVisible());
    }
};

KORVEL_TEST_MAIN(TestPrixAchat)
#include "tst_prix_achat.moc"
