#pragma once
// Small helpers shared by the ZIP tests: files, byte patches and little-endian reads.
#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QtTest>

namespace ztest {

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

inline void writeAll(const QString& path, const QByteArray& b) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
    f.write(b);
}

inline quint16 u16(const QByteArray& b, int at) {
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}
inline quint32 u32(const QByteArray& b, int at) {
    return quint32(u16(b, at)) | (quint32(u16(b, at + 2)) << 16);
}
inline void put16(QByteArray& b, int at, quint16 v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
inline void put32(QByteArray& b, int at, quint32 v) {
    put16(b, at, quint16(v & 0xFFFF));
    put16(b, at + 2, quint16(v >> 16));
}

inline QByteArray randomBytes(qsizetype n, quint32 seed) {
    QRandomGenerator g(seed);
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(g.generate() & 0xFF);
    return b;
}

// Text that compresses well but is not trivial.
inline QByteArray textBytes(qsizetype n) {
    QByteArray b;
    b.reserve(n);
    int i = 0;
    while (b.size() < n) {
        b.append(QByteArray("ligne ") + QByteArray::number(i) + " article REF-" +
                 QByteArray::number(i * 7 % 1000) + "\n");
        ++i;
    }
    b.truncate(n);
    return b;
}

} // namespace ztest
