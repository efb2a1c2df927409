#include "platform/os/ProgramVersion.h"

#include <QFile>
#include <QStringList>

#ifndef KORVEL_PRODUCT_VERSION
#define KORVEL_PRODUCT_VERSION "1.1.8.0"
#endif

namespace korvel::os {

namespace {

// Read in the executable's bytes by fileVersionText: the key, the version, ";".
extern const char kMarqueVersion[];
[[gnu::used]] const char kMarqueVersion[] = "KORVEL_PRODUCT_VERSION=" KORVEL_PRODUCT_VERSION ";";

QByteArray cleMarque() {
    // Built at run time, so that the only key followed by a version in the file is the marker.
    return QByteArray("KORVEL_PRODUCT") + QByteArray("_VERSION=");
}

bool versionValide(const QByteArray& v) {
    const QList<QByteArray> parts = v.split('.');
    if (parts.size() != 4) return false;
    for (const QByteArray& p : parts) {
        bool ok = false;
        if (p.isEmpty() || p.size() > 5 || (p.toUInt(&ok), !ok)) return false;
    }
    return true;
}

} // namespace

QString programVersion() {
    const QByteArray m(kMarqueVersion);
    return QString::fromLatin1(m.mid(cleMarque().size(), m.size() - cleMarque().size() - 1));
}

QString fileVersionText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray key = cleMarque();
    constexpr qint64 bloc = 1 << 20;
    QByteArray reste;
    while (!f.atEnd()) {
        const QByteArray data = reste + f.read(bloc);
        for (qsizetype i = data.indexOf(key); i >= 0; i = data.indexOf(key, i + 1)) {
            const qsizetype debut = i + key.size();
            const qsizetype fin = data.indexOf(';', debut);
            if (fin < 0 && !f.atEnd()) break; // read on
            const QByteArray v = data.mid(debut, fin < 0 ? -1 : fin - debut);
            if (fin >= 0 && versionValide(v)) {
                const QList<QByteArray> p = v.split('.');
                return QStringLiteral("%1.%2.%3.%4")
                    .arg(p[0].toUInt())
                    .arg(p[1].toUInt())
                    .arg(p[2].toUInt())
                    .arg(p[3].toUInt());
            }
        }
        reste = data.right(key.size() + 24);
    }
    return {};
}

int compareVersions(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return a.isEmpty() == b.isEmpty() ? 0 : (a.isEmpty() ? -1 : 1);
    const QStringList pa = a.split(QLatin1Char('.')), pb = b.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        const qint64 x = i < pa.size() ? pa[i].trimmed().toLongLong() : 0;
        const qint64 y = i < pb.size() ? pb[i].trimmed().toLongLong() : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace korvel::os
