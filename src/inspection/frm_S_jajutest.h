#pragma once

// The first/middle/last-article inspection screen "자주검사등록": the items of the product's
// standard in force with the values saved for the work order and shift, judged as they are
// entered, the product picture, the inspector and the overall judgement. The running-work
// screen fills its labels by name and shows it; the register button saves the inspection.

#include "grid/clsSpread.h"
#include "platform/forms/controls.h"
#include "platform/forms/pickers.h"
#include "platform/forms/screen.h"
#include "platform/spread/fpspread.h"

struct JajutestView
{
    explicit JajutestView(QDialog *w);

    forms::Frame *picTopBar;
    forms::Label *lblTitle;
    forms::Label *lblDate;
    forms::Label *lblTime;
    forms::Label *lblProduct_code;     // hidden
    // The running-work screen's hand-over writes the product code under the name
    // "lblproduct_code"; this hidden label passes what it is given on to lblProduct_code.
    forms::Label *lblproduct_code_handover;
    forms::Label *lblemployee_no;      // hidden

    forms::Frame *fraProduct;          // "제품검색"
    forms::DatePicker *dtpSt_date;
    forms::Label *lbl_seq;
    forms::Label *lblpumbun;
    forms::Label *lblproduct_name;
    forms::Label *lbl_jaju_num;
    forms::Label *lbltest_num;
    forms::Label *imgProduct;
    forms::Label *lblcar_name;         // hidden
    forms::Label *lblstandard;         // hidden
    forms::TouchButton *cmdProduct_master; // hidden

    forms::Frame *fraJudge;            // "판정"
    forms::DatePicker *dtptest_date;
    forms::Label *lbl_employee;
    forms::Label *lbljuya;
    forms::Frame *fraPass;             // the group of the two judgement options
    forms::OptionButton *optPass;
    forms::OptionButton *optNotpass;
    forms::Frame *fraCheck;
    forms::OptionButton *optCheck;
    forms::Label *lblipha_su;          // hidden
    forms::Label *lblJisi_Cnt;         // hidden

    spread::fpSpread *ss;

    forms::Frame *picBottom;
    forms::TouchButton *btnExit;
    forms::TouchButton *btn_Savejaju;
    forms::ButtonArray *btn_deletejaju; // element 0, hidden
    forms::Label *lbldelete_type;       // hidden

    forms::Timer *Timer1;
};

class frm_S_jajutest : public forms::Form<JajutestView>
{
    Q_OBJECT
public:
    frm_S_jajutest();

    clsSpread spr;   // the grid wrapper of `ss`

    void lsQuery();
    void lsSpreadInit();
    void lsProductImage(const QString &testNum);
    void Timer1_Timer();
    void imgProduct_Click();
    void lbl_employee_Click();
    void btnExit_Click();
    void optPass_Click() {}
    void optNotpass_Click() {}

    void ss_Click(int Col, int Row);
    void ss_Change(int Col, int Row);
    void lsTotalJudge();

    void btn_Savejaju_Click();
    void btn_deletejaju_Click(int Index);
    QString lsNewJajuNum();
    void lsReload();

    // The folder that stands for the picture file share.
    static QString pictureRoot();
    static void setPictureRoot(const QString &folder);   // "" goes back to the installation's

protected:
    void wire(JajutestView &v) override;
    void Form_Load() override;

private:
    int col(const QString &id);
    void message(const QString &text);
};

// The inspector picker: every employee by name; the choice goes into the inspection screen's
// `lbl_employee` and `lblemployee_no`.
struct JajuEmployeeView
{
    explicit JajuEmployeeView(QDialog *w);
    spread::fpSpread *ss;
    forms::TouchButton *cmdSave;
    forms::TouchButton *Command14;
};

class frm_S_jaju_employee : public forms::Form<JajuEmployeeView>
{
    Q_OBJECT
public:
    frm_S_jaju_employee();

    clsSpread spr;

    void lsSpreadInit();
    void lsQuery();
    void cmdSave_Click();
    void Command14_Click();

protected:
    void wire(JajuEmployeeView &v) override;
    void Form_Load() override;
};

namespace inspection {

// Makes the inspection and moulding-condition screens the ones the touch and production
// screens reach.
void registerScreens();

} // namespace inspection
