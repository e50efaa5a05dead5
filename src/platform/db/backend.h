#pragma once

#include "platform/db/connection_string.h"
#include "platform/db/value.h"

#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace db {

// The whole result of one command, read on open: its field names and rows (none for a
// statement that returns no rows) and the rows each of its statements affected. Cells are kept
// compact (texts as UTF-8 in one buffer) and become Values only when read.
class Result
{
public:
    bool hasRows = false;               // the command produced a row set (possibly empty)
    QStringList columns;
    std::vector<qint64> rowsAffected;   // one entry per data-changing statement

    qint64 totalAffected() const
    {
        qint64 n = 0;
        for (qint64 r : rowsAffected)
            n += r;
        return n;
    }

    size_t rowCount() const { return columns.isEmpty() ? 0 : m_cells.size() / size_t(columns.size()); }
    int columnCount() const { return int(columns.size()); }
    Value value(size_t row, int col) const { return cellValue(m_cells[row * size_t(columns.size()) + size_t(col)]); }
    bool isNull(size_t row, int col) const { return m_cells[row * size_t(columns.size()) + size_t(col)].type == Value::Type::Null; }

    // Builders, called cell by cell in row order.
    void reserveRows(size_t n) { m_cells.reserve(n * size_t(columns.size())); }
    void addNull() { m_cells.push_back(Cell{Value::Type::Null, 0, {0}}); }
    void addInteger(qint64 v) { m_cells.push_back(Cell{Value::Type::Integer, 0, {v}}); }
    void addDouble(double v)
    {
        Cell c{Value::Type::Double, 0, {0}};
        c.d = v;
        m_cells.push_back(c);
    }
    void addDate(qint64 msecsSinceEpoch) { m_cells.push_back(Cell{Value::Type::Date, 0, {msecsSinceEpoch}}); }
    void addText(const char *utf8, size_t len) { addBytes(Value::Type::Text, utf8, len); }
    void addDecimal(const QByteArray &digits) { addBytes(Value::Type::Decimal, digits.constData(), size_t(digits.size())); }
    void addValue(const Value &v);

private:
    struct Cell
    {
        Value::Type type;
        quint32 len;
        union {
            qint64 i;
            double d;
        };
    };

    void addBytes(Value::Type type, const char *p, size_t len)
    {
        Cell c{type, quint32(len), {qint64(m_text.size())}};
        m_text.append(p, len);
        m_cells.push_back(c);
    }
    Value cellValue(const Cell &c) const;

    std::vector<Cell> m_cells;
    std::string m_text;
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

// What the program's one thread does while the database layer waits on a peer (an ODBC connect
// or command runs on a worker meanwhile): set by the screens to repaint them, and nothing else,
// so no input is taken and no timer runs a second statement on the connection. Null: nothing.
using WaitPump = void (*)();
void setWaitPump(WaitPump pump);
WaitPump waitPump();

std::unique_ptr<Backend> makeSqliteBackend();
std::unique_ptr<Backend> makeOdbcBackend();

} // namespace db
