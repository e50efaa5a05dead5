#pragma once

// What the end and the interim save of a production record read from the running-work screen,
// whether they may go on, and the statement list they run in one transaction.

#include "core/decimal.h"
#include "production/lot_assignment.h"
#include "production/posting.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace production {

// The screen's labels as texts, as the save reads them.
struct SaveLabels
{
    QString productName, opSeqSub, shift, orderDate;   // all four empty: no record shown
    QString produced;                                  // lblJakup_Cnt
    QString moldNo, moldCheck, moldShots;              // lblMold_No, lblMold_chk, lblMold_cnt
    QString seq, processCode, productCode, equipmentCode;
    QString good, goodLoaded, bad, badLoaded;
    QString employeeNo, crew, productKind;
    QString minutes;                                   // lblMin, "N분"
    QString startDate, startTime, endTime;             // lblStDate, lblStTime, lblEdTime
};

enum class SaveStop {
    Go,
    Silent,            // no record shown: nothing happens
    ZeroCount,         // "생산수량이 0입니다."
    FinishedInterim,   // "완제품 중간저장불가."
    Unreadable,        // a label that does not read as its number: "저장 실패"
};

struct SaveCheck
{
    SaveStop stop = SaveStop::Go;
    bool moldWarning = false;   // "금형점검이 필요합니다." before going on
    Decimal good, goodLoaded, bad, badLoaded, crew;
    std::optional<Decimal> minutes;   // lblMin's number, when it has one
};

// The checks of the end (interim = false) or the interim save, in the order the operator meets
// them, and the numbers of the labels.
SaveCheck checkSave(const SaveLabels &labels, bool interim);

// Whole minutes for the record: from its start (lblStDate, lblStTime) to the end date and the end
// time it stores, or else, when those do not read as times, lblMin's number.
std::optional<Decimal> savedMinutes(const SaveCheck &check, const SaveLabels &labels, const QString &endDate,
                                    const QString &endTime);

// A grid row as texts; the quantity must read as a number (empty reads 0).
struct GridRow
{
    QString component, quantity, lot;
};
std::optional<std::vector<ConsumedRow>> consumedRows(const std::vector<GridRow> &grid);

// What a record has posted so far, as the ledger and the mould shots hold it.
struct RecordPosted
{
    Decimal received;                    // "재공품추가" of the record's product and produced lot
    std::map<QString, Decimal> issued;   // "재공품소모" per component
    Decimal shots;                       // B_METALLIC_COUNT of the record's mould
};

// Everything one save writes, in the order of its transaction: the stock posting, then the
// work order, the record and the mould shots.
struct SaveInput
{
    SaveLabels labels;
    SaveCheck check;
    std::vector<ConsumedRow> rows;
    bool interim = false;
    QString today;          // "yyyy-mm-dd"
    QString nowTime;        // "HH:MM"
    QString nowStamp;       // "hhmmss"
    QString endTime;        // stored end time: typed by the operator, or nowTime
    Decimal minutes;
    QString memberCode;     // already quoted
    QString refusedLastDate, refusedLastTime;
    BalanceLock lock = BalanceLock::ReadRows;
    // What the record had posted when the save's transaction began: the receipt and the shots
    // then make up the rest of the record's pieces. Without it, the pieces counted since the
    // screen loaded the record.
    std::optional<RecordPosted> posted;
};
StatementList saveStatements(const SaveInput &in);
// Its two halves: the stock posting, and the work order, record and mould shots.
StatementList stockPostingOf(const SaveInput &in);
StatementList resultUpdateOf(const SaveInput &in);

} // namespace production
