#include "data/U_Data_Creation_Messages.h"
#include "data/U_Connexion_Programme.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Installer.h"
#include "data/U_Outils_Pg.h"
#include "platform/db/DropDatabase.h"
#include "platform/db/ScriptRunner.h"
#include "platform/os/Settings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Splash.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>

namespace korvel::data {

TData_Creation_Messages* Data_Creation_Messages = nullptr;
std::atomic_bool TData_Creation_Messages::Silencieux{false};

namespace {

QMutex g_serveurMutex;
QString& serveurChoisi() {
    static QString s = QStringLiteral("127.0.0.1");
    return s;
}

QWidget* parentBoite() {
    return QApplication::activeWindow();
}

void dire(const QString& text) {
    if (!TData_Creation_Messages::Silencieux) ui::ShowMessage(text, parentBoite());
}

// A statement on a whole database: the name cannot be bound, so the server quotes it
// after the pattern has let it through.
QString avecNom(db::Connection& c, const QString& pattern, const QString& name, const QString& extra = {}) {
    if (!TData_Creation_Messages::NomValide(name))
        throw db::DbError(QStringLiteral("Nom de base refusé : ") + name);
    return c
        .scalar(QStringLiteral("SELECT format(:p, CAST(:n AS text), CAST(:x AS text))"),
                {{QStringLiteral("p"), pattern}, {QStringLiteral("n"), name}, {QStringLiteral("x"), extra}})
        .toString();
}

bool estBaseKorvel(const db::ConnectionParams& base) {
    db::Connection c;
    c.open(base);
    return c.scalar(QStringLiteral("SELECT to_regproc('p_korvel_version') IS NOT NULL")).toBool();
}

QString programmeAmcheck() {
    const QString p = QStandardPaths::findExecutable(QStringLiteral("pg_amcheck"));
    if (!p.isEmpty()) return p;
    return QStandardPaths::findExecutable(QStringLiteral("pg_amcheck"),
                                          {QStringLiteral("/usr/lib/postgresql/15/bin")});
}

// pg_amcheck when the database has amcheck (or the login may add it); what it found.
void controlerIntegrite(db::Connection& c, const db::ConnectionParams& base, EtatReparation& e) {
    bool present = c.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_extension WHERE extname = "
                                           "'amcheck')"))
                       .toBool();
    if (!present) {
        try {
            c.execSimple(QStringLiteral("CREATE EXTENSION IF NOT EXISTS amcheck"));
            present = true;
        } catch (const db::DbError&) {
            e.Integrite = QStringLiteral("Contrôle d'intégrité non fait : l'extension amcheck n'est pas "
                                         "installée dans cette base (CREATE EXTENSION amcheck, par un "
                                         "superutilisateur).");
            return;
        }
    }
    const QString prog = programmeAmcheck();
    if (prog.isEmpty()) {
        e.Integrite = QStringLiteral("Contrôle d'intégrité non fait : pg_amcheck est introuvable.");
        return;
    }
    try {
        runTool(prog, {QStringLiteral("--no-password"), base.database}, toolEnvironment(base, base.database));
    } catch (const std::exception& x) {
        e.Etat = QStringLiteral("ENDOMMAGEE");
        e.Integrite = cleaned(x);
    }
}

} // namespace

TData_Creation_Messages::TData_Creation_Messages(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Data_Creation_Messages"));
}

QString TData_Creation_Messages::Serveur() {
    QMutexLocker l(&g_serveurMutex);
    return serveurChoisi();
}

void TData_Creation_Messages::setServeur(const QString& host) {
    QMutexLocker l(&g_serveurMutex);
    serveurChoisi() = host.trimmed().isEmpty() ? QStringLiteral("127.0.0.1") : host.trimmed();
}

db::ConnectionParams TData_Creation_Messages::ParamsServeur(const QString& database) {
    return paramsProgramme(Serveur(), database, 15, QStringLiteral("ZOLI_KORVEL administration"));
}

QString& TData_Creation_Messages::DerniereErreur() {
    static QString e;
    return e;
}

