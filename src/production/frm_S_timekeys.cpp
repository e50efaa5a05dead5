/*
 * Builds the start and end time keypads from one layout and one template. TimeKeyView places a
 * title, a display label named by the caller, ten digit buttons indexed by digit, backspace,
 * enter, close and five hidden labels. TimeKeypad copies five captions of the running-work screen
 * into the hidden labels on load, edits the display through timeKeyDigit and timeKeyBackspace, and
 * on enter classifies the entry with checkTimeEntry. An empty entry closes, a rejected one shows
 * the keypad's message and may clear the display, and an accepted one is written into the label
 * target() returns before closing. frm_S_starttime and frm_S_endtime differ only in name, message,
 * the clearing choice and the target label.
 */
#include "production/frm_S_timekeys.h"

#include "platform/forms/design.h"
#include "platform/forms/msgbox.h"
#include "production/dayreport_rules.h"
#include "production/frm_S_dayReport.h"
#include "touch/keyfaces.h"
#include "touch/keypad_base.h"

using namespace forms;
using namespace production;

namespace {

constexpr ColorValue kBack = 0xE39613;
constexpr ColorValue kGreen = 0x008000;
const QString kHeadline = QStringLiteral("HY헤드라인M");

} // namespace

TimeKeyView::TimeKeyView(QDialog *w, const QString &title, const QString &displayName)
{
    w->setWindowFlag(Qt::Tool, true);   // not listed in the task bar

    Label28 = place<Label>(w, QStringLiteral("Label28"), 360, 240, 5175, 975);
    Label28->setBackColor(kGreen);
    Label26 = place<Label>(w, QStringLiteral("Label26"), 600, 480, 4575, 615);
    Label26->setCaption(title);
    Label26->setBackColor(kGreen);
    Label26->setForeColor(color::Yellow);
    Label26->setAlignment(Qt::AlignCenter);
    setDesignFont(Label26, kHeadline, 27.75);

    // The object name keeps the parentheses of an element of a control array.
    Shape12 = place<Shape>(w, QStringLiteral("Shape(12)"), 360, 1440, 5175, 1095);
    Shape12->setFillStyle(Shape::Solid);
    Shape12->setFillColor(color::White);
    // The display's object name is the one passed in, `lblStarttime` or `lblEndtime`, so it can be
    // found by that name.
    display = place<Label>(w, displayName, 600, 1440, 4815, 1095);
    display->setTransparent(true);
    display->setForeColor(color::Black);
    display->setAlignment(Qt::AlignCenter);
    setDesignFont(display, kHeadline, 27.75);

    cmdNum = new ButtonArray(w, QStringLiteral("cmdNum"));
    const int lefts[3] = {240, 2040, 3960};
    const int widths[3] = {1740, 1860, 1740};
    const int tops[3] = {2640, 3960, 5280};
    // Digits 1 to 9 fill a three-by-three grid: the column is (d - 1) % 3 and the row (d - 1) / 3,
    // so 5 lands in column 1, row 1, at left 2040, top 3960, width 1860.
    for (int d = 1; d <= 9; ++d) {
        const int c = (d - 1) % 3;
        TouchButton *b = cmdNum->place(w, d, lefts[c], tops[(d - 1) / 3], widths[c], 1260);
        // Each face is drawn to the button's pixel size converted from its twips size.
        b->setPicture(touch::face::digit(QLatin1Char(char('0' + d)), twipsToPx(QRect(0, 0, widths[c], 1260)).size()));
    }
    // Zero sits in the middle column of a fourth row, between backspace and the blank key.
    TouchButton *zero = cmdNum->place(w, 0, 2040, 6600, 1860, 1260);
    zero->setPicture(touch::face::digit(QLatin1Char('0'), twipsToPx(QRect(0, 0, 1860, 1260)).size()));
    cmdBackSpace = touch::placeKey(w, QStringLiteral("cmdBackSpace"), 240, 6600, 1740, 1260, touch::face::backspace);
    Command20 = touch::placeKey(w, QStringLiteral("Command20"), 3960, 6600, 1740, 1260, touch::face::blank);
    cmdSave = touch::placeKey(w, QStringLiteral("cmdSave"), 5880, 4680, 2600, 1500, touch::face::enter);
    Command14 = touch::placeKey(w, QStringLiteral("Command14"), 5880, 6360, 2600, 1500, touch::face::close);

    int x = 6000;
    // The five hidden labels are laid out 450 twips apart from x 6000 and named one by one below.
    for (Label **l : {&lblProduct_code, &lblOp_seq_sub, &lblWC_code, &lblJakupdate, &lbl_juya}) {
        *l = place<Label>(w, QString(), x, 240, 400, 300);
        (*l)->setVisible(false);
        x += 450;
    }
    lblProduct_code->setObjectName(QStringLiteral("lblProduct_code"));
    lblOp_seq_sub->setObjectName(QStringLiteral("lblOp_seq_sub"));
    lblWC_code->setObjectName(QStringLiteral("lblWC_code"));
    lblJakupdate->setObjectName(QStringLiteral("lblJakupdate"));
    lbl_juya->setObjectName(QStringLiteral("lbl_juya"));
}

