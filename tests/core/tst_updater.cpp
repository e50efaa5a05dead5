// The updater against a real web server (Python's http.server on a free loopback port) serving
// a release folder, installing into a program folder of the test's own.

#include "core/updater.h"
#include "platform/system/process.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace {

TEST(Updater, ChecksumListLines)
{
    const QByteArray h(64, 'a');
    struct Case { QByteArray text; bool ok; };
    const Case cases[] = {
        {h + "  Report_NORVA\n" + h + " *img/no_photo.gif\r\n\n", true},
        {QByteArray(64, 'A') + "  update", true},                 // upper-case hex reads
        {QByteArray(63, 'a') + "  x", false},                     // short hash
        {QByteArray(64, 'g') + "  x", false},                     // not hex
        {h + " x", false},                                        // one blank only
        {h + "  ../outside", false},
        {h + "  /etc/passwd", false},
        {h + "  img/../../x", false},
        {h + "  C:\\x.exe", false},
        {h + "  img//x", false},
        {h + "  .update-new/x", false},                           // the updater's own folder
        {h + "  update.log", false},
        {h + "  a\n" + h + "  a", false},                         // named twice
        {"\n\n", false},                                          // names nothing
    };
    for (const Case &c : cases) {
        QString why;
        const auto r = Updater::parseManifest(c.text, &why);
        EXPECT_EQ(r.has_value(), c.ok) << c.text.constData();
        if (!r)
            EXPECT_FALSE(why.isEmpty());
    }
    const auto r = Updater::parseManifest(QByteArray(64, 'A') + "  img/a b.gif", nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first().sha256, QByteArray(64, 'a'));
    EXPECT_EQ(r->first().path, QStringLiteral("img/a b.gif"));
}

int freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray sha(const QByteArray &b)
{
    return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
}

// A program folder at version 1.0 and a web root publishing version 2.0.
class UpdaterInstall : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(prog.isValid() && web.isValid());
        platform::setProgramFolder(prog.path());
        writeFile(prog.filePath(QStringLiteral("Report_NORVA")), "old client");
        QFile::setPermissions(prog.filePath(QStringLiteral("Report_NORVA")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(prog.filePath(QStringLiteral("img/no_photo.gif")), "old picture");
        writeFile(prog.filePath(QStringLiteral("Report_NORVA_version.txt")), "1.0\r\n");
        publish("Report_NORVA", "new client");
        publish("img/no_photo.gif", "new picture");
        publish("db/schema.sql", "new schema");
        writeFile(web.filePath(QStringLiteral("NORVA/Report_NORVA_version.txt")), "2.0\r\n");
    }
    void TearDown() override
    {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished();
        }
        platform::setProgramFolder(QString());
    }

    void publish(const char *path, const QByteArray &content, const QByteArray &listedAs = {})
    {
        writeFile(web.filePath(QStringLiteral("NORVA/release/") + QString::fromUtf8(path)), content);
        manifest += sha(listedAs.isNull() ? content : listedAs) + "  " + path + "\n";
        writeFile(web.filePath(QStringLiteral("NORVA/Report_NORVA_release.sha256")), manifest);
    }

    void pointAt(int port)
    {
        writeFile(prog.filePath(QStringLiteral("norva-install.ini")), "[INSTALL]\r\nWebServer=127.0.0.1:" + QByteArray::number(port) + "\r\n");
    }

    void startServer()
    {
        const int port = freePort();
        server.setProgram(QStringLiteral("python3"));
        server.setArguments({QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port),
                             QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), web.path()});
        server.start();
        ASSERT_TRUE(server.waitForStarted());
        // python3 can take seconds to come up on a busy machine: wait on a deadline, not a count.
        bool up = false;
        QElapsedTimer waited;
        waited.start();
        while (!up && waited.elapsed() < 30000) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            up = s.waitForConnected(100);
            if (!up)
                QThread::msleep(25);
        }
        ASSERT_TRUE(up) << "web server did not start";
        pointAt(port);
    }

    void expectUnchanged()
    {
        EXPECT_EQ(readFile(prog.filePath(QStringLiteral("Report_NORVA"))), "old client");
        EXPECT_EQ(readFile(prog.filePath(QStringLiteral("img/no_photo.gif"))), "old picture");
        EXPECT_FALSE(QFile::exists(prog.filePath(QStringLiteral("db/schema.sql"))));
        EXPECT_EQ(readFile(prog.filePath(QStringLiteral("Report_NORVA_version.txt"))), "1.0\r\n");
        EXPECT_FALSE(QDir(prog.filePath(QStringLiteral(".update-new"))).exists());
    }

    QTemporaryDir prog, web;
    QProcess server;
    QByteArray manifest;
};

