/*
 * Runs the running-work screen of one equipment: a full-screen form showing that equipment's
 * running production record, with its counts, a mould check and a component grid, chosen from a
 * bar of this PC's running equipment. lsQuery is the central refresh: it rebuilds and colours the
 * bar, loads the record into labels, checks the mould, refills the grid and sets the header, in
 * that order. Nearly every query shares the globals gGlbl_Sql, gGlbl_Conn and gGlbl_Rs, so each
 * step closes the shared recordset before the next step opens it. Timer1 updates the clock,
 * elapsed time and counts every second, and Timer2 polls the order's totals every five seconds
 * while a record is shown. Other screens open this screen on a given record through
 * handOverToDayReport.
 */
#include "production/frm_S_dayReport.h"

#include "core/ModDB.h"
#include "core/ModFN.h"
#include "core/ModIP.h"
#include "core/globals.h"
#include "platform/db/error.h"
#include "production/full_screen_controls.h"
#include "platform/forms/design.h"
#include "platform/forms/msgbox.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "production/dayreport_rules.h"
#include "production/dayreport_sql.h"
#include "production/frm_S_employee.h"
#include "production/frm_S_jakupjisi_list.h"
#include "production/frm_S_timekeys.h"
#include "production/neighbours.h"
#include "production/worklist_rules.h"
#include "production/worklist_sql.h"
#include "touch/dialogs.h"
#include "touch/keypads.h"
#include "touch/neighbours.h"

using namespace forms;
using namespace production;

namespace {

const QString kName = QStringLiteral("frm_S_dayReport");
const QString kCaption = QStringLiteral("작업지시목록");
const QString kFace = QStringLiteral("맑은 고딕");
constexpr ColorValue kBannerBlue = 16546119;   // 0xFC7947
constexpr ColorValue kBannerText = 8454143;    // 0x80FFFF pale yellow
constexpr ColorValue kNavy = 8388608;          // 0x800000
constexpr ColorValue kTouchField = 12648447;   // 0xC0FFFF light yellow
constexpr ColorValue kLotBand = 32768;         // 0x008000 green
// These are seven button lefts, 2640 apart. Buttons i and i + 7 share a left, so the bar lays out
// in rows of seven.
constexpr int kBarLefts[7] = {360, 3000, 5640, 8280, 10920, 13560, 16200};

// A caption box: yellow bold text on navy.
Label *placeCaption(QWidget *parent, int n, const QString &text, int left, int top, int width, int height)
{
    // Each caption is named Label followed by its number n, which the caller assigns.
    auto *l = place<Label>(parent, QStringLiteral("Label%1").arg(n), left, top, width, height);
    l->setCaption(text);
    l->setAlignment(Qt::AlignCenter);
    l->setBackColor(kNavy);
    l->setForeColor(color::Yellow);
    l->setBorder(true);
    setDesignFont(l, kFace, 18, true);
    return l;
}

// A value box: centred black bold text on the window colour, or on light yellow where a touch
// opens a dialog.
Label *placeValue(QWidget *parent, const char *name, int left, int top, int width, int height, double points,
                  bool touch = false)
{
    // Only the boxes wired to a touch in wire are given the touch colour.
    auto *l = place<Label>(parent, QString::fromLatin1(name), left, top, width, height);
    l->setAlignment(Qt::AlignCenter);
    l->setBackColor(touch ? kTouchField : color::SysWindowBackground);
    l->setForeColor(color::Black);
    l->setBorder(true);
    setDesignFont(l, kFace, points, true);
    return l;
}

QString fieldText(const char *name)
{
    // This reads the current row of the shared recordset, so the caller must have it open on a
    // row.
    return gGlbl_Rs.Fields(name).toString();
}

// A null or blank field gives nullopt rather than 0, so callers can tell a missing value from a
// zero.
std::optional<double> fieldNumber(const char *name)
{
    const db::Field f = gGlbl_Rs.Fields(name);
    if (f.isNull() || f.toString().trimmed().isEmpty())
        return std::nullopt;
    return f.toDouble();
}

// A quantity read from the record as the label shows it: a whole number.
QString countText(const char *name)
{
    // The cast drops any fraction, so 12.7 reads as "12".
    return QString::number(qint64(gGlbl_Rs.Fields(name).toDouble()));
}

} // namespace

// ---- layout ----------------------------------------------------------------------------------

