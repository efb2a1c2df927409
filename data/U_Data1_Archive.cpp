// Backups and archives. The workstation dumps the company database with pg_dump,
// checks that pg_restore reads the dump, packs it into the installation's password
// ZIP and reads the ZIP back; the dump lives in a private folder of its own that
// never outlives the backup. Only an archive encrypted with the installation's
// password is opened; it is restored with pg_restore, the entries of our own
// kinds only, into a new database beside the working one, and the program
// connects to it until "Fermer l'Archive".
#include "data/U_Data1.h"
#include "data/U_FicheChoix.h"
#include "data/U_MainWindowLink.h"
#include "data/U_Outils_Pg.h"
#include "data/U_Parametres_Societe.h"
#include "data/U_Passage.h"
#include "platform/core/Abort.h"
#include "platform/db/DropDatabase.h"
#include "platform/os/Paths.h"
#include "platform/os/Settings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Splash.h"
#include "platform/ui/TabArea.h"
#include "platform/zip/ZipMdp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel::data {

namespace {

const QString kRestor = QStringLiteral("_Restor_");

// Names that may become part of a database name.
bool nomValide(const QString& n) {
    static const QRegularExpression re(QStringLiteral("^[\\p{L}\\p{N}_-]{1,63}$"));
    return re.match(n).hasMatch();
}

QString withSlash(const QString& dir) {
    QString d = QDir::fromNativeSeparators(dir.trimmed());
    if (!d.isEmpty() && !d.endsWith(QLatin1Char('/'))) d += QLatin1Char('/');
    return d;
}

QString percentText(const QString& title, int done, int total) {
    if (total <= 0 || done <= 0) return title;
    return QStringLiteral("%1 %2 %").arg(title).arg(std::min(99, done * 100 / total));
}

// Tables and indexes are loaded side by side: most of a restore is index building.
int restoreJobs() {
    return std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

// The main window's pages, when there is a main window.
ui::TabArea* pages() {
    IMainWindowLink* l = mainWindowLink();
    return l ? qobject_cast<ui::TabArea*>(l->PAGE_PR()) : nullptr;
}

// Runs under the loading window; an exception reaches the caller.
void underSplash(const std::function<void()>& work, const QString& text) {
    ui::RunWithSplash(work, text, {}, true);
}

// The login that restores archives: it owns the archive databases and nothing
// else, so that what a restored dump runs cannot reach the company databases.
struct RoleRestauration {
    QString user, password;
};
std::optional<RoleRestauration> roleRestauration() {
    auto s = os::settings();
    const QString user = s->value(QStringLiteral("Connexion/Utilisateur_Restauration")).toString().trimmed();
    if (user.isEmpty()) return std::nullopt;
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!re.match(user).hasMatch())
        throw std::runtime_error(("Nom de l'utilisateur de restauration refusé : " + user).toStdString());
    return RoleRestauration{user, s->value(QStringLiteral("Connexion/MotDePasse_Restauration")).toString()};
}

} // namespace

QString TData1::DossierTravail() {
    const QString dir = QDir(os::dataRoot()).filePath(QStringLiteral("Travail"));
    const QByteArray native = QFile::encodeName(dir);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error(("Dossier de travail impossible : " + QDir::toNativeSeparators(dir) + " : " +
                                  QString::fromLocal8Bit(std::strerror(errno)))
                                     .toStdString());
    struct stat st {};
    // Ours, a real folder (not a link), and readable by us alone.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        ((st.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0))
        throw std::runtime_error(
            ("Dossier de travail refusé : " + QDir::toNativeSeparators(dir)).toStdString());
    return dir;
}

void TData1::Nettoyer_Dossier_Travail() {
    QString dir;
    try {
        dir = DossierTravail();
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
        return;
    }
    const QString suffix = QStringLiteral(".verrou");
    QDir travail(dir);
    // Links are listed as themselves, and removed as links.
    const QStringList names =
        travail.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString item = name.endsWith(suffix) ? name.chopped(suffix.size()) : name;
        QLockFile lock(travail.filePath(item + suffix));
        lock.setStaleLockTime(0);
        // A folder whose process still runs keeps its lock.
        if (!lock.tryLock(0)) continue;
        const QString path = travail.filePath(item);
        const QFileInfo fi(path);
        if (fi.isSymLink() || fi.isFile())
            QFile::remove(path);
        else if (fi.isDir())
            QDir(path).removeRecursively();
        lock.unlock();
    }
}

