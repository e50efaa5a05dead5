/*
 * Places and wires the parts shared by the full-screen touch screens. The free helpers place a
 * band of the full width with a filled background, hidden labels, plain buttons with the bar's
 * font and the yellow clock labels, all in twips. FullScreenBar::placeTopBar lays out the six
 * buttons and the clock and shows the three history buttons only when asked; showClock writes the
 * date and time into the clock. FullScreenTouches holds what the bar's buttons do, and wireTopBar
 * connects each of them except the one the calling screen passes as its own.
 */
#include "production/full_screen_controls.h"

#include "platform/forms/colour.h"
#include "platform/forms/design.h"
#include "platform/forms/fonts.h"
#include "platform/forms/screen.h"
#include "platform/system/process.h"
#include "production/frm_S_dayReport.h"
#include "production/frm_S_jakupjisi_list.h"
#include "production/neighbours.h"
#include "touch/dialogs.h"

#include <QDialog>

namespace production {

using namespace forms;

Frame *placeBand(QDialog *w, const char *name, int left, int top, int height, ColorValue back)
{
    auto *f = place<Frame>(w, QString::fromLatin1(name), left, top, FullScreenBandWidth, height);
    // Without automatic fill the frame would not paint the background colour set next.
    f->setAutoFillBackground(true);
    f->setBackColor(back);
    return f;
}

Label *placeHidden(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *l = place<Label>(parent, QString::fromLatin1(name), left, top, width, height);
    l->setVisible(false);
    return l;
}

TouchButton *placeButton(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                         int height, double points)
{
    auto *b = place<TouchButton>(parent, QString::fromLatin1(name), left, top, width, height);
    b->setCaption(caption);
    b->setBackColor(color::ButtonPlain);
    b->setForeColor(color::Black);
    setDesignFont(b, QStringLiteral("맑은 고딕"), points, true);
    return b;
}

Label *placeClockLabel(QWidget *parent, const char *name, int left, int width)
{
    auto *l = place<Label>(parent, QString::fromLatin1(name), left, 120, width, 615);
    l->setTransparent(true);
    l->setForeColor(color::Yellow);
    l->setAlignment(Qt::AlignCenter);
    setDesignFont(l, QStringLiteral("맑은 고딕"), 21.75, true);
    return l;
}

// ---- the top bar ----------------------------------------------------------------------------

void FullScreenBar::placeTopBar(QWidget *bar, bool historyShown)
{
    btnJakupJisi = placeButton(bar, "btnJakupJisi", QStringLiteral("작업지시목록"), 120, 120, 2000, 615, 12);
    btnDayReport = placeButton(bar, "btnDayReport", QStringLiteral("생산작업현황"), 2280, 120, 1995, 615, 12);
    btnBadList = placeButton(bar, "btnBadList", QStringLiteral("불량내역"), 4440, 120, 1995, 615, 12);
    btnBigadongList = placeButton(bar, "btnBigadongList", QStringLiteral("비가동내역"), 6600, 120, 1995, 615, 12);
    btnJakupList = placeButton(bar, "btnJakupList", QStringLiteral("실적내역"), 8760, 120, 1995, 615, 12);
    for (TouchButton *b : {btnBadList, btnBigadongList, btnJakupList})
        b->setVisible(historyShown);
    lblDate = placeClockLabel(bar, "lblDate", 13320, 2535);
    lblTime = placeClockLabel(bar, "lblTime", 15840, 1935);
    btnExit = placeButton(bar, "btnExit", QStringLiteral("종료"), 17880, 120, 855, 615, 12);
}

void FullScreenBar::showClock(const QDateTime &now) const
{
    lblDate->setCaption(now.toString(QStringLiteral("yyyy-MM-dd")));
    lblTime->setCaption(now.toString(QStringLiteral("HH:mm:ss")));
}

// ---- its touches ----------------------------------------------------------------------------

void FullScreenTouches::btnJakupJisi_Click()
{
    frm_S_jakupjisi_list &list = screen<frm_S_jakupjisi_list>();
    // Showing the list and then calling its refresh loads the unfiltered work-order list each time
    // it is reached.
    list.show();
    list.btnFind_Click();
}

void FullScreenTouches::btnDayReport_Click()
{
    // After an end or a cancel the running-work screen has unloaded and shows afresh.
    screen<frm_S_dayReport>().show();
}

void FullScreenTouches::btnBadList_Click()
{
    // Each history hook is called only when set, so an empty hook makes its button do nothing.
    if (neighbours().openDefectHistory)
        neighbours().openDefectHistory();
}

void FullScreenTouches::btnBigadongList_Click()
{
    if (neighbours().openDowntimeHistory)
        neighbours().openDowntimeHistory();
}

void FullScreenTouches::btnJakupList_Click()
{
    if (neighbours().openProductionHistory)
        neighbours().openProductionHistory();
}

void FullScreenTouches::btnExit_Click()
{
    touch::frm_MSG_002 &dlg = screen<touch::frm_MSG_002>();
    // The dialog is modal; only the answer "Exit" ends the program with code 0, any other answer
    // leaves every screen as it was.
    dlg.showModal();
    if (dlg.AA == QStringLiteral("Exit"))
        platform::endProgram(0);
}

void FullScreenTouches::wireTopBar(const FullScreenBar &bar, QObject *context, TouchButton *ownButton)
{
    // The screen's own button is skipped by pointer comparison, so a null `ownButton` connects all
    // six buttons.
    auto on = [&](TouchButton *b, void (FullScreenTouches::*handler)()) {
        if (b != ownButton)
            QObject::connect(b, &QAbstractButton::clicked, context, [this, handler] { (this->*handler)(); });
    };
    on(bar.btnJakupJisi, &FullScreenTouches::btnJakupJisi_Click);
    on(bar.btnDayReport, &FullScreenTouches::btnDayReport_Click);
    on(bar.btnBadList, &FullScreenTouches::btnBadList_Click);
    on(bar.btnBigadongList, &FullScreenTouches::btnBigadongList_Click);
    on(bar.btnJakupList, &FullScreenTouches::btnJakupList_Click);
    on(bar.btnExit, &FullScreenTouches::btnExit_Click);
}

} // namespace production