StartTimeView::StartTimeView(QDialog *w) : TimeKeyView(w, QStringLiteral("시작시간"), QStringLiteral("lblStarttime")) {}
EndTimeView::EndTimeView(QDialog *w) : TimeKeyView(w, QStringLiteral("종료시간"), QStringLiteral("lblEndtime")) {}

template <class V>
TimeKeypad<V>::TimeKeypad(const QString &name, const QString &rejectedText, bool clearOnReject)
    : Form<V>(WindowDesign{name, QStringLiteral("Form1"), QRect(0, 0, 8730, 8040), kBack, WindowDesign::None})
    , m_rejectedText(rejectedText)
    , m_clearOnReject(clearOnReject)
{
}

template <class V>
void TimeKeypad<V>::wire(V &v)
{
    QObject::connect(v.cmdNum, &ButtonArray::Click, this, [this](int i) { cmdNum_Click(i); });
    QObject::connect(v.cmdBackSpace, &QAbstractButton::clicked, this, [this] { cmdBackSpace_Click(); });
    QObject::connect(v.cmdSave, &QAbstractButton::clicked, this, [this] { cmdSave_Click(); });
    QObject::connect(v.Command14, &QAbstractButton::clicked, this, [this] { Command14_Click(); });
}

template <class V>
void TimeKeypad<V>::Form_Load()
{
    V &v = this->view();
    // The load replaces the white fill of the design with the system window colour.
    v.Shape12->setFillColor(color::SysWindowBackground);
    // Reaching the running-work screen through screen<> ties this keypad's load to that screen's
    // current captions.
    DayReportView &day = screen<frm_S_dayReport>().view();
    v.lblProduct_code->setCaption(day.lblProduct_code->Caption());
    v.lblOp_seq_sub->setCaption(day.lblOp_seq_sub->Caption());
    v.lblWC_code->setCaption(day.lblWC_code->Caption());
    v.lblJakupdate->setCaption(day.lblJakupdate->Caption());
    v.lbl_juya->setCaption(day.lbl_juya->Caption());
}

template <class V>
void TimeKeypad<V>::cmdNum_Click(int Index)
{
    Label *d = this->view().display;
    // The display's caption is the only state of an entry; each digit turns it into the next
    // caption.
    d->setCaption(timeKeyDigit(d->Caption(), Index));
}

template <class V>
void TimeKeypad<V>::cmdBackSpace_Click()
{
    Label *d = this->view().display;
    d->setCaption(timeKeyBackspace(d->Caption()));
}

template <class V>
QString TimeKeypad<V>::lsTimeCheck()
{
    return this->view().display->Caption();
}

template <class V>
void TimeKeypad<V>::cmdSave_Click()
{
    const QString entry = lsTimeCheck();
    // Every outcome of checkTimeEntry returns, so the keypad either closes or stays open with a
    // message.
    switch (checkTimeEntry(entry)) {
    case TimeEntry::Empty:
        this->unload();
        return;
    case TimeEntry::Rejected:
        MsgBox(m_rejectedText, vbCritical, QStringLiteral("입력오류"));
        // The start keypad clears the rejected entry and the end keypad keeps it for correction.
        if (m_clearOnReject && this->Loaded())
            this->view().display->setCaption(QString());
        return;
    case TimeEntry::Accepted:
        target()->setCaption(entry);
        this->unload();
        return;
    }
}

// The template's members are defined in this file, so both views are instantiated here for the two
// screens.
template class TimeKeypad<StartTimeView>;
template class TimeKeypad<EndTimeView>;

frm_S_starttime::frm_S_starttime()
    : TimeKeypad(QStringLiteral("frm_S_starttime"), QStringLiteral("시작시간이 잘못 입력되었습니다."), true)
{
}

Label *frm_S_starttime::target()
{
    return screen<frm_S_dayReport>().view().lblStTime;
}

frm_S_endtime::frm_S_endtime()
    : TimeKeypad(QStringLiteral("frm_S_endtime"), QStringLiteral("종료시간이 잘못 입력되었습니다."), false)
{
}

Label *frm_S_endtime::target()
{
    return screen<frm_S_dayReport>().view().lblEdTime;
}
