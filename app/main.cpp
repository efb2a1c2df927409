#include "accounting/Module.h"
#include "catalogue/Module.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "data/U_Maintenance.h"
#include "documents/Module.h"
#include "partners/Module.h"
#include "platform/os/ProgramVersion.h"
#include "printing/Module.h"
#include "printing/U_Modeles_Impression.h"
#include "selftest/Module.h"
#include "shell/Module.h"
#include "shell/U_Demarrage.h"
#include "shell/U_PRINCIPAL.h"
#include "shell/U_Telechargement.h"

#include "platform/ui/Application.h"

#include <QSettings>

namespace {

void nommerProgramme() {
    QCoreApplication::setOrganizationName(QStringLiteral("ZOLI_KORVEL"));
    QCoreApplication::setApplicationName(QStringLiteral("ZOLI_KORVEL"));
    QCoreApplication::setApplicationVersion(korvel::os::programVersion());
    // One settings file, ZOLI_KORVEL.ini, for every setting of the program.
    QSettings::setDefaultFormat(QSettings::IniFormat);
}

// The windowless maintenance needs no display: a scheduled task runs it at night.
bool maintenanceDemandee(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]).left(13).compare(QLatin1String("/maintenance="),
                                                             Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (maintenanceDemandee(argc, argv)) {
        QCoreApplication core(argc, argv);
        nommerProgramme();
        int code = 0;
        korvel::data::Executer_Maintenance(code);
        return code;
    }
    korvel::ui::Application app(argc, argv);
    nommerProgramme();
    // A new program's check of itself after an update's swap.
    if (app.arguments().contains(QStringLiteral("-verifier_installation")))
        return korvel::shell::VerifierInstallation();
    // Every folder plugs in, in link order.
    korvel::data::registerModule();
    korvel::shell::registerModule();
    korvel::documents::registerModule();
    korvel::catalogue::registerModule();
    korvel::partners::registerModule();
    korvel::printing::registerModule();
    korvel::accounting::registerModule();
    korvel::selftest::registerModule();
    // "Restaurer l'Impression" stores a template's built-in text again.
    korvel::shell::TF_PRINCIPAL::modeleIntegre() = [](const QString& name) -> std::optional<QString> {
        const QString xml = korvel::printing::SeedTemplateXml(name);
        if (xml.isEmpty()) return std::nullopt;
        return xml;
    };
    // Dumps and extractions that a killed backup or restore left behind.
    korvel::data::TData1::Nettoyer_Dossier_Travail();
    if (const auto code = korvel::shell::Demarrer()) return *code;
    // Closing the main window ends the process itself.
    return app.exec();
}
