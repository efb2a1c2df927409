#pragma once
// Hands a finished PDF to a CUPS queue and tells whether the queue took it.
#include <QString>

namespace korvel::report {

struct CupsJob {
    bool available = false; // libcups was found on this system
    int id = 0;             // the job number; 0 when the queue refused the job
    QString error;          // the server's reason when refused
};

// The job is named `title`; `copies` are made by the server.
CupsJob SubmitCupsJob(const QString& printer, const QString& pdfPath, const QString& title, int copies);

} // namespace korvel::report