QByteArray TData1::ListeRestaurable(const QByteArray& list) {
    // The kinds of objects the schema scripts make; the longest first, since a kind
    // may begin with another.
    static const QStringList kinds = [] {
        QStringList k = {"TABLE DATA", "TABLE",   "VIEW",          "SEQUENCE OWNED BY", "SEQUENCE SET",
                         "SEQUENCE",   "DEFAULT", "FK CONSTRAINT", "CHECK CONSTRAINT",  "CONSTRAINT",
                         "INDEX",      "TRIGGER", "FUNCTION",      "PROCEDURE"};
        std::sort(k.begin(), k.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return k;
    }();
    static const QStringList extensions = {"citext", "pgcrypto", "pg_trgm", "unaccent"};
    // "id; catalog oid KIND schema name owner"
    static const QRegularExpression entry(QStringLiteral("^(\\d+); \\d+ \\d+ (.*)$"));
    QByteArray out;
    for (const QByteArray& raw : list.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const auto m = entry.match(line);
        if (!m.hasMatch()) continue;
        const QString rest = m.captured(2);
        bool keep = false;
        for (const QString& k : kinds) {
            if (rest.startsWith(k + QStringLiteral(" public "))) {
                keep = true;
                break;
            }
            if (rest.startsWith(k + QLatin1Char(' '))) break; // of our kind, in another schema
        }
        const QStringList words = rest.split(QLatin1Char(' '));
        // The owner of an extension may be missing from the line.
        if (!keep && (words.size() == 3 || words.size() == 4) && words[0] == QLatin1String("EXTENSION") &&
            words[1] == QLatin1String("-"))
            keep = extensions.contains(words[2]);
        if (!keep && (words.size() == 4 || words.size() == 5) && words[0] == QLatin1String("COMMENT") &&
            words[1] == QLatin1String("-") && words[2] == QLatin1String("EXTENSION"))
            keep = extensions.contains(words[3]);
        if (keep) out += raw.trimmed() + '\n';
    }
    return out;
}

namespace {

// The time stamp of the backup's name, and the tables of the database (the progress's total).
void horodatageEtTables(const db::ConnectionParams& params, QString& stamp, int& tables) {
    db::Connection c;
    c.open(params);
    stamp = c.scalar(QStringLiteral("SELECT to_char(localtimestamp, 'YYYY-MM-DD\"__\"HH24-MI')")).toString();
    tables = c.scalar(QStringLiteral("SELECT count(*)::int FROM pg_class r JOIN pg_namespace n ON "
                                     "n.oid = r.relnamespace WHERE r.relkind IN ('r', 'm') AND "
                                     "n.nspname NOT IN ('pg_catalog', 'information_schema') AND "
                                     "n.nspname NOT LIKE 'pg_toast%'"))
                 .toInt();
}

// The dump packed into the password ZIP, which is read back.
void emballer(const QString& dump, const QString& target, const QString& password) {
    try {
        zip::ZipWriteEncrypted(dump, target, password);
    } catch (const std::exception& e) {
        throw std::runtime_error((QStringLiteral("Compression impossible : ") + cleaned(e)).toStdString());
    }
    if (!zip::ZipVerifyArchive(target, password)) {
        QFile::remove(target);
        throw std::runtime_error("L'archive écrite ne se relit pas : elle a été supprimée.");
    }
}

// The tables whose data the kept entries restore; none is no backup of ours.
int tablesRestaurees(const QByteArray& kept) {
    int tables = 0;
    for (const QByteArray& l : kept.split('\n'))
        if (l.contains(" TABLE DATA ")) ++tables;
    if (tables == 0) throw std::runtime_error("Ce fichier n'est pas une sauvegarde ZOLI KORVEL.");
    return tables;
}

void supprimerBase(const db::ConnectionParams& params, const QString& archive) {
    db::Connection m;
    m.open(params.withDatabase(QStringLiteral("postgres")));
    db::dropDatabase(m, archive);
}

// The entries to restore, in a private file for pg_restore -L.
QString ecrireListe(const DossierPrive& work, const QByteArray& kept) {
    const QString listFile = work.filePath(QStringLiteral("restaurer.list"));
    QFile f(listFile);
    if (!f.open(QIODevice::WriteOnly) || f.write(kept) != kept.size() || !f.flush())
        throw std::runtime_error(
            (QDir::toNativeSeparators(listFile) + " : " + f.errorString()).toStdString());
    return listFile;
}

// The archive's empty database.
void creerBaseArchive(const db::ConnectionParams& params, const QString& archive, const QString& working,
                      const std::optional<RoleRestauration>& role) {
    db::Connection m;
    m.open(params.withDatabase(QStringLiteral("postgres")));
    // The archive sorts text as the working database does; it belongs to
    // the restoring login.
    m.execSimple(m.scalar(QStringLiteral("SELECT format('CREATE DATABASE %I TEMPLATE template0 "
                                         "ENCODING ''UTF8'' LC_COLLATE %L LC_CTYPE %L', :n::text, "
                                         "datcollate, datctype) || CASE WHEN :o::text = '' THEN '' "
                                         "ELSE format(' OWNER %I', :o::text) END FROM pg_database "
                                         "WHERE datname = :w"),
                          {{QStringLiteral("n"), archive},
                           {QStringLiteral("w"), working},
                           {QStringLiteral("o"), role ? role->user : QString()}})
                     .toString());
}

// The kept entries restored into the archive's database, the progress on the splash.
void restaurer(const QString& restoreProgram, const db::ConnectionParams& params, const QString& archive,
               const QString& listFile, const QString& AFichier, const std::optional<RoleRestauration>& role,
               int tables) {
    const QString title = QStringLiteral("Ouverture de l'archive...");
    int done = 0;
    QString conninfo = archive;
    conninfo.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), "\\'");
    db::ConnectionParams restoring = params;
    QStringList args = {"--no-owner", "--no-privileges", "--exit-on-error", "--no-password", "-v",
                        "-L",         listFile};
    if (role) {
        restoring.user = role->user;
        restoring.password = role->password;
        args << QStringLiteral("--jobs=%1").arg(restoreJobs());
    } else {
        // Restored by the program's own login: in one transaction, in which
        // no statement on whole databases can run.
        args << QStringLiteral("--single-transaction");
    }
    args << "-d" << QStringLiteral("dbname='%1'").arg(conninfo) << AFichier;
    runTool(restoreProgram, args, toolEnvironment(restoring, archive), [&](const QString& line) {
        // One job says what it processes, several what they finished.
        if (line.contains(QLatin1String("processing data for table")) ||
            (line.contains(QLatin1String("finished item")) && line.contains(QLatin1String(" TABLE DATA "))))
            ui::SetSplashText(percentText(title, ++done, tables));
    });
}

