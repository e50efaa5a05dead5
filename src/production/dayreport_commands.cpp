// The running-work screen's commands that take back a run, record downtime by the clock, hand
// the order to the inspection screen, split and take back component rows, and switch the
// order-totals poll.

#include "production/frm_S_dayReport.h"

#include "core/ModDB.h"
#include "core/ModFN.h"
#include "core/globals.h"
#include "grid/row_state.h"
#include "platform/forms/msgbox.h"
#include "platform/system/clock.h"
#include "production/dayreport_link.h"
#include "production/frm_S_jakupjisi_list.h"
#include "production/neighbours.h"
#include "production/running_commands.h"
#include "touch/dialogs.h"
#include "touch/neighbours.h"

#include <QRadioButton>

using namespace forms;
using namespace production;

namespace {

// Location name passed to the batch and value calls in this file, except in btnProcess_test_Click,
// which passes the screen's Caption().
const QString kLocation = QStringLiteral("frm_S_dayReport");
// Fill that Shape0 gets back when a downtime is ended.
constexpr ColorValue kShape0Design = 16546119;   // 0xFC7947
// Fill of Shape4 while Timer2, the order-totals poll, runs; kPollOff is its fill when stopped.
constexpr ColorValue kPollOn = 16711680;         // 0xFF0000, blue
constexpr ColorValue kPollOff = 255;             // red

// Runs a list of counted statements through the shared statement list in one transaction.
bool runCounted(const QList<running::Counted> &list, const QString &location)
{
    gGlbl_SqlBatch.clear();
    QList<int> rows;
    for (const running::Counted &c : list) {
        gGlbl_SqlBatch.append(c.sql);
        rows.append(c.rows);
    }
    return ModDB::gfExecBatchRows(gGlbl_SqlBatch, rows, gGlbl_Conn, location);
}

} // namespace

void frm_S_dayReport::btnCancel_Click()
{
    // A modal confirmation. Only the answer "Exit" goes on; any other answer leaves the run
    // untouched.
    auto &ask = forms::screen<touch::frm_MSG_004>();
    ask.view().Lb_msg->setCaption(QStringLiteral("진행중인 작업을 취소합니다"));
    ask.showModal();
    if (ask.AA != QLatin1String("Exit"))
        return;
    DayReportView &v = view();
    gGlbl_SqlBatch = QStringList{QString()};
    // The cancel statements are keyed by the sub-sequence label and the order-number label.
    if (!runCounted(running::cancelRecord(v.lblOp_seq_sub->Caption(), v.lbl_jakupjisi_num->Caption()), kLocation)) {
        touch::showMessage001(QStringLiteral("취소 실패"));
        return;
    }
    touch::showMessage001(QStringLiteral("작업취소가 완료되었습니다."));
    // After success the order list is shown and refreshed by its own find command, and only then
    // does this screen unload.
    auto &list = forms::screen<frm_S_jakupjisi_list>();
    list.show();
    list.btnFind_Click();
    unload();
}

void frm_S_dayReport::bnt_compulsion_Click()
{
    gGlbl_SqlBatch = QStringList{QString()};
    DayReportView &v = view();
    // Without a sequence there is no running record to end, so the click does nothing.
    if (v.lblseq->Caption().isEmpty())
        return;
    // A database failure is told by the logger alone; a record that is no longer there is
    // refused without a logged message, and says so.
    const ModFN::ErrShownMark logged;
    if (runCounted(running::forceEnd(v.lblOp_seq_sub->Caption(), v.lblseq->Caption()), kLocation))
        touch::showMessage001(QStringLiteral("강제종료가 완료되었습니다."));
    else if (!logged.shown())
        touch::showMessage001(QStringLiteral("강제종료 실패"));
    // Labels and grid are touched only while the screen is still loaded. The reset happens whether
    // or not the end succeeded.
    if (!Loaded())
        return;
    for (const auto &[name, caption] : running::forceEndLabels())
        dayreport::setCaption(name, caption);
    // Zero rows empties the component grid.
    view().ss->setMaxRows(0);
}