DayReportView::DayReportView(QDialog *w)
{
    w->setWindowFlag(Qt::Tool, true);   // not listed in the task bar

    // The five bands are stacked: each band's top is the previous band's top plus its height. For
    // example, 765 = 2 + 763 and 1965 = 765 + 1200.
    Frame1 = placeBand(w, "Frame1", 2, 2, 763, color::SysHighlight);
    Frame2 = placeBand(w, "Frame2", 2, 765, 1200, color::SysButtonFace);
    Frame = placeBand(w, "Frame", 2, 1965, 10530, color::SysButtonFace);
    Frame3 = placeBand(w, "Frame3", 2, 12495, 1140, color::SysButtonFace);
    Frame4 = placeBand(w, "Frame4", 2, 13635, 1603, color::SysInfoBackground);

    // top bar
    placeTopBar(Frame1, false);
    lblDate->setCaption(QStringLiteral("2013-05-10"));
    lblTime->setCaption(QStringLiteral("13:05:21"));

    // header
    Shape0 = place<Shape>(Frame2, QStringLiteral("Shape(0)"), 120, 120, 18836, 975);
    Shape0->setFillStyle(Shape::Solid);
    Shape0->setFillColor(kBannerBlue);
    Shape0->setBorderColor(kBannerBlue);
    lblWC_name = place<Label>(Frame2, QStringLiteral("lblWC_name"), 240, 180, 18596, 855);
    lblWC_name->setAlignment(Qt::AlignCenter);
    lblWC_name->setTransparent(true);
    lblWC_name->setForeColor(kBannerText);
    setDesignFont(lblWC_name, kFace, 26.25, true);

    int x = 120;
    // The order of the calls below sets each label's place: x grows by 660 per label, leaving 60
    // between the 600-wide labels.
    auto hidden = [&](const char *name) {
        Label *l = placeHidden(Frame2, name, x, 120, 600, 300);
        x += 660;
        return l;
    };
    lblOp_seq_sub = hidden("lblOp_seq_sub");
    lblseq = hidden("lblseq");
    lblMold_No = hidden("lblMold_No");
    lblProcess_code = hidden("lblProcess_code");
    lblWC_code = hidden("lblWC_code");
    lblEquipment_code = hidden("lblEquipment_code");
    lblemployee_no = hidden("lblemployee_no");
    lblProduct_code = hidden("lblProduct_code");
    lblProduct_type_code = hidden("lblProduct_type_code");
    lblProduct_Gubun = hidden("lblProduct_Gubun");
    lblOk_Cnt2 = hidden("lblOk_Cnt2");
    lblBad_Cnt2 = hidden("lblBad_Cnt2");
    lbl_okcnt2 = hidden("lbl_okcnt2");
    lbl_badcnt2 = hidden("lbl_badcnt2");
    lblLotno = hidden("lblLotno");
    lblCar_code = hidden("lblCar_code");

    // record panel
    int n = 1;
    // Captions are numbered Label1 upward in call order and collected in captions. The progress
    // caption further down continues the same counter.
    auto caption = [&](const QString &text, int left, int top, int width, int height = 900) {
        captions.append(placeCaption(Frame, n++, text, left, top, width, height));
    };
    caption(QStringLiteral("지시 일자"), 120, 120, 2700);
    caption(QStringLiteral("주간 / 야간"), 2880, 120, 2700);
    caption(QStringLiteral("작업자"), 5640, 120, 3105);
    caption(QStringLiteral("작업 인원"), 8805, 120, 2500);
    caption(QStringLiteral("시작일자"), 11340, 120, 2500);
    caption(QStringLiteral("시작시간"), 13890, 120, 2500);
    caption(QStringLiteral("종료시간"), 16440, 120, 2600);
    lblJakupdate = placeValue(Frame, "lblJakupdate", 120, 1080, 2700, 900, 14.25);
    lbl_juya = placeValue(Frame, "lbl_juya", 2880, 1080, 2700, 900, 14.25);
    // The touch flag gives a light yellow back colour to the employee, crew and start and end time
    // boxes. These, with the good and defect counts, are exactly the labels wired to touches in
    // wire.
    lblEmployee_name = placeValue(Frame, "lblEmployee_name", 5640, 1080, 3105, 900, 14.25, true);
    lblJakupsu = placeValue(Frame, "lblJakupsu", 8805, 1080, 2500, 900, 14.25, true);
    lblStDate = placeValue(Frame, "lblStDate", 11340, 1080, 2500, 915, 15.75);
    lblStTime = placeValue(Frame, "lblStTime", 13890, 1080, 2500, 915, 15.75, true);
    lblEdTime = placeValue(Frame, "lblEdTime", 16440, 1080, 2600, 915, 15.75, true);

    caption(QStringLiteral("작업번호"), 120, 2040, 2940);
    caption(QStringLiteral("지시 수량"), 8835, 2040, 1905);
    caption(QStringLiteral("경과시간"), 13920, 2040, 2060);
    lbl_jakupjisi_num = placeValue(Frame, "lbl_jakupjisi_num", 3120, 2040, 5655, 900, 14.25);
    lblJisi_Cnt = placeValue(Frame, "lblJisi_Cnt", 10800, 2040, 3060, 900, 14.25);
    lblMin = placeValue(Frame, "lblMin", 16040, 2040, 3015, 900, 15.75);

    caption(QStringLiteral("품번"), 120, 3000, 1500);
    caption(QStringLiteral("품명"), 7200, 3000, 1500);
    caption(QStringLiteral("생산 수량"), 13965, 3000, 2490);
    caption(QStringLiteral("차종"), 120, 3960, 1500);
    caption(QStringLiteral("규격"), 7200, 3960, 1500);
    lblPumbun = placeValue(Frame, "lblPumbun", 1680, 3000, 5475, 900, 14.25);
    lblProduct_name = placeValue(Frame, "lblProduct_name", 8760, 3000, 5175, 900, 14.25);
    lblCar_name = placeValue(Frame, "lblCar_name", 1680, 3960, 5475, 900, 14.25);
    lblStandard = placeValue(Frame, "lblStandard", 8760, 3960, 5175, 900, 14.25);
    lblJakup_Cnt = placeValue(Frame, "lblJakup_Cnt", 13965, 3960, 2490, 900, 18);

    caption(QStringLiteral("점검기준"), 120, 4920, 2475);
    caption(QStringLiteral("점검타수"), 5310, 4920, 2430);
    caption(QStringLiteral("양품 수량"), 10455, 4920, 1860);
    caption(QStringLiteral("불량 수량"), 14790, 4920, 1830);
    lblMold_chk = placeValue(Frame, "lblMold_chk", 2655, 4920, 2595, 900, 18);
    lblMold_cnt = placeValue(Frame, "lblMold_cnt", 7800, 4920, 2595, 900, 18);
    // Both mould boxes start white, the colour mouldCheck returns to when the shots are not
    // overdue.
    lblMold_chk->setBackColor(color::White);
    lblMold_cnt->setBackColor(color::White);
    lblOk_Cnt = placeValue(Frame, "lblOk_Cnt", 12375, 4920, 2355, 900, 18, true);
    lblBad_Cnt = placeValue(Frame, "lblBad_Cnt", 16680, 4920, 2355, 900, 18, true);

    lblProgressCaption = placeCaption(Frame, n++, QStringLiteral("진행율"), 16500, 3000, 1200, 900);
    lblProgressCaption->setVisible(false);
    lblProgress = placeValue(Frame, "lblProgress", 17760, 3000, 1280, 900, 14.25);
    lblProgress->setVisible(false);
    CmdChange = placeButton(Frame, "CmdChange", QStringLiteral("작업전환"), 16500, 3960, 2540, 900, 14);
    CmdChange->setVisible(false);

    // the lot band
    picLot = place<forms::Frame>(Frame, QStringLiteral("picLot"), 120, 5880, 18720, 915);
    picLot->setAutoFillBackground(true);
    picLot->setBackColor(kLotBand);
    lblLotCaption = place<Label>(picLot, QStringLiteral("lblLotCaption"), 120, 120, 4000, 675);
    lblLotCaption->setCaption(QStringLiteral("투입 LOT 선택"));
    lblLotCaption->setTransparent(true);
    lblLotCaption->setForeColor(color::Yellow);
    setDesignFont(lblLotCaption, kFace, 18, true);
    optAuto0 = place<OptionButton>(picLot, QStringLiteral("optAuto(0)"), 4400, 180, 1800, 555);
    optAuto0->setCaption(QStringLiteral("자동투입"));
    // The automatic option starts chosen, though both options are hidden just below.
    optAuto0->setValue(true);
    optAuto1 = place<OptionButton>(picLot, QStringLiteral("optAuto(1)"), 6300, 180, 1800, 555);
    optAuto1->setCaption(QStringLiteral("수동투입"));
    optAuto0->setVisible(false);
    optAuto1->setVisible(false);
    cmdRowCopy = placeButton(picLot, "cmdRowCopy", QStringLiteral("LOT 추가"), 8400, 120, 2000, 675, 14);
    CmdCancel = placeButton(picLot, "CmdCancel", QStringLiteral("추가 취소"), 10500, 120, 2000, 675, 14);
    CmdCN = placeButton(picLot, "CmdCN", QStringLiteral("연결하기"), 13200, 120, 2000, 675, 14);
    CmdST = placeButton(picLot, "CmdST", QStringLiteral("연결끊기"), 15300, 120, 2000, 675, 14);
    Shape4 = place<Shape>(picLot, QStringLiteral("Shape4"), 17500, 180, 555, 555);
    Shape4->setFillStyle(Shape::Solid);
    Shape4->setFillColor(color::Red);
    // The lot buttons and the lamp start hidden. TULVAN_Chk and lblOk_Cnt_Click still set their
    // colour and enabled state.
    for (QWidget *c : std::initializer_list<QWidget *>{cmdRowCopy, CmdCancel, CmdCN, CmdST, Shape4})
        c->setVisible(false);

    ss = place<spread::fpSpread>(Frame, QStringLiteral("ss"), 120, 6840, 18720, 3675);

    // command bar
    btnProcess_test = placeButton(Frame3, "btnProcess_test", QStringLiteral("초중종검사 등록"), 4080, 180, 2895, 855, 16);
    btnCancel = placeButton(Frame3, "btnCancel", QStringLiteral("작업취소"), 7080, 180, 2895, 855, 16);
    btnBigadong = placeButton(Frame3, "btnBigadong", QStringLiteral("비가동 등록"), 10080, 180, 2895, 855, 16);
    btnEnd = placeButton(Frame3, "btnEnd", QStringLiteral("작업종료"), 16080, 180, 2900, 855, 16);
    btnMiddle = placeButton(Frame3, "btnMiddle", QStringLiteral("중간작업종료"), 13080, 180, 2895, 855, 16);
    bnt_compulsion = placeButton(Frame3, "bnt_compulsion", QStringLiteral("종     료"), 120, 180, 1900, 855, 16);
    btnBigadong_s = placeButton(Frame3, "btnBigadong_s", QStringLiteral("설비정지"), 2100, 180, 1900, 855, 16);
    // The stop and run buttons share one place and both start hidden.
    btnBigadong_e = placeButton(Frame3, "btnBigadong_e", QStringLiteral("설비가동"), 2100, 180, 1900, 855, 16);
    for (TouchButton *b : {btnMiddle, bnt_compulsion, btnBigadong_s, btnBigadong_e})
        b->setVisible(false);

    // equipment bar
    btnEquipment2 = new ButtonArray(w, QStringLiteral("btnEquipment2"));
    for (int i = 0; i < EquipmentBankSize; ++i) {
        // Buttons 0 to 6 form the row at top 120 and later ones the row at top 960. For example,
        // button 9 takes kBarLefts[2] = 5640 at top 960.
        TouchButton *b = btnEquipment2->place(Frame4, i, kBarLefts[i % 7], i < 7 ? 120 : 960, 2535, 615);
        b->setCaption(QStringLiteral("설비명2"));
        b->setBackColor(color::ButtonPlain);
        b->setForeColor(color::Black);
        setDesignFont(b, kFace, 14, true);
        b->setVisible(false);
    }

    Timer1 = new Timer(w, QStringLiteral("Timer1"), 1000, true);
    // This timer is created with no interval. Form_Load sets it to 5000, and lsQuery and the
    // touches switch it on and off.
    Timer2 = new Timer(w, QStringLiteral("Timer2"), 0, true);
    Timer3 = new Timer(w, QStringLiteral("Timer3"), 30000, false);
}

