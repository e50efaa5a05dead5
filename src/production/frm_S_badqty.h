#pragma once

// The defect dialog of the running-work screen: the shown record's defective output broken down
// by the defect codes of its process, a quantity by keypad and a remark per code. One save writes
// the entries and the record's total in one transaction and hands the total back to the running
// screen's `lblBad_Cnt`.

#include "grid/clsSpread.h"
#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/spread/fpspread.h"

struct BadqtyView
{
    explicit BadqtyView(QDialog *w);
    spread::fpSpread *ss;
    forms::TouchButton *cmdSave;
    forms::TouchButton *Command14;
    forms::Label *Label17;            // "미입력 불량", hidden
    forms::TextBox *txtBad_cnt;       // hidden
    forms::Label *Label1;             // "입력 불량", hidden
    forms::TextBox *txtBad_Total_cnt; // hidden
    forms::Label *lblProduct_code;    // hidden
    forms::Label *lblOp_seq_sub;      // hidden
};

class frm_S_badqty : public forms::Form<BadqtyView>
{
    Q_OBJECT
public:
    frm_S_badqty();

    clsSpread spr;   // the grid wrapper of `ss`

    void lsQuery();
    void ss_Click(int Col, int Row);
    void cmdSave_Click();
    void Command14_Click();

protected:
    void wire(BadqtyView &v) override;
    void Form_Load() override;

private:
    void lsSpreadInit();
    void lsHiddenCounts();
    bool save();
};
