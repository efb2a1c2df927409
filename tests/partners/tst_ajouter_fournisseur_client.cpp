// The partner editor against the real server: new codes taken under the side's
// lock (also from eight workstations at once), the supplier's defaults, a refused
// save that keeps what was typed, another workstation's change that never replaces
// what the user types, and the ten price levels of the category box.
#include "catalogue/Module.h"
#include "catalogue/U_Photo_Box.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "partners/Module.h"
#include "partners/U_Ajouter_Fournisseur_Client.h"
#include "partners/U_Partenaire_Fiche.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/EscapeCloses.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <thread>

using namespace korvel;
using korvel::data::Data1;
using korvel::partners::TF_Ajouter_Fournisseur_Client;
using korvel::partners::TPartenaire_Fiche;

class TestAjouterFournisseurClient : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    db::Connection& c() { return m_db->conn(); }

    // The dialog as its opener gives it, shown.
    std::unique_ptr<TF_Ajouter_Fournisseur_Client> open(bool insert, const QString& side, int code = 0) {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Ajouter_Fournisseur_Client"));
        auto* f = qobject_cast<TF_Ajouter_Fournisseur_Client*>(w.get());
        if (!f) return nullptr;
        w.release();
        f->Insert1 = insert;
        f->F_C = side;
        f->Code = code;
        ui::FinishForm(f);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        return std::unique_ptr<TF_Ajouter_Fournisseur_Client>(f);
    }

    QVariantList row(const QString& side, int code, const QString& cols) {
        const db::Result r =
            c().exec("SELECT " + cols + " FROM Fournisseur_Client WHERE F_C = :f AND Code = :c",
                     {{"f", side}, {"c", code}});
        QVariantList l;
        if (r.rowCount() == 1)
            for (int i = 0; i < r.columnCount(); ++i)
                l << r.value(0, i);
        return l;
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        catalogue::registerModule();
        partners::registerModule();
        QVERIFY(ui::isFormClassRegistered("TF_Ajouter_Fournisseur_Client"));
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        Data1->Ajouter_Modifier_Client_Fournisseur1 = 1;
        Data1->Modifier_Solde_Initial = true;
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // The code of a new partner, typed and saved with F12 through the opener.
    void newCodeByTheServer_data() {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QList<int>>("existing");
        QTest::addColumn<int>("expected");
        QTest::newRow("only the counter client") << "C" << QList<int>{} << 1;
        QTest::newRow("largest 57") << "C" << QList<int>{3, 57, 12} << 58;
        QTest::newRow("no supplier yet") << "F" << QList<int>{} << 1;
        QTest::newRow("suppliers do not count for clients") << "F" << QList<int>{40} << 41;
    }
    void newCodeByTheServer() {
        QFETCH(QString, side);
        QFETCH(QList<int>, existing);
        QFETCH(int, expected);
        for (int code : existing)
            c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES (:f, :c, 'X')",
                     {{"f", side}, {"c", code}});
        // The other side's codes never count.
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES (:f, 900, 'AUTRE')",
                 {{"f", side == "C" ? "F" : "C"}});
        QCOMPARE(TPartenaire_Fiche::Code_Suivant(c(), side), expected);
        bool seen = false;
        test::whenModal([&seen](QWidget* m) {
            auto* f = qobject_cast<TF_Ajouter_Fournisseur_Client*>(m);
            if (!f) return;
            seen = true;
            QTest::keyClicks(f->Nom_1, "nouveau");
            QTest::keyClick(f->Nom_1, Qt::Key_F12);
        });
        Data1->Ajouter_Modifier_Fournisseur_Client(true, side, 0);
        QVERIFY(seen);
        QCOMPARE(row(side, expected, "Nom::text"), QVariantList{"NOUVEAU"});
    }

    // Eight workstations saving a new client at the same moment get eight codes.
    void eightWorkstationsAtOnce() {
        const db::ConnectionParams p = m_db->params();
        std::vector<int> codes(8, 0);
        std::vector<std::string> errors(8);
        std::vector<std::thread> threads;
        std::atomic<int> ready{0};
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&, i] {
                try {
                    db::Connection w;
                    w.open(p);
                    partners::TPartenaire_Valeurs v;
                    v.Nom = QString("POSTE %1").arg(i);
                    ++ready;
                    while (ready < 8)
                        std::this_thread::yield();
                    codes[i] = TPartenaire_Fiche::Inserer(w, "C", v);
                } catch (const std::exception& e) {
                    errors[i] = e.what();
                }
            });
        for (auto& t : threads)
            t.join();
        for (const auto& e : errors)
            QVERIFY2(e.empty(), e.c_str());
        std::sort(codes.begin(), codes.end());
        QCOMPARE(codes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(
            c().scalar("SELECT count(DISTINCT Code) FROM Fournisseur_Client WHERE F_C = 'C' AND Code > 0")
                .toInt(),
            8);
    }

    // A supplier is saved with what the cleared dialog holds in its hidden boxes.
    void supplierDefaults() {
        auto f = open(true, "F");
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("Ajouter Modifier Fournisseur  "));
        QVERIFY(!f->Bloque1->isVisible());
        QVERIFY(!f->Categorie1->isVisible());
        QVERIFY(!f->Solde_Max1->isVisible());
        QVERIFY(f->Bloque_Email1->isVisible());
        QTest::keyClicks(f->Nom_1, "sarl atlas");
        QTest::keyClick(f->Nom_1, Qt::Key_Tab);
        QCOMPARE(f->Nom_Registre1->text(), QString("SARL ATLAS"));
        QTest::keyClicks(f->E_mail1, "Contact@Atlas.dz");
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QVERIFY(!f->isVisible());
        QCOMPARE(row("F", 1,
                     "Categorie::text, Solde_Max::text, Bloque, Code_Relation, Favori, E_mail, "
                     "Nom_Registre::text"),
                 (QVariantList{"Prix_01", "0.0000", 0, -1, 0, "Contact@Atlas.dz", "SARL ATLAS"}));
    }

    // The keys the shortcut list gives the partner card, from the fields a user is in:
    // F12 saves and closes, Escape closes and saves nothing.
    void shortcutListKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("saved");
        QTest::newRow("F12 Nom") << int(Qt::Key_F12) << "Nom_1" << 1;
        QTest::newRow("F12 Adresse") << int(Qt::Key_F12) << "Adresse1" << 1;
        QTest::newRow("F12 Tel") << int(Qt::Key_F12) << "Tel1" << 1;
        QTest::newRow("Echap Nom") << int(Qt::Key_Escape) << "Nom_1" << 0;
        QTest::newRow("Echap Tel") << int(Qt::Key_Escape) << "Tel1" << 0;
    }
    void shortcutListKeys() {
        QFETCH(int, key);
        QFETCH(QString, field);
        auto f = open(true, "C");
        QVERIFY(f);
        QTest::keyClicks(f->Nom_1, "ali");
        auto* champ = f->findChild<QLineEdit*>(field);
        QVERIFY(champ);
        champ->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(champ->hasFocus());
        QTest::keyClick(champ, Qt::Key(key));
        QTRY_VERIFY(!f->isVisible());
        QTEST(c().scalar("SELECT count(*) FROM Fournisseur_Client WHERE F_C = 'C' AND Nom::text = 'ALI'")
                  .toInt(),
              "saved");
    }

    // The other windows close on Escape, from wherever the focus stands in them.
    void escapeClosesTheOtherWindows_data() {
        QTest::addColumn<QString>("classe");
        for (const char* n : {"TF_Fidelite", "TF_Recherche_Fournisseur_Client", "TF_Info_Fournisseur_Client",
                              "TF_Send_Messagerie", "TF_Client_SMS", "TF_Historique", "TF_Credit",
                              "TF_Client_Retard_Credit", "TF_Client_Actinner", "TF_Actionner"})
            QTest::newRow(n) << QString(n);
    }
    void escapeClosesTheOtherWindows() {
        QFETCH(QString, classe);
        QVERIFY(test::escapeCloses(classe));
    }

    // A refused save keeps every box; the next try saves.
    void refusedSaveKeepsWhatWasTyped() {
        c().exec("ALTER TABLE Fournisseur_Client ADD CONSTRAINT refuse_test CHECK (Adresse <> 'REFUSE')");
        auto f = open(true, "C");
        QVERIFY(f);
        QTest::keyClicks(f->Nom_1, "ali");
        QTest::keyClicks(f->Adresse1, "refuse");
        QTest::keyClicks(f->Tel1, "021");
        test::BoxWatcher box;
        QTest::keyClick(f->Tel1, Qt::Key_F12);
        QTRY_COMPARE(box.count, 1);
        QCOMPARE(box.caption, QString(" E R R E U R !! "));
        QVERIFY(f->isVisible());
        QCOMPARE(f->Nom_1->text(), QString("ALI"));
        QCOMPARE(f->Adresse1->text(), QString("REFUSE"));
        QCOMPARE(f->Tel1->text(), QString("021"));
        QCOMPARE(c().scalar("SELECT count(*) FROM Fournisseur_Client WHERE Code > 0").toInt(), 0);
        f->Adresse1->setText("ORAN");
        QTest::keyClick(f->Tel1, Qt::Key_F12);
        QVERIFY(!f->isVisible());
        QCOMPARE(row("C", 1, "Adresse, Tel"), (QVariantList{"ORAN", "021"}));
    }

    // "Ajouter" on a dialog opened to modify saves and leaves an empty dialog in add mode.
    void addAfterModifying() {
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Tel, Solde_Initial, Code_Relation, Bloque) "
                 "VALUES ('C', 5, 'KARIM', '01', 100, 7, 1)");
        auto f = open(false, "C", 5);
        QVERIFY(f);
        QCOMPARE(f->Code1->text(), QString("5"));
        QVERIFY(f->Bloque1->isChecked());
        QCOMPARE(f->Solde_Initial1->text(), QString("100.00"));
        f->Tel1->setText("02");
        QTest::mouseClick(f->Ajouter, Qt::LeftButton);
        QVERIFY(f->isVisible());
        QVERIFY(f->Insert1);
        QCOMPARE(f->Nom_1->text(), QString());
        QCOMPARE(f->Categorie1->currentData().toString(), QString("Prix_01"));
        // The counterpart is never the dialog's business.
        QCOMPARE(row("C", 5, "Tel, Code_Relation"), (QVariantList{"02", 7}));
    }

    // Another workstation's change: an untouched dialog reloads; one being typed in
    // keeps what was typed and offers to reload.
    void changeElsewhere_data() {
        QTest::addColumn<bool>("typing");
        QTest::newRow("untouched") << false;
        QTest::newRow("typing") << true;
    }
    void changeElsewhere() {
        QFETCH(bool, typing);
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Tel, Adresse) VALUES ('C', 3, 'SAMI', "
                 "'01', 'ALGER')");
        auto f = open(false, "C", 3);
        QVERIFY(f);
        if (typing) {
            f->Adresse1->selectAll();
            QTest::keyClicks(f->Adresse1, "blida");
        }
        c().exec("UPDATE Fournisseur_Client SET Tel = '09' WHERE F_C = 'C' AND Code = 3");
        // A change of the photo alone is no change of the partner.
        const QString before = f->FOldStamp;
        f->RefreshFor("fournisseur_client");
        QCOMPARE(f->P_Change_Ailleurs->isVisible(), typing);
        QCOMPARE(f->Tel1->text(), typing ? QString("01") : QString("09"));
        QCOMPARE(f->Adresse1->text(), typing ? QString("BLIDA") : QString("ALGER"));
        QCOMPARE(f->FOldStamp == before, typing);
        if (!typing) return;
        QTest::mouseClick(f->B_Recharger, Qt::LeftButton);
        QCOMPARE(f->Tel1->text(), QString("09"));
        QCOMPARE(f->Adresse1->text(), QString("ALGER"));
        QVERIFY(!f->P_Change_Ailleurs->isVisible());
        c().exec("UPDATE Fournisseur_Client SET Photo = '\\x89504e47' WHERE F_C = 'C' AND Code = 3");
        const QString stamp = f->FOldStamp;
        QCOMPARE(f->Fetch_Stamp("C", 3), stamp);
        // Deleted elsewhere: the dialog closes.
        c().exec("DELETE FROM Fournisseur_Client WHERE F_C = 'C' AND Code = 3");
        f->RefreshFor("Fournisseur_Client");
        QVERIFY(!f->isVisible());
        QCOMPARE(f->result(), int(QDialog::Rejected));
    }

    // A namesake on the same side is reported and may still be saved; one on the
    // other side is not reported.
    void namesake_data() {
        QTest::addColumn<QString>("side");
        QTest::addColumn<int>("boxes");
        QTest::newRow("same side") << "C" << 1;
        QTest::newRow("other side") << "F" << 0;
    }
    void namesake() {
        QFETCH(QString, side);
        QFETCH(int, boxes);
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 1, 'OMAR')");
        auto f = open(true, side);
        QVERIFY(f);
        test::BoxWatcher box;
        QTest::keyClicks(f->Nom_1, "omar ");
        QTest::keyClick(f->Nom_1, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(box.count, boxes, 10000);
        if (boxes) QCOMPARE(box.text, QString("Exist"));
        QTest::keyClick(f->Nom_1, Qt::Key_F12);
        QCOMPARE(box.count, boxes);
        QCOMPARE(c().scalar("SELECT count(*) FROM Fournisseur_Client WHERE Nom = 'OMAR'").toInt(), 2);
    }

    // The price levels in use, labelled as the settings name them.
    void tenPriceLevels() {
        c().exec("UPDATE Societe_Parametres SET Nombre_Prix = 10, Libelle_Prix_07 = 'Gros 7'");
        Data1->Societe_Parametres->Refresh();
        c().exec(
            "INSERT INTO Fournisseur_Client (F_C, Code, Nom, Categorie) VALUES ('C', 2, 'GROS', 'Prix_07')");
        auto f = open(false, "C", 2);
        QVERIFY(f);
        QCOMPARE(f->Categorie1->count(), 10);
        QCOMPARE(f->Categorie1->itemData(9).toString(), QString("Prix_10"));
        QCOMPARE(f->Categorie1->currentText(), QString("Gros 7"));
        f->Categorie1->setCurrentIndex(9);
        QTest::keyClick(f->Nom_1, Qt::Key_F12);
        QCOMPARE(row("C", 2, "Categorie::text"), QVariantList{"Prix_10"});
    }

    // A picture is stored in its own compressed bytes.
    void photoStoredCompressed() {
        auto f = open(true, "C");
        QVERIFY(f);
        QImage image(32, 20, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        f->Photo1->setImage(image, "JPEG");
        QTest::keyClicks(f->Nom_1, "photo");
        QTest::keyClick(f->Nom_1, Qt::Key_F12);
        const QByteArray stored =
            c().scalar("SELECT Photo FROM Fournisseur_Client WHERE Code = 1").toByteArray();
        QVERIFY(stored.startsWith("\xFF\xD8"));
        QImage back;
        QVERIFY(back.loadFromData(stored));
        QCOMPARE(back.size(), image.size());
    }

    // The ribbon's two add buttons open the editor on their side.
    void ribbonOpensIt_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::newRow("client") << "B_Ajouter_Client"
                                << "Ajouter Modifier Client  ";
        QTest::newRow("supplier") << "B_Ajouter_Fournisseur"
                                  << "Ajouter Modifier Fournisseur  ";
    }
    void ribbonOpensIt() {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        c().exec("INSERT INTO utilisateur (utilisateur, admin) VALUES ('VENDEUR', 0)");
        for (const QString& t : data::TData1::tacheNames())
            c().exec("INSERT INTO utilisateur_tache (utilisateur, tache, valide) VALUES ('VENDEUR', :t, 1)",
                     {{"t", t}});
        Data1->utilisateur->Refresh();
        QVERIFY(Data1->utilisateur->Locate("utilisateur", {"VENDEUR"}));
        shell::TF_PRINCIPAL w;
        shell::F_PRINCIPAL = &w;
        w.LoggedIn = true;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QToolButton* b = w.bouton(button);
        QVERIFY(b && b->isEnabled());
        QString seen;
        test::whenModal([&seen](QWidget* m) {
            seen = m->windowTitle() + "|" + QString::number(ui::isFinishedForm(m));
            QTest::keyClick(m, Qt::Key_Escape);
        });
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(seen, caption + "|1");
        shell::F_PRINCIPAL = nullptr;
    }

    // A long company name and address show whole in their boxes, in French and with
    // the captions side by side in two languages, on a larger font.
    void nameAndAddressReadWhole_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("FA") << "FA";
    }
    void nameAndAddressReadWhole() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        const QFont before = QApplication::font();
        QFont big(QStringLiteral("DejaVu Sans"));
        big.setPixelSize(16);
        QApplication::setFont(big);
        c().exec(
            "INSERT INTO Fournisseur_Client (F_C, Code, Nom, Nom_Registre, Adresse, Ville, Bloque) VALUES "
            "('F', 7, 'SARL PIECES ATLAS DISTRIBUTION', 'SARL PIECES ATLAS DISTRIBUTION', "
            "'CITE 20 AOUT LOT 45 BAB EZZOUAR', 'ALGER', 0)");
        auto f = open(false, "F", 7);
        QApplication::setFont(before);
        QVERIFY(f);
        for (QLineEdit* e : {f->Nom_1, f->Nom_Registre1, f->Adresse1}) {
            QVERIFY(!e->text().isEmpty());
            const int needed = e->fontMetrics().horizontalAdvance(e->text()) + 8;
            QVERIFY2(e->width() >= needed,
                     qPrintable(QString("%1: %2 < %3").arg(e->objectName()).arg(e->width()).arg(needed)));
        }
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        c().exec(
            "INSERT INTO Fournisseur_Client (F_C, Code, Nom, Adresse, Ville, Tel, Solde_Initial, Bloque) "
            "VALUES ('C', 4, 'BOUZID', '12 RUE DES ROSES', 'ORAN', '041 00 00 00', 2500, 0)");
        auto f = open(false, "C", 4);
        QVERIFY(f);
        QCOMPARE(f->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        test::screenshot(f.get(), "ajouter_fournisseur_client_" + lang);
    }
};

KORVEL_TEST_MAIN(TestAjouterFournisseurClient)
#include "tst_ajouter_fournisseur_client.moc"
