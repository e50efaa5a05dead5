/*
 * Connects to a server through ODBC and runs statements on it for the backend that makeOdbcBackend
 * returns. open allocates an environment handle and a connection handle, then connects with a
 * driver text built from the parsed connection text. execute runs a statement on a fresh statement
 * handle and gathers every result of a batch into one Result. Every call that waits on the server
 * goes through whilePumping, so a wait pump can keep the screen painted. diagnose turns the first
 * diagnostic record into a db::Error, and check closes the handles when that error marks a lost
 * link, so the backend then reads as closed.
 */
#include "platform/db/backend.h"
#include "platform/db/error.h"

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace db {

namespace {

// Runs `work`, which may wait on the server for as long as a time-out allows (the connect and
// every later call that talks to the server), on a worker thread while this thread runs the wait
// pump every tenth of a second, so the screen stays painted. The worker alone touches the ODBC
// handles meanwhile. Without a pump the work runs here.
template<class Work>
void whilePumping(Work &&work)
{
    // With no pump installed the work runs on this thread, and its exceptions reach the caller
    // directly.
    const WaitPump pump = waitPump();
    if (!pump)
        return work();
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr failure;
    pump();   // the busy state is on the screen before the wait begins
    // The lambda captures this frame's locals by reference. They stay valid because join is always
    // reached before the function returns: an exception from work is stored in failure rather than
    // leaving the thread.
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // done is set under the lock, so the waiting predicate cannot miss the notify.
        const std::lock_guard<std::mutex> lock(m);
        done = true;
        cv.notify_one();
    });
    {
        std::unique_lock<std::mutex> lock(m);
        // wait_for returns false every 100 ms while done is still false. The lock is released
        // around pump so that the worker can take it to finish.
        while (!cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; })) {
            lock.unlock();
            pump();
            lock.lock();
        }
    }
    worker.join();
    // The worker's exception is rethrown here, on the caller's thread, with its original type.
    if (failure)
        std::rethrow_exception(failure);
}

// The plant backend: SQL Server through unixODBC. Statements go to the server unchanged.
// For the "SQL Server" driver (FreeTDS) the connection text is rebuilt with the port split off,
// a TDS protocol version and a UTF-8 client character set; any other driver gets the text as
// given.
class OdbcBackend final : public Backend
{
public:
    ~OdbcBackend() override { close(); }

