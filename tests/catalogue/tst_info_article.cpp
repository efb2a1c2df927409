// The floating photo windows: they follow the current row of the screen that
// binds them, count the photos, reload only when the photos change elsewhere,
// grow on a double click, and close together.
#include "catalogue/U_Info_Article.h"
#include "catalogue/U_Photo_Article.h"
#include "catalogue/U_Photo_Box.h"
#include "data/U_DATA_EV.h"
#include "platform/db/Dataset.h"
#include "tests/catalogue/CatalogueScreens.h"
#include "tests/support/AppTestMain.h"

#include <QBuffer>
#include <QPushButton>

using namespace korvel;
using korvel::catalogue::F_Info_Article;
using korvel::catalogue::F_Photo_Article;

namespace {

QByteArray png(QColor color, QSize size = QSize(30, 20)) {
    QImage i(size, QImage::Format_RGB32);
    i.fill(color);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    i.save(&buf, "PNG");
    return b;
}

} // namespace

class TestInfoArticle : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<db::Dataset> m_liste;

private slots:
    void initTestCase() { test::setUpCatalogueScreens(m_dir); }
    void init() {
        m_db = test::connectCatalogue();
        QVERIFY(m_db);
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Article (Ref, Designation, Qte, Photo, Photo_2) VALUES ('A', 'AVEC', 0, :p, :q), "
               "('B', 'SANS', 0, NULL, NULL)",
               {{"p", png(Qt::red)}, {"q", png(Qt::green)}});
        m_liste = std::make_unique<db::Dataset>(nullptr, &data::Data1->C1);
        m_liste->setSQL("SELECT Ref, Designation FROM Article ORDER BY Ref");
        m_liste->Open();
    }
    void cleanup() {
        F_Info_Article()->close();
        F_Info_Article()->setD(nullptr);
        m_liste.reset();
        data::Data1->C1.close();
        m_db.reset();
    }

    void followsTheCurrentRow() {
        auto* f = F_Info_Article();
        f->setD(m_liste.get());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(f->geometry().size(), QSize(340, 280));
        // The pictures come after the window shows, without holding the list.
        QTRY_COMPARE(f->Photo1->image().pixelColor(2, 2), QColor(Qt::red));
        QCOMPARE(f->Fermer->text(), QString("Autre Photos             Nbr Photo = 2"));
        m_liste->Next();
        QTRY_VERIFY(f->Photo1->isEmpty());
        QTRY_COMPARE(f->Fermer->text(), QString("Autre Photos             Nbr Photo = 0"));
        m_liste->First();
        // "Autre Photos" shows the four others of the same article.
        QTest::mouseClick(f->Fermer, Qt::LeftButton);
        auto* p = F_Photo_Article();
        QVERIFY(QTest::qWaitForWindowExposed(p));
        QCOMPARE(p->geometry().size(), QSize(400, 400));
        QTRY_COMPARE(p->Photos[1]->image().pixelColor(1, 1), QColor(Qt::green));
        QVERIFY(p->Photos[0]->isEmpty());
        // Closing the first closes the second.
        QTest::keyClick(f, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
        QVERIFY(!p->isVisible());
    }

    void reloadsOnlyWhenThePhotosChange() {
        auto* f = F_Info_Article();
        f->setD(m_liste.get());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTRY_VERIFY(f->Photo->Active());
        data::TScreenList screens;
        screens.add(f);
        data::TDATA_EV ev(data::Data1->C1, screens);
        int reloads = 0;
        connect(f, &catalogue::TPhoto_Fenetre::photoChanged, this, [&reloads] { ++reloads; });
        m_db->conn().exec("UPDATE Article SET Designation = 'AUTRE', Qte = 3 WHERE Ref = 'A'");
        QTest::qWait(2 * data::TDATA_EV::DelaiMs + 300); // the photo may not reload meanwhile
        QCOMPARE(reloads, 0);
        m_db->conn().exec("UPDATE Article SET Photo = :p WHERE Ref = 'A'",
                          {{"p", png(Qt::blue, QSize(50, 40))}});
        QTRY_COMPARE_WITH_TIMEOUT(reloads, 1, 5000);
        QCOMPARE(f->Photo1->image().pixelColor(2, 2), QColor(Qt::blue));
    }

    void doubleClickGrowsByAQuarter() {
        auto* f = F_Info_Article();
        f->setD(m_liste.get());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QRect g = f->geometry();
        const int right = g.right();
        for (int i = 0; i < 3; ++i) {
            QTest::mouseDClick(f->Photo1, Qt::LeftButton);
            const int h = g.height() + g.height() / 4;
            const int w = g.width() + h / 4;
            QTRY_COMPARE(f->geometry().size(), QSize(w, h));
            QCOMPARE(f->geometry().right(), right);
            g = f->geometry();
        }
        QVERIFY(f->height() >= 280 * 19 / 10);
    }
};

KORVEL_TEST_MAIN(TestInfoArticle)
#include "tst_info_article.moc"
