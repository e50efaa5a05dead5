// The printing of the production history: the process-move ticket through the tag report,
// the box labels on the serial label printer, and the daily barcode serial.

#include "history/frm_S_Report_Sangsan.h"

#include "history/box_label.h"
#include "history/tag_report.h"
#include "history/ticket_print.h"

#include "core/ModDB.h"
#include "core/ModFN.h"
#include "core/ModIP.h"
#include "core/globals.h"
#include "core/installation.h"
#include "platform/forms/msgbox.h"
#include "production/worklist_sql.h"
#include "platform/serial/comm.h"
#include "platform/system/clock.h"

using forms::MsgBox;

namespace {

const QString kErrTitle = QStringLiteral("오류");
const QString kNotFinished = QStringLiteral("생산이 완료된 품번이 아닙니다. 확인후 다시 출력하세요.");
const QString kSaveFailed = QStringLiteral("저장실패");
const QString kCheckPrinter = QStringLiteral("프린터의 연결상태를 확인하세요!!");
const QString kCannotPrint = QStringLiteral("출력할 수 없습니다.");

} // namespace

// ---- process-move ticket ---------------------------------------------------------------------

void frm_S_Report_Sangsan::btn_gongjung_Click()
{
    // The caption is passed to each database call below as its location.
    const QString location = Caption();
    clsSpread &g = grid();
    const int r = view().ss->ActiveRow();
    // With no active row (0 or past the last row), the key stays empty and the check below reports
    // the record as not finished.
    const bool hasRow = r >= 1 && r <= view().ss->MaxRows();
    const QString key = hasRow ? g.TextWithColID(QStringLiteral("생산실적순번"), r) : QString();

    // The record must be finished: it has a good quantity.
    if (key.isEmpty() || ModDB::gfGetValue(ticket::recordQtySql(key), gGlbl_Conn, location).toString().isEmpty()) {
        MsgBox(kNotFinished, forms::vbCritical, kErrTitle);
        return;
    }
    // Its lot number is written when its results are posted.
    gGlbl_Sql = ticket::recordLotSql(key);
    // On success, gfExists leaves the row in the shared gGlbl_Rs; the lot is read from it before
    // it is closed.
    if (!ModDB::gfExists(gGlbl_Sql, gGlbl_Conn, false, location)) {
        // The shared recordset is closed on this path as well, before returning.
        ModDB::closeSharedRs();
        if (!ModDB::gfLastFailed())   // gone since the check
            MsgBox(kNotFinished, forms::vbCritical, kErrTitle);
        return;
    }
    const db::Value lot = gGlbl_Rs.Fields(0).value();
    ModDB::closeSharedRs();
    // A record that is found but has a NULL lot stops here, before any buffer row is written.
    if (lot.isNull()) {
        MsgBox(QStringLiteral("LOT NO가 없습니다."), forms::vbCritical, kErrTitle);
        return;
    }

    const QString terminal = ModIP::gfGetIPAddress();
    // The stale rows are removed at most once per run; if removal fails, the flag stays false and
    // the next click tries again.
    if (!lvStaleCleared) {
        // Rows this terminal left in an earlier run (a print cut off before it removed its row);
        // other terminals' rows stay.
        if (ModDB::gfExecTrans(ticket::staleRowsSql(terminal), gGlbl_Conn, location))
            lvStaleCleared = true;
        else
            MsgBox(kSaveFailed, forms::vbCritical, kErrTitle);
    }

    ticket::Values v;
    v.processName = g.TextWithColID(QStringLiteral("공정명"), r);
    v.carName = g.TextWithColID(QStringLiteral("차종명"), r);
    v.goodQty = g.ValueWithColID(QStringLiteral("양품수량"), r);
    v.productCode = g.TextWithColID(QStringLiteral("product_code"), r);
    v.pumbun = g.TextWithColID(QStringLiteral("품번"), r);
    v.productName = g.TextWithColID(QStringLiteral("품명"), r);
    v.lotNo = lot.toString();
    v.key = key;
    v.employeeName = g.ValueWithColID(QStringLiteral("성명"), r);
    v.endDate = g.TextWithColID(QStringLiteral("종료날짜"), r);

    // The token joins this terminal with the current time, so every delete below removes only this
    // print's buffer rows.
    const QString token = ticket::printToken(terminal, platform::Clock::now());
    const QString removeOwn = ticket::deleteSql(token);
    if (!ticket::writeBuffer(v, token, gGlbl_Conn, location)) {
        // A half-written ticket is never shown; its left tag goes again.
        MsgBox(kSaveFailed, forms::vbCritical, kErrTitle);
        // The partly written rows of this token are removed before returning.
        ModDB::gfExecTrans(removeOwn, gGlbl_Conn, location);
        return;
    }
    const std::optional<QList<ticket::TagRow>> rows = ticket::readBuffer(token, gGlbl_Conn, location);
    // The report keeps what it read: the buffer row is not needed any more.
    const bool removed = ModDB::gfExecTrans(removeOwn, gGlbl_Conn, location);
    // Nothing is shown when the read failed or returned no tag; the message appears only if the
    // removal failed as well.
    if (!rows || rows->isEmpty()) {
        if (!removed)
            MsgBox(kSaveFailed, forms::vbCritical, kErrTitle);
        return;
    }
    forms::screen<DataReport1>().showRows(*rows);
}

