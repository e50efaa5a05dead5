// The downloader against an HTTP server inside the test on 127.0.0.1, which answers with
// byte-exact canned responses (status lines, framing, partial answers, dropped connections).

#include "core/downloader.h"
#include "core/downloader_format.h"
#include "platform/forms/msgbox.h"
#include "platform/system/clock.h"

#include "../support/silent_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace forms;
using downloader::lsFormatRate;
using downloader::lsFormatTime;
using downloader::lsKeepTypePath;

namespace {

// ------------------------------------------------------------------------------------------
// Pure rules

TEST(DownloaderFormat, TimeTexts)
{
    // Each case is the exact text for a number of seconds, with the .5 rounding edges (0.4 gives 0
    // sec, 0.5 gives 1 sec) and negative inputs, which give negative hour and minute parts.
    const struct { float t; const char *text; } cases[] = {
        {0, "0 sec"},       {0.4f, "0 sec"},      {0.5f, "1 sec"},      {45, "45 sec"},
        {59.4f, "59 sec"},  {60, "1 min 0 sec"},  {125, "2 min 5 sec"}, {119.5f, "1 min 0 sec"},
        {120.5f, "2 min 0 sec"}, {3599, "59 min 59 sec"}, {3600, "1 hr 0 min"}, {3780, "1 hr 3 min"},
        {5400, "1 hr 30 min"}, {3630, "1 hr 0 min"}, {3690, "1 hr 2 min"}, {90000, "25 hr 0 min"},
        {-100, "-1 hr -2 min"}, {-10, "-1 hr 0 min"}, {-86397.5f, "-24 hr 0 min"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lsFormatTime(c.t).toStdString(), c.text) << "t = " << c.t;
}

TEST(DownloaderFormat, RateTexts)
{
    // Below 1024 the rate is whole bytes; from 1024 it is kilobytes with up to two decimals; from
    // 1048576 up, or below zero, the text is empty. Example: 12646.4 / 1024 = 12.35, and 1536 /
    // 1024 = 1.5 with no trailing zero.
    const struct { float r; const char *text; } cases[] = {
        {0, "0 Bytes/S"},       {512, "512 Bytes/S"},   {0.5f, "0 Bytes/S"},   {1.5f, "2 Bytes/S"},
        {1023, "1023 Bytes/S"}, {1023.5f, "1024 Bytes/S"}, {1024, "1 KB/S"},   {1536, "1.5 KB/S"},
        {12646.4f, "12.35 KB/S"}, {12800, "12.5 KB/S"}, {1152, "1.12 KB/S"},   {1162.24f, "1.13 KB/S"},
        {1034.24f, "1.01 KB/S"}, {1048575, "1024 KB/S"}, {1048576, ""},        {5e7f, ""},
        {-1, ""},               {-0.01f, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lsFormatRate(c.r).toStdString(), c.text) << "r = " << c.r;
}

TEST(DownloaderFormat, KeepTypePaths)
{
    // The path's file type is swapped for the one at the end of the address: File1.tmp with
    // no_photo.gif gives File1.gif, and a.tar.gz gives only gz. Too short an address or path gives
    // no value: "ab.gif" is long enough, "a.gif" and "x.tmp" are not.
    const struct { const char *url, *path; std::optional<QString> result; } cases[] = {
        {"http://host/RQM/no_photo.gif", "C:\\File1.tmp", QStringLiteral("C:\\File1.gif")},
        {"http://host/pic.jpeg", "C:\\File1.tmp", QStringLiteral("C:\\File1.jpeg")},
        {"http://host/pic.gif", "/tmp/File1.tmp", QStringLiteral("/tmp/File1.gif")},
        {"http://host/a.tar.gz", "/tmp/x.tmp", QStringLiteral("/tmp/x.gz")},
        // An address without a dot near its end contributes all of itself, a path without one
        // contributes nothing.
        {"http://host/download", "/tmp/x.tmp", QStringLiteral("/tmp/x.http://host/download")},
        {"http://host/pic.gif", "/tmp/folder/file", QStringLiteral("gif")},
        {"a.gif", "/tmp/x.tmp", std::nullopt},
        {"http://host/pic.gif", "x.tmp", std::nullopt},
        {"ab.gif", "/tmp/x.tmp", QStringLiteral("/tmp/x.gif")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lsKeepTypePath(QString::fromLatin1(c.url), QString::fromLatin1(c.path)), c.result) << c.url << " " << c.path;
}

// ------------------------------------------------------------------------------------------
// The in-test web server

class TestServer
{
public:
    // Called once per request with the socket and the request head (up to the blank line).
    using Handler = std::function<void(QTcpSocket *, const QByteArray &)>;

    // Listens on a free loopback port; each connection gets its own buffer, held by a shared
    // pointer so the lambda keeps it alive after this scope ends.
    TestServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->readAll();
                    // Bytes gather until a blank line ends the head; the head is then recorded,
                    // the buffer emptied and the handler called. Bytes after the head are dropped
                    // with the buffer, so request bodies are not read.
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0 || buffer->isEmpty())
                        return;
                    const QByteArray head = buffer->left(end + 4);
                    buffer->clear();
                    requests.append(head);
                    if (handler)
                        handler(s, head);
                });
            }
        });
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    // Sends bytes and closes the connection once they are out.
    static void send(QTcpSocket *s, const QByteArray &bytes)
    {
        // disconnectFromHost waits for written data to go out before closing, so the client gets
        // the whole answer and then the close.
        s->write(bytes);
        s->disconnectFromHost();
    }

    // With no handler set, a request is still recorded but never answered.
    Handler handler;
    // Heads of the requests in arrival order; tests count them to see whether a transfer asked the
    // server again.
    QList<QByteArray> requests;

private:
    QTcpServer m_server;
};

// Each letter is fixed by its absolute position, so pattern(n, from) equals the slice of a longer
// pattern starting at from. Position 0 gives 'A', 1 gives 'H', and 26 gives (182 + 1) % 26 = 1,
// 'B', so the text does not repeat every 26 bytes.
QByteArray pattern(int size, int from = 0)
{
    QByteArray b;
    b.reserve(size);
    for (int i = from; i < from + size; ++i)
        b.append(char('A' + (i * 7 + i / 26) % 26));
    return b;
}

