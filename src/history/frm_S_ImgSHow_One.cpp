/*
 * Status board screen whose controls are placed in twips by the view constructor. Form_Load fixes
 * the window size, attaches the clsSpread wrapper to the view's grid and sets up the columns from
 * kColumns, and only then can queries fill it. The search button runs lsQuery, which stores the
 * query in the shared gGlbl_Sql, fills the grid with it and records the row count in
 * gGlbl_RowCount. It then colours each row by its demanded date through salesboard::rowColor.
 * Timer2 updates the date and time labels.
 */
#include "history/frm_S_ImgSHow_One.h"

#include "history/sales_board.h"

#include "core/globals.h"

#include "platform/forms/design.h"
#include "platform/forms/msgbox.h"
#include "platform/spread/fpspread.h"
#include "platform/system/clock.h"

#include <QGroupBox>

namespace {

const QString kCaption = QStringLiteral("NORVA 현황판");

forms::WindowDesign boardDesign()
{
    forms::WindowDesign d;
    d.name = QStringLiteral("frm_S_ImgSHow_One");
    d.caption = kCaption;
    // The width and height here match what Form_Load sets again with setWidth and setHeight.
    d.twips = QRect(45, 0, 28500, 15600);
    d.backColor = 0xE0E0E0;
    d.border = forms::WindowDesign::FixedSingle;
    d.sizer = true;
    return d;
}

// Both clock labels share their top, size and font and differ only in `left`: 20400 plus the 3900
// width ends 120 twips before the time label at 24420.
forms::Label *clockLabel(QWidget *parent, const QString &name, int left)
{
    auto *l = forms::place<forms::Label>(parent, name, left, 60, 3900, 645);
    forms::setDesignFont(l, QStringLiteral("맑은 고딕"), 21.75, true);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(false);
    l->setBackColor(forms::color::SysInfoBackground);
    l->setForeColor(forms::color::Black);
    return l;
}

// The board's columns: every one vertically centred, all locked but the remark.
constexpr int D = spread::CellTypeDate, N = spread::CellTypeNumber;
using enum clsSpread::HAlign;

// Hidden columns still hold data: lsQuery reads the hidden "요청일자" by its id to pick each row's
// colour, so that id has to stay in this table.
const clsSpread::Column kColumns[] = {
    {.id = "완료유무", .header = "완료\r\n유무", .width = 11, .halign = AlignCentre, .hidden = true},
    {.id = "수주번호", .header = "수주\r\n번호", .width = 30, .halign = AlignCentre, .hidden = true},
    {.id = "No", .width = 15, .halign = AlignCentre, .hidden = true},
    {.id = "거래처코드", .width = 20, .hidden = true},
    {.id = "거래처", .width = 65, .halign = AlignCentre},
    {.id = "접수일자", .width = 12, .cellType = D, .halign = AlignCentre, .hidden = true},
    {.id = "요청일자", .header = "고객요청\r\n납품일자", .width = 27, .cellType = D, .halign = AlignCentre, .hidden = true},
    {.id = "품번", .width = 26, .hidden = true},
    {.id = "품명", .width = 42},
    {.id = "기종", .width = 30},
    {.id = "규격", .width = 12},
    {.id = "요청수량", .header = "고객요청\r\n납품수량", .width = 16, .cellType = N, .halign = AlignRight, .maxLength = 0,
     .showSep = true},
    {.id = "납품수량", .header = "납품\r\n수량", .width = 16, .cellType = N, .halign = AlignRight, .maxLength = 0,
     .showSep = true},
    {.id = "납품일자", .header = "납품\r\n일자", .width = 25, .cellType = D, .halign = AlignCentre},
    {.id = "비고", .width = 10, .halign = AlignCentre, .locked = false},
    {.id = "등록일자", .width = 10, .hidden = true},
    {.id = "등록자", .width = 10, .hidden = true},
};
// SetInit and the row colouring both use this count, so adding or removing a column entry updates
// both.
constexpr int kColumnCount = int(std::size(kColumns));

} // namespace

