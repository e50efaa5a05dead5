#pragma once

#include "history/box_label.h"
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

    // Prints the process-move ticket of the active row: two part-identification tags in the
    // report's preview.
    void btn_gongjung_Click();
    // A released button cell of the box-label columns prints that kind's label of the active row.
    void ss_ButtonClicked(int Col, int Row, int ButtonDown);
    // Sends the box label of the active row to the label printer.
    void lsPrintBoxLabel(boxlabel::Pack pack);
    // The next barcode serial of a date ("yyyy-mm-dd"); empty after a logged failure.
    QString lsBarcodeNo(const QString &date);

protected:
    void wire(HistoryView &v) override;
    void loadSteps() override;
    void lsSpreadInit() override;
    void lsQuery() override;
    QDate processDate() override;
    void afterQuery() override { lsSum(); }

private:
    bool lvStaleCleared = false;   // this terminal's leftover buffer rows removed in this run
};
