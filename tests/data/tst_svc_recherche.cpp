// The search text of articles: conditions and their parameters.
#include "data/U_Recherche.h"
#include "tests/support/AppTestMain.h"
#include <QWidget>
#include <QtTest>

using namespace korvel::data;

namespace {
QString valeurs(const korvel::db::Params& p) {
    QStringList l;
    for (const auto& [n, v] : p)
        l << n + QLatin1Char('=') + v.toString();
    return l.join(QLatin1Char('|'));
}
} // namespace

class TstRecherche : public QObject {
    Q_OBJECT
private slots:
    void rechS_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("conditions");
        QTest::addColumn<QString>("valeurs");
        QTest::newRow("leading blank, vis 8 *") << " vis 8*" << 2 << "rs1=%vis%|rs2=%8%";
        QTest::newRow("vis alone") << "vis" << 1 << "rs1=vis%";
        QTest::newRow("quote") << "l'huile" << 1 << "rs1=l'huile%";
        QTest::newRow("percent") << "*50%" << 1 << "rs1=%50\\%%";
        QTest::newRow("nothing") << " * " << 0 << "";
    }
    void rechS() {
        QFETCH(QString, texte);
        QFETCH(int, conditions);
        QFETCH(QString, valeurs);
        const ConditionRecherche c = REch_S(texte, QStringLiteral("T"));
        const QString expr = Texte_Article(QStringLiteral("T"));
        QStringList attendu;
        for (int i = 1; i <= conditions; ++i)
            attendu << QStringLiteral("( ") + expr + QStringLiteral(" ILIKE :rs") + QString::number(i) +
                           QStringLiteral(" )");
        QCOMPARE(c.sql, attendu.join(QStringLiteral(" AND ")));
        QCOMPARE(::valeurs(c.params), valeurs);
        QVERIFY(!c.sql.contains(QLatin1String("huile")));
    }

    void articleText() {
        // Every column through coalesce, so that a NULL brand does not hide the article.
        QCOMPARE(
            Texte_Article(QStringLiteral("T")),
            QStringLiteral("(coalesce(T.Designation::text, '') || ' ' || coalesce(T.Ref::text, '') || ' ' || "
                           "coalesce(T.Marque::text, '') || ' ' || coalesce(T.Famille::text, '') || ' ' || "
                           "coalesce(T.Ref_OR::text, '') || ' ' || coalesce(T.Ref_OX::text, '') || ' ' || "
                           "coalesce(T.Ref_OB::text, '') || ' ' || coalesce(T.Code_Barre::text, ''))"));
        QVERIFY_THROWS_EXCEPTION(korvel::db::DbError, Texte_Article(QStringLiteral("T; DROP TABLE x")));
    }

    void rechServer() {
        const QString q = QStringLiteral("SELECT A.* FROM Article A LIMIT :TOP_Ligne");
        ConditionRecherche r = REch_SERVER(QString(), q, QStringLiteral("T"), false, 200,
                                           QStringLiteral("A.Famille = 'FILTRE'"));
        QCOMPARE(r.sql, QStringLiteral(
                            "SELECT A.* FROM Article A LIMIT 200 where A.Qte>0  and (A.Famille = 'FILTRE')"));
        QVERIFY(r.params.isEmpty());
        r = REch_SERVER(QString(), q, QStringLiteral("T"), true, 5, QStringLiteral("A.Famille = 'F'"));
        QCOMPARE(r.sql, QStringLiteral("SELECT A.* FROM Article A LIMIT 5 where (A.Famille = 'F')"));
        r = REch_SERVER(QStringLiteral("vis 8"), QStringLiteral("SELECT A.* FROM Article A"),
                        QStringLiteral("D"), false, 0, QString());
        const QString e = Texte_Article_Plie(QStringLiteral("A"), false);
        QCOMPARE(r.sql, QStringLiteral("SELECT A.* FROM Article A Where ( ") + e + QStringLiteral(" LIKE ") +
                            Plier(QStringLiteral(":rs1::text")) + QStringLiteral(" ) AND ( ") + e +
                            QStringLiteral(" LIKE ") + Plier(QStringLiteral(":rs2::text")) +
                            QStringLiteral(" ) AND ( A.Qte>0 ) "));
        QCOMPARE(valeurs(r.params), QStringLiteral("rs1=vis%|rs2=%8%"));
        QVERIFY(!e.contains(QLatin1String("Marque")));
        QVERIFY(Texte_Article_Plie(QStringLiteral("A"), true).contains(QLatin1String("A.Code_Barre")));
    }

    void refOrOption() {
        TRechRefOR o;
        QVERIFY(o.Rech_Ref_OR());
        QCOMPARE(o.Colonnes_Exclues_Recherche(), QString());
        QVERIFY(Est_Sep_Recherche(QLatin1Char('*')));
        QVERIFY(!Est_Sep_Recherche(QLatin1Char('-')));
    }
};

KORVEL_TEST_MAIN(TstRecherche)
#include "tst_svc_recherche.moc"
