#pragma once

// The file downloader control: fetches one file over HTTP and writes it to a local file in
// pieces, reporting progress and every outcome through its signals. Its HTTP client `Inet`
// speaks HTTP/1.1 over a plain TCP socket, so the status line, the headers and the body's
// framing (length, chunked, up to the close) are exactly what the server sent.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class QIODevice;
class QTcpSocket;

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

    // Blocking GET: the body of the answer whatever its status; empty optional when the server
    // cannot be reached, the answer breaks off or a wait times out.
    std::optional<QByteArray> OpenURL(const QString &url);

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

// The downloader control. One instance lives on the start screen; all members report through
// the signals and none raises to the host.
class DownLoadControl : public QWidget
{
    Q_OBJECT
public:
    // The message box (text, buttons + icon as forms::MsgBox takes them, title; "" for the
    // program's title) returning the button pressed, forms::MsgBox unless replaced; and the
    // input box (prompt, title, default) returning the typed text, "" when cancelled.
    using MsgBoxFn = std::function<int(const QString &text, int style, const QString &title)>;
    using InputBoxFn = std::function<QString(const QString &prompt, const QString &title, const QString &defaultText)>;
    // The machine's connection state: true when connected; flags 1 modem, 2 LAN, 4 proxy.
    using ConnectedStateFn = std::function<bool(int &flags)>;

    explicit DownLoadControl(QWidget *parent = nullptr);
    ~DownLoadControl() override;

    MsgBoxFn msgBox;
    InputBoxFn inputBox;
    ConnectedStateFn connectedState;

    static QString defaultSaveLocation();

    // Properties
    QString Url() const { return m_Url; }
    void setUrl(const QString &New_Url) { m_Url = New_Url; propertyWritten("Url"); }
    QString SaveLocation() const { return m_SaveLocation; }
    void setSaveLocation(const QString &New_Location) { m_SaveLocation = New_Location; propertyWritten("SaveLocation"); }
    int CHUNK() const { return m_CHUNK; }
    void setCHUNK(int New_CHUNK) { m_CHUNK = New_CHUNK; propertyWritten("CHUNK"); }
    bool KeepType() const { return m_KeepType; }
    void setKeepType(bool IsKeep) { m_KeepType = IsKeep; propertyWritten("KeepType"); }
    bool OnlineCheck() const { return m_OnlineCheck; }
    void setOnlineCheck(bool DoCheck) { m_OnlineCheck = DoCheck; propertyWritten("OnlineCheck"); }
    bool PromptOverwrite() const { return m_PromptOverwrite; }
    void setPromptOverwrite(bool DoPrompt) { m_PromptOverwrite = DoPrompt; propertyWritten("PromptOverwrite"); }
    int ROLLBACK() const { return m_ROLLBACK; }
    void setROLLBACK(int lnumBYTES) { m_ROLLBACK = lnumBYTES; propertyWritten("ROLLBACK"); }

    int FileSize() const { return m_FileSize; }
    bool FileExists() const { return m_FileExists; }
    bool ResumeSupported() const { return m_ResumeSupported; }
    bool AResume() const { return m_ResumeSupported; }
    bool Connected() const { return m_Connected; }
    bool InDL() const { return m_InDL; }
    bool CPause() const { return m_CPause; }
    bool CCancel() const { return m_CCancel; }

    // Persistence in a property bag (key -> value); values equal to their default are not stored.
    void InitProperties();
    void ReadProperties(const QVariantMap &bag);
    QVariantMap WriteProperties() const;

    // The contained HTTP client (its time-out can be set here).
    Inet &I1() { return m_I1; }

    // Methods
    void GetFileInformation();
    void DownLoad();
    void DLResume();
    void Cancel();
    void Pause(bool blnPause);

Q_SIGNALS:
    void DLComplete();
    void DLError(const QString &lpErrorDescription);
    void DLECode(int lErrorCode);
    void RecievedBytes(int lnumBYTES);
    void Percent(int lPercent);
    void StatusChange(const QString &lpStatus);
    void Rate(const QString &lpRate);
    void TimeLeft(const QString &lpTime);
    void ConnectionState(const QString &strState);
    // A property write, under the property's name ("Url", "SaveLocation", "CHUNK", ...).
    void PropertyChanged(const QString &propertyName);

private:
    enum class LoopEnd { Complete, Cancelled, Failed };

    // Tells the container that a property was written.
    void propertyWritten(const char *name);
    bool lsCheckConnection();
    void reportNoConnection();
    bool transferMayStart();
    std::optional<QString> askOverwrite(const QString &target);
    LoopEnd transferLoop(QIODevice &file, qint64 pieceSize, qint64 existing);
    void transferFailed();
    void transferCancelled();
    void transferComplete();
    void probeFailed();
    static float clockSeconds();

    Inet m_I1;

    QString m_Url;
    QString m_SaveLocation;
    int m_CHUNK = 1024;
    bool m_KeepType = false;
    bool m_OnlineCheck = false;
    bool m_PromptOverwrite = false;
    int m_ROLLBACK = 0;
    int m_FileSize = 0;
    bool m_FileExists = false;
    bool m_ResumeSupported = false;
    bool m_Connected = false;
    bool m_InDL = false;
    bool m_CPause = false;
    bool m_CCancel = false;

    qint64 m_received = 0;
    float m_startMark = 0;
    float m_lastRate = 0;
    float m_lastTime = 0;
};
