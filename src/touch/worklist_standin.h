#pragma once

// STAND-IN for the work-order list screen `frm_S_jakupjisi_list`, until the production
// subsystem registers the real one through touch::neighbours(). It has what the screens of
// this library use of the list: its window size in twips (full screen, caption "작업지시목록")
// and its public `lvStartPop`.

#include "platform/forms/controls.h"
#include "platform/forms/screen.h"

namespace touch {

struct WorkOrderListStandInView
{
    explicit WorkOrderListStandInView(QDialog *w);
    forms::Label *lblTitle;
};

class WorkOrderListStandIn : public forms::Form<WorkOrderListStandInView>
{
public:
    WorkOrderListStandIn();
    bool lvStartPop = false;
};

} // namespace touch
