// The SQL text and parameters of the article search builder.
#include "data/U_SmartSearch.h"
#include "platform/db/Dataset.h"
#include <QtTest>

using namespace korvel::data;

namespace {

const QString kBase = QStringLiteral("SELECT A.* FROM Article A");

// Every searched column: one lower-case text of the seven.
QString cols(const QString& p, const QString& prefix = {}) {
    QStringList l;
    for (const char* c : {"Designation", "Ref", "Code_Barre", "Marque", "Ref_OR", "Ref_OB", "Ref_OX"})
        l << QStringLiteral("coalesce(") + prefix + QLatin1String(c) + QStringLiteral("::text, '')");
    return QStringLiteral("(lower(") + l.join(QStringLiteral(" || ' ' || ")) +
           QStringLiteral(") LIKE lower(:") + p + QStringLiteral("))");
}

QString debut(const QString& p, const QString& prefix = {}) {
    return QStringLiteral("((lower(") + prefix +
           QStringLiteral("Designation::text) COLLATE \"C\") LIKE lower(:") + p + QStringLiteral("))");
}

QString params(const korvel::db::Params& p) {
    QStringList l;
    for (const auto& [n, v] : p)
        l << n + QLatin1Char('=') + v.toString();
    return l.join(QLatin1Char('|'));
}

} // namespace