// A 200 answer with Content-Length; version lets a case answer as HTTP/1.0.
QByteArray ok(const QByteArray &body, const QByteArray &version = "1.1")
{
    return "HTTP/" + version + " 200 OK\r\nContent-Type: image/gif\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\n\r\n" + body;
}

// Chunked framing with an extension on each size line and a trailer header, both of which a reader
// has to skip. For 2500 bytes in pieces of 1024 the size lines are 400, 400 and 1c4 (452), then
// the closing 0.
QByteArray chunked(const QByteArray &body, int piece)
{
    QByteArray out;
    for (int i = 0; i < body.size(); i += piece) {
        const QByteArray part = body.mid(i, piece);
        out += QByteArray::number(part.size(), 16) + ";note=x\r\n" + part + "\r\n";
    }
    return out + "0\r\nX-Trailer: done\r\n\r\n";
}

// A missing file reads as "<missing>", which matches no expected content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every signal of the control as one line "Name:argument", in order.
struct EventLog
{
    // Lines are "Name:argument", or just "DLComplete", which carries no argument.
    QStringList lines;

    explicit EventLog(DownLoadControl &dl)
    {
        // text and number make a slot for a given signal name, so each connection below stays one
        // line.
        auto text = [this](const char *name) { return [this, name](const QString &s) { lines << QLatin1String(name) + QLatin1Char(':') + s; }; };
        auto number = [this](const char *name) { return [this, name](int n) { lines << QLatin1String(name) + QLatin1Char(':') + QString::number(n); }; };
        QObject::connect(&dl, &DownLoadControl::DLComplete, [this] { lines << QStringLiteral("DLComplete"); });
        QObject::connect(&dl, &DownLoadControl::DLError, text("DLError"));
        QObject::connect(&dl, &DownLoadControl::DLECode, number("DLECode"));
        QObject::connect(&dl, &DownLoadControl::RecievedBytes, number("RecievedBytes"));
        QObject::connect(&dl, &DownLoadControl::Percent, number("Percent"));
        QObject::connect(&dl, &DownLoadControl::StatusChange, text("StatusChange"));
        QObject::connect(&dl, &DownLoadControl::Rate, text("Rate"));
        QObject::connect(&dl, &DownLoadControl::TimeLeft, text("TimeLeft"));
        QObject::connect(&dl, &DownLoadControl::ConnectionState, text("ConnectionState"));
    }

    // The arguments of one event, in order.
    QStringList of(const QString &name) const
    {
        // Collects the part after "Name:" from the matching lines; "DLComplete" has no colon and
        // so never shows up here.
        QStringList out;
        for (const QString &l : lines)
            if (l.startsWith(name + QLatin1Char(':')))
                out << l.mid(name.size() + 1);
        return out;
    }
    int count(const QString &line) const { return int(lines.count(line)); }
    void clear() { lines.clear(); }
};

// A control with a fixed clock (so the rate is the received count per second), a short
// time-out, dialogs that fail the test unless a test scripts them, and a target folder.
class DownloaderTest : public ::testing::Test
{
protected:
    // The fixed clock makes elapsed time, and so the rates, repeatable. The hooks record boxes as
    // "title|text" or "input:title|prompt|default" and return the next scripted answer, failing
    // the test when none is left.
    void SetUp() override
    {
        platform::Clock::setFixed(QDateTime(QDate(2024, 3, 4), QTime(12, 0, 0)));
        dl.I1().setTimeoutMs(2000);
        dl.msgBox = [this](const QString &text, int style, const QString &title) {
            boxes << title + QLatin1Char('|') + text;
            if (answers.isEmpty()) {
                ADD_FAILURE() << "unexpected message box: " << text.toStdString();
                return int(vbOK);
            }
            return answers.takeFirst();
        };
        dl.inputBox = [this](const QString &prompt, const QString &title, const QString &def) {
            boxes << QStringLiteral("input:") + title + QLatin1Char('|') + prompt + QLatin1Char('|') + def;
            if (typed.isEmpty()) {
                ADD_FAILURE() << "unexpected input box";
                return QString();
            }
            return typed.takeFirst();
        };
        target = dir.filePath(QStringLiteral("no_photo.gif"));
    }
    // Puts the real clock back for the tests that follow.
    void TearDown() override { platform::Clock::reset(); }

    // The files of the target folder (a temporary file left behind would show here).
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    // Sets the address and runs GetFileInformation, which sends one request to the test server.
    void probe(const QString &path = QStringLiteral("/RQM/no_photo.gif"))
    {
        dl.setUrl(server.url(path));
        dl.GetFileInformation();
    }

    // Members are built in declaration order, and log takes dl in its initializer, so it has to
    // come after dl.
    TestServer server;
    DownLoadControl dl;
    EventLog log{dl};
    QTemporaryDir dir;
    QString target;
    QStringList boxes;
    QList<int> answers;
    QStringList typed;
};

// ------------------------------------------------------------------------------------------
// Probe and download

