#pragma once

// The statements of the work-order list and of the registration screen, built line by line as
// the shared SQL text is: every line, the first included, preceded by one line feed. Text
// values are quoted through ModFN::gfSqlQuote; numbers are written from parsed numbers.

#include <QDate>
#include <QString>
#include <QStringList>

namespace production::sql {

// Joins lines into statement text, each line preceded by a line feed.
QString lines(const QStringList &lines);

// The processes that this PC's equipment serves (the process bank).
QString processButtons(const QString &ip);

// The equipment of one process on this PC (the equipment bank after a process touch).
QString equipmentOfProcess(const QString &ip, const QString &processCode);

// The equipment of a list row (the equipment bank after a row touch).
QString equipmentOfRow(const QString &ip, const QString &processCode, const QString &equipmentCode,
                       const QString &jisiDate);

// Every equipment of this PC by its second address column (the bank fill no event uses).
QString allEquipment(const QString &ip);

// How the list query reaches the order's production records (their greatest worker and crew
// size). AllRecordsGrouped is the query as the plant server is sent it: a derived table of every
// production record grouped by seq. PerOrderLookUp gives the same rows with a look-up of the
// listed order's own records in place of each use of that table, and the narrowing conditions
// repeated in each case of the date condition; the embedded database would otherwise group the
// whole history at every refresh, and read every order of an equipment at its touch.
enum class Phrasing { AllRecordsGrouped, PerOrderLookUp };

// The list query. `all` is the refresh's form, which takes the crew size of the order's
// production records; otherwise the order's own crew size. `filter` is the condition lines
// that narrow the list ("" for none).
QString workOrderList(bool all, const QDate &today, const QString &ip, const QString &filter,
                      Phrasing phrasing = Phrasing::AllRecordsGrouped);

// The condition lines of a process touch (also the process condition handed to the running-work
// screen) and of an equipment touch (process "" narrows by the equipment alone).
QString processFilter(const QString &processCode);
QString equipmentFilter(const QString &equipmentCode, const QString &processCode);

// Delete of an order that has not started: only while its end_yn is still '1'.
QString cancelOrder(const QString &prodNo, const QString &seq);

// The newest production record of an order.
QString recordOfOrder(const QString &seq);

// The products that a process makes on an equipment with the remaining plan of `today`;
// `pumbun` narrows to part numbers that contain it.
QString registrationProducts(const QString &processCode, const QString &equipmentCode, const QDate &today,
                             const QString &pumbun);

// The next order number of a day (yyyymmdd), formed by the database: the day's highest number
// with its last three digits increased by one and padded to three, or the day and "001" when
// the day has none yet.
QString nextOrderNumber(const QString &day);

// The values of a new work order.
struct NewOrder
{
    QString prodNo;
    QString processCode;
    QString jisiDate;        // "yyyy-mm-dd"
    QString equipmentCode;   // stored without surrounding blanks
    QString productCode;
    QString pumbun;
    double orderQty = 1;
    QString lastDate;        // "yyyy-mm-dd"
    QString lastTime;        // "hhmmss"
    QString userId;          // the member code as gGlbl_MemberCode holds it, apostrophes doubled
};
QString insertOrder(const NewOrder &order);

} // namespace production::sql
