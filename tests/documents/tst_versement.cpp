// Payments on the real server: the cash-account chooser of a document, the payment
// dialog of a document with its account and history row in one transaction, and the
// stand-alone payment dialog (save, delete, discard when empty, the day limit).
#include "data/Module.h"
#include "data/U_Data1.h"
#include "data/U_Navigation.h"
#include "documents/Module.h"
#include "documents/Totals.h"
#include "documents/U_Choix_Caisse.h"
#include "documents/U_Versement.h"
#include "documents/U_Versement_Regles.h"
#include "documents/U_Versement_Sur_Operation.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Retry.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Translate.h"
#include "shell/U_Confirmer.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <latch>
#include <mutex>
#include <thread>

using namespace korvel;
using namespace korvel::documents;
using korvel::data::Data1;

namespace {

const QString User = QStringLiteral("CAISSIER");

QString couleurNom(const std::optional<QColor>& c) {
    if (!c) return QStringLiteral("-");
    if (*c == QColor(Qt::green)) return QStringLiteral("lime");
    if (*c == QColor(Qt::yellow)) return QStringLiteral("yellow");
    if (*c == QColor(Qt::red)) return QStringLiteral("red");
    return c->name();
}

// Replaces a line edit's text by typing, then leaves it. Characters the keyboard has
// no key for (full-width digits) come as an input method enters them.
void taper(QLineEdit* e, const QString& texte) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    for (const QChar ch : texte)
        if (ch.unicode() < 128) {
            QTest::keyClicks(e, QString(ch));
        } else {
            QInputMethodEvent ime;
            ime.setCommitString(QString(ch));
            QCoreApplication::sendEvent(e, &ime);
        }
}

// Picks an account in a chooser's combo with the keyboard.
bool choisir(QComboBox* c, const QString& compte) {
    const int cible = c->findText(compte);
    if (cible < 0) return false;
    c->setFocus();
    for (int i = 0; i < 20 && c->currentIndex() != cible; ++i)
        QTest::keyClick(c, c->currentIndex() < cible ? Qt::Key_Down : Qt::Key_Up);
    return c->currentIndex() == cible;
}

// Presses the confirmation window's Yes or No as soon as it shows.
void repondreConfirmation(bool oui) {
    test::whenModal([oui](QWidget* w) {
        if (auto* q = qobject_cast<shell::TF_Confirmer*>(w))
            QTest::mouseClick(oui ? q->Valider : q->Fermer, Qt::LeftButton);
    });
}

} // namespace

