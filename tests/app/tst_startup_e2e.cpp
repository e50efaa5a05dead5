// The real client on a demo installation: the whole start-up road, as a separate process.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Builds the path of a program built with the tests, inside the folder compiled in as
// NORVA_BIN_DIR; nothing checks that the file is there.
QString bin(const QString &name)
{
    return QDir(QStringLiteral(NORVA_BIN_DIR)).filePath(name);
}

// The plant's web server: the version file and the placeholder picture.
class Web : public QTcpServer
{
public:
    // Body of the version-file answer, the same text the tests write as the local version file, so
    // served and local versions match whenever a test writes one.
    QByteArray version = "1.0\r\n";
    // Serves plain HTTP/1.1 on loopback. Each readyRead is taken as one whole request and answered
    // at once with Connection: close, so the request head has to arrive in one read.
    Web()
    {
        // Port 0 lets the system pick a free port; serverPort() then goes into the installation's
        // ini, so tests running side by side do not share a port.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray req = s->readAll();
                    const bool head = req.startsWith("HEAD");
                    // Paths are matched anywhere in the request text; any other request gets an
                    // empty body, which the next line turns into 404 Not Found.
                    QByteArray body = req.contains("/NORVA/Report_NORVA_version.txt") ? version
                                      : req.contains("/RQM/no_photo.gif")               ? QByteArray("GIF89a")
                                                                                        : QByteArray();
                    const QByteArray status = body.isEmpty() ? "404 Not Found" : "200 OK";
                    // A HEAD request gets the same status and Content-Length as a GET, but no
                    // body.
                    s->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size())
                             + "\r\nConnection: close\r\n\r\n" + (head ? QByteArray() : body));
                    s->disconnectFromHost();
                });
                // The socket is a child of the server until it deletes itself once the connection
                // has closed.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
};

// Gives each test a fresh temporary installation: a demo database under data, an ini naming the
// in-process Web, an img folder and a small updater script.
struct Installation : ::testing::Test
{
    QTemporaryDir dir;
    Web web;

