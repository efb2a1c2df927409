#pragma once
// The program's settings keys, kept as QSettings under their own names.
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

// A server as typed at login: "host", "host:port" or "host,port"; "", "." and
// "(local)" are this machine. Without a port, the program's login port.
struct ServerAddress {
    QString host;
    quint16 port = 0;
};
ServerAddress parseServerAddress(const QString& typed);

} // namespace korvel::os
