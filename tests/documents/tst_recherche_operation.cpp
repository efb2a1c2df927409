// The document search's rules and writes on the real server: which documents a
// side, kinds, period and partner list (a document at midnight in exactly one of
// two adjacent days), the selection check, merging (lots kept exact), the order
// transfer and the delete of unvalidated orders.
#include "documents/U_Recherche_Historique.h"
#include "documents/U_Recherche_Operation_Actions.h"
#include "documents/U_Recherche_Operation_Requete.h"
#include "tests/data/sql/DocFixture.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"

#include <QtTest>
#include <thread>

using namespace korvel;
using namespace korvel::documents;
using korvel::test::DocFixture;
using korvel::test::Line;

namespace {

void seedSearch(db::Connection& c) {
    c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 1, 'Alpha'), ('C', 2, 'Beta'), "
           "('F', 1, 'Gamma')");
    c.exec("INSERT INTO Operation (F_C, Op, Num, Code, Valide, Livre, Date_Op) VALUES "
           "('C', 'F', 1, 1, 1, 0, '2026-03-01 10:00'), "
           "('C', 'F', 2, 2, 0, 0, '2026-03-02 00:00:00'), "
           "('C', 'A', 1, 1, 0, 0, '2026-03-01 12:00'), "
           "('C', 'C', 1, 1, 0, 0, '2026-03-03 09:00'), "
           "('F', 'F', 1, 1, 0, 0, '2026-03-01 23:59:59.5'), "
           "('F', 'A', 1, 1, 0, 0, '2026-03-02 08:00'), "
           "('F', 'V', 1, 1, 1, 0, '2025-12-31 17:00')");
}

// The listed documents as "CF1 CF2 ..." in list order.
QString listed(db::Connection& c, const TRecherche_Criteres& k) {
    const TRecherche_Requete q = Requete_Liste(k);
    const db::Result r = c.exec(q.sql, q.params);
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i)
        out << r.value(i, "F_C").toString() + r.value(i, "Op").toString() + r.value(i, "Num").toString();
    return out.join(' ');
}

int count(db::Connection& c, const QString& sql, const db::Params& p = {}) {
    return c.scalar(sql, p).toInt();
}

} // namespace

class TestRechercheOperation : public QObject {
    Q_OBJECT
private slots:
    void condition_data() {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("cote");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("condition");
        QTest::newRow("client invoices and returns") << QStringList{"CA", "CF"} << "C"
                                                     << ""
                                                     << "(B1.F_C = :F_C_C AND B1.Op IN (:Op_CF, :Op_CA))";
        QTest::newRow("supplier side alone") << QStringList{"FF"} << "F"
                                             << "F"
                                             << "(B1.F_C = :F_C_F AND B1.Op IN (:Op_FF))";
        QTest::newRow("both sides") << QStringList{"FV", "CF"} << ""
                                    << ""
                                    << "((B1.F_C = :F_C_C AND B1.Op IN (:Op_CF)) OR (B1.F_C = :F_C_F AND "
                                       "B1.Op IN (:Op_FV)))";
        QTest::newRow("nothing") << QStringList{} << ""
                                 << ""
                                 << "false";
    }
    // The kinds become one condition per side, their letters bound values.
    void condition() {
        QFETCH(QStringList, types);
        QFETCH(QString, cote);
        QFETCH(QString, op);
        QFETCH(QString, condition);
        db::Params p;
        QCOMPARE(Condition_Types(types, p), condition);
        QCOMPARE(Cote_Des_Types(types), cote);
        QCOMPARE(Op_Des_Types(types), op);
        for (const auto& [name, value] : p)
            QVERIFY2(value.toString().size() == 1, qPrintable(name));
    }

