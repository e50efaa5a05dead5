#include "touch/countdown_dialogs.h"

#include "platform/forms/design.h"
#include "touch/dialogs.h"
#include "touch/keypad_base.h"
#include "touch/keyfaces.h"
#include "touch/neighbours.h"
#include "touch/window_keys.h"

using namespace forms;

namespace touch {

namespace {
constexpr ColorValue kBlue = 14915091; // 0xE39613

WindowDesign countdownDesign(const char *name)
{
    WindowDesign d{QString::fromLatin1(name), QString(), QRect(0, 0, 10950, 2220), kBlue};
    d.topmost = true;
    return d;
}

Label *placeLabel(QDialog *w, const char *name, const QRect &t)
{
    auto *l = place<Label>(w, QString::fromLatin1(name), t.x(), t.y(), t.width(), t.height());
    l->setTransparent(true);
    setDesignFont(l, QStringLiteral("굴림"), 18, true);
    return l;
}
// The seconds label lies over the three blanks after "작업이". Its design place fits a face
// whose Hangul is a full em and whose blank half an em; with other faces it is moved
// sideways to the middle of the blanks, so the number still reads as part of the sentence.
void centreSecondsOverGap(Label *msg, Label *sec)
{
    const QFontMetrics fm(msg->font());
    const QString line = msg->Caption().section(QLatin1Char('\n'), 0, 0);
    const qsizetype gap = line.indexOf(QLatin1String("   "));
    if (gap < 0)
        return;
    const int gapLeft = fm.horizontalAdvance(line.left(gap));
    const int gapMiddle = gapLeft + fm.horizontalAdvance(QStringLiteral("   ")) / 2;
    sec->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    sec->move(msg->x() + msg->contentsRect().x() + gapMiddle - sec->width() / 2, sec->y());
}
} // namespace

CountdownView::CountdownView(QDialog *w, int secondsHeight)
{
    Lb_msg = placeLabel(w, "Lb_msg", QRect(600, 500, 8055, 1935));
    Lb_msg->setWordWrap(true);
    // Over the gap of the first line, so the number reads as part of the sentence.
    Lb_Sec = placeLabel(w, "Lb_Sec", QRect(3120, 525, 375, secondsHeight));
    Lb_Sec->setWordWrap(false);
    Lb_Sec->setForeColor(color::Red);
    Lb_Sec->setCaption(QStringLiteral("5"));
    Command14 = placeKey(w, QStringLiteral("Command14"), 8400, 360, 2220, 1500, face::cancel);
    Command14->setAccessibleName(QStringLiteral("취소"));   // the word its picture shows
    Timer2 = new Timer(w, QStringLiteral("Timer2"), 1000, true);
}

template <class V>
void CountdownDialog<V>::wire(V &v)
{
    QObject::connect(v.Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    QObject::connect(v.Command14, &QAbstractButton::clicked, this, [this] { Command14_Click(); });
    onWindowKey(v.Lb_msg->window(), Qt::Key_Escape, [this] { Command14_Click(); });
}

template <class V>
void CountdownDialog<V>::Form_Load()
{
    placeAtListFraction(*this, 0.25);
    V &v = this->view();
    v.Lb_msg->setCaption(firstLine() + QLatin1Char('\n') + secondLine() + QLatin1Char('\n')
                         + QStringLiteral("[취소]를 눌러주세요."));
    const Countdown c = countdownStart();
    v.Lb_Sec->setCaption(c.shown);
    lvSec = qint16(c.lvSec);
    centreSecondsOverGap(v.Lb_msg, v.Lb_Sec);
}

template <class V>
void CountdownDialog<V>::Timer2_Timer()
{
    Countdown c{this->view().Lb_Sec->Caption(), lvSec};
    const bool ranOut = countdownTick(c);
    this->view().Lb_Sec->setCaption(c.shown);
    lvSec = qint16(c.lvSec);
    if (ranOut)
        closeWith(true);
}

template <class V>
void CountdownDialog<V>::Command14_Click()
{
    closeWith(false);
}

template <class V>
void CountdownDialog<V>::closeWith(bool value)
{
    setStartPop(value);
    m_byKey = true;
    this->unload();
    m_byKey = false;
}

template <class V>
void CountdownDialog<V>::Form_Unload()
{
    if (!m_byKey)
        setStartPop(false); // closed some other way: a cancel
}

template class CountdownDialog<MsgEndView>;
template class CountdownDialog<MsgStartView>;

frm_MSG_End::frm_MSG_End() : CountdownDialog(countdownDesign("frm_MSG_End")) {}

QString frm_MSG_End::firstLine() const
{
    return QStringLiteral("선택한 작업이   초 후에 자동 종료됩니다.");
}

QString frm_MSG_End::secondLine() const
{
    return QStringLiteral("작업 종료를 원치 않으시면");
}

void frm_MSG_End::setStartPop(bool value)
{
    neighbours().setDayReportStartPop(value);
}

frm_MSG_Start::frm_MSG_Start() : CountdownDialog(countdownDesign("frm_MSG_Start")) {}

QString frm_MSG_Start::firstLine() const
{
    return QStringLiteral("선택한 작업이   초 후에 자동 시작됩니다.");
}

QString frm_MSG_Start::secondLine() const
{
    return QStringLiteral("작업 시작을 원치 않으시면");
}

void frm_MSG_Start::setStartPop(bool value)
{
    neighbours().setWorkOrderListStartPop(value);
}

} // namespace touch
