// The copy of one company database into another, on the real server: every table of
// the destination ends equal to the source's, a copy cut half way leaves the
// destination as it was, and the refusals come before anything changes.
#include "data/U_Transfert_Base.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"

#include <QMap>
#include <QSet>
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
    // The one-row settings, told apart by the number of documents.
    // Its guard asks for a user with the accounting right: none is logged in here.
    c.execSimple("ALTER TABLE compta_cloture DISABLE TRIGGER USER");
    c.exec("UPDATE compta_cloture SET date_cloture = DATE '2020-01-01' + CAST(:n AS int)",
           {{"n", documents}});
    c.execSimple("ALTER TABLE compta_cloture ENABLE TRIGGER USER");
    c.exec("UPDATE fidelite_parametres SET points_min = :n", {{"n", documents}});
}

struct Colonne {
    QString nom, categorie, type, source; // source: the parent's column that a foreign key gives
    int longueur = 0;
    bool unique = false;
};

// The values that a check of the schema narrows more than the column's type does.
const QMap<QString, QString> kValeursImposees = {
    {"boite_envoi.canal", "'SMS'"}, {"boite_envoi.etat", "'sent'"},
    {"compta_od.credit", "0"},      {"compta_g50_saisie.mois", "1 + g % 12"},
    {"fidelite_taux.montant", "g"}, {"fidelite_utilisation.points", "g"}};

QString valeur(const QString& table, const Colonne& c, const QString& prefixe) {
    if (!c.source.isEmpty()) return c.source;
    if (const QString v = kValeursImposees.value(table + "." + c.nom); !v.isEmpty()) return v;
    if (c.type == "xid8") return QStringLiteral("pg_current_xact_id()");
    const QString g = c.unique ? QStringLiteral("g") : QStringLiteral("(g % 2)");
    // Keys above the numbers that the installer's own rows take.
    if (c.categorie == "N" && c.unique) return QStringLiteral("CAST(9000 + g AS %1)").arg(c.type);
    if (c.categorie == "N") return QStringLiteral("CAST(%1 AS %2)").arg(g, c.type);
    if (c.categorie == "B") return QStringLiteral("(g % 2 = 0)");
    if (c.categorie == "D") return QStringLiteral("CAST(DATE '2024-01-01' + g AS %1)").arg(c.type);
    if (c.categorie == "A") return QStringLiteral("CAST('{}' AS %1)").arg(c.type);
    if (c.type == "bytea") return QStringLiteral("convert_to('%1' || g, 'UTF8')").arg(prefixe);
    if (c.categorie != "S") return QStringLiteral("NULL");
    if (c.longueur == 1 && !c.unique) return QStringLiteral("'C'");
    const QString v = QStringLiteral("'%1%2' || g").arg(prefixe, c.nom);
    return c.longueur > 0 ? QStringLiteral("right(%1, %2)").arg(v).arg(c.longueur) : v;
}

