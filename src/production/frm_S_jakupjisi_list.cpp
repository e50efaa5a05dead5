/*
 * Drives the work-order list screen of a full-screen touch terminal. A bank of process buttons is
 * filled for this terminal's IP address, and a second bank holds equipment for the chosen process
 * or for the touched grid row. The grid lists work orders narrowed by lvFilterSQL, and a banner
 * names the selection. Which process or equipment is chosen is kept only in button background
 * colours, which chosenIndex reads back, so every repaint changes the selection. Query text,
 * result set and batch pass between calls through the shared globals gGlbl_Sql, gGlbl_Rs and
 * gGlbl_SqlBatch, so each query is consumed before the next is built.
 */
#include "production/frm_S_jakupjisi_list.h"

#include "core/ModDB.h"
#include "core/ModFN.h"
#include "core/ModIP.h"
#include "core/globals.h"
#include "production/full_screen_controls.h"
#include "platform/forms/design.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "production/dayreport_rules.h"
#include "production/dayreport_sql.h"
#include "production/frm_S_dayReport.h"
#include "production/record_start.h"
#include "platform/forms/msgbox.h"
#include "production/frm_S_Jakup.h"
#include "production/neighbours.h"
#include "production/worklist_rules.h"
#include "production/worklist_sql.h"
#include "touch/dialogs.h"
#include "touch/neighbours.h"

#include <QCursor>
#include <QDir>
#include <QFile>

using namespace forms;
using namespace production;

namespace {

const QString kName = QStringLiteral("frm_S_jakupjisi_list");
const QString kCaption = QStringLiteral("작업지시목록");
constexpr ColorValue kBannerBlue = 16546119;      // 0xFC7947
constexpr ColorValue kBannerText = 8454143;       // 0x80FFFF light yellow
// Seven column positions, 2640 apart. Button i goes to column i % 7 and row i / 7; button 9, for
// example, lands at left 5640 on the second row top.
constexpr int kBankLefts[7] = {360, 3000, 5640, 8280, 10920, 13560, 16200};

// A bank of touch buttons in rows of seven, hidden at design.
void placeBank(ButtonArray &bank, QWidget *band, int count, std::initializer_list<int> tops, const QString &caption)
{
    // Row tops are indexed by i / 7, so a bank may hold at most seven buttons per top given.
    const QList<int> rowTops(tops);
    for (int i = 0; i < count; ++i) {
        auto *b = bank.place(band, i, kBankLefts[i % 7], rowTops[i / 7], 2535, 615);
        b->setCaption(caption);
        b->setBackColor(color::ButtonPlain);
        b->setForeColor(color::Black);
        setDesignFont(b, QStringLiteral("맑은 고딕"), 14, true);
        // Buttons start hidden; fillBank shows only those it fills.
        b->setVisible(false);
    }
}

// Appends one entry to the month's error log without showing anything: for facts the operator
// cannot act on but the plant's support should see.
void logQuietly(const QString &message, const QString &location)
{
    ModFN::gsLogEntry(ModFN::ErrInfo(), message, location);
}

// Whether a button query ran or failed; a failure has been shown and logged already.
bool queryRows(const QString &location)
{
    // The rows of the query in gGlbl_Sql are read afterwards by fillBank from the shared gGlbl_Rs.
    return ModDB::gfExists(gGlbl_Sql, gGlbl_Conn, false, location);
}

} // namespace

// ---- layout ----------------------------------------------------------------------------------

