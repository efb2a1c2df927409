// Validating and taking back a document through the editor's session, against the
// real server: the checks and their messages, partial acceptance, the history row
// of each toggle, the costing of returns, and two workstations on the last units
// of one lot.
#include "documents/DocumentSession.h"
#include "documents/DocumentSession_Verification.h"
#include "documents/ValidationDocument.h"
#include "platform/db/DbError.h"
#include "tests/data/sql/DocFixture.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <atomic>
#include <barrier>
#include <thread>

using namespace korvel;
using namespace korvel::documents;
using korvel::test::DocFixture;
using korvel::test::Line;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The screen's side, noted.
class Dialogue : public IValidationDialogue {
public:
    explicit Dialogue(TDocumentSession& s) : m_s(s) {}
    void PosterEditions() override {
        ++postes;
        m_s.PosterLigne(TSourceLigne::Saisie);
        if (m_s.Operation()->isEditing()) m_s.Operation()->Post();
    }
    bool Question(const QString& t) override {
        questions << t;
        return oui;
    }
    void Message(const QString& t) override { messages << t; }
    void Erreur(const QString& t) override { erreurs << t; }
    void Focaliser(VFocus f, const QString& ref) override {
        focus = f;
        focusRef = ref;
    }
    bool Observation(QString& t) override {
        ++observations;
        t = observation;
        return true;
    }
    void LignesNonValidees(const QString& f, const QString& o, int n) override {
        nonValidees << QStringLiteral("%1%2%3").arg(f, o).arg(n);
    }
    void Apres(bool prisRetour, VFocus f) override {
        apresRetour = prisRetour;
        apres = f;
    }
    bool oui = true;
    int postes = 0, observations = 0;
    QString observation;
    QStringList questions, messages, erreurs, nonValidees;
    VFocus focus = VFocus::Aucun, apres = VFocus::Aucun;
    QString focusRef;
    bool apresRetour = false;

private:
    TDocumentSession& m_s;
};

// One editor's document: the session, its line check and its validation.
struct Editeur {
    Editeur(db::Connection& c, TOpMode mode, int num, TDroitsValidation droits = {true, false, "VENDEUR"})
        : session(c, mode, false), verif(session), ui(session) {
        session.setVerification(&verif);
        session.Ouvrir(num);
        validation = std::make_unique<TValidationDocument>(session, ui, std::move(droits));
    }
    TResultatValidation valider() { return validation->ValiderClick(); }
    TDocumentSession session;
    TVerificationLignes verif;
    Dialogue ui;
    std::unique_ptr<TValidationDocument> validation;
};

// "A1=5,A2=1": references and quantities of the lines.
QList<Line> lignes(const QString& refsQtes, int nav = 0) {
    QList<Line> out;
    for (const QString& part : refsQtes.split(',', Qt::SkipEmptyParts)) {
        const QStringList kv = part.split('=');
        Line l{kv.value(0), kv.value(1), "5", "9"};
        l.nav = nav;
        out << l;
    }
    return out;
}

void donnees(db::Connection& c) {
    c.execSimple(QStringLiteral(
        "INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 1, 'Client Un'), ('F', 1, 'Grossiste');"
        "INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) VALUES ('A1', 'A1', 10, 5), ('A2', 'A2', "
        "10, 5), "
        "('A3', 'A3', 0, 5), ('A4', 'A4', 0, 5);"));
}

int historique(db::Connection& c, const QString& fc, const QString& op, int num, const QString& m) {
    return c
        .scalar(QStringLiteral("SELECT count(*) FROM Operation_Modification WHERE F_C = :f AND Op = :o AND "
                               "Num = :n AND modification = :m"),
                {{"f", fc}, {"o", op}, {"n", num}, {"m", m}})
        .toInt();
}

} // namespace

Q_DECLARE_METATYPE(korvel::documents::VFocus)

