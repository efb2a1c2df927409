#pragma once
#include <QString>

namespace korvel::os {

// The folder of the program's own files (ZOLI_DOC, PDF, captures, logs...): the
// executable's folder when it is writable, else $XDG_DATA_HOME/ZOLI_KORVEL.
QString dataRoot();
// A folder below the data root, created when missing.
QString dataFolder(const QString& name);

} // namespace korvel::os
