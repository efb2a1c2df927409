#pragma once
// The traditional PKWARE encryption (ZipCrypto): three 32-bit keys driven by the
// CRC-32 table. Weak by today's standards; kept because every archive written so
// far uses it and standard tools read it.
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace korvel::zip {

class ZipCrypto {
public:
    // Keys initialised with the password's bytes (UTF-8 for text passwords).
    explicit ZipCrypto(QByteArrayView password);

    void encrypt(char* data, qsizetype n);
    void decrypt(char* data, qsizetype n);

    // The 12-byte header that starts an encrypted entry: 11 bytes from the system's
    // cryptographic generator and the check byte, not yet encrypted.
    static QByteArray randomHeader(quint8 checkByte);

private:
    quint8 streamByte() const;
    void update(quint8 plain);
    quint32 m_k0 = 0x12345678u, m_k1 = 0x23456789u, m_k2 = 0x34567890u;
};

} // namespace korvel::zip
