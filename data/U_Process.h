#pragma once
// Ends processes by executable name, only among this user's own processes.
#include <QString>

namespace korvel::data {

// Sends SIGKILL to each process of the current user whose executable file name equals
// `name` (case ignored; a trailing ".exe" on either side is ignored). Without `all` the
// walk stops at the first matching process. True when at least one signal was delivered.
bool KillProcessByName(const QString& name, bool all);

} // namespace korvel::data
