// The monthly sums of the accepted client sale and return lines, and each article's
// last sale, against the real server: every kind of write keeps them equal to a
// recomputation from the lines, also with several workstations validating, taking
// back, adding and removing lines and moving invoices at once; the statements read
// from them give what the lines give, whatever the period's edges.
#include "accounting/U_Articles_Vendu_Requetes.h"
#include "accounting/U_Frequance_Vente_Requetes.h"
#include "accounting/U_Satat_Mouvement_Article_Requetes.h"
#include "platform/db/Retry.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"

#include <QtTest>
#include <atomic>
#include <thread>

using namespace korvel;

namespace {

// The sums as they should be, from the lines.
const char* kSvRecalcul =
    "SELECT date_trunc('month', o.date_op)::date AS mois, upper(o.op) AS op, l.ref, count(*)::int AS n, "
    "coalesce(sum(l.qte), 0) AS qte, coalesce(sum(l.qte * l.prix_achat), 0) AS total_achat, "
    "coalesce(sum(l.qte * l.prix_vente), 0) AS total_vente, "
    "coalesce(sum(l.qte * (l.prix_vente - l.prix_achat)), 0) AS benefice "
    "FROM operation o JOIN operation_lig l ON l.f_c = o.f_c AND l.op = o.op AND l.num = o.num "
    "WHERE o.f_c = 'C' AND o.op IN ('F', 'A') AND l.stocker = 1 GROUP BY 1, 2, 3";
const char* kSvTenu =
    "SELECT mois, op, ref, n, qte, total_achat, total_vente, benefice FROM stat_ventes_mois "
    "WHERE n <> 0";

// The same per year, from the lines.
const char* kSvRecalculAnnee =
    "SELECT date_trunc('year', o.date_op)::date AS annee, upper(o.op) AS op, l.ref, count(*)::int AS n, "
    "coalesce(sum(l.qte), 0) AS qte, coalesce(sum(l.qte * l.prix_achat), 0) AS total_achat, "
    "coalesce(sum(l.qte * l.prix_vente), 0) AS total_vente, "
    "coalesce(sum(l.qte * (l.prix_vente - l.prix_achat)), 0) AS benefice "
    "FROM operation o JOIN operation_lig l ON l.f_c = o.f_c AND l.op = o.op AND l.num = o.num "
    "WHERE o.f_c = 'C' AND o.op IN ('F', 'A') AND l.stocker = 1 GROUP BY 1, 2, 3";
const char* kSvTenuAnnee = "SELECT annee, op, ref, n, qte, total_achat, total_vente, benefice "
                           "FROM stat_ventes_annee WHERE n <> 0";

// The lines of validated client invoices and orders per month and per year, kind,
// article and price, from the lines; and as the triggers keep them.
const char* kVdRecalcul =
    "SELECT date_trunc('month', o.date_op)::date AS mois, upper(o.op) AS op, l.ref, l.prix_vente, "
    "count(*)::int AS n, count(l.qte)::int AS nq, coalesce(sum(l.qte), 0) AS qte "
    "FROM operation o JOIN operation_lig l ON l.f_c = o.f_c AND l.op = o.op AND l.num = o.num "
    "WHERE o.f_c = 'C' AND o.op IN ('F', 'C') AND o.valide = 1 GROUP BY 1, 2, 3, 4";
const char* kVdTenu = "SELECT mois, op, ref, prix_vente, n, nq, qte FROM stat_vendus_mois WHERE n <> 0";
const char* kVdRecalculAnnee =
    "SELECT date_trunc('year', o.date_op)::date AS annee, upper(o.op) AS op, l.ref, l.prix_vente, "
    "count(*)::int AS n, count(l.qte)::int AS nq, coalesce(sum(l.qte), 0) AS qte "
    "FROM operation o JOIN operation_lig l ON l.f_c = o.f_c AND l.op = o.op AND l.num = o.num "
    "WHERE o.f_c = 'C' AND o.op IN ('F', 'C') AND o.valide = 1 GROUP BY 1, 2, 3, 4";
const char* kVdTenuAnnee =
    "SELECT annee, op, ref, prix_vente, n, nq, qte FROM stat_vendus_annee WHERE n <> 0";

// The sales less the returns per month and article, and per year, from the lines; and
// as the triggers keep them (the reference compared without its case).
#define KORVEL_MV_RECALCUL(periode)                                                                          \
    "SELECT date_trunc('" periode                                                                            \
    "', o.date_op)::date AS p, lower(l.ref::text) AS ref, count(*)::int AS n, "                              \
    "coalesce(sum(CASE WHEN o.op = 'A' THEN -l.qte ELSE l.qte END), 0) AS qte, "                             \
    "coalesce(sum(CASE WHEN o.op = 'A' THEN -1 ELSE 1 END * l.qte * l.prix_achat), 0) AS total_achat, "      \
    "coalesce(sum(CASE WHEN o.op = 'A' THEN -1 ELSE 1 END * l.qte * l.prix_vente), 0) AS total_vente, "      \
    "coalesce(sum(CASE WHEN o.op = 'A' THEN -1 ELSE 1 END * l.qte * (l.prix_vente - l.prix_achat)), 0) "     \
    "AS benefice FROM operation o JOIN operation_lig l ON l.f_c = o.f_c AND l.op = o.op AND l.num = o.num "  \
    "WHERE o.f_c = 'C' AND o.op IN ('F', 'A') AND l.stocker = 1 GROUP BY 1, 2"
const char* kMvRecalcul = KORVEL_MV_RECALCUL("month");
const char* kMvTenu = "SELECT mois, lower(ref::text), n, qte, total_achat, total_vente, benefice "
                      "FROM stat_mouvements_mois WHERE n <> 0";
const char* kMvRecalculAnnee = KORVEL_MV_RECALCUL("year");
const char* kMvTenuAnnee = "SELECT annee, lower(ref::text), n, qte, total_achat, total_vente, benefice "
                           "FROM stat_mouvements_annee WHERE n <> 0";
#undef KORVEL_MV_RECALCUL

// Each article's latest client invoice with a line of it accepted into stock, from the
// lines, validated or not; and as the triggers keep it.
const char* kDvRecalcul =
    "SELECT l.ref, max(o.date_op) AS max_date FROM operation o JOIN operation_lig l ON l.f_c = o.f_c "
    "AND l.op = o.op AND l.num = o.num WHERE o.f_c = 'C' AND o.op = 'F' AND l.stocker = 1 GROUP BY 1";
const char* kDvTenu = "SELECT ref, max_date FROM stat_derniere_vente WHERE max_date IS NOT NULL";

// Rows on one side only, either way, in the months' sums and the years', of every
// kind of sums, and in the last sales.
int svEcarts(db::Connection& c) {
    const QString sql = QStringLiteral("SELECT count(*) FROM ((%1 EXCEPT %2) UNION ALL (%2 EXCEPT %1)) d");
    int ecarts = 0;
    for (const auto& [tenu, recalcul] : {std::pair{kSvTenu, kSvRecalcul},
                                         {kSvTenuAnnee, kSvRecalculAnnee},
                                         {kVdTenu, kVdRecalcul},
                                         {kVdTenuAnnee, kVdRecalculAnnee},
                                         {kMvTenu, kMvRecalcul},
                                         {kMvTenuAnnee, kMvRecalculAnnee},
                                         {kDvTenu, kDvRecalcul}})
        ecarts += c.scalar(sql.arg(QLatin1String(tenu), QLatin1String(recalcul))).toInt();
    return ecarts;
}

int svVendusTenus(db::Connection& c) {
    return c.scalar("SELECT coalesce(sum(n), 0) FROM stat_vendus_mois").toInt();
}

int svLignesTenues(db::Connection& c) {
    return c.scalar("SELECT coalesce(sum(n), 0) FROM stat_ventes_mois").toInt();
}

void svRemplir(db::Connection& c) {
    c.execSimple("INSERT INTO fournisseur_client (f_c, code, nom) VALUES ('C', 1, 'Client Un')");
    c.execSimple("INSERT INTO article (ref, designation, marque, famille, ref_or, qte, prix_achat, bloque) "
                 "SELECT 'S' || i, 'ARTICLE ' || i, 'M' || (i % 2), 'F' || (i % 3), 'OR' || (i % 2), 100000, "
                 "3 + i, 0 FROM generate_series(1, 6) i");
}

// A document of `n` lines on articles S1..S6, dated `quand`, not validated.
void svDocument(db::Connection& c, const char* op, int num, const QString& quand, int n = 3) {
    c.exec("INSERT INTO operation (f_c, op, num, code, valide, date_op, utilisateur) "
           "VALUES ('C', :op, :num, 1, 0, :d::timestamp, 'Admin')",
           {{"op", op}, {"num", num}, {"d", quand}});
    c.exec("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente, "
           "stocker) "
           "SELECT 'C', :op, :num, i, 'S' || (1 + (:num + i * 5) % 6), 1 + (:num + i) % 4, 3 + i, "
           "7.125 + (:num % 5) * 1.3 + i, 0 FROM generate_series(1, :n) i",
           {{"op", op}, {"num", num}, {"n", n}});
}

// A validated invoice of ten units of each of S1..S6, for returns to come from.
void svFactureDeBase(db::Connection& c, int num, const QString& quand) {
    c.exec("INSERT INTO operation (f_c, op, num, code, valide, date_op, utilisateur) "
           "VALUES ('C', 'F', :num, 1, 0, :d::timestamp, 'Admin')",
           {{"num", num}, {"d", quand}});
    c.exec("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente, "
           "stocker) SELECT 'C', 'F', :num, i, 'S' || i, 10, 4.5, 11.25, 0 FROM generate_series(1, 6) i",
           {{"num", num}});
    c.exec("SELECT Validation('C', 'F', :num)", {{"num", num}});
}

// A client return of one unit of each article of `refs`, from invoice `facture`.
void svRetour(db::Connection& c, int num, const QString& quand, int facture, const QString& refs) {
    c.exec("INSERT INTO operation (f_c, op, num, code, valide, date_op, utilisateur) "
           "VALUES ('C', 'A', :num, 1, 0, :d::timestamp, 'Admin')",
           {{"num", num}, {"d", quand}});
    c.exec(
        "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente, "
        "stocker) SELECT 'C', 'A', :num, :f, r, 1, 4.5, 9.75, 0 FROM unnest(string_to_array(:refs, ',')) r",
        {{"num", num}, {"f", facture}, {"refs", refs}});
}

void svValider(db::Connection& c, const char* op, int num) {
    c.exec("SELECT Validation('C', :op, :num)", {{"op", op}, {"num", num}});
}

QStringList svLignes(db::Connection& c, const db::QueryPart& q) {
    const db::Result r = c.exec(q.sql, q.params);
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList l;
        for (int k = 0; k < r.columnCount(); ++k)
            l << r.value(i, k).toString();
        out << l.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

class TestStatVentesMois : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> m_lignes; // memesResultatsQueLesLignes's rows

    // Documents of every kind on either side of month and year ends, validated or not.
    static void ecrireLesDocuments(db::Connection& c) {
        svRemplir(c);
        svFactureDeBase(c, 100, "2024-01-01 08:00");
        int num = 0;
        for (const char* quand :
             {"2025-12-14 23:59:59.5", "2025-12-15 00:00", "2026-01-19 23:59:59.5", "2026-01-20 00:00",
              "2026-02-28 23:59:59.5", "2026-03-01 00:00", "2026-03-31 23:59:59.5", "2026-04-01 00:00",
              "2026-04-01 23:59:59.5", "2026-04-02 00:00", "2027-01-01 00:00"}) {
            ++num;
            if (num % 3 == 0) {
                svRetour(c, num, QString::fromLatin1(quand), 100, "S1,S2,S3");
                svValider(c, "A", num);
            } else if (num % 4 == 1) {
                // An order beside each invoice, and one left waiting.
                svDocument(c, "C", num, QString::fromLatin1(quand));
                if (num != 5) svValider(c, "C", num);
                svDocument(c, "F", num, QString::fromLatin1(quand));
                svValider(c, "F", num);
            } else {
                svDocument(c, "F", num, QString::fromLatin1(quand));
                svValider(c, "F", num);
            }
        }
    }

private slots:
    void cleanupTestCase() { m_lignes.reset(); }

    // Each write alone, then the sums against the lines.
    void chaqueEcritureSuit_data() {
        QTest::addColumn<QString>("ecriture");
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("changeVendus");
        QTest::newRow("validation") << QString("SELECT Validation('C', 'F', 1)") << true << true;
        QTest::newRow("reprise") << QString("SELECT Validation('C', 'F', 2)") << true << true;
        QTest::newRow("retour valide") << QString("SELECT Validation('C', 'A', 1)") << true << false;
        QTest::newRow("commande validee") << QString("SELECT Validation('C', 'C', 6)") << false << true;
        QTest::newRow("commande reprise") << QString("SELECT Validation('C', 'C', 5)") << false << true;
        QTest::newRow("prix nul sur une commande validee")
            << QString("UPDATE operation_lig SET prix_vente = NULL WHERE f_c = 'C' AND op = 'C' AND num = 5 "
                       "AND num_achat_vente = 1")
            << false << true;
        QTest::newRow("ligne d'une commande en attente")
            << QString("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, "
                       "prix_vente, stocker) VALUES ('C', 'C', 6, 9, 'S1', 4, 2, 5, 0)")
            << false << false;
        QTest::newRow("ligne d'une commande validee")
            << QString("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, "
                       "prix_vente, stocker) VALUES ('C', 'C', 5, 9, 'S1', 4, 2, 5, 1)")
            << false << true;
        QTest::newRow("commande au mois precedent")
            << QString("UPDATE operation SET date_op = '2026-02-28 23:59:59.5' WHERE f_c = 'C' AND op = 'C' "
                       "AND num = 5")
            << false << true;
        QTest::newRow("quantite d'une ligne acceptee")
            << QString("UPDATE operation_lig SET qte = qte + 2 WHERE f_c = 'C' AND op = 'F' AND num = 2 "
                       "AND num_achat_vente = 1")
            << true << true;
        QTest::newRow("prix d'une ligne acceptee")
            << QString(
                   "UPDATE operation_lig SET prix_vente = prix_vente * 3, prix_achat = 1.5 WHERE f_c = 'C' "
                   "AND op = 'F' AND num = 2")
            << true << true;
        QTest::newRow("article d'une ligne")
            << QString("UPDATE operation_lig SET ref = 'S6' WHERE f_c = 'C' AND op = 'F' AND num = 2 "
                       "AND num_achat_vente = 2")
            << true << true;
        QTest::newRow("ligne acceptee ajoutee")
            << QString("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, "
                       "prix_vente, stocker) VALUES ('C', 'F', 2, 9, 'S1', 4, 2, 5, 1)")
            << true << true;
        QTest::newRow("ligne acceptee supprimee") << QString("DELETE FROM operation_lig WHERE f_c = 'C' AND "
                                                             "op = 'F' AND num = 2 AND num_achat_vente = 3")
                                                  << true << true;
        QTest::newRow("ligne changee de document")
            << QString("UPDATE operation_lig SET num = 3 WHERE f_c = 'C' AND op = 'F' AND num = 2 "
                       "AND num_achat_vente = 1")
            << true << true;
        QTest::newRow("document au mois suivant")
            << QString("UPDATE operation SET date_op = '2026-04-01 00:00' WHERE f_c = 'C' AND op = 'F' AND "
                       "num = 2")
            << true << true;
        QTest::newRow("document dans son mois")
            << QString("UPDATE operation SET date_op = '2026-03-31 23:59:59.5' WHERE f_c = 'C' AND op = 'F' "
                       "AND num = 2")
            << false << false;
        QTest::newRow("document renumerote")
            << QString("UPDATE operation SET num = 20 WHERE f_c = 'C' AND op = 'F' AND num = 2") << false
            << false;
        QTest::newRow("document change de type")
            << QString("UPDATE operation SET op = 'A', num = 30 WHERE f_c = 'C' AND op = 'F' AND num = 2")
            << true << true;
        QTest::newRow("facture changee en commande")
            << QString("UPDATE operation SET op = 'C', num = 40 WHERE f_c = 'C' AND op = 'F' AND num = 2")
            << true << true;
        QTest::newRow("document sans ligne acceptee supprime")
            << QString("DELETE FROM operation WHERE f_c = 'C' AND op = 'F' AND num = 4") << false << false;
        QTest::newRow("sommes refaites") << QString("SELECT stat_ventes_recalculer()") << false << false;
        QTest::newRow("document supprime avec ses lignes")
            << QString("SET LOCAL korvel.can_delete = 'on'; ALTER TABLE operation DISABLE TRIGGER "
                       "operation_stock_non_supprime; DELETE FROM operation WHERE f_c = 'C' AND op = 'F' AND "
                       "num = 2")
            << true << true;
    }
    void chaqueEcritureSuit() {
        QFETCH(QString, ecriture);
        QFETCH(bool, change);
        QFETCH(bool, changeVendus);
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        svRemplir(c);
        svDocument(c, "F", 1, "2026-03-31 23:59:59.5");
        svDocument(c, "F", 2, "2026-03-15 10:00");
        svDocument(c, "F", 3, "2026-02-10 10:00");
        svDocument(c, "F", 4, "2026-03-21 10:00");
        svRetour(c, 1, "2026-03-20 10:00", 2, "S2");
        svDocument(c, "C", 5, "2026-03-01 00:00");
        svDocument(c, "C", 6, "2026-03-31 23:59:59.5");
        svValider(c, "F", 2);
        svValider(c, "F", 3);
        svValider(c, "C", 5);
        QCOMPARE(svLignesTenues(c), 6);
        QCOMPARE(svVendusTenus(c), 9);
        QCOMPARE(svEcarts(c), 0);
        const QStringList avant = svLignes(c, {QString::fromLatin1(kSvTenu) + " ORDER BY 1, 2, 3", {}});
        const QStringList avantVendus =
            svLignes(c, {QString::fromLatin1(kVdTenu) + " ORDER BY 1, 2, 3, 4", {}});
        c.begin();
        c.execSimple(ecriture);
        c.commit();
        QCOMPARE(svEcarts(c), 0);
        // The cases that move sums are seen to move them.
        QCOMPARE(svLignes(c, {QString::fromLatin1(kSvTenu) + " ORDER BY 1, 2, 3", {}}) != avant, change);
        QCOMPARE(svLignes(c, {QString::fromLatin1(kVdTenu) + " ORDER BY 1, 2, 3, 4", {}}) != avantVendus,
                 changeVendus);
    }

    // Four workstations validate and take back the same documents, sharing articles,
    // each in its own transaction with the retry; the sums then equal the lines'.
    void validationsSimultanees() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        svRemplir(c);
        constexpr int kDocs = 24;
        // Every fourth document a return from one of four invoices that stay accepted,
        // so that each return may be accepted or taken back at any time; every fourth
        // an order.
        for (int f = 1; f <= 4; ++f)
            svFactureDeBase(c, 100 + f, "2026-05-02 09:00");
        const auto genre = [](int i) { return i % 4 == 0 ? "A" : i % 4 == 2 ? "C" : "F"; };
        for (int i = 1; i <= kDocs; ++i) {
            const QString quand = i % 3 == 0 ? "2026-05-31 23:59" : "2026-06-01 08:00";
            if (i % 4 == 0)
                svRetour(c, i, quand, 101 + i / 4 % 4, "S1,S4");
            else
                svDocument(c, genre(i), i, quand, 4);
        }
        constexpr int kBase = 4 * 6, kLignes = kDocs / 4 * 2 + kDocs / 2 * 4, kVendus = kDocs * 3 / 4 * 4;
        QCOMPARE(svLignesTenues(c), kBase);
        QCOMPARE(svVendusTenus(c), kBase);
        const auto params = db.params();
        std::atomic<int> echecs{0};
        std::vector<std::thread> postes;
        for (int p = 0; p < 4; ++p)
            postes.emplace_back([&, p] {
                try {
                    db::Connection w;
                    w.open(params);
                    // Each document is flipped by every workstation: an even number of
                    // flips in all takes it back, so the end state is known.
                    for (int tour = 0; tour < 3; ++tour)
                        for (int k = 0; k < kDocs; ++k) {
                            const int i = 1 + (k + p * 7 + tour * 5) % kDocs;
                            db::runTransaction(
                                w, [&] { svValider(w, genre(i), i); }, db::RetryPolicy{20, 5, 200});
                        }
                } catch (const std::exception& e) {
                    qWarning("%s", e.what());
                    ++echecs;
                }
            });
        for (std::thread& t : postes)
            t.join();
        QCOMPARE(echecs.load(), 0);
        // Twelve flips of each document: every one is back where it started.
        QCOMPARE(c.scalar("SELECT count(*) FROM operation WHERE valide = 1 AND num < 100").toInt(), 0);
        QCOMPARE(svLignesTenues(c), kBase);
        QCOMPARE(svVendusTenus(c), kBase);
        QCOMPARE(svEcarts(c), 0);
        // Once more, an odd number of flips: each document validated.
        std::vector<std::thread> encore;
        for (int p = 0; p < 3; ++p)
            encore.emplace_back([&, p] {
                try {
                    db::Connection w;
                    w.open(params);
                    for (int k = p; k < kDocs; k += 3) {
                        const int i = 1 + k;
                        db::runTransaction(
                            w, [&] { svValider(w, genre(i), i); }, db::RetryPolicy{20, 5, 200});
                    }
                } catch (const std::exception& e) {
                    qWarning("%s", e.what());
                    ++echecs;
                }
            });
        for (std::thread& t : encore)
            t.join();
        QCOMPARE(echecs.load(), 0);
        QCOMPARE(c.scalar("SELECT count(*) FROM operation WHERE valide = 1 AND num < 100").toInt(), kDocs);
        QCOMPARE(svLignesTenues(c), kBase + kLignes);
        QCOMPARE(svVendusTenus(c), kBase + kVendus);
        QCOMPARE(svEcarts(c), 0);
        // The recomputation gives back what the triggers kept.
        const QStringList tenu = svLignes(c, {QString::fromLatin1(kSvTenu) + " ORDER BY 1, 2, 3", {}});
        const QStringList tenuAnnee =
            svLignes(c, {QString::fromLatin1(kSvTenuAnnee) + " ORDER BY 1, 2, 3", {}});
        QVERIFY(!tenuAnnee.isEmpty());
        const QStringList vendus = svLignes(c, {QString::fromLatin1(kVdTenu) + " ORDER BY 1, 2, 3, 4", {}});
        const QStringList vendusAnnee =
            svLignes(c, {QString::fromLatin1(kVdTenuAnnee) + " ORDER BY 1, 2, 3, 4", {}});
        QVERIFY(!vendusAnnee.isEmpty());
        c.execSimple("SELECT stat_ventes_recalculer()");
        c.execSimple("SELECT stat_vendus_recalculer()");
        QCOMPARE(svLignes(c, {QString::fromLatin1(kSvTenu) + " ORDER BY 1, 2, 3", {}}), tenu);
        QCOMPARE(svLignes(c, {QString::fromLatin1(kSvTenuAnnee) + " ORDER BY 1, 2, 3", {}}), tenuAnnee);
        QCOMPARE(svLignes(c, {QString::fromLatin1(kVdTenu) + " ORDER BY 1, 2, 3, 4", {}}), vendus);
        QCOMPARE(svLignes(c, {QString::fromLatin1(kVdTenuAnnee) + " ORDER BY 1, 2, 3, 4", {}}), vendusAnnee);
    }

