#include "shell/U_Demarrage.h"
#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Splash.h"
#include "platform/ui/Translate.h"
#include "shell/U_Connecter.h"
#include "shell/U_PRINCIPAL.h"
#include "shell/U_PRINCIPAL_Ecrans_Ouverts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

namespace korvel::shell {

const FormatsProcessus& Formats() {
    static const FormatsProcessus f;
    return f;
}

CrochetsDemarrage& Crochets() {
    static CrochetsDemarrage c;
    return c;
}

void InstallerDossiers(const QString& root) {
    QDir dir(root);
    // Only the program's own folder is touched; the working folder may be anyone's.
    const QString doc = dir.filePath(QStringLiteral("ZOLI_DOC"));
    if (!QFileInfo::exists(doc))
        ui::RunWithSplash([doc] { QDir().mkpath(doc); },
                          QStringLiteral("Installation du Logiciel ZOLI KORVEL"), {}, true);
    for (const QString& f : FichiersResiduels())
        dir.remove(f);
}

namespace {

void quitter(int code) {
    if (Crochets().quitter) return Crochets().quitter(code);
    if (code == 0 && data::Data1) return data::Data1->Killer_PID();
    std::_Exit(code);
}

bool baseDeTestValide(const QString& base) {
    return base.size() >= 6 && base.endsWith(QLatin1String("_TEST"), Qt::CaseInsensitive);
}

} // namespace

std::optional<int> Demarrer() {
    CrochetsDemarrage& k = Crochets();
    // 1. The executable's own name, case included.
    const QString exe =
        k.executable.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : k.executable;
    const bool malNomme = exe != NomExecutable;
    if (malNomme) ui::ShowMessage(QStringLiteral("Renommer l'Application en : ") + NomExecutable);
    // 2. The windowless maintenance.
    if (k.maintenance)
        if (const std::optional<int> code = k.maintenance()) return code;
    // 3. The self-test runs only on a test database.
    const bool selfTest = os::IsSelfTestRun();
    if (selfTest && !baseDeTestValide(os::SelfTestDatabaseArg())) return 2;
    if (malNomme) return 0;
    // 4. Formats.
    if (selfTest && k.selfTestFormats)
        k.selfTestFormats();
    else
        QLocale::setDefault(QLocale::c());
    // 6-9. First install in the data root; the client library is linked in, so no
    // driver needs installing.
    InstallerDossiers(os::dataRoot());
    // 10. Language.
    ui::DeleteOldLanguageFiles(os::dataRoot());
    ui::LoadLanguageSetting();
    // 11. Data module, main window, login window (the modules registered their screens).
    if (!data::Data1) data::Data1 = new data::TData1(qApp);
    F_PRINCIPAL = new TF_PRINCIPAL;
    F_Connecter = new TF_Connecter;
    data::Data1->CON1 = false;
    data::Data1->D_B = QStringLiteral("KORVEL");
    // 12. The self-test's set-up and its automatic login.
    if (selfTest) {
        if (k.selfTestSetUp) k.selfTestSetUp();
        if (k.selfTestAutoLogin) QTimer::singleShot(1500, qApp, k.selfTestAutoLogin);
    }
    // 13. Login.
    const int r = F_Connecter->exec();
    delete F_Connecter; // 14.
    F_Connecter = nullptr;
    if (r != QDialog::Accepted) {
        quitter(0);
        return 0;
    }
    F_PRINCIPAL->LoggedIn = true;
    CreerDATA_EV();
    if (k.apresLogin) k.apresLogin();
    // 15. The self-test run, or the update watcher.
    if (selfTest) {
        if (k.selfTestRun) QTimer::singleShot(500, qApp, k.selfTestRun);
    } else if (k.fenetreMiseAJour) {
        k.fenetreMiseAJour();
    }
    F_PRINCIPAL->showMaximized();
    // A connection lost in the last session left the rows being typed in a file.
    if (const QString said = selfTest ? QString() : data::TData1::Annonce_Journal_Recuperation();
        !said.isEmpty())
        QTimer::singleShot(0, F_PRINCIPAL, [said] { ui::ShowMessage(said, F_PRINCIPAL); });
    return std::nullopt;
}

} // namespace korvel::shell
