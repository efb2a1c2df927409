// The periodic statement against the real server: the validated documents of the day
// with the account of each payment, a one-day period that ends at midnight, the
// sections left empty when unticked, the per-account totals from the movements, the
// amounts with tax, and the printed statement through the print module.
#include "accounting/Module.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Etat_Periodique.h"
#include "accounting/U_Etat_Periodique_Requetes.h"
#include "data/Module.h"
#include "data/U_Compta_Lien.h"
#include "data/U_Data1.h"
#include "documents/Module.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/report/Report.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Translate.h"
#include "printing/Module.h"
#include "printing/U_Data_Imprission.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace korvel;
using namespace korvel::accounting;
using korvel::data::Data1;

namespace {

QStringList textes(const report::Report& r) {
    QStringList out;
    for (const report::PreparedPage& p : r.prepared().pages)
        for (const report::View& v : p.items)
            if (v.kind == report::ViewKind::Memo) out << v.Text;
    return out;
}

// "Num=Caisse" of every row.
QStringList comptes(db::Dataset* d) {
    QStringList out;
    for (d->First(); !d->Eof(); d->Next())
        out << d->FieldByName("Num")->AsString() + "=" + d->FieldByName("Caisse")->AsString();
    out.sort();
    return out;
}

QString montant(db::Dataset* d, const QString& compte, const QString& champ) {
    if (!d->Locate("Mode_Reglement", {compte}, true)) return QStringLiteral("absent");
    return d->FieldByName(champ)->AsMoney().toString(2);
}

} // namespace

