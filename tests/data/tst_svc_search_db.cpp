// Article searches on the real server: what they find and what they leave out.
#include "data/U_Recherche.h"
#include "data/U_SmartSearch.h"
#include "platform/db/Dataset.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QSignalSpy>
#include <QtTest>

using namespace korvel;
using namespace korvel::data;
using korvel::test::TestDb;

namespace {

const QString kBase = QStringLiteral("SELECT A.Ref FROM Article A");

void article(db::Connection& c, const QString& ref, const QVariant& des, const QVariant& marque, int qte,
             const QVariant& refOr = {}) {
    c.exec("INSERT INTO Article (Ref, Designation, Marque, Qte, Ref_OR) VALUES (:r, :d, :m, :q, :o)",
           {{"r", ref}, {"d", des}, {"m", marque}, {"q", qte}, {"o", refOr}});
}

QStringList refs(const db::Result& r) {
    QStringList l;
    for (int i = 0; i < r.rowCount(); ++i)
        l << r.value(i, 0).toString();
    l.sort();
    return l;
}

QStringList chercher(db::Connection& c, const TSmartSearchArgs& a) {
    return refs(c.exec(TSmartSearch::BuildSQL(a), TSmartSearch::BuildParams(a)));
}

} // namespace

class TstSvcSearchDb : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;

