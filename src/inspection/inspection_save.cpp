/*
 * Saves one inspection shown on the screen through the shared globals gGlbl_Sql, gGlbl_Conn,
 * gGlbl_Rs and gGlbl_SqlBatch. First it counts headers for the product, shift and seq identity. If
 * one exists, it takes that header's number and date and collects the item keys already saved. If
 * not, and the other shift gave no number, it draws a new number for the test date. It then sends
 * one batch of statements from sql::saveStatements. After each query, ModDB::gfLastFailed is
 * checked, and a failure stops the save before any writing is done.
 */
#include "inspection/inspection_save.h"

#include "core/ModDB.h"
#include "core/ModFN.h"
#include "core/globals.h"
#include "platform/system/clock.h"

namespace inspection {

namespace {
const QString kFailed = QStringLiteral("저장 실패");
}

QString newInspectionNumber(const QString &testDate)
{
    gGlbl_Sql = sql::nextInspectionNumber(testDate);
    // The result depends on the query; a failing query shows up in ModDB::gfLastFailed, which the
    // caller checks.
    return ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn, Location).toString();
}

SaveOutcome saveInspection(const ShownInspection &shown, const QList<sql::Item> &items)
{
    // A failure the logger has shown is told by it alone; one it did not show (a statement that
    // wrote no row, a number that does not read) gets the save's own message.
    const ModFN::ErrShownMark logged;
    // The mark is captured by reference, so whether the logger has shown an error is read when the
    // failure is returned.
    const auto failed = [&logged] { return SaveOutcome{false, logged.shown() ? QString() : kFailed}; };
    gGlbl_SqlBatch = QStringList{QString()};
    const std::optional<Quantities> qty = quantities(shown.quantity, shown.pass);
    // A quantity that is not a number stops the save before any query runs.
    if (!qty)
        return {false, QStringLiteral("검사수량이 숫자가 아닙니다. 작업화면에서 다시 열어 주십시오.")};

    // The clock is read once, so last_date and last_time come from the same instant.
    const QDateTime now = platform::Clock::now();
    sql::Inspection in;
    in.seq = shown.seq;
    in.productCode = shown.productCode;
    in.testNum = shown.testNum;
    in.shift = shiftValue(shown.juya);
    in.testDate = shown.testDate;
    // A number from the order's other shift is reused, since day and night share one inspection
    // number.
    in.number = shown.savedNumber;
    in.complete = shown.complete;
    in.pass = shown.pass;
    in.qty = *qty;
    in.inspector = shown.inspector;
    in.lastDate = now.toString(QStringLiteral("yyyy-MM-dd"));
    in.lastTime = now.toString(QStringLiteral("HHmmss"));
    in.memberCode = gGlbl_MemberCode;

    gGlbl_Sql = sql::countHeaders(in.productCode, in.shift, in.seq);
    const db::Value count = ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn, Location);
    if (ModDB::gfLastFailed())
        return failed();
    // Any saved header of the identity turns this save into an update.
    const bool update = count.toDouble() > 0;

    QSet<QString> savedKeys;
    if (update) {
        // Number, date and standard stay those of the saved header; items it lacks are added
        // under them.
        gGlbl_Sql = sql::savedHeader(in.productCode, in.shift, in.seq);
        const QList<db::Value> header = ModDB::gfGetRowArray(gGlbl_Sql, gGlbl_Conn, Location);
        // All three columns are needed: number, test date and standard number, in that order.
        if (ModDB::gfLastFailed() || header.size() < 3)
            return failed();
        // The standard numbers are compared case-insensitively. A header saved under another
        // standard is refused, and its number is named in the message.
        if (header[2].toString().compare(in.testNum, Qt::CaseInsensitive) != 0)
            return {false, QStringLiteral("다른 기준서(%1)로 등록된 검사입니다. 저장할 수 없습니다.").arg(header[2].toString())};
        in.number = header[0].toString();
        in.testDate = header[1].toString();
        gGlbl_Sql = sql::savedItems(in.productCode, in.shift, in.seq);
        // When saved item rows exist, each item key is collected from the shared recordset, so
        // those items get an update instead of an insert.
        if (ModDB::gfExists(gGlbl_Sql, gGlbl_Conn, false, Location)) {
            for (; !gGlbl_Rs.Eof(); gGlbl_Rs.MoveNext())
                savedKeys.insert(gGlbl_Rs.Fields(0).toString());
        }
        // The shared recordset is closed before the failure check, so it is not left open on
        // either path.
        if (gGlbl_Rs.State() == db::adStateOpen)
            gGlbl_Rs.Close();
        if (ModDB::gfLastFailed())
            return failed();
    } else if (in.number.isEmpty()) {
        in.number = newInspectionNumber(in.testDate);
        if (ModDB::gfLastFailed())
            return failed();
        // The drawn number must fit the daily range. When all 999 are taken, the save is refused
        // with the date in the message.
        switch (checkInspectionNumber(in.testDate, in.number)) {
        case NumberCheck::Usable:
            break;
        case NumberCheck::DayFull:
            return {false, QStringLiteral("검사일 %1의 초중종검사 %2건이 모두 등록되었습니다.")
                               .arg(in.testDate)
                               .arg(MaxInspectionsPerDay)};
        case NumberCheck::Malformed:
            return failed();
        }
    }

    // The header statement comes first, followed by one statement per item.
    gGlbl_SqlBatch = sql::saveStatements(in, items, update, savedKeys);
    // The count argument 1 makes every statement write exactly one row. An insert kept out by its
    // NOT EXISTS guard writes none, so the batch fails.
    if (!ModDB::gfExecBatchCount(gGlbl_SqlBatch, gGlbl_Conn, Location, 1))
        return failed();
    return {true, QString()};
}

} // namespace inspection
