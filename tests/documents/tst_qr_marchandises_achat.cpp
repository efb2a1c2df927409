// A sale written to its QR texts in one shop's database and applied to a purchase
// invoice in another's, on the real server: the articles found or created, the prices
// and margins, the lot identity, the merging of lines, the refusals that write nothing,
// and two workstations applying the same codes at once.
#include "documents/U_QR_Marchandises.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Result.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <atomic>
#include <mutex>
#include <thread>

using namespace korvel;
using namespace korvel::documents;

namespace {

int nouvelleFacture(db::Connection& c, const QString& fc) {
    return c.scalar("SELECT Insert_Operation(:f, 'F', 'VENDEUR')", {{"f", fc}}).toInt();
}

void article(db::Connection& c, const QString& ref, const QString& code = {}, const QString& prix01 = "0") {
    c.exec(
        "INSERT INTO Article (Ref, Designation, Code_Barre, Marque, Unite1, Qte, Prix_Achat, Prix_01, Rayon) "
        "VALUES (:r, :d, NULLIF(:c, ''), 'MQ', 'KG', 50, 5, CAST(:p AS numeric), 'R9')",
        {{"r", ref}, {"d", "Désignation " + ref}, {"c", code}, {"p", prix01}});
}

void ligne(db::Connection& c, const QString& fc, int num, const QString& ref, const QString& qte,
           const QString& prix, const QString& lot = {}, const QString& peremp = "3000-01-01",
           const QString& tva = "0") {
    c.exec(
        "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, N_Lot, "
        "Peremp, Taxe_tva, Stocker) VALUES (:f, 'F', :n, 0, :r, CAST(:q AS numeric), 1, CAST(:p AS numeric), "
        ":l, CAST(:d AS date), CAST(:t AS numeric), 0)",
        {{"f", fc}, {"n", num}, {"r", ref}, {"q", qte}, {"p", prix}, {"l", lot}, {"d", peremp}, {"t", tva}});
}

TQrDocument lu(db::Connection& vendeur, int vente) {
    TQrParts p;
    for (const QString& t : QrBuildTexts(vendeur, "C", "F", vente))
        QrCollectParts(p, t);
    return QrLireDocument(QrUnpackPayload(QrJoinParts(p)));
}

// The purchase's lines as "ref qte prix_achat lot peremp tva", in order.
QStringList lignesAchat(db::Connection& c, int num) {
    const db::Result r = c.exec(
        "SELECT Ref::text || ' ' || trim_scale(Qte)::text || ' ' || trim_scale(Prix_Achat)::text || ' ' || "
        "N_Lot::text || ' ' || Peremp::text || ' ' || trim_scale(Taxe_tva)::text FROM Operation_Lig "
        "WHERE F_C = 'F' AND Op = 'F' AND Num = :n ORDER BY Ref, N_Lot, Peremp, Taxe_tva",
        {{"n", num}});
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i)
        out << r.value(i, 0).toString();
    return out;
}

QString valeur(db::Connection& c, const QString& sql, const db::Params& p = {}) {
    return c.scalar(sql, p).toString();
}

} // namespace

class TestQrMarchandisesAchat : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDb> m_vendeur, m_acheteur;
    db::Connection& v() { return m_vendeur->conn(); }
    db::Connection& a() { return m_acheteur->conn(); }

    // The same document as the seller would send it, without a first database.
    static TQrDocument document(const QStringList& lignes) {
        return QrLireDocument(QStringLiteral("H\tF-77\t2026-02-03\tSoc\n") + lignes.join('\n'));
    }

