// The partner history on the real server: the statement query's same-day order, its
// running balance over everything before the period, the counterpart netted in, the
// period [D1, D2 + 1 day), the unpaid filter that keeps the balances; and the screen:
// running it, the stale mark and its one re-read, opening as a dialog for one partner,
// screenshots in French and Arabic.
#include "data/Module.h"
#include "data/U_Data1.h"
#include "data/U_Navigation.h"
#include "partners/Module.h"
#include "partners/U_Historique.h"
#include "partners/U_Historique_Requete.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Translate.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/TableLock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using korvel::data::Data1;
using korvel::partners::TF_Historique;
using korvel::partners::THistorique_Requete;

namespace {

void document(db::Connection& c, const QString& fc, const QString& op, int num, int code, const QDateTime& d,
              int net, int versement, int valide = 1) {
    // The header's net follows from its total on its side.
    c.exec("INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op, Total_Vente, Total_Achat, Versement, "
           "Remise) "
           "VALUES (:f::citext, :o, :n, :c, :v, :d, CASE WHEN :f::text = 'C' THEN :net::numeric ELSE 0 END, "
           "CASE WHEN :f::text = 'F' THEN :net::numeric ELSE 0 END, :vers, 0)",
           {{"f", fc},
            {"o", op},
            {"n", num},
            {"c", code},
            {"v", valide},
            {"d", d},
            {"net", net},
            {"vers", versement}});
}

QDateTime le(int m, int j, int h = 9) {
    return QDateTime(QDate(2026, m, j), QTime(h, 0));
}

// Client 1 (opening 100) and its counterpart, supplier 5 (opening 20), with
// documents on 5 January and on 10 March, given out of order.
void jeu(db::Connection& c) {
    c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Solde_Initial, Code_Relation, E_mail) VALUES "
           "('C', 1, 'Client A', 100, 5, 'a@exemple.dz'), ('F', 5, 'Fournisseur B', 20, 1, NULL), "
           "('F', 0, 'Comptoir F', 999, -1, NULL), ('C', 2, 'Sans lien', NULL, 0, NULL)");
    document(c, "C", "A", 1, 1, le(3, 10), 200, 50);
    document(c, "F", "A", 6, 5, le(3, 10, 8), 30, 0);
    document(c, "F", "V", 9, 5, le(3, 10, 7), 0, 50);
    document(c, "C", "V", 2, 1, le(3, 10, 11), 0, 250);
    document(c, "F", "F", 4, 5, le(3, 10, 6), 500, 100);
    document(c, "C", "F", 7, 1, le(3, 10, 5), 1000, 300);
    document(c, "C", "F", 3, 1, le(3, 10, 12), 200, 0);
    document(c, "C", "F", 1, 1, le(1, 5), 400, 0);
    document(c, "C", "F", 20, 1, QDateTime(QDate(2026, 3, 11), QTime(0, 0)), 10, 0);
    document(c, "C", "F", 21, 1, le(3, 9), 77777, 0, 0); // a draft counts nowhere
    document(c, "F", "F", 30, 0, le(3, 9), 888, 0);      // the counter supplier is no counterpart
    document(c, "C", "F", 31, 2, le(3, 9), 60, 0);
}

struct Ligne {
    QStringList numeros;
    QStringList soldes;
};

Ligne historique(db::Connection& c, int code, const QDate& d1, const QDate& d2, bool impaye) {
    const QString sql = THistorique_Requete::Sql() + THistorique_Requete::OrdreImpression();
    const db::Result r =
        c.exec(sql, THistorique_Requete::Params("C", code, code == 1 ? 5 : 0, d1, d2, impaye));
    Ligne l;
    for (int i = 0; i < r.rowCount(); ++i) {
        l.numeros << r.value(i, r.columnIndex("numero")).toString();
        l.soldes << Money::fromVariant(r.value(i, r.columnIndex("solde"))).toString(0);
    }
    return l;
}

} // namespace

