#include "printing/U_T_EXEL.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "shell/U_Connecter.h"
#include "shell/U_Demarrage.h"

#include "platform/ui/Application.h"

#include <QSettings>

int main(int argc, char** argv) {
    korvel::ui::Application app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ZOLI_KORVEL"));
    QCoreApplication::setApplicationName(QStringLiteral("ZOLI_KORVEL"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.1.8.0"));
    // One settings file, ZOLI_KORVEL.ini, for every setting of the program.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    korvel::printing::registerExportForms();
    korvel::selftest::BrancherAutotest(korvel::shell::Crochets(),
                                       [] { return static_cast<QDialog*>(korvel::shell::F_Connecter); });
    if (const auto code = korvel::shell::Demarrer()) return *code;
    // Closing the main window ends the process itself.
    return app.exec();
}
