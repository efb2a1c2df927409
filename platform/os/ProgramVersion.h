#pragma once
// The program's version, embedded in the executable as a marker text so that the
// version of a program file can be read without running it.
#include <QString>

namespace korvel::os {

// The running program's version ("1.1.8.0").
QString programVersion();
// The version a program file carries ("%d.%d.%d.%d"), empty when the file or its
// marker is missing.
QString fileVersionText(const QString& path);
// Part by part as numbers over the first four dot-separated parts (missing or
// unreadable parts count as 0); an empty version is the lowest. <0, 0, >0.
int compareVersions(const QString& a, const QString& b);

} // namespace korvel::os
