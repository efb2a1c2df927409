// The editor's life cycle on real widgets and the real server: F12 validates and
// the screen shows the validated state, the keys of the form, the empty document
// that does not survive its tab, and the change notifications that wait for the
// user's typing and for the partner box to be left.
#include "data/Module.h"
#include "data/U_DATA_EV.h"
#include "data/U_Data1.h"
#include "data/U_Document_Serveur.h"
#include "documents/DocumentSession.h"
#include "documents/Module.h"
#include "documents/U_Operation.h"
#include "documents/U_Operation_Recherche.h"
#include "documents/ValidationDocument.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/TabArea.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/ProgramLogin.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using namespace korvel::documents;
using korvel::data::Data1;

namespace {

// A control that takes every key it is given, as some editors do.
class GardeTouches : public QWidget {
public:
    explicit GardeTouches(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

protected:
    void keyPressEvent(QKeyEvent* e) override { e->accept(); }
};

const QString User = QStringLiteral("VENDEUR");

// The other workstation's side of a validation: no questions, messages noted.
class Poste : public IValidationDialogue {
public:
    void PosterEditions() override {}
    bool Question(const QString&) override { return true; }
    void Message(const QString& t) override { messages << t; }
    void Erreur(const QString& t) override { messages << t; }
    void Focaliser(VFocus, const QString&) override {}
    bool Observation(QString&) override { return false; }
    void LignesNonValidees(const QString&, const QString&, int) override { ++nonValidees; }
    void Apres(bool, VFocus) override {}
    QStringList messages;
    int nonValidees = 0;
};

} // namespace

class TestOperationCycle : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<shell::TF_PRINCIPAL> m_w;

    void logIn() { test::logInProgram(*m_db, User, m_w); }

    int document(const QString& fc, const QString& op, const QStringList& lines = {}) {
        int n = 0;
        Data1->Cree_Operation(false, fc, op, n);
        db::Connection& c = m_db->conn();
        c.exec("UPDATE Operation SET Code = 1 WHERE F_C = :f AND Op = :o AND Num = :n",
               {{"f", fc}, {"o", op}, {"n", n}});
        for (const QString& l : lines)
            c.exec(
                "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
                "Stocker) SELECT :f, :o, :n, -1, Ref, :q::numeric, Prix_Achat, Prix_01, 0 FROM Article WHERE "
                "Ref = :r",
                {{"f", fc}, {"o", op}, {"n", n}, {"r", l.section('=', 0, 0)}, {"q", l.section('=', 1, 1)}});
        return n;
    }

    static bool ready(TF_Operation* f) {
        for (db::Dataset* d :
             {f->Operation, f->Operation_Lig, f->Fournisseur_Client, f->Operation_Modification})
            if (!d->Active() || d->isExecuting()) return false;
        return f->rechercheDisponible() && !f->recherche()->searching() && !f->Article->isExecuting();
    }

    TF_Operation* open(const QString& fc, const QString& op, int num) {
        TF_Operation::Ouvrir(fc, op, num);
        const int i = m_w->PAGE_PR->indexOfCaption(TF_Operation::TabCaption(fc, op, num));
        if (i < 0) return nullptr;
        auto* f = qobject_cast<TF_Operation*>(m_w->PAGE_PR->formAt(i));
        if (!f || !QTest::qWaitFor([f] { return ready(f); }, 10000)) return nullptr;
        return f;
    }

    int valide(const QString& fc, const QString& op, int num) {
        return m_db->conn()
            .scalar("SELECT Valide FROM Operation WHERE F_C = :f AND Op = :o AND Num = :n",
                    {{"f", fc}, {"o", op}, {"n", num}})
            .toInt();
    }

