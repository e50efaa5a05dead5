#pragma once

#include "history/history_frame.h"

// The downtime history: today's downtime entries of the equipment served by this PC.
class frm_S_Report_bigadong : public HistoryFrame
{
    Q_OBJECT
public:
    frm_S_Report_bigadong() : HistoryFrame(history::Screen::Downtime) {}

protected:
    void lsSpreadInit() override;
    void lsQuery() override;
};
