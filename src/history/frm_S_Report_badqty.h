#pragma once

#include "history/history_frame.h"

// The defect history: the defect quantities entered today for the production records of this
// PC's equipment, one row per defect code of a record.
class frm_S_Report_badqty : public HistoryFrame
{
    Q_OBJECT
public:
    frm_S_Report_badqty() : HistoryFrame(history::Screen::Defect) {}

protected:
    void lsSpreadInit() override;
    void lsQuery() override;
};