class TestHistorique : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    db::Connection& c() { return m_db->conn(); }

    std::unique_ptr<TF_Historique> ouvrir() {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Historique"));
        auto* f = qobject_cast<TF_Historique*>(w.get());
        if (!f) return nullptr;
        w.release();
        std::unique_ptr<TF_Historique> h(f);
        ui::FinishForm(f);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        if (!QTest::qWaitFor(
                [f] { return f->Fournisseur_Client->Active() && !f->Fournisseur_Client->isExecuting(); },
                5000))
            return nullptr;
        return h;
    }

    static bool pret(db::Dataset* d) {
        return QTest::qWaitFor([d] { return d->Active() && !d->isExecuting(); }, 5000);
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        partners::registerModule();
        QVERIFY(ui::isFormClassRegistered("TF_Historique"));
        QVERIFY(data::navigation().historiquePartenaire);
    }
    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        jeu(c());
    }
    void cleanup() {
        ui::ChangeLanguage("FR");
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // Same day: opening < own F < counterpart F < own V < counterpart V < own A <
    // counterpart A, then number; the balance counts the earlier rows, the period
    // [D1, D2 + 1 day) excludes the next midnight, the unpaid filter keeps balances.
    void statement_data() {
        QTest::addColumn<QDate>("d1");
        QTest::addColumn<QDate>("d2");
        QTest::addColumn<bool>("impaye");
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<QStringList>("soldes");
        QTest::newRow("whole") << QDate(2000, 1, 1) << QDate(2026, 3, 10) << false
                               << QStringList{"CI 0", "FI 0", "CF 1", "CF 3", "CF 7",
                                              "FF 4", "CV 2", "FV 9", "CA 1", "FA 6"}
                               << QStringList{"100", "80",  "480", "680", "1380",
                                              "980", "730", "780", "630", "660"};
        QTest::newRow("period after the first documents")
            << QDate(2026, 2, 1) << QDate(2026, 3, 10) << false
            << QStringList{"CF 3", "CF 7", "FF 4", "CV 2", "FV 9", "CA 1", "FA 6"}
            << QStringList{"680", "1380", "980", "730", "780", "630", "660"};
        QTest::newRow("unpaid only") << QDate(2000, 1, 1) << QDate(2026, 3, 10) << true
                                     << QStringList{"CI 0", "CF 1", "CF 3", "CF 7", "FV 9", "FA 6"}
                                     << QStringList{"100", "480", "680", "1380", "780", "660"};
        QTest::newRow("next midnight in the next day") << QDate(2026, 3, 11) << QDate(2026, 3, 11) << false
                                                       << QStringList{"CF 20"} << QStringList{"670"};
        QTest::newRow("opening rows outside the period")
            << QDate(2001, 1, 1) << QDate(2026, 1, 5) << false << QStringList{"CF 1"} << QStringList{"480"};
    }
    void statement() {
        QFETCH(QDate, d1);
        QFETCH(QDate, d2);
        QFETCH(bool, impaye);
        QFETCH(QStringList, numeros);
        QFETCH(QStringList, soldes);
        const Ligne l = historique(c(), 1, d1, d2, impaye);
        QCOMPARE(l.numeros, numeros);
        QCOMPARE(l.soldes, soldes);
    }

    // The last running balance is the shared balance of the partner and its counterpart.
    void lastBalanceIsTheSharedBalance() {
        const Ligne l = historique(c(), 1, QDate(2000, 1, 1), QDate(2030, 1, 1), false);
        QCOMPARE(l.soldes.last(),
                 Money::fromVariant(c().scalar("SELECT solde_partenaire('C', 1)")).toString(0));
    }

    // Code_Relation 0 is no link: the counter supplier of code 0 stays out; a NULL
    // opening balance is 0.
    void noLinkWithCodeZero() {
        const Ligne l = historique(c(), 2, QDate(2000, 1, 1), QDate(2030, 1, 1), false);
        QCOMPARE(l.numeros, (QStringList{"CI 0", "CF 31"}));
        QCOMPARE(l.soldes, (QStringList{"0", "60"}));
    }

    void numeroRead_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("fc");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("num");
        QTest::newRow("document") << "CF 12"
                                  << "C"
                                  << "F" << 12;
        QTest::newRow("opening") << "FI 0"
                                 << "F"
                                 << "I" << 0;
        QTest::newRow("unreadable") << "CFx"
                                    << "C"
                                    << "F" << -1;
    }
    void numeroRead() {
        QFETCH(QString, numero);
        QFETCH(QString, fc);
        QFETCH(QString, op);
        QFETCH(int, num);
        const auto n = partners::THistorique_Numero::lire(numero);
        QCOMPARE(n.F_C, fc);
        QCOMPARE(n.Op, op);
        QCOMPARE(n.Num, num);
    }

    void paymentChangeLimit_data() {
        QTest::addColumn<int>("age");
        QTest::addColumn<bool>("horsLimite");
        QTest::addColumn<bool>("permis");
        QTest::newRow("within") << 7 << false << true;
        QTest::newRow("too old") << 8 << false << false;
        QTest::newRow("too old, right") << 400 << true << true;
    }
    void paymentChangeLimit() {
        QFETCH(int, age);
        QFETCH(bool, horsLimite);
        QFETCH(bool, permis);
        const QDate t(2026, 3, 10);
        QCOMPARE(THistorique_Requete::ModificationPermise(t.addDays(-age), t, 7, horsLimite), permis);
    }

    // The screen: OK lists the client's rows newest first with their balances; the
    // unpaid box keeps the balances; a change elsewhere only marks it stale, and
    // Actualiser reads it again once.
    void screen_data() {
        QTest::addColumn<QString>("langue");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screen() {
        QFETCH(QString, langue);
        ui::ChangeLanguage(langue);
        test::BoxWatcher boites;
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        Data1->B_Clients = true;
        auto f = ouvrir();
        QVERIFY(f);
        QVERIFY(f->CH_Client->isChecked());
        QVERIFY(f->OK->isEnabled());
        f->setCodePartenaire(1);
        QVERIFY(f->Nom1->currentText().contains("Client A"));
        f->D1->setDate(QDate(2000, 1, 1));
        f->D2->setDate(QDate(2026, 3, 10));
        QTest::mouseClick(f->OK, Qt::LeftButton);
        QVERIFY(pret(f->Historique));
        QVERIFY(pret(f->Operation_Non_Valide));
        QVERIFY2(boites.count == 0, qPrintable(boites.text));
        ui::Grid* g = f->G_Historique;
        QCOMPARE(g->shownRowCount(), 10);
        QCOMPARE(g->cellText(g->datasetRowOfShown(0), "G_HistoriqueNumero"), QString("FA 6"));
        QCOMPARE(g->summaryValue("G_HistoriqueNumero").toInt(), 10);
        QCOMPARE(Money::fromVariant(f->Historique->FieldByName("Solde")->Value()), Money::fromInt(660));
        // The newest row is focused: its document and lines are read.
        QTRY_VERIFY(f->Operation->Active() && !f->Operation->IsEmpty());
        QCOMPARE(f->Operation->FieldByName("Num")->AsInteger(), 6);
        QCOMPARE(f->Operation_Non_Valide->RecordCount(), 1);
        test::screenshot(f.get(), "TF_Historique_" + langue);

        QTest::mouseClick(f->Ch1, Qt::LeftButton);
        QTest::mouseClick(f->OK, Qt::LeftButton);
        QVERIFY(pret(f->Historique));
        QCOMPARE(g->shownRowCount(), 6);
        QCOMPARE(Money::fromVariant(f->Historique->FieldByName("Solde")->Value()), Money::fromInt(660));

        // Another workstation validates a payment: nothing moves until Actualiser.
        const int avant = TF_Historique::Nb_Actualisations;
        f->Actualiser();
        QCOMPARE(TF_Historique::Nb_Actualisations, avant);
        document(c(), "C", "V", 40, 1, le(3, 10, 23), 0, 1000);
        f->RefreshFor("operation");
        QVERIFY(f->FPerime);
        QCOMPARE(g->shownRowCount(), 6);
        f->Actualiser();
        QCOMPARE(TF_Historique::Nb_Actualisations, avant + 1);
        QVERIFY(!f->FPerime);
        QTRY_COMPARE(f->Historique->RecordCount(), 6); // a payment is no unpaid row
        QTest::mouseClick(f->Ch1, Qt::LeftButton);
        QTest::mouseClick(f->OK, Qt::LeftButton);
        QVERIFY(pret(f->Historique));
        QCOMPARE(g->shownRowCount(), 11);
        QCOMPARE(Money::fromVariant(f->Historique->FieldByName("Solde")->Value()), Money::fromInt(-340));
    }

    // A negative code is a partner like any other (the counter's client): OK reads its
    // statement and its drafts; an empty box reads nothing.
    void codeNegatif() {
        test::BoxWatcher boites;
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        Data1->B_Clients = true;
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', -2, 'COMPTOIR') "
                 "ON CONFLICT DO NOTHING");
        document(c(), "C", "F", 50, -2, le(3, 9), 120, 0);
        document(c(), "C", "F", 51, -2, le(3, 9, 10), 80, 0, 0);
        auto f = ouvrir();
        QVERIFY(f);
        f->D1->setDate(QDate(2000, 1, 1));
        f->D2->setDate(QDate(2026, 3, 10));
        QVERIFY(!f->PartenaireChoisi());
        QTest::mouseClick(f->OK, Qt::LeftButton);
        QVERIFY(!f->Historique->Active() && !f->Historique->isExecuting());
        f->setCodePartenaire(-2);
        QVERIFY(f->PartenaireChoisi());
        QCOMPARE(f->CodePartenaire(), -2);
        QTest::mouseClick(f->OK, Qt::LeftButton);
        QVERIFY(pret(f->Historique));
        QVERIFY(pret(f->Operation_Non_Valide));
        QVERIFY2(boites.count == 0, qPrintable(boites.text));
        QStringList numeros;
        for (int r = 0; r < f->Historique->RecordCount(); ++r)
            numeros << f->Historique->valueAt(r, f->Historique->FieldByName("Numero")->index()).toString();
        QVERIFY2(numeros.filter(QRegularExpression("\\b50$")).size() == 1, qPrintable(numeros.join('|')));
        QVERIFY2(numeros.filter(QRegularExpression("\\b51$")).isEmpty(), qPrintable(numeros.join('|')));
        QCOMPARE(f->Operation_Non_Valide->RecordCount(), 1);
        QCOMPARE(f->Operation_Non_Valide->FieldByName("Num")->AsInteger(), 51);
        // The partners read again keep the chosen one.
        f->Fournisseur_Client->Open();
        QCOMPARE(f->CodePartenaire(), -2);
    }

    // Opened for one partner (the partner list, the credit follow-up): it runs at once,
    // and "Consulter" opens the focused document through the main window's path.
    void dialogForOnePartner() {
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        Data1->B_Fournisseurs = true;
        QString ouvert;
        data::navigation().ouvrirOperation = [&ouvert](const QString& fc, const QString& op, int num) {
            ouvert = fc + op + QString::number(num);
        };
        int lignes = -1;
        test::whenModal([&lignes](QWidget* w) {
            auto* f = qobject_cast<TF_Historique*>(w);
            if (!f) return;
            if (!QTest::qWaitFor([f] { return f->Historique->Active() && !f->Historique->isExecuting(); },
                                 10000))
                return f->reject();
            // The fixture's year, whatever year the tests run in: the screen opens on this one.
            f->D1->setDate(QDate(2026, 1, 1));
            f->D2->setDate(QDate(2026, 12, 31));
            f->OKClick();
            if (!QTest::qWaitFor([f] { return f->Historique->Active() && !f->Historique->isExecuting(); },
                                 10000))
                return f->reject();
            lignes = f->Historique->RecordCount();
            if (!QTest::qWaitFor([f] { return f->Operation->Active(); }, 5000)) return f->reject();
            QTest::mouseClick(f->Consulter, Qt::LeftButton);
        });
        data::navigation().historiquePartenaire("F", 5);
        data::navigation().ouvrirOperation = nullptr;
        // The supplier's view holds the client's rows too; the newest is the client's
        // invoice of 11 March at midnight.
        QCOMPARE(lignes, 9);
        QCOMPARE(ouvert, QString("CF20"));
    }

    // Opened for one partner while the partners' table is held by another session:
    // the window shows before the partners arrive, and the history follows them.
    void dialogShowsBeforeThePartners() {
        test::BoxWatcher boites;
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        Data1->B_Fournisseurs = true;
        test::TableLock verrou(m_db->params(), {"Fournisseur_Client"});
        TF_Historique f;
        f.Appel = true;
        f.F_C2 = "F";
        f.Code2 = "5";
        ui::FinishForm(&f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.Fournisseur_Client->isExecuting());
        QVERIFY(!f.Fournisseur_Client->Active());
        QVERIFY(!f.Historique->Active());
        verrou.release();
        QTRY_VERIFY(f.Historique->Active() && !f.Historique->isExecuting());
        QCOMPARE(f.CodePartenaire(), 5);
        // The fixture's year, whatever year the tests run in.
        f.D1->setDate(QDate(2026, 1, 1));
        f.D2->setDate(QDate(2026, 12, 31));
        f.OKClick();
        QTRY_VERIFY(f.Historique->Active() && !f.Historique->isExecuting());
        QCOMPARE(f.Historique->RecordCount(), 9);
        QVERIFY2(boites.count == 0, qPrintable(boites.text));
    }
};

KORVEL_TEST_MAIN(TestHistorique)
#include "tst_historique.moc"
