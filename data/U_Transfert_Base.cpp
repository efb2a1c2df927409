#include "data/U_Transfert_Base.h"
#include "platform/db/Arrays.h"
#include "platform/db/Copy.h"
#include "platform/db/Transaction.h"

#include <QRegularExpression>

namespace korvel::data {

namespace {

QString q(db::Connection& c, const QString& table) {
    return c.scalar(QStringLiteral("SELECT format('%I', CAST(:t AS text))"), {{QStringLiteral("t"), table}})
        .toString();
}

bool baseExiste(db::Connection& server, const QString& name) {
    return server
        .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_database WHERE datname = :n)"),
                {{QStringLiteral("n"), name}})
        .toBool();
}

QStringList tablesPubliques(db::Connection& c) {
    QStringList out;
    const db::Result r =
        c.exec(QStringLiteral("SELECT CAST(relname AS text) FROM pg_class WHERE relkind IN ('r', 'p') AND "
                              "relnamespace = 'public'::regnamespace ORDER BY relname"));
    for (int i = 0; i < r.rowCount(); ++i)
        out << r.value(i, 0).toString();
    return out;
}

const QString kColonnesOperation = QStringLiteral("F_C, Op, Num, Num_Fact, Num_Annee, Valide, Date_Op, "
                                                  "Total_Achat, Total_Vente, Net_a_payer, Remise, Versement");

QStringList empreintesOperation(db::Connection& c) {
    const QVariant v =
        c.scalar(QStringLiteral("SELECT CAST(coalesce(array_agg(md5(CAST(ROW(") + kColonnesOperation +
                 QStringLiteral(") AS text))), '{}') AS text) FROM operation"));
    QString t = v.toString();
    t = t.mid(1, t.size() - 2);
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char(','));
}

int compter(db::Connection& c, const QString& quoted) {
    return c.scalar(QStringLiteral("SELECT count(*) FROM ") + quoted).toInt();
}

// Identities and serials go on after the highest copied value.
void recalerSequences(db::Connection& d, const QString& table) {
    const db::Result r = d.exec(
        QStringLiteral("SELECT pg_get_serial_sequence(format('%I', CAST(:t AS text)), attname), "
                       "format('%I', attname) FROM pg_attribute WHERE attrelid = to_regclass(format('%I', "
                       "CAST(:t AS text))) AND attnum > 0 AND NOT attisdropped AND pg_get_serial_sequence("
                       "format('%I', CAST(:t AS text)), attname) IS NOT NULL"),
        {{QStringLiteral("t"), table}});
    for (int i = 0; i < r.rowCount(); ++i)
        d.exec(QStringLiteral("SELECT setval(CAST(:s AS regclass), coalesce((SELECT max(") +
                   r.value(i, 1).toString() + QStringLiteral(") FROM ") + q(d, table) +
                   QStringLiteral("), 0) + 1, false)"),
               {{QStringLiteral("s"), r.value(i, 0).toString()}});
}

// The listed tables, each in both databases, then the source's other tables that the
// destination has too.
QStringList tablesACopier(db::Connection& src, db::Connection& dst) {
    const QStringList enS = tablesPubliques(src), enD = tablesPubliques(dst);
    QStringList tables;
    for (const QString& t : TransfertBase::TablesCopiees()) {
        if (!enS.contains(t.toLower()) || !enD.contains(t.toLower()))
            throw db::DbError(QStringLiteral("Table absente : ") + t);
        tables << t.toLower();
    }
    for (const QString& t : enS) {
        bool exclue = tables.contains(t);
        for (const QString& x : TransfertBase::TablesExclues())
            exclue = exclue || x.compare(t, Qt::CaseInsensitive) == 0;
        if (!exclue && enD.contains(t)) tables << t;
    }
    return tables;
}

} // namespace