frm_S_dayReport::frm_S_dayReport()
    : Form(WindowDesign{kName, kCaption, QRect(0, 0, FullScreenWidth, FullScreenHeight), 14737632, WindowDesign::None,
                        true, true})
{
}

frm_S_dayReport::Dialogs &frm_S_dayReport::dialogs()
{
    // A single hook set is shared by every instance and filled outside this class. Its hooks may
    // be empty, so each caller tests a hook before calling it.
    static Dialogs d;
    return d;
}

void frm_S_dayReport::wire(DayReportView &v)
{
    // Buttons connect through clicked and labels through their Click signal. lblOk_Cnt also
    // connects its Change, which keeps the hidden progress in step.
    auto on = [this](QAbstractButton *b, void (frm_S_dayReport::*handler)()) {
        QObject::connect(b, &QAbstractButton::clicked, this, handler);
    };
    wireTopBar(v, this);
    on(v.btnProcess_test, &frm_S_dayReport::btnProcess_test_Click);
    on(v.btnCancel, &frm_S_dayReport::btnCancel_Click);
    on(v.btnBigadong, &frm_S_dayReport::btnBigadong_Click);
    on(v.btnEnd, &frm_S_dayReport::btnEnd_Click);
    on(v.btnMiddle, &frm_S_dayReport::btnMiddle_Click);
    on(v.bnt_compulsion, &frm_S_dayReport::bnt_compulsion_Click);
    on(v.btnBigadong_s, &frm_S_dayReport::btnBigadong_s_Click);
    on(v.btnBigadong_e, &frm_S_dayReport::btnBigadong_e_Click);
    on(v.cmdRowCopy, &frm_S_dayReport::cmdRowCopy_Click);
    on(v.CmdCancel, &frm_S_dayReport::CmdCancel_Click);
    on(v.CmdChange, &frm_S_dayReport::CmdChange_Click);
    on(v.CmdCN, &frm_S_dayReport::CmdCN_Click);
    on(v.CmdST, &frm_S_dayReport::CmdST_Click);
    auto touch = [this](Label *l, void (frm_S_dayReport::*handler)()) {
        QObject::connect(l, &Label::Click, this, handler);
    };
    touch(v.lblOk_Cnt, &frm_S_dayReport::lblOk_Cnt_Click);
    touch(v.lblBad_Cnt, &frm_S_dayReport::lblBad_Cnt_Click);
    touch(v.lblJakupsu, &frm_S_dayReport::lblJakupsu_Click);
    touch(v.lblEmployee_name, &frm_S_dayReport::lblEmployee_name_Click);
    touch(v.lblStTime, &frm_S_dayReport::lblStTime_Click);
    touch(v.lblEdTime, &frm_S_dayReport::lblEdTime_Click);
    QObject::connect(v.lblOk_Cnt, &Label::Change, this, &frm_S_dayReport::lblOk_Cnt_Change);
    QObject::connect(v.btnEquipment2, &ButtonArray::Click, this, &frm_S_dayReport::btnEquipment2_Click);
    QObject::connect(v.ss, &spread::fpSpread::Click, this, &frm_S_dayReport::ss_Click);
    QObject::connect(v.Timer1, &QTimer::timeout, this, &frm_S_dayReport::Timer1_Timer);
    QObject::connect(v.Timer2, &QTimer::timeout, this, &frm_S_dayReport::Timer2_Timer);
    QObject::connect(v.Timer3, &QTimer::timeout, this, &frm_S_dayReport::Timer3_Timer);
}

