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
// compact (texts as UTF-8 beside them) and become Values only when read. A result grows in
// blocks that never move, so what it holds is written once: the first block grows to
// kFirstBlock bytes, every further one is a block of huge pages, which a large result (read
// whole in memory) would otherwise pay for page by page at its first touch.
class Result
{
public:
    Result() = default;
    Result(Result &&) noexcept = default;
    Result &operator=(Result &&) noexcept = default;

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

    size_t rowCount() const { return columns.isEmpty() ? 0 : m_cellCount / size_t(columns.size()); }
    int columnCount() const { return int(columns.size()); }
    Value value(size_t row, int col) const { return cellValue(cell(row * size_t(columns.size()) + size_t(col))); }
    bool isNull(size_t row, int col) const { return cell(row * size_t(columns.size()) + size_t(col)).type == Value::Type::Null; }

    // Builders, called cell by cell in row order. `reserveRows` readies room for n more rows.
    void reserveRows(size_t n);
    void addNull() { push(Cell{Value::Type::Null, 0, {0}}); }
    void addInteger(qint64 v) { push(Cell{Value::Type::Integer, 0, {v}}); }
    void addDouble(double v)
    {
        Cell c{Value::Type::Double, 0, {0}};
        c.d = v;
        push(c);
    }
    void addDate(qint64 msecsSinceEpoch) { push(Cell{Value::Type::Date, 0, {msecsSinceEpoch}}); }
    void addText(const char *utf8, size_t len) { addBytes(Value::Type::Text, utf8, len); }
    void addDecimal(const QByteArray &digits) { addBytes(Value::Type::Decimal, digits.constData(), size_t(digits.size())); }
    void addValue(const Value &v);

private:
    struct Cell
    {
        Value::Type type;
        quint32 len;
        union {
            qint64 i;       // Integer, Date; Text, Decimal: text block (high 32 bits) and offset in it
            double d;
        };
    };

    // Memory that stays where it is for the result's life.
    class Block
    {
    public:
        explicit Block(size_t bytes);
        Block(Block &&o) noexcept : m_data(o.m_data), m_size(o.m_size), m_huge(o.m_huge) { o.m_data = nullptr; }
        Block &operator=(Block &&o) noexcept;
        Block(const Block &) = delete;
        Block &operator=(const Block &) = delete;
        ~Block();
        char *data() const { return m_data; }
        size_t size() const { return m_size; }

    private:
        char *m_data = nullptr;
        size_t m_size = 0;
        bool m_huge = false;
    };

    static constexpr size_t kBlockBytes = size_t(2) << 20;   // a huge page
    static constexpr size_t kBlockCells = kBlockBytes / sizeof(Cell);
    static constexpr size_t kFirstBlock = size_t(256) << 10;
    static constexpr size_t kFirstCells = kFirstBlock / sizeof(Cell);

    const Cell &cell(size_t i) const
    {
        if (i < kFirstCells)
            return m_first[i];
        i -= kFirstCells;
        return reinterpret_cast<const Cell *>(m_cellBlocks[i / kBlockCells].data())[i % kBlockCells];
    }
    void push(const Cell &c)
    {
        if (m_cellCount < kFirstCells) {
            m_first.push_back(c);
        } else {
            const size_t i = m_cellCount - kFirstCells;
            if (i % kBlockCells == 0 && i / kBlockCells == m_cellBlocks.size())
                m_cellBlocks.emplace_back(kBlockBytes);
            reinterpret_cast<Cell *>(m_cellBlocks[i / kBlockCells].data())[i % kBlockCells] = c;
        }
        ++m_cellCount;
    }
    void addBytes(Value::Type type, const char *p, size_t len);
    const char *textAt(const Cell &c) const;
    Value cellValue(const Cell &c) const;

    std::vector<Cell> m_first;          // cells up to kFirstCells
    std::vector<Block> m_cellBlocks;    // the cells after them
    size_t m_cellCount = 0;
    std::string m_firstText;            // texts up to kFirstBlock bytes (text block 0)
    std::vector<Block> m_textBlocks;    // text blocks 1, 2, ...
    size_t m_textUsed = 0;              // bytes used of the last text block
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
