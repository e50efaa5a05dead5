#include "platform/db/backend.h"

#include <sys/mman.h>

#include <cstring>
#include <mutex>
#include <new>

namespace db {

namespace {

// Blocks of one huge page that results have given back, kept for the next large result so that
// it finds its memory in place; at most kSpareBlocks of them.
constexpr size_t kSpareBlocks = 16;

struct Spares
{
    std::mutex lock;
    std::vector<char *> blocks;
};

Spares &spares()
{
    static Spares s;
    return s;
}

} // namespace

Result::Block::Block(size_t bytes) : m_size(bytes)
{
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
    m_data = static_cast<char *>(::operator new(bytes));
}

Result::Block &Result::Block::operator=(Block &&o) noexcept
{
    if (this != &o) {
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

void Result::reserveRows(size_t n)
{
    const size_t cells = n * size_t(std::max<qsizetype>(columns.size(), 1));
    if (m_cellCount < kFirstCells)
        m_first.reserve(std::min(kFirstCells, m_cellCount + cells));
}

void Result::addBytes(Value::Type type, const char *p, size_t len)
{
    size_t block = m_textBlocks.size();
    size_t offset = 0;
    if (block == 0 && m_firstText.size() + len <= kFirstBlock) {
        offset = m_firstText.size();
        m_firstText.append(p, len);
    } else {
        if (block == 0 || m_textUsed + len > m_textBlocks.back().size()) {
            // A text longer than a block gets a block of its own size (in whole huge pages).
            m_textBlocks.emplace_back(len <= kBlockBytes ? kBlockBytes : (len + kBlockBytes - 1) / kBlockBytes * kBlockBytes);
            m_textUsed = 0;
        }
        block = m_textBlocks.size();
        offset = m_textUsed;
        if (len > 0)
            std::memcpy(m_textBlocks.back().data() + offset, p, len);
        m_textUsed += len;
    }
    Cell c{type, quint32(len), {qint64((quint64(block) << 32) | quint64(offset))}};
    push(c);
}

const char *Result::textAt(const Cell &c) const
{
    const size_t block = size_t(quint64(c.i) >> 32), offset = size_t(quint64(c.i) & 0xffffffffu);
    return (block == 0 ? m_firstText.data() : m_textBlocks[block - 1].data()) + offset;
}

Value Result::cellValue(const Cell &c) const
{
    switch (c.type) {
    case Value::Type::Null:
        return Value::null();
    case Value::Type::Integer:
        return Value(c.i);
    case Value::Type::Double:
        return Value(c.d);
    case Value::Type::Date:
        return Value(QDateTime::fromMSecsSinceEpoch(c.i));
    case Value::Type::Decimal:
        return Value::decimal(QString::fromUtf8(textAt(c), qsizetype(c.len)));
    case Value::Type::Text:
        return Value(QString::fromUtf8(textAt(c), qsizetype(c.len)));
    case Value::Type::Empty:
        break;
    }
    return Value();
}

void Result::addValue(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::Empty:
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
