#include "data/U_Maintenance.h"
#include "data/U_Data1.h"
#include "data/U_Data_Creation_Messages.h"
#include "data/U_Optimiser_Photos.h"
#include "data/U_Outils_Pg.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/os/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace korvel::data {

namespace {

void journalMaintenance(const QString& text) {
    QFile f(FichierJournalMaintenance());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
             QStringLiteral("  ") + text + QStringLiteral("\r\n"))
                .toUtf8());
}

} // namespace

QString FichierJournalMaintenance() {
    return QDir(os::dataRoot()).filePath(QStringLiteral("maintenance.log"));
}

QString BaseMaintenance() {
    QString name;
    const QString prefix = QStringLiteral("/maintenance=");
    for (const QString& a : os::arguments())
        if (a.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0)
            name = a.mid(prefix.size()).trimmed();
    return name;
}

int SauvegardesGardees() {
    const int n = os::settings()->value(QStringLiteral("Maintenance/Sauvegardes_Gardees"), 7).toInt();
    return n < 1 ? 1 : n;
}

void ElaguerSauvegardes(const QString& folder, const QString& base, int keep) {
    const QString prefix = base + QStringLiteral("_avant_maintenance_");
    QStringList mine;
    for (const QString& f :
         QDir(folder).entryList({prefix + QStringLiteral("*.zip")}, QDir::Files, QDir::Name))
        // The stamp follows the prefix at once: another base's longer name is not ours.
        if (f.mid(prefix.size(), 1).front().isDigit()) mine << f;
    // Names end with the stamp, so their order is their age.
    for (int i = 0; i + keep < mine.size(); ++i)
        QFile::remove(QDir(folder).filePath(mine.at(i)));
}

bool Executer_Maintenance(int& exitCode) {
    exitCode = 0;
    const QString name = BaseMaintenance();
    if (name.isEmpty()) return false;
    exitCode = 1;
    journalMaintenance(QStringLiteral("==== Maintenance de ") + name);
    try {
        if (!TData_Creation_Messages::NomValide(name))
            throw db::DbError(QStringLiteral("Nom de base refusé : ") + name);
        const db::ConnectionParams base = TData_Creation_Messages::ParamsServeur(name);
        const db::ConnectionParams server = base.withDatabase(QStringLiteral("postgres"));
        double avant = 0;
        QString stamp;
        {
            db::Connection c;
            c.open(base);
            db::Connection m;
            m.open(server);
            avant = TData_Creation_Messages::TailleMo(m, name);
            stamp =
                c.scalar(QStringLiteral("SELECT to_char(localtimestamp, 'YYYYMMDD_HH24MISS')")).toString();
        }
        journalMaintenance(QStringLiteral("Taille avant : %1 Mo").arg(avant, 0, 'f', 0));
        const QString folder = TData1::DefaultBackupPath();
        const QString bak =
            SauvegardeVerifiee(base, name, folder, name + QStringLiteral("_avant_maintenance_") + stamp);
        journalMaintenance(QStringLiteral("Sauvegarde verifiee : ") + QDir::toNativeSeparators(bak));
        ElaguerSauvegardes(folder, name, SauvegardesGardees());
        const CompteursPhotos p = OptimizeArticlePhotos(base, 100000);
        journalMaintenance(
            QStringLiteral(
                "Photos BMP : %1 vues, %2 converties en PNG (pixels identiques), %3 laissees ; %4 Mo "
                "-> %5 Mo")
                .arg(p.vues)
                .arg(p.converties)
                .arg(p.laissees)
                .arg(p.octetsAvant / 1048576.0, 0, 'f', 1)
                .arg(p.octetsApres / 1048576.0, 0, 'f', 1));
        TData_Creation_Messages::Silencieux = true;
        TData_Creation_Messages::DerniereErreur().clear();
        const bool ok = TData_Creation_Messages::SHRINK_DATABASE(name, false);
        const QString erreur = TData_Creation_Messages::DerniereErreur();
        TData_Creation_Messages::Silencieux = false;
        if (!ok) throw db::DbError(QStringLiteral("Compactage : ") + erreur);
        db::Connection m;
        m.open(server);
        const double apres = TData_Creation_Messages::TailleMo(m, name);
        journalMaintenance(QStringLiteral("Taille apres : %1 Mo (gain %2 Mo)")
                               .arg(apres, 0, 'f', 0)
                               .arg(avant - apres, 0, 'f', 0));
        journalMaintenance(QStringLiteral("Termine."));
        exitCode = 0;
    } catch (const std::exception& e) {
        TData_Creation_Messages::Silencieux = false;
        journalMaintenance(QStringLiteral("ECHEC : ") + cleaned(e));
    }
    return true;
}

} // namespace korvel::data
