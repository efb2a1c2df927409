#include "data/U_Passage.h"
#include "data/U_Data_Creation_Messages.h"
#include "data/U_Outils_Pg.h"
#include "platform/db/DbError.h"
#include "platform/db/DropDatabase.h"
#include "platform/os/Settings.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QStorageInfo>
#include <stdexcept>

namespace korvel::data::passage {

std::atomic_bool PassageDistantAutorise{false};

namespace {

const QString kPassageApplication = QStringLiteral("ZOLI_KORVEL passage");

[[noreturn]] void passageRefus(const QString& text) {
    throw db::DbError(text);
}

// Names spliced into statements and tool arguments: the administration's own pattern.
void passageNomValide(const QString& name) {
    if (!TData_Creation_Messages::NomValide(name))
        passageRefus(QStringLiteral("Nom de base refusé : ") + name);
}

QString passageFormat(db::Connection& c, const QString& pattern, const QString& a, const QString& b = {}) {
    return c
        .scalar(QStringLiteral("SELECT format(:p, CAST(:a AS text), CAST(:b AS text))"),
                {{QStringLiteral("p"), pattern}, {QStringLiteral("a"), a}, {QStringLiteral("b"), b}})
        .toString();
}

bool passageExiste(db::Connection& m, const QString& name) {
    return m
        .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_database WHERE datname = :n)"),
                {{QStringLiteral("n"), name}})
        .toBool();
}

void passageSupprimer(db::Connection& m, const QString& name) {
    try {
        db::dropDatabase(m, name);
    } catch (const std::exception&) {
    }
}

// What a database holds: 0 not an older product's, 1 ZOLI QUIBET, 2 ZOLI TOLVANE;
// -1 this program's own (converted, or a company database).
int passageGenre(db::Connection& c) {
    const db::Result r = c.exec(
        QStringLiteral(
            "WITH t AS (SELECT lower(c.relname) AS nom FROM pg_class c JOIN pg_namespace n ON n.oid = "
            "c.relnamespace "
            "WHERE lower(n.nspname) = :s AND c.relkind IN ('r', 'p', 'f', 'v')) "
            "SELECT EXISTS (SELECT 1 FROM pg_proc WHERE proname IN ('p_korvel_version', 'p_lot_mouvement')), "
            "(SELECT count(*) FROM t WHERE nom IN ('article', 'operation_lig', 'societe_parametres', "
            "'fournisseur_client')) = 4 AND NOT EXISTS (SELECT 1 FROM t WHERE nom = 'personnel'), "
            "(SELECT count(*) FROM t WHERE nom IN ('article_lot', 'production_des_lig')) = 2"),
        {{QStringLiteral("s"), QString::fromLatin1(SchemaSource)}});
    if (r.value(0, 0).toBool()) return -1;
    if (!r.value(0, 1).toBool()) return 0;
    return r.value(0, 2).toBool() ? 2 : 1;
}

db::ConnectionParams passageParams(const QString& host, const QString& database) {
    db::ConnectionParams p = ParamsHote(host, database);
    p.applicationName = kPassageApplication;
    return p;
}

// Twice the source's size must fit on the disk of the server's data folder, which
// this PC sees when it is the server; a folder it cannot see is not measured.
void passageVerifierEspace(db::Connection& m, const QString& source) {
    const qint64 besoin = m.scalar(QStringLiteral("SELECT pg_database_size(CAST(:n AS name)) * 2"),
                                   {{QStringLiteral("n"), source}})
                              .toLongLong();
    QString dossier;
    try {
        dossier = m.scalar(QStringLiteral("SELECT current_setting('data_directory')")).toString();
    } catch (const db::DbError&) {
        return; // the setting is kept from logins without the right to read it
    }
    const QStorageInfo disque(dossier);
    if (!disque.isValid() || !disque.isReady()) return;
    const QString refus = EspaceInsuffisant(besoin, disque.bytesAvailable());
    if (!refus.isEmpty()) passageRefus(refus);
}

