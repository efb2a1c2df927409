// The copy of one company database into another, on the real server: every table of
// the destination ends equal to the source's, a copy cut half way leaves the
// destination as it was, and the refusals come before anything changes.
#include "data/U_Transfert_Base.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"

#include <QMap>
#include <QtTest>

using namespace korvel;
using korvel::data::TransfertBase;

namespace {

using Empreintes = QMap<QString, QString>;

// Count and checksum of every table of the program, on a connection of its own.
Empreintes empreintes(const db::ConnectionParams& p) {
    db::Connection c;
    c.open(p);
    const db::Result t =
        c.exec("SELECT CAST(relname AS text) FROM pg_class WHERE relkind = 'r' AND relnamespace = "
               "'public'::regnamespace AND relname NOT IN ('tache') ORDER BY 1");
    QStringList sql;
    for (int i = 0; i < t.rowCount(); ++i) {
        const QString n = t.value(i, 0).toString();
        sql << QStringLiteral(
                   "SELECT '%1', count(*) || ':' || coalesce(md5(string_agg(x, '|' ORDER BY x)), '') "
                   "FROM (SELECT CAST(r AS text) AS x FROM %1 r) s")
                   .arg(n);
    }
    const db::Result r = c.exec(sql.join(" UNION ALL "));
    Empreintes out;
    for (int i = 0; i < r.rowCount(); ++i)
        out.insert(r.value(i, 0).toString(), r.value(i, 1).toString());
    return out;
}

// Articles, partners and documents with their lines, of a prefix of their own.
void remplir(db::Connection& c, const QString& p, int documents) {
    c.exec("INSERT INTO marque (marque) SELECT :p || 'M' || g FROM generate_series(1, 5) g", {{"p", p}});
    c.exec("INSERT INTO article (ref, designation, marque, qte, prix_achat, prix_01) SELECT :p || 'A' || g, "
           "'Article ' || g, :p || 'M' || (g % 5 + 1), 100, g, g * 2 FROM generate_series(1, 40) g",
           {{"p", p}});
    c.exec("INSERT INTO fournisseur_client (f_c, code, nom) SELECT 'C', 1000 + g, :p || ' client ' || g FROM "
           "generate_series(1, 20) g",
           {{"p", p}});
    c.exec("SELECT Insert_Operation('C', 'V', 'test') FROM generate_series(1, :n)", {{"n", documents}});
    c.exec(
        "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente, n_lot, "
        "peremp, taxe_tva, stocker) SELECT o.f_c, o.op, o.num, 0, :p || 'A' || ((o.num * 2 + g) % 40 + 1), "
        "1 + o.num % 3, 1, 2, '', DATE '3000-01-01', 0, 0 FROM operation o, generate_series(1, 2) g",
        {{"p", p}});
    c.exec("UPDATE operation SET total_vente = (SELECT coalesce(sum(l.total_vente), 0) FROM operation_lig l "
           "WHERE "
           "l.f_c = operation.f_c AND l.op = operation.op AND l.num = operation.num), remise = num % 7");
}

void terminer(const QString& base) {
    db::Connection m;
    m.open(test::clusterParams());
    m.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = :d AND pid <> "
           "pg_backend_pid()",
           {{"d", base}});
}

} // namespace

class TestTransfertBase : public QObject {
    Q_OBJECT

private slots:
    void copyReplacesEveryTable() {
        test::TestDb src(test::schemaTemplate()), dst(test::schemaTemplate());
        remplir(src.conn(), "S", 300);
        remplir(dst.conn(), "D", 25);
        const Empreintes avant = empreintes(src.params());
        QVERIFY(avant != empreintes(dst.params()));
        QStringList vues;
        const QString bilan = TransfertBase::Transferer(test::clusterParams(), src.name(), dst.name(),
                                                        "autre", [&](int, const QString& t) { vues << t; });
        QVERIFY2(bilan.endsWith("300 operations : numeros de facture identiques."), qPrintable(bilan));
        QCOMPARE(vues.mid(0, TransfertBase::TablesCopiees().size()).join(','),
                 TransfertBase::TablesCopiees().join(',').toLower());
        const Empreintes apres = empreintes(dst.params());
        for (auto it = avant.cbegin(); it != avant.cend(); ++it)
            QVERIFY2(apres.value(it.key()) == it.value(), qPrintable(it.key()));
        // A new document of the destination goes on after the copied numbers.
        db::Connection c;
        c.open(dst.params());
        QCOMPARE(c.scalar("SELECT count(*) FROM operation WHERE op = 'V'").toInt(), 300);
        const int next = c.scalar("SELECT Insert_Operation('C', 'V', 'test')").toInt();
        QVERIFY(next > c.scalar("SELECT max(num) FROM operation WHERE num <> :n", {{"n", next}}).toInt());
    }

