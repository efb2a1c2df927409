#include "platform/zip/ZipCrypto.h"
#include <array>
#include <openssl/rand.h>
#include <stdexcept>

namespace korvel::zip {

namespace {

constexpr std::array<quint32, 256> makeCrcTable() {
    std::array<quint32, 256> t{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

constexpr std::array<quint32, 256> crcTable = makeCrcTable();

inline quint32 crcStep(quint32 crc, quint8 b) {
    return crcTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
}

} // namespace

ZipCrypto::ZipCrypto(QByteArrayView password) {
    for (char c : password)
        update(quint8(c));
}

quint8 ZipCrypto::streamByte() const {
    const quint16 t = quint16(m_k2 | 2);
    return quint8((t * (t ^ 1)) >> 8);
}

void ZipCrypto::update(quint8 plain) {
    m_k0 = crcStep(m_k0, plain);
    m_k1 = (m_k1 + (m_k0 & 0xFF)) * 134775813u + 1;
    m_k2 = crcStep(m_k2, quint8(m_k1 >> 24));
}

void ZipCrypto::encrypt(char* data, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) {
        const quint8 p = quint8(data[i]);
        data[i] = char(p ^ streamByte());
        update(p);
    }
}

void ZipCrypto::decrypt(char* data, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) {
        const quint8 p = quint8(data[i]) ^ streamByte();
        data[i] = char(p);
        update(p);
    }
}

QByteArray ZipCrypto::randomHeader(quint8 checkByte) {
    QByteArray h(12, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(h.data()), 11) != 1)
        throw std::runtime_error("Générateur aléatoire indisponible pour le chiffrement de l'archive.");
    h[11] = char(checkByte);
    return h;
}

} // namespace korvel::zip