void frm_S_dayReport::Form_Load()
{
    setLeft(0);
    setTop(0);
    // The grid wrapper must be bound to ss before lsSpreadInit sets up its columns.
    spr.Spr(view().ss);
    lsSpreadInit();
    lsEquipmentButtons();
    view().btnDayReport->setBackColor(color::ButtonChosen);
    // This gives the order-totals poll its five-second interval.
    view().Timer2->setInterval(5000);
    // The grid counts as current until a fill in lsBottomQuery fails.
    m_gridCurrent = true;
    m_pollFailureShown = false;
}

void frm_S_dayReport::lsSpreadInit()
{
    using enum clsSpread::HAlign;
    constexpr int N = spread::CellTypeNumber;
    // Only the input-quantity column is unlocked, and LOT NO is marked as a popup column.
    static const clsSpread::Column columns[] = {
        {.id = "제품코드", .width = 6, .hidden = true},
        {.id = "차종명", .width = 12},
        {.id = "구분", .width = 8},
        {.id = "품번", .width = 32},
        {.id = "Rev.No", .width = 8, .hidden = true},
        {.id = "제품명", .header = "품명", .width = 35},
        // usage, 투입수량 and 단위 a little wider than their texts need at 12 points, so that
        // their bold headers are not cut on the terminal's display.
        {.id = "usage", .width = 10},
        {.id = "LOT NO", .width = 25, .popup = true},
        {.id = "LOT재고", .header = "LOT\n재고", .width = 12, .cellType = N, .halign = AlignRight, .maxLength = 9,
         .showSep = true},
        {.id = "투입수량", .width = 14, .cellType = N, .halign = AlignRight, .locked = false, .maxLength = 9,
         .showSep = true},
        {.id = "단위", .width = 7, .halign = AlignCentre},
    };
    // The column count is taken from the table, so a column added there also reaches SetInit.
    constexpr int kCols = int(std::size(columns));
    spr.SetInit(0, kCols, 35, 0, 12, true, true, false, QStringLiteral("1"), true);
    spr.SetColumns(columns);
}

// ---- the equipment bar -----------------------------------------------------------------------

void frm_S_dayReport::lsEquipmentButtons()
{
    ButtonArray &bar = *view().btnEquipment2;
    // The bar lists the equipment found for this PC's IP address and today's date.
    gGlbl_Sql = sql::runningEquipment(ModIP::gfGetIPAddress(), platform::Clock::today());
    int filled = 0;
    int rows = 0;
    if (ModDB::gfExists(gGlbl_Sql, gGlbl_Conn, false, kCaption) && gGlbl_Rs.State() == db::adStateOpen) {
        rows = int(gGlbl_Rs.RecordCount());
        // planBank decides how many of the found rows get a button.
        filled = planBank(rows, bar.count()).shown;
        // The recordset moves one row for each button filled, so button i shows row i.
        for (int i = 0; i < filled; ++i, gGlbl_Rs.MoveNext()) {
            TouchButton *b = bar(i);
            b->setCaption(gGlbl_Rs.Fields("equipment_name").toString());
            b->setTag(gGlbl_Rs.Fields("equipment_code").toString());
            b->setVisible(true);
        }
    }
    ModDB::closeSharedRs();
    // Buttons past the filled ones are hidden and their tags cleared. btnEquipment2_Click ignores
    // hidden buttons, and markEquipment receives the empty tags.
    for (int i = filled; i < bar.count(); ++i) {
        bar(i)->setVisible(false);
        bar(i)->setTag(QString());
    }
    // A fifteenth running equipment is left off the bar; the log says so once.
    const BankFill plan = planBank(rows, bar.count());
    if (plan.leftOff > 0 && !m_equipmentOverflowLogged)
        ModFN::gsLogEntry(ModFN::ErrInfo(),
                          QStringLiteral("btnEquipment2: %1 of %2 running equipment left off").arg(plan.leftOff).arg(rows),
                          kCaption);
    // The flag stays set while the overflow lasts and clears once the bar has room again. A later
    // overflow is then logged once more.
    m_equipmentOverflowLogged = plan.leftOff > 0;
}

