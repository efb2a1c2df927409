#pragma once
// The program's databases on a server, as the login window lists them. Runs on any
// thread: it opens connections of its own.
#include <QString>
#include <QStringList>

namespace korvel::shell {

// The online, connectable databases whose name holds `fragment` or that hold the
// program's version marker, leaving out restored archives ("Restor"), set-aside copies
// ("_ANCIEN") and conversions in progress ("_PASSAGE"). False (list unchanged) when the
// server does not answer on its port within a second or refuses the login.
bool ListServerDatabases(const QString& host, QStringList& list, const QString& fragment);

} // namespace korvel::shell
