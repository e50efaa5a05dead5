#pragma once

// Rules of the work-order list and of the registration of work orders, over plain values: no
// screen, no database.

#include "platform/forms/colour.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace production {

// ---- status and shift ---------------------------------------------------------------------

// Status word of a work order's end_yn, as the list query's CASE writes it: '3' "완료",
// '2' "진행중", '1' "미완료", anything else "".
QString statusText(const QString &endYn);

// Shift word of a work order's juya_gubun: '1' and no value (NULL) "주간", '0' "야간",
// anything else "".
QString shiftText(const std::optional<QString> &juyaGubun);

inline constexpr forms::ColorValue RowFinishedColor = 8421631; // 0x8080FF, light red
inline constexpr forms::ColorValue RowRunningColor = 49152;    // 0x00C000, green

// Back colour of a list row by its status word; none for the rows that keep the grid's white.
std::optional<forms::ColorValue> rowColorForStatus(const QString &statusText);

// ---- button banks -------------------------------------------------------------------------

inline constexpr int ProcessBankSize = 35;
inline constexpr int EquipmentBankSize = 14;

// How many of the rows of a button query a bank of `capacity` buttons shows, and how many it
// has to leave off.
struct BankFill
{
    int shown = 0;
    int leftOff = 0;
};
BankFill planBank(int rows, int capacity);

// One button of a bank as the commands see it.
struct BankButton
{
    bool visible = false;
    forms::ColorValue backColor = forms::color::ButtonPlain;
};

// The chosen button of a bank: the visible button of the highest index that shows the chosen
// colour, or -1. A hidden button never counts, whatever colour it kept.
int chosenButton(const QList<BankButton> &bank);

// The banner over the list for a process and an equipment caption: "process (equipment)",
// " (equipment)" without a process, the process alone without an equipment, or "".
QString bannerText(const QString &process, const QString &equipment);

// ---- registration -------------------------------------------------------------------------

inline constexpr int MaxOrdersPerDay = 999;

// What the numbering query gave for the next order of `day` (yyyymmdd). The query adds one to
// the last three digits of the day's highest number and keeps three of them, so after "999" it
// gives "000", which would repeat the day's keys: that day is full.
enum class DailyNumber
{
    Usable,      // the day followed by "001" to "999"
    DayFull,     // the day followed by "000"
    Malformed,   // anything else: no number to register under
};
DailyNumber checkDailyNumber(const QString &day, const QString &number);

// The column of the monthly plan that holds the plan of `day`: "day_" and the day of the
// month without a leading zero.
QString planDayColumn(const QDate &day);

// The order quantity a registration writes: the remaining plan when it is above 0, else 1.
double registeredOrderQty(double remainingPlan);

// Text typed into a LIKE "contains" filter, ready to stand between "%" wildcards inside a
// quoted literal: apostrophes doubled, and the wildcard characters %, _ and [ matched
// literally.
QString likeContainsText(const QString &typed);

} // namespace production
