// The counter sale on the real server and real widgets: which sale is open, the
// checks before validation, a sale typed by a barcode scanner with lots, paid,
// validated and printed as a ticket, the next sale, the empty sale left at closing,
// the loyalty button, and the screenshots.
#include "catalogue/Module.h"
#include "catalogue/U_Prix_ACHAT.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "data/U_Document_Serveur.h"
#include "data/U_Fidelite_Lien.h"
#include "data/U_Impression_Module.h"
#include "data/U_Layouts.h"
#include "data/U_Navigation.h"
#include "documents/Module.h"
#include "documents/U_Client_Comptoire.h"
#include "documents/U_Client_Comptoire_Vente.h"
#include "documents/U_Operation.h"
#include "documents/U_Operation_Recherche.h"
#include "partners/Module.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/ScannerInput.h"
#include "platform/ui/TabArea.h"
#include "platform/ui/Translate.h"
#include "printing/Module.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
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

// While it lives, runs `act` on each new modal window until it returns true.
class SurModal {
public:
    explicit SurModal(std::function<bool(QWidget*)> act) : m_act(std::move(act)) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && w != m_last && m_act(w)) m_timer.stop();
            m_last = w;
        });
        m_timer.start();
    }

private:
    std::function<bool(QWidget*)> m_act;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xFB01), "fi");
}

} // namespace