JakupjisiListView::JakupjisiListView(QDialog *w)
{
    w->setWindowFlag(Qt::Tool, true);   // not listed in the task bar

    // The bands stack with no gap: 2+913=915, 915+1425=2340, and 2340+3810=6150, where the grid
    // begins. Then 6150+6210=12360 and 12360+1740=14100.
    picTopBar = placeBand(w, "picTopBar", 0, 2, 913, color::SysHighlight);
    picBanner = placeBand(w, "picBanner", 0, 915, 1425, color::SysHighlight);
    picProcess = placeBand(w, "picProcess", 0, 2340, 3810, color::SysInfoBackground);
    picEquipment = placeBand(w, "picEquipment", 0, 12360, 1740, color::SysInfoBackground);
    picCommand = placeBand(w, "picCommand", 0, 14100, 1078, color::SysHighlight);

    placeTopBar(picTopBar, false);

    // The shape is filled and bordered in the banner's own blue, so the label placed on it reads
    // as one bar with a margin around the text.
    Shape1 = place<Shape>(picBanner, QStringLiteral("Shape1"), 240, 120, 18765, 975);
    Shape1->setFillStyle(Shape::Solid);
    Shape1->setFillColor(kBannerBlue);
    Shape1->setBorderColor(kBannerBlue);
    lblWC_name = place<Label>(picBanner, QStringLiteral("lblWC_name"), 360, 240, 18405, 855);
    lblWC_name->setAlignment(Qt::AlignCenter);
    lblWC_name->setBackColor(kBannerBlue);
    lblWC_name->setForeColor(kBannerText);
    setDesignFont(lblWC_name, QStringLiteral("맑은 고딕"), 26.25, true);

    btnEquipment = new ButtonArray(w, QStringLiteral("btnEquipment"));
    // Five row tops for the process bank and two for the equipment bank bound how many buttons
    // each can hold.
    placeBank(*btnEquipment, picProcess, ProcessBankSize, {150, 960, 1680, 2400, 3120}, QStringLiteral("설비명"));
    btnEquipment2 = new ButtonArray(w, QStringLiteral("btnEquipment2"));
    placeBank(*btnEquipment2, picEquipment, EquipmentBankSize, {150, 960}, QStringLiteral("설비명2"));

    ss = place<spread::fpSpread>(w, QStringLiteral("ss"), 0, 6150, FullScreenBandWidth, 6210);

    btnFind = placeButton(picCommand, "btnFind", QStringLiteral("작업 전체조회"), 360, 120, 4215, 855, 18);
    btnJakup = placeButton(picCommand, "btnJakup", QStringLiteral("작업등록"), 4920, 120, 4215, 855, 18);
    btnCancel = placeButton(picCommand, "btnCancel", QStringLiteral("작업취소"), 9480, 120, 4215, 855, 18);
    btnStart = placeButton(picCommand, "btnStart", QStringLiteral("작업시작"), 14040, 120, 4215, 855, 18);

    // Timer1 ticks every second for the clock; Timer2 ticks every 30 seconds for the idle check.
    Timer1 = new Timer(w, QStringLiteral("Timer1"), 1000, true);
    Timer2 = new Timer(w, QStringLiteral("Timer2"), 30000, false);
}

frm_S_jakupjisi_list::frm_S_jakupjisi_list()
    : Form(WindowDesign{kName, kCaption, QRect(0, 0, FullScreenWidth, FullScreenHeight), color::SysButtonFace,
                        WindowDesign::None, true, true})
{
}

void frm_S_jakupjisi_list::wire(JakupjisiListView &v)
{
    // Connects a button's clicked signal to a handler that takes no arguments.
    auto on = [this](QAbstractButton *b, void (frm_S_jakupjisi_list::*handler)()) {
        QObject::connect(b, &QAbstractButton::clicked, this, handler);
    };
    wireTopBar(v, this);
    on(v.btnFind, &frm_S_jakupjisi_list::btnFind_Click);
    on(v.btnJakup, &frm_S_jakupjisi_list::btnJakup_Click);
    on(v.btnCancel, &frm_S_jakupjisi_list::btnCancel_Click);
    on(v.btnStart, &frm_S_jakupjisi_list::btnStart_Click);
    QObject::connect(v.btnEquipment, &ButtonArray::Click, this, &frm_S_jakupjisi_list::btnEquipment_Click);
    QObject::connect(v.btnEquipment2, &ButtonArray::Click, this, &frm_S_jakupjisi_list::btnEquipment2_Click);
    QObject::connect(v.ss, &spread::fpSpread::Click, this, &frm_S_jakupjisi_list::ss_Click);
    QObject::connect(v.Timer1, &QTimer::timeout, this, &frm_S_jakupjisi_list::Timer1_Timer);
    QObject::connect(v.Timer2, &QTimer::timeout, this, &frm_S_jakupjisi_list::Timer2_Timer);
}

