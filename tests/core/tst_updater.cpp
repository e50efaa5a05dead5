// The updater against a real web server (Python's http.server on a free loopback port) serving
// a release folder, installing into a program folder of the test's own.

#include "core/updater.h"
#include "core/updater_swap.h"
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
    // By these cases, a line is 64 hex digits in either case, two spaces or " *", then a relative
    // path; CRLF and blank lines are accepted. Paths that escape the folder, use backslashes or
    // empty segments, name the updater's own files, or appear twice are refused, and so is a list
    // that names nothing.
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
        {h + "  .update-journal", false},                         // its journal
        {h + "  .update-temp", false},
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
    // A null reason pointer is allowed. Upper-case hex comes back in lower case, and a space
    // inside a path is kept.
    const auto r = Updater::parseManifest(QByteArray(64, 'A') + "  img/a b.gif", nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first().sha256, QByteArray(64, 'a'));
    EXPECT_EQ(r->first().path, QStringLiteral("img/a b.gif"));
}

TEST(Updater, JournalReadsOnlyWhenWholeAndInsideTheFolder)
{
    // Round trip: the text written by formatJournal must parse back to the same record. An
    // oldVersion never set stays unset.
    Updater::Journal j;
    j.newVersion = "2.0\r\n";
    j.createdFolders = {QStringLiteral("plugins"), QStringLiteral("plugins/a b")};
    j.files = {{QStringLiteral("Report_NORVA"), QByteArray(64, 'a'), true}, {QStringLiteral("plugins/a b/x.so"), QByteArray(64, 'b'), false}};
    const QByteArray text = Updater::formatJournal(j);
    const auto back = Updater::parseJournal(text, nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->newVersion, j.newVersion);
    EXPECT_FALSE(back->oldVersion);
    EXPECT_EQ(back->createdFolders, j.createdFolders);
    ASSERT_EQ(back->files.size(), 2);
    EXPECT_EQ(back->files[1].path, QStringLiteral("plugins/a b/x.so"));
    EXPECT_TRUE(back->files[0].replaces);
    EXPECT_FALSE(back->files[1].replaces);
    j.oldVersion = QByteArray();   // an empty version file is one all the same
    EXPECT_EQ(Updater::parseJournal(Updater::formatJournal(j), nullptr)->oldVersion, QByteArray());

    const QByteArray h(64, 'c');
    const QByteArray head = "norva-update-journal 1\nnew-version Mi4w\nold-version -\n";
    // Each of these must be refused with a reason: a journal cut off before "end", paths outside
    // the folder or on the updater's own files, a name given twice, upper-case hex (unlike the
    // checksum list), an unknown action, an unreadable version field and an unknown format number.
    const QByteArray bad[] = {
        text.left(text.size() - 4),                                   // cut off before its end
        head + "file " + h + " add ../outside\nend\n",                // outside the folder
        head + "file " + h + " replace /etc/passwd\nend\n",
        head + "folder ../up\nend\n",
        head + "file " + h + " add .update-old/x\nend\n",             // the updater's own files
        head + "file " + h + " add a\nfile " + h + " replace a\nend\n",  // named twice
        head + "file " + QByteArray(64, 'C') + " add a\nend\n",       // not the updater's own hex
        head + "file " + h + " move a\nend\n",
        "norva-update-journal 1\nnew-version **\nold-version -\nend\n",
        "norva-update-journal 2\nnew-version Mi4w\nold-version -\nend\n",
    };
    for (const QByteArray &b : bad) {
        QString why;
        EXPECT_FALSE(Updater::parseJournal(b, &why)) << b.constData();
        EXPECT_FALSE(why.isEmpty());
    }
}

