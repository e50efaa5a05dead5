#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

// System calls of the program: its folder, the single-copy check, starting another program,
// setting the PC clock and ending the run. Each call that reaches outside the process has a
// recorder that tests install in its place.
namespace platform {

// The program folder: the folder of the executable, unless the environment variable
// NORVA_PROGRAM_FOLDER or setProgramFolder names another (a demo installation, a test).
QString programFolder();
void setProgramFolder(const QString &folder);   // empty: back to the default
// A path inside the program folder; `relative` may use '\' or '/' ("\conf.ini", "img\no_photo.gif").
QString programPath(const QString &relative);

// True when another copy of this program runs for this user. The first call that finds none
// takes the copy's lock, held until releaseSingleCopy or the end of the process (a lock left
// by a copy that died is taken over). The lock is a file in the user's runtime folder named by
// the key, "Report_NORVA" unless set.
bool isAnotherCopyRunning();
void releaseSingleCopy();
void setSingleCopyKey(const QString &key);       // before the first check (tests)
QString singleCopyLockPath();

// Starts `path` with `args` as a program of its own, in its own folder, not waiting for it.
// False when it cannot be started.
bool startProgram(const QString &path, const QStringList &args = {});

// Opens a document with the desktop's default program for its kind, not waiting for it. False
// when no program takes it.
bool openDocument(const QString &path);

// Sets the PC's date and time (local time). Needs the right to set the clock; false when the
// system refuses, and nothing changes.
bool setSystemClock(const QDateTime &local);
// The date alone (the time of day stays) and the time alone (the date stays), as the platform
// sets them one after the other.
bool setSystemDate(const QDate &date);
bool setSystemTime(const QTime &time);

// Ends the program at once with `code` (no screen events run). Code after the call must not
// rely on running: callers return right after it.
void endProgram(int code = 0);

// Runs `watcher` with the code at every end of the program, just before it ends (a scripted
// terminal reports the end; it may end the process itself). Empty: none.
void setEndProgramWatcher(std::function<void(int code)> watcher);

// Records calls of one kind instead of making them, answering each with `result`, for its
// lifetime (recorders of one kind nest: the newest answers).
template <class Call>
class CallRecorder
{
public:
    explicit CallRecorder(bool answer = true) : result(answer), m_outer(s_current) { s_current = this; }
    ~CallRecorder() { s_current = m_outer; }
    CallRecorder(const CallRecorder &) = delete;
    CallRecorder &operator=(const CallRecorder &) = delete;

    static CallRecorder *current() { return s_current; }

    bool result;
    QList<Call> calls;

private:
    CallRecorder *m_outer;
    static inline CallRecorder *s_current = nullptr;
};

struct ProgramStart
{
    QString path;
    QStringList args;
};
using ProgramStartRecorder = CallRecorder<ProgramStart>; // program starts
using DocumentOpenRecorder = CallRecorder<QString>;      // documents opened, by path
using SystemClockRecorder = CallRecorder<QDateTime>;     // clock settings, never the machine's clock
using EndProgramRecorder = CallRecorder<int>;            // ends of the program, by exit code

} // namespace platform
