// The statistics screens' statements over three years of a busy shop: 300 000
// documents and about 3 million lines, generated once into a database of that name
// which later runs reuse. For each statement and period (all time, a year, a month,
// a day): the time to its first 100 rows and to all its rows with the footer's sums
// (for a listing read a page at a time, to its grid's first page and to its footer),
// on a fresh connection (cold) and again (warm), with the statistics indexes and the
// monthly and yearly sums and without them (indexes dropped inside a transaction that
// is rolled back, the statements reading every line).
// Needs a cluster: PGT_HOST, PGT_PORT, PGT_USER, PGT_PASSWORD (tools/pg-local env).
// Arguments: --refaire builds the history again; --filtre=TEXT[,TEXT...] runs the
// statements whose name holds one of them; --vider-caches restarts the server
// (tools/pg-local, PGT_DIR) and empties the system's file cache before each cold run
// (root only); --avec-seulement skips the runs without the indexes and sums.
#include "accounting/U_Article_Non_Vendu_Requetes.h"
#include "accounting/U_Articles_Vendu_Requetes.h"
#include "accounting/U_Benefice_Requetes.h"
#include "accounting/U_Client_Marque_Famille_Requetes.h"
#include "accounting/U_Etat_Achats_Requetes.h"
#include "accounting/U_Frequance_Vente_Requetes.h"
#include "accounting/U_Satat_Mouvement_Article_Requetes.h"
#include "accounting/U_Stat_Base.h"
#include "accounting/U_Stat_Benifice_Requetes.h"
#include "accounting/U_Stat_Vente_Jour_Requetes.h"
#include "accounting/U_Stat_Vente_Utulisateur_Requetes.h"
#include "accounting/U_TOP_TAUX_CLIENT_Requetes.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/DropDatabase.h"
#include "platform/db/ScriptRunner.h"
#include "platform/ui/GridServerModel.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <unistd.h>
#include <vector>

using namespace korvel;

// The scripts live in a static library: their resources must be registered.
static void initSqlResources() {
    Q_INIT_RESOURCE(sql);
}

