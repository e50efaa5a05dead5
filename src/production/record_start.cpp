/*
 * Opens a new production record for a work order. It draws the next record number for the order's
 * instruction day, then runs the caller's insert statements under that number and its "001" sub
 * key. A failed insert is followed by a read of the order's status and of whether the key is
 * taken; the number is drawn again only when another terminal took it, up to three times. The
 * queries and the batch go through the shared globals gGlbl_Sql, gGlbl_SqlBatch and gGlbl_Conn.
 * startMessage turns an outcome into the text shown to the user.
 */
#include "production/record_start.h"

#include "core/ModDB.h"
#include "core/globals.h"
#include "production/dayreport_rules.h"
#include "production/worklist_rules.h"

namespace production {

namespace {

// The number of draws made before the start is given up as Failed.
constexpr int kAttempts = 3;

} // namespace

StartResult startRecord(sql::NewRecord r, const std::function<void(const sql::NewRecord &)> &appendStatements,
                        const QString &location, const QString &statusBefore)
{
    StartResult result;
    // An instruction date that recordNumberDay cannot read stops the start before any query runs.
    const std::optional<QString> day = recordNumberDay(r.jisiDate);
    if (!day) {
        result.outcome = StartOutcome::DateInvalid;
        return result;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        gGlbl_Sql = sql::nextRecordNumber(*day);
        const QString number = ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn, QString()).toString();
        // A failed read of the next number ends the start at once, with no further attempt.
        if (ModDB::gfLastFailed()) {
            result.outcome = StartOutcome::NumberFailed;
            return result;
        }
        // A full day and a malformed number also end the start; only a usable number goes on to
        // the insert.
        switch (checkDailyNumber(*day, number)) {
        case DailyNumber::DayFull:
            result.outcome = StartOutcome::DateFull;
            return result;
        case DailyNumber::Malformed:
            result.outcome = StartOutcome::NumberFailed;
            return result;
        case DailyNumber::Usable:
            break;
        }
        r.opSeq = number;
        r.opSeqSub = number + QStringLiteral("001");

        gGlbl_SqlBatch = QStringList{QString()};
        appendStatements(r);
        gGlbl_SqlBatch.removeLast();   // the empty last slot: exactly the two statements
        if (ModDB::gfExecBatchCount(gGlbl_SqlBatch, gGlbl_Conn, location, 1)) {
            result.outcome = StartOutcome::Started;
            result.opSeq = r.opSeq;
            result.opSeqSub = r.opSeqSub;
            return result;
        }
        // Nothing was written. Either the order is no longer startable (a second touch, a stale
        // list, another terminal) or another terminal took the number: then draw again.
        gGlbl_Sql = sql::orderStatus(r.seq);
        const QString status = ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn, QString()).toString();
        // "2" always means the order is already running. "3" counts only when it differs from the
        // status the caller saw: with statusBefore "1" and now "3" the result is AlreadyStarted,
        // while with "3" both before and now the check moves on to the key.
        if (status == QStringLiteral("2") || (status == QStringLiteral("3") && statusBefore != status)) {
            result.outcome = StartOutcome::AlreadyStarted;
            result.status = status;
            return result;
        }
        gGlbl_Sql = sql::recordKeyTaken(r.opSeqSub);
        // When the key is free, the insert failed for some other reason, so the loop stops and the
        // result is Failed. Only a taken key leads to another draw.
        if (ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn, QString()).toLongLong() == 0)
            break;
    }
    result.outcome = StartOutcome::Failed;
    return result;
}

QString startMessage(const StartResult &result)
{
    switch (result.outcome) {
    case StartOutcome::DateInvalid:
        return QStringLiteral("지시일자가 올바르지 않습니다. 작업지시를 확인하십시오.");
    case StartOutcome::DateFull:
        return QStringLiteral("해당 지시일자의 생산실적 999건이 모두 등록되었습니다.");
    case StartOutcome::AlreadyStarted:
        return result.status == QStringLiteral("3") ? QStringLiteral("이미 완료된 작업입니다.")
                                                    : QStringLiteral("이미 진행중인 작업입니다.");
    case StartOutcome::Started:
    case StartOutcome::NumberFailed:
    case StartOutcome::Failed:
        break;
    }
    // Started, NumberFailed and Failed give an empty text.
    return QString();
}

} // namespace production
