/*
 * Builds and drives the frame shared by the defect, downtime and production histories. A table of
 * FrameDesign entries holds what differs between them: it is looked up by Screen kind when the
 * window is made, and by window name when its controls are placed. Both lookups fall back to the
 * first entry. Form_Load binds the grid, runs the screen's load steps and starts the clock. A
 * process button stores a one-process SQL filter in lvProcessFilter and requeries, while the find
 * button clears that filter. The openers show a screen, then run its find refresh, and
 * registerOpeners hands them to the production screens.
 */
#include "history/history_frame.h"

#include "history/frm_S_Report_Sangsan.h"
#include "history/frm_S_Report_badqty.h"
#include "history/frm_S_Report_bigadong.h"

#include "core/ModDB.h"
#include "core/ModIP.h"
#include "core/globals.h"
#include "platform/forms/design.h"
#include "platform/system/clock.h"
#include "production/neighbours.h"

using namespace forms;
using production::FullScreenBandWidth;
using production::placeBand;
using production::placeButton;

namespace {

const QString kCaption = QStringLiteral("작업지시목록");
constexpr ColorValue kBannerBlue = 0xFC7947;
constexpr ColorValue kBannerText = 0x80FFFF;
// One left edge per process button: 2640 apart with buttons 2535 wide, which leaves a gap of 105
// between them.
constexpr int kProcessLefts[HistoryFrame::ProcessButtons] = {360, 3000, 5640, 8280, 10920, 13560, 16200};

// What differs between the three screens' frames.
struct FrameDesign
{
    history::Screen kind;
    const char *name;
    const char *findText;
    ColorValue back;
    QRect shape;      // Shape1 in the title band
    QRect title;      // lblWC_name in the title band
};

// Each name must match the window name the constructor sets, because HistoryView picks its design
// by that name.
const FrameDesign kDesigns[] = {
    {history::Screen::Defect, "frm_S_Report_badqty", "불량내역 전체조회", 0xFFFFFF, QRect(120, 120, 19100, 975),
     QRect(240, 240, 19100, 735)},
    {history::Screen::Downtime, "frm_S_Report_bigadong", "비가동내역 전체조회", 0xFFFFFF, QRect(120, 120, 19100, 975),
     QRect(120, 240, 19100, 735)},
    {history::Screen::Production, "frm_S_Report_Sangsan", "실적내역 전체조회", 0x80FFFF, QRect(120, 120, 18735, 975),
     QRect(480, 240, 18375, 735)},
};

const FrameDesign &designOf(history::Screen kind)
{
    for (const FrameDesign &d : kDesigns)
        if (d.kind == kind)
            return d;
    // An unknown kind falls back to the defect design.
    return kDesigns[0];
}

const FrameDesign &designOf(const QString &name)
{
    for (const FrameDesign &d : kDesigns)
        if (name == QLatin1String(d.name))
            return d;
    return kDesigns[0];
}

} // namespace

// ---- layout ----------------------------------------------------------------------------------

