/*
 * Runs the touch terminal program as separate processes against throwaway copies of a plant's
 * databases, for the reliability tests. A base plant is built once by norva-db with demo data,
 * test machines copied from M02 and one order registered through a terminal; each Plant copies its
 * MES_NORVA and tempdb files. A terminal is started with its options and a script on standard
 * input, and finish waits for it and gathers its exit status and output into an Outcome; Running,
 * runAll and runEach run several at once. query reads any database file, WriteLock holds a write
 * transaction so that saves meet a held lock, and the shared Figures are printed when the test
 * program ends.
 */
#include "terminals.h"

#include "../support/temp_plant.h"

#include "platform/db/tsql.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

namespace reliability {

namespace {

// The path of a built program in the folder NORVA_BIN_DIR names.
QString bin(const QString &name)
{
    return QDir(QStringLiteral(NORVA_BIN_DIR)).filePath(name);
}

// Returns each row with its cells joined by '|' and a NULL written as "~"; a file that will not
// open gives an empty list with no failure, while a statement that will not prepare also records a
// test failure. The busy timeout makes the read wait up to 30 seconds for a terminal that is
// writing.
QStringList query(const QString &file, const QString &sql)
{
    QStringList out;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    db::tsql::install(db);
    sqlite3_busy_timeout(db, 30000);
    // the server's temporary tables, beside the plant's databases
    const QString temp = QFileInfo(file).dir().filePath(QStringLiteral("tempdb.db"));
    // tempdb is attached to every other database file found beside it, with single quotes in the
    // path doubled for the SQL literal.
    if (QFileInfo(file).fileName() != QLatin1String("tempdb.db") && QFileInfo::exists(temp))
        sqlite3_exec(db, ("ATTACH DATABASE '" + temp.toUtf8().replace('\'', "''") + "' AS tempdb").constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "query failed: " << sqlite3_errmsg(db) << "\n" << sql.toStdString();
        sqlite3_close(db);
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            cells << (sqlite3_column_type(st, c) == SQLITE_NULL
                          ? QStringLiteral("~")
                          : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c))));
        out << cells.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The caller gets the process and finish deletes it; the script is written to standard input and
// the channel closed, after the final "-" argument, and the clock option is today's date followed
// by kClock.
QProcess *startIn(const QString &folder, const Terminal &t)
{
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NORVA_PROGRAM_FOLDER"), folder);   // the monthly log stays with the plant
    p->setProcessEnvironment(env);
    QStringList args = {QStringLiteral("--dir"), folder, QStringLiteral("--db"), QStringLiteral("MES_NORVA"),
                        QStringLiteral("--ip"), t.ip, QStringLiteral("--member"), t.member, QStringLiteral("--clock"),
                        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd ")) + kClock};
    if (t.still)
        args << QStringLiteral("--still");
    if (t.timeout)
        args << QStringLiteral("--timeout") << QString::number(t.timeout);
    args << QStringLiteral("-");
    p->start(bin(QStringLiteral("norva-touch")), args);
    p->write(t.script.toUtf8());
    p->closeWriteChannel();
    return p;
}

// `read`: what the terminal printed and was read before.
Outcome finish(QProcess *p, const QByteArray &read = {})
{
    Outcome r;
    // A terminal gets 120 seconds, then is killed and given 5 more; a crash or kill gives the
    // status -1, and the output read earlier comes before the rest, with empty lines dropped.
    if (!p->waitForFinished(120000)) {
        p->kill();
        p->waitForFinished(5000);
    }
    r.status = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    r.lines = QString::fromUtf8(read + p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p->readAllStandardError());
    delete p;
    return r;
}


QProcess *start(const Plant &plant, const Terminal &t)
{
    return startIn(plant.folder(), t);
}

// The base plant, made once.
const testing_support::TempPlant &base()
{
    // made is set before the work, so a creation that throws is not tried again by a later call.
    static testing_support::TempPlant dir;
    static bool made = false;
    if (!made) {
        made = true;
        QProcess create;
        create.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        create.start(bin(QStringLiteral("norva-db")), {QStringLiteral("--dir"), dir.folder(), QStringLiteral("--db"), QStringLiteral("MES_NORVA"),
                                                       QStringLiteral("create"), QStringLiteral("--demo")});
        if (!create.waitForFinished(60000) || create.exitCode() != 0)
            throw std::runtime_error("norva-db create --demo failed");
        QString sql;
        // Machines 0 up to kFaultMachine, inclusive, each copy M02's image address and product
        // rows and get a REAL_TIME row.
        for (int m = 0; m <= kFaultMachine; ++m) {
            const QString code = machineCode(m), ip = machineAddress(m);
            sql += QStringLiteral(
                       "INSERT INTO B_EQUIPMENT (equipment_code, equipment_name, ipaddress, ip_address, process_code, img_ip, Monitor)"
                       " SELECT '%1', '시험 사출기 %2', '%3', '%3', 'P10', img_ip, '1' FROM B_EQUIPMENT WHERE equipment_code = 'M02';"
                       "INSERT INTO B_EQUIPMENT_TIME (equipment_code, process_code, product_code)"
                       " SELECT '%1', process_code, product_code FROM B_EQUIPMENT_TIME WHERE equipment_code = 'M02';"
                       "INSERT INTO REAL_TIME (equipment_code, bigadong, work_time) VALUES ('%1', 'FALSE', '');")
                       .arg(code)
                       .arg(m + 1)
                       .arg(ip);
        }
        dir.exec(QStringLiteral("MES_NORVA"), sql);
        // the fault and input runs' machine holds one order of today, registered as a terminal does
        const Outcome reg = finish(startIn(dir.folder(), Terminal{machineAddress(kFaultMachine), QStringLiteral("nv001"),
                                                                 openList() + QStringLiteral("touch frm_S_jakupjisi_list.btnJakup\n"
                                                                                             "touch frm_S_Jakup.ss 1 2\ntouch frm_S_Jakup.cmdSave\n")}));
        if (!reg.lines.contains(kSaved))
            throw std::runtime_error("the fault machine's order was not registered: " + reg.text().toStdString());
    }
    return dir;
}

} // namespace

QString machineAddress(int machine)
{
    return machine == kFaultMachine ? QStringLiteral("10.28.0.9") : QStringLiteral("10.28.0.%1").arg(machine + 1);
}

QString machineCode(int machine)
{
    return machine == kFaultMachine ? QStringLiteral("F1") : QStringLiteral("T%1").arg(machine + 1);
}

Plant::Plant() : m_dir(QDir::temp().filePath(QStringLiteral("norva-plant-XXXXXX")))
{
    // The terminals open MES_NORVA only: the other sites' databases stay behind. A database keeps
    // its latest pages in its write-ahead log beside it, which goes with it.
    const QDir from(base().folder());
    for (const QString &f : from.entryList(QDir::Files))
        if (f.startsWith(QLatin1String("MES_NORVA.db")) || f.startsWith(QLatin1String("tempdb.db")))
            QFile::copy(from.filePath(f), QDir(folder()).filePath(f));
}

QStringList Plant::rows(const QString &sql) const
{
    return query(database(), sql);
}

QString Plant::value(const QString &sql) const
{
    return rows(sql).value(0);
}

void Plant::exec(const QString &sql) const
{
    testing_support::execIn(folder(), QStringLiteral("MES_NORVA"), sql);
}

// Every table of every .db file, files and tables by name and rows by rowid, each row prefixed
// "file:table|", so two snapshots can be compared with difference.
QStringList Plant::snapshot() const
{
    QStringList out;
    const QDir dir(folder());
    for (const QString &f : dir.entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name)) {
        const QString file = dir.filePath(f);
        for (const QString &table : query(file, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
            for (const QString &row : query(file, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)))
                out << f + QLatin1Char(':') + table + QLatin1Char('|') + row;
        }
    }
    return out;
}

