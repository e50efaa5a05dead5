// System calls: program folder, single copy across processes, starting programs, the clock seam.
#include "platform/system/process.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

TEST(ProgramFolder, IsTheExecutablesFolderUnlessSet)
{
    // With no folder set, programFolder falls back to the executable's directory.
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath());
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    // The stored folder is compared in QDir::cleanPath form, so the setter keeps a normalised
    // path.
    EXPECT_EQ(programFolder(), QDir::cleanPath(dir.path()));
    // Paths written with a leading backslash are resolved under the folder with slashes. For
    // example, "\\img\\no_photo.gif" becomes dir/img/no_photo.gif.
    EXPECT_EQ(programPath(QStringLiteral("\\conf.ini")), dir.filePath(QStringLiteral("conf.ini")));
    EXPECT_EQ(programPath(QStringLiteral("\\img\\no_photo.gif")), dir.filePath(QStringLiteral("img/no_photo.gif")));
    // An empty string clears the override, restoring the fallback so later tests see the default.
    setProgramFolder(QString());
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath());
}

namespace {
// A second copy of the program, as a child process: takes the copy lock and reports through a
// pipe, then either waits to be killed or dies at once without letting go of the lock.
pid_t startOtherCopy(bool dieAtOnce)
{
    // The pipe makes the parent wait until the child has taken the lock, so the tests never check
    // before the other copy holds it.
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // An answer of 'n' means the child saw no other copy and now holds the copy lock itself.
        const char answer = isAnotherCopyRunning() ? 'y' : 'n';
        (void)!write(fds[1], &answer, 1);
        // _exit ends the child without any cleanup, leaving a stale lock file behind.
        if (dieAtOnce)
            _exit(0);
        // The child keeps the lock for as long as it lives, which is until the test sends SIGKILL.
        for (;;)
            pause();
    }
    // Closing the write end here lets read return at end of file if the child exits without
    // writing.
    close(fds[1]);
    char answer = 0;
    (void)!read(fds[0], &answer, 1);
    close(fds[0]);
    // Any answer but 'n', including an unread 0, means the child did not get the lock. It is then
    // killed and reaped, and -1 fails the caller's ASSERT_GT.
    if (answer != 'n') {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

class SingleCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh random key per test keeps runs apart from each other and from the real program's
        // lock.
        setSingleCopyKey(QStringLiteral("norva-test-") + QUuid::createUuid().toString(QUuid::Id128));
    }
    void TearDown() override
    {
        // The lock is let go before its file is removed, and the default key comes back last
        // because singleCopyLockPath still has to name this test's file.
        releaseSingleCopy();
        QFile::remove(singleCopyLockPath());
        setSingleCopyKey(QStringLiteral("Report_NORVA"));
    }
};
} // namespace

TEST_F(SingleCopy, AnotherRunningCopyIsSeenAndAGoneOneIsNot)
{
    const pid_t other = startOtherCopy(false);
    ASSERT_GT(other, 0);
    EXPECT_TRUE(isAnotherCopyRunning());
    EXPECT_TRUE(isAnotherCopyRunning()); // asked again, still the other's
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    // Once the holder is dead, its lock counts as stale and this process takes it over.
    EXPECT_FALSE(isAnotherCopyRunning()); // the dead copy's lock is taken over
    EXPECT_FALSE(isAnotherCopyRunning()); // and is now this copy's own
    QLockFile probe(singleCopyLockPath());
    // Another lock object on the same file fails at once because the lock is now held.
    EXPECT_FALSE(probe.tryLock(0));
}

TEST_F(SingleCopy, ACopyThatEndedAtOnceLeavesNoBlockingLock)
{
    const pid_t other = startOtherCopy(true);
    ASSERT_GT(other, 0);
    waitpid(other, nullptr, 0);
    // The abrupt exit leaves the lock file on disk, yet the next line shows it does not count as a
    // running copy.
    EXPECT_TRUE(QFile::exists(singleCopyLockPath())); // left behind by the abrupt end
    EXPECT_FALSE(isAnotherCopyRunning());
}

TEST(StartProgram, StartsAProgramInItsFolderOrRecordsTheStart)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("update"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes its working directory and then its first argument, so a finished start
        // leaves exactly two lines.
        f.write("#!/bin/sh\npwd > started.txt\necho \"$1\" >> started.txt\n");
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(startProgram(script, {QStringLiteral("--from-client")}));
    const QString marker = dir.filePath(QStringLiteral("started.txt"));
    QElapsedTimer t;
    t.start();
    // startProgram returns without waiting for the script, so the file is polled for up to 5 s
    // until both lines appear.
    while (t.elapsed() < 5000) {
        QFile f(marker);
        if (f.open(QIODevice::ReadOnly) && f.readAll().count('\n') >= 2)
            break;
        QThread::msleep(10);
    }
    QFile f(marker);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // pwd prints the resolved path, hence canonicalPath. The first line shows the program ran in
    // its own folder.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QDir(dir.path()).canonicalPath() + "\n--from-client\n");

    EXPECT_FALSE(startProgram(dir.filePath(QStringLiteral("no-such-program"))));
    EXPECT_FALSE(startProgram(marker)); // not executable

    // While this recorder exists, starts are recorded instead of run, and false makes each one
    // report failure.
    ProgramStartRecorder rec(false);
    EXPECT_FALSE(startProgram(script));
    ASSERT_EQ(rec.calls.size(), 1);
    EXPECT_EQ(rec.calls[0].path, script);
    // With no arguments passed, the recorded argument list is empty.
    EXPECT_TRUE(rec.calls[0].args.isEmpty());
}

TEST(SystemClock, RecorderTakesTheSettingsInOrder)
{
    SystemClockRecorder rec;
    const QDateTime server(QDate(2024, 3, 5), QTime(23, 59, 58));
    EXPECT_TRUE(setSystemClock(server));
    EXPECT_TRUE(setSystemDate(QDate(2024, 3, 6)));
    EXPECT_TRUE(setSystemTime(QTime(0, 0, 1)));
    ASSERT_EQ(rec.calls.size(), 3);
    EXPECT_EQ(rec.calls[0], server);
    EXPECT_EQ(rec.calls[1].date(), QDate(2024, 3, 6)); // the date alone: time of day now
    EXPECT_EQ(rec.calls[2].time(), QTime(0, 0, 1));    // the time alone: today's date
    EXPECT_EQ(rec.calls[2].date(), QDate::currentDate());

    // Invalid dates and times are refused before reaching the recorder, so the count stays at
    // three.
    EXPECT_FALSE(setSystemDate(QDate(2024, 2, 30)));  // a date the platform refuses
    EXPECT_FALSE(setSystemTime(QTime(25, 0, 0)));
    EXPECT_EQ(rec.calls.size(), 3);

    // A recorder built with false makes every clock setting report failure.
    SystemClockRecorder refusing(false);
    EXPECT_FALSE(setSystemClock(server));
}

TEST(EndProgram, RecorderKeepsTheProcess)
{
    EndProgramRecorder rec;
    EXPECT_TRUE(rec.calls.isEmpty());
    // Under the recorder, endProgram records its exit code and the test process keeps running.
    endProgram(3);
    EXPECT_EQ(rec.calls, QList<int>{3});
}
