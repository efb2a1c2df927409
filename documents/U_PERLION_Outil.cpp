#include "documents/U_PERLION_Outil.h"
#include "documents/U_PERLION_Regles.h"
#include "platform/net/Http.h"
#include "platform/os/Paths.h"
#include "platform/os/Signature.h"
#include "shell/U_Telechargement.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace korvel::documents {

TOutilPerlion OutilParDefaut() {
    TOutilPerlion o;
    o.chemin = QDir(DossierPerlion()).filePath(QStringLiteral("Perlion.exe"));
    o.clePublique = shell::LieuxParDefaut().CleePublique;
    return o;
}

QString SiteOutilParDefaut() {
    return shell::LieuxParDefaut().Site;
}

QString DossierPerlion() {
    return QDir(os::dataRoot()).filePath(QStringLiteral("PERLION"));
}

QString DossierSorties() {
    return QDir(os::dataRoot()).filePath(QStringLiteral("ZOLI_DOC/Perlion"));
}

QString FichierApprentissage() {
    return QDir(DossierPerlion()).filePath(QStringLiteral("learned_headers.json"));
}

QString NomSignatureOutil(const QString& outil) {
    return outil + QStringLiteral(".sig");
}

QString NouvelleBaseSortie() {
    return QDir(DossierSorties())
        .filePath(QStringLiteral("Perlion_") +
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmsszzz")) +
                  QStringLiteral(".csv"));
}

QString VerifierSignatureOutil(const QString& outil, const QByteArray& cle) {
    QFile f(outil), s(NomSignatureOutil(outil));
    if (!f.open(QIODevice::ReadOnly) || !s.open(QIODevice::ReadOnly))
        return QStringLiteral("L'outil d'analyse n'a pas été lancé : sa signature est absente.");
    const QByteArray signature = QByteArray::fromBase64(s.readAll().trimmed());
    if (!os::verifyEd25519(cle, f.readAll(), signature))
        return QStringLiteral("L'outil d'analyse n'a pas été lancé : sa signature ne correspond pas.");
    return {};
}

TLancementOutil LancerOutil(const TOutilPerlion& outil, const QString& fichier, const QString& base,
                            const QString& overrides, bool lots) {
    TLancementOutil r;
    if (!QFileInfo::exists(outil.chemin)) {
        r.erreur =
            QStringLiteral("Outil d'import introuvable :\r\n") + outil.chemin +
            QStringLiteral("\r\nVerifiez que le dossier PERLION a bien ete deploye a cote de l'executable.");
        return r;
    }
    // A tool whose signature fails never starts.
    r.erreur = VerifierSignatureOutil(outil.chemin, outil.clePublique);
    if (!r.erreur.isEmpty()) return r;
    QDir().mkpath(QFileInfo(base).absolutePath());
    const QString verdict = base + QStringLiteral(".result.json");
    QFile::remove(verdict);
    QProcess p;
    p.setProgram(outil.chemin);
    p.setArguments(ArgumentsOutil(fichier, base, overrides, lots));
    p.setWorkingDirectory(QFileInfo(outil.chemin).absolutePath());
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop boucle;
    QTimer limite;
    limite.setSingleShot(true);
    bool depasse = false;
    QObject::connect(&limite, &QTimer::timeout, &boucle, [&] {
        depasse = true;
        boucle.quit();
    });
    QObject::connect(&p, &QProcess::finished, &boucle, &QEventLoop::quit);
    p.start();
    if (!p.waitForStarted(10000)) {
        r.erreur =
            QStringLiteral("Impossible de lancer l'outil d'import (code erreur %1).").arg(int(p.error()));
        return r;
    }
    limite.start(outil.delaiMs);
    if (p.state() != QProcess::NotRunning) boucle.exec(QEventLoop::ExcludeUserInputEvents);
    if (depasse && p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        QFile::remove(verdict);
        r.erreur = QStringLiteral("L'analyse a dépasse le délai autorise.");
        return r;
    }
    QFile v(verdict);
    if (!v.open(QIODevice::ReadOnly)) {
        r.erreur =
            QStringLiteral("L'outil d'import ne renvoie aucun résultat (code sortie %1).").arg(p.exitCode());
        return r;
    }
    r.resultat = QString::fromUtf8(v.readAll());
    v.close();
    v.remove();
    r.ok = true;
    return r;
}

QString TelechargerVers(const QString& url, const QString& dest, const ProgresOutil& progres,
                        const std::atomic<bool>* annuler, int connectMs, int lectureMs,
                        const QString& caFile) {
    net::HttpRequest q;
    q.caFile = caFile;
    q.url = url;
    q.outFile = dest;
    q.connectTimeoutMs = connectMs;
    q.readTimeoutMs = lectureMs;
    net::HttpReply reponse(q);
    QEventLoop boucle;
    QString erreur;
    bool annule = false;
    QObject::connect(&reponse, &net::HttpReply::progress, &boucle, [&](qint64 recu, qint64 total) {
        if (annuler && annuler->load()) {
            annule = true;
            reponse.cancel();
        }
        if (progres) progres(recu, total);
    });
    QObject::connect(&reponse, &net::HttpReply::finished, &boucle, &QEventLoop::quit);
    QObject::connect(&reponse, &net::HttpReply::failed, &boucle, [&](int kind, const QString& m, int) {
        erreur = kind == net::NetError::Annule ? QStringLiteral("annule") : m;
        boucle.quit();
    });
    reponse.start();
    boucle.exec();
    if (annule) return QStringLiteral("annule");
    return erreur;
}

} // namespace korvel::documents
