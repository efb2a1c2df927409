// The company's settings read through their typed accessors, the server's settings
// function, and the settings read again by another workstation's change.
#include "data/U_DATA_EV.h"
#include "data/U_Data1.h"
#include "data/U_Parametres_Relecture.h"
#include "data/U_Parametres_Societe.h"
#include "platform/os/CommandLine.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <functional>

using namespace korvel;
using namespace korvel::data;
using korvel::test::TestDb;

namespace {

using Lecture = std::function<QString(const TParametres_Societe&)>;

// A screen that notes the company's rate when it hears of the settings.
class EcranTaux : public QObject, public IRefreshable {
public:
    void RefreshFor(const QString& t) override {
        if (t.compare("Societe_Parametres", Qt::CaseInsensitive) == 0)
            vus << Parametres().Taxe_Tva().toString(2);
    }
    QStringList vus;
};

QString oui(bool b) {
    return b ? "1" : "0";
}

} // namespace

Q_DECLARE_METATYPE(Lecture)

class TstParametresSociete : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        test::useClusterForProgramLogin();
        os::setArgumentsForTest({"-selftest"}); // no maintenance worker while testing
    }

    void accessorsReadTheRow_data() {
        QTest::addColumn<QString>("assignation");
        QTest::addColumn<Lecture>("lecture");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("rate") << "Taxe_Tva = 19.5" << Lecture([](const TParametres_Societe& p) {
            return p.Taxe_Tva().toString(2);
        }) << "19.50";
        QTest::newRow("method, lots")
            << "Methode_Prix_Achat = 'lot'" << Lecture([](const TParametres_Societe& p) {
                   return p.Methode_Prix_Achat() + oui(p.Mode_Lots());
               })
            << "lot1";
        QTest::newRow("levels kept within ten")
            << "Nombre_Prix = 14"
            << Lecture([](const TParametres_Societe& p) { return QString::number(p.Nombre_Prix()); }) << "10";
        QTest::newRow("label trimmed, blank label named")
            << "Libelle_Prix_03 = '  Gros ', Libelle_Prix_04 = '  '"
            << Lecture(
                   [](const TParametres_Societe& p) { return p.Libelle_Prix(3) + "|" + p.Libelle_Prix(4); })
            << "Gros|Prix_04";
        QTest::newRow("row limit") << "TOP_Ligne = 250" << Lecture([](const TParametres_Societe& p) {
            return QString::number(p.TOP_Ligne().value_or(-1));
        }) << "250";
        QTest::newRow("row limit unset") << "TOP_Ligne = NULL" << Lecture([](const TParametres_Societe& p) {
            return QString::number(p.TOP_Ligne().value_or(-1));
        }) << "-1";
        QTest::newRow("yes/no settings")
            << "SOLDE_TTC = 1, PRIX_VENTE_PAR_LOT = 0, Saisie_Rapide = 1, Menu_Fixe = 2"
            << Lecture([](const TParametres_Societe& p) {
                   return oui(p.SOLDE_TTC()) + oui(p.PRIX_VENTE_PAR_LOT()) + oui(p.Saisie_Rapide()) +
                          oui(p.Menu_Fixe());
               })
            << "1010";
        QTest::newRow("days") << "nombre_jour_modifier = 16, Nbr_Jours_Credit = 30, Limite_Avoir = 7"
                              << Lecture([](const TParametres_Societe& p) {
                                     return QString("%1/%2/%3")
                                         .arg(p.nombre_jour_modifier())
                                         .arg(p.Nbr_Jours_Credit())
                                         .arg(p.Limite_Avoir());
                                 })
                              << "16/30/7";
        QTest::newRow("second mail account")
            << "gmail_user = 'a@x.dz', gmail_user_2 = 'b@x.dz', Port_Email_2 = 465"
            << Lecture([](const TParametres_Societe& p) {
                   return p.gmail_user(1) + " " + p.gmail_user(2) + " " + p.port_email(2);
               })
            << "a@x.dz b@x.dz 465";
    }
    void accessorsReadTheRow() {
        QFETCH(QString, assignation);
        QFETCH(Lecture, lecture);
        QFETCH(QString, attendu);
        TestDb db(test::schemaTemplate());
        // The column names are the test's own, never user input.
        db.conn().exec("UPDATE Societe_Parametres SET " + assignation);
        TData1 d;
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        QVERIFY(Parametres().Lu());
        QCOMPARE(lecture(Parametres()), attendu);
    }

    // Without the row every accessor gives its default, never an error.
    void defaultsWithoutTheRow() {
        TestDb db(test::schemaTemplate());
        db::Dataset vide;
        vide.setConnection(&db.conn());
        vide.setSQL("SELECT * FROM Societe_Parametres WHERE false");
        vide.Open();
        for (const TParametres_Societe& p : {TParametres_Societe(nullptr), TParametres_Societe(&vide)}) {
            QVERIFY(!p.Lu());
            QCOMPARE(p.Nombre_Prix(), 1);
            QCOMPARE(p.Libelle_Prix(3), QString("Prix_03"));
            QVERIFY(p.Taxe_Tva().isZero());
            QVERIFY(!p.TOP_Ligne());
            QVERIFY(!p.SOLDE_TTC() && !p.Mode_Lots());
            QCOMPARE(p.Methode_Prix_Achat(), QString());
        }
    }

    // The server's statements read the same row through one function, one row at most.
    void serverFunctionGivesTheRow() {
        TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec("UPDATE Societe_Parametres SET Taxe_Tva = 9, Reduction_Fact_Route = 80");
        const db::Result r = c.exec("SELECT count(*), max(Taxe_Tva), max(Reduction_Fact_Route) FROM "
                                    "F_Societe_Parametres()");
        QCOMPARE(r.value(0, 0).toInt(), 1);
        QCOMPARE(Money::fromVariant(r.value(0, 1)), Money::fromInt(9));
        QCOMPARE(Money::fromVariant(r.value(0, 2)), Money::fromInt(80));
        c.exec("INSERT INTO Societe_Parametres (Societe, Taxe_Tva) SELECT Societe || ' bis', 19 FROM "
               "Societe_Parametres");
        QCOMPARE(c.scalar("SELECT count(*) FROM F_Societe_Parametres()").toInt(), 1);
        c.exec("DELETE FROM Societe_Parametres");
        QCOMPARE(c.scalar("SELECT count(*) FROM F_Societe_Parametres()").toInt(), 0);
    }

    // Another workstation saves a new rate: the settings are read again before any
    // screen hears of the change, and a row the settings window is editing stays as it is.
    void noticeRereadsTheSettings() {
        TestDb db(test::schemaTemplate());
        db.conn().exec("UPDATE Societe_Parametres SET Taxe_Tva = 19");
        TData1 d;
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        QCOMPARE(Parametres().Taxe_Tva(), Money::fromInt(19));
        TScreenList ecrans; // in the shell's order: the settings first
        EcranTaux ecran;
        ecrans.add(Relecture_Parametres());
        ecrans.add(&ecran);
        TDATA_EV ev(d.C1, ecrans);
        db.conn().exec("UPDATE Societe_Parametres SET Taxe_Tva = 9");
        QTRY_COMPARE_WITH_TIMEOUT(ecran.vus.size(), 1, 10000);
        QCOMPARE(ecran.vus, QStringList{"9.00"});
        QCOMPARE(Parametres().Taxe_Tva(), Money::fromInt(9));

        d.Societe_Parametres->Edit();
        d.Societe_Parametres->FieldByName("Taxe_Tva")->setValue(QVariant::fromValue(Money::fromInt(5)));
        db.conn().exec("UPDATE Societe_Parametres SET Taxe_Tva = 7");
        QTRY_COMPARE_WITH_TIMEOUT(ecran.vus.size(), 2, 10000);
        QCOMPARE(ecran.vus.last(), QString("5.00"));
        QVERIFY(d.Societe_Parametres->isEditing());
        d.Societe_Parametres->Cancel();
    }
};

KORVEL_TEST_MAIN(TstParametresSociete)
#include "tst_parametres_societe.moc"
