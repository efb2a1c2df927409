// The release's signed manifest, and the install that cannot leave a shop without a
// working program: checked copies, the swap, the new program's own check, the way back.
#include "platform/os/ProgramVersion.h"
#include "platform/os/Signature.h"
#include "platform/ui/Translate.h"
#include "shell/U_Telechargement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace korvel::shell {

namespace {

QString texteInstallation(const char* cle, const char* francais, const QString& valeur) {
    return TexteMiseAJour(cle, francais).arg(valeur);
}

bool nomDeFichierSimple(const QString& n) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]{0,127}$"));
    return re.match(n).hasMatch() && !n.contains(QStringLiteral(".."));
}

QString cote(const QString& dest, const QString& nom) {
    return QDir(QFileInfo(dest).absolutePath()).filePath(nom);
}

// Copies in blocks; false (the copy removed) on any error.
bool copierFichier(const QString& de, const QString& vers, qint64& fait, qint64 total,
                   const std::function<void(qint64, qint64)>& avancement) {
    QFile in(de), out(vers);
    QDir().mkpath(QFileInfo(vers).absolutePath());
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    bool ok = true;
    while (ok && !in.atEnd()) {
        const QByteArray b = in.read(65536);
        ok = in.error() == QFileDevice::NoError && out.write(b) == b.size();
        fait += b.size();
        if (avancement) avancement(fait, total);
    }
    ok = out.flush() && ok;
    out.close();
    if (ok) out.setPermissions(in.permissions());
    if (!ok) QFile::remove(vers);
    return ok;
}

void supprimerRelease(const QString& dossier, const Manifeste& m) {
    for (const FichierManifeste& f : m.Fichiers)
        QFile::remove(QDir(dossier).filePath(f.Nom));
    QFile::remove(QDir(dossier).filePath(NomProduit));
    QFile::remove(QDir(dossier).filePath(NomManifeste()));
    QFile::remove(QDir(dossier).filePath(NomSignature()));
}

ResultatInstallation refus(const QString& message) {
    return {false, message};
}

// The files swapped in put back from their ".bak"; one that had none is removed.
void remettreAnciens(const QStringList& echanges) {
    for (const QString& e : echanges) {
        const QString bak = e + QStringLiteral(".bak");
        if (QFileInfo::exists(bak))
            ::rename(QFile::encodeName(bak).constData(), QFile::encodeName(e).constData());
        else
            QFile::remove(e);
    }
}

} // namespace

QString TexteMiseAJour(const char* cle, const char* francais) {
    return ui::Texte(QStringLiteral("TF_Telecharger_Mise_a_Jour"), QLatin1String(cle),
                     QString::fromUtf8(francais));
}

bool LireManifeste(const QByteArray& texte, Manifeste& m, QString& erreur) {
    m = Manifeste();
    const QStringList lignes = QString::fromUtf8(texte).split(QLatin1Char('\n'));
    if (lignes.isEmpty() || lignes[0].trimmed() != NomProduit + QStringLiteral(" manifeste 1")) {
        erreur = TexteMiseAJour("Msg_Manifeste_Illisible", "Manifeste illisible");
        return false;
    }
    m.Produit = NomProduit;
    for (int i = 1; i < lignes.size(); ++i) {
        const QStringList f = lignes[i].trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.isEmpty()) continue;
        if (f[0] == QLatin1String("version") && f.size() == 2) {
            m.Version = f[1];
        } else if (f[0] == QLatin1String("expire") && f.size() == 2) {
            m.Expire = QDateTime::fromString(f[1], Qt::ISODate);
        } else if (f[0] == QLatin1String("fichier") && f.size() == 4 && nomDeFichierSimple(f[1]) &&
                   f[3].size() == 64) {
            bool ok = false;
            const qint64 taille = f[2].toLongLong(&ok);
            if (!ok || taille < 0) {
                erreur = TexteMiseAJour("Msg_Manifeste_Ligne", "Manifeste illisible : ligne %1").arg(i + 1);
                return false;
            }
            m.Fichiers.append({f[1], taille, f[3].toLower()});
        } else {
            erreur = TexteMiseAJour("Msg_Manifeste_Ligne", "Manifeste illisible : ligne %1").arg(i + 1);
            return false;
        }
    }
    const bool avecProgramme = std::any_of(m.Fichiers.cbegin(), m.Fichiers.cend(),
                                           [](const FichierManifeste& f) { return f.Nom == NomProduit; });
    if (m.Version.isEmpty() || !m.Expire.isValid() || !avecProgramme) {
        erreur = TexteMiseAJour("Msg_Manifeste_Incomplet", "Manifeste incomplet");
        return false;
    }
    return true;
}

