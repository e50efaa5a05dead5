#pragma once

// The downtime dialog of the running-work screen: for the shown record, the minutes of downtime
// of every downtime code of the plant, typed on the keypad. One save writes the entries in one
// transaction; nothing is handed back.

#include "production/entry_grid_dialog.h"

struct Bigadong2View : production::EntryGridControls
{
    explicit Bigadong2View(QDialog *w);
    forms::Label *lblProduct_code;    // hidden
    forms::Label *lblOp_seq_sub;      // hidden
    forms::Label *lblWC_code;         // hidden
    forms::Label *lblEquipment_code;  // hidden: the running screen's equipment, for the save
    forms::Label *lblEmployee_su;     // hidden: the running screen's crew size, for the save
};

class frm_S_bigadong2 : public production::EntryGridDialog<Bigadong2View>
{
    Q_OBJECT
public:
    frm_S_bigadong2();

protected:
    std::span<const clsSpread::Column> columns() const override;
    QString entryColumn() const override;
    QString listSql() const override;
    bool save() override;
};
