#pragma once
// The update engine: the newest version among the updates folder, the server PC's
// update folder and the maker's update server; the plan; the signed manifest that
// every release carries (each file's size and SHA-256, the version, an expiry date,
// an Ed25519 signature checked against the installation's public key); and the
// install: staged ".new" copies checked again, the ".bak" swap, the new program's
// check of itself, and the ".bak" put back when that check fails.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace korvel::shell {

enum class TUpdateSource { usNone, usUpdatesFolder, usServerFolder, usWebsite };

struct TUpdatePlan {
    TUpdateSource Source = TUpdateSource::usNone;
    QString AppName, ApplicationVersion, UpdatesVersion, ServerVersion, SiteVersion, SiteDate, ApplyVersion,
        DownloadURL, DownloadSavePath, InstallSource, InstallDest, RemoteCopyPath;
};

// Where the engine looks. The defaults come from the settings (MiseAJour/...) and
// the running program; tests give their own.
struct LieuxMiseAJour {
    QString Executable;      // the installed program file
    QString DossierUpdates;  // "Updates" beside the executable
    QString DossierServeur;  // the server PC's update folder: a path, or "http(s)://host[:port]/path"
    QString Site;            // the maker's update server, "http(s)://host[:port]", empty when none
    QByteArray CleePublique; // raw Ed25519 key that signs the releases
};
LieuxMiseAJour LieuxParDefaut();
// The built-in public key of the maker's releases (MiseAJour/Cle_Publique overrides it).
QByteArray CleePubliqueIntegree();

inline const QString NomProduit = QStringLiteral("ZOLI_KORVEL");
QString NomManifeste(); // "ZOLI_KORVEL.manifest"
QString NomSignature(); // "ZOLI_KORVEL.manifest.sig"

// --- Versions and the version file.
QString GetFileVersionText(const QString& FileName);
int CompareVersions(const QString& a, const QString& b);
// The entry of `AppName` in the version file's text: name, date, version, extra;
// false when absent (fewer than four fields).
bool ParseVersionEntry(const QString& text, const QString& AppName, QString& Name, QString& SiteDate,
                       QString& SiteVersion, QString& Extra);
// The site's version file ("/LOGICIEL/Version.txt"), read by `lireTexte` (empty on failure).
using LecteurTexte = std::function<QByteArray(const QString& url)>;
bool ComputeVersions(const LieuxMiseAJour& l, const LecteurTexte& lireTexte, TUpdatePlan& p);
void BuildUpdatePlan(const LieuxMiseAJour& l, const LecteurTexte& lireTexte, TUpdatePlan& Plan);

// --- Helpers of the download.
struct UrlParts {
    QString Host, Path;
    bool UseSSL = false;
    int Port = 80;
};
UrlParts SplitUrl(const QString& URL);
QString UrlFileName(const QString& URL);
int PartCountFor(qint64 Size);
QString SizeText(qint64 Bytes);
struct Plage {
    qint64 From, To; // inclusive
    qint64 taille() const { return To - From + 1; }
};
QList<Plage> PartRanges(qint64 size, int parts);
QString PartFileName(const QString& target, int index); // target + ".part" + index
// Joins the part files into `target`, each of the length of its range; false (the
// target removed) when one is missing or of another length. The part files are removed.
bool JoinParts(const QString& target, const QList<Plage>& ranges);

// A text of the update window (its refusals, its status), in the interface language.
QString TexteMiseAJour(const char* cle, const char* francais);

// --- The signed manifest.
struct FichierManifeste {
    QString Nom; // a plain file name, beside the executable
    qint64 Taille = 0;
    QString Sha256;
};
struct Manifeste {
    QString Produit, Version;
    QDateTime Expire;
    QList<FichierManifeste> Fichiers;
};
// Parses the manifest's text; false with `erreur` when it is malformed.
bool LireManifeste(const QByteArray& texte, Manifeste& m, QString& erreur);
// The manifest of a release folder, its signature, version and expiry checked: empty
// on success, else the reason. `installee` is the running version.
QString VerifierManifeste(const QString& dossier, const QByteArray& cle, const QString& installee,
                          const QDateTime& maintenant, Manifeste& m);
// Each file of the manifest in `dossier` has its size and digest: empty, else the reason.
QString VerifierFichiers(const QString& dossier, const Manifeste& m);

// --- Installing.
struct ResultatInstallation {
    bool Installe = false; // the new program is in place and checked itself
    QString Message;       // what the user is told
};
// The new program checks itself: it must answer "-verifier_installation" with
// "KORVEL_INSTALLATION_OK <version>" and exit 0 within `delaiMs`.
bool VerifierNouveauProgramme(const QString& programme, const QString& version, int delaiMs = 30000);
// Verifies the release in `source` (manifest, signature, version, expiry, sizes and
// digests), copies each file beside `dest` as ".new" and checks the copy, copies the
// release into `secondDest` (a folder) when given, swaps (".bak" kept) and lets the
// new program check itself; when it cannot, the ".bak" files are put back. A refused
// release leaves the installed program as it was; `supprimerRefus` removes the
// refused files of `source` (a downloaded copy). `avancement` gets copied bytes.
ResultatInstallation InstallUpdate(const QString& source, const QString& dest, const QString& secondDest,
                                   const QByteArray& cle, bool supprimerRefus,
                                   const std::function<void(qint64 fait, qint64 total)>& avancement = {});
// The program's ".bak" left by an earlier swap (the next check removes it).
void SupprimerBak(const QString& dest);

// "-verifier_installation": what the new program answers; returns the exit code.
int VerifierInstallation();

} // namespace korvel::shell
