#pragma once
// Detached Ed25519 signatures (OpenSSL) and SHA-256 digests of files: a downloaded
// program runs only after its signed manifest and its digest check.
#include <QByteArray>
#include <QString>

namespace korvel::os {

// True when `signature` (64 bytes) is the Ed25519 signature of `message` under the raw
// 32-byte public key. Any malformed input is simply false.
bool verifyEd25519(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);

// The lower-case hexadecimal SHA-256 of a file, empty when it cannot be read.
QString sha256OfFile(const QString& path);

} // namespace korvel::os
