#pragma once

// The worker choice of the running-work screen: the employees, narrowed by fragments of the name
// and of the number typed on a keyboard; the chosen one becomes the worker of the shown record.

#include "grid/clsSpread.h"
#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/spread/fpspread.h"

struct EmployeeView
{
    explicit EmployeeView(QDialog *w);

    forms::Label *Label28;   // frame of the name caption
    forms::Label *Label3;    // "작 업 자"
    forms::TextBox *txtemployee_name;
    forms::Label *Label1;    // frame of the number caption
    forms::Label *Label2;    // "사     번"
    forms::TextBox *txtemployee_no;
    forms::ButtonArray *cmd_query;
    spread::fpSpread *ss;
    forms::TouchButton *cmdSave;
    forms::TouchButton *Command14;
    // hidden: what the load copies from the running-work screen
    forms::Label *lblProcess_code;
    forms::Label *lblOp_seq_sub;
};

class frm_S_employee : public forms::Form<EmployeeView>
{
    Q_OBJECT
public:
    frm_S_employee();

    clsSpread spr;   // the grid wrapper of `ss`

    void lsQuery();
    void cmd_query_Click(int Index);
    void cmdSave_Click();
    void Command14_Click();

protected:
    void wire(EmployeeView &v) override;
    void Form_Load() override;

private:
    void lsSpreadInit();
};
