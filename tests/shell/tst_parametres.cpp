#include "ShellScreens.h"
#include "data/U_Data1.h"
#include "data/U_Secrets.h"
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "shell/U_Parametres.h"
#include "shell/U_Parametres_Imprimantes.h"
#include "shell/U_Societe.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace korvel;
using korvel::data::Data1;
using korvel::shell::AttributsCups;
using korvel::shell::ISourceImprimantes;
using korvel::shell::TF_Parametres;

namespace {

// A fixed set of CUPS attributes: local queues, and queues of a server "SRV".
class FauxCups : public ISourceImprimantes {
public:
    QStringList noms;
    QHash<QString, AttributsCups> attributs; // "server|printer"
    QHash<QString, QString> erreurs;         // "server|printer" -> error text
    QStringList imprimantes() override { return noms; }
    Lecture lire(const QString& serveur, const QString& imprimante, AttributsCups& a,
                 QString& erreur) override {
        const QString k = serveur + "|" + imprimante;
        if (erreurs.contains(k)) {
            erreur = erreurs.value(k);
            return erreur == "?" ? Lecture::Inconnu : Lecture::Erreur;
        }
        if (!attributs.contains(k)) return Lecture::Introuvable;
        a = attributs.value(k);
        return Lecture::Ok;
    }
};

AttributsCups cups(int etat, QStringList raisons, int travaux = 0, bool accepte = true) {
    AttributsCups a;
    a.etat = etat;
    a.raisons = raisons;
    a.travaux = travaux;
    a.accepte = accepte;
    return a;
}

} // namespace