// The lines are cut at each banner line, which is itself left out: step 0 is what came before the
// first banner, step 1 what came between the first and the second.
QStringList Outcome::step(int index) const
{
    QStringList out;
    int at = 0;
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("frm_S_jakupjisi_list.lblWC_name="))) {
            ++at;
            continue;
        }
        if (at == index)
            out << l;
    }
    return out;
}


QList<Outcome> runAll(const Plant &plant, const QList<Terminal> &terminals)
{
    return Running(plant, terminals).wait();
}

// Every terminal starts at once, each with an empty buffer for output read while waiting.
Running::Running(const Plant &plant, const QList<Terminal> &terminals)
{
    for (const Terminal &t : terminals) {
        m_processes << start(plant, t);
        m_read << QByteArray();
    }
}

// False on timeout, on an unknown index or when the process has ended with no more to read; what
// was read stays in the buffer so that finish puts it first.
bool Running::waitForLine(int index, const QString &line, int ms)
{
    QProcess *p = m_processes.value(index);
    if (!p)
        return false;
    QElapsedTimer clock;
    clock.start();
    const QByteArray wanted = line.toUtf8() + '\n';
    // The line must start the output or follow a newline, so text that only ends with the wanted
    // line does not count.
    while (!m_read[index].startsWith(wanted) && !m_read[index].contains('\n' + wanted)) {
        if (clock.elapsed() > ms || (!p->waitForReadyRead(100) && p->state() == QProcess::NotRunning))
            return false;
        m_read[index] += p->readAllStandardOutput();
    }
    return true;
}

// No terminal outlives the object; after wait the lists are empty, so a wait already made leaves
// nothing to do here.
Running::~Running()
{
    wait();
}

