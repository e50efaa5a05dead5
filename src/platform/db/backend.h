#pragma once

#include "platform/db/connection_string.h"
#include "platform/db/value.h"

#include <QByteArrayView>
#include <QStringList>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace db {

// The tag byte of a result's cells (see Result).
namespace cells {

inline constexpr unsigned kTypeMask = 7;      // low bits of the tag: the Value::Type
inline constexpr unsigned kCountShift = 3;    // high bits: bytes of a whole number (0: a double's eight), length of a short text
inline constexpr unsigned kLongText = 31;     // count of a text whose length (4 bytes) follows the tag

// The bytes of a cell by its tag (0: a long text or decimal, whose length follows the tag).
struct Sizes
{
    quint8 bytes[256];
    constexpr Sizes() : bytes()
    {
        for (unsigned tag = 0; tag < 256; ++tag) {
            const unsigned n = tag >> kCountShift;
            switch (Value::Type(tag & kTypeMask)) {
            case Value::Type::Integer:
            case Value::Type::Date:
                bytes[tag] = quint8(1 + n);
                break;
            case Value::Type::Double:
                bytes[tag] = quint8(n ? 1 + n : 9);
                break;
            case Value::Type::Text:
            case Value::Type::Decimal:
                bytes[tag] = quint8(n < kLongText ? 1 + n : 0);
                break;
            default:
                bytes[tag] = 1;
            }
        }
    }
};
inline constexpr Sizes kSizes{};

} // namespace cells

// The whole result of one command, read on open: its field names and rows (none for a
// statement that returns no rows) and the rows each of its statements affected.
//
// Rows are kept compact, each as its cells one after another: a tag byte (the cell's type and a
// small count) and the cell's bytes: a whole number or a date in as few bytes as it needs, a
// floating number in eight (or as a whole number when it is one), a text (UTF-8) or a
// decimal's digits after their length. Cells
// become Values only when read. Rows live in blocks that never move: a first small block from
// the heap, then blocks of one huge page, which a large result (read whole in memory) would
// otherwise pay for page by page at its first touch. Each block keeps the starts of its rows at
// its end, so that a row is found by its number at once. A row is never split between blocks.
class Result
{
public:
    Result() = default;
    // A result moved from is empty.
    Result(Result &&o) noexcept { *this = std::move(o); }
    Result &operator=(Result &&o) noexcept;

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

    size_t rowCount() const { return columns.isEmpty() ? 0 : m_rows; }
    int columnCount() const { return int(columns.size()); }
    Value value(size_t row, int col) const { return cellValue(cell(row, col)); }
    bool isNull(size_t row, int col) const { return cellType(cell(row, col)) == Value::Type::Null; }

    // Reading rows in place: the first cell of a row, the cell after a cell, and what a cell
    // holds. cellInteger reads an Integer or a Date (its msecs since the epoch), cellDouble a
    // Double, cellBytes the UTF-8 of a Text or the digits of a Decimal.
    const char *row(size_t r) const;
    static const char *nextCell(const char *cell)
    {
        if (const quint8 size = cells::kSizes.bytes[quint8(*cell)])
            return cell + size;
        quint32 len;   // a long text or decimal
        std::memcpy(&len, cell + 1, 4);
        return cell + 5 + len;
    }
    static Value::Type cellType(const char *cell) { return Value::Type(quint8(*cell) & kTypeMask); }
    static qint64 cellInteger(const char *cell)
    {
        quint64 raw;
        std::memcpy(&raw, cell + 1, 8);
        const int shift = 64 - 8 * (quint8(*cell) >> kCountShift);
        return qint64(raw << shift) >> shift;
    }
    static double cellDouble(const char *cell)
    {
        if (quint8(*cell) >> kCountShift)
            return double(cellInteger(cell));
        double d;
        std::memcpy(&d, cell + 1, 8);
        return d;
    }
    static QByteArrayView cellBytes(const char *cell)
    {
        const unsigned n = quint8(*cell) >> kCountShift;
        if (n < kLongText)
            return QByteArrayView(cell + 1, qsizetype(n));
        quint32 len;
        std::memcpy(&len, cell + 1, 4);
        return QByteArrayView(cell + 5, qsizetype(len));
    }
    static Value cellValue(const char *cell);