QString VerifierManifeste(const QString& dossier, const QByteArray& cle, const QString& installee,
                          const QDateTime& maintenant, Manifeste& m) {
    QFile fm(QDir(dossier).filePath(NomManifeste())), fs(QDir(dossier).filePath(NomSignature()));
    if (!fm.open(QIODevice::ReadOnly) || !fs.open(QIODevice::ReadOnly))
        return TexteMiseAJour("Msg_Manifeste_Absent", "Mise à jour refusée : le manifeste signé est absent.");
    const QByteArray texte = fm.readAll();
    const QByteArray signature = QByteArray::fromBase64(fs.readAll().trimmed());
    if (!os::verifyEd25519(cle, texte, signature))
        return TexteMiseAJour("Msg_Refus_Signature", "Mise à jour refusée : la signature ne correspond pas.");
    QString erreur;
    if (!LireManifeste(texte, m, erreur))
        return TexteMiseAJour("Msg_Refus_Manifeste", "Mise à jour refusée : %1.").arg(erreur);
    if (CompareVersions(m.Version, installee) <= 0)
        return TexteMiseAJour("Msg_Refus_Version", "Mise à jour refusée : la version %1 n'est pas plus "
                                                   "récente que la version installée %2.")
            .arg(m.Version, installee);
    if (maintenant > m.Expire)
        return TexteMiseAJour("Msg_Refus_Expire", "Mise à jour refusée : le manifeste a expiré le %1.")
            .arg(m.Expire.toString(QStringLiteral("dd/MM/yyyy")));
    return {};
}

QString VerifierFichiers(const QString& dossier, const Manifeste& m) {
    for (const FichierManifeste& f : m.Fichiers) {
        const QString chemin = QDir(dossier).filePath(f.Nom);
        if (QFileInfo(chemin).size() != f.Taille || !QFileInfo::exists(chemin))
            return TexteMiseAJour("Msg_Refus_Taille",
                                  "Mise à jour refusée : la taille de %1 ne correspond pas.")
                .arg(f.Nom);
        if (os::sha256OfFile(chemin) != f.Sha256)
            return TexteMiseAJour("Msg_Refus_Empreinte",
                                  "Mise à jour refusée : l'empreinte de %1 ne correspond pas.")
                .arg(f.Nom);
    }
    const FichierManifeste* exe = nullptr;
    for (const FichierManifeste& f : m.Fichiers)
        if (f.Nom == NomProduit) exe = &f;
    if (exe && GetFileVersionText(QDir(dossier).filePath(exe->Nom)) != m.Version)
        return TexteMiseAJour("Msg_Refus_Version_Programme",
                              "Mise à jour refusée : le programme ne porte pas la version %1.")
            .arg(m.Version);
    return {};
}

bool VerifierNouveauProgramme(const QString& programme, const QString& version, int delaiMs) {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(programme, {QStringLiteral("-verifier_installation")});
    if (!p.waitForStarted(delaiMs)) return false;
    if (!p.waitForFinished(delaiMs)) {
        p.kill();
        p.waitForFinished(2000);
        return false;
    }
    const QString sortie = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
           sortie.contains(QStringLiteral("KORVEL_INSTALLATION_OK ") + version);
}

void SupprimerBak(const QString& dest) {
    if (QFileInfo::exists(dest)) QFile::remove(dest + QStringLiteral(".bak"));
}