namespace {

const QString kBase = QStringLiteral("korvel_bench_statistiques");
constexpr int kDocuments = 300000;
constexpr int kArticles = 20000;

db::ConnectionParams paramsBase() {
    return test::clusterParams().withDatabase(kBase);
}

void dire(const QString& t) {
    std::printf("%s\n", qPrintable(t));
    std::fflush(stdout);
}

// The statistics indexes, from the schema script itself.
QString scriptIndex() {
    initSqlResources();
    QFile f(QStringLiteral(":/sql/schema_28_statistiques.sql"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QString scriptResume() {
    initSqlResources();
    QFile f(QStringLiteral(":/sql/schema_29_stat_ventes.sql"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QString script(const char* nom) {
    initSqlResources();
    QFile f(QStringLiteral(":/sql/") + QLatin1String(nom));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QString scriptCommandes() {
    initSqlResources();
    QFile f(QStringLiteral(":/sql/schema_33_stat_frequence.sql"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QStringList indexAjoutes() {
    static const QRegularExpression re(QStringLiteral("CREATE INDEX IF NOT EXISTS (\\w+)"));
    QStringList out;
    for (auto it = re.globalMatch(scriptIndex()); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// The block flag as the article editor writes it, one article in 97 blocked (an
// article without one is never an unsold article).
QString bloque(const char* numero) {
    return QStringLiteral("CASE WHEN %1 % 97 = 0 THEN 1 ELSE 0 END").arg(QLatin1String(numero));
}

void appliquerIndex(db::Connection& c) {
    for (const QString& b : db::ScriptRunner::split(scriptIndex()))
        if (!b.trimmed().isEmpty()) c.execSimple(b);
    // The monthly sums: a history made before them gets them once.
    if (c.scalar("SELECT count(*) FROM pg_tables WHERE tablename = 'stat_ventes_mois'").toInt() == 0)
        for (const QString& b : db::ScriptRunner::split(scriptResume()))
            if (!b.trimmed().isEmpty()) c.execSimple(b);
    // A history made before its articles had a block flag gets one.
    if (c.scalar("SELECT count(*) FROM Article WHERE Bloque IS NOT NULL").toInt() == 0) {
        c.execSimple(QStringLiteral("UPDATE Article SET Bloque = ") + bloque("substr(Ref, 2)::int"));
        c.execSimple("VACUUM ANALYZE Article");
    }
    // The sums of the articles sold likewise, and their lower-cased key.
    if (c.scalar("SELECT count(*) FROM pg_attribute WHERE attrelid = to_regclass('stat_vendus_mois') AND "
                 "attname = 'cle'")
            .toInt() == 0)
        for (const QString& b : db::ScriptRunner::split(script("schema_31_stat_vendus.sql")))
            if (!b.trimmed().isEmpty()) c.execSimple(b);
    // The articles' last sales likewise.
    if (c.scalar("SELECT count(*) FROM pg_tables WHERE tablename = 'stat_derniere_vente'").toInt() == 0)
        for (const QString& b : db::ScriptRunner::split(script("schema_33_derniere_vente.sql")))
            if (!b.trimmed().isEmpty()) c.execSimple(b);
    // And the ordered quantities.
    if (c.scalar("SELECT count(*) FROM pg_tables WHERE tablename = 'stat_commandes'").toInt() == 0)
        for (const QString& b : db::ScriptRunner::split(scriptCommandes()))
            if (!b.trimmed().isEmpty()) c.execSimple(b);
    // And the movements' sums.
    if (c.scalar("SELECT count(*) FROM pg_tables WHERE tablename = 'stat_mouvements_mois'").toInt() == 0)
        for (const QString& b : db::ScriptRunner::split(script("schema_33_stat_mouvements.sql")))
            if (!b.trimmed().isEmpty()) c.execSimple(b);
}

// Three years of documents written as validations leave them: per twenty documents
// eleven client invoices, a client return, two client orders, a client payment, three
// purchases and a supplier return; one in 37 left unvalidated; 10 or 11 lines each
// (none on a payment), a road invoice for a third of the client invoices.
void generer(db::Connection& c) {
    auto etape = [&c](const char* quoi, const QString& sql, const db::Params& p = {}) {
        QElapsedTimer t;
        t.start();
        c.exec(sql, p);
        dire(QStringLiteral("  %1 : %2 s").arg(QLatin1String(quoi)).arg(t.elapsed() / 1000.0, 0, 'f', 1));
    };
    c.execSimple(
        "ALTER TABLE Operation DISABLE TRIGGER USER; ALTER TABLE Operation_Lig DISABLE TRIGGER USER; "
        "ALTER TABLE Article DISABLE TRIGGER USER; ALTER TABLE Fournisseur_Client DISABLE TRIGGER USER");
    etape("articles",
          "INSERT INTO Article (Ref, Designation, Marque, Famille, Classe, Ref_OR, Qte, Qte_Min, Prix_Achat, "
          "Prix_01, Bloque) SELECT 'A' || lpad(i::text, 5, '0'), 'ARTICLE ' || i, 'MARQUE ' || (i % 60), "
          "'FAMILLE ' || (i % 25), 'CLASSE ' || (i % 7), 'OR' || (i % 6000), 20 + i % 300, 5, 10 + i % 90, "
          "15 + i % 120, " +
              bloque("i") + " FROM generate_series(1, :n) i",
          {{"n", kArticles}});
    etape("partenaires", "INSERT INTO Fournisseur_Client (F_C, Code, Nom) SELECT 'C', i, 'CLIENT ' || i FROM "
                         "generate_series(1, 2000) i UNION ALL SELECT 'F', i, 'FOURNISSEUR ' || i FROM "
                         "generate_series(1, 200) i");
    etape("documents",
          "INSERT INTO Operation (F_C, Op, Num, Code, Date_Op, Mode_Reglement, Remise, Versement, Valide, "
          "Utilisateur, Verifier, Verifier_Par, Compte1) "
          "SELECT k.fc, k.op, d, CASE WHEN k.fc = 'C' THEN 1 + d % 2000 ELSE 1 + d % 200 END, "
          "timestamp '2024-01-01' + (d - 1) * (interval '1096 days' / :n) + (d % 97) * interval '1 minute', "
          "'Espece', (d % 5), 0, CASE WHEN d % 37 = 0 THEN 0 ELSE 1 END, 'U' || (d % 8), "
          "CASE WHEN d % 3 = 0 THEN 1 ELSE 0 END, 'V' || (d % 4), 'CAISSE' "
          "FROM generate_series(1, :n) d CROSS JOIN LATERAL (SELECT CASE WHEN d % 20 < 15 THEN 'C' ELSE 'F' "
          "END AS fc, CASE WHEN d % 20 IN (11, 18) THEN 'A' WHEN d % 20 IN (12, 13) THEN 'C' "
          "WHEN d % 20 = 14 THEN 'V' ELSE 'F' END AS op) k",
          {{"n", kDocuments}});
    etape("lignes",
          "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
          "Stocker) "
          "SELECT o.F_C, o.Op, o.Num, i, 'A' || lpad((1 + (o.Num * 7 + i * 1009) % :a)::text, 5, '0'), "
          "1 + (o.Num + i) % 6, 9 + (o.Num + i) % 40, 20 + (o.Num * 3 + i) % 60, "
          "CASE WHEN (o.Num + i) % 50 = 0 THEN 0 ELSE 1 END "
          "FROM Operation o CROSS JOIN LATERAL generate_series(1, 10 + o.Num % 2) i WHERE o.Op <> 'V'",
          {{"a", kArticles}});
    etape("totaux des documents",
          "UPDATE Operation o SET Total_Achat = t.a, Total_Vente = t.v, Net_a_payer = t.v - o.Remise, "
          "Benefice = t.v - t.a - o.Remise, Versement = CASE WHEN o.Num % 4 = 0 THEN t.v / 2 ELSE 0 END "
          "FROM (SELECT F_C, Op, Num, sum(Total_Achat) a, sum(Total_Vente) v FROM Operation_Lig "
          "GROUP BY 1, 2, 3) t WHERE t.F_C = o.F_C AND t.Op = o.Op AND t.Num = o.Num");
    etape("paiements", "UPDATE Operation SET Net_a_payer = 1000 + Num % 500, Versement = 1000 + Num % 500 "
                       "WHERE Op = 'V'");
    etape("factures de route",
          "INSERT INTO Facture_Route (Annee, Num_Fact_Route, F_C, Op, Num, Date_F) "
          "SELECT extract(year FROM Date_Op)::int, row_number() OVER (ORDER BY Num), 'C', 'F', Num, "
          "Date_Op::date + Num % 10 FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num % 3 = 0");
    etape(
        "caisse",
        "INSERT INTO Encaissement_Decaissement (Num, Valide, Categorie, Motif, Montant, "
        "Encaissement_Decaissement, Date_Op) SELECT i, 1, CASE WHEN i % 2 = 0 THEN 'Frais' ELSE 'Divers' "
        "END, 'MOTIF ' || i, 100 + i % 900, CASE WHEN i % 3 = 0 THEN 'Encaissement' ELSE 'Decaissement' END, "
        "timestamp '2024-01-01' + i * interval '47 minutes' FROM generate_series(1, 30000) i");
    c.execSimple(
        "ALTER TABLE Operation ENABLE TRIGGER USER; ALTER TABLE Operation_Lig ENABLE TRIGGER USER; "
        "ALTER TABLE Article ENABLE TRIGGER USER; ALTER TABLE Fournisseur_Client ENABLE TRIGGER USER");
    etape("sommes par mois et par an", "SELECT stat_ventes_recalculer()");
    etape("sommes des articles vendus", "SELECT stat_vendus_recalculer()");
    etape("quantites commandees", "SELECT stat_commandes_recalculer()");
    etape("dernieres ventes", "SELECT stat_derniere_vente_recalculer()");
    etape("analyse", "VACUUM ANALYZE");
}

// The database of the history, made when missing, its indexes brought up to date.
void preparerBase(bool refaire) {
    db::Connection admin;
    admin.open(test::clusterParams());
    const bool existe =
        admin.scalar("SELECT count(*) FROM pg_database WHERE datname = :n", {{"n", kBase}}).toInt() == 1;
    bool complete = false;
    if (existe && !refaire) {
        db::Connection c;
        c.open(paramsBase());
        complete =
            c.scalar("SELECT count(*) FROM pg_tables WHERE tablename = 'bench_historique'").toInt() == 1 &&
            c.scalar("SELECT documents FROM bench_historique").toInt() == kDocuments;
    }
    if (!complete) {
        const QString tpl = test::schemaTemplate();
        { test::TestDb gabarit(tpl); } // builds the template when the cluster has none
        db::dropDatabase(admin, kBase);
        admin.execSimple(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(kBase, tpl));
        db::Connection c;
        c.open(paramsBase());
        dire(QStringLiteral("Generation de l'historique (%1 documents) :").arg(kDocuments));
        QElapsedTimer t;
        t.start();
        generer(c);
        const int lignes = c.scalar("SELECT count(*) FROM Operation_Lig").toInt();
        c.exec("CREATE TABLE bench_historique AS SELECT :d::int AS documents, :l::int AS lignes, "
               ":s::numeric AS secondes",
               {{"d", kDocuments}, {"l", lignes}, {"s", t.elapsed() / 1000.0}});
        dire(
            QStringLiteral("  en tout : %1 lignes en %2 s").arg(lignes).arg(t.elapsed() / 1000.0, 0, 'f', 1));
    }
    db::Connection c;
    c.open(paramsBase());
    QElapsedTimer t;
    t.start();
    appliquerIndex(c);
    c.execSimple("ANALYZE");
    const db::Result h = c.execSimple("SELECT documents, lignes, secondes FROM bench_historique");
    dire(QStringLiteral("Historique : %1 documents, %2 lignes (generes en %3 s); index a jour en %4 s")
             .arg(h.value(0, 0).toInt())
             .arg(h.value(0, 1).toInt())
             .arg(h.value(0, 2).toDouble(), 0, 'f', 1)
             .arg(t.elapsed() / 1000.0, 0, 'f', 1));
}

struct Periode {
    const char* nom;
    QDate d1, d2;
};

const Periode kPeriodes[] = {
    {"tout", QDate(2024, 1, 1), QDate(2026, 12, 31)},
    {"annee", QDate(2026, 1, 1), QDate(2026, 12, 31)},
    {"mois", QDate(2026, 6, 1), QDate(2026, 6, 30)},
    {"jour", QDate(2026, 6, 15), QDate(2026, 6, 15)},
};

// A listing the screen's grid reads a page at a time: its rows, its footer's rows and
// its order.
struct Grille {
    db::QueryPart lignes;
    QString sommes, cles;
    // The footer's count and sums (the purchase statement's when empty).
    QList<ui::GridServerModel::Summary> pied = {};
};

struct Etat {
    const char* nom;
    bool periode; // false: the statement has no period, it reads all time
    std::function<db::QueryPart(const QDate&, const QDate&, bool)> requete;
    // Set: measured as the grid reads it, "100" its first page, "tout" its footer.
    std::function<Grille(const QDate&, const QDate&, bool)> grille = {};
};

Grille grilleEtat(accounting::TModeEtat mode, const QDate& a, const QDate& b) {
    using accounting::TEtat_Achats_Requetes;
    return {TEtat_Achats_Requetes::Lignes(mode, a, b), TEtat_Achats_Requetes::Sommes(mode),
            TEtat_Achats_Requetes::Cles()};
}

// A statement that reads no monthly sums: the same with or without them.
template <typename F> auto sansResume(F f) {
    return [f](const QDate& a, const QDate& b, bool) { return f(a, b); };
}

// The profit by day as the screen read it before it read a day's instants when the day
// opens: every instant of all time with its day, month and year rows, in one pass
// testing each header's side and kind.
db::QueryPart statBenificeEntier() {
    return {
        QStringLiteral(
            "WITH c AS (SELECT o.Date_Op, CASE "
            "WHEN o.F_C = 'C' AND o.Op = 'F' THEN o.Net_a_payer - o.Total_Achat "
            "WHEN o.F_C = 'C' AND o.Op = 'A' THEN o.Total_Achat - o.Net_a_payer "
            "WHEN o.F_C = 'C' AND o.Op = 'V' THEN -o.Remise "
            "WHEN o.F_C = 'F' AND o.Op IN ('F', 'V') THEN o.Remise "
            "WHEN o.F_C = 'F' AND o.Op = 'A' THEN -o.Remise END AS Benefice, 0::numeric AS Frais "
            "FROM Operation o WHERE o.Valide = 1 AND o.Op IN ('F', 'A', 'V') "
            "UNION ALL SELECT e.Date_Op, 0, e.Montant FROM Encaissement_Decaissement e "
            "WHERE e.Valide = 1 AND e.Categorie LIKE '%Frais%'), "
            "j AS (SELECT extract(year FROM Date_Op)::integer AS Annee, extract(month FROM Date_Op)::integer "
            "AS Mois, Date_Op::date AS Jour_Op, Date_Op, coalesce(Benefice, 0) AS Benefice, Frais FROM c), "
            "r AS (SELECT Annee, Mois, Jour_Op, Date_Op, sum(Benefice)::numeric(19,4) AS Benefice, "
            "sum(Frais)::numeric(19,4) AS Frais, (sum(Benefice) - sum(Frais))::numeric(19,4) AS "
            "Reste_Benefice, GROUPING(Annee, Mois, Jour_Op, Date_Op) AS g FROM j "
            "GROUP BY ROLLUP (Annee, Mois, Jour_Op, Date_Op)) "
            "SELECT Annee, Mois, Jour_Op, Date_Op, Benefice, Frais, Reste_Benefice, "
            "CASE g WHEN 0 THEN 0 WHEN 1 THEN 1 WHEN 3 THEN 2 WHEN 7 THEN 3 ELSE 4 END AS Niveau, "
            "CASE g WHEN 0 THEN to_char(Date_Op, 'DD/MM/YYYY HH24:MI:SS') "
            "WHEN 1 THEN to_char(Jour_Op, 'DD/MM/YYYY') WHEN 3 THEN lpad(Mois::text, 2, '0') || '/' || "
            "Annee WHEN 7 THEN Annee::text ELSE :Total END AS Libelle FROM r "
            "ORDER BY Annee NULLS LAST, Mois NULLS LAST, Jour_Op NULLS LAST, Date_Op NULLS LAST"),
        {{QStringLiteral("Total"), accounting::TStat_Benifice_Requetes::TexteTotal()}}};
}

// The receipts and payments per day as the screen grouped them before: the totals
// grouped and sorted on the case-insensitive direction.
db::QueryPart statBenificeFraisEntier() {
    return {
        QStringLiteral(
            "WITH r AS (SELECT e.Encaissement_Decaissement::text AS Encaissement_Decaissement, "
            "extract(year FROM e.Date_Op)::integer AS Annee, extract(month FROM e.Date_Op)::integer AS Mois, "
            "e.Date_Op, sum(e.Montant)::numeric(19,4) AS Montant, "
            "GROUPING(e.Encaissement_Decaissement, extract(year FROM e.Date_Op), "
            "extract(month FROM e.Date_Op), e.Date_Op) AS g "
            "FROM Encaissement_Decaissement e WHERE e.Valide = 1 "
            "GROUP BY ROLLUP (e.Encaissement_Decaissement, extract(year FROM e.Date_Op), "
            "extract(month FROM e.Date_Op), e.Date_Op)) "
            "SELECT Encaissement_Decaissement, Annee, Mois, Date_Op, Montant, "
            "CASE g WHEN 0 THEN 0 WHEN 1 THEN 1 WHEN 3 THEN 2 ELSE 3 END AS Niveau, "
            "CASE g WHEN 0 THEN to_char(Date_Op, 'DD/MM/YYYY HH24:MI:SS') "
            "WHEN 1 THEN lpad(Mois::text, 2, '0') || '/' || Annee WHEN 3 THEN Annee::text "
            "ELSE Encaissement_Decaissement END AS Libelle FROM r WHERE g < 15 "
            "ORDER BY Encaissement_Decaissement, Annee NULLS LAST, Mois NULLS LAST, Date_Op NULLS LAST"),
        {}};
}

// The profit summary as it was read before: one pass over the period's documents
// testing each one's side and kind.
db::QueryPart beneficeEntier(const QDate& d1, const QDate& d2) {
    return {
        QStringLiteral(
            "WITH d AS (SELECT "
            "coalesce(sum(CASE WHEN o.F_C = 'C' AND o.Op = 'F' THEN o.Total_Vente - o.Total_Achat "
            "WHEN o.F_C = 'C' AND o.Op = 'A' THEN o.Total_Achat - o.Total_Vente END), 0) AS Benefice_Vente, "
            "coalesce(sum(CASE WHEN o.F_C = 'C' AND o.Op IN ('F', 'V') THEN o.Remise "
            "WHEN o.F_C = 'C' AND o.Op = 'A' THEN -o.Remise END), 0) AS Remise_Vente, "
            "coalesce(sum(CASE WHEN o.F_C = 'F' AND o.Op IN ('F', 'V') THEN o.Remise "
            "WHEN o.F_C = 'F' AND o.Op = 'A' THEN -o.Remise END), 0) AS Remise_Achat "
            "FROM Operation o WHERE o.Valide = 1 AND o.Op IN ('F', 'A', 'V') "
            "AND o.Date_Op >= :D1 AND o.Date_Op < :D2), "
            "f AS (SELECT coalesce(sum(e.Montant), 0) AS Frais FROM Encaissement_Decaissement e "
            "WHERE e.Valide = 1 AND e.Categorie LIKE '%Frais%' AND e.Date_Op >= :D1 AND e.Date_Op < :D2) "
            "SELECT d.Benefice_Vente::numeric(19,4) AS Benefice_Vente, d.Remise_Vente::numeric(19,4) AS "
            "Remise_Vente, d.Remise_Achat::numeric(19,4) AS Remise_Achat, f.Frais::numeric(19,4) AS Frais, "
            "(d.Benefice_Vente - d.Remise_Vente + d.Remise_Achat)::numeric(19,4) AS Total_Benefice, "
            "(d.Benefice_Vente - d.Remise_Vente + d.Remise_Achat - f.Frais)::numeric(19,4) AS BB "
            "FROM d, f"),
        accounting::periode(d1, d2)};
}

std::vector<Etat> etats() {
    using namespace korvel::accounting;
    return {
        {"Etat_Achats", true, sansResume([](const QDate& a, const QDate& b) {
             return TEtat_Achats_Requetes::Etat_Achats(TModeEtat::meAchats, a, b);
         })},
        {"Etat_Consomation", true, sansResume([](const QDate& a, const QDate& b) {
             return TEtat_Achats_Requetes::Etat_Achats(TModeEtat::meConsomation, a, b);
         })},
        {"Etat_Achats_Grille",
         true,
         {},
         [](const QDate& a, const QDate& b, bool) { return grilleEtat(TModeEtat::meAchats, a, b); }},
        {"Etat_Consomation_Grille",
         true,
         {},
         [](const QDate& a, const QDate& b, bool) { return grilleEtat(TModeEtat::meConsomation, a, b); }},
        {"Benefice", true, sansResume(&TBenefice_Requetes::Benefice)},
        {"Benefice_Entier", true, sansResume(&beneficeEntier)},
        {"Benefice_Ref", true, &TFrequance_Vente_Requetes::Benefice_Ref},
        {"Benefice_Ref_Grille",
         true,
         {},
         [](const QDate& a, const QDate& b, bool r) {
             using R = TFrequance_Vente_Requetes;
             using S = ui::SummaryKind;
             return Grille{R::Lignes_Benefice(a, b, r),
                           QString(),
                           R::Cles(),
                           {{QStringLiteral("n"), QStringLiteral("Ref"), S::Count},
                            {QStringLiteral("q"), QStringLiteral("Qte"), S::Sum},
                            {QStringLiteral("t"), QStringLiteral("Benefice"), S::Sum}}};
         }},
        {"Mouvement_Ref", true,
         [](const QDate& a, const QDate& b, bool r) {
             return TSatat_Mouvement_Article_Requetes::Mouvements("Ref", a, b, r);
         }},
        {"Mouvement_Ref_Grille",
         true,
         {},
         [](const QDate& a, const QDate& b, bool r) {
             using R = TSatat_Mouvement_Article_Requetes;
             using S = ui::SummaryKind;
             return Grille{R::Lignes_Ref(a, b, r),
                           QString(),
                           R::Cles_Ref(),
                           {{QStringLiteral("n"), QStringLiteral("Ref"), S::Count},
                            {QStringLiteral("q"), QStringLiteral("Qte_Vendu"), S::Sum},
                            {QStringLiteral("b"), QStringLiteral("Benefice"), S::Sum},
                            {QStringLiteral("a"), QStringLiteral("Total_Achat"), S::Sum},
                            {QStringLiteral("t"), QStringLiteral("Total_Vente"), S::Sum}}};
         }},
        {"Mouvement_Ref_OR", true,
         [](const QDate& a, const QDate& b, bool r) {
             return TSatat_Mouvement_Article_Requetes::Mouvements("Ref_OR", a, b, r);
         }},
        {"Mouvement_Marque", true,
         [](const QDate& a, const QDate& b, bool r) {
             return TSatat_Mouvement_Article_Requetes::Mouvements("Marque", a, b, r);
         }},
        {"Stat_Vente_Jour", false, sansResume([](const QDate&, const QDate&) {
             return TStat_Vente_Jour_Requetes::Mouvement(QDate(2026, 6, 15));
         })},
        {"Vente_Utilisateur", true, sansResume([](const QDate& a, const QDate& b) {
             return TStat_Vente_Utulisateur_Requetes::Ventes(false, a, b, 2);
         })},
        {"Vente_Verifier", true, sansResume([](const QDate& a, const QDate& b) {
             return TStat_Vente_Utulisateur_Requetes::Ventes(true, a, b, 2);
         })},
        {"Articles_Vendu", true, &TArticles_Vendu_Requetes::Articles},
        // As the screen's grid reads it: its first page, and its footer's count and sum.
        {"Articles_Vendu_Grille",
         true,
         {},
         [](const QDate& a, const QDate& b, bool r) {
             using S = ui::SummaryKind;
             return Grille{TArticles_Vendu_Requetes::Lignes(a, b, r),
                           TArticles_Vendu_Requetes::Sommes(a, b, r),
                           TArticles_Vendu_Requetes::Cles(),
                           {{QStringLiteral("n"), QStringLiteral("Ref"), S::Count},
                            {QStringLiteral("q"), QStringLiteral("Qte_"), S::Sum}}};
         }},
        // Unsold since the period's last day, as the screen's OK asks (threshold 10,
        // blocked articles included): every article's last sale, whatever the date.
        {"Article_Non_Vendu", true,
         [](const QDate&, const QDate& b, bool r) {
             TOptions_Arivage o;
             o.D1 = b;
             o.Qte_AF = 10;
             o.CK_Bloque = true;
             return TArticle_Non_Vendu_Requetes::Requete(o, r);
         }},
        {"Client_Marque", true, sansResume([](const QDate& a, const QDate& b) {
             return TClient_Marque_Famille_Requetes::Lignes(7, QStringLiteral("MARQUE 37"), a, b);
         })},
        {"TOP_Clients", false,
         sansResume([](const QDate&, const QDate&) { return TTOP_TAUX_CLIENT_Requetes::Partenaires("C"); })},
        {"Stat_Benifice", false,
         sansResume([](const QDate&, const QDate&) { return TStat_Benifice_Requetes::Benefice(); })},
        {"Stat_Benifice_Jour", false, sansResume([](const QDate&, const QDate&) {
             return TStat_Benifice_Requetes::Instants(QDate(2026, 6, 15));
         })},
        {"Stat_Benifice_Frais", false,
         sansResume([](const QDate&, const QDate&) { return TStat_Benifice_Requetes::Frais(); })},
        {"Stat_Benifice_Frais_Mois", false, sansResume([](const QDate&, const QDate&) {
             return TStat_Benifice_Requetes::Dates(QStringLiteral("Decaissement"), 2026, 6);
         })},
        {"Stat_Benifice_Entier", false,
         sansResume([](const QDate&, const QDate&) { return statBenificeEntier(); })},
        {"Stat_Benifice_Frais_Entier", false,
         sansResume([](const QDate&, const QDate&) { return statBenificeFraisEntier(); })},
        {"Frequance_Tous", false,
         [](const QDate&, const QDate&, bool r) {
             return TFrequance_Vente_Requetes::Frequence(0, QString(), 0, r);
         }},
        {"Frequance_Tous_Grille",
         false,
         {},
         [](const QDate&, const QDate&, bool r) {
             using R = TFrequance_Vente_Requetes;
             return Grille{R::Lignes_Tous(QString(), r),
                           R::Pied_Tous(QString(), r).sql,
                           R::Cles(),
                           {{QStringLiteral("n"), QStringLiteral("Ref"), ui::SummaryKind::Count}}};
         }},
        {"Frequance_Juin", false,
         [](const QDate&, const QDate&, bool r) {
             return TFrequance_Vente_Requetes::Frequence(6, QString(), 1000000, r);
         }},
        {"Par_Famille", false,
         sansResume([](const QDate&, const QDate&) { return TFrequance_Vente_Requetes::Par_Famille(); })},
    };
}

constexpr unsigned int kNumeric = 1700;
volatile double g_sommes = 0; // the footer's sums, kept so that they are computed

struct Mesure {
    double premieres = 0, totaux = 0;
    int lignes = 0;
};

// The first 100 rows, then all of them with the sums of their number columns, as the
// grid's footer adds them.
Mesure mesurer(db::Connection& c, const db::QueryPart& q) {
    Mesure m;
    QElapsedTimer t;
    t.start();
    c.exec(QStringLiteral("SELECT * FROM (") + q.sql + QStringLiteral(") premieres LIMIT 100"), q.params);
    m.premieres = t.nsecsElapsed() / 1e6;
    t.restart();
    const db::Result r = c.exec(q.sql, q.params);
    Money somme;
    for (int i = 0; i < r.rowCount(); ++i)
        for (int k = 0; k < r.columnCount(); ++k)
            if (r.columns()[k].typeOid == kNumeric) somme += Money::fromVariant(r.value(i, k));
    m.totaux = t.nsecsElapsed() / 1e6;
    m.lignes = r.rowCount();
    g_sommes = g_sommes + somme.toDouble();
    return m;
}

// As the screen's grid reads it (GridServerModel on the connection): until its first
// page is there, then until its footer is.
Mesure mesurerGrille(db::Connection& c, const Grille& g) {
    Mesure m;
    QElapsedTimer t;
    t.start();
    ui::GridServerModel modele(&c);
    modele.setKeyFields(g.cles);
    modele.setSummaryQuery(g.sommes);
    using S = ui::SummaryKind;
    if (!g.pied.isEmpty())
        modele.setSummaries(g.pied);
    else
        modele.setSummaries({{QStringLiteral("n"), QStringLiteral("Ref"), S::Count},
                             {QStringLiteral("q"), QString::fromUtf8("Qantité"), S::Sum},
                             {QStringLiteral("t"), QStringLiteral("Total_HT"), S::Sum}});
    QEventLoop boucle;
    QString erreur;
    QObject::connect(&modele, &ui::GridServerModel::pageLoaded, &boucle, [&](int premiere, int) {
        if (premiere == 0 && m.premieres == 0) m.premieres = t.nsecsElapsed() / 1e6;
        if (modele.summariesKnown()) boucle.quit();
    });
    QObject::connect(&modele, &ui::GridServerModel::summariesChanged, &boucle, [&] {
        m.totaux = t.nsecsElapsed() / 1e6;
        if (m.premieres > 0) boucle.quit();
    });
    QObject::connect(&modele, &ui::GridServerModel::failed, &boucle, [&](const db::DbError& e) {
        erreur = e.message();
        boucle.quit();
    });
    modele.setQuery(g.lignes.sql, g.lignes.params);
    boucle.exec();
    if (!erreur.isEmpty()) throw std::runtime_error(erreur.toStdString());
    m.lignes = modele.rowCount();
    g_sommes = g_sommes + modele.summaryValue(QStringLiteral("t")).value<Money>().toDouble();
    return m;
}

double mediane(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool g_viderCaches = false;

// The server stopped and started again, the system's file cache emptied: the next
// run reads its tables from the disk.
void viderCaches() {
    const QString pgLocal =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../../../tools/pg-local");
    for (const char* a : {"stop", "start"}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(pgLocal, {QString::fromLatin1(a)});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            throw std::runtime_error("tools/pg-local a echoue");
    }
    ::sync();
    QFile f(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (!f.open(QIODevice::WriteOnly) || f.write("3\n") != 2) throw std::runtime_error("drop_caches refuse");
}

// Cold: the first run on a new connection (after the caches are emptied with
// --vider-caches). Warm: the median of the next ones.
void mesurerEtat(const Etat& e, const Periode& p, bool sansIndex, const QStringList& index) {
    if (g_viderCaches) viderCaches();
    db::Connection c;
    c.open(paramsBase());
    // As the screen's reading connection: the movements' and the sales frequency's
    // screens read with parallel workers.
    const QString nom = QString::fromLatin1(e.nom);
    if (nom.startsWith(QLatin1String("Mouvement_")) || nom.startsWith(QLatin1String("Frequance")) ||
        nom.startsWith(QLatin1String("Benefice_Ref")) || nom == QLatin1String("Par_Famille"))
        accounting::TLecture_Stat::preparerParallele(c);
    else
        accounting::TLecture_Stat::preparer(c);
    if (sansIndex) {
        c.begin();
        for (const QString& i : index)
            c.execSimple(QStringLiteral("DROP INDEX IF EXISTS %1").arg(i));
    }
    const db::QueryPart q = e.requete ? e.requete(p.d1, p.d2, !sansIndex) : db::QueryPart{};
    const Grille g = e.grille ? e.grille(p.d1, p.d2, !sansIndex) : Grille{};
    auto une = [&] { return e.grille ? mesurerGrille(c, g) : mesurer(c, q); };
    const Mesure froid = une();
    std::vector<double> premieres, totaux;
    // Three warm runs on a short period, one on a long one (they take seconds).
    const int repetitions = p.d1.daysTo(p.d2) <= 31 ? 3 : 1;
    for (int i = 0; i < repetitions; ++i) {
        const Mesure m = une();
        premieres.push_back(m.premieres);
        totaux.push_back(m.totaux);
    }
    if (sansIndex) c.rollback();
    std::printf("| %-18s | %-5s | %-10s | %7d | %9.0f | %9.0f | %9.0f | %9.0f |\n", e.nom,
                e.periode ? p.nom : "-", sansIndex ? "sans" : "avec", froid.lignes, froid.premieres,
                froid.totaux, mediane(premieres), mediane(totaux));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString filtre;
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("--filtre="))) filtre = a.mid(9);
    try {
        g_viderCaches = args.contains(QLatin1String("--vider-caches"));
        const bool avecSeulement = args.contains(QLatin1String("--avec-seulement"));
        preparerBase(args.contains(QLatin1String("--refaire")));
        const QStringList index = indexAjoutes();
        dire(QStringLiteral("Index ajoutes : ") + index.join(QStringLiteral(", ")));
        dire(QStringLiteral(
            "| etat               | periode | index et sommes | lignes  | froid 100 | froid tout | chaud 100 "
            "| chaud tout | (ms)"));
        for (const Etat& e : etats()) {
            bool choisi = filtre.isEmpty();
            for (const QString& f : filtre.split(QLatin1Char(','), Qt::SkipEmptyParts))
                choisi = choisi || QString::fromLatin1(e.nom).contains(f, Qt::CaseInsensitive);
            if (!choisi) continue;
            for (const Periode& p : kPeriodes) {
                mesurerEtat(e, p, false, index);
                if (!avecSeulement) mesurerEtat(e, p, true, index);
                if (!e.periode) break;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_statistiques: %s\n", e.what());
        return 1;
    }
    return 0;
}