class TestEtatPeriodique : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<printing::TData_Imprission> m_print;
    db::Connection& c() { return m_db->conn(); }

    // A validated document of today at that time (an interval after midnight).
    void doc(const QString& fc, const QString& op, int num, const QString& heure, int net, int vers,
             const QVariant& compte, const QString& mode = "Espece") {
        c().exec(
            "INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op, Versement, Compte1, Mode_Reglement) "
            "VALUES (:f, :o, :n, 1, 0, current_date + :h::interval, :v, :k, :m)",
            {{"f", fc}, {"o", op}, {"n", num}, {"h", heure}, {"v", vers}, {"k", compte}, {"m", mode}});
        c().exec("UPDATE Operation SET Valide = 1 WHERE F_C = :f AND Op = :o AND Num = :n",
                 {{"f", fc}, {"o", op}, {"n", num}});
        // The net of a document without lines is written after its validation.
        c().exec("UPDATE Operation SET Total_Vente = :t, Total_Achat = :t2, Net_a_payer = :net WHERE F_C = "
                 ":f AND Op = :o AND Num = :n",
                 {{"t", net}, {"t2", net}, {"net", net}, {"f", fc}, {"o", op}, {"n", num}});
    }

    std::unique_ptr<TF_Etat_Periodique> ouvrir() {
        auto f = std::make_unique<TF_Etat_Periodique>();
        ui::FinishForm(f.get());
        f->show();
        if (!QTest::qWaitForWindowExposed(f.get())) return nullptr;
        return f;
    }

    // OK pressed with the PDF output; true when the statement was written.
    bool imprimer(TF_Etat_Periodique& f) {
        const QString pdf = QDir(os::dataFolder("captures")).filePath("rapport_direct.pdf");
        QFile::remove(pdf);
        Data1->Sortie_PDF = true;
        test::BoxWatcher boxes;
        QTest::mouseClick(f.Valider, Qt::LeftButton);
        Data1->Sortie_PDF = false;
        if (boxes.count) qWarning() << boxes.text;
        return boxes.count == 0 && QFile::exists(pdf);
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        documents::registerModule();
        printing::registerModule();
        accounting::registerModule();
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        c().exec("INSERT INTO Comptes (Compte1, Type1, Date_creation, Solde_Initial) VALUES "
                 "('BANQUE', 'Banque', '2000-01-01', 0)");
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 1, 'Client test'), "
                 "('F', 1, 'Fournisseur test')");
        doc("C", "F", 1, "10:00", 1000, 1000, "BANQUE", "Virement");
        doc("C", "F", 2, "23:59:59.5", 400, 0, QVariant()); // the last instant of the day
        doc("C", "F", 3, "-1 second", 999, 999, "BANQUE");  // yesterday
        doc("F", "F", 1, "09:00", 300, 300, "BANQUE", "Virement");
        doc("C", "A", 1, "11:00", 50, 50, QVariant());
        doc("C", "V", 1, "12:00", 0, 70, QVariant());
        c().exec(
            "INSERT INTO Encaissement_Decaissement (Num, Valide, Categorie, Motif, Compte1, Montant, "
            "Encaissement_Decaissement, Date_Op) VALUES "
            "(1, 1, 'Divers', repeat('m', 100), 'CAISSE', 200, 'Encaissement', current_date + time '08:00'), "
            "(2, 1, 'Loyer', 'Loyer', 'BANQUE', 120, 'Decaissement', current_date + time '13:00'), "
            "(3, 0, 'Divers', 'Brouillon', 'CAISSE', 5, 'Encaissement', current_date + time '14:00')");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        m_print = std::make_unique<printing::TData_Imprission>();
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        m_print.reset();
        if (Data1) {
            Data1->Sortie_PDF = false;
            Data1->C1.close();
        }
        m_db.reset();
    }

    void releveDuJour() {
        auto f = ouvrir();
        QVERIFY(f);
        QCOMPARE(f->D1->date(), QDate::currentDate());
        QCOMPARE(f->D2->date(), QDate::currentDate());
        QCOMPARE(f->CH->count(), 8);
        for (int i = 0; i < f->CH->count(); ++i)
            QCOMPARE(f->CH->item(i)->checkState(), Qt::Checked);
        QVERIFY(imprimer(*f));
        // The sale of the last instant counts; yesterday's does not; an unpaid one has no account.
        QCOMPARE(comptes(f->CF), (QStringList{"1=BANQUE", "2="}));
        QCOMPARE(comptes(f->FF), QStringList{"1=BANQUE"});
        QCOMPARE(comptes(f->CA), QStringList{"1=CAISSE"});
        QVERIFY(f->FF->Locate("Num", {1}));
        QCOMPARE(f->FF->FieldByName("Fournisseur")->AsString(), QStringLiteral("Fournisseur test"));
        QVERIFY(f->CF->Locate("Num", {1}));
        QCOMPARE(f->CF->FieldByName("Client")->AsString(), QStringLiteral("Client test"));
        // Receipts and payments: validated only, the account in front of the reason, cut at 255.
        QCOMPARE(f->Encaissement->RecordCount(), 1);
        QCOMPARE(f->Encaissement->FieldByName("Motif")->AsString(), "CAISSE : " + QString(100, 'm'));
        QCOMPARE(f->Decaissement->FieldByName("Motif")->AsString(), QStringLiteral("BANQUE : Loyer"));
        // Per account: the purchase -300 and the sale +1000 on BANQUE, the payment out -120.
        QCOMPARE(montant(f->Q_Achat, "BANQUE", "Versement"), QStringLiteral("-300.00"));
        QCOMPARE(montant(f->Q_Vente, "BANQUE", "Versement"), QStringLiteral("1000.00"));
        QCOMPARE(montant(f->Q_Vente, "CAISSE", "Versement"), QStringLiteral("20.00"));
        QCOMPARE(montant(f->Q_all, "BANQUE", "Total_Versement"), QStringLiteral("580.00"));
        QCOMPARE(montant(f->Q_all, "CAISSE", "Total_Versement"), QStringLiteral("220.00"));
        // The printed statement: its period, the sale's account, the general movement
        // -300 + 1000 - 50 + 70 + 200 - 120 = 800.
        const QStringList t = textes(*m_print->R_);
        QVERIFY2(t.contains(f->D1->text()), qPrintable(t.join('|')));
        // (the print style writes the headings in capitals)
        QVERIFY(t.contains("Achats : compte", Qt::CaseInsensitive) &&
                t.contains("Total : compte", Qt::CaseInsensitive));
        QVERIFY(t.contains("BANQUE"));
        QVERIFY(t.contains("800.00"));
        QCOMPARE(m_print->R_->page(0)->paperSize, 9);
        // The statement's datasets leave the print module's report after the print.
        QVERIFY(!m_print->R_->findDataset("B_CF"));
        test::screenshot(f.get(), "Etat_Periodique_FR");
        ui::ChangeLanguage("AR");
        {
            auto ar = ouvrir();
            QVERIFY(ar);
            QCOMPARE(ar->Valider->text(), QString::fromUtf8("موافق"));
            QCOMPARE(ar->layoutDirection(), Qt::RightToLeft);
            test::screenshot(ar.get(), "Etat_Periodique_AR");
        }
    }

    // An unticked kind prints empty; the account totals still count it.
    void sectionDecochee() {
        auto f = ouvrir();
        QVERIFY(f);
        const int avoir = int(TEtat_Periodique_Requetes::Elements().indexOf("Avoir Client"));
        f->CH->setFocus();
        f->CH->setCurrentRow(avoir);
        QTest::keyClick(f->CH, Qt::Key_Space);
        QCOMPARE(f->CH->item(avoir)->checkState(), Qt::Unchecked);
        QVERIFY(imprimer(*f));
        QCOMPARE(f->CA->RecordCount(), 0);
        QCOMPARE(f->CF->RecordCount(), 2);
        QCOMPARE(montant(f->Q_Vente, "CAISSE", "Versement"), QStringLiteral("20.00"));
        // The ticks stay for the next use, the dates come back to today.
        f->D1->setDate(QDate(2020, 1, 1));
        f->hide();
        f->show();
        QCOMPARE(f->D1->date(), QDate::currentDate());
        QCOMPARE(f->CH->item(avoir)->checkState(), Qt::Unchecked);
    }

    // A blank date stops with the focus on it and prints nothing.
    void dateVide_data() {
        QTest::addColumn<int>("vide");
        QTest::newRow("D1") << 1;
        QTest::newRow("D2") << 2;
    }
    void dateVide() {
        QFETCH(int, vide);
        auto f = ouvrir();
        QVERIFY(f);
        TDateBox* d = vide == 1 ? f->D1 : f->D2;
        d->setFocus();
        d->selectAll();
        QTest::keyClick(d, Qt::Key_Delete);
        QVERIFY(d->isBlank());
        f->Valider->setFocus();
        QVERIFY(!imprimer(*f));
        QTRY_VERIFY(d->hasFocus());
        QVERIFY(!f->Q_all->Active());
    }

    // With balances counted with tax, the amounts include VAT and the stamp of cash
    // payments; the payments stay as they are.
    void montantsTTC() {
        c().exec("UPDATE Societe_Parametres SET SOLDE_TTC = 1, Taxe_Tva = 19");
        Data1->Societe_Parametres->Refresh();
        auto f = ouvrir();
        QVERIFY(f);
        QVERIFY(!f->CF->SQL().contains("Operation as B1", Qt::CaseInsensitive));
        QVERIFY(imprimer(*f));
        QVERIFY(f->CF->Locate("Num", {2}));
        // 400 + 19 % = 476, paid in cash: stamp 1 % = 5.
        QCOMPARE(f->CF->FieldByName("Net_a_payer")->AsMoney().toString(2), QStringLiteral("481.00"));
        QVERIFY(f->CF->Locate("Num", {1}));
        QCOMPARE(f->CF->FieldByName("Net_a_payer")->AsMoney().toString(2), QStringLiteral("1190.00"));
        QCOMPARE(f->CF->FieldByName("Versement")->AsMoney().toString(2), QStringLiteral("1000.00"));
        QCOMPARE(f->CF->FieldByName("Caisse")->AsString(), QStringLiteral("BANQUE"));
    }

    // The ribbon button shows the single instance modally; Escape closes it, and the
    // next click shows the same window with the ticks it had.
    void boutonDuRuban() {
        QPointer<QWidget> vu;
        auto fermer = [&vu] {
            QTimer* t = new QTimer;
            t->setInterval(20);
            QObject::connect(t, &QTimer::timeout, [t, &vu] {
                if (auto* w = qobject_cast<TF_Etat_Periodique*>(QApplication::activeModalWidget())) {
                    vu = w;
                    QTest::keyClick(w, Qt::Key_Escape);
                    t->deleteLater();
                }
            });
            t->start();
        };
        fermer();
        QVERIFY(data::ouvrirCompta()("B_Etat_Periodique"));
        QVERIFY(vu);
        QCOMPARE(vu.data(), F_Etat_Periodique.data());
        QVERIFY(!vu->isVisible());
        F_Etat_Periodique->CH->item(0)->setCheckState(Qt::Unchecked);
        QPointer<QWidget> premier = vu;
        vu = nullptr;
        fermer();
        QVERIFY(data::ouvrirCompta()("B_Etat_Periodique"));
        QCOMPARE(vu.data(), premier.data());
        QCOMPARE(F_Etat_Periodique->CH->item(0)->checkState(), Qt::Unchecked);
        delete F_Etat_Periodique.data();
    }

    // One instance serves every use.
    void instanceUnique() {
        TF_Etat_Periodique* a = TF_Etat_Periodique::Instance();
        QVERIFY(a);
        QCOMPARE(TF_Etat_Periodique::Instance(), a);
        QCOMPARE(F_Etat_Periodique.data(), a);
        QCOMPARE(a->objectName(), QStringLiteral("F_Etat_Periodique"));
        delete a;
        QVERIFY(!F_Etat_Periodique);
    }
};

KORVEL_TEST_MAIN(TestEtatPeriodique)
#include "tst_etat_periodique.moc"