// A few rows more in every table, made from its columns' types: a foreign key takes its
// parent's rows in turn, so a parent is filled before its children. Returns the tables
// that stayed empty. A table added later is filled the same way.
QStringList remplirChaqueTable(db::Connection& c, const QString& prefixe, int de, int a) {
    const db::Result r = c.exec(
        "SELECT CAST(k.relname AS text), CAST(t.attname AS text), y.typcategory, "
        "format_type(t.atttypid, t.atttypmod), CASE WHEN y.typname IN ('bpchar', 'varchar') THEN "
        "t.atttypmod - 4 ELSE 0 END, EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = k.oid AND "
        "i.indisunique AND t.attnum = ANY (i.indkey)) FROM pg_class k JOIN pg_attribute t ON t.attrelid = "
        "k.oid JOIN pg_type y ON y.oid = t.atttypid WHERE k.relkind = 'r' AND k.relnamespace = "
        "'public'::regnamespace AND t.attnum > 0 AND NOT t.attisdropped AND t.attgenerated = '' AND "
        "t.attidentity = '' AND k.relname <> 'tache' ORDER BY 1, t.attnum");
    QMap<QString, QList<Colonne>> tables;
    for (int i = 0; i < r.rowCount(); ++i)
        tables[r.value(i, 0).toString()]
            << Colonne{r.value(i, 1).toString(), r.value(i, 2).toString(), r.value(i, 3).toString(), {},
                       r.value(i, 4).toInt(),    r.value(i, 5).toBool()};
    // Each foreign key: child, parent, the pairs of columns.
    const db::Result fk = c.exec(
        "SELECT CAST(conrelid::regclass AS text), CAST(confrelid::regclass AS text), CAST(a.attname AS "
        "text), CAST(b.attname AS text), f.oid FROM pg_constraint f CROSS JOIN LATERAL unnest(f.conkey, "
        "f.confkey) AS k(c, p) JOIN pg_attribute a ON a.attrelid = f.conrelid AND a.attnum = k.c JOIN "
        "pg_attribute b ON b.attrelid = f.confrelid AND b.attnum = k.p WHERE f.contype = 'f' AND "
        "f.connamespace = 'public'::regnamespace AND f.conrelid <> f.confrelid ORDER BY f.oid");
    QMap<QString, QStringList> parents, jointures;
    QSet<QString> vues;
    for (int i = 0; i < fk.rowCount(); ++i) {
        const QString enfant = fk.value(i, 0).toString(), parent = fk.value(i, 1).toString();
        const QString alias = "p" + fk.value(i, 4).toString();
        if (!vues.contains(alias)) {
            vues.insert(alias);
            parents[enfant] << parent;
            jointures[enfant] << QStringLiteral("CROSS JOIN LATERAL (SELECT * FROM %1 ORDER BY 1 OFFSET g % "
                                                "(SELECT count(*) FROM %1) LIMIT 1) %2")
                                     .arg(parent, alias);
        }
        for (Colonne& col : tables[enfant])
            if (col.nom == fk.value(i, 2).toString() && col.source.isEmpty())
                col.source = alias + "." + fk.value(i, 3).toString();
    }
    QStringList faites, restantes = tables.keys();
    for (bool avance = true; avance && !restantes.isEmpty();) {
        avance = false;
        for (const QString& t : QStringList(restantes)) {
            bool pret = true;
            for (const QString& p : parents.value(t))
                pret = pret && (faites.contains(p) || c.scalar("SELECT count(*) FROM " + p).toInt() > 0);
            if (!pret) continue;
            QStringList noms, valeurs;
            for (const Colonne& col : tables.value(t)) {
                noms << col.nom;
                valeurs << valeur(t, col, prefixe);
            }
            const QString joins = jointures.value(t).join(' ');
            c.execSimple("SAVEPOINT ligne");
            try {
                c.execSimple(QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER USER").arg(t));
                c.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM generate_series(CAST(:de AS int), "
                                      "CAST(:a AS int)) g %4")
                           .arg(t, noms.join(", "), valeurs.join(", "), joins),
                       {{"de", de}, {"a", a}});
                c.execSimple(QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER USER").arg(t));
                c.execSimple("RELEASE SAVEPOINT ligne");
            } catch (const db::DbError&) {
                // A one-row table keeps its row; an empty one is reported below.
                c.execSimple("ROLLBACK TO SAVEPOINT ligne");
            }
            restantes.removeAll(t);
            faites << t;
            avance = true;
        }
    }
    QStringList vides;
    for (const QString& t : tables.keys())
        if (c.scalar("SELECT count(*) FROM " + t).toInt() == 0) vides << t;
    return vides;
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
        for (auto* b : {&src, &dst}) {
            db::Connection& c = b->conn();
            c.begin();
            const QStringList vides =
                b == &src ? remplirChaqueTable(c, "S", 1, 3) : remplirChaqueTable(c, "D", 101, 102);
            c.commit();
            QVERIFY2(vides.isEmpty(), qPrintable("left empty: " + vides.join(' ')));
        }
        const Empreintes avant = empreintes(src.params());
        const Empreintes autre = empreintes(dst.params());
        for (auto it = avant.cbegin(); it != avant.cend(); ++it)
            QVERIFY2(autre.value(it.key()) != it.value(), qPrintable(it.key() + " starts equal"));
        QStringList vues;
        const QString bilan = TransfertBase::Transferer(test::clusterParams(), src.name(), dst.name(),
                                                        "autre", [&](int, const QString& t) { vues << t; });
        qint64 lignes = 0;
        for (const QString& e : avant)
            lignes += e.section(':', 0, 0).toLongLong();
        QCOMPARE(bilan, QString("%1 tables, %2 lignes, 303 operations : numeros de facture identiques.")
                            .arg(avant.size())
                            .arg(lignes));
        QCOMPARE(vues.mid(0, TransfertBase::TablesCopiees().size()).join(','),
                 TransfertBase::TablesCopiees().join(',').toLower());
        const Empreintes apres = empreintes(dst.params());
        for (auto it = avant.cbegin(); it != avant.cend(); ++it)
            QVERIFY2(apres.value(it.key()) == it.value(), qPrintable(it.key()));
        // A new document of the destination goes on after the copied numbers.
        db::Connection c;
        c.open(dst.params());
        QCOMPARE(c.scalar("SELECT count(*) FROM operation WHERE op = 'V'").toInt(), 300);
        // The copied tables carry statistics of their new rows (the key checks of the next
        // tables were planned on them).
        QCOMPARE(
            c.scalar("SELECT CAST(reltuples AS int) FROM pg_class WHERE oid = 'operation'::regclass").toInt(),
            303);
        const int next = c.scalar("SELECT Insert_Operation('C', 'V', 'test')").toInt();
        QVERIFY(next > c.scalar("SELECT max(num) FROM operation WHERE f_c = 'C' AND op = 'V' AND num <> :n",
                                {{"n", next}})
                           .toInt());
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
