#pragma once
// What the counter sale's tests share: a database with its user, its counter and card
// holders and twenty articles, the program logged in, the counter sale opened from the
// ribbon, and the lines, lots and sales written straight on the server.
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
#include "tests/support/ProgramLogin.h"
#include "tests/support/SurModal.h"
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

class ComptoirFixture {
protected:
    static inline const QString User = QStringLiteral("VENDEUR");

    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<shell::TF_PRINCIPAL> m_w;

    db::Connection& c() { return m_db->conn(); }

    void logIn() { test::logInProgram(*m_db, User, m_w); }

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

    // The text of a PDF, as pdftotext lays it out.
    static QString pdfText(const QString& pdf) {
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        if (!p.waitForFinished(30000)) return {};
        return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xFB01), "fi");
    }

    void initCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        documents::registerModule();
        catalogue::registerModule();
        partners::registerModule();
        printing::registerModule();
        QVERIFY(ui::isFormClassRegistered("TF_Client_Comptoire"));
    }

    // `withWindow`: the program logged in with its main window; the sale's own rules
    // (TVenteComptoir) run on the test's connection and need neither.
    void initSale(bool withWindow = true) {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        c().exec("INSERT INTO utilisateur (utilisateur, admin) VALUES (:u, 0)", {{"u", User}});
        c().exec("INSERT INTO utilisateur_tache (utilisateur, tache, valide) SELECT :u, t, 1 FROM "
                 "unnest(string_to_array(:t, ',')) WITH ORDINALITY AS x(t, i) ORDER BY i",
                 {{"u", User}, {"t", data::TData1::tacheNames().join(',')}});
        c().exec("UPDATE Fournisseur_Client SET Categorie = 'Prix_01' WHERE F_C = 'C' AND Code = -2");
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Categorie) VALUES ('C', 7, 'FIDELE', "
                 "'Prix_01'), "
                 "('C', 8, 'ANCIEN', 'Prix_01'), ('C', 9, 'DUPONT', 'Prix_01')");
        c().exec("INSERT INTO Fidelite_Carte (Code, Num_Carte, Date_Debut, Active) VALUES "
                 "(7, '2900000007', current_date - 30, 1), (8, '2900000008', current_date - 30, 0)");
        // A01 .. A20 as article() writes them, in one statement.
        c().exec(
            "INSERT INTO Article (Ref, Designation, Marque, Qte, Prix_Achat, Prix_01, Code_Barre, "
            "Qte_Vente_Max) SELECT 'A' || lpad(i::text, 2, '0'), 'ARTICLE ' || i, 'KORV', 100, 10 + i, "
            "20 + i, '61300000' || lpad(i::text, 2, '0'), 1000 FROM generate_series(1, 20) i ORDER BY i");
        if (withWindow) logIn();
    }

    void cleanupSale() {
        if (m_w) closeAll();
        shell::F_PRINCIPAL = nullptr;
        m_w.reset();
        ui::ChangeLanguage("FR");
        if (Data1) Data1->C1.close();
        m_db.reset();
    }
};