const QStringList& TransfertBase::TablesCopiees() {
    static const QStringList t = {
        "Societe_Parametres", "utilisateur", "utilisateur_tache", "utilisateur_Famille", "Marque",
        "Categorie", "Article", "Article_Lot", "Fournisseur_Client",
        // Documents name their cash account: the account comes first.
        "Comptes", "Operation", "Operation_Lig", "Operation_Lig_Lot", "Operation_Lig_Prix",
        "Operation_Modification", "Facture_Route",
        // The sales summed by month and year, the ordered quantities, the
        // movements' sums and the articles' last sales: copied as they are,
        // the triggers being off.
        "stat_ventes_mois", "stat_ventes_annee", "stat_vendus_mois", "stat_vendus_annee", "stat_commandes",
        "stat_mouvements_mois", "stat_mouvements_annee", "stat_derniere_vente",

        "Encaissement_Decaissement", "Encaissement_Decaissement_Histo", "Liste_Inventaire",
        "Liste_Inventaire_Lig", "Article_Modifier_Qte", "Article_Prix_Qte", "Article_Production",
        "Article_Production_Lig", "Production", "Production_Des", "Production_Des_Lig", "Production_Pro",
        "Compta_Plan", "Compta_Categorie", "Compta_Cloture", "Compta_OD", "Compta_G50_Saisie",
        "Client_Actionnaire", "Client_Actionnaire_Etat", "Actinner_Table", "Client_Consultation",
        "Fidelite_Parametres", "Fidelite_Taux", "Fidelite_Carte", "Fidelite_Utilisation",
        "Fournisseur_Article", "Ref_Inventaire", "Facture_SAISIE_AUTO", "Methode_Changement",
        "TABLE_CHARGEMENT", "Tache_Explication", "Sauvgarde_Grid", "Imprimante", "EV"};
    return t;
}

const QStringList& TransfertBase::TablesExclues() {
    static const QStringList t = {"sysdiagrams", "Facture_Achat", "Results", "tache"};
    return t;
}

QString TransfertBase::RefusAvantConnexion(const QString& source, const QString& destination,
                                           const QString& baseOuverte) {
    const QString s = source.trimmed(), d = destination.trimmed();
    if (s.isEmpty() || d.isEmpty())
        return QStringLiteral("Indiquez la base source et la base de destination.");
    if (s.compare(d, Qt::CaseInsensitive) == 0)
        return QStringLiteral("La source et la destination sont la même base.");
    if (!baseOuverte.isEmpty() && d.compare(baseOuverte.trimmed(), Qt::CaseInsensitive) == 0)
        return QStringLiteral(
            "La destination est la base ouverte dans ce programme : ouvrez une autre base.");
    return {};
}

QString TransfertBase::ResolveDatabaseName(db::Connection& server, const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty() || baseExiste(server, n)) return n;
    QString u = n;
    u.replace(QRegularExpression(QStringLiteral("\\s")), QStringLiteral("_"));
    return baseExiste(server, u) ? u : n;
}

QString TransfertBase::GetDatabaseVersion(db::Connection& base) {
    if (!base.scalar(QStringLiteral("SELECT to_regproc('p_korvel_version') IS NOT NULL")).toBool()) return {};
    return base.scalar(QStringLiteral("SELECT version FROM p_korvel_version()")).toString();
}

QStringList TransfertBase::CommonColumnList(db::Connection& a, db::Connection& b, const QString& table) {
    const QString sql = QStringLiteral(
        "SELECT CAST(attname AS text) FROM pg_attribute WHERE attrelid = to_regclass(format('public.%I', "
        "CAST(:t AS text))) AND attnum > 0 AND NOT attisdropped AND attgenerated = '' ORDER BY attname");
    auto cols = [&](db::Connection& c) {
        QStringList out;
        const db::Result r = c.exec(sql, {{QStringLiteral("t"), table.toLower()}});
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, 0).toString();
        return out;
    };
    const QStringList other = cols(b);
    QStringList out;
    for (const QString& col : cols(a))
        if (other.contains(col)) out << q(a, col);
    return out;
}

