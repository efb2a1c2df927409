// The document search, road invoices and check lists as real widgets on the real
// server: the side boxes as exclusive choices, the name mode, a hidden tab read
// once on its return, the selection check, the checked mark only after the
// checking user's password, the delivered mark under its rights, road-invoice
// records deleted by their whole key, and the undelivered and mismatch lists.
#include "data/Module.h"
#include "data/U_Data1.h"
#include "data/U_Navigation.h"
#include "documents/Module.h"
#include "documents/U_Facture_de_Routes.h"
#include "documents/U_Listes_Controle.h"
#include "documents/U_Recherche_Historique.h"
#include "documents/U_Recherche_Operation.h"
#include "documents/U_Recherche_Operation_Num.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/TableLock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using namespace korvel::documents;
using korvel::data::Data1;

namespace {

// Kinds of the listed rows, e.g. "CF1 CA1".
QString rows(const db::Dataset* d) {
    QStringList out;
    if (!d->Active()) return "closed";
    for (int r = 0; r < d->RecordCount(); ++r)
        out << d->valueAt(r, d->FieldByName("F_C")->index()).toString() +
                   d->valueAt(r, d->FieldByName("Op")->index()).toString() +
                   d->valueAt(r, d->FieldByName("Num")->index()).toString();
    out.sort();
    return out.join(' ');
}

bool listed(const db::Dataset* d) {
    return d->Active() && !d->isExecuting();
}

void clickCell(ui::Grid* g, int row, const QString& column, Qt::KeyboardModifiers mod = {}) {
    QTableView* v = g->view();
    const ui::GridColumn* c = g->column(column);
    QVERIFY2(c, qPrintable(column));
    const int col = g->sourceColumn(c->fieldName());
    QVERIFY2(col >= 0, qPrintable(column));
    const QRect r = v->visualRect(v->model()->index(g->shownRowOfDataset(row), col));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, mod, r.center());
}

// The text of the next message box, answered with `answer`.
QString* nextMessage(QMessageBox::StandardButton answer = QMessageBox::Ok) {
    auto* text = new QString;
    test::whenModal([text, answer](QWidget* w) {
        if (auto* m = qobject_cast<QMessageBox*>(w)) {
            *text = m->text();
            if (!ui::answerMessageBox(m, answer)) m->close();
        } else {
            w->close();
        }
    });
    return text;
}

} // namespace