void frm_S_jakupjisi_list::Form_Load()
{
    // The window is pinned to the top-left corner of the screen.
    setLeft(0);
    setTop(0);
    spr.Spr(view().ss);
    lsSpreadInit();
    lsProcessButtons();
    // The start state is the full list with no filter and nothing chosen. btnFind_Click also
    // refills the process bank.
    btnFind_Click();
    // Marks this screen's own top-bar button as the chosen one.
    view().btnJakupJisi->setBackColor(color::ButtonChosen);
    // Called once directly so the clock shows at once rather than after the first tick.
    Timer1_Timer();
}

void frm_S_jakupjisi_list::lsSpreadInit()
{
    using enum clsSpread::HAlign;
    constexpr int N = spread::CellTypeNumber;
    static const clsSpread::Column columns[] = {
        {.id = "작업지시번호", .width = 13, .halign = AlignCentre, .hidden = true},
        {.id = "지시순번", .header = "작업번호", .width = 12, .hidden = true},
        {.id = "구분", .width = 8, .halign = AlignCentre},
        {.id = "공정코드", .width = 6, .hidden = true},
        {.id = "공정명", .width = 12, .halign = AlignCentre},
        {.id = "제품코드", .width = 6, .hidden = true},
        {.id = "설비명", .width = 20},
        {.id = "차종코드", .width = 8, .hidden = true},
        {.id = "차종명", .width = 15},
        {.id = "품번", .width = 30},
        {.id = "Rev.No", .width = 8, .hidden = true},
        {.id = "품명", .width = 40},
        {.id = "규격", .width = 14, .hidden = true},
        {.id = "작업지시수량", .header = "지시\n수량", .width = 8, .cellType = N, .halign = AlignRight, .showSep = true},
        {.id = "생산수량", .header = "생산\n수량", .width = 8, .cellType = N, .halign = AlignRight, .showSep = true},
        {.id = "작업인원", .width = 5, .cellType = N, .halign = AlignCentre, .showSep = true},
        {.id = "작업자", .width = 10},
        {.id = "작업자코드", .width = 10, .hidden = true},
        {.id = "완료여부", .header = "완료\n여부", .width = 7, .halign = AlignCentre},
        {.id = "지시일자", .width = 10, .hidden = true},
        {.id = "설비코드", .width = 10, .hidden = true},
        {.id = "금형번호", .width = 8, .halign = AlignCentre, .hidden = true},
    };
    constexpr int kCols = int(std::size(columns));
    // The column count is taken from the array, so adding a column above needs no other change
    // here.
    spr.SetInit(0, kCols, 35, 0, 12, true, true, false, QStringLiteral("1"), true);
    spr.SetColumns(columns);
    const int shiftCol = view().ss->GetColFromID(QStringLiteral("구분"));
    // The shift column gets a drop-down whose two items are separated by a tab.
    spr.SetCboAddList(shiftCol, -1, QStringLiteral("주간") + QLatin1Char('\t') + QStringLiteral("야간"), 1);
}

// ---- banks -------------------------------------------------------------------------------------