    void liste_data() {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("periode");
        QTest::addColumn<QDate>("d1");
        QTest::addColumn<QDate>("d2");
        QTest::addColumn<QString>("expected");
        const QDate m1(2026, 3, 1), m2(2026, 3, 2), m3(2026, 3, 3);
        QTest::newRow("sales of the 1st") << QStringList{"CF"} << 0 << true << m1 << m1 << "CF1";
        QTest::newRow("midnight sale on the 2nd") << QStringList{"CF"} << 0 << true << m2 << m2 << "CF2";
        QTest::newRow("two days, midnight once") << QStringList{"CF"} << 0 << true << m1 << m2 << "CF2 CF1";
        QTest::newRow("invoices and returns of Alpha")
            << QStringList{"CF", "CA"} << 1 << true << m1 << m1 << "CA1 CF1";
        QTest::newRow("last second of the day") << QStringList{"FF"} << 0 << true << m1 << m1 << "FF1";
        QTest::newRow("both sides") << QStringList{"CF", "FF"} << 0 << true << m1 << m1 << "FF1 CF1";
        QTest::newRow("supplier kinds only") << QStringList{"FF", "FA"} << 0 << true << m1 << m3 << "FA1 FF1";
        QTest::newRow("no period, one partner")
            << QStringList{"CF", "CA", "CC"} << 1 << false << QDate() << QDate() << "CC1 CA1 CF1";
        QTest::newRow("no period, old payment")
            << QStringList{"FV"} << 1 << false << QDate() << QDate() << "FV1";
        QTest::newRow("another partner") << QStringList{"CF"} << 2 << true << m1 << m1 << "";
        QTest::newRow("order before the period") << QStringList{"CC"} << 0 << true << m1 << m2 << "";
    }
    void liste() {
        QFETCH(QStringList, types);
        QFETCH(int, code);
        QFETCH(bool, periode);
        QFETCH(QDate, d1);
        QFETCH(QDate, d2);
        QFETCH(QString, expected);
        test::TestDb db(test::schemaTemplate());
        seedSearch(db.conn());
        TRecherche_Criteres k;
        k.Types = types;
        k.Code = code;
        k.Periode = periode;
        k.D1 = d1;
        k.D2 = d2;
        QCOMPARE(listed(db.conn(), k), expected);
    }

