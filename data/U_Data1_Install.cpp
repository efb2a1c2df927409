#include "data/U_Data1.h"
#include "data/U_Data1_Installer.h"
#include "data/U_MainWindowLink.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include <QCoreApplication>
#include <QWidget>

namespace korvel::data {

void TData1::Installer_Korvel() {
    IMainWindowLink* link = mainWindowLink();
    InstallOptions o;
    // Restored archives are never copied before an upgrade.
    if (!C1.databaseName().contains(QLatin1String("_Restor_"))) o.backupFolder = DefaultBackupPath();
    o.selfTest = os::IsSelfTestRun();
    if (m_etat) o.knownCurrent = m_etat->versionCourante;
    bool shown = false;
    QWidget* window = link ? link->mainWidget() : nullptr;
    o.progress = [&](const QString& text) {
        if (!link) return;
        if (!shown) {
            link->ShowSplash(text);
            if (window) window->setEnabled(false);
            shown = true;
        } else {
            link->SetSplashText(text);
        }
    };
    // Paint, but take no input while the schema changes.
    o.pump = [] {
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    o.warning = [this](const QString& message) { showMessage(QString(), message); };
    auto finish = [&] {
        if (shown) {
            if (window) window->setEnabled(true);
            link->HideSplash();
        }
    };
    try {
        // After an upgrade, what the sequence read of the schema is out of date.
        if (!SchemaInstaller::install(C1, o).alreadyCurrent) m_etat.reset();
    } catch (...) {
        m_etat.reset();
        finish();
        throw;
    }
    finish();
}

} // namespace korvel::data