    void SetUp() override
    {
        // The database tool must exit 0; a fatal failure in SetUp keeps gtest from running the
        // test body.
        ASSERT_EQ(QProcess::execute(bin(QStringLiteral("norva-db")),
                                    {QStringLiteral("--dir"), dir.filePath(QStringLiteral("data")), QStringLiteral("--db"),
                                     QStringLiteral("MES_NORVA"), QStringLiteral("create"), QStringLiteral("--demo")}),
                  0);
        QDir(dir.path()).mkdir(QStringLiteral("img"));   // the installation's picture folder
        // The web server entry names Web's loopback address with the port it was given, and the
        // database entry points at the data folder made above.
        write(QStringLiteral("norva-install.ini"),
              QStringLiteral("[INSTALL]\r\nWebServer=127.0.0.1:%1\r\nDBServer=file:data\r\n").arg(web.serverPort()).toUtf8());
        // The updater script only writes "started" into update.log beside itself, which is how the
        // tests see whether the client launched it; the owner-only bits make it executable.
        write(QStringLiteral("update"), "#!/bin/sh\necho started > \"$(dirname \"$0\")/update.log\"\n");
        QFile::setPermissions(dir.filePath(QStringLiteral("update")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Writes a file in the installation folder, replacing earlier content; a failed open fails the
    // test but, as with any gtest fatal assertion in a void function, returns from this helper
    // only.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Writes the local version file with Web's version text and rewrites the ini with EntryScreen
    // set to entry; call it before run.
    void openOn(const QString &entry)
    {
        write(QStringLiteral("Report_NORVA_version.txt"), "1.0\r\n");
        write(QStringLiteral("norva-install.ini"),
              QStringLiteral("[INSTALL]\r\nWebServer=127.0.0.1:%1\r\nDBServer=file:data\r\nEntryScreen=%2\r\n")
                  .arg(web.serverPort())
                  .arg(entry)
                  .toUtf8());
    }

    // A missing file reads as "(none)", so a failed comparison shows that text rather than an
    // empty array.
    QByteArray read(const QString &name)
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }

    // Standard error of the last run, kept so tests can look for the complaints of the operator
    // script.
    QByteArray clientErrors;

    // Runs the client with the event loop turning (the web server lives in this process); with a
    // script, the test build of the client that plays the operator's steps of that file.
    int run(const QStringList &env, int timeoutMs = 30000, const QString &script = {})
    {
        QProcess client;
        // Separate channels keep standard error apart from standard output, so it can be read on
        // its own after the run.
        client.setProcessChannelMode(QProcess::SeparateChannels);
        // Starts from this process's environment and points the client at the temporary
        // installation; the offscreen platform lets it create windows without a display.
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("NORVA_PROGRAM_FOLDER"), dir.path());
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A runtime folder of its own, so the single-copy lock of one test's client does not
        // stop another test's client running at the same time.
        const QString runtime = dir.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // Each "KEY=value" is split at its first '=' and the rest, further '=' included, is the
        // value: "A=b=c" sets A to "b=c". These entries override the ones set above.
        for (const QString &kv : env)
            e.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
        client.setProcessEnvironment(e);
        client.setWorkingDirectory(dir.path());
        // Without a script the real client runs; with one, operator_client from this test binary's
        // own folder runs with the script path as its one argument.
        if (script.isEmpty())
            client.start(bin(QStringLiteral("Report_NORVA")), {});
        else
            client.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("operator_client")), {script});
        // A local event loop rather than waitForFinished, because Web answers the client from this
        // same thread and needs its events handled meanwhile; either the finished signal or the
        // time-out quits it.
        QEventLoop loop;
        QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        // A client that failed to start is already NotRunning, so the loop is skipped instead of
        // waiting out the whole time-out.
        if (client.state() != QProcess::NotRunning)
            loop.exec();
        // Still running after the loop means the time-out fired: the client is killed and run
        // returns -1, which fails the tests' expected exit code of 0.
        const bool hung = client.state() != QProcess::NotRunning;
        if (hung) {
            client.kill();
            client.waitForFinished();
        }
        clientErrors = client.readAllStandardError();
        return hung ? -1 : client.exitCode();
    }
};

} // namespace

// No local version file is written here, unlike the other starts; the client is expected to exit 0
// after launching the update script and to leave a conf.ini behind.
TEST_F(Installation, WithoutALocalVersionTheUpdaterTakesOver)
{
    EXPECT_EQ(run({}), 0);
    QFile log(dir.filePath(QStringLiteral("update.log")));
    QEventLoop wait;
    QTimer::singleShot(500, &wait, &QEventLoop::quit);   // the updater runs on its own
    wait.exec();
    EXPECT_TRUE(log.exists());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("conf.ini"))));
}

TEST_F(Installation, StartUpConnectsAndShowsTheStatusBoard)
{
    // With the local version equal to Web's, the screenshot variables make the client save a
    // picture after 500 ms, list its windows in a .windows file beside it, and quit.
    write(QStringLiteral("Report_NORVA_version.txt"), "1.0\r\n");
    const QString shot = dir.filePath(QStringLiteral("screens/board.png"));
    EXPECT_EQ(run({QStringLiteral("NORVA_SCREENSHOT=") + shot, QStringLiteral("NORVA_SCREENSHOT_MS=500"),
                   QStringLiteral("NORVA_QUIT_AFTER_SCREENSHOT=1")}),
              0);
    EXPECT_TRUE(QFile::exists(shot));
    QFile windows(shot + QStringLiteral(".windows"));
    ASSERT_TRUE(windows.open(QIODevice::ReadOnly));
    const QByteArray shown = windows.readAll();
    // The window list must name the board and neither a message box nor the splash form.
    EXPECT_TRUE(shown.contains("frm_S_ImgSHow_One")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("message box")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("FrmSplash")) << shown.toStdString();
    // No update.log means the updater was not started, and the picture in img shows that
    // no_photo.gif came from Web.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("update.log"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("img/no_photo.gif"))));
    // No failure was logged on the way.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.err")}).isEmpty());
}

