#pragma once

// The moulding-condition sheet of a work order (table Q_MOLDTEST_RESULT): its 44 values, the
// statements that read and write it, and the save on the shared connection.

#include <QString>
#include <QStringList>

#include <array>

namespace inspection {

inline constexpr int MouldValueCount = 44;
inline const QString MouldLocation = QStringLiteral("성형검사 등록");

// One value column: its name, the label array and element that holds it on the screen, and
// the name the operator knows it by.
struct MouldColumn
{
    const char *column;
    const char *labelArray;
    int element;
    const char *title;
};
// The 44 value columns in the order of the table (cylinder1 .. gadong_ya3).
const std::array<MouldColumn, MouldValueCount> &mouldColumns();

// A sheet as the screen holds it; values in the order of mouldColumns(), "" for empty.
struct MouldSheet
{
    QString key;          // the work order's seq
    QString productCode;
    QString testDate;     // "yyyy-mm-dd"
    std::array<QString, MouldValueCount> values;
};

namespace sql {
QString mouldRead(const QString &key);
QString mouldCount(const QString &key, const QString &testDate);
// The values must all read as numbers or be empty (see firstBadValue).
QString mouldInsert(const MouldSheet &sheet);
QString mouldUpdate(const MouldSheet &sheet);
} // namespace sql

// The index of the first value that is neither empty nor a number, or -1.
int firstBadValue(const MouldSheet &sheet);

struct MouldSaveOutcome
{
    bool saved = false;
    QString message;   // for the message dialog when not saved; "" when the cause was shown
};
// Refuses an empty key and any value that is not a number before building a statement; counts
// the rows of the key and date; inserts a new row or updates the rows of the key and date.
MouldSaveOutcome saveMouldSheet(const MouldSheet &sheet);

} // namespace inspection
