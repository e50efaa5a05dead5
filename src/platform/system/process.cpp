/*
 * Holds the process-wide state for the program folder, the single-copy lock key and lock, and the
 * end watcher. Each call that reaches outside the process first checks its recorder, and when a
 * test has installed one, the recorder answers instead.
 */
#include "platform/system/process.h"

#include <QDesktopServices>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace platform {

namespace {
QString g_programFolder;
QString g_copyKey = QStringLiteral("Report_NORVA");
std::unique_ptr<QLockFile> g_copyLock;
} // namespace

// Order of precedence: the folder from setProgramFolder, then NORVA_PROGRAM_FOLDER made absolute
// and cleaned, then the executable's folder once a QCoreApplication exists, and the current folder
// before that.
QString programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    const QString env = qEnvironmentVariable("NORVA_PROGRAM_FOLDER");
    if (!env.isEmpty())
        return QDir::cleanPath(QDir(env).absolutePath());
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setProgramFolder(const QString &folder)
{
    g_programFolder = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

QString programPath(const QString &relative)
{
    QString r = relative;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading separators are stripped so QDir::filePath joins the path instead of taking it as
    // absolute. Example: "\conf.ini" becomes "conf.ini" under the program folder.
    while (r.startsWith(QLatin1Char('/')))
        r.remove(0, 1);
    return QDir(programFolder()).filePath(r);
}

QString singleCopyLockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(g_copyKey + QStringLiteral(".lock"));
}

void setSingleCopyKey(const QString &key)
{
    // Drops any lock taken under the old key before the key changes.
    releaseSingleCopy();
    g_copyKey = key;
}

bool isAnotherCopyRunning()
{
    if (g_copyLock)
        return false; // this copy holds the lock
    auto lock = std::make_unique<QLockFile>(singleCopyLockPath());
    lock->setStaleLockTime(0); // only a lock whose process is gone is stale
    if (lock->tryLock(0)) {
        g_copyLock = std::move(lock);
        return false;
    }
    // Only a lock held by a live process counts as another copy. Any other failure answers false
    // without holding the lock, so a later call tries again.
    return lock->error() == QLockFile::LockFailedError;
}

void releaseSingleCopy()
{
    g_copyLock.reset();
}

bool startProgram(const QString &path, const QStringList &args)
{
    if (auto *rec = ProgramStartRecorder::current()) {
        rec->calls.append({path, args});
        return rec->result;
    }
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable())
        return false;
    // The program runs with its own folder as the working folder. The path is made absolute first,
    // so a relative path is resolved against the current folder.
    return QProcess::startDetached(info.absoluteFilePath(), args, info.absolutePath());
}

bool openDocument(const QString &path)
{
    if (auto *rec = DocumentOpenRecorder::current()) {
        rec->calls.append(path);
        return rec->result;
    }
    return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool setSystemClock(const QDateTime &local)
{
    // Invalid times are refused before the recorder check, so tests never see them recorded.
    if (!local.isValid())
        return false;
    if (auto *rec = SystemClockRecorder::current()) {
        rec->calls.append(local);
        return rec->result;
    }
    const qint64 ms = local.toMSecsSinceEpoch();
    timespec ts;
    ts.tv_sec = time_t(ms / 1000);
    // Example: 1500 ms since the epoch gives 1 s and 500000000 ns.
    ts.tv_nsec = long(ms % 1000) * 1000000L;
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

bool setSystemDate(const QDate &date)
{
    if (!date.isValid())
        return false;
    // The time of day is read at the moment of the call, so the new date is paired with the
    // current time.
    return setSystemClock(QDateTime(date, QTime::currentTime()));
}

bool setSystemTime(const QTime &time)
{
    if (!time.isValid())
        return false;
    return setSystemClock(QDateTime(QDate::currentDate(), time));
}

namespace {
std::function<void(int)> &endWatcher()
{
    static std::function<void(int)> watcher;
    return watcher;
}
} // namespace

void setEndProgramWatcher(std::function<void(int)> watcher)
{
    endWatcher() = std::move(watcher);
}

void endProgram(int code)
{
    if (auto *rec = EndProgramRecorder::current()) {
        rec->calls.append(code);
        return;
    }
    // The watcher runs before streams are flushed, and it may end the process itself.
    if (endWatcher())
        endWatcher()(code);
    // At once, as the platform's End: no handler, no destructor runs. A copy lock left behind
    // names a process that is gone, so the next start takes it over.
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace platform
