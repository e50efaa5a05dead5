#pragma once

// Rules of the running-work screen and of the start of a work order, over plain values: no
// screen, no database.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace production {

// ---- start of a work order -----------------------------------------------------------------

// The equipment that may start an order while another order of it runs (compared exactly).
bool exemptFromRunningCheck(const QString &equipmentCode);

// What the start button sees before it writes anything.
struct StartCheck
{
    bool processChosen = false;
    int rows = 0;                    // rows of the order grid
    QString status;                  // "완료여부" of the active row
    bool equipmentChosen = false;
    QString equipmentCode;           // "설비코드" of the active row
    bool equipmentRunning = false;   // the running-equipment query returned 2
};
// The refusal of the start, in the order the operator meets them; none when it may go on.
std::optional<QString> startRefusal(const StartCheck &c);

// The instruction date "yyyy-mm-dd" as the yyyymmdd that record numbers begin with; none when it
// is not a real date in that form.
std::optional<QString> recordNumberDay(const QString &jisiDate);

// ---- quantities ------------------------------------------------------------------------------

// A count typed on a keypad, within [min, max]; none when it is not a whole number in range.
std::optional<qint64> parseCount(const QString &typed, qint64 min, qint64 max);
inline constexpr qint64 MaxCount = 2147483647;   // counts are 32-bit
inline constexpr qint64 MaxCrew = 32767;         // crew sizes are 16-bit

// A whole number from a label ("" and text that is not a number read 0), as the counters add.
qint64 countOf(const QString &caption);

// The order quantity still to make: order less good and defective of the order, counting a
// missing value as 0; 0 when the good pieces alone exceed the order (the defective ones can take
// it below 0).
qint64 remainingQty(std::optional<double> orderQty, std::optional<double> qty, std::optional<double> badQty);

// The progress caption: good as a whole percentage of the remaining quantity, "0%" when that is
// "0" or empty or the good count is empty.
QString progressText(const QString &okCnt, const QString &jisiCnt);

// ---- elapsed minutes -------------------------------------------------------------------------

// Minute boundaries passed from `from` to `to` (seconds ignored).
qint64 minuteBoundaries(const QDateTime &from, const QDateTime &to);

// The elapsed minutes of a record: from its start to now while no end time is set; on the day
// shift with an end time, from the start to the end time of the start date, or of the next day
// when the end time lies before the start time; on the night shift with an end time none (the
// caption stays). None as well when a date or time cannot be read.
std::optional<qint64> elapsedMinutes(const QString &stDate, const QString &stTime, const QString &edTime,
                                     const QString &shift, const QDateTime &now);

// ---- mould -----------------------------------------------------------------------------------

// Whether the mould's shots have passed its check interval (the shots label turns red).
bool mouldOverdue(const QString &checkCaption, const QString &shotsCaption);

// ---- equipment bar ---------------------------------------------------------------------------

// The bar's colouring for the shown equipment: which visible buttons carry its code, and the
// caption of the last of them ("" when none).
struct BarMarking
{
    QList<bool> chosen;
    QString caption;
};
BarMarking markEquipment(const QStringList &tags, const QList<bool> &visible, const QStringList &captions,
                         const QString &equipmentCode);

// ---- time keypads ----------------------------------------------------------------------------

// A digit typed on a time keypad: the colon follows the first two digits; at most "HH:MM".
QString timeKeyDigit(const QString &display, int digit);
QString timeKeyBackspace(const QString &display);

enum class TimeEntry
{
    Empty,      // nothing typed: the keypad closes without change
    Accepted,   // a complete "HH:MM" from 00:00 to 23:59
    Rejected,   // anything else: the keypad's message
};
TimeEntry checkTimeEntry(const QString &display);

} // namespace production