private slots:
    void init() {
        m_vendeur = std::make_unique<test::TestDb>(test::schemaTemplate());
        m_acheteur = std::make_unique<test::TestDb>(test::schemaTemplate());
        a().exec(
            "UPDATE Societe_Parametres SET Marge_Prix_01 = 10, Marge_Prix_02 = 25, Marge_Prix_03 = 0, "
            "Marge_Prix_04 = 0, Marge_Prix_05 = 0, Marge_Prix_06 = 0, Marge_Prix_07 = 0, Marge_Prix_08 = 0, "
            "Marge_Prix_09 = 0, Marge_Prix_10 = 33.3333");
    }
    void cleanup() {
        m_vendeur.reset();
        m_acheteur.reset();
    }

    void documentText() {
        article(v(), "QT-B", "613");
        v().exec("UPDATE Societe_Parametres SET Societe = 'Soc\tA'");
        const int n = nouvelleFacture(v(), "C");
        v().exec(
            "UPDATE Operation SET Num_Fact = 'FA\n1', Date_Op = '2026-04-05' WHERE F_C = 'C' AND Op = 'F' "
            "AND Num = :n",
            {{"n", n}});
        ligne(v(), "C", n, "QT-B", "2.5", "12.3400", "L1", "2027-01-31", "19");
        QCOMPARE(QrDocumentText(v(), "C", "F", n),
                 QStringLiteral(
                     "H\tFA 1\t2026-04-05\tSoc A\nL\tQT-B\tDésignation QT-B\t2.5\t12.34\tL1\t2027-01-31\t19"
                     "\t613\tMQ\tKG"));
        // Only lines with a positive quantity travel; without one there is nothing to send.
        const int vide = nouvelleFacture(v(), "C");
        ligne(v(), "C", vide, "QT-B", "0", "1");
        QVERIFY(QrBuildTexts(v(), "C", "F", vide).isEmpty());
        QVERIFY(QrBuildTexts(v(), "C", "F", 99999).isEmpty());
    }

    // Sixty lines from one shop become sixty purchase lines in the other: new articles
    // with the seller's reference, the sale price as the purchase price.
    void sixtyLinesBetweenShops() {
        const int n = nouvelleFacture(v(), "C");
        for (int i = 1; i <= 60; ++i) {
            const QString ref = QStringLiteral("QT-%1").arg(i, 2, 10, QChar('0'));
            article(v(), ref, QString::number(2000000000000LL + qint64(i) * 7919 * 104729 % 999999937));
            v().exec("UPDATE Article SET Designation = :d WHERE Ref = :r",
                     {{"d", QStringLiteral("Article %1 lot %2").arg(i * 7919).arg(i * 104729 % 9973)},
                      {"r", ref}});
            ligne(v(), "C", n, QStringLiteral("QT-%1").arg(i, 2, 10, QChar('0')), QString::number(i),
                  QStringLiteral("%1.25").arg(i + 15));
        }
        const QStringList textes = QrBuildTexts(v(), "C", "F", n);
        QVERIFY(textes.size() > 1);
        const int p = nouvelleFacture(a(), "F");
        int statements = 0;
        QCOMPARE(QrAppliquerAchat(a(), "F", "F", p, lu(v(), n), false, &statements), 60);
        QVERIFY2(statements <= 12, qPrintable(QString::number(statements)));
        QStringList attendu;
        for (int i = 1; i <= 60; ++i)
            attendu << QStringLiteral("QT-%1 %2 %3.25  3000-01-01 0")
                           .arg(i, 2, 10, QChar('0'))
                           .arg(i)
                           .arg(i + 15);
        QCOMPARE(lignesAchat(a(), p), attendu);
        QCOMPARE(
            valeur(a(), "SELECT count(*) FROM Article WHERE Ref LIKE 'QT-%' AND Qte = 0 AND Unite1 = 'KG'"),
            QStringLiteral("60"));
        const QString numVente = valeur(
            v(), "SELECT Num_Fact FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", n}});
        QVERIFY(!numVente.isEmpty());
        QCOMPARE(valeur(a(), "SELECT Num_Fact FROM Operation WHERE F_C = 'F' AND Op = 'F' AND Num = :n",
                        {{"n", p}}),
                 numVente);
    }

    // New article: purchase price, quantity 0, ten levels from the margins; a known one
    // keeps its levels unless its first is 0.
    void pricesAndMargins_data() {
        QTest::addColumn<QString>("prix01");
        QTest::addColumn<QString>("niveaux");
        QTest::addColumn<QString>("marges");
        QTest::newRow("nouvel article") << QString() << "22 25 20 20 20 20 20 20 20 26.6667"
                                        << "10 25 0 0 0 0 0 0 0 33.3335";
        QTest::newRow("connu sans prix") << "0"
                                         << "22 25 20 20 20 20 20 20 20 26.6667"
                                         << "10 25 0 0 0 0 0 0 0 33.3335";
        QTest::newRow("connu avec prix") << "30"
                                         << "30 0 0 0 0 0 0 0 0 0"
                                         << "50 -100 -100 -100 -100 -100 -100 -100 -100 -100";
    }
    void pricesAndMargins() {
        QFETCH(QString, prix01);
        QFETCH(QString, niveaux);
        QFETCH(QString, marges);
        if (!prix01.isNull()) {
            article(a(), "QT-P", {}, prix01);
            a().exec("UPDATE Article SET Prix_02 = 0, Prix_03 = 0, Prix_04 = 0, Prix_05 = 0, Prix_06 = 0, "
                     "Prix_07 = 0, Prix_08 = 0, Prix_09 = 0, Prix_10 = 0 WHERE Ref = 'QT-P'");
        }
        const int p = nouvelleFacture(a(), "F");
        QCOMPARE(
            QrAppliquerAchat(a(), "F", "F", p, document({"L\tQT-P\tNeuf\t3\t20\t\t\t0\t\tMQ\tU"}), false), 1);
        QString n, m;
        for (int i = 1; i <= 10; ++i) {
            n += QLatin1Char(' ') +
                 valeur(a(),
                        QStringLiteral("SELECT trim_scale(Prix_%1)::text FROM Operation_Lig "
                                       "WHERE Num = :n AND F_C = 'F'")
                            .arg(i, 2, 10, QChar('0')),
                        {{"n", p}});
            m += QLatin1Char(' ') +
                 valeur(a(),
                        QStringLiteral("SELECT trim_scale(Marge_%1)::text FROM Operation_Lig "
                                       "WHERE Num = :n AND F_C = 'F'")
                            .arg(i, 2, 10, QChar('0')),
                        {{"n", p}});
        }
        QCOMPARE(n.trimmed(), niveaux);
        QCOMPARE(m.trimmed(), marges);
        QCOMPARE(valeur(a(),
                        "SELECT trim_scale(Prix_Vente)::text || ' ' || coalesce(Rayon::text, '-') || ' ' || "
                        "Num_Achat_Vente::text || ' ' || Stocker::text FROM Operation_Lig WHERE Num = :n AND "
                        "F_C = 'F'",
                        {{"n", p}}),
                 niveaux.section(' ', 0, 0) + (prix01.isNull() ? " - -1 0" : " R9 -1 0"));
        if (prix01.isNull())
            QCOMPARE(valeur(a(),
                            "SELECT trim_scale(Qte)::text || ' ' || trim_scale(Prix_Achat)::text || ' ' || "
                            "Designation::text FROM Article WHERE Ref = 'QT-P'"),
                     QStringLiteral("0 20 Neuf"));
    }

    // Which article a line takes, and how lines merge.
    void articlesAndMerging_data() {
        QTest::addColumn<bool>("lots");
        QTest::addColumn<QStringList>("recues");
        QTest::addColumn<QStringList>("attendu");
        QTest::newRow("code-barres connu") << false << QStringList{"L\tAUTRE\tx\t2\t4\t\t\t0\t613\t\t"}
                                           << QStringList{"QT-B 2 4  3000-01-01 0"};
        QTest::newRow("meme ref deux fois") << false
                                            << QStringList{"L\tQT-N\tx\t2\t4\tL1\t2027-01-01\t9\t\t\t",
                                                           "L\tqt-n\tx\t3\t4\tL2\t2028-01-01\t19\t\t\t"}
                                            << QStringList{"QT-N 5 4  3000-01-01 0"};
        QTest::newRow("lot : meme lot, meme date, meme TVA")
            << true
            << QStringList{"L\tQT-N\tx\t2\t4\tL1\t2027-01-01\t9\t\t\t",
                           "L\tQT-N\tx\t3\t5\tL1\t2027-01-01\t9\t\t\t"}
            << QStringList{"QT-N 5 4 L1 2027-01-01 9"};
        QTest::newRow("lot : autre date, autre TVA, pas fusionnes")
            << true
            << QStringList{"L\tQT-N\tx\t2\t4\tL1\t2027-01-01\t9\t\t\t",
                           "L\tQT-N\tx\t3\t4\tL1\t2027-06-01\t9\t\t\t",
                           "L\tQT-N\tx\t4\t4\tL1\t2027-01-01\t19\t\t\t"}
            << QStringList{"QT-N 2 4 L1 2027-01-01 9", "QT-N 4 4 L1 2027-01-01 19",
                           "QT-N 3 4 L1 2027-06-01 9"};
        QTest::newRow("lot vide et date illisible")
            << true << QStringList{"L\tQT-N\tx\t1\t4\t\tXXXX-YY-ZZ\t7\t\t\t"}
            << QStringList{"QT-N 1 4 _ 3000-01-01 7"};
        QTest::newRow("ligne deja dans la facture")
            << false << QStringList{"L\tQT-B\tx\t6\t9\t\t\t0\t\t\t"} << QStringList{"QT-B 7 1  3000-01-01 0"};
    }
    void articlesAndMerging() {
        QFETCH(bool, lots);
        QFETCH(QStringList, recues);
        QFETCH(QStringList, attendu);
        article(a(), "QT-B", "613");
        const int p = nouvelleFacture(a(), "F");
        if (QString(QTest::currentDataTag()).startsWith("ligne deja"))
            a().exec(
                "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Stocker) "
                "VALUES ('F', 'F', :n, -1, 'QT-B', 1, 1, 0)",
                {{"n", p}});
        QCOMPARE(QrAppliquerAchat(a(), "F", "F", p, document(recues), lots), int(recues.size()));
        QCOMPARE(lignesAchat(a(), p), attendu);
    }

    // The invoice number is taken only when the purchase has none.
    void invoiceNumber() {
        const int p = nouvelleFacture(a(), "F");
        a().exec("UPDATE Operation SET Num_Fact = '' WHERE F_C = 'F' AND Op = 'F' AND Num = :n", {{"n", p}});
        QrAppliquerAchat(a(), "F", "F", p, document({}), false);
        QCOMPARE(valeur(a(), "SELECT Num_Fact FROM Operation WHERE F_C = 'F' AND Op = 'F' AND Num = :n",
                        {{"n", p}}),
                 QStringLiteral("F-77"));
        a().exec("UPDATE Operation SET Num_Fact = 'MIEN' WHERE F_C = 'F' AND Op = 'F' AND Num = :n",
                 {{"n", p}});
        QrAppliquerAchat(a(), "F", "F", p, document({}), false);
        QCOMPARE(valeur(a(), "SELECT Num_Fact FROM Operation WHERE F_C = 'F' AND Op = 'F' AND Num = :n",
                        {{"n", p}}),
                 QStringLiteral("MIEN"));
    }

    // A reference of our own for a line that has none, never one that exists.
    void madeUpReferences() {
        article(a(), "REF7");
        article(a(), "ref12");
        article(a(), "REFX99");
        const int p = nouvelleFacture(a(), "F");
        QCOMPARE(QrAppliquerAchat(
                     a(), "F", "F", p,
                     document({"L\t\tSans ref A\t1\t2\t\t\t0\t\t\t", "L\t\tSans ref B\t1\t3\t\t\t0\t\t\t"}),
                     false),
                 2);
        QCOMPARE(lignesAchat(a(), p), (QStringList{"REF13 1 2  3000-01-01 0", "REF14 1 3  3000-01-01 0"}));
        QCOMPARE(valeur(a(), "SELECT Designation FROM Article WHERE Ref = 'REF14'"),
                 QStringLiteral("Sans ref B"));
        QCOMPARE(valeur(a(), "SELECT Designation FROM Article WHERE Ref = 'REF7'"),
                 QStringLiteral("Désignation REF7"));
    }

    // Refused: nothing of the document is written, no article created.
    void refusedWritesNothing_data() {
        QTest::addColumn<bool>("valide");
        QTest::addColumn<bool>("lots");
        QTest::addColumn<QStringList>("recues");
        QTest::newRow("facture validee") << true << false << QStringList{"L\tQT-X\tx\t1\t1\t\t\t0\t\t\t"};
        QTest::newRow("date impossible en lots") << false << true
                                                 << QStringList{"L\tQT-X\tx\t1\t1\tL\t2027-01-01\t0\t\t\t",
                                                                "L\tQT-Y\tx\t1\t1\tL\t2027-02-31\t0\t\t\t"};
        QTest::newRow("quantite negative")
            << false << false
            << QStringList{"L\tQT-X\tx\t1\t1\t\t\t0\t\t\t", "L\tQT-Y\tx\t-4\t1\t\t\t0\t\t\t"};
        // The server refuses the second line once the articles are made: they go too.
        QTest::newRow("montant hors limite apres les articles crees")
            << false << false
            << QStringList{"L\tQT-X\tx\t1\t1\t\t\t0\t\t\t",
                           "L\tQT-Y\tx\t900000000000\t900000000000\t\t\t0\t\t\t"};
    }
    void refusedWritesNothing() {
        QFETCH(bool, valide);
        QFETCH(bool, lots);
        QFETCH(QStringList, recues);
        const int p = nouvelleFacture(a(), "F");
        a().exec("UPDATE Operation SET Num_Fact = '' WHERE F_C = 'F' AND Op = 'F' AND Num = :n", {{"n", p}});
        if (valide)
            a().exec("UPDATE Operation SET Valide = 1 WHERE F_C = 'F' AND Op = 'F' AND Num = :n", {{"n", p}});
        bool refuse = false;
        try {
            QrAppliquerAchat(a(), "F", "F", p, document(recues), lots);
        } catch (const EQrRefus& e) {
            refuse = !e.message().isEmpty();
            if (valide)
                QCOMPARE(e.message(),
                         QStringLiteral("La facture est validée : cliquez sur Modifier d'abord."));
        } catch (const db::DbError& e) {
            refuse = !e.message().isEmpty();
        }
        QVERIFY(refuse);
        QVERIFY(lignesAchat(a(), p).isEmpty());
        QCOMPARE(valeur(a(), "SELECT count(*) FROM Article WHERE Ref IN ('QT-X', 'QT-Y')"),
                 QStringLiteral("0"));
        QCOMPARE(
            valeur(a(),
                   "SELECT coalesce(Num_Fact, '') FROM Operation WHERE F_C = 'F' AND Op = 'F' AND Num = :n",
                   {{"n", p}}),
            QString());
        QVERIFY(!a().inTransaction());
    }

    // Two workstations read the same codes into two purchases at once: each gets every
    // line, each new article is made once, the made-up references differ.
    void twoWorkstationsAtOnce() {
        const TQrDocument d = document({"L\tQT-C1\tx\t2\t4\t\t\t0\t\t\t", "L\tQT-C2\tx\t3\t5\t\t\t0\t\t\t",
                                        "L\t\tSans ref\t1\t1\t\t\t0\t\t\t"});
        constexpr int kPostes = 4;
        QList<int> achats;
        for (int i = 0; i < kPostes; ++i)
            achats << nouvelleFacture(a(), "F");
        const db::ConnectionParams params = m_acheteur->params();
        std::atomic<int> prets{0};
        std::mutex m;
        QStringList erreurs;
        std::vector<std::thread> postes;
        for (int i = 0; i < kPostes; ++i)
            postes.emplace_back([&, i] {
                db::Connection c;
                c.open(params);
                ++prets;
                while (prets.load() < kPostes)
                    std::this_thread::yield();
                try {
                    if (QrAppliquerAchat(c, "F", "F", achats[i], d, false) != 3)
                        throw std::runtime_error("compte");
                } catch (const std::exception& e) {
                    std::lock_guard<std::mutex> g(m);
                    erreurs << QString::fromUtf8(e.what());
                }
            });
        for (auto& t : postes)
            t.join();
        QCOMPARE(erreurs, QStringList());
        for (int p : achats)
            QCOMPARE(lignesAchat(a(), p).size(), 3);
        QCOMPARE(valeur(a(), "SELECT count(*) FROM Article WHERE Ref IN ('QT-C1', 'QT-C2')"),
                 QStringLiteral("2"));
        QCOMPARE(
            valeur(a(),
                   "SELECT count(DISTINCT Ref) FROM Operation_Lig WHERE F_C = 'F' AND Ref::text ~ '^REF'"),
            QString::number(kPostes));
    }
};

QTEST_GUILESS_MAIN(TestQrMarchandisesAchat)
#include "tst_qr_marchandises_achat.moc"