    void copyCutHalfWayChangesNothing() {
        test::TestDb src(test::schemaTemplate()), dst(test::schemaTemplate());
        remplir(src.conn(), "S", 200);
        remplir(dst.conn(), "D", 30);
        const Empreintes avant = empreintes(dst.params());
        bool coupe = false;
        try {
            TransfertBase::Transferer(test::clusterParams(), src.name(), dst.name(), {},
                                      [&](int i, const QString&) {
                                          if (i == 12 && !coupe) {
                                              coupe = true;
                                              terminer(dst.name());
                                          }
                                      });
            QFAIL("the copy went through a lost connection");
        } catch (const db::DbError& e) {
            QVERIFY(coupe);
            QVERIFY2(e.isConnectionLost() || !e.message().isEmpty(), qPrintable(e.message()));
        }
        QCOMPARE(empreintes(dst.params()), avant);
    }

    void refusals_data() {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "empty"
                               << "Indiquez la base source et la base de destination.";
        QTest::newRow("itself") << "itself"
                                << "La source et la destination sont la même base.";
        QTest::newRow("open")
            << "open"
            << "La destination est la base ouverte dans ce programme : ouvrez une autre base.";
        QTest::newRow("missing") << "missing"
                                 << "Base de destination introuvable : t_absente_zz";
        QTest::newRow("version")
            << "version"
            << "Les deux bases doivent être a la même version : ouvrez d'abord chacune avec ce "
               "programme.";
        QTest::newRow("table") << "table"
                               << "Table absente : Imprimante";
    }
    void refusals() {
        QFETCH(QString, case_);
        QFETCH(QString, expected);
        test::TestDb src(test::schemaTemplate()), dst(test::schemaTemplate());
        dst.conn().exec("INSERT INTO marque (marque) VALUES ('garde')");
        QString s = src.name(), d = dst.name(), open = "autre";
        if (case_ == "empty") d = "  ";
        if (case_ == "itself") d = s.toUpper();
        if (case_ == "open") open = d;
        if (case_ == "missing") d = "t_absente_zz";
        if (case_ == "version")
            dst.conn().execSimple(
                "CREATE OR REPLACE FUNCTION p_korvel_version() RETURNS TABLE (version text) "
                "LANGUAGE sql AS $$ SELECT 'KORVEL_VERSION 33' $$");
        if (case_ == "table") dst.conn().execSimple("DROP TABLE imprimante CASCADE");
        const Empreintes avant = empreintes(dst.params());
        try {
            TransfertBase::Transferer(test::clusterParams(), s, d, open);
            QFAIL("not refused");
        } catch (const db::DbError& e) {
            QCOMPARE(e.message(), expected);
        }
        QCOMPARE(empreintes(dst.params()), avant);
    }

    void blanksResolveToUnderscores() {
        test::TestDb src(test::schemaTemplate());
        db::Connection m;
        m.open(test::clusterParams());
        const QString typed = src.name();
        QCOMPARE(TransfertBase::ResolveDatabaseName(m, "  " + typed + " "), typed);
        QString withBlank = typed;
        withBlank.replace(1, 1, " "); // "t_..." typed "t ..." is not a database
        QCOMPARE(TransfertBase::ResolveDatabaseName(m, withBlank), typed);
    }
};

KORVEL_TEST_MAIN(TestTransfertBase)
#include "tst_transfert_base.moc"
