#pragma once

// The defect dialog of the running-work screen: the shown record's defective output broken down
// by the defect codes of its process, a quantity by keypad and a remark per code. One save writes
// the entries and the record's total in one transaction and hands the total back to the running
// screen's `lblBad_Cnt`.

#include "production/entry_grid_dialog.h"

struct BadqtyView : production::EntryGridControls
{
    explicit BadqtyView(QDialog *w);
    forms::Label *Label17;            // "미입력 불량", hidden
    forms::TextBox *txtBad_cnt;       // hidden
    forms::Label *Label1;             // "입력 불량", hidden
    forms::TextBox *txtBad_Total_cnt; // hidden
    forms::Label *lblProduct_code;    // hidden
    forms::Label *lblOp_seq_sub;      // hidden: the record this dialog was opened for
};

class frm_S_badqty : public production::EntryGridDialog<BadqtyView>
{
    Q_OBJECT
public:
    frm_S_badqty();

protected:
    std::span<const clsSpread::Column> columns() const override;
    QString entryColumn() const override;
    QString listSql() const override;
    bool save() override;
    void afterLoad() override;

private:
    void lsHiddenCounts();
};