    // Adjacent single days add up to the two-day period: nothing counted twice or lost.
    void periodesAdjacentes() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        seedSearch(c);
        c.exec("INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op) VALUES "
               "('C', 'F', 3, 1, 0, '2026-03-01 23:59:59.999'), ('C', 'F', 4, 1, 0, '2026-03-03 00:00')");
        auto n = [&](QDate a, QDate b) {
            TRecherche_Criteres k;
            k.Types = {"CF"};
            k.D1 = a;
            k.D2 = b;
            const QString s = listed(c, k);
            return s.isEmpty() ? 0 : int(s.split(' ').size());
        };
        const QDate m1(2026, 3, 1), m2(2026, 3, 2), m3(2026, 3, 3);
        QCOMPARE(n(m1, m1) + n(m2, m2) + n(m3, m3), n(m1, m3));
        QCOMPARE(n(m1, m3), 4);
    }

    void selection_data() {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << QStringList{} << "Sélectionner les opérations";
        QTest::newRow("two kinds") << QStringList{"CP", "CC"} << "Sélectionner des opérations d'un seul type";
        QTest::newRow("not allowed") << QStringList{"CF", "CF"} << "Opération non permise pour ce type (CF)";
        QTest::newRow("orders") << QStringList{"CC", "CC"} << "";
    }
    void selection() {
        QFETCH(QStringList, selected);
        QFETCH(QString, message);
        const TSelection_Verdict v = Verifier_Selection(selected, {"CC", "CP", "FC"});
        QCOMPARE(v.message, message);
        QCOMPARE(v.ok(), message.isEmpty());
        if (v.ok()) QCOMPARE(v.type, QString("CC"));
    }

    void commandes() {
        QVERIFY(Commande_Permise(TCommande::Regroupement, {"FC"}));
        QVERIFY(!Commande_Permise(TCommande::Regroupement, {"CA", "FF"}));
        QVERIFY(Commande_Permise(TCommande::Supprimer, {"CF", "CP"}));
        QVERIFY(!Commande_Permise(TCommande::Modifier_Versement, {"CC", "CP", "FC"}));
        QVERIFY(Commande_Permise(TCommande::Modifier_Versement, {"FV"}));
        QCOMPARE(Num_Fact_Recherche(2024, "12"), QString("2024/00012"));
        QCOMPARE(Num_Fact_Recherche(2024, "123456"), QString("2024/123456"));
    }

    // Three lot-mode sales of one client: one document whose lines carry the same
    // lots and quantities, the stock by lot untouched, the three gone; taking the
    // new one back returns every lot exactly.
    void regroupementLots() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        DocFixture f(c);
        f.setMethode("Lot");
        c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 1, 'Alpha')");
        f.article("A");
        f.article("B");
        f.lot("A", "L1", "2027-01-31", "10", "5");
        f.lot("A", "L2", "2027-06-30", "10", "6");
        f.lot("B", "L3", "2027-03-31", "10", "7");
        const int n1 = f.document(
            "C", "F", {{"A", "2", "5", "10", "L1", "2027-01-31"}, {"B", "1", "7", "20", "L3", "2027-03-31"}});
        const int n2 = f.document("C", "F", {{"A", "3", "6", "12", "L2", "2027-06-30"}});
        const int n3 =
            f.document("C", "F", {{"A", "1", "5", "13", "L1", "2027-01-31"}, {"A", "4", "0", "11"}});
        for (int n : {n1, n2, n3}) {
            c.exec("UPDATE Operation SET Code = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", n}});
            f.validate("C", "F", n);
            QCOMPARE(f.valide("C", "F", n), 1);
        }
        const QString lotsA = f.lots("A"), lotsB = f.lots("B"), qteA = f.qte("A"), qteB = f.qte("B");
        const QString moves =
            f.text("SELECT string_agg(Ref || ':' || N_Lot || '=' || s::text, ' ' ORDER BY Ref, "
                   "N_Lot) FROM (SELECT Ref, N_Lot, sum(Qte) AS s FROM Operation_Lig_Lot "
                   "WHERE F_C = 'C' AND Op = 'F' GROUP BY Ref, N_Lot) t");

        TRecherche_Operation_Actions a(c);
        const int n = a.Regrouper("C", "F", {n1, n2, n3}, 1, "Admin");
        QVERIFY(n > n3);
        QCOMPARE(count(c, "SELECT count(*) FROM Operation WHERE F_C = 'C' AND Op = 'F'"), 1);
        QCOMPARE(f.valide("C", "F", n), 1);
        QCOMPARE(f.text("SELECT string_agg(Ref || ':' || N_Lot || '=' || Qte::text || ':' || Stocker, ' ' "
                        "ORDER BY Ref, N_Lot) FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                        {{"n", n}}),
                 QString("A:=4.0000:1 A:L1=3.0000:1 A:L2=3.0000:1 B:L3=1.0000:1"));
        QCOMPARE(f.lots("A"), lotsA);
        QCOMPARE(f.lots("B"), lotsB);
        QCOMPARE(f.qte("A"), qteA);
        QCOMPARE(f.qte("B"), qteB);
        QCOMPARE(f.text("SELECT string_agg(Ref || ':' || N_Lot || '=' || s::text, ' ' ORDER BY Ref, N_Lot) "
                        "FROM (SELECT Ref, N_Lot, sum(Qte) AS s FROM Operation_Lig_Lot WHERE F_C = 'C' AND "
                        "Op = 'F' AND Num = :n GROUP BY Ref, N_Lot) t",
                        {{"n", n}}),
                 moves);

        f.validate("C", "F", n);
        QCOMPARE(f.valide("C", "F", n), 0);
        QCOMPARE(f.lots("A"), QString("L1=10.0000 L2=10.0000"));
        QCOMPARE(f.lots("B"), QString("L3=10.0000"));
    }

    // The weighted sale price, the summed payments and discounts, the partner, today's date.
    void regroupementMontants() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        DocFixture f(c);
        c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 4, 'Delta')");
        f.article("P", "10");
        const int n1 = f.document("C", "F", {{"P", "2", "4", "10"}});
        const int n2 = f.document("C", "F", {{"P", "1", "4", "13"}});
        for (int n : {n1, n2})
            f.validate("C", "F", n);
        c.exec("UPDATE Operation SET Code = 4, Versement = CASE Num WHEN :a THEN 30 ELSE 20 END, Remise = 1 "
               "WHERE F_C = 'C' AND Op = 'F'",
               {{"a", n1}});
        TRecherche_Operation_Actions a(c);
        const int n = a.Regrouper("C", "F", {n1, n2}, 4, "Admin");
        QCOMPARE(
            f.text("SELECT Qte::text || ' ' || Prix_Vente::text FROM Operation_Lig WHERE F_C = 'C' AND Op "
                   "= 'F' AND Num = :n",
                   {{"n", n}}),
            QString("3.0000 11.0000"));
        QCOMPARE(
            f.text("SELECT Versement::text || ' ' || Remise::text || ' ' || Code || ' ' || "
                   "(Date_Op::date = current_date) FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                   {{"n", n}}),
            QString("50.0000 2.0000 4 true"));
        QCOMPARE(f.qte("P"), QString("7.0000"));
        QCOMPARE(
            count(c,
                  "SELECT count(*) FROM Operation_Modification WHERE F_C = 'C' AND Op = 'F' AND Num = :n "
                  "AND modification = 'Creation'",
                  {{"n", n}}),
            1);
    }

    void regroupementRefus_data() {
        QTest::addColumn<QString>("cas");
        QTest::newRow("return line") << "avoir";
        QTest::newRow("unvalidated") << "non valide";
        QTest::newRow("one invoice") << "une";
    }
    // A refused merge leaves every document and line as it was, and no new header.
    void regroupementRefus() {
        QFETCH(QString, cas);
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        DocFixture f(c);
        f.article("P", "10");
        const int n1 = f.document("C", "F", {{"P", "2", "4", "10"}});
        const int n2 = f.document("C", "F", {{"P", "1", "4", "13"}});
        f.validate("C", "F", n1);
        if (cas != "non valide") f.validate("C", "F", n2);
        if (cas == "avoir") {
            const int r = f.document("C", "A", {{"P", "1", "4", "10", {}, "3000-01-01", "0", n2}});
            Q_UNUSED(r);
        }
        TRecherche_Operation_Actions a(c);
        if (cas == "avoir") QVERIFY(a.Produit_En_Avoir("C", {n1, n2}));
        QList<int> nums = {n1, n2};
        if (cas == "une") nums = {n1};
        QString message;
        try {
            a.Regrouper("C", "F", nums, 0, "Admin");
        } catch (const db::DbError& e) {
            message = e.message();
        }
        QVERIFY(!message.isEmpty());
        if (cas == "avoir") QCOMPARE(message, QString("Produit en Avoir"));
        if (cas == "une") QCOMPARE(message, QString("Nombre Facture <=1"));
        QCOMPARE(count(c, "SELECT count(*) FROM Operation WHERE F_C = 'C' AND Op = 'F'"), 2);
        QCOMPARE(count(c, "SELECT count(*) FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F'"), 2);
        QCOMPARE(f.qte("P"), cas == "non valide" ? QString("8.0000") : QString("7.0000"));
    }

    // Orders become invoices numbered after the last invoice; a client order takes
    // the first yearly number of a year without invoices.
    void transfert() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec("INSERT INTO Operation (F_C, Op, Num, Valide, Date_Op) VALUES ('C', 'F', 7, 1, '2020-05-05'), "
               "('C', 'C', 3, 0, now()), ('C', 'P', 4, 1, now()), ('F', 'F', 9, 1, now()), "
               "('F', 'C', 2, 0, now() - interval '3 days')");
        TRecherche_Operation_Actions a(c);
        QCOMPARE(a.Transferer("C", "C", 3), 8);
        const int annee = QDate::currentDate().year();
        QCOMPARE(
            c.scalar("SELECT Num_Fact FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = 8").toString(),
            QString::number(annee) + "/00001");
        QCOMPARE(a.Transferer("C", "P", 4), 0); // validated: stays a proforma
        QCOMPARE(a.Transferer("F", "C", 2), 10);
        QCOMPARE(
            c.scalar("SELECT Valide::text || ' ' || (Date_Op::date = current_date) FROM Operation WHERE F_C "
                     "= 'F' AND Op = 'F' AND Num = 10")
                .toString(),
            QString("0 true"));
        QCOMPARE(a.Transferer("C", "F", 7), 0);
    }

    // Two workstations turning orders into invoices at once: the second waits for the
    // first, and each invoice gets its own number and yearly number.
    void transfertsSimultanes() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec("INSERT INTO Operation (F_C, Op, Num, Valide, Date_Op) VALUES ('C', 'C', 1, 0, now()), "
               "('C', 'C', 2, 0, now())");
        db::Connection a;
        a.open(db.params());
        a.begin();
        QCOMPARE(TRecherche_Operation_Actions(a).Transferer("C", "C", 1), 1);
        const auto params = db.params();
        int second = -1;
        std::thread other([&] {
            db::Connection b;
            b.open(params);
            second = TRecherche_Operation_Actions(b).Transferer("C", "C", 2);
        });
        const bool waited = QTest::qWaitFor(
            [&] {
                return c.scalar("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                                "datname = current_database()")
                           .toInt() == 1;
            },
            30000);
        a.commit();
        other.join();
        QVERIFY(waited);
        QCOMPARE(second, 2);
        const int annee = QDate::currentDate().year();
        QCOMPARE(
            c.scalar("SELECT string_agg(Num::text || '=' || Num_Fact, ' ' ORDER BY Num) FROM Operation WHERE "
                     "F_C = 'C' AND Op = 'F'")
                .toString(),
            QString("1=%1/00001 2=%1/00002").arg(annee));
    }

    // Deleting selected orders removes only the unvalidated ones, in one transaction.
    void supprimerBons() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec("INSERT INTO Operation (F_C, Op, Num, Valide, Date_Op) VALUES ('C', 'C', 1, 0, now()), "
               "('C', 'C', 2, 1, now()), ('C', 'C', 3, 0, now())");
        TRecherche_Operation_Actions a(c);
        QCOMPARE(a.Supprimer_Bons("C", "C", {1, 2, 3}), 2);
        QCOMPARE(count(c, "SELECT count(*) FROM Operation WHERE F_C = 'C' AND Op = 'C' AND Num = 2"), 1);
        QCOMPARE(count(c, "SELECT count(*) FROM Operation"), 1);
    }

    // The checking user's password is checked before anything is written.
    void mdpVerifier() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec("INSERT INTO utilisateur (utilisateur, pass) VALUES ('Karim', F_Mdp_Stocker('s3cret'))");
        TRecherche_Operation_Actions a(c);
        QVERIFY(a.Mdp_Utilisateur_Valide("Karim", "s3cret"));
        QVERIFY(!a.Mdp_Utilisateur_Valide("Karim", "autre"));
        QVERIFY(!a.Mdp_Utilisateur_Valide("Personne", "s3cret"));
    }

    // The road-invoice lines: first price level less the reduction, quantities summed.
    void lignesRoute() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        DocFixture f(c);
        f.article("R1", "10");
        c.exec("UPDATE Article SET Prix_01 = 200 WHERE Ref = 'R1'");
        c.exec("UPDATE Societe_Parametres SET Reduction_Fact_Route = 80");
        const int n1 = f.document("C", "F", {{"R1", "2", "4", "250"}});
        const int n2 = f.document("C", "F", {{"R1", "3", "4", "250"}});
        TRecherche_Operation_Actions a(c);
        const auto l = a.Lignes_Route("F", {n1, n2});
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].Qte.toString(2), QString("5.00"));
        QCOMPARE(l[0].Prix_Vente.toString(2), QString("160.00"));
        QCOMPARE(l[0].Montant.toString(2), QString("800.00"));
    }

    // The history of a day lists the row stamped at the next midnight, not one a second later.
    void historique() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec("INSERT INTO Operation (F_C, Op, Num, Valide, Date_Op) VALUES ('C', 'F', 1, 0, now())");
        c.exec(
            "INSERT INTO Operation_Modification (F_C, Op, Num, date_modification, modification) VALUES "
            "('C', 'F', 1, '2026-03-01 00:00', 'Creation'), ('C', 'F', 1, '2026-03-01 18:00', 'Validation'), "
            "('C', 'F', 1, '2026-03-02 00:00', 'Modifier'), ('C', 'F', 1, '2026-03-02 00:00:01', "
            "'Validation'), "
            "('C', 'F', 1, '2026-02-28 23:59:59', 'Creation')");
        const db::Result r =
            c.exec(Sql_Recherche_Historique(), {{"D1", QDateTime(QDate(2026, 3, 1), QTime(0, 0))},
                                                {"D2", QDateTime(QDate(2026, 3, 2), QTime(0, 0))}});
        QStringList m;
        for (int i = 0; i < r.rowCount(); ++i)
            m << r.value(i, "modification").toString();
        QCOMPARE(m.join(' '), QString("Modifier Validation Creation"));
    }
};

QTEST_GUILESS_MAIN(TestRechercheOperation)
#include "tst_recherche_operation.moc"