class TestClientComptoire : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<shell::TF_PRINCIPAL> m_w;

    db::Connection& c() { return m_db->conn(); }

    void logIn() {
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        QVERIFY(Data1->utilisateur->Locate("utilisateur", {User}));
        m_w = std::make_unique<shell::TF_PRINCIPAL>();
        shell::F_PRINCIPAL = m_w.get();
        m_w->LoggedIn = true;
        m_w->resize(1400, 900);
        m_w->show();
        m_w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
    }

    void article(const QString& ref, const QString& des, int qte, const QString& achat, const QString& vente,
                 const QString& cb) {
        c().exec("INSERT INTO Article (Ref, Designation, Marque, Qte, Prix_Achat, Prix_01, Code_Barre, "
                 "Qte_Vente_Max) VALUES (:r, :d, 'KORV', :q, :a::numeric, :v::numeric, :cb, 1000)",
                 {{"r", ref}, {"d", des}, {"q", qte}, {"a", achat}, {"v", vente}, {"cb", cb}});
    }

    void lot(const QString& ref, const QString& n, const QString& peremp, int qte, const QString& achat) {
        c().exec("INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte) VALUES "
                 "(:r, :n, :pe::date, :pa::numeric, 0, :q)",
                 {{"r", ref}, {"n", n}, {"pe", peremp}, {"pa", achat}, {"q", qte}});
        c().exec("UPDATE Article SET Qte = coalesce(Qte, 0) + :q WHERE Ref = :r", {{"r", ref}, {"q", qte}});
    }

    int sale(const QString& user, int code, int valide, const QString& date = "localtimestamp") {
        const int n = c().scalar("SELECT Insert_Operation('C', 'F', :u)", {{"u", user}}).toInt();
        c().exec(
            QString("UPDATE Operation SET Code = :c, Date_Op = %1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n")
                .arg(date),
            {{"c", code}, {"n", n}});
        if (valide) {
            c().exec(
                "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
                "Stocker) VALUES ('C', 'F', :n, -1, 'A01', 1, 10, 15, 0)",
                {{"n", n}});
            data::ValiderDocument(c(), "C", "F", n);
        }
        return n;
    }

    void line(int num, const QString& ref, const QString& qte) {
        c().exec(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
            "Stocker) SELECT 'C', 'F', :n, -1, Ref, :q::numeric, Prix_Achat, Prix_01, 0 FROM Article "
            "WHERE Ref = :r",
            {{"n", num}, {"r", ref}, {"q", qte}});
    }

    void setLotMode(bool on) {
        c().exec("UPDATE Societe_Parametres SET methode_prix_achat = :m",
                 {{"m", on ? QString("Lot") : QString("Dernier Prix")}});
        Data1->Societe_Parametres->Refresh();
    }

    // The counter sale as the ribbon opens it, ready for the cashier.
    TF_Client_Comptoire* open() {
        // An error while opening is named, not left waiting in its box.
        test::BoxWatcher boxes;
        QWidget* w = Data1->Afficher("TF_Client_Comptoire", data::TAffichMode::amPage, m_w->PAGE_PR,
                                     TF_Client_Comptoire::TabCaption());
        auto* f = qobject_cast<TF_Client_Comptoire*>(w);
        if (!f || !QTest::qWaitFor([f] { return f->pret(); }, 20000) || boxes.count) {
            qWarning("counter sale not ready: %s", qPrintable(boxes.text));
            return nullptr;
        }
        return f;
    }

    int closeAll() {
        int n = 0;
        for (int i = m_w->PAGE_PR->count() - 1; i >= 0; --i, ++n)
            m_w->PAGE_PR->closeTabDirect(i);
        return n;
    }

    // The cashier goes to another tab (an invoice of the editor) and back: the counter
    // shows again, its sale ready.
    bool showAgain(TF_Client_Comptoire* f) {
        ui::TabArea* pages = m_w->PAGE_PR;
        if (pages->count() < 2) TF_Operation::Ouvrir("C", "F", sale(User, 9, 0));
        QTabBar* bar = pages->tabBar();
        const int counter = pages->indexOfForm(f);
        if (pages->currentIndex() == counter)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(counter == 0 ? 1 : 0).center());
        if (pages->currentIndex() == counter || f->isVisible()) return false;
        const int shown = f->sh;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(counter).center());
        return f->isVisible() && f->sh == shown + 1 && QTest::qWaitFor([f] { return f->pret(); }, 20000);
    }

    QStringList serverLines(int num) {
        QStringList l;
        const db::Result r =
            c().exec("SELECT Ref::text, N_Lot::text, Qte::numeric(10,0)::text, "
                     "Prix_Vente::numeric(10,2)::text, Stocker "
                     "FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = :n ORDER BY Ref, Peremp",
                     {{"n", num}});
        for (int i = 0; i < r.rowCount(); ++i)
            l << QString("%1/%2 %3 x %4 s%5")
                     .arg(r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(),
                          r.value(i, 3).toString(), r.value(i, 4).toString());
        return l;
    }

    // Types `typed` in the quantity cell of the current line and confirms it; returns once
    // the line is written (a refused quantity writes the line as it was).
    static void typeQuantity(TF_Client_Comptoire* f, const QString& typed) {
        QTableView* v = f->G1->view();
        const QModelIndex idx = v->model()->index(f->G1->shownRowOfDataset(f->Operation_Lig->RecNo() - 1),
                                                  f->G1->sourceColumn("Qte"));
        v->setFocus();
        v->setCurrentIndex(idx);
        v->edit(idx);
        QLineEdit* e = nullptr;
        QTRY_VERIFY((e = v->viewport()->findChild<QLineEdit*>("Operation_Lig1Qte_Editeur")));
        e->selectAll();
        QTest::keyClicks(e, typed);
        QSignalSpy ecrit(f, &TF_Client_Comptoire::venteChangee);
        QTest::keyClick(e, Qt::Key_Return);
        QTRY_COMPARE(ecrit.count(), 1);
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        documents::registerModule();
        catalogue::registerModule();
        partners::registerModule();
        printing::registerModule();
        QVERIFY(ui::isFormClassRegistered("TF_Client_Comptoire"));
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        c().exec("INSERT INTO utilisateur (utilisateur, admin) VALUES (:u, 0)", {{"u", User}});
        for (const QString& t : data::TData1::tacheNames())
            c().exec("INSERT INTO utilisateur_tache (utilisateur, tache, valide) VALUES (:u, :t, 1)",
                     {{"u", User}, {"t", t}});
        c().exec("UPDATE Fournisseur_Client SET Categorie = 'Prix_01' WHERE F_C = 'C' AND Code = -2");
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Categorie) VALUES ('C', 7, 'FIDELE', "
                 "'Prix_01'), "
                 "('C', 8, 'ANCIEN', 'Prix_01'), ('C', 9, 'DUPONT', 'Prix_01')");
        c().exec("INSERT INTO Fidelite_Carte (Code, Num_Carte, Date_Debut, Active) VALUES "
                 "(7, '2900000007', current_date - 30, 1), (8, '2900000008', current_date - 30, 0)");
        for (int i = 1; i <= 20; ++i)
            article(QString("A%1").arg(i, 2, 10, QLatin1Char('0')), QString("ARTICLE %1").arg(i), 100,
                    QString::number(10 + i), QString::number(20 + i),
                    QString("61300000%1").arg(i, 2, 10, QLatin1Char('0')));
        logIn();
    }

    void cleanup() {
        if (m_w) closeAll();
        shell::F_PRINCIPAL = nullptr;
        m_w.reset();
        ui::ChangeLanguage("FR");
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // The open sale is the user's of the server's day, whatever client it took.
    void openSale_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("valide");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("reused");
        QTest::addColumn<int>("codeAfter");
        QTest::newRow("today's counter sale") << User << -2 << 0 << "localtimestamp" << true << -2;
        QTest::newRow("taken by a card holder: reopened, the card kept")
            << User << 7 << 0 << "localtimestamp" << true << 7;
        QTest::newRow("card since deactivated: back on the counter")
            << User << 8 << 0 << "localtimestamp" << true << -2;
        QTest::newRow("another user's") << "AUTRE" << -2 << 0 << "localtimestamp" << false << -2;
        QTest::newRow("yesterday's by the server's clock")
            << User << -2 << 0 << "localtimestamp - interval '1 day'" << false << -2;
        QTest::newRow("validated") << User << -2 << 1 << "localtimestamp" << false << -2;
        QTest::newRow("an invoice of the editor for a client without a card")
            << User << 9 << 0 << "localtimestamp" << false << -2;
    }
    void openSale() {
        QFETCH(QString, user);
        QFETCH(int, code);
        QFETCH(int, valide);
        QFETCH(QString, date);
        QFETCH(bool, reused);
        QFETCH(int, codeAfter);
        const int existing = sale(user, code, valide, date);
        TVenteComptoir v(c());
        int created = 0;
        const int num = v.Ouvrir(
            User, [&] { return created = sale(User, 0, 0); }, true);
        QCOMPARE(num == existing, reused);
        QCOMPARE(created != 0, !reused);
        QCOMPARE(
            c().scalar("SELECT Code FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", num}})
                .toInt(),
            codeAfter);
        // Dated by the server, today.
        QVERIFY(
            c().scalar("SELECT Date_Op::date = current_date FROM Operation WHERE F_C = 'C' AND Op = 'F' AND "
                       "Num = :n",
                       {{"n", num}})
                .toBool());
        if (valide)
            QCOMPARE(c().scalar("SELECT Code FROM Operation WHERE Op = 'F' AND Num = :n", {{"n", existing}})
                         .toInt(),
                     -2);
    }

    // After a validation the next sale is the newest waiting one of any day, always on the counter.
    void nextSale() {
        const int old = sale(User, 7, 0, "localtimestamp - interval '3 day'");
        const int older = sale(User, -2, 0, "localtimestamp - interval '5 day'");
        TVenteComptoir v(c());
        int created = 0;
        QCOMPARE(v.Suivante(User, [&] { return created = sale(User, 0, 0); }), old);
        QCOMPARE(created, 0);
        QCOMPARE(c().scalar("SELECT Code FROM Operation WHERE Op = 'F' AND Num = :n", {{"n", old}}).toInt(),
                 -2);
        c().exec("DELETE FROM Operation WHERE Num IN (:a, :b) AND Op = 'F'", {{"a", old}, {"b", older}});
        const int n = v.Suivante(User, [&] { return created = sale(User, 0, 0); });
        QCOMPARE(n, created);
    }

    void priceColumn_data() {
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<QString>("column");
        QTest::newRow("Prix_03") << "Prix_03"
                                 << "Prix_03";
        QTest::newRow("prix_4, blanks around") << "  prix_4 "
                                               << "Prix_04";
        QTest::newRow("Prix_10") << "Prix_10"
                                 << "Prix_10";
        QTest::newRow("Prix_11 names no column") << "Prix_11"
                                                 << "";
        QTest::newRow("a word") << "GROS"
                                << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void priceColumn() {
        QFETCH(QString, categorie);
        QFETCH(QString, column);
        c().exec("UPDATE Fournisseur_Client SET Categorie = :c WHERE F_C = 'C' AND Code = -2",
                 {{"c", categorie}});
        TVenteComptoir v(c());
        if (!column.isEmpty()) {
            QCOMPARE(v.ColonnePrix(), column);
            return;
        }
        try {
            v.ColonnePrix();
            QFAIL("no error");
        } catch (const db::DbError& e) {
            QVERIFY2(e.message().contains("ne désigne aucune colonne de prix"), qPrintable(e.message()));
            QVERIFY(e.message().contains(categorie.trimmed()));
        }
    }

    void checks_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("refus");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("message");
        QTest::newRow("no line") << QStringList{} << int(RefusComptoir::SansLigne) << ""
                                 << "";
        QTest::newRow("quantity 0 on a line")
            << QStringList{"A01 2", "A02 0"} << int(RefusComptoir::QteInvalide) << "A02"
            << "Validation refusée : quantité nulle ou négative sur l'article A02";
        QTest::newRow("more than the stock")
            << QStringList{"A01 2", "A03 101"} << int(RefusComptoir::QteStock) << "A03"
            << "Erreur Qte";
        QTest::newRow("fine") << QStringList{"A01 2", "A03 100"} << int(RefusComptoir::Aucun) << ""
                              << "";
    }
    void checks() {
        QFETCH(QStringList, lines);
        QFETCH(int, refus);
        QFETCH(QString, ref);
        QFETCH(QString, message);
        const int n = sale(User, -2, 0);
        for (const QString& l : lines)
            line(n, l.section(' ', 0, 0), l.section(' ', 1, 1));
        const VerificationComptoir v = TVenteComptoir(c()).Verifier(n, false);
        QCOMPARE(int(v.refus), refus);
        QCOMPARE(v.ref, ref);
        QCOMPARE(v.message, message);
    }

    // Quick entry leaves the promised quantity out of the lines, never out of the check of
    // a typed quantity: another workstation's open sale holds 95 of the 100 in stock.
    void promisedQuantity_data() {
        QTest::addColumn<bool>("rapide");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shownPromised");
        QTest::newRow("quick, beyond what is left") << true << "10"
                                                    << "1"
                                                    << "0";
        QTest::newRow("quick, within") << true << "5"
                                       << "5"
                                       << "0";
        QTest::newRow("full, beyond what is left") << false << "10"
                                                   << "1"
                                                   << "96";
        QTest::newRow("full, within") << false << "5"
                                      << "5"
                                      << "100";
    }
    void promisedQuantity() {
        QFETCH(bool, rapide);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shownPromised);
        line(sale("AUTRE", -2, 0), "A01", "95");
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QCOMPARE(f->Num, n);
        QVERIFY(f->Rapide2->isChecked());
        if (!rapide) {
            QTest::mouseClick(f->Rapide2, Qt::LeftButton, {}, QPoint(8, f->Rapide2->height() / 2));
            QVERIFY(!f->Rapide2->isChecked());
        }
        QTRY_VERIFY(f->pret());
        QVERIFY(f->Operation_Lig->Locate("Ref", {"A01"}));
        typeQuantity(f, typed);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(serverLines(n), QStringList({QString("A01/ %1 x 21.00 s0").arg(stored)}));
        QTRY_VERIFY(f->pret() && !f->Operation_Lig->isExecuting());
        QVERIFY(f->Operation_Lig->Locate("Ref", {"A01"}));
        QCOMPARE(f->Operation_Lig->FieldByName("Qte_Non_Valide")->AsMoney().toPlainString(), shownPromised);
    }

    // A quantity-break price takes over as the scans reach its range.
    void breakPriceOnScans() {
        c().exec("INSERT INTO Article_Prix_Qte (Ref, Num, Qte_Min, Qte_Max, Prix_Vente) VALUES ('A01', 1, 3, "
                 "4, 18.5)");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        const int num = f->Num;
        QTest::mouseClick(f->Code_Barre, Qt::LeftButton);
        QVERIFY(f->Code_Barre->isChecked());
        QSignalSpy done(f, &TF_Client_Comptoire::scansTermines);
        const QStringList expected = {"A01/ 1 x 21.00 s0", "A01/ 2 x 21.00 s0", "A01/ 3 x 18.50 s0",
                                      "A01/ 4 x 18.50 s0"};
        for (const QString& e : expected) {
            const int before = done.count();
            QTest::keyClicks(f->Recherche1, "6130000001");
            QTest::keyClick(f->Recherche1, Qt::Key_Return);
            QTRY_VERIFY(done.count() > before && f->pret());
            QCOMPARE(serverLines(num), QStringList({e}));
        }
    }

    // A typed quantity that brings the stock to its minimum offers an order, unless a
    // supplier order already holds the article.
    void reorderProposal_data() {
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("offered");
        QTest::newRow("down to the minimum") << false << "10" << true;
        QTest::newRow("above the minimum") << false << "5" << false;
        QTest::newRow("already on a supplier order") << true << "10" << false;
    }
    void reorderProposal() {
        QFETCH(bool, ordered);
        QFETCH(QString, typed);
        QFETCH(bool, offered);
        c().exec("UPDATE Article SET Qte_Min = 90 WHERE Ref = 'A01'");
        c().exec("UPDATE Societe_Parametres SET Commande_Auto = 1");
        Data1->Societe_Parametres->Refresh();
        if (ordered) {
            const int cmd = c().scalar("SELECT Insert_Operation('F', 'C', :u)", {{"u", User}}).toInt();
            c().exec(
                "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Stocker) "
                "VALUES ('F', 'C', :n, -1, 'A01', 20, 11, 0)",
                {{"n", cmd}});
        }
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(f->Operation_Lig->Locate("Ref", {"A01"}));
        QString shown;
        SurModal fermer([&shown](QWidget* w) {
            shown = w->objectName();
            w->close();
            return true;
        });
        typeQuantity(f, typed);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(serverLines(n), QStringList({QString("A01/ %1 x 21.00 s0").arg(typed)}));
        // Not in the middle of the sale, where it would take the scanner's keys: once it is validated.
        QCOMPARE(shown, QString());
        QSignalSpy next(f, &TF_Client_Comptoire::venteOuverte);
        QTest::keyClick(f->Recherche1, Qt::Key_F12);
        QTRY_VERIFY_WITH_TIMEOUT(next.count() > 0 && f->pret(), 20000);
        if (offered)
            QTRY_COMPARE(shown, QString("F_Commande_Qte_Min"));
        else
            QCOMPARE(shown, QString());
    }

    // The equivalents of the article under the cursor: those in stock unless "Stock Null"
    // is ticked; a search that finds nothing in stock offers the articles whose equivalent is.
    void equivalents_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("stockNull");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("equivalents");
        QTest::newRow("in stock") << "ARTICLE 1" << false << "A01"
                                  << "A01 A05";
        QTest::newRow("with those without stock") << "ARTICLE 1" << true << "A01"
                                                  << "A01 A05 A07";
        QTest::newRow("none in stock: by their equivalent") << "POMPE" << false << "A07"
                                                            << "A01 A05";
        QTest::newRow("an article without equivalent") << "ARTICLE 20" << false << "A20"
                                                       << "";
    }
    void equivalents() {
        QFETCH(QString, search);
        QFETCH(bool, stockNull);
        QFETCH(QString, current);
        QFETCH(QString, equivalents);
        c().exec("UPDATE Article SET Ref_OR = 'OR1' WHERE Ref IN ('A01', 'A05', 'A07')");
        c().exec("UPDATE Article SET Qte = 0, Designation = 'POMPE SPECIALE' WHERE Ref = 'A07'");
        c().exec("UPDATE Societe_Parametres SET OCR = '1'");
        Data1->G2_Ref_OR = true;
        const auto garde = qScopeGuard([] { Data1->G2_Ref_OR = false; });
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(!f->G2->isHidden());
        if (stockNull)
            QTest::mouseClick(f->Stock_Null, Qt::LeftButton, {}, QPoint(6, f->Stock_Null->height() / 2));
        QCOMPARE(f->Stock_Null->isChecked(), stockNull);
        QTest::keyClicks(f->Recherche1, search);
        const auto refs = [](db::Dataset* d) {
            QStringList l;
            if (d->Active())
                for (int i = 0; i < d->RecordCount(); ++i)
                    l << d->valueAt(i, d->FieldByName("Ref")->index()).toString();
            l.sort();
            return l.join(' ');
        };
        // The list stands on its first row once the search is over.
        QTRY_VERIFY(f->pret() && f->Article->Active() && !f->Article->IsEmpty() &&
                    f->Article->FieldByName("Ref")->AsString() == current);
        QTRY_VERIFY(f->pret());
        QCOMPARE(refs(f->Article_OR), equivalents);
        if (equivalents.isEmpty()) return;
        // A double click on an equivalent in stock puts it on the sale.
        QVERIFY(f->Article_OR->Locate("Ref", {"A05"}));
        QTableView* v = f->G2->view();
        const QRect cell =
            v->visualRect(v->model()->index(f->G2->shownRowOfDataset(f->Article_OR->RecNo() - 1), 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_COMPARE(serverLines(f->Num), QStringList({"A05/ 0 x 25.00 s0"}));
    }

    // The article list shows only the families the user may see, and looks for the words in
    // the columns the company's equivalents option leaves in.
    void searchFiltersAndColumns_data() {
        QTest::addColumn<QString>("filtre");
        QTest::addColumn<QString>("ocr");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("list");
        QTest::newRow("the user's families") << "Famille='FREINS'"
                                             << "1"
                                             << "ARTICLE"
                                             << "A01 A02";
        QTest::newRow("every family") << ""
                                      << "1"
                                      << "ARTICLE 2"
                                      << "A02 A12 A20";
        QTest::newRow("barcodes searched") << ""
                                           << "1"
                                           << "ARTICLE 6130000005"
                                           << "A05";
        QTest::newRow("barcodes left out") << ""
                                           << "0"
                                           << "ARTICLE 6130000005"
                                           << "";
    }
    void searchFiltersAndColumns() {
        QFETCH(QString, filtre);
        QFETCH(QString, ocr);
        QFETCH(QString, search);
        QFETCH(QString, list);
        c().exec(
            "UPDATE Article SET Famille = CASE WHEN Ref IN ('A01', 'A02') THEN 'FREINS' ELSE 'FILTRES' END");
        c().exec("UPDATE Societe_Parametres SET OCR = :o", {{"o", ocr}});
        Data1->Filter_Article_user = filtre;
        const auto garde = qScopeGuard([] { Data1->Filter_Article_user.clear(); });
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTest::keyClicks(f->Recherche1, search);
        QTRY_VERIFY(f->pret());
        QStringList got;
        for (int i = 0; i < f->Article->RecordCount(); ++i)
            got << f->Article->valueAt(i, f->Article->FieldByName("Ref")->index()).toString();
        got.sort();
        QCOMPARE(got.join(' '), list);
    }

    // The row limit typed by the cashier reads the list again; past the last line, Down
    // goes to the article list.
    void rowLimitAndKeys() {
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        line(n, "A02", "1");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTRY_VERIFY(f->Article->Active() && !f->Article->isExecuting() && f->Article->RecordCount() == 20);
        f->Top_Ligne->setFocus();
        f->Top_Ligne->selectAll();
        QTest::keyClicks(f->Top_Ligne, "5");
        QTRY_VERIFY(f->pret() && f->Article->RecordCount() == 5);
        QTest::keyClick(f->Top_Ligne, Qt::Key_Backspace);
        QCOMPARE(f->Top_Ligne->text(), QString("0"));
        QTRY_VERIFY(f->pret() && f->Article->RecordCount() == 20);
        QTest::keyClicks(f->Top_Ligne, "12");
        QTRY_VERIFY(f->pret() && f->Article->RecordCount() == 12);

        QTableView* v = f->G1->view();
        v->setFocus();
        v->setCurrentIndex(v->model()->index(0, f->G1->sourceColumn("Ref")));
        QTest::keyClick(v, Qt::Key_Down);
        QVERIFY(v->hasFocus());
        QCOMPARE(f->G1->currentRow(), 1);
        QTest::keyClick(v, Qt::Key_Down);
        QVERIFY(f->GG->view()->hasFocus());
    }

    // Prices typed down the lines: Down leaves a price for the next line's, and past the
    // last line the search box takes over; a price at the purchase price is refused.
    void pricesDownTheLines() {
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        line(n, "A02", "1");
        line(n, "A03", "1");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTableView* v = f->G1->view();
        const auto editeur = [v] {
            return v->viewport()->findChild<QLineEdit*>("Operation_Lig1Prix_Vente_Editeur");
        };
        const auto prix = [this, n](const char* ref) {
            return c()
                .scalar(
                    "SELECT Prix_Vente::numeric(10,2)::text FROM Operation_Lig WHERE Op = 'F' AND Num = :n "
                    "AND Ref = :r",
                    {{"n", n}, {"r", ref}})
                .toString();
        };
        const QModelIndex first = v->model()->index(0, f->G1->sourceColumn("Prix_Vente"));
        v->setFocus();
        v->setCurrentIndex(first);
        v->edit(first);
        const QList<std::pair<const char*, QString>> typed = {{"A01", "30"}, {"A02", "40"}, {"A03", "50"}};
        for (int i = 0; i < typed.size(); ++i) {
            QTRY_VERIFY(editeur() && editeur()->hasFocus() && f->G1->currentRow() == i);
            editeur()->selectAll();
            QTest::keyClicks(editeur(), typed[i].second);
            QTest::keyClick(editeur(), Qt::Key_Down);
            QTRY_COMPARE(prix(typed[i].first), typed[i].second + ".00");
        }
        QTRY_VERIFY(f->Recherche1->hasFocus());
        QVERIFY(!editeur());

        // At the purchase price: refused, and the same cell open again.
        const QModelIndex second = v->model()->index(1, f->G1->sourceColumn("Prix_Vente"));
        v->setFocus();
        v->setCurrentIndex(second);
        v->edit(second);
        QTRY_VERIFY(editeur());
        editeur()->selectAll();
        QTest::keyClicks(editeur(), "12");
        QTest::keyClick(editeur(), Qt::Key_Return);
        QTRY_COMPARE(prix("A02"), QString("12.00"));
        QTRY_VERIFY(editeur() && editeur()->hasFocus() && f->G1->currentRow() == 1);
    }

    // A cashier's sale at scanner speed: 20 articles, two of them with lots, one of
    // those scanned twice, then paid, validated, printed, and the next sale ready.
    void scannerSale() {
        setLotMode(true);
        // Two lot articles: the first lot of L1 holds one piece only.
        article("L1", "SIROP LOT", 0, "5", "9", "6139000001");
        article("L2", "VACCIN LOT", 0, "7", "12", "6139000002");
        lot("L1", "LA", "2027-01-31", 1, "5");
        lot("L1", "LB", "2028-06-30", 10, "5");
        lot("L2", "LC", "2027-03-31", 4, "7");
        c().exec("DELETE FROM Article WHERE Ref IN ('A19', 'A20')");
        Data1->Societe_Parametres->Refresh();
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(f->modeLots());
        const int num = f->Num;
        QVERIFY(num > 0);
        QVERIFY(f->G_Lot->isVisible());
        QTest::mouseClick(f->Code_Barre, Qt::LeftButton);
        QVERIFY(f->Code_Barre->isChecked());
        test::BoxWatcher boxes;
        QSignalSpy done(f, &TF_Client_Comptoire::scansTermines);
        QStringList codes;
        for (int i = 1; i <= 18; ++i)
            codes << QString("61300000%1").arg(i, 2, 10, QLatin1Char('0'));
        codes << "6139000001"
              << "6139000002"
              << "6139000001";
        // The scanner types each code and Enter without waiting for the screen.
        for (const QString& cb : codes) {
            QTest::keyClicks(f->Recherche1, cb);
            QTest::keyClick(f->Recherche1, Qt::Key_Return);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(done.count() > 0 && f->pret(), qPrintable(boxes.text), 30000);
        QCOMPARE(boxes.count, 0);
        QCOMPARE(f->Recherche1->text(), QString());
        QStringList expected;
        for (int i = 1; i <= 18; ++i)
            expected << QString("A%1/_ 1 x %2.00 s0").arg(i, 2, 10, QLatin1Char('0')).arg(20 + i);
        expected << "L1/LA 1 x 9.00 s0"
                 << "L1/LB 1 x 9.00 s0"
                 << "L2/LC 1 x 12.00 s0";
        expected.sort();
        QStringList got = serverLines(num);
        got.sort();
        QCOMPARE(got, expected);
        QCOMPARE(f->Operation_Lig->RecordCount(), 21);
        // 21+...+38 = 531, and 9 + 9 + 12.
        QCOMPARE(f->somme->text(), QString("561.00"));

        // F12: paid and validated, the next sale ready at once.
        QSignalSpy next(f, &TF_Client_Comptoire::venteOuverte);
        QTest::keyClick(f->Recherche1, Qt::Key_F12);
        QTRY_VERIFY_WITH_TIMEOUT(next.count() > 0 && f->pret(), 20000);
        const db::Result h = c().exec("SELECT Valide, Versement::numeric(10,2)::text, Code FROM Operation "
                                      "WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                                      {{"n", num}});
        QCOMPARE(h.value(0, 0).toInt(), 1);
        QCOMPARE(h.value(0, 1).toString(), QString("561.00"));
        QCOMPARE(h.value(0, 2).toInt(), -2);
        QCOMPARE(c().scalar("SELECT count(*) FROM Operation_Lig WHERE Op = 'F' AND Num = :n AND Stocker = 1",
                            {{"n", num}})
                     .toInt(),
                 21);
        const db::Result lots = c().exec("SELECT N_Lot::text, Qte::numeric(10,0)::text FROM Article_Lot "
                                         "WHERE Ref IN ('L1', 'L2') ORDER BY N_Lot");
        // The first lot is used up and gone; the others lost one piece each.
        QCOMPARE(lots.rowCount(), 2);
        QCOMPARE(lots.value(0, 0).toString() + " " + lots.value(0, 1).toString(), QString("LB 9"));
        QCOMPARE(lots.value(1, 0).toString() + " " + lots.value(1, 1).toString(), QString("LC 3"));
        QCOMPARE(c().scalar("SELECT Qte::numeric(10,0)::text FROM Article WHERE Ref = 'A05'").toString(),
                 QString("99"));
        QVERIFY(f->Num != num);
        QCOMPARE(f->Operation_Lig->RecordCount(), 0);
        QCOMPARE(f->Valider->text(), QString("Valider (F12)"));
        QCOMPARE(c().scalar("SELECT Code FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                            {{"n", f->Num}})
                     .toInt(),
                 -2);

        // The sale from the day's list, then its ticket to PDF.
        QTRY_VERIFY(f->Operation_all->Active() && f->Operation_all->Locate("Num", {num}));
        QSignalSpy reopened(f, &TF_Client_Comptoire::venteOuverte);
        f->G_OperationDblClick();
        QTRY_VERIFY(reopened.count() > 0 && f->pret());
        QCOMPARE(f->Num, num);
        QCOMPARE(f->Valider->text(), QString("Modifier (F12)"));
        Data1->Sortie_PDF = true;
        const QString pdf = QDir(os::dataFolder("captures")).filePath("rapport_direct.pdf");
        QFile::remove(pdf);
        SurModal accepte([](QWidget* w) {
            if (w->objectName() != "F_Ticket") return false;
            QMetaObject::invokeMethod(static_cast<QDialog*>(w), "accept", Qt::QueuedConnection);
            return true;
        });
        QTest::mouseClick(f->B_Ticket, Qt::LeftButton);
        Data1->Sortie_PDF = false;
        QVERIFY(QFile::exists(pdf));
        const QString text = pdfText(pdf);
        QFile::remove(pdf);
        for (int i = 1; i <= 18; ++i)
            QVERIFY2(text.contains(QString("ARTICLE %1").arg(i)), qPrintable(text));
        QVERIFY2(text.contains("SIROP LOT") && text.contains("VACCIN LOT"), qPrintable(text));
        QVERIFY2(text.contains("561.00") || text.contains("561,00"), qPrintable(text));
    }

    // 200 codes at scanner speed, typed wherever the focus is: in an open quantity cell, in
    // the lot grid, in the search box; "Code Barre" not ticked. Each is a code, never a
    // quantity; each gives its line of one piece, and the order offered by a typed quantity
    // waits for the end of the sale.
    void twoHundredScans() {
        setLotMode(true);
        c().exec("UPDATE Article SET Qte_Min = 95 WHERE Ref = 'A01'");
        c().exec("UPDATE Societe_Parametres SET Commande_Auto = 1");
        c().exec(
            "INSERT INTO Article (Ref, Designation, Marque, Qte, Prix_Achat, Prix_01, Code_Barre, "
            "Qte_Vente_Max) SELECT 'S' || lpad(i::text, 3, '0'), 'SCAN ' || lpad(i::text, 3, '0'), 'KORV', "
            "CASE WHEN i <= 10 THEN 0 ELSE 10 END, 2, 3, '2000000000' || lpad(i::text, 3, '0'), 100 "
            "FROM generate_series(1, 200) i");
        for (int i = 1; i <= 10; ++i)
            lot(QString("S%1").arg(i, 3, 10, QLatin1Char('0')), "LOT" + QString::number(i), "2028-01-31", 5,
                "2");
        Data1->Societe_Parametres->Refresh();
        const int num = sale(User, -2, 0);
        line(num, "A01", "0");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(f->modeLots());
        QVERIFY(!f->Code_Barre->isChecked());
        QCOMPARE(f->Num, num);
        QString shown;
        SurModal fermer([&shown](QWidget* w) {
            shown += w->objectName() + " ";
            w->close();
            return false;
        });
        QSignalSpy done(f, &TF_Client_Comptoire::scansTermines);
        // The scanner: each key to whatever has the focus, without waiting for the screen.
        const auto scan = [](const QString& code) {
            for (const QChar ch : code)
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        const auto code = [](int i) { return "2000000000" + QString("%1").arg(i, 3, 10, QLatin1Char('0')); };
        QTableView* v = f->G1->view();
        const auto editeur = [v] {
            return v->viewport()->findChild<QLineEdit*>("Operation_Lig1Qte_Editeur");
        };

        // A quantity typed by hand brings A01 to its minimum.
        const auto qte = [f, v] {
            return v->model()->index(f->G1->shownRowOfDataset(f->Operation_Lig->RecNo() - 1),
                                     f->G1->sourceColumn("Qte"));
        };
        QVERIFY(f->Operation_Lig->Locate("Ref", {"A01"}));
        v->setFocus();
        v->setCurrentIndex(qte());
        v->edit(qte());
        QTRY_VERIFY(editeur() && editeur()->hasFocus());
        editeur()->selectAll();
        QTest::keyClicks(editeur(), "10", Qt::NoModifier, ui::ScannerInput::kMaxGapMs * 3);
        QSignalSpy ecrit(f, &TF_Client_Comptoire::venteChangee);
        QTest::keyClick(editeur(), Qt::Key_Return);
        QTRY_COMPARE(ecrit.count(), 1);
        QTRY_COMPARE(serverLines(num), QStringList({"A01/ 10 x 21.00 s0"}));

        // Its quantity cell open again, then 100 codes.
        QTRY_VERIFY(f->pret());
        QVERIFY(f->Operation_Lig->Locate("Ref", {"A01"}));
        v->setFocus();
        v->setCurrentIndex(qte());
        v->edit(qte());
        QTRY_VERIFY(editeur() && editeur()->hasFocus());
        for (int i = 1; i <= 100; ++i)
            scan(code(i));
        QTRY_VERIFY_WITH_TIMEOUT(done.count() > 0 && f->pret(), 60000);

        // The lots of an article in the lot grid, with the focus, then 100 codes more.
        f->Article_Lot->Close();
        f->Article_Lot->ParamByName("Ref").setValue("S005");
        f->Article_Lot->Open();
        QCOMPARE(f->Article_Lot->RecordCount(), 1);
        QTableView* lots = f->G_Lot->view();
        lots->setFocus();
        lots->setCurrentIndex(lots->model()->index(0, 0));
        QTRY_VERIFY(lots->hasFocus());
        done.clear();
        for (int i = 101; i <= 200; ++i)
            scan(code(i));
        QTRY_VERIFY_WITH_TIMEOUT(done.count() > 0 && f->pret(), 60000);
        QCOMPARE(shown, QString());

        const int lines =
            c().scalar("SELECT count(*)::int FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                       {{"n", num}})
                .toInt();
        QCOMPARE(lines, 201);
        QCOMPARE(
            c().scalar("SELECT count(*)::int FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = :n "
                       "AND Ref LIKE 'S%' AND Qte = 1",
                       {{"n", num}})
                .toInt(),
            200);
        QCOMPARE(
            c().scalar("SELECT count(*)::int FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = :n "
                       "AND Ref LIKE 'S%' AND N_Lot LIKE 'LOT%'",
                       {{"n", num}})
                .toInt(),
            10);
        QCOMPARE(c().scalar("SELECT Qte::numeric(10,0)::text FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' "
                            "AND Num = :n AND Ref = 'A01'",
                            {{"n", num}})
                     .toString(),
                 QString("10"));
        QCOMPARE(f->Recherche1->text(), QString());

        // The sale validated, the order is offered.
        QSignalSpy next(f, &TF_Client_Comptoire::venteOuverte);
        QTest::keyClick(f->Recherche1, Qt::Key_F12);
        QTRY_VERIFY_WITH_TIMEOUT(next.count() > 0 && f->pret(), 30000);
        QTRY_COMPARE(shown, QString("F_Commande_Qte_Min "));
    }

    // In lot mode, Enter on an article with lots moves to the lots and adds nothing;
    // Enter on a lot adds its line, with the lot's price and VAT, and opens its quantity.
    void lotByKeyboard() {
        setLotMode(true);
        article("L1", "SIROP LOT", 0, "5", "9", "6139000001");
        lot("L1", "LA", "2027-01-31", 4, "5");
        lot("L1", "LB", "2028-06-30", 10, "6");
        c().exec("UPDATE Article_Lot SET Taxe_tva = 19 WHERE Ref = 'L1' AND N_Lot = 'LB'");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(f->modeLots());
        const int num = f->Num;
        QTest::keyClicks(f->Recherche1, "SIROP");
        QTRY_VERIFY(f->pret() && f->Article->Active() && f->Article->RecordCount() == 1);
        QTRY_VERIFY(f->Article_Lot->Active() && !f->Article_Lot->isExecuting() &&
                    f->Article_Lot->RecordCount() == 2);
        QTest::keyClick(f->Recherche1, Qt::Key_Down);
        QVERIFY(f->GG->view()->hasFocus());
        QTest::keyClick(f->GG->view(), Qt::Key_Return);
        QTRY_VERIFY(f->G_Lot->view()->hasFocus());
        QCOMPARE(serverLines(num), QStringList());
        QTest::keyClick(f->G_Lot->view(), Qt::Key_Down);
        QCOMPARE(f->Article_Lot->FieldByName("N_Lot")->AsString(), QString("LB"));
        QTest::keyClick(f->G_Lot->view(), Qt::Key_Return);
        QTRY_COMPARE(serverLines(num), QStringList({"L1/LB 0 x 9.00 s0"}));
        QCOMPARE(c().scalar("SELECT Prix_Achat::numeric(10,2)::text || ' ' || Taxe_tva::numeric(10,0)::text "
                            "FROM Operation_Lig WHERE Op = 'F' AND Num = :n",
                            {{"n", num}})
                     .toString(),
                 QString("6.00 19"));
        // The quantity cell is open, with the focus.
        QTRY_VERIFY(f->G1->view()->viewport()->findChild<QLineEdit*>("Operation_Lig1Qte_Editeur"));
        QCOMPARE(QApplication::focusWidget(),
                 f->G1->view()->viewport()->findChild<QLineEdit*>("Operation_Lig1Qte_Editeur"));
    }

    // The line's number cells as they are typed by hand: letters never enter, the point and
    // the comma both separate the decimals; a number no amount holds, alone or in the line's
    // total, is named in French, the line keeps its values and the cell opens again.
    void cellNumbersAsTyped_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved"); // empty: refused
        QTest::newRow("Qte letters and comma") << "Qte"
                                               << "Qte"
                                               << "1a2,5b"
                                               << "12,5"
                                               << "12.5";
        QTest::newRow("Qte point") << "Qte"
                                   << "Qte"
                                   << "3.75"
                                   << "3.75"
                                   << "3.75";
        QTest::newRow("Qte too large") << "Qte"
                                       << "Qte"
                                       << "9999999999999999"
                                       << "9999999999999999"
                                       << "";
        QTest::newRow("Qte whose total is too large") << "Qte"
                                                      << "Qte"
                                                      << "500000000000000"
                                                      << "500000000000000"
                                                      << "";
        QTest::newRow("price letters and comma") << "Prix_Vente"
                                                 << "Prix Vente"
                                                 << "3x0,5"
                                                 << "30,5"
                                                 << "30.5";
        QTest::newRow("price point") << "Prix_Vente"
                                     << "Prix Vente"
                                     << "27.25"
                                     << "27.25"
                                     << "27.25";
        QTest::newRow("price too large") << "Prix_Vente"
                                         << "Prix Vente"
                                         << "9999999999999999"
                                         << "9999999999999999"
                                         << "";
        QTest::newRow("price whose total is too large") << "Prix_Vente"
                                                        << "Prix Vente"
                                                        << "500000000000000"
                                                        << "500000000000000"
                                                        << "";
    }
    void cellNumbersAsTyped() {
        QFETCH(QString, column);
        QFETCH(QString, caption);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        const int n = sale(User, -2, 0);
        line(n, "A01", "2");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(f->Operation_Lig->Locate("Ref", {"A01"}));
        QTableView* v = f->G1->view();
        const QString nom = "Operation_Lig1" + column + "_Editeur";
        const auto editeur = [v, nom] { return v->viewport()->findChild<QLineEdit*>(nom); };
        const QModelIndex idx = v->model()->index(f->G1->shownRowOfDataset(f->Operation_Lig->RecNo() - 1),
                                                  f->G1->sourceColumn(column));
        v->setFocus();
        v->setCurrentIndex(idx);
        v->edit(idx);
        QTRY_VERIFY(editeur() && editeur()->hasFocus());
        editeur()->selectAll();
        // Typed by a person: the scanner lets the keys through.
        QTest::keyClicks(editeur(), typed, Qt::NoModifier, ui::ScannerInput::kMaxGapMs * 3);
        QTRY_COMPARE(editeur()->text(), shown);
        const auto valeurs = [this, n] {
            return c()
                .scalar("SELECT Qte::text || ' x ' || Prix_Vente::text FROM Operation_Lig WHERE Op = 'F' AND "
                        "Num = :n AND Ref = 'A01'",
                        {{"n", n}})
                .toString();
        };
        test::BoxWatcher boxes;
        QSignalSpy ecrit(f, &TF_Client_Comptoire::venteChangee);
        QTest::keyClick(editeur(), Qt::Key_Return);
        if (!saved.isEmpty()) {
            QTRY_COMPARE(ecrit.count(), 1);
            const QString attendu = column == "Qte" ? Money::parse(saved).toString() + " x 21.0000"
                                                    : "2.0000 x " + Money::parse(saved).toString();
            QTRY_COMPARE(valeurs(), attendu);
            QCOMPARE(boxes.count, 0);
            return;
        }
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, "Le nombre saisi dans « " + caption + " » est trop grand : " + typed);
        QCOMPARE(valeurs(), QString("2.0000 x 21.0000"));
        QCOMPARE(ecrit.count(), 0);
        // The cell open again, to take the focus back once the box has gone.
        QTRY_VERIFY(editeur() && f->window()->focusWidget() == editeur());
        QCOMPARE(f->Operation_Lig->FieldByName(column)->AsMoney(),
                 column == "Qte" ? Money::fromInt(2) : Money::fromInt(21));
    }

    // The row limit takes a whole number as typed, up to its maximum.
    void rowLimitAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters") << "1a2b"
                                 << "12";
        QTest::newRow("comma") << "1,5"
                               << "15";
        QTest::newRow("point") << "2.5"
                               << "25";
        QTest::newRow("too large") << "99999999"
                                   << "9999999";
    }
    void rowLimitAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        f->Top_Ligne->setFocus();
        f->Top_Ligne->selectAll();
        QTest::keyClicks(f->Top_Ligne, typed, Qt::NoModifier, ui::ScannerInput::kMaxGapMs * 3);
        QTRY_COMPARE(f->Top_Ligne->text(), shown);
        QTRY_VERIFY(f->pret() && f->Article->RecordCount() == std::min(shown.toInt(), 20));
    }

    // The article list's and the lines' menus, with their shortcuts, also on the grids.
    void menus_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("items");
        QTest::newRow("article list")
            << "GG_Menu"
            << "Commander Ctrl+Z|Historique Article |Historique F10|Dernière Entrée "
               "Ctrl+E|Photo Ctrl+P|Modifier Article Ctrl+A|Grid |Rechercher sur Google |GO G2 "
               "Ctrl+Return";
        QTest::newRow("lines") << "G1_Menu"
                               << "Commander Ctrl+Z|Historique Article |Historique F10|Dernière Entrée "
                                  "Ctrl+E|Photo Ctrl+P|Ajouter Article |Modifier Article Ctrl+A|Grid ";
    }
    void menus() {
        QFETCH(QString, menu);
        QFETCH(QString, items);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        auto* m = f->findChild<QMenu*>(menu);
        QVERIFY(m);
        QStringList got;
        for (QAction* a : m->actions())
            got << a->text() + " " + a->shortcut().toString();
        QCOMPARE(got.join('|'), items);
        QWidget* view = menu == "GG_Menu" ? f->GG->view() : f->G1->view();
        for (QAction* a : m->actions())
            QVERIFY2(view->actions().contains(a), qPrintable(a->objectName()));
        QCOMPARE(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    }

    // Ctrl+E shows the last purchase of the article under the cursor: the list's or the line's.
    void lastEntryFromMenus_data() {
        QTest::addColumn<bool>("lines");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<bool>("right");
        QTest::newRow("article list") << false << "A05" << true;
        QTest::newRow("lines") << true << "A03" << true;
        QTest::newRow("without the right") << false << "A05" << false;
    }
    void lastEntryFromMenus() {
        QFETCH(bool, lines);
        QFETCH(QString, ref);
        QFETCH(bool, right);
        const bool avant = Data1->Dernire_Entree;
        Data1->Dernire_Entree = right;
        const auto remettre = qScopeGuard([avant] { Data1->Dernire_Entree = avant; });
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('F', 1, 'GROSSISTE')");
        const int achat = c().scalar("SELECT Insert_Operation('F', 'F', 'Admin')").toInt();
        c().exec("UPDATE Operation SET Code = 1 WHERE F_C = 'F' AND Op = 'F' AND Num = :n", {{"n", achat}});
        c().exec(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
            "Stocker) VALUES ('F', 'F', :n, -1, :r, 7, 13, 0, 0)",
            {{"n", achat}, {"r", ref}});
        data::ValiderDocument(c(), "F", "F", achat);
        const int n = sale(User, -2, 0);
        line(n, "A03", "1");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTRY_VERIFY(f->pret() && f->Article->Active() && f->Article->Locate("Ref", {"A05"}));
        QTableView* v = lines ? f->G1->view() : f->GG->view();
        v->setFocus();
        QString seen;
        int rows = -1;
        {
            SurModal ferme([&](QWidget* w) {
                seen = w->objectName() + " " + w->property("Ref1").toString();
                if (auto* q = w->findChild<db::Dataset*>("Q")) rows = q->Active() ? q->RecordCount() : -1;
                QMetaObject::invokeMethod(static_cast<QDialog*>(w), "reject", Qt::QueuedConnection);
                return true;
            });
            QTest::keyClick(v, Qt::Key_E, Qt::ControlModifier);
        }
        if (!right) {
            QVERIFY(seen.isEmpty());
            QVERIFY(!f->findChild<QAction*>("DernireEntree2")->isEnabled());
            return;
        }
        QCOMPARE(seen, "F_Derniere_Entree " + ref);
        // The dialog read the article's purchase.
        QCOMPARE(rows, 1);
    }

    // Every key the shortcut list gives for the counter, pressed where the cashier does:
    // each reaches its command (what the command opens on top is dismissed).
    void shortcutListKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("effect");
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("F12 Valider") << int(Qt::Key_F12) << 0 << "Recherche1"
                                     << "valide";
        QTest::newRow("F10 lignes") << int(Qt::Key_F10) << 0 << "G1"
                                    << "action:Historique1";
        QTest::newRow("F10 articles") << int(Qt::Key_F10) << 0 << "GG"
                                      << "action:Historique2";
        QTest::newRow("Echap") << int(Qt::Key_Escape) << 0 << "G1"
                               << "recherche";
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << "GG"
                                << "stock_null";
        QTest::newRow("Ctrl+G") << int(Qt::Key_G) << ctrl << "GG"
                                << "equivalents";
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << ctrl << "GG"
                                << "fidelite";
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << ctrl << "Recherche1"
                                << "liste";
        QTest::newRow("Ctrl+Entree") << int(Qt::Key_Return) << ctrl << "GG"
                                     << "g2";
        QTest::newRow("Ctrl+Z articles") << int(Qt::Key_Z) << ctrl << "GG"
                                         << "action:Commander1";
        QTest::newRow("Ctrl+Z lignes") << int(Qt::Key_Z) << ctrl << "G1"
                                       << "action:Commander2";
        QTest::newRow("Ctrl+E articles") << int(Qt::Key_E) << ctrl << "GG"
                                         << "action:DernireEntree2";
        QTest::newRow("Ctrl+E lignes") << int(Qt::Key_E) << ctrl << "G1"
                                       << "action:DernireEntree1";
        QTest::newRow("Ctrl+P articles") << int(Qt::Key_P) << ctrl << "GG"
                                         << "photo:Article";
        QTest::newRow("Ctrl+P lignes") << int(Qt::Key_P) << ctrl << "G1"
                                       << "photo:Operation_Lig";
        QTest::newRow("Ctrl+A articles") << int(Qt::Key_A) << ctrl << "GG"
                                         << "article:A02";
        QTest::newRow("Ctrl+A lignes") << int(Qt::Key_A) << ctrl << "G1"
                                       << "article:A01";
    }
    void shortcutListKeys() {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, focus);
        QFETCH(QString, effect);
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTRY_VERIFY(f->pret() && f->Article->Active() && f->Article->RecordCount() > 1);
        QVERIFY(f->Article->Locate("Ref", {"A02"}));
        QTRY_COMPARE(f->Operation_Lig->RecordCount(), 1);
        const bool avant = Data1->G2_Ref_OR;
        QStringList articles;
        int fidelite = 0;
        auto& nav = data::navigation();
        const auto ancien = nav.ajouterModifierArticle;
        nav.ajouterModifierArticle = [&](bool nouveau, const QString& ref, const QString&, const QString&,
                                         const QString&) { articles << (nouveau ? "+" : "") + ref; };
        const auto ancienneCarte = data::lienFidelite().showLoyaltySale;
        data::lienFidelite().showLoyaltySale = [&](int num, bool comptoir) {
            if (num == n && comptoir) ++fidelite;
            return false;
        };
        const auto remettre = qScopeGuard([&] {
            Data1->G2_Ref_OR = avant;
            nav.ajouterModifierArticle = ancien;
            data::lienFidelite().showLoyaltySale = ancienneCarte;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->objectName() == "F_Info_Article") t->close();
        });
        Data1->Ajouter_Modifier_Article1 = 1;
        if (effect == "g2") f->G2->setVisible(true);
        QWidget* cible = focus == "GG"   ? f->GG->view()
                         : focus == "G1" ? f->G1->view()
                                         : static_cast<QWidget*>(f->Recherche1);
        cible->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(cible->hasFocus());
        const bool stockNull = f->Stock_Null->isChecked();
        const bool g2 = f->G2->isVisible();
        const int page = f->secPC->currentIndex();
        std::unique_ptr<QSignalSpy> action;
        if (effect.startsWith("action:")) {
            auto* a = f->findChild<QAction*>(effect.mid(7));
            QVERIFY(a);
            action = std::make_unique<QSignalSpy>(a, &QAction::triggered);
        }
        test::BoxWatcher boxes;
        QTimer fermer;
        fermer.setInterval(10);
        connect(&fermer, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                d && d->isVisible() && !qobject_cast<QMessageBox*>(d))
                d->reject();
        });
        fermer.start();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(mods));
        if (effect == "valide") {
            QTRY_COMPARE(c().scalar("SELECT Valide FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                                    {{"n", n}})
                             .toInt(),
                         1);
        } else if (action) {
            QCOMPARE(action->count(), 1);
        } else if (effect == "recherche") {
            QTRY_VERIFY(f->Recherche1->hasFocus());
        } else if (effect == "stock_null") {
            QCOMPARE(f->Stock_Null->isChecked(), !stockNull);
        } else if (effect == "equivalents") {
            QCOMPARE(f->G2->isVisible(), !g2);
        } else if (effect == "fidelite") {
            QCOMPARE(fidelite, 1);
        } else if (effect == "liste") {
            QCOMPARE(f->secPC->currentIndex(), page == 0 ? 1 : 0);
        } else if (effect == "g2") {
            QTRY_VERIFY(f->G2->view()->hasFocus());
        } else if (effect.startsWith("photo:")) {
            QWidget* photo = nullptr;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->objectName() == "F_Info_Article") photo = t;
            QVERIFY(photo && photo->isVisible());
            QCOMPARE(qvariant_cast<QObject*>(photo->property("D")),
                     effect.endsWith("Article") ? static_cast<QObject*>(f->Article) : f->Operation_Lig);
        } else if (effect.startsWith("article:")) {
            QCOMPARE(articles, QStringList{effect.mid(8)});
        } else {
            QFAIL(qPrintable("unknown effect " + effect));
        }
    }

    // Ctrl+G shows or hides the equivalents and keeps the choice for the other screens.
    void ctrlGFlipsTheEquivalents() {
        sale(User, -2, 0);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTRY_VERIFY(f->pret());
        const bool avant = Data1->G2_Ref_OR;
        const auto remettre = qScopeGuard([avant] { Data1->G2_Ref_OR = avant; });
        const bool visible = f->G2->isVisible();
        f->Recherche1->setFocus();
        QTest::keyClick(f->Recherche1, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(Data1->G2_Ref_OR, !avant);
        QCOMPARE(f->G2->isVisible(), !visible);
        QTest::keyClick(f->Recherche1, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(Data1->G2_Ref_OR, avant);
        QCOMPARE(f->G2->isVisible(), visible);
    }

    // "Grid" keeps a view's layout under the screen's caption and brings it back.
    void gridLayout_data() {
        QTest::addColumn<bool>("lines");
        QTest::newRow("article list") << false;
        QTest::newRow("lines") << true;
    }
    void gridLayout() {
        QFETCH(bool, lines);
        sale(User, -2, 0);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTRY_VERIFY(f->pret());
        ui::Grid* g = lines ? f->G1 : f->GG;
        const QString s = lines ? "1" : "2";
        ui::GridColumn* col = g->columns().at(1);
        QVERIFY(col->isVisible());
        col->setVisible(false);
        f->findChild<QAction*>("Sauvegarder_Grid" + s)->trigger();
        QCOMPARE(c().scalar("SELECT count(*) FROM Sauvgarde_Grid WHERE Forme = :f AND Name_Grid = :n",
                            {{"f", f->windowTitle()}, {"n", g->viewName()}})
                     .toInt(),
                 1);
        col->setVisible(true);
        f->findChild<QAction*>("Restaurer_Grid" + s)->trigger();
        QVERIFY(!col->isVisible());
        QVERIFY(g->view()->actions().contains(f->findChild<QMenu*>("Grid" + s)->menuAction()));
    }

    // A layout another workstation stores for the screen shows at its next showing.
    void layoutStoredElsewhereShowsAtNextShowing_data() {
        QTest::addColumn<bool>("lines");
        QTest::newRow("article list") << false;
        QTest::newRow("lines") << true;
    }
    void layoutStoredElsewhereShowsAtNextShowing() {
        QFETCH(bool, lines);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        ui::Grid* g = lines ? f->G1 : f->GG;
        ui::GridColumn* col = g->column(lines ? "Operation_Lig1Designation" : "G_ArticleDesignation");
        QVERIFY(col->isVisible());
        col->setVisible(false);
        const QString text = g->saveLayout(f->objectName());
        col->setVisible(true);
        // Saved from the other workstation's connection, under this screen's name and caption.
        data::Grid_Save(c(), f->objectName(), f->windowTitle(), g->viewName(), text);
        QVERIFY(col->isVisible());
        QVERIFY(showAgain(f));
        QVERIFY(!col->isVisible());
        QVERIFY(g->view()->horizontalHeader()->isSectionHidden(g->sourceColumn("Designation")));
    }

    // The equivalents show as the user's choice says at each showing.
    void equivalentsFollowTheChoiceAtEachShowing() {
        const bool avant = Data1->G2_Ref_OR;
        const auto remettre = qScopeGuard([avant] { Data1->G2_Ref_OR = avant; });
        Data1->G2_Ref_OR = true;
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(f->G2->isVisible());
        Data1->G2_Ref_OR = false;
        QVERIFY(showAgain(f));
        QVERIFY(!f->G2->isVisible());
        Data1->G2_Ref_OR = true;
        QVERIFY(showAgain(f));
        QVERIFY(f->G2->isVisible());
    }

    // Quick column customisation of the article list and the lines, only with its right,
    // looked at again at each showing.
    void quickCustomisationWithTheRight_data() {
        QTest::addColumn<bool>("right");
        QTest::newRow("with the right") << true;
        QTest::newRow("without") << false;
    }
    void quickCustomisationWithTheRight() {
        QFETCH(bool, right);
        const bool avant = Data1->Columns_Quick;
        const auto remettre = qScopeGuard([avant] { Data1->Columns_Quick = avant; });
        Data1->Columns_Quick = right;
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        for (ui::Grid* g : {f->GG, f->G1})
            QCOMPARE(g->quickCustomizationButton()->isVisible(), right);
        if (right) {
            // The cashier drops the lines' list and hides the brand.
            QTest::mouseClick(f->G1->quickCustomizationButton(), Qt::LeftButton);
            QMenu* m = f->G1->quickCustomizationMenu();
            QTRY_VERIFY(m->isVisible());
            QAction* marque = nullptr;
            for (QAction* a : m->actions())
                if (a->text() == "Marque") marque = a;
            QVERIFY(marque && marque->isChecked());
            QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(marque).center());
            QTRY_VERIFY(!m->isVisible());
            QVERIFY(!f->G1->column("Operation_Lig1Marque")->isVisible());
        }
        Data1->Columns_Quick = !right;
        QVERIFY(showAgain(f));
        for (ui::Grid* g : {f->GG, f->G1})
            QCOMPARE(g->quickCustomizationButton()->isVisible(), !right);
    }

    // Without the right to see purchase prices, neither a stored layout nor the quick
    // customisation shows them.
    void purchasePriceStaysOutWithoutTheRight() {
        const bool avant = Data1->Afficher_Prix_Achat, rapide = Data1->Columns_Quick;
        const auto remettre = qScopeGuard([avant, rapide] {
            Data1->Afficher_Prix_Achat = avant;
            Data1->Columns_Quick = rapide;
        });
        Data1->Afficher_Prix_Achat = false;
        Data1->Columns_Quick = true;
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        // A layout stored by a user who sees them.
        ui::Grid probe(nullptr, "probe");
        probe.view()->setObjectName(f->GG->viewName());
        probe.addColumn("G_ArticleRef", "Ref", "Réf");
        probe.addColumn("G_ArticlePrix_Achat", "Prix_Achat", "Prix Achat");
        data::Grid_Save(c(), f->objectName(), f->windowTitle(), f->GG->viewName(),
                        probe.saveLayout(f->objectName()));
        QVERIFY(showAgain(f));
        for (ui::Grid* g : {f->GG, f->G1}) {
            QVERIFY(!g->columnOfField("Prix_Achat"));
            QVERIFY(g->view()->horizontalHeader()->isSectionHidden(g->sourceColumn("Prix_Achat")));
            QTest::mouseClick(g->quickCustomizationButton(), Qt::LeftButton);
            QTRY_VERIFY(g->quickCustomizationMenu()->isVisible());
            for (QAction* a : g->quickCustomizationMenu()->actions())
                QVERIFY2(a->text() != "Prix Achat", qPrintable(g->objectName()));
            QTest::keyClick(g->quickCustomizationMenu(), Qt::Key_Escape);
            QTRY_VERIFY(!g->quickCustomizationMenu()->isVisible());
        }
    }

    // A change of costing method reaches the open screen at the next change of line:
    // the lot columns and the lot grid, the lots of the article, the lot's stock of the lines.
    void lotModeFollowsTheMethodAtTheNextLine_data() {
        QTest::addColumn<bool>("before");
        QTest::newRow("into lot mode") << false;
        QTest::newRow("out of lot mode") << true;
    }
    void lotModeFollowsTheMethodAtTheNextLine() {
        QFETCH(bool, before);
        setLotMode(before);
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        line(n, "A02", "2");
        // The second line takes its pieces from a lot of five.
        lot("A02", "LX", "2027-01-31", 5, "12");
        c().exec("UPDATE Operation_Lig SET N_Lot = 'LX', Peremp = '2027-01-31', Taxe_tva = 0 WHERE Op = 'F' "
                 "AND Num = :n AND Ref = 'A02'",
                 {{"n", n}});
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTRY_VERIFY(f->Article->Active() && !f->Article->isExecuting() && !f->Article_Lot->isExecuting());
        const auto shows = [f](bool lots) {
            for (const char* n : {"N_Lot", "Peremp", "Taxe_tva"})
                if (f->G1->column(QString("Operation_Lig1") + n)->isVisible() != lots) return false;
            const bool stockLot =
                f->G1->visibleColumnsInOrder().contains(f->G1->column("Operation_Lig1Qte_Stock_Lot"));
            return f->modeLots() == lots && f->G_Lot->isVisible() == lots && stockLot == lots &&
                   (f->Operation_Lig->FindField("Qte_Stock_Lot") != nullptr) == lots &&
                   f->Article_Lot->Active() == lots;
        };
        QVERIFY(shows(before));
        setLotMode(!before);
        // Until the cashier moves to another line, the screen stays as it was.
        QCOMPARE(f->Operation_Lig->RecNo(), 1);
        QVERIFY(shows(before));
        f->G1->view()->setFocus();
        QTest::keyClick(f->G1->view(), Qt::Key_Down);
        QTRY_VERIFY(shows(!before));
        // The line moved to stays the current one once the lines are read again.
        QCOMPARE(f->Operation_Lig->FieldByName("Ref")->AsString(), QString("A02"));
        QCOMPARE(f->G1->currentRow(), f->G1->shownRowOfDataset(f->Operation_Lig->RecNo() - 1));
        if (!before) QCOMPARE(f->Operation_Lig->FieldByName("Qte_Stock_Lot")->AsMoney(), Money::fromInt(5));
    }

    // Lots that carry their own sale prices show them in the lot grid: the levels in use,
    // only the counter client's own level when its category names one.
    void lotPriceColumns_data() {
        QTest::addColumn<int>("parLot");
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the counter client's level") << 1 << "Prix_02"
                                                    << "02";
        QTest::newRow("a category naming no level") << 1 << "COMPTOIR"
                                                    << "01 02 03";
        QTest::newRow("lots without their own prices") << 0 << "Prix_02"
                                                       << "";
    }
    void lotPriceColumns() {
        QFETCH(int, parLot);
        QFETCH(QString, categorie);
        QFETCH(QString, shown);
        c().exec("UPDATE Societe_Parametres SET PRIX_VENTE_PAR_LOT = :p, Nombre_Prix = 3", {{"p", parLot}});
        c().exec("UPDATE Fournisseur_Client SET Categorie = :c WHERE F_C = 'C' AND Code = -2",
                 {{"c", categorie}});
        setLotMode(true);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QStringList got;
        for (int i = 1; i <= 10; ++i)
            if (ui::GridColumn* col =
                    f->G_Lot->columnOfField(QString("Prix_%1").arg(i, 2, 10, QLatin1Char('0'))))
                if (col->isVisible()) got << QString("%1").arg(i, 2, 10, QLatin1Char('0'));
        QCOMPARE(got.join(' '), shown);
        QVERIFY(f->G_Lot->columnOfField("Prix_01"));
    }

    // The counter's tab is named in the language, and its French caption stays its key.
    void tabCaptionFollowsTheLanguage() {
        ui::ChangeLanguage("AR");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        ui::TabArea* pages = m_w->PAGE_PR;
        const int i = pages->indexOfForm(f);
        QCOMPARE(pages->tabText(i), QString("البيع المباشر"));
        QCOMPARE(pages->captionAt(i), TF_Client_Comptoire::TabCaption());
        // The ribbon's command finds the open tab again.
        QCOMPARE(Data1->Afficher("TF_Client_Comptoire", data::TAffichMode::amPage, pages,
                                 TF_Client_Comptoire::TabCaption()),
                 f);
        QCOMPARE(pages->count(), 1);
        ui::ChangeLanguage("FA");
        QCOMPARE(pages->tabText(i), QString("VENTE COMPTOIRE / البيع المباشر"));
        ui::ChangeLanguage("FR");
        QCOMPARE(pages->tabText(i), QString("VENTE COMPTOIRE"));
        QCOMPARE(pages->captions(), QStringList{TF_Client_Comptoire::TabCaption()});
    }

    // Row colours of the lines, the article list and the day's sales.
    void rowStyles() {
        c().exec("UPDATE Article SET Prix_Fixe = 1 WHERE Ref = 'A04'");
        const int ancienne = sale(User, -2, 1);
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        line(n, "A02", "1");
        c().exec("UPDATE Article SET Qte = 0 WHERE Ref = 'A02'");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QCOMPARE(f->Num, n);
        QTRY_VERIFY(f->pret() && f->Article->Active() && f->Article->Locate("Ref", {"A04"}));
        const auto style = [](const char* name) { return ui::sharedGridStyle(QString::fromLatin1(name)); };
        QVERIFY(f->Operation_Lig->Locate("Ref", {"A01"}));
        QCOMPARE(f->G1->RowStyle(f->Operation_Lig->RecNo() - 1), nullptr);
        QVERIFY(f->Operation_Lig->Locate("Ref", {"A02"}));
        QCOMPARE(f->G1->RowStyle(f->Operation_Lig->RecNo() - 1), style("Style_Quantite_Inf"));
        QVERIFY(f->Article->Locate("Ref", {"A04"}));
        QCOMPARE(f->GG->RowStyle(f->Article->RecNo() - 1), style("Style_Prix_Fixe"));
        QVERIFY(f->Article->Locate("Ref", {"A05"}));
        QCOMPARE(f->GG->RowStyle(f->Article->RecNo() - 1), nullptr);
        QTRY_VERIFY(f->Operation_all->Active() && !f->Operation_all->isExecuting());
        QVERIFY(f->Operation_all->Locate("Num", {ancienne}));
        QCOMPARE(f->G_Operation_Grid->RowStyle(f->Operation_all->RecNo() - 1), style("Style_Etat_Valider"));
        QVERIFY(f->Operation_all->Locate("Num", {n}));
        QCOMPARE(f->G_Operation_Grid->RowStyle(f->Operation_all->RecNo() - 1),
                 style("Style_Etat_Non_Valider"));
    }

    // The purchase-price side window follows the grid the cashier enters.
    void sideWindowFollowsTheGrid() {
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        auto* side = qobject_cast<catalogue::TF_Prix_ACHAT*>(ui::createForm("TF_Prix_ACHAT", m_w.get()));
        QVERIFY(side);
        std::unique_ptr<QWidget> garde(side);
        side->setObjectName("F_Prix_ACHAT");
        side->setWindowFlag(Qt::Tool, true);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTRY_VERIFY(f->pret() && f->Article->Active() && f->Article->RecordCount() > 0);
        f->G1->view()->setFocus();
        QTRY_COMPARE(side->D(), f->Operation_Lig);
        QCOMPARE(side->champQte(), QString("Qte_Stock"));
        f->GG->view()->setFocus();
        QTRY_COMPARE(side->D(), f->Article);
        QCOMPARE(side->champQte(), QString("Qte"));
    }

    // Ctrl+P shows the article's photo, which then takes the keys: Escape closes it and the
    // sale has them back; its button closes it; closing the counter's tab closes it too.
    void photoWindow_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Echap") << "Echap";
        QTest::newRow("Fermer") << "Fermer";
        QTest::newRow("onglet ferme") << "onglet";
    }
    void photoWindow() {
        QFETCH(QString, how);
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTRY_VERIFY(f->Article->Active() && f->Article->RecordCount() > 0);
        f->GG->view()->setFocus();
        QTRY_VERIFY(f->GG->view()->hasFocus());
        QTest::keyClick(f->GG->view(), Qt::Key_P, Qt::ControlModifier);
        QPointer<QWidget> photo;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == "F_Info_Article") photo = t;
        QVERIFY(photo);
        QTRY_VERIFY(photo->isVisible());
        QCOMPARE(qvariant_cast<QObject*>(photo->property("D")), f->Article);
        auto* fermer = photo->findChild<QPushButton*>("B_Fermer");
        QVERIFY(fermer && fermer->isVisible());
        if (how == "Echap") {
            // The cashier goes back to the sale, then asks for the photo again.
            m_w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
            f->GG->view()->setFocus();
            QTRY_VERIFY(f->GG->view()->hasFocus());
            QTest::keyClick(f->GG->view(), Qt::Key_P, Qt::ControlModifier);
            QVERIFY(photo->isVisible());
            // The key goes where the focus is, as the user's does.
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == photo);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!photo->isVisible());
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == m_w.get());
        } else if (how == "Fermer") {
            test::screenshot(photo, "photo_article_FR");
            ui::ChangeLanguage("AR");
            test::screenshot(photo, "photo_article_AR");
            ui::ChangeLanguage("FR");
            QTest::mouseClick(fermer, Qt::LeftButton);
            QVERIFY(!photo->isVisible());
        } else {
            QPointer<TF_Client_Comptoire> ferme(f);
            QCOMPARE(closeAll(), 1);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!ferme);
            QVERIFY(photo && !photo->isVisible());
        }
    }

    // Validation refusals on the window: nothing moves, the sale stays open.
    void refusedValidation_data() {
        QTest::addColumn<QString>("qte");
        QTest::addColumn<QString>("message");
        QTest::newRow("quantity 0") << "0"
                                    << "Validation refusée : quantité nulle ou négative sur l'article A01";
        QTest::newRow("above the stock") << "150"
                                         << "Erreur Qte";
    }
    void refusedValidation() {
        QFETCH(QString, qte);
        QFETCH(QString, message);
        const int n = sale(User, -2, 0);
        line(n, "A01", qte);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QCOMPARE(f->Num, n);
        test::BoxWatcher boxes;
        QTest::keyClick(f->Recherche1, Qt::Key_F12);
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, message);
        QCOMPARE(c().scalar("SELECT Valide FROM Operation WHERE Op = 'F' AND Num = :n", {{"n", n}}).toInt(),
                 0);
        QCOMPARE(f->Num, n);
        QCOMPARE(f->Operation_Lig->FieldByName("Ref")->AsString(), QString("A01"));
    }

    // F12 on a validated sale opened from the list takes it back only as the editor allows:
    // the right to modify documents, and within the company's days unless beyond is allowed.
    void takeBackFromTheList_data() {
        QTest::addColumn<bool>("modifier");
        QTest::addColumn<int>("horsLimite");
        QTest::addColumn<int>("age");
        QTest::addColumn<int>("valideAfter");
        QTest::addColumn<QString>("message");
        const QString hors = "Vous n'êtes pas autorisé de Modifier cette Facture contacter L'administrateur";
        QTest::newRow("with the right, today") << true << 0 << 0 << 0 << "";
        QTest::newRow("without the right") << false << 0 << 0 << 1 << "";
        QTest::newRow("with the right, past the days") << true << 0 << 20 << 1 << hors;
        QTest::newRow("past the days, allowed beyond") << true << 1 << 20 << 0 << "";
    }
    void takeBackFromTheList() {
        QFETCH(bool, modifier);
        QFETCH(int, horsLimite);
        QFETCH(int, age);
        QFETCH(int, valideAfter);
        QFETCH(QString, message);
        c().exec("UPDATE Societe_Parametres SET nombre_jour_modifier = 16");
        const int n = sale(User, -2, 1, QString("localtimestamp - interval '%1 days'").arg(age));
        QCOMPARE(c().scalar("SELECT Valide FROM Operation WHERE Op = 'F' AND Num = :n", {{"n", n}}).toInt(),
                 1);
        Data1->Modifier_Operation = modifier;
        Data1->Modifier_Operation_hore_limite = horsLimite;
        const auto droits = qScopeGuard([] {
            Data1->Modifier_Operation = false;
            Data1->Modifier_Operation_hore_limite = 0;
        });
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(f->Num != n);
        QTest::keyClick(f->Recherche1, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(f->secPC->currentWidget(), f->Liste_Vente);
        f->D1->setDateTime(f->D1->dateTime().addDays(-30));
        QTest::mouseClick(f->OK, Qt::LeftButton);
        QTRY_VERIFY(f->Operation_all->Active() && !f->Operation_all->isExecuting() &&
                    f->Operation_all->Locate("Num", {n}));
        QTableView* v = f->G_Operation_Grid->view();
        const QRect cell = v->visualRect(v->model()->index(f->Operation_all->RecNo() - 1, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_VERIFY(f->Num == n && f->pret());
        QCOMPARE(f->secPC->currentWidget(), f->Vente);
        test::BoxWatcher boxes;
        QTest::keyClick(f->Recherche1, Qt::Key_F12);
        QTRY_VERIFY(f->pret());
        if (!message.isEmpty()) QTRY_COMPARE(boxes.text, message);
        QCOMPARE(c().scalar("SELECT Valide FROM Operation WHERE Op = 'F' AND Num = :n", {{"n", n}}).toInt(),
                 valideAfter);
        // Taken back or not, the same sale stays on the screen.
        QCOMPARE(f->Num, n);
    }

    // Closing the screen deletes an empty open sale and keeps one with lines.
    void closing_data() {
        QTest::addColumn<bool>("withLine");
        QTest::newRow("empty: deleted") << false;
        QTest::newRow("with a line: kept") << true;
    }
    void closing() {
        QFETCH(bool, withLine);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        const int n = f->Num;
        if (withLine) line(n, "A01", "1");
        QPointer<TF_Client_Comptoire> ferme(f);
        QCOMPARE(closeAll(), 1);
        // The tab's page goes with the next deferred deletions.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ferme);
        QCOMPARE(
            c().scalar("SELECT count(*) FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", n}})
                .toInt(),
            withLine ? 1 : 0);
    }

    // The card goes before validation; on an open sale the loyalty window opens.
    void loyaltyButton() {
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        data::ValiderDocument(c(), "C", "F", n);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(f->Num != n);
        QCOMPARE(f->B_Fidelite_Vente->text(), QString("Fidélité (Ctrl+F)"));
        // An open sale: Ctrl+F opens the sale's card window.
        bool seen = false;
        {
            SurModal ferme([&](QWidget* w) {
                if (w->windowTitle() != "Carte de fidélité") return false;
                seen = true;
                QMetaObject::invokeMethod(static_cast<QDialog*>(w), "reject", Qt::QueuedConnection);
                return true;
            });
            QTest::keyClick(f->Recherche1, Qt::Key_F, Qt::ControlModifier);
        }
        QVERIFY(seen);
        // The validated one from the list refuses the card.
        QTRY_VERIFY(f->Operation_all->Active() && f->Operation_all->Locate("Num", {n}));
        QSignalSpy reopened(f, &TF_Client_Comptoire::venteOuverte);
        f->G_OperationDblClick();
        QTRY_VERIFY(reopened.count() > 0 && f->pret());
        test::BoxWatcher boxes;
        QTest::mouseClick(f->B_Fidelite_Vente, Qt::LeftButton);
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, QString("La carte se passe avant la validation de la vente."));
    }

    // A card holder's sale printed on the stored ticket: the card's balance and the
    // discount show once, in the ticket's own place for them.
    void loyaltyTicket() {
        c().exec("INSERT INTO Operation (F_C, Op, Code, Versement, Valide, Date_Op) VALUES ('C', 'V', 7, "
                 "20000, 1, localtimestamp)");
        const int n = sale(User, 7, 0);
        line(n, "A20", "5");
        c().exec("SELECT P_Fidelite_Utiliser(:n, 100)", {{"n", n}});
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QCOMPARE(f->Num, n);
        Data1->Sortie_PDF = true;
        const QString pdf = QDir(os::dataFolder("captures")).filePath("rapport_direct.pdf");
        QFile::remove(pdf);
        {
            SurModal accepte([](QWidget* w) {
                if (w->objectName() != "F_Ticket") return false;
                QMetaObject::invokeMethod(static_cast<QDialog*>(w), "accept", Qt::QueuedConnection);
                return true;
            });
            QTest::mouseClick(f->B_Ticket, Qt::LeftButton);
        }
        Data1->Sortie_PDF = false;
        QVERIFY(QFile::exists(pdf));
        const QString text = pdfText(pdf);
        QFile::remove(pdf);
        QCOMPARE(text.count("Carte 2900000007 : 100 points (100.00 DA)"), 1);
        QCOMPARE(text.count("Remise fidélité : 100.00 DA (100 points)"), 1);
    }

    // The editor's sale invoice: the same card button, and its loyalty check before validation.
    void editorLoyalty_data() {
        QTest::addColumn<bool>("validated");
        QTest::addColumn<QString>("message");
        QTest::newRow("validated: the card comes first")
            << true << "La carte se passe avant la validation de la facture.";
        QTest::newRow("a discount above the total refuses the validation")
            << false << "La remise de fidélité dépasse le montant de la vente : annulez-la puis refaites-la.";
    }
    void editorLoyalty() {
        QFETCH(bool, validated);
        QFETCH(QString, message);
        const int n = sale(User, 7, 0);
        line(n, "A01", "1");
        if (validated)
            data::ValiderDocument(c(), "C", "F", n);
        else
            c().exec("INSERT INTO Fidelite_Utilisation (Num, Code, Points, Montant) VALUES (:n, 7, 100, 500)",
                     {{"n", n}});
        TF_Operation::Ouvrir("C", "F", n);
        const int i = m_w->PAGE_PR->indexOfCaption(TF_Operation::TabCaption("C", "F", n));
        QVERIFY(i >= 0);
        auto* f = qobject_cast<TF_Operation*>(m_w->PAGE_PR->formAt(i));
        QVERIFY(f);
        QTRY_VERIFY(f->Operation->Active() && !f->Operation->isExecuting() && f->Operation_Lig->Active() &&
                    !f->Operation_Lig->isExecuting());
        QVERIFY(f->B_Fidelite_Vente);
        QCOMPARE(f->B_Fidelite_Vente->text(), QString("Fidélité (Ctrl+F)"));
        test::BoxWatcher boxes;
        if (validated)
            QTest::mouseClick(f->B_Fidelite_Vente, Qt::LeftButton);
        else
            f->ValiderClick();
        QTRY_VERIFY(boxes.count >= 1);
        QCOMPARE(boxes.text, message);
        QCOMPARE(c().scalar("SELECT Valide FROM Operation WHERE Op = 'F' AND Num = :n", {{"n", n}}).toInt(),
                 validated ? 1 : 0);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        const int n = sale(User, -2, 0);
        line(n, "A01", "2");
        line(n, "A02", "1");
        line(n, "A03", "3");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QCOMPARE(f->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(f->Operation_Lig->RecordCount(), 3);
        QTRY_VERIFY(f->Article->Active() && f->Article->RecordCount() > 0);
        const bool ar = lang == "AR";
        QCOMPARE(f->B_Fidelite_Vente->text(), ar ? QString("الوفاء (Ctrl+F)") : QString("Fidélité (Ctrl+F)"));
        QCOMPARE(f->Valider->text(), ar ? QString("تأكيد (F12)") : QString("Valider (F12)"));
        QCOMPARE(f->secPC->tabText(1), ar ? QString("قائمة المبيعات") : QString("Liste Vente"));
        QCOMPARE(f->G1->column("Operation_Lig1Designation")->caption(),
                 ar ? QString("التسمية") : QString("Désignation"));
        QTest::qWait(50); // lets the screen paint before the shot; nothing is checked
        test::screenshot(m_w.get(), QString("comptoir_%1").arg(lang));
    }
};

KORVEL_TEST_MAIN(TestClientComptoire)
#include "tst_client_comptoire.moc"