TEST_F(DownloaderTest, StartUpRoadWritesTheWholeFileWithEveryEventInOrder)
{
    // The body is more than two pieces of the default 1024 bytes, so it arrives as 1024, 1024 and
    // 452.
    const QByteArray body = pattern(2500);
    server.handler = [&](QTcpSocket *s, const QByteArray &) { TestServer::send(s, ok(body)); };
    // The target already exists; it is replaced without a question because PromptOverwrite is off
    // by default.
    writeFile(target, "OLD PICTURE");

    probe();
    EXPECT_EQ(dl.FileSize(), 2500);
    EXPECT_TRUE(dl.FileExists());
    EXPECT_TRUE(dl.ResumeSupported());
    EXPECT_TRUE(dl.AResume());
    dl.setSaveLocation(target);
    dl.DownLoad();

    ASSERT_EQ(server.requests.size(), 1);   // the download reads the probe's answer
    EXPECT_TRUE(server.requests[0].startsWith("GET /RQM/no_photo.gif HTTP/1.1\r\n"));
    const QString opening = QStringLiteral("StatusChange:Opening ") + target + QStringLiteral(" For DATA Input.");
    const QString piece = QStringLiteral("StatusChange:Recieving File, Inputting DATA to File.");
    // Trace: after 1024 of 2500 bytes the fixed clock gives 1024 B/s, shown as 1 KB/S; 1024 × 100
    // / 2500 = 40.96 shows as 41; the 1476 bytes left take about 1.4 s, shown as 1 sec. At 2500
    // the rate is 2500 / 1024 = 2.44 KB/S, and the empty piece after the short last one repeats
    // that line.
    EXPECT_EQ(log.lines, (QStringList{
        QStringLiteral("StatusChange:Initiating Connection."),
        QStringLiteral("StatusChange:Connection Accepted, Retrieving File Information."),
        QStringLiteral("StatusChange:Retrieving File Information Complete!"),
        opening,
        QStringLiteral("Rate:1 KB/S"), QStringLiteral("TimeLeft:1 sec"), QStringLiteral("RecievedBytes:1024"), QStringLiteral("Percent:41"), piece,
        QStringLiteral("Rate:2 KB/S"), QStringLiteral("TimeLeft:0 sec"), QStringLiteral("RecievedBytes:2048"), QStringLiteral("Percent:82"), piece,
        QStringLiteral("Rate:2.44 KB/S"), QStringLiteral("TimeLeft:0 sec"), QStringLiteral("RecievedBytes:2500"), QStringLiteral("Percent:100"), piece,
        QStringLiteral("Rate:2.44 KB/S"), QStringLiteral("TimeLeft:0 sec"), QStringLiteral("RecievedBytes:2500"), QStringLiteral("Percent:100"), piece,
        QStringLiteral("DLComplete"),
        QStringLiteral("StatusChange:Download Successful!"),
    }));
    EXPECT_EQ(readFile(target), body);
    EXPECT_EQ(files(), QStringList{QStringLiteral("no_photo.gif")});
    // InDL is false again once the download returns.
    EXPECT_FALSE(dl.InDL());
}

