// The document editor against the real server and real widgets: opening by tab
// caption, each kind's screen, every component its settings name, the article
// search while typing, a whole sale typed at the keyboard, the ribbon's entries,
// a refused header save, and the screenshots.
#include "data/Module.h"
#include "data/U_DATA_EV.h"
#include "data/U_Data1.h"
#include "documents/KindConfig.h"
#include "documents/Module.h"
#include "documents/Totals.h"
#include "documents/U_Operation.h"
#include "documents/U_Operation_Recherche.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabArea.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/ContextMenu.h"
#include "tests/support/ProgramLogin.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace korvel;
using namespace korvel::documents;
using korvel::data::Data1;

namespace {

const QString User = QStringLiteral("VENDEUR");

void article(db::Connection& c, const QString& ref, const QString& des, int qte, const QString& achat,
             const QString& vente, const QString& cb) {
    c.exec(
        "INSERT INTO Article (Ref, Designation, Marque, Qte, Prix_Achat, Prix_01, Code_Barre, Qte_Vente_Max) "
        "VALUES (:r, :d, 'KORV', :q, :a::numeric, :v::numeric, :cb, 1000)",
        {{"r", ref}, {"d", des}, {"q", qte}, {"a", achat}, {"v", vente}, {"cb", cb}});
}

QStringList serverLines(db::Connection& c, const QString& fc, const QString& op, int num) {
    QStringList l;
    const db::Result r =
        c.exec("SELECT Ref::text, Qte::text, Prix_Vente::text FROM Operation_Lig WHERE F_C = :f AND "
               "Op = :o AND Num = :n ORDER BY Ref",
               {{"f", fc}, {"o", op}, {"n", num}});
    for (int i = 0; i < r.rowCount(); ++i)
        l << QString("%1 %2 %3")
                 .arg(r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString());
    return l;
}

QStringList kindNames() {
    return {"CF", "CA", "CC", "CP", "FF", "FA", "FC"};
}

} // namespace

