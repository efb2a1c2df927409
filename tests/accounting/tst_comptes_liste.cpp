// The cash accounts against the real server: balances, partner credits, the
// deletion rules of an account, and the receipts and payments with their history,
// transfers and numbers.
#include "accounting/U_Comptes_Liste.h"
#include "accounting/U_Encaissement_Decaissement_Mouvements.h"
#include "platform/db/DbError.h"
#include "platform/db/Result.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <thread>

using namespace korvel;
using korvel::accounting::TComptes_Liste;
using M = korvel::accounting::TEncaissement_Decaissement_Mouvements;

namespace {

QString text(db::Connection& c, const QString& sql, const db::Params& p = {}) {
    const QVariant v = c.scalar(sql, p);
    return v.isNull() ? QStringLiteral("NULL") : v.toString();
}

void doc(db::Connection& c, const QString& fc, const QString& op, int num, const QString& versement,
         const QVariant& compte, const QString& net = QStringLiteral("0"), int code = 1, int valide = 1) {
    c.exec(
        QStringLiteral("INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op, Versement, Net_a_payer, "
                       "Compte1) VALUES (:f, :o, :n, :code, :v, '2026-05-01', :vers, :net, :c)"),
        {{"f", fc},
         {"o", op},
         {"n", num},
         {"code", code},
         {"v", valide},
         {"vers", versement},
         {"net", net},
         {"c", compte}});
    // The header's net comes from its lines.
    if (net != QLatin1String("0"))
        c.exec(
            QStringLiteral("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                           "Prix_Vente, N_Lot, Peremp, Taxe_tva, Stocker) VALUES (:f, :o, :n, 0, 'X', 1, "
                           ":p::numeric, :p2::numeric, '', '3000-01-01', 0, 0)"),
            {{"f", fc}, {"o", op}, {"n", num}, {"p", net}, {"p2", net}});
}

// "COMPTE=solde ..." of the account list.
QString balances(db::Connection& c, bool sansStocks = false) {
    const db::Result r = c.exec(TComptes_Liste::SqlListe(sansStocks));
    QStringList l;
    for (int i = 0; i < r.rowCount(); ++i)
        l << r.value(i, "compte").toString() + "=" + Money::fromVariant(r.value(i, "solde")).toPlainString();
    return l.join(' ');
}

M::Saisie saisie(const QString& categorie, const QString& montant, const QString& compte = "CAISSE") {
    M::Saisie s;
    s.dateOp = QDateTime(QDate(2026, 5, 2), QTime(9, 0));
    s.categorie = categorie;
    s.compte = compte;
    s.montant = montant;
    return s;
}

} // namespace

class TestComptesListe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDb> m_db;
    db::Connection& c() { return m_db->conn(); }

