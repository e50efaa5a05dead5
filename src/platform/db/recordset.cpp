#include "platform/db/recordset.h"

namespace db {

QString Field::Name() const
{
    return m_rs->m_result.columns.value(m_index);
}

Value Field::value() const
{
    return m_rs->at(m_index);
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
}

void Recordset::requireOpen() const
{
    if (!m_open)
        throw Error(errc::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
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

Field Recordset::Fields(int index) const
{
    requireOpen();
    if (index < 0 || index >= m_result.columns.size())
        throw Error(errc::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return Field(this, index);
}

Field Recordset::Fields(const QString &name) const
{
    requireOpen();
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(errc::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return Field(this, i);
}

Value Recordset::at(int index) const
{
    requireOpen();
    if (m_pos < 0 || m_pos >= qint64(m_result.rowCount()))
        throw Error(errc::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record."));
    return m_result.value(size_t(m_pos), index);
}

} // namespace db
