#pragma once
// Registry keys of the original become QSettings under the same names.
#include <QSettings>
#include <QString>
#include <memory>

namespace korvel::os {

// The settings of the program (organisation "ZOLI_KORVEL"); the file is readable by
// its owner only, since it holds the program's database login.
std::unique_ptr<QSettings> settings();

// The program's own database login, used by every connection it opens itself.
struct ProgramLogin {
    QString user;
    QString password;
    int port = 5432;
    QString sslmode;
};
ProgramLogin programLogin();
void setProgramLogin(const ProgramLogin& login);

} // namespace korvel::os