// No archive database is left behind: a busy server gets a few tries; what still fails,
// in words (empty once dropped).
QString supprimerAvecEssais(const std::function<void()>& dropArchive) {
    QString reste;
    for (int essai = 0; essai < 3; ++essai) {
        try {
            dropArchive();
            reste.clear();
            break;
        } catch (const std::exception& e) {
            reste = cleaned(e);
            QThread::msleep(300);
        }
    }
    return reste;
}

} // namespace

QString TData1::ArchivePassword() {
    auto s = os::settings();
    QString p = s->value(QStringLiteral("Archives/Mot_De_Passe")).toString();
    if (p.isEmpty()) {
        // First backup of this installation: a password of its own, kept in the
        // settings file that only its owner reads. Installations that must open
        // each other's archives are given the same value.
        static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
        for (int i = 0; i < 20; ++i)
            p += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
        s->setValue(QStringLiteral("Archives/Mot_De_Passe"), p);
        s->sync();
    }
    return p;
}

QString TData1::ArchiveFolderOf(const QString& setting) {
    const QString dir = setting.trimmed();
    if (dir.isEmpty()) return {};
    // A folder of another system (the seeded "D:\\...") names nothing here.
    if (os::isWindowsPath(dir)) return DefaultBackupPath();
    if (!QDir::isAbsolutePath(dir)) return {};
    return QDir::cleanPath(dir);
}

QString TData1::ArchiveFolder() {
    QString dir;
    try {
        dir = TParametres_Societe(Societe_Parametres).ARCHIVE_DIRECTORY_1();
    } catch (const std::exception&) {
        dir.clear();
    }
    return ArchiveFolderOf(dir);
}

QString TData1::ArchiveDefaultDir() {
    const QString dir = ArchiveFolder();
    if (dir.isEmpty()) return {};
    return withSlash(dir) + C1.databaseName();
}

QString TData1::DefaultBackupPath() {
    return os::userDataFolder(QStringLiteral("Sauvegardes"));
}

QString TData1::ArchiveDatabaseName(const QString& working, const QString& user) {
    if (!nomValide(working) || !nomValide(user)) return {};
    const QString name = working + kRestor + user;
    // The server keeps 63 bytes of a name.
    if (name.toUtf8().size() > 63) return {};
    return name;
}