TEST_F(UpdaterInstall, NewerReleaseIsInstalledAndTheVersionWrittenLast)
{
    startServer();
    QString why;
    ASSERT_TRUE(Updater::run(&why)) << why.toStdString();
    EXPECT_EQ(readFile(prog.filePath(QStringLiteral("Report_NORVA"))), "new client");
    EXPECT_TRUE(QFile::permissions(prog.filePath(QStringLiteral("Report_NORVA"))) & QFile::ExeOwner);
    EXPECT_EQ(readFile(prog.filePath(QStringLiteral("img/no_photo.gif"))), "new picture");
    EXPECT_EQ(readFile(prog.filePath(QStringLiteral("db/schema.sql"))), "new schema");
    EXPECT_EQ(readFile(prog.filePath(QStringLiteral("Report_NORVA_version.txt"))), "2.0\r\n");
    EXPECT_FALSE(QDir(prog.filePath(QStringLiteral(".update-new"))).exists());
    EXPECT_FALSE(QDir(prog.filePath(QStringLiteral(".update-old"))).exists());
    EXPECT_TRUE(readFile(Updater::logPath()).contains("installed version 2.0"));
}

TEST_F(UpdaterInstall, RefusedReleaseLeavesTheInstallationAsItWas)
{
    struct Case { const char *name; std::function<void(UpdaterInstall &)> spoil; const char *logged; };
    const Case cases[] = {
        // The last file listed is corrupt: the ones before it, already checked, are not installed.
        {"corrupt file", [](UpdaterInstall &t) { t.publish("update", "tampered", "genuine"); }, "does not match its SHA-256"},
        {"listed file missing", [](UpdaterInstall &t) {
             t.manifest += sha("x") + "  missing.bin\n";
             writeFile(t.web.filePath(QStringLiteral("NORVA/Report_NORVA_release.sha256")), t.manifest); }, "download of missing.bin failed"},
        {"path outside the folder", [](UpdaterInstall &t) {
             t.manifest += sha("x") + "  ../escape\n";
             writeFile(t.web.filePath(QStringLiteral("NORVA/Report_NORVA_release.sha256")), t.manifest); }, "outside the program folder"},
        {"no checksum list", [](UpdaterInstall &t) { QFile::remove(t.web.filePath(QStringLiteral("NORVA/Report_NORVA_release.sha256"))); }, "checksum list cannot be read"},
    };
    startServer();
    const QByteArray original = manifest;
    for (const Case &c : cases) {
        manifest = original;
        writeFile(web.filePath(QStringLiteral("NORVA/Report_NORVA_release.sha256")), manifest);
        c.spoil(*this);
        QString why;
        EXPECT_FALSE(Updater::run(&why)) << c.name;
        expectUnchanged();
        EXPECT_TRUE(readFile(Updater::logPath()).contains(c.logged)) << c.name << ": " << why.toStdString();
    }
}

TEST_F(UpdaterInstall, ServerDownChangesNothing)
{
    pointAt(freePort());   // nothing listens there
    QString why;
    EXPECT_FALSE(Updater::run(&why));
    expectUnchanged();
    EXPECT_TRUE(readFile(Updater::logPath()).contains("version file cannot be read"));
}

} // namespace
