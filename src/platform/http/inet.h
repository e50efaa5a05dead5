#pragma once

// The Internet Transfer control over Qt Network: one request at a time through a
// QNetworkAccessManager, HTTP or HTTPS, redirects followed, a body framed by its length, in
// chunks or up to the close. Every wait has a time-out and every transfer an overall deadline,
// so a dead or trickling server cannot hold the program.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// A whole number of the 32-bit range written as plain decimal digits, nothing else.
std::optional<qint64> parseDecimal32(const QString &text);

// The HTTP client the downloader drives: one request at a time, waits that let window events
// run, and a time-out on every wait so a dead server cannot hold the program.
class Inet : public QObject
{
    Q_OBJECT
public:
    explicit Inet(QObject *parent = nullptr);
    ~Inet() override;

    QString URL() const { return m_url; }
    void setURL(const QString &url) { m_url = url; }

    // Time-out of one wait in milliseconds: for the response headers from the start of the
    // request, and for body data from the last bytes received.
    int TimeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // The whole transfer's deadline in milliseconds from Execute (headers and body together), so
    // a server that trickles a byte now and then cannot hold the program; 0 for none.
    int DeadlineMs() const { return m_deadlineMs; }
    void setDeadlineMs(int ms) { m_deadlineMs = ms; }

    // Starts a request for URL(), dropping the one before. requestHeaders are extra header
    // lines ("Name: value"), each ended by a line break.
    void Execute(const QString &operation = QStringLiteral("GET"), const QString &requestHeaders = {});

    // True while the response headers have not arrived and the request has not failed.
    bool StillExecuting() const;

    // Waits while StillExecuting(), letting window events run; ends early when interrupt()
    // turns true. A request still waiting after the time-out fails.
    void Wait(const std::function<bool()> &interrupt = {});

    // Without a name: the response's header text, its status line first ("HTTP/1.1 200 OK"),
    // lines joined by CR LF. With a name: that header's value (any letter case), "" when absent.
    // Requests go in HTTP/1.1, and Qt Network does not tell an HTTP/1.0 answer apart: the
    // status line always says "HTTP/1.1".
    QString GetHeader(const QString &name = {}) const;

    // The next body bytes: size of them, fewer only at the end of the body, none after it.
    // Empty optional when there is no request, it was dropped, it failed or timed out, or
    // the connection broke before the body's end.
    std::optional<QByteArray> GetChunk(qint64 size);

    // The three-digit status code of the answer, "" before the headers have arrived.
    QString StatusCode() const;
    // The whole body has arrived and been taken by GetChunk.
    bool BodyComplete() const;
    // The request failed (unusable address, connection error, broken answer, time-out).
    bool Failed() const;
    // The last request ended at its time-out or its deadline (kept until the next Execute).
    bool TimedOut() const { return m_timedOut; }

    // Drops the current request.
    void Cancel();

    // Blocking GET of a small text (at most limit bytes, within one time-out in all): the body
    // of the answer whatever its status; empty optional when the server cannot be reached, the
    // answer breaks off, is larger, or does not come in time. The answer's status code stays
    // readable in OpenURLStatus(). The request runs on a worker thread while the calling thread
    // only runs the wait pump (see setWaitPump): no input is taken and no timer fires meanwhile.
    static constexpr qint64 OpenURLLimit = 64 * 1024;
    std::optional<QByteArray> OpenURL(const QString &url, qint64 limit = OpenURLLimit);
    QString OpenURLStatus() const { return m_openUrlStatus; }

    // What the calling thread does every tenth of a second while OpenURL waits (the screens set
    // a repaint of the windows); null: nothing.
    using WaitPump = void (*)();
    static void setWaitPump(WaitPump pump);

Q_SIGNALS:
    void progressed();

private:
    void fail(bool timedOut);
    bool waitUntil(const std::function<bool()> &done, const std::function<bool()> &interrupt, bool idleTimeout);
    bool transportFailed() const;
    bool bodyBroken() const;
    void drain(qint64 want);

    QString m_url;
    int m_timeoutMs = 5000;
    int m_deadlineMs = 10 * 60 * 1000;
    QElapsedTimer m_since;            // from Execute
    QString m_openUrlStatus;
    QNetworkAccessManager *m_nam = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_headers = false;           // the final answer's headers have arrived
    bool m_failed = false;
    bool m_timedOut = false;
    QByteArray m_body;                // body bytes taken from the reply, not yet by GetChunk
    qint64 m_received = 0;            // body bytes taken from the reply in all
};