class TestParametres : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<test::TestDb> db;
    std::unique_ptr<TF_Parametres> w;
    FauxCups faux;

    void openScreen() {
        Data1->Societe_Parametres->Refresh();
        w = std::make_unique<TF_Parametres>();
        ui::FinishForm(w.get());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    QLineEdit* champ(const char* c) {
        return qobject_cast<QLineEdit*>(w->champs.value(QString(c).toLower()));
    }
    QString stored(const char* column) {
        return db->conn().scalar(QString("SELECT %1::text FROM societe_parametres").arg(column)).toString();
    }
    // Ctrl+W frees the method, then the method is picked with the keyboard.
    void choisirMethode(const QString& choix) {
        QTest::keyClick(w.get(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(w->Fact_BL->isEnabled());
        w->secPC->setCurrentIndex(2);
        w->Fact_BL->setFocus();
        const int target = w->Fact_BL->findText(choix);
        while (w->Fact_BL->currentIndex() < target)
            QTest::keyClick(w->Fact_BL, Qt::Key_Down);
        while (w->Fact_BL->currentIndex() > target)
            QTest::keyClick(w->Fact_BL, Qt::Key_Up);
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(dir, true);
        shell::setSourceImprimantes(&faux);
        faux.noms = {"HP_Bureau", "Ticket_80", "\\\\SRV\\Laser"};
        faux.attributs.insert("|HP_Bureau", cups(3, {"none"}));
        faux.attributs.insert("|Ticket_80", cups(5, {"paused"}, 2));
        db = std::make_unique<test::TestDb>(test::schemaTemplate());
        Data1 = new data::TData1(qApp);
        Data1->Server_zoli = "127.0.0.1";
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", db->name()));
        QVERIFY(Data1->utilisateur->Locate("utilisateur", {"Admin"}));
    }
    void init() {
        db->conn().exec("UPDATE societe_parametres SET methode_prix_achat = 'Dernier Prix', taxe_tva = 19, "
                        "default_stock_min = 5, nombre_prix = 3");
        db->conn().exec("DELETE FROM methode_changement");
    }
    void cleanup() { w.reset(); }

    void methodQuestionWordForWord() {
        QCOMPARE(
            TF_Parametres::QuestionMethode("Dernier Prix", "Lot"),
            QString(
                "Passer de la méthode \"Dernier Prix\" à \"Lot\" ?\n\nLes opérations déjà passées gardent "
                "leur méthode. La nouvelle s'applique à partir de maintenant.\nFermez puis rouvrez les "
                "factures déjà ouvertes."));
    }

    void methodLabels_data() {
        QTest::addColumn<QString>("choix");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("lots");
        QTest::newRow("Lot") << "Lot"
                             << "Balance : coût des lots réellement sortis" << true;
        QTest::newRow("Prix moyen") << "Prix moyen"
                                    << "Balance : CMUP (SCF)" << false;
        QTest::newRow("Dernier prix") << "Dernier prix"
                                      << "Gestion seulement. Balance : CMUP (SCF)" << false;
    }
    void methodLabels() {
        QFETCH(QString, choix);
        QFETCH(QString, label);
        QFETCH(bool, lots);
        openScreen();
        QVERIFY(!w->Fact_BL->isEnabled()); // read-only until Ctrl+W
        choisirMethode(choix);
        QCOMPARE(w->L_Methode->text(), label);
        QCOMPARE(w->P_Lots->isVisibleTo(w.get()), lots);
        for (const char* nom : {"C_Prix_Lot", "C_Prix_TTC", "C_Achat_TTC"}) {
            auto* c = w->findChild<QCheckBox*>(nom);
            QVERIFY2(c, nom);
            QCOMPARE(c->isVisibleTo(w.get()), lots);
        }
    }

    // The names the self-test reaches the window by.
    void componentNames() {
        openScreen();
        auto* pc = w->findChild<QTabWidget*>("secPC");
        QVERIFY(pc);
        QVERIFY(pc->findChild<QWidget*>("T_Imprimantes"));
        auto* obs = pc->findChild<QWidget*>("cxTabSheet2");
        QVERIFY(obs);
        QCOMPARE(pc->tabText(pc->indexOf(obs)), QString("Observation"));
        auto* n = w->findChild<QSpinBox*>("Nombre_Prix1");
        QVERIFY(n);
        QCOMPARE(n->minimum(), 1);
        QCOMPARE(n->maximum(), 10);
    }

    // Saving applies the related-references option to the screens already open.
    void savingAppliesTheReferencesOptionToOpenScreens() {
        db->conn().exec("UPDATE societe_parametres SET ocr = 1");
        QWidget ecran;
        ecran.setObjectName("F_Ecran_Ouvert");
        auto* g2 = new QWidget(&ecran);
        g2->setObjectName("G2");
        ecran.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ecran));
        QVERIFY(g2->isVisible());
        openScreen();
        auto* ocr = w->findChild<QCheckBox*>("OCR");
        QVERIFY(ocr);
        QVERIFY(ocr->isChecked());
        ocr->setChecked(false);
        QVERIFY(w->B_Valider->isEnabled());
        QTest::mouseClick(w->B_Valider, Qt::LeftButton);
        QCOMPARE(stored("ocr"), QString("0"));
        QVERIFY(!g2->isVisible());
        QVERIFY(!Data1->G2_Ref_OR);
        ocr->setChecked(true);
        QTest::mouseClick(w->B_Valider, Qt::LeftButton);
        QVERIFY(g2->isVisible());
        QVERIFY(Data1->G2_Ref_OR);
        Data1->G2_Ref_OR = false;
    }

    void answeringNoKeepsTheMethodAndLogsNothing() {
        openScreen();
        champ("Taxe_Tva")->setFocus();
        champ("Taxe_Tva")->selectAll();
        QTest::keyClicks(champ("Taxe_Tva"), "9");
        choisirMethode("Lot");
        test::BoxWatcher boxes(QMessageBox::No);
        QTest::mouseClick(w->B_Valider, Qt::LeftButton);
        QCOMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, TF_Parametres::QuestionMethode("Dernier Prix", "Lot"));
        QCOMPARE(stored("methode_prix_achat"), QString("Dernier Prix"));
        QCOMPARE(stored("taxe_tva").toDouble(), 9.0);
        QCOMPARE(db->conn().scalar("SELECT count(*) FROM methode_changement").toInt(), 0);
        QCOMPARE(w->Fact_BL->currentText(), QString("Dernier prix"));
    }

    void answeringYesLogsTheChange() {
        openScreen();
        choisirMethode("Prix moyen");
        test::BoxWatcher boxes(QMessageBox::Yes);
        QTest::mouseClick(w->B_Valider, Qt::LeftButton);
        QCOMPARE(boxes.text, TF_Parametres::QuestionMethode("Dernier Prix", "Prix Moyen"));
        QCOMPARE(stored("methode_prix_achat"), QString("Prix Moyen"));
        const db::Result r = db->conn().exec(
            "SELECT ancienne::text, nouvelle::text, utilisateur::text FROM methode_changement");
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 0).toString(), QString("Dernier Prix"));
        QCOMPARE(r.value(0, 1).toString(), QString("Prix Moyen"));
        QCOMPARE(r.value(0, 2).toString(), QString("Admin"));
        QVERIFY(!w->B_Valider->isEnabled());
    }

    void aRefusedLogLeavesTheRowUnwritten() {
        db->conn().exec("CREATE FUNCTION korvel_test_refus() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$BEGIN RAISE EXCEPTION 'journal refuse'; END$$");
        db->conn().exec("CREATE TRIGGER refus BEFORE INSERT ON methode_changement FOR EACH ROW "
                        "EXECUTE FUNCTION korvel_test_refus()");
        openScreen();
        champ("Taxe_Tva")->selectAll();
        QTest::keyClicks(champ("Taxe_Tva"), "7");
        choisirMethode("Lot");
        // Yes to the question, then Ok to the error.
        QStringList texts;
        QTimer t;
        t.setInterval(10);
        connect(&t, &QTimer::timeout, [&texts] {
            if (QMessageBox* box = ui::shownMessageBox()) {
                texts << ui::messageText(box);
                if (!ui::answerMessageBox(box, QMessageBox::Yes)) ui::answerMessageBox(box, QMessageBox::Ok);
            }
        });
        t.start();
        QTest::mouseClick(w->B_Valider, Qt::LeftButton);
        QTRY_COMPARE(texts.size(), 2);
        QVERIFY(texts[1].contains("journal refuse"));
        db->conn().exec("DROP TRIGGER refus ON methode_changement");
        db->conn().exec("DROP FUNCTION korvel_test_refus()");
        QCOMPARE(stored("methode_prix_achat"), QString("Dernier Prix"));
        QCOMPARE(stored("taxe_tva").toDouble(), 19.0);
    }

    void blankMinimumStockIsSavedAsZero() {
        openScreen();
        champ("Default_Stock_Min")->setFocus();
        champ("Default_Stock_Min")->selectAll();
        QTest::keyClick(champ("Default_Stock_Min"), Qt::Key_Delete);
        QVERIFY(w->B_Valider->isEnabled());
        QTest::mouseClick(w->B_Valider, Qt::LeftButton);
        QCOMPARE(stored("default_stock_min").toDouble(), 0.0);
        QVERIFY(!stored("default_stock_min").isEmpty());
        QCOMPARE(champ("Default_Stock_Min")->text(), QString("0"));
    }

    void decimalsAreStoredAtOnce() {
        db->conn().exec("UPDATE societe_parametres SET nb_decimales = 2");
        openScreen();
        QVERIFY(w->C_Decimales->isVisible());
        QCOMPARE(w->C_Decimales->currentText(), QString("2"));
        w->C_Decimales->setFocus();
        test::BoxWatcher boxes;
        QTest::keyClick(w->C_Decimales, Qt::Key_Down);
        QCOMPARE(
            boxes.text,
            QString("Le nouveau nombre de chiffres s'applique après avoir fermé et rouvert le programme."));
        QCOMPARE(stored("nb_decimales"), QString("4"));
        db->conn().exec("UPDATE societe_parametres SET nb_decimales = 2");
    }

    void priceLevelsFollowTheSpinBox() {
        openScreen();
        QCOMPARE(w->Nombre_Prix1->value(), 3);
        w->secPC->setCurrentIndex(1);
        auto shown = [this] {
            int n = 0;
            for (QLineEdit* e : w->Libelle_Prix)
                n += e->isVisibleTo(w.get()) ? 1 : 0;
            return n;
        };
        QCOMPARE(shown(), 3);
        w->Nombre_Prix1->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(w->Nombre_Prix1, Qt::Key_Up);
        QCOMPARE(w->Nombre_Prix1->value(), 6);
        QCOMPARE(shown(), 6);
        QCOMPARE(w->L_Prix[5]->text(), QString("Libelle Prix_06"));
        w->Libelle_Prix[5]->selectAll();
        QTest::keyClicks(w->Libelle_Prix[5], "Gros");
        w->Marge_Prix[5]->selectAll();
        QTest::keyClicks(w->Marge_Prix[5], "12.5");
        QTest::mouseClick(w->B_Valider, Qt::LeftButton);
        QCOMPARE(stored("nombre_prix"), QString("6"));
        QCOMPARE(stored("libelle_prix_06").right(4), QString("Gros"));
        QCOMPARE(stored("marge_prix_06").toDouble(), 12.5);
    }

    void archiveFolder_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cancelled") << ""
                                   << "/srv/avant/";
        QTest::newRow("chosen") << "/srv/archives"
                                << "/srv/archives/";
    }
    void archiveFolder() {
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        db->conn().exec("UPDATE societe_parametres SET archive_directory_1 = '/srv/avant/'");
        openScreen();
        TF_Parametres::choisirDossier() = [chosen](QWidget*) { return chosen; };
        w->secPC->setCurrentIndex(3);
        QTest::mouseClick(w->B_Archive, Qt::LeftButton);
        QCOMPARE(w->ARCHIVE_DIRECTORY_1->text(), expected);
        QCOMPARE(w->B_Valider->isEnabled(), !chosen.isEmpty());
        if (w->B_Valider->isEnabled()) QTest::mouseClick(w->B_Valider, Qt::LeftButton);
        QCOMPARE(stored("archive_directory_1"), expected);
    }

    // A Windows folder (the seeded one) names nothing here: the folder really written into is shown.
    void archiveFolderInUse_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("used"); // "*": the user's backups folder
        QTest::newRow("seeded Windows folder") << "D:\\ZOLI_KORVEL\\ARCHIVE1\\"
                                               << "*";
        QTest::newRow("folder of this system") << "/srv/archives/"
                                               << "/srv/archives";
        QTest::newRow("none") << "" << QString();
    }
    void archiveFolderInUse() {
        QFETCH(QString, setting);
        QFETCH(QString, used);
        db->conn().exec("UPDATE societe_parametres SET archive_directory_1 = :d", {{"d", setting}});
        openScreen();
        if (used == "*") used = data::TData1::DefaultBackupPath();
        QCOMPARE(w->ARCHIVE_DIRECTORY_1->text(), setting);
        QCOMPARE(w->L_Dossier_Utilise->text(), used.isEmpty() ? QString() : "Dossier utilisé : " + used);
    }

    void printerStates_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("niveau");
        QTest::addColumn<bool>("tenter");
        QTest::newRow("empty") << "  "
                               << "" << 0 << true;
        QTest::newRow("unknown printer") << "Absente"
                                         << "Introuvable sur ce poste (Absente)" << 2 << false;
        QTest::newRow("none") << "HP_Bureau"
                              << "En ligne" << 0 << true;
        QTest::newRow("paused with 2 jobs") << "Ticket_80"
                                            << "En pause - 2 document(s) en attente" << 2 << true;
        QTest::newRow("toner low") << "Toner"
                                   << "Encre/toner faible" << 1 << true;
        QTest::newRow("offline + paper out") << "Hors"
                                             << "Hors ligne, Plus de papier" << 2 << true;
        QTest::newRow("printing") << "Occupe"
                                  << "Impression en cours - 1 document(s) en attente" << 0 << true;
        QTest::newRow("wrong name on its server") << "\\\\SRV\\Laser"
                                                  << "Introuvable sur SRV" << 2 << false;
        QTest::newRow("server error") << "\\\\SRV2\\X"
                                      << "SRV2 : Connection refused" << 2 << true;
        QTest::newRow("unreadable") << "Muet"
                                    << "Etat inconnu" << 1 << true;
    }
    void printerStates() {
        QFETCH(QString, name);
        QFETCH(QString, texte);
        QFETCH(int, niveau);
        QFETCH(bool, tenter);
        FauxCups f = faux;
        f.noms << "Toner"
               << "Hors"
               << "Occupe"
               << "\\\\SRV2\\X"
               << "Muet";
        f.attributs.insert("|Toner", cups(3, {"toner-low-warning"}));
        f.attributs.insert("|Hors", cups(3, {"offline-report", "media-empty-error"}));
        f.attributs.insert("|Occupe", cups(4, {"none"}, 1));
        f.erreurs.insert("SRV2|X", "Connection refused");
        f.erreurs.insert("|Muet", "?");
        shell::setSourceImprimantes(&f);
        const shell::TEtatImprimante e = shell::GetPrinterState(name);
        shell::setSourceImprimantes(&faux);
        QCOMPARE(e.Texte, texte);
        QCOMPARE(e.Niveau, niveau);
        QCOMPARE(e.Tenter, tenter);
    }

    void checkBeforePrint_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("ready") << "HP_Bureau" << int(QMessageBox::Yes) << true << "";
        QTest::newRow("paused, go on")
            << "Ticket_80" << int(QMessageBox::Yes) << true
            << "Ticket_80\nEn pause - 2 document(s) en attente\n\nContinuer l'impression ?";
        QTest::newRow("paused, stop")
            << "Ticket_80" << int(QMessageBox::No) << false
            << "Ticket_80\nEn pause - 2 document(s) en attente\n\nContinuer l'impression ?";
        QTest::newRow("missing") << " Absente " << int(QMessageBox::Ok) << false
                                 << "Absente\nIntrouvable sur ce poste (Absente)";
    }
    void checkBeforePrint() {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(QString, text);
        test::BoxWatcher boxes{QMessageBox::StandardButton(answer)};
        QCOMPARE(shell::CheckPrinterBeforePrint(name), result);
        QCOMPARE(boxes.text, text);
        if (!text.isEmpty()) QCOMPARE(boxes.caption, QString("Imprimante"));
    }

    void printersTabShowsTheirState() {
        db->conn().exec("UPDATE imprimante SET imprimante = 'Ticket_80' WHERE model_imprimante = 'Ticket'");
        db->conn().exec("UPDATE imprimante SET imprimante = 'HP_Bureau' WHERE model_imprimante = 'Normal_1'");
        openScreen();
        w->secPC->setCurrentIndex(5);
        db::Dataset* d = Data1->Imprimante;
        QVERIFY(d->Active());
        QVERIFY(d->Locate("Model_Imprimante", {"Ticket"}));
        QCOMPARE(d->FieldByName("Etat")->AsString(), QString("En pause - 2 document(s) en attente"));
        QCOMPARE(w->Liste_Print->RecordCount(), 3);
        QVERIFY(d->Locate("Model_Imprimante", {"Normal_1"}));
        QCOMPARE(d->FieldByName("Etat")->AsString(), QString("En ligne"));
        QCOMPARE(w->G_ImprimanteEtat->ContentStyle(d->RecNo() - 1)->text, QColor(0x00, 0x80, 0x00));
        test::screenshot(w.get(), "parametres_imprimantes_FR");
        w->close();
        QVERIFY(!d->Active());
    }

    void companyWithoutNameCannotBeValidated() {
        Data1->Societe_Parametres->Refresh();
        shell::TF_Societe s;
        ui::FinishForm(&s);
        s.show();
        auto* nom = qobject_cast<QLineEdit*>(s.champs.value("societe"));
        const QString before = nom->text();
        QVERIFY(!before.isEmpty());
        nom->setFocus();
        nom->selectAll();
        QTest::keyClick(nom, Qt::Key_Delete);
        QVERIFY(s.B_Valider->isEnabled());
        QTest::mouseClick(s.B_Valider, Qt::LeftButton);
        QCOMPARE(db->conn().scalar("SELECT societe::text FROM societe_parametres").toString(), before);
        QCOMPARE(nom->text(), before);
        QVERIFY(!s.B_Valider->isEnabled());
    }

    // The company's numbers as they are typed; a value the table refuses is named in French
    // and the form keeps everything typed.
    void companyNumbersAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved"); // empty: refused
        QTest::newRow("with its currency") << "100000 DA"
                                           << "100000"
                                           << "100000.0000";
        QTest::newRow("comma") << "2500,75"
                               << "2500,75"
                               << "2500.7500";
        QTest::newRow("too large") << "12345678901234567"
                                   << "12345678901234567"
                                   << "";
    }
    void companyNumbersAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        db->conn().exec("UPDATE societe_parametres SET capital = 10, activite = 'AVANT'");
        Data1->Societe_Parametres->Refresh();
        shell::TF_Societe s;
        ui::FinishForm(&s);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        auto* activite = qobject_cast<QLineEdit*>(s.champs.value("activite"));
        auto* capital = qobject_cast<QLineEdit*>(s.champs.value("capital"));
        activite->setFocus();
        activite->selectAll();
        QTest::keyClicks(activite, "QUINCAILLERIE");
        s.PageControl1->setCurrentIndex(1);
        capital->setFocus();
        capital->selectAll();
        QTest::keyClicks(capital, typed);
        QCOMPARE(capital->text(), shown);
        test::BoxWatcher boxes;
        QTest::mouseClick(s.B_Valider, Qt::LeftButton);
        if (!saved.isEmpty()) {
            QCOMPARE(boxes.count, 0);
            QCOMPARE(stored("capital"), saved);
            QCOMPARE(stored("activite"), QString("QUINCAILLERIE"));
            return;
        }
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, "Le nombre saisi dans « Capital » est trop grand : " + typed);
        QCOMPARE(stored("capital"), QString("10.0000"));
        QCOMPARE(stored("activite"), QString("AVANT"));
        // Nothing typed is lost: put right, everything is saved.
        QCOMPARE(activite->text(), QString("QUINCAILLERIE"));
        QCOMPARE(capital->text(), shown);
        QVERIFY(s.B_Valider->isEnabled());
        capital->selectAll();
        QTest::keyClicks(capital, "5000");
        QTest::mouseClick(s.B_Valider, Qt::LeftButton);
        QCOMPARE(boxes.count, 1);
        QCOMPARE(stored("capital"), QString("5000.0000"));
        QCOMPARE(stored("activite"), QString("QUINCAILLERIE"));
    }

    // The tax number typed in either box reaches the column the invoice prints and the
    // one the accounting statements print.
    void taxNumberInEitherBoxFillsBoth_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("other");
        QTest::newRow("NIF") << "nif"
                             << "id_fiscal";
        QTest::newRow("Id_fiscal") << "id_fiscal"
                                   << "nif";
    }
    void taxNumberInEitherBoxFillsBoth() {
        QFETCH(QString, typed);
        QFETCH(QString, other);
        db->conn().exec("UPDATE societe_parametres SET id_fiscal = NULL, nif = NULL");
        Data1->Societe_Parametres->Refresh();
        shell::TF_Societe s;
        ui::FinishForm(&s);
        s.show();
        s.PageControl1->setCurrentIndex(1);
        auto* box = qobject_cast<QLineEdit*>(s.champs.value(typed));
        QVERIFY(box);
        QVERIFY(box->isVisible());
        box->setFocus();
        QTest::keyClicks(box, "002116012345678");
        QTest::mouseClick(s.B_Valider, Qt::LeftButton);
        for (const QString& column : {typed, other})
            QCOMPARE(db->conn()
                         .scalar(QStringLiteral("SELECT %1::text FROM societe_parametres").arg(column))
                         .toString(),
                     QString("002116012345678"));
        QCOMPARE(qobject_cast<QLineEdit*>(s.champs.value(other))->text(), QString("002116012345678"));
        // The invoice's box is captioned as the invoice prints it.
        auto* caption = s.findChild<QLabel*>("L_Id_fiscal");
        QVERIFY(caption);
        QCOMPARE(caption->text(), QString("N.I.F"));
    }

    // Every number box of the settings as it is typed: letters never enter, a decimal box
    // takes the point or the comma, a day count neither; a value its column refuses is
    // named in French and everything typed stays to be put right.
    void settingsNumbersAsTyped_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved"); // empty: refused
        const struct {
            const char* box;
            int page;
            const char* caption;
            bool entier;
        } boxes[] = {{"Taxe_Tva", 0, "Taxe TVA", false},
                     {"Reduction_Fact_Route", 0, "Réduction Fact. Route Prix", false},
                     {"TOP_Ligne", 0, "Top Ligne", true},
                     {"nombre_jour_modifier", 0, "Nbr J. Modification (Ventes)", true},
                     {"Limite_Avoir", 0, "Nbr J. Limite Avoir (Ventes)", true},
                     {"Default_Stock_Min", 0, "Stock Minimum par Défaut", false},
                     {"Nbr_Jours_Credit", 0, "Nbr Jours Crédit", true},
                     {"Marge_Prix_01", 1, "Marge % Prix_01", false},
                     {"Marge_Prix_03", 1, "Marge % Prix_03", false}};
        for (const auto& b : boxes) {
            const QString n = QString::fromLatin1(b.box);
            const QString cap = QString::fromUtf8(b.caption);
            QTest::newRow(qPrintable(n + " letters")) << n << b.page << cap << "1a2b"
                                                      << "12"
                                                      << "12";
            if (b.entier) {
                QTest::newRow(qPrintable(n + " separators")) << n << b.page << cap << "3,5.7"
                                                             << "357"
                                                             << "357";
                QTest::newRow(qPrintable(n + " too large")) << n << b.page << cap << "99999999999"
                                                            << "99999999999"
                                                            << "";
            } else {
                QTest::newRow(qPrintable(n + " comma")) << n << b.page << cap << "12,5"
                                                        << "12,5"
                                                        << "12.5";
                QTest::newRow(qPrintable(n + " point")) << n << b.page << cap << "7.25x"
                                                        << "7.25"
                                                        << "7.25";
                QTest::newRow(qPrintable(n + " too large")) << n << b.page << cap << "12345678901234567"
                                                            << "12345678901234567"
                                                            << "";
            }
        }
    }
    void settingsNumbersAsTyped() {
        QFETCH(QString, box);
        QFETCH(int, page);
        QFETCH(QString, caption);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        db->conn().exec("UPDATE societe_parametres SET libelle_prix_02 = 'AVANT'");
        const QString column = box.toLower();
        const QString before = stored(qPrintable(column));
        openScreen();
        // Another box typed first: it must survive a refusal.
        w->secPC->setCurrentIndex(1);
        QLineEdit* libelle = champ("Libelle_Prix_02");
        libelle->setFocus();
        libelle->selectAll();
        QTest::keyClicks(libelle, "GROS");
        w->secPC->setCurrentIndex(page);
        QLineEdit* e = champ(qPrintable(box));
        QVERIFY2(e && e->isVisible(), qPrintable(box));
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), shown);
        test::BoxWatcher boxes;
        QTest::mouseClick(w->B_Valider, Qt::LeftButton);
        const auto nombre = [this, &column] {
            const QString t = stored(qPrintable(column));
            return t.contains('.') ? Money::parse(t).toPlainString() : t;
        };
        if (!saved.isEmpty()) {
            QCOMPARE(boxes.count, 0);
            QCOMPARE(nombre(), saved);
            QCOMPARE(stored("libelle_prix_02"), QString("GROS"));
            return;
        }
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, "Le nombre saisi dans « " + caption + " » est trop grand : " + typed);
        QCOMPARE(stored(qPrintable(column)), before);
        QCOMPARE(stored("libelle_prix_02"), QString("AVANT"));
        // Nothing typed is lost: put right, everything is saved.
        QCOMPARE(e->text(), shown);
        QCOMPARE(libelle->text(), QString("GROS"));
        QVERIFY(w->B_Valider->isEnabled());
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, "8");
        QTest::mouseClick(w->B_Valider, Qt::LeftButton);
        QCOMPARE(boxes.count, 1);
        QCOMPARE(nombre(), QString("8"));
        QCOMPARE(stored("libelle_prix_02"), QString("GROS"));
    }

    void mailPasswordsAreStoredEncrypted() {
        Data1->Societe_Parametres->Refresh();
        {
            shell::TF_Societe s;
            ui::FinishForm(&s);
            s.show();
            s.PageControl1->setCurrentIndex(2);
            QCOMPARE(s.gmail_password->echoMode(), QLineEdit::Password);
            s.gmail_password->setFocus();
            QTest::keyClicks(s.gmail_password, "app-pass-1234");
            QTest::mouseClick(s.B_Valider, Qt::LeftButton);
        }
        const QString raw = db->conn().scalar("SELECT gmail_password FROM societe_parametres").toString();
        QVERIFY(raw.startsWith("ENC1:"));
        QVERIFY(!raw.contains("app-pass"));
        QCOMPARE(Data1->SecretSetting("gmail_password"), QString("app-pass-1234"));
        QVERIFY(Data1->Societe_Parametres->FindField("gmail_password") == nullptr);
        // Shown again, the box holds nothing of it.
        shell::TF_Societe s;
        ui::FinishForm(&s);
        s.show();
        QCOMPARE(s.gmail_password->text(), QString());
        QVERIFY(!s.gmail_password->placeholderText().isEmpty());
        // The longest password allowed still fits its column.
        const QString longest = data::ChiffrerSecret(QString(data::SecretLongueurMax, 'x'));
        QVERIFY(longest.size() <= 100);
        QCOMPARE(data::DechiffrerSecret("ancien-clair"), QString("ancien-clair"));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("langue");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, langue);
        ui::ChangeLanguage(langue);
        db->conn().exec("UPDATE societe_parametres SET archive_directory_1 = :d",
                        {{"d", "D:\\ZOLI_KORVEL\\ARCHIVE1\\"}});
        openScreen();
        QTest::qWait(30); // lets the screen paint before the shot; nothing is checked
        test::screenshot(w.get(), "parametres_" + langue);
        w->secPC->setCurrentIndex(2);
        test::screenshot(w.get(), "parametres_options_" + langue);
        w->secPC->setCurrentIndex(3);
        test::screenshot(w.get(), "parametres_archives_" + langue);
        // A number its column refuses, named in French.
        w->secPC->setCurrentIndex(0);
        champ("Taxe_Tva")->setFocus();
        champ("Taxe_Tva")->selectAll();
        QTest::keyClicks(champ("Taxe_Tva"), "12345678901234567");
        int boites = 0;
        QTimer t;
        t.setInterval(10);
        connect(&t, &QTimer::timeout, [&boites, &langue] {
            if (QMessageBox* box = ui::shownMessageBox()) {
                ++boites;
                test::screenshot(box, "parametres_refus_" + langue);
                ui::answerMessageBox(box, QMessageBox::Ok);
            }
        });
        t.start();
        QTest::mouseClick(w->B_Valider, Qt::LeftButton);
        QCOMPARE(boites, 1);
        // Closed without saving: the typed row is given up.
        QTest::mouseClick(w->B_Fermer, Qt::LeftButton);
        QVERIFY(!Data1->Societe_Parametres->isEditing());
        w.reset();
        Data1->Societe_Parametres->Refresh();
        shell::TF_Societe s;
        ui::FinishForm(&s);
        s.show();
        QTest::qWait(30); // lets the screen paint before the shot; nothing is checked
        test::screenshot(&s, "societe_" + langue);
        s.PageControl1->setCurrentIndex(1);
        QTest::qWait(30); // lets the second page paint before its shot; nothing is checked
        test::screenshot(&s, "societe_info_fiscal_" + langue);
        ui::ChangeLanguage("FR");
    }
};

KORVEL_TEST_MAIN(TestParametres)
#include "tst_parametres.moc"
