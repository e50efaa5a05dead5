#pragma once

// The Internet Transfer control: an HTTP/1.1 client over a plain TCP socket, so the status
// line, the headers and the body's framing (length, chunked, up to the close) are exactly what
// the server sent.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTcpSocket;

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
    // lines, each ended by a line break.
    void Execute(const QString &operation = QStringLiteral("GET"), const QString &requestHeaders = {});

    // True while the response headers have not arrived and the request has not failed.
    bool StillExecuting() const;

    // Waits while StillExecuting(), letting window events run; ends early when interrupt()
    // turns true. A request still waiting after the time-out fails.
    void Wait(const std::function<bool()> &interrupt = {});

    // Without a name: the response's header text, its status line first ("HTTP/1.1 200 OK"),
    // lines joined by CR LF. With a name: that header's value (any letter case), "" when absent.
    QString GetHeader(const QString &name = {}) const;

    // The next body bytes: size of them, fewer only at the end of the body, none after it.
    // Empty optional when there is no request, it was dropped, it failed or timed out, or
    // the connection broke before the body's end.
    std::optional<QByteArray> GetChunk(qint64 size);

    // The three-digit status code of the answer, "" before the headers have arrived.
    QString StatusCode() const { return m_headerText.mid(9, 3); }
    // The whole body has arrived and been taken by GetChunk.
    bool BodyComplete() const;
    // The request failed (unusable address, connection error, broken answer, time-out).
    bool Failed() const { return m_state == State::Failed; }

    // Drops the current request.
    void Cancel();

    // Blocking GET of a small text (at most OpenURLLimit bytes, within one time-out in all): the
    // body of the answer whatever its status; empty optional when the server cannot be reached,
    // the answer breaks off, is larger, or does not come in time. The answer's status code
    // stays readable in OpenURLStatus().
    std::optional<QByteArray> OpenURL(const QString &url);
    QString OpenURLStatus() const { return m_openUrlStatus; }
    static constexpr qint64 OpenURLLimit = 64 * 1024;

Q_SIGNALS:
    void progressed();

private:
    enum class State { Idle, Connecting, Headers, Body, Failed };
    enum class Framing { None, Length, Chunked, UntilClose };
    enum class ChunkStep { Size, Data, DataEnd, Trailer };

    void pump();
    void parse();
    // The next whole line of the bytes received, without its line end; none while incomplete.
    std::optional<QByteArray> takeLine();
    bool parseHeaderLine(const QByteArray &line);
    void startBody();
    void parseBody();
    void peerClosed();
    void fail();
    void drop(State to);   // ends the request, forgetting its answer
    void releaseSocket();
    bool waitUntil(const std::function<bool()> &done, const std::function<bool()> &interrupt, bool idleTimeout);

    QString m_url;
    int m_timeoutMs = 5000;
    int m_deadlineMs = 10 * 60 * 1000;
    QElapsedTimer m_since;            // from Execute
    QString m_openUrlStatus;
    QString m_operation;
    QTcpSocket *m_socket = nullptr;
    State m_state = State::Idle;
    bool m_peerClosed = false;
    QByteArray m_request;
    QByteArray m_raw;                 // bytes received and not yet parsed
    QStringList m_headerLines;
    QString m_headerText;
    Framing m_framing = Framing::None;
    qint64 m_remaining = 0;           // of the body (Length) or of the current chunk
    ChunkStep m_chunkStep = ChunkStep::Size;
    bool m_bodyEnded = false;
    QByteArray m_body;                // body bytes decoded and not yet taken
};