HistoryView::HistoryView(QDialog *w)
{
    // The window name was set from designOf(kind).name in the HistoryFrame constructor, so both
    // lookups find the same entry.
    const FrameDesign &d = designOf(w->objectName());
    w->setWindowFlag(Qt::Tool, true);   // not listed in the task bar

    Frame1 = placeBand(w, "Frame1", 2, 2, 763, color::SysHighlight);
    placeTopBar(Frame1, true);
    // Ticks every 1000 ms, and each tick redraws the clock through Timer1_Timer.
    Timer1 = new Timer(w, QStringLiteral("Timer1"), 1000, true);

    Frame2 = placeBand(w, "Frame2", 2, 765, 1200, color::SysHighlight);
    Shape1 = place<Shape>(Frame2, QStringLiteral("Shape1"), d.shape.x(), d.shape.y(), d.shape.width(),
                          d.shape.height());
    Shape1->setFillStyle(Shape::Solid);
    Shape1->setFillColor(kBannerBlue);
    Shape1->setBorderColor(kBannerBlue);
    lblWC_name = place<Label>(Frame2, QStringLiteral("lblWC_name"), d.title.x(), d.title.y(), d.title.width(),
                              d.title.height());
    lblWC_name->setAlignment(Qt::AlignCenter);
    lblWC_name->setBackColor(kBannerBlue);
    lblWC_name->setForeColor(kBannerText);
    setDesignFont(lblWC_name, QStringLiteral("맑은 고딕"), 26.25, true);

    // The grid starts at 1965, where the title band ends (765 + 1200). It is 11235 high, so it
    // reaches the command band at 13200.
    ss = place<spread::fpSpread>(w, QStringLiteral("ss"), 2, 1965, FullScreenBandWidth, 11235);

    Frame3 = placeBand(w, "Frame3", 2, 13200, 1140, color::SysHighlight);
    btnFind = placeButton(Frame3, "btnFind", QString::fromUtf8(d.findText), 360, 120, 4215, 855, 18);
    // Form_Load makes it visible after the grid is bound.
    btnFind->setVisible(false);   // made visible at load

    Frame4 = placeBand(w, "Frame4", 2, 14340, 898, color::SysInfoBackground);
    btnEquipment = new ButtonArray(w, QStringLiteral("btnEquipment"));
    for (int i = 0; i < HistoryFrame::ProcessButtons; ++i) {
        TouchButton *b = btnEquipment->place(Frame4, i, kProcessLefts[i], 120, 2535, 615);
        b->setBackColor(color::ButtonPlain);
        b->setForeColor(color::Black);
        setDesignFont(b, QStringLiteral("맑은 고딕"), 14, true);
        // lsProcessButtons shows only the buttons it fills with a process.
        b->setVisible(false);
    }

    // Controls of one screen only; on the other screens these members stay null.
    switch (d.kind) {
    case history::Screen::Defect:
        break;
    case history::Screen::Downtime:
        fpBtn1 = placeButton(w, "fpBtn1", QStringLiteral("비가동 저장"), 24000, 120, 2000, 615, 12);
        fpBtn1->setVisible(false);
        break;
    case history::Screen::Production:
        dtpSt_date = place<DTPicker>(Frame2, QStringLiteral("dtpSt_date"), 240, 240, 3135, 660);
        setDesignFont(dtpSt_date, QStringLiteral("Hobo BT"), 24, true);
        // The picker spans 240 to 3375 and the title label starts at 480, both in Frame2; the
        // label was placed first, so it would otherwise cover the picker.
        dtpSt_date->raise();   // over the left end of the title
        btn_gongjung = placeButton(Frame3, "btn_gongjung", QStringLiteral("공정이동표 출력"), 5040, 120, 4215, 855, 18);
        break;
    }
}

// Every screen shares one caption and the full-screen rectangle; only the window name and the back
// colour come from the design.
HistoryFrame::HistoryFrame(history::Screen kind)
    : Form(WindowDesign{QString::fromLatin1(designOf(kind).name), kCaption,
                        QRect(0, 0, FullScreenWidth, FullScreenHeight), designOf(kind).back, WindowDesign::None,
                        true, true}),
      m_kind(kind)
{
}

static TouchButton *ownButton(HistoryView &v, history::Screen kind)
{
    switch (kind) {
    case history::Screen::Defect:
        return v.btnBadList;
    case history::Screen::Downtime:
        return v.btnBigadongList;
    case history::Screen::Production:
        return v.btnJakupList;
    }
    // Reached only for a value outside the three enumerators.
    return v.btnBadList;
}

void HistoryFrame::wire(HistoryView &v)
{
    auto on = [this](QAbstractButton *b, void (HistoryFrame::*handler)()) {
        QObject::connect(b, &QAbstractButton::clicked, this, handler);
    };
    // The screen's own top-bar button has no handler.
    wireTopBar(v, this, ownButton(v, m_kind));
    on(v.btnFind, &HistoryFrame::btnFind_Click);
    QObject::connect(v.btnEquipment, &ButtonArray::Click, this, &HistoryFrame::btnEquipment_Click);
    QObject::connect(v.Timer1, &QTimer::timeout, this, &HistoryFrame::Timer1_Timer);
}

void HistoryFrame::Form_Load()
{
    setTop(0);
    setLeft(0);
    HistoryView &v = view();
    // The grid wrapper must be bound to the spread before loadSteps, because lsSpreadInit and
    // fillGrid work through m_ss.
    m_ss.Spr(v.ss);
    v.btnFind->setVisible(true);
    loadSteps();
    ownButton(v, m_kind)->setBackColor(color::ButtonChosen);
    // Shows the clock at once, instead of after the first one-second tick.
    Timer1_Timer();
}

void HistoryFrame::loadSteps()
{
    // The base order is layout, then process buttons, then grid; each screen's lsQuery refreshes
    // the buttons again.
    lsSpreadInit();
    lsProcessButtons();
    lsQuery();
}

QDate HistoryFrame::processDate()
{
    return platform::Clock::today();
}

void HistoryFrame::layColumns(std::span<const clsSpread::Column> columns, int operationMode)
{
    // The column count comes from the span, so adding an entry to a screen's table adds a grid
    // column.
    m_ss.SetInit(0, int(columns.size()), 35, operationMode, 13, true, true, false, QStringLiteral("1"), true);
    m_ss.SetColumns(columns);
}

