#pragma once

// The start of a production record, shared by the start button of the work-order list and the
// continue dialog: the record is numbered from its order's instruction date and inserted together
// with the order's status change, in one transaction in which each statement must change exactly
// one row.

#include "production/dayreport_sql.h"

#include <functional>

namespace production {

enum class StartOutcome
{
    Started,
    DateInvalid,     // the instruction date is not a date "yyyy-mm-dd"
    NumberFailed,    // the numbering query failed (logged and shown)
    DateFull,        // the date has its 999 records
    AlreadyStarted,  // the order changed to running or finished meanwhile: nothing written
    Failed,          // the transaction failed and was rolled back
};

struct StartResult
{
    StartOutcome outcome = StartOutcome::Failed;
    QString opSeq;
    QString opSeqSub;
    QString status;   // the order's end_yn as found after a refused start
};

// Numbers the record `r` (its opSeq and opSeqSub are set here), has `appendStatements` append
// its insert and the order's status change to gGlbl_SqlBatch (reset to one empty slot before; each
// statement into the last slot, which then grows by one) and runs them; `location` goes into the
// log. When another terminal took the drawn number in between, the number is drawn again (a few
// times). `statusBefore` is the order's end_yn as read before the start: a failed run that finds
// the order still in that state was not refused by a start or end of another terminal (the
// continue dialog starts finished orders as well).
StartResult startRecord(sql::NewRecord r, const std::function<void(const sql::NewRecord &)> &appendStatements,
                        const QString &location, const QString &statusBefore = QString());

// The message the operator sees for an outcome other than Started; "" where the failure has been
// shown already or needs its own box.
QString startMessage(const StartResult &result);

} // namespace production
