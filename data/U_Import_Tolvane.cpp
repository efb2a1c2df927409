#include "data/U_Import_Tolvane.h"
#include "data/U_Data1.h"
#include "platform/ui/Splash.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <stdexcept>

namespace korvel::data {

namespace {

bool tolvaneMatches(const QString& pattern, const QString& text) {
    return QRegularExpression(QStringLiteral("^(?:") + pattern + QStringLiteral(")$")).match(text).hasMatch();
}

// Parts of the command file's connection strings: refused rather than quoted.
void tolvaneCheck(const QString& pattern, const QString& text, const QString& what) {
    if (!tolvaneMatches(pattern, text))
        throw std::runtime_error(
            QStringLiteral("Nom invalide pour la copie (%1) : %2").arg(what, text).toStdString());
}

const QString kTolvaneHost = QStringLiteral("[A-Za-z0-9][A-Za-z0-9.\\-]{0,252}");
const QString kTolvaneName = QStringLiteral("[A-Za-z0-9_][A-Za-z0-9_.\\-]{0,127}");

// A big database copies for hours: the copy ends when pgloader ends.
constexpr int kTolvaneWaitMs = -1;

// What pgloader said, without either password, whatever it echoes.
QString tolvaneSortie(QString text, const TSource_SqlServer& source, const db::ConnectionParams& cible) {
    for (const QString& secret : {source.password, cible.password}) {
        if (secret.isEmpty()) continue;
        text.replace(QString(secret).replace(QLatin1Char('@'), QStringLiteral("@@")), QStringLiteral("****"));
        text.replace(secret, QStringLiteral("****"));
    }
    return text;
}

} // namespace

QString Texte_Bilan_Tolvane(const TBilan_Tolvane& b) {
    QString t = QStringLiteral("%1 articles, %2 lots, %3 operations, %4 lignes, %5 clients et fournisseurs")
                    .arg(b.articles)
                    .arg(b.lots)
                    .arg(b.operations)
                    .arg(b.lignes)
                    .arg(b.partenaires);
    if (b.orphelins > 0)
        t += QStringLiteral("\r\n%1 ligne(s) anciennes sans article ou sans fiche, conservees")
                 .arg(b.orphelins);
    if (b.gardees > 0)
        t += QStringLiteral("\r\n%1 table(s) d'origine gardee(s) entiere(s) dans le schema tolvane")
                 .arg(b.gardees);
    return t;
}

bool Schema_Staging_Valide(const QString& schema) {
    return tolvaneMatches(QStringLiteral("[A-Za-z_][A-Za-z0-9_]{0,62}"), schema) &&
           schema.compare(QLatin1String("public"), Qt::CaseInsensitive) != 0 &&
           schema.compare(QLatin1String("tolvane"), Qt::CaseInsensitive) != 0 &&
           !schema.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive);
}

QString TStaging_Pgloader::Commandes(const TSource_SqlServer& source, const db::ConnectionParams& cible,
                                     const QString& schema) {
    if (!Schema_Staging_Valide(schema))
        throw std::runtime_error(QStringLiteral("Nom de schema invalide : %1").arg(schema).toStdString());
    tolvaneCheck(kTolvaneHost, source.host, QStringLiteral("serveur"));
    tolvaneCheck(kTolvaneName, source.database, QStringLiteral("base"));
    tolvaneCheck(kTolvaneName, source.user, QStringLiteral("utilisateur"));
    tolvaneCheck(kTolvaneHost, cible.host, QStringLiteral("serveur"));
    tolvaneCheck(kTolvaneName, cible.database, QStringLiteral("base"));
    tolvaneCheck(kTolvaneName, cible.user, QStringLiteral("utilisateur"));
    // Triple braces: pgloader puts the value as it stands, where double ones would
    // write "'", '"' and "&" as HTML entities.
    return QStringLiteral("LOAD DATABASE\n"
                          "  FROM mssql://%1:{{{%2}}}@%3:%4/%5\n"
                          "  INTO postgresql://%6:{{{%7}}}@%8:%9/%10\n"
                          "  WITH include drop, create tables, create indexes\n"
                          "  ALTER SCHEMA 'dbo' RENAME TO '%11'\n"
                          ";\n")
        .arg(source.user, QLatin1String(SourcePasswordVar), source.host, QString::number(source.port),
             source.database, cible.user, QLatin1String(TargetPasswordVar), cible.host,
             QString::number(cible.port))
        .arg(cible.database, schema.toLower());
}