void frm_S_dayReport::btnBigadong_s_Click()
{
    lvSerchSQL.clear();
    gGlbl_SqlBatch = QStringList{QString()};
    DayReportView &v = view();
    const QString key = v.lblOp_seq_sub->Caption();
    if (key.isEmpty())
        return;
    const QString equipment = v.lblEquipment_code->Caption();
    // One open entry at a time: a second stop only shows that the equipment is stopped.
    const db::Value open = ModDB::gfGetValue(running::openDowntimeCount(key, equipment), gGlbl_Conn, kLocation);
    // A failed count query does not block the stop: the stop is then recorded anyway.
    if (!ModDB::gfLastFailed() && open.toDouble() > 0) {
        v.btnBigadong_s->setEnabled(false);
        v.btnBigadong_e->setEnabled(true);
        touch::showMessage001(QStringLiteral("이미 설비정지 중입니다."));
        return;
    }
    const QDateTime now = platform::Clock::now();
    running::DowntimeStart s;
    s.recordKey = key;
    s.equipment = equipment;
    s.workDay = v.lblJakupdate->Caption();
    // Example: at 14:05:09 the time is "14:05" and lastTime is "140509".
    s.date = now.toString(QStringLiteral("yyyy-MM-dd"));
    s.time = now.toString(QStringLiteral("HH:mm"));
    s.lastTime = now.toString(QStringLiteral("HHmmss"));
    s.member = gGlbl_MemberCode;
    const ModFN::ErrShownMark logged;
    if (runCounted(running::downtimeStop(s), kLocation)) {
        if (Loaded()) {
            view().btnBigadong_s->setEnabled(false);
            view().btnBigadong_e->setEnabled(true);
        }
    } else if (!logged.shown()) {
        touch::showMessage001(QStringLiteral("저장 실패"));
    }
    // The downtime history is opened after every attempt that got this far, whether or not it
    // succeeded, when a neighbour has registered it.
    if (production::neighbours().openDowntimeHistory)
        production::neighbours().openDowntimeHistory();
}

void frm_S_dayReport::btnBigadong_e_Click()
{
    lvSerchSQL.clear();
    gGlbl_SqlBatch = QStringList{QString()};
    DayReportView &v = view();
    const QDateTime now = platform::Clock::now();
    const ModFN::ErrShownMark logged;
    // Closes the open entry for this record and equipment at the current date and minute.
    if (!runCounted(running::downtimeRun(v.lblOp_seq_sub->Caption(), v.lblEquipment_code->Caption(),
                                         now.toString(QStringLiteral("yyyy-MM-dd")), now.toString(QStringLiteral("HH:mm"))),
                    kLocation)) {
        // On failure the buttons keep their state, so ending the downtime can be tried again.
        if (!logged.shown())
            touch::showMessage001(QStringLiteral("저장 실패"));
        return;
    }
    if (!Loaded())
        return;
    view().btnBigadong_s->setEnabled(true);
    view().btnBigadong_e->setEnabled(false);
    // Shape0 gets its fill back once the downtime has ended.
    view().Shape0->setFillColor(kShape0Design);
}

void frm_S_dayReport::btnProcess_test_Click()
{
    DayReportView &v = view();
    const QString seq = v.lblseq->Caption();
    if (seq.isEmpty())
        return;
    const QString product = v.lblProduct_code->Caption();
    // With no inspection standard for the product, the inspection cannot be filled in, so it stops
    // with a message.
    const QString standard = ModDB::gfGetValue(running::inspectionStandard(product), gGlbl_Conn, Caption()).toString();
    if (standard.isEmpty()) {
        touch::showMessage001(QStringLiteral("기준서 등록이 되어있지 않는 품번입니다."));
        return;
    }
    const QString saved = ModDB::gfGetValue(running::savedInspection(product, seq), gGlbl_Conn, Caption()).toString();
    // The inspection screen comes from a registered touch neighbour. With none registered, the
    // click ends with no message.
    forms::Screen *inspection = touch::neighbours().inspectionScreen ? touch::neighbours().inspectionScreen() : nullptr;
    if (!inspection)
        return;
    running::HandOverSource src;
    src.seq = seq;
    src.productCode = product;
    src.pumbun = v.lblPumbun->Caption();
    src.carName = v.lblCar_name->Caption();
    src.productName = v.lblProduct_name->Caption();
    src.standard = v.lblStandard->Caption();
    src.employeeName = v.lblEmployee_name->Caption();
    src.employeeNo = v.lblemployee_no->Caption();
    src.jisiCnt = v.lblJisi_Cnt->Caption();
    src.juya = v.lbl_juya->Caption();
    src.okTotal = v.lbl_okcnt2->Caption();
    src.badTotal = v.lbl_badcnt2->Caption();
    // The first write loads the inspection screen (its load runs first).
    QDialog *w = inspection->window();
    // Labels that the inspection screen does not have are skipped.
    for (const auto &[name, value] : running::inspectionLabels(src, standard, saved))
        if (auto *l = w->findChild<forms::Label *>(name))
            l->setCaption(value);
    QString judgement;
    if (!saved.isEmpty())
        judgement = ModDB::gfGetValue(running::savedJudgement(product, seq), gGlbl_Conn, Caption()).toString();
    // The judgement is read only when a saved inspection exists; otherwise passSelected gets an
    // empty judgement. Exactly one of the two radio buttons is checked.
    const bool pass = running::passSelected(saved, judgement);
    if (auto *o = w->findChild<QRadioButton *>(pass ? QStringLiteral("optPass") : QStringLiteral("optNotpass")))
        o->setChecked(true);
    // The inspection query runs after the labels and the pass choice are set and before the screen
    // is shown.
    if (production::neighbours().inspectionQuery)
        production::neighbours().inspectionQuery();
    inspection->show();
}