QString TransfertBase::Transferer(const db::ConnectionParams& server, const QString& source,
                                  const QString& destination, const QString& baseOuverte,
                                  const std::function<void(int, const QString&)>& onTable) {
    if (const QString refus = RefusAvantConnexion(source, destination, baseOuverte); !refus.isEmpty())
        throw db::DbError(refus);
    db::Connection m;
    m.open(server);
    const QString S = ResolveDatabaseName(m, source), D = ResolveDatabaseName(m, destination);
    if (const QString refus = RefusAvantConnexion(S, D, baseOuverte); !refus.isEmpty())
        throw db::DbError(refus);
    if (!baseExiste(m, S)) throw db::DbError(QStringLiteral("Base source introuvable : ") + S);
    if (!baseExiste(m, D)) throw db::DbError(QStringLiteral("Base de destination introuvable : ") + D);
    m.close();
    db::Connection src, dst;
    src.open(server.withDatabase(S));
    dst.open(server.withDatabase(D));
    const QString vs = GetDatabaseVersion(src);
    if (vs.isEmpty() || vs != GetDatabaseVersion(dst))
        throw db::DbError(
            QStringLiteral("Les deux bases doivent être a la même version : ouvrez d'abord chacune "
                           "avec ce programme."));
    const QStringList tables = tablesACopier(src, dst);
    // One snapshot of the source for the whole copy.
    src.begin();
    src.execSimple(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    db::Transaction tx(dst);
    for (const QString& t : tables)
        dst.execSimple(QStringLiteral("ALTER TABLE ") + q(dst, t) + QStringLiteral(" DISABLE TRIGGER USER"));
    for (auto it = tables.crbegin(); it != tables.crend(); ++it)
        dst.execSimple(QStringLiteral("DELETE FROM ") + q(dst, *it));
    qint64 lignes = 0;
    for (int i = 0; i < tables.size(); ++i) {
        const QString& t = tables.at(i);
        const QString cols = CommonColumnList(src, dst, t).join(QStringLiteral(", "));
        const QString qt = q(dst, t);
        db::copyBetween(
            src,
            QStringLiteral("COPY (SELECT ") + cols + QStringLiteral(" FROM ") + qt +
                QStringLiteral(") TO STDOUT"),
            dst, QStringLiteral("COPY ") + qt + QStringLiteral(" (") + cols + QStringLiteral(") FROM STDIN"));
        const int ns = compter(src, qt), nd = compter(dst, qt);
        if (ns != nd)
            throw db::DbError(
                QStringLiteral("%1 : %2 lignes dans la source, %3 copiées.").arg(t).arg(ns).arg(nd));
        recalerSequences(dst, t);
        // The children's key checks are planned on this table's statistics: without them a
        // table emptied and refilled in this transaction looks tiny, and each check of a
        // child's row may scan a whole index (hours for a large company).
        dst.execSimple(QStringLiteral("ANALYZE ") + qt);
        lignes += nd;
        if (onTable) onTable(i, t);
    }
    // The documents, both ways, on their keys, numbers and amounts.
    const QStringList hs = empreintesOperation(src);
    const int differentes =
        dst.scalar(QStringLiteral(
                       "WITH s AS (SELECT unnest(CAST(:h AS text[])) AS h), d AS (SELECT md5(CAST(ROW(") +
                       kColonnesOperation +
                       QStringLiteral(
                           ") AS text)) AS h FROM operation) SELECT (SELECT count(*) FROM (SELECT h FROM "
                           "s EXCEPT ALL SELECT h FROM d) a) + (SELECT count(*) FROM (SELECT h FROM d "
                           "EXCEPT ALL SELECT h FROM s) b)"),
                   {{QStringLiteral("h"), db::textArray(hs)}})
            .toInt();
    if (differentes > 0)
        throw db::DbError(
            QStringLiteral("%1 opérations différentes après la copie (numéro de facture ou montants).")
                .arg(differentes));
    for (const QString& t : tables)
        dst.execSimple(QStringLiteral("ALTER TABLE ") + q(dst, t) + QStringLiteral(" ENABLE TRIGGER USER"));
    const int operations = compter(dst, QStringLiteral("operation"));
    tx.commit();
    src.rollback();
    return QStringLiteral("%1 tables, %2 lignes, %3 operations : numeros de facture identiques.")
        .arg(tables.size())
        .arg(lignes)
        .arg(operations);
}

} // namespace korvel::data
