/*
 * Tests the start-up of the splash screen end to end, against a loopback web server, a temporary
 * plant folder and recorders that capture message boxes, program starts, program ends and clock
 * settings. The StartUp fixture writes an install ini that points the web server at TinyWeb and
 * the database at the plant folder. It also publishes the server version and the placeholder
 * picture, and swaps the entry opener for a counter. Each test then changes files or the server,
 * calls load(), sometimes fires Timer1_Timer() by hand, and checks what the recorders caught.
 * TearDown resets screens, the global connection and recordset, the single-copy lock and the
 * program folder, so no state passes between tests.
 */
#include "core/FrmSplash.h"
#include "core/ModDB.h"
#include "core/Modini.h"
#include "core/globals.h"
#include "core/installation.h"
#include "core/updater.h"
#include "core/version.h"

#include "platform/forms/msgbox.h"
#include "platform/forms/screen.h"
#include "platform/system/process.h"

#include "../support/silent_server.h"
#include "../support/temp_plant.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QLockFile>

#include <mutex>

using testing_support::TempPlant;

// By these cases, val reads the leading number and ignores spaces and line ends. It drops an inner
// space ("1 2" gives 12), stops at letters or at a second dot ("1.2.3" gives 1.2), and gives 0 for
// empty or non-numeric text.
TEST(Version, ValAndTheHandOverRule)
{
    struct Case { const char *text; double value; };
    const Case vals[] = {{"1.2", 1.2}, {"1.10", 1.1}, {" 2", 2}, {"2.0\r\n", 2}, {"<html>", 0}, {"", 0}, {"3a", 3}, {"1 2", 12}, {"1.2.3", 1.2}};
    for (const Case &c : vals)
        EXPECT_DOUBLE_EQ(Version::val(QString::fromUtf8(c.text)), c.value) << c.text;

    // The rules compare values, not text. "1.10" is 1.1, which is below 1.9, so it updates; "2"
    // equals "2.0", so it does not. An error page reads as 0 and never asks for an update.
    struct Rule { const char *local, *server; bool update; };
    const Rule rules[] = {{"", "1.0", true}, {"1.10", "1.9", true}, {"2", "2.0", false}, {"1.3", "1.2", false},
                          {"1.2", "<html>404</html>", false}, {"1.2", "1.3", true}};
    for (const Rule &r : rules)
        EXPECT_EQ(Version::needsUpdate(QString::fromUtf8(r.local), QString::fromUtf8(r.server)), r.update) << r.local << " / " << r.server;

    // Empty input yields no field at all. A bare line end yields an empty field. Otherwise the
    // first comma-separated field comes back trimmed and unquoted.
    EXPECT_FALSE(Version::firstField(QByteArray()).has_value());
    EXPECT_EQ(*Version::firstField("  1.2,build 7\r\n"), QStringLiteral("1.2"));
    EXPECT_EQ(*Version::firstField("\"1.4\"\r\n"), QStringLiteral("1.4"));
    EXPECT_EQ(*Version::firstField("\r\n"), QString());
}

TEST(WebServerAddress, WithOrWithoutItsScheme)
{
    const struct { const char *server, *address; } cases[] = {
        {"127.0.0.1:18080", "http://127.0.0.1:18080/NORVA/v.txt"},
        {"web.plant", "http://web.plant/NORVA/v.txt"},
        {"https://web.plant:8443/", "https://web.plant:8443/NORVA/v.txt"},
        {"HTTP://web.plant", "HTTP://web.plant/NORVA/v.txt"},
    };
    for (const auto &c : cases) {
        Installation::Values v;
        v.webServer = QString::fromLatin1(c.server);
        EXPECT_EQ(Installation::webAddress(v, QStringLiteral("/NORVA/v.txt")), QString::fromLatin1(c.address)) << c.server;
    }
}

namespace {

// A web server on the loopback address answering GET requests from a table of paths, on
// threads of its own: the version fetch blocks this thread while it waits.
class TinyWeb
{
public:
    using Reply = testing_support::LoopbackWeb::Reply;

