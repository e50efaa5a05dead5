/*
 * Runs Connection on a Backend chosen at Open: SQLite when the connection string's Server starts
 * with "file:" (in any case), ODBC otherwise. Every operation goes through backend(), which throws
 * while the connection is not open. Errors are rethrown after noteFailure closes the backend on a
 * lost link, so later calls fail as closed until Open runs again. Execute also passes through
 * FaultInjection, whose process-wide counters can fail or drop a chosen coming command.
 */
#include "platform/db/connection.h"

namespace db {

namespace {
// count numbers every command that reaches the backend call in Execute. failAt and dropAt are
// absolute command numbers, and 0 means none.
struct Faults
{
    int count = 0;
    int failAt = 0;
    int dropAt = 0;
    long number = errc::SqlError;
    QString description;
};
Faults &faults()
{
    static Faults f;
    return f;
}
} // namespace

namespace {
WaitPump g_waitPump = nullptr;
} // namespace

void setWaitPump(WaitPump pump)
{
    g_waitPump = pump;
}

WaitPump waitPump()
{
    return g_waitPump;
}

Connection::Connection() = default;
Connection::~Connection() = default;
Connection::Connection(Connection &&) noexcept = default;
Connection &Connection::operator=(Connection &&) noexcept = default;

// A non-empty text replaces ConnectionString; an empty one reopens with the text already held.
// Opening an open connection throws. If the backend's open throws, the backend is dropped, so
// State() reads closed.
void Connection::Open(const QString &connectionText)
{
    if (!connectionText.isEmpty())
        ConnectionString = connectionText;
    if (m_backend && m_backend->isOpen())
        throw Error(errc::ObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
    const db::ConnectionString cs = db::ConnectionString::parse(ConnectionString);
    m_embedded = cs.value(QStringLiteral("Server")).trimmed().startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
    m_backend = m_embedded ? makeSqliteBackend() : makeOdbcBackend();
    try {
        m_backend->open(cs, Timeouts{ConnectionTimeout, CommandTimeout});
    } catch (...) {
        m_backend.reset();
        throw;
    }
}

void Connection::Close()
{
    if (m_backend)
        m_backend->close();
}

ObjectState Connection::State() const
{
    return m_backend && m_backend->isOpen() ? adStateOpen : adStateClosed;
}

Backend &Connection::backend()
{
    if (!m_backend || !m_backend->isOpen())
        throw Error(errc::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    return *m_backend;
}

void Connection::noteFailure(const Error &e)
{
    if (e.lostLink() && m_backend)
        m_backend->close();
}

void Connection::setDefaultDatabase(const QString &name)
{
    try {
        backend().setDefaultDatabase(name);
    } catch (const Error &e) {
        noteFailure(e);
        throw;
    }
}

QString Connection::DefaultDatabase() const
{
    return m_backend ? m_backend->defaultDatabase() : QString();
}

void Connection::BeginTrans()
{
    try {
        backend().begin();
    } catch (const Error &e) {
        noteFailure(e);
        throw;
    }
}

void Connection::CommitTrans()
{
    try {
        backend().commit();
    } catch (const Error &e) {
        noteFailure(e);
        throw;
    }
}

// The closed-connection and no-transaction checks come before the try, so those errors skip
// noteFailure.
void Connection::RollbackTrans()
{
    Backend &b = backend();
    if (!b.inTransaction())
        throw Error(errc::SqlError, QStringLiteral("No transaction is active."));
    try {
        b.rollback();
    } catch (const Error &e) {
        noteFailure(e);
        throw;
    }
}

Result Connection::Execute(const QString &sql, qint64 *recordsAffected)
{
    try {
        Backend &b = backend();
        // An empty slot of a statement list is an error, not a statement that changes nothing.
        if (sql.trimmed().isEmpty())
            throw Error(errc::NoCommandText, QStringLiteral("Command text was not set for the command object."));
        FaultInjection::beforeCommand(*this);
        Result r = b.execute(sql);
        if (recordsAffected)
            *recordsAffected = r.rowsAffected.empty() ? (r.hasRows ? -1 : 0) : r.rowsAffected.back();
        return r;
    } catch (const Error &e) {
        noteFailure(e);
        throw;
    }
}

void FaultInjection::failCommand(int nth, long number, const QString &description)
{
    Faults &f = faults();
    // nth counts from the commands already seen, so failCommand(1, …) fails the next command. Only
    // one pending failure is kept, and a second call replaces it.
    f.failAt = f.count + nth;
    f.number = number;
    f.description = description;
}

void FaultInjection::dropLinkAt(int nth)
{
    faults().dropAt = faults().count + nth;
}

void FaultInjection::clear()
{
    faults() = Faults{};
}

int FaultInjection::commandsSeen()
{
    return faults().count;
}

// Runs after the empty-text check, so empty commands are not counted. A drop is checked before a
// failure, and each fires once and then resets. A drop closes the connection itself before it
// throws the link-lost error.
void FaultInjection::beforeCommand(Connection &conn)
{
    Faults &f = faults();
    ++f.count;
    if (f.dropAt && f.count == f.dropAt) {
        f.dropAt = 0;
        conn.Close();
        throw Error(errc::LinkLost, QStringLiteral("Communication link failure"), true);
    }
    if (f.failAt && f.count == f.failAt) {
        f.failAt = 0;
        throw Error(f.number, f.description);
    }
}

} // namespace db