QString TData1::Sauvgarger_Base_MSSQL(const QString& ARCHIVE_DIRECTORY) {
    if (!C1.isOpen() || ARCHIVE_DIRECTORY.trimmed().isEmpty()) return {};
    return ARCHIVER_sql_server(ARCHIVE_DIRECTORY);
}

QString TData1::ARCHIVER_sql_server(const QString& Filename1) {
    QString folder = withSlash(Filename1);
    const QString base = C1.databaseName();
    try {
        if (QDir::isAbsolutePath(folder)) os::makePrivatePath(folder);
        if (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable()) {
            const QString fallback = withSlash(DefaultBackupPath());
            if (fallback.isEmpty() || fallback == folder) {
                showMessage(QString(),
                            QStringLiteral("Le programme ne peut pas écrire dans :\r\n") +
                                QDir::toNativeSeparators(folder) +
                                QStringLiteral("\r\n\r\nDonner les droits sur ce dossier, ou choisir "
                                               "un autre dossier."));
                return {};
            }
            const QString q =
                QStringLiteral("Le programme ne peut pas écrire dans :\r\n") +
                QDir::toNativeSeparators(folder) +
                QStringLiteral("\r\n\r\nSauvegarder dans le dossier des sauvegardes a la place ?\r\n") +
                QDir::toNativeSeparators(fallback);
            if (ui::Ask(q, QStringLiteral("Confirmation"), QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::No,
                        mainWindowLink() ? mainWindowLink()->mainWidget() : nullptr) != QMessageBox::Yes)
                return {};
            folder = fallback;
        }
        QString safeBase = base;
        safeBase.replace(QRegularExpression(QStringLiteral("[^\\p{L}\\p{N}_-]")), QStringLiteral("_"));
        const db::ConnectionParams params = C1.params();
        const QString program = pgDumpProgram, restoreProgram = pgRestoreProgram;
        const QString password = ArchivePassword();
        QString zipPath;
        underSplash(
            [&] {
                QString stamp;
                int tables = 0;
                horodatageEtTables(params, stamp, tables);
                const QString name = safeBase + QStringLiteral("__") + stamp;
                // The dump, unencrypted, lives in a private folder away from the
                // archives, removed whatever happens (at the next start after a kill).
                const DossierPrive tmp(QStringLiteral("sauvegarde"));
                const QString dump = tmp.filePath(name + QStringLiteral(".qxbak"));
                const QString title = QStringLiteral("Sauvegarde ZOLI KORVEL...");
                int done = 0;
                runTool(program, {"-Fc", "-v", "--no-password", "-f", dump}, toolEnvironment(params, base),
                        [&](const QString& line) {
                            if (line.contains(QLatin1String("dumping contents of table")))
                                ui::SetSplashText(percentText(title, ++done, tables));
                        });
                // The dump is read back before it is packed.
                ui::SetSplashText(QStringLiteral("Vérification de la sauvegarde..."));
                runTool(restoreProgram, {"-l", dump}, toolEnvironment(params, base));
                ui::SetSplashText(QStringLiteral("Compression de l'archive..."));
                const QString target = folder + name + QStringLiteral(".zip");
                emballer(dump, target, password);
                zipPath = target;
            },
            QStringLiteral("Sauvegarde ZOLI KORVEL..."));
        showMessage(QString(), QStringLiteral("Sauvegarde réussie et vérifiée :\r\n") +
                                   QDir::toNativeSeparators(zipPath));
        return zipPath;
    } catch (const EAbort&) {
        return {};
    } catch (const std::exception& e) {
        showMessage(QString(), QStringLiteral("Sauvegarde échouée :\r\n") + cleaned(e));
        return {};
    }
}

void TData1::Restore_base_MSSQL() {
    if (!C1.isOpen()) return;
    QString folder = ArchiveDefaultDir();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        const QString setting = ArchiveFolder();
        folder = !setting.isEmpty() && QFileInfo(setting).isDir() ? setting : DefaultBackupPath();
    }
    QString path;
    if (Choisir_Archive(folder, path, mainWindowLink() ? mainWindowLink()->mainWidget() : nullptr))
        Ouvrir_Archive(path);
}

