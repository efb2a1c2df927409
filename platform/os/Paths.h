#pragma once
#include <QString>

namespace korvel::os {

// The folder of the program's own files (ZOLI_DOC, PDF, captures, logs...): the
// executable's folder when it is writable, else $XDG_DATA_HOME/ZOLI_KORVEL.
QString dataRoot();
// A folder below the data root, created when missing.
QString dataFolder(const QString& name);

// A folder of the user's own data, never the program's folder: $XDG_DATA_HOME/ZOLI_KORVEL
// (or KORVEL_DATA_ROOT when set) + name, its missing levels created owner-only. Backups
// live there, so that removing a build or an installation keeps them.
QString userDataFolder(const QString& name);
// Creates the missing levels of a folder readable by its owner only; true when it exists.
bool makePrivatePath(const QString& path);
// Makes a file readable by its owner only, creating it empty when missing.
bool makePrivateFile(const QString& path);
// A path of another system: a drive letter ("D:") or backslashes.
bool isWindowsPath(const QString& path);

} // namespace korvel::os
