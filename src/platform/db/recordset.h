#pragma once

#include "platform/db/connection.h"

#include <QHash>

#include <vector>

namespace db {

class Recordset;

// One field of the current row: its name and value. Reading a field of a recordset that has no
// current row raises ADO's "BOF or EOF" error.
class Field
{
public:
    Field(const Recordset *rs, int index) : m_rs(rs), m_index(index) {}
    QString Name() const;
    inline Value value() const;
    operator Value() const { return value(); }
    QString toString() const { return value().toString(); }
    double toDouble() const { return value().toDouble(); }
    bool isNull() const { return value().isNull(); }

private:
    const Recordset *m_rs;
    int m_index;
};

// A static, client-side recordset: the whole result is read when it opens. Fields are found by
// 0-based index or by name without regard to case; an unknown name is an error, as is opening
// a recordset that is still open.
class Recordset
{
public:
    void Open(const QString &sql, Connection &conn);   // throws db::Error
    void Close();
    ObjectState State() const { return m_open ? adStateOpen : adStateClosed; }

    bool Eof() const;
    bool Bof() const;
    void MoveNext();
    void MoveFirst();
    qint64 RecordCount() const;

    int fieldCount() const;
    Field Fields(int index) const
    {
        requireOpen();
        if (index < 0 || index >= m_columns)
            itemNotFound();
        return Field(this, index);
    }
    Field Fields(const QString &name) const;
    Field Fields(const char *name) const { return Fields(QString::fromUtf8(name)); }
    Field operator[](const QString &name) const { return Fields(name); }
    int fieldIndex(const QString &name) const;   // -1 when no field has that name

    // Direct access for readers that walk the whole result (the grid fill).
    const Result &result() const { return m_result; }

private:
    friend class Field;
    void requireOpen() const
    {
        if (!m_open)
            closed();
    }
    [[noreturn]] static void closed();
    [[noreturn]] static void itemNotFound();
    [[noreturn]] static void noCurrentRecord();

    // The value of a field of the current row. The row's cells are found once per row; a text
    // is decoded into a string that the recordset keeps per field and hands out shared, and
    // decodes the next text into again when nobody else holds it any more, so that reading
    // a text allocates nothing. A string that a caller keeps stays as it was: the next text
    // then gets a string of its own.
    Value at(int index) const
    {
        requireOpen();
        if (m_pos < 0 || m_pos >= m_rows)
            noCurrentRecord();
        if (m_cellsRow != m_pos)
            findCells();
        if (size_t(index) >= m_cells.size())
            itemNotFound();
        const char *cell = m_cells[size_t(index)];
        switch (Result::cellType(cell)) {
        case Value::Type::Null:
            return Value::null();
        case Value::Type::Integer:
            return Value(Result::cellInteger(cell));
        case Value::Type::Double:
            return Value(Result::cellDouble(cell));
        case Value::Type::Text:
            return Value(text(index, Result::cellBytes(cell)));
        default:
            return Result::cellValue(cell);
        }
    }
    void findCells() const;
    QString text(int index, QByteArrayView utf8) const;

    Result m_result;
    QHash<QString, int> m_names;   // folded field name -> index
    qint64 m_pos = 0;
    qint64 m_rows = 0;
    int m_columns = 0;
    bool m_open = false;
    mutable qint64 m_cellsRow = -1;               // the row m_cells points into
    mutable std::vector<const char *> m_cells;    // its cells, by field
    mutable std::vector<QString> m_texts;         // the last text read, by field
};

Value Field::value() const
{
    return m_rs->at(m_index);
}

} // namespace db
