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
    d.twips = QRect(45, 0, 28500, 15600);
    d.backColor = 0xE0E0E0;
    d.border = forms::WindowDesign::FixedSingle;
    d.sizer = true;
    return d;
}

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

// One column of the board: every column vertically centred, edit cells up to 60 characters, all
// locked but the remark.
struct Column
{
    const char *id;
    const char *header;
    int width;
    int cellType;
    int halign;
    bool hidden;
};

constexpr int E = spread::CellTypeEdit, D = spread::CellTypeDate, N = spread::CellTypeNumber;
constexpr int Left = 0, Centre = 2, Right = 1;

const Column kColumns[] = {
    {"완료유무", "완료\r\n유무", 11, E, Centre, true},
    {"수주번호", "수주\r\n번호", 30, E, Centre, true},
    {"No", "No", 15, E, Centre, true},
    {"거래처코드", "거래처코드", 20, E, Left, true},
    {"거래처", "거래처", 65, E, Centre, false},
    {"접수일자", "접수일자", 12, D, Centre, true},
    {"요청일자", "고객요청\r\n납품일자", 27, D, Centre, true},
    {"품번", "품번", 26, E, Left, true},
    {"품명", "품명", 42, E, Left, false},
    {"기종", "기종", 30, E, Left, false},
    {"규격", "규격", 12, E, Left, false},
    {"요청수량", "고객요청\r\n납품수량", 16, N, Right, false},
    {"납품수량", "납품\r\n수량", 16, N, Right, false},
    {"납품일자", "납품\r\n일자", 25, D, Centre, false},
    {"비고", "비고", 10, E, Centre, false},
    {"등록일자", "등록일자", 10, E, Left, true},
    {"등록자", "등록자", 10, E, Left, true},
};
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
    m_ss.Spr(view().ss);
    lsSpreadInit();
}

void frm_S_ImgSHow_One::lsSpreadInit()
{
    m_ss.SetInit(0, kColumnCount, 60, 0, 25, false, true, false, QStringLiteral("1"), true);
    for (int c = 1; c <= kColumnCount; ++c) {
        const Column &col = kColumns[c - 1];
        const bool remark = QLatin1String(col.id) == QLatin1String("비고");
        m_ss.SetColType(c, QString::fromUtf8(col.header), QString::fromUtf8(col.id), col.width, QString(),
                        col.cellType, col.cellType == E ? 60 : 0, 0, col.cellType == N, col.halign, 2, col.hidden,
                        !remark, false, false, 16777215, QStringLiteral("-1000"));
    }
}

void frm_S_ImgSHow_One::btnFind_Click()
{
    lsQuery();
}

void frm_S_ImgSHow_One::lsQuery()
{
    gGlbl_Sql = salesboard::openOrdersSql();
    gGlbl_RowCount = m_ss.SetbindRS(gGlbl_Sql, Caption());

    // Whatever the fill gave, the rows the grid shows are coloured by their demanded date.
    const QDate today = platform::Clock::today();
    const int rows = view().ss->MaxRows();
    for (int r = 1; r <= rows; ++r) {
        const std::optional<quint32> colour = salesboard::rowColor(m_ss.TextWithColID(QStringLiteral("요청일자"), r), today);
        if (!colour) {
            forms::MsgBox(QStringLiteral("이미지 연결중에 오류가 발생하였습니다.") + QStringLiteral("\r\n")
                              + QStringLiteral("이미지 로더 화면을 다시 켜주시기 바랍니다."),
                          forms::vbCritical, QStringLiteral("연결오류"));
            return;
        }
        m_ss.SetColor(1, kColumnCount, r, r, *colour);
    }
    m_ss.SetFocus(0, rows);
}

void frm_S_ImgSHow_One::Timer2_Timer()
{
    const QDateTime now = platform::Clock::now();
    frm_S_ImgSHow_OneView &v = view();
    v.lblDate->setCaption(now.date().toString(QStringLiteral("yyyy-MM-dd")));
    v.lblTime->setCaption(now.time().toString(QStringLiteral("HH:mm:ss")));
}