int freePort()
{
    QTcpServer s;
    // Port 0 lets the system choose a free port. The server closes when s is destroyed, and the
    // port is returned free.
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

void writeFile(const QString &path, const QByteArray &content)
{
    // Parent folders are made first. Truncate makes each call replace the file, as the checksum
    // list rewrites need.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // "<missing>" can never equal an expected empty or real content, so a missing file always
    // fails the comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray sha(const QByteArray &b)
{
    // Lower-case hex, as the checksum list lines use.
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
        // The owner's execute bit is set here so the installed client can be checked for it
        // afterwards.
        QFile::setPermissions(prog.filePath(QStringLiteral("Report_NORVA")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(prog.filePath(QStringLiteral("img/no_photo.gif")), "old picture");
        writeFile(prog.filePath(QStringLiteral("Report_NORVA_version.txt")), "1.0\r\n");
        publish("Report_NORVA", "new client");
        publish("img/no_photo.gif", "new picture");
        publish("db/schema.sql", "new schema");
        // The version file is written directly rather than through publish, so it is not in the
        // checksum list.
        writeFile(web.filePath(QStringLiteral("NORVA/Report_NORVA_version.txt")), "2.0\r\n");
    }
    void TearDown() override
    {
        // Only tests that call startServer have a running server to stop.
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished();
        }
        platform::setProgramFolder(QString());
    }

    void publish(const char *path, const QByteArray &content, const QByteArray &listedAs = {})
    {
        writeFile(web.filePath(QStringLiteral("NORVA/release/") + QString::fromUtf8(path)), content);
        // listedAs lets a test list the hash of other content than it serves, so that the check of
        // that file fails. The list grows with each call and is rewritten whole.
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
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(QProcess::nullDevice());   // a line per request
        server.start();
        ASSERT_TRUE(server.waitForStarted());
        // python3 can take seconds to come up on a busy machine: wait on a deadline, not a count.
        bool up = false;
        QElapsedTimer waited;
        waited.start();
        while (!up && waited.elapsed() < 30000) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            // Being able to connect is the sign that the server is up. The install ini points at
            // the port only after that, in pointAt.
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
        // The db folder is made only for the release, so a refused or rolled-back run must not
        // leave it.
        EXPECT_FALSE(QDir(prog.filePath(QStringLiteral("db"))).exists());   // made for the release only
        EXPECT_FALSE(QFile::exists(prog.filePath(QStringLiteral(".update-journal"))));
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
    // The replaced client must still be executable by its owner.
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
        // Each case restores and rewrites the list before spoiling it, so spoils do not pile up
        // while the one server keeps running.
        manifest = original;
        writeFile(web.filePath(QStringLiteral("NORVA/Report_NORVA_release.sha256")), manifest);
        c.spoil(*this);
        QString why;
        EXPECT_FALSE(Updater::run(&why)) << c.name;
        expectUnchanged();
        EXPECT_TRUE(readFile(Updater::logPath()).contains(c.logged)) << c.name << ": " << why.toStdString();
    }
}

TEST_F(UpdaterInstall, AFailedRenameRollsBackWhatWasSwapped)
{
    // A plain file named plugins stops the release from making that folder. The first three files
    // are swapped before this one fails, and all of them must be put back.
    writeFile(prog.filePath(QStringLiteral("plugins")), "a file where the release needs a folder");
    publish("plugins/a.so", "plugin");   // listed after the three that are swapped first
    startServer();
    QString why;
    EXPECT_FALSE(Updater::run(&why));
    expectUnchanged();
    EXPECT_EQ(readFile(prog.filePath(QStringLiteral("plugins"))), "a file where the release needs a folder");
    EXPECT_FALSE(QDir(prog.filePath(QStringLiteral(".update-old"))).exists());
    EXPECT_TRUE(readFile(Updater::logPath()).contains("cannot put in place plugins/a.so")) << why.toStdString();
}

TEST_F(UpdaterInstall, TheChecksumListHasACapOfItsOwn)
{
    // Over the version file's cap (64 KB): a release of some hundreds of files in deep folders.
    for (int i = 0; i < 330; ++i)
        publish(QStringLiteral("lib/report-norva/modules/resources/translations/ko_KR/LC_MESSAGES/component-%1-of-the-moulding-cell-terminal-screens-and-status-boards.qm")
                    .arg(i).toUtf8().constData(),
                "translation " + QByteArray::number(i));
    // Proves the list is over 64 KB before the run, so the run shows the list's cap is not the
    // version file's.
    ASSERT_GT(manifest.size(), 64 * 1024);
    startServer();
    QString why;
    ASSERT_TRUE(Updater::run(&why)) << why.toStdString();
    EXPECT_EQ(readFile(prog.filePath(QStringLiteral("lib/report-norva/modules/resources/translations/ko_KR/LC_MESSAGES/"
                                                     "component-329-of-the-moulding-cell-terminal-screens-and-status-boards.qm"))),
              "translation 329");

    // Over its own cap: refused, and the log says so.
    writeFile(prog.filePath(QStringLiteral("Report_NORVA_version.txt")), "1.0\r\n");
    QByteArray huge;
    // Repeating the list names every path twice, but the run must refuse it on size first; the
    // logged text expects the cap to be 4194304 bytes.
    while (huge.size() <= Updater::ListLimit)
        huge += manifest;
    writeFile(web.filePath(QStringLiteral("NORVA/Report_NORVA_release.sha256")), huge);
    EXPECT_FALSE(Updater::run(&why));
    EXPECT_EQ(readFile(prog.filePath(QStringLiteral("Report_NORVA_version.txt"))), "1.0\r\n");
    EXPECT_TRUE(readFile(Updater::logPath()).contains("refused: the release's checksum list is larger than 4194304 bytes")) << why.toStdString();
}

// A journal that names a path outside the program folder is not followed, and nothing of the
// unfinished swap it describes is thrown away.
TEST_F(UpdaterInstall, AJournalNamingAPathOutsideTheFolderIsRefusedAndKeptWithItsFiles)
{
    // Both temporary folders are made in the same system temp folder, so "../<web folder
    // name>/beside.txt" from prog reaches this file.
    writeFile(web.filePath(QStringLiteral("beside.txt")), "outside");
    writeFile(prog.filePath(QStringLiteral(".update-old/Report_NORVA")), "old client");
    writeFile(prog.filePath(QStringLiteral(".update-new/x")), "new");
    const QByteArray journal = "norva-update-journal 1\nnew-version Mi4w\nold-version -\nfile " + sha("new") + " add ../"
                               + QDir(web.path()).dirName().toUtf8() + "/beside.txt\nend\n";
    writeFile(prog.filePath(QStringLiteral(".update-journal")), journal);
    startServer();
    QString why;
    EXPECT_FALSE(Updater::run(&why));
    EXPECT_TRUE(why.contains("outside the program folder")) << why.toStdString();
    EXPECT_EQ(readFile(web.filePath(QStringLiteral("beside.txt"))), "outside");
    EXPECT_EQ(readFile(prog.filePath(QStringLiteral(".update-old/Report_NORVA"))), "old client");
    EXPECT_EQ(readFile(prog.filePath(QStringLiteral(".update-new/x"))), "new");
    // The refused journal is kept byte for byte, along with both swap folders.
    EXPECT_EQ(readFile(prog.filePath(QStringLiteral(".update-journal"))), journal);
    EXPECT_EQ(readFile(prog.filePath(QStringLiteral("Report_NORVA_version.txt"))), "1.0\r\n");
}

TEST_F(UpdaterInstall, ServerDownChangesNothing)
{
    // No server is started, so TearDown has nothing to kill.
    pointAt(freePort());   // nothing listens there
    QString why;
    EXPECT_FALSE(Updater::run(&why));
    expectUnchanged();
    EXPECT_TRUE(readFile(Updater::logPath()).contains("version file cannot be read"));
}

} // namespace