bool TData1::Ouvrir_Archive(const QString& AFichier) {
    // An archive of the older products is a SQL Server backup, which this server cannot read.
    if (passage::Est_Sauvegarde_SqlServer(AFichier)) {
        showMessage(
            QString(),
            QStringLiteral("Archive ZOLI TOLVANE non convertie :\r\n") + QDir::toNativeSeparators(AFichier) +
                QStringLiteral("\r\nC'est une sauvegarde SQL Server : restaurez-la sur un SQL Server, "
                               "copiez-la dans une base de ce serveur (pgloader), puis transférez-la "
                               "par « Depuis Zoli quibet / tolvane » à la connexion."));
        return false;
    }
    // What a restore runs comes from the file: only our own archives, encrypted with
    // the installation's password, are opened.
    if (!AFichier.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
        showMessage(QString(),
                    QStringLiteral("Archive non ouverte :\r\n") + QDir::toNativeSeparators(AFichier) +
                        QStringLiteral("\r\nCe fichier n'est pas chiffré : seules les archives .zip "
                                       "chiffrées avec le mot de passe des archives de cette "
                                       "installation sont ouvertes."));
        return false;
    }
    const QString password = ArchivePassword();
    std::optional<DossierPrive> dir;
    QString extracted;
    try {
        underSplash(
            [&] {
                {
                    QFile f(AFichier);
                    if (!f.open(QIODevice::ReadOnly))
                        throw std::runtime_error(
                            (QDir::toNativeSeparators(AFichier) + " : " + f.errorString()).toStdString());
                    zip::TEntree e;
                    zip::ZipReadDirectory(f, e);
                    if (!(e.Drapeaux & 1))
                        throw std::runtime_error(
                            "Archive non chiffrée : seules les archives chiffrées avec le mot de passe des "
                            "archives de cette installation sont ouvertes.");
                }
                dir.emplace(QStringLiteral("ouverture"));
                extracted = zip::ZipExtractToFolder(AFichier, dir->path(), password);
            },
            QStringLiteral("Extraction de l'archive..."));
    } catch (const std::exception& e) {
        dir.reset();
        showMessage(QString(), QStringLiteral("Archive zip non ouverte :\r\n") + cleaned(e));
        return false;
    }
    return Ouvrir_Archive_Fichier(extracted, AFichier);
}

bool TData1::Fermer_Ecrans() {
    ui::TabArea* tabs = pages();
    if (!tabs) return true;
    while (tabs->count() > 0) {
        const int before = tabs->count();
        tabs->requestClose(before - 1);
        QApplication::processEvents();
        if (tabs->count() >= before) return false;
    }
    return true;
}

bool TData1::Ouvrir_Archive_Fichier(const QString& AFichier, const QString& AAffiche) {
    // One archive at a time: an open one is closed (and dropped) first.
    if (C1.databaseName().contains(kRestor) && !Fermer_Archive()) return false;
    const QString working = C1.databaseName();
    const QString user = currentUser();
    const QString archive = ArchiveDatabaseName(working, user);
    if (archive.isEmpty()) {
        showMessage(QString(), QStringLiteral("Restauration échouée :\r\n") +
                                   QStringLiteral("Nom de base ou d'utilisateur refusé pour une archive : ") +
                                   working + QStringLiteral(" / ") + user);
        return false;
    }
    const db::ConnectionParams params = C1.params();
    const QString restoreProgram = pgRestoreProgram;
    auto dropArchive = [params, archive] { supprimerBase(params, archive); };
    try {
        underSplash(
            [&] {
                const QByteArray list =
                    runTool(restoreProgram, {"-l", AFichier}, toolEnvironment(params, working));
                // Only the entries of our own kinds are restored.
                const QByteArray kept = ListeRestaurable(list);
                const int tables = tablesRestaurees(kept);
                const DossierPrive work(QStringLiteral("liste"));
                const QString listFile = ecrireListe(work, kept);
                const std::optional<RoleRestauration> role = roleRestauration();
                dropArchive();
                creerBaseArchive(params, archive, working, role);
                try {
                    restaurer(restoreProgram, params, archive, listFile, AFichier, role, tables);
                } catch (...) {
                    dropArchive();
                    throw;
                }
            },
            QStringLiteral("Ouverture de l'archive..."));
    } catch (const std::exception& e) {
        showMessage(QString(), QStringLiteral("Restauration échouée :\r\n") + cleaned(e));
        return false;
    }

    if (!Fermer_Ecrans()) {
        // A drop that still fails is said (the next opening would replace the database anyway).
        const QString reste = supprimerAvecEssais(dropArchive);
        QString texte =
            QStringLiteral("Archive restaurée mais non ouverte : fermer d'abord les écrans ouverts.");
        if (!reste.isEmpty()) texte += QStringLiteral("\r\n") + reste;
        showMessage(QString(), texte);
        return false;
    }
    m_baseTravail = working;
    C1.close();
    ArchiveOpening = true;
    ArchiveMigree = false;
    bool ok = Params_Connection_MSSQL(Server_zoli, archive);
    if (ok && ArchiveMigree) {
        C1.close();
        ok = Params_Connection_MSSQL(Server_zoli, archive);
    }
    ArchiveOpening = false;
    ArchiveMigree = false;
    if (!ok) {
        // Back to the working database; the archive goes.
        m_baseTravail.clear();
        Params_Connection_MSSQL(Server_zoli, working);
        if (!user.isEmpty()) utilisateur->Locate(QStringLiteral("utilisateur"), {user});
        try {
            dropArchive();
        } catch (const std::exception&) {
        }
        return false;
    }
    if (!user.isEmpty()) utilisateur->Locate(QStringLiteral("utilisateur"), {user});
    if (IMainWindowLink* l = mainWindowLink())
        l->ArchiveAffichee(true, QStringLiteral(" Archive ---> ") + AAffiche);
    return true;
}

