#include "data/U_Secrets.h"
#include "platform/os/Settings.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace korvel::data {

namespace {

const QString Marque = QStringLiteral("ENC1:");
constexpr int NonceLen = 12, TagLen = 16, KeyLen = 32;

QByteArray cleInstallation() {
    auto s = os::settings();
    const QString nom = QStringLiteral("Installation/Cle_Secrets");
    QByteArray k = QByteArray::fromBase64(s->value(nom).toByteArray());
    if (k.size() == KeyLen) return k;
    k.resize(KeyLen);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(k.data()), KeyLen) != 1)
        throw std::runtime_error("RAND_bytes");
    s->setValue(nom, QString::fromLatin1(k.toBase64()));
    s->sync();
    return k;
}

using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

bool EstChiffre(const QString& stocke) {
    return stocke.startsWith(Marque);
}

QString ChiffrerSecret(const QString& clair) {
    if (clair.isEmpty()) return QString();
    const QByteArray key = cleInstallation();
    const QByteArray in = clair.toUtf8();
    QByteArray nonce(NonceLen, '\0'), out(in.size() + TagLen, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), NonceLen) != 1)
        throw std::runtime_error("RAND_bytes");
    Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0, fin = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* n = reinterpret_cast<const unsigned char*>(nonce.constData());
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, k, n) != 1 ||
        EVP_EncryptUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(in.constData()),
                          int(in.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), o + len, &fin) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagLen, o + len + fin) != 1)
        throw std::runtime_error("AES-GCM");
    out.resize(len + fin + TagLen);
    return Marque + QString::fromLatin1((nonce + out).toBase64());
}

QString DechiffrerSecret(const QString& stocke) {
    if (!EstChiffre(stocke)) return stocke;
    const QByteArray all = QByteArray::fromBase64(stocke.mid(Marque.size()).toLatin1());
    if (all.size() < NonceLen + TagLen) return QString();
    const QByteArray key = cleInstallation();
    const QByteArray nonce = all.left(NonceLen);
    const QByteArray body = all.mid(NonceLen, all.size() - NonceLen - TagLen);
    QByteArray tag = all.right(TagLen);
    QByteArray out(body.size() + 1, '\0');
    Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0, fin = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(body.constData()),
                          int(body.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagLen, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), o + len, &fin) != 1)
        return QString(); // another installation's key, or a damaged value
    out.resize(len + fin);
    return QString::fromUtf8(out);
}

} // namespace korvel::data
