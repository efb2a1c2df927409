#pragma once
// Shared set-up of the shell's screen tests: settings in a folder of their own,
// the screens registered, French to begin with.
#include "platform/ui/Translate.h"
#include "shell/Module.h"
#include "tests/shell/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

namespace korvel::test {

inline void setUpShellTest(const QTemporaryDir& dir) {
    QCoreApplication::setOrganizationName(QStringLiteral("ZOLI_KORVEL_TEST"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    shell::registerModule();
    ui::ChangeLanguage(QStringLiteral("FR"));
}

// Types text as key presses, letters outside ASCII included.
inline void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

} // namespace korvel::test