class TestRechercheEcran : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    std::unique_ptr<TF_Recherche_Operation> open(bool nom) {
        TF_Recherche_Operation::PrepareMode(nom);
        std::unique_ptr<QWidget> w(ui::createForm("TF_Recherche_Operation"));
        auto* f = qobject_cast<TF_Recherche_Operation*>(w.get());
        if (!f) return nullptr;
        w.release();
        ui::FinishForm(f);
        f->resize(1300, 700);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        return std::unique_ptr<TF_Recherche_Operation>(f);
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        documents::registerModule();
        QVERIFY(ui::isFormClassRegistered("TF_Recherche_Operation"));
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 1, 'Alpha'), ('C', 2, 'Beta'), "
               "('F', 1, 'Gamma')");
        c.exec("INSERT INTO Operation (F_C, Op, Num, Code, Valide, Livre, Date_Op, Net_a_payer, utilisateur) "
               "VALUES "
               "('C', 'F', 1, 1, 1, 0, now(), 100, 'Admin'), ('C', 'A', 1, 1, 0, 0, now(), 10, 'Admin'), "
               "('C', 'C', 1, 2, 0, 0, now(), 0, 'Admin'), ('C', 'P', 1, 2, 0, 0, now(), 0, 'Admin'), "
               "('F', 'F', 1, 1, 0, 0, now(), 50, 'Admin'), ('F', 'A', 1, 1, 0, 0, now(), 5, 'Admin'), "
               "('C', 'F', 2, 2, 1, 0, now() - interval '400 days', 70, 'Admin')");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        Data1->B_Clients = Data1->B_Fournisseurs = true;
        Data1->Coche_Livre_Operation = Data1->Decoche_Livre_Operation = false;
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // The side boxes are two exclusive choices; each side shows its own kinds only.
    void unSeulCote() {
        auto f = open(false);
        QVERIFY(f);
        QTRY_VERIFY(listed(f->Operation));
        QVERIFY(f->Label1->isChecked());
        QVERIFY(f->CH_CF->isVisible());
        QVERIFY(!f->CH_FF->isVisible());
        QCOMPARE(rows(f->Operation), QString("CF1"));

        QTest::mouseClick(f->L_Fournisseur, Qt::LeftButton);
        QVERIFY(!f->Label1->isChecked());
        QVERIFY(f->CH_FF->isVisible() && f->CH_FV->isVisible());
        QVERIFY(!f->CH_CF->isVisible() && !f->CH_CV->isVisible());
        QVERIFY(f->CH_FF->isChecked() && !f->CH_CF->isChecked());
        QTRY_COMPARE(rows(f->Operation), QString("FF1"));
        QVERIFY(f->G1->column("G_OperationTotal_Achat")->isVisible());
        QVERIFY(!f->G1->column("G_OperationTotal_Vente")->isVisible());

        QTest::mouseClick(f->CH_FA, Qt::LeftButton);
        QVERIFY(f->CH_FF->isChecked() && f->CH_FA->isChecked());
        QTRY_COMPARE(rows(f->Operation), QString("FA1 FF1"));
        QTest::mouseClick(f->L_Fournisseur, Qt::LeftButton);
        QVERIFY(f->L_Fournisseur->isChecked());
        QVERIFY(f->CH_FF->isVisible());

        QTest::mouseClick(f->Label1, Qt::LeftButton);
        QVERIFY(f->CH_CF->isVisible() && !f->CH_FF->isVisible() && !f->CH_FA->isVisible());
        QVERIFY(!f->CH_FF->isChecked() && !f->CH_FA->isChecked());
        QTRY_COMPARE(rows(f->Operation), QString("CF1"));
        QVERIFY(f->G1->column("G_OperationTotal_Vente")->isVisible());
        QVERIFY(!f->G1->column("G_OperationTotal_Achat")->isVisible());
        QVERIFY(f->B_Regroupement->isVisible());
        QVERIFY(!f->B_Supprimer->isVisible());
        QVERIFY(f->B_Modifier_Versement->isVisible());
    }

    // By name: nothing until a partner is chosen, then all its documents of every date.
    void parNom() {
        auto f = open(true);
        QVERIFY(f);
        QVERIFY(!f->CH_Periode->isChecked());
        QVERIFY(!f->Operation->Active());
        QTest::mouseClick(f->CH_CA, Qt::LeftButton);
        QCOMPARE(f->FLoadedCode, -1);
        f->Nom1->setFocus();
        QTest::keyClicks(f->Nom1->lineEdit(), "2");
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QTRY_VERIFY(listed(f->Operation));
        QCOMPARE(rows(f->Operation), QString("CF2"));
        QCOMPARE(f->FLoadedCode, 2);
        QTRY_VERIFY(listed(f->Operation_Lig));
    }

    // The partners of the side come while the screen is already there; the name typed
    // meanwhile stays, and the side changed reads the other side's partners.
    void partenairesSansAttendre() {
        auto verrou = std::make_unique<test::TableLock>(m_db->params(), QStringList{"Fournisseur_Client"});
        auto f = open(true);
        QVERIFY(f);
        QVERIFY(f->Liste_Client->isExecuting());
        QCOMPARE(f->Nom1->count(), 0);
        f->Nom1->setFocus();
        QTest::keyClicks(f->Nom1->lineEdit(), "2");
        verrou.reset();
        const auto partenaires = [this](const char* fc) {
            return m_db->conn()
                .scalar("SELECT count(*) FROM Fournisseur_Client WHERE F_C = :f", {{"f", QString(fc)}})
                .toInt();
        };
        QTRY_COMPARE(f->Nom1->count(), partenaires("C"));
        QVERIFY(f->Nom1->findText("1  Alpha") >= 0);
        QCOMPARE(f->Nom1->itemData(f->Nom1->findText("2  Beta")).toInt(), 2);
        QCOMPARE(f->Nom1->findText("1  Gamma"), -1);
        QCOMPARE(f->Nom1->currentText(), QString("2"));
        QTest::mouseClick(f->L_Fournisseur, Qt::LeftButton);
        QTRY_COMPARE(f->Nom1->count(), partenaires("F"));
        QVERIFY(f->Nom1->findText("1  Gamma") >= 0);
        QCOMPARE(f->Nom1->findText("1  Alpha"), -1);
    }

    // A notification while the tab is hidden runs no query; the return reads once.
    void ongletCache() {
        auto f = open(false);
        QVERIFY(f);
        QTRY_VERIFY(listed(f->Operation));
        f->hide();
        const int avant = TF_Recherche_Operation::Nb_Actualisations;
        m_db->conn().exec(
            "INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op) VALUES ('C', 'F', 9, 1, 0, now())");
        f->RefreshFor("Operation");
        QVERIFY(f->FPerime);
        QVERIFY(!f->Operation->isExecuting());
        QCOMPARE(rows(f->Operation), QString("CF1"));
        f->show();
        f->Actualiser();
        f->Actualiser();
        QCOMPARE(TF_Recherche_Operation::Nb_Actualisations, avant + 1);
        QTRY_COMPARE(rows(f->Operation), QString("CF1 CF9"));
        QVERIFY(!f->FPerime);
    }

    // Two kinds selected: the delete refuses; validated orders are never deleted.
    void supprimer() {
        auto f = open(false);
        QVERIFY(f);
        QTRY_VERIFY(listed(f->Operation));
        QTest::mouseClick(f->CH_CF, Qt::LeftButton);
        QTest::mouseClick(f->CH_CC, Qt::LeftButton);
        QTest::mouseClick(f->CH_CP, Qt::LeftButton);
        QTRY_COMPARE(rows(f->Operation), QString("CC1 CP1"));
        QVERIFY(f->B_Supprimer->isVisible());
        clickCell(f->G1, 0, "G_OperationNum");
        clickCell(f->G1, 1, "G_OperationNum", Qt::ControlModifier);
        QCOMPARE(f->typesSelectionnes().size(), 2);
        std::unique_ptr<QString> msg(nextMessage());
        QTest::mouseClick(f->B_Supprimer, Qt::LeftButton);
        QTRY_COMPARE(*msg, QString("Sélectionner des opérations d'un seul type"));

        m_db->conn().exec("UPDATE Operation SET Valide = 1 WHERE F_C = 'C' AND Op = 'C'");
        QTest::mouseClick(f->CH_CP, Qt::LeftButton);
        QTRY_COMPARE(rows(f->Operation), QString("CC1"));
        clickCell(f->G1, 0, "G_OperationNum");
        std::unique_ptr<QString> confirm(nextMessage(QMessageBox::Yes));
        QTest::mouseClick(f->B_Supprimer, Qt::LeftButton);
        QTRY_COMPARE(*confirm, QString("Confirmez la Suppression ?"));
        QCOMPARE(m_db->conn().scalar("SELECT count(*) FROM Operation WHERE F_C = 'C' AND Op = 'C'").toInt(),
                 1);
    }

    // The checked mark is written in a user's name only with that user's password.
    void verifier() {
        m_db->conn().exec(
            "INSERT INTO utilisateur (utilisateur, pass) VALUES ('Karim', F_Mdp_Stocker('s3cret'))");
        auto f = open(false);
        QVERIFY(f);
        QTRY_VERIFY(listed(f->Operation));
        std::unique_ptr<QString> erreur(new QString);
        QString* e = erreur.get();
        test::whenModal([e](QWidget* w) {
            auto* v = qobject_cast<TF_Verifier*>(w);
            if (!v) return w->close(), void();
            v->utilisateur->setCurrentText("Karim");
            QTest::keyClicks(v->Mdp, "faux");
            test::whenModal([e, v](QWidget* m) {
                if (auto* b = qobject_cast<QMessageBox*>(m)) *e = b->text();
                m->close();
                QTimer::singleShot(0, v, [v] {
                    QTest::keyClicks(v->Mdp, "s3cret");
                    QTest::mouseClick(v->Oui, Qt::LeftButton);
                });
            });
            QTest::mouseClick(v->Oui, Qt::LeftButton);
        });
        clickCell(f->G1, 0, "G_OperationVerifier");
        QTRY_COMPARE(*e, QString("Mot de passe incorrect."));
        QTRY_COMPARE(
            m_db->conn()
                .scalar("SELECT Verifier::text || ' ' || Verifier_Par FROM Operation WHERE F_C = 'C' AND "
                        "Op = 'F' AND Num = 1")
                .toString(),
            QString("1 Karim"));
    }

    // Merging asks for the partner's list first, then makes one document of the selected ones.
    void regroupement() {
        db::Connection& c = m_db->conn();
        c.exec("UPDATE Operation SET Versement = 30 WHERE F_C = 'C' AND Op = 'F' AND Num = 1");
        c.exec("INSERT INTO Operation (F_C, Op, Num, Code, Valide, Livre, Date_Op, Versement, utilisateur) "
               "VALUES "
               "('C', 'F', 3, 1, 1, 0, now(), 20, 'Admin')");
        Data1->Regroupement_Tous = true;
        Data1->Modifier_Operation_hore_limite = 1;
        auto f = open(false);
        QVERIFY(f);
        QTRY_VERIFY(listed(f->Operation));
        QCOMPARE(rows(f->Operation), QString("CF1 CF3"));
        std::unique_ptr<QString> refus(nextMessage());
        QTest::mouseClick(f->B_Regroupement, Qt::LeftButton);
        QTRY_COMPARE(*refus, QString("Choisir le Nom puis charger ses factures avant le Regroupement"));

        QTest::keyClicks(f->Nom1->lineEdit(), "1");
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QTRY_VERIFY(listed(f->Operation) && f->FLoadedCode == 1);
        clickCell(f->G1, 0, "G_OperationNum");
        clickCell(f->G1, 1, "G_OperationNum", Qt::ControlModifier);
        std::unique_ptr<QString> confirm(nextMessage(QMessageBox::Yes));
        QTest::mouseClick(f->B_Regroupement, Qt::LeftButton);
        QTRY_COMPARE(*confirm, QString("Confirmez le Regroupement ?"));
        QTRY_COMPARE(rows(f->Operation), QString("CF4"));
        QCOMPARE(
            c.scalar(
                 "SELECT Versement::text || ' ' || Valide FROM Operation WHERE F_C = 'C' AND Op = 'F' AND "
                 "Num = 4")
                .toString(),
            QString("50.0000 1"));
        Data1->Regroupement_Tous = false;
        Data1->Modifier_Operation_hore_limite = 0;
    }

    void livre_data() {
        QTest::addColumn<bool>("droit");
        QTest::newRow("without the right") << false;
        QTest::newRow("with the right") << true;
    }
    // The delivered mark moves only for a user who may set it.
    void livre() {
        QFETCH(bool, droit);
        Data1->Coche_Livre_Operation = droit;
        auto f = open(false);
        QVERIFY(f);
        QTRY_VERIFY(listed(f->Operation));
        clickCell(f->G1, 0, "G_OperationLivre");
        if (droit)
            QTRY_COMPARE(m_db->conn()
                             .scalar("SELECT Livre FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = 1")
                             .toInt(),
                         1);
        else
            QCOMPARE(m_db->conn()
                         .scalar("SELECT Livre FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = 1")
                         .toInt(),
                     0);
    }

    void factureDeRoutes_data() {
        QTest::addColumn<bool>("second");
        QTest::newRow("No to the second question") << false;
        QTest::newRow("Yes twice") << true;
    }
    // A record is deleted by its whole key: the same document number of another year stays.
    void factureDeRoutes() {
        QFETCH(bool, second);
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Facture_Route (Annee, Num_Fact_Route, F_C, Op, Num, Date_F) VALUES "
               "(2025, 1, 'C', 'F', 1, '2025-02-01'), (2026, 1, 'C', 'F', 1, '2026-02-01'), "
               "(2026, 2, 'F', 'F', 1, '2026-02-01')");
        TF_Facture_de_Routes::PrepareMode(mfRoute);
        TF_Facture_de_Routes w(Data1->C1);
        ui::FinishForm(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(w.Facture_Route->RecordCount(), 2);
        QVERIFY(!w.C_Mode->isVisible());
        QVERIFY(w.G_Facture_Route->column("G_Facture_RouteReduction_Fact_Route")->isVisible());
        QCOMPARE(w.Panel1->text(), QString(" Factures de routes    "));
        clickCell(w.G_Facture_Route, 0, "G_Facture_RouteAnnee"); // 2026 comes first
        auto* t = new QTimer(&w);
        int answered = 0;
        connect(t, &QTimer::timeout, [&] {
            if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++answered;
                ui::answerMessageBox(m, answered == 1 || second ? QMessageBox::Yes : QMessageBox::No);
            }
        });
        t->start(20);
        QTest::mouseClick(w.Supprimer, Qt::LeftButton);
        t->stop();
        QCOMPARE(answered, 2);
        QCOMPARE(c.scalar("SELECT string_agg(Annee::text || F_C, ' ' ORDER BY Annee, F_C) FROM Facture_Route")
                     .toString(),
                 second ? QString("2025C 2026F") : QString("2025C 2026C 2026F"));
        QCOMPARE(c.scalar("SELECT count(*) FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = 1").toInt(),
                 1);
        w.AppliquerMode(mfAchat);
        QVERIFY(w.Facture_Route->isExecuting());
        QTRY_COMPARE(w.Facture_Route->RecordCount(), 1);
        QVERIFY(!w.G_Facture_Route->column("G_Facture_RouteReduction_Fact_Route")->isVisible());
        QCOMPARE(w.windowTitle(), QString(" Factures d'achat    "));
        QCOMPARE(w.OperationNum(), 1);
    }

    // Undelivered sales and the two mismatch lists.
    void listesControle() {
        db::Connection& c = m_db->conn();
        c.exec("UPDATE Operation SET Livre = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = 2");
        c.exec("UPDATE Operation SET Valide = 1 WHERE F_C = 'F' AND Op = 'F'");
        c.exec("INSERT INTO Article (Ref, Designation, Qte) VALUES ('X', 'X', 5)");
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
               "Stocker) "
               "VALUES ('C', 'F', 1, -1, 'X', 1, 1, 2, 0)");
        c.exec("UPDATE Operation SET HOUOI = Net_a_payer - 10 WHERE F_C = 'C' AND Op = 'F' AND Num = 1");
        TF_Vente_Non_Livre v(Data1->C1);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QTRY_COMPARE(rows(v.Operation), QString("CA1 CC1 CF1 FA1")); // proformas are no sale
        TF_Dephasage d(Data1->C1);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTRY_COMPARE(rows(d.Operation), QString("CF1"));
        TF_COMPAROSON_TALVERIN k(Data1->C1);
        k.show();
        QVERIFY(QTest::qWaitForWindowExposed(&k));
        QTRY_COMPARE(rows(k.Operation), QString("CF1"));
        QCOMPARE(k.Operation->FieldByName("Deference")->AsMoney().toString(2), QString("10.00"));
    }

    // The documents held by another session: each list shows its window before its
    // rows, and the undelivered sales' lines follow the first sale once it has come.
    void listesControleWithoutWaiting() {
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Article (Ref, Designation, Qte) VALUES ('X', 'X', 5)");
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
               "Stocker) VALUES ('C', 'F', 2, -1, 'X', 1, 1, 2, 1)");
        test::TableLock verrou(m_db->params(), {"Operation"});
        TF_Vente_Non_Livre v(Data1->C1);
        TF_Dephasage d(Data1->C1);
        TF_COMPAROSON_TALVERIN k(Data1->C1);
        for (QDialog* w : std::initializer_list<QDialog*>{&v, &d, &k}) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
        }
        for (db::Dataset* o : {v.Operation, d.Operation, k.Operation}) {
            QVERIFY(o->isExecuting());
            QVERIFY(!o->Active());
        }
        verrou.release();
        QTRY_VERIFY(!v.Operation->isExecuting() && !d.Operation->isExecuting() &&
                    !k.Operation->isExecuting());
        QCOMPARE(rows(v.Operation), QString("CA1 CC1 CF1 CF2 FA1 FF1"));
        QTRY_VERIFY(v.Operation_Lig->Active() && !v.Operation_Lig->isExecuting());
        QCOMPARE(v.Operation_Lig->RecordCount(), 1);
        QCOMPARE(v.Operation_Lig->FieldByName("Ref")->AsString(), QString("X"));
    }

    // At quit, the user's unvalidated invoices and returns with an amount: a double click
    // opens the chosen one and says so; "Fermer" opens nothing.
    void bonNonValide() {
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO utilisateur (utilisateur, admin) VALUES ('AUTRE', 0) ON CONFLICT DO NOTHING");
        c.exec("INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op, Total_Vente, Net_a_payer, "
               "utilisateur) VALUES ('C', 'F', 5, 2, 0, now(), 40, 40, 'Admin'), "
               "('C', 'F', 6, 2, 0, now(), 0, 0, 'Admin'), ('C', 'F', 7, 2, 0, now(), 30, 30, 'AUTRE')");
        QVERIFY(Data1->utilisateur->Locate("utilisateur", {"Admin"}));
        Data1->Bon_Non_Valide->Close();
        Data1->Bon_Non_Valide->Open();
        QStringList ouverts;
        auto& nav = data::navigation();
        const auto avant = nav.ouvrirOperation;
        const auto garde = qScopeGuard([&] { nav.ouvrirOperation = avant; });
        nav.ouvrirOperation = [&](const QString& fc, const QString& op, int num) {
            ouverts << fc + op + QString::number(num);
        };
        {
            TF_Bon_Non_Valide b(Data1->Bon_Non_Valide);
            ui::FinishForm(&b);
            b.show();
            QVERIFY(QTest::qWaitForWindowExposed(&b));
            QTRY_COMPARE(rows(b.Bon_Non_Valide), QString("CF5")); // a zero total, another user: not listed
            int cinq = -1;
            for (int r = 0; r < b.Bon_Non_Valide->RecordCount(); ++r)
                if (b.Bon_Non_Valide->valueAt(r, b.Bon_Non_Valide->FieldByName("Num")->index()).toInt() == 5)
                    cinq = r;
            QVERIFY(cinq >= 0);
            QTableView* v = b.G->view();
            const int col = b.G->sourceColumn("Nom");
            const QRect rc = v->visualRect(v->model()->index(b.G->shownRowOfDataset(cinq), col));
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rc.center());
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, rc.center());
            QTRY_COMPARE(b.result(), int(QDialog::Accepted));
            QCOMPARE(ouverts, QStringList{"CF5"});
            QVERIFY(!b.isVisible());
        }
        {
            TF_Bon_Non_Valide b(Data1->Bon_Non_Valide);
            b.show();
            QVERIFY(QTest::qWaitForWindowExposed(&b));
            QTest::mouseClick(b.Fermer, Qt::LeftButton);
            QCOMPARE(b.result(), int(QDialog::Rejected));
            QCOMPARE(ouverts, QStringList{"CF5"});
        }
    }

    // The change history of a period: today at first, a wider period after OK, the
    // partner's name beside each row, and a new change read again on its notice.
    void rechercheHistorique() {
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Operation_Modification (F_C, Op, Num, Date_Modification, Modification, "
               "Observation, utilisateur) VALUES "
               "('C', 'F', 1, current_date + time '00:00:01', 'Prix', 'aujourd''hui', 'Admin'), "
               "('C', 'A', 1, current_date - 3 + time '10:00', 'Qte', 'il y a trois jours', 'Admin'), "
               "('F', 'F', 1, current_date - 40 + time '10:00', 'Remise', 'le mois dernier', 'Admin')");
        auto col = [](const db::Dataset* d, const char* f) {
            QStringList l;
            for (int r = 0; r < d->RecordCount(); ++r)
                l << d->valueAt(r, d->FieldByName(f)->index()).toString();
            return l;
        };
        TF_Recherche_Historique h;
        ui::FinishForm(&h);
        h.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h));
        QTRY_VERIFY(listed(h.Operation_Modification));
        QCOMPARE(col(h.Operation_Modification, "observation"), QStringList{"aujourd'hui"});
        QCOMPARE(col(h.Operation_Modification, "Nom"), QStringList{"Alpha"});
        // A wider period, then OK.
        h.D1->setDate(QDate::currentDate().addDays(-5));
        QTest::mouseClick(h.OK, Qt::LeftButton);
        QTRY_COMPARE(col(h.Operation_Modification, "observation"),
                     (QStringList{"aujourd'hui", "il y a trois jours"})); // latest first
        // Later than today's first, still today at any hour of the run.
        c.exec("INSERT INTO Operation_Modification (F_C, Op, Num, Date_Modification, Modification, "
               "utilisateur) VALUES ('C', 'P', 1, current_date + time '00:00:02', 'Ajout', 'Admin')");
        h.RefreshFor("Operation_Modification");
        QTRY_COMPARE(col(h.Operation_Modification, "modification").size(), 3);
        QCOMPARE(col(h.Operation_Modification, "modification").first(), QString("Ajout"));
    }

    void parNumero_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("num");
        QTest::newRow("invoice 12 of 2024") << "12" << 40;
        QTest::newRow("a number no invoice holds") << "13" << -1;
    }
    // Client invoices are found by year and yearly number; an unknown one empties the box.
    void parNumero() {
        QFETCH(QString, typed);
        QFETCH(int, num);
        m_db->conn().exec("INSERT INTO Operation (F_C, Op, Num, Valide, Date_Op) VALUES ('C', 'F', 40, 1, "
                          "'2024-06-01'), ('C', 'F', 41, 1, '2024-06-02')");
        m_db->conn().exec(
            "UPDATE Operation SET Num_Fact = '2024/00012' WHERE F_C = 'C' AND Op = 'F' AND Num = 40");
        TF_Recherche_Operation_Num w(Data1->C1);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.RECH->setCurrentIndex(w.RECH->findData("CF"));
        QCOMPARE(w.M_OCode->text(), QString("CF"));
        QVERIFY(w.N_Fact->isVisible() && !w.COMB1->isVisible());
        QTRY_VERIFY(w.Charge());
        w.Annee->setValue(2024);
        QTest::keyClicks(w.N_Fact, typed);
        QTest::mouseClick(w.OK, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        if (num > 0) {
            QCOMPARE(w.Operation->FieldByName("Num")->AsInteger(), num);
            QCOMPARE(w.N_Fact->text(), typed);
        } else {
            QVERIFY(w.N_Fact->text().isEmpty());
        }
        w.RECH->setCurrentIndex(w.RECH->findData("FF"));
        QVERIFY(w.N_Fact->isHidden() && !w.COMB1->isHidden()); // the dialog itself is closed now
        QTRY_COMPARE(w.COMB1->count(), 1);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        auto f = open(false);
        QVERIFY(f);
        QTRY_VERIFY(listed(f->Operation));
        QCOMPARE(f->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(f->G1->visibleColumnsInOrder().first()->objectName(), QString("G_OperationValide"));
        const QHeaderView* h = f->G1->view()->horizontalHeader();
        QVERIFY(h->sectionViewportPosition(f->G1->sourceColumn("Valide")) >= 0);
        test::screenshot(f.get(), "recherche_operation_" + lang);
        TF_Facture_de_Routes w(Data1->C1);
        ui::FinishForm(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(w.Facture_Route->Active() && !w.Facture_Route->isExecuting());
        test::screenshot(&w, "facture_de_routes_" + lang);
    }
};

KORVEL_TEST_MAIN(TestRechercheEcran)
#include "tst_recherche_ecran.moc"
