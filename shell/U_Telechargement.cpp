#include "shell/U_Telechargement.h"
#include "platform/os/ProgramVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace korvel::shell {

namespace {

// The maker's release key; its private half never leaves the maker's signing machine.
const char kClePubliqueIntegree[] = "0LJAd7rVwgklVZXbj3i6gOdgu9/SwDPKvxDVPEveXVA=";

QString dans(const QString& dossier, const QString& nom) {
    return dossier.isEmpty() ? QString() : QDir(dossier).filePath(nom);
}

bool estAdresse(const QString& lieu) {
    return lieu.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
           lieu.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

// The server PC's copy over HTTP: its version is the one its manifest announces; the
// signature is checked when the release is downloaded, before anything is installed.
QString versionParAdresse(const QString& adresse, const LecteurTexte& lireTexte) {
    if (!lireTexte) return {};
    Manifeste m;
    QString erreur;
    if (!LireManifeste(lireTexte(adresse + QLatin1Char('/') + NomManifeste()), m, erreur)) return {};
    return m.Produit == NomProduit ? m.Version : QString();
}

QString plusHaute(const QStringList& versions) {
    QString best;
    for (const QString& v : versions)
        if (CompareVersions(v, best) > 0) best = v;
    return best;
}

} // namespace

QString NomManifeste() {
    return NomProduit + QStringLiteral(".manifest");
}

QString NomSignature() {
    return NomManifeste() + QStringLiteral(".sig");
}

QByteArray CleePubliqueIntegree() {
    return QByteArray::fromBase64(kClePubliqueIntegree);
}

LieuxMiseAJour LieuxParDefaut() {
    const QSettings s;
    LieuxMiseAJour l;
    l.Executable = QCoreApplication::applicationFilePath();
    l.DossierUpdates = QDir(QFileInfo(l.Executable).absolutePath()).filePath(QStringLiteral("Updates"));
    l.DossierServeur = s.value(QStringLiteral("MiseAJour/Dossier_Serveur")).toString().trimmed();
    if (estAdresse(l.DossierServeur))
        while (l.DossierServeur.endsWith(QLatin1Char('/')))
            l.DossierServeur.chop(1);
    l.Site = s.value(QStringLiteral("MiseAJour/Serveur_Site")).toString().trimmed();
    while (l.Site.endsWith(QLatin1Char('/')))
        l.Site.chop(1);
    const QString cle = s.value(QStringLiteral("MiseAJour/Cle_Publique")).toString().trimmed();
    l.CleePublique = cle.isEmpty() ? CleePubliqueIntegree() : QByteArray::fromBase64(cle.toLatin1());
    return l;
}

QString GetFileVersionText(const QString& FileName) {
    return os::fileVersionText(FileName);
}

int CompareVersions(const QString& a, const QString& b) {
    return os::compareVersions(a, b);
}

bool ParseVersionEntry(const QString& text, const QString& AppName, QString& Name, QString& SiteDate,
                       QString& SiteVersion, QString& Extra) {
    Name.clear();
    SiteDate.clear();
    SiteVersion.clear();
    Extra.clear();
    const qsizetype i = text.indexOf(AppName);
    if (AppName.isEmpty() || i < 0) return false;
    qsizetype fin = text.indexOf(QLatin1Char(';'), i);
    if (fin < 0) fin = text.size();
    const QStringList f = text.mid(i, fin - i).split(QLatin1Char(' '));
    if (f.size() < 4) return false;
    Name = f[0];
    SiteDate = f[1];
    SiteVersion = f[2];
    Extra = f[3];
    return true;
}

bool ComputeVersions(const LieuxMiseAJour& l, const LecteurTexte& lireTexte, TUpdatePlan& p) {
    SupprimerBak(l.Executable);
    p.AppName = NomProduit;
    p.ApplicationVersion = GetFileVersionText(l.Executable);
    p.UpdatesVersion = GetFileVersionText(dans(l.DossierUpdates, NomProduit));
    p.ServerVersion = estAdresse(l.DossierServeur) ? versionParAdresse(l.DossierServeur, lireTexte)
                                                   : GetFileVersionText(dans(l.DossierServeur, NomProduit));
    p.SiteDate.clear();
    p.SiteVersion.clear();
    if (!l.Site.isEmpty() && lireTexte) {
        QString nom, extra;
        const QByteArray t = lireTexte(l.Site + QStringLiteral("/LOGICIEL/Version.txt"));
        if (!ParseVersionEntry(QString::fromUtf8(t), NomProduit, nom, p.SiteDate, p.SiteVersion, extra)) {
            p.SiteDate.clear();
            p.SiteVersion.clear();
        }
    }
    p.ApplyVersion = plusHaute({p.ApplicationVersion, p.UpdatesVersion, p.ServerVersion, p.SiteVersion});
    return CompareVersions(p.ApplyVersion, p.ApplicationVersion) > 0;
}

void BuildUpdatePlan(const LieuxMiseAJour& l, const LecteurTexte& lireTexte, TUpdatePlan& Plan) {
    Plan = TUpdatePlan();
    if (!ComputeVersions(l, lireTexte, Plan)) return;
    Plan.InstallDest = l.Executable;
    if (Plan.UpdatesVersion == Plan.ApplyVersion) {
        Plan.Source = TUpdateSource::usUpdatesFolder;
        Plan.InstallSource = l.DossierUpdates;
    } else if (Plan.ServerVersion == Plan.ApplyVersion && estAdresse(l.DossierServeur)) {
        // Downloaded and checked like the site's release.
        Plan.Source = TUpdateSource::usServerFolder;
        Plan.DownloadURL = l.DossierServeur + QLatin1Char('/') + NomProduit;
        Plan.InstallSource = dans(l.DossierUpdates, QStringLiteral("Telechargement"));
        Plan.DownloadSavePath = dans(Plan.InstallSource, NomProduit);
        Plan.RemoteCopyPath = l.DossierUpdates;
    } else if (Plan.ServerVersion == Plan.ApplyVersion) {
        Plan.Source = TUpdateSource::usServerFolder;
        Plan.InstallSource = l.DossierServeur;
        if (CompareVersions(Plan.ServerVersion, Plan.UpdatesVersion) > 0)
            Plan.RemoteCopyPath = l.DossierUpdates;
    } else {
        // Downloaded into a folder of its own, checked there, then copied to the updates
        // folder that the other workstations read.
        Plan.Source = TUpdateSource::usWebsite;
        Plan.DownloadURL = l.Site + QStringLiteral("/LOGICIEL/") + NomProduit;
        Plan.InstallSource = dans(l.DossierUpdates, QStringLiteral("Telechargement"));
        Plan.DownloadSavePath = dans(Plan.InstallSource, NomProduit);
        Plan.RemoteCopyPath = l.DossierUpdates;
    }
}

UrlParts SplitUrl(const QString& URL) {
    UrlParts u;
    QString rest;
    if (URL.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)) {
        u.UseSSL = true;
        u.Port = 443;
        rest = URL.mid(8);
    } else {
        rest = URL.mid(7);
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    u.Host = slash < 0 ? rest : rest.left(slash);
    u.Path = slash < 0 ? QStringLiteral("/") : rest.mid(slash);
    if (const qsizetype c = u.Host.indexOf(QLatin1Char(':')); c >= 0) {
        bool ok = false;
        const int port = u.Host.mid(c + 1).toInt(&ok);
        if (ok) u.Port = port;
        u.Host = u.Host.left(c);
    }
    return u;
}

QString UrlFileName(const QString& URL) {
    const QString path = SplitUrl(URL).Path;
    const QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return last.isEmpty() ? QStringLiteral("download.bin") : last;
}

int PartCountFor(qint64 Size) {
    return int(std::clamp<qint64>(Size / 1048576, 1, 8));
}

QString SizeText(qint64 Bytes) {
    const double b = double(Bytes);
    if (Bytes >= 1073741824) return QString::number(b / 1073741824.0, 'f', 2) + QStringLiteral(" GB");
    if (Bytes >= 1048576) return QString::number(b / 1048576.0, 'f', 2) + QStringLiteral(" MB");
    if (Bytes < 1024) return QString::number(Bytes) + QStringLiteral(" B");
    return QString::number(b / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

QList<Plage> PartRanges(qint64 size, int parts) {
    QList<Plage> r;
    if (size <= 0 || parts <= 0) return r;
    const qint64 s = size / parts;
    for (int i = 0; i < parts; ++i)
        r.append({i * s, i == parts - 1 ? size - 1 : (i + 1) * s - 1});
    return r;
}

QString PartFileName(const QString& target, int index) {
    return target + QStringLiteral(".part") + QString::number(index);
}

bool JoinParts(const QString& target, const QList<Plage>& ranges) {
    auto supprimerParts = [&] {
        for (int i = 0; i < ranges.size(); ++i)
            QFile::remove(PartFileName(target, i));
    };
    for (int i = 0; i < ranges.size(); ++i)
        if (QFileInfo(PartFileName(target, i)).size() != ranges[i].taille()) {
            supprimerParts();
            return false;
        }
    QFile out(target);
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (int i = 0; ok && i < ranges.size(); ++i) {
        QFile in(PartFileName(target, i));
        ok = in.open(QIODevice::ReadOnly);
        while (ok && !in.atEnd()) {
            const QByteArray b = in.read(65536);
            ok = out.write(b) == b.size();
        }
    }
    ok = out.flush() && ok;
    out.close();
    supprimerParts();
    if (!ok) QFile::remove(target);
    return ok;
}

} // namespace korvel::shell