frm_S_ImgSHow_OneView::frm_S_ImgSHow_OneView(QDialog *window)
{
    fraTop = forms::place<forms::Frame>(window, QStringLiteral("fraTop"), 0, 0, 28500, 763);
    lblDate = clockLabel(fraTop, QStringLiteral("lblDate"), 20400);
    lblTime = clockLabel(fraTop, QStringLiteral("lblTime"), 24420);

    Frame1 = forms::place<QGroupBox>(window, QStringLiteral("Frame1"), 225, 880, 27915, 13155);
    Frame1->setTitle(QStringLiteral("현황판"));
    forms::setDesignFont(Frame1, QStringLiteral("굴림"), 12, true);
    ss = forms::place<spread::fpSpread>(Frame1, QStringLiteral("ss"), 180, 390, 27555, 12615);

    btnFind = forms::place<forms::TouchButton>(window, QStringLiteral("btnFind"), 225, 14130, 4215, 855);
    btnFind->setCaption(QStringLiteral("작업 전체조회"));
    forms::setDesignFont(btnFind, QStringLiteral("굴림"), 14, true);
    btnFind->setBackColor(forms::color::ButtonPlain);

    Timer2 = new forms::Timer(window, QStringLiteral("Timer2"), 1000, true);
}

frm_S_ImgSHow_One::frm_S_ImgSHow_One() : forms::Form<frm_S_ImgSHow_OneView>(boardDesign()) {}

void frm_S_ImgSHow_One::wire(frm_S_ImgSHow_OneView &v)
{
    connect(v.btnFind, &forms::TouchButton::clicked, this, &frm_S_ImgSHow_One::btnFind_Click);
    connect(v.Timer2, &QTimer::timeout, this, &frm_S_ImgSHow_One::Timer2_Timer);
}

void frm_S_ImgSHow_One::Form_Load()
{
    setHeight(15600);
    setWidth(28500);
    setTop(0);
    // The wrapper is attached to the view's grid before lsSpreadInit, which sets up the grid
    // through that wrapper.
    m_ss.Spr(view().ss);
    lsSpreadInit();
}

void frm_S_ImgSHow_One::lsSpreadInit()
{
    m_ss.SetInit(0, kColumnCount, 60, 0, 25, false, true, false, QStringLiteral("1"), true);
    m_ss.SetColumns(kColumns);
}

void frm_S_ImgSHow_One::btnFind_Click()
{
    lsQuery();
}

void frm_S_ImgSHow_One::lsQuery()
{
    gGlbl_Sql = salesboard::openOrdersSql();
    // The screen caption is passed along, so a failed fill is reported with this screen as its
    // location.
    gGlbl_RowCount = m_ss.SetbindRS(gGlbl_Sql, Caption());

    // Whatever the fill gave, the rows the grid shows are coloured by their demanded date.
    const QDate today = platform::Clock::today();
    const int rows = view().ss->MaxRows();
    for (int r = 1; r <= rows; ++r) {
        // One rowColor call per row, reading that row's demanded date against a single `today`. If
        // no colour can be decided, the message box is shown and the method returns, leaving later
        // rows uncoloured and SetFocus not called.
        const std::optional<quint32> colour = salesboard::rowColor(m_ss.TextWithColID(QStringLiteral("요청일자"), r), today);
        if (!colour) {
            forms::MsgBox(QStringLiteral("이미지 연결중에 오류가 발생하였습니다.") + QStringLiteral("\r\n")
                              + QStringLiteral("이미지 로더 화면을 다시 켜주시기 바랍니다."),
                          forms::vbCritical, QStringLiteral("연결오류"));
            return;
        }
        // Colours columns 1 to kColumnCount of row r only.
        m_ss.SetColor(1, kColumnCount, r, r, *colour);
    }
    // Runs only when every row got a colour; with an empty grid the loop is skipped and this call
    // is SetFocus(0, 0).
    m_ss.SetFocus(0, rows);
}

void frm_S_ImgSHow_One::Timer2_Timer()
{
    // One reading of the clock feeds both labels, so the date and the time cannot disagree just
    // after midnight.
    const QDateTime now = platform::Clock::now();
    frm_S_ImgSHow_OneView &v = view();
    v.lblDate->setCaption(now.date().toString(QStringLiteral("yyyy-MM-dd")));
    v.lblTime->setCaption(now.time().toString(QStringLiteral("HH:mm:ss")));
}