// An operator on the work-order list: closing a box leaves the list up; the exit command's
// cancel keeps the program, its confirm ends it.
TEST_F(Installation, OnlyTheExitCommandEndsTheProgram)
{
    // openOn("login") starts the client on the login screen; walk is the operator script, one
    // command per line.
    openOn(QStringLiteral("login"));
    auto windows = [&](const char *name) { return QStringLiteral("windows ") + dir.filePath(QString::fromLatin1(name)); };
    const QStringList walk = {
        QStringLiteral("type txt_member_code nv001"),
        QStringLiteral("type txt_member_pass 1234"),
        QStringLiteral("click btn_ok"),
        QStringLiteral("click 확인"),      // the welcome box
        windows("after-login.txt"),
        QStringLiteral("click btnJakup"),  // no process chosen: a refusal in the message dialog
        QStringLiteral("click Command14"),
        windows("after-box.txt"),
        QStringLiteral("click btnExit"),
        QStringLiteral("click Command1"),  // 취소
        windows("after-cancel.txt"),
        QStringLiteral("click btnExit"),
        QStringLiteral("click Command14"), // 확인
    };
    write(QStringLiteral("walk.txt"), walk.join(QLatin1Char('\n')).toUtf8());
    // Runs the test build with the script; exit code 0 is what the final confirm must produce.
    EXPECT_EQ(run({}, 30000, dir.filePath(QStringLiteral("walk.txt"))), 0);
    // The test client reports a failed script step on standard error with the words "operator
    // script".
    EXPECT_FALSE(clientErrors.contains("operator script")) << clientErrors.toStdString();
    for (const char *name : {"after-login.txt", "after-box.txt", "after-cancel.txt"}) {
        const QByteArray shown = read(QString::fromLatin1(name));
        // After the login, after closing the box and after the cancelled exit, the one shown
        // window is the work-order list.
        EXPECT_EQ(shown.toStdString(), "frm_S_jakupjisi_list\n") << name;
    }
}

TEST_F(Installation, ClosingTheStatusBoardEndsTheProgram)
{
    // Closing the board is the single step; a program that stayed up would reach run's 15-second
    // time-out and return -1.
    openOn(QStringLiteral("board"));
    write(QStringLiteral("walk.txt"), "close frm_S_ImgSHow_One\n");
    EXPECT_EQ(run({}, 15000, dir.filePath(QStringLiteral("walk.txt"))), 0);
    EXPECT_FALSE(clientErrors.contains("operator script")) << clientErrors.toStdString();
}

// The database tool copied alone into a folder of its own, as onto a PC that never had the
// sources: it makes the demo plant and its two sites from what it carries.
TEST(CopiedProgram, TheDatabaseToolMakesTheDemoPlantWithoutTheSources)
{
    // QTemporaryDir removes the folder, copied tool included, when the test ends.
    QTemporaryDir pc;
    const QString tool = pc.filePath(QStringLiteral("norva-db"));
    ASSERT_TRUE(QFile::copy(bin(QStringLiteral("norva-db")), tool));
    // Runs the copied tool inside its own folder, waits up to a minute, and returns the exit code
    // with standard output followed by standard error.
    auto runTool = [&](const QStringList &args) {
        QProcess p;
        p.setWorkingDirectory(pc.path());
        p.start(tool, args);
        p.waitForFinished(60000);
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
    };
    const auto [created, said] = runTool({QStringLiteral("--dir"), QStringLiteral("data"), QStringLiteral("create"), QStringLiteral("--demo")});
    ASSERT_EQ(created, 0) << said.toStdString();
    // Each of the three site databases made by create --demo must answer the count query.
    for (const char *site : {"MES_NORVA", "MES_QOR", "MES_TAMSE"}) {
        const auto [status, rows] = runTool({QStringLiteral("--dir"), QStringLiteral("data"), QStringLiteral("--db"), QString::fromLatin1(site),
                                             QStringLiteral("exec"), QStringLiteral("SELECT COUNT(*) AS n FROM B_EQUIPMENT")});
        EXPECT_EQ(status, 0) << site << ": " << rows.toStdString();
        EXPECT_GT(rows.section(QLatin1Char('\n'), 1, 1).toInt(), 0) << site << ": " << rows.toStdString();
    }
}
