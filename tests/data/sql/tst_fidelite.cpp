// Loyalty cards and points on the real server: balances computed from the money
// received, spending as a discount, the documents' trigger, and two counters
// spending the same points at once.
#include "tests/data/sql/DocFixture.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <atomic>
#include <functional>
#include <latch>
#include <thread>

using namespace korvel;
using korvel::test::DocFixture;
using korvel::test::TestDb;

namespace {

// The error number of a call, 0 when it went through.
int errorOf(const std::function<void()>& call, QString* message = nullptr) {
    try {
        call();
    } catch (const db::DbError& e) {
        if (message) *message = e.message();
        return e.number();
    }
    return 0;
}

// The SQLSTATE of a call's error, empty when it went through.
QString stateOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const db::DbError& e) {
        return e.sqlState();
    }
    return {};
}

class Loyalty {
public:
    explicit Loyalty(db::Connection& c) : m_c(c), m_f(c) {}

    DocFixture& f() { return m_f; }

    void client(int code) {
        m_c.exec(QStringLiteral(
                     "INSERT INTO Fournisseur_Client (F_C, Code, Nom, Mobile) VALUES ('C', :c, :n, :m)"),
                 {{"c", code},
                  {"n", QStringLiteral("Client %1").arg(code)},
                  {"m", QStringLiteral("055%1").arg(code)}});
    }

    // A card started that many months before the server's today.
    void card(int code, const QString& num, int monthsAgo = 120, int active = 1) {
        m_c.exec(QStringLiteral("INSERT INTO Fidelite_Carte (Code, Num_Carte, Date_Debut, Active) "
                                "VALUES (:c, :n, localtimestamp - make_interval(months => :m), :a)"),
                 {{"c", code}, {"n", num}, {"m", monthsAgo}, {"a", active}});
    }

    // A client document header dated that many months before the server's today.
    int doc(const QString& op, int code, const QString& total, const QString& versement, int valide,
            int monthsAgo = 0) {
        return m_c
            .scalar(
                QStringLiteral(
                    "INSERT INTO Operation (F_C, Op, Code, Total_Vente, Versement, Valide, Date_Op) "
                    "VALUES ('C', :o, :c, :t::numeric, :v::numeric, :va, "
                    "localtimestamp - make_interval(months => :m)) RETURNING Num"),
                {{"o", op}, {"c", code}, {"t", total}, {"v", versement}, {"va", valide}, {"m", monthsAgo}})
            .toInt();
    }

    int sale(int code, const QString& total) {
        return doc(QStringLiteral("F"), code, total, QStringLiteral("0"), 0);
    }

    void spend(int num, const QVariant& points) {
        m_c.exec(QStringLiteral("SELECT P_Fidelite_Utiliser(:n, :p, 'caisse')"), {{"n", num}, {"p", points}});
    }

    // "Paye Gagnes Utilises Expires Solde Valeur" of the client's card.
    QString balance(int code) {
        return m_f.text(
            QStringLiteral("SELECT Paye || ' ' || Gagnes || ' ' || Utilises || ' ' || Expires || ' ' || "
                           "Solde || ' ' || Valeur FROM F_Fidelite_Soldes(:c)"),
            {{"c", code}});
    }
    int solde(int code) {
        return m_c.scalar(QStringLiteral("SELECT Solde FROM F_Fidelite_Soldes(:c)"), {{"c", code}}).toInt();
    }

    QString saleState(int num) {
        return m_f.text(
            QStringLiteral("SELECT coalesce(Remise::text, 'NULL') || ' ' || coalesce(Net_a_payer::text, "
                           "'NULL') FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n"),
            {{"n", num}});
    }
    int uses() { return m_c.scalar(QStringLiteral("SELECT count(*) FROM Fidelite_Utilisation")).toInt(); }

private:
    db::Connection& m_c;
    DocFixture m_f;
};

} // namespace

