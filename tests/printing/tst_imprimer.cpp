// The print dialogs on real widgets and the real server: invoice numbers read,
// proposed, refused when taken (under the number lock), line order, layouts and the
// style of a layout; the ticket, label count and restore choice dialogs.
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Translate.h"
#include "printing/Module.h"
#include "printing/U_Imprimer.h"
#include "printing/U_Nombre_Ticket.h"
#include "printing/U_Restore_Imprission.h"
#include "printing/U_Style_Impression.h"
#include "printing/U_Ticket.h"
#include "tests/shell/ShellTest.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TableLock.h"
#include "tests/support/TestDb.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace korvel;
using namespace korvel::printing;

namespace {

TDocumentImprime clientInvoice(int num, const QDate& date) {
    TDocumentImprime d;
    d.F_C = "C";
    d.Op = "F";
    d.Num = num;
    d.Date_Op = date;
    d.Num_Fact = "2025/00009";
    d.Mode_Reglement = "Cheque";
    d.Code = 12;
    d.ouvert = true;
    return d;
}

void addRoadInvoice(db::Connection& c, const QString& f_c, int num, int annee, int numero,
                    const QString& mode = "Virement") {
    c.exec("INSERT INTO Facture_Route (Annee, Num_Fact_Route, F_C, Op, Num, Date_F, Mode_Reglement) "
           "VALUES (:a, :nf, :f, 'F', :n, make_date(:a, 3, 4), :m)",
           {{"a", annee}, {"nf", numero}, {"f", f_c}, {"n", num}, {"m", mode}});
}

// A click on the box or circle of a check box or radio item, where it reacts.
void clickItem(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

QString stored(db::Connection& c, const QString& key) {
    return c
        .scalar(
            "SELECT Configuration FROM Sauvgarde_Grid WHERE Forme = 'Style_Impression' AND Name_Grid = :n",
            {{"n", key}})
        .toString();
}

} // namespace

class TestImprimer : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    // The dialog as a print menu opens it for `doc`, shown.
    std::unique_ptr<TF_Imprimer> open(const TDocumentImprime& doc) {
        auto f = std::make_unique<TF_Imprimer>();
        f->Connexion = &m_db->conn();
        f->Document = doc;
        ui::FinishForm(f.get());
        f->show();
        if (!QTest::qWaitForWindowExposed(f.get())) return nullptr;
        if (!QTest::qWaitFor([&] { return !f->champsEnLecture(); }, 5000)) return nullptr;
        return f;
    }

private slots:
    void initTestCase() {
        test::setUpShellTest(m_dir);
        printing::registerModule();
        QVERIFY(ui::isFormClassRegistered("TF_Imprimer"));
        QVERIFY(ui::isFormClassRegistered("TF_Ticket"));
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        setStyleSource({[this] { return &m_db->conn(); }, [] { return QString("ALI"); }});
        styleState() = StyleState{};
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        resetStyleSource();
        m_db.reset();
    }