    // The loopback server calls answer for every request head on its own threads, so this object
    // must outlive every request it serves.
    TinyWeb() : m_web([this](const QByteArray &head) { return answer(head); }) {}

    // Wraps the body in a 200 reply whose Content-Length is the body's byte count.
    void serve(const QByteArray &path, const QByteArray &body) { set(path, {ok(body)}); }
    void set(const QByteArray &path, const Reply &reply)
    {
        // The lock is needed because answer reads m_files on the server's threads while the test
        // thread changes it.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_files.insert(path, reply);
    }
    void remove(const QByteArray &path)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_files.remove(path);
    }
    // Counts request heads that begin with "GET <path> ". The trailing space keeps "/a" from also
    // counting "/ab".
    int requestsFor(const QByteArray &path) const
    {
        int n = 0;
        for (const QByteArray &head : m_web.requests())
            n += head.startsWith("GET " + path + " ");
        return n;
    }
    quint16 serverPort() const { return m_web.port(); }
    void close() { m_web.close(); }

    static QByteArray ok(const QByteArray &body)
    {
        // Connection: close ends each exchange after the body, so each request gets a connection
        // of its own.
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    Reply answer(const QByteArray &head)
    {
        // The path is the second token of the request line: "GET /x HTTP/1.1\r" gives "/x". A
        // malformed line gives an empty path, which falls through to the 404.
        const QByteArray path = head.split('\n').first().split(' ').value(1);
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Any path not in the table gets a 404 whose body, "not found", is exactly the 9 bytes its
        // header announces.
        return m_files.value(path, {"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found"});
    }

    std::mutex m_mutex;
    QHash<QByteArray, Reply> m_files;
    // Declared last, so it is built after the mutex and table that answer uses and destroyed
    // before them.
    testing_support::LoopbackWeb m_web;
};

struct StartUp : ::testing::Test
{
    // Each recorder captures its calls in place of the real box, program start, program end or
    // clock change, and the tests read those records.
    TempPlant plant;
    TinyWeb web;
    forms::MsgBoxRecorder boxes;
    platform::ProgramStartRecorder starts;
    platform::EndProgramRecorder ends;
    platform::SystemClockRecorder clock;
    // Counts calls of the entry opener installed in SetUp; it is the sign that the board was
    // opened.
    int opened = 0;

    void SetUp() override
    {
        // The database name given here is the one the settings test expects to see written into
        // conf.ini.
        plant.create(QStringLiteral("MES_NORVA"));
        platform::setProgramFolder(plant.folder());
        QDir(plant.folder()).mkdir(QStringLiteral("img"));   // as the installation leaves it
        // The process id goes into the key so that test processes running side by side do not
        // share a single-copy lock.
        platform::setSingleCopyKey(QStringLiteral("norva-test-") + QString::number(QCoreApplication::applicationPid()));
        write(QStringLiteral("norva-install.ini"),
              QStringLiteral("[INSTALL]\r\nWebServer=127.0.0.1:%1\r\nDBServer=file:%2\r\n").arg(web.serverPort()).arg(plant.folder()).toUtf8());
        // The server publishes 1.2, the same as the local version most tests write, so no update
        // is due unless a test changes one side.
        web.serve("/NORVA/Report_NORVA_version.txt", "1.2\r\n");
        web.serve("/RQM/no_photo.gif", "GIF89a-placeholder");
        FrmSplash::setEntryOpener([this] { ++opened; });
    }