TEST_F(DownloaderTest, PiecesFollowTheBodyWhateverItsFraming)
{
    // received lists the RecievedBytes arguments in order. For 2048 bytes the empty piece after
    // the full last one repeats 2048; completes says whether the case ends in DLComplete or in
    // error code 1.
    const struct { const char *name; int size; int chunk; bool chunkedBody; QStringList received; bool completes = true; } cases[] = {
        // A short last piece of two bytes or more is followed by one empty piece; one of a
        // single byte ends the body by itself.
        {"full last piece", 2048, 1024, false, {"1024", "2048", "2048"}},
        {"one-byte last piece", 2049, 1024, false, {"1024", "2048", "2049"}},
        {"chunked framing", 2500, 1024, true, {"1024", "2048", "2500", "2500"}},
        {"piece size of one byte", 4, 1, false, {"1", "2", "3", "4"}},
        // An empty first piece makes a rate of 0, which the time left cannot divide by: a
        // piece size of 0 asks for nothing, and an empty body gives nothing.
        {"piece size of nothing", 3, 0, true, {}, false},
        {"empty body", 0, 1024, false, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const QByteArray body = pattern(c.size);
        // The handler captures c by reference and is replaced for every case, because the loop
        // reuses one control and one server.
        server.handler = [&](QTcpSocket *s, const QByteArray &) {
            if (c.chunkedBody) {
                // The size header beside chunked framing is only read for the percentage.
                TestServer::send(s, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: "
                                     + QByteArray::number(c.size) + "\r\n\r\n" + chunked(body, 700));
            } else {
                TestServer::send(s, ok(body));
            }
        };
        // setCHUNK sets the bytes read per piece; with 700-byte chunks under 1024-byte pieces, the
        // pieces do not follow the chunk boundaries.
        dl.setCHUNK(c.chunk);
        probe();
        dl.setSaveLocation(target);
        dl.DownLoad();
        EXPECT_EQ(log.of(QStringLiteral("RecievedBytes")), c.received);
        if (c.completes) {
            EXPECT_EQ(log.of(QStringLiteral("Percent")).last(), QStringLiteral("100"));
            EXPECT_EQ(log.count(QStringLiteral("DLComplete")), 1);
            EXPECT_EQ(readFile(target), body);
        } else {
            // A case that does not complete ends with error code 1 and no Rate event at all.
            EXPECT_EQ(log.of(QStringLiteral("DLECode")), QStringList{QStringLiteral("1")});
            EXPECT_TRUE(log.of(QStringLiteral("Rate")).isEmpty());
        }
    }
}

TEST_F(DownloaderTest, LargeBodyStreamsThroughToTheEnd)
{
    // Far more than the client reads ahead, with the server closing as soon as all is sent.
    const QByteArray body = pattern(3 * 1024 * 1024 + 17);
    // Both framings run on the same control, once with Content-Length and once in 50000-byte
    // chunks.
    for (const bool chunkedBody : {false, true}) {
        SCOPED_TRACE(chunkedBody ? "chunked" : "length");
        server.handler = [&](QTcpSocket *s, const QByteArray &) {
            TestServer::send(s, chunkedBody ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: "
                                                  + QByteArray::number(body.size()) + "\r\n\r\n" + chunked(body, 50000)
                                            : ok(body));
        };
        dl.setCHUNK(8192);
        probe();
        dl.setSaveLocation(target);
        log.clear();
        dl.DownLoad();
        EXPECT_EQ(log.count(QStringLiteral("DLComplete")), 1);
        // Plain == keeps a failure message to true or false instead of printing two 3 MB arrays.
        EXPECT_TRUE(readFile(target) == body);
    }
}

TEST_F(DownloaderTest, ProbeOutcomesSetTheResultsOfTheControl)
{
    // Each case follows a probe that found a 77-byte file over HTTP/1.1.
    const struct { const char *name; QByteArray answer; QStringList events; bool exists; int size; bool resume; } cases[] = {
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found",
         {"DLError:File Not Found!", "StatusChange:File Not Found!", "DLECode:2"}, false, 0, true},
        {"unauthorized", "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n",
         {"StatusChange:Unauthorized Access, Download Terminated!", "DLECode:401", "DLError:Unauthorized Access!"}, true, 0, false},
        {"forbidden", "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n",
         {"StatusChange:Access Denied, Download Terminated!", "DLECode:403", "DLError:Access Denied!"}, true, 0, false},
        {"HTTP/1.0 keeps the resume flag", ok("0123456789", "1.0"),
         {"StatusChange:Retrieving File Information Complete!"}, true, 10, true},
        {"server error is no file", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\n\r\noops!",
         {"DLError:Error Reading File Headers.", "StatusChange:Error Reading File Headers!", "DLECode:3"}, true, 77, true},
        {"redirect is no file", "HTTP/1.1 301 Moved Permanently\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n",
         {"DLError:Error Reading File Headers.", "StatusChange:Error Reading File Headers!", "DLECode:3"}, true, 77, true},
        {"no size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked("abc", 2),
         {"DLError:Error Reading File Headers.", "StatusChange:Error Reading File Headers!", "DLECode:3"}, true, 77, true},
        {"size beyond 32 bits", "HTTP/1.1 200 OK\r\nContent-Length: 3000000000\r\n\r\nabc",
         {"DLError:Error Reading File Headers.", "StatusChange:Error Reading File Headers!", "DLECode:3"}, true, 77, true},
        {"garbage answer", "SSH-2.0-OpenSSH\r\n\r\n",
         {"DLError:Error Reading File Headers.", "StatusChange:Error Reading File Headers!", "DLECode:3"}, true, 77, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The path in the request head picks the first probe's answer or the case's own.
        server.handler = [&](QTcpSocket *s, const QByteArray &head) {
            TestServer::send(s, head.contains("/first") ? ok(pattern(77)) : c.answer);
        };
        probe(QStringLiteral("/first"));
        ASSERT_EQ(dl.FileSize(), 77);
        log.clear();
        probe(QStringLiteral("/second"));
        QStringList expected{QStringLiteral("StatusChange:Initiating Connection."),
                             QStringLiteral("StatusChange:Connection Accepted, Retrieving File Information.")};
        for (const QString &e : c.events)
            expected << e;
        EXPECT_EQ(log.lines, expected);
        EXPECT_EQ(dl.FileExists(), c.exists);
        EXPECT_EQ(dl.FileSize(), c.size);
        EXPECT_EQ(dl.ResumeSupported(), c.resume);
    }
}

// Each case starts with OLD PICTURE in the target and must end with the download error, the
// aborted status and code 1. The 404 and the 500 leave the probed size at 0; the other three
// announce 5000 bytes and stop short or break the framing.
TEST_F(DownloaderTest, FailedTransfersLeaveTheTargetAsItWas)
{
    const QByteArray body = pattern(5000);
    const struct { const char *name; QByteArray answer; bool sizeKnown; } cases[] = {
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", false},
        {"error page", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 21\r\n\r\n<html>failure</html>\n", false},
        {"connection dropped", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + body.left(3000), true},
        {"chunked body cut off", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 5000\r\n\r\n"
                                     + chunked(body, 1000).left(3500), true},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 5000\r\n\r\nzz\r\nabc\r\n0\r\n\r\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(target, "OLD PICTURE");
        server.handler = [&](QTcpSocket *s, const QByteArray &) { TestServer::send(s, c.answer); };
        probe();
        EXPECT_EQ(dl.FileSize(), c.sizeKnown ? 5000 : 0);
        dl.setSaveLocation(target);
        log.clear();
        dl.DownLoad();
        ASSERT_FALSE(log.lines.isEmpty());
        EXPECT_EQ(log.lines.mid(log.lines.size() - 3), (QStringList{
            QStringLiteral("DLError:Error Downloading File from : ") + dl.Url(),
            QStringLiteral("StatusChange:Download Aborted Due To Error In Download!"),
            QStringLiteral("DLECode:1")}));
        EXPECT_EQ(log.count(QStringLiteral("DLComplete")), 0);
        // The old content survives, and no other file is left in the folder.
        EXPECT_EQ(readFile(target), QByteArray("OLD PICTURE"));
        EXPECT_EQ(files(), QStringList{QStringLiteral("no_photo.gif")});
        EXPECT_FALSE(dl.InDL());
    }
}

// The second probe's answer is held back 150 ms while Cancel runs at 30 ms, so the probe ends
// cancelled with its request still open.
TEST_F(DownloaderTest, ErrorPageOfAProbeCancelledInItsWaitIsNotWritten)
{
    writeFile(target, "OLD PICTURE");
    server.handler = [&](QTcpSocket *s, const QByteArray &head) {
        if (head.contains("/first"))
            TestServer::send(s, ok("GIF89a"));
        else
            QTimer::singleShot(150, s, [s] { TestServer::send(s, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 6\r\n\r\nfailed"); });
    };
    probe(QStringLiteral("/first"));   // a size from an earlier probe
    QTimer::singleShot(30, &dl, [&] { dl.Cancel(); });
    probe();
    // The cancelled probe ends with code 4 and a lower-case "cancelled.", unlike the "Cancelled."
    // of a cancelled download.
    EXPECT_EQ(log.lines.mid(log.lines.size() - 2), (QStringList{QStringLiteral("DLECode:4"), QStringLiteral("StatusChange:cancelled.")}));
    dl.setSaveLocation(target);
    log.clear();
    dl.DownLoad();   // reads the request the cancelled probe left open
    // The 500 page the download reads counts as a failed download, code 1, and the target keeps
    // its old content.
    EXPECT_EQ(log.of(QStringLiteral("DLECode")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(readFile(target), QByteArray("OLD PICTURE"));
}

// No Content-Length under chunked framing leaves the probed size at 0 while the file counts as
// existing.
TEST_F(DownloaderTest, UnknownSizeFailsAtThePercentageAndTheDefaultLocationIsNotWritten)
{
    const QByteArray body = pattern(3000);
    server.handler = [&](QTcpSocket *s, const QByteArray &) {
        TestServer::send(s, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(body, 1000));
    };
    const QString fallback = dir.filePath(QStringLiteral("File1.tmp"));
    dl.setSaveLocation(fallback);   // start-up leaves the default when no size is known
    probe();
    EXPECT_EQ(dl.FileSize(), 0);
    EXPECT_TRUE(dl.FileExists());
    log.clear();
    dl.DownLoad();
    // With a size of 0 the time left is negative (-1 hr 0 min), and after the first 1024-byte
    // piece no Percent event comes before the error.
    EXPECT_EQ(log.lines, (QStringList{
        QStringLiteral("StatusChange:Opening ") + fallback + QStringLiteral(" For DATA Input."),
        QStringLiteral("Rate:1 KB/S"), QStringLiteral("TimeLeft:-1 hr 0 min"),
        QStringLiteral("RecievedBytes:1024"),
        QStringLiteral("DLError:Error Downloading File from : ") + dl.Url(),
        QStringLiteral("StatusChange:Download Aborted Due To Error In Download!"),
        QStringLiteral("DLECode:1")}));
    // The fallback path is not created, and the folder stays empty.
    EXPECT_FALSE(QFile::exists(fallback));
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(DownloaderTest, DeadServerTimesOut)
{
    // A server that accepts and never answers makes the probe wait out the 300 ms idle time-out
    // and end with code 3.
    server.handler = [](QTcpSocket *, const QByteArray &) {};   // accepts, never answers
    dl.I1().setTimeoutMs(300);
    probe();
    EXPECT_EQ(log.of(QStringLiteral("DLECode")), QStringList{QStringLiteral("3")});
    EXPECT_FALSE(dl.FileExists());

    // Nothing listens on the port of a closed server.
    QString closedUrl;
    {
        // Destroying the server closes its listening port, so a connection to closedUrl is
        // refused; that and an address that does not parse both end with code 3.
        TestServer gone;
        closedUrl = gone.url(QStringLiteral("/x.gif"));
    }
    log.clear();
    dl.setUrl(closedUrl);
    dl.GetFileInformation();
    EXPECT_EQ(log.of(QStringLiteral("DLECode")), QStringList{QStringLiteral("3")});
    log.clear();
    dl.setUrl(QStringLiteral("not a web address"));
    dl.GetFileInformation();
    EXPECT_EQ(log.of(QStringLiteral("DLECode")), QStringList{QStringLiteral("3")});
}

// ------------------------------------------------------------------------------------------
// Resume

class ResumeTest : public DownloaderTest
{
protected:
    // Each resume test starts with the first 1000 of 3000 bytes in the target.
    void SetUp() override
    {
        DownloaderTest::SetUp();
        writeFile(target, full.left(1000));
        dl.setSaveLocation(target);
    }
    // Answers the probe with the whole file and a range request with `rangeAnswer`.
    void serve(const QByteArray &rangeAnswer)
    {
        // A head carrying "Range:" gets the case's answer; the probe gets the whole 3000 bytes.
        server.handler = [this, rangeAnswer](QTcpSocket *s, const QByteArray &head) {
            TestServer::send(s, head.contains("Range:") ? rangeAnswer : ok(full));
        };
    }
    const QByteArray full = pattern(3000);
};

// The 206 answer carries the missing 2000 bytes in 600-byte chunks.
TEST_F(ResumeTest, PartialAnswerCompletesTheFile)
{
    serve("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-2999/3000\r\nTransfer-Encoding: chunked\r\n\r\n"
          + chunked(full.mid(1000), 600));
    probe();
    log.clear();
    dl.DLResume();
    ASSERT_EQ(server.requests.size(), 2);
    // The resume asks from the target's current size, 1000, with an open-ended range.
    EXPECT_TRUE(server.requests[1].contains("\r\nRange: bytes=1000-\r\n"));
    // Counts start from the 1000 bytes on disk: 1000 + 1024 = 2024, then 3000, then 3000 again for
    // the empty piece after the 976-byte last piece; 2024 × 100 / 3000 = 67.47 shows as 67.
    EXPECT_EQ(log.of(QStringLiteral("RecievedBytes")), (QStringList{"2024", "3000", "3000"}));
    EXPECT_EQ(log.of(QStringLiteral("Percent")), (QStringList{"67", "100", "100"}));
    EXPECT_EQ(log.lines.first(), QStringLiteral("StatusChange:Opening ") + target + QStringLiteral(" For DATA Input."));
    EXPECT_EQ(log.lines.mid(log.lines.size() - 2),
              (QStringList{QStringLiteral("DLComplete"), QStringLiteral("StatusChange:Download Successful!")}));
    EXPECT_EQ(readFile(target), full);
}

// A 200 with the whole file is code 7, resume not supported; a 206 starting at 0 instead of 1000,
// and a 416, are failed downloads, code 1. In each case the 1000 bytes on disk stay as they were.
TEST_F(ResumeTest, AnythingButTheMissingPartLeavesTheFileAlone)
{
    const QStringList notSupported{QStringLiteral("DLError:Resume Not Supported!"), QStringLiteral("DLECode:7"),
                                   QStringLiteral("StatusChange:Resume NotSupported, Aborting Download!")};
    const QStringList failed{QStringLiteral("DLError:Error Downloading File from : %1"),
                             QStringLiteral("StatusChange:Download Aborted Due To Error In Download!"), QStringLiteral("DLECode:1")};
    const struct { const char *name; QByteArray answer; QStringList events; } cases[] = {
        {"whole file again", ok(pattern(3000)), notSupported},
        {"range from elsewhere", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-2999/3000\r\nContent-Length: 3000\r\n\r\n"
                                     + pattern(3000), failed},
        {"range not satisfiable", "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\n\r\n", failed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.answer);
        probe();
        log.clear();
        dl.DLResume();
        QStringList expected = c.events;
        // The failure text contains the address, filled in here for the comparison.
        expected.replaceInStrings(QStringLiteral("%1"), dl.Url());
        EXPECT_EQ(log.lines, expected);
        EXPECT_EQ(readFile(target), full.left(1000));
        EXPECT_FALSE(dl.InDL());
    }
}

// A resume before any probe is refused with code 7 and sends nothing; after a probe, a save
// location with no file is refused with code 6. The probe is the one request in all.
TEST_F(ResumeTest, NeedsAFileAndAProbeThatFoundItOverHttp11)
{
    // No probe has found the file yet.
    server.handler = [&](QTcpSocket *s, const QByteArray &) { TestServer::send(s, ok(full)); };
    dl.DLResume();
    EXPECT_EQ(log.lines, (QStringList{QStringLiteral("DLError:Resume Not Supported!"), QStringLiteral("DLECode:7"),
                                      QStringLiteral("StatusChange:Resume NotSupported, Aborting Download!")}));
    probe();
    log.clear();
    dl.setSaveLocation(dir.filePath(QStringLiteral("missing.gif")));
    dl.DLResume();
    EXPECT_EQ(log.lines, (QStringList{QStringLiteral("DLError:Resume File Not Found!"), QStringLiteral("DLECode:6"),
                                      QStringLiteral("StatusChange:Resume File Not Found, Aborting Download!")}));
    EXPECT_EQ(server.requests.size(), 1);
}

// ------------------------------------------------------------------------------------------
// Cancel and pause

TEST_F(DownloaderTest, CancelStopsBeforeTheNextPieceAndAResumeFinishesTheFile)
{
    // The first RecievedBytes event calls Cancel, so the transfer stops after 1024 of 4096 bytes,
    // and Percent 25 is still reported for that piece before code 4.
    const QByteArray body = pattern(4096);
    server.handler = [&](QTcpSocket *s, const QByteArray &head) {
        if (head.contains("Range: bytes=1024-"))
            TestServer::send(s, "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1024-4095/4096\r\nContent-Length: 3072\r\n\r\n"
                                    + body.mid(1024));
        else
            TestServer::send(s, ok(body));
    };
    writeFile(target, "OLD PICTURE");
    probe();
    dl.setSaveLocation(target);
    // The connection is removed after the download, so the later resume is not cancelled as well.
    auto once = QObject::connect(&dl, &DownLoadControl::RecievedBytes, &dl, [&] { dl.Cancel(); });
    log.clear();
    dl.DownLoad();
    QObject::disconnect(once);
    EXPECT_EQ(log.lines.mid(log.lines.size() - 5), (QStringList{
        QStringLiteral("StatusChange:Cancelling.."), QStringLiteral("Percent:25"),
        QStringLiteral("StatusChange:Recieving File, Inputting DATA to File."),
        QStringLiteral("DLECode:4"), QStringLiteral("StatusChange:Cancelled.")}));
    // The cancel flag is cleared once the cancelled transfer has ended.
    EXPECT_FALSE(dl.CCancel());
    EXPECT_FALSE(dl.InDL());
    // The pieces received before the cancel stay, so a resume can finish the file.
    EXPECT_EQ(readFile(target), body.left(1024));
    EXPECT_EQ(files(), QStringList{QStringLiteral("no_photo.gif")});

    // The new probe and the resume send a request with Range: bytes=1024-, which the handler
    // answers with the last 3072 bytes.
    probe();
    dl.DLResume();
    EXPECT_EQ(readFile(target), body);
    EXPECT_EQ(log.count(QStringLiteral("DLComplete")), 1);
}

// A Cancel with no transfer running only reports Cancelling.. and leaves CCancel set; DownLoad and
// DLResume then return without an event until a probe clears it.
TEST_F(DownloaderTest, CancelOutsideATransferHoldsOffTransfersUntilTheNextProbe)
{
    server.handler = [&](QTcpSocket *s, const QByteArray &) { TestServer::send(s, ok(pattern(10))); };
    dl.setSaveLocation(target);
    dl.Cancel();
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("StatusChange:Cancelling..")});
    log.clear();
    dl.DownLoad();
    dl.DLResume();
    EXPECT_TRUE(log.lines.isEmpty());
    EXPECT_TRUE(dl.CCancel());
    probe();
    EXPECT_FALSE(dl.CCancel());
    dl.DownLoad();
    EXPECT_EQ(readFile(target), pattern(10));
}

TEST_F(DownloaderTest, PauseHoldsBetweenPiecesUntilUnpaused)
{
    const QByteArray body = pattern(3000);
    server.handler = [&](QTcpSocket *s, const QByteArray &) { TestServer::send(s, ok(body)); };
    // Pausing with nothing running is silent, while unpausing reports Unpausing.
    dl.Pause(true);
    EXPECT_TRUE(log.lines.isEmpty());
    dl.Pause(false);
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("StatusChange:Unpausing")});

    probe();
    dl.setSaveLocation(target);
    dl.Pause(true);   // set outside a transfer: the transfer holds after its first piece
    int piecesWhilePaused = -1;
    // On the first "Paused." the slot notes how many pieces came before it and unpauses 100 ms
    // later; the download can only complete if that timer fires during the paused wait.
    QObject::connect(&dl, &DownLoadControl::StatusChange, &dl, [&](const QString &s) {
        if (s == QLatin1String("Paused.") && piecesWhilePaused < 0) {
            piecesWhilePaused = int(log.of(QStringLiteral("RecievedBytes")).size());
            QTimer::singleShot(100, &dl, [&] { dl.Pause(false); });
        }
    });
    log.clear();
    dl.DownLoad();
    // One piece arrives before the hold takes effect.
    EXPECT_EQ(piecesWhilePaused, 1);
    EXPECT_GE(log.count(QStringLiteral("StatusChange:Paused.")), 1);
    EXPECT_EQ(log.count(QStringLiteral("DLComplete")), 1);
    EXPECT_EQ(readFile(target), body);
}

// ------------------------------------------------------------------------------------------
// Target choice

TEST_F(DownloaderTest, OverwriteQuestionAsksForAnotherPathUntilOneIsGiven)
{
    // The question comes up because PromptOverwrite is on and the target exists.
    const QByteArray body = pattern(100);
    server.handler = [&](QTcpSocket *s, const QByteArray &) { TestServer::send(s, ok(body)); };
    writeFile(target, "OLD PICTURE");
    const QString other = dir.filePath(QStringLiteral("other.gif"));
    dl.setPromptOverwrite(true);
    dl.setSaveLocation(target);

    // No to overwriting; nothing typed; the same file typed and "try again"; another file.
    answers = {vbNo, vbOK, vbYes};
    typed = {QString(), target, other};
    probe();
    dl.DownLoad();
    const QString input = QStringLiteral("input:New File...|Please type in a new file path and name.\r\nExample: C:\\File2.txt|") + target;
    EXPECT_EQ(boxes, (QStringList{
        QStringLiteral("Overwrite?|Would you like to overwrite the file at: ") + target + QStringLiteral(" ?"),
        input, QStringLiteral("Error!|You didn't specify a file!"),
        input, QStringLiteral("Try Again?|You typed in the same file! Would you like type in a different file?"),
        input}));
    EXPECT_EQ(readFile(other), body);
    EXPECT_EQ(readFile(target), QByteArray("OLD PICTURE"));

    // Declining both the overwrite and another path leaves the file and fetches nothing.
    boxes.clear();
    // No to overwriting, the same path typed, and No to trying again ends the transfer as
    // cancelled, code 4.
    answers = {vbNo, vbNo};
    typed = {target};
    probe();
    log.clear();
    dl.DownLoad();
    EXPECT_EQ(log.lines, (QStringList{QStringLiteral("DLECode:4"), QStringLiteral("StatusChange:Cancelled.")}));
    EXPECT_EQ(readFile(target), QByteArray("OLD PICTURE"));

    // Yes replaces it.
    answers = {vbYes};
    probe();
    dl.DownLoad();
    EXPECT_EQ(readFile(target), body);
}

TEST_F(DownloaderTest, KeepTypeWritesWithTheFileTypeOfTheAddress)
{
    server.handler = [&](QTcpSocket *s, const QByteArray &) { TestServer::send(s, ok(pattern(50))); };
    // With KeepType the save path takes the address's file type: File1.tmp with pic.jpeg gives
    // File1.jpeg.
    dl.setKeepType(true);
    dl.setSaveLocation(dir.filePath(QStringLiteral("File1.tmp")));
    probe(QStringLiteral("/img/pic.jpeg"));
    dl.DownLoad();
    EXPECT_EQ(files(), QStringList{QStringLiteral("File1.jpeg")});
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("File1.jpeg"))), pattern(50));

    dl.setSaveLocation(QStringLiteral("x.gif"));   // too short to take a file type
    probe(QStringLiteral("/img/pic.jpeg"));
    log.clear();
    dl.DownLoad();
    // A save path that takes no file type ends the download with code 1.
    EXPECT_EQ(log.of(QStringLiteral("DLECode")), QStringList{QStringLiteral("1")});
}

TEST_F(DownloaderTest, OnlineCheckReportsTheConnectionAndStopsWithoutOne)
{
    server.handler = [&](QTcpSocket *s, const QByteArray &) { TestServer::send(s, ok(pattern(20))); };
    dl.setOnlineCheck(true);
    dl.setSaveLocation(target);
    // The hook fills in the connection flags and says whether there is a connection: flags 2 and 4
    // give the LAN and proxy lines.
    dl.connectedState = [](int &flags) { flags = 2 | 4; return true; };
    probe();
    EXPECT_TRUE(dl.Connected());
    EXPECT_EQ(log.of(QStringLiteral("ConnectionState")),
              (QStringList{QStringLiteral("Connected Via LAN."), QStringLiteral("Connected Through A Proxy.")}));
    dl.DownLoad();
    EXPECT_EQ(readFile(target), pattern(20));

    // With no connection the probe shows a box with an empty title, answered OK, and reports code
    // 5; DownLoad and DLResume then repeat the same three events without asking the server.
    dl.connectedState = [](int &flags) { flags = 0; return false; };
    answers = {vbOK};
    log.clear();
    probe();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("|You are not currently connected to the internet!\r\nThe download will be aborted!")});
    const QStringList noConnection{QStringLiteral("DLECode:5"), QStringLiteral("DLError:No Connection Found!"),
                                   QStringLiteral("StatusChange:Download aborted, no connection present!")};
    EXPECT_EQ(log.lines, noConnection);
    EXPECT_FALSE(dl.Connected());
    log.clear();
    dl.DownLoad();
    dl.DLResume();
    EXPECT_EQ(log.lines, noConnection + noConnection);
    // The first download reads the first probe's answer, so one request was made in all.
    EXPECT_EQ(server.requests.size(), 1);

    // Without a hook of its own the control asks through the program's message box.
    forms::MsgBoxRecorder recorder;
    // A control with no msgBox hook of its own, probed while the recorder is active.
    DownLoadControl plain;
    plain.setOnlineCheck(true);
    plain.connectedState = [](int &flags) { flags = 0; return false; };
    plain.GetFileInformation();
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().title, QStringLiteral("Report_NORVA"));
}