    void readInvoiceNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("number");
        const QDate d2024(2024, 5, 17);
        QTest::newRow("year/number") << "2024/7" << QDate(2025, 1, 2) << true << 2024 << 7;
        QTest::newRow("number alone") << "7" << d2024 << true << 2024 << 7;
        QTest::newRow("blanks") << "  2023 / 00012 " << d2024 << true << 2023 << 12;
        QTest::newRow("letter before slash") << "a/7" << d2024 << false << 0 << 0;
        QTest::newRow("letter after slash") << "2024/x" << d2024 << false << 0 << 0;
        QTest::newRow("empty") << "" << d2024 << false << 0 << 0;
        QTest::newRow("number without date") << "7" << QDate() << false << 0 << 0;
    }
    void readInvoiceNumber() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(bool, ok);
        QFETCH(int, year);
        QFETCH(int, number);
        // Typed into the dialog's own fields.
        TF_Imprimer f;
        ui::FinishForm(&f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.setDateFacture(date);
        f.Num_Facture->clear();
        QTest::keyClicks(f.Num_Facture, text);
        int y = 0, n = 0;
        QCOMPARE(f.ReadInvoiceNumber(y, n), ok);
        if (ok) {
            QCOMPARE(y, year);
            QCOMPARE(n, number);
        }
    }

    void firstNumberOfTheYear() {
        // Numbers of another year do not count.
        addRoadInvoice(m_db->conn(), "C", 40, 2024, 77);
        auto f = open(clientInvoice(41, QDate(2025, 3, 10)));
        QVERIFY(f);
        QCOMPARE(f->Num_Facture->text(), QString("2025/00001"));
        QCOMPARE(f->dateFacture(), QDate(2025, 3, 10));
        QCOMPARE(f->mode_reglement1->currentText(), QString("Cheque"));
        QVERIFY(f->PP->isEnabled());
        addRoadInvoice(m_db->conn(), "C", 42, 2025, 41);
        // Confirming another date proposes that year's next number.
        f->Date_Facture->setFocus();
        f->setDateFacture(QDate(2025, 6, 1));
        QTest::keyClick(f->Date_Facture, Qt::Key_Return);
        QTRY_COMPARE(f->Num_Facture->text(), QString("2025/00042"));
        QVERIFY(f->mode_reglement1->hasFocus());
    }

    // The year's numbers held by another session: the confirmed date leaves the dialog
    // answering; OK waits for the proposed number, checks it, and prints with it.
    void proposedNumberWithoutHoldingTheDialog() {
        addRoadInvoice(m_db->conn(), "C", 42, 2025, 41);
        auto f = open(clientInvoice(41, QDate(2025, 3, 10)));
        QVERIFY(f);
        f->ss->setItemIndex(4);
        test::TableLock verrou(m_db->params(), {"Facture_Route"});
        QElapsedTimer attente;
        attente.start();
        f->Date_Facture->setFocus();
        f->setDateFacture(QDate(2025, 6, 1));
        QTest::keyClick(f->Date_Facture, Qt::Key_Return);
        QVERIFY(f->numeroEnLecture());
        QCOMPARE(f->Num_Facture->text(), QString("2025/00042"));
        f->LOK_Order->setFocus();
        const int ordre = f->LOK_Order->currentIndex();
        QTest::keyClick(f->LOK_Order, Qt::Key_Up);
        QCOMPARE(f->LOK_Order->currentIndex(), ordre - 1);
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QVERIFY(f->isVisible());
        QVERIFY(attente.elapsed() < test::TableLock::IdleEndMs / 2);
        verrou.release();
        QTRY_COMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(f->Num_Facture->text(), QString("2025/00042"));
    }

    void numberedInvoiceIsShownAndLocked() {
        addRoadInvoice(m_db->conn(), "C", 41, 2024, 7, "Espece");
        auto f = open(clientInvoice(41, QDate(2025, 3, 10)));
        QVERIFY(f);
        QCOMPARE(f->Num_Facture->text(), QString("2024/00007"));
        QCOMPARE(f->dateFacture(), QDate(2024, 3, 4));
        QCOMPARE(f->mode_reglement1->currentText(), QString("Espece"));
        QVERIFY(!f->PP->isEnabled());
        QVERIFY(!f->Num_Facture->isEnabled());
    }

    void supplierAndProforma_data() {
        QTest::addColumn<QString>("f_c");
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("row");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("supplier without row") << "F"
                                              << "F" << false << "2025/00001" << true;
        QTest::newRow("supplier with row") << "F"
                                           << "F" << true << "13" << false;
        QTest::newRow("proforma") << "C"
                                  << "P" << false << "2025/00009" << true;
        QTest::newRow("order: no invoice fields") << "C"
                                                  << "C" << false << "" << true;
    }
    void supplierAndProforma() {
        QFETCH(QString, f_c);
        QFETCH(QString, op);
        QFETCH(bool, row);
        QFETCH(QString, number);
        QFETCH(bool, enabled);
        if (row) addRoadInvoice(m_db->conn(), "F", 41, 2025, 13);
        TDocumentImprime d = clientInvoice(41, QDate(2025, 3, 10));
        d.F_C = f_c;
        d.Op = op;
        auto f = open(d);
        QVERIFY(f);
        QCOMPARE(f->Num_Facture->text(), number);
        QCOMPARE(f->PP->isEnabled(), enabled);
        QCOMPARE(f->estFacture(), !number.isEmpty());
    }

    void typedNumbersAreChecked_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::newRow("taken by another invoice") << "2025/5" << kMsgNumExiste;
        QTest::newRow("taken by a supplier invoice") << "2025/6" << kMsgNumExiste;
        QTest::newRow("another year") << "2024/5"
                                      << "";
        QTest::newRow("free") << "2025/00009"
                              << "";
        QTest::newRow("unreadable") << "a/7" << kMsgNumInvalide;
    }
    void typedNumbersAreChecked() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        db::Connection& c = m_db->conn();
        addRoadInvoice(c, "C", 40, 2025, 5);
        addRoadInvoice(c, "F", 3, 2025, 6);
        auto f = open(clientInvoice(41, QDate(2025, 3, 10)));
        QVERIFY(f);
        f->ss->setItemIndex(4);
        QVERIFY(!f->PP->isHidden());
        test::BoxWatcher boxes;
        f->Num_Facture->setFocus();
        f->Num_Facture->selectAll();
        QTest::keyClicks(f->Num_Facture, typed);
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        if (message.isEmpty()) {
            QTRY_COMPARE(f->result(), int(QDialog::Accepted));
            QCOMPARE(boxes.count, 0);
            QVERIFY(f->isHidden());
        } else {
            QVERIFY(QTest::qWaitFor([&] { return boxes.count > 0; }, 3000));
            QCOMPARE(boxes.text, message);
            // The dialog stays open on the number.
            QVERIFY(f->isVisible());
            QCOMPARE(f->focusWidget(), f->Num_Facture);
        }
    }

    // The check at OK while the numbers are held by another session: the dialog answers
    // meanwhile, and the number decided on is the one shown when the answer comes.
    void checkWithoutHoldingTheDialog_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("retyped"); // while the check waits; empty: none
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::newRow("taken") << "2025/5"
                               << "" << kMsgNumExiste;
        QTest::newRow("free") << "2025/00009"
                              << ""
                              << "";
        QTest::newRow("taken, a free one typed over it") << "2025/5"
                                                         << "2025/00009"
                                                         << "";
        QTest::newRow("free, a taken one typed over it") << "2025/00009"
                                                         << "2025/5" << kMsgNumExiste;
    }
    void checkWithoutHoldingTheDialog() {
        QFETCH(QString, typed);
        QFETCH(QString, retyped);
        QFETCH(QString, message);
        addRoadInvoice(m_db->conn(), "C", 40, 2025, 5);
        auto f = open(clientInvoice(41, QDate(2025, 3, 10)));
        QVERIFY(f);
        f->ss->setItemIndex(4);
        test::BoxWatcher boxes;
        f->Num_Facture->setFocus();
        f->Num_Facture->selectAll();
        QTest::keyClicks(f->Num_Facture, typed);
        test::TableLock verrou(m_db->params(), {"Facture_Route"});
        QElapsedTimer attente;
        attente.start();
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QVERIFY(f->isVisible());
        QVERIFY(f->numeroEnLecture());
        if (!retyped.isEmpty()) {
            f->Num_Facture->selectAll();
            QTest::keyClicks(f->Num_Facture, retyped);
            QCOMPARE(f->Num_Facture->text(), retyped);
        }
        QVERIFY(attente.elapsed() < test::TableLock::IdleEndMs / 2);
        QCOMPARE(boxes.count, 0);
        verrou.release();
        if (message.isEmpty()) {
            QTRY_COMPARE(f->result(), int(QDialog::Accepted));
            QCOMPARE(boxes.count, 0);
        } else {
            QTRY_COMPARE(boxes.count, 1);
            QCOMPARE(boxes.text, message);
            QVERIFY(f->isVisible());
            QCOMPARE(f->focusWidget(), f->Num_Facture);
        }
        QCOMPARE(f->Num_Facture->text(), retyped.isEmpty() ? typed : retyped);
    }

    // A number another workstation is taking is seen once it commits: the check waits
    // for the number lock instead of reading past it.
    void checkWaitsForTheNumberLock() {
        const db::ConnectionParams params = m_db->params();
        std::atomic<bool> locked{false};
        std::atomic<bool> failed{false};
        std::thread other([&] {
            try {
                db::Connection c;
                c.open(params);
                db::Transaction t(c);
                c.exec("SELECT korvel_verrou_facture_route()");
                c.exec("INSERT INTO Facture_Route (Annee, Num_Fact_Route, F_C, Op, Num, Date_F) "
                       "VALUES (2025, 31, 'C', 'F', 70, '2025-03-04')");
                locked = true;
                // Held until the check waits on it, however slow it is to come.
                db::Connection watcher;
                watcher.open(params);
                for (int i = 0;
                     i < 1000 && watcher.scalar("SELECT count(*) FROM pg_stat_activity WHERE "
                                                "wait_event_type = 'Lock' AND datname = current_database()")
                                         .toInt() == 0;
                     ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                t.commit();
            } catch (...) {
                failed = true;
                locked = true;
            }
        });
        while (!locked)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const bool taken = InvoiceNumberTaken(m_db->conn(), "C", 41, 2025, 31);
        other.join();
        QVERIFY(!failed);
        QVERIFY(taken);
        QVERIFY(!InvoiceNumberTaken(m_db->conn(), "C", 70, 2025, 31));
    }

    void failingCheckRefuses() {
        auto f = open(clientInvoice(41, QDate(2025, 3, 10)));
        QVERIFY(f);
        f->ss->setItemIndex(4);
        db::Connection closed;
        f->Connexion = &closed;
        test::BoxWatcher boxes;
        f->Num_Facture->setText("2025/00003");
        QVERIFY(!f->Num_FactureValidate());
        QCOMPARE(boxes.count, 1);
        QVERIFY(!boxes.text.isEmpty());
        QVERIFY(boxes.text != kMsgNumExiste);
    }

    void layouts_data() {
        QTest::addColumn<bool>("lots");
        QTest::addColumn<int>("count");
        QTest::newRow("lot mode off") << false << 7;
        QTest::newRow("lot mode on") << true << 8;
    }
    void layouts() {
        QFETCH(bool, lots);
        QFETCH(int, count);
        TF_Imprimer f;
        QCOMPARE(f.windowTitle(), QString("Imprimer"));
        QCOMPARE(f.ss->columns(), 2);
        QCOMPARE(f.ss->ItemIndex(), 0);
        f.Ajouter_Facture_Speciale(lots);
        QCOMPARE(f.ss->count(), count);
        QCOMPARE(f.ss->Items().mid(0, 7), TF_Imprimer::ChoixDefaut());
        if (lots) QCOMPARE(f.ss->item(7), QString("Facture Spéciale"));
        QVERIFY(f.PP->isHidden());
        QVERIFY(f.PP_Imprimer_Prix_Achat->isHidden());
        QVERIFY(f.Imprimer_Prix_Achat->isChecked());
        QVERIFY(f.Imprimer_Direct->isChecked());
        QCOMPARE(f.mode_reglement1->count(), 6);
        QCOMPARE(f.Style_Impression->count(), 11);
    }

    void invoicePanelFollowsTheChoice_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("shown");
        QTest::newRow("BL") << 0 << false;
        QTest::newRow("Facture Route") << 4 << true;
        QTest::newRow("Facture") << 6 << false;
        QTest::newRow("Facture Spéciale") << 7 << true;
    }
    void invoicePanelFollowsTheChoice() {
        QFETCH(int, index);
        QFETCH(bool, shown);
        auto f = std::make_unique<TF_Imprimer>();
        f->Connexion = &m_db->conn();
        f->Document = clientInvoice(41, QDate(2025, 3, 10));
        f->Ajouter_Facture_Speciale(true);
        ui::FinishForm(f.get());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        clickItem(f->ss->button(index));
        QCOMPARE(f->ss->ItemIndex(), index);
        QCOMPARE(!f->PP->isHidden(), shown);
        QCOMPARE(f->Cle_Document(), "Doc:" + f->ss->item(index));
    }

    // Invoice 41 with three lines; the statement of its lines in the order of entry.
    static QString troisLignes(db::Connection& c) {
        c.exec(
            "INSERT INTO article (ref, designation, rayon) VALUES ('R1', 'Vis', 'B2'), ('R2', 'Clou', 'A9'), "
            "('R3', 'Agrafe', 'C1')");
        c.exec(
            "INSERT INTO operation (f_c, op, num, code, valide, date_op) VALUES ('C', 'F', 41, 0, 0, now())");
        c.exec(
            "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_vente, date_cr) VALUES "
            "('C', 'F', 41, 1, 'R1', 1, 1, now()), ('C', 'F', 41, 2, 'R2', 1, 1, now() + interval '1 s'), "
            "('C', 'F', 41, 3, 'R3', 1, 1, now() + interval '2 s')");
        const QString q =
            "SELECT A.Ref, B.Designation, B.Rayon FROM Operation_Lig A JOIN Article B ON B.Ref = A.Ref "
            "WHERE A.F_C = 'C' AND A.Op = 'F' AND A.Num = 41 ORDER BY A.Date_CR";
        return q;
    }

    void lineOrder() {
        db::Connection& c = m_db->conn();
        const QString q = troisLignes(c);
        db::Dataset lignes(nullptr, &c);
        lignes.setSQL(q);
        auto f = std::make_unique<TF_Imprimer>();
        f->Connexion = &c;
        f->Document = clientInvoice(41, QDate(2025, 3, 10));
        f->Lignes = &lignes;
        f->Q = q;
        ui::FinishForm(f.get());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        auto refs = [&] {
            QStringList l;
            if (!lignes.Active() || lignes.isExecuting()) return l; // read again, on its way
            for (lignes.First(); !lignes.Eof(); lignes.Next())
                l << lignes.FieldByName("Ref")->AsString();
            return l;
        };
        // Shown: by designation.
        QCOMPARE(f->LOK_Order->currentText(), QString("Designation"));
        QTRY_COMPARE(refs(), QStringList({"R3", "R2", "R1"}));
        // Déstockage orders by shelf.
        clickItem(f->ss->button(3));
        QCOMPARE(f->LOK_Order->currentText(), QString("Rayon"));
        QTRY_COMPARE(refs(), QStringList({"R2", "R1", "R3"}));
        // Back to the order of entry from the list.
        f->LOK_Order->setFocus();
        QTest::keyClick(f->LOK_Order, Qt::Key_Up);
        QTest::keyClick(f->LOK_Order, Qt::Key_Up);
        QCOMPARE(f->LOK_Order->currentText(), QString("Insertion"));
        QTRY_COMPARE(refs(), QStringList({"R1", "R2", "R3"}));
    }

    // The lines are read without holding the screen; OK given meanwhile prints once they are there.
    void okWaitsForTheLines() {
        db::Connection& c = m_db->conn();
        const QString q = troisLignes(c);
        db::Dataset lignes(nullptr, &c);
        lignes.setSQL(q);
        test::TableLock verrou(m_db->params(), {"Article"});
        auto f = std::make_unique<TF_Imprimer>();
        f->Connexion = &c;
        f->Document = clientInvoice(41, QDate(2025, 3, 10));
        f->Lignes = &lignes;
        f->Q = q;
        ui::FinishForm(f.get());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QVERIFY(lignes.isExecuting());
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QVERIFY(f->isVisible());
        QCOMPARE(f->result(), int(QDialog::Rejected));
        verrou.release();
        QTRY_COMPARE(f->result(), int(QDialog::Accepted));
        QVERIFY(!f->isVisible());
        QCOMPARE(lignes.RecordCount(), 3);
    }

    // The invoice fields are read without holding the screen: while their table is locked
    // the dialog answers, nothing is typed over them, and OK waits for them.
    void invoiceFieldsAreReadWithoutHoldingTheScreen() {
        db::Connection& c = m_db->conn();
        addRoadInvoice(c, "C", 40, 2025, 5);
        test::TableLock verrou(m_db->params(), {"Facture_Route"});
        auto f = std::make_unique<TF_Imprimer>();
        f->Connexion = &c;
        f->Document = clientInvoice(41, QDate(2025, 3, 10));
        ui::FinishForm(f.get());
        QElapsedTimer shown;
        shown.start();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QVERIFY(shown.elapsed() < test::TableLock::IdleEndMs / 2);
        QVERIFY(f->champsEnLecture());
        QVERIFY(!f->PP->isEnabled());
        // The screen takes keys meanwhile.
        f->LOK_Order->setFocus();
        const int ordre = f->LOK_Order->currentIndex();
        QTest::keyClick(f->LOK_Order, Qt::Key_Down);
        QCOMPARE(f->LOK_Order->currentIndex(), ordre + 1);
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QVERIFY(f->isVisible());
        QVERIFY(f->champsEnLecture());
        verrou.release();
        QTRY_COMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(f->Num_Facture->text(), QString("2025/00006"));
        QCOMPARE(f->mode_reglement1->currentText(), QString("Cheque"));
    }

    // Fields that cannot be read print nothing: the error shows and the dialog closes.
    void unreadableInvoiceFieldsPrintNothing() {
        db::Connection& c = m_db->conn();
        c.exec("ALTER TABLE Facture_Route RENAME TO Facture_Route_Ailleurs");
        test::BoxWatcher boxes;
        auto f = std::make_unique<TF_Imprimer>();
        f->Connexion = &c;
        f->Document = clientInvoice(41, QDate(2025, 3, 10));
        ui::FinishForm(f.get());
        f->show();
        QTRY_COMPARE(boxes.count, 1);
        QVERIFY(boxes.text.contains("facture_route", Qt::CaseInsensitive));
        QTRY_VERIFY(!f->isVisible());
        QCOMPARE(f->result(), int(QDialog::Rejected));
    }

    void styleOfTheLayout() {
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration) VALUES "
               "('Style_Impression', 'Doc:BL', '4'), ('Style_Impression', 'Doc:Facture Route@ALI', '8'), "
               "('Style_Impression', 'Defaut', '2')");
        TDocumentImprime doc = clientInvoice(41, QDate(2025, 3, 10));
        doc.Code = 0;
        auto f = open(doc);
        QVERIFY(f);
        QCOMPARE(f->Style_Impression->currentIndex(), 4);
        clickItem(f->ss->button(4));
        QCOMPARE(f->Style_Impression->currentIndex(), 8);
        clickItem(f->ss->button(2));
        QCOMPARE(f->Style_Impression->currentIndex(), 2);
        // Showing a style is no choice.
        QCOMPARE(styleState().Style_Choisi, -1);
        QCOMPARE(c.scalar("SELECT count(*) FROM Sauvgarde_Grid WHERE Forme = 'Style_Impression'").toInt(), 3);
    }

    void choosingAStyle() {
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration) VALUES "
               "('Style_Impression', 'FC:C:12', '9')");
        auto f = open(clientInvoice(41, QDate(2025, 3, 10)));
        QVERIFY(f);
        // The partner's stored style is shown.
        QCOMPARE(f->Style_Impression->currentIndex(), 9);
        f->Style_Impression->setFocus();
        QTest::keyClick(f->Style_Impression, Qt::Key_Down);
        QCOMPARE(f->Style_Impression->currentIndex(), 10);
        QCOMPARE(styleState().Style_Choisi, 10);
        QCOMPARE(stored(c, "Doc:BL@ALI"), QString("10"));
        QCOMPARE(stored(c, "FC:C:12@ALI"), QString("10"));
        QCOMPARE(stored(c, "FC:C:12"), QString("10"));
        // The next print takes it, once.
        QCOMPARE(ResolveDocumentStyle("R_Client_F"), 10);
        QCOMPARE(styleState().Style_Choisi, -1);
    }

    void directPrintAndEscape() {
        auto f = open(clientInvoice(41, QDate(2025, 3, 10)));
        QVERIFY(f);
        QVERIFY(f->Format_Direct->isVisible());
        clickItem(f->Imprimer_Direct);
        QVERIFY(!f->Imprimer_Direct->isChecked());
        QVERIFY(!f->Format_Direct->isVisible());
        QTest::keyClick(f.get(), Qt::Key_Escape);
        QVERIFY(f->isHidden());
        QCOMPARE(f->result(), int(QDialog::Rejected));
    }

    void ticketDialog() {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Ticket"));
        auto* t = qobject_cast<TF_Ticket*>(w.get());
        QVERIFY(t);
        ui::FinishForm(t);
        QCOMPARE(t->windowTitle(), QString("Imprimer Ticket"));
        QCOMPARE(t->ss->Items(), QStringList({"Avec Solde", "Sans Solde"}));
        QCOMPARE(t->ss->ItemIndex(), 0);
        QVERIFY(t->Imprimer_Direct->isChecked());
        QTimer::singleShot(0, t, [t] {
            clickItem(t->ss->button(1));
            QTest::mouseClick(t->Valider, Qt::LeftButton);
        });
        QCOMPARE(t->exec(), int(QDialog::Accepted));
        QCOMPARE(t->ss->ItemIndex(), 1);
    }

    void labelCountEnterMovesOn() {
        TF_Nombre_Ticket n;
        ui::FinishForm(&n);
        QCOMPARE(n.Nbr->text(), QString("1"));
        QCOMPARE(n.Nbr->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QCOMPARE(n.Valider->text(), QString("Oui"));
        QCOMPARE(n.Fermer->text(), QString("Non"));
        n.show();
        QVERIFY(QTest::qWaitForWindowExposed(&n));
        n.Nbr->setFocus();
        n.Nbr->selectAll();
        QTest::keyClicks(n.Nbr, "12");
        QTest::keyClick(n.Nbr, Qt::Key_Return);
        QVERIFY(n.isVisible());
        QVERIFY(!n.Nbr->hasFocus());
        QCOMPARE(n.nombre(), 12);
    }

    void restoreChoiceSelectsAll() {
        TF_Restore_Imprission r;
        ui::FinishForm(&r);
        r.show();
        QVERIFY(QTest::qWaitForWindowExposed(&r));
        QCOMPARE(r.CH->count(), 36);
        QCOMPARE(r.CH->item(7)->text(), QString("R_Facture_Route"));
        QCOMPARE(r.C_Select_All->text(), QString("Sélectionner Tous"));
        QVERIFY(r.Coches().isEmpty());
        clickItem(r.C_Select_All);
        QCOMPARE(r.Coches().size(), 36);
        clickItem(r.C_Select_All);
        QVERIFY(r.Coches().isEmpty());
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        auto f = open(clientInvoice(41, QDate(2025, 3, 10)));
        QVERIFY(f);
        f->ss->setItemIndex(4);
        QCOMPARE(f->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(f->Fermer->text(), lang == "AR" ? QString("غلق") : QString("Fermer"));
        test::screenshot(f.get(), "imprimer_" + lang);
        TF_Ticket t;
        ui::FinishForm(&t);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QCOMPARE(t.windowTitle(), lang == "AR" ? QString("طباعة التذكرة") : QString("Imprimer Ticket"));
        test::screenshot(&t, "ticket_" + lang);
    }
};

KORVEL_TEST_MAIN(TestImprimer)
#include "tst_imprimer.moc"