QString TData_Creation_Messages::NomDepuisSaisie(const QString& typed) {
    QString n = typed.trimmed();
    n.replace(QRegularExpression(QStringLiteral("\\s")), QStringLiteral("_"));
    return n;
}

bool TData_Creation_Messages::NomValide(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

QString TData_Creation_Messages::LocaleBase() {
    const QString l = os::settings()
                          ->value(QStringLiteral("Installation/Locale_Base"), QStringLiteral("C.UTF-8"))
                          .toString();
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_.@-]{1,40}$"));
    return re.match(l).hasMatch() ? l : QStringLiteral("C.UTF-8");
}

double TData_Creation_Messages::TailleMo(db::Connection& server, const QString& name) {
    return server
        .scalar(QStringLiteral(
                    "SELECT pg_database_size(datname) / 1048576.0 FROM pg_database WHERE datname = :n"),
                {{QStringLiteral("n"), name}})
        .toDouble();
}

bool TData_Creation_Messages::BaseExiste(const db::ConnectionParams& server, const QString& name) {
    db::Connection c;
    c.open(server);
    return c
        .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_database WHERE datname = :n)"),
                {{QStringLiteral("n"), name}})
        .toBool();
}

InstallResult TData_Creation_Messages::CreerBase(const db::ConnectionParams& server, const QString& name,
                                                 bool* creeParIci) {
    if (!NomValide(name)) throw db::DbError(QStringLiteral("Nom de base refusé : ") + name);
    bool cree = false;
    {
        db::Connection c;
        c.open(server);
        const bool existe =
            c.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_database WHERE datname = :n)"),
                     {{QStringLiteral("n"), name}})
                .toBool();
        if (!existe) {
            c.execSimple(avecNom(c,
                                 QStringLiteral("CREATE DATABASE %I TEMPLATE template0 ENCODING 'UTF8' "
                                                "LC_COLLATE %2$L LC_CTYPE %2$L"),
                                 name, LocaleBase()));
            cree = true;
        }
    }
    if (creeParIci) *creeParIci = cree;
    try {
        db::Connection conn;
        conn.open(server.withDatabase(name));
        return SchemaInstaller::install(conn);
    } catch (...) {
        // A database made here and not finished is not left looking like a company's.
        if (cree) {
            try {
                SupprimerBase(server, name);
            } catch (const std::exception&) {
            }
        }
        throw;
    }
}

void TData_Creation_Messages::SupprimerBase(const db::ConnectionParams& server, const QString& name) {
    db::Connection c;
    c.open(server);
    db::dropDatabase(c, name);
}

void TData_Creation_Messages::ChargerScript(const db::ConnectionParams& base, const QString& script) {
    const QStringList batches = db::ScriptRunner::split(script);
    db::Connection c;
    c.open(base);
    c.begin();
    for (int i = 0; i < batches.size(); ++i) {
        try {
            c.execSimple(batches.at(i));
        } catch (const db::DbError& e) {
            c.rollback();
            const QString first = batches.at(i).trimmed().section(QLatin1Char('\n'), 0, 0).left(120);
            throw db::DbError(QStringLiteral("lot %1 sur %2 (%3) : %4")
                                  .arg(i + 1)
                                  .arg(batches.size())
                                  .arg(first, e.message()));
        }
    }
    c.commit();
}