private slots:
    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        c().exec("INSERT INTO Comptes (Compte1, Type1, Date_creation, Solde_Initial) VALUES "
                 "('BANQUE', 'Cheque', '2026-01-01', 0)");
        c().exec("INSERT INTO Categorie (Categorie, Encaissement) VALUES ('Loyer', 0), ('Apport', 1)");
        c().exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) VALUES ('X', 'X', 0, 0)");
    }
    void cleanup() { m_db.reset(); }

    // A CF paid 1000 into BANQUE raises BANQUE only; an FF paid 300 from it leaves 700;
    // each balance is the opening balance plus the account's rows of the view.
    void balancesFollowTheView() {
        c().exec("UPDATE Comptes SET Solde_Initial = 50 WHERE Compte1 = 'CAISSE'");
        c().exec("INSERT INTO Comptes (Compte1, Type1, Solde_Initial) VALUES ('VIDE', 'Espece', -20)");
        c().exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) VALUES ('A1', 'x', 3, 10), "
                 "('A2', 'y', 2, 2.5)");
        doc(c(), "C", "F", 1, "1000", "BANQUE");
        QCOMPARE(balances(c()), QString("BANQUE=1000 CAISSE=50 STOCKS=35 VIDE=-20"));
        doc(c(), "F", "F", 2, "300", "BANQUE");
        doc(c(), "C", "V", 3, "40", QVariant());           // no account: the till
        doc(c(), "C", "F", 4, "999", "BANQUE", "0", 1, 0); // not validated: no money
        QCOMPARE(balances(c()), QString("BANQUE=700 CAISSE=90 STOCKS=35 VIDE=-20"));
        QCOMPARE(balances(c(), true), QString("BANQUE=700 CAISSE=90 VIDE=-20"));
        QCOMPARE(text(c(), "SELECT De || '>' || Vers || ' ' || Origine FROM V_Compte_Mouvement WHERE Piece "
                           "LIKE '1 %'"),
                 QString(">BANQUE Vente"));
        const db::Result r = c().exec(TComptes_Liste::SqlListe());
        for (int i = 0; i < r.rowCount(); ++i) {
            const QString compte = r.value(i, "compte").toString();
            if (compte == "STOCKS") continue;
            const Money attendu =
                Money::fromVariant(c().scalar("SELECT coalesce((SELECT Solde_Initial FROM Comptes WHERE "
                                              "Compte1 = :c), 0) + coalesce((SELECT "
                                              "sum(Montant) FROM V_Compte_Mouvement WHERE Compte = :c2), 0)",
                                              {{"c", compte}, {"c2", compte}}));
            QCOMPARE(Money::fromVariant(r.value(i, "solde")), attendu);
            QCOMPARE(Money::fromVariant(r.value(i, "solde")),
                     Money::fromVariant(r.value(i, "solde_initial")) +
                         Money::fromVariant(r.value(i, "solde_mouvment")));
        }
    }

    // Opening balance 100, invoice 500 paid 200, a payment of 100, a return of 50: 250;
    // linked to a supplier whose credit is 300 the client counts 0, the supplier 50.
    void partnerCredits() {
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Solde_Initial, Code_Relation) VALUES "
                 "('C', 1, 'Client', 100, -1), ('F', 7, 'Fourn', 300, -1), ('C', 2, 'Sans solde', NULL, -1)");
        doc(c(), "C", "F", 1, "200", "CAISSE", "500");
        doc(c(), "C", "V", 2, "100", "CAISSE", "0");
        doc(c(), "C", "A", 3, "0", "CAISSE", "50");
        doc(c(), "C", "F", 4, "0", "CAISSE", "900", 2);
        QCOMPARE(
            text(c(), "SELECT string_agg(Op || Net_a_payer::numeric(9,0), ',' ORDER BY Num) FROM Operation"),
            QString("F500,V0,A50,F900"));
        auto k = TComptes_Liste::LireCredits(c());
        QCOMPARE(k.client, Money::fromInt(250));
        QCOMPARE(k.fournisseur, Money::fromInt(300));
        QCOMPARE(k.difference(), Money::fromInt(50));
        c().exec("UPDATE Fournisseur_Client SET Code_Relation = 7 WHERE F_C = 'C' AND Code = 1");
        c().exec("UPDATE Fournisseur_Client SET Code_Relation = 1 WHERE F_C = 'F' AND Code = 7");
        k = TComptes_Liste::LireCredits(c());
        QCOMPARE(k.client, Money());
        QCOMPARE(k.fournisseur, Money::fromInt(50));
        // A counterpart that does not exist: 0.
        c().exec("UPDATE Fournisseur_Client SET Code_Relation = 99 WHERE F_C = 'F' AND Code = 7");
        QCOMPARE(TComptes_Liste::LireCredits(c()).fournisseur, Money());
    }

    void deletion_data() {
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("exists");
        using S = TComptes_Liste::Suppression;
        QTest::newRow("CAISSE") << "CAISSE"
                                << "" << int(S::Refuse) << true;
        QTest::newRow("STOCKS, any case") << "stocks"
                                          << "" << int(S::Refuse) << true;
        QTest::newRow("positive opening balance") << "BANQUE"
                                                  << "UPDATE Comptes SET Solde_Initial = 1 WHERE "
                                                     "Compte1 = 'BANQUE'"
                                                  << int(S::Refuse) << true;
        QTest::newRow("negative opening balance")
            << "BANQUE"
            << "UPDATE Comptes SET Solde_Initial = -5 WHERE Compte1 = 'BANQUE'" << int(S::Supprime) << false;
        QTest::newRow("a payment") << "BANQUE"
                                   << "doc:1" << int(S::AMouvements) << true;
        QTest::newRow("a draft receipt") << "BANQUE"
                                         << "INSERT INTO Encaissement_Decaissement (Num, Valide, "
                                            "Compte1, Montant) VALUES (1, 0, 'BANQUE', 10)"
                                         << int(S::AMouvements) << true;
        QTest::newRow("unpaid documents only") << "BANQUE"
                                               << "doc:0" << int(S::Supprime) << false;
        QTest::newRow("unknown") << "NULLEPART"
                                 << "" << int(S::Introuvable) << false;
    }
    void deletion() {
        QFETCH(QString, compte);
        QFETCH(QString, setup);
        QFETCH(int, result);
        QFETCH(bool, exists);
        if (setup.startsWith("doc:")) {
            doc(c(), "C", "F", 1, setup.mid(4), "BANQUE", "100");
            doc(c(), "F", "F", 2, "0", "BANQUE", "100", 1, 0);
        } else if (!setup.isEmpty()) {
            c().exec(setup);
        }
        QCOMPARE(int(TComptes_Liste::Supprimer(c(), compte)), result);
        QCOMPARE(c().scalar("SELECT count(*) FROM Comptes WHERE Compte1 = :c", {{"c", compte}}).toInt(),
                 exists ? 1 : 0);
        if (setup == "doc:0")
            QCOMPARE(text(c(), "SELECT string_agg(Compte1, ',' ORDER BY Num) FROM Operation"),
                     QString("CAISSE,CAISSE"));
        if (setup == "doc:1")
            QCOMPARE(text(c(), "SELECT string_agg(Compte1, ',' ORDER BY Num) FROM Operation"),
                     QString("BANQUE,BANQUE"));
    }

    void nameEditableOnlyAtZero_data() {
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QString>("solde");
        QTest::addColumn<bool>("editable");
        QTest::newRow("zero") << "BANQUE"
                              << "0" << true;
        QTest::newRow("non-zero") << "BANQUE"
                                  << "0.01" << false;
        QTest::newRow("CAISSE") << "CAISSE"
                                << "0" << false;
        QTest::newRow("STOCKS") << "Stocks"
                                << "0" << false;
    }
    void nameEditableOnlyAtZero() {
        QFETCH(QString, compte);
        QFETCH(QString, solde);
        QFETCH(bool, editable);
        QCOMPARE(TComptes_Liste::NomModifiable(compte, Money::parse(solde)), editable);
    }

    // Validation writes the direction from the category and a history row; unvalidation
    // writes "Devalidation" with the earlier validation's time.
    void validateAndUnvalidate() {
        const int n = M::Nouveau(c(), "VENDEUR");
        QCOMPARE(text(c(),
                      "SELECT Valide || ' ' || Compte1 || ' ' || utilisateur FROM Encaissement_Decaissement "
                      "WHERE Num = :n",
                      {{"n", n}}),
                 QString("0 CAISSE VENDEUR"));
        QCOMPARE(balances(c(), true), QString("BANQUE=0 CAISSE=0"));
        M::Valider(c(), n, saisie("Loyer", "120", "BANQUE"), "ADMIN");
        QCOMPARE(
            text(c(), "SELECT Encaissement_Decaissement || ' ' || Valide FROM Encaissement_Decaissement"),
            QString("Decaissement 1"));
        QCOMPARE(balances(c(), true), QString("BANQUE=-120 CAISSE=0"));
        const QString heure = text(c(), "SELECT Date_heur::text FROM Encaissement_Decaissement");
        QVERIFY(heure != "NULL");
        M::Devalider(c(), n, "ADMIN");
        QCOMPARE(balances(c(), true), QString("BANQUE=0 CAISSE=0"));
        QCOMPARE(text(c(),
                      "SELECT string_agg(Num || ' ' || modification || ' ' || Operation || ' ' || "
                      "Montant::numeric(19,2) || ' ' || utilisateur || ' ' || (Date_Time::text = :h)::text, "
                      "' | ' ORDER BY Num) FROM Encaissement_Decaissement_Histo",
                      {{"h", heure}}),
                 QString("1 Validation Loyer 120.00 ADMIN true | 2 Devalidation Loyer 120.00 ADMIN true"));
        M::Valider(c(), n, saisie("Apport", "10"), "ADMIN");
        QCOMPARE(balances(c(), true), QString("BANQUE=0 CAISSE=10"));
    }

    void missingEntries_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QString>("montant");
        QTest::addColumn<QString>("message");
        QTest::newRow("all empty") << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "Saisie la date";
        QTest::newRow("no category") << "2026-05-02"
                                     << ""
                                     << ""
                                     << ""
                                     << "Saisie le Catégorie";
        QTest::newRow("no account") << "2026-05-02"
                                    << "Loyer"
                                    << " "
                                    << "5"
                                    << "Saisie le Compte";
        QTest::newRow("no amount") << "2026-05-02"
                                   << "Loyer"
                                   << "CAISSE"
                                   << ""
                                   << "Saisie le Montant";
        QTest::newRow("complete") << "2026-05-02"
                                  << "Loyer"
                                  << "CAISSE"
                                  << "5"
                                  << "";
    }
    void missingEntries() {
        QFETCH(QString, date);
        QFETCH(QString, categorie);
        QFETCH(QString, compte);
        QFETCH(QString, montant);
        QFETCH(QString, message);
        M::Saisie s;
        s.dateOp = QDateTime(QDate::fromString(date, Qt::ISODate), QTime(0, 0));
        s.categorie = categorie;
        s.compte = compte;
        s.montant = montant;
        QCOMPARE(M::Message(M::ChampManquant(s)), message);
    }

    // Deleting a draft writes "Supprission"; a delete that fails (the row was validated
    // meanwhile) leaves no history row.
    void deleteDraft() {
        const int a = M::Nouveau(c(), "U");
        const int b = M::Nouveau(c(), "U");
        QCOMPARE(b, a + 1);
        M::Supprimer(c(), a, "U");
        QCOMPARE(text(c(), "SELECT string_agg(modification, ',') FROM Encaissement_Decaissement_Histo"),
                 QString("Supprission"));
        M::Valider(c(), b, saisie("Apport", "5"), "U");
        M::Supprimer(c(), b, "U");
        QCOMPARE(
            text(c(),
                 "SELECT string_agg(modification, ',' ORDER BY Num) FROM Encaissement_Decaissement_Histo"),
            QString("Supprission,Validation"));
        QCOMPARE(c().scalar("SELECT count(*) FROM Encaissement_Decaissement").toInt(), 1);
        // A failing history insert takes the delete with it.
        c().exec("CREATE FUNCTION t_refus() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
                 "'refus'; END $$");
        c().exec("CREATE TRIGGER t_refus AFTER DELETE ON Encaissement_Decaissement FOR EACH ROW EXECUTE "
                 "FUNCTION t_refus()");
        const int d = M::Nouveau(c(), "U");
        QVERIFY_THROWS_EXCEPTION(db::DbError, M::Supprimer(c(), d, "U"));
        QCOMPARE(c().scalar("SELECT count(*) FROM Encaissement_Decaissement_Histo").toInt(), 2);
        QCOMPARE(
            c().scalar("SELECT count(*) FROM Encaissement_Decaissement WHERE Num = :d", {{"d", d}}).toInt(),
            1);
    }

    void transfer() {
        M::Transfert(c(), "CAISSE", "BANQUE", Money::fromInt(75), "fin de mois", "U");
        QCOMPARE(balances(c(), true), QString("BANQUE=75 CAISSE=-75"));
        QCOMPARE(
            text(c(),
                 "SELECT string_agg(Categorie || '/' || Motif || '/' || Encaissement_Decaissement || '/' "
                 "|| Valide || '/' || Observation, ' | ' ORDER BY Num) FROM Encaissement_Decaissement"),
            QString("Decaissement/Transfert Vers BANQUE/Decaissement/1/fin de mois | "
                    "Encaissement/Transfert Depuis CAISSE/Encaissement/1/fin de mois"));
        QCOMPARE(c().scalar("SELECT count(*) FROM Encaissement_Decaissement_Histo").toInt(), 0);
        // To itself: two rows that cancel out.
        M::Transfert(c(), "BANQUE", "BANQUE", Money::fromInt(10), "", "U");
        QCOMPARE(balances(c(), true), QString("BANQUE=75 CAISSE=-75"));
    }

    // The server ends the connection between the two rows of a transfer: neither stays.
    void interruptedTransferLeavesNeither() {
        c().exec("CREATE FUNCTION t_coupure() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                 "IF NEW.Motif LIKE 'Transfert Depuis%' THEN PERFORM pg_terminate_backend(pg_backend_pid()); "
                 "PERFORM pg_sleep(5); END IF; RETURN NEW; END $$");
        c().exec("CREATE TRIGGER t_coupure BEFORE UPDATE ON Encaissement_Decaissement FOR EACH ROW EXECUTE "
                 "FUNCTION t_coupure()");
        db::Connection poste;
        poste.open(m_db->params());
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 M::Transfert(poste, "CAISSE", "BANQUE", Money::fromInt(75), "", "U"));
        QCOMPARE(c().scalar("SELECT count(*) FROM Encaissement_Decaissement").toInt(), 0);
        QCOMPARE(balances(c(), true), QString("BANQUE=0 CAISSE=0"));
    }

    // Workstations creating movements at once never share a number.
    void numbersFromSeveralWorkstations() {
        constexpr int postes = 4, chacun = 15;
        std::vector<std::thread> threads;
        std::atomic<int> erreurs{0};
        for (int p = 0; p < postes; ++p)
            threads.emplace_back([&, p] {
                try {
                    db::Connection w;
                    w.open(m_db->params());
                    for (int i = 0; i < chacun; ++i) {
                        if (i % 3 == 0)
                            M::Transfert(w, "CAISSE", "BANQUE", Money::fromInt(1), "", QString::number(p));
                        else
                            M::Nouveau(w, QString::number(p));
                    }
                } catch (...) {
                    ++erreurs;
                }
            });
        for (auto& t : threads)
            t.join();
        QCOMPARE(erreurs.load(), 0);
        const int rows = postes * (chacun + chacun / 3);
        QCOMPARE(c().scalar("SELECT count(DISTINCT Num) FROM Encaissement_Decaissement").toInt(), rows);
        QCOMPARE(c().scalar("SELECT max(Num) FROM Encaissement_Decaissement").toInt(), rows);
    }

    void newCategory() {
        QVERIFY(M::AjouterCategorie(c(), "Frais", false));
        QVERIFY(!M::AjouterCategorie(c(), "frais", true)); // exists: dropped silently
        QVERIFY(!M::AjouterCategorie(c(), "  ", true));
        QCOMPARE(text(c(), "SELECT Encaissement FROM Categorie WHERE Categorie = 'Frais'"), QString("0"));
    }

    void categoryStatement() {
        M::Valider(c(), M::Nouveau(c(), "U"), saisie("Loyer", "30"), "U");
        M::Nouveau(c(), "U");
        const db::Result r =
            c().exec(M::SqlEtat(), {{"D1", QDateTime(QDate(2026, 5, 2), QTime(0, 0))},
                                    {"D2", QDateTime(QDate(2026, 5, 2), QTime(23, 59, 59))}});
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i)
            l << r.value(i, 0).toString() + "=" +
                     (r.value(i, 1).isNull() ? QString("NULL")
                                             : Money::fromVariant(r.value(i, 1)).toPlainString());
        QCOMPARE(l.join(' '), QString("Apport=NULL Decaissement=NULL Encaissement=NULL Loyer=-30"));
    }
};

QTEST_GUILESS_MAIN(TestComptesListe)
#include "tst_comptes_liste.moc"