// ------------------------------------------------------------------------------------------
// Properties and the plain request

TEST_F(DownloaderTest, PropertiesNotifyAndOnlyNonDefaultsAreStored)
{
    QStringList changed;
    // PropertyChanged fires once per setter, in call order, naming the property.
    QObject::connect(&dl, &DownLoadControl::PropertyChanged, [&](const QString &n) { changed << n; });
    EXPECT_EQ(dl.SaveLocation(), DownLoadControl::defaultSaveLocation());
    EXPECT_EQ(dl.CHUNK(), 1024);
    // A control left at its defaults stores nothing.
    EXPECT_TRUE(dl.WriteProperties().isEmpty());

    dl.setUrl(QStringLiteral("http://host/a.gif"));
    dl.setSaveLocation(QStringLiteral("/tmp/a.gif"));
    dl.setCHUNK(4096);
    dl.setKeepType(true);
    dl.setOnlineCheck(false);
    dl.setPromptOverwrite(true);
    dl.setROLLBACK(12);
    EXPECT_EQ(changed, (QStringList{"Url", "SaveLocation", "CHUNK", "KeepType", "OnlineCheck", "PromptOverwrite", "ROLLBACK"}));
    const QVariantMap bag = dl.WriteProperties();
    // Keys come sorted, as QVariantMap keeps them; the address is stored as "URL", and OnlineCheck
    // and ROLLBACK are absent.
    EXPECT_EQ(bag.keys(), (QStringList{"CHUNK", "KeepType", "PromptOverwrite", "SaveLocation", "URL"}));

    DownLoadControl copy;
    // Reading the bag back gives the same bag, and ROLLBACK stays 0 because the bag does not hold
    // it.
    copy.ReadProperties(bag);
    EXPECT_EQ(copy.WriteProperties(), bag);
    EXPECT_EQ(copy.ROLLBACK(), 0);
    // An empty bag puts CHUNK and SaveLocation back to their defaults.
    copy.ReadProperties({});
    EXPECT_EQ(copy.CHUNK(), 1024);
    EXPECT_EQ(copy.SaveLocation(), DownLoadControl::defaultSaveLocation());
}

