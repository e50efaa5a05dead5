#pragma once

// The moulding-condition sheet "성형검사 등록" of the running work order: its 44 values as touch
// labels in three tables, each typed on the inspection keypad; the register button saves the
// sheet, the cancel button closes it. Its header comes from the running-work screen's labels.

#include "inspection/mould_sheet.h"
#include "platform/forms/controls.h"
#include "platform/forms/screen.h"

#include <map>

struct TestView
{
    explicit TestView(QDialog *w);

    forms::Label *lblpumbun;
    forms::Label *lblproduct_name;
    forms::Label *lblDate;
    forms::Label *lblOp_seq_sub;     // hidden: the work order's seq
    forms::Label *lblProduct_code;   // hidden
    forms::Label *lblcar_name;       // hidden
    forms::Label *lblstandard;       // hidden

    forms::LabelArray *lbl_cylinder, *lbl_sacul, *lbl_speed, *lbl_mm;
    forms::LabelArray *lbltime_s, *lbltime_n, *lbltime_h;
    forms::LabelArray *lbl_cv_ju, *lbl_cv_ya, *lbl_shot_ju, *lbl_shot_ya, *lbl_gadong_ju, *lbl_gadong_ya;

    forms::TouchButton *btnCancel;
    forms::TouchButton *btnSave;

    // The label array of a name ("lbl_cylinder", ...).
    std::map<QString, forms::LabelArray *> arrays;
    // The label that holds value i of the sheet (in the order of inspection::mouldColumns()).
    forms::Label *valueLabel(int i) const;
};

class frm_S_test : public forms::Form<TestView>
{
    Q_OBJECT
public:
    frm_S_test();

    void lsQuery();
    void btnSave_Click();
    void btnCancel_Click();

    // A touch on element `Index` of a value label array: the inspection keypad's result (or ""
    // after a cancel) becomes its caption.
    void lblValue_Click(const QString &arrayName, int Index);
    void lbl_cylinder_Click(int Index) { lblValue_Click(QStringLiteral("lbl_cylinder"), Index); }
    void lbl_sacul_Click(int Index) { lblValue_Click(QStringLiteral("lbl_sacul"), Index); }
    void lbl_speed_Click(int Index) { lblValue_Click(QStringLiteral("lbl_speed"), Index); }
    void lbl_mm_Click(int Index) { lblValue_Click(QStringLiteral("lbl_mm"), Index); }
    void lbltime_s_Click(int Index) { lblValue_Click(QStringLiteral("lbltime_s"), Index); }
    void lbltime_n_Click(int Index) { lblValue_Click(QStringLiteral("lbltime_n"), Index); }
    void lbltime_h_Click(int Index) { lblValue_Click(QStringLiteral("lbltime_h"), Index); }
    void lbl_cv_ju_Click(int Index) { lblValue_Click(QStringLiteral("lbl_cv_ju"), Index); }
    void lbl_cv_ya_Click(int Index) { lblValue_Click(QStringLiteral("lbl_cv_ya"), Index); }
    void lbl_shot_ju_Click(int Index) { lblValue_Click(QStringLiteral("lbl_shot_ju"), Index); }
    void lbl_shot_ya_Click(int Index) { lblValue_Click(QStringLiteral("lbl_shot_ya"), Index); }
    void lbl_gadong_ju_Click(int Index) { lblValue_Click(QStringLiteral("lbl_gadong_ju"), Index); }
    void lbl_gadong_ya_Click(int Index) { lblValue_Click(QStringLiteral("lbl_gadong_ya"), Index); }

    // The sheet as the labels hold it.
    inspection::MouldSheet sheet();

protected:
    void wire(TestView &v) override;
    void Form_Load() override;
};
