/*
 * Result keeps query rows in a chain of blocks. In each block, cell bytes grow up from the start
 * and a table of 4-byte row offsets grows down from the end. makeRoom hands out space for a cell
 * and opens a row entry when the column index is zero; row() finds the block by each block's first
 * row number and reads the row's offset. A block of exactly kBlockBytes is handed back to a small
 * shared pool instead of being unmapped. A block of whole huge pages is mapped and aligned, and
 * any other block comes from the heap.
 */
#include "platform/db/backend.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace db {

namespace {

// Blocks of one huge page that results have given back, kept for the next large result so that
// it finds its memory in place; at most kSpareBlocks of them.
constexpr size_t kSpareBlocks = 16;

// The lock guards the list because every constructor and destructor of a full-size block reads or
// changes it.
struct Spares
{
    std::mutex lock;
    std::vector<char *> blocks;
};

// A function-local static is built on first use, so the pool exists before any block needs it.
Spares &spares()
{
    static Spares s;
    return s;
}

} // namespace

Result::Block::Block(size_t bytes) : m_size(bytes)
{
    // Only a block of exactly kBlockBytes comes from the pool, and it counts as mapped so that its
    // destructor unmaps or pools it.
    if (bytes == kBlockBytes) {
        Spares &s = spares();
        const std::lock_guard<std::mutex> hold(s.lock);
        if (!s.blocks.empty()) {
            m_data = s.blocks.back();
            s.blocks.pop_back();
            m_huge = true;
            return;
        }
    }
    // A block of whole huge pages is mapped on a huge-page boundary and marked for huge pages;
    // anything else (or a failed mapping) comes from the heap.
    if (bytes % kBlockBytes == 0) {
        // One extra kBlockBytes guarantees a boundary inside the mapping; the mask needs
        // kBlockBytes to be a power of two. For example, if the mapping starts 4096 bytes past a
        // boundary, the head of kBlockBytes - 4096 bytes is unmapped, and so is a tail of 4096.
        const size_t span = bytes + kBlockBytes;
        void *p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) {
            char *base = static_cast<char *>(p);
            char *aligned = reinterpret_cast<char *>((reinterpret_cast<uintptr_t>(base) + kBlockBytes - 1) & ~(kBlockBytes - 1));
            if (aligned > base)
                munmap(base, size_t(aligned - base));
            const size_t tail = size_t(base + span - (aligned + bytes));
            if (tail > 0)
                munmap(aligned + bytes, tail);
            madvise(aligned, bytes, MADV_HUGEPAGE);
            m_data = aligned;
            m_huge = true;
            return;
        }
    }
    // This also serves sizes that are not whole huge pages, such as the first block that
    // reserveRows sizes.
    m_data = static_cast<char *>(::operator new(bytes));
}

Result::Block &Result::Block::operator=(Block &&o) noexcept
{
    if (this != &o) {
        // The old block is released first, which may send it to the pool; the emptied source then
        // does nothing in its own destructor.
        this->~Block();
        m_data = o.m_data;
        m_size = o.m_size;
        m_huge = o.m_huge;
        o.m_data = nullptr;
    }
    return *this;
}

Result::Block::~Block()
{
    if (!m_data)
        return;
    // After the trimming, m_size is exactly the mapped length, so munmap covers the whole block.
    if (m_huge && m_size == kBlockBytes) {
        Spares &s = spares();
        const std::lock_guard<std::mutex> hold(s.lock);
        if (s.blocks.size() < kSpareBlocks) {
            s.blocks.push_back(m_data);
            m_data = nullptr;
            return;
        }
    }
    if (m_huge)
        munmap(m_data, m_size);
    else
        ::operator delete(m_data);
    m_data = nullptr;
}

Result &Result::operator=(Result &&o) noexcept
{
    if (this != &o) {
        hasRows = std::exchange(o.hasRows, false);
        columns = std::exchange(o.columns, {});
        rowsAffected = std::exchange(o.rowsAffected, {});
        m_blocks = std::exchange(o.m_blocks, {});
        m_rows = std::exchange(o.m_rows, 0);
        m_firstBlock = std::exchange(o.m_firstBlock, kFirstBlock);
        m_columns = std::exchange(o.m_columns, 0);
        m_col = std::exchange(o.m_col, 0);
        m_rowStart = std::exchange(o.m_rowStart, nullptr);
        m_write = std::exchange(o.m_write, nullptr);
        m_limit = std::exchange(o.m_limit, nullptr);
        // A row of -1 marks the cached cell lookup as empty, both here and in the moved-from
        // result.
        m_seenRow = std::exchange(o.m_seenRow, size_t(-1));
        m_seenCol = std::exchange(o.m_seenCol, 0);
        m_seenCell = std::exchange(o.m_seenCell, nullptr);
    }
    return *this;
}

