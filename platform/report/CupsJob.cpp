#include "platform/report/CupsJob.h"
#include <QByteArray>
#include <QFile>
#include <dlfcn.h>

namespace korvel::report {

namespace {

struct CupsOption {
    char* name;
    char* value;
};

// Looked up at run time so that the program builds without the CUPS development files.
struct Cups {
    int (*printFile)(const char*, const char*, const char*, int, CupsOption*) = nullptr;
    int (*addOption)(const char*, const char*, int, CupsOption**) = nullptr;
    void (*freeOptions)(int, CupsOption*) = nullptr;
    const char* (*lastError)() = nullptr;
    Cups() {
        void* lib = dlopen("libcups.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!lib) return;
        printFile = reinterpret_cast<decltype(printFile)>(dlsym(lib, "cupsPrintFile"));
        addOption = reinterpret_cast<decltype(addOption)>(dlsym(lib, "cupsAddOption"));
        freeOptions = reinterpret_cast<decltype(freeOptions)>(dlsym(lib, "cupsFreeOptions"));
        lastError = reinterpret_cast<decltype(lastError)>(dlsym(lib, "cupsLastErrorString"));
    }
    bool ok() const { return printFile && addOption && freeOptions && lastError; }
};

} // namespace

CupsJob SubmitCupsJob(const QString& printer, const QString& pdfPath, const QString& title, int copies) {
    static const Cups cups;
    CupsJob job;
    if (!cups.ok()) return job;
    job.available = true;
    CupsOption* options = nullptr;
    int n = 0;
    if (copies > 1) n = cups.addOption("copies", QByteArray::number(copies).constData(), n, &options);
    // A local queue is named without its instance; the instance's options are the server's.
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toUtf8();
    job.id = cups.printFile(queue.constData(), QFile::encodeName(pdfPath).constData(),
                            title.toUtf8().constData(), n, options);
    if (job.id <= 0) {
        job.id = 0;
        job.error = QString::fromUtf8(cups.lastError());
    }
    cups.freeOptions(n, options);
    return job;
}

} // namespace korvel::report
