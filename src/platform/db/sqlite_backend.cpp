#include "platform/db/backend.h"
#include "platform/db/error.h"
#include "platform/db/tsql.h"
#include "platform/system/process.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace db {

namespace {

constexpr size_t kRowsAtOnce = 256;

// The longest text a value may grow to, in bytes. SQL Server's MAX texts may be longer, the
// client's never are: past it a statement fails (SQLite's "string or blob too big") before it
// holds gigabytes, where SQLite's own limit would let one value take a billion bytes.
constexpr int kMaxValueBytes = 16 * 1024 * 1024;

// The embedded backend: "Server=file:<folder>" names a folder of databases (relative to the
// program folder), one file
// "<name>.db" each. The default-database switch opens that file; the global temporary tables
// live in "tempdb.db" of the same folder, attached as schema "tempdb", so another program of
// the terminal can create them.
class SqliteBackend final : public Backend
{
public:
    ~SqliteBackend() override { close(); }

    void open(const ConnectionString &cs, const Timeouts &timeouts) override
    {
        close();
        m_timeouts = timeouts;
        QString server = cs.value(QStringLiteral("Server")).trimmed();
        if (!server.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            throw Error(errc::LinkLost, QStringLiteral("The embedded database needs Server=file:<folder>."), true);
        QString folder = server.mid(5);
        if (QFileInfo(folder).isRelative())
            folder = QDir(platform::programFolder()).filePath(folder);
        if (!QFileInfo(folder).isDir())
            throw Error(errc::LinkLost, QStringLiteral("The database folder \"%1\" does not exist.").arg(folder), true);
        m_folder = QDir(folder).absolutePath();
        m_open = true;
        const QString name = cs.value(QStringLiteral("database")).trimmed();
        if (!name.isEmpty()) {
            try {
                switchTo(name);
            } catch (const Error &e) {
                close();
                throw Error(errc::LinkLost, e.description(), true);
            }
        }
    }

    void close() override
    {
        if (m_db) {
            sqlite3_close_v2(m_db);
            m_db = nullptr;
        }
        m_open = false;
        m_inTransaction = false;
        m_name.clear();
    }

    bool isOpen() const override { return m_open; }

    void setDefaultDatabase(const QString &name) override
    {
        requireOpen();
        if (name.compare(m_name, Qt::CaseInsensitive) == 0 && m_db)
            return;
        switchTo(name.trimmed());
    }

    QString defaultDatabase() const override { return m_name; }

    // A statement list takes the write lock when it begins, so that a list that reads before it
    // writes waits for another terminal's write like any statement does, instead of failing at
    // once when its read lock cannot be raised to a write lock.
    void begin() override
    {
        run("BEGIN IMMEDIATE");
        m_inTransaction = true;
    }
    void commit() override
    {
        run("COMMIT");
        m_inTransaction = false;
    }
    void rollback() override
    {
        m_inTransaction = false;
        run("ROLLBACK");
    }
    bool inTransaction() const override { return m_inTransaction; }

    Result execute(const QString &sql) override
    {
        requireDatabase();
        startClock();
        const std::shared_ptr<const tsql::Batch> batch = tsql::compile(sql);
        Result result;
        const std::vector<std::string> *branch = &batch->statements;
        if (!batch->condition.empty()) {
            Result cond;
            runStatements(batch->condition, cond);
            const bool truth = cond.rowCount() > 0 && cond.columnCount() > 0 && cond.value(0, 0).toDouble() != 0;
            if (!truth)
                branch = &batch->elseStatements;
        }
        for (const std::string &stmt : *branch)
            runStatements(stmt, result);
        return result;
    }

private:
    void requireOpen() const
    {
        if (!m_open)
            throw Error(errc::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    }

    void requireDatabase() const
    {
        requireOpen();
        if (!m_db)
            throw Error(errc::SqlError, QStringLiteral("No database is selected."));
    }

    void switchTo(const QString &name)
    {
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
            || name.contains(QLatin1String("..")))
            throw Error(errc::SqlError, QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.").arg(name));
        const QString file = QDir(m_folder).filePath(name + QStringLiteral(".db"));
        if (!QFileInfo::exists(file))
            throw Error(errc::SqlError, QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.").arg(name));
        sqlite3 *handle = nullptr;
        const int rc = sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const QString msg = QString::fromUtf8(sqlite3_errmsg(handle));
            sqlite3_close_v2(handle);
            throw Error(errc::SqlError, QStringLiteral("Cannot open database '%1': %2").arg(name, msg));
        }
        // The command time-out bounds each command: waiting for another terminal's lock (the busy
        // handler) and running (the progress handler) together.
        sqlite3_busy_handler(handle, &SqliteBackend::onBusy, this);
        sqlite3_progress_handler(handle, 1000, &SqliteBackend::onProgress, this);
        sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
        sqlite3_extended_result_codes(handle, 0);
        tsql::install(handle, &m_deadline);
        attachTempdb(handle);
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = handle;
        m_name = name;
        m_inTransaction = false;
    }

    // The plant databases are opened without the right to create files (a misspelt name must not
    // leave an empty database behind), and ATTACH inherits that right. The shared tempdb is the
    // one file the terminal may create: when no program has made it yet it is created empty here,
    // so that OBJECT_ID finds no table in it instead of failing.
    void attachTempdb(sqlite3 *handle)
    {
        const QString temp = QDir(m_folder).filePath(QStringLiteral("tempdb.db"));
        if (!QFileInfo::exists(temp)) {
            sqlite3 *create = nullptr;
            sqlite3_open_v2(temp.toUtf8().constData(), &create,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
            sqlite3_close_v2(create);
        }
        const QByteArray attach = "ATTACH DATABASE '" + temp.toUtf8().replace('\'', "''") + "' AS tempdb";
        if (sqlite3_exec(handle, attach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(sqlite3_errmsg(handle));
            sqlite3_close_v2(handle);
            throw Error(errc::SqlError, QStringLiteral("Cannot open database 'tempdb': %1").arg(msg));
        }
    }

    [[noreturn]] void fail(int rc)
    {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        const int primary = rc & 0xff;
        if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_NOTADB
            || primary == SQLITE_CORRUPT) {
            close();
            throw Error(errc::LinkLost, QStringLiteral("Communication link failure: %1").arg(msg), true);
        }
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            throw Error(errc::Timeout, QStringLiteral("Query timeout expired (%1)").arg(msg));
        if (primary == SQLITE_INTERRUPT)
            throw Error(errc::Timeout, QStringLiteral("Query timeout expired"));
        // SQLite's own limits on the translated text: the statement nests too deeply for it.
        if (msg == QLatin1String("parser stack overflow") || msg.startsWith(QLatin1String("Expression tree is too large")))
            throw Error(errc::SqlError, QStringLiteral("Some part of your SQL statement is nested too deeply. Rewrite the "
                                                       "query or break it up into smaller queries."));
        if (msg.startsWith(QLatin1String("Conversion failed")))
            throw Error(errc::CantConvert, msg);
        throw Error(errc::SqlError, msg);
    }

    using Clock = std::chrono::steady_clock;

    void startClock()
    {
        m_deadline = m_timeouts.commandSeconds > 0 ? Clock::now() + std::chrono::seconds(m_timeouts.commandSeconds)
                                                    : Clock::time_point::max();
    }

    static int onBusy(void *self, int tries)
    {
        auto *backend = static_cast<SqliteBackend *>(self);
        const Clock::time_point deadline = backend->m_deadline;
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return 0;
        // A long wait for another terminal's lock keeps the screens painted.
        if (tries == 0)
            backend->m_lastPump = now;
        if (const WaitPump pump = waitPump(); pump && now - backend->m_lastPump >= std::chrono::milliseconds(100)) {
            backend->m_lastPump = now;
            pump();
        }
        const auto pause = std::chrono::milliseconds(tries < 5 ? 2 : tries < 20 ? 10 : 25);
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        return 1;
    }

    static int onProgress(void *self)
    {
        return Clock::now() >= static_cast<SqliteBackend *>(self)->m_deadline ? 1 : 0;
    }

    void run(const char *sql)
    {
        requireDatabase();
        startClock();
        const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
    }

    // Runs every statement of a text, collecting the first row set and the changes.
    void runStatements(const std::string &text, Result &result)
    {
        const char *tail = text.c_str();
        const char *end = tail + text.size();
        while (tail && tail < end) {
            sqlite3_stmt *stmt = nullptr;
            const char *next = nullptr;
            int rc = sqlite3_prepare_v2(m_db, tail, int(end - tail), &stmt, &next);
            if (rc != SQLITE_OK)
                fail(rc);
            tail = next;
            if (!stmt)
                continue; // blank or comment only
            const qint64 before = sqlite3_total_changes64(m_db);
            const int ncol = sqlite3_column_count(stmt);
            const bool collect = ncol > 0 && !result.hasRows;
            if (collect) {
                result.hasRows = true;
                result.columns.reserve(ncol);
                for (int c = 0; c < ncol; ++c)
                    result.columns.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
                // Room for the rows of a screen's list at once; a longer result grows in blocks.
                result.reserveRows(kRowsAtOnce);
            }
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                if (!collect)
                    continue;
                for (int c = 0; c < ncol; ++c)
                    addColumn(result, stmt, c);
            }
            if (rc != SQLITE_DONE) {
                sqlite3_finalize(stmt);
                fail(rc);
            }
            const bool readOnly = sqlite3_stmt_readonly(stmt);
            sqlite3_finalize(stmt);
            // The rows the statement itself changed, as SQL Server counts them: not those its
            // triggers changed (sqlite3_changes64 would repeat an earlier statement's count for
            // one that changed nothing, so it is read only when something changed).
            if (ncol == 0 && !readOnly)
                result.rowsAffected.push_back(sqlite3_total_changes64(m_db) == before ? 0 : sqlite3_changes64(m_db));
        }
    }

    static void addColumn(Result &result, sqlite3_stmt *stmt, int c)
    {
        switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
            result.addInteger(qint64(sqlite3_column_int64(stmt, c)));
            break;
        case SQLITE_FLOAT:
            result.addDouble(sqlite3_column_double(stmt, c));
            break;
        case SQLITE_NULL:
            result.addNull();
            break;
        default: {
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
            result.addText(p, size_t(sqlite3_column_bytes(stmt, c)));
        }
        }
    }

    sqlite3 *m_db = nullptr;
    bool m_open = false;
    bool m_inTransaction = false;
    QString m_folder;
    QString m_name;
    Timeouts m_timeouts;
    tsql::Deadline m_deadline = tsql::Deadline::max();
    Clock::time_point m_lastPump;
};

} // namespace

std::unique_ptr<Backend> makeSqliteBackend()
{
    return std::make_unique<SqliteBackend>();
}

} // namespace db