void frm_S_jakupjisi_list::fillBank(ButtonArray &bank, bool found, const QString &codeField, const QString &nameField,
                                    bool emptyCodeHidesAll, bool &overflowLogged)
{
    // Fills a bank from the open shared result set: one button per row, with the name as caption
    // and the code as tag. The remaining buttons are cleared, and an overflow is logged only when
    // it first appears.
    const int capacity = bank.count();
    int filled = 0;
    int rows = 0;
    if (found && gGlbl_Rs.State() == db::adStateOpen) {
        // When emptyCodeHidesAll is set and the first row's code is empty, the whole bank stays
        // hidden.
        const bool hideAll = emptyCodeHidesAll && gGlbl_Rs.Fields(codeField).toString().isEmpty();
        if (!hideAll) {
            rows = int(gGlbl_Rs.RecordCount());
            filled = planBank(rows, capacity).shown;
            // The record set advances with each button, so button i shows row i.
            for (int i = 0; i < filled; ++i, gGlbl_Rs.MoveNext()) {
                TouchButton *b = bank(i);
                b->setCaption(gGlbl_Rs.Fields(nameField).toString());
                b->setTag(gGlbl_Rs.Fields(codeField).toString());
                b->setVisible(true);
            }
        }
    }
    // The shared result set is closed whether or not any rows were read.
    ModDB::closeSharedRs();
    // Clearing from the first unfilled button keeps a shorter result from leaving old captions and
    // tags visible.
    hideFrom(bank, filled);
    // The plan is worked out again from rows, which stays 0 when nothing was read or the bank was
    // hidden.
    const BankFill plan = planBank(rows, capacity);
    if (plan.leftOff > 0 && !overflowLogged)
        logQuietly(QStringLiteral("%1: %2 of %3 rows left off (%4 buttons)")
                       .arg(bank.name())
                       .arg(plan.leftOff)
                       .arg(rows)
                       .arg(capacity),
                   kCaption);
    // The flag stays set while results keep overflowing and is reset by a fill that fits. An
    // overflow therefore logs once per run, and a new run after a fitting fill logs again.
    overflowLogged = plan.leftOff > 0;
}

void frm_S_jakupjisi_list::hideFrom(ButtonArray &bank, int first)
{
    // A hidden button keeps nothing of an earlier fill: no caption, no tag.
    for (int i = first; i < bank.count(); ++i) {
        // A first of 0 empties the whole bank.
        TouchButton *b = bank(i);
        b->setVisible(false);
        b->setCaption(QString());
        b->setTag(QString());
    }
}

void frm_S_jakupjisi_list::paintBank(ButtonArray &bank, ColorValue colour)
{
    for (TouchButton *b : bank.items())
        b->setBackColor(colour);
}

QString frm_S_jakupjisi_list::markMatching(ButtonArray &bank, const QString &code)
{
    QString caption;
    for (TouchButton *b : bank.items()) {
        // Only visible buttons can match, so the cleared, hidden ones never do. Every other button
        // is repainted plain, which also unchooses them. The caption of the last match is
        // returned, or an empty string when none match.
        const bool match = b->Visible() && b->Tag() == code;
        b->setBackColor(match ? color::ButtonChosen : color::ButtonPlain);
        if (match)
            caption = b->Caption();
    }
    return caption;
}

int frm_S_jakupjisi_list::chosenIndex(ButtonArray &bank)
{
    // The chosen button is judged from visibility and colour alone, so painting a bank plain
    // leaves nothing chosen in it.
    QList<BankButton> states;
    for (TouchButton *b : bank.items())
        states.append(BankButton{b->Visible(), b->BackColor()});
    return chosenButton(states);
}

void frm_S_jakupjisi_list::lsProcessButtons()
{
    // Only the processes tied to this terminal's IP address are offered.
    gGlbl_Sql = sql::processButtons(ModIP::gfGetIPAddress());
    const bool found = queryRows(kCaption);
    fillBank(*view().btnEquipment, found, QStringLiteral("PROCESS_CODE"), QStringLiteral("PROCESS_NAME"), false,
             m_processOverflowLogged);
}

void frm_S_jakupjisi_list::lsEquipmentButtons()
{
    gGlbl_Sql = sql::allEquipment(ModIP::gfGetIPAddress());
    const bool found = queryRows(kCaption);
    fillBank(*view().btnEquipment2, found, QStringLiteral("equipment_code"), QStringLiteral("equipment_name"), false,
             m_equipmentOverflowLogged);
}

// ---- the list ----------------------------------------------------------------------------------

