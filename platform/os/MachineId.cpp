#include "platform/os/MachineId.h"
#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkInterface>

namespace korvel::os {

namespace {

QString hexOf(const QString& hw) {
    QString h = hw;
    h.remove(QLatin1Char(':'));
    h.remove(QLatin1Char('-'));
    return h.toUpper();
}

bool usableAddress(const QString& hex) {
    return hex.size() == 12 && hex != QLatin1String("000000000000");
}

// Bridges, tunnels, container and VM adapters change with the software installed:
// only an adapter backed by a device keys the workstation.
bool isPhysical(const QNetworkInterface& i) {
    return QFileInfo::exists(QStringLiteral("/sys/class/net/%1/device").arg(i.name()));
}

} // namespace

QString computerName() {
    return QHostInfo::localHostName();
}

QString firstAdapterMacAddress() {
    const auto all = QNetworkInterface::allInterfaces();
    for (int pass = 0; pass < 2; ++pass) {
        for (const QNetworkInterface& i : all) {
            if (i.flags().testFlag(QNetworkInterface::IsLoopBack)) continue;
            if (i.type() == QNetworkInterface::Loopback || i.type() == QNetworkInterface::Virtual) continue;
            if (pass == 0 && !isPhysical(i)) continue;
            const QString hex = hexOf(i.hardwareAddress());
            if (usableAddress(hex)) return hex;
        }
    }
    return computerName().left(15);
}

} // namespace korvel::os