// ---- box labels ------------------------------------------------------------------------------

void frm_S_Report_Sangsan::ss_ButtonClicked(int Col, int Row, int ButtonDown)
{
    Q_UNUSED(Row);   // the label is made from the active row
    // Only the release (ButtonDown 0) prints, so one click sends one label and not two.
    if (ButtonDown != 0)
        return;
    spread::fpSpread *ss = view().ss;
    if (Col == ss->GetColFromID(QStringLiteral("바코드대포장")))
        lsPrintBoxLabel(boxlabel::Pack::Large);
    else if (Col == ss->GetColFromID(QStringLiteral("바코드소포장")))
        lsPrintBoxLabel(boxlabel::Pack::Small);
}

void frm_S_Report_Sangsan::lsPrintBoxLabel(boxlabel::Pack pack)
{
    const boxlabel::Kind &kind = boxlabel::kindOf(pack);
    clsSpread &g = grid();
    const int r = view().ss->ActiveRow();
    // With no active row, nothing is printed and no message is shown.
    if (r < 1 || r > view().ss->MaxRows())
        return;

    const QString countText = g.TextWithColID(QString::fromUtf8(kind.countColumn), r);
    // Example: "0" gets the kind's zero message, while other unreadable text gets its bad-count
    // message; both end with "cannot print".
    const std::optional<int> count = boxlabel::parseCount(countText);
    if (!count) {
        const QString why = countText.trimmed() == u"0" ? QString::fromUtf8(kind.zeroMessage)
                                                        : QString::fromUtf8(kind.badMessage);
        MsgBox(why + QLatin1Char('\n') + kCannotPrint, forms::vbCritical, kErrTitle);
        return;
    }

    boxlabel::Label label;
    label.count = *count;
    label.key = g.TextWithColID(QStringLiteral("생산실적순번"), r);
    label.piecesPerBox = g.TextWithColID(QString::fromUtf8(kind.packColumn), r);
    // The key is checked before it goes into any query or onto the label.
    if (!boxlabel::isBarcodeKey(label.key)) {
        MsgBox(QStringLiteral("생산실적순번이 올바르지 않습니다.") + QLatin1Char('\n') + kCannotPrint, forms::vbCritical,
               kErrTitle);
        return;
    }
    const QString productCode = g.TextWithColID(QStringLiteral("product_code"), r);
    // Asks for the product name, part number and customer part number, with NULLs read as empty.
    const QList<db::Value> product = ModDB::gfGetRowArray(
        production::sql::lines({QStringLiteral("SELECT  ISNULL(B_PM.product_name,''), ISNULL(B_PM.pumbun,''), "
                                               "ISNULL(B_PM.culha_pumbun,'')"),
                                QStringLiteral("FROM B_PRODUCT_MASTER B_PM"),
                                QStringLiteral("WHERE B_PM.product_code = '") + ModFN::gfSqlQuote(productCode)
                                    + QLatin1Char('\'')}),
        gGlbl_Conn);
    // Fewer than three values means no product row or a failed query; the message is skipped when
    // gfLastFailed reports a failure.
    if (product.size() < 3) {
        if (!ModDB::gfLastFailed())
            MsgBox(QStringLiteral("제품 정보가 없습니다.") + QLatin1Char('\n') + kCannotPrint, forms::vbCritical,
                   kErrTitle);
        return;
    }
    label.productName = boxlabel::productValue(product[0].toString());
    label.partNumber = boxlabel::productValue(product[1].toString());
    label.customerPartNumber = boxlabel::productValue(product[2].toString());
    // The lot produced by the record, as its results were posted.
    label.lotNo = ModDB::gfGetValue(ticket::recordLotSql(label.key), gGlbl_Conn, Caption()).toString();

    serial::Comm comm;   // closed when it goes out of scope, on every path
    // The label printer's port comes from the installation settings.
    comm.CommPort = Installation::read().labelPort;
    bool sent = comm.open();
    // The writes go out in order; a failed open sends none, and the first failed write stops the
    // rest.
    for (const QByteArray &bytes : boxlabel::writes(pack, label)) {
        if (!sent)
            break;
        sent = comm.Output(bytes);
    }
    comm.close();
    if (!sent)
        MsgBox(kCheckPrinter, forms::vbInformation);
}

QString frm_S_Report_Sangsan::lsBarcodeNo(const QString &date)
{
    // Only the first ten characters are read, so a trailing time is ignored; an unreadable date
    // returns empty without querying.
    const QDate day = QDate::fromString(date.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return QString();
    gGlbl_Sql = boxlabel::nextSerialSql(day);
    return ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn, QStringLiteral("작업지시목록")).toString();
}