void frm_S_jakupjisi_list::fillList(bool all)
{
    // The phrasing depends on the connection: an embedded connection looks up each order
    // separately, while any other groups all records.
    gGlbl_Sql = sql::workOrderList(all, platform::Clock::today(), ModIP::gfGetIPAddress(), lvFilterSQL,
                                   gGlbl_Conn.isEmbedded() ? sql::Phrasing::PerOrderLookUp : sql::Phrasing::AllRecordsGrouped);
    gGlbl_RowCount = spr.SetbindRS(gGlbl_Sql, kName);
    spread::fpSpread *ss = view().ss;
    const int cols = ss->MaxCols();
    // Rows are coloured by their status text. A status for which rowColorForStatus gives no colour
    // leaves the row as it is, and a colour spans columns 1 to the last.
    for (int row = 1; row <= ss->MaxRows(); ++row)
        if (const auto colour = rowColorForStatus(spr.TextWithColID(QStringLiteral("완료여부"), row)))
            spr.SetColor(1, cols, row, row, *colour);
}

void frm_S_jakupjisi_list::lsQuery()
{
    fillList(false);
}

void frm_S_jakupjisi_list::lsQueryAll()
{
    fillList(true);
}

void frm_S_jakupjisi_list::btnFind_Click()
{
    JakupjisiListView &v = view();
    // The filter is cleared before the full list is loaded.
    lvFilterSQL.clear();
    lsQueryAll();
    v.btnFind->setBackColor(color::ButtonChosen);
    lsProcessButtons();
    // Both banks are repainted plain so that neither counts as chosen. The equipment bank is then
    // emptied, and the banner shows the find button's own caption.
    paintBank(*v.btnEquipment, color::ButtonPlain);
    paintBank(*v.btnEquipment2, color::ButtonPlain);
    hideFrom(*v.btnEquipment2, 0);
    v.lblWC_name->setCaption(v.btnFind->Caption());
}

void frm_S_jakupjisi_list::btnEquipment_Click(int Index)
{
    JakupjisiListView &v = view();
    // An index with no button is ignored.
    TouchButton *touched = (*v.btnEquipment)(Index);
    if (!touched)
        return;
    paintBank(*v.btnEquipment, color::ButtonPlain);
    v.btnFind->setBackColor(color::ButtonPlain);
    touched->setBackColor(color::ButtonChosen);
    v.lblWC_name->setCaption(touched->Caption());
    // The process narrows the list, and its code and name are kept for later use.
    lvFilterSQL = sql::processFilter(touched->Tag());
    lvJakup_procode = touched->Tag();
    lvJakup_proname = touched->Caption();

    gGlbl_Sql = sql::equipmentOfProcess(ModIP::gfGetIPAddress(), touched->Tag());
    const bool found = queryRows(kCaption);
    // The equipment bank is painted plain before refilling, so no equipment stays chosen from an
    // earlier process.
    paintBank(*v.btnEquipment2, color::ButtonPlain);
    fillBank(*v.btnEquipment2, found, QStringLiteral("설비코드"), QStringLiteral("설비명"), true,
             m_equipmentOverflowLogged);
    // The list is queried last, after the filter has been set above.
    lsQuery();
}

void frm_S_jakupjisi_list::btnEquipment2_Click(int Index)
{
    JakupjisiListView &v = view();
    TouchButton *touched = (*v.btnEquipment2)(Index);
    if (!touched)
        return;
    paintBank(*v.btnEquipment2, color::ButtonPlain);
    v.btnFind->setBackColor(color::ButtonPlain);
    touched->setBackColor(color::ButtonChosen);

    // Only a process the operator can see chosen narrows the list; without one the list is
    // narrowed by the equipment alone.
    const int p = chosenIndex(*v.btnEquipment);
    TouchButton *process = p >= 0 ? (*v.btnEquipment)(p) : nullptr;
    const QString processCode = process ? process->Tag() : QString();
    const QString processName = process ? process->Caption() : QString();
    // With no chosen process the code passed is empty.
    lvFilterSQL = sql::equipmentFilter(touched->Tag(), processCode);
    v.lblWC_name->setCaption(bannerText(processName, touched->Caption()));
    lvJakup_equipcode = touched->Tag();
    lvJakup_equipname = touched->Caption();
    lsQuery();
}

