// Stamps, numbering, deletion switch, key guards and totals of the documents,
// against the real server with the real schema.
#include "tests/data/sql/DocFixture.h"
#include "tests/support/SchemaTemplate.h"
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <functional>
#include <set>
#include <thread>

using namespace korvel;

namespace {

QString text(db::Connection& c, const QString& sql, const db::Params& p = {}) {
    return c.scalar(sql, p).toString();
}

// Inserts a document and returns its number.
int insertDoc(db::Connection& c, const QString& fc, const QString& op, const QString& date, int code = 0) {
    return c
        .scalar(QStringLiteral("INSERT INTO operation (f_c, op, code, date_op, valide) "
                               "VALUES (:fc, :op, :code, CAST(:d AS timestamp), 0) RETURNING num"),
                {{QStringLiteral("fc"), fc},
                 {QStringLiteral("op"), op},
                 {QStringLiteral("code"), code},
                 {QStringLiteral("d"), date}})
        .toInt();
}

// The tables a listener was told of, up to the notice of a write to Marque made by
// `autre` after everything before it committed: notices come in commit order.
QStringList noticesUpToMarque(db::Connection& listener, QSignalSpy& spy, db::Connection& autre) {
    static int marques = 0;
    autre.exec(QStringLiteral("INSERT INTO marque (marque) VALUES (:m)"),
               {{QStringLiteral("m"), QStringLiteral("M%1").arg(++marques)}});
    auto marque = [&] {
        for (const auto& n : spy)
            if (n.at(1).toString() == QLatin1String("Marque")) return true;
        return false;
    };
    if (!QTest::qWaitFor([&] { return listener.pollNotifications(), marque(); }, 10000)) return {"(none)"};
    QStringList tables;
    for (const auto& n : std::as_const(spy)) {
        if (n.at(1).toString() == QLatin1String("Marque")) break;
        if (!tables.contains(n.at(1).toString())) tables << n.at(1).toString();
    }
    spy.clear();
    tables.sort();
    return tables;
}

QMap<QString, QString> stamps(db::Connection& c, const QStringList& tables) {
    QMap<QString, QString> m;
    for (const QString& t : tables)
        m[t] =
            text(c, QStringLiteral("SELECT date_ev::text FROM ev WHERE tb = :t"), {{QStringLiteral("t"), t}});
    return m;
}

const QList<test::Line> kLignes{
    {QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("9")},
    {QStringLiteral("B1"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("9")}};

} // namespace

class TstSchemaTriggers : public QObject {
    Q_OBJECT
private slots:
    void emptyUpdateMovesStampAndNotifies() {
        test::TestDb db(test::schemaTemplate());
        db::Connection listener;
        listener.open(db.params());
        listener.listen(QStringLiteral("korvel_ev"));
        QSignalSpy spy(&listener, &db::Connection::notification);

        const QString before =
            text(db.conn(), QStringLiteral("SELECT date_ev::text FROM ev WHERE tb = 'Article'"));
        QVERIFY(!before.isEmpty());
        db.conn().exec(QStringLiteral("UPDATE Article SET Qte = Qte WHERE false"));
        const QString after =
            text(db.conn(), QStringLiteral("SELECT date_ev::text FROM ev WHERE tb = 'Article'"));
        QVERIFY2(after > before, qPrintable(before + " / " + after));
        QCOMPARE(text(db.conn(), QStringLiteral("SELECT tb FROM ev WHERE tb = 'article'")),
                 QStringLiteral("Article"));

        QTRY_VERIFY_WITH_TIMEOUT((listener.pollNotifications(), !spy.isEmpty()), 10000);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("korvel_ev"));
        QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("Article"));
    }

    void stampsNeverMakeWritersWait() {
        // Two transactions stamping the same tables in opposite orders: with a
        // stamp row held from the statement on, the second would wait on the first.
        test::TestDb db(test::schemaTemplate());
        db::Connection a, b;
        a.open(db.params());
        b.open(db.params());
        a.begin();
        b.begin();
        a.exec(QStringLiteral("UPDATE article SET qte = qte WHERE false"), {}, 5000);
        b.exec(QStringLiteral("UPDATE operation SET remise = remise WHERE false"), {}, 5000);
        a.exec(QStringLiteral("UPDATE operation SET remise = remise WHERE false"), {}, 5000);
        b.exec(QStringLiteral("UPDATE article SET qte = qte WHERE false"), {}, 5000);
        const QString before =
            text(db.conn(), QStringLiteral("SELECT date_ev::text FROM ev WHERE tb = 'Operation'"));
        a.commit();
        b.commit();
        QVERIFY(text(db.conn(), QStringLiteral("SELECT date_ev::text FROM ev WHERE tb = 'Operation'")) >
                before);
        QCOMPARE(db.conn().scalar(QStringLiteral("SELECT count(*) FROM ev_attente")).toInt(), 0);
    }

    void stampsStepCoversNewAndDroppedTables() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.execSimple(QStringLiteral("CREATE TABLE Carnet (Code int PRIMARY KEY, Nom citext);"
                                    "CREATE SCHEMA autre; CREATE TABLE autre.Carnet2 (a int);"
                                    "INSERT INTO ev (tb, date_ev) VALUES ('Carnet_Route', now());"));
        c.execSimple(QStringLiteral("SELECT zoli_create_ev()"));
        QCOMPARE(text(c, QStringLiteral("SELECT tb FROM ev WHERE tb = 'carnet'")), QStringLiteral("carnet"));
        c.exec(QStringLiteral("INSERT INTO carnet (code, nom) VALUES (1, 'x')"));
        QVERIFY(c.scalar(QStringLiteral("SELECT date_cr IS NOT NULL FROM carnet")).toBool());
        QVERIFY(c.scalar(QStringLiteral(
                             "SELECT date_ev > now() - interval '1 minute' FROM ev WHERE tb = 'carnet'"))
                    .toBool());
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM ev WHERE tb IN ('carnet2', 'Carnet_Route')"))
                     .toInt(),
                 0);

        c.execSimple(QStringLiteral("DROP TABLE carnet; SELECT zoli_create_ev()"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM ev WHERE tb = 'carnet'")).toInt(), 0);
        QCOMPARE(text(c, QStringLiteral("SELECT tb FROM ev WHERE tb = 'fournisseur_client'")),
                 QStringLiteral("Fournisseur_Client"));
        try {
            c.execSimple(QStringLiteral("SELECT zoli_create_ev('AUTRE_BASE')"));
            QFAIL("another database was accepted");
        } catch (const db::DbError& e) {
            QCOMPARE(e.message(), QStringLiteral("Base introuvable : AUTRE_BASE"));
        }
    }

    void snapshotTransactionCommitsDespiteANewerStamp() {
        test::TestDb db(test::schemaTemplate());
        db::Connection a;
        a.open(db.params());
        a.execSimple(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
        a.exec(QStringLiteral("SELECT count(*) FROM article"));
        db.conn().exec(QStringLiteral("UPDATE article SET qte = qte WHERE false"));
        a.exec(QStringLiteral("INSERT INTO article (ref) VALUES ('RR')"));
        a.execSimple(QStringLiteral("COMMIT"));
        QCOMPARE(db.conn().scalar(QStringLiteral("SELECT count(*) FROM article WHERE ref = 'RR'")).toInt(),
                 1);
    }

    void rolledBackWriteLeavesNoStamp() {
        test::TestDb db(test::schemaTemplate());
        const QString before =
            text(db.conn(), QStringLiteral("SELECT date_ev::text FROM ev WHERE tb = 'Marque'"));
        db.conn().begin();
        db.conn().exec(QStringLiteral("INSERT INTO marque (marque) VALUES ('BOSCH')"));
        db.conn().rollback();
        QCOMPARE(text(db.conn(), QStringLiteral("SELECT date_ev::text FROM ev WHERE tb = 'Marque'")), before);
    }

    void validationPublishesWhatItWroteAfterCommit_data() {
        QTest::addColumn<QString>("fc");
        QTest::addColumn<bool>("commit");
        QTest::newRow("sale, committed") << "C" << true;
        QTest::newRow("purchase, committed") << "F" << true;
        QTest::newRow("sale, rolled back") << "C" << false;
    }
    void validationPublishesWhatItWroteAfterCommit() {
        // A workstation's validation stamps and notifies after its commit the very
        // tables the same work stamps and notifies at commit when done by hand; a
        // rolled-back one publishes nothing, and the session keeps nothing for later.
        QFETCH(QString, fc);
        QFETCH(bool, commit);
        test::TestDb db(test::schemaTemplate());
        test::DocFixture f(db.conn());
        f.article("A1", "10", "5");
        f.article("B1", "10", "5");
        db::Connection listener, poste;
        listener.open(db.params());
        poste.open(db.params());
        listener.listen(QStringLiteral("korvel_ev"));
        QSignalSpy spy(&listener, &db::Connection::notification);
        test::DocFixture p(poste);

        poste.begin();
        const int ref = p.provisoire(fc, "F", kLignes);
        poste.exec(QStringLiteral("SELECT * FROM Valider_Document(:f, 'F', :n)"), {{"f", fc}, {"n", ref}});
        poste.commit();
        const QStringList attendu = noticesUpToMarque(listener, spy, db.conn());
        QVERIFY2(attendu.contains("Operation") && attendu.contains("Operation_Lig") &&
                     attendu.contains("Article"),
                 qPrintable(attendu.join(',')));

        const QMap<QString, QString> avant = stamps(listener, attendu);
        poste.begin();
        const int num = p.validate(fc, "F", p.provisoire(fc, "F", kLignes));
        QVERIFY(num > ref);
        if (commit)
            poste.commit();
        else
            poste.rollback();
        QCOMPARE(noticesUpToMarque(listener, spy, db.conn()), commit ? attendu : QStringList());
        // Read by the listener on its own connection, once told.
        const QMap<QString, QString> apres = stamps(listener, attendu);
        for (const QString& t : attendu) {
            if (commit)
                QVERIFY2(apres[t] > avant[t], qPrintable(t + ": " + avant[t] + " / " + apres[t]));
            else
                QCOMPARE(apres[t], avant[t]);
        }
        QCOMPARE(
            text(poste, QStringLiteral("SELECT coalesce(current_setting('korvel.ev_publier', true), '')")),
            QString());
        QCOMPARE(f.text("SELECT count(*) FROM ev_attente"), QString("0"));
        QCOMPARE(f.text("SELECT count(*) FROM Operation WHERE F_C = :f AND Op = 'F' AND Num = :n",
                        {{"f", fc}, {"n", num}}),
                 commit ? QString("1") : QString("0"));
    }

    void validationCommitWaitsForNoStampRow() {
        // While another transaction holds the documents' stamp row, a validation still
        // commits (others see the document) and only its notice waits; then the
        // listener is told and sees the stamp moved.
        test::TestDb db(test::schemaTemplate());
        test::DocFixture f(db.conn());
        f.article("A1", "10", "5");
        f.article("B1", "10", "5");
        db::Connection listener, verrou;
        listener.open(db.params());
        verrou.open(db.params());
        listener.listen(QStringLiteral("korvel_ev"));
        QSignalSpy spy(&listener, &db::Connection::notification);
        const QString avant =
            text(listener, QStringLiteral("SELECT date_ev::text FROM ev WHERE tb = 'Operation'"));
        verrou.begin();
        verrou.exec(QStringLiteral("SELECT 1 FROM ev WHERE tb = 'Operation' FOR UPDATE"));

        const auto params = db.params();
        std::atomic<int> num{0};
        std::string err;
        std::thread poste([&] {
            try {
                db::Connection c;
                c.open(params);
                c.execSimple("SET lock_timeout = '20s'");
                test::DocFixture p(c);
                c.begin();
                const int n = p.validate("C", "F", p.provisoire("C", "F", kLignes));
                c.commit();
                num = n;
            } catch (const db::DbError& e) {
                err = (e.sqlState() + " " + e.message()).toStdString();
            }
        });
        // A failed check below still frees the stamp row and waits for the workstation.
        struct Fin {
            std::function<void()> f;
            ~Fin() { f(); }
        } fin{[&] {
            verrou.rollback();
            if (poste.joinable()) poste.join();
        }};
        // Committed while the stamp row is held; the notice waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(
            f.text("SELECT count(*) FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num > 0 "
                   "AND Valide = 1") == "1",
            20000);
        QTRY_COMPARE_WITH_TIMEOUT(
            f.text("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                   "AND datname = current_database()"),
            QString("1"), 20000);
        listener.pollNotifications();
        QCOMPARE(spy.size(), 0);
        verrou.rollback();
        poste.join();
        QCOMPARE(QString::fromStdString(err), QString());
        QVERIFY(num.load() > 0);
        QTRY_VERIFY_WITH_TIMEOUT((listener.pollNotifications(), !spy.isEmpty()), 10000);
        QStringList tables;
        for (const auto& n : std::as_const(spy))
            tables << n.at(1).toString();
        QVERIFY2(tables.contains("Operation"), qPrintable(tables.join(',')));
        QVERIFY(text(listener, QStringLiteral("SELECT date_ev::text FROM ev WHERE tb = 'Operation'")) >
                avant);
    }

    void yearlyNumbers() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        for (int i = 0; i < 16; ++i)
            insertDoc(c, "C", "F", QStringLiteral("2026-%1-10").arg(1 + i % 12));
        const int n17 = insertDoc(c, "C", "F", "2026-12-31 23:59:00");
        const int first2027 = insertDoc(c, "C", "F", "2027-01-01 00:00:00");
        const int proforma = insertDoc(c, "C", "P", "2026-06-01");
        const int purchase = insertDoc(c, "F", "F", "2026-06-01");
        const int order = insertDoc(c, "C", "C", "2026-06-01");
        auto numFact = [&](const QString& fc, const QString& op, int num) {
            const db::Result r =
                c.exec(QStringLiteral("SELECT num_fact, coalesce(num_annee::text, '<null>') FROM operation "
                                      "WHERE f_c = :fc AND op = :op AND num = :n"),
                       {{QStringLiteral("fc"), fc}, {QStringLiteral("op"), op}, {QStringLiteral("n"), num}});
            return r.value(0, 0).toString() + QLatin1Char('|') + r.value(0, 1).toString();
        };
        QCOMPARE(n17, 17);
        QCOMPARE(numFact("C", "F", n17), QStringLiteral("2026/00017|17"));
        QCOMPARE(first2027, 18);
        QCOMPARE(numFact("C", "F", first2027), QStringLiteral("2027/00001|1"));
        QCOMPARE(numFact("C", "P", proforma), QStringLiteral("2026/00001|1"));
        QCOMPARE(numFact("F", "F", purchase), QStringLiteral("|<null>"));
        QCOMPARE(numFact("C", "C", order), QStringLiteral("|<null>"));
    }

    void oneStatementNumbersEachDocument() {
        test::TestDb db(test::schemaTemplate());
        const db::Result r = db.conn().exec(QStringLiteral(
            "INSERT INTO operation (f_c, op, code, date_op) VALUES ('C', 'F', 0, '2026-05-01'), "
            "('C', 'F', 0, '2026-05-02'), ('C', 'F', 0, '2026-05-03') RETURNING num, num_fact"));
        QCOMPARE(r.rowCount(), 3);
        QStringList got;
        for (int i = 0; i < 3; ++i)
            got << r.value(i, 0).toString() + QLatin1Char(' ') + r.value(i, 1).toString();
        got.sort();
        QCOMPARE(got, (QStringList{"1 2026/00001", "2 2026/00002", "3 2026/00003"}));
    }

    void concurrentInvoicesGetDistinctNumbers() {
        test::TestDb db(test::schemaTemplate());
        const int workers = 8, each = 12;
        QMutex m;
        QList<int> nums, yearly;
        QStringList errors;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int w = 0; w < workers; ++w) {
            threads.emplace_back(QThread::create([&] {
                try {
                    db::Connection c;
                    c.open(db.params());
                    for (int i = 0; i < each; ++i) {
                        c.begin();
                        const db::Result r =
                            c.exec(QStringLiteral("INSERT INTO operation (f_c, op, code, date_op) VALUES "
                                                  "('C', 'F', 0, localtimestamp) "
                                                  "RETURNING num, num_annee"));
                        c.commit();
                        QMutexLocker l(&m);
                        nums << r.value(0, 0).toInt();
                        yearly << r.value(0, 1).toInt();
                    }
                } catch (const db::DbError& e) {
                    QMutexLocker l(&m);
                    errors << e.message();
                }
            }));
            threads.back()->start();
        }
        // Polled on the monotonic clock: a timed QThread::wait() ends at once under a shifted clock.
        for (auto& t : threads) {
            QTRY_VERIFY_WITH_TIMEOUT(t->isFinished(), 120000);
            t->wait();
        }
        QCOMPARE(errors, QStringList{});
        std::sort(nums.begin(), nums.end());
        std::sort(yearly.begin(), yearly.end());
        QList<int> expected;
        for (int i = 1; i <= workers * each; ++i)
            expected << i;
        QCOMPARE(nums, expected);
        QCOMPARE(yearly, expected);
    }

    void deletingValidatedDocuments() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        for (int i = 0; i < 3; ++i)
            insertDoc(c, "C", "F", "2026-03-01");
        c.exec(QStringLiteral("UPDATE operation SET valide = 1 WHERE num = 2"));
        try {
            c.exec(QStringLiteral("DELETE FROM operation WHERE f_c = 'C' AND op = 'F'"));
            QFAIL("a validated document was deleted without the switch");
        } catch (const db::DbError&) {
        }
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM operation")).toInt(), 3);

        // The shared settings row no longer opens the door to every workstation.
        c.exec(QStringLiteral("UPDATE societe_parametres SET can_delete = 1"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.exec(QStringLiteral("DELETE FROM operation WHERE num = 2")));

        c.begin();
        c.exec(QStringLiteral("SET LOCAL korvel.can_delete = 'on'"));
        c.exec(QStringLiteral("DELETE FROM operation WHERE num IN (1, 2)"));
        c.commit();
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM operation")).toInt(), 1);

        // The switch ended with its transaction.
        c.exec(QStringLiteral("UPDATE operation SET valide = 1"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.exec(QStringLiteral("DELETE FROM operation")));
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM operation")).toInt(), 1);
        // An unvalidated document needs no switch.
        c.exec(QStringLiteral("UPDATE operation SET valide = 0"));
        c.exec(QStringLiteral("DELETE FROM operation"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM operation")).toInt(), 0);
    }

    void blankKeys_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::newRow("article ref of three blanks")
            << "INSERT INTO article (ref, designation) VALUES ('   ', 'x')"
            << "Refuse : Ref ne peut pas etre vide (Article).";
        QTest::newRow("empty article ref") << "INSERT INTO article (ref) VALUES ('')"
                                           << "Refuse : Ref ne peut pas etre vide (Article).";
        QTest::newRow("document line")
            << "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref) VALUES (' ', 'F', 1, 0, 'A')"
            << "Refuse : F_C, Op, Ref ne peut pas etre vide (Operation_Lig).";
        QTest::newRow("user right")
            << "INSERT INTO utilisateur_tache (utilisateur, tache) VALUES ('Admin', '  ')"
            << "Refuse : utilisateur, tache ne peut pas etre vide (utilisateur_tache).";
        QTest::newRow("renamed to blank") << "UPDATE comptes SET compte1 = ' ' WHERE compte1 = 'STOCKS'"
                                          << "Refuse : Compte1 ne peut pas etre vide (Comptes).";
    }
    void blankKeys() {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        test::TestDb db(test::schemaTemplate());
        try {
            db.conn().exec(sql);
            QFAIL("a blank key was accepted");
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), 50060);
            QCOMPARE(e.message(), message);
        }
    }

    void keysAreTrimmedAndEmptyLotAllowed() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec(QStringLiteral("INSERT INTO article (ref, designation) VALUES ('FILTRE 12  ', 'Filtre')"));
        QCOMPARE(text(c, QStringLiteral("SELECT ref FROM article")), QStringLiteral("FILTRE 12"));
        const int num = insertDoc(c, "C", "F", "2026-03-01");
        c.exec(QStringLiteral("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, n_lot) "
                              "VALUES ('C', 'F', :n, 0, 'filtre 12 ', 1, '')"),
               {{QStringLiteral("n"), num}});
        QCOMPARE(text(c, QStringLiteral("SELECT ref || '|' || n_lot || '|' FROM operation_lig")),
                 QStringLiteral("filtre 12||"));
    }

    void deletingAnArticleKeepsDocumentLines() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec(QStringLiteral("INSERT INTO article (ref) VALUES ('A1')"));
        const int num = insertDoc(c, "C", "F", "2026-03-01");
        c.exec(QStringLiteral("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte) "
                              "VALUES ('C', 'F', :n, 0, 'A1', 1)"),
               {{QStringLiteral("n"), num}});
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.exec(QStringLiteral("DELETE FROM article WHERE ref = 'A1'")));
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM operation_lig")).toInt(), 1);
        c.exec(QStringLiteral("UPDATE article SET ref = 'A2' WHERE ref = 'A1'"));
        QCOMPARE(text(c, QStringLiteral("SELECT ref FROM operation_lig")), QStringLiteral("A2"));
    }

    void headerTotals_data() {
        QTest::addColumn<QString>("fc");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected"); // total_achat|total_vente|net|benefice|versement
        QTest::newRow("client") << "C" << 5 << "8.0000|30.0000|28.0000|20.0000|0.0000";
        QTest::newRow("supplier") << "F" << 5 << "8.0000|30.0000|6.0000|24.0000|0.0000";
        QTest::newRow("counter client pays the net") << "C" << -2 << "8.0000|30.0000|28.0000|20.0000|28.0000";
    }
    void headerTotals() {
        QFETCH(QString, fc);
        QFETCH(int, code);
        QFETCH(QString, expected);
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec(QStringLiteral("INSERT INTO article (ref) VALUES ('A'), ('B')"));
        const int num = insertDoc(c, fc, "F", "2026-03-01", code);
        c.exec(QStringLiteral("UPDATE operation SET remise = 2"));
        c.exec(QStringLiteral(
                   "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, "
                   "prix_vente) VALUES (:fc, 'F', :n, 0, 'A', 2, 1.5, 10), (:fc, 'F', :n, 0, 'B', 1, 5, 10)"),
               {{QStringLiteral("fc"), fc}, {QStringLiteral("n"), num}});
        const QString totals = QStringLiteral("SELECT concat_ws('|', total_achat, total_vente, net_a_payer, "
                                              "benefice, versement) FROM operation");
        QCOMPARE(text(c, totals), expected);

        // Removing the last lines brings the totals to zero and the net to minus the discount.
        c.exec(QStringLiteral("DELETE FROM operation_lig"));
        const QString net = code == -2 ? QStringLiteral("-2.0000") : QStringLiteral("0.0000");
        QCOMPARE(text(c, totals),
                 QStringLiteral("0.0000|0.0000|-2.0000|%1|%2")
                     .arg(fc == "F" ? QStringLiteral("2.0000") : QStringLiteral("-2.0000"), net));
    }

    void lotVatInPurchaseTotal_data() {
        QTest::addColumn<QString>("methode");
        QTest::addColumn<int>("achatTtc"); // setting PRIX_LOT_ACHAT_TTC
        QTest::addColumn<int>("valide");
        QTest::addColumn<QString>("lotTtc"); // the document's own Lot_TTC, or NULL
        QTest::addColumn<QString>("expected");
        QTest::newRow("lot prices without VAT") << "Lot" << 0 << 0 << "NULL"
                                                << "23.8000";
        QTest::newRow("lot prices with VAT") << "Lot" << 1 << 0 << "NULL"
                                             << "20.0000";
        QTest::newRow("validated: its own flag wins") << "Lot" << 1 << 1 << "0"
                                                      << "23.8000";
        QTest::newRow("validated without a flag: the setting") << "Lot" << 1 << 1 << "NULL"
                                                               << "20.0000";
        QTest::newRow("last price method") << "Dernier Prix" << 0 << 0 << "NULL"
                                           << "20.0000";
    }
    void lotVatInPurchaseTotal() {
        QFETCH(QString, methode);
        QFETCH(int, achatTtc);
        QFETCH(int, valide);
        QFETCH(QString, lotTtc);
        QFETCH(QString, expected);
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec(
            QStringLiteral("UPDATE societe_parametres SET methode_prix_achat = :m, prix_lot_achat_ttc = :t"),
            {{QStringLiteral("m"), methode}, {QStringLiteral("t"), achatTtc}});
        c.exec(QStringLiteral("INSERT INTO article (ref) VALUES ('A')"));
        const int num = insertDoc(c, "F", "F", "2026-03-01");
        c.exec(QStringLiteral(
                   "UPDATE operation SET valide = :v, lot_ttc = CAST(NULLIF(:l, 'NULL') AS smallint)"),
               {{QStringLiteral("v"), valide}, {QStringLiteral("l"), lotTtc}});
        c.exec(
            QStringLiteral("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, "
                           "taxe_tva) VALUES ('F', 'F', :n, 0, 'A', 2, 10, 19)"),
            {{QStringLiteral("n"), num}});
        QCOMPARE(text(c, QStringLiteral("SELECT total_achat::text FROM operation")), expected);
        QCOMPARE(text(c, QStringLiteral("SELECT total_achat::text FROM operation_lig")),
                 QStringLiteral("20.0000"));
    }

    void oneStatementOverSeveralDocuments() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec(QStringLiteral("INSERT INTO article (ref) VALUES ('A')"));
        const int a = insertDoc(c, "C", "F", "2026-03-01");
        const int b = insertDoc(c, "C", "F", "2026-03-01");
        c.exec(
            QStringLiteral("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_vente) "
                           "VALUES ('C', 'F', :a, 0, 'A', 1, 3), ('C', 'F', :b, 0, 'A', 2, 3)"),
            {{QStringLiteral("a"), a}, {QStringLiteral("b"), b}});
        c.exec(QStringLiteral("UPDATE operation_lig SET qte = qte + 1"));
        QCOMPARE(
            text(c, QStringLiteral("SELECT string_agg(total_vente::text, ',' ORDER BY num) FROM operation")),
            QStringLiteral("6.0000,9.0000"));
        c.exec(QStringLiteral("DELETE FROM operation_lig"));
        QCOMPARE(
            text(c, QStringLiteral("SELECT string_agg(total_vente::text, ',' ORDER BY num) FROM operation")),
            QStringLiteral("0.0000,0.0000"));
    }

    void twoDigitPriceNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Prix_7") << "Prix_7"
                                << "Prix_07";
        QTest::newRow("Prix_10") << "Prix_10"
                                 << "Prix_10";
        QTest::newRow("Prix_07") << "Prix_07"
                                 << "Prix_07";
        QTest::newRow("Prix_Achat") << "Prix_Achat"
                                    << "Prix_Achat";
        QTest::newRow("Libelle_Prix_3") << "Libelle_Prix_3"
                                        << "Libelle_Prix_03";
        QTest::newRow("Marge_Prix_9") << "Marge_Prix_9"
                                      << "Marge_Prix_09";
        QTest::newRow("Marge_5") << "Marge_5"
                                 << "Marge_05";
        QTest::newRow("Prix_0") << "Prix_0"
                                << "Prix_0";
        QTest::newRow("Prix_71") << "Prix_71"
                                 << "Prix_71";
    }
    void twoDigitPriceNames() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        test::TestDb db(test::schemaTemplate());
        QCOMPARE(text(db.conn(), QStringLiteral("SELECT f_col_korvel(:n)"), {{QStringLiteral("n"), name}}),
                 expected);
    }

    void newRightTakesItsExplanation() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec(QStringLiteral("INSERT INTO utilisateur (utilisateur, admin) VALUES ('ali', 0)"));
        c.exec(QStringLiteral("INSERT INTO utilisateur_tache (utilisateur, tache, valide, button_ar) "
                              "VALUES ('ali', 'b_stocks', 0, NULL), ('ali', 'B_Credit', 0, 'autre')"));
        QCOMPARE(
            text(c, QStringLiteral("SELECT string_agg(button_ar, ',' ORDER BY tache) FROM utilisateur_tache "
                                   "WHERE utilisateur = 'ali'")),
            QStringLiteral("متابعة الديون,المخزون حسب اللوت"));
    }
};

QTEST_GUILESS_MAIN(TstSchemaTriggers)
#include "tst_schema_triggers.moc"
