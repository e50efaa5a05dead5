#pragma once

#include "platform/db/connection_string.h"
#include "platform/db/value.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace db {

// The whole result of one command, read on open: its field names and rows (none for a
// statement that returns no rows) and the rows each of its statements affected.
struct Result
{
    bool hasRows = false;               // the command produced a row set (possibly empty)
    QStringList columns;
    std::vector<std::vector<Value>> rows;
    std::vector<qint64> rowsAffected;   // one entry per data-changing statement

    qint64 totalAffected() const
    {
        qint64 n = 0;
        for (qint64 r : rowsAffected)
            n += r;
        return n;
    }
};

struct Timeouts
{
    int connectSeconds = 100;
    int commandSeconds = 100;
};

// One kind of database behind the Connection: the embedded SQLite files or a plant server
// over ODBC. Every failure is thrown as db::Error.
class Backend
{
public:
    virtual ~Backend() = default;

    virtual void open(const ConnectionString &cs, const Timeouts &timeouts) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    virtual void setDefaultDatabase(const QString &name) = 0;
    virtual QString defaultDatabase() const = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    virtual Result execute(const QString &sql) = 0;
};

std::unique_ptr<Backend> makeSqliteBackend();
std::unique_ptr<Backend> makeOdbcBackend();

} // namespace db