class TestOperation : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<shell::TF_PRINCIPAL> m_w;

    void logIn() { test::logInProgram(*m_db, User, m_w); }

    int document(const QString& fc, const QString& op) {
        int n = 0;
        Data1->Cree_Operation(false, fc, op, n);
        return n;
    }

    static bool ready(TF_Operation* f) {
        for (db::Dataset* d :
             {f->Operation, f->Operation_Lig, f->Fournisseur_Client, f->Operation_Modification})
            if (!d->Active() || d->isExecuting()) return false;
        return f->rechercheDisponible() && !f->recherche()->searching() && !f->Article->isExecuting();
    }

    // The editor of a document, opened as the program opens it, its datasets open.
    TF_Operation* open(const QString& fc, const QString& op, int num) {
        TF_Operation::Ouvrir(fc, op, num);
        const int i = m_w->PAGE_PR->indexOfCaption(TF_Operation::TabCaption(fc, op, num));
        if (i < 0) return nullptr;
        auto* f = qobject_cast<TF_Operation*>(m_w->PAGE_PR->formAt(i));
        if (!f || !QTest::qWaitFor([f] { return ready(f); }, 10000)) return nullptr;
        return f;
    }

    int editors() const { return m_w->PAGE_PR->findChildren<TF_Operation*>().size(); }

    void setLotMode(bool on) {
        m_db->conn().exec("UPDATE Societe_Parametres SET methode_prix_achat = :m",
                          {{"m", on ? QString("Lot") : QString("Dernier Prix")}});
        Data1->Societe_Parametres->Refresh();
    }

    // The grid on a cell, reached with the arrow keys from its first cell.
    static void toCell(ui::Grid* g, int datasetRow, const QString& column) {
        QTableView* v = g->view();
        v->setFocus();
        QTest::keyClick(v, Qt::Key_Home, Qt::ControlModifier);
        const int row = g->shownRowOfDataset(datasetRow);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(v, Qt::Key_Down);
        QTest::keyClick(v, Qt::Key_Home);
        QHeaderView* h = v->horizontalHeader();
        const int target = h->visualIndex(g->sourceColumn(g->column(column)->fieldName()));
        int steps = 0;
        for (int vi = 0; vi < target; ++vi)
            if (!h->isSectionHidden(h->logicalIndex(vi))) ++steps;
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(v, Qt::Key_Right);
    }

    // Types `text` into the cell the grid stands on (the first key opens its editor) and confirms it.
    static void typeInCell(ui::Grid* g, const QString& text) {
        QTest::keyClick(g->view(), text.at(0).toLatin1());
        QLineEdit* e = nullptr;
        for (QLineEdit* x : g->view()->viewport()->findChildren<QLineEdit*>())
            if (x->isVisible() && x->objectName().endsWith("_Editeur")) e = x;
        QVERIFY(e);
        QTest::keyClicks(e, text.mid(1));
        QTest::keyClick(e, Qt::Key_Return);
    }

    static int rowOf(db::Dataset* ds, const QString& ref) {
        const int i = ds->FieldByName("Ref")->index();
        for (int r = 0; r < ds->RecordCount(); ++r)
            if (ds->valueAt(r, i).toString() == ref) return r;
        return -1;
    }

    // The payment box of the editor, typed and saved with the keys.
    bool saisirVersement(TF_Operation* f, const QString& texte) {
        // A message box answered leaves the main window to be activated again.
        m_w->activateWindow();
        if (!QTest::qWaitForWindowActive(m_w.get())) return false;
        f->E_Versement->setFocus();
        f->E_Versement->selectAll();
        QTest::keyClick(f->E_Versement, Qt::Key_Delete);
        // Characters the keyboard has no key for (full-width digits) come as an input method enters them.
        for (const QChar ch : texte)
            if (ch.unicode() < 128) {
                QTest::keyClicks(f->E_Versement, QString(ch));
            } else {
                QInputMethodEvent ime;
                ime.setCommitString(QString(ch));
                QCoreApplication::sendEvent(f->E_Versement, &ime);
            }
        QTest::keyClick(f->E_Versement, Qt::Key_Return);
        if (!QTest::qWaitFor([f] { return f->B_Sauvgarder->hasFocus(); }, 5000)) return false;
        QTest::keyClick(f->B_Sauvgarder, Qt::Key_Space);
        return true;
    }

    QString versementServeur(int num) {
        return m_db->conn()
            .scalar("SELECT Versement::numeric(19,2)::text FROM Operation WHERE F_C = 'C' AND Op = 'F' AND "
                    "Num = :n",
                    {{"n", num}})
            .toString();
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        documents::registerModule();
        QVERIFY(ui::isFormClassRegistered("TF_Operation"));
    }

    // The rows every case starts from, written once into the program's own template.
    static void fixture(db::Connection& c) {
        test::addUser(c, User, [](const QString& t) { return t.startsWith("B_N_"); });
        c.exec("UPDATE societe_parametres SET menu_fixe = 1, nombre_prix = 4");
        c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Categorie) VALUES ('C', 1, 'DUPONT SARL', "
               "'Prix_01'), "
               "('C', 2, 'MARTIN', 'Prix_01'), ('F', 1, 'GROSSISTE NORD', NULL)");
        article(c, "A1", "VIS 6MM", 100, "10", "15", "111");
        article(c, "A2", "BOULON 8MM", 50, "20", "30", "222");
        article(c, "A3", "ECROU 6MM", 80, "5", "8", "333");
        // One code on two articles, as a database of an older release may hold them.
        c.exec("DROP INDEX IF EXISTS ux_article_code_barre");
        article(c, "A4", "RONDELLE A", 10, "1", "2", "444");
        article(c, "A5", "RONDELLE B", 10, "1", "2", "444");
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(
            test::fixtureTemplate("operation", test::schemaTemplate(), fixture));
        logIn();
    }

    void cleanup() {
        if (m_w)
            for (int i = m_w->PAGE_PR->count() - 1; i >= 0; --i)
                m_w->PAGE_PR->closeTabDirect(i);
        shell::F_PRINCIPAL = nullptr;
        m_w.reset();
        ui::ChangeLanguage("FR");
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // The tab caption is the document: a second opening shows the same editor.
    void openingTwiceKeepsOneEditor() {
        m_db->conn().exec("INSERT INTO Operation (F_C, Op, Num, Code, Num_Fact, Date_Op, Valide) "
                          "VALUES ('C', 'F', 12, 0, '', localtimestamp, 0)");
        QCOMPARE(TF_Operation::TabCaption("C", "F", 12), QString("Vente Facture N° 12"));
        TF_Operation* f = open("C", "F", 12);
        QVERIFY(f);
        QCOMPARE(editors(), 1);
        TF_Operation* again = open("C", "F", 12);
        QCOMPARE(again, f);
        QCOMPARE(editors(), 1);
        QCOMPARE(m_w->PAGE_PR->captions().filter("Vente Facture N° 12").size(), 1);
        QCOMPARE(f->opMode(), omCF);
        QCOMPARE(f->Num, 12);
        QCOMPARE(f->F_C + f->Op, QString("CF"));
        QCOMPARE(f->Operation->RecordCount(), 1);
        QVERIFY(!TF_Operation::modePending());
        QCOMPARE(f->property("TranslationSection").toString(), QString("TF_Client_F"));
        QCOMPARE(f->windowTitle(), QString("F_Client_F"));
    }

    // Each grid of the finished editor pops its own menu, the layout items after it.
    void gridMenusWithLayout_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("menu");
        QTest::newRow("lines") << "G1"
                               << "G1_Menu";
        QTest::newRow("articles") << "GG"
                                  << "GG_Menu";
        QTest::newRow("changes") << "G_Operation_ModificationGrid"
                                 << "GX_Menu_OM";
        QTest::newRow("equivalents") << "G2"
                                     << "GX_Menu_OR";
        QTest::newRow("equivalents' stock") << "cxGrid1"
                                            << "GX_Menu_ORC";
    }
    void gridMenusWithLayout() {
        QFETCH(QString, grid);
        QFETCH(QString, menu);
        m_db->conn().exec("INSERT INTO Operation (F_C, Op, Num, Code, Num_Fact, Date_Op, Valide) "
                          "VALUES ('C', 'F', 12, 0, '', localtimestamp, 0)");
        TF_Operation* f = open("C", "F", 12);
        QVERIFY(f);
        const QHash<QString, ui::Grid*> grids{
            {"G1", f->G1},
            {"GG", f->GG},
            {"G_Operation_ModificationGrid", f->G_Operation_ModificationGrid},
            {"G2", f->G2},
            {"cxGrid1", f->cxGrid1}};
        ui::Grid* g = grids.value(grid);
        auto* m = f->findChild<QMenu*>(menu);
        QVERIFY(g && m);
        QStringList expected;
        for (QAction* a : m->actions())
            if (!a->isSeparator()) expected << a->text();
        QVERIFY(!expected.isEmpty());
        expected << "Sauvegarder Grid"
                 << "Restaurer Grid";
        const QStringList texts = test::rightClickMenu(
            g->view(), [n = expected.size()](const QStringList& t) { return t.size() >= n; });
        QCOMPARE(texts, expected);
    }

    void unknownKindOpensNothing() {
        const int tabs = m_w->PAGE_PR->count();
        QString message;
        try {
            TF_Operation::Ouvrir("C", "V", 3);
        } catch (const EOpModeInconnu& e) {
            message = e.message();
        }
        QCOMPARE(message, QString("F_Operation: mode inconnu CV"));
        QCOMPARE(m_w->PAGE_PR->count(), tabs);
        QCOMPARE(editors(), 0);
        QVERIFY(!TF_Operation::modePending());
        QCOMPARE(TF_Operation::ModeOf("c", "f"), omCF);
    }

    // Without a pending kind, the active tab's caption gives it; the kind of an
    // opening whose tab already existed is not inherited.
    void kindFromTheActiveTab() {
        m_db->conn().exec("INSERT INTO Operation (F_C, Op, Num, Code, Date_Op, Valide) "
                          "VALUES ('F', 'A', 3, 0, localtimestamp, 0), ('C', 'F', 4, 0, localtimestamp, 0)");
        QVERIFY(open("F", "A", 3));
        QVERIFY(open("C", "F", 4));
        QVERIFY(open("F", "A", 3)); // active again, nothing built
        QCOMPARE(editors(), 2);
        {
            TF_Operation built;
            QCOMPARE(built.opMode(), omFA);
        }
        shell::F_PRINCIPAL = nullptr;
        TF_Operation orphan;
        QCOMPARE(orphan.opMode(), omCF);
        shell::F_PRINCIPAL = m_w.get();
    }

    // The method leaves "Lot" while a purchase is open: its refresh hides the lot grid and
    // the lot columns, and shows them again once the method is "Lot" again.
    void lotModeLeftWhileOpen() {
        setLotMode(true);
        m_db->conn().exec("INSERT INTO Operation (F_C, Op, Num, Code, Date_Op, Valide) "
                          "VALUES ('F', 'F', 14, 0, localtimestamp, 0)");
        TF_Operation* f = open("F", "F", 14);
        QVERIFY(f);
        const auto lotsVus = [f] {
            QStringList l;
            if (f->G_Lot->isVisibleTo(f)) l << "G_Lot";
            for (const char* n : {"N_Lot", "Peremp", "Taxe_tva"})
                if (f->G1->column(QString("Operation_Lig1") + n)->isVisible()) l << n;
            return l;
        };
        const QStringList tous{"G_Lot", "N_Lot", "Peremp", "Taxe_tva"};
        QCOMPARE(lotsVus(), tous);
        setLotMode(false);
        f->Refresh1Click();
        QCOMPARE(lotsVus(), QStringList());
        setLotMode(true);
        f->Refresh1Click();
        QCOMPARE(lotsVus(), tous);
    }

    void eachKindsScreen_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("lots");
        QTest::addColumn<bool>("numFact");
        QTest::addColumn<bool>("payment");
        QTest::addColumn<bool>("lotGrid");
        QTest::addColumn<QString>("title");
        QTest::newRow("CF") << "CF" << false << true << true << false << "Facture Client";
        QTest::newRow("CF lots") << "CF" << true << true << true << true << "Facture Client";
        QTest::newRow("CA lots") << "CA" << true << false << true << false << "Avoir Client";
        QTest::newRow("CC lots") << "CC" << true << false << false << true << "Commande Client";
        QTest::newRow("CP lots") << "CP" << true << true << false << true << "Proforma Client";
        QTest::newRow("FF") << "FF" << false << false << true << false << "Facture Fournisseur";
        QTest::newRow("FF lots") << "FF" << true << false << true << true << "Facture Fournisseur";
        QTest::newRow("FA lots") << "FA" << true << false << true << false << "Avoir Fournisseur";
        QTest::newRow("FC lots") << "FC" << true << false << false << true << "Commande Fournisseur";
        QTest::newRow("FC") << "FC" << false << false << false << false << "Commande Fournisseur";
    }
    void eachKindsScreen() {
        QFETCH(QString, kind);
        QFETCH(bool, lots);
        QFETCH(bool, numFact);
        QFETCH(bool, payment);
        QFETCH(bool, lotGrid);
        QFETCH(QString, title);
        setLotMode(lots);
        m_db->conn().exec("INSERT INTO Operation (F_C, Op, Num, Code, Num_Fact, Date_Op, Valide) "
                          "VALUES (:f, :o, 12, 0, 'F-0012', localtimestamp, 0)",
                          {{"f", kind.left(1)}, {"o", kind.mid(1)}});
        TF_Operation* f = open(kind.left(1), kind.mid(1), 12);
        QVERIFY(f);
        QCOMPARE(OpModeCodes[f->opMode()], kind);
        // The invoice and the proforma show their yearly number, the others their number.
        const QString numFactStored =
            m_db->conn()
                .scalar("SELECT Num_Fact FROM Operation WHERE F_C = :f AND Op = :o AND Num = 12",
                        {{"f", kind.left(1)}, {"o", kind.mid(1)}})
                .toString();
        QVERIFY(!numFactStored.isEmpty() && numFactStored != "12");
        QCOMPARE(f->cxDBLabel3->text(), numFact ? numFactStored : QString("12"));
        for (QWidget* w : std::initializer_list<QWidget*>{f->E_Versement, f->E_Ancien_Solde, f->E_Total_G,
                                                          f->C_Nouveau_Solde1, f->Livre}) {
            QString chain;
            for (QWidget* p = w; p && p != f; p = p->parentWidget())
                if (p->isHidden()) chain += p->objectName() + " ";
            QVERIFY2(w->isVisibleTo(f->P_Versement) == payment, qPrintable(w->objectName() + ": " + chain));
        }
        QCOMPARE(f->G_Lot->isVisibleTo(f), lotGrid);
        QCOMPARE(f->Panel5->text(), title);
        // The kind's lines columns, in its order.
        QStringList shown, wanted;
        for (ui::GridColumn* c : f->G1->visibleColumnsInOrder())
            if (!QStringList{"N_Lot", "Peremp", "Taxe_tva"}.contains(c->fieldName(), Qt::CaseInsensitive))
                shown << c->fieldName().toLower();
        // A field the lines do not return shows in the column of that name.
        for (const documents::GridColumn& c : ConfigOf(f->opMode()).linesColumns)
            wanted << (f->G1->columnOfField(c.field) ? c.field
                                                     : f->G1->column("Operation_Lig1" + c.field)->fieldName())
                          .toLower();
        QCOMPARE(shown, wanted);
        // Four price levels in use: the fifth leaves the article list.
        if (kind == "FF" || kind == "FC") {
            QVERIFY(f->GG->column("G_ArticlePrix_4")->isVisible());
            QVERIFY(!f->GG->column("G_ArticlePrix_5")->isVisible());
        }
    }

    // Every name the kinds' settings mention is a component of the real screen.
    void everyMentionedComponentResolves_data() {
        QTest::addColumn<QString>("kind");
        for (const QString& k : kindNames())
            QTest::newRow(qPrintable(k)) << k;
    }
    void everyMentionedComponentResolves() {
        QFETCH(QString, kind);
        m_db->conn().exec("INSERT INTO Operation (F_C, Op, Num, Code, Date_Op, Valide) "
                          "VALUES (:f, :o, 5, 0, localtimestamp, 0)",
                          {{"f", kind.left(1)}, {"o", kind.mid(1)}});
        TF_Operation* f = open(kind.left(1), kind.mid(1), 5);
        QVERIFY(f);
        const QList<db::Dataset*> datasets = f->findChildren<db::Dataset*>();
        QStringList missing;
        const std::vector<MentionedComponent> all = MentionedComponents();
        QVERIFY(all.size() > 300);
        for (const MentionedComponent& m : all) {
            bool found = false;
            switch (m.category) {
            case ComponentCategory::Control:
            case ComponentCategory::LayoutItem:
            case ComponentCategory::MenuEntry: {
                QObject* o = m.name.isEmpty() ? f : f->component(m.name);
                found =
                    qobject_cast<QWidget*>(o) || qobject_cast<QAction*>(o) || qobject_cast<db::Dataset*>(o);
                break;
            }
            case ComponentCategory::LinesColumn:
                found = f->G1->column(m.name) != nullptr;
                break;
            case ComponentCategory::ArticleColumn:
                found = f->GG->column(m.name) != nullptr;
                break;
            case ComponentCategory::LinkedColumn:
                found = f->G2->column(m.name) || f->cxGrid1->column(m.name);
                break;
            case ComponentCategory::Query:
                found = f->findChild<db::Dataset*>(m.name) != nullptr;
                break;
            case ComponentCategory::DataSource:
                // A data source is its dataset on this screen.
                found = qobject_cast<db::Dataset*>(f->component(m.name)) != nullptr;
                break;
            case ComponentCategory::Field:
                // A field lives in the dataset its name begins with.
                for (db::Dataset* d : datasets)
                    found = found ||
                            (m.name.startsWith(d->objectName()) && m.name.size() > d->objectName().size());
                break;
            }
            if (!found) missing << m.name;
        }
        QCOMPARE(missing, QStringList());
        // What the kind hides is hidden on the screen; a column stays when the kind
        // shows its field under another column's name.
        QStringList shownFields;
        for (const auto& c : ConfigOf(f->opMode()).linesColumns)
            shownFields << c.field.toLower();
        for (const auto& c : ConfigOf(f->opMode()).articleColumns)
            shownFields << c.field.toLower();
        for (const QString& n : HiddenComponents(f->opMode())) {
            QObject* o = f->component(n);
            if (auto* w = qobject_cast<QWidget*>(o)) QVERIFY2(!w->isVisibleTo(f), qPrintable(n));
            if (auto* c = qobject_cast<ui::GridColumn*>(o);
                c && !shownFields.contains(c->fieldName().toLower()))
                QVERIFY2(!c->isVisible(), qPrintable(n));
            if (auto* a = qobject_cast<QAction*>(o)) QVERIFY2(!a->isVisible(), qPrintable(n));
        }
    }

    // Typing while a search runs: the list only ever shows the newest text's rows,
    // and the box takes keys all along.
    void typingSupersedesTheRunningSearch() {
        const int num = document("C", "F");
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        // The search of one word sleeps on the server; that of any other answers at once.
        f->recherche()->setBaseSQL(
            f->recherche()->baseSQL() +
            " CROSS JOIN (SELECT pg_sleep(CASE WHEN :s1p = 'boulon%' THEN 3 ELSE 0 END)) AS pause");
        QStringList seen;
        connect(f->Article, &db::Dataset::opened, this, [&] {
            QStringList r;
            for (int i = 0; i < f->Article->RecordCount(); ++i)
                r << f->Article->valueAt(i, f->Article->FieldByName("Ref")->index()).toString();
            seen << r.join(',');
        });
        f->Recherche1->setFocus();
        QTest::keyClicks(f->Recherche1, "boulon");
        QTRY_VERIFY(f->Article->isExecuting());
        QTest::qWait(300);                  // the sleeping search may not end meanwhile
        QVERIFY(f->Article->isExecuting()); // the server is still on it
        QTest::keyClick(f->Recherche1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f->Recherche1, "vis");
        QCOMPARE(f->Recherche1->text(), QString("vis"));
        QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty() && !f->recherche()->searching(), 2500);
        QCOMPARE(seen.last(), QString("A1"));
        QVERIFY(!seen.contains("A2"));
        QTRY_VERIFY(f->Article->cancelledOnServer() >= 1);
    }

    // "Saisie Rapide" leaves the quantity promised elsewhere out of the lines, never out of
    // the check of a typed quantity: another invoice not yet validated holds 95 of the 100.
    void quickEntryKeepsThePromiseCheck_data() {
        QTest::addColumn<bool>("rapide");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shownPromised");
        QTest::newRow("quick, beyond what is left") << true << "10"
                                                    << "1.0000"
                                                    << "0";
        QTest::newRow("quick, within") << true << "5"
                                       << "5.0000"
                                       << "0";
        QTest::newRow("full, beyond what is left") << false << "10"
                                                   << "1.0000"
                                                   << "96";
        QTest::newRow("full, within") << false << "5"
                                      << "5.0000"
                                      << "96";
    }
    void quickEntryKeepsThePromiseCheck() {
        QFETCH(bool, rapide);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shownPromised);
        db::Connection& c = m_db->conn();
        const QString ligne =
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
            "Prix_Vente, Stocker) VALUES ('C', 'F', :n, -1, 'A1', :q, 10, 15, 0)";
        c.exec(ligne, {{"n", document("C", "F")}, {"q", 95}});
        const int num = document("C", "F");
        c.exec(ligne, {{"n", num}, {"q", 1}});
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        QVERIFY(f->Rapide2->isChecked());
        if (!rapide) QTest::mouseClick(f->Rapide2, Qt::LeftButton, {}, QPoint(8, f->Rapide2->height() / 2));
        QCOMPARE(f->Rapide2->isChecked(), rapide);
        // The lines as the box says: the promised quantity left out, or counted.
        QTRY_VERIFY(ready(f) && f->Operation_Lig->Locate("Ref", {"A1"}) &&
                    f->Operation_Lig->FieldByName("Qte_Non_Valide")->AsMoney().toPlainString() ==
                        shownPromised);
        test::BoxWatcher boxes;
        toCell(f->G1, rowOf(f->Operation_Lig, "A1"), "Operation_Lig1Qte");
        typeInCell(f->G1, typed);
        QTRY_COMPARE(serverLines(c, "C", "F", num), QStringList({QString("A1 %1 15.0000").arg(stored)}));
        if (typed == "10") QTRY_COMPARE(boxes.text, QString("Dépassement Qte Demandé | Reste=5"));
    }

    // The article list shows only the families the user may see.
    void searchKeepsToTheUsersFamilies() {
        db::Connection& c = m_db->conn();
        c.exec("UPDATE Article SET Famille = CASE WHEN Ref IN ('A1', 'A3') THEN 'VISSERIE' ELSE 'AUTRE' END");
        Data1->Filter_Article_user = "Famille='VISSERIE'";
        const auto garde = qScopeGuard([] { Data1->Filter_Article_user.clear(); });
        TF_Operation* f = open("C", "F", document("C", "F"));
        QVERIFY(f);
        const auto refs = [f] {
            QStringList l;
            for (int i = 0; i < f->Article->RecordCount(); ++i)
                l << f->Article->valueAt(i, f->Article->FieldByName("Ref")->index()).toString();
            l.sort();
            return l.join(' ');
        };
        // The list as it opens, then a search for an article of another family.
        QTRY_VERIFY(ready(f) && refs() == "A1 A3");
        f->Recherche1->setFocus();
        QTest::keyClicks(f->Recherche1, "BOULON");
        QTRY_VERIFY(ready(f) && f->Recherche1->text() == "BOULON" && refs().isEmpty());
    }

    // A whole sale at the keyboard: partner, three articles by search and by barcode,
    // quantities, a refused price, discount and payment; the server holds it all.
    void wholeSaleByKeyboard() {
        const int num = document("C", "F");
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        test::BoxWatcher boxes;
        db::Connection& c = m_db->conn();

        // Partner
        f->Nom1->setFocus();
        QTest::keyClicks(f->Nom1->lineEdit(), "dupont");
        QTest::keyClick(f->Nom1->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(
            c.scalar("SELECT Code FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", num}})
                .toInt(),
            1);
        QCOMPARE(f->Nom1->currentText(), QString("DUPONT SARL"));
        QTRY_VERIFY(f->Recherche1->hasFocus());

        // Two articles by search: the list, Enter, the quantity.
        const QList<std::pair<QString, QString>> searched = {{"vis", "3"}, {"boulon", "2"}};
        for (const auto& [typed, qte] : searched) {
            QTest::keyClick(f->Recherche1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(f->Recherche1, typed);
            QTRY_VERIFY(
                ready(f) && f->Article->RecordCount() == 1 &&
                f->Article->FieldByName("Designation")->AsString().startsWith(typed, Qt::CaseInsensitive));
            QTest::keyClick(f->Recherche1, Qt::Key_Down);
            QVERIFY(f->GG->view()->hasFocus());
            QTest::keyClick(f->GG->view(), Qt::Key_Return);
            QTRY_VERIFY(QApplication::focusWidget() &&
                        QApplication::focusWidget()->objectName() == "Operation_Lig1Qte_Editeur");
            QTest::keyClicks(QApplication::focusWidget(), qte);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_VERIFY(f->G1->view()->hasFocus());
            QTest::keyClick(f->G1->view(), Qt::Key_Return); // back to the search box
            QTRY_VERIFY(f->Recherche1->hasFocus());
        }
        QTRY_COMPARE(serverLines(c, "C", "F", num), QStringList({"A1 3.0000 15.0000", "A2 2.0000 30.0000"}));

        // The third by barcode, scanned twice; a code two articles share adds nothing.
        f->Code_Barre->setFocus();
        QTest::keyClick(f->Code_Barre, Qt::Key_Space);
        QVERIFY(f->Code_Barre1);
        QTRY_VERIFY(f->Recherche1->hasFocus());
        for (const char* code : {"333", "333", "444"}) {
            QTest::keyClick(f->Recherche1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(f->Recherche1, code);
            QVERIFY(!f->recherche()->searching()); // a code being scanned starts no search
            QTest::keyClick(f->Recherche1, Qt::Key_Return);
            QTRY_VERIFY(!f->recherche()->searching() && !f->Article->isExecuting());
            // A code that names one article empties the box; one that names two leaves it.
            QTRY_COMPARE(f->Recherche1->text(), QString(code == QString("444") ? "444" : ""));
            QVERIFY(f->Recherche1->hasFocus());
        }
        QTRY_COMPARE(serverLines(c, "C", "F", num),
                     QStringList({"A1 3.0000 15.0000", "A2 2.0000 30.0000", "A3 2.0000 8.0000"}));
        f->Code_Barre->setFocus();
        QTest::keyClick(f->Code_Barre, Qt::Key_Space);
        QVERIFY(!f->Code_Barre1);

        // A negative price is refused by the cell check; a price under cost is kept
        // and said; then the right price.
        const int vis = rowOf(f->Operation_Lig, "A1");
        QVERIFY(vis >= 0);
        toCell(f->G1, vis, "Operation_Lig1Prix_Vente");
        typeInCell(f->G1, "-5");
        QTest::qWait(100); // nothing may be written or asked meanwhile
        QCOMPARE(serverLines(c, "C", "F", num).first(), QString("A1 3.0000 15.0000"));
        QCOMPARE(boxes.count, 0);
        toCell(f->G1, rowOf(f->Operation_Lig, "A1"), "Operation_Lig1Prix_Vente");
        typeInCell(f->G1, "8");
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text.trimmed(), QString("Prix De Vente Inférieur au Prix d'Achat !!"));
        m_w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
        QTRY_COMPARE(serverLines(c, "C", "F", num).first(), QString("A1 3.0000 8.0000"));
        toCell(f->G1, rowOf(f->Operation_Lig, "A1"), "Operation_Lig1Prix_Vente");
        typeInCell(f->G1, "16");
        QTRY_COMPARE(serverLines(c, "C", "F", num).first(), QString("A1 3.0000 16.0000"));
        QCOMPARE(boxes.count, 1);

        // Discount rate and payment, on the payment page.
        QTest::keyClick(f->secPC, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(f->secPC, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(f->secPC->currentWidget(), f->P_Versement);
        f->Taux_Remise->setFocus();
        QTest::keyClicks(f->Taux_Remise, "10");
        QTest::keyClick(f->Taux_Remise, Qt::Key_Return);
        QTRY_COMPARE(f->E_Remise->text(), QString("12.40"));
        f->E_Versement->setFocus();
        f->E_Versement->selectAll();
        QTest::keyClicks(f->E_Versement, "100");
        QTest::keyClick(f->E_Versement, Qt::Key_Return);
        QTRY_VERIFY(f->B_Sauvgarder->hasFocus());
        QTest::keyClick(f->B_Sauvgarder, Qt::Key_Space);
        QTRY_VERIFY(!f->Operation->isEditing());

        const db::Result h =
            c.exec("SELECT Code, Total_Vente::text, Remise::text, Net_a_payer::text, "
                   "Versement::text FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                   {{"n", num}});
        QCOMPARE(h.value(0, 0).toInt(), 1);
        QCOMPARE(h.value(0, 1).toString(), QString("124.0000"));
        QCOMPARE(h.value(0, 2).toString(), QString("12.4000"));
        QCOMPARE(h.value(0, 3).toString(), QString("111.6000"));
        QCOMPARE(h.value(0, 4).toString(), QString("100.0000"));
        QCOMPARE(serverLines(c, "C", "F", num),
                 QStringList({"A1 3.0000 16.0000", "A2 2.0000 30.0000", "A3 2.0000 8.0000"}));
        QCOMPARE(f->somme->text(), QString("111.60"));
        QCOMPARE(f->G1->summaryValue("Operation_Lig1Ref").toInt(), 3);
        QCOMPARE(boxes.count, 1);
    }

    // The ribbon's entries make a document of their kind and open it in the editor.
    void ribbonOpensEachKind_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("kind");
        for (const auto& [b, k] : {std::pair{"B_N_Client_F", "CF"}, std::pair{"B_N_Client_A", "CA"},
                                   std::pair{"B_N_Client_C", "CC"}, std::pair{"B_N_Client_P", "CP"},
                                   std::pair{"B_N_Fournisseur_F", "FF"}, std::pair{"B_N_Fournisseur_A", "FA"},
                                   std::pair{"B_N_Fournisseur_C", "FC"}})
            QTest::newRow(b) << QString(b) << QString(k);
    }
    void ribbonOpensEachKind() {
        QFETCH(QString, button);
        QFETCH(QString, kind);
        QToolButton* b = m_w->bouton(button);
        QVERIFY(b);
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        const int num = m_db->conn()
                            .scalar("SELECT max(Num) FROM Operation WHERE F_C = :f AND Op = :o",
                                    {{"f", kind.left(1)}, {"o", kind.mid(1)}})
                            .toInt();
        QVERIFY(num >= 1);
        const QString caption = TF_Operation::TabCaption(kind.left(1), kind.mid(1), num);
        QCOMPARE(m_w->PAGE_PR->tabText(m_w->PAGE_PR->currentIndex()), caption);
        auto* f = qobject_cast<TF_Operation*>(m_w->PAGE_PR->formAt(m_w->PAGE_PR->currentIndex()));
        QVERIFY(f);
        QCOMPARE(OpModeCodes[f->opMode()], kind);
        QVERIFY(ui::isFinishedForm(f));
        QTRY_VERIFY(ready(f));
        QCOMPARE(f->Num, num);
        QCOMPARE(f->Operation->RecordCount(), 1);
    }

    // Another workstation adds a line to the open document: it shows with the new totals,
    // and a line being typed here is left alone by the refresh.
    void anotherWorkstationsLineShows() {
        const int num = document("C", "F");
        m_db->conn().exec("UPDATE Operation SET Code = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                          {{"n", num}});
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        data::TScreenList screens;
        screens.add(f);
        data::TDATA_EV ev(Data1->C1, screens);
        db::Connection other;
        other.open(m_db->params());
        other.exec(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
            "Stocker) VALUES ('C', 'F', :n, -1, 'A2', 2, 20, 30, 0)",
            {{"n", num}});
        QTRY_VERIFY_WITH_TIMEOUT(f->Operation_Lig->RecordCount() == 1, 5000);
        QTRY_COMPARE(f->somme->text(), QString("60.00"));
        QCOMPARE(f->Operation_Lig->FieldByName("Designation")->AsString(), QString("BOULON 8MM"));
        // While a line is in edit here, the lines wait.
        f->Operation_Lig->Edit();
        other.exec(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
            "Stocker) VALUES ('C', 'F', :n, -1, 'A3', 1, 5, 8, 0)",
            {{"n", num}});
        QTest::qWait(2 * data::TDATA_EV::DelaiMs + 300); // the edited lines may not reload meanwhile
        QCOMPARE(f->Operation_Lig->RecordCount(), 1);
        f->Operation_Lig->Cancel();
    }

    // A partner code posted into the header shows its name in the partner box; a
    // cancelled change leaves the posted one; the box follows its list read again.
    void postedPartnerCodeShows() {
        const int num = document("C", "F");
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        QCOMPARE(f->Nom1->currentText(), QString());
        f->Operation->Edit();
        f->Operation->FieldByName("Code")->setValue(2);
        f->Operation->Post();
        QCOMPARE(f->Nom1->currentText(), QString("MARTIN"));
        QCOMPARE(
            m_db->conn()
                .scalar("SELECT Code FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", num}})
                .toInt(),
            2);
        f->Operation->Edit();
        f->Operation->FieldByName("Code")->setValue(1);
        f->Operation->Cancel();
        QCOMPARE(f->Nom1->currentText(), QString("MARTIN"));
        // A partner made since, once the list is read again, can be chosen.
        m_db->conn().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 3, 'NOUVEAU')");
        f->Fournisseur_Client->Close();
        f->Fournisseur_Client->Open();
        QVERIFY(f->Nom1->findText("NOUVEAU") >= 0);
        QCOMPARE(f->Nom1->currentText(), QString("MARTIN"));
    }

    // "Sauvegarder" shows a header the server refuses; the edit stays to be put right.
    void refusedHeaderSaveIsShown() {
        const int num = document("C", "F");
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        test::BoxWatcher boxes;
        f->secPC->setCurrentWidget(f->P_Versement);
        f->Observation->setFocus();
        QTest::keyClicks(f->Observation, QString(150, QChar('x')));
        QTest::keyClick(f->Observation, Qt::Key_Return);
        QTRY_VERIFY(f->B_Sauvgarder->hasFocus());
        QTest::keyClick(f->B_Sauvgarder, Qt::Key_Space);
        QTRY_COMPARE(boxes.count, 1);
        QVERIFY2(boxes.text.contains("100"), qPrintable(boxes.text));
        QVERIFY(f->Operation->isEditing());
        QCOMPARE(m_db->conn()
                     .scalar("SELECT Observation FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                             {{"n", num}})
                     .toString(),
                 QString());
    }

    // A payment taken on another workstation since the editor read the document is not
    // written over: "Sauvegarder" refuses and shows what the document holds now.
    void paymentTakenElsewhereIsKept() {
        const int num = document("C", "F");
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        test::BoxWatcher boxes;
        f->secPC->setCurrentWidget(f->P_Versement);
        QCOMPARE(f->E_Versement->text(), QString("0.00"));
        m_db->conn().exec("UPDATE Operation SET Versement = 500 WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                          {{"n", num}});
        QVERIFY(saisirVersement(f, "300"));
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, MessageModifieAilleurs());
        QCOMPARE(versementServeur(num), QString("500.00"));
        QVERIFY(!f->Operation->isEditing());
        QCOMPARE(f->E_Versement->text(), QString("500.00"));
        // Typed again over what it holds now, it is written.
        QVERIFY(saisirVersement(f, "800"));
        QTRY_VERIFY(!f->Operation->isEditing());
        QCOMPARE(versementServeur(num), QString("800.00"));
        QCOMPARE(boxes.count, 1);
    }

    // A text that is not an amount is refused by "Sauvegarder" before anything is written.
    void paymentTextNotAnAmountIsRefused_data() {
        QTest::addColumn<QString>("texte");
        QTest::newRow("comma grouping") << "1,234.50";
        QTest::newRow("exponent") << "1e3";
        QTest::newRow("full-width digits") << QString::fromUtf8("\uFF15\uFF10\uFF10");
        QTest::newRow("past the largest amount") << "922337203685477.5808";
    }
    void paymentTextNotAnAmountIsRefused() {
        QFETCH(QString, texte);
        const int num = document("C", "F");
        m_db->conn().exec("UPDATE Operation SET Versement = 500 WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                          {{"n", num}});
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        test::BoxWatcher boxes;
        f->secPC->setCurrentWidget(f->P_Versement);
        QCOMPARE(f->E_Versement->text(), QString("500.00"));
        QVERIFY(saisirVersement(f, texte));
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, MessageMontantInvalide(texte));
        QCOMPARE(versementServeur(num), QString("500.00"));
        QCOMPARE(f->E_Versement->text(), texte);
        QCOMPARE(
            m_db->conn()
                .scalar(
                    "SELECT count(*) FROM Operation_Modification WHERE F_C = 'C' AND Op = 'F' AND Num = :n "
                    "AND modification = 'Modifier Versement'",
                    {{"n", num}})
                .toInt(),
            0);
        // Leaving the date posts the header: the text that is not an amount is not in it.
        f->Operation->Post();
        QCOMPARE(versementServeur(num), QString("500.00"));
    }

    // The invoice figures of the payment tab: a document priced by lot shows the VAT of
    // each lot (its prices hold it); otherwise the company rate is added to the net.
    void invoiceFigures_data() {
        QTest::addColumn<bool>("lots");
        QTest::addColumn<QString>("ht");
        QTest::addColumn<QString>("tva");
        QTest::addColumn<QString>("ttc");
        QTest::newRow("par lot") << true << "2260.50"
                                 << "239.50"
                                 << "2500.00";
        QTest::newRow("taux de la societe") << false << "2500.00"
                                            << "475.00"
                                            << "2975.00";
    }
    void invoiceFigures() {
        QFETCH(bool, lots);
        QFETCH(QString, ht);
        QFETCH(QString, tva);
        QFETCH(QString, ttc);
        db::Connection& c = m_db->conn();
        c.exec("UPDATE Societe_Parametres SET Taxe_Tva = 19");
        setLotMode(lots);
        article(c, "ST_L", "ST LOT", 10, "100", "500", "555");
        const int num = document("C", "F");
        c.exec("UPDATE Operation SET Code = 1, Mode_Reglement = 'Espece' WHERE F_C = 'C' AND Op = 'F' AND "
               "Num = :n",
               {{"n", num}});
        // 1500 at 19 % and 1000 at 0 %.
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
               "Stocker, N_Lot, Peremp, Taxe_tva) VALUES "
               "('C', 'F', :n, -1, 'ST_L', 3, 200, 500, 0, 'LL2', '2031-01-01', 19), "
               "('C', 'F', :n, -1, 'ST_L', 2, 100, 500, 0, 'LL1', '2030-01-01', 0)",
               {{"n", num}});
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        QTabBar* onglets = f->secPC->tabBar();
        QTest::mouseClick(onglets, Qt::LeftButton, {},
                          onglets->tabRect(f->secPC->indexOf(f->P_Versement)).center());
        QTRY_VERIFY(f->Mode_Reglement_->isVisible());
        // A payment without stamp duty, chosen with the keys.
        f->Mode_Reglement_->setFocus();
        for (int i = 0; i < 10 && f->Mode_Reglement_->currentText() != "Cheque"; ++i)
            QTest::keyClick(f->Mode_Reglement_, Qt::Key_Down);
        QCOMPARE(f->Mode_Reglement_->currentText(), QString("Cheque"));
        QTabBar* pages = f->PPP2->tabBar();
        QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(1).center());
        QTRY_VERIFY(f->C_TVA->isVisible());
        QTRY_COMPARE(f->C_TVA->text(), tva);
        QCOMPARE(f->C_HT->text(), ht);
        QCOMPARE(f->C_Timbre->text(), QString("0.00"));
        QCOMPARE(f->C_TTC->text(), ttc);
    }

    // Totals the client cannot compute show the error and leave the figures blank,
    // never an invoice of zeros.
    void invoiceFiguresThatCannotBeComputed() {
        db::Connection& c = m_db->conn();
        c.exec("UPDATE Societe_Parametres SET Taxe_Tva = 19");
        setLotMode(false);
        article(c, "ST_T", "ST TOTAL", 10, "100", "500", "556");
        const int num = document("C", "F");
        c.exec("UPDATE Operation SET Code = 1, Mode_Reglement = 'Cheque' WHERE F_C = 'C' AND Op = 'F' AND "
               "Num = :n",
               {{"n", num}});
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
               "Stocker) VALUES ('C', 'F', :n, -1, 'ST_T', 5, 100, 500, 0)",
               {{"n", num}});
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        QTabBar* onglets = f->secPC->tabBar();
        QTest::mouseClick(onglets, Qt::LeftButton, {},
                          onglets->tabRect(f->secPC->indexOf(f->P_Versement)).center());
        QTRY_VERIFY(f->Mode_Reglement_->isVisible());
        QTabBar* pages = f->PPP2->tabBar();
        QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(1).center());
        QTRY_VERIFY(f->C_TTC->isVisible());
        QTRY_COMPARE(f->C_TTC->text(), QString("2975.00"));
        // A rate no total can hold, then another payment mode chosen with the keys.
        c.exec("UPDATE Societe_Parametres SET Taxe_Tva = 100000000000000");
        Data1->Societe_Parametres->Refresh();
        test::BoxWatcher boxes;
        f->Mode_Reglement_->setFocus();
        const QString avant = f->Mode_Reglement_->currentText();
        QTest::keyClick(f->Mode_Reglement_, Qt::Key_Down);
        QVERIFY(f->Mode_Reglement_->currentText() != avant);
        QTRY_COMPARE(boxes.count, 1);
        QVERIFY2(boxes.text.contains("Montant hors limites"), qPrintable(boxes.text));
        for (QLineEdit* e : {f->C_HT, f->C_Remise, f->C_TVA, f->C_Timbre, f->C_TTC})
            QCOMPARE(e->text(), QString());
        // A rate again within bounds: the figures come back.
        c.exec("UPDATE Societe_Parametres SET Taxe_Tva = 19");
        Data1->Societe_Parametres->Refresh();
        QTest::keyClick(f->Mode_Reglement_, Qt::Key_Up);
        QCOMPARE(f->Mode_Reglement_->currentText(), avant);
        QTRY_COMPARE(f->C_TTC->text(), QString("2975.00"));
        QCOMPARE(boxes.count, 1);
    }

    // On a 1366x768 screen the lines grid shows a page of lines, whichever tab is below.
    void linesVisibleOnASmallScreen_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("page");
        for (const char* k : {"CF", "FF"})
            for (int p : {0, 1, 2})
                QTest::newRow(qPrintable(QString("%1 tab %2").arg(k).arg(p))) << QString(k) << p;
    }
    void linesVisibleOnASmallScreen() {
        QFETCH(QString, kind);
        QFETCH(int, page);
        m_w->resize(1366, 768 - 30); // less the title bar
        const int num = document(kind.left(1), kind.mid(1));
        TF_Operation* f = open(kind.left(1), kind.mid(1), num);
        QVERIFY(f);
        f->secPC->setCurrentIndex(page);
        QTableView* v = f->G1->view();
        const int rowHeight = v->verticalHeader()->defaultSectionSize();
        const auto rows = [&] { return v->viewport()->height() / rowHeight; };
        // The layout settles once the tab's change has been laid out.
        QTRY_VERIFY2_WITH_TIMEOUT(rows() >= 8, qPrintable(QString("%1 lignes visibles").arg(rows())), 10000);
        if (page == 1) test::screenshot(m_w.get(), QString("operation_%1_1366x768").arg(kind));
    }

    // The invoice tab and the big total follow the discount as it is typed.
    void totalsFollowTheTypedDiscount() {
        const int num = document("C", "F");
        db::Connection& c = m_db->conn();
        c.exec("UPDATE Operation SET Code = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", num}});
        c.exec(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
            "Prix_01, Stocker) SELECT 'C', 'F', :n, -1, Ref, 4, Prix_Achat, Prix_01, Prix_01, 0 FROM Article "
            "WHERE Ref = 'A2'",
            {{"n", num}});
        TF_Operation* f = open("C", "F", num);
        QVERIFY(f);
        QTRY_COMPARE(f->somme->text(), QString("120.00"));
        f->secPC->setCurrentWidget(f->P_Versement);
        f->E_Remise->setFocus();
        f->E_Remise->selectAll();
        QTest::keyClicks(f->E_Remise, "20");
        QCOMPARE(f->somme->text(), QString("100.00"));
        QCOMPARE(f->E_Net_a_payer->text(), QString("100.00"));
        QCOMPARE(f->C_Remise->text(), QString("20.00"));
        QCOMPARE(f->C_HT->text().isEmpty(), false);
        QTest::keyClick(f->E_Remise, Qt::Key_Backspace);
        QCOMPARE(f->somme->text(), QString("118.00"));
        QCOMPARE(f->C_Remise->text(), QString("2.00"));
        // Nothing is saved until "Sauvegarder".
        QCOMPARE(c.scalar("SELECT Remise::text FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                          {{"n", num}})
                     .toString(),
                 QString("0.0000"));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("lang");
        for (const char* k : {"CF", "FF"})
            for (const char* l : {"FR", "AR"})
                QTest::newRow(qPrintable(QString("%1 %2").arg(k, l))) << QString(k) << QString(l);
    }
    void screenshots() {
        QFETCH(QString, kind);
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        const int num = document(kind.left(1), kind.mid(1));
        db::Connection& c = m_db->conn();
        c.exec("UPDATE Operation SET Code = 1, Remise = 5 WHERE F_C = :f AND Op = :o AND Num = :n",
               {{"f", kind.left(1)}, {"o", kind.mid(1)}, {"n", num}});
        int k = 0;
        for (const char* ref : {"A1", "A2", "A3"})
            c.exec(
                "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
                "Prix_01, Stocker) SELECT :f, :o, :n, -1, Ref, :q, Prix_Achat, Prix_01, Prix_01, 0 FROM "
                "Article "
                "WHERE Ref = :r",
                {{"f", kind.left(1)}, {"o", kind.mid(1)}, {"n", num}, {"q", ++k}, {"r", ref}});
        TF_Operation* f = open(kind.left(1), kind.mid(1), num);
        QVERIFY(f);
        QCOMPARE(f->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        if (lang == "AR") QVERIFY(f->secPC->tabText(2) != QString("Articles"));
        // The date reads left to right in both languages.
        QCOMPARE(f->Date_Op1->layoutDirection(), Qt::LeftToRight);
        for (QWidget* w : f->Date_Op1->findChildren<QWidget*>())
            QVERIFY2(w->layoutDirection() == Qt::LeftToRight,
                     qPrintable(w->objectName() + w->metaObject()->className()));
        QCOMPARE(f->Date_Op1->displayFormat(), QString("dd/MM/yyyy HH:mm"));
        QCOMPARE(f->Date_Op1->text(), f->Date_Op1->dateTime().toString("dd/MM/yyyy HH:mm"));
        QCOMPARE(f->Operation_Lig->RecordCount(), 3);
        QTest::qWait(50); // the posted layouts and paints run first: no check may fall in meanwhile
        test::screenshot(m_w.get(), QString("operation_%1_%2").arg(kind, lang));
    }
};

KORVEL_TEST_MAIN(TestOperation)
#include "tst_operation.moc"
