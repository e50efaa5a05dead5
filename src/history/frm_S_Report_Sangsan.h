#pragma once

#include "history/history_frame.h"

// The production history: the production records of one order date, chosen in the date picker,
// whose work order is on this PC's equipment; with the hidden pack and label-count columns from
// which tickets and box labels are printed.
class frm_S_Report_Sangsan : public HistoryFrame
{
    Q_OBJECT
public:
    frm_S_Report_Sangsan() : HistoryFrame(history::Screen::Production) {}

    // The label counts of every row from the pack quantities and the good quantity.
    void lsSum();
    // Types a label count on the numeric keypad (the two count columns only).
    void ss_DblClick(int Col, int Row);
    // All processes again, without recolouring or counting.
    void lsRefresh();

protected:
    void wire(HistoryView &v) override;
    void loadSteps() override;
    void lsSpreadInit() override;
    void lsQuery() override;
    QDate processDate() override;
    void afterQuery() override { lsSum(); }
};
