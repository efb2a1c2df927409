// The archive chooser as a real window, driven by keys and clicks.
#include "data/U_FicheChoix.h"
#include "tests/support/AppTestMain.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace korvel::data;

class TestFicheChoix : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    static void makeFile(const QString& path, qint64 size, const QDateTime& when) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
        f.write(QByteArray(size, 'z'));
        f.flush(); // so that closing does not touch the time again
        if (!f.setFileTime(when, QFileDevice::FileModificationTime))
            qFatal("cannot date %s", qPrintable(path));
    }
    QString folder(const QString& name) {
        const QString d = m_tmp.filePath(name);
        QDir(d).removeRecursively();
        QDir().mkpath(d);
        return d;
    }
    static QTableWidget* liste(TFicheChoix& f) { return f.findChild<QTableWidget*>("FListe"); }
    static QPushButton* ok(TFicheChoix& f) { return f.findChild<QPushButton*>("FOk"); }
    static QLabel* vide(TFicheChoix& f) { return f.findChild<QLabel*>("FVide"); }
    static void clickRow(QTableWidget* t, int row, bool dbl = false) {
        const QPoint p = t->visualItemRect(t->item(row, 0)).center();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, p);
        if (dbl)
            QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, p); // the second press of a double click
    }

private slots:
    void listsNewestFirstWithTypesDatesAndSizes();
    void sizeInKilobytes_data();
    void sizeInKilobytes();
    void clickSelectsAndEnterOpens();
    void doubleClickOpens();
    void escapeCancels();
    void emptyFolderSaysSo();
    void missingFolderSaysSo();
    void otherFolderRefillsTheList();
    void choisirArchiveReturnsThePath();
};

void TestFicheChoix::listsNewestFirstWithTypesDatesAndSizes() {
    const QString d = folder("mixte");
    makeFile(d + "/a.zip", 1025, QDateTime(QDate(2024, 1, 10), QTime(9, 5)));
    makeFile(d + "/b.qxbak", 2000000, QDateTime(QDate(2024, 2, 20), QTime(18, 45)));
    makeFile(d + "/C.ZIP", 0, QDateTime(QDate(2023, 12, 1), QTime(7, 0)));
    makeFile(d + "/notes.txt", 10, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    QDir().mkpath(d + "/sous");
    makeFile(d + "/sous/d.zip", 10, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));

    TFicheChoix f(d);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(f.windowTitle(), QString("Ouvrir une archive"));
    QTableWidget* t = liste(f);
    QCOMPARE(t->rowCount(), 3);
    const QStringList headers = {"Fichier", "Type", "Date", "Taille"};
    for (int c = 0; c < 4; ++c)
        QCOMPARE(t->horizontalHeaderItem(c)->text(), headers[c]);
    QCOMPARE(t->item(0, 0)->text(), QString("b.qxbak"));
    QCOMPARE(t->item(0, 1)->text(), QString::fromUtf8("Ancienne méthode (.qxbak)"));
    QCOMPARE(t->item(0, 2)->text(), QString("20/02/2024 18:45"));
    QCOMPARE(t->item(0, 3)->text(), QString("1 954 Ko"));
    QCOMPARE(t->item(1, 0)->text(), QString("a.zip"));
    QCOMPARE(t->item(1, 1)->text(), QString::fromUtf8("ZIP (nouvelle méthode)"));
    QCOMPARE(t->item(1, 2)->text(), QString("10/01/2024 09:05"));
    QCOMPARE(t->item(1, 3)->text(), QString("2 Ko"));
    QCOMPARE(t->item(2, 0)->text(), QString("C.ZIP"));
    QCOMPARE(t->item(2, 3)->text(), QString("0 Ko"));
    // The first row is selected at once.
    QCOMPARE(t->selectedItems().first()->row(), 0);
    QVERIFY(ok(f)->isEnabled());
    QCOMPARE(f.Choix, d + "/b.qxbak");
    QVERIFY(vide(f)->isHidden());
}

void TestFicheChoix::sizeInKilobytes_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0 Ko";
    QTest::newRow("one byte") << qint64(1) << "1 Ko";
    QTest::newRow("exactly 1 KB") << qint64(1024) << "1 Ko";
    QTest::newRow("thousands") << qint64(1024) * 1234 + 1 << "1 235 Ko";
    QTest::newRow("millions") << qint64(3) * 1024 * 1024 * 1024 << "3 145 728 Ko";
}