void frm_S_dayReport::cmdRowCopy_Click()
{
    DayReportView &v = view();
    if (v.ss->MaxRows() < 1)
        return;
    const int r = v.ss->ActiveRow();
    // The active row must be a data row from 1 to MaxRows; the header row and out-of-range rows
    // are ignored.
    if (r < 1 || r > v.ss->MaxRows())
        return;
    const QString lotCol = QStringLiteral("LOT NO");
    // CopyRow is given the grid's LOT NO column, and the code then treats row r + 1 as the copy.
    spr.CopyRow(r, dayreport::column(v.ss, lotCol));
    const int added = r + 1;
    const double need = spr.ValueWithColID(QStringLiteral("투입수량"), r).toDouble();
    const double stock = spr.ValueWithColID(QStringLiteral("LOT재고"), r).toDouble();
    // splitRow divides the row's need by its lot stock. The copy gets zero lot stock and
    // split.rest, and the original keeps split.keep. The 'g' format with 15 digits writes 12.5 as
    // "12.5" and 3 as "3".
    const running::Split split = running::splitRow(need, stock);
    spr.setValueWithColID(QStringLiteral("LOT재고"), added, QStringLiteral("0"));
    spr.setValueWithColID(QStringLiteral("투입수량"), added, QString::number(split.rest, 'g', 15));
    spr.setValueWithColID(QStringLiteral("투입수량"), r, QString::number(split.keep, 'g', 15));
    // Focus moves to the copy, staying in the same column.
    v.ss->SetActiveCell(v.ss->ActiveCol(), added);
}

void frm_S_dayReport::CmdCancel_Click()
{
    gGlbl_SqlBatch = QStringList{QString()};
    DayReportView &v = view();
    const int r = v.ss->ActiveRow();
    if (r < 1 || r > v.ss->MaxRows())
        return;
    // Column 0 holds the row-state text that the next check reads.
    v.ss->SetActiveCell(0, r);
    // A row that was added and never saved is only cancelled in the grid, and nothing is deleted
    // in the database.
    if (v.ss->GetText(0, r) == rowstate::AddedEdited) {
        spr.CancelRow();
        return;
    }
    const QString component = spr.TextWithColID(QStringLiteral("제품코드"), r);
    // A component's only row is never removed; a row is deleted only when another row holds the
    // same product code. Example: if rows 2 and 5 share a code, cancelling row 5 deletes it, but a
    // code found only on row 5 leaves everything as it is.
    bool another = false;
    for (int i = 1; i <= v.ss->MaxRows() && !another; ++i)
        another = i != r && spr.TextWithColID(QStringLiteral("제품코드"), i) == component;
    if (!another)
        return;
    gGlbl_SqlBatch = QStringList{
        running::deleteLotLink(component, v.lblProduct_code->Caption(), spr.TextWithColID(QStringLiteral("LOT NO"), r))};
    if (!ModDB::gfExecBatch(gGlbl_SqlBatch, gGlbl_Conn, kLocation))
        MsgBox(QStringLiteral("행취소가 잘못되었습니다. 다시 확인해주세요."), vbInformation, QStringLiteral("오류"));
    // The row leaves the grid even when the delete statement failed, as long as the screen is
    // still loaded.
    if (Loaded())
        spr.DeleteRow(r);
}

void frm_S_dayReport::CmdChange_Click()
{
    // The only effect is a message when a work change is not allowed; when it is allowed, nothing
    // happens here.
    if (!running::workChangeAllowed(view().lblWC_code->Caption()))
        touch::showMessage001(QStringLiteral("작업전환은") + QLatin1Char('\n') + QStringLiteral("프레스작업만 가능합니다."));
}

void frm_S_dayReport::CmdCN_Click()
{
    DayReportView &v = view();
    // Starts the poll. CmdCN and CmdST are always enabled opposite to each other, so only the next
    // step can be pressed.
    v.Timer2->setEnabled(true);
    v.Shape4->setFillColor(kPollOn);
    v.CmdCN->setEnabled(false);
    v.CmdST->setEnabled(true);
}

void frm_S_dayReport::CmdST_Click()
{
    DayReportView &v = view();
    // Stops the poll and enables starting it again.
    v.Timer2->setEnabled(false);
    v.Shape4->setFillColor(kPollOff);
    v.CmdCN->setEnabled(true);
    v.CmdST->setEnabled(false);
}
