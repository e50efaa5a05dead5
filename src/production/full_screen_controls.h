#pragma once

// The frame of every full screen (work-order list, running-work screen, history screens): the
// bands across the screen, the top bar that switches between the full screens (five navigation
// buttons, the clock and the exit), the touches of that bar as the screens share them, and the
// plain controls that the screens place the same way. Each screen adds what is its own.

#include "platform/forms/controls.h"

#include <QDateTime>
#include <QString>

class QDialog;
class QObject;

namespace production {

// Width of the bands across a full screen, twips.
inline constexpr int FullScreenBandWidth = 19076;

// A band across the full screen at its design place: a frame filled with `back`.
forms::Frame *placeBand(QDialog *w, const char *name, int left, int top, int height, forms::ColorValue back);
// A label that only holds a value for the screen's procedures: placed, never shown.
forms::Label *placeHidden(QWidget *parent, const char *name, int left, int top, int width, int height);
// A plain touch button: near-white, black bold "맑은 고딕" of `points`, at its design place.
forms::TouchButton *placeButton(QWidget *parent, const char *name, const QString &caption, int left, int top,
                                int width, int height, double points);
// The top bar's clock label: transparent, yellow, centred, bold "맑은 고딕" 21.75 pt.
forms::Label *placeClockLabel(QWidget *parent, const char *name, int left, int width);

// The controls of a full screen's top bar. A screen's view derives from it, so that the controls
// keep their names there.
struct FullScreenBar
{
    forms::TouchButton *btnJakupJisi = nullptr;      // 작업지시목록
    forms::TouchButton *btnDayReport = nullptr;      // 생산작업현황
    forms::TouchButton *btnBadList = nullptr;        // 불량내역
    forms::TouchButton *btnBigadongList = nullptr;   // 비가동내역
    forms::TouchButton *btnJakupList = nullptr;      // 실적내역
    forms::Label *lblDate = nullptr;
    forms::Label *lblTime = nullptr;
    forms::TouchButton *btnExit = nullptr;           // 종료

    // Places the bar's controls on the band `bar`; the three history buttons stay hidden unless
    // `historyShown`.
    void placeTopBar(QWidget *bar, bool historyShown);
    // The clock: the date as "yyyy-mm-dd", the time of day as "HH:MM:SS".
    void showClock(const QDateTime &now) const;
};

// The touches of the top bar as the full screens answer them; a screen overrides the ones that
// are its own.
class FullScreenTouches
{
public:
    virtual ~FullScreenTouches() = default;

    // Shows the work-order list, then its refresh.
    virtual void btnJakupJisi_Click();
    // Shows the running-work screen as its labels stand; nothing is handed over or refreshed.
    virtual void btnDayReport_Click();
    // The history screens, through the openers their subsystem registered (neighbours.h);
    // nothing while none is registered.
    virtual void btnBadList_Click();
    virtual void btnBigadongList_Click();
    virtual void btnJakupList_Click();
    // Shows the exit confirmation; on "Exit" the program ends at once.
    void btnExit_Click();

protected:
    // Connects the bar's touches to these handlers, with `context` (the screen) as the receiver.
    // `ownButton`, the screen's own button, gets no handler.
    void wireTopBar(const FullScreenBar &bar, QObject *context, forms::TouchButton *ownButton = nullptr);
};

} // namespace production