class TestFidelite : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::schemaTemplate(); }

    void settingsAndFirstRate() {
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        QCOMPARE(f.text("SELECT Id || ' ' || Actif || ' ' || Valeur_Point || ' ' || Points_Min || ' ' || "
                        "Validite_Mois FROM Fidelite_Parametres"),
                 QString("1 1 1.0000 100 12"));
        QCOMPARE(f.text("SELECT string_agg(Date_Debut::date || '=' || Montant, ' ') FROM Fidelite_Taux"),
                 QString("2000-01-01=100.0000"));
        // One row only; a rate earns nothing when it is not positive.
        QCOMPARE(stateOf([&] { db.conn().exec("INSERT INTO Fidelite_Parametres (Id) VALUES (2)"); }),
                 QString("23514"));
        QCOMPARE(stateOf([&] { db.conn().exec("INSERT INTO Fidelite_Taux VALUES ('2024-01-01', 0)"); }),
                 QString("23514"));
    }

    // Documents are "op payment valid monthsAgo"; rates "monthsAgo amount".
    void balance_data() {
        QTest::addColumn<QStringList>("docs");
        QTest::addColumn<QStringList>("rates");
        QTest::addColumn<int>("cardMonthsAgo");
        QTest::addColumn<int>("validite");
        QTest::addColumn<QString>("valeurPoint");
        QTest::addColumn<int>("spent");
        QTest::addColumn<QString>("expected"); // Paye Gagnes Utilises Expires Solde Valeur

        QTest::newRow("rate 100, paid 2 550, refunded 300: 22 points")
            << QStringList{"F 2000 1 2", "V 550 1 2", "A 300 1 1"} << QStringList{} << 120 << 12 << "1" << 0
            << "2250.0000 22 0 0 22 22.0000";
        QTest::newRow("open documents and zero payments earn nothing")
            << QStringList{"F 500 0 1", "F 0 1 1", "V 250 1 1"} << QStringList{} << 120 << 12 << "1" << 0
            << "250.0000 2 0 0 2 2.0000";
        QTest::newRow("money before the card's start does not count")
            << QStringList{"F 1000 1 7", "F 300 1 5"} << QStringList{} << 6 << 12 << "1" << 0
            << "300.0000 3 0 0 3 3.0000";
        QTest::newRow("a new rate leaves the points already earned")
            << QStringList{"F 250 1 6", "F 250 1 1"} << QStringList{"3 50"} << 120 << 12 << "1" << 0
            << "500.0000 7 0 0 7 7.0000";
        QTest::newRow("before the first rate the earliest one applies")
            << QStringList{"F 350 1 400"} << QStringList{"1 50"} << 500 << 0 << "1" << 0
            << "350.0000 3 0 0 3 3.0000";
        QTest::newRow("more refunded than paid: no points")
            << QStringList{"F 100 1 2", "A 300 1 1"} << QStringList{} << 120 << 12 << "1" << 0
            << "-200.0000 0 0 0 0 0.0000";
        QTest::newRow("13 months old, validity 12, none spent: expired")
            << QStringList{"F 15000 1 13"} << QStringList{} << 120 << 12 << "1" << 0
            << "15000.0000 150 0 150 0 0.0000";
        QTest::newRow("validity 0 keeps points for ever")
            << QStringList{"F 15000 1 13"} << QStringList{} << 120 << 0 << "1" << 0
            << "15000.0000 150 0 0 150 150.0000";
        QTest::newRow("spending takes the oldest first")
            << QStringList{"F 15000 1 13", "F 8000 1 1"} << QStringList{} << 120 << 12 << "1" << 100
            << "23000.0000 230 100 50 80 80.0000";
        QTest::newRow("spent beyond the old points: nothing expires")
            << QStringList{"F 15000 1 13", "F 8000 1 1"} << QStringList{} << 120 << 12 << "1" << 200
            << "23000.0000 230 200 0 30 30.0000";
        QTest::newRow("a point worth 2.5") << QStringList{"F 1000 1 1"} << QStringList{} << 120 << 12 << "2.5"
                                           << 0 << "1000.0000 10 0 0 10 25.0000";
    }
    void balance() {
        QFETCH(QStringList, docs);
        QFETCH(QStringList, rates);
        QFETCH(int, cardMonthsAgo);
        QFETCH(int, validite);
        QFETCH(QString, valeurPoint);
        QFETCH(int, spent);
        QFETCH(QString, expected);
        TestDb db(test::schemaTemplate());
        Loyalty l(db.conn());
        l.client(1);
        l.card(1, "2900000001", cardMonthsAgo);
        db.conn().exec("UPDATE Fidelite_Parametres SET Validite_Mois = :v, Valeur_Point = :p::numeric",
                       {{"v", validite}, {"p", valeurPoint}});
        for (const QString& r : rates) {
            const QStringList x = r.split(' ');
            db.conn().exec("INSERT INTO Fidelite_Taux (Date_Debut, Montant) VALUES "
                           "(localtimestamp - make_interval(months => :m), :a::numeric)",
                           {{"m", x[0].toInt()}, {"a", x[1]}});
        }
        for (const QString& d : docs) {
            const QStringList x = d.split(' ');
            l.doc(x[0], 1, x[1], x[1], x[2].toInt(), x[3].toInt());
        }
        if (spent > 0) {
            const int open = l.sale(1, "100000");
            db.conn().exec(
                "INSERT INTO Fidelite_Utilisation (Num, Code, Points, Montant) VALUES (:n, 1, :p, :m)",
                {{"n", open}, {"p", spent}, {"m", spent}});
        }
        QCOMPARE(l.balance(1), expected);
    }

    void everyCardWithItsClient() {
        TestDb db(test::schemaTemplate());
        Loyalty l(db.conn());
        l.client(1);
        l.client(2);
        l.card(1, "2900000001");
        l.card(2, "2900000002", 120, 0);
        l.card(7, "2900000007"); // no client row
        l.doc("F", 2, "900", "900", 1, 1);
        QCOMPARE(
            l.f().text("SELECT string_agg(Code || ':' || Num_Carte || ':' || coalesce(Nom, '-') || ':' || "
                       "coalesce(Mobile, '-') || ':' || Active || ':' || Solde, ' ' ORDER BY Code) "
                       "FROM F_Fidelite_Soldes(NULL)"),
            QString("1:2900000001:Client 1:0551:1:0 2:2900000002:Client 2:0552:0:9 7:2900000007:-:-:1:0"));
        QCOMPARE(l.f().text("SELECT count(*) FROM F_Fidelite_Soldes(2)"), QString("1"));
        QCOMPARE(l.f().text("SELECT count(*) FROM F_Fidelite_Soldes(3)"), QString("0"));
    }

    // A sale validated and taken back through the real validation.
    void takenBackLosesItsPoints() {
        TestDb db(test::schemaTemplate());
        Loyalty l(db.conn());
        l.client(1);
        l.card(1, "2900000001");
        l.f().article("A1", "10");
        const int cf = l.f().document("C", "F", {{"A1", "10", "5", "100"}});
        db.conn().exec(
            "UPDATE Operation SET Code = 1, Versement = 1000 WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
            {{"n", cf}});
        QCOMPARE(l.solde(1), 0);
        l.f().validate("C", "F", cf);
        QCOMPARE(l.f().valide("C", "F", cf), 1);
        QCOMPARE(l.balance(1), QString("1000.0000 10 0 0 10 10.0000"));
        l.f().validate("C", "F", cf);
        QCOMPARE(l.f().valide("C", "F", cf), 0);
        QCOMPARE(l.balance(1), QString("0.0000 0 0 0 0 0.0000"));
    }

    void assign_data() {
        QTest::addColumn<QString>("carte");
        QTest::addColumn<bool>("validated");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code"); // the sale's client afterwards
        QTest::newRow("known card") << "2900000001" << false << 0 << "" << 1;
        QTest::newRow("typed with blanks") << "  2900000001 " << false << 0 << "" << 1;
        QTest::newRow("unknown card") << "2911111111" << false << 50120 << "Carte inconnue." << -2;
        QTest::newRow("empty") << "" << false << 50120 << "Carte inconnue." << -2;
        QTest::newRow("inactive card")
            << "2900000003" << false << 50121 << "Cette carte est désactivée." << -2;
        QTest::newRow("validated sale")
            << "2900000001" << true << 50122 << "La vente doit être ouverte (non validée)." << -2;
    }
    void assign() {
        QFETCH(QString, carte);
        QFETCH(bool, validated);
        QFETCH(int, error);
        QFETCH(QString, message);
        QFETCH(int, code);
        TestDb db(test::schemaTemplate());
        Loyalty l(db.conn());
        l.client(1);
        l.client(3);
        l.card(1, "2900000001");
        l.card(3, "2900000003", 120, 0);
        const int num = l.doc("F", -2, "100", "100", validated ? 1 : 0);
        QVariant got;
        QString text;
        QCOMPARE(errorOf(
                     [&] {
                         got = db.conn().scalar("SELECT Code FROM P_Fidelite_Affecter(:n, :c)",
                                                {{"n", num}, {"c", carte}});
                     },
                     &text),
                 error);
        QCOMPARE(text, message);
        if (error == 0) QCOMPARE(got.toInt(), code);
        QCOMPARE(
            l.f().text("SELECT Code FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", num}}),
            QString::number(code));
        // Another client's sale is missing, not this one.
        QCOMPARE(errorOf([&] {
                     db.conn().exec("SELECT * FROM P_Fidelite_Affecter(:n, '2900000001')", {{"n", 999}});
                 }),
                 50122);
    }

    // Client 1 holds 200 points (100 minimum, 1 DA each); the sale of 120 is his.
    void spend_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QVariant>("points");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("100 points") << "" << QVariant(100) << 0 << "";
        QTest::newRow("150 points on a sale of 120")
            << "" << QVariant(150) << 50129 << "La remise dépasse le montant de la vente.";
        QTest::newRow("a discount already typed counts")
            << "remise 50" << QVariant(100) << 50129 << "La remise dépasse le montant de la vente.";
        QTest::newRow("below the minimum")
            << "" << QVariant(99) << 50127 << "Nombre de points inférieur au minimum des réglages.";
        QTest::newRow("above the balance") << "" << QVariant(201) << 50128 << "Solde de points insuffisant.";
        QTest::newRow("zero points") << "" << QVariant(0) << 50126 << "Nombre de points non valable.";
        QTest::newRow("no points") << "" << QVariant() << 50126 << "Nombre de points non valable.";
        QTest::newRow("loyalty off") << "off" << QVariant(100) << 50123
                                     << "La fidélité est désactivée dans les réglages.";
        QTest::newRow("validated sale")
            << "validated" << QVariant(100) << 50122 << "La vente doit être ouverte (non validée).";
        QTest::newRow("missing sale")
            << "missing" << QVariant(100) << 50122 << "La vente doit être ouverte (non validée).";
        QTest::newRow("client without a card")
            << "no card" << QVariant(100) << 50124 << "Ce client n'a pas de carte active.";
        QTest::newRow("inactive card")
            << "inactive" << QVariant(100) << 50124 << "Ce client n'a pas de carte active.";
        QTest::newRow("points already spent on the sale")
            << "spent" << QVariant(100) << 50125
            << "Des points sont déjà utilisés sur cette vente : annulez d'abord.";
    }
    void spend() {
        QFETCH(QString, setup);
        QFETCH(QVariant, points);
        QFETCH(int, error);
        QFETCH(QString, message);
        TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        Loyalty l(c);
        l.client(1);
        l.client(2);
        l.card(1, "2900000001");
        l.doc("F", 1, "20000", "20000", 1, 1);
        int num = l.sale(1, "120");
        if (setup == "remise 50")
            c.exec("UPDATE Operation SET Remise = 50 WHERE Op = 'F' AND Num = :n", {{"n", num}});
        if (setup == "off") c.exec("UPDATE Fidelite_Parametres SET Actif = 0");
        if (setup == "validated")
            c.exec("UPDATE Operation SET Valide = 1 WHERE Op = 'F' AND Num = :n", {{"n", num}});
        if (setup == "missing") num = 999;
        if (setup == "no card") num = l.sale(2, "120");
        if (setup == "inactive") c.exec("UPDATE Fidelite_Carte SET Active = 0");
        if (setup == "spent") {
            c.exec("UPDATE Fidelite_Parametres SET Points_Min = 1");
            l.spend(num, 10);
        }
        const QString before = l.saleState(num);
        const int usesBefore = l.uses();

        QString text;
        QCOMPARE(errorOf([&] { l.spend(num, points); }, &text), error);
        QCOMPARE(text, message);
        if (error == 0) {
            QCOMPARE(l.saleState(num), QString("100.0000 20.0000"));
            QCOMPARE(l.f().text(
                         "SELECT Num || ' ' || Code || ' ' || Points || ' ' || Montant || ' ' || utilisateur "
                         "FROM Fidelite_Utilisation"),
                     QString("%1 1 100 100.0000 caisse").arg(num));
            QCOMPARE(l.balance(1), QString("20000.0000 200 100 0 100 100.0000"));
        } else {
            // All or nothing: the sale and the uses are as they were.
            QCOMPARE(l.saleState(num), before);
            QCOMPARE(l.uses(), usesBefore);
        }
    }

    void pointValue() {
        TestDb db(test::schemaTemplate());
        Loyalty l(db.conn());
        l.client(1);
        l.card(1, "2900000001");
        l.doc("F", 1, "20000", "20000", 1, 1);
        db.conn().exec("UPDATE Fidelite_Parametres SET Valeur_Point = 0.5");
        const int num = l.sale(1, "120");
        QCOMPARE(errorOf([&] { l.spend(num, 241); }), 50128);
        l.spend(num, 200);
        QCOMPARE(l.saleState(num), QString("100.0000 20.0000"));
        QCOMPARE(l.balance(1), QString("20000.0000 200 200 0 0 0.0000"));
    }

    // The sale of 500 has a discount of 20 typed by hand, then 100 points spent.
    void saleChanges_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("uses");
        QTest::addColumn<QString>("sale"); // Remise Net_a_payer
        QTest::addColumn<int>("solde");
        QTest::newRow("client changed")
            << "UPDATE Operation SET Code = 2 WHERE F_C = 'C' AND Op = 'F' AND Num = :n" << 0
            << "20.0000 480.0000" << 200;
        QTest::newRow("card taken off the counter sale")
            << "UPDATE Operation SET Code = -2, Versement = 0 WHERE F_C = 'C' AND Op = 'F' AND Num = :n" << 0
            << "20.0000 480.0000" << 200;
        QTest::newRow("discount lowered by hand under the use")
            << "UPDATE Operation SET Remise = 50 WHERE F_C = 'C' AND Op = 'F' AND Num = :n" << 0
            << "50.0000 450.0000" << 200;
        QTest::newRow("discount raised by hand")
            << "UPDATE Operation SET Remise = 200 WHERE F_C = 'C' AND Op = 'F' AND Num = :n" << 1
            << "200.0000 300.0000" << 100;
        QTest::newRow("another change keeps the use")
            << "UPDATE Operation SET Observation = 'x' WHERE F_C = 'C' AND Op = 'F' AND Num = :n" << 1
            << "120.0000 380.0000" << 100;
        QTest::newRow("open sale deleted")
            << "DELETE FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n" << 0 << "NULL" << 200;
        QTest::newRow("use cancelled") << "SELECT P_Fidelite_Annuler(:n)" << 0 << "20.0000 480.0000" << 200;
        QTest::newRow("other side's document of that number deleted")
            << "DELETE FROM Operation WHERE F_C = 'C' AND Op = 'C' AND Num = :n" << 1 << "120.0000 380.0000"
            << 100;
    }
    void saleChanges() {
        QFETCH(QString, sql);
        QFETCH(int, uses);
        QFETCH(QString, sale);
        QFETCH(int, solde);
        TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        Loyalty l(c);
        l.client(1);
        l.client(2);
        l.card(1, "2900000001");
        l.doc("F", 1, "20000", "20000", 1, 1);
        const int num = l.sale(1, "500");
        // An order of the same number, to show only the sale invoice counts.
        c.exec("INSERT INTO Operation (F_C, Op, Num, Code, Valide) VALUES ('C', 'C', :n, 1, 0)",
               {{"n", num}});
        c.exec("UPDATE Operation SET Remise = 20 WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", num}});
        l.spend(num, 100);
        QCOMPARE(l.saleState(num), QString("120.0000 380.0000"));
        QCOMPARE(l.solde(1), 100);

        c.exec(sql, {{"n", num}});
        QCOMPARE(l.uses(), uses);
        QCOMPARE(l.saleState(num), sale);
        QCOMPARE(l.solde(1), solde);
    }

    void cancelRefusedOnValidatedSale() {
        TestDb db(test::schemaTemplate());
        Loyalty l(db.conn());
        l.client(1);
        const int num = l.doc("F", 1, "100", "0", 1);
        QString text;
        QCOMPARE(errorOf(
                     [&] {
                         db.conn().exec("SELECT P_Fidelite_Annuler(:n)", {{"n", num}});
                     },
                     &text),
                 50122);
        QCOMPARE(text, QString("La vente doit être ouverte (non validée)."));
        // No use at all: nothing happens.
        const int open = l.sale(1, "100");
        db.conn().exec("SELECT P_Fidelite_Annuler(:n)", {{"n", open}});
        QCOMPARE(l.saleState(open), QString("0.0000 100.0000"));
    }

    // Through the real validation: a discount above the total is refused.
    void validationWithDiscountAboveTotal() {
        TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        Loyalty l(c);
        l.client(1);
        l.card(1, "2900000001");
        l.doc("F", 1, "20000", "20000", 1, 1);
        l.f().article("A1", "10");
        const int cf = l.f().document("C", "F", {{"A1", "2", "5", "100"}});
        c.exec("UPDATE Operation SET Code = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", cf}});
        l.spend(cf, 150);
        c.exec("UPDATE Operation_Lig SET Qte = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", cf}});
        QCOMPARE(l.f().text("SELECT Total_Vente FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                            {{"n", cf}}),
                 QString("100.0000"));
        QString text;
        QCOMPARE(l.f().validateError("C", "F", cf, &text), 50130);
        QCOMPARE(
            text,
            QString("La remise de fidélité dépasse le montant de la vente : annulez-la puis refaites-la."));
        QCOMPARE(l.f().valide("C", "F", cf), 0);
        QCOMPARE(l.f().qte("A1"), QString("10.0000"));

        c.exec("SELECT P_Fidelite_Annuler(:n)", {{"n", cf}});
        l.spend(cf, 100);
        QCOMPARE(l.f().validateError("C", "F", cf), 0);
        QCOMPARE(l.f().valide("C", "F", cf), 1);
        QCOMPARE(l.f().qte("A1"), QString("9.0000"));
        QCOMPARE(l.uses(), 1);
    }

    // Two counters spend the last 100 of 150 points on two sales of one card.
    void twoCounters_data() {
        QTest::addColumn<bool>("firstCommits");
        QTest::newRow("the first commits: the second is refused") << true;
        QTest::newRow("the first rolls back: the second spends") << false;
    }
    void twoCounters() {
        QFETCH(bool, firstCommits);
        TestDb db(test::schemaTemplate());
        Loyalty l(db.conn());
        l.client(1);
        l.card(1, "2900000001");
        l.doc("F", 1, "15000", "15000", 1, 1);
        const int a = l.sale(1, "500");
        const int b = l.sale(1, "500");

        db::Connection c1;
        c1.open(db.params());
        c1.begin();
        Loyalty(c1).spend(a, 100);
        const auto params = db.params();
        int secondError = -1;
        QString secondText;
        std::thread other([&] {
            db::Connection c2;
            c2.open(params);
            Loyalty l2(c2);
            secondError = errorOf([&] { l2.spend(b, 100); }, &secondText);
        });
        // The second counter waits on the card until the first ends.
        const bool waited = QTest::qWaitFor(
            [&] {
                return l.f().text("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                                  "datname = current_database()") == "1";
            },
            30000);
        if (firstCommits)
            c1.commit();
        else
            c1.rollback();
        other.join();
        QVERIFY(waited);
        if (firstCommits) {
            QCOMPARE(secondError, 50128);
            QCOMPARE(secondText, QString("Solde de points insuffisant."));
            QCOMPARE(l.f().text("SELECT string_agg(Num::text, ' ') FROM Fidelite_Utilisation"),
                     QString::number(a));
        } else {
            QCOMPARE(secondError, 0);
            QCOMPARE(l.f().text("SELECT string_agg(Num::text, ' ') FROM Fidelite_Utilisation"),
                     QString::number(b));
        }
        QCOMPARE(l.balance(1), QString("15000.0000 150 100 0 50 50.0000"));
    }

    // Four counters at the same instant: one wins, the balance never goes negative.
    void race() {
        TestDb db(test::schemaTemplate());
        Loyalty l(db.conn());
        l.client(1);
        l.card(1, "2900000001");
        l.doc("F", 1, "15000", "15000", 1, 1);
        constexpr int n = 4;
        std::vector<int> sales;
        for (int i = 0; i < n; ++i)
            sales.push_back(l.sale(1, "500"));
        const auto params = db.params();
        std::latch start(n);
        std::atomic<int> ok{0}, refused{0}, other{0};
        std::vector<std::thread> counters;
        for (int i = 0; i < n; ++i)
            counters.emplace_back([&, i] {
                db::Connection c;
                c.open(params);
                Loyalty li(c);
                start.arrive_and_wait();
                const int e = errorOf([&] { li.spend(sales[i], 100); });
                (e == 0 ? ok : e == 50128 ? refused : other)++;
            });
        for (auto& t : counters)
            t.join();
        QCOMPARE(ok.load(), 1);
        QCOMPARE(refused.load(), n - 1);
        QCOMPARE(other.load(), 0);
        QCOMPARE(l.solde(1), 50);
        QCOMPARE(l.uses(), 1);
    }

    void newCardNumbers() {
        TestDb db(test::schemaTemplate());
        Loyalty l(db.conn());
        const QRegularExpression form(QStringLiteral("^29[0-9]{8}$"));
        QSet<QString> seen;
        for (int i = 0; i < 30; ++i) {
            const QString num = l.f().text("SELECT F_Fidelite_Nouveau_Num()");
            QVERIFY2(form.match(num).hasMatch(), qPrintable(num));
            seen.insert(num);
            l.card(100 + i, num);
        }
        QCOMPARE(seen.size(), 30);
        // A number already held is refused by the table.
        QCOMPARE(stateOf([&] { l.card(999, *seen.begin()); }), QString("23505"));
    }
};

QTEST_GUILESS_MAIN(TestFidelite)
#include "tst_fidelite.moc"
