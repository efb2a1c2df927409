#pragma once
// Releases for the update tests: a key pair of the test's own, small programs that
// carry a version and answer the install check (or not), and release folders with
// their signed manifest and the server's version file.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <QString>
#include <memory>
#include <openssl/evp.h>

namespace korvel::test {

class CleSignature {
public:
    CleSignature() {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
        EVP_PKEY* k = nullptr;
        if (ctx && EVP_PKEY_keygen_init(ctx.get()) == 1) EVP_PKEY_keygen(ctx.get(), &k);
        m_key.reset(k);
    }
    QByteArray publique() const {
        QByteArray raw(32, '\0');
        size_t n = 32;
        EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char*>(raw.data()), &n);
        return raw;
    }
    QByteArray signer(const QByteArray& message) const {
        QByteArray sig(64, '\0');
        size_t n = 64;
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, m_key.get());
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &n,
                       reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
        return sig;
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key{nullptr, &EVP_PKEY_free};
};

// A program of `version`: it answers "-verifier_installation" when `demarre`, else it
// exits at once with 1; padded to `taille` bytes after its last line.
inline QByteArray programmeTest(const QString& version, bool demarre = true, qint64 taille = 0) {
    QByteArray s = "#!/bin/sh\n# KORVEL_PRODUCT_VERSION=" + version.toLatin1() + ";\n";
    if (demarre)
        s += "if [ \"$1\" = \"-verifier_installation\" ]; then echo \"KORVEL_INSTALLATION_OK " +
             version.toLatin1() + "\"; exit 0; fi\necho \"$0 $*\" >> \"$0.lance\"\nexit 0\n";
    else
        s += "exit 1\n";
    QByteArray bourrage;
    while (s.size() + bourrage.size() < taille) {
        quint32 v = QRandomGenerator::global()->generate();
        bourrage.append(reinterpret_cast<const char*>(&v), 4);
    }
    return s + bourrage.left(std::max<qint64>(0, taille - s.size()));
}

inline bool ecrireFichier(const QString& path, const QByteArray& data, bool executable = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) return false;
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}

inline QByteArray lireFichier(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Other program files of a release, beside the program (name, content).
using AutresFichiers = QList<QPair<QString, QByteArray>>;

inline QByteArray manifesteTest(const QString& version, const QDateTime& expire, const QByteArray& programme,
                                const AutresFichiers& autres = {}) {
    QByteArray m = "ZOLI_KORVEL manifeste 1\nversion " + version.toLatin1() + "\nexpire " +
                   expire.toUTC().toString(Qt::ISODate).toLatin1() + "\n";
    for (const auto& [nom, contenu] : autres)
        m += "fichier " + nom.toLatin1() + " " + QByteArray::number(contenu.size()) + " " +
             QCryptographicHash::hash(contenu, QCryptographicHash::Sha256).toHex() + "\n";
    return m + "fichier ZOLI_KORVEL " + QByteArray::number(programme.size()) + " " +
           QCryptographicHash::hash(programme, QCryptographicHash::Sha256).toHex() + "\n";
}

// A release folder: the program, its other files, its manifest and the manifest's
// signature (base64).
inline void ecrireRelease(const QString& dossier, const QByteArray& programme, const QByteArray& manifeste,
                          const QByteArray& signature, const AutresFichiers& autres = {}) {
    ecrireFichier(QDir(dossier).filePath("ZOLI_KORVEL"), programme, true);
    for (const auto& [nom, contenu] : autres)
        ecrireFichier(QDir(dossier).filePath(nom), contenu, true);
    ecrireFichier(QDir(dossier).filePath("ZOLI_KORVEL.manifest"), manifeste);
    ecrireFichier(QDir(dossier).filePath("ZOLI_KORVEL.manifest.sig"), signature.toBase64() + "\n");
}

} // namespace korvel::test
