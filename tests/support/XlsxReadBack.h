#pragma once

#include "tests/support/TestPaths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace korvel::test {

// A workbook read back by an independent reader (tests/printing/lire_xlsx.py, openpyxl):
// its sheet, cells and formats as JSON.
inline QJsonObject readBackXlsx(const QString& xlsx) {
    QProcess p;
    p.start("python3", {sourcePath(QStringLiteral("tests/printing/lire_xlsx.py")), xlsx});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("reader failed: %s", p.readAllStandardError().constData());
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace korvel::test