// The version read blocks on a worker thread while this one only waits, so its web server
// answers from threads of its own.
using testing_support::LoopbackWeb;

// OpenURL returns the body even of a 404 page, and no value when the server stays silent past the
// 200 ms time-out.
TEST_F(DownloaderTest, OpenUrlReturnsTheBodyOfAnyAnswer)
{
    LoopbackWeb web([](const QByteArray &head) -> LoopbackWeb::Reply {
        if (head.contains("/NORVA/"))
            return {"HTTP/1.0 200 OK\r\n\r\n1.2,2024"};   // length only by the close
        if (head.contains("/slow"))
            return {"", "", 50, 1000};                    // says nothing for a second
        return {"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"};
    });
    Inet inet;
    inet.setTimeoutMs(2000);
    EXPECT_EQ(inet.OpenURL(web.url(QStringLiteral("/NORVA/Report_NORVA_version.txt"))), QByteArray("1.2,2024"));
    EXPECT_EQ(inet.OpenURL(web.url(QStringLiteral("/missing"))), QByteArray("not found"));
    inet.setTimeoutMs(200);
    EXPECT_EQ(inet.OpenURL(web.url(QStringLiteral("/slow"))), std::nullopt);
}

// While the version read waits, this thread runs only the wait pump: no timer fires and no
// queued call runs until the answer is in.
int g_pumps = 0;

