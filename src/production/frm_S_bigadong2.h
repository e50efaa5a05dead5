#pragma once

// The downtime dialog of the running-work screen: for the shown record, the minutes of downtime
// of every downtime code of the plant, typed on the keypad. One save writes the entries in one
// transaction; nothing is handed back.

#include "grid/clsSpread.h"
#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/spread/fpspread.h"

struct Bigadong2View
{
    explicit Bigadong2View(QDialog *w);
    spread::fpSpread *ss;
    forms::TouchButton *cmdSave;
    forms::TouchButton *Command14;
    forms::Label *lblProduct_code;    // hidden
    forms::Label *lblOp_seq_sub;      // hidden
    forms::Label *lblWC_code;         // hidden
    forms::Label *lblEquipment_code;  // hidden: the running screen's equipment, for the save
    forms::Label *lblEmployee_su;     // hidden: the running screen's crew size, for the save
};

class frm_S_bigadong2 : public forms::Form<Bigadong2View>
{
    Q_OBJECT
public:
    frm_S_bigadong2();

    clsSpread spr;   // the grid wrapper of `ss`

    void lsQuery();
    void ss_Click(int Col, int Row);
    void cmdSave_Click();
    void Command14_Click();

protected:
    void wire(Bigadong2View &v) override;
    void Form_Load() override;

private:
    void lsSpreadInit();
    bool save();
};