QList<Outcome> Running::wait()
{
    QList<Outcome> out;
    for (int i = 0; i < m_processes.size(); ++i)
        out << finish(m_processes[i], m_read[i]);
    m_processes.clear();
    m_read.clear();
    return out;
}

// BEGIN IMMEDIATE takes the database's write lock until release; opening, the busy timeout or the
// begin failing throws.
WriteLock::WriteLock(const Plant &plant)
{
    if (sqlite3_open(plant.database().toUtf8().constData(), &m_db) != SQLITE_OK || sqlite3_busy_timeout(m_db, 30000) != SQLITE_OK
        || sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot take the write lock");
    db::tsql::install(m_db);
}

void WriteLock::exec(const QString &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        ADD_FAILURE() << "write under the lock failed: " << (err ? err : "") << "\n" << sql.toStdString();
        sqlite3_free(err);
    }
}

WriteLock::~WriteLock()
{
    release();
}

// Commits what was written under the lock and closes; a second call does nothing since the handle
// is null.
void WriteLock::release()
{
    if (!m_db)
        return;
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
    m_db = nullptr;
}

// At most atOnce terminals run together; the oldest started is always the one waited for, and each
// result lands at its job's index.
QList<Outcome> runEach(const QList<QPair<const Plant *, Terminal>> &jobs, int atOnce)
{
    QList<Outcome> out(jobs.size());
    QList<QPair<int, QProcess *>> running;
    int next = 0;
    while (next < jobs.size() || !running.isEmpty()) {
        while (next < jobs.size() && running.size() < atOnce) {
            running.append({next, start(*jobs[next].first, jobs[next].second)});
            ++next;
        }
        const auto [index, p] = running.takeFirst();
        out[index] = finish(p);
    }
    return out;
}

Outcome runOne(const Plant &plant, const Terminal &terminal)
{
    return finish(start(plant, terminal));
}

// Lists up to six lines found only in a, marked "- ", then lines found only in b, marked "+ ", up
// to twelve in all, each cut to 300 characters; lists holding the same lines in another order give
// a line saying so.
QString difference(const QStringList &a, const QStringList &b)
{
    QString out;
    int shown = 0;
    const QSet<QString> inA(a.begin(), a.end()), inB(b.begin(), b.end());
    for (const QString &l : a)
        if (!inB.contains(l) && shown++ < 6)
            out += QStringLiteral("- ") + l.left(300) + QLatin1Char('\n');
    for (const QString &l : b)
        if (!inA.contains(l) && shown++ < 12)
            out += QStringLiteral("+ ") + l.left(300) + QLatin1Char('\n');
    if (out.isEmpty() && a != b)
        out = QStringLiteral("same rows, another order\n");
    return out;
}

QString openList()
{
    return QStringLiteral("open frm_S_jakupjisi_list\n") + chooseMachine();
}

// Touches the first button of the process bank and then of the equipment bank.
QString chooseMachine()
{
    return QStringLiteral("touch frm_S_jakupjisi_list.btnEquipment(0)\n"
                          "touch frm_S_jakupjisi_list.btnEquipment2(0)\n");
}

// One Figures for the whole test program, which the tests add to and the printer reads.
Figures &figures()
{
    static Figures f;
    return f;
}

namespace {

// Prints the figures after gtest's own summary.
class FigurePrinter : public ::testing::EmptyTestEventListener
{
    // Runs after the last test, so the figures follow gtest's own summary.
    void OnTestProgramEnd(const ::testing::UnitTest &) override
    {
        const Figures &f = figures();
        std::printf("terminals at once: %d\n", f.terminals);
        std::printf("terminal operations: %d (reported saved %d, refused %d, reported failed %d)\n", f.operations,
                    f.operationsSaved, f.operationsRefused, f.operationsFailed);
        std::printf("statement lists: %d, statement positions failed: %d, links dropped: %d\n", f.lists, f.positions,
                    f.linkDrops);
        std::printf("hostile values: %d, entries tried: %d\n", f.values, f.entryPoints);
        std::printf("saves that met a held lock: %d waited and succeeded, %d timed out and reported failed\n", f.waited,
                    f.timedOut);
        std::printf("update swaps killed: %d (killed again while recovering %d, a downloaded file spoilt %d), survived as the "
                    "release before %d, as the new one %d\n",
                    f.updateCuts, f.updateRecoveryCuts, f.updateSpoilt, f.updateEndedOld, f.updateEndedNew);
        std::printf("lost or half-written: %d\n", f.lost);
        std::fflush(stdout);
    }
};

// A static object appends the printer to gtest's listeners when the program loads, and gtest takes
// ownership of it.
struct Register
{
    Register() { ::testing::UnitTest::GetInstance()->listeners().Append(new FigurePrinter); }
} registerPrinter;

} // namespace

} // namespace reliability