TEST_F(DownloaderTest, OpenUrlWaitsRunningOnlyThePump)
{
    LoopbackWeb web([](const QByteArray &) -> LoopbackWeb::Reply {
        return {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n", "1.2", 500, 400};   // the body after half a second
    });
    // The pump here captures nothing and counts its calls in the global g_pumps.
    g_pumps = 0;
    Inet::setWaitPump([] { ++g_pumps; });
    bool timerRan = false;
    // A zero-delay timer queued before the read; it runs only once the test itself processes
    // events.
    QTimer::singleShot(0, [&] { timerRan = true; });
    Inet inet;
    const auto text = inet.OpenURL(web.url(QStringLiteral("/NORVA/Report_NORVA_version.txt")));
    // The pump is removed before the checks, so later tests run without it.
    Inet::setWaitPump(nullptr);
    EXPECT_EQ(text, QByteArray("1.2"));
    EXPECT_FALSE(timerRan);
    // The answer is held back about half a second, long enough for at least three pump calls.
    EXPECT_GE(g_pumps, 3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(timerRan);
}

// A chunked answer and redirects, as a web server in front of the plant's may send them.
TEST_F(DownloaderTest, RedirectsAreFollowedAndChunkedAnswersRead)
{
    const QByteArray picture = pattern(3000);
    LoopbackWeb web([&](const QByteArray &head) -> LoopbackWeb::Reply {
        // "GET /old/" is 9 bytes, so mid(9, ...) takes the path up to the next space: "GET
        // /old/version.txt HTTP/1.1" is redirected to /new/version.txt.
        if (head.startsWith("GET /old/"))
            return {"HTTP/1.1 302 Found\r\nLocation: /new/" + head.mid(9, head.indexOf(' ', 9) - 9) + "\r\nContent-Length: 0\r\n\r\n"};
        // Three-byte chunks split the version text over several size lines.
        if (head.startsWith("GET /new/version.txt"))
            return {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked("1.7,2026\r\n", 3)};
        if (head.startsWith("GET /new/no_photo.gif"))
            return {"HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + picture};
        if (head.startsWith("GET /loop"))
            return {"HTTP/1.1 301 Moved Permanently\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n"};
        return {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"};
    });
    Inet inet;
    inet.setTimeoutMs(2000);
    EXPECT_EQ(inet.OpenURL(web.url(QStringLiteral("/old/version.txt"))), QByteArray("1.7,2026\r\n"));
    // The status after the redirect is that of the final answer.
    EXPECT_EQ(inet.OpenURLStatus(), QStringLiteral("200"));
    // A redirect that never ends is no answer.
    EXPECT_EQ(inet.OpenURL(web.url(QStringLiteral("/loop"))), std::nullopt);

    // The downloader's probe follows the redirect; the file comes from where it leads.
    dl.setUrl(web.url(QStringLiteral("/old/no_photo.gif")));
    // The probe follows the 302 and takes its size from the final answer.
    dl.GetFileInformation();
    EXPECT_EQ(dl.FileSize(), 3000);
    dl.setSaveLocation(target);
    dl.DownLoad();
    EXPECT_EQ(log.count(QStringLiteral("DLComplete")), 1);
    EXPECT_EQ(readFile(target), picture);
}

// Web servers that never finish: an endless body, a length of 10 GB, a byte every 100 ms. The
// version read gives up at its size limit or its deadline; a download at its overall deadline.
TEST_F(DownloaderTest, HostileServersNeverHoldTheReaderOrFillTheMemory)
{
    // Three servers: an endless body with no length, an endless body under a 10 GB length, and a
    // 100000-byte length fed one byte at a time.
    LoopbackWeb web([](const QByteArray &head) -> LoopbackWeb::Reply {
        if (head.contains("/endless"))
            return {"HTTP/1.1 200 OK\r\n\r\n", QByteArray(16 * 1024, 'x'), 100, 5000};
        if (head.contains("/huge"))
            return {"HTTP/1.1 200 OK\r\nContent-Length: 10737418240\r\n\r\n1.2", QByteArray(16 * 1024, 'x'), 100, 5000};
        return {"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", "x", 100, 5000};
    });
    Inet inet;
    inet.setTimeoutMs(1500);   // each trickled byte comes well inside it
    for (const char *path : {"/endless", "/huge", "/trickle"}) {
        SCOPED_TRACE(path);
        // Each version read must end with no value rather than wait or keep on reading.
        EXPECT_EQ(inet.OpenURL(web.url(QString::fromLatin1(path))), std::nullopt);
    }
    // Under its idle time-out, a download ends at the transfer's deadline.
    dl.I1().setTimeoutMs(1500);
    // The 1000 ms deadline is below the 1500 ms idle time-out, so the trickle keeps the idle timer
    // satisfied but is cut by the deadline; the target is not created and TimedOut reports the
    // cause.
    dl.I1().setDeadlineMs(1000);
    dl.setUrl(web.url(QStringLiteral("/trickle.gif")));
    dl.GetFileInformation();
    EXPECT_EQ(dl.FileSize(), 100000);
    dl.setSaveLocation(target);
    log.clear();
    dl.DownLoad();
    EXPECT_EQ(log.count(QStringLiteral("DLComplete")), 0);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(dl.InDL());
    EXPECT_TRUE(dl.I1().TimedOut());
}

// A 503 answer's body is returned like any other, and OpenURLStatus keeps its code as text.
TEST_F(DownloaderTest, OpenUrlKeepsTheStatusOfTheAnswer)
{
    LoopbackWeb web([](const QByteArray &) -> LoopbackWeb::Reply {
        return {"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 3\r\n\r\n503"};
    });
    Inet inet;
    inet.setTimeoutMs(2000);
    EXPECT_EQ(inet.OpenURL(web.url(QStringLiteral("/NORVA/Report_NORVA_version.txt"))), QByteArray("503"));
    EXPECT_EQ(inet.OpenURLStatus(), QStringLiteral("503"));
}

} // namespace