bool TData_Creation_Messages::CREATE_DATABASE(const QString& DATA_BASE, const QString&, const QString& FILE1,
                                              const QString&) {
    const db::ConnectionParams server = ParamsServeur(QStringLiteral("postgres"));
    try {
        if (!NomValide(DATA_BASE)) throw db::DbError(QStringLiteral("Nom de base refusé : ") + DATA_BASE);
        if (BaseExiste(server, DATA_BASE)) {
            dire(QStringLiteral("La base de données existe : ") + DATA_BASE);
            return false;
        }
        ui::RunWithSplash(
            [&] {
                if (FILE1.trimmed().isEmpty()) {
                    CreerBase(server, DATA_BASE);
                    return;
                }
                QFile f(FILE1);
                if (!f.open(QIODevice::ReadOnly))
                    throw std::runtime_error((FILE1 + QStringLiteral(" : ") + f.errorString()).toStdString());
                const QString script = QString::fromUtf8(f.readAll());
                db::Connection c;
                c.open(server);
                c.execSimple(avecNom(c,
                                     QStringLiteral("CREATE DATABASE %I TEMPLATE template0 ENCODING 'UTF8' "
                                                    "LC_COLLATE %2$L LC_CTYPE %2$L"),
                                     DATA_BASE, LocaleBase()));
                try {
                    ChargerScript(server.withDatabase(DATA_BASE), script);
                } catch (...) {
                    SupprimerBase(server, DATA_BASE);
                    throw;
                }
            },
            QStringLiteral("Création de la base ") + DATA_BASE + QStringLiteral("..."));
        dire(QStringLiteral("Base de données Créé: ") + DATA_BASE);
        return true;
    } catch (const std::exception& e) {
        dire(QStringLiteral("Erreur  base : ") + cleaned(e));
        return false;
    }
}

bool TData_Creation_Messages::DROP_DATABASE(const QString& DATA_BASE) {
    const QString q = QStringLiteral("Confirmez la Suppression ") + DATA_BASE + QStringLiteral(" ?");
    if (!ui::Confirm(q, QStringLiteral("Confirmation"), parentBoite()) ||
        !ui::Confirm(q, QStringLiteral("Confirmation"), parentBoite()))
        return false;
    const db::ConnectionParams server = ParamsServeur(QStringLiteral("postgres"));
    try {
        if (!NomValide(DATA_BASE) || !BaseExiste(server, DATA_BASE)) {
            dire(QStringLiteral("La base de données n'existe pas : ") + DATA_BASE);
            return false;
        }
        // Only the program's own databases are dropped from here.
        if (!estBaseKorvel(server.withDatabase(DATA_BASE)))
            throw db::DbError(DATA_BASE + QStringLiteral(" n'est pas une base ZOLI KORVEL."));
        SupprimerBase(server, DATA_BASE);
        dire(QStringLiteral("Base de données supprimée: ") + DATA_BASE);
        return true;
    } catch (const std::exception& e) {
        dire(QStringLiteral("Erreur suppression base : ") + cleaned(e));
        return false;
    }
}

bool TData_Creation_Messages::CHARGER_DATABASE(const QString& DATA_BASE, const QString& File_SQL) {
    const db::ConnectionParams server = ParamsServeur(QStringLiteral("postgres"));
    try {
        if (!NomValide(DATA_BASE) || !BaseExiste(server, DATA_BASE)) {
            dire(QStringLiteral("La base de données n'existe pas : ") + DATA_BASE);
            return false;
        }
        QFile f(File_SQL);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error((File_SQL + QStringLiteral(" : ") + f.errorString()).toStdString());
        const QString script = QString::fromUtf8(f.readAll());
        ui::RunWithSplash([&] { ChargerScript(server.withDatabase(DATA_BASE), script); },
                          QStringLiteral("Chargement du script..."));
        return true;
    } catch (const std::exception& e) {
        dire(QStringLiteral("Erreur base : ") + cleaned(e));
        return false;
    }
}

void TData_Creation_Messages::Reparer(const db::ConnectionParams& server, EtatReparation& e) {
    db::Connection m;
    m.open(server);
    const QString name = e.DATA_BASE;
    if (!NomValide(name) || !m.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_database WHERE "
                                                     "datname = :n)"),
                                      {{QStringLiteral("n"), name}})
                                 .toBool())
        throw db::DbError(QStringLiteral("La base de données n'existe pas : ") + name);
    e.Avant = TailleMo(m, name);
    e.Etat = QStringLiteral("ONLINE");
    const db::ConnectionParams base = server.withDatabase(name);
    db::Connection c;
    c.open(base);
    controlerIntegrite(c, base, e);
    if (e.ARapport) {
        // Nothing is rebuilt before a verified backup exists.
        const QString stamp =
            m.scalar(QStringLiteral("SELECT to_char(localtimestamp, 'YYYYMMDD_HH24MISS')")).toString();
        e.Bak = SauvegardeVerifiee(base, name, TData1::DefaultBackupPath(),
                                   name + QStringLiteral("_avant_reparation_") + stamp);
    }
    e.Broker = m.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = :n AND pid <> "
                                       ":p"),
                        {{QStringLiteral("n"), name}, {QStringLiteral("p"), c.backendPid()}})
                   .toInt() == 0;
    c.execSimple(QStringLiteral("VACUUM (FULL, ANALYZE)"));
    c.execSimple(avecNom(c, QStringLiteral("REINDEX DATABASE %I"), name));
    e.Apres = TailleMo(m, name);
}

