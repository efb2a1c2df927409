#include "shell/U_Demarrage.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ZOLI_KORVEL"));
    QCoreApplication::setApplicationName(QStringLiteral("ZOLI_KORVEL"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.1.8.0"));
    if (const auto code = korvel::shell::Demarrer()) return *code;
    // Closing the main window ends the process itself.
    return app.exec();
}
