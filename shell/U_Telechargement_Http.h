#pragma once
// The update's HTTP side, over the platform's HTTP client: the size, the range check
// and small texts (blocking, for a worker thread), and one part of a download
// (asynchronous, reported on the thread that made it), fetched again from its first
// byte until it has exactly its range's length.
#include "shell/U_Telechargement.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QTimer;

namespace korvel::net {
class HttpReply;
}

namespace korvel::shell {

// Blocking requests; callable from any thread.
qint64 HeadSize(const QString& url);       // Content-Length of HEAD, -1 when unknown
bool RangeSupported(const QString& url);   // GET "Range: bytes=0-0" answered 206 with one byte
QByteArray GetUrlText(const QString& url); // the body of a 200 answer, empty otherwise

// One part of a download: bytes FRangeFrom..FRangeTo (inclusive) into FTempFile; without
// ranges (FRangeFrom < 0) the whole body. Each attempt starts again from the first byte
// in a new file; after 10 failed attempts FError is set with the last error's text
// and the part file is removed.
class TDownloadThread : public QObject {
    Q_OBJECT
public:
    TDownloadThread(int partIndex, const QString& tempFile, qint64 rangeTo, qint64 rangeFrom,
                    const QString& url, QObject* parent = nullptr);
    ~TDownloadThread() override;

    void start();
    void terminate(); // stops, the part file removed

    const int FPartIndex;
    const QString FTempFile;
    const qint64 FRangeFrom, FRangeTo;
    const QString FURL;
    qint64 FDownloaded = 0;
    bool FDone = false;
    bool FError = false;
    QString FErrorMsg;
    int FRetryCount = 0;

    static int& retryDelayMs(); // 2000 ms between attempts
    static constexpr int MaxAttempts = 10;

signals:
    void finished();

private:
    void attempt();
    void onProgress(qint64 received);
    void onFinished();
    void failed(const QString& why);
    qint64 expected() const;
    void stopReply();

    std::unique_ptr<net::HttpReply> m_reply;
    QTimer* m_retry;
    bool m_terminated = false;
    QString m_refus; // why the answer was cut off
};

} // namespace korvel::shell