    // Builders, called cell by cell in row order once the columns are set. `reserveRows` readies
    // room for about n rows in the first block.
    void reserveRows(size_t n);
    void addNull()
    {
        char *p = room(1);
        *p = char(Value::Type::Null);
        written(p + 1);
    }
    void addInteger(qint64 v) { addWhole(Value::Type::Integer, v); }
    void addDouble(double v)
    {
        // A whole number of fewer than 48 bits (quantities, most weights) is kept as one: the
        // bytes it needs, read back exactly. -0 keeps its sign as a double.
        if (v > -kWholeDouble && v < kWholeDouble && double(qint64(v)) == v && !(v == 0 && std::signbit(v))) {
            addWhole(Value::Type::Double, qint64(v));
            return;
        }
        char *p = room(9);
        *p = char(Value::Type::Double);
        std::memcpy(p + 1, &v, 8);
        written(p + 9);
    }
    void addDate(qint64 msecsSinceEpoch) { addWhole(Value::Type::Date, msecsSinceEpoch); }
    void addText(const char *utf8, size_t len) { addBytes(Value::Type::Text, utf8, len); }
    void addDecimal(const QByteArray &digits) { addBytes(Value::Type::Decimal, digits.constData(), size_t(digits.size())); }
    void addValue(const Value &v);

private:
    static constexpr unsigned kTypeMask = 7;      // low bits of the tag: the Value::Type
    static constexpr unsigned kCountShift = 3;    // high bits: bytes of a whole number (0: a double's eight), length of a short text
    static constexpr unsigned kLongText = 31;
    static constexpr double kWholeDouble = 140737488355328.0;   // 2^47: whole floats below it take at most 6 bytes     // count of a text whose length (4 bytes) follows the tag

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

    // A block and the rows it holds; the start of its i-th row (an offset, 4 bytes) is stored at
    // its end, the i-th from the end.
    struct Rows
    {
        Block block;
        size_t first;    // number of its first row in the result
        size_t count;
    };

    static constexpr size_t kBlockBytes = size_t(2) << 20;   // a huge page
    static constexpr size_t kHeapBlock = size_t(64) << 10;   // the largest block taken from the heap
    static constexpr size_t kFirstBlock = size_t(16) << 10;  // the first block, unless reserved otherwise

    // A row's cells are walked from the last cell found when it is in the same row at or
    // before the one asked for, so that a reader taking a row's fields in turn (a grid fill)
    // steps over each cell once. A result is read by one thread at a time.
    const char *cell(size_t row, int col) const
    {
        const char *c;
        int i;
        if (row == m_seenRow && col >= m_seenCol) {
            c = m_seenCell;
            i = m_seenCol;
        } else {
            c = this->row(row);
            i = 0;
        }
        for (; i < col; ++i)
            c = nextCell(c);
        m_seenRow = row;
        m_seenCol = col;
        m_seenCell = c;
        return c;
    }

    // Room for a cell of up to `bytes` bytes at the write position: a new row starts at the
    // first cell; a row that does not fit moves whole into a new block.
    char *room(size_t bytes)
    {
        if (m_col == 0 || size_t(m_limit - m_write) < bytes)
            return makeRoom(bytes);
        return m_write;
    }
    void written(char *end)
    {
        m_write = end;
        if (++m_col == m_columns)
            m_col = 0;
    }
    void addWhole(Value::Type type, qint64 v)
    {
        // bytes needed: the value's significant bits and its sign, at least one byte
        const quint64 magnitude = quint64(v ^ (v >> 63));
        const unsigned bits = magnitude ? 65 - unsigned(__builtin_clzll(magnitude)) : 1;
        const unsigned bytes = (bits + 7) / 8;
        char *p = room(9);
        *p = char(unsigned(type) | (bytes << kCountShift));
        std::memcpy(p + 1, &v, 8);
        written(p + 1 + bytes);
    }
    void addBytes(Value::Type type, const char *p, size_t len)
    {
        if (len >= kLongText) {
            addLongBytes(type, p, len);
            return;
        }
        char *c = room(1 + len);
        *c = char(unsigned(type) | (unsigned(len) << kCountShift));
        copyShort(c + 1, p, len);
        written(c + 1 + len);
    }
    // Copies fewer than 32 bytes, in two moves that may overlap.
    static void copyShort(char *to, const char *from, size_t len)
    {
        if (len >= 16) {
            std::memcpy(to, from, 16);
            std::memcpy(to + len - 16, from + len - 16, 16);
        } else if (len >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + len - 8, from + len - 8, 8);
        } else if (len >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + len - 4, from + len - 4, 4);
        } else {
            for (size_t i = 0; i < len; ++i)
                to[i] = from[i];
        }
    }
    void addLongBytes(Value::Type type, const char *p, size_t len);
    char *makeRoom(size_t bytes);

    std::vector<Rows> m_blocks;
    size_t m_rows = 0;
    size_t m_firstBlock = kFirstBlock;
    int m_columns = 0;           // cells per row, taken from `columns` at the first cell
    int m_col = 0;               // the next cell's column
    char *m_rowStart = nullptr;  // the row being written
    char *m_write = nullptr;     // where its next cell goes
    char *m_limit = nullptr;     // where the row starts of the last block begin
    mutable size_t m_seenRow = size_t(-1);     // the last cell found: its row, column and place
    mutable int m_seenCol = 0;
    mutable const char *m_seenCell = nullptr;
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