int frm_S_jakupjisi_list::activeRow()
{
    spread::fpSpread *ss = view().ss;
    const int row = ss->ActiveRow();
    // Returns 0 when the active row lies outside 1..MaxRows. rowText then yields empty strings, so
    // handlers on an empty grid read blanks.
    return row >= 1 && row <= ss->MaxRows() ? row : 0;
}

QString frm_S_jakupjisi_list::rowText(const QString &colId)
{
    const int row = activeRow();
    return row > 0 ? spr.TextWithColID(colId, row) : QString();
}

void frm_S_jakupjisi_list::ss_Click(int, int)
{
    JakupjisiListView &v = view();
    // Touching a row mirrors its process and equipment in the banks and banner. lvFilterSQL and
    // the list itself are not changed.
    const QString processCode = rowText(QStringLiteral("공정코드"));
    const QString equipmentCode = rowText(QStringLiteral("설비코드"));

    const QString processName = markMatching(*v.btnEquipment, processCode);

    // The equipment bank is refilled for the row's process, equipment and order date before its
    // equipment can be marked.
    gGlbl_Sql = sql::equipmentOfRow(ModIP::gfGetIPAddress(), processCode, equipmentCode,
                                    rowText(QStringLiteral("지시일자")));
    const bool found = queryRows(kCaption);
    fillBank(*v.btnEquipment2, found, QStringLiteral("설비코드"), QStringLiteral("설비명"), true,
             m_equipmentOverflowLogged);

    const QString equipmentName = markMatching(*v.btnEquipment2, equipmentCode);
    v.lblWC_name->setCaption(bannerText(processName, equipmentName));
    // The find button is unchosen because the banner now names a row's selection.
    v.btnFind->setBackColor(color::ButtonPlain);
}

// ---- top bar and clock ---------------------------------------------------------------------

void frm_S_jakupjisi_list::btnJakupJisi_Click()
{
    show();
}

void frm_S_jakupjisi_list::Timer1_Timer()
{
    // Shows the current time on the view.
    view().showClock(platform::Clock::now());
}

// ---- commands ------------------------------------------------------------------------------

void frm_S_jakupjisi_list::message(const QString &text)
{
    touch::showMessage001(text);
}