QString TData_Creation_Messages::RapportReparation(const EtatReparation& e) {
    const QString crlf = QStringLiteral("\r\n");
    if (!e.Erreur.isEmpty())
        return QStringLiteral("Réparation de ") + e.DATA_BASE + QStringLiteral(" impossible :") + crlf +
               e.Erreur;
    if (!e.ARapport) return {};
    const QString avant = QString::number(e.Avant, 'f', 0), apres = QString::number(e.Apres, 'f', 0);
    QString t;
    if (e.Etat != QLatin1String("ONLINE"))
        t = QStringLiteral("Base %1 réparée (elle était endommagée) et compactée : %2 Mo -> %3 Mo.")
                .arg(e.DATA_BASE, avant, apres);
    else
        t = QStringLiteral("Base %1 réparée et compactée : %2 Mo -> %3 Mo.").arg(e.DATA_BASE, avant, apres);
    if (!e.Bak.isEmpty())
        t += crlf + QStringLiteral("Sauvegarde avant l'opération :") + crlf + QDir::toNativeSeparators(e.Bak);
    if (!e.Integrite.isEmpty()) t += crlf + crlf + e.Integrite;
    if (!e.Broker)
        t += crlf + crlf +
             QStringLiteral("D'autres postes étaient connectés : le temps réel n'a pas été nettoyé. Relancer "
                            "RÉPARER quand le programme est fermé partout.");
    return t;
}

bool TData_Creation_Messages::SHRINK_DATABASE(const QString& DATA_BASE, bool ARapport) {
    EtatReparation e;
    e.DATA_BASE = DATA_BASE;
    e.ARapport = ARapport;
    const db::ConnectionParams server = ParamsServeur(QStringLiteral("postgres"));
    auto travail = [&] {
        try {
            Reparer(server, e);
        } catch (const std::exception& x) {
            e.Erreur = cleaned(x);
        }
        e.Fini = true;
    };
    if (Silencieux || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        travail();
    else
        ui::RunWithSplash(travail, QStringLiteral("Réparation de Database : ") + DATA_BASE);
    if (Silencieux) {
        DerniereErreur() = e.Erreur;
        return e.Erreur.isEmpty();
    }
    const QString rapport = RapportReparation(e);
    if (!rapport.isEmpty()) ui::ShowMessage(rapport, parentBoite());
    return e.Erreur.isEmpty();
}

bool TData_Creation_Messages::ExportFullSQLServerStructure(const QString& DATA_BASE, const QString&,
                                                           const QString&, const QString& AOutputFile) {
    try {
        if (!NomValide(DATA_BASE)) throw db::DbError(QStringLiteral("Nom de base refusé : ") + DATA_BASE);
        const db::ConnectionParams base = ParamsServeur(DATA_BASE);
        runTool(QStringLiteral("pg_dump"),
                {QStringLiteral("--schema-only"), QStringLiteral("--no-owner"),
                 QStringLiteral("--no-privileges"), QStringLiteral("--no-password"), QStringLiteral("-f"),
                 AOutputFile},
                toolEnvironment(base, DATA_BASE));
        return true;
    } catch (const std::exception& e) {
        dire(QStringLiteral("Erreur base : ") + cleaned(e));
        return false;
    }
}

} // namespace korvel::data