    void TearDown() override
    {
        // Without these resets, the screens, the global connection and recordset, and the lock of
        // one test would carry into the next.
        forms::destroyAllScreens();
        gGlbl_Conn = db::Connection();
        gGlbl_Rs = db::Recordset();
        platform::releaseSingleCopy();
        platform::setProgramFolder(QString());
        FrmSplash::setEntryOpener({});
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        // WriteOnly truncates, so each write replaces the whole file. The ASSERT returns only from
        // this helper, not from the test.
        QFile f(QDir(plant.folder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray read(const QString &name)
    {
        QFile f(QDir(plant.folder()).filePath(name));
        // A missing file reads as empty, so tests that must tell the two apart use QFile::exists
        // instead.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The text every failed fetch, failed updater start or failed connection is expected to end
    // with.
    static QString failure() { return QStringLiteral("서버에 접속할 수 없습니다. 확인하여 주시기 바랍니다.\r\n시스템을 종료합니다."); }
};

} // namespace

TEST_F(StartUp, WithoutALocalVersionItHandsOverToTheUpdater)
{
    // With no local version file, load still fetches the picture, then hands over to the updater
    // and ends.
    FrmSplash &splash = forms::screen<FrmSplash>();
    splash.load();
    ASSERT_EQ(starts.calls.size(), 1);
    EXPECT_EQ(starts.calls[0].path, platform::programPath(QStringLiteral("update")));
    EXPECT_EQ(ends.calls.size(), 1);
    EXPECT_TRUE(splash.ended());
    EXPECT_EQ(read(QStringLiteral("img/no_photo.gif")), QByteArray("GIF89a-placeholder"));
}

TEST_F(StartUp, AnEmptyLocalVersionFileOrADeadWebServerEndsWithTheTwoLineBox)
{
    // An empty version file must end with the failure box rather than hand over the way a missing
    // one does.
    write(QStringLiteral("Report_NORVA_version.txt"), QByteArray());
    forms::screen<FrmSplash>().load();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, failure());
    EXPECT_EQ(boxes.last().title, QStringLiteral("에러"));
    EXPECT_EQ(boxes.last().icon, forms::vbCritical);
    EXPECT_EQ(ends.calls.size(), 1);
    EXPECT_TRUE(starts.calls.isEmpty());

    // Destroying the screens makes the next screen<FrmSplash>() a fresh splash. The box recorder
    // is not cleared, so its count goes to 2.
    forms::destroyAllScreens();
    write(QStringLiteral("Report_NORVA_version.txt"), "1.2\r\n");
    web.close();
    forms::screen<FrmSplash>().load();
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().text, failure());
}

// A web server that sends the placeholder picture a byte at a time, or nothing at all after
// the connection: start-up gives up at its deadline (shortened here to a second) and ends as a
// failed fetch does, without the version check.
TEST_F(StartUp, APictureThatTricklesEndsStartUpAtTheDeadline)
{
    const struct { const char *name; TinyWeb::Reply picture; } cases[] = {
        {"a byte every tenth of a second", {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", "x", 100, 4000}},
        {"no answer", {"", "", 50, 4000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets the screens and recorders so that its counts start from zero.
        forms::destroyAllScreens();
        boxes.clear();
        ends.calls.clear();
        write(QStringLiteral("Report_NORVA_version.txt"), "1.2\r\n");
        write(QStringLiteral("norva-install.ini"), QStringLiteral("[INSTALL]\r\nWebServer=127.0.0.1:%1\r\nDBServer=file:%2\r\nWebDeadline=1\r\n")
                                                       .arg(web.serverPort()).arg(plant.folder()).toUtf8());
        web.set("/RQM/no_photo.gif", c.picture);
        FrmSplash &splash = forms::screen<FrmSplash>();
        splash.load();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, failure());
        EXPECT_EQ(boxes.last().title, QStringLiteral("에러"));
        EXPECT_EQ(ends.calls.size(), 1);
        EXPECT_TRUE(splash.ended());
        // The version file is never asked for, so the picture fetch comes first and its failure
        // ends start-up before the version check.
        EXPECT_EQ(web.requestsFor("/NORVA/Report_NORVA_version.txt"), 0);
        EXPECT_TRUE(starts.calls.isEmpty());
        // No partial picture is left behind after the deadline.
        EXPECT_FALSE(QFileInfo::exists(QDir(plant.folder()).filePath(QStringLiteral("img/no_photo.gif"))));
    }
}

TEST_F(StartUp, AnErrorPageIsNoVersionAndStartsNoUpdater)
{
    write(QStringLiteral("Report_NORVA_version.txt"), "1.2\r\n");
    web.remove("/NORVA/Report_NORVA_version.txt");   // answered "404 Not Found" with a body
    forms::screen<FrmSplash>().load();
    // The error page must not be taken for a version, so the updater is never started.
    EXPECT_TRUE(starts.calls.isEmpty());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, failure());
    EXPECT_EQ(ends.calls.size(), 1);
}

TEST_F(StartUp, SettingsAreRewrittenThenReadAndTheBoardOpensAfterConnecting)
{
    write(QStringLiteral("Report_NORVA_version.txt"), "1.2\r\n");
    // DBNAME is hand-edited and the values carry spaces, so this checks both the rewrite and the
    // trimming on read.
    write(QStringLiteral("conf.ini"), "; plant terminal\r\n[DB_SETTING]\r\nDBNAME=HAND_EDIT\r\nDBPWD=  secret  \r\nCOMGB=7\r\n"
                                      "[WORK_INFO]\r\nWorkCd= W1 \r\n[OTHER]\r\nkeep=me\r\n");
    FrmSplash &splash = forms::screen<FrmSplash>();
    splash.load();
    EXPECT_FALSE(splash.ended());
    // The install's database name replaces the hand-edited one. DBPWD "  secret  " reads as
    // "secret" and WorkCd " W1 " as "W1".
    EXPECT_EQ(gGlbl_DBName, QStringLiteral("MES_NORVA"));
    EXPECT_EQ(gGlbl_DBUser, QStringLiteral("sa"));
    EXPECT_EQ(gGlbl_DBPwd, QStringLiteral("secret"));
    EXPECT_EQ(gGlbl_COMGB, QStringLiteral("7"));
    EXPECT_EQ(gGlbl_WorkCd, QStringLiteral("W1"));
    EXPECT_EQ(gGlbl_IMIP, QStringLiteral("file:") + plant.folder());
    EXPECT_EQ(gGlbl_FTPPort, 21);
    const QByteArray ini = read(QStringLiteral("conf.ini"));
    // The rewrite keeps the leading comment line, the order of keys and the unrelated [OTHER]
    // section.
    EXPECT_TRUE(ini.startsWith("; plant terminal\r\n[DB_SETTING]\r\nDBNAME=MES_NORVA\r\n"));
    EXPECT_TRUE(ini.contains("[OTHER]\r\nkeep=me\r\n"));
    // The timer is armed at 1000 ms. The test fires its handler directly instead of waiting for
    // it.
    EXPECT_TRUE(splash.view().Timer1->isActive());
    EXPECT_EQ(splash.view().Timer1->interval(), 1000);

    // The tick opens the connection, opens the board through the entry opener, unloads the splash
    // and leaves the recordset closed.
    splash.Timer1_Timer();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(splash.Loaded());
    EXPECT_EQ(gGlbl_Conn.State(), db::adStateOpen);
    EXPECT_TRUE(clock.calls.isEmpty());   // the embedded database's clock is this PC's
    EXPECT_EQ(gGlbl_Rs.State(), db::adStateClosed);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(StartUp, AFailedConnectionShowsTwoBoxesAndEndsBeforeTheClock)
{
    write(QStringLiteral("Report_NORVA_version.txt"), "1.2\r\n");
    // A DBServer path that does not exist makes the connection fail when the timer fires.
    write(QStringLiteral("norva-install.ini"), QStringLiteral("[INSTALL]\r\nWebServer=127.0.0.1:%1\r\nDBServer=file:%2/missing\r\n")
                                                   .arg(web.serverPort()).arg(plant.folder()).toUtf8());
    FrmSplash &splash = forms::screen<FrmSplash>();
    splash.load();
    splash.Timer1_Timer();
    ASSERT_EQ(boxes.count(), 2);
    // The first box carries the cause of the failed open; the second is the usual failure box.
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("데이타베이스를 OPEN 할수 없습니다.\nCAUSE - ")));
    EXPECT_EQ(boxes.boxes()[1].text, failure());
    EXPECT_EQ(ends.calls.size(), 1);
    EXPECT_EQ(opened, 0);
}

TEST_F(StartUp, AFailedClockQueryStillOpensTheBoard)
{
    write(QStringLiteral("Report_NORVA_version.txt"), "1.2\r\n");
    FrmSplash &splash = forms::screen<FrmSplash>();
    splash.load();
    // The fault is armed only around the tick and cleared right after, so it cannot reach TearDown
    // or later tests.
    db::FaultInjection::failCommand(1);
    splash.Timer1_Timer();
    db::FaultInjection::clear();
    EXPECT_EQ(boxes.count(), 1);   // the recordset procedure shows the failure
    EXPECT_EQ(opened, 1);
}

TEST_F(StartUp, ASecondCopyEndsWithoutTouchingTheSettingsFile)
{
    // tryLock(0) takes the lock at once or fails at once, so this test holds it just as a running
    // copy would.
    QLockFile running(platform::singleCopyLockPath());   // the copy that runs already
    ASSERT_TRUE(running.tryLock(0));
    forms::screen<FrmSplash>().load();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("이미 실행중입니다."));
    EXPECT_EQ(boxes.last().title, QStringLiteral("알림"));
    EXPECT_EQ(boxes.last().icon, forms::vbInformation);
    EXPECT_EQ(ends.calls.size(), 1);
    // Start-up ends before the settings file is written, so conf.ini never comes into being.
    EXPECT_FALSE(QFile::exists(QDir(plant.folder()).filePath(QStringLiteral("conf.ini"))));
    EXPECT_EQ(web.requestsFor("/RQM/no_photo.gif"), 0);   // nothing fetched either
    EXPECT_TRUE(read(QStringLiteral("img/no_photo.gif")).isEmpty());
}

TEST_F(StartUp, AnUpdaterThatCannotBeStartedEndsWithTheTwoLineBox)
{
    // Makes the recorded program start report failure. The start is still tried once.
    starts.result = false;
    FrmSplash &splash = forms::screen<FrmSplash>();
    splash.load();
    ASSERT_EQ(starts.calls.size(), 1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, failure());
    EXPECT_EQ(ends.calls.size(), 1);
    EXPECT_TRUE(splash.ended());
}

TEST_F(StartUp, AMissingPictureFolderIsNotMadeAndStartUpGoesOn)
{
    // Without img the picture download fails, but start-up neither creates the folder nor stops.
    QDir(plant.folder()).rmdir(QStringLiteral("img"));
    write(QStringLiteral("Report_NORVA_version.txt"), "1.2\r\n");
    FrmSplash &splash = forms::screen<FrmSplash>();
    splash.load();
    EXPECT_FALSE(splash.ended());
    EXPECT_EQ(boxes.count(), 0);   // the downloader reports it through its events only
    EXPECT_FALSE(QFileInfo::exists(QDir(plant.folder()).filePath(QStringLiteral("img"))));
    EXPECT_TRUE(splash.view().Timer1->isActive());
}

TEST_F(StartUp, AnUnwritableProgramFolderReadsTheDefaults)
{
    // A program folder that does not exist makes the default write fail without creating the file,
    // and the read then falls back to these defaults.
    platform::setProgramFolder(QDir(plant.folder()).filePath(QStringLiteral("missing")));
    Modini::gsIniWriteDefault();
    Modini::gsIniRead();
    EXPECT_EQ(gGlbl_DBName, QStringLiteral("None"));
    EXPECT_EQ(gGlbl_DBUser, QStringLiteral("None"));
    EXPECT_EQ(gGlbl_DBPwd, QString());
    EXPECT_EQ(gGlbl_IMIP, QString());
    EXPECT_EQ(gGlbl_FTPPort, 0);
    EXPECT_FALSE(QFile::exists(Modini::iniPath()));
}

// An update cut off in the middle of its swap (stopped at a change of the folder, as a kill
// stops it) is mended before the client reads its version: completed, so that the new version
// runs; rolled back when a downloaded file was spoilt, so that the old one hands over again; a
// journal that cannot be followed ends the start with the two-line box, the folder as it was.
TEST_F(StartUp, AnUpdateCutOffInItsSwapIsMendedBeforeTheVersionIsRead)
{
    struct Cut {};
    enum Then { AsLeft, Spoilt, Tampered };
    struct Case { Then then; const char *client; const char *version; bool handsOver; bool fails; };
    const Case cases[] = {
        {AsLeft, "new Report_NORVA", "2.0\r\n", false, false},
        {Spoilt, "old client", "1.2\r\n", true, false},
        {Tampered, "new Report_NORVA", "1.2\r\n", false, true},
    };
    // Builds a release of three files, each with the body "new <path>", plus a checksum list of
    // "<hex>  <path>" lines.
    QByteArray list;
    for (const char *path : {"Report_NORVA", "lib/a.so", "lib/b.so"}) {
        const QByteArray body = QByteArray("new ") + path;
        web.serve(QByteArray("/NORVA/release/") + path, body);
        list += QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + "  " + path + "\n";
    }
    web.serve("/NORVA/Report_NORVA_release.sha256", list);
    // The server now publishes 2.0, so a run from the local 1.2 has an update to install.
    web.serve("/NORVA/Report_NORVA_version.txt", "2.0\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.then));
        // Each case starts from the old install: no lib folder, the old client and version 1.2.
        QDir(QDir(plant.folder()).filePath(QStringLiteral("lib"))).removeRecursively();
        write(QStringLiteral("Report_NORVA"), "old client");
        write(QStringLiteral("Report_NORVA_version.txt"), "1.2\r\n");
        // Cut after the journal, the client's own rename aside and into place: lib/a.so and
        // lib/b.so still wait in the download folder.
        int changes = 0;
        // The watcher is called at each change of the folder. Throwing on the fourth stops
        // Updater::run mid-swap and leaves the journal and the swap folders behind.
        Updater::setStepWatcher([&](int, const QString &) {
            if (++changes == 4)
                throw Cut{};
        });
        QString why;
        EXPECT_THROW(Updater::run(&why), Cut) << why.toStdString();
        Updater::setStepWatcher({});
        // The cut comes after the client was put in place, so the new client is already there.
        ASSERT_EQ(read(QStringLiteral("Report_NORVA")), "new Report_NORVA");
        const QString journal = QDir(plant.folder()).filePath(QStringLiteral(".update-journal"));
        // A torn download forces recovery to roll back. A journal path rewritten to leave the
        // folder cannot be followed at all.
        if (c.then == Spoilt)
            write(QStringLiteral(".update-new/lib/a.so"), "torn");
        if (c.then == Tampered)
            write(QStringLiteral(".update-journal"), read(QStringLiteral(".update-journal")).replace("lib/a.so", "../a.so"));

        starts.calls.clear();
        boxes.clear();
        forms::destroyAllScreens();
        FrmSplash &splash = forms::screen<FrmSplash>();
        splash.load();
        EXPECT_EQ(read(QStringLiteral("Report_NORVA")), c.client);
        EXPECT_EQ(read(QStringLiteral("Report_NORVA_version.txt")), c.version);
        EXPECT_EQ(QFileInfo::exists(QDir(plant.folder()).filePath(QStringLiteral("lib/a.so"))), c.then == AsLeft);
        EXPECT_EQ(QFileInfo::exists(journal), c.fails);
        EXPECT_EQ(starts.calls.size(), c.handsOver ? 1 : 0);
        EXPECT_EQ(boxes.count(), c.fails ? 1 : 0);
        // A failed recovery leaves the journal and the swap folders in place, so the test removes
        // them itself before the next case.
        if (c.fails) {
            EXPECT_EQ(boxes.last().text, failure());
            EXPECT_TRUE(splash.ended());
            QFile::remove(journal);
            QDir(QDir(plant.folder()).filePath(QStringLiteral(".update-new"))).removeRecursively();
            QDir(QDir(plant.folder()).filePath(QStringLiteral(".update-old"))).removeRecursively();
        } else {
            // Recovery that completes or rolls back clears .update-old.
            EXPECT_FALSE(QDir(QDir(plant.folder()).filePath(QStringLiteral(".update-old"))).exists());
        }
    }
}