void frm_S_jakupjisi_list::btnStart_Click()
{
    JakupjisiListView &v = view();
    StartCheck check;
    // The check gathers the selection, the row count and the row's status and equipment. The
    // verdict comes from startRefusal.
    check.processChosen = chosenIndex(*v.btnEquipment) >= 0;
    check.rows = v.ss->MaxRows();
    check.status = rowText(QStringLiteral("완료여부"));
    check.equipmentChosen = chosenIndex(*v.btnEquipment2) >= 0;
    check.equipmentCode = rowText(QStringLiteral("설비코드"));
    // The running query is made only when every other condition would let the start go ahead,
    // which saves a round trip for a start that will be refused anyway.
    if (check.processChosen && check.rows > 0 && check.status != QStringLiteral("진행중")
        && check.status != QStringLiteral("완료") && check.equipmentChosen) {
        gGlbl_Sql = sql::equipmentRunningCheck(check.equipmentCode);
        const QString running = ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn, kCaption).toString();
        // gfLastFailed tells a failed query apart from an empty value; on failure the start stops
        // here.
        if (ModDB::gfLastFailed()) {
            forms::MsgBox(QStringLiteral("저장실패"), forms::vbCritical, QStringLiteral("오류"));
            return;
        }
        // Equipment counts as running when the check returns "2", the status value the insert
        // callback below writes for a started order.
        check.equipmentRunning = running == QStringLiteral("2");
    }
    if (const std::optional<QString> refusal = startRefusal(check)) {
        message(*refusal);
        return;
    }

    // One timestamp feeds all four date and time fields so they agree. At 14:05:09, for example,
    // stime is "14:05" and lastTime is "140509".
    const QDateTime now = platform::Clock::now();
    sql::NewRecord r;
    r.prodNo = rowText(QStringLiteral("작업지시번호"));
    r.seq = rowText(QStringLiteral("지시순번"));
    r.processCode = rowText(QStringLiteral("공정코드"));
    r.equipmentCode = check.equipmentCode;
    r.productCode = rowText(QStringLiteral("제품코드"));
    const int row = activeRow();
    r.jisiQty = spr.ValueWithColID(QStringLiteral("작업지시수량"), row).toDouble();
    r.sdate = now.toString(QStringLiteral("yyyy-MM-dd"));
    r.stime = now.toString(QStringLiteral("HH:mm"));
    r.jisiDate = rowText(QStringLiteral("지시일자"));
    // The crew count is clamped to 0..MaxCrew before narrowing to qint16, so a negative count
    // becomes 0 and a larger one MaxCrew.
    r.employeeSu = qint16(qBound(0LL, countOf(spr.ValueWithColID(QStringLiteral("작업인원"), row)), MaxCrew));
    r.employeeNo = rowText(QStringLiteral("작업자코드"));
    r.lastDate = r.sdate;
    r.lastTime = now.toString(QStringLiteral("HHmmss"));

    // startRecord passes the numbered record to the callback, which queues the insert and the
    // status change with status "2".
    const StartResult started =
        startRecord(r, [this](const sql::NewRecord &numbered) { lsStartInsert(numbered, QStringLiteral("2")); }, kName);
    if (started.outcome == StartOutcome::Started) {
        // On success the day-report screen receives the row's codes, its mould number and the new
        // op_seq_sub.
        handOverToDayReport(HandOver{r.processCode, r.equipmentCode, r.seq, rowText(QStringLiteral("금형번호")),
                                     started.opSeqSub});
        return;
    }
    // When startMessage gives no text for a failure, the running check is repeated to explain it.
    // Any other unexplained result gets the generic failure box.
    QString text = startMessage(started);
    if (text.isEmpty() && started.outcome == StartOutcome::Failed && !exemptFromRunningCheck(check.equipmentCode)) {
        // Refused inside the transaction: another terminal started an order on the equipment since the check.
        gGlbl_Sql = sql::equipmentRunningCheck(check.equipmentCode);
        if (ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn, kCaption).toString() == QStringLiteral("2"))
            text = QStringLiteral("이미 가동중인 설비입니다.");
    }
    if (!text.isEmpty())
        message(text);
    else
        forms::MsgBox(QStringLiteral("저장실패"), forms::vbCritical, QStringLiteral("오류"));
}

void frm_S_jakupjisi_list::lsStartInsert(const sql::NewRecord &record, const QString &status)
{
    // The batch must already end with an empty slot. Each statement overwrites that slot and
    // appends a fresh empty one, so the batch always ends ready for the next statement.
    gGlbl_SqlBatch.last() = sql::insertRecord(record);
    gGlbl_SqlBatch.append(QString());
    gGlbl_SqlBatch.last() = sql::startOrderStatus(record.prodNo, record.seq, status,
                                                  exemptFromRunningCheck(record.equipmentCode) ? QString() : record.equipmentCode);
    gGlbl_SqlBatch.append(QString());
}

void frm_S_jakupjisi_list::btnCancel_Click()
{
    // The batch is reset to one empty slot, which the cancel statement fills below.
    gGlbl_SqlBatch = QStringList{QString()};
    // Only an order still "미완료" may be cancelled; a blank status from an empty grid is refused
    // too.
    if (rowText(QStringLiteral("완료여부")) != QStringLiteral("미완료")) {
        message(QStringLiteral("이미 진행,완료 된 품번입니다."));
        return;
    }
    gGlbl_Sql = sql::cancelOrder(rowText(QStringLiteral("작업지시번호")), rowText(QStringLiteral("지시순번")));
    gGlbl_SqlBatch.last() = gGlbl_Sql;   // the list now holds exactly this statement
    if (ModDB::gfExecBatchCount(gGlbl_SqlBatch, gGlbl_Conn, kName, 1)) {
        message(QStringLiteral("작업취소가 완료되었습니다."));
        // After a cancel the whole screen is reset through btnFind_Click: full list, no filter,
        // nothing chosen.
        btnFind_Click();
    } else {
        message(QStringLiteral("취소 실패"));
    }
}