bool TStaging_Pgloader::SortieEnEchec(int exitCode, const QString& output) {
    static const QRegularExpression erreur(QStringLiteral("^\\S+ (ERROR|FATAL) "),
                                           QRegularExpression::MultilineOption);
    return exitCode != 0 || erreur.match(output).hasMatch();
}

QStringList TStaging_Pgloader::Arguments(const QString& commandFile, const QString& logFile) {
    return {QStringLiteral("--on-error-stop"), QStringLiteral("--logfile"), logFile, commandFile};
}

QString TStaging_Pgloader::MotDePasseUri(const QString& password) {
    // pgloader reads no percent-encoding in a connection string; an "@" of the
    // password is written twice. Its driver sends ASCII passwords only.
    for (const QChar ch : password)
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7e)
            throw std::runtime_error(
                "Mot de passe refusé pour la copie : pgloader n'accepte que les caractères ASCII.");
    QString out = password;
    return out.replace(QLatin1Char('@'), QStringLiteral("@@"));
}

QProcessEnvironment TStaging_Pgloader::Environnement(const TSource_SqlServer& source,
                                                     const db::ConnectionParams& cible) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(SourcePasswordVar), MotDePasseUri(source.password));
    env.insert(QLatin1String(TargetPasswordVar), MotDePasseUri(cible.password));
    if (!cible.sslmode.isEmpty()) env.insert(QStringLiteral("PGSSLMODE"), cible.sslmode);
    // Nothing else of the environment stands in for a missing password.
    env.remove(QStringLiteral("PGPASSWORD"));
    return env;
}

void TStaging_Pgloader::Copier(const TSource_SqlServer& source, const db::ConnectionParams& cible,
                               const QString& schema) {
    QTemporaryDir dir; // its own folder, readable by this user only
    if (!dir.isValid()) throw std::runtime_error("Dossier temporaire impossible a creer.");
    const QString file = dir.filePath(QStringLiteral("copie.load"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("Fichier de commandes de la copie impossible a ecrire.");
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(Commandes(source, cible, schema).toUtf8());
    f.close();
    QProcess p;
    p.setProcessEnvironment(Environnement(source, cible));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("pgloader"), Arguments(file, dir.filePath(QStringLiteral("pgloader.log"))));
    if (!p.waitForStarted())
        throw std::runtime_error("pgloader introuvable : installer le paquet pgloader sur ce poste.");
    p.waitForFinished(kTolvaneWaitMs);
    const QString lu = QString::fromUtf8(p.readAll());
    if (p.exitStatus() != QProcess::NormalExit || SortieEnEchec(p.exitCode(), lu)) {
        const QString sortie = tolvaneSortie(lu, source, cible).right(2000);
        throw std::runtime_error(
            (QStringLiteral("Copie de %1 echouee :\n").arg(source.database) + sortie).toStdString());
    }
}

TBilan_Tolvane Importer_Tolvane_Sur(db::Connection& c, const QString& schema) {
    const db::Result r =
        c.exec(QStringLiteral("SELECT * FROM P_Import_Tolvane(:s)"), {{"s", schema}}, 3600000);
    return {r.value(0, 0).toInt(), r.value(0, 1).toInt(), r.value(0, 2).toInt(), r.value(0, 3).toInt(),
            r.value(0, 4).toInt(), r.value(0, 5).toInt(), r.value(0, 6).toInt()};
}

QString TData1::Importer_Tolvane(const QString& Source) {
    TBilan_Tolvane b;
    const db::ConnectionParams params = C1.params();
    // The transfer commits on a connection of its own, under the loading window.
    ui::RunWithSplash(
        [&] {
            db::Connection k;
            k.open(params);
            b = Importer_Tolvane_Sur(k, Source);
        },
        QStringLiteral("Transfert de ") + Source + QStringLiteral("..."));
    return Texte_Bilan_Tolvane(b);
}

} // namespace korvel::data