private slots:
    void initTestCase() {
        m_db = std::make_unique<TestDb>(test::schemaTemplate());
        db::Connection& c = m_db->conn();
        article(c, "A1", "filtre a huile", QVariant(), 5);
        article(c, "A2", "FILTRE A AIR", "BOSCH", 3);
        article(c, "A3", "remise 50% promo", "X", 1);
        article(c, "A4", "remise 500 dinars", "X", 1);
        article(c, "A5", "bougie NGK BP6ES", "NGK", 2);
        article(c, "A6", "Élève crayon", QVariant(), 1);
        article(c, "A7", QString::fromUtf8("زيت أحمد"), QVariant(), 1);
        article(c, "K1234", "joint origine", "X", 0, "EQ1");
        article(c, "Z9", "joint adaptable", "Y", 4, "EQ1");
        article(c, "A8", "filtre vide", "X", 0);
        article(c, "A9", "piece a_b", "X", 1);
        article(c, "A10", "piece axb", "X", 1);
        // Around the ends of the texts that start with an anchored word.
        article(c, "R1", "Zz top", "X", 1);
        article(c, "R2", "zz{ large", "X", 1);
        article(c, "R3", "ZZ9", "X", 1);
        article(c, "R4", "z{ au-dela", "X", 1);
        article(c, "R5", "zy avant", "X", 1);
        article(c, "R6", QString::fromUtf8("ÉLÈVE en capitales"), "X", 1);
    }
    void cleanupTestCase() { m_db.reset(); }

    void smartSearch_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("expand");
        QTest::addColumn<bool>("zero");
        QTest::addColumn<QStringList>("attendu");
        QTest::newRow("upper case finds lower") << "FILTRE" << false << false << QStringList{"A1", "A2"};
        QTest::newRow("zero stock shown") << "filtre" << false << true << QStringList{"A1", "A2", "A8"};
        QTest::newRow("NULL brand hides nothing") << " huile" << false << false << QStringList{"A1"};
        QTest::newRow("two words") << "bougie ngk" << false << false << QStringList{"A5"};
        QTest::newRow("anchored") << "huile" << false << false << QStringList{};
        QTest::newRow("percent is a character") << " 50%" << false << false << QStringList{"A3"};
        QTest::newRow("underscore is a character") << " a_b" << false << false << QStringList{"A9"};
        QTest::newRow("quote") << " o'clock" << false << false << QStringList{};
        QTest::newRow("equivalents of a long reference") << " K1234" << true << false << QStringList{"Z9"};
        QTest::newRow("no expansion, out of stock") << " K1234" << false << false << QStringList{};
        QTest::newRow("prefix: every text that starts with it")
            << "ZZ" << false << false << QStringList{"R1", "R2", "R3"};
        QTest::newRow("prefix ending in a digit") << "zz9" << false << false << QStringList{"R3"};
        QTest::newRow("prefix of one letter")
            << "z" << false << false << QStringList{"R1", "R2", "R3", "R4", "R5"};
        QTest::newRow("prefix: accents lowered by the server")
            << QString::fromUtf8("élèv") << false << false << QStringList{"A6", "R6"};
    }
    void smartSearch() {
        QFETCH(QString, texte);
        QFETCH(bool, expand);
        QFETCH(bool, zero);
        QFETCH(QStringList, attendu);
        TSmartSearchArgs a;
        a.ABaseSQL = kBase;
        a.ASearchText = texte;
        a.AExpandRefOR = expand;
        a.AIncludeZeroStock = zero;
        QCOMPARE(chercher(m_db->conn(), a), attendu);
        // Ordered by the lower-case designation: the same articles.
        QVERIFY(m_db->conn().sortsTextByCodePoint());
        a.ACodePointOrder = true;
        QCOMPARE(chercher(m_db->conn(), a), attendu);
        a.ADirectMatch = true; // same articles from the outer query (no equivalents there)
        if (!expand) QCOMPARE(chercher(m_db->conn(), a), attendu);
    }

    // The builder's expressions are those of the schema's indexes: a change to one side
    // alone would leave every search reading the whole table.
    void indexesServeTheSearch_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("index");
        QTest::newRow("anchored word") << "filtre"
                                       << "ix_article_designation_bas";
        QTest::newRow("word in any column") << " huile"
                                            << "ix_article_recherche_trgm";
        QTest::newRow("barcode mode") << " 613"
                                      << "ix_article_code_barre_trgm";
    }
    void indexesServeTheSearch() {
        QFETCH(QString, texte);
        QFETCH(QString, index);
        db::Connection& c = m_db->conn();
        TSmartSearchArgs a;
        a.ABaseSQL = kBase;
        a.ASearchText = texte;
        a.ACodePointOrder = true;
        a.AIncludeZeroStock = true;
        if (index.contains("code_barre")) a.AExcludeColumns = TSmartSearch::ExcludeAllBut("Code_Barre");
        if (index.contains("drm")) a.AExcludeColumns = "Ref_OR,Ref_OB,Ref_OX,Code_Barre";
        c.begin();
        // Bitmap scans only: an index found there is one that answers the condition.
        c.execSimple("SET LOCAL enable_seqscan = off; SET LOCAL enable_indexscan = off");
        const db::Result plan = c.exec("EXPLAIN " + TSmartSearch::BuildSQL(a), TSmartSearch::BuildParams(a));
        c.rollback();
        QString texte_plan;
        for (int i = 0; i < plan.rowCount(); ++i)
            texte_plan += plan.value(i, 0).toString() + '\n';
        QVERIFY2(texte_plan.contains(index), qPrintable(texte_plan));
    }

    // Where text sorts by code point, the lower-case designation orders as the column does.
    void codePointOrderIsTheColumnOrder() {
        db::Connection& c = m_db->conn();
        TSmartSearchArgs a;
        a.ABaseSQL = kBase;
        a.AIncludeZeroStock = true;
        QStringList parColonne, parIndex;
        const db::Result r1 = c.exec(TSmartSearch::BuildSQL(a));
        a.ACodePointOrder = true;
        const db::Result r2 = c.exec(TSmartSearch::BuildSQL(a));
        QCOMPARE(r1.rowCount(), r2.rowCount());
        for (int i = 0; i < r1.rowCount(); ++i) {
            parColonne << c.scalar("SELECT Designation FROM Article WHERE Ref = :r", {{"r", r1.value(i, 0)}})
                              .toString();
            parIndex << c.scalar("SELECT Designation FROM Article WHERE Ref = :r", {{"r", r2.value(i, 0)}})
                            .toString();
        }
        QCOMPARE(parIndex.join('|').toLower(), parColonne.join('|').toLower());
        QVERIFY(parIndex.indexOf(QString::fromUtf8("Élève crayon")) > parIndex.indexOf("zz{ large"));
    }

    // The builder's text finds what the subquery form finds:
    // "A.Ref IN (SELECT Ref FROM Article WHERE ...)" with LIKE on the (case-blind) columns.
    void sameRowsAsTheSubqueryForm_data() {
        QTest::addColumn<QString>("texte");
        for (const char* t : {"filtre", "FILTRE a", " huile", "bougie ngk", " 50%", " a_b", "zz", "zz9", " x",
                              "Élè", " bosch", "piece a", " K1234", "joint"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }
    void sameRowsAsTheSubqueryForm() {
        QFETCH(QString, texte);
        db::Connection& c = m_db->conn();
        TSmartSearchArgs a;
        a.ABaseSQL = kBase;
        a.ASearchText = texte;
        a.AIncludeZeroStock = true;
        a.ACodePointOrder = true;
        QStringList w;
        const QVector<TSearchTerm> terms = SplitTerms(texte);
        for (int i = 0; i < terms.size(); ++i) {
            const QString n = QString::number(i + 1);
            if (terms[i].AnchorsDesignation) {
                w << "(Designation LIKE :s" + n + "p)";
                continue;
            }
            QStringList ou;
            for (const QString& col : TSmartSearch::SearchColumns())
                ou << col + " LIKE :s" + n + "c";
            w << "(" + ou.join(" OR ") + ")";
        }
        const QString original =
            kBase + " WHERE A.Ref IN (SELECT Ref FROM Article WHERE " + w.join(" AND ") + ")";
        const QStringList attendu = refs(c.exec(original, TSmartSearch::BuildParams(a)));
        QVERIFY(!attendu.isEmpty()); // every text finds something: the comparison means something
        QCOMPARE(chercher(c, a), attendu);
    }

    // A DISTINCT base keeps an order it can run.
    void distinctBaseKeepsItsOrder() {
        TSmartSearchArgs a;
        a.ABaseSQL = QStringLiteral("select distinct A.Ref, A.Designation FROM Article A");
        a.ASearchText = QStringLiteral("filtre");
        a.ACodePointOrder = true;
        QCOMPARE(chercher(m_db->conn(), a), (QStringList{"A1", "A2"}));
    }

    void datasetPrepare() {
        db::Dataset q(nullptr, &m_db->conn());
        TSmartSearchArgs a;
        a.ABaseSQL = QStringLiteral("SELECT A.Ref, A.Designation FROM Article A");
        a.ASearchText = QStringLiteral("filtre a");
        a.ATopRows = 1;
        a.AOrderBy = QStringLiteral("A.Ref");
        TSmartSearch::Prepare(q, a);
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.FieldByName("Ref")->AsString(), QStringLiteral("A1"));
    }

    void equivalentsWithStockedOne() {
        TSmartSearchArgs a;
        a.ABaseSQL = kBase;
        a.AOnlyZeroStockWithStockedEquivalent = true;
        QCOMPARE(chercher(m_db->conn(), a), QStringList{"K1234"});
    }

    void searchText() {
        db::Connection& c = m_db->conn();
        const ConditionRecherche r = REch_S(QStringLiteral(" HUILE 5"), QStringLiteral("T"));
        QCOMPARE(refs(c.exec("SELECT T.Ref FROM Article T WHERE " + r.sql, r.params)), QStringList{});
        const ConditionRecherche r2 = REch_S(QStringLiteral(" HUILE A1"), QStringLiteral("T"));
        QCOMPARE(refs(c.exec("SELECT T.Ref FROM Article T WHERE " + r2.sql, r2.params)), QStringList{"A1"});
        const ConditionRecherche r3 = REch_S(QStringLiteral("remise 50%"), QStringLiteral("T"));
        QCOMPARE(refs(c.exec("SELECT T.Ref FROM Article T WHERE " + r3.sql, r3.params)), QStringList{"A3"});
    }

    void serverModeFolding_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("colonnes");
        QTest::addColumn<QStringList>("attendu");
        QTest::newRow("accents and case") << "ELEVE"
                                          << "D" << QStringList{"A6", "R6"};
        QTest::newRow("Arabic alef forms") << QString::fromUtf8(" احمد") << "D" << QStringList{"A7"};
        QTest::newRow("Arabic vowel marks") << QString::fromUtf8(" أَحْمد") << "D" << QStringList{"A7"};
        QTest::newRow("brand only in all columns") << " bosch"
                                                   << "T" << QStringList{"A2"};
        QTest::newRow("brand not in designation mode") << " bosch"
                                                       << "D" << QStringList{};
        QTest::newRow("NULL brand, all columns") << " crayon"
                                                 << "T" << QStringList{"A6"};
    }
    void serverModeFolding() {
        QFETCH(QString, texte);
        QFETCH(QString, colonnes);
        QFETCH(QStringList, attendu);
        const ConditionRecherche r = REch_SERVER(texte, QStringLiteral("SELECT A.Ref FROM Article A"),
                                                 colonnes, false, 100, QString());
        QCOMPARE(refs(m_db->conn().exec(r.sql, r.params)), attendu);
    }

    // Two searches typed one after the other: the first answers last and is dropped.
    void supersededRowsDropped() {
        db::Connection lente, rapide;
        lente.open(m_db->params());
        rapide.open(m_db->params());
        TSmartSearch s;
        QStringList affiche;
        int livres = 0;
        auto lancer = [&](db::Connection& c, const QString& base, const QString& texte) {
            TSmartSearchArgs a;
            a.ABaseSQL = base;
            a.ASearchText = texte;
            const qint64 seq = s.BeginRequest();
            QObject::connect(&c, &db::Connection::finished, this, [&, seq](const db::Result& r) {
                ++livres;
                if (!s.IsSuperseded(seq)) affiche = refs(r);
            });
            c.execAsync(TSmartSearch::BuildSQL(a), TSmartSearch::BuildParams(a));
        };
        lancer(lente, "SELECT A.Ref FROM Article A CROSS JOIN (SELECT pg_sleep(0.5)) AS attente", "filtre");
        lancer(rapide, kBase, "bougie");
        QTRY_COMPARE_WITH_TIMEOUT(livres, 2, 10000);
        QCOMPARE(affiche, QStringList{"A5"});
    }
};

QTEST_GUILESS_MAIN(TstSvcSearchDb)
#include "tst_svc_search_db.moc"