void frm_S_dayReport::lsEquipmentByProcess(int &Index)
{
    // Nothing calls this: the bar lists the running equipment of this PC.
    Q_UNUSED(Index);
}

void frm_S_dayReport::btnEquipment2_Click(int Index)
{
    DayReportView &v = view();
    TouchButton *touched = (*v.btnEquipment2)(Index);
    // An index with no button, or a hidden button, does nothing.
    if (!touched || !touched->Visible())
        return;
    for (TouchButton *b : v.btnEquipment2->items())
        b->setBackColor(color::ButtonPlain);
    touched->setBackColor(color::ButtonChosen);
    const QString code = touched->Tag();
    // Another equipment's button shows that equipment's newest running record; the key of the
    // record shown so far would find nothing there.
    if (code != lvEquipment_code || v.lblOp_seq_sub->Caption().isEmpty()) {
        // The query takes, for the touched equipment, the production record with the highest idx
        // whose order has end_yn '2'. gfSqlQuote escapes the code before it goes into the SQL.
        gGlbl_Sql = sql::lines({QStringLiteral("select top 1 P_SAN.op_seq_sub"),
                                QStringLiteral("from P_SANGSAN_MASTER P_SAN"),
                                QStringLiteral("join B_JAKUPJISI_MASTER B_JAK on B_JAK.seq = P_SAN.seq"),
                                QStringLiteral("where P_SAN.equipment_code = '") + ModFN::gfSqlQuote(code) + QLatin1Char('\''),
                                QStringLiteral("and B_JAK.end_yn = '2'"), QStringLiteral("order by P_SAN.idx desc")});
        v.lblOp_seq_sub->setCaption(ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn, kCaption).toString());
        // The mould is cleared for the new equipment, so lsQuery skips mouldCheck until a mould
        // number is set again.
        v.lblMold_No->setCaption(QString());
    }
    // lvEquipment_code is set before lsQuery, which reads it for the bar, the record and the
    // header.
    lvEquipment_code = code;
    lsQuery();
}

// ---- loading a record ------------------------------------------------------------------------

void frm_S_dayReport::clearRecord()
{
    DayReportView &v = view();
    // lblEquipment_code, lblemployee_no, lblProcess_code, lblMold_No and the mould boxes are not
    // in these lists and keep their captions.
    for (Label *l : {v.lblJakupdate, v.lbl_juya, v.lblEmployee_name, v.lblJakupsu, v.lbl_jakupjisi_num, v.lblOp_seq_sub,
                     v.lblWC_code, v.lblProduct_code, v.lblPumbun, v.lblProduct_name, v.lblCar_name, v.lblStandard})
        l->setCaption(QString());
    // Every count label is reset to "0" rather than left empty.
    for (Label *l : {v.lblJisi_Cnt, v.lblJakup_Cnt, v.lblBad_Cnt, v.lblOk_Cnt, v.lblBad_Cnt2, v.lblOk_Cnt2, v.lbl_okcnt2,
                     v.lbl_badcnt2})
        l->setCaption(QStringLiteral("0"));
    for (Label *l : {v.lblProgress, v.lblStDate, v.lblStTime, v.lblMin, v.lblCar_code, v.lblLotno, v.lblProduct_Gubun,
                     v.lblEdTime, v.lblProduct_type_code, v.lblseq})
        l->setCaption(QString());
}

