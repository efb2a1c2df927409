#pragma once
// Program entry: the executable-name check, maintenance and self-test routing, the
// process formats, the first-install steps in the data root, the language, the data
// module, the main window and the login, then the modules made after the login.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace korvel::shell {

// The process-wide number and date formats.
struct FormatsProcessus {
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(' ');
    QString CurrencyString = QStringLiteral(" ");
    QChar DateSeparator = QLatin1Char('/');
    QString ShortDateFormat = QStringLiteral("dd/MM/yyyy");
};
const FormatsProcessus& Formats();

inline const QString NomExecutable = QStringLiteral("ZOLI_KORVEL");

// What later modules plug into the start-up. Empty entries are skipped.
struct CrochetsDemarrage {
    // The windowless maintenance: an exit code when "/maintenance=" was given and ran.
    std::function<std::optional<int>()> maintenance;
    // The self-test's own formats, its set-up, its automatic login (1500 ms before
    // the login window's answer is needed) and its run (500 ms after the login).
    std::function<void()> selfTestFormats;
    std::function<void()> selfTestSetUp;
    std::function<void()> selfTestAutoLogin;
    std::function<void()> selfTestRun;
    // Modules and side windows created after the login, in order (notification
    // module included); the update window outside self-test mode.
    std::function<void()> apresLogin;
    std::function<void()> fenetreMiseAJour;
    // Ends the process (tests replace it); default: Data1->Killer_PID or exit.
    std::function<void(int)> quitter;
    // The running executable's file name (tests replace it).
    QString executable;
};
CrochetsDemarrage& Crochets();

// Steps up to the login, then the login; returns the exit code when the process
// must end before the message loop, nothing when the message loop is to run.
std::optional<int> Demarrer();

// The first-install steps and the clean-up of left-over files, in the data root only.
void InstallerDossiers(const QString& root);
inline const QStringList& FichiersResiduels() {
    static const QStringList l = {QStringLiteral("AccessDatabaseEngine_32_accdb_Silent.bat"),
                                  QStringLiteral("sqlncli 11.1 64 bit.msi"),
                                  QStringLiteral("sqlncli 11.1 32 bit.msi"),
                                  QStringLiteral("msodbcsql17_64.msi"),
                                  QStringLiteral("msodbcsql17_32.msi"),
                                  QStringLiteral("vc_redist.x64.exe"),
                                  QStringLiteral("vc_redist.x86.exe"),
                                  QStringLiteral("sqlncli_32.msi"),
                                  QStringLiteral("sqlncli_64.msi"),
                                  QStringLiteral("ODBC17_SETUP.bat"),
                                  QStringLiteral("SQLNCLI_SETUP.bat"),
                                  QStringLiteral("FR.ini")};
    return l;
}

} // namespace korvel::shell
