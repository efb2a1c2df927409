#pragma once
// A screen's picture under <build>/screenshots/, for the French and Arabic captures.
#include <QDir>
#include <QString>
#include <QWidget>

namespace korvel::test {

inline QString screenshot(QWidget* w, const QString& name) {
    const QString root = qEnvironmentVariable("KORVEL_BUILD_DIR", QDir::currentPath());
    QDir().mkpath(root + QStringLiteral("/screenshots"));
    const QString path = root + QStringLiteral("/screenshots/") + name + QStringLiteral(".png");
    w->grab().save(path);
    return path;
}

} // namespace korvel::test
