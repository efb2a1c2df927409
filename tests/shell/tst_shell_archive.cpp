// The main window's backup, restore and "Fermer l'Archive" commands, clicked on the
// real window against the real server.
#include "ShellScreens.h"
#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/TabArea.h"
#include "shell/U_Confirmer.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QFileDialog>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace korvel;
using korvel::data::Data1;
using korvel::shell::TF_PRINCIPAL;

namespace {

int articles(db::Connection& c) {
    return c.scalar("SELECT count(*)::int FROM article").toInt();
}

} // namespace

class TestShellArchive : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<test::TestDb> db;
    std::unique_ptr<TF_PRINCIPAL> w;
    QString folder;
    int exits = 0;

    QStringList archiveDatabases() {
        const db::Result r = db->conn().exec("SELECT datname::text FROM pg_database WHERE datname LIKE :p",
                                             {{"p", db->name() + "\\_Restor\\_%"}});
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, 0).toString();
        return out;
    }

    bool enabled(const char* name) const { return w->bouton(QString::fromLatin1(name))->isEnabled(); }

private slots:
    void initTestCase() {
        test::setUpShellScreens(dir, true);
        os::setArgumentsForTest({"-selftest"});
        os::settings()->setValue("Archives/Mot_De_Passe", "Essai-Bouton-8");
        db = std::make_unique<test::TestDb>(test::schemaTemplate());
        folder = dir.filePath("archives");
        QVERIFY(QDir().mkpath(folder));
        auto& c = db->conn();
        c.exec("UPDATE societe_parametres SET archive_directory_1 = :d, menu_fixe = 1", {{"d", folder}});
        c.exec("DELETE FROM utilisateur_tache WHERE utilisateur = 'Admin'");
        for (const QString& t : data::TData1::tacheNames())
            c.exec("INSERT INTO utilisateur_tache (utilisateur, tache, valide) VALUES ('Admin', :t, 1)",
                   {{"t", t}});
        Data1 = new data::TData1(qApp);
        Data1->exitProcess = [this](int) { ++exits; };
        Data1->Server_zoli = "127.0.0.1";
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", db->name()));
        QVERIFY(Data1->utilisateur->Locate("utilisateur", {"Admin"}));
        w = std::make_unique<TF_PRINCIPAL>();
        shell::F_PRINCIPAL = w.get();
        w->LoggedIn = true;
        w->resize(1280, 800);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->FormShow_Entree();
    }

    void cleanupTestCase() {
        w.reset();
        shell::F_PRINCIPAL = nullptr;
        delete Data1;
        db.reset();
    }

    void backupButtonThenArchiveThenClose() {
        auto& c = db->conn();
        c.exec("INSERT INTO article (ref, designation) VALUES ('AVANT', 'avant la sauvegarde')");
        const int before = articles(c);
        QVERIFY(enabled("B_Sauvgarger_Base"));
        QVERIFY(enabled("B_Restore_base"));

        // The folder dialog starts from the company's archive folder; Enter takes it.
        QString dialogFolder;
        test::whenModal([&](QWidget* m) {
            auto* fd = qobject_cast<QFileDialog*>(m);
            QVERIFY(fd);
            QCOMPARE(fd->windowTitle(), "Choisir le dossier de sauvegarde :");
            dialogFolder = fd->directory().absolutePath();
            QTest::keyClick(fd, Qt::Key_Return);
        });
        {
            test::BoxWatcher boxes;
            QTest::mouseClick(w->bouton("B_Sauvgarger_Base"), Qt::LeftButton);
            QTRY_COMPARE(boxes.count, 1);
            QVERIFY2(boxes.text.startsWith("Sauvegarde réussie et vérifiée :"), qPrintable(boxes.text));
        }
        QCOMPARE(dialogFolder, QDir(folder).absolutePath());
        const QStringList zips = QDir(folder).entryList({"*.zip"}, QDir::Files);
        QCOMPARE(zips.size(), 1);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);

        c.exec("INSERT INTO article (ref, designation) VALUES ('APRES', 'apres la sauvegarde')");
        // The restore button offers the archives of the folder; the first is taken.
        test::whenModal([](QWidget* m) {
            auto* liste = m->findChild<QTableWidget*>("FListe");
            QVERIFY(liste && liste->rowCount() == 1);
            liste->selectRow(0);
            QTest::mouseClick(m->findChild<QPushButton*>("FOk"), Qt::LeftButton);
        });
        QTest::mouseClick(w->bouton("B_Restore_base"), Qt::LeftButton);
        QTRY_VERIFY(Data1->C1.databaseName().endsWith("_Restor_Admin"));
        QCOMPARE(Data1->C1.databaseName(), db->name() + "_Restor_Admin");
        QCOMPARE(articles(Data1->C1), before);
        QVERIFY(w->Panel_ARCHIVE->isVisible());
        QVERIFY2(w->ArchiveCaption().startsWith(" Archive ---> ") &&
                     w->ArchiveCaption().contains(zips.first()),
                 qPrintable(w->ArchiveCaption()));
        QVERIFY(!enabled("B_Sauvgarger_Base"));
        QVERIFY(!enabled("B_Restore_base"));
        QCOMPARE(archiveDatabases(), QStringList{db->name() + "_Restor_Admin"});
        test::screenshot(w.get(), "archive_ouverte");

        QTest::mouseClick(w->B_Fermer_Archive, Qt::LeftButton);
        QCOMPARE(Data1->C1.databaseName(), db->name());
        QCOMPARE(articles(Data1->C1), before + 1);
        QVERIFY(!w->Panel_ARCHIVE->isVisible());
        QVERIFY(enabled("B_Sauvgarger_Base"));
        QVERIFY(enabled("B_Restore_base"));
        QCOMPARE(archiveDatabases(), QStringList());
        QCOMPARE(Data1->currentUser(), "Admin");
        QCOMPARE(exits, 0);
    }

    void aScreenThatStaysOpenLeavesNoArchiveDatabase() {
        auto& c = db->conn();
        QString zip;
        {
            test::BoxWatcher boxes;
            zip = Data1->ARCHIVER_sql_server(folder);
            QTRY_COMPARE(boxes.count, 1);
        }
        QVERIFY(!zip.isEmpty());
        // An unvalidated invoice whose tab the user keeps open.
        c.exec("INSERT INTO operation (f_c, op, num, code, valide, utilisateur, date_op) "
               "VALUES ('C', 'F', 7, 0, 0, 'Admin', localtimestamp)");
        w->PAGE_PR->addTab(new QWidget, "Vente Facture N° 7");
        test::whenModal([](QWidget* m) {
            auto* confirmer = qobject_cast<shell::TF_Confirmer*>(m);
            QVERIFY(confirmer);
            QTest::mouseClick(confirmer->Fermer, Qt::LeftButton);
        });
        test::BoxWatcher boxes;
        QVERIFY(!Data1->Ouvrir_Archive(zip));
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, "Archive restaurée mais non ouverte : fermer d'abord les écrans ouverts.");
        QCOMPARE(w->PAGE_PR->count(), 1);
        QCOMPARE(Data1->C1.databaseName(), db->name());
        QVERIFY(!w->Panel_ARCHIVE->isVisible());
        QCOMPARE(archiveDatabases(), QStringList());
        w->PAGE_PR->closeTabDirect(0);
    }
    // Last: it ends the (test's) program. "Archiver et Quitter " makes a verified backup in
    // the company's archive folder, then the program ends.
    void archiveAndQuitMakesAVerifiedBackup() {
        const QDir target(folder + "/" + db->name());
        const int zipsBefore = target.entryList({"*.zip"}).size();
        const int exitsBefore = exits;
        test::whenModal([](QWidget* m) {
            auto* confirmer = qobject_cast<shell::TF_Confirmer*>(m);
            QVERIFY(confirmer);
            QVERIFY(confirmer->SAVE1->isVisible());
            QTest::mouseClick(confirmer->SAVE1, Qt::LeftButton);
        });
        test::BoxWatcher boxes;
        QTest::mouseClick(w->bouton("B_Quitter"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(boxes.count >= 1, 60000);
        QVERIFY2(boxes.text.startsWith("Sauvegarde réussie et vérifiée"), qPrintable(boxes.text));
        QTRY_COMPARE(target.entryList({"*.zip"}).size(), zipsBefore + 1);
        QTRY_COMPARE(exits, exitsBefore + 1);
    }
};

KORVEL_TEST_MAIN(TestShellArchive)
#include "tst_shell_archive.moc"