void frm_S_jakupjisi_list::btnDayReport_Click()
{
    const QString status = rowText(QStringLiteral("완료여부"));
    if (status == QStringLiteral("미완료")) {
        message(QStringLiteral("미완료인 품번은 작업시작을 눌러주세요."));
        return;
    }
    if (status == QStringLiteral("완료")) {
        message(QStringLiteral("완료된 품번입니다."));
        return;
    }
    const QString seq = rowText(QStringLiteral("지시순번"));
    // The newest record of the order, or none: a key of an earlier record must not stay behind.
    gGlbl_Sql = sql::recordOfOrder(seq);
    // Only the newest record's op_seq_sub is fetched; it is empty when the order has none.
    const QString opSeqSub = ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn, QString()).toString();
    handOverToDayReport(HandOver{rowText(QStringLiteral("공정코드")), rowText(QStringLiteral("설비코드")), seq,
                                 rowText(QStringLiteral("금형번호")), opSeqSub});
}

void frm_S_jakupjisi_list::btnJakup_Click()
{
    JakupjisiListView &v = view();
    // The codes handed over are those of the buttons that show the chosen colour.
    const int p = chosenIndex(*v.btnEquipment);
    if (p < 0) {
        message(QStringLiteral("공정을 먼저 선택하십시오."));
        return;
    }
    const int e = chosenIndex(*v.btnEquipment2);
    if (e < 0) {
        message(QStringLiteral("설비를 선택해주십시오."));
        return;
    }
    TouchButton *process = (*v.btnEquipment)(p);
    TouchButton *equipment = (*v.btnEquipment2)(e);
    // The registration screen is shown first. Its four fields are then set from the chosen
    // buttons' tags and captions before its own query runs.
    frm_S_Jakup &reg = screen<frm_S_Jakup>();
    reg.show();
    reg.view().txtprocess_code->setText(process->Tag());
    reg.view().txtprocess_name->setText(process->Caption());
    reg.view().txtequipment_code->setText(equipment->Tag());
    reg.view().txtequipment_name->setText(equipment->Caption());
    reg.lsQuery();
}

// ---- idle screen saver -----------------------------------------------------------------------

QString frm_S_jakupjisi_list::screenSaverFolder()
{
    // Screen savers are looked for in the program's "scr" folder.
    return platform::programPath(QStringLiteral("scr"));
}

bool frm_S_jakupjisi_list::screenSaverRunning() const
{
    // Any state other than NotRunning counts as running, so only one screen saver is started at a
    // time.
    return m_screenSaver.state() != QProcess::NotRunning;
}

void frm_S_jakupjisi_list::Timer2_Timer()
{
    const QPoint at = QCursor::pos();
    // A cursor that moved since the last tick is remembered, and the check waits for the next
    // tick. The saver therefore starts only after the cursor has stayed still across one full
    // 30-second interval.
    if (at.x() != mouseX || at.y() != mouseY) {
        mouseX = qint16(at.x());
        mouseY = qint16(at.y());
        return;
    }
    if (screenSaverRunning())
        return;
    // The wanted file is the active row's part number plus ".scr". With no active row it is just
    // ".scr".
    const QString wanted = rowText(QStringLiteral("품번")) + QStringLiteral(".scr");
    const QDir folder(screenSaverFolder());
    // Only a file listed in the folder, matched exactly by name, is started, and by its full
    // path: a part number can never lead outside the folder.
    for (const QString &file : folder.entryList(QDir::Files, QDir::NoSort)) {
        if (file == wanted) {
            m_screenSaver.start(folder.filePath(file), {});
            return;
        }
    }
}

namespace production {

void registerWorkOrderList()
{
    // Registers two accessors with the touch-side neighbours: one returns this screen, and one
    // sets its lvStartPop flag. Both look the screen up on each call.
    touch::Neighbours &n = touch::neighbours();
    n.workOrderList = []() -> Screen & { return screen<frm_S_jakupjisi_list>(); };
    n.setWorkOrderListStartPop = [](bool v) { screen<frm_S_jakupjisi_list>().lvStartPop = v; };
}

} // namespace production