bool TData1::Fermer_Archive() {
    const QString current = C1.databaseName();
    QString target = m_baseTravail;
    if (target.isEmpty() && current.contains(kRestor)) target = current.left(current.indexOf(kRestor));
    if (target.isEmpty() || !current.contains(kRestor)) return false;
    if (!Fermer_Ecrans()) {
        showMessage(QString(), QStringLiteral("Archive non fermée : fermer d'abord les écrans ouverts."));
        return false;
    }
    const QString user = currentUser();
    const db::ConnectionParams params = C1.params();
    C1.close();
    ArchiveOpening = true;
    Params_Connection_MSSQL(Server_zoli, target);
    ArchiveOpening = false;
    if (!C1.isOpen() || C1.databaseName().compare(target, Qt::CaseInsensitive) != 0) {
        showMessage(QString(), QStringLiteral("Retour à la base ") + target + QStringLiteral(" impossible."));
        return false;
    }
    if (!user.isEmpty()) utilisateur->Locate(QStringLiteral("utilisateur"), {user});
    m_baseTravail.clear();
    if (IMainWindowLink* l = mainWindowLink()) l->ArchiveAffichee(false, QString());
    try {
        db::Connection m;
        m.open(params.withDatabase(QStringLiteral("postgres")));
        db::dropDatabase(m, current);
    } catch (const db::DbError& e) {
        showMessage(QString(), QStringLiteral("La base d'archive ") + current +
                                   QStringLiteral(" n'a pas pu être supprimée :\r\n") + e.message());
    }
    return true;
}

void TData1::Repare_Base() {
    if (!C1.isOpen()) return;
    const QString base = C1.databaseName();
    QWidget* parent = mainWindowLink() ? mainWindowLink()->mainWidget() : nullptr;
    if (!ui::Confirm(
            QStringLiteral("Réparer la base ") + base +
                QStringLiteral(" ?\r\nUne sauvegarde est faite d'abord ; les autres postes attendent "
                               "pendant la réparation."),
            QStringLiteral("Confirmation"), parent))
        return;
    QString folder = ArchiveDefaultDir();
    if (folder.isEmpty()) folder = DefaultBackupPath();
    const QString backup = ARCHIVER_sql_server(folder);
    if (backup.isEmpty()) {
        showMessage(QString(), QStringLiteral("Réparation annulée : la sauvegarde n'a pas été faite."));
        return;
    }
    const db::ConnectionParams params = C1.params();
    try {
        underSplash(
            [&] {
                db::Connection c;
                c.open(params);
                c.execSimple(QStringLiteral("VACUUM (FULL, ANALYZE)"));
                c.execSimple(
                    c.scalar(QStringLiteral("SELECT format('REINDEX DATABASE %I', current_database())"))
                        .toString());
            },
            QStringLiteral("Chargement...."));
    } catch (const std::exception& e) {
        showMessage(QString(), QStringLiteral("Réparation échouée :\r\n") + cleaned(e));
        return;
    }
    showMessage(QString(), QStringLiteral("RÉPARATION TERMINER \r\nSauvegarde avant réparation :\r\n") +
                               QDir::toNativeSeparators(backup));
}

} // namespace korvel::data
