#pragma once

// Database access for every screen: the connect, one statement or a statement list in a
// transaction, and the first-row, first-value and existence queries on the shared recordset.
// No procedure lets a failure escape: each logs it through ModFN::gsErrLog and reports it
// through its result.

#include "platform/db/connection.h"

#include <QList>
#include <QStringList>

namespace ModDB {

bool gfDBConnect();
void gsDBReconnect();

bool gfExecTrans(const QString &sql, db::Connection &conn, const QString &location = {});
bool gfExecBatch(const QStringList &sqls, db::Connection &conn, const QString &location = {});
bool gfExecBatchCount(const QStringList &sqls, db::Connection &conn, const QString &location, qint16 rows);

// A save that draws a number (the next work-order number) and then writes it. For the life of
// the object, the next statement list run on `conn` joins one transaction with the draw: on the
// embedded database the write lock is taken here, so no other terminal draws the same number
// before the list commits. A failure of that list is logged without a box of its own (against
// SQL Server the key refuses a twin; the caller shows its own failure message). Unused, it
// rolls back what it began.
class NumberedSave
{
public:
    explicit NumberedSave(db::Connection &conn);
    ~NumberedSave();
    NumberedSave(const NumberedSave &) = delete;
    NumberedSave &operator=(const NumberedSave &) = delete;
};

// A save that reads what it is about to write from (the stock of the lots it draws, what a record
// has posted so far). For the life of the object, the next statement list run on `conn` joins one
// transaction begun here, on every backend: the reads in between run inside it (on the embedded
// database under its write lock, on the plant server under the update locks of their hints), so
// no other terminal changes what they read before the list commits. A transaction that cannot
// begin (the lock held for the whole time-out) is logged and shown as a failed list is, with
// `location`; a failure of the list likewise. Unused, it rolls back what it began; a failed read
// logged in between ends it.
class HeldSave
{
public:
    HeldSave(db::Connection &conn, const QString &location);
    ~HeldSave();
    HeldSave(const HeldSave &) = delete;
    HeldSave &operator=(const HeldSave &) = delete;
    // Whether the transaction is open and the next list will join it.
    bool held() const;
};

// Ends an active numbered save without writing, before a box is shown: no terminal may wait
// for the write lock while an operator reads a message.
void abandonNumberedSave();
// A statement list in one transaction where statement i must change exactly rows[i] rows (a
// negative entry: any number); a wrong count rolls the list back like gfExecBatchCount.
bool gfExecBatchRows(const QStringList &sqls, const QList<int> &rows, db::Connection &conn, const QString &location);

QList<db::Value> gfGetRowArray(const QString &sql, db::Connection &conn, const QString &location = {});
db::Value gfGetValue(const QString &sql, db::Connection &conn, const QString &location = {});
bool gfExists(const QString &sql, db::Connection &conn, bool bClose, const QString &location = {});
// Closes the shared recordset gGlbl_Rs when it is open (a closed one is left as it is).
void closeSharedRs();
// Opens the shared recordset gGlbl_Rs afresh on sql in the program's database (one left open by
// an earlier reader does not fail it). Throws db::Error.
void openSharedRs(const QString &sql);

// Whether the last call of one of the procedures above failed (a logged failure, not "no row"),
// so that a caller can refuse to go on when a guard or numbering query could not run.
bool gfLastFailed();

// The connection text built from the connection values.
QString connectionText();

} // namespace ModDB