void HistoryFrame::fillGrid(const QString &sql)
{
    // The row count is kept in the shared global gGlbl_RowCount.
    gGlbl_RowCount = m_ss.SetbindRS(sql, name());
}

// ---- processes -------------------------------------------------------------------------------

void HistoryFrame::lsClearFilter()
{
    lvProcessFilter.clear();
}

void HistoryFrame::lsProcessButtons()
{
    ButtonArray &bank = *view().btnEquipment;
    // The processes of work orders on equipment with this PC's address, for the screen's
    // processDate.
    gGlbl_Sql = history::processButtonsSql(ModIP::gfGetIPAddress(), processDate());
    int filled = 0;
    // gfExists leaves the rows in the shared gGlbl_Rs; they are read below and closed on both
    // paths.
    if (ModDB::gfExists(gGlbl_Sql, gGlbl_Conn, false, Caption())) {
        // More processes than buttons: the first seven by name; the rest stay reachable
        // through the find button only.
        for (; filled < ProcessButtons && !gGlbl_Rs.Eof(); ++filled, gGlbl_Rs.MoveNext()) {
            TouchButton *b = bank(filled);
            b->setCaption(gGlbl_Rs.Fields(QStringLiteral("PROCESS_NAME")).toString());
            b->setTag(gGlbl_Rs.Fields(QStringLiteral("PROCESS_CODE")).toString());
            b->setVisible(true);
        }
    }
    // Hides every unfilled button. Example: 3 processes leave buttons 3 to 6 hidden, which also
    // removes processes shown for an earlier date.
    for (int i = filled; i < ProcessButtons; ++i)
        bank(i)->setVisible(false);
    ModDB::closeSharedRs();
}

void HistoryFrame::btnEquipment_Click(int Index)
{
    HistoryView &v = view();
    TouchButton *touched = (*v.btnEquipment)(Index);
    // An index with no button changes nothing.
    if (!touched)
        return;
    for (TouchButton *b : v.btnEquipment->items())
        b->setBackColor(color::ButtonPlain);
    v.btnFind->setBackColor(color::ButtonPlain);
    touched->setBackColor(color::ButtonChosen);
    v.lblWC_name->setCaption(touched->Caption());
    // The tag holds the process code written by lsProcessButtons; the filter names it under this
    // screen's table alias.
    lvProcessFilter = history::processFilter(m_kind, touched->Tag());
    lsQuery();
    // Runs the screen's post-query step (lsSum on the production screen) after the grid is filled.
    afterQuery();
}

void HistoryFrame::btnFind_Click()
{
    HistoryView &v = view();
    // Clearing the filter before lsQuery makes the statement list every process.
    lsClearFilter();
    lsQuery();
    v.btnFind->setBackColor(color::ButtonChosen);
    for (TouchButton *b : v.btnEquipment->items())
        b->setBackColor(color::ButtonPlain);
    v.lblWC_name->setCaption(v.btnFind->Caption());
    afterQuery();
}

// ---- top bar and clock -----------------------------------------------------------------------

void HistoryFrame::btnBadList_Click()
{
    // Does nothing on the defect screen itself; the other two handlers follow the same rule.
    if (m_kind != history::Screen::Defect)
        history::openDefectHistory();
}

void HistoryFrame::btnBigadongList_Click()
{
    if (m_kind != history::Screen::Downtime)
        history::openDowntimeHistory();
}

void HistoryFrame::btnJakupList_Click()
{
    if (m_kind != history::Screen::Production)
        history::openProductionHistory();
}

void HistoryFrame::Timer1_Timer()
{
    view().showClock(platform::Clock::now());
}

// ---- openers ---------------------------------------------------------------------------------

namespace history {

namespace {
template <class T>
void open()
{
    // Shows the screen, then refreshes it with all processes; btnFind_Click clears any filter left
    // from an earlier visit.
    T &s = screen<T>();
    s.show();
    s.btnFind_Click();
}
} // namespace

void openDefectHistory()
{
    open<frm_S_Report_badqty>();
}

void openDowntimeHistory()
{
    open<frm_S_Report_bigadong>();
}

void openProductionHistory()
{
    open<frm_S_Report_Sangsan>();
}

void registerOpeners()
{
    production::Neighbours &n = production::neighbours();
    // The production screens call these pointers, so registration must happen before their top
    // bars or downtime stop are used.
    n.openDefectHistory = &openDefectHistory;
    n.openDowntimeHistory = &openDowntimeHistory;
    n.openProductionHistory = &openProductionHistory;
}

} // namespace history