class TestVersement : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    db::Connection& c() { return m_db->conn(); }

    int document(const QString& fc, const QString& op, int valide, const QString& dateOp = {}) {
        // What the screens still read on the connection ends first.
        if (!QTest::qWaitFor([] { return !Data1->C1.isBusy(); }, 10000)) return -1;
        int n = 0;
        Data1->Cree_Operation(false, fc, op, n);
        c().exec("UPDATE Operation SET Code = 1, Valide = :v, Date_Op = coalesce(:d::timestamp, Date_Op) "
                 "WHERE F_C = :f AND Op = :o AND Num = :n",
                 {{"v", valide},
                  {"d", dateOp.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : dateOp},
                  {"f", fc},
                  {"o", op},
                  {"n", n}});
        return n;
    }

    QVariant champ(const QString& fc, const QString& op, int n, const QString& col) {
        return c().scalar(
            QStringLiteral("SELECT %1 FROM Operation WHERE F_C = :f AND Op = :o AND Num = :n").arg(col),
            {{"f", fc}, {"o", op}, {"n", n}});
    }

    int historique(const QString& fc, const QString& op, int n) {
        return c()
            .scalar("SELECT count(*) FROM Operation_Modification WHERE F_C = :f AND Op = :o AND Num = :n "
                    "AND modification = 'Modifier Versement'",
                    {{"f", fc}, {"o", op}, {"n", n}})
            .toInt();
    }

    QString solde(const QString& compte) {
        return c()
            .scalar("SELECT (coalesce((SELECT Solde_Initial FROM Comptes WHERE Compte1 = :a), 0) + "
                    "coalesce((SELECT sum(Montant) FROM V_Compte_Mouvement WHERE Compte = :b), "
                    "0))::numeric(19,2)::text",
                    {{"a", compte}, {"b", compte}})
            .toString();
    }

    std::unique_ptr<db::Dataset> documentsDe(const QString& fc, const QString& op, int n) {
        auto ds = std::make_unique<db::Dataset>(nullptr, &Data1->C1);
        ds->setSQL("SELECT * FROM Operation WHERE F_C = :F AND Op = :O AND Num = :N");
        ds->setUpdateTable("Operation");
        ds->setKeyFields("F_C;Op;Num");
        ds->ParamByName("F").setValue(fc);
        ds->ParamByName("O").setValue(op);
        ds->ParamByName("N").setValue(n);
        ds->Open();
        return ds;
    }

    // A stand-alone payment dialog shown (not modally) once its data are in.
    std::unique_ptr<TF_Versement> versement(const QString& fc, const QString& op, int n) {
        auto f = std::make_unique<TF_Versement>();
        f->F_C = fc;
        f->Op = op;
        f->Num = n;
        ui::FinishForm(f.get());
        f->show();
        if (!QTest::qWaitForWindowExposed(f.get())) return nullptr;
        TChoixCaisse* ch = FindCashAccountChooser(f.get());
        if (!QTest::qWaitFor(
                [&] {
                    return f->Operation->Active() && !f->Operation->isExecuting() &&
                           f->Fournisseur_Client->Active() && !f->Fournisseur_Client->isExecuting() && ch &&
                           ch->Liste->count() > 0 && !ch->Charge();
                },
                10000))
            return nullptr;
        return f;
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        documents::registerModule();
        QVERIFY(ui::isFormClassRegistered("TF_Versement"));
        QVERIFY(ui::isFormClassRegistered("TF_Versement_Sur_Operation"));
        QVERIFY(data::navigation().appelVersement);
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        c().exec("INSERT INTO utilisateur (utilisateur, admin) VALUES (:u, 0)", {{"u", User}});
        c().exec("INSERT INTO Comptes (Compte1, Type1, Date_creation, Solde_Initial) VALUES "
                 "('BANQUE', 'Banque', '2000-01-01', 0), ('CCP', 'Cheque', '2000-01-01', 0)");
        c().exec(
            "INSERT INTO Fournisseur_Client (F_C, Code, Nom, Code_Relation) VALUES "
            "('C', 1, 'Client test', -1), ('F', 1, 'Fournisseur test', -1), ('C', 2, 'Autre client', -1)");
        c().exec("UPDATE Societe_Parametres SET nombre_jour_modifier = 7");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        QVERIFY(Data1->utilisateur->Locate("utilisateur", {User}));
        Data1->Modifier_Operation_hore_limite = 0;
        Data1->Modifier_Date_Operation = false;
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    void couleurs_data() {
        QTest::addColumn<bool>("surOperation");
        QTest::addColumn<QString>("montant");
        QTest::addColumn<QString>("couleur");
        QTest::newRow("document 0") << true << "0"
                                    << "lime";
        QTest::newRow("document 150 000 000") << true << "150000000"
                                              << "yellow";
        QTest::newRow("document exactly 100 000 000") << true << "100000000"
                                                      << "yellow";
        QTest::newRow("document 2 000 000 000") << true << "2000000000"
                                                << "red";
        QTest::newRow("document negative") << true << "-1"
                                           << "-";
        QTest::newRow("payment 9 999") << false << "9999"
                                       << "lime";
        QTest::newRow("payment exactly 10 000") << false << "10000"
                                                << "yellow";
        QTest::newRow("payment 100 000") << false << "100000"
                                         << "red";
        QTest::newRow("payment beyond 10^12") << false << "1000000000001"
                                              << "-";
        QTest::newRow("payment negative") << false << "-5"
                                          << "-";
    }
    void couleurs() {
        QFETCH(bool, surOperation);
        QFETCH(QString, montant);
        QFETCH(QString, couleur);
        const Money m = Money::parse(montant);
        QCOMPARE(couleurNom(surOperation ? TVersement_Regles::CouleurSurOperation(m)
                                         : TVersement_Regles::CouleurVersement(m)),
                 couleur);
    }

    // A = 1000, totals 300 (sale) and 400 (purchase), R = 20, V = 100; with tax, T(x) = 1.19 x.
    void nouveauSolde_data() {
        QTest::addColumn<QString>("fc");
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("ttc");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("client invoice") << "C"
                                        << "F" << false << "1180.00";
        QTest::newRow("client return") << "C"
                                       << "A" << false << "820.00";
        QTest::newRow("supplier invoice") << "F"
                                          << "F" << false << "1280.00";
        QTest::newRow("supplier return") << "F"
                                         << "A" << false << "720.00";
        QTest::newRow("client invoice with tax") << "C"
                                                 << "F" << true << "1233.20";
        QTest::newRow("supplier return with tax") << "F"
                                                  << "A" << true << "647.80";
        QTest::newRow("order: no balance") << "C"
                                           << "C" << false << "-";
    }
    void nouveauSolde() {
        QFETCH(QString, fc);
        QFETCH(QString, op);
        QFETCH(bool, ttc);
        QFETCH(QString, attendu);
        const auto t = [](Money x) { return Money::fromDouble(x.toDouble() * 1.19); };
        const std::optional<Money> s = TVersement_Regles::NouveauSoldeSurOperation(
            fc, op, ttc, Money::fromInt(1000), Money::fromInt(300), Money::fromInt(400), Money::fromInt(20),
            Money::fromInt(100), t);
        QCOMPARE(s ? s->toString(2) : QStringLiteral("-"), attendu);
        // The example of a client return without tax: 1000 - 300 + 0 + 0.
        QCOMPARE(TVersement_Regles::NouveauSoldeSurOperation(
                     "C", "A", false, Money::fromInt(1000), Money::fromInt(300), Money(), Money(), Money(), t)
                     ->toString(2),
                 QStringLiteral("700.00"));
    }

    // The chooser of a document: CAISSE by default, never STOCKS; a choice writes the
    // account and, for an invoice, the mode of its type; a validated invoice refuses.
    void choixCaisse_data() {
        QTest::addColumn<QString>("fc");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("valide");
        QTest::addColumn<QString>("choix");
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("refus");
        QTest::newRow("sale, bank type -> Virement") << "C"
                                                     << "F" << 0 << "BANQUE"
                                                     << "BANQUE"
                                                     << "Virement" << false;
        QTest::newRow("purchase, cheque type") << "F"
                                               << "F" << 0 << "CCP"
                                               << "CCP"
                                               << "Cheque" << false;
        QTest::newRow("sale back to CAISSE -> Espece") << "C"
                                                       << "F" << 0 << "CAISSE"
                                                       << "CAISSE"
                                                       << "Espece" << false;
        QTest::newRow("return: account only") << "C"
                                              << "A" << 0 << "BANQUE"
                                              << "BANQUE"
                                              << "Espece" << false;
        QTest::newRow("validated payment: account only") << "C"
                                                         << "V" << 1 << "CCP"
                                                         << "CCP"
                                                         << "Espece" << false;
        QTest::newRow("validated sale refused") << "C"
                                                << "F" << 1 << "BANQUE"
                                                << "CAISSE"
                                                << "Espece" << true;
    }
    void choixCaisse() {
        QFETCH(QString, fc);
        QFETCH(QString, op);
        QFETCH(int, valide);
        QFETCH(QString, choix);
        QFETCH(QString, compte);
        QFETCH(QString, mode);
        QFETCH(bool, refus);
        const int n = document(fc, op, valide);
        if (choix == QLatin1String("CAISSE"))
            c().exec("UPDATE Operation SET Compte1 = 'BANQUE', Mode_Reglement = 'Virement' WHERE F_C = :f "
                     "AND Op = :o "
                     "AND Num = :n",
                     {{"f", fc}, {"o", op}, {"n", n}});
        else
            c().exec("UPDATE Operation SET Compte1 = NULL WHERE F_C = :f AND Op = :o AND Num = :n",
                     {{"f", fc}, {"o", op}, {"n", n}});
        auto ds = documentsDe(fc, op, n);
        QWidget owner;
        owner.resize(400, 100);
        TChoixCaisse* ch = CreateCashAccountChooser(&owner, &owner, ds.get(), 0, 0, 200, false);
        QCOMPARE(FindCashAccountChooser(&owner), ch);
        QCOMPARE(ch->objectName(), QStringLiteral("Choix_Caisse"));
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QTRY_VERIFY(ch->Liste->count() > 0 && !ch->Charge());
        QVERIFY(ch->Liste->isVisible());
        QCOMPARE(ch->Liste->itemText(0), QStringLiteral("CAISSE"));
        QVERIFY(ch->Liste->findText("BANQUE") >= 0);
        QCOMPARE(ch->Liste->findText("STOCKS"), -1);
        QCOMPARE(ch->Liste->currentText(),
                 choix == QLatin1String("CAISSE") ? QStringLiteral("BANQUE") : QStringLiteral("CAISSE"));
        test::BoxWatcher boxes;
        QVERIFY(choisir(ch->Liste, choix));
        if (refus) {
            QTRY_COMPARE(boxes.count, 1);
            QCOMPARE(boxes.text, TChoixCaisse_Regles::MessageValidee());
            QTRY_COMPARE(ch->Liste->currentText(), QStringLiteral("CAISSE"));
        }
        QCOMPARE(champ(fc, op, n, "coalesce(Compte1, 'CAISSE')::text").toString(), compte);
        QCOMPARE(champ(fc, op, n, "Mode_Reglement::text").toString(), mode);
        QCOMPARE(ds->FieldByName("Mode_Reglement")->AsString(), mode);
        QCOMPARE(boxes.count, refus ? 1 : 0);
    }

    // Hidden on an order and while the connection is closed.
    void choixCaisseCache() {
        const int n = document("C", "C", 0);
        auto ds = documentsDe("C", "C", n);
        QWidget owner;
        TChoixCaisse* ch = CreateCashAccountChooser(&owner, &owner, ds.get(), 0, 0, 200, false);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QVERIFY(!ch->Liste->isVisible());
        QVERIFY(!ch->Etiquette->isVisible());
        QVERIFY(TChoixCaisse_Regles::Visible("C|V|3"));
        QVERIFY(!TChoixCaisse_Regles::Visible("C|F"));
    }

    // Two saves within one second give two history rows a second apart; a save
    // that fails leaves neither the amount nor a history row.
    void historiqueEtTransaction() {
        const int n = document("C", "F", 1);
        TVersement_Regles::EnregistrerSurOperation(Data1->C1, "C", "F", n, "BANQUE", Money::fromInt(100),
                                                   Money(), Money(), Money(), User, "  .00 ------> 100");
        TVersement_Regles::EnregistrerSurOperation(Data1->C1, "C", "F", n, {}, Money::fromInt(150), Money(),
                                                   Money::fromInt(100), Money(), User,
                                                   "  100.00 ------> 150");
        QCOMPARE(historique("C", "F", n), 2);
        QCOMPARE(c().scalar("SELECT extract(epoch FROM max(date_modification) - min(date_modification))::int "
                            "FROM Operation_Modification WHERE F_C = 'C' AND Op = 'F' AND Num = :n "
                            "AND modification = 'Modifier Versement'",
                            {{"n", n}})
                     .toInt(),
                 1);
        QCOMPARE(champ("C", "F", n, "Versement::numeric(19,2)::text").toString(), QStringLiteral("150.00"));
        QCOMPARE(champ("C", "F", n, "Compte1::text").toString(), QStringLiteral("BANQUE"));
        QCOMPARE(champ("C", "F", n, "Mode_Reglement::text").toString(), QStringLiteral("Virement"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, TVersement_Regles::EnregistrerSurOperation(
                                                  Data1->C1, "C", "F", n, "INCONNU", Money::fromInt(999),
                                                  Money(), Money::fromInt(150), Money(), User, "x"));
        QCOMPARE(champ("C", "F", n, "Versement::numeric(19,2)::text").toString(), QStringLiteral("150.00"));
        QCOMPARE(historique("C", "F", n), 2);
    }

    // Two workstations saving the same document's payment at the same second: the
    // second waits for the first and takes the next second, so both rows stay.
    void historiqueDeuxPostes() {
        const int n = document("C", "F", 1);
        db::Connection& a = c();
        a.begin();
        a.exec("SELECT P_Versement_Operation('C', 'F', :n, NULL, 10, 0, 0, 0, 'A', 'a')", {{"n", n}});
        QString erreur;
        std::thread b([&] {
            try {
                db::Connection c2;
                c2.open(m_db->params());
                db::runTransaction(c2, [&] {
                    // Read after the first: it saw 10.
                    c2.exec("SELECT P_Versement_Operation('C', 'F', :n, NULL, 20, 0, 10, 0, 'B', 'b')",
                            {{"n", n}});
                });
            } catch (const std::exception& e) {
                erreur = QString::fromUtf8(e.what());
            }
        });
        db::Connection obs;
        obs.open(m_db->params());
        const bool attend = QTest::qWaitFor(
            [&] {
                return obs.scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                  "AND wait_event_type = 'Lock'")
                           .toInt() > 0;
            },
            20000);
        a.commit();
        b.join();
        QVERIFY(attend);
        QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
        QCOMPARE(historique("C", "F", n), 2);
        QCOMPARE(
            c().scalar("SELECT count(DISTINCT date_modification) FROM Operation_Modification WHERE F_C = 'C' "
                       "AND Op = 'F' AND Num = :n AND modification = 'Modifier Versement'",
                       {{"n", n}})
                .toInt(),
            2);
        QCOMPARE(champ("C", "F", n, "Versement::numeric(19,2)::text").toString(), QStringLiteral("20.00"));
    }

    // A sale paid 1000 into BANQUE through the payment dialog: the account, the mode
    // and the history row; BANQUE rises by 1000, CAISSE stays; a purchase paid 300
    // from BANQUE leaves it at +700.
    void versementSurOperation() {
        const int n = document("C", "F", 1);
        c().exec("UPDATE Operation SET Net_a_payer = 1500, Total_Vente = 1500 WHERE F_C = 'C' AND Op = 'F' "
                 "AND Num = :n",
                 {{"n", n}});
        const QString caisse = solde("CAISSE"), banque = solde("BANQUE");
        auto ds = documentsDe("C", "F", n);
        TF_Versement_Sur_Operation f;
        f.D = ds.get();
        ui::FinishForm(&f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        TChoixCaisse* ch = FindCashAccountChooser(&f);
        QVERIFY(ch && ch->Differe());
        QTRY_VERIFY(f.Operation->Active() && !f.Operation->isExecuting() && ch->Liste->count() > 0 &&
                    !ch->Charge());
        QCOMPARE(f.Net_a_payer->text(), QStringLiteral("1500.00"));
        QVERIFY(!f.B_Sauvgarder->isEnabled());
        QVERIFY(choisir(ch->Liste, "BANQUE"));
        // Deferred: nothing is written before "Valider".
        QVERIFY(champ("C", "F", n, "Compte1").isNull() ||
                champ("C", "F", n, "Compte1::text").toString() == QLatin1String("CAISSE"));
        taper(f.Versement1, "150000000");
        QVERIFY(f.B_Sauvgarder->isEnabled());
        QCOMPARE(f.Versement1->palette().color(QPalette::Base), QColor(Qt::yellow));
        taper(f.Versement1, "1000");
        QCOMPARE(
            f.Nouveau_Solde2->text(),
            (Money::parse(f.Ancien_Solde->text()) + Money::fromInt(1500) - Money::fromInt(1000)).toString(2));
        QTest::mouseClick(f.B_Sauvgarder, Qt::LeftButton);
        QTRY_VERIFY(!f.Operation->isExecuting());
        QCOMPARE(champ("C", "F", n, "Versement::numeric(19,2)::text").toString(), QStringLiteral("1000.00"));
        QCOMPARE(champ("C", "F", n, "Compte1::text").toString(), QStringLiteral("BANQUE"));
        QCOMPARE(champ("C", "F", n, "Mode_Reglement::text").toString(), QStringLiteral("Virement"));
        QCOMPARE(
            c().scalar(
                   "SELECT observation FROM Operation_Modification WHERE F_C = 'C' AND Op = 'F' AND Num = :n "
                   "AND modification = 'Modifier Versement'",
                   {{"n", n}})
                .toString()
                .simplified(),
            QStringLiteral(".00 ------> 1000"));
        QCOMPARE(solde("BANQUE"), (Money::parse(banque) + Money::fromInt(1000)).toString(2));
        QCOMPARE(solde("CAISSE"), caisse);
        QCOMPARE(c().scalar("SELECT De || '>' || Vers || '>' || Origine FROM V_Compte_Mouvement "
                            "WHERE Compte = 'BANQUE' AND Montant = 1000")
                     .toString(),
                 QStringLiteral("Client test>BANQUE>Vente"));
        test::screenshot(&f, "TF_Versement_Sur_Operation_FR");
        ui::ChangeLanguage("AR");
        {
            TF_Versement_Sur_Operation ar;
            ar.D = ds.get();
            ui::FinishForm(&ar);
            ar.show();
            QVERIFY(QTest::qWaitForWindowExposed(&ar));
            QTRY_VERIFY(ar.Operation->Active() && !ar.Operation->isExecuting());
            QTRY_COMPARE(ar.Versement1->text(), QStringLiteral("1000.00"));
            QCOMPARE(ar.layoutDirection(), Qt::RightToLeft);
            test::screenshot(&ar, "TF_Versement_Sur_Operation_AR");
            ar.hide();
        }
        ui::ChangeLanguage("FR");
        const int p = document("F", "F", 0);
        c().exec("UPDATE Operation SET Compte1 = 'BANQUE', Versement = 300, Valide = 1 WHERE F_C = 'F' AND "
                 "Op = 'F' "
                 "AND Num = :n",
                 {{"n", p}});
        QCOMPARE(solde("BANQUE"), (Money::parse(banque) + Money::fromInt(700)).toString(2));
        QCOMPARE(c().scalar("SELECT De FROM V_Compte_Mouvement WHERE Origine = 'Achat' AND Montant = -300")
                     .toString(),
                 QStringLiteral("BANQUE"));
        QTest::mouseClick(f.Fermer, Qt::LeftButton);
        QVERIFY(!f.isVisible());
    }

    // A stand-alone payment typed, saved with its history row, the partner locked.
    void versementEnregistre() {
        int n = 0;
        Data1->Cree_Operation(false, "C", "V", n);
        auto f = versement("C", "V", n);
        QVERIFY(f);
        QCOMPARE(f->L_Caption->text(), QStringLiteral("Versement Client"));
        QVERIFY(f->P1->isEnabled());
        QVERIFY(f->Nom1->hasFocus());
        // The partners come by name: "Autre client" first.
        f->Nom1->setFocus();
        QTest::keyClick(f->Nom1, Qt::Key_Down);
        QCOMPARE(f->Nom1->currentText(), QStringLiteral("2  Autre client"));
        QTRY_COMPARE(champ("C", "V", n, "Code").toInt(), 2);
        QVERIFY(!f->P1->isEnabled());
        QTRY_VERIFY(f->Operation->Active() && !f->Operation->isExecuting());
        taper(f->Versement1, "1000");
        QCOMPARE(f->Nouveau_Solde2->text(),
                 (Money::parse(f->Ancien_Solde->text()) - Money::fromInt(1000)).toString(2));
        QVERIFY(f->B_Sauvgarder->isEnabled());
        TChoixCaisse* ch = FindCashAccountChooser(f.get());
        QVERIFY(ch && !ch->Differe() && ch->Liste->isVisible());
        QVERIFY(choisir(ch->Liste, "BANQUE"));
        QTRY_COMPARE(champ("C", "V", n, "Compte1::text").toString(), QStringLiteral("BANQUE"));
        QTest::mouseClick(f->B_Sauvgarder, Qt::LeftButton);
        QTRY_VERIFY(!f->Operation->isExecuting());
        QCOMPARE(champ("C", "V", n, "Versement::numeric(19,2)::text").toString(), QStringLiteral("1000.00"));
        QCOMPARE(champ("C", "V", n, "utilisateur::text").toString(), User);
        QCOMPARE(historique("C", "V", n), 1);
        QVERIFY(f->Fermer->hasFocus());
        QCOMPARE(
            c().scalar("SELECT De || '>' || Vers FROM V_Compte_Mouvement WHERE Origine = 'Versement client'")
                .toString(),
            QStringLiteral("Autre client>BANQUE"));
        test::screenshot(f.get(), "TF_Versement_FR");
        ui::ChangeLanguage("AR");
        {
            auto ar = versement("C", "V", n);
            QVERIFY(ar);
            QCOMPARE(ar->layoutDirection(), Qt::RightToLeft);
            QCOMPARE(ar->Versement1->text(), QStringLiteral("1000.00"));
            test::screenshot(ar.get(), "TF_Versement_AR");
            ar->hide();
        }
        ui::ChangeLanguage("FR");
        QTest::mouseClick(f->Fermer, Qt::LeftButton);
        QCOMPARE(champ("C", "V", n, "count(*)").toInt(), 1); // a paid payment stays
    }

    // "Fermer" discards a new payment of 0 and 0, keeps one with a discount, and never
    // removes an old validated payment that opened read-only.
    void fermer_data() {
        QTest::addColumn<QString>("remise");
        QTest::addColumn<int>("joursAvant");
        QTest::addColumn<bool>("droit");
        QTest::addColumn<bool>("lectureSeule");
        QTest::addColumn<bool>("garde");
        QTest::newRow("new, empty") << "0" << 0 << false << false << false;
        QTest::newRow("new, discount 5") << "5" << 0 << false << false << true;
        QTest::newRow("10 days old, limit 7") << "0" << 10 << false << true << true;
        QTest::newRow("10 days old, with the right") << "0" << 10 << true << false << false;
    }
    void fermer() {
        QFETCH(QString, remise);
        QFETCH(int, joursAvant);
        QFETCH(bool, droit);
        QFETCH(bool, lectureSeule);
        QFETCH(bool, garde);
        int n = 0;
        Data1->Cree_Operation(false, "C", "V", n);
        c().exec("UPDATE Operation SET Code = 1, Remise = :r::numeric, Date_Op = localtimestamp - "
                 "make_interval(days => :j) "
                 "WHERE F_C = 'C' AND Op = 'V' AND Num = :n",
                 {{"r", remise}, {"j", joursAvant}, {"n", n}});
        Data1->Modifier_Operation_hore_limite = droit ? 1 : 0;
        auto f = versement("C", "V", n);
        QVERIFY(f);
        QCOMPARE(f->horsLimite(), lectureSeule);
        QCOMPARE(f->P2->isEnabled(), !lectureSeule);
        QCOMPARE(f->Panel1->isEnabled(), !lectureSeule);
        QTest::keyClick(f.get(), Qt::Key_Escape);
        QVERIFY(!f->isVisible());
        QCOMPARE(champ("C", "V", n, "count(*)").toInt(), garde ? 1 : 0);
    }

    // "Supprimer": refused past the day limit; No keeps the payment and focuses
    // "Fermer"; Yes removes it.
    void supprimer_data() {
        QTest::addColumn<int>("joursAvant");
        QTest::addColumn<bool>("oui");
        QTest::addColumn<bool>("garde");
        QTest::newRow("answered No") << 0 << false << true;
        QTest::newRow("answered Yes") << 0 << true << false;
        QTest::newRow("past the limit") << 10 << true << true;
    }
    void supprimer() {
        QFETCH(int, joursAvant);
        QFETCH(bool, oui);
        QFETCH(bool, garde);
        int n = 0;
        Data1->Cree_Operation(false, "C", "V", n);
        c().exec("UPDATE Operation SET Code = 1, Versement = 40, Date_Op = localtimestamp - "
                 "make_interval(days => :j) "
                 "WHERE F_C = 'C' AND Op = 'V' AND Num = :n",
                 {{"j", joursAvant}, {"n", n}});
        auto f = versement("C", "V", n);
        QVERIFY(f);
        test::BoxWatcher boxes;
        if (joursAvant == 0) repondreConfirmation(oui);
        f->B_SupprimerClick();
        if (joursAvant > 0) {
            QTRY_COMPARE(boxes.count, 1);
            QCOMPARE(boxes.text, TVersement_Regles::MessageHorsLimite());
        } else if (oui) {
            QTRY_COMPARE(boxes.count, 1);
            QCOMPARE(boxes.text, QString::fromUtf8("Suppression Terminé."));
            QVERIFY(!f->isVisible());
        } else {
            QCOMPARE(f->focusWidget(), f->Fermer);
            QVERIFY(f->P1->isVisible());
        }
        QCOMPARE(champ("C", "V", n, "count(*)").toInt(), garde ? 1 : 0);
    }
    // Workstations taking a payment of 100 on one document at the same moment, each
    // from the amount it read (all read before any writes): a refused one reads again
    // and pays again, so every payment is in the total with its history row.
    void payeursSimultanes_data() {
        QTest::addColumn<int>("payeurs");
        QTest::newRow("2 workstations") << 2;
        QTest::newRow("8 workstations") << 8;
    }
    void payeursSimultanes() {
        QFETCH(int, payeurs);
        const int n = document("C", "F", 1);
        std::latch lus(payeurs);
        std::atomic<int> refus{0};
        std::mutex garde;
        QStringList erreurs;
        std::vector<std::thread> postes;
        for (int i = 0; i < payeurs; ++i)
            postes.emplace_back([&, i] {
                try {
                    db::Connection poste;
                    poste.open(m_db->params());
                    for (int essai = 0; essai < 100; ++essai) {
                        const db::Result r = poste.exec("SELECT Versement, Remise FROM Operation WHERE F_C = "
                                                        "'C' AND Op = 'F' AND Num = :n",
                                                        {{"n", n}});
                        const Money v = Money::fromVariant(r.value(0, 0)),
                                    rem = Money::fromVariant(r.value(0, 1));
                        if (essai == 0) lus.arrive_and_wait();
                        const Money nouveau = v + Money::fromInt(100);
                        try {
                            TVersement_Regles::EnregistrerSurOperation(
                                poste, "C", "F", n, {}, nouveau, rem, v, rem,
                                QStringLiteral("POSTE%1").arg(i),
                                HistoriqueObservation(v, nouveau.toString(2), 2));
                            return;
                        } catch (const db::DbError& e) {
                            if (e.number() != NumeroModifieAilleurs) throw;
                            ++refus;
                        }
                    }
                    const std::lock_guard l(garde);
                    erreurs << QStringLiteral("poste %1 : toujours refusé").arg(i);
                } catch (const std::exception& e) {
                    const std::lock_guard l(garde);
                    erreurs << QString::fromUtf8(e.what());
                }
            });
        for (std::thread& t : postes)
            t.join();
        QVERIFY2(erreurs.isEmpty(), qPrintable(erreurs.join('\n')));
        QCOMPARE(champ("C", "F", n, "Versement::numeric(19,2)::text").toString(),
                 Money::fromInt(100 * payeurs).toString(2));
        QCOMPARE(historique("C", "F", n), payeurs);
        // All read 0 before the first wrote: every one but the first was refused at least once.
        QVERIFY(refus >= payeurs - 1);
        // Each history row starts from the amount the one before it left.
        const db::Result h = c().exec(
            "SELECT observation FROM Operation_Modification WHERE F_C = 'C' AND Op = 'F' AND Num = :n "
            "AND modification = 'Modifier Versement' ORDER BY date_modification",
            {{"n", n}});
        for (int i = 0; i < h.rowCount(); ++i)
            QCOMPARE(
                h.value(i, 0).toString(),
                HistoriqueObservation(Money::fromInt(100 * i), Money::fromInt(100 * (i + 1)).toString(2), 2));
    }

    // A payment dialog opened before another workstation took 500 on the document, then
    // saved with 300: refused with its message, the 500 stays and shows; saved again from
    // there, 800 with the history "500.00 ------> 800".
    void dialogueOuvertAvantUnAutrePaiement() {
        const int n = document("C", "F", 1);
        c().exec("UPDATE Operation SET Net_a_payer = 2000, Total_Vente = 2000 WHERE F_C = 'C' AND Op = 'F' "
                 "AND Num = :n",
                 {{"n", n}});
        auto ds = documentsDe("C", "F", n);
        TF_Versement_Sur_Operation f;
        f.D = ds.get();
        ui::FinishForm(&f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        TChoixCaisse* ch = FindCashAccountChooser(&f);
        QTRY_VERIFY(f.Operation->Active() && !f.Operation->isExecuting() && ch && ch->Liste->count() > 0 &&
                    !ch->Charge());
        QCOMPARE(f.Versement1->text(), QStringLiteral("0.00"));
        {
            db::Connection autre;
            autre.open(m_db->params());
            TVersement_Regles::EnregistrerSurOperation(autre, "C", "F", n, {}, Money::fromInt(500), Money(),
                                                       Money(), Money(), "AUTRE", "  .00 ------> 500");
        }
        test::BoxWatcher boxes;
        taper(f.Versement1, "300");
        QTest::mouseClick(f.B_Sauvgarder, Qt::LeftButton);
        QTRY_COMPARE(boxes.count, 1);
        QVERIFY2(boxes.text.contains(QString::fromUtf8("modifié sur un autre poste")),
                 qPrintable(boxes.text));
        QVERIFY2(boxes.text.contains("500.00"), qPrintable(boxes.text));
        QCOMPARE(champ("C", "F", n, "Versement::numeric(19,2)::text").toString(), QStringLiteral("500.00"));
        QCOMPARE(historique("C", "F", n), 1);
        QVERIFY(!f.Operation->isEditing());
        QCOMPARE(f.Versement1->text(), QStringLiteral("500.00"));
        taper(f.Versement1, "800");
        QTest::mouseClick(f.B_Sauvgarder, Qt::LeftButton);
        QTRY_COMPARE(historique("C", "F", n), 2);
        QCOMPARE(boxes.count, 1);
        QCOMPARE(champ("C", "F", n, "Versement::numeric(19,2)::text").toString(), QStringLiteral("800.00"));
        QCOMPARE(c().scalar("SELECT observation FROM Operation_Modification WHERE F_C = 'C' AND Op = 'F' "
                            "AND Num = :n AND modification = 'Modifier Versement' AND utilisateur = :u",
                            {{"n", n}, {"u", User}})
                     .toString(),
                 HistoriqueObservation(Money::fromInt(500), "800", 2));
        QTest::mouseClick(f.Fermer, Qt::LeftButton);
    }

    // A stand-alone payment changed on another workstation since the dialog read it.
    void versementModifieAilleurs() {
        int n = 0;
        Data1->Cree_Operation(false, "C", "V", n);
        c().exec("UPDATE Operation SET Code = 1, Versement = 200 WHERE F_C = 'C' AND Op = 'V' AND Num = :n",
                 {{"n", n}});
        auto f = versement("C", "V", n);
        QVERIFY(f);
        QCOMPARE(f->Versement1->text(), QStringLiteral("200.00"));
        c().exec("UPDATE Operation SET Versement = 700 WHERE F_C = 'C' AND Op = 'V' AND Num = :n",
                 {{"n", n}});
        test::BoxWatcher boxes;
        taper(f->Versement1, "300");
        QTest::mouseClick(f->B_Sauvgarder, Qt::LeftButton);
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, MessageModifieAilleurs());
        QCOMPARE(champ("C", "V", n, "Versement::numeric(19,2)::text").toString(), QStringLiteral("700.00"));
        QCOMPARE(historique("C", "V", n), 0);
        QTRY_COMPARE(f->Versement1->text(), QStringLiteral("700.00"));
        QTest::mouseClick(f->Fermer, Qt::LeftButton);
        QCOMPARE(champ("C", "V", n, "count(*)").toInt(), 1);
    }

    // A text that is not an amount, in either dialog, is refused with its message and
    // nothing is written: the paid 500 stays, no history row.
    void montantRefuse_data() {
        QTest::addColumn<bool>("surOperation");
        QTest::addColumn<QString>("texte");
        for (const bool sur : {true, false})
            for (const QString& t :
                 {QStringLiteral("1,234.50"), QStringLiteral("1e3"), QString::fromUtf8("\uFF15\uFF10\uFF10"),
                  QStringLiteral("922337203685477.5808")})
                QTest::newRow(
                    qPrintable((sur ? QStringLiteral("document, ") : QStringLiteral("payment, ")) + t))
                    << sur << t;
    }
    void montantRefuse() {
        QFETCH(bool, surOperation);
        QFETCH(QString, texte);
        const QString op = surOperation ? QStringLiteral("F") : QStringLiteral("V");
        int n = 0;
        if (surOperation) {
            n = document("C", "F", 1);
        } else {
            Data1->Cree_Operation(false, "C", "V", n);
        }
        c().exec("UPDATE Operation SET Code = 1, Versement = 500 WHERE F_C = 'C' AND Op = :o AND Num = :n",
                 {{"o", op}, {"n", n}});
        auto ds = documentsDe("C", op, n);
        std::unique_ptr<QDialog> dialogue;
        QLineEdit* boite = nullptr;
        QPushButton* valider = nullptr;
        if (surOperation) {
            auto f = std::make_unique<TF_Versement_Sur_Operation>();
            f->D = ds.get();
            ui::FinishForm(f.get());
            f->show();
            QVERIFY(QTest::qWaitForWindowExposed(f.get()));
            TChoixCaisse* ch = FindCashAccountChooser(f.get());
            QTRY_VERIFY(f->Operation->Active() && !f->Operation->isExecuting() && ch &&
                        ch->Liste->count() > 0 && !ch->Charge());
            boite = f->Versement1;
            valider = f->B_Sauvgarder;
            dialogue = std::move(f);
        } else {
            auto f = versement("C", "V", n);
            QVERIFY(f);
            boite = f->Versement1;
            valider = f->B_Sauvgarder;
            dialogue = std::move(f);
        }
        QCOMPARE(boite->text(), QStringLiteral("500.00"));
        test::BoxWatcher boxes;
        taper(boite, texte);
        QCOMPARE(boite->text(), texte);
        QTest::mouseClick(valider, Qt::LeftButton);
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, MessageMontantInvalide(texte));
        QCOMPARE(champ("C", op, n, "Versement::numeric(19,2)::text").toString(), QStringLiteral("500.00"));
        QCOMPARE(historique("C", op, n), 0);
        QCOMPARE(boite->text(), texte); // left for the user to put right
        dialogue->reject();
        QCOMPARE(champ("C", op, n, "Versement::numeric(19,2)::text").toString(), QStringLiteral("500.00"));
    }
};

KORVEL_TEST_MAIN(TestVersement)
#include "tst_versement.moc"