void passageVerifierPcServeur(db::Connection& m, const QString& host) {
    if (PassageDistantAutorise) return;
    const QString adresse =
        m.scalar(QStringLiteral("SELECT COALESCE(host(inet_server_addr()), '')")).toString();
    if (!PcServeur(adresse, QNetworkInterface::allAddresses()))
        passageRefus(QStringLiteral("Lancez le transfert sur le PC serveur (") + host + QStringLiteral(")."));
}

void passageEtape(const std::function<void(const QString&)>& etape, const QString& text) {
    if (etape) etape(text);
}

// The older tables of `source` copied into a new company database `cible`, then
// imported and dropped from it. Nothing of `cible` is left on a failure.
QString passageImporterBase(const QString& host, const QString& source, const QString& cible,
                            const std::function<void(const QString&)>& etape) {
    const db::ConnectionParams server = passageParams(host, QStringLiteral("postgres"));
    passageEtape(etape, QStringLiteral("Creation de ") + cible + QStringLiteral("..."));
    bool cree = false;
    try {
        TData_Creation_Messages::CreerBase(server, cible, &cree);
        if (!cree) passageRefus(QStringLiteral("La base ") + cible + QStringLiteral(" existe déjà."));
        passageEtape(etape, QStringLiteral("Copie de ") + source + QStringLiteral("..."));
        const DossierPrive dir(QStringLiteral("passage"));
        const QString dump = dir.filePath(QStringLiteral("source.dump"));
        runTool(QStringLiteral("pg_dump"),
                {"-Fc", "--no-password", "--no-owner", "--no-privileges", "-n",
                 QString::fromLatin1(SchemaSource), "-f", dump},
                toolEnvironment(server, source));
        runTool(QStringLiteral("pg_restore"),
                {"--no-owner", "--no-privileges", "--exit-on-error", "--no-password", "--single-transaction",
                 "-d", QStringLiteral("dbname='%1'").arg(cible), dump},
                toolEnvironment(server, cible));
        passageEtape(etape, QStringLiteral("Transfert de ") + source + QStringLiteral("..."));
        db::Connection k;
        k.open(server.withDatabase(cible));
        const TBilan_Tolvane b = Importer_Tolvane_Sur(k, QString::fromLatin1(SchemaSource));
        // Its unmapped tables are kept in schema tolvane; the copy itself goes.
        k.execSimple(QStringLiteral("DROP SCHEMA dbo CASCADE"));
        k.close();
        return Texte_Bilan_Tolvane(b);
    } catch (...) {
        if (cree) {
            db::Connection m;
            m.open(server);
            passageSupprimer(m, cible);
        }
        throw;
    }
}

} // namespace

QString NomCible(const QString& source) {
    return source + QStringLiteral("_KORVEL");
}

QString NomTravail(const QString& source) {
    return source + QStringLiteral("_PASSAGE");
}

db::ConnectionParams ParamsHote(const QString& host, const QString& database) {
    db::ConnectionParams p = TData_Creation_Messages::ParamsServeur(database);
    const os::ServerAddress at = os::parseServerAddress(host);
    if (!at.host.isEmpty()) p.host = at.host;
    if (at.port != 0) p.port = at.port;
    return p;
}

bool ServeurSuffisant(const QString& versionNum) {
    bool ok = false;
    const int v = versionNum.trimmed().toInt(&ok);
    return ok && v >= 150000;
}

QString EspaceInsuffisant(qint64 besoin, qint64 libre) {
    if (besoin <= libre) return {};
    const double go = 1024.0 * 1024.0 * 1024.0;
    return QStringLiteral("Espace disque insuffisant : il faut %1 Go, il reste %2 Go.")
        .arg(besoin / go, 0, 'f', 1)
        .arg(libre / go, 0, 'f', 1);
}

