// The document editor in lot mode and with more than four price levels, against the
// real server and real widgets: a lot picked in a purchase's lot grid, a client return's
// quantity against what its invoice sold, the ten price levels of a purchase's lines and
// the last and average purchase prices of the article list.
#include "data/Module.h"
#include "data/U_Data1.h"
#include "data/U_Document_Serveur.h"
#include "documents/Module.h"
#include "documents/U_Operation.h"
#include "documents/U_Operation_Recherche.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/SearchBinding.h"
#include "platform/ui/TabArea.h"
#include "platform/ui/Translate.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/ProgramLogin.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using namespace korvel::documents;
using korvel::data::Data1;

namespace {

const QString User = QStringLiteral("ACHETEUR");

} // namespace

class TestOperationLots : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<shell::TF_PRINCIPAL> m_w;

    db::Connection& c() { return m_db->conn(); }

    void lot(const QString& ref, const QString& n, const QString& peremp, int qte, const QString& achat,
             int tva) {
        c().exec("INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte) VALUES "
                 "(:r, :n, :pe::date, :pa::numeric, :tv, :q)",
                 {{"r", ref}, {"n", n}, {"pe", peremp}, {"pa", achat}, {"tv", tva}, {"q", qte}});
        c().exec("UPDATE Article SET Qte = coalesce(Qte, 0) + :q WHERE Ref = :r", {{"r", ref}, {"q", qte}});
    }

    void setSettings(const QString& methode, int niveaux) {
        c().exec("UPDATE Societe_Parametres SET methode_prix_achat = :m, nombre_prix = :n",
                 {{"m", methode}, {"n", niveaux}});
        Data1->Societe_Parametres->Refresh();
    }

    static bool ready(TF_Operation* f) {
        for (db::Dataset* d : {f->Operation, f->Operation_Lig, f->Fournisseur_Client})
            if (!d->Active() || d->isExecuting()) return false;
        return f->rechercheDisponible() && !f->recherche()->searching() && !f->Article->isExecuting();
    }

    // A new document of that kind in the editor, its partner chosen at the keyboard.
    TF_Operation* open(const QString& fc, const QString& op, const QString& partenaire, int& num) {
        Data1->Cree_Operation(false, fc, op, num);
        TF_Operation::Ouvrir(fc, op, num);
        const int i = m_w->PAGE_PR->indexOfCaption(TF_Operation::TabCaption(fc, op, num));
        if (i < 0) return nullptr;
        auto* f = qobject_cast<TF_Operation*>(m_w->PAGE_PR->formAt(i));
        if (!f || !QTest::qWaitFor([f] { return ready(f); }, 10000)) return nullptr;
        f->Nom1->setFocus();
        QTest::keyClicks(f->Nom1->lineEdit(), partenaire);
        QTest::keyClick(f->Nom1->lineEdit(), Qt::Key_Return);
        const bool choisi = QTest::qWaitFor(
            [&] {
                return c().scalar("SELECT Code FROM Operation WHERE F_C = :f AND Op = :o AND Num = :n",
                                  {{"f", fc}, {"o", op}, {"n", num}})
                               .toInt() == 1 &&
                       ready(f);
            },
            10000);
        return choisi ? f : nullptr;
    }

    // The article list after a search typed in the box.
    static bool search(TF_Operation* f, const QString& text, int rows) {
        f->Recherche1->setFocus();
        QTest::keyClick(f->Recherche1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f->Recherche1, text);
        return QTest::qWaitFor(
            [&] { return ready(f) && !f->saisieRecherche()->waiting() && f->Article->RecordCount() == rows; },
            10000);
    }

    // A double-click on a row of a grid, on the cell of `field`.
    static void doubleClick(ui::Grid* g, int row, const QString& field) {
        QTableView* v = g->view();
        const QModelIndex at = v->model()->index(g->shownRowOfDataset(row), g->sourceColumn(field));
        const QPoint p = v->visualRect(at).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, p);
    }

    static QLineEdit* quantityEditor() {
        QWidget* w = QApplication::focusWidget();
        return w && w->objectName() == QLatin1String("Operation_Lig1Qte_Editeur")
                   ? qobject_cast<QLineEdit*>(w)
                   : nullptr;
    }

    QStringList lines(const QString& fc, const QString& op, int num) {
        QStringList l;
        const db::Result r = c().exec(
            "SELECT Ref::text, N_Lot::text, Qte::numeric(10,0)::text, Prix_Achat::numeric(10,0)::text, "
            "Taxe_tva::numeric(10,0)::text FROM Operation_Lig WHERE F_C = :f AND Op = :o AND Num = :n "
            "ORDER BY N_Lot",
            {{"f", fc}, {"o", op}, {"n", num}});
        for (int i = 0; i < r.rowCount(); ++i)
            l << QStringList{r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(),
                             r.value(i, 3).toString(), r.value(i, 4).toString()}
                     .join(' ');
        return l;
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
        c.exec("UPDATE societe_parametres SET menu_fixe = 1");
        c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Categorie) VALUES ('C', 1, 'DUPONT SARL', "
               "'Prix_01'), ('F', 1, 'GROSSISTE NORD', NULL)");
        c.exec("INSERT INTO Article (Ref, Designation, Marque, Qte, Prix_Achat, Prix_01, Taxe_tva) VALUES "
               "('B1', 'BOBINE CUIVRE', 'KORV', 0, 50, 80, 19)");
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::fixtureTemplate("lots", test::schemaTemplate(), fixture));
        test::logInProgram(*m_db, User, m_w);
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

    // A lot picked in a purchase's lot grid is the new line's lot, with its price and
    // tax, its quantity open for typing; another lot makes another line.
    void purchaseLotPickedInTheGrid() {
        lot("B1", "LA", "2027-01-31", 5, "40", 9);
        lot("B1", "LB", "2028-06-30", 3, "60", 19);
        setSettings("Lot", 4);
        int num = 0;
        TF_Operation* f = open("F", "F", "grossiste", num);
        QVERIFY(f);
        QVERIFY(search(f, "bobine", 1));
        QTRY_COMPARE(f->Article_Lot->RecordCount(), 2);
        QVERIFY(f->G_Lot->isVisible());

        doubleClick(f->G_Lot, 1, "N_Lot");
        QTRY_COMPARE(lines("F", "F", num), QStringList({"B1 LB 0 60 19"}));
        QTRY_VERIFY(quantityEditor());
        QTest::keyClicks(quantityEditor(), "7");
        QTest::keyClick(quantityEditor(), Qt::Key_Return);
        QTRY_COMPARE(lines("F", "F", num), QStringList({"B1 LB 7 60 19"}));

        QVERIFY(search(f, "bobine", 1));
        QTRY_COMPARE(f->Article_Lot->RecordCount(), 2);
        doubleClick(f->G_Lot, 0, "N_Lot");
        QTRY_COMPARE(lines("F", "F", num), QStringList({"B1 LA 0 40 9", "B1 LB 7 60 19"}));
    }

    // A client return takes back what its invoice sold of the lot, and no more.
    void clientReturnQuantity_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("message");
        QTest::newRow("part of what was sold") << "2"
                                               << "2" << QString();
        QTest::newRow("all that was sold") << "3"
                                           << "3" << QString();
        QTest::newRow("more than was sold")
            << "4"
            << "0" << QString::fromUtf8("La quantité dépasse le stock restant !!");
    }
    void clientReturnQuantity() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, message);
        lot("B1", "LB", "2028-06-30", 10, "60", 0);
        setSettings("Lot", 4);
        const int vente = c().scalar("SELECT Insert_Operation('C', 'F', :u)", {{"u", User}}).toInt();
        c().exec("UPDATE Operation SET Code = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", vente}});
        c().exec(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, N_Lot, Peremp, Taxe_tva, Qte, "
            "Prix_Achat, Prix_Vente, Stocker) VALUES ('C', 'F', :n, -1, 'B1', 'LB', '2028-06-30', 0, 3, "
            "60, 80, 0)",
            {{"n", vente}});
        data::ValiderDocument(c(), "C", "F", vente);

        int num = 0;
        TF_Operation* f = open("C", "A", "dupont", num);
        QVERIFY(f);
        QVERIFY(search(f, "bobine", 1));
        test::BoxWatcher boxes;
        doubleClick(f->GG, 0, "Ref");
        QTRY_COMPARE(lines("C", "A", num), QStringList({"B1 LB 0 60 0"}));
        QTRY_VERIFY(quantityEditor());
        QTest::keyClicks(quantityEditor(), typed);
        QTest::keyClick(quantityEditor(), Qt::Key_Return);
        if (message.isEmpty()) {
            QTRY_COMPARE(lines("C", "A", num), QStringList({"B1 LB " + kept + " 60 0"}));
            QTRY_VERIFY(f->Recherche1->hasFocus());
            QCOMPARE(boxes.count, 0);
        } else {
            QTRY_COMPARE(boxes.count, 1);
            QCOMPARE(boxes.text.trimmed(), message);
            QCOMPARE(lines("C", "A", num), QStringList({"B1 LB 0 60 0"}));
        }
    }

    // The purchase lines show the levels in use, each under its label, the fifth right
    // after the fourth; a level beyond the fourth takes typing.
    void purchasePriceLevels_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("levels");
        QTest::newRow("invoice, ten levels") << "F" << 10;
        QTest::newRow("order, ten levels") << "C" << 10;
        QTest::newRow("invoice, six levels") << "F" << 6;
        QTest::newRow("invoice, four levels") << "F" << 4;
    }
    void purchasePriceLevels() {
        QFETCH(QString, op);
        QFETCH(int, levels);
        c().exec(
            "UPDATE Societe_Parametres SET Libelle_Prix_01 = 'G', Libelle_Prix_02 = 'SG', Libelle_Prix_03 = "
            "'D', Libelle_Prix_04 = 'SD', Libelle_Prix_05 = 'Gros 5', Libelle_Prix_06 = '  ', "
            "Libelle_Prix_07 = NULL, Libelle_Prix_08 = 'Prix_08', Libelle_Prix_09 = 'Prix_09', "
            "Libelle_Prix_10 = 'Export'");
        setSettings("Dernier Prix", levels);
        int num = 0;
        TF_Operation* f = open("F", op, "grossiste", num);
        QVERIFY(f);
        // A level without a label goes by its name.
        const QStringList labels = {"G",       "SG",      "D",       "SD",      "Gros 5",
                                    "Prix_06", "Prix_07", "Prix_08", "Prix_09", "Export"};
        for (int i = 1; i <= 10; ++i) {
            const ui::GridColumn* col =
                f->G1->columnOfField(QString("Prix_%1").arg(i, 2, 10, QLatin1Char('0')));
            QVERIFY(col);
            QCOMPARE(col->isVisible(), i <= levels);
            QCOMPARE(col->caption(), labels[i - 1]);
        }
        QCOMPARE(f->G1->columnIndex(f->G1->columnOfField("Prix_05")),
                 f->G1->columnIndex(f->G1->column("Operation_Lig1Prix_4")) + 1);
        if (levels < 6) return;

        // The sixth level typed on a line.
        QVERIFY(search(f, "bobine", 1));
        f->GG->view()->setFocus();
        QTest::keyClick(f->GG->view(), Qt::Key_Return);
        QTRY_VERIFY(quantityEditor());
        QTest::keyClicks(quantityEditor(), "2");
        QTest::keyClick(quantityEditor(), Qt::Key_Return);
        QTRY_COMPARE(
            c().scalar("SELECT Qte::numeric(10,0)::text FROM Operation_Lig WHERE F_C = 'F' AND Op = :o "
                       "AND Num = :n",
                       {{"o", op}, {"n", num}})
                .toString(),
            QString("2"));
        QTRY_VERIFY(f->G1->view()->hasFocus() && ready(f));
        QTableView* v = f->G1->view();
        // The arrows from the first cell to the sixth level's.
        QTest::keyClick(v, Qt::Key_Home, Qt::ControlModifier);
        QHeaderView* h = v->horizontalHeader();
        const int target = h->visualIndex(f->G1->sourceColumn("Prix_06"));
        for (int vi = 0; vi < target; ++vi)
            if (!h->isSectionHidden(h->logicalIndex(vi))) QTest::keyClick(v, Qt::Key_Right);
        QTest::keyClick(v, Qt::Key_9);
        QLineEdit* e = nullptr;
        QTRY_VERIFY((e = qobject_cast<QLineEdit*>(QApplication::focusWidget())));
        QTest::keyClicks(e, "15");
        QTest::keyClick(e, Qt::Key_Return);
        QTRY_COMPARE(c().scalar("SELECT Prix_06::numeric(10,0)::text FROM Operation_Lig WHERE F_C = 'F' AND "
                                "Op = :o AND Num = :n",
                                {{"o", op}, {"n", num}})
                         .toString(),
                     QString("915"));
    }

    // With "Prix Vente Arrivage", a purchase price typed on a line sets every level in
    // use by the company's margins; without it the levels stay.
    void purchasePriceByTheMargins_data() {
        QTest::addColumn<int>("arrivage");
        QTest::addColumn<QString>("levels"); // Prix_01 Prix_07 Prix_10 Marge_07 Marge_10
        QTest::newRow("prices follow the margins") << 1 << "110 140 155 40 55";
        // The margins the line was put on with: an empty level is 100 % under the price.
        QTest::newRow("prices stay") << 0 << "80 0 0 -100 -100";
    }
    void purchasePriceByTheMargins() {
        QFETCH(int, arrivage);
        QFETCH(QString, levels);
        c().exec("UPDATE Societe_Parametres SET Prix_Vente_Arivage = :a", {{"a", arrivage}});
        c().exec("UPDATE Article SET Prix_07 = 0, Prix_10 = 0 WHERE Ref = 'B1'");
        setSettings("Dernier Prix", 10);
        int num = 0;
        TF_Operation* f = open("F", "F", "grossiste", num);
        QVERIFY(f);
        QVERIFY(search(f, "bobine", 1));
        f->GG->view()->setFocus();
        QTest::keyClick(f->GG->view(), Qt::Key_Return);
        QTRY_VERIFY(quantityEditor());
        QTest::keyClick(quantityEditor(), Qt::Key_Escape);
        const QString prix =
            "SELECT concat_ws(' ', Prix_01::numeric(10,0), coalesce(Prix_07, 0)::numeric(10,0), "
            "coalesce(Prix_10, 0)::numeric(10,0), coalesce(Marge_07, 0)::numeric(10,0), "
            "coalesce(Marge_10, 0)::numeric(10,0)) FROM Operation_Lig WHERE F_C = 'F' AND "
            "Op = 'F' AND Num = :n";
        QTRY_VERIFY(!c().scalar(prix, {{"n", num}}).isNull() && ready(f));
        QTableView* v = f->G1->view();
        v->setFocus();
        QTest::keyClick(v, Qt::Key_Home, Qt::ControlModifier);
        QHeaderView* h = v->horizontalHeader();
        const int target = h->visualIndex(f->G1->sourceColumn("Prix_Achat"));
        for (int vi = 0; vi < target; ++vi)
            if (!h->isSectionHidden(h->logicalIndex(vi))) QTest::keyClick(v, Qt::Key_Right);
        QTest::keyClick(v, Qt::Key_1);
        QLineEdit* e = nullptr;
        QTRY_VERIFY((e = qobject_cast<QLineEdit*>(QApplication::focusWidget())));
        QCOMPARE(e->objectName(), QString("Operation_Lig1Prix_Achat_Editeur"));
        QTest::keyClicks(e, "00");
        QTest::keyClick(e, Qt::Key_Return);
        QTRY_COMPARE(
            c().scalar("SELECT Prix_Achat::numeric(10,0)::text FROM Operation_Lig WHERE F_C = 'F' AND "
                       "Op = 'F' AND Num = :n",
                       {{"n", num}})
                .toString(),
            QString("100"));
        QTRY_COMPARE(c().scalar(prix, {{"n", num}}).toString(), levels);
    }

    // The article list of the kinds that list articles shows their last and average
    // purchase prices, read only, right after the purchase price.
    void lastAndAveragePrices_data() {
        QTest::addColumn<QString>("fc");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("partner");
        QTest::newRow("purchase invoice") << "F"
                                          << "F"
                                          << "grossiste";
        QTest::newRow("supplier order") << "F"
                                        << "C"
                                        << "grossiste";
        QTest::newRow("client order") << "C"
                                      << "C"
                                      << "dupont";
        QTest::newRow("sale invoice") << "C"
                                      << "F"
                                      << "dupont";
    }
    void lastAndAveragePrices() {
        QFETCH(QString, fc);
        QFETCH(QString, op);
        QFETCH(QString, partner);
        c().exec("UPDATE Article SET Qte = 4, Prix_Dernier = 55, Prix_CMUP = 52.5 WHERE Ref = 'B1'");
        setSettings("Dernier Prix", 4);
        int num = 0;
        TF_Operation* f = open(fc, op, partner, num);
        QVERIFY(f);
        QVERIFY(search(f, "bobine", 1));
        ui::GridColumn* achat = f->GG->columnOfField("Prix_Achat");
        ui::GridColumn* dernier = f->GG->columnOfField("Prix_Dernier");
        ui::GridColumn* moyen = f->GG->columnOfField("Prix_CMUP");
        QVERIFY(achat && dernier && moyen);
        QCOMPARE(dernier->caption(), QString("Dernier prix"));
        QCOMPARE(moyen->caption(), QString("Prix moyen"));
        QVERIFY(dernier->isReadOnly() && moyen->isReadOnly());
        QCOMPARE(f->GG->columnIndex(dernier), f->GG->columnIndex(achat) + 1);
        QCOMPARE(f->GG->columnIndex(moyen), f->GG->columnIndex(achat) + 2);
        QCOMPARE(f->Article->FieldByName("Prix_Dernier")->AsMoney(), Money::fromInt(55));
        QCOMPARE(f->Article->FieldByName("Prix_CMUP")->AsMoney(), *Money::tryParse("52.5"));
    }

    // The purchase invoice with its ten levels, in French and in Arabic.
    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        setSettings("Dernier Prix", 10);
        int num = 0;
        TF_Operation* f = open("F", "F", "grossiste", num);
        QVERIFY(f);
        c().exec(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
            "Prix_01, Prix_05, Prix_10, Stocker) VALUES ('F', 'F', :n, -1, 'B1', 3, 50, 80, 80, 95, 120, 0)",
            {{"n", num}});
        f->RefreshLines();
        QTRY_COMPARE(f->Operation_Lig->RecordCount(), 1);
        QCOMPARE(f->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        QTRY_VERIFY(f->G1->columnOfField("Prix_10")->isVisible());
        test::screenshot(m_w.get(), QString("operation_FF_dix_prix_%1").arg(lang));
    }
};

KORVEL_TEST_MAIN(TestOperationLots)
#include "tst_operation_lots.moc"
