#pragma once
// Set-up shared by the shell's screen tests: the program's login reaches the test
// cluster, settings and files live in a folder of the test, screens are registered,
// and the boxes that pop up can be answered from a timer.
#include "platform/os/Settings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translate.h"
#include "shell/Module.h"
#include "shell/U_Connecter.h"
#include "shell/U_Demarrage.h"
#include "shell/U_PRINCIPAL.h"
#include "tests/shell/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "tests/support/SchemaTemplate.h"

namespace korvel::test {

// With `toCluster` the program's own login reaches the test cluster.
inline void setUpShellScreens(const QTemporaryDir& dir, bool toCluster = false) {
    if (toCluster) {
        const db::ConnectionParams p = clusterParams();
        qputenv("KORVEL_DB_USER", p.user.toUtf8());
        qputenv("KORVEL_DB_PASSWORD", p.password.toUtf8());
        qputenv("KORVEL_DB_PORT", QByteArray::number(p.port));
        qputenv("KORVEL_DB_SSLMODE", "disable");
    }
    QCoreApplication::setOrganizationName(QStringLiteral("ZOLI_KORVEL_TEST"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.1.8.0"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    shell::TF_Connecter::configFileOverride() = dir.filePath(QStringLiteral("ZOLI_DOC/Connection.xml"));
    shell::TF_PRINCIPAL::panelStateFileOverride() = dir.filePath(QStringLiteral("ZOLI_DOC/G_1.ini"));
    shell::registerModule();
    ui::ChangeLanguage(QStringLiteral("FR"));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    QApplication::setFont(f);
}

// Runs `answer` on the first modal window that shows up after this call.
inline void whenModal(std::function<void(QWidget*)> answer) {
    auto* t = new QTimer(qApp);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, answer] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        t->stop();
        t->deleteLater();
        answer(w);
    });
    t->start();
}

} // namespace korvel::test