    void open(const ConnectionString &cs, const Timeouts &timeouts) override
    {
        // Any earlier connection is torn down first, so one backend object can be opened again.
        close();
        m_timeouts = timeouts;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        // The login time-out bounds the connect. The connection time-out takes the command
        // seconds.
        SQLSetConnectAttr(m_dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeouts.connectSeconds)), 0);
        SQLSetConnectAttr(m_dbc, SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeouts.commandSeconds)), 0);

        const QString text = driverText(cs);
        QByteArray utf8 = text.toUtf8();
        SQLCHAR out[1024];
        SQLSMALLINT outLen = 0;
        SQLRETURN rc = SQL_ERROR;
        // rc is written on the worker thread and read only after whilePumping has joined it.
        whilePumping([&] {
            rc = SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR *>(utf8.data()), SQLSMALLINT(utf8.size()), out,
                                  sizeof out, &outLen, SQL_DRIVER_NOPROMPT);
        });
        if (!SQL_SUCCEEDED(rc)) {
            // A failed connect is always reported as a lost link, because diagnose is told it is
            // connecting. The partly made handles are freed before the throw.
            const Error e = diagnose(SQL_HANDLE_DBC, m_dbc, true);
            close();
            throw e;
        }
        m_open = true;
        // The name comes from the caller's text, trimmed. setDefaultDatabase compares against it
        // to skip repeated requests.
        m_name = cs.value(QStringLiteral("database")).trimmed();
    }

    void close() override
    {
        if (m_dbc) {
            // SQLDisconnect is called only after a successful connect. The connection handle is
            // freed before the environment it was allocated from.
            if (m_open)
                SQLDisconnect(m_dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
            m_dbc = nullptr;
        }
        if (m_env) {
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
            m_env = nullptr;
        }
        m_open = false;
        // Closing also clears the transaction flag, so a link lost inside a transaction leaves
        // inTransaction false.
        m_inTransaction = false;
    }

    bool isOpen() const override { return m_open; }

    void setDefaultDatabase(const QString &name) override
    {
        requireOpen();
        // The screens name the database before every recordset they open; a name that is already
        // the current one costs no round trip to the server.
        if (!m_name.isEmpty() && name.compare(m_name, Qt::CaseInsensitive) == 0)
            return;
        QByteArray utf8 = name.toUtf8();
        SQLRETURN rc = SQL_ERROR;
        whilePumping([&] { rc = SQLSetConnectAttr(m_dbc, SQL_ATTR_CURRENT_CATALOG, utf8.data(), SQLINTEGER(utf8.size())); });
        // Any failure other than Unsupported throws and leaves m_name as it was.
        if (!SQL_SUCCEEDED(rc)) {
            Error e = diagnose(SQL_HANDLE_DBC, m_dbc, false);
            // Drivers of single-file databases know no catalogs; the database stays the one opened.
            if (e.number() != errc::Unsupported)
                throw e;
        }
        // The name is recorded after success and also after an Unsupported failure, so a later
        // request for the same name is skipped either way.
        m_name = name;
    }

    QString defaultDatabase() const override { return m_name; }

    void begin() override
    {
        requireOpen();
        SQLRETURN rc = SQL_ERROR;
        // Turning autocommit off is what starts the transaction. It lasts until endTransaction
        // turns autocommit back on.
        whilePumping([&] { rc = SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0); });
        check(rc, SQL_HANDLE_DBC, m_dbc);
        m_inTransaction = true;
    }

    void commit() override { endTransaction(SQL_COMMIT); }
    void rollback() override { endTransaction(SQL_ROLLBACK); }
    bool inTransaction() const override { return m_inTransaction; }

    Result execute(const QString &sql) override
    {
        requireOpen();
        Result result;
        // The whole run, including fetching every row, happens inside one pumped call.
        whilePumping([&] { result = run(sql); });
        return result;
    }

