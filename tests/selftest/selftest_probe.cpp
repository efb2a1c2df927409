// A start-up of the program reduced to what the self-test needs, so that its exit codes
// and its log can be checked from outside the process: the argument check, the set-up,
// the data module on the database named by KORVEL_PROBE_DB, a login window with the
// controls and handler the self-test drives, then the run.
//   --sans-connexion  no data module, no login: straight to the run
//   --attente         the step "Fidelite" waits for a minute
// The creation ("/cree=") and first-launch ("proposition") runs drive the program's own
// login window.
#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/Application.h"
#include "selftest/U_SelfTest_Executer.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "shell/U_Connecter.h"
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace korvel;

namespace probe {

// The login window's contract as the self-test sees it: CH, PASS, Login, LoginClick and
// the modal result.
class TF_Connecter : public QDialog {
    Q_OBJECT
public:
    TF_Connecter() {
        setWindowTitle(QStringLiteral("Connexion"));
        auto* lay = new QVBoxLayout(this);
        CH = new QComboBox(this);
        CH->setObjectName(QStringLiteral("CH"));
        CH->setEditable(true);
        CH->addItem(QStringLiteral("Admin"));
        DBList = new QComboBox(this);
        DBList->setObjectName(QStringLiteral("DBList"));
        if (!qEnvironmentVariableIsEmpty("KORVEL_PROBE_DB"))
            DBList->addItem(qEnvironmentVariable("KORVEL_PROBE_DB"));
        PASS = new QLineEdit(this);
        PASS->setObjectName(QStringLiteral("PASS"));
        PASS->setEchoMode(QLineEdit::Password);
        Login = new QPushButton(QStringLiteral("Connexion"), this);
        Login->setObjectName(QStringLiteral("Login"));
        Login->setEnabled(data::Data1 && data::Data1->C1.isOpen());
        lay->addWidget(CH);
        lay->addWidget(PASS);
        lay->addWidget(Login);
        connect(Login, &QPushButton::clicked, this, &TF_Connecter::LoginClick);
    }
    QComboBox* CH;
    QComboBox* DBList;
    QLineEdit* PASS;
    QPushButton* Login;

public slots:
    void LoginClick() {
        data::TData1* d = data::Data1;
        if (!d) return;
        d->utilisateur->Locate(QStringLiteral("utilisateur"), {CH->currentText()}, true);
        if (d->Mdp_Valide(PASS->text()))
            accept();
        else
            PASS->clear();
    }
};

} // namespace probe

int main(int argc, char** argv) {
    korvel::ui::Application app(argc, argv);
    selftest::VerifierArguments();
    selftest::InitSelfTest();
    if (os::hasSwitch(QStringLiteral("attente")))
        selftest::RegisterSelfTestStep(QStringLiteral("Fidelite"),
                                       [](selftest::TExecuter&) { selftest::WaitPumping(60000); });
    if (os::hasSwitch(QStringLiteral("sans-connexion"))) {
        selftest::Apres_Connexion();
        return app.exec();
    }
    data::TData1 data1;
    const QString host = qEnvironmentVariable("PGT_HOST", QStringLiteral("127.0.0.1")) + QLatin1Char(':') +
                         qEnvironmentVariable("PGT_PORT", QStringLiteral("5432"));
    // No database named: the window stays unconnected.
    if (!qEnvironmentVariableIsEmpty("KORVEL_PROBE_DB"))
        data1.Params_Connection_MSSQL(host, qEnvironmentVariable("KORVEL_PROBE_DB"));
    QDialog* login = nullptr;
    if (!selftest::SelfTestCreateArg().isEmpty() || os::hasSwitch(QStringLiteral("proposition")))
        login = new shell::TF_Connecter;
    else
        login = new probe::TF_Connecter;
    selftest::Preparer_Autotest(login);
    const int r = login->exec();
    delete login;
    if (r != QDialog::Accepted) return 1;
    selftest::Apres_Connexion();
    return app.exec();
}

#include "selftest_probe.moc"