    // Four workstations at once on invoices sharing articles: stocked lines added and
    // removed, invoices moved earlier and later, validated and taken back, each in its
    // own transaction with the retry. Every article's last sale then is the lines' own.
    void derniereVenteSimultanee() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        svRemplir(c);
        for (int i = 1; i <= 8; ++i) {
            svDocument(c, "F", i, QStringLiteral("2026-05-%1 10:00").arg(10 + i), 4);
            svValider(c, "F", i);
        }
        QCOMPARE(c.scalar("SELECT count(*) FROM stat_derniere_vente WHERE max_date IS NOT NULL").toInt(), 6);
        QCOMPARE(svEcarts(c), 0);
        const auto params = db.params();
        std::atomic<int> echecs{0};
        std::vector<std::thread> postes;
        for (int p = 0; p < 4; ++p)
            postes.emplace_back([&, p] {
                try {
                    db::Connection w;
                    w.open(params);
                    for (int k = 0; k < 30; ++k) {
                        const int num = 1 + (k * 3 + p * 5) % 8, ref = 1 + (k + p) % 6;
                        const db::Params lp{{"num", num},
                                            {"ref", QStringLiteral("S%1").arg(ref)},
                                            {"n", 100 + p * 100 + k},
                                            {"j", 1 + (k * 7 + p) % 28}};
                        db::runTransaction(
                            w,
                            [&] {
                                switch ((k + p) % 5) {
                                case 0:
                                    w.exec(
                                        "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, "
                                        "prix_achat, prix_vente, stocker) VALUES ('C', 'F', :num, :n, :ref, "
                                        "1, 3, 7, 1)",
                                        lp);
                                    break;
                                case 1:
                                    w.exec("DELETE FROM operation_lig WHERE f_c = 'C' AND op = 'F' AND num = "
                                           ":num AND num_achat_vente = (SELECT max(num_achat_vente) FROM "
                                           "operation_lig WHERE f_c = 'C' AND op = 'F' AND num = :num)",
                                           lp);
                                    break;
                                case 2:
                                    w.exec(
                                        "UPDATE operation SET date_op = make_timestamp(2026, 4, :j, 9, 0, 0) "
                                        "WHERE f_c = 'C' AND op = 'F' AND num = :num",
                                        lp);
                                    break;
                                case 3:
                                    w.exec(
                                        "UPDATE operation SET date_op = make_timestamp(2026, 6, :j, 9, 0, 0) "
                                        "WHERE f_c = 'C' AND op = 'F' AND num = :num",
                                        lp);
                                    break;
                                default:
                                    svValider(w, "F", num);
                                }
                            },
                            db::RetryPolicy{20, 5, 200});
                    }
                } catch (const std::exception& e) {
                    qWarning("%s", e.what());
                    ++echecs;
                }
            });
        for (std::thread& t : postes)
            t.join();
        QCOMPARE(echecs.load(), 0);
        QCOMPARE(svEcarts(c), 0);
        // The recomputation gives back what the triggers kept.
        const QStringList tenu = svLignes(c, {QString::fromLatin1(kDvTenu) + " ORDER BY 1", {}});
        QVERIFY(!tenu.isEmpty());
        c.execSimple("SELECT stat_derniere_vente_recalculer()");
        QCOMPARE(svLignes(c, {QString::fromLatin1(kDvTenu) + " ORDER BY 1", {}}), tenu);
    }

    // The statements read from the sums give what they give from the lines, for
    // periods with whole months and days on either side or none.
    void memesResultatsQueLesLignes_data() {
        QTest::addColumn<QDate>("d1");
        QTest::addColumn<QDate>("d2");
        QTest::newRow("un jour, dernier du mois") << QDate(2026, 3, 31) << QDate(2026, 3, 31);
        QTest::newRow("un mois entier") << QDate(2026, 3, 1) << QDate(2026, 3, 31);
        QTest::newRow("deux mois et des jours") << QDate(2026, 1, 20) << QDate(2026, 4, 1);
        QTest::newRow("fin d'un mois, debut du suivant") << QDate(2026, 3, 31) << QDate(2026, 4, 1);
        QTest::newRow("toute l'annee") << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("a cheval sur deux ans") << QDate(2025, 12, 15) << QDate(2026, 2, 28);
        QTest::newRow("deux ans entiers") << QDate(2025, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("un an, des mois et des jours") << QDate(2024, 11, 30) << QDate(2026, 4, 1);
        QTest::newRow("tout") << QDate(2000, 1, 1) << QDate(2030, 12, 31);
    }
    void memesResultatsQueLesLignes() {
        QFETCH(QDate, d1);
        QFETCH(QDate, d2);
        // The rows only read: they share the documents written at the first.
        if (!m_lignes) {
            m_lignes = std::make_unique<test::TestDb>(test::schemaTemplate());
            ecrireLesDocuments(m_lignes->conn());
        }
        db::Connection& c = m_lignes->conn();
        QCOMPARE(svEcarts(c), 0);
        using M = accounting::TSatat_Mouvement_Article_Requetes;
        using FV = accounting::TFrequance_Vente_Requetes;
        for (const QString& g : M::Regroupements()) {
            const QStringList brut = svLignes(c, M::Mouvements(g, d1, d2, false));
            QVERIFY2(!brut.isEmpty(), qPrintable(g));
            QCOMPARE(svLignes(c, M::Mouvements(g, d1, d2)), brut);
        }
        const QStringList brut = svLignes(c, FV::Benefice_Ref(d1, d2, false));
        QVERIFY(!brut.isEmpty());
        QCOMPARE(svLignes(c, FV::Benefice_Ref(d1, d2)), brut);
        for (int mois : {0, 3, 4})
            QCOMPARE(svLignes(c, FV::Frequence(mois, QString(), 100)),
                     svLignes(c, FV::Frequence(mois, QString(), 100, false)));
        using AV = accounting::TArticles_Vendu_Requetes;
        const QStringList vendus = svLignes(c, AV::Articles(d1, d2, false));
        QVERIFY(!vendus.isEmpty());
        QCOMPARE(svLignes(c, AV::Articles(d1, d2)), vendus);
    }

    // By hand: the last instant of the last day counts, midnight after it does not.
    void bordsDeLaPeriode() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        svRemplir(c);
        c.execSimple("INSERT INTO operation (f_c, op, num, code, valide, date_op, utilisateur) VALUES "
                     "('C', 'F', 1, 1, 0, '2026-02-28 23:59:59.5', 'Admin'), "
                     "('C', 'F', 2, 1, 0, '2026-03-01 00:00', 'Admin'), "
                     "('C', 'F', 3, 1, 0, '2026-01-31 23:59:59.5', 'Admin'), "
                     "('C', 'F', 4, 1, 0, '2025-12-31 23:59:59.5', 'Admin'), "
                     "('C', 'F', 5, 1, 0, '2027-01-01 00:00', 'Admin')");
        c.execSimple(
            "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente, "
            "stocker) VALUES ('C', 'F', 1, 1, 'S1', 2, 3, 5.5, 0), ('C', 'F', 2, 1, 'S1', 7, 3, 5, 0), "
            "('C', 'F', 3, 1, 'S1', 1, 2, 4, 0), ('C', 'F', 4, 1, 'S1', 3, 2, 5, 0), "
            "('C', 'F', 5, 1, 'S1', 4, 2, 5, 0)");
        for (int i = 1; i <= 5; ++i)
            svValider(c, "F", i);
        using M = accounting::TSatat_Mouvement_Article_Requetes;
        // January 31 at the edge, February whole from its sums: 1 + 2 sold,
        // bought 1 x 2 + 2 x 3, sold 1 x 4 + 2 x 5.5, margin 2 + 5.
        const db::Result r =
            c.exec("SELECT Ref, Qte_Vendu, Total_Achat, Total_Vente, Benefice FROM (" +
                       M::Mouvements("Ref", QDate(2026, 1, 31), QDate(2026, 2, 28)).sql + ") x",
                   M::Mouvements("Ref", QDate(2026, 1, 31), QDate(2026, 2, 28)).params);
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 0).toString(), QString("S1"));
        QCOMPARE(r.value(0, 1).toString(), QString("3.0000"));
        QCOMPARE(r.value(0, 2).toString(), QString("8.0000"));
        QCOMPARE(r.value(0, 3).toString(), QString("15.0000"));
        QCOMPARE(r.value(0, 4).toString(), QString("7.0000"));
        // February alone, from its monthly sums: its last instant only.
        const db::QueryPart f = M::Mouvements("Ref", QDate(2026, 2, 1), QDate(2026, 2, 28));
        QCOMPARE(
            svLignes(c, {"SELECT Ref, Qte_Vendu, Total_Achat, Total_Vente, Benefice FROM (" + f.sql + ") x",
                         f.params}),
            QStringList{"S1|2.0000|6.0000|11.0000|5.0000"});
        // The articles sold of a whole month and of a whole year read their sums' rows
        // alone: February holds only its last instant, 2026 neither of its neighbours.
        using AV = accounting::TArticles_Vendu_Requetes;
        const auto vendus = [&c](const QDate& d1, const QDate& d2) {
            const db::QueryPart v = AV::Articles(d1, d2);
            return svLignes(c, {"SELECT Op, Ref, Prix_Vente, Qte_ FROM (" + v.sql + ") x", v.params});
        };
        QCOMPARE(vendus(QDate(2026, 2, 1), QDate(2026, 2, 28)), QStringList{"F|S1|5.5000|2.0000"});
        QCOMPARE(vendus(QDate(2026, 1, 1), QDate(2026, 12, 31)),
                 (QStringList{"F|S1|4.0000|1.0000", "F|S1|5.0000|7.0000", "F|S1|5.5000|2.0000"}));
        QCOMPARE(vendus(QDate(2025, 1, 1), QDate(2025, 12, 31)), QStringList{"F|S1|5.0000|3.0000"});
    }

    // A line may spell its article's reference in another case: it is that article's,
    // one group with the others, from the sums and from the lines alike. By hand: S1
    // sold 2 + 3 on January 31 (from the lines), 4 in February (from its sums).
    void referenceDansUneAutreCasse_data() {
        QTest::addColumn<bool>("resume");
        QTest::newRow("sommes") << true;
        QTest::newRow("lignes") << false;
    }
    void referenceDansUneAutreCasse() {
        QFETCH(bool, resume);
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        svRemplir(c);
        c.execSimple("INSERT INTO operation (f_c, op, num, code, valide, date_op, utilisateur) VALUES "
                     "('C', 'F', 1, 1, 0, '2026-01-31 10:00', 'Admin'), "
                     "('C', 'F', 2, 1, 0, '2026-02-10 10:00', 'Admin')");
        c.execSimple(
            "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente, "
            "stocker) VALUES ('C', 'F', 1, 1, 'S1', 2, 3, 5, 0), ('C', 'F', 1, 2, 's1', 3, 3, 5, 0), "
            "('C', 'F', 2, 1, 's1', 4, 3, 6, 0)");
        for (int i = 1; i <= 2; ++i)
            svValider(c, "F", i);
        using M = accounting::TSatat_Mouvement_Article_Requetes;
        const db::QueryPart m = M::Mouvements("Ref", QDate(2026, 1, 31), QDate(2026, 2, 28), resume);
        QCOMPARE(svLignes(c, {"SELECT Ref, Qte_Vendu, Total_Vente FROM (" + m.sql + ") x", m.params}),
                 QStringList{"S1|9.0000|49.0000"});
        const db::QueryPart g = M::Mouvements("Ref_OR", QDate(2026, 1, 31), QDate(2026, 2, 28), resume);
        QCOMPARE(svLignes(c, {"SELECT Ref_OR, Qte_Vendu FROM (" + g.sql + ") x", g.params}),
                 QStringList{"OR1|9.0000"});
        using AV = accounting::TArticles_Vendu_Requetes;
        const db::QueryPart v = AV::Articles(QDate(2026, 1, 31), QDate(2026, 2, 28), resume);
        QCOMPARE(svLignes(c, {"SELECT Op, Ref, Prix_Vente, Qte_ FROM (" + v.sql + ") x", v.params}),
                 (QStringList{"F|S1|5.0000|5.0000", "F|S1|6.0000|4.0000"}));
    }
    // Equal quantities in the order of the references' lower case (a byte order would
    // put B1 and C3 before a2), from a month's sums, from a grouping and from the lines.
    void ordreDesEgalites_data() {
        QTest::addColumn<QDate>("d1");
        QTest::addColumn<bool>("resume");
        QTest::newRow("mois entier") << QDate(2026, 2, 1) << true;
        QTest::newRow("regroupement") << QDate(2026, 1, 31) << true;
        QTest::newRow("lignes") << QDate(2026, 1, 31) << false;
    }
    void ordreDesEgalites() {
        QFETCH(QDate, d1);
        QFETCH(bool, resume);
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        svRemplir(c);
        c.execSimple(
            "INSERT INTO article (ref, designation, marque, famille, ref_or, qte, prix_achat, bloque) "
            "SELECT r, 'ARTICLE ' || r, 'M1', 'F1', 'OR1', 100, 3, 0 FROM unnest('{B1,a2,C3}'::text[]) r");
        c.execSimple("INSERT INTO operation (f_c, op, num, code, valide, date_op, utilisateur) VALUES "
                     "('C', 'F', 1, 1, 0, '2026-02-10 10:00', 'Admin'), "
                     "('C', 'F', 2, 1, 0, '2026-02-20 10:00', 'Admin')");
        c.execSimple(
            "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente, "
            "stocker) VALUES ('C', 'F', 1, 1, 'B1', 2, 3, 5, 0), ('C', 'F', 1, 2, 'a2', 2, 3, 5, 0), "
            "('C', 'F', 1, 3, 'C3', 2, 3, 5, 0), ('C', 'F', 1, 4, 'S1', 3, 3, 5, 0), "
            "('C', 'F', 2, 1, 'S1', 2, 3, 4, 0)");
        for (int i = 1; i <= 2; ++i)
            svValider(c, "F", i);
        using M = accounting::TSatat_Mouvement_Article_Requetes;
        const db::QueryPart m = M::Mouvements("Ref", d1, QDate(2026, 2, 28), resume);
        QCOMPARE(svLignes(c, {"SELECT Ref, Qte_Vendu FROM (" + m.sql + ") x", m.params}),
                 (QStringList{"S1|5.0000", "a2|2.0000", "B1|2.0000", "C3|2.0000"}));
        using AV = accounting::TArticles_Vendu_Requetes;
        const db::QueryPart v = AV::Articles(d1, QDate(2026, 2, 28), resume);
        QCOMPARE(svLignes(c, {"SELECT Op, Ref, Prix_Vente FROM (" + v.sql + ") x", v.params}),
                 (QStringList{"F|a2|5.0000", "F|B1|5.0000", "F|C3|5.0000", "F|S1|4.0000", "F|S1|5.0000"}));
    }
};

QTEST_GUILESS_MAIN(TestStatVentesMois)
#include "tst_stat_ventes_mois.moc"