bool PcServeur(const QString& adresseServeur, const QList<QHostAddress>& locales) {
    if (adresseServeur.trimmed().isEmpty()) return true;
    const QHostAddress a(adresseServeur.trimmed());
    if (a.isNull()) return false;
    if (a.isLoopback()) return true;
    for (const QHostAddress& l : locales)
        if (l.isEqual(a, QHostAddress::TolerantConversion)) return true;
    return false;
}

QString Cause(const std::exception& e) {
    return cleaned(e);
}

QList<TBase_Passage> Lister(const QString& host) {
    db::Connection m;
    m.open(passageParams(host, QStringLiteral("postgres")));
    const db::Result noms = m.exec(QStringLiteral(
        "SELECT datname FROM pg_database WHERE datallowconn AND NOT datistemplate AND datname <> 'postgres' "
        "AND has_database_privilege(datname, 'CONNECT') AND datname NOT ILIKE '%KORVEL%' "
        "AND datname NOT ILIKE '%Restor%' AND datname NOT ILIKE '%\\_ANCIEN' AND datname NOT ILIKE "
        "'%\\_PASSAGE' ORDER BY datname"));
    QList<TBase_Passage> out;
    for (int i = 0; i < noms.rowCount(); ++i) {
        TBase_Passage b;
        b.Base = noms.value(i, 0).toString();
        if (!TData_Creation_Messages::NomValide(b.Base)) continue;
        try {
            db::Connection c;
            c.open(passageParams(host, b.Base));
            const int genre = passageGenre(c);
            if (genre <= 0) continue;
            b.Tolvane = genre == 2;
            const db::Result n = c.exec(QStringLiteral(
                "SELECT (SELECT count(*) FROM dbo.article), (SELECT count(*) FROM dbo.operation), "
                "(SELECT max(date_op) FROM dbo.operation)"));
            b.Articles = n.value(0, 0).toLongLong();
            b.Operations = n.value(0, 1).toLongLong();
            b.Derniere = n.value(0, 2).toDateTime();
        } catch (const std::exception&) {
            continue; // a database that cannot be read is not offered
        }
        out << b;
    }
    const db::Result etat =
        m.exec(QStringLiteral(
                   "SELECT d.datname, (SELECT count(*) FROM pg_stat_activity a WHERE a.datname = d.datname "
                   "AND a.backend_type = 'client backend' AND a.application_name <> :app), "
                   "EXISTS (SELECT 1 FROM pg_database k WHERE k.datname = d.datname || '_KORVEL') "
                   "FROM pg_database d"),
               {{QStringLiteral("app"), kPassageApplication}});
    for (TBase_Passage& b : out)
        for (int i = 0; i < etat.rowCount(); ++i)
            if (etat.value(i, 0).toString() == b.Base) {
                b.Postes = etat.value(i, 1).toInt();
                b.Deja = etat.value(i, 2).toBool();
            }
    std::stable_sort(out.begin(), out.end(), [](const TBase_Passage& a, const TBase_Passage& b) {
        if (a.Derniere.isValid() != b.Derniere.isValid()) return a.Derniere.isValid();
        return a.Derniere > b.Derniere;
    });
    return out;
}

int Nb_A_Transferer(const QString& host) {
    try {
        int n = 0;
        for (const TBase_Passage& b : Lister(host))
            if (!b.Deja) ++n;
        return n;
    } catch (const std::exception&) {
        return 0;
    }
}