class TstSmartSearch : public QObject {
    Q_OBJECT
private slots:
    void sql_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("expand");
        QTest::addColumn<bool>("direct");
        QTest::addColumn<bool>("plage");
        QTest::addColumn<QString>("exclues");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("valeurs");
        const QString fin = QStringLiteral(" AND A.Qte > 0 ORDER BY A.Designation ASC");
        // Without equivalents the conditions go on A: the same rows as the subquery on the key.
        QTest::newRow("bougie ngk") << "bougie ngk" << false << false << false << ""
                                    << kBase + " WHERE " + debut("s1p", "A.") + " AND " + cols("s2c", "A.") +
                                           fin
                                    << "s1p=bougie%|s2c=%ngk%";
        QTest::newRow("code point order")
            << "bougie ngk" << false << false << true << ""
            << kBase + " WHERE " + debut("s1p", "A.") + " AND " + cols("s2c", "A.") +
                   " AND A.Qte > 0 ORDER BY (lower(A.Designation::text) COLLATE \"C\") ASC"
            << "s1p=bougie%|s2c=%ngk%";
        QTest::newRow("leading blank")
            << " bougie ngk" << false << false << true << ""
            << kBase + " WHERE " + cols("s1c", "A.") + " AND " + cols("s2c", "A.") +
                   " AND A.Qte > 0 ORDER BY (lower(A.Designation::text) COLLATE "
                   "\"C\") ASC"
            << "s1c=%bougie%|s2c=%ngk%";
        QTest::newRow("leading star, star separator")
            << "*bougie*ngk" << false << false << false << ""
            << kBase + " WHERE " + cols("s1c", "A.") + " AND " + cols("s2c", "A.") + fin
            << "s1c=%bougie%|s2c=%ngk%";
        const QString code = TSmartSearch::ColonnesRecherche(true, QStringLiteral("Ref_OR"));
        QTest::newRow("barcode mode")
            << "6130001" << false << false << false << code
            << kBase + " WHERE (A.Code_Barre::text ILIKE :s1c)" + fin << "s1c=%6130001%";
        QTest::newRow("4 characters: equivalents")
            << " filt" << true << false << false << ""
            << kBase + " WHERE A.Ref IN (SELECT Ref FROM Article WHERE " + cols("s1c") +
                   " UNION  SELECT x.Ref FROM Article x WHERE x.Ref_OR IN (   SELECT Ref_OR FROM Article "
                   "WHERE " +
                   cols("s1c") +
                   " AND ((Ref::text ILIKE :s1rc OR Ref_OR::text ILIKE :s1rc))     AND Ref_OR IS NOT NULL "
                   "AND "
                   "LTRIM(RTRIM(Ref_OR)) <> ''))" +
                   fin
            << "s1c=%filt%|s1rc=%filt%";
        QTest::newRow("equivalents of an anchored search")
            << "bougie ngk" << true << false << false << ""
            << kBase + " WHERE A.Ref IN (SELECT Ref FROM Article WHERE " + debut("s1p") + " AND " +
                   cols("s2c") +
                   " UNION  SELECT x.Ref FROM Article x WHERE x.Ref_OR IN (   SELECT Ref_OR FROM Article "
                   "WHERE " +
                   debut("s1p") + " AND " + cols("s2c") +
                   " AND ((Ref::text ILIKE :s1rc OR Ref_OR::text ILIKE :s1rc))     AND Ref_OR IS NOT NULL "
                   "AND LTRIM(RTRIM(Ref_OR)) <> ''))" +
                   fin
            << "s1p=bougie%|s1rc=%bougie%|s2c=%ngk%";
        QTest::newRow("3 characters: no equivalents")
            << " ngk" << true << false << false << "" << kBase + " WHERE " + cols("s1c", "A.") + fin
            << "s1c=%ngk%";
        QTest::newRow("direct match")
            << "bougie ngk" << true << true << false << ""
            << kBase + " WHERE " + debut("s1p", "A.") + " AND " + cols("s2c", "A.") + fin
            << "s1p=bougie%|s2c=%ngk%";
        QTest::newRow("excluded related references")
            << " x" << false << false << false << "Ref_OR,Ref_OB,Ref_OX,Code_Barre"
            << kBase +
                   " WHERE (lower(coalesce(A.Designation::text, '') || ' ' || coalesce(A.Ref::text, '') || ' "
                   "' "
                   "|| coalesce(A.Marque::text, '')) LIKE lower(:s1c))" +
                   fin
            << "s1c=%x%";
        QTest::newRow("an unusual set of columns")
            << " x" << false << false << false << "Ref_OR,Ref_OB,Ref_OX"
            << kBase +
                   " WHERE (A.Designation::text ILIKE :s1c OR A.Ref::text ILIKE :s1c OR A.Code_Barre::text "
                   "ILIKE :s1c OR A.Marque::text ILIKE :s1c)" +
                   fin
            << "s1c=%x%";
        QTest::newRow("wildcards escaped")
            << " 50% a_b c\\d" << false << true << false << "Ref,Code_Barre,Marque,Ref_OR,Ref_OB,Ref_OX"
            << kBase +
                   " WHERE (A.Designation::text ILIKE :s1c) AND (A.Designation::text ILIKE :s2c) AND "
                   "(A.Designation::text ILIKE :s3c)" +
                   fin
            << "s1c=%50\\%%|s2c=%a\\_b%|s3c=%c\\\\d%";
    }
    void sql() {
        QFETCH(QString, texte);
        QFETCH(bool, expand);
        QFETCH(bool, direct);
        QFETCH(bool, plage);
        QFETCH(QString, exclues);
        QFETCH(QString, sql);
        QFETCH(QString, valeurs);
        TSmartSearchArgs a;
        a.ABaseSQL = kBase;
        a.ASearchText = texte;
        a.AExpandRefOR = expand;
        a.ADirectMatch = direct;
        a.ACodePointOrder = plage;
        a.AExcludeColumns = exclues;
        QCOMPARE(TSmartSearch::BuildSQL(a), sql);
        QCOMPARE(params(TSmartSearch::BuildParams(a)), valeurs);
    }

    void noTermAndFilters() {
        TSmartSearchArgs a;
        a.ABaseSQL = QStringLiteral("SELECT :top_ligne AS N, A.* FROM Article A");
        a.ASearchText = QStringLiteral("   ");
        a.ATopRows = 50;
        a.AExtraFilter = QStringLiteral("  A.Famille = 'X' ");
        a.AOrderBy = QStringLiteral(" A.Ref DESC ");
        QCOMPARE(TSmartSearch::BuildSQL(a),
                 QStringLiteral(
                     "SELECT 50 AS N, A.* FROM Article A WHERE A.Qte > 0 AND (A.Famille = 'X') ORDER BY "
                     "A.Ref DESC LIMIT 50"));
        QVERIFY(TSmartSearch::BuildParams(a).isEmpty());
        a.AIncludeZeroStock = true;
        a.AExtraFilter.clear();
        a.ATopRows = 0;
        QCOMPARE(TSmartSearch::BuildSQL(a),
                 QStringLiteral("SELECT 0 AS N, A.* FROM Article A ORDER BY A.Ref DESC"));
        a.AOnlyZeroStockWithStockedEquivalent = true;
        QCOMPARE(TSmartSearch::BuildSQL(a),
                 QStringLiteral(
                     "SELECT 0 AS N, A.* FROM Article A WHERE (A.Qte <= 0 AND A.Ref_OR IS NOT NULL AND "
                     "LTRIM(RTRIM(A.Ref_OR)) <> '' AND EXISTS (SELECT 1 FROM Article e WHERE e.Ref_OR = "
                     "A.Ref_OR AND e.Qte > 0)) ORDER BY A.Ref DESC"));
    }

    void splitTerms() {
        bool ancre = true;
        QVector<TSearchTerm> t = SplitTerms(QStringLiteral("  "), &ancre);
        QVERIFY(t.isEmpty());
        QVERIFY(!ancre);
        t = SplitTerms(QStringLiteral("a**b  c*"), &ancre);
        QVERIFY(ancre);
        QCOMPARE(t.size(), 3);
        QVERIFY(t[0].AnchorsDesignation);
        QVERIFY(!t[1].AnchorsDesignation);
        QCOMPARE(t[2].Word, QStringLiteral("c"));
    }

    void exclusions() {
        QVERIFY(IsColumnExcluded(QStringLiteral("ref_or"), QStringLiteral("Ref_OR,Code_Barre")));
        QVERIFY(!IsColumnExcluded(QStringLiteral("Ref"), QStringLiteral("Ref_OR,Code_Barre")));
        QVERIFY(!IsColumnExcluded(QStringLiteral("Ref"), QString()));
        QCOMPARE(TSmartSearch::ExcludeAllBut(QStringLiteral("code_barre")),
                 QStringLiteral("Designation,Ref,Marque,Ref_OR,Ref_OB,Ref_OX"));
        QCOMPARE(TSmartSearch::ColonnesRecherche(false, QStringLiteral("Ref_OX")), QStringLiteral("Ref_OX"));
        QCOMPARE(ColumnsCondition(QStringLiteral("p"), QString(),
                                  TSmartSearch::ExcludeAllBut(QString()) + QStringLiteral(",Designation")),
                 QStringLiteral("(FALSE)"));
    }

    void prepareSetsParameters() {
        korvel::db::Dataset q;
        TSmartSearchArgs a;
        a.ABaseSQL = kBase;
        a.ASearchText = QStringLiteral("bougie ngk");
        TSmartSearch::Prepare(q, a);
        QCOMPARE(q.SQL(), TSmartSearch::BuildSQL(a));
        QCOMPARE(q.ParamByName(QStringLiteral("s1p")).AsString(), QStringLiteral("bougie%"));
        QCOMPARE(q.ParamByName(QStringLiteral("S2C")).AsString(), QStringLiteral("%ngk%"));
    }

    void buildNamesEveryParameterOnce_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expand");
        QTest::newRow("two words") << "bougie ngk" << false;
        QTest::newRow("related references") << "filtre huile 5w30" << true;
        QTest::newRow("separator first") << " *plaquette" << false;
        QTest::newRow("nothing typed") << "" << true;
    }
    void buildNamesEveryParameterOnce() {
        QFETCH(QString, text);
        QFETCH(bool, expand);
        TSmartSearchArgs a;
        a.ABaseSQL = kBase;
        a.ASearchText = text;
        a.AExpandRefOR = expand;
        const korvel::db::QueryPart part = TSmartSearch::Build(a);
        QCOMPARE(part.sql, TSmartSearch::BuildSQL(a));
        QStringList named, given;
        korvel::db::Connection::translateNamed(part.sql, &named);
        for (const auto& p : part.params)
            given << p.first.toLower();
        for (QString& n : named)
            n = n.toLower();
        given.sort();
        named.sort();
        QCOMPARE(given, named); // each name the text uses has its value, none left over
    }

    void superseded() {
        TSmartSearch s;
        const qint64 a = s.BeginRequest();
        const qint64 b = s.BeginRequest();
        QVERIFY(s.IsSuperseded(a));
        QVERIFY(!s.IsSuperseded(b));
        const qint64 c = s.BeginRequest();
        QVERIFY(s.IsSuperseded(b));
        QVERIFY(!s.IsSuperseded(c));
    }

    void pendingOrderColumns() {
        const QString sql = QStringLiteral(
            "SELECT A.Ref, OL.Qte_C_FC, ol.qte_f_fc FROM Article A LEFT JOIN Marque M ON M.Marque = A.Marque "
            "left join (SELECT Ref, 1 AS Qte_C_FC, 2 AS Qte_F_FC FROM T) AS OL ON OL.Ref = A.Ref WHERE 1 = "
            "1");
        QCOMPARE(TSmartSearch::SQLRecherche(sql, true), sql);
        QCOMPARE(TSmartSearch::SQLRecherche(sql, false),
                 QStringLiteral(
                     "SELECT A.Ref, CAST(NULL AS numeric(19,4)) AS Qte_C_FC, CAST(NULL AS numeric(19,4)) "
                     "AS Qte_F_FC FROM Article A LEFT JOIN Marque M ON M.Marque = A.Marque  WHERE 1 = 1"));
        const QString sansJointure = QStringLiteral("SELECT A.Ref FROM Article A");
        QCOMPARE(TSmartSearch::SQLRecherche(sansJointure, false), sansJointure);
    }
};

QTEST_GUILESS_MAIN(TstSmartSearch)
#include "tst_svc_smartsearch.moc"
