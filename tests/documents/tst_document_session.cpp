// The document session on the real server: opening costs one statement per dataset,
// every line write whatever its source passes the one check (a refusal writes
// nothing), a line is written by its original key, and adding a line costs the
// insert and the reading of the totals the trigger computed.
#include "data/U_Spellings.h"
#include "documents/DocumentSession.h"
#include "documents/DocumentSession_Verification.h"
#include "platform/core/Abort.h"
#include "tests/documents/RoundTrips.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QSignalSpy>
#include <QtTest>

using namespace korvel;
using namespace korvel::documents;

Q_DECLARE_METATYPE(korvel::documents::TSourceLigne)

namespace {

// Notes every write it is asked about; refuses them while `refuser` is set.
class Temoin : public ILineCheck {
public:
    void AvantEcriture(db::Dataset& lignes, db::Dataset& entete, TSourceLigne source) override {
        QVERIFY(lignes.isEditing());
        QCOMPARE(entete.objectName(), QStringLiteral("Operation"));
        sources << source;
        qtes << lignes.FieldByName(QStringLiteral("Qte"))->AsString();
        if (refuser) throw ERefusLigne(QStringLiteral("Refusée"));
    }
    void AvantSuppression(db::Dataset&, db::Dataset&) override {
        ++suppressions;
        if (refuser) Abort();
    }
    QList<TSourceLigne> sources;
    QStringList qtes;
    int suppressions = 0;
    bool refuser = false;
};

QString lignesEnBase(db::Connection& c, int num) {
    return c
        .scalar(QStringLiteral(
                    "SELECT coalesce(string_agg(ref || ':' || qte::text || ':' || prix_achat::text, ' ' "
                    "ORDER BY ref, prix_achat), '') FROM operation_lig WHERE f_c = 'C' AND op = 'F' "
                    "AND num = :n"),
                {{QStringLiteral("n"), num}})
        .toString();
}

// The client and the articles every document starts from, written once into the program's own template.
void clientEtArticles(db::Connection& c) {
    c.execSimple(QStringLiteral(
        "INSERT INTO Fournisseur_Client (F_C, Code, Nom, Solde_Initial) VALUES ('C', 1, 'Client Un', "
        "100);"
        "INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) SELECT 'R' || lpad(i::text, 4, '0'), "
        "'Article ' || i, 50, 4 FROM generate_series(1, 600) i"));
}

struct Document {
    explicit Document(int lignes)
        : tdb(test::fixtureTemplate("session", test::schemaTemplate(), clientEtArticles)) {
        db::Connection& c = tdb.conn();
        num = c.scalar(QStringLiteral("SELECT Insert_Operation('C', 'F', 'test')")).toInt();
        c.exec(QStringLiteral("UPDATE Operation SET Code = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n"),
               {{QStringLiteral("n"), num}});
        c.exec(QStringLiteral(
                   "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                   "Prix_Vente, Stocker) SELECT 'C', 'F', :n, -1, 'R' || lpad(i::text, 4, '0'), 1, 4, 10, 0 "
                   "FROM generate_series(1, :l) i"),
               {{QStringLiteral("n"), num}, {QStringLiteral("l"), lignes}});
    }
    test::TestDb tdb;
    int num = 0;
};

QVariantMap nouvelleLigne(const QString& ref, int qte, const QString& prixAchat = QStringLiteral("4")) {
    return {{QStringLiteral("Ref"), ref},       {QStringLiteral("Num_Achat_Vente"), -1},
            {QStringLiteral("Qte"), qte},       {QStringLiteral("Prix_Achat"), prixAchat},
            {QStringLiteral("Prix_Vente"), 10}, {QStringLiteral("Designation"), QStringLiteral("Article")}};
}

} // namespace

class TestDocumentSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { db::Dataset::registerSpellings(data::schemaSpellings()); }

    void opensOneStatementPerDataset() {
        Document doc(500);
        db::Connection& c = doc.tdb.conn();
        TDocumentSession s(c, omCF, false);
        test::RoundTrips rt(c);
        s.Ouvrir(doc.num);
        const QStringList sent = rt.take();
        QVERIFY2(sent.size() == 4, qPrintable(sent.join(QStringLiteral("\n"))));
        QCOMPARE(s.Operation_Lig()->RecordCount(), 500);
        QCOMPARE(s.Operation()->RecordCount(), 1);
        QCOMPARE(s.Operation()->FieldByName(QStringLiteral("Total_Vente"))->AsString(),
                 QStringLiteral("5000.0000"));
        QCOMPARE(s.Operation()->FieldByName(QStringLiteral("Nom"))->AsString(), QStringLiteral("Client Un"));
        QCOMPARE(s.Operation()->FieldByName(QStringLiteral("Total_Dette"))->AsString(),
                 QStringLiteral("100.0000"));
        QCOMPARE(s.Fournisseur_Client()->RecordCount(),
                 c.scalar(QStringLiteral("SELECT count(*) FROM Fournisseur_Client WHERE F_C = 'C'")).toInt());
        QVERIFY(s.Fournisseur_Client()->Locate(QStringLiteral("Code_Nom"), {QStringLiteral("1  Client Un")}));
        QCOMPARE(s.mode_reglement()->RecordCount(), 6);
        QCOMPARE(s.Operation_Lig()->FieldByName(QStringLiteral("Designation"))->AsString(),
                 QStringLiteral("Article 1"));
    }

    void opensWithoutWaiting() {
        Document doc(20);
        TDocumentSession s(doc.tdb.conn(), omCF, false);
        QSignalSpy ouvert(&s, &TDocumentSession::ouvert);
        s.OuvrirAsync(doc.num);
        QVERIFY(!s.EstOuvert());
        QVERIFY(ouvert.wait(10000));
        QCOMPARE(ouvert.count(), 1);
        QVERIFY(s.EstOuvert());
        QCOMPARE(s.Operation_Lig()->RecordCount(), 20);
        QVERIFY(s.Fournisseur_Client()->Locate(QStringLiteral("Code"), {1}));
    }

    // Each way a line is written reaches the check with its source; a refusal
    // leaves the database and the dataset as they were.
    void everyWritePassesTheCheck_data() {
        QTest::addColumn<QString>("voie");
        QTest::addColumn<TSourceLigne>("source");
        QTest::addColumn<bool>("refuser");
        const QList<QPair<const char*, TSourceLigne>> sources = {{"picked", TSourceLigne::Liste},
                                                                 {"scanned", TSourceLigne::Scan},
                                                                 {"pasted", TSourceLigne::Collage},
                                                                 {"automatic", TSourceLigne::Automatique}};
        for (bool refuser : {false, true}) {
            const char* r = refuser ? " refused" : " accepted";
            for (const auto& s : sources) {
                QTest::newRow(qPrintable(QStringLiteral("added ") + s.first + r))
                    << "ajout" << s.second << refuser;
                QTest::newRow(qPrintable(QStringLiteral("changed ") + s.first + r))
                    << "modification" << s.second << refuser;
            }
            QTest::newRow(qPrintable(QStringLiteral("typed through the dataset") + r))
                << "dataset" << TSourceLigne::Saisie << refuser;
            QTest::newRow(qPrintable(QStringLiteral("typed in the grid's model") + r))
                << "grille" << TSourceLigne::Saisie << refuser;
        }
    }
    void everyWritePassesTheCheck() {
        QFETCH(QString, voie);
        QFETCH(TSourceLigne, source);
        QFETCH(bool, refuser);
        Document doc(3);
        db::Connection& c = doc.tdb.conn();
        TDocumentSession s(c, omCF, false);
        Temoin t;
        s.setVerification(&t);
        s.Ouvrir(doc.num);
        const QString avant = lignesEnBase(c, doc.num);
        t.refuser = refuser;
        db::Dataset& l = *s.Operation_Lig();
        l.Last();
        auto ecrire = [&] {
            if (voie == QLatin1String("ajout")) {
                s.AjouterLigne(nouvelleLigne(QStringLiteral("R0100"), 7), source);
            } else if (voie == QLatin1String("modification")) {
                s.ModifierLigne({{QStringLiteral("Qte"), 7}}, source);
            } else if (voie == QLatin1String("dataset")) {
                l.Edit();
                l.FieldByName(QStringLiteral("Qte"))->setValue(7);
                l.Post();
            } else {
                db::DatasetModel m(&l);
                QVERIFY(m.setData(m.index(2, m.columnOf(QStringLiteral("Qte"))), 7));
            }
        };
        if (refuser) {
            bool refusee = false;
            try {
                ecrire();
            } catch (const ERefusLigne& e) {
                refusee = e.message() == QStringLiteral("Refusée");
            }
            QVERIFY(refusee);
            QCOMPARE(lignesEnBase(c, doc.num), avant);
            QVERIFY(!l.isEditing());
            QCOMPARE(l.RecordCount(), 3);
            QCOMPARE(l.FieldByName(QStringLiteral("Qte"))->AsString(), QStringLiteral("1.0000"));
        } else {
            ecrire();
            QVERIFY(lignesEnBase(c, doc.num) != avant);
            QVERIFY(lignesEnBase(c, doc.num).contains(QStringLiteral(":7.0000:")));
        }
        QCOMPARE(t.sources, QList<TSourceLigne>{source});
        QCOMPARE(t.qtes, QStringList{QStringLiteral("7")});
    }

    void deletionPassesTheCheck() {
        Document doc(2);
        db::Connection& c = doc.tdb.conn();
        TDocumentSession s(c, omCF, false);
        Temoin t;
        s.setVerification(&t);
        s.Ouvrir(doc.num);
        t.refuser = true;
        QVERIFY_THROWS_EXCEPTION(EAbort, s.SupprimerLigne());
        QCOMPARE(s.Operation_Lig()->RecordCount(), 2);
        t.refuser = false;
        s.SupprimerLigne();
        QCOMPARE(t.suppressions, 2);
        QCOMPARE(lignesEnBase(c, doc.num), QStringLiteral("R0002:1.0000:4.0000"));
    }

    // The lines without a positive quantity go in one statement, however many they
    // are; a stocked one among them ends the action with nothing deleted.
    void zeroLinesGoInOneStatement() {
        Document doc(5);
        db::Connection& c = doc.tdb.conn();
        c.exec(QStringLiteral("UPDATE Operation_Lig SET Qte = 0 WHERE Ref IN ('R0002', 'R0004', 'R0005')"));
        c.exec(QStringLiteral("UPDATE Operation_Lig SET Stocker = 1 WHERE Ref = 'R0005'"));
        TDocumentSession s(c, omCF, false);
        Temoin t;
        s.setVerification(&t);
        s.Ouvrir(doc.num);
        const QString avant = lignesEnBase(c, doc.num);
        QVERIFY_THROWS_EXCEPTION(EAbort, s.SupprimerLignesSansQuantite());
        QCOMPARE(lignesEnBase(c, doc.num), avant);
        QCOMPARE(s.Operation_Lig()->RecordCount(), 5);
        c.exec(QStringLiteral("UPDATE Operation_Lig SET Stocker = 0 WHERE Ref = 'R0005'"));
        test::RoundTrips rt(c);
        QCOMPARE(s.SupprimerLignesSansQuantite(), 3);
        const QStringList sent = rt.take();
        QCOMPARE(sent.filter(QStringLiteral("DELETE")).size(), 1);
        QCOMPARE(lignesEnBase(c, doc.num), QStringLiteral("R0001:1.0000:4.0000 R0003:1.0000:4.0000"));
        QCOMPARE(s.Operation_Lig()->RecordCount(), 2);
        QCOMPARE(s.SupprimerLignesSansQuantite(), 0);
        QCOMPARE(t.suppressions, 0);
    }

    void noCheckNoWrite() {
        Document doc(1);
        TDocumentSession s(doc.tdb.conn(), omCF, false);
        s.Ouvrir(doc.num);
        QVERIFY_THROWS_EXCEPTION(
            db::DbError, s.AjouterLigne(nouvelleLigne(QStringLiteral("R0100"), 1), TSourceLigne::Liste));
        QCOMPARE(lignesEnBase(doc.tdb.conn(), doc.num), QStringLiteral("R0001:1.0000:4.0000"));
    }

    // Two lines of one article at two purchase prices: changing the price of one
    // updates that row, by the key it was read with.
    void priceInTheKeyUpdatesThatRow() {
        Document doc(0);
        db::Connection& c = doc.tdb.conn();
        TDocumentSession s(c, omCF, false);
        Temoin t;
        s.setVerification(&t);
        s.Ouvrir(doc.num);
        s.AjouterLigne(nouvelleLigne(QStringLiteral("R0001"), 1, QStringLiteral("4")), TSourceLigne::Liste);
        s.AjouterLigne(nouvelleLigne(QStringLiteral("R0001"), 2, QStringLiteral("6")), TSourceLigne::Liste);
        // The line being edited is held by its identity; the dataset has moved on since.
        QVERIFY(s.Operation_Lig()->Locate(QStringLiteral("Prix_Achat"), {4}));
        const HeldLine premiere = s.LigneTenue();
        QCOMPARE(premiere.names, QStringLiteral("Ref;Peremp;Taxe_tva;Prix_Achat"));
        s.Operation_Lig()->Last();
        s.ModifierLigne(premiere, {{QStringLiteral("Prix_Achat"), QStringLiteral("5.5")}},
                        TSourceLigne::Saisie);
        QCOMPARE(s.Operation_Lig()->FieldByName(QStringLiteral("Qte"))->AsString(), QStringLiteral("1.0000"));
        QCOMPARE(lignesEnBase(c, doc.num), QStringLiteral("R0001:1.0000:5.5000 R0001:2.0000:6.0000"));
        s.ModifierLigne({{QStringLiteral("Qte"), 3}}, TSourceLigne::Saisie);
        QCOMPARE(lignesEnBase(c, doc.num), QStringLiteral("R0001:3.0000:5.5000 R0001:2.0000:6.0000"));
        s.RelireEntete();
        QCOMPARE(s.Operation()->FieldByName(QStringLiteral("Total_Achat"))->AsString(),
                 QStringLiteral("28.5000"));
    }

    // The editor's own check: the rules of every kind on the row being written.
    void editorRulesOnEveryWrite_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<bool>("lots");
        QTest::addColumn<QString>("ajout");  // "Field=value;..." of the added line
        QTest::addColumn<QString>("refus");  // the message, empty when written
        QTest::addColumn<QString>("stocke"); // N_Lot|Peremp|Prix_Vente as stored
        QTest::newRow("negative quantity") << omFF << false << "Qte=-1"
                                           << "Quantité négative interdite."
                                           << "";
        QTest::newRow("purchase line without lot in lot mode") << omFF << true << "Qte=2;N_Lot="
                                                               << ""
                                                               << "_|3000-01-01|10.0000";
        QTest::newRow("sale line without lot") << omCF << true << "Qte=1"
                                               << ""
                                               << "|3000-01-01|10.0000";
        QTest::newRow("break price of the quantity") << omCF << false << "Qte=6"
                                                     << ""
                                                     << "|3000-01-01|8.0000";
        QTest::newRow("over the lot's stock") << omCF << true << "Qte=3;N_Lot=L1;Qte_Stock_Lot=2"
                                              << "Quantité supérieure au stock du lot. Reste : 2"
                                              << "";
        QTest::newRow("order line below its break") << omCC << false << "Qte=2"
                                                    << ""
                                                    << "|3000-01-01|10.0000";
    }
    void editorRulesOnEveryWrite() {
        QFETCH(TOpMode, mode);
        QFETCH(bool, lots);
        QFETCH(QString, ajout);
        QFETCH(QString, refus);
        QFETCH(QString, stocke);
        test::TestDb tdb(test::schemaTemplate());
        db::Connection& c = tdb.conn();
        c.execSimple(QStringLiteral("INSERT INTO Article (Ref, Designation, Qte) VALUES ('A1', 'Alpha', 50);"
                                    "INSERT INTO Article_Prix_Qte (Ref, Num, Qte_Min, Qte_Max, Prix_Vente) "
                                    "VALUES ('A1', 1, 5, 10, 8)"));
        const int num = c.scalar(QStringLiteral("SELECT Insert_Operation(:f, :o, 'test')"),
                                 {{QStringLiteral("f"), F_COf(mode)}, {QStringLiteral("o"), OpOf(mode)}})
                            .toInt();
        TDocumentSession s(c, mode, lots);
        TVerificationLignes v(s);
        v.ChargerPrixQuantite();
        s.setVerification(&v);
        s.Ouvrir(num);
        QVariantMap valeurs = {{QStringLiteral("Ref"), QStringLiteral("A1")},
                               {QStringLiteral("Num_Achat_Vente"), -1},
                               {QStringLiteral("Prix_Achat"), 4},
                               {QStringLiteral("Prix_Vente"), 10},
                               {QStringLiteral("Qte_Stock"), 50}};
        for (const QString& kv : ajout.split(QLatin1Char(';'))) {
            const int eq = kv.indexOf(QLatin1Char('='));
            valeurs.insert(kv.left(eq), kv.mid(eq + 1));
        }
        QString message;
        try {
            s.AjouterLigne(valeurs, TSourceLigne::Liste);
        } catch (const ERefusLigne& e) {
            message = e.message();
        }
        QCOMPARE(message, refus);
        const QString enBase =
            c.scalar(QStringLiteral("SELECT string_agg(concat_ws('|', N_Lot, Peremp, Prix_Vente), ',') FROM "
                                    "Operation_Lig"))
                .toString();
        QCOMPARE(enBase, stocke);
        QCOMPARE(s.Operation_Lig()->RecordCount(), refus.isEmpty() ? 1 : 0);
    }

    void postedLineIsKept() {
        test::TestDb tdb(test::schemaTemplate());
        db::Connection& c = tdb.conn();
        c.execSimple(
            QStringLiteral("INSERT INTO Article (Ref, Designation, Qte) VALUES ('A1', 'Alpha', 50)"));
        const int num = c.scalar(QStringLiteral("SELECT Insert_Operation('F', 'F', 'test')")).toInt();
        c.exec(QStringLiteral("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Stocker) "
                              "VALUES ('F', 'F', :n, -1, 'A1', 1, 1)"),
               {{QStringLiteral("n"), num}});
        TDocumentSession s(c, omFF, false);
        TVerificationLignes v(s);
        s.setVerification(&v);
        s.Ouvrir(num);
        QVERIFY_THROWS_EXCEPTION(EAbort, s.SupprimerLigne());
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Operation_Lig")).toInt(), 1);
    }

    // A linked dataset takes its master's current row when it is opened; one the kind
    // detaches keeps what its handler gave it.
    void linkedDatasetsOnDemand() {
        Document doc(3);
        db::Connection& c = doc.tdb.conn();
        c.exec(QStringLiteral("UPDATE Operation_Lig SET Qte = 4 WHERE Ref = 'R0002'"));
        TDocumentSession s(c, omCF, false);
        s.Ouvrir(doc.num);
        QVERIFY(s.Operation_Lig()->Locate(QStringLiteral("Ref"), {QStringLiteral("R0002")}));
        db::Dataset* d = s.OuvrirRequete(QStringLiteral("Qte_D"));
        QCOMPARE(d->FieldByName(QStringLiteral("Qte_Non_Valide"))->AsString(), QStringLiteral("4.0000"));
        db::Dataset* h = s.OuvrirRequete(QStringLiteral("Operation_Modification"));
        QCOMPARE(h->ParamByName(QStringLiteral("Num")).Value.toInt(), doc.num);

        TDocumentSession cc(c, omCC, false);
        cc.Ouvrir(doc.num);
        db::Dataset* q = cc.Requete(QStringLiteral("Qte_D"));
        q->ParamByName(QStringLiteral("F_C")).setValue(QStringLiteral("C"));
        q->ParamByName(QStringLiteral("Ref")).setValue(QStringLiteral("R0003"));
        cc.OuvrirRequete(QStringLiteral("Qte_D"));
        QCOMPARE(q->FieldByName(QStringLiteral("Qte_Non_Valide"))->AsString(), QStringLiteral("1.0000"));
    }

    // Beyond the first write of a session (which reads the table's columns once),
    // a line costs its insert and the reading of the header.
    void addingALineCostsTwoStatements() {
        Document doc(500);
        db::Connection& c = doc.tdb.conn();
        TDocumentSession s(c, omCF, false);
        Temoin t;
        s.setVerification(&t);
        s.Ouvrir(doc.num);
        s.AjouterLigne(nouvelleLigne(QStringLiteral("R0501"), 1), TSourceLigne::Liste);
        s.RelireEntete();
        test::RoundTrips rt(c);
        for (int i = 502; i <= 520; ++i) {
            s.AjouterLigne(nouvelleLigne(QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')), 2),
                           TSourceLigne::Scan);
            s.RelireEntete();
            const QStringList sent = rt.take();
            QVERIFY2(sent.size() == 2, qPrintable(sent.join(QStringLiteral("\n"))));
            QVERIFY(sent[0].startsWith(QLatin1String("INSERT INTO")));
        }
        QCOMPARE(s.Operation_Lig()->RecordCount(), 520);
        QCOMPARE(s.Operation()->FieldByName(QStringLiteral("Total_Vente"))->AsString(),
                 c.scalar(QStringLiteral("SELECT sum(Total_Vente)::numeric(19,4)::text FROM Operation_Lig"))
                     .toString());
        QCOMPARE(s.Operation()->FieldByName(QStringLiteral("Total_Vente"))->AsString(),
                 QStringLiteral("5390.0000"));
    }
};

QTEST_GUILESS_MAIN(TestDocumentSession)
#include "tst_document_session.moc"