TResultat_Passage Transferer(const QString& host, const QString& source,
                             const std::function<void(const QString&)>& etape) {
    TResultat_Passage r;
    r.Cible = NomCible(source);
    const QString travail = NomTravail(source);
    // An address that is not this PC's is refused before anything is sent to it.
    const QHostAddress adresse(os::parseServerAddress(host).host);
    if (!PassageDistantAutorise && !adresse.isNull() &&
        !PcServeur(adresse.toString(), QNetworkInterface::allAddresses()))
        passageRefus(QStringLiteral("Lancez le transfert sur le PC serveur (") + host + QStringLiteral(")."));
    db::Connection m;
    m.open(passageParams(host, QStringLiteral("postgres")));
    if (!passageExiste(m, source)) passageRefus(QStringLiteral("Base introuvable : ") + source);
    passageNomValide(source);
    passageNomValide(r.Cible);
    passageNomValide(travail);
    // One transfer of a source at a time, whichever workstation runs it.
    if (!m.scalar(QStringLiteral("SELECT pg_try_advisory_lock(hashtext('passage:' || CAST(:n AS text)))"),
                  {{QStringLiteral("n"), source}})
             .toBool())
        passageRefus(QStringLiteral("Un transfert de ") + source + QStringLiteral(" est déjà en cours."));
    if (!ServeurSuffisant(m.scalar(QStringLiteral("SHOW server_version_num")).toString()))
        passageRefus(QStringLiteral("PostgreSQL ") +
                     m.scalar(QStringLiteral("SHOW server_version")).toString() +
                     QStringLiteral(" est trop ancien : il faut PostgreSQL 15 ou plus récent."));
    int genre = 0;
    {
        db::Connection c;
        c.open(passageParams(host, source));
        genre = passageGenre(c);
    }
    if (genre < 0)
        passageRefus(QStringLiteral("La base ") + source + QStringLiteral(" est déjà transférée."));
    if (genre == 0)
        passageRefus(
            QStringLiteral("La base %1 n'est pas une base Zoli quibet ou Zoli tolvane de ce serveur.")
                .arg(source));
    if (passageExiste(m, r.Cible))
        passageRefus(QStringLiteral("La base ") + source + QStringLiteral(" est déjà transférée : ") +
                     r.Cible + QStringLiteral("."));
    if (genre == 1)
        passageRefus(
            QStringLiteral("La base ") + source +
            QStringLiteral(" est une base Zoli quibet : seules les bases Zoli tolvane sont reprises."));
    // A work database left by a transfer that stopped half way.
    if (passageExiste(m, travail)) passageSupprimer(m, travail);
    if (passageExiste(m, travail))
        passageRefus(QStringLiteral("La base ") + travail + QStringLiteral(" existe déjà."));
    passageVerifierEspace(m, source);
    passageVerifierPcServeur(m, host);
    r.Bilan = passageImporterBase(host, source, travail, etape);
    passageEtape(etape, QStringLiteral("Creation de ") + r.Cible + QStringLiteral("..."));
    try {
        m.execSimple(passageFormat(m, QStringLiteral("ALTER DATABASE %I RENAME TO %I"), travail, r.Cible));
    } catch (...) {
        passageSupprimer(m, travail);
        throw;
    }
    m.exec(QStringLiteral("SELECT pg_advisory_unlock(hashtext('passage:' || CAST(:n AS text)))"),
           {{QStringLiteral("n"), source}});
    return r;
}

bool Est_Archive_Tolvane(const QString& host, const QString& base) {
    db::Connection c;
    c.open(passageParams(host, base));
    return passageGenre(c) == 2;
}

QString Convertir_Archive_Tolvane(const QString& host, const QString& base,
                                  const std::function<void(const QString&)>& etape) {
    const QString ancienne = base + QStringLiteral("_TOLVANE");
    passageNomValide(base);
    passageNomValide(ancienne);
    db::Connection m;
    m.open(passageParams(host, QStringLiteral("postgres")));
    passageSupprimer(m, ancienne);
    m.execSimple(passageFormat(m, QStringLiteral("ALTER DATABASE %I RENAME TO %I"), base, ancienne));
    try {
        const QString bilan = passageImporterBase(host, ancienne, base, etape);
        passageSupprimer(m, ancienne);
        return bilan;
    } catch (...) {
        passageSupprimer(m, ancienne);
        throw;
    }
}

bool Est_Sauvegarde_SqlServer(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(4) == "TAPE";
}

} // namespace korvel::data::passage
