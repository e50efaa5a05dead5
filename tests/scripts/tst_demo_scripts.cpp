// The demo installation's scripts, run as a user runs them: the plant is kept from one run to
// the next until --fresh, the pictures are real pictures, and the demo web server never shares
// a port with another program.

#include "../support/temp_plant.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Builds the path of a script in the checkout's scripts folder, so "demo-install" becomes
// "<sourceDir>/scripts/demo-install".
QString script(const QString &name)
{
    return QDir(testing_support::sourceDir()).filePath(QStringLiteral("scripts/") + name);
}

// QFileInfo::absolutePath gives the folder that holds NORVA_BIN_DIR, so a value of "/b/bin" yields
// "/b".
QString buildDir()
{
    return QFileInfo(QStringLiteral(NORVA_BIN_DIR)).absolutePath();
}

// The outcome of one program run. It holds the exit code, or -1 when the process did not exit
// normally, and the program's output with standard error merged into it.
struct Ran
{
    int status = -1;
    QString out;
};

Ran runProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Waits up to two minutes and reads everything only after the end. Because the channels are
    // merged, error text also lands in the output the assertions print.
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Each test gets its own temporary folder. install() puts the demo into its "demo" subfolder, and
// sql() queries the installed data folder through norva-db.
class DemoInstall : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString demo() const { return dir.filePath(QStringLiteral("demo")); }

    // Arguments in `before`, such as --fresh, go ahead of the positional ones: build folder,
    // target, entry screen "site" and port 18123.
    Ran install(const QStringList &before = {})
    {
        return runProgram(script(QStringLiteral("demo-install")),
                          before + QStringList{buildDir(), demo(), QStringLiteral("site"), QStringLiteral("18123")});
    }
    // Only the printed text is returned and the exit status is dropped. A failing statement
    // therefore shows up as a mismatch in the compared text.
    QString sql(const QString &database, const QString &statement)
    {
        return runProgram(QDir(QStringLiteral(NORVA_BIN_DIR)).filePath(QStringLiteral("norva-db")),
                          {QStringLiteral("--dir"), demo() + QStringLiteral("/data"), QStringLiteral("--db"), database,
                           QStringLiteral("exec"), statement})
            .out;
    }
    // norva-db prints the column header and then one line per row, so a result of "process_name\n"
    // alone means process 'ZZ' is not registered.
    QString registered() { return sql(QStringLiteral("MES_NORVA"), QStringLiteral("SELECT process_name FROM B_PROCESS WHERE process_code = 'ZZ'")); }
};

TEST_F(DemoInstall, KeepsThePlantUntilFreshAndRemakesAMissingSite)
{
    // The first run builds the plant and must report "created".
    Ran first = install();
    ASSERT_EQ(first.status, 0) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("created"))) << first.out.toStdString();
    // Registers a process the script never writes, so a kept plant can be told from a remade one.
    sql(QStringLiteral("MES_NORVA"), QStringLiteral("INSERT INTO B_PROCESS (process_code, process_name) VALUES ('ZZ', '등록됨')"));
    ASSERT_EQ(registered(), QStringLiteral("process_name\n등록됨\n"));

    // A second run keeps what was registered; a site file removed by hand gets its plant again.
    ASSERT_TRUE(QFile::remove(demo() + QStringLiteral("/data/MES_TAMSE.db")));
    // The second run must report "kept" and still return the inserted name. It must also rebuild
    // the removed MES_TAMSE file with its 3 equipment rows.
    Ran again = install();
    ASSERT_EQ(again.status, 0) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("kept"))) << again.out.toStdString();
    EXPECT_EQ(registered(), QStringLiteral("process_name\n등록됨\n"));
    EXPECT_EQ(sql(QStringLiteral("MES_TAMSE"), QStringLiteral("SELECT count(*) FROM B_EQUIPMENT")), QStringLiteral("\n3\n"));

    // A key the user added to the installation file stays; the ones the script writes follow it.
    {
        // The block closes the file, flushing the appended key, before the next install reads it.
        QFile ini(demo() + QStringLiteral("/norva-install.ini"));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("MasterLoginHash=ab$0123\n");
    }

    // --fresh remakes every database. The registered row is gone, so only the header comes back,
    // and MES_QOR again has 3 equipment rows.
    Ran fresh = install({QStringLiteral("--fresh")});
    ASSERT_EQ(fresh.status, 0) << fresh.out.toStdString();
    EXPECT_EQ(registered(), QStringLiteral("process_name\n"));
    EXPECT_EQ(sql(QStringLiteral("MES_QOR"), QStringLiteral("SELECT count(*) FROM B_EQUIPMENT")), QStringLiteral("\n3\n"));

    // The installation file names the web server's port and the entry screen.
    QFile ini(demo() + QStringLiteral("/norva-install.ini"));
    // The file is read after the third install. A count of one for "WebServer=" shows that the run
    // replaced its own key instead of adding another.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("WebServer=127.0.0.1:18123\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("EntryScreen=site\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nMasterLoginHash=ab$0123\n")) << text.toStdString();
    EXPECT_EQ(text.count("WebServer="), 1) << text.toStdString();
}

