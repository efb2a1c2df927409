#pragma once
// Writes a widget's picture into <build>/screenshots/ for people to look at.
#include <QDir>
#include <QWidget>

namespace korvel::test {

inline QString saveScreenshot(QWidget* w, const QString& name) {
    const QString root = qEnvironmentVariable("KORVEL_BUILD_DIR", QDir::currentPath());
    QDir().mkpath(root + QStringLiteral("/screenshots"));
    const QString path = root + QStringLiteral("/screenshots/") + name + QStringLiteral(".png");
    w->grab().save(path);
    return path;
}

} // namespace korvel::test
