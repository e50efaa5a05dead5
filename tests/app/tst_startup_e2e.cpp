// The real client on a demo installation: the whole start-up road, as a separate process.

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QString bin(const QString &name)
{
    return QDir(QStringLiteral(NORVA_BIN_DIR)).filePath(name);
}

// The plant's web server: the version file and the placeholder picture.
class Web : public QTcpServer
{
public:
    QByteArray version = "1.0\r\n";
    Web()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray req = s->readAll();
                    const bool head = req.startsWith("HEAD");
                    QByteArray body = req.contains("/NORVA/Report_NORVA_version.txt") ? version
                                      : req.contains("/RQM/no_photo.gif")               ? QByteArray("GIF89a")
                                                                                        : QByteArray();
                    const QByteArray status = body.isEmpty() ? "404 Not Found" : "200 OK";
                    s->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size())
                             + "\r\nConnection: close\r\n\r\n" + (head ? QByteArray() : body));
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
};

struct Installation : ::testing::Test
{
    QTemporaryDir dir;
    Web web;

    void SetUp() override
    {
        ASSERT_EQ(QProcess::execute(bin(QStringLiteral("norva-db")),
                                    {QStringLiteral("--dir"), dir.filePath(QStringLiteral("data")), QStringLiteral("--db"),
                                     QStringLiteral("MES_NORVA"), QStringLiteral("create"), QStringLiteral("--demo")}),
                  0);
        QDir(dir.path()).mkdir(QStringLiteral("img"));   // the installation's picture folder
        write(QStringLiteral("norva-install.ini"),
              QStringLiteral("[INSTALL]\r\nWebServer=127.0.0.1:%1\r\nDBServer=file:data\r\n").arg(web.serverPort()).toUtf8());
        write(QStringLiteral("update"), "#!/bin/sh\necho started > \"$(dirname \"$0\")/update.log\"\n");
        QFile::setPermissions(dir.filePath(QStringLiteral("update")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Runs the client with the event loop turning (the web server lives in this process).
    int run(const QStringList &env, int timeoutMs = 30000)
    {
        QProcess client;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("NORVA_PROGRAM_FOLDER"), dir.path());
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A runtime folder of its own, so the single-copy lock of one test's client does not
        // stop another test's client running at the same time.
        const QString runtime = dir.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        for (const QString &kv : env)
            e.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
        client.setProcessEnvironment(e);
        client.setWorkingDirectory(dir.path());
        client.start(bin(QStringLiteral("Report_NORVA")), {});
        QEventLoop loop;
        QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        if (client.state() != QProcess::NotRunning)
            loop.exec();
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished();
            return -1;
        }
        return client.exitCode();
    }
};

} // namespace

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
    write(QStringLiteral("Report_NORVA_version.txt"), "1.0\r\n");
    const QString shot = dir.filePath(QStringLiteral("screens/board.png"));
    EXPECT_EQ(run({QStringLiteral("NORVA_SCREENSHOT=") + shot, QStringLiteral("NORVA_SCREENSHOT_MS=500"),
                   QStringLiteral("NORVA_QUIT_AFTER_SCREENSHOT=1")}),
              0);
    EXPECT_TRUE(QFile::exists(shot));
    QFile windows(shot + QStringLiteral(".windows"));
    ASSERT_TRUE(windows.open(QIODevice::ReadOnly));
    const QByteArray shown = windows.readAll();
    EXPECT_TRUE(shown.contains("frm_S_ImgSHow_One")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("message box")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("FrmSplash")) << shown.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("update.log"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("img/no_photo.gif"))));
    // No failure was logged on the way.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.err")}).isEmpty());
}
