#pragma once

// The registration of new work orders: the products that the process and equipment chosen on
// the work-order list make, with the day's remaining planned quantity; saving the chosen product
// inserts one new order, not started.

#include "grid/clsSpread.h"
#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/spread/fpspread.h"
#include "production/worklist_sql.h"

struct JakupView
{
    explicit JakupView(QDialog *w);

    forms::Label *Label1;    // "공 정 명"
    forms::Label *Label2;    // "설 비 명"
    forms::Label *Label3;    // "품 번"
    forms::TextBox *txtprocess_name;
    forms::TextBox *txtequipment_name;
    forms::TextBox *txtPumbun;
    forms::ButtonArray *cmd_query;
    spread::fpSpread *ss;
    forms::TouchButton *cmdSave;
    forms::TouchButton *Command14;
    forms::TextBox *txtprocess_code;     // hidden
    forms::TextBox *txtequipment_code;   // hidden
};

class frm_S_Jakup : public forms::Form<JakupView>
{
    Q_OBJECT
public:
    frm_S_Jakup();

    clsSpread spr;   // the grid wrapper of `ss`

    // Refills the product grid from the boxes.
    void lsQuery();
    void cmd_query_Click(int Index);
    // Registers the order of the grid's active row.
    void cmdSave_Click();
    void Command14_Click();

    // Numbers the new order of `order.jisiDate` and appends its INSERT to gGlbl_SqlBatch. False,
    // after a message, when no number can be given (the numbering query failed, or the day
    // already has its 999 orders).
    bool lsInsert(production::sql::NewOrder order);

protected:
    void wire(JakupView &v) override;
    void Form_Load() override;

private:
    void lsSpreadInit();
    bool save();
};
