#pragma once

// Rules of the first/middle/last-article inspection over plain values: the judgement of values
// against an item's limits, the overall judgement, the shift value, the inspection number of a
// test date and where a stored picture path lies under the installation's picture folder.

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace inspection {

inline const QString Pass = QStringLiteral("합격");
inline const QString Fail = QStringLiteral("불합격");

// One value judged against the item's lower and upper limit (each a limit only when it reads
// as a number). `red`: the value cell is painted red.
struct ValueJudgement
{
    bool pass = true;
    bool red = false;
};
ValueJudgement judgeValue(const QString &value, const QString &min, const QString &max);

// The first, middle and last article of one item: "합격" unless one value fails.
struct RowJudgement
{
    QString verdict = Pass;
    std::array<bool, 3> red{};   // x1, x2, x3
};
RowJudgement judgeRow(const std::array<QString, 3> &values, const QString &min, const QString &max);

// Overall judgement: fail when any row's verdict reads exactly "불합격".
bool anyFailed(const QList<QString> &verdicts);

// Input complete: every row has its three values (a grid without rows is complete too).
bool allEntered(const QList<std::array<QString, 3>> &rows);

// Shift value of the inspection tables: 1 for exactly "주간", 0 for anything else.
int shiftValue(const QString &juya);

// The passed and failed quantities of an inspection of `quantity` pieces.
struct Quantities
{
    QString inspected;
    QString passed;
    QString failed;
};
// Empty when `quantity` does not read as a number.
std::optional<Quantities> quantities(const QString &quantity, bool pass);

// What the numbering query gave for the next inspection of a test date ("yyyy-mm-dd").
enum class NumberCheck
{
    Usable,   // the date as yyyymmdd and "001" to "999"
    DayFull,  // the 999 numbers of the date are taken
    Malformed,
};
inline constexpr int MaxInspectionsPerDay = 999;
NumberCheck checkInspectionNumber(const QString &testDate, const QString &number);

// The file under `root` (the installation's picture folder) that a stored Windows path names:
// a "\\server\share\" or drive prefix is dropped and the rest taken as folders under the root.
// Empty for an empty path, a ".." step, or anything else that would leave the root.
QString picturePath(const QString &storedPath, const QString &root);

} // namespace inspection