void frm_S_dayReport::lsQuery()
{
    DayReportView &v = view();

    // 1, 2: the bar, coloured for the equipment.
    lsEquipmentButtons();
    ModDB::closeSharedRs();
    // The bar's current tags, captions and visibility are copied for markEquipment. Its chosen
    // flags colour the buttons, and its caption is used for the header in step 12.
    QStringList tags, captions;
    QList<bool> visible;
    for (TouchButton *b : v.btnEquipment2->items()) {
        tags.append(b->Tag());
        captions.append(b->Caption());
        visible.append(b->Visible());
    }
    const BarMarking marking = markEquipment(tags, visible, captions, lvEquipment_code);
    for (int i = 0; i < v.btnEquipment2->count(); ++i)
        (*v.btnEquipment2)(i)->setBackColor(marking.chosen[i] ? color::ButtonChosen : color::ButtonPlain);

    // 3 to 6: the record.
    gGlbl_Sql = sql::runningRecord(lvEquipment_code, v.lblOp_seq_sub->Caption(),
                                   platform::Clock::today().toString(QStringLiteral("yyyy-MM-dd")));
    if (ModDB::gfExists(gGlbl_Sql, gGlbl_Conn, false, kCaption) && gGlbl_Rs.State() == db::adStateOpen
        && !gGlbl_Rs.Eof()) {
        v.lbl_jakupjisi_num->setCaption(fieldText("작업지시번호"));
        // Both the order number box and lblseq take the order number, which replaces any seq set
        // by the hand-over.
        v.lblseq->setCaption(fieldText("작업지시번호"));
        v.lblJakupdate->setCaption(fieldText("지시일자"));
        // The record key is replaced with the key of the row found.
        v.lblOp_seq_sub->setCaption(fieldText("생산실적번호"));
        v.lbl_juya->setCaption(fieldText("주야구분"));
        v.lblWC_code->setCaption(fieldText("공정코드"));
        v.lblWC_name->setCaption(fieldText("공정명"));
        v.lblEquipment_code->setCaption(fieldText("설비코드"));
        v.lblProduct_code->setCaption(fieldText("제품코드"));
        v.lblCar_name->setCaption(fieldText("차종명"));
        v.lblPumbun->setCaption(fieldText("품번"));
        v.lblProduct_name->setCaption(fieldText("품명"));
        v.lblStandard->setCaption(fieldText("규격"));
        // The remaining quantity is worked out by remainingQty from the ordered, good and defect
        // quantities. Each of the three may be missing.
        v.lblJisi_Cnt->setCaption(QString::number(
            remainingQty(fieldNumber("지시수량"), fieldNumber("지시양품"), fieldNumber("지시불량"))));
        v.lblOk_Cnt->setCaption(countText("양품수량"));
        v.lblOk_Cnt2->setCaption(countText("양품수량"));
        v.lblBad_Cnt->setCaption(countText("불량수량"));
        v.lblBad_Cnt2->setCaption(countText("불량수량"));
        // A null or blank crew size shows as empty rather than "0".
        v.lblJakupsu->setCaption(fieldNumber("작업인원") ? countText("작업인원") : QString());
        v.lblEmployee_name->setCaption(fieldText("작업자"));
        v.lblemployee_no->setCaption(fieldText("작업자사번"));
        v.lblStDate->setCaption(fieldText("시작일자"));
        v.lblStTime->setCaption(fieldText("시작시간"));
        v.lblEdTime->setCaption(fieldText("종료시간"));
        v.lblProduct_Gubun->setCaption(fieldText("제품구분"));
        v.lblProduct_type_code->setCaption(fieldText("제품유형코드"));
        v.lblMin->setCaption(QString());
        // The progress follows the good count as the load fills it, also when the count reads
        // as it did before.
        lblOk_Cnt_Change();
        v.lblLotno->setCaption(QString());
        v.lblCar_code->setCaption(QString());
        // The work count is good plus defects: for example, 120 good and 5 defects shows 125.
        v.lblJakup_Cnt->setCaption(
            QString::number(countOf(v.lblOk_Cnt->Caption()) + countOf(v.lblBad_Cnt->Caption())));
        // All fields have been read at this point, so the recordset can be closed before
        // Timer2_Timer reopens gGlbl_Rs for the totals poll.
        ModDB::closeSharedRs();
        // Polling once at once fills the hidden totals without waiting five seconds.
        Timer2_Timer();
        v.Timer2->setEnabled(true);
    } else {
        clearRecord();
        ModDB::closeSharedRs();
        // With no record, polling stops. Timer1 then works out the work count from good plus
        // defects instead of deriving the good count.
        v.Timer2->setEnabled(false);
    }

    // 7 to 10: the mould.
    if (!v.lblMold_No->Caption().isEmpty())
        mouldCheck();

    // 11: the component grid and its lots.
    lsBottomQuery();
    lsTuip_Sum();

    // 12: the header.
    gGlbl_Sql = sql::processOfEquipment(lvEquipment_code);
    const QString process = ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn, QString()).toString();
    // The header shown is the equipment's process name followed by the bar caption in brackets. It
    // replaces the process name set from the record above.
    v.lblWC_name->setCaption(process + QStringLiteral(" (") + marking.caption + QLatin1Char(')'));
}