void Result::reserveRows(size_t n)
{
    // about eight bytes a cell, within what the heap hands out without mapping pages
    if (m_blocks.empty())
        m_firstBlock = std::clamp(n * size_t(std::max<qsizetype>(columns.size(), 1)) * 8, size_t(4) << 10, kHeapBlock);
}

char *Result::makeRoom(size_t bytes)
{
    if (m_col == 0) {
        if (m_columns == 0)
            m_columns = int(std::max<qsizetype>(columns.size(), 1));
        m_rowStart = m_write;
    }
    const size_t partial = size_t(m_write - m_rowStart);
    // Starting a row also needs 4 bytes at the end for its offset.
    if (m_blocks.empty() || size_t(m_limit - m_write) < bytes + (m_col == 0 ? 4 : 0)) {
        // A new block, and the row written so far moves into it. A row that does not fit in a
        // block gets a block of its own, in whole huge pages.
        const size_t last = m_blocks.empty() ? 0 : m_blocks.back().block.size();
        // Block sizes grow from m_firstBlock to kHeapBlock, then to kBlockBytes.
        size_t size = m_blocks.empty() ? m_firstBlock : last < kHeapBlock ? kHeapBlock : kBlockBytes;
        const size_t need = partial + bytes + 4;
        if (need > size)
            size = need <= kBlockBytes ? kBlockBytes : (need + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
        // A row cut off midway already counts in m_rows, so the new block's first row is m_rows -
        // 1.
        Rows fresh{Block(size), m_rows - (m_col == 0 ? 0 : 1), 0};
        if (m_col != 0) {
            // the row's start leaves the block it began in
            m_seenRow = size_t(-1);
            // The old block's offset entry stays in place but no longer counts; the row now starts
            // at offset 0 of the new block.
            --m_blocks.back().count;
            std::memcpy(fresh.block.data(), m_rowStart, partial);
        }
        m_blocks.push_back(std::move(fresh));
        Rows &b = m_blocks.back();
        m_rowStart = b.block.data();
        m_write = m_rowStart + partial;
        m_limit = b.block.data() + b.block.size();
        if (m_col != 0) {
            m_limit -= 4;
            const quint32 start = 0;
            std::memcpy(m_limit, &start, 4);
            b.count = 1;
        }
    }
    if (m_col == 0) {
        Rows &b = m_blocks.back();
        m_limit -= 4;
        const quint32 start = quint32(m_write - b.block.data());
        std::memcpy(m_limit, &start, 4);
        ++b.count;
        ++m_rows;
    }
    return m_write;
}

void Result::addLongBytes(Value::Type type, const char *p, size_t len)
{
    // The layout is one tag byte, a 4-byte length, then the bytes.
    char *c = room(5 + len);
    *c = char(unsigned(type) | (kLongText << kCountShift));
    const quint32 n = quint32(len);
    std::memcpy(c + 1, &n, 4);
    std::memcpy(c + 5, p, len);
    written(c + 5 + len);
}

const char *Result::row(size_t r) const
{
    size_t k = 0;
    if (m_blocks.size() > 1) {
        // upper_bound finds the first block whose first row is after r, so r lies in the block
        // before it.
        const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), r,
                                            [](size_t row, const Rows &b) { return row < b.first; });
        k = size_t(after - m_blocks.begin()) - 1;
    }
    const Rows &b = m_blocks[k];
    quint32 start;
    // Offsets run backwards from the end of the block. With a first row of 100, row 102 is the
    // third entry, at size - 12.
    std::memcpy(&start, b.block.data() + b.block.size() - 4 * (r - b.first + 1), 4);
    return b.block.data() + start;
}

Value Result::cellValue(const char *cell)
{
    switch (cellType(cell)) {
    case Value::Type::Null:
        return Value::null();
    case Value::Type::Integer:
        return Value(cellInteger(cell));
    case Value::Type::Double:
        return Value(cellDouble(cell));
    case Value::Type::Date:
        return Value(QDateTime::fromMSecsSinceEpoch(cellInteger(cell)));
    case Value::Type::Decimal:
        return Value::decimal(QString::fromUtf8(cellBytes(cell)));
    case Value::Type::Text:
        return Value(QString::fromUtf8(cellBytes(cell)));
    case Value::Type::Empty:
        break;
    }
    // An Empty cell and any unlisted type give a default Value.
    return Value();
}

void Result::addValue(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::Empty:
        // Empty is stored as a null, so it reads back as Null.
        addNull();
        break;
    case Value::Type::Integer:
        addInteger(v.toLongLong());
        break;
    case Value::Type::Double:
        addDouble(v.toDouble());
        break;
    case Value::Type::Date:
        addDate(v.toDateTime().toMSecsSinceEpoch());
        break;
    case Value::Type::Decimal: {
        const QByteArray b = v.toString().toUtf8();
        addDecimal(b);
        break;
    }
    case Value::Type::Text: {
        const QByteArray b = v.toString().toUtf8();
        addText(b.constData(), size_t(b.size()));
        break;
    }
    }
}

} // namespace db
