#pragma once

// The frame shared by the three history screens (defect, downtime and production history): a
// top bar that switches between the full screens, a title band, the grid, the find button that
// shows all processes, a band of seven process buttons that narrows the list to one process,
// and a clock. Each screen adds its grid layout and its statement.

#include "history/history_sql.h"

#include "grid/clsSpread.h"
#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/forms/value_controls.h"
#include "platform/spread/fpspread.h"
#include "production/full_screen_controls.h"

struct HistoryView : production::FullScreenBar
{
    // The window's name tells which of the three screens is built.
    explicit HistoryView(QDialog *w);

    // top bar (its buttons and clock in FullScreenBar)
    forms::Frame *Frame1;
    forms::Timer *Timer1;   // the clock

    // title band
    forms::Frame *Frame2;
    forms::Shape *Shape1;
    forms::Label *lblWC_name;

    spread::fpSpread *ss;

    // command band
    forms::Frame *Frame3;
    forms::TouchButton *btnFind;

    // process band: seven buttons, hidden until filled
    forms::Frame *Frame4;
    forms::ButtonArray *btnEquipment;

    // of one screen only (null on the others)
    forms::TouchButton *fpBtn1 = nullptr;          // downtime: "비가동 저장", hidden, no action
    forms::DTPicker *dtpSt_date = nullptr;         // production: the order date
    forms::TouchButton *btn_gongjung = nullptr;    // production: the process-move ticket
};

class HistoryFrame : public forms::Form<HistoryView>, public production::FullScreenTouches
{
    Q_OBJECT
public:
    static constexpr int ProcessButtons = 7;

    // The refresh every opener calls after showing the screen: all processes.
    void btnFind_Click();
    void btnEquipment_Click(int Index);

    // Top bar: the history buttons open the history screens directly; the screen's own button
    // has no handler and does nothing.
    void btnBadList_Click() override;
    void btnBigadongList_Click() override;
    void btnJakupList_Click() override;
    void Timer1_Timer();

    history::Screen kind() const { return m_kind; }
    const QString &processFilterText() const { return lvProcessFilter; }
    clsSpread &grid() { return m_ss; }

protected:
    explicit HistoryFrame(history::Screen kind);

    void wire(HistoryView &v) override;
    void Form_Load() override;

    // The screen's own load steps after the find button is made visible.
    virtual void loadSteps();
    virtual void lsSpreadInit() = 0;
    virtual void lsQuery() = 0;           // refreshes the process buttons, then fills the grid
    virtual QDate processDate();          // the day of the process buttons: today
    virtual void afterQuery() {}          // after the query of the find and process buttons

    void lsClearFilter();
    void lsProcessButtons();
    // Fills the grid from a statement; failures are logged with the screen's name.
    void fillGrid(const QString &sql);

    // Lays the grid out: row height 35, font 13 bold, one header row, one column per entry.
    void layColumns(std::span<const clsSpread::Column> columns, int operationMode);

    QString lvProcessFilter;

private:
    history::Screen m_kind;
    clsSpread m_ss;
};

namespace history {

// The openers: show the screen, then its refresh (all processes).
void openDefectHistory();
void openDowntimeHistory();
void openProductionHistory();

// Registers the openers with the production screens, whose top bars and downtime stop use them.
void registerOpeners();

} // namespace history
