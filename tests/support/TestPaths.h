#pragma once

#include <QString>
#include <QtGlobal>

// Paths in the checkout and in its build, read from the environment ctest gives every
// test rather than compiled in: a clone in another folder then reuses the compiler cache.
namespace korvel::test {

inline QString envPath(const char* variable, const QString& relative) {
    const QString root = qEnvironmentVariable(variable);
    if (root.isEmpty()) qFatal("%s is not set: run the test through ctest", variable);
    return root + QLatin1Char('/') + relative;
}

inline QString sourcePath(const QString& relative) {
    return envPath("KORVEL_SOURCE_DIR", relative);
}
inline QString buildPath(const QString& relative) {
    return envPath("KORVEL_BUILD_DIR", relative);
}

} // namespace korvel::test
