#pragma once

// The statements of a save of a production record: the stock movements with their running
// balances, the lot history, the finished-goods receipt, the work order, the record and the mould
// shots. Plain data in, statements out; the running-work screen runs them as one list in one
// transaction. Every statement carries the number of rows it must change (or any), so that a
// movement that is not written, or a record that changed under the screen, rolls the whole save
// back instead of being reported as saved.

#include "core/decimal.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace production {

// A statement list with, for each statement, the rows it must change (kAnyRows: not checked).
struct StatementList
{
    static constexpr int kAnyRows = -1;
    QStringList sql;
    QList<int> rows;

    void add(const QString &statement, int mustChange)
    {
        sql.append(statement);
        rows.append(mustChange);
    }
    void append(const StatementList &other)
    {
        sql += other.sql;
        rows += other.rows;
    }
};

// The lot number of the goods a record produces: the first 8 characters of the work-order key,
// "/", and "A" for the day shift "주간" or "B" for any other shift text.
QString producedLot(const QString &seq, const QString &shift);

enum class Ledger { WorkInProcess, FinishedGoods };   // S_PRODUCT_STORE, P_PRODUCT_STORE

// One movement of a product lot. A receipt adds its quantity to the product's balance, an issue
// takes it away; a negative quantity moves the other way (a lowered count gives material back).
struct Movement
{
    Ledger ledger = Ledger::WorkInProcess;
    bool receipt = true;
    QString product;
    Decimal quantity;
    QString type;        // CULGO_TYPE
    QString lot;
    QString number;      // the record's OP_SEQ
    QString numberSub;   // the record's key
    QString date;        // posting date "yyyy-mm-dd"
};

// How the balance read locks what it reads. On the plant server the read takes update locks on
// the rows (and the range) it reads, so two terminals posting one product wait for each other;
// the embedded database takes its write lock when the save begins.
enum class BalanceLock { None, ReadRows };

// The two statements of a movement: later rows of the product shift by the movement, then the
// movement is inserted with the balance of the latest row dated on or before its date, read
// through the ledger's product-and-date index. `memberCode` is the already quoted member code.
StatementList movementStatements(const Movement &m, const QString &memberCode, BalanceLock lock);

// A component row of the input-lot grid as it stands at the save.
struct ConsumedRow
{
    QString component;
    Decimal quantity;    // whole units; negative gives back to the lot
    QString lot;
};

struct StockPosting
{
    QString product;
    QString seq;
    QString opSeqSub;
    Decimal goodChange;       // good count now less the good count when the record was loaded
    QString processCode;
    QString equipmentCode;
    QString date;             // posting date "yyyy-mm-dd"
    QString productKind;      // "완제품" marks a finished product
    QString shift;
    std::vector<ConsumedRow> rows;
    QString receiptEmployeeNo;   // employee_no of the finished-goods receipt
    QString lastDate;            // terminal's date "yyyy-mm-dd"
    QString lastTime;            // terminal's time "hhmmss"
    QString memberCode;          // already quoted
    BalanceLock lock = BalanceLock::ReadRows;
};

// The lot number, the produced receipt, per grid row its consumption and lot-history link, and
// for a finished product its transfer, receipt row and finished-goods ledger row. Grid rows of
// quantity 0 post nothing.
StatementList stockPostingStatements(const StockPosting &p);

struct ResultUpdate
{
    QString seq;
    QString opSeqSub;
    QString product;
    Decimal good;
    Decimal bad;
    Decimal loadedGood;     // the record's good count as the screen loaded it
    QString endDate;
    QString endTime;
    Decimal minutes;
    Decimal crew;
    QString employeeNo;
    QString status;         // "3" end, "2" interim save
    QString startDate;      // the order's instruction date
    QString startTime;
    QString mold;           // empty: no mould shots
    Decimal shots;          // pieces produced since the record was loaded
    QString lastDate;
    QString lastTime;
    QString memberCode;     // already quoted
    // The stamp of an earlier save of this record whose answer was lost; the record must not
    // carry it (that save went through).
    QString refusedLastDate;
    QString refusedLastTime;
};

// The work order (only while it runs), the record (only while its good count is the one the
// screen loaded) and, with a mould, the mould shots since the load.
StatementList resultUpdateStatements(const ResultUpdate &r);

// Whole minutes from a start to an end "yyyy-mm-dd" / "HH:MM"; an end time before the start
// time on the start date lies on the next day (a night shift). No number for unreadable times.
std::optional<qint64> minutesBetween(const QString &startDate, const QString &startTime, const QString &endDate,
                                     const QString &endTime);

} // namespace production
