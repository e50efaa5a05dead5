#pragma once

// STAND-IN for the running-work screen `frm_S_dayReport`, until that screen is built. It has
// only what the work-order list hands over: its public `lvSerchSQL` and `lvEquipment_code`,
// the labels `lblseq`, `lblMold_No`, `lblProcess_code` and `lblOp_seq_sub`, and its public
// `lsQuery`, which here only counts its calls and shows what was handed over, and the key
// `btnJakupJisi` "작업지시목록" back to the work-order list.

#include "platform/forms/controls.h"
#include "platform/forms/screen.h"

struct DayReportStandInView
{
    explicit DayReportStandInView(QDialog *w);
    forms::Label *lblTitle;
    forms::Label *lblseq;
    forms::Label *lblMold_No;
    forms::Label *lblProcess_code;
    forms::Label *lblOp_seq_sub;
    forms::TouchButton *btnJakupJisi;
};

class frm_S_dayReport : public forms::Form<DayReportStandInView>
{
public:
    frm_S_dayReport();

    QString lvSerchSQL;
    QString lvEquipment_code;

    void lsQuery();
    void btnJakupJisi_Click();   // back to the work-order list
    int lsQueryCalls() const { return m_queries; }

protected:
    void wire(DayReportStandInView &v) override;

private:
    int m_queries = 0;
};