private:
    Result run(const QString &sql)
    {
        SQLHSTMT stmt = nullptr;
        // Guard frees the statement handle on every way out of run, including throws from check
        // and readRows.
        check(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt), SQL_HANDLE_DBC, m_dbc);
        struct Guard
        {
            SQLHSTMT h;
            ~Guard() { SQLFreeHandle(SQL_HANDLE_STMT, h); }
        } guard{stmt};
        // The query time-out applies to each statement, using the command seconds kept from open.
        SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(m_timeouts.commandSeconds)), 0);
        QByteArray utf8 = sql.toUtf8();
        SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR *>(utf8.data()), SQLINTEGER(utf8.size()));
        Result result;
        // SQL_NO_DATA from SQLExecDirect, as for an UPDATE that matches no rows, is recorded as
        // one statement with 0 rows affected.
        if (rc == SQL_NO_DATA) {
            result.rowsAffected.push_back(0);
            return result;
        }
        check(rc, SQL_HANDLE_STMT, stmt);
        // Walks each result of a batch. Only the first row set is read: later ones are passed over
        // because hasRows is already set. Each result without columns adds its row count. Example:
        // "UPDATE t ...; SELECT a FROM t" gives rowsAffected {n} and the SELECT's rows.
        do {
            SQLSMALLINT ncol = 0;
            SQLNumResultCols(stmt, &ncol);
            if (ncol > 0 && !result.hasRows) {
                readRows(stmt, ncol, result);
            } else if (ncol == 0) {
                SQLLEN n = 0;
                SQLRowCount(stmt, &n);
                // A negative count, which the driver reports when the count is unknown, is stored
                // as 0.
                result.rowsAffected.push_back(n < 0 ? 0 : n);
            }
            rc = SQLMoreResults(stmt);
            // SQLMoreResults returns SQL_NO_DATA after the last result, which ends the loop.
            if (rc != SQL_NO_DATA)
                check(rc, SQL_HANDLE_STMT, stmt);
        } while (rc != SQL_NO_DATA);
        return result;
    }

    static QString driverText(const ConnectionString &cs)
    {
        // Only the driver named "SQL Server", compared without case, gets a rebuilt text. Any
        // other driver gets its parsed pairs written back.
        const QString driver = cs.value(QStringLiteral("DRIVER"));
        if (driver.compare(QLatin1String("SQL Server"), Qt::CaseInsensitive) != 0)
            return cs.toString();
        ConnectionString out;
        out.set(QStringLiteral("DRIVER"), driver);
        QString server = cs.value(QStringLiteral("Server")).trimmed();
        QString port = QStringLiteral("1433");
        // Example: "host,1444" becomes Server=host and Port=1444. Without a comma the port is
        // 1433.
        const qsizetype comma = server.indexOf(QLatin1Char(','));
        if (comma >= 0) {
            port = server.mid(comma + 1).trimmed();
            server = server.left(comma).trimmed();
        }
        out.set(QStringLiteral("Server"), server);
        out.set(QStringLiteral("Port"), port);
        // Only the keys set here reach the driver text; any other key of the caller's text is left
        // out.
        out.set(QStringLiteral("UID"), cs.value(QStringLiteral("UID")));
        out.set(QStringLiteral("PWD"), cs.value(QStringLiteral("PWD")));
        const QString database = cs.value(QStringLiteral("database")).trimmed();
        if (!database.isEmpty())
            out.set(QStringLiteral("Database"), database);
        // Without a protocol version FreeTDS can hang in the login for minutes.
        out.set(QStringLiteral("TDS_Version"), QStringLiteral("7.4"));
        out.set(QStringLiteral("ClientCharset"), QStringLiteral("UTF-8"));
        return out.toString();
    }

    void requireOpen() const
    {
        if (!m_open)
            throw Error(errc::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    }

    void endTransaction(SQLSMALLINT how)
    {
        requireOpen();
        // The flag is cleared before the server call, so a failed commit or rollback still leaves
        // the backend outside a transaction.
        m_inTransaction = false;
        SQLRETURN rc = SQL_ERROR;
        whilePumping([&] {
            rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, how);
            // Autocommit is turned back on whatever SQLEndTran returned.
            SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        });
        check(rc, SQL_HANDLE_DBC, m_dbc);
    }

    void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE h)
    {
        if (SQL_SUCCEEDED(rc))
            return;
        Error e = diagnose(type, h, false);
        // Only a lost-link error closes the connection. Any other error leaves it open for the
        // next command.
        if (e.lostLink())
            close();
        throw e;
    }

    // Reads the first diagnostic record. SQLSTATE class 08 is a lost link, HYT00/HYT01 a time-out,
    // 22018 a conversion failure, IM001/HYC00 a feature the driver lacks.
    static Error diagnose(SQLSMALLINT type, SQLHANDLE h, bool connecting)
    {
        // Five SQLSTATE characters plus the terminator.
        SQLCHAR state[6] = {0};
        SQLINTEGER native = 0;
        SQLCHAR text[1024] = {0};
        SQLSMALLINT len = 0;
        QString message;
        QString sqlState;
        if (SQL_SUCCEEDED(SQLGetDiagRec(type, h, 1, state, &native, text, sizeof text, &len))) {
            sqlState = QString::fromLatin1(reinterpret_cast<const char *>(state));
            message = QString::fromUtf8(reinterpret_cast<const char *>(text), len);
        } else {
            message = QStringLiteral("The ODBC driver reported a failure without a description.");
        }
        // While connecting, every failure counts as a lost link, whatever its state.
        if (connecting || sqlState.startsWith(QLatin1String("08")))
            return Error(errc::LinkLost, message, true);
        if (sqlState == QLatin1String("HYT00") || sqlState == QLatin1String("HYT01"))
            return Error(errc::Timeout, message);
        if (sqlState == QLatin1String("22018"))
            return Error(errc::CantConvert, message);
        // HY092 also maps to Unsupported, which setDefaultDatabase tolerates.
        if (sqlState == QLatin1String("IM001") || sqlState == QLatin1String("HYC00") || sqlState == QLatin1String("HY092"))
            return Error(errc::Unsupported, message);
        return Error(errc::SqlError, message);
    }

    static void readRows(SQLHSTMT stmt, SQLSMALLINT ncol, Result &result)
    {
        // Columns are described once. Values are then read in column order for each row, because
        // addValue appends cells one after another.
        result.hasRows = true;
        std::vector<SQLSMALLINT> types(static_cast<size_t>(ncol));
        std::vector<SQLSMALLINT> scales(static_cast<size_t>(ncol));
        for (SQLSMALLINT c = 1; c <= ncol; ++c) {
            SQLCHAR name[256] = {0};
            SQLSMALLINT nameLen = 0, type = 0, scale = 0, nullable = 0;
            SQLULEN size = 0;
            SQLDescribeCol(stmt, c, name, sizeof name, &nameLen, &type, &size, &scale, &nullable);
            result.columns.append(QString::fromUtf8(reinterpret_cast<const char *>(name), nameLen));
            types[size_t(c - 1)] = type;
            scales[size_t(c - 1)] = scale;
        }
        while (true) {
            const SQLRETURN rc = SQLFetch(stmt);
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                throw diagnose(SQL_HANDLE_STMT, stmt, false);
            for (SQLSMALLINT c = 1; c <= ncol; ++c)
                result.addValue(readValue(stmt, c, types[size_t(c - 1)], scales[size_t(c - 1)]));
        }
    }

    static Value readValue(SQLHSTMT stmt, SQLSMALLINT c, SQLSMALLINT type, SQLSMALLINT scale)
    {
        SQLLEN ind = 0;
        switch (type) {
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
        case SQL_BIGINT:
        case SQL_BIT: {
            SQLBIGINT v = 0;
            SQLGetData(stmt, c, SQL_C_SBIGINT, &v, 0, &ind);
            // Integer types, BIT included, are read as 64-bit signed values. NULL is recognised by
            // the indicator, not by the value.
            return ind == SQL_NULL_DATA ? Value::null() : Value(qint64(v));
        }
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE: {
            double v = 0;
            SQLGetData(stmt, c, SQL_C_DOUBLE, &v, 0, &ind);
            return ind == SQL_NULL_DATA ? Value::null() : Value(v);
        }
        default:
            break;
        }
        // Everything else is read as UTF-8 text in pieces.
        QByteArray bytes;
        char buf[4096];
        while (true) {
            // Text is read in pieces of at most 4096 bytes. SQL_SUCCESS_WITH_INFO means the piece
            // was cut short and more remains; SQL_SUCCESS ends the value.
            const SQLRETURN rc = SQLGetData(stmt, c, SQL_C_CHAR, buf, sizeof buf, &ind);
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                throw diagnose(SQL_HANDLE_STMT, stmt, false);
            if (ind == SQL_NULL_DATA)
                return Value::null();
            // A cut-short piece fills the buffer except for its terminator, so 4095 bytes are
            // taken. Otherwise ind gives the exact length. Example: a 5000-byte text arrives as
            // 4095 bytes, then 905.
            const qsizetype got = (ind == SQL_NO_TOTAL || ind >= SQLLEN(sizeof buf)) ? qsizetype(sizeof buf - 1) : qsizetype(ind);
            bytes.append(buf, got);
            if (rc == SQL_SUCCESS)
                break;
        }
        const QString text = QString::fromUtf8(bytes);
        if (type == SQL_NUMERIC || type == SQL_DECIMAL)
            return scale == 0 ? Value(text.toLongLong()) : Value::decimal(text);
        if (type == SQL_TYPE_TIMESTAMP || type == SQL_TYPE_DATE)
            return Value(QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid()
                             ? QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                             : QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0)));
        return Value(text);
    }

    SQLHENV m_env = nullptr;
    SQLHDBC m_dbc = nullptr;
    bool m_open = false;
    bool m_inTransaction = false;
    QString m_name;
    // Kept from open so that each statement gets the command time-out.
    Timeouts m_timeouts;
};

} // namespace

std::unique_ptr<Backend> makeOdbcBackend()
{
    return std::make_unique<OdbcBackend>();
}

} // namespace db