void TestFicheChoix::sizeInKilobytes() {
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(Taille_Ko(bytes), text);
}

void TestFicheChoix::clickSelectsAndEnterOpens() {
    const QString d = folder("clic");
    makeFile(d + "/ancienne.zip", 10, QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
    makeFile(d + "/recente.zip", 10, QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
    TFicheChoix f(d);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    clickRow(liste(f), 1);
    QCOMPARE(f.Choix, d + "/ancienne.zip");
    QVERIFY(ok(f)->isEnabled());
    QTest::keyClick(&f, Qt::Key_Return);
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QVERIFY(f.isHidden());
}

void TestFicheChoix::doubleClickOpens() {
    const QString d = folder("double");
    makeFile(d + "/un.zip", 10, QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
    makeFile(d + "/deux.qxbak", 10, QDateTime(QDate(2023, 1, 1), QTime(8, 0)));
    TFicheChoix f(d);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    clickRow(liste(f), 1, true);
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(f.Choix, d + "/deux.qxbak");
}

void TestFicheChoix::escapeCancels() {
    const QString d = folder("echap");
    makeFile(d + "/un.zip", 10, QDateTime::currentDateTime());
    TFicheChoix f(d);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTest::keyClick(&f, Qt::Key_Escape);
    QCOMPARE(f.result(), int(QDialog::Rejected));
}

void TestFicheChoix::emptyFolderSaysSo() {
    const QString d = folder("vide");
    makeFile(d + "/lisez-moi.txt", 10, QDateTime::currentDateTime());
    TFicheChoix f(d);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(liste(f)->rowCount(), 0);
    QVERIFY(!ok(f)->isEnabled());
    QVERIFY(vide(f)->isVisible());
    QCOMPARE(
        vide(f)->text(),
        QString::fromUtf8("Aucune archive (.zip ou .qxbak) dans ce dossier. Utiliser « Autre dossier... »."));
    QTest::keyClick(&f, Qt::Key_Return); // the disabled default button opens nothing
    QVERIFY(f.isVisible());
    QVERIFY(f.Choix.isEmpty());
}

void TestFicheChoix::missingFolderSaysSo() {
    const QString d = m_tmp.filePath("absent");
    TFicheChoix f(d);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QVERIFY(vide(f)->isVisible());
    QCOMPARE(vide(f)->text(), "Dossier introuvable : " + d + ". Choisir un autre dossier.");
    QVERIFY(!ok(f)->isEnabled());
}

void TestFicheChoix::otherFolderRefillsTheList() {
    const QString d1 = folder("premier");
    const QString d2 = folder("second");
    makeFile(d2 + "/ailleurs.zip", 10, QDateTime::currentDateTime());
    TFicheChoix f(d1);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QVERIFY(vide(f)->isVisible());
    QString title;
    QTimer::singleShot(0, [&] {
        auto* dlg = f.findChild<QFileDialog*>("Dossier_Archives");
        QVERIFY(dlg);
        title = dlg->windowTitle();
        dlg->setDirectory(d2);
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    QTest::mouseClick(f.findChild<QPushButton*>("FAutre"), Qt::LeftButton);
    QCOMPARE(title, QString("Dossier des archives"));
    QCOMPARE(f.Dossier(), d2);
    QCOMPARE(liste(f)->rowCount(), 1);
    QVERIFY(vide(f)->isHidden());
    QCOMPARE(f.Choix, d2 + "/ailleurs.zip");
}

void TestFicheChoix::choisirArchiveReturnsThePath() {
    const QString d = folder("modal");
    makeFile(d + "/sauvegarde.zip", 10, QDateTime::currentDateTime());
    for (const bool confirm : {true, false}) {
        QTimer::singleShot(0, [&] {
            QWidget* w = QApplication::activeModalWidget();
            QVERIFY(w);
            QTest::keyClick(w, confirm ? Qt::Key_Return : Qt::Key_Escape);
        });
        QString path = "inchangé";
        const bool chosen = Choisir_Archive(d, path);
        QCOMPARE(chosen, confirm);
        QCOMPARE(path, confirm ? d + "/sauvegarde.zip" : QString("inchangé"));
    }
}

KORVEL_TEST_MAIN(TestFicheChoix)
#include "tst_fiche_choix.moc"