void frm_S_dayReport::mouldCheck()
{
    DayReportView &v = view();
    const QString mold = v.lblMold_No->Caption();
    const QString product = v.lblProduct_code->Caption();
    QString repairDate;
    gGlbl_Sql = sql::mouldCheck(mold, product);
    if (ModDB::gfExists(gGlbl_Sql, gGlbl_Conn, false, kCaption) && gGlbl_Rs.State() == db::adStateOpen
        && !gGlbl_Rs.Eof()) {
        v.lblMold_chk->setCaption(countText("점검타수"));
        // The repair date is only read when a check row is found; otherwise it stays empty.
        repairDate = fieldText("수리날짜");
    } else {
        v.lblMold_chk->setCaption(QStringLiteral("0"));
    }
    ModDB::closeSharedRs();
    if (!repairDate.isEmpty()) {
        // Only the first ten characters are kept if they parse as a date, which drops any time
        // part. A value that does not parse goes on unchanged.
        const QDate d = QDate::fromString(repairDate.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            repairDate = d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    // The accumulated shots are counted using the repair date found, or an empty one when no check
    // row exists.
    gGlbl_Sql = sql::mouldShots(mold, product, repairDate);
    if (ModDB::gfExists(gGlbl_Sql, gGlbl_Conn, false, kCaption) && gGlbl_Rs.State() == db::adStateOpen
        && !gGlbl_Rs.Eof())
        v.lblMold_cnt->setCaption(countText("누적타수"));
    else
        v.lblMold_cnt->setCaption(QStringLiteral("0"));
    ModDB::closeSharedRs();
    // mouldOverdue compares the check figure with the shots as captions, and a red box flags it.
    v.lblMold_cnt->setBackColor(mouldOverdue(v.lblMold_chk->Caption(), v.lblMold_cnt->Caption()) ? color::Red
                                                                                                   : color::White);
}

void frm_S_dayReport::lsBottomQuery()
{
    DayReportView &v = view();
    gGlbl_Sql = sql::componentGrid(v.lblProduct_code->Caption(), v.lblOp_seq_sub->Caption());
    // The row count is also stored in the shared gGlbl_RowCount.
    const int rows = spr.SetbindRS(gGlbl_Sql, kName);
    gGlbl_RowCount = rows;
    // A failed fill would leave the previous rows for the lot assignment to run over again: the
    // grid is emptied instead, and the end refuses until a rebuild succeeds.
    m_gridCurrent = !spr.BindFailed();
    if (!m_gridCurrent)
        v.ss->setMaxRows(0);
}

void frm_S_dayReport::lsDeleteTempDB()
{
    gGlbl_Sql = sql::deleteTempLots(view().lblOp_seq_sub->Caption());
    // A failed delete shows a message and nothing else.
    if (!ModDB::gfExecTrans(gGlbl_Sql, gGlbl_Conn, kCaption))
        touch::showMessage001(QStringLiteral("저장 실패"));
}

void frm_S_dayReport::TULVAN_Chk()
{
    DayReportView &v = view();
    // The lamp and the connect and disconnect buttons follow the poll timer. Connect is enabled
    // only while polling is off, and disconnect only while it is on.
    const bool on = v.Timer2->Enabled();
    v.Shape4->setFillColor(on ? color::Blue : color::Red);
    v.CmdCN->setEnabled(!on);
    v.CmdST->setEnabled(on);
}

bool frm_S_dayReport::recordShown()
{
    // An empty record key means no record is shown, and every touch handler returns at once in
    // that case.
    return !view().lblOp_seq_sub->Caption().isEmpty();
}

// ---- lot assignment and posting: frm_S_dayReport_save.cpp; the unused check stays here ---------

bool frm_S_dayReport::lsTuipCheck()
{
    return false;
}

// ---- commands ------------------------------------------------------------------------------
// Cancel, forced end, downtime by the clock, inspection hand-over, component-row copy and cancel,
// work change and the poll switch are in dayreport_commands.cpp.

void frm_S_dayReport::btnBigadong_Click()
{
    // The downtime dialog opens only when a record is shown and the hook has been set.
    if (recordShown() && dialogs().bigadong)
        dialogs().bigadong();
}

// ---- top bar -----------------------------------------------------------------------------

void frm_S_dayReport::btnDayReport_Click() {}

// ---- touches -------------------------------------------------------------------------------

QString frm_S_dayReport::numericKeypad()
{
    // The keypad is one shared screen shown modally. An empty KEYPAD_no is what callers treat as
    // cancelled.
    touch::frmKey2 &key = screen<touch::frmKey2>();
    key.showModal();
    return key.KEYPAD_no;
}

void frm_S_dayReport::lblOk_Cnt_Click()
{
    if (!recordShown())
        return;
    const QString typed = numericKeypad();
    // The form may have closed while the keypad was open, so nothing more is done then.
    if (!Loaded())
        return;
    DayReportView &v = view();
    Timer2_Timer();
    // Polling restarts even when the keypad was cancelled.
    v.Timer2->setEnabled(true);
    if (typed.isEmpty())
        return;
    // Only a whole number from 0 to MaxCount is accepted. Anything else gets a message and changes
    // nothing.
    const std::optional<qint64> good = parseCount(typed, 0, MaxCount);
    if (!good) {
        touch::showMessage001(QStringLiteral("양품 수량은 0에서 %1 사이의 숫자로 입력하십시오.").arg(MaxCount));
        return;
    }
    v.lblOk_Cnt->setCaption(QString::number(*good));
    v.lblJakup_Cnt->setCaption(QString::number(*good + countOf(v.lblBad_Cnt->Caption())));
    lsBottomQuery();
    lsTuip_Sum();
    // Once the good count is typed, polling stops. Timer1 then keeps the work count as good plus
    // defects rather than overwriting the typed count, and the lamp and buttons show the
    // disconnected state.
    v.Timer2->setEnabled(false);
    v.Shape4->setFillColor(color::Red);
    v.CmdCN->setEnabled(true);
    v.CmdST->setEnabled(false);
}

void frm_S_dayReport::lblOk_Cnt_Change()
{
    DayReportView &v = view();
    // Progress is worked out by progressText from the good count and the ordered quantity.
    v.lblProgress->setCaption(progressText(v.lblOk_Cnt->Caption(), v.lblJisi_Cnt->Caption()));
}

void frm_S_dayReport::lblBad_Cnt_Click()
{
    if (!recordShown())
        return;
    // The defect dialog hands its total back into lblBad_Cnt before this handler goes on.
    if (dialogs().badQty)
        dialogs().badQty();
    if (!Loaded())
        return;
    DayReportView &v = view();
    Timer2_Timer();
    v.Timer2->setEnabled(true);
    // The work count is recomputed from the possibly new defect count.
    v.lblJakup_Cnt->setCaption(QString::number(countOf(v.lblOk_Cnt->Caption()) + countOf(v.lblBad_Cnt->Caption())));
    lsBottomQuery();
    lsTuip_Sum();
}

void frm_S_dayReport::lblJakupsu_Click()
{
    if (!recordShown())
        return;
    const QString typed = numericKeypad();
    if (typed.isEmpty() || !Loaded())
        return;
    // Only a whole number from 0 to MaxCrew is accepted.
    const std::optional<qint64> crew = parseCount(typed, 0, MaxCrew);
    if (!crew) {
        touch::showMessage001(QStringLiteral("작업 인원은 0에서 %1 사이의 숫자로 입력하십시오.").arg(MaxCrew));
        return;
    }
    DayReportView &v = view();
    // The caption is set before the update runs, so a failed update leaves the typed number shown
    // with the failure message.
    v.lblJakupsu->setCaption(QString::number(*crew));
    gGlbl_Sql = sql::updateCrew(*crew, v.lblOp_seq_sub->Caption());
    if (!ModDB::gfExecTrans(gGlbl_Sql, gGlbl_Conn, kCaption))
        touch::showMessage001(QStringLiteral("저장 실패"));
}

void frm_S_dayReport::lblEmployee_name_Click()
{
    if (recordShown())
        screen<frm_S_employee>().showModal();
}

void frm_S_dayReport::lblStTime_Click()
{
    if (recordShown())
        screen<frm_S_starttime>().showModal();
}

void frm_S_dayReport::lblEdTime_Click()
{
    if (recordShown())
        screen<frm_S_endtime>().showModal();
}

void frm_S_dayReport::ss_Click(int Col, int Row)
{
    DayReportView &v = view();
    // Header clicks and rows past the grid's end are ignored.
    if (Col <= 0 || Row <= 0 || Row > v.ss->MaxRows())
        return;
    if (spr.GetColID(Col) != QStringLiteral("투입수량"))
        return;
    // While both counts are zero, the input quantity cannot be typed.
    if (countOf(v.lblOk_Cnt->Caption()) == 0 && countOf(v.lblBad_Cnt->Caption()) == 0)
        return;
    const QString typed = numericKeypad();
    if (typed.isEmpty() || !Loaded())
        return;
    const std::optional<qint64> qty = parseCount(typed, 0, MaxCount);
    if (!qty) {
        touch::showMessage001(QStringLiteral("투입수량은 0에서 %1 사이의 숫자로 입력하십시오.").arg(MaxCount));
        return;
    }
    // The active row is used when there is one, and otherwise the clicked row.
    spr.setValueWithColID(QStringLiteral("투입수량"), v.ss->ActiveRow() > 0 ? v.ss->ActiveRow() : Row,
                          QString::number(*qty));
}

// ---- timers --------------------------------------------------------------------------------

void frm_S_dayReport::Timer1_Timer()
{
    // Nothing is done while a poll is running or once the form has closed.
    if (m_inTick || !Loaded())
        return;
    DayReportView &v = view();
    const QDateTime now = platform::Clock::now();
    v.showClock(now);
    // The check is on the clock label lblTime, not the start time. With no start date, the elapsed
    // time and counts are left as they are.
    if (v.lblStDate->Caption().isEmpty() || v.lblTime->Caption().isEmpty())
        return;
    // When elapsedMinutes gives no value, lblMin keeps its last caption.
    if (const std::optional<qint64> m = elapsedMinutes(v.lblStDate->Caption(), v.lblStTime->Caption(),
                                                       v.lblEdTime->Caption(), v.lbl_juya->Caption(), now))
        v.lblMin->setCaption(QString::number(*m) + QStringLiteral("분"));
    // While polling, the good count is derived: a work count of 125 with 5 defects shows 120. With
    // polling off, the work count is good plus defects instead.
    if (v.Timer2->Enabled())
        v.lblOk_Cnt->setCaption(
            QString::number(countOf(v.lblJakup_Cnt->Caption()) - countOf(v.lblBad_Cnt->Caption())));
    else
        v.lblJakup_Cnt->setCaption(
            QString::number(countOf(v.lblOk_Cnt->Caption()) + countOf(v.lblBad_Cnt->Caption())));
}

void frm_S_dayReport::Timer2_Timer()
{
    // A tick that comes while another tick's message is open waits for the next one.
    if (m_inTick || !Loaded())
        return;
    DayReportView &v = view();
    // Polling needs an order number and does nothing without one.
    const QString seq = v.lbl_jakupjisi_num->Caption();
    if (seq.isEmpty())
        return;
    // The flag is set before the query, so a tick that comes while an error message is open is
    // skipped.
    m_inTick = true;
    QString ok = QStringLiteral("0");
    QString bad = QStringLiteral("0");
    gGlbl_Sql = sql::orderTotals(seq);
    // The first failure is shown and logged; the ones after it only logged, until a poll
    // succeeds again.
    try {
        ModDB::closeSharedRs();
        // The connection's default database is set again before each poll.
        gGlbl_Conn.setDefaultDatabase(gGlbl_DBName);
        gGlbl_Rs.Open(gGlbl_Sql, gGlbl_Conn);
        if (!gGlbl_Rs.Eof()) {
            ok = QString::number(qint64(gGlbl_Rs.Fields("qty").toDouble()));
            bad = QString::number(qint64(gGlbl_Rs.Fields("bad_qty").toDouble()));
        }
        // A successful poll resets the flag, so the next failure is shown again.
        m_pollFailureShown = false;
    } catch (const db::Error &e) {
        const ModFN::ErrInfo err(e);
        if (m_pollFailureShown) {
            ModFN::gsLogEntry(err, err.Description, kCaption);
        } else {
            m_pollFailureShown = true;
            ModFN::gsErrLog(err, err.Description, kCaption);
        }
    }
    // The shared recordset is closed whether the poll succeeded or failed.
    ModDB::closeSharedRs();
    m_inTick = false;
    // The form may have closed while a message was open.
    if (!Loaded())
        return;
    // After a failed poll both hidden totals read "0".
    v.lbl_okcnt2->setCaption(ok);
    v.lbl_badcnt2->setCaption(bad);
}

void frm_S_dayReport::Timer3_Timer()
{
    // The idle screen saver: never enabled on this screen.
}

// ---- hand-over -----------------------------------------------------------------------------

namespace production {

void handOverToDayReport(const HandOver &h)
{
    frm_S_dayReport &day = screen<frm_S_dayReport>();
    // The screen is shown first, and then the hand-over values are set. lsQuery reads them to pick
    // the equipment and the record.
    day.show();
    day.lvSerchSQL = sql::processFilter(h.processCode);
    day.lvEquipment_code = h.equipmentCode;
    DayReportView &v = day.view();
    v.lblseq->setCaption(h.seq);
    v.lblMold_No->setCaption(h.moldNo);
    // The handed-over record key is what runningRecord looks up in lsQuery.
    v.lblOp_seq_sub->setCaption(h.opSeqSub);
    v.lblProcess_code->setCaption(h.processCode);
    day.lsQuery();
}

void registerDayReport()
{
    // The hook lets code that does not include this screen set lvStartPop. The lambda finds the
    // screen only when it is called.
    touch::neighbours().setDayReportStartPop = [](bool v) { screen<frm_S_dayReport>().lvStartPop = v; };
}

} // namespace production