// Each installed picture must be decodable. reader.format() must name the expected decoder, and
// the decoded image must have the listed size.
TEST_F(DemoInstall, PicturesAreRealPicturesOfTheirSize)
{
    ASSERT_EQ(install().status, 0);
    const struct
    {
        const char *file;
        const char *format;
        QSize size;
    } pictures[] = {
        {"www/RQM/no_photo.gif", "gif", {480, 360}},
        {"img/82315-N1000.jpg", "jpeg", {960, 540}},
    };
    // SCOPED_TRACE tags every failure in this pass with the file it concerns.
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.file);
        QImageReader reader(demo() + QLatin1Char('/') + QString::fromLatin1(p.file));
        EXPECT_EQ(reader.format(), QByteArray(p.format));
        const QImage image = reader.read();
        // The corner pixel is then compared with the centre pixel, for example (240, 180) for the
        // 480 x 360 gif, so a single-colour picture fails.
        EXPECT_EQ(image.size(), p.size);
        // Drawn text: more than one colour.
        EXPECT_NE(image.pixel(0, 0), image.pixel(p.size.width() / 2, p.size.height() / 2)) << "no text in the middle";
    }
}

// Starts the demo web server wanting a port, and returns the port it took (0: none in time).
struct Web
{
    // Holds www/NORVA with the version file the server is asked for, plus the port file the server
    // writes.
    QTemporaryDir root;
    QProcess server;
    // Stays 0 unless the port file could be read before the server stopped or 30 seconds passed.
    int port = 0;

    // Writes the version file "1.0\r\n", then starts demo-web with the www folder, the wanted port
    // and the port file path. It polls for the port file every 50 ms.
    explicit Web(quint16 wanted)
    {
        QDir(root.path()).mkpath(QStringLiteral("www/NORVA"));
        QFile version(root.filePath(QStringLiteral("www/NORVA/Report_NORVA_version.txt")));
        version.open(QIODevice::WriteOnly);
        version.write("1.0\r\n");
        version.close();
        const QString portFile = root.filePath(QStringLiteral("www.port"));
        server.start(script(QStringLiteral("demo-web")),
                     {root.filePath(QStringLiteral("www")), QString::number(wanted), portFile});
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000 && server.state() != QProcess::NotRunning) {
            QFile f(portFile);
            if (f.open(QIODevice::ReadOnly)) {
                // The first successful open ends the wait; trimmed() drops the line end, so
                // "18123\n" gives 18123.
                port = f.readAll().trimmed().toInt();
                break;
            }
            QThread::msleep(50);
        }
    }
    // What the server said on its error channel so far.
    QByteArray said()
    {
        // Switches reading to standard error and waits up to 3 seconds only when nothing is
        // buffered yet.
        server.setReadChannel(QProcess::StandardError);
        if (server.bytesAvailable() == 0)
            server.waitForReadyRead(3000);
        return server.readAllStandardError();
    }
    ~Web()
    {
        // Kills the server and waits for it to end before the members are destroyed, which
        // includes removing the temporary root.
        server.kill();
        server.waitForFinished();
    }
    // Sends a raw HTTP/1.0 request and collects the whole reply, headers included, until the
    // server closes or 5 seconds pass with no data. Returns empty when the connect fails within 5
    // seconds.
    QByteArray get(const QByteArray &path) const
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (!s.waitForConnected(5000))
            return {};
        s.write("GET " + path + " HTTP/1.0\r\n\r\n");
        QByteArray reply;
        while (s.waitForReadyRead(5000))
            reply += s.readAll();
        return reply;
    }
};

// Each case gets a port number from a listener bound to port 0. In the "free" case that listener
// is closed first, so the wanted port is free again. In the other cases the server must choose
// another port and say "is taken".
TEST(DemoWeb, TakesTheWantedPortOnlyWhenNothingListensThere)
{
    const struct
    {
        const char *what;
        bool taken;
        QHostAddress takenOn;
    } cases[] = {
        {"free", false, QHostAddress::LocalHost},
        {"taken on the loopback address", true, QHostAddress::LocalHost},
        {"taken on every address", true, QHostAddress::Any},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTcpServer other;
        // Port 0 lets the system pick a port that is unused at that moment.
        ASSERT_TRUE(other.listen(c.takenOn, 0));
        const quint16 wanted = other.serverPort();
        if (!c.taken)
            other.close();
        // Blocks until the server has written its port file or stopped.
        Web web(wanted);
        ASSERT_GT(web.port, 0) << web.said().toStdString();
        if (c.taken) {
            EXPECT_NE(web.port, wanted);
            EXPECT_TRUE(web.said().contains("is taken")) << "says it took another port";
        } else {
            EXPECT_EQ(web.port, wanted);
        }
        // The reply must end with the version file's body right after the blank line, and the
        // occupying listener must not have received the request.
        const QByteArray reply = web.get("/NORVA/Report_NORVA_version.txt");
        EXPECT_TRUE(reply.startsWith("HTTP/1.0 200")) << reply.toStdString();
        EXPECT_TRUE(reply.endsWith("\r\n\r\n1.0\r\n")) << reply.toStdString();
        EXPECT_FALSE(other.hasPendingConnections());
    }
}

} // namespace
