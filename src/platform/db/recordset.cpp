#include "platform/db/recordset.h"

#include <algorithm>
#include <cstring>

namespace db {

QString Field::Name() const
{
    return m_rs->m_result.columns.value(m_index);
}

void Recordset::Open(const QString &sql, Connection &conn)
{
    if (m_open)
        throw Error(errc::ObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
    Result r = conn.Execute(sql);
    if (!r.hasRows) {
        // A command without a row set leaves the recordset closed, as ADO does.
        m_result = Result{};
        return;
    }
    m_result = std::move(r);
    m_names.clear();
    m_names.reserve(m_result.columns.size());
    for (int i = 0; i < m_result.columns.size(); ++i) {
        const QString key = m_result.columns[i].toCaseFolded();
        if (!m_names.contains(key))
            m_names.insert(key, i);
    }
    m_pos = 0;
    m_rows = qint64(m_result.rowCount());
    m_columns = int(m_result.columns.size());
    m_cellsRow = -1;
    m_cells.assign(size_t(m_columns), nullptr);
    m_texts.assign(size_t(m_columns), QString());
    m_open = true;
}

void Recordset::Close()
{
    if (!m_open)
        throw Error(errc::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    m_open = false;
    m_result = Result{};
    m_names.clear();
    m_pos = 0;
    m_rows = 0;
    m_columns = 0;
    m_cellsRow = -1;
    m_cells.clear();
    m_texts.clear();
}

void Recordset::closed()
{
    throw Error(errc::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

void Recordset::itemNotFound()
{
    throw Error(errc::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}

void Recordset::noCurrentRecord()
{
    throw Error(errc::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record."));
}

bool Recordset::Eof() const
{
    requireOpen();
    return m_pos >= qint64(m_result.rowCount());
}

bool Recordset::Bof() const
{
    requireOpen();
    return (m_result.rowCount() == 0) || m_pos < 0;
}

void Recordset::MoveNext()
{
    requireOpen();
    if (m_pos >= qint64(m_result.rowCount()))
        throw Error(errc::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record."));
    ++m_pos;
}

void Recordset::MoveFirst()
{
    requireOpen();
    if ((m_result.rowCount() == 0))
        throw Error(errc::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record."));
    m_pos = 0;
}

qint64 Recordset::RecordCount() const
{
    requireOpen();
    return qint64(m_result.rowCount());
}

int Recordset::fieldCount() const
{
    requireOpen();
    return int(m_result.columns.size());
}

int Recordset::fieldIndex(const QString &name) const
{
    return m_names.value(name.toCaseFolded(), -1);
}

Field Recordset::Fields(const QString &name) const
{
    requireOpen();
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(errc::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return Field(this, i);
}

void Recordset::findCells() const
{
    const char *cell = m_result.row(size_t(m_pos));
    for (const char *&c : m_cells) {
        c = cell;
        cell = Result::nextCell(cell);
    }
    m_cellsRow = m_pos;
}

namespace {

// Decodes UTF-8 that is valid and has no byte-order mark into `out` (room for in.size() units)
// and returns the units written, or -1 for anything else, which QString::fromUtf8 decodes with
// its replacements.
qsizetype decodeUtf8(QByteArrayView in, char16_t *out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(in.data());
    const qsizetype n = in.size();
    qsizetype i = 0;
    char16_t *o = out;
    while (i < n) {
        // a run of plain ASCII, eight bytes at a time, then byte by byte
        while (n - i >= 8) {
            quint64 w;
            std::memcpy(&w, p + i, 8);
            if (w & 0x8080808080808080ULL)
                break;
            for (int k = 0; k < 8; ++k)
                o[k] = char16_t(p[i + k]);
            i += 8;
            o += 8;
        }
        while (i < n && p[i] < 0x80)
            *o++ = char16_t(p[i++]);
        if (i == n)
            break;
        const unsigned c = p[i];
        if (c < 0xC2) {
            return -1;
        } else if (c < 0xE0) {
            if (n - i < 2 || (p[i + 1] & 0xC0) != 0x80)
                return -1;
            *o++ = char16_t(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        } else if (c < 0xF0) {
            if (n - i < 3 || (p[i + 1] & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80)
                return -1;
            const unsigned u = ((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF) || (u == 0xFEFF && i == 0))
                return -1;
            *o++ = char16_t(u);
            i += 3;
        } else if (c < 0xF5) {
            if (n - i < 4 || (p[i + 1] & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80 || (p[i + 3] & 0xC0) != 0x80)
                return -1;
            const unsigned u = ((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
            if (u < 0x10000 || u > 0x10FFFF)
                return -1;
            *o++ = char16_t(0xD800 + ((u - 0x10000) >> 10));
            *o++ = char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
            i += 4;
        } else {
            return -1;
        }
    }
    return qsizetype(o - out);
}

// Texts longer than this get a string of their own rather than the field's kept one, which
// would otherwise hold their room while the recordset is open.
constexpr qsizetype kKeptText = 4096;

} // namespace

QString Recordset::text(int index, QByteArrayView utf8) const
{
    const qsizetype n = utf8.size();
    if (n > kKeptText)
        return QString::fromUtf8(utf8);
    QString &s = m_texts[size_t(index)];
    if (!s.isDetached() || s.capacity() <= n) {
        s = QString();
        s.reserve(std::max<qsizetype>(n + 1, 32));
    }
    QString::DataPointer &d = s.data_ptr();
    const qsizetype units = decodeUtf8(utf8, d.data());
    if (units < 0)
        return QString::fromUtf8(utf8);
    // What resize() does to a string held once, within its capacity.
    d.size = units;
    d.data()[units] = u'\0';
    // Shared with the caller. The recordset alone held it, so no other thread can count it
    // meanwhile: the count is set rather than raised.
    d.d_ptr()->ref_.storeRelaxed(2);
    return QString(QString::DataPointer(d.d_ptr(), d.data(), units));
}

} // namespace db