class TestValidationDocument : public QObject {
    Q_OBJECT
private slots:
    void messages_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("source"); // a validated purchase the return lines come from
        QTest::addColumn<bool>("validated");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("horsLimite");
        QTest::addColumn<bool>("droit");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("after");
        const QString zero =
            "Des lignes ont une quantité nulle (ex. A2)." + CRLF + "Les supprimer et valider ?";
        const QString refus = "Validation refusée : quantité nulle ou négative sur l'article ";
        QTest::newRow("zero line, yes")
            << "CF"
            << "A1=2,A2=0"
            << "" << false << "" << true << false << true << zero << QStringList() << 1;
        QTest::newRow("zero line, no")
            << "CF"
            << "A1=2,A2=0"
            << "" << false << "" << false << false << true << zero << QStringList{refus + "A2"} << 0;
        // The schema keeps negative quantities out; a database of an older release may hold one.
        QTest::newRow("negative line, no question")
            << "CF"
            << "A1=2,A2=1,A3=0"
            << "" << false
            << "ALTER TABLE Operation_Lig DROP CONSTRAINT ck_operation_lig_qte; UPDATE Operation_Lig SET Qte "
               "= -1 "
               "WHERE Ref = 'A2'"
            << true << false << true << "" << QStringList{refus + "A2"} << 0;
        QTest::newRow("no lines") << "CF"
                                  << ""
                                  << "" << false << "" << true << false << true << ""
                                  << QStringList{TValidationDocument::AucuneLigne()} << 0;
        QTest::newRow("no partner") << "CA"
                                    << "A1=1"
                                    << "" << false << "UPDATE Operation SET Code = 0" << true << false << true
                                    << "" << QStringList{TValidationDocument::NomVide()} << 0;
        QTest::newRow("no date") << "CF"
                                 << "A1=1"
                                 << "" << false << "UPDATE Operation SET Date_Op = NULL" << true << false
                                 << true << "" << QStringList{TValidationDocument::DateVide()} << 0;
        QTest::newRow("delivered") << "CF"
                                   << "A1=1"
                                   << "" << true << "UPDATE Operation SET Livre = 1" << true << false << true
                                   << "" << QStringList{"Bon Livré"} << 1;
        QTest::newRow("no right to take back")
            << "CF"
            << "A1=1"
            << "" << true << "" << true << false << false << "" << QStringList() << 1;
        QTest::newRow("total refusal")
            << "FA"
            << "A3=2"
            << "A3=2" << false << "UPDATE Article SET Qte = 0 WHERE Ref = 'A3'" << true << false << true << ""
            << QStringList{"Refusé : stock ou quantité insuffisante. Rien n'a changé."} << 0;
        QTest::newRow("partial, refused sorted")
            << "FA"
            << "A4=1,A1=2,A3=1"
            << "A1=5,A3=5,A4=5" << false << "UPDATE Article SET Qte = 0 WHERE Ref IN ('A3', 'A4')" << true
            << false << true << ""
            << QStringList{"ATTENTION : validation partielle." + CRLF +
                           "Le stock n'a PAS bougé pour (stock ou quantité insuffisante) :" + CRLF + CRLF +
                           "A3" + CRLF + "A4"}
            << 1;
        QTest::newRow("order without lines")
            << "CC"
            << ""
            << "" << false << "" << true << false << true << "" << QStringList() << 1;
        QTest::newRow("proforma without lines")
            << "CP"
            << ""
            << "" << false << "" << true << false << true << "" << QStringList() << 0;
        const QString vieux = "UPDATE Operation SET Date_Op = localtimestamp - interval '30 days'; "
                              "UPDATE Societe_Parametres SET nombre_jour_modifier = 5";
        QTest::newRow("old purchase") << "FF"
                                      << "A1=1"
                                      << "" << true << vieux << true << false << true << ""
                                      << QStringList{TValidationDocument::HorsDelai()} << 1;
        QTest::newRow("old purchase, right beyond the limit")
            << "FF"
            << "A1=1"
            << "" << true << vieux << true << true << true << "" << QStringList() << 0;
    }
    void messages() {
        QFETCH(QString, kind);
        QFETCH(QString, lines);
        QFETCH(QString, source);
        QFETCH(bool, validated);
        QFETCH(QString, setup);
        QFETCH(bool, yes);
        QFETCH(bool, horsLimite);
        QFETCH(bool, droit);
        QFETCH(QString, question);
        QFETCH(QStringList, messages);
        QFETCH(int, after);
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        donnees(c);
        DocFixture f(c);
        const QString fc = kind.left(1), op = kind.mid(1);
        int nav = 0;
        if (!source.isEmpty()) {
            nav = f.document("F", "F", lignes(source));
            c.exec("UPDATE Operation SET Code = 1");
            f.validate("F", "F", nav);
        }
        const int num = f.document(fc, op, lignes(lines, nav));
        c.exec("UPDATE Operation SET Code = 1 WHERE F_C = :f AND Op = :o AND Num = :n",
               {{"f", fc}, {"o", op}, {"n", num}});
        if (validated) f.validate(fc, op, num);
        QCOMPARE(f.valide(fc, op, num), validated ? 1 : 0);
        if (!setup.isEmpty()) c.execSimple(setup);
        const QString stockAvant =
            f.text("SELECT string_agg(Ref || '=' || Qte::text, ' ' ORDER BY Ref) FROM Article");

        Editeur e(c, ModeOf(fc, op), num, {droit, horsLimite, "VENDEUR"});
        e.ui.oui = yes;
        e.valider();
        QCOMPARE(e.ui.questions, question.isEmpty() ? QStringList() : QStringList{question});
        QCOMPARE(e.ui.messages, messages);
        QCOMPARE(e.ui.erreurs, QStringList());
        QCOMPARE(f.valide(fc, op, num), after);
        // One history row per toggle, none otherwise; a refusal moves no stock.
        const int toggles = after != (validated ? 1 : 0) ? 1 : 0;
        QCOMPARE(historique(c, fc, op, num, validated ? "Modifier" : "Validation"), toggles);
        if (!toggles)
            QCOMPARE(f.text("SELECT string_agg(Ref || '=' || Qte::text, ' ' ORDER BY Ref) FROM Article"),
                     stockAvant);
        // The screen shows the server's state afterwards.
        QCOMPARE(e.session.Operation()->FieldByName("Valide")->AsInteger(), after);
        if (!messages.isEmpty() && messages.first().startsWith("Validation refusée")) {
            QCOMPARE(e.ui.focus, VFocus::Lignes);
            QCOMPARE(e.ui.focusRef, QString("A2"));
        }
    }

    // A credit note still holding part of a sale: taking the sale back leaves that
    // article in stock and names it alone.
    void partialTakeBack() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        donnees(c);
        DocFixture f(c);
        const int cf = f.document("C", "F", lignes("A1=5,A2=1"));
        c.exec("UPDATE Operation SET Code = 1");
        f.validate("C", "F", cf);
        const int ca = f.document("C", "A", lignes("A1=2", cf));
        c.exec("UPDATE Operation SET Code = 1");
        f.validate("C", "A", ca);
        QCOMPARE(f.qte("A1"), QString("7.0000"));

        Editeur e(c, omCF, cf);
        const TResultatValidation r = e.valider();
        QCOMPARE(r.issue, IssueValidation::Partielle);
        QCOMPARE(e.ui.messages,
                 QStringList{"ATTENTION : dévalidation partielle." + CRLF +
                             "Ces articles restent en stock validé (avoir ou stock insuffisant) :" + CRLF +
                             CRLF + "A1"});
        QCOMPARE(f.valide("C", "F", cf), 0);
        QCOMPARE(f.qte("A1"), QString("7.0000"));
        QCOMPARE(f.qte("A2"), QString("10.0000"));
        QVERIFY(e.ui.apresRetour);
        QCOMPARE(e.ui.apres, VFocus::Recherche);
    }

    // A sale whose lines could not all leave stock lists them in the window; the
    // stock never goes below zero.
    void saleRefusedLinesAreListed() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        donnees(c);
        DocFixture f(c);
        const int cf = f.document("C", "F", lignes("A1=2,A3=1"));
        c.exec("UPDATE Operation SET Code = 1");
        Editeur e(c, omCF, cf);
        const TResultatValidation r = e.valider();
        QCOMPARE(r.issue, IssueValidation::Partielle);
        QCOMPARE(e.ui.nonValidees, QStringList{QString("CF%1").arg(cf)});
        QCOMPARE(e.ui.messages, QStringList());
        QCOMPARE(f.stocker("C", "F", cf), QString("A1:1 A3:0"));
        QCOMPARE(f.qte("A3"), QString("0.0000"));
        QCOMPARE(e.ui.apres, VFocus::Versement);
    }

    // Each toggle writes one history row; one of the same second is stamped a second
    // after the document's latest, and the reason of a take-back is asked when the
    // company wants it.
    void historyRowPerToggle() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        donnees(c);
        DocFixture f(c);
        const int cf = f.document("C", "F", lignes("A1=1"));
        c.exec("UPDATE Operation SET Code = 1");
        c.exec("UPDATE Societe_Parametres SET Activer_Style = 1");
        // Two rows already hold this second and the next.
        c.exec("INSERT INTO Operation_Modification (F_C, Op, Num, date_modification, modification) VALUES "
               "('C', 'F', :n, localtimestamp(0), 'Creation'), ('C', 'F', :n, localtimestamp(0) + interval "
               "'1 second', 'Modifier Remise')",
               {{"n", cf}});
        const QDateTime t0 =
            c.scalar("SELECT min(date_modification) FROM Operation_Modification WHERE Num = :n", {{"n", cf}})
                .toDateTime();
        Editeur e(c, omCF, cf);
        e.ui.observation = "erreur de prix";
        QVERIFY(e.valider().historique);
        QCOMPARE(e.ui.observations, 0); // asked only when taking back
        QVERIFY(e.valider().historique);
        QVERIFY(e.valider().historique);
        QCOMPARE(e.ui.observations, 1);
        QCOMPARE(e.ui.erreurs, QStringList());
        QCOMPARE(historique(c, "C", "F", cf, "Validation"), 2);
        QCOMPARE(historique(c, "C", "F", cf, "Modifier"), 1);
        QCOMPARE(f.text("SELECT observation FROM Operation_Modification WHERE Num = :n AND modification = "
                        "'Modifier'",
                        {{"n", cf}}),
                 QString("erreur de prix"));
        QCOMPARE(f.text("SELECT utilisateur FROM Operation_Modification WHERE Num = :n AND modification = "
                        "'Modifier'",
                        {{"n", cf}}),
                 QString("VENDEUR"));
        // The first toggle came in the second after the two rows (or later, if the clock moved on).
        const QDateTime premiere = c.scalar("SELECT min(date_modification) FROM Operation_Modification WHERE "
                                            "Num = :n AND modification = 'Validation'",
                                            {{"n", cf}})
                                       .toDateTime();
        QVERIFY2(premiere >= t0.addSecs(2), qPrintable(premiere.toString(Qt::ISODate)));
        QCOMPARE(
            c.scalar("SELECT count(DISTINCT date_modification) FROM Operation_Modification WHERE Num = :n",
                     {{"n", cf}})
                .toInt(),
            5);
    }

    // A history row the server refuses takes the validation back with it: no document
    // is left validated without the record of who validated it.
    void historyFailureUndoesTheValidation_data() {
        QTest::addColumn<bool>("validated");
        QTest::newRow("validation") << false;
        QTest::newRow("take-back") << true;
    }
    void historyFailureUndoesTheValidation() {
        QFETCH(bool, validated);
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        donnees(c);
        DocFixture f(c);
        const int cf = f.document("C", "F", lignes("A1=3"));
        c.exec("UPDATE Operation SET Code = 1");
        if (validated) f.validate("C", "F", cf);
        const QString stock = f.qte("A1");
        const int lignesAvant = c.scalar("SELECT count(*) FROM Operation_Modification").toInt();
        c.execSimple("CREATE FUNCTION test_panne() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "RAISE EXCEPTION '[pilote][serveur] historique en panne'; END $$; "
                     "CREATE TRIGGER test_panne BEFORE INSERT ON Operation_Modification FOR EACH ROW "
                     "EXECUTE FUNCTION test_panne();");
        Editeur e(c, omCF, cf);
        const TResultatValidation r = e.valider();
        QCOMPARE(r.issue, IssueValidation::Erreur);
        QVERIFY(!r.historique);
        QCOMPARE(e.ui.erreurs, QStringList{"historique en panne"});
        QCOMPARE(f.valide("C", "F", cf), validated ? 1 : 0);
        QCOMPARE(f.qte("A1"), stock);
        QCOMPARE(c.scalar("SELECT count(*) FROM Operation_Modification").toInt(), lignesAvant);
        QCOMPARE(e.session.Operation()->FieldByName("Valide")->AsInteger(), validated ? 1 : 0);
    }

    // Taking back a purchase invoice leaves the supplier orders' lines alone.
    void purchaseTakeBackKeepsOrders() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        donnees(c);
        DocFixture f(c);
        const int ff = f.document("F", "F", lignes("A1=4"));
        c.exec("UPDATE Operation SET Code = 1");
        f.validate("F", "F", ff);
        const int fc = f.document("F", "C", lignes("A1=6,A2=1"));
        Editeur e(c, omFF, ff);
        const TResultatValidation r = e.valider();
        QCOMPARE(r.issue, IssueValidation::Faite);
        QCOMPARE(f.valide("F", "F", ff), 0);
        QCOMPARE(f.qte("A1"), QString("10.0000"));
        QCOMPARE(f.stocker("F", "C", fc), QString("A1:0 A2:0"));
        QCOMPARE(historique(c, "F", "F", ff, "Modifier"), 1);
    }

    // A header the server refuses stops the validation with its error: nothing validated.
    void pendingEditThatFailsStops() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        donnees(c);
        DocFixture f(c);
        const int cf = f.document("C", "F", lignes("A1=1"));
        c.exec("UPDATE Operation SET Code = 1");
        Editeur e(c, omCF, cf);
        e.session.Operation()->Edit();
        e.session.Operation()->FieldByName("Observation")->setValue(QString(150, QChar('x')));
        bool refuse = false;
        try {
            e.valider();
        } catch (const db::DbError&) {
            refuse = true;
        }
        QVERIFY(refuse);
        QCOMPARE(f.valide("C", "F", cf), 0);
        QCOMPARE(f.qte("A1"), QString("10.0000"));
        QCOMPARE(historique(c, "C", "F", cf, "Validation"), 0);
    }

    // A return under "Prix Moyen" is valued at the last price without the shared
    // settings row ever changing, also when the server fails half-way.
    void returnLeavesSettingsAlone_data() {
        QTest::addColumn<bool>("panne");
        QTest::newRow("validated") << false;
        QTest::newRow("server error half-way") << true;
    }
    void returnLeavesSettingsAlone() {
        QFETCH(bool, panne);
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        donnees(c);
        DocFixture f(c);
        f.setMethode("Prix Moyen");
        f.article("S1", "0", "0");
        const int ff = f.document("F", "F", {{"S1", "10", "10"}});
        f.validate("F", "F", ff);
        Line back{"S1", "5", "12"};
        back.nav = ff;
        const int fa = f.document("F", "A", {back});
        c.exec("UPDATE Operation SET Code = 1 WHERE F_C = 'F'");
        // Any write of the settings row, and with `panne` the stock update, fail on the server.
        c.execSimple("CREATE FUNCTION test_garde() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "RAISE EXCEPTION 'ligne de parametres ecrite'; END $$; "
                     "CREATE TRIGGER test_garde BEFORE UPDATE OR INSERT OR DELETE ON Societe_Parametres "
                     "FOR EACH ROW EXECUTE FUNCTION test_garde();");
        if (panne)
            c.execSimple("CREATE FUNCTION test_panne() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                         "RAISE EXCEPTION '[pilote][serveur] panne au milieu'; END $$; "
                         "CREATE TRIGGER test_panne BEFORE UPDATE ON Article FOR EACH ROW EXECUTE FUNCTION "
                         "test_panne();");
        Editeur e(c, omFA, fa);
        const TResultatValidation r = e.valider();
        QCOMPARE(f.text("SELECT Methode_Prix_Achat::text FROM Societe_Parametres"), QString("Prix Moyen"));
        if (panne) {
            QCOMPARE(r.issue, IssueValidation::Erreur);
            QCOMPARE(e.ui.erreurs, QStringList{"panne au milieu"});
            QCOMPARE(f.valide("F", "A", fa), 0);
            QCOMPARE(f.qte("S1"), QString("10.0000"));
            QCOMPARE(historique(c, "F", "A", fa, "Validation"), 0);
        } else {
            QCOMPARE(e.ui.erreurs, QStringList());
            QCOMPARE(r.issue, IssueValidation::Faite);
            QCOMPARE(f.valide("F", "A", fa), 1);
            QCOMPARE(f.qte("S1"), QString("5.0000"));
            QCOMPARE(f.prix("S1"), QString("10.0000"));
        }
    }

    // A lot line's purchase price follows its lot; a line whose new key another line
    // holds keeps its price, and the validation goes through.
    void lotPriceRealignment() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        donnees(c);
        DocFixture f(c);
        f.setMethode("Lot");
        f.article("L1", "0", "0");
        f.lot("L1", "X", "2030-01-01", "10", "7");
        f.article("L2", "0", "0");
        f.lot("L2", "Y", "2030-01-01", "10", "8");
        const int cf = f.document("C", "F",
                                  {Line{"L1", "1", "6", "20", "X", "2030-01-01"},
                                   Line{"L2", "1", "8", "20", "Y", "2030-01-01"},
                                   Line{"L2", "1", "3", "20", "Y", "2030-01-01"}});
        c.exec("UPDATE Operation SET Code = 1");
        Editeur e(c, omCF, cf);
        e.valider();
        QCOMPARE(e.ui.erreurs, QStringList());
        QCOMPARE(f.valide("C", "F", cf), 1);
        QCOMPARE(
            f.text("SELECT string_agg(Ref || ':' || Prix_Achat::text, ' ' ORDER BY Ref, Prix_Achat) FROM "
                   "Operation_Lig WHERE F_C = 'C' AND Num = :n",
                   {{"n", cf}}),
            QString("L1:7.0000 L2:3.0000 L2:8.0000"));
    }

    // Two workstations validate sale invoices on the last units of one lot at the same
    // moment: one goes through, the other is refused for that lot; stock never negative.
    void twoWorkstationsOnTheLastUnits() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        donnees(c);
        DocFixture f(c);
        f.setMethode("Lot");
        for (int round = 0; round < 4; ++round) {
            const QString ref = QString("D%1").arg(round);
            f.article(ref, "0", "0");
            f.lot(ref, "Z", "2030-01-01", "3", "4");
            int nums[2];
            for (int& n : nums) {
                n = f.document("C", "F",
                               {Line{ref, "2", "4", "10", "Z", "2030-01-01"}, Line{"A1", "1", "5", "9"}});
                c.exec("UPDATE Operation SET Code = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", n}});
            }
            std::barrier depart(2);
            TResultatValidation res[2];
            QStringList listes[2];
            std::thread postes[2];
            for (int i = 0; i < 2; ++i)
                postes[i] = std::thread([&, i] {
                    db::Connection own;
                    own.open(db.params());
                    Editeur e(own, omCF, nums[i]);
                    depart.arrive_and_wait();
                    res[i] = e.valider();
                    listes[i] = e.ui.nonValidees;
                });
            for (auto& t : postes)
                t.join();
            const int gagnant = f.stocker("C", "F", nums[0]).startsWith("A1:1 " + ref + ":1") ? 0 : 1;
            const int perdant = 1 - gagnant;
            QCOMPARE(res[gagnant].issue, IssueValidation::Faite);
            QCOMPARE(f.stocker("C", "F", nums[gagnant]), "A1:1 " + ref + ":1");
            QCOMPARE(res[perdant].issue, IssueValidation::Partielle);
            QCOMPARE(f.stocker("C", "F", nums[perdant]), "A1:1 " + ref + ":0");
            QCOMPARE(listes[perdant], QStringList{QString("CF%1").arg(nums[perdant])});
            QCOMPARE(listes[gagnant], QStringList());
            QCOMPARE(f.lots(ref), QString("Z=1.0000"));
            QCOMPARE(f.qte(ref), QString("1.0000"));
            QCOMPARE(f.text("SELECT count(*) FROM Article_Lot WHERE Qte < 0"), QString("0"));
        }
    }

    void errorText_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("driver prefixes") << "[ODBC][SQL Server] Stock insuffisant "
                                         << "Stock insuffisant";
        QTest::newRow("plain") << " Methode inconnue. "
                               << "Methode inconnue.";
    }
    void errorText() {
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        QCOMPARE(TValidationDocument::TexteErreur(raw), shown);
    }
};

QTEST_GUILESS_MAIN(TestValidationDocument)
#include "tst_validation_document.moc"
