#pragma once

#include "grid/clsSpread.h"

#include "platform/forms/controls.h"
#include "platform/forms/screen.h"

class QGroupBox;

namespace spread {
class fpSpread;
}

// The board's controls.
struct frm_S_ImgSHow_OneView
{
    explicit frm_S_ImgSHow_OneView(QDialog *window);
    forms::Frame *fraTop;         // the top bar
    forms::Label *lblDate;
    forms::Label *lblTime;
    QGroupBox *Frame1;            // "현황판"
    spread::fpSpread *ss;
    forms::TouchButton *btnFind;
    forms::Timer *Timer2;         // the clock, every second
};

// The status board "NORVA 현황판" that start-up opens: the open sales-order lines with their
// demanded delivery dates, light red once a date has passed. The list stays empty until the
// search button is touched; each touch reads it again. A clock runs in the top bar.
class frm_S_ImgSHow_One : public forms::Form<frm_S_ImgSHow_OneView>
{
    Q_OBJECT
public:
    frm_S_ImgSHow_One();

    void lsSpreadInit();
    void lsQuery();
    void btnFind_Click();
    void Timer2_Timer();

    clsSpread &grid() { return m_ss; }

protected:
    void Form_Load() override;
    void wire(frm_S_ImgSHow_OneView &v) override;

private:
    clsSpread m_ss;    // the wrapper of the grid `ss`; lives as long as the screen
};