    // Opens the quantity cell of a line with a typed digit; the cell editor it opened.
    QLineEdit* editQuantity(TF_Operation* f, int row, const QString& digit) {
        QTableView* v = f->G1->view();
        v->setFocus();
        const QModelIndex idx =
            v->model()->index(f->G1->shownRowOfDataset(row),
                              f->G1->sourceColumn(f->G1->column("Operation_Lig1Qte")->fieldName()));
        v->setCurrentIndex(idx);
        QTest::keyClick(v, digit.at(0).toLatin1());
        for (QLineEdit* e : v->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible() && e->objectName() == "Operation_Lig1Qte_Editeur") return e;
        return nullptr;
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        documents::registerModule();
    }

    // The rows every case starts from, written once into the program's own template.
    static void fixture(db::Connection& c) {
        test::addUser(c, User, [](const QString& t) { return t.startsWith("B_N_"); });
        c.exec("UPDATE societe_parametres SET menu_fixe = 1, nombre_prix = 4");
        c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Categorie) VALUES ('C', 1, 'DUPONT SARL', "
               "'Prix_01'), ('F', 1, 'GROSSISTE NORD', NULL)");
        c.exec(
            "INSERT INTO Article (Ref, Designation, Marque, Qte, Prix_Achat, Prix_01, Qte_Vente_Max) VALUES "
            "('A1', 'VIS 6MM', 'KORV', 100, 10, 15, 1000), ('A2', 'BOULON 8MM', 'KORV', 3, 20, 30, 1000)");
    }

    void init() {
        m_db =
            std::make_unique<test::TestDb>(test::fixtureTemplate("cycle", test::schemaTemplate(), fixture));
        logIn();
    }

    void cleanup() {
        if (m_w)
            for (int i = m_w->PAGE_PR->count() - 1; i >= 0; --i)
                m_w->PAGE_PR->closeTabDirect(i);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::F_PRINCIPAL = nullptr;
        m_w.reset();
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // A new document closed without lines leaves nothing; with a line it stays.
    void emptyDocumentDoesNotSurviveItsTab_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("line");
        QTest::newRow("CF without lines") << "CF" << false;
        QTest::newRow("CF with a line") << "CF" << true;
        QTest::newRow("FF without lines") << "FF" << false;
    }
    void emptyDocumentDoesNotSurviveItsTab() {
        QFETCH(QString, kind);
        QFETCH(bool, line);
        const int num = document(kind.left(1), kind.mid(1), line ? QStringList{"A1=1"} : QStringList());
        TF_Operation* f = open(kind.left(1), kind.mid(1), num);
        QVERIFY(f);
        QPointer<TF_Operation> g(f);
        m_w->PAGE_PR->closeTabDirect(m_w->PAGE_PR->indexOfForm(f));
        QTRY_VERIFY(g.isNull());
        QCOMPARE(m_db->conn()
                     .scalar("SELECT count(*) FROM Operation WHERE F_C = :f AND Op = :o AND Num = :n",
                             {{"f", kind.left(1)}, {"o", kind.mid(1)}, {"n", num}})
                     .toInt(),
                 line ? 1 : 0);
    }

    // The payment saved in the second of the validation: both history rows are kept.
    // The seconds after the validation's are taken too, so that the save meets a taken
    // second whenever the clock lets it run.
    void headerSavedInTheSecondOfItsValidation() {
        const int num = document("C", "F", {"A1=2"});
        db::Connection& c = m_db->conn();
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        // The change notices, as the program runs them, bring the validation's row to the history.
        data::TScreenList screens;
        screens.add(f);
        data::TDATA_EV ev(Data1->C1, screens);
        test::BoxWatcher boxes;
        f->Recherche1->setFocus();
        QTest::keyClick(f->Recherche1, Qt::Key_F12);
        QTRY_COMPARE(valide("C", "F", num), 1);
        QTRY_VERIFY(f->E_Versement->hasFocus());
        QTRY_VERIFY(!f->Operation_Modification->isExecuting() &&
                    f->Operation_Modification->RecordCount() == 2);
        c.exec("INSERT INTO Operation_Modification (F_C, Op, Num, date_modification, modification) SELECT "
               "'C', 'F', :n, v.date_modification + s * interval '1 second', 'Modifier Remise' FROM "
               "Operation_Modification v, generate_series(1, 60) s WHERE v.F_C = 'C' AND v.Op = 'F' AND "
               "v.Num = :n AND v.modification = 'Validation'",
               {{"n", num}});
        f->E_Versement->selectAll();
        QTest::keyClicks(f->E_Versement, "50");
        QTest::keyClick(f->E_Versement, Qt::Key_Return);
        QTRY_VERIFY(f->B_Sauvgarder->hasFocus());
        QTest::keyClick(f->B_Sauvgarder, Qt::Key_Space);
        QTRY_VERIFY(!f->Operation->isEditing());
        QCOMPARE(boxes.count, 0);
        QCOMPARE(c.scalar("SELECT Versement::text FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                          {{"n", num}})
                     .toString(),
                 QString("50.0000"));
        const db::Result h =
            c.exec("SELECT modification, count(*) FROM Operation_Modification WHERE F_C = 'C' "
                   "AND Op = 'F' AND Num = :n AND modification IN ('Validation', 'Modifier "
                   "Versement') GROUP BY 1 ORDER BY 1",
                   {{"n", num}});
        QCOMPARE(h.rowCount(), 2);
        QCOMPARE(h.value(0, 0).toString(), QString("Modifier Versement"));
        QCOMPARE(h.value(0, 1).toInt(), 1);
        QCOMPARE(h.value(1, 0).toString(), QString("Validation"));
        QCOMPARE(h.value(1, 1).toInt(), 1);
    }

    // After "Sauvegarder" the focus stays in the tab, and F12 works from wherever it is.
    void f12AfterSauvegarder_data() {
        QTest::addColumn<bool>("clicked");
        QTest::newRow("mouse") << true;
        QTest::newRow("keyboard") << false;
    }
    void f12AfterSauvegarder() {
        QFETCH(bool, clicked);
        const int num = document("C", "F", {"A1=2"});
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        test::BoxWatcher boxes;
        f->secPC->setCurrentWidget(f->P_Versement);
        f->E_Versement->setFocus();
        f->E_Versement->selectAll();
        QTest::keyClicks(f->E_Versement, "5");
        QTest::keyClick(f->E_Versement, Qt::Key_Return);
        QTRY_VERIFY(f->B_Sauvgarder->isEnabled() && f->B_Sauvgarder->hasFocus());
        if (clicked)
            QTest::mouseClick(f->B_Sauvgarder, Qt::LeftButton);
        else
            QTest::keyClick(f->B_Sauvgarder, Qt::Key_Space);
        QTRY_VERIFY(!f->Operation->isEditing());
        // The cashier goes on with the payment, not elsewhere in the window.
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus == f->E_Versement, focus ? qPrintable(focus->objectName()) : "none");
        QTest::keyClick(focus, Qt::Key_F12);
        QTRY_COMPARE(valide("C", "F", num), 1);
        QCOMPARE(boxes.count, 0);
    }

    // F12 from a control of the tab that keeps every key it is given.
    void f12FromAControlThatKeepsItsKeys() {
        const int num = document("C", "F", {"A1=2"});
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        test::BoxWatcher boxes;
        auto* garde = new GardeTouches(f->P_Versement);
        f->secPC->setCurrentWidget(f->P_Versement);
        garde->show();
        garde->setFocus();
        QTRY_VERIFY(garde->hasFocus());
        QTest::keyClick(garde, Qt::Key_F12);
        QTRY_COMPARE(valide("C", "F", num), 1);
        QCOMPARE(boxes.count, 0);
    }

    // F12 validates; the validated document shows it and locks what must not change.
    void f12ValidatesAndTheScreenShowsIt() {
        const int num = document("C", "F", {"A1=2"});
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        test::BoxWatcher boxes;
        QCOMPARE(f->Valider->text(), QString("Valider (F12)"));
        QVERIFY(f->P_1->isEnabled());
        QVERIFY(f->findChild<QAction*>("SupprimerBon1")->isEnabled());
        QVERIFY(!f->Imprimer2->isEnabled());
        f->Recherche1->setFocus();
        QTest::keyClick(f->Recherche1, Qt::Key_F12);
        QTRY_COMPARE(valide("C", "F", num), 1);
        QCOMPARE(boxes.count, 0);
        QCOMPARE(f->Valider->text(), QString("Modifier (F12)"));
        QVERIFY(!f->P_1->isEnabled());
        QVERIFY(!f->Nom1->isEnabled());
        QVERIFY(!f->findChild<QAction*>("SupprimerBon1")->isEnabled());
        QVERIFY(f->Imprimer2->isEnabled());
        QVERIFY(f->findChild<QAction*>("Imprimer")->isEnabled());
        QCOMPARE(f->G1->view()->editTriggers(), QAbstractItemView::NoEditTriggers);
        // Validated: the payment page and the payment box.
        QCOMPARE(f->secPC->currentWidget(), f->P_Versement);
        QTRY_VERIFY(f->E_Versement->hasFocus());
        QCOMPARE(m_db->conn().scalar("SELECT Qte::text FROM Article WHERE Ref = 'A1'").toString(),
                 QString("98.0000"));
        QCOMPARE(m_db->conn()
                     .scalar("SELECT count(*) FROM Operation_Modification WHERE Num = :n AND modification = "
                             "'Validation'",
                             {{"n", num}})
                     .toInt(),
                 1);
        // Taking it back needs the right: without it nothing happens.
        QTest::keyClick(f->E_Versement, Qt::Key_F12);
        QTest::qWait(100); // nothing may be taken back or asked meanwhile
        QCOMPARE(valide("C", "F", num), 1);
        QCOMPARE(boxes.count, 0);
    }

    // The zero-quantity question at the keyboard: No refuses and names the article.
    void zeroLineQuestionOnScreen() {
        const int num = document("C", "F", {"A1=2", "A2=0"});
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        test::BoxWatcher boxes(QList<QMessageBox::StandardButton>{QMessageBox::No, QMessageBox::Ok});
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QTRY_COMPARE(boxes.texts.size(), 2);
        QCOMPARE(boxes.texts,
                 QStringList({"Des lignes ont une quantité nulle (ex. A2).\r\nLes supprimer et valider ?",
                              "Validation refusée : quantité nulle ou négative sur l'article A2"}));
        QCOMPARE(valide("C", "F", num), 0);
        QCOMPARE(f->Operation_Lig->FieldByName("Ref")->AsString(), QString("A2"));
        m_w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
        QTRY_VERIFY(f->G1->view()->hasFocus());
    }

    void keys_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("stockNullToggles");
        QTest::newRow("CF") << "CF" << true;
        QTest::newRow("CA") << "CA" << false;
        QTest::newRow("FF") << "FF" << true;
    }
    // Ctrl+S ticks "Stock Null" except on returns; Ctrl+B goes to the payment; Esc to the search.
    void keys() {
        QFETCH(QString, kind);
        QFETCH(bool, stockNullToggles);
        const int num = document(kind.left(1), kind.mid(1));
        TF_Operation* f = open(kind.left(1), kind.mid(1), num);
        QVERIFY(f);
        const bool avant = f->Stock_Null->isChecked();
        f->G1->view()->setFocus();
        QTest::keyClick(f->G1->view(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f->Stock_Null->isChecked(), stockNullToggles ? !avant : avant);
        QTest::keyClick(f->G1->view(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(f->secPC->currentWidget(), f->P_Versement);
        QTRY_VERIFY(f->E_Versement->hasFocus());
        QTest::keyClick(f->E_Versement, Qt::Key_Escape);
        QCOMPARE(f->secPC->currentWidget(), f->P_ART);
        QTRY_VERIFY(f->Recherche1->hasFocus());
    }

    // "Bénéfice" (Ctrl+B on sale invoices and client returns, with the right) shows and
    // hides the profit; the same key goes to the payment on every kind.
    void benefitKey_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("CF with the right") << "CF" << true << true;
        QTest::newRow("CF without the right") << "CF" << false << false;
        QTest::newRow("CA with the right") << "CA" << true << true;
        QTest::newRow("CC: the item has no key") << "CC" << true << false;
    }
    void benefitKey() {
        QFETCH(QString, kind);
        QFETCH(bool, right);
        QFETCH(bool, toggles);
        struct Droit {
            bool avant = Data1->Affiche_Benefice;
            ~Droit() { Data1->Affiche_Benefice = avant; }
        } droit;
        Data1->Affiche_Benefice = right;
        const int num = document(kind.left(1), kind.mid(1));
        TF_Operation* f = open(kind.left(1), kind.mid(1), num);
        QVERIFY(f);
        auto* item = f->findChild<QAction*>("Bnfice1");
        QVERIFY(item);
        QCOMPARE(item->isVisible(), right);
        const bool avant = f->Affiche_Benefice->isHidden();
        f->G1->view()->setFocus();
        QTest::keyClick(f->G1->view(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(f->Affiche_Benefice->isHidden(), toggles ? !avant : avant);
        QCOMPARE(f->secPC->currentWidget(), f->P_Versement);
        QTest::keyClick(f->secPC, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(f->Affiche_Benefice->isHidden(), avant);
        // The menu item itself, where it shows.
        if (right) {
            item->trigger();
            QCOMPARE(f->Affiche_Benefice->isHidden(), !avant);
        }
    }

    // On a supplier return Enter in the search box goes on to the next control, as
    // Tab does; on a sale invoice the search box keeps it (a scanned code ends with it).
    void enterInTheSearchBox_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("movesOn");
        QTest::newRow("FA") << "FA" << true;
        QTest::newRow("CF") << "CF" << false;
    }
    void enterInTheSearchBox() {
        QFETCH(QString, kind);
        QFETCH(bool, movesOn);
        const int num = document(kind.left(1), kind.mid(1));
        TF_Operation* f = open(kind.left(1), kind.mid(1), num);
        QVERIFY(f);
        f->secPC->setCurrentWidget(f->P_ART);
        f->Recherche1->setFocus();
        QTRY_VERIFY(f->Recherche1->hasFocus());
        QTest::keyClick(f->Recherche1, Qt::Key_Return);
        if (movesOn)
            QTRY_VERIFY(!f->Recherche1->hasFocus());
        else {
            QTest::qWait(100); // the focus may not move meanwhile
            QVERIFY(f->Recherche1->hasFocus());
        }
    }

    // Another workstation sells the article of a line being typed here: five notices
    // give one reload of the lines, 60 ms after the cell is left, and the typing is
    // never disturbed; the line then shows the new stock.
    void noticesWaitForTheCellEdit() {
        const int num = document("C", "F", {"A2=1"});
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        data::TScreenList screens;
        screens.add(f);
        data::TDATA_EV ev(Data1->C1, screens);
        int reloads = 0;
        // A reload with the grid's controls disabled tells them once, when they are enabled again.
        db::Dataset* lignes = f->Operation_Lig;
        struct Compte {
            QMetaObject::Connection c;
            ~Compte() { QObject::disconnect(c); }
        } compte{connect(lignes, &db::Dataset::dataChanged, this, [&reloads, lignes] {
            if (!lignes->ControlsDisabled()) ++reloads;
        })};
        QLineEdit* e = editQuantity(f, 0, "2");
        QVERIFY(e);
        QCOMPARE(e->text(), QString("2"));

        // The other workstation: its own connection and editor, selling the last units.
        db::Connection other;
        other.open(m_db->params());
        int autre = 0;
        {
            autre = other.scalar("SELECT Insert_Operation('C', 'F', 'AUTRE')").toInt();
            other.exec("UPDATE Operation SET Code = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                       {{"n", autre}});
            other.exec(
                "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
                "Stocker) VALUES ('C', 'F', :n, -1, 'A2', 2, 20, 30, 0)",
                {{"n", autre}});
            TDocumentSession s(other, omCF, false);
            s.Ouvrir(autre);
            Poste poste;
            TValidationDocument(s, poste, {false, false, "AUTRE"}).ValiderClick();
            QCOMPARE(poste.messages, QStringList());
        }
        QCOMPARE(other.scalar("SELECT Qte::text FROM Article WHERE Ref = 'A2'").toString(),
                 QString("1.0000"));
        for (int i = 0; i < 4; ++i)
            other.exec("UPDATE Article SET Designation = :d WHERE Ref = 'A2'",
                       {{"d", QString("BOULON %1").arg(i)}});
        QTRY_VERIFY_WITH_TIMEOUT(f->tablesDifferees().contains(";Article;", Qt::CaseInsensitive) &&
                                     f->tablesDifferees().contains(";Operation_Lig;", Qt::CaseInsensitive),
                                 10000);
        QTest::qWait(3 * data::TDATA_EV::DelaiMs); // the lines may not reload meanwhile
        QVERIFY(e->isVisible());
        QCOMPARE(e->text(), QString("2"));
        QCOMPARE(reloads, 0);
        // Each table waits once, however many notices came.
        QCOMPARE(f->tablesDifferees().count(";Article;", Qt::CaseInsensitive), 1);
        QVERIFY(f->tablesDifferees().contains(";Operation_Lig;", Qt::CaseInsensitive));
        // The cell is left without writing: the deferred reload comes next.
        QTest::keyClick(e, Qt::Key_Escape);
        QCOMPARE(reloads, 0); // on the timer's next turn, not at once
        QTRY_COMPARE(reloads, 1);
        QTest::qWait(300); // no second reload may come meanwhile
        QCOMPARE(reloads, 1);
        QCOMPARE(f->Operation_Lig->FieldByName("Qte_Stock")->AsMoney().toString(0), QString("1"));
        QCOMPARE(f->Operation_Lig->FieldByName("Designation")->AsString(), QString("BOULON 3"));
    }

    // The days since the client's last validated document; more than eight stand out.
    void lastVisit_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("standsOut");
        QTest::newRow("3 days") << 3 << false;
        QTest::newRow("8 days") << 8 << false;
        QTest::newRow("9 days") << 9 << true;
    }
    void lastVisit() {
        QFETCH(int, days);
        QFETCH(bool, standsOut);
        const int old = document("C", "F", {"A1=1"});
        data::ValiderDocument(m_db->conn(), "C", "F", old);
        m_db->conn().exec("UPDATE Operation SET Date_Op = current_date - :d::integer WHERE F_C = 'C' AND "
                          "Op = 'F' AND Num = :n",
                          {{"d", days}, {"n", old}});
        const int num = document("C", "F");
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        QTRY_COMPARE(f->E_Dernier_Visite->text(), QString::number(days));
        const QColor alerte = ui::sharedGridStyle("Style_Etat_Non_Valider")->background;
        QCOMPARE(f->E_Dernier_Visite->autoFillBackground(), standsOut);
        QCOMPARE(f->E_Dernier_Visite->palette().color(QPalette::Window) == alerte, standsOut);
    }

    // The header's button gives the side panel the smaller golden section, on its
    // Articles page.
    void goldenSidePanel() {
        const int num = document("C", "F");
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        f->secPC->setCurrentWidget(f->P_Historque);
        auto* corps = f->findChild<QSplitter*>("P_Corps");
        QVERIFY(corps);
        // Tall enough for the panel's smaller section to hold its payment page.
        m_w->resize(1400, 1800);
        QTRY_VERIFY(corps->height() > 1300);
        corps->setSizes({100, 1000});
        QTest::mouseClick(f->Button1, Qt::LeftButton);
        const QList<int> s = corps->sizes();
        const int total = s.value(0) + s.value(1);
        const int expected = qRound(total - total / 1.6180339887498948482);
        QVERIFY2(qAbs(s.value(1) - expected) <= 1,
                 qPrintable(QString("%1 / %2, expected %3").arg(s.value(0)).arg(s.value(1)).arg(expected)));
        QVERIFY(s.value(0) > s.value(1));
        QCOMPARE(f->secPC->currentWidget(), f->P_ART);
    }

    // Opening a document shows the ribbon's groups with the fixed menu, and folds a
    // ribbon unfolded by hand without it.
    void ribbonOnOpening_data() {
        QTest::addColumn<int>("menuFixe");
        QTest::newRow("fixed menu") << 1;
        QTest::newRow("folding menu") << 0;
    }
    void ribbonOnOpening() {
        QFETCH(int, menuFixe);
        m_db->conn().exec("UPDATE societe_parametres SET menu_fixe = :m", {{"m", menuFixe}});
        Data1->Societe_Parametres->Refresh();
        m_w->AppliquerMenuFixe(menuFixe == 1);
        emit m_w->dxRibbon1->tabBar()->tabBarClicked(0);
        QVERIFY(m_w->dxRibbon1->groupsShown());
        const int num = document("C", "F");
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        QCOMPARE(m_w->dxRibbon1->groupsShown(), menuFixe == 1);
    }

    // A quantity typed in a line's cell goes to that line, even when code moved the
    // dataset's current row while the cell was open, or read the lines again with
    // another workstation's line among them.
    void typedQuantityStaysOnItsLine_data() {
        QTest::addColumn<bool>("reload");
        QTest::newRow("current row moved by code") << false;
        QTest::newRow("lines read again") << true;
    }
    void typedQuantityStaysOnItsLine() {
        QFETCH(bool, reload);
        const int num = document("C", "F", {"A1=1", "A2=1"});
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        QCOMPARE(f->Operation_Lig->RecordCount(), 2);
        f->Operation_Lig->setRecNo(1);
        const QString typed = f->Operation_Lig->FieldByName("Ref")->AsString();
        const QString other = typed == "A1" ? "A2" : "A1";
        QLineEdit* e = editQuantity(f, 0, "2");
        QVERIFY(e);
        if (reload) {
            // A line that sorts before the others, written by another workstation.
            m_db->conn().exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Prix_01) VALUES "
                              "('0A', 'AGRAFE', 50, 1, 2)");
            m_db->conn().exec(
                "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                "Prix_Vente, Stocker) VALUES ('C', 'F', :n, -1, '0A', 1, 1, 2, 0)",
                {{"n", num}});
            // The reload waits for the cell: what is typed stays.
            f->RefreshLines();
            QCOMPARE(f->Operation_Lig->RecordCount(), 2);
            QVERIFY(e->isVisible());
            QCOMPARE(e->text(), QString("2"));
        }
        // The current row goes to another line while the cell is still open.
        QPointer<QLineEdit> cell(e);
        QVERIFY(f->Operation_Lig->Locate("Ref", {other}));
        // The grid following the move closes the cell and hands its text over; otherwise Enter does.
        if (cell && cell->isVisible()) QTest::keyClick(cell, Qt::Key_Return);
        auto qte = [this, num](const QString& ref) {
            return m_db->conn()
                .scalar("SELECT Qte::int FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = :n "
                        "AND Ref = :r",
                        {{"n", num}, {"r", ref}})
                .toInt();
        };
        QTRY_COMPARE(qte(typed), 2);
        QCOMPARE(qte(other), 1);
        if (reload) {
            QCOMPARE(qte("0A"), 1);
            QTRY_COMPARE(f->Operation_Lig->RecordCount(), 3);
        }
    }

    // A client at a price level sees that level's price only and, up to the fourth,
    // only the articles not blocked at it.
    void priceLevelOfTheClient_data() {
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<QStringList>("articles");
        QTest::addColumn<int>("colonne");
        QTest::newRow("level 3") << "Prix_03" << QStringList{"A2"} << 3;
        QTest::newRow("level 6") << "Prix_06" << QStringList{"A1", "A2"} << 6;
    }
    void priceLevelOfTheClient() {
        QFETCH(QString, categorie);
        QFETCH(QStringList, articles);
        QFETCH(int, colonne);
        db::Connection& c = m_db->conn();
        c.exec("UPDATE Fournisseur_Client SET Categorie = :c WHERE F_C = 'C' AND Code = 1",
               {{"c", categorie}});
        c.exec("UPDATE Article SET Bloque_3 = 1 WHERE Ref = 'A1'");
        const int num = document("C", "F");
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        QStringList shown;
        for (int r = 0; r < f->GG->shownRowCount(); ++r)
            shown << f->GG->view()->model()->index(r, f->GG->sourceColumn("Ref")).data().toString();
        shown.sort();
        QCOMPARE(shown, articles);
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(f->GG->column(QString("G_ArticlePrix_%1").arg(i))->isVisible(), i == colonne);
    }

    // Pasting part of a partner's name chooses the first partner holding it; a text of
    // two lines does nothing.
    void pasteInThePartnerBox_data() {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<int>("code");
        QTest::newRow("part of a name") << "  rtin " << 2;
        QTest::newRow("two lines") << "MARTIN\nDUPONT" << 0;
    }
    void pasteInThePartnerBox() {
        QFETCH(QString, clip);
        QFETCH(int, code);
        m_db->conn().exec(
            "INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 2, 'MARTIN'), ('C', 3, "
            "'MARTINEZ')");
        const int num = document("C", "F");
        m_db->conn().exec("UPDATE Operation SET Code = 0 WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                          {{"n", num}});
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        QGuiApplication::clipboard()->setText(clip);
        f->Nom1->setFocus();
        QTRY_VERIFY(f->Nom1->lineEdit()->hasFocus());
        QTest::keyClick(f->Nom1->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        QTest::qWait(200); // a paste that names no client may not set one meanwhile
        QTRY_COMPARE(
            m_db->conn()
                .scalar("SELECT Code FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", num}})
                .toInt(),
            code);
        if (code) {
            QTRY_VERIFY(f->Recherche1->hasFocus());
            QCOMPARE(f->Nom1->currentText(), QString("MARTIN"));
        } else {
            QCOMPARE(f->Nom1->lineEdit()->text(), QString());
        }
    }

    // Choosing a blocked client on a sale invoice says so.
    void blockedClientIsSaid() {
        m_db->conn().exec(
            "INSERT INTO Fournisseur_Client (F_C, Code, Nom, Bloque) VALUES ('C', 2, 'MAUVAIS', 1)");
        const int num = document("C", "F");
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        test::BoxWatcher boxes;
        f->Nom1->setFocus();
        QTest::keyClick(f->Nom1->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f->Nom1->lineEdit(), "mauvais");
        QTest::keyClick(f->Nom1->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text.trimmed(), QString("Client Bloqué"));
        QCOMPARE(
            m_db->conn()
                .scalar("SELECT Code FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", num}})
                .toInt(),
            2);
    }

    // A header notice while the partner box has the focus waits until it is left.
    void headerNoticeWaitsForThePartnerBox() {
        const int num = document("C", "F");
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        data::TScreenList screens;
        screens.add(f);
        data::TDATA_EV ev(Data1->C1, screens);
        f->Nom1->setFocus();
        QTRY_VERIFY(f->Nom1->hasFocus());
        db::Connection other;
        other.open(m_db->params());
        other.exec(
            "UPDATE Operation SET Observation = 'vu ailleurs' WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
            {{"n", num}});
        QTest::qWait(3 * data::TDATA_EV::DelaiMs); // the header being typed may not reload meanwhile
        QCOMPARE(f->Operation->FieldByName("Observation")->AsString(), QString());
        f->Recherche1->setFocus();
        QTRY_COMPARE(f->Operation->FieldByName("Observation")->AsString(), QString("vu ailleurs"));
    }
};

KORVEL_TEST_MAIN(TestOperationCycle)
#include "tst_operation_cycle.moc"
