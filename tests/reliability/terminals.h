#pragma once

// Scripted terminals (norva-touch processes) on copies of one demo plant, the whole plant read
// back as text, and the figures the suite prints at its end.

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QProcess;
struct sqlite3;

namespace reliability {

// The demo plant with five more injection machines, each beside a terminal of its own address;
// made once per run, copied for every use.
class Plant
{
public:
    Plant();   // a fresh copy
    QString folder() const { return m_dir.path(); }
    QString database() const { return QDir(folder()).filePath(QStringLiteral("MES_NORVA.db")); }

    // Rows of a query, cells joined by '|', Null as "~" (SQLite's own dialect, read directly).
    QStringList rows(const QString &sql) const;
    QString value(const QString &sql) const;
    // Writes rows as another program of the plant would (SQLite's dialect, tempdb attached).
    void exec(const QString &sql) const;

    // Every row of every table of the plant's databases, one line each.
    QStringList snapshot() const;

private:
    QTemporaryDir m_dir;
};

// Machines 0..3 are T1..T4 at 10.28.0.1..4, with no orders; machine kFaultMachine is F1 at
// 10.28.0.9, with one order of today not started, for the fault and input runs.
constexpr int kFaultMachine = 4;
QString machineAddress(int machine);
QString machineCode(int machine);
inline const QString kClock = QStringLiteral("12:00:00");   // the time every scripted run starts from

// One run of the scripted terminal.
struct Terminal
{
    QString ip;
    QString member = QStringLiteral("nv001");
    QString script;
    bool still = true;   // the clock stands, so that two runs of one script write the same
    int timeout = 0;     // the command time-out in seconds; 0: the client's own
};

struct Outcome
{
    int status = -1;
    QStringList lines;   // what it printed
    QString err;
    QString text() const { return lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + err; }
    bool has(const QString &line) const { return lines.contains(line); }
    // The lines between the marker line "frm_S_jakupjisi_list.lblWC_name=..." number `from` and
    // the next one (markers split a run into its steps).
    QStringList step(int index) const;
};

// Runs the terminals at once on the plant's folder and waits for all of them.
QList<Outcome> runAll(const Plant &plant, const QList<Terminal> &terminals);
Outcome runOne(const Plant &plant, const Terminal &terminal);
// Started terminals, collected when they end.
class Running
{
public:
    Running(const Plant &plant, const QList<Terminal> &terminals);
    ~Running();
    QList<Outcome> wait();
    // Waits until terminal `index` has printed `line` (at most `ms`); false when it did not.
    bool waitForLine(int index, const QString &line, int ms = 60000);

private:
    QList<QProcess *> m_processes;
    QList<QByteArray> m_read;   // what each printed before wait()
};

// The write lock of a plant's database, held by another program until released.
class WriteLock
{
public:
    explicit WriteLock(const Plant &plant);
    ~WriteLock();
    void release();
    // Writes inside the held transaction, as the holder's own save (SQLite's dialect).
    void exec(const QString &sql);

private:
    sqlite3 *m_db = nullptr;
};

// Runs each terminal on its own plant, `atOnce` of them at a time.
QList<Outcome> runEach(const QList<QPair<const Plant *, Terminal>> &jobs, int atOnce = 8);

// The first lines that differ between two snapshots, for a failure message.
QString difference(const QStringList &a, const QStringList &b);

// Road pieces of the scripted terminal.
QString openList();        // the work-order list, its one process and the machine chosen
QString chooseMachine();   // the process and the machine again (a refresh of the narrowed list)
inline const QString kMarker = QStringLiteral("show frm_S_jakupjisi_list.lblWC_name\n");
inline const QString kSaved = QStringLiteral("MSG frm_MSG_001: 저장이 완료되었습니다. -> Command14");

// Figures of the whole run, printed as its last lines.
struct Figures
{
    int terminals = 0;
    int operations = 0;
    int operationsSaved = 0;
    int operationsRefused = 0;
    int operationsFailed = 0;
    int lists = 0;
    int positions = 0;
    int linkDrops = 0;
    int values = 0;
    int entryPoints = 0;
    int waited = 0;
    int timedOut = 0;
    int updateCuts = 0;           // updater swaps killed
    int updateRecoveryCuts = 0;   // of them, killed again while recovering
    int updateSpoilt = 0;         // of them, with a downloaded file spoilt
    int updateEndedOld = 0;
    int updateEndedNew = 0;
    int lost = 0;
};
Figures &figures();

} // namespace reliability
