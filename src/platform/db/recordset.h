#pragma once

#include "platform/db/connection.h"

#include <QHash>

namespace db {

class Recordset;

// One field of the current row: its name and value. Reading a field of a recordset that has no
// current row raises ADO's "BOF or EOF" error.
class Field
{
public:
    Field(const Recordset *rs, int index) : m_rs(rs), m_index(index) {}
    QString Name() const;
    Value value() const;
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
    Field Fields(int index) const;
    Field Fields(const QString &name) const;
    Field Fields(const char *name) const { return Fields(QString::fromUtf8(name)); }
    Field operator[](const QString &name) const { return Fields(name); }
    int fieldIndex(const QString &name) const;   // -1 when no field has that name

    // Direct access for readers that walk the whole result (the grid fill).
    const Result &result() const { return m_result; }

private:
    friend class Field;
    void requireOpen() const;
    Value at(int index) const;

    Result m_result;
    QHash<QString, int> m_names;   // folded field name -> index
    qint64 m_pos = 0;
    bool m_open = false;
};

} // namespace db