ResultatInstallation InstallUpdate(const QString& source, const QString& dest, const QString& secondDest,
                                   const QByteArray& cle, bool supprimerRefus,
                                   const std::function<void(qint64, qint64)>& avancement) {
    Manifeste m;
    const QString installee = GetFileVersionText(dest);
    QString erreur = VerifierManifeste(source, cle, installee, QDateTime::currentDateTimeUtc(), m);
    if (erreur.isEmpty()) erreur = VerifierFichiers(source, m);
    if (!erreur.isEmpty()) {
        if (supprimerRefus) supprimerRelease(source, m);
        return refus(erreur);
    }
    // 1. Staged copies beside the program, each checked again after the copy.
    qint64 total = 0, fait = 0;
    for (const FichierManifeste& f : m.Fichiers)
        total += f.Taille * (secondDest.isEmpty() ? 1 : 2);
    auto retirerNew = [&] {
        for (const FichierManifeste& f : m.Fichiers)
            QFile::remove(cote(dest, f.Nom) + QStringLiteral(".new"));
    };
    for (const FichierManifeste& f : m.Fichiers) {
        const QString nouveau = cote(dest, f.Nom) + QStringLiteral(".new");
        if (!copierFichier(QDir(source).filePath(f.Nom), nouveau, fait, total, avancement) ||
            os::sha256OfFile(nouveau) != f.Sha256) {
            retirerNew();
            return refus(texteInstallation("Msg_Copie_Echouee",
                                           "Mise à jour non installée : la copie de %1 a échoué.", f.Nom));
        }
        // A download carries no modes: the new file takes those of the file it replaces.
        const QString cible = cote(dest, f.Nom);
        QFile::Permissions modes = QFileInfo::exists(cible)
                                       ? QFile::permissions(cible)
                                       : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        if (f.Nom == NomProduit) modes |= QFile::ExeOwner | QFile::ExeUser;
        QFile::setPermissions(nouveau, modes);
    }
    // 2. The swap: the installed file keeps a ".bak" link; rename() replaces it atomically,
    // so the program file is never missing.
    QStringList echanges;
    for (const FichierManifeste& f : m.Fichiers) {
        const QString cible = cote(dest, f.Nom), bak = cible + QStringLiteral(".bak");
        QFile::remove(bak);
        if (QFileInfo::exists(cible) &&
            ::link(QFile::encodeName(cible).constData(), QFile::encodeName(bak).constData()) != 0 &&
            !QFile::copy(cible, bak)) {
            for (const QString& e : echanges)
                ::rename(QFile::encodeName(e + QStringLiteral(".bak")).constData(),
                         QFile::encodeName(e).constData());
            retirerNew();
            return refus(texteInstallation("Msg_Sauvegarde_Impossible",
                                           "Mise à jour non installée : %1 ne peut pas être sauvegardé.",
                                           f.Nom));
        }
        ::rename(QFile::encodeName(cible + QStringLiteral(".new")).constData(),
                 QFile::encodeName(cible).constData());
        echanges << cible;
    }
    // 3. The new program checks itself; when it cannot start, the old one is put back.
    if (!VerifierNouveauProgramme(dest, m.Version)) {
        remettreAnciens(echanges);
        return refus(texteInstallation("Msg_Ne_Demarre_Pas",
                                       "La version %1 ne démarre pas sur ce poste : l'ancienne version est "
                                       "remise en place.",
                                       m.Version));
    }
    // 4. The release for the other workstations (the updates folder the server PC shares),
    // once it has shown that it starts.
    if (!secondDest.isEmpty()) {
        for (const QString& n : {NomManifeste(), NomSignature()}) {
            qint64 petit = 0;
            copierFichier(QDir(source).filePath(n), QDir(secondDest).filePath(n), petit, 0, {});
        }
        for (const FichierManifeste& f : m.Fichiers)
            copierFichier(QDir(source).filePath(f.Nom), QDir(secondDest).filePath(f.Nom), fait, total,
                          avancement);
    }
    return {true, TexteMiseAJour("Msg_Installee", "Version %1 installée.").arg(m.Version)};
}

int VerifierInstallation() {
    // What a program needs to start: its resources and its version.
    if (ui::LanguageIni()
            .value(QStringLiteral("TF_A_propos"), QStringLiteral("Caption"), QString())
            .isEmpty())
        return 1;
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly)) return 1;
    out.write("KORVEL_INSTALLATION_OK " + os::programVersion().toUtf8() + "\n");
    out.flush();
    return 0;
}

} // namespace korvel::shell
