#pragma once

// The screens of the later subsystems that the production screens open: the three history screens
// (reached from the top bars of the work-order list and the running-work screen, and the downtime
// history from the downtime stop) and the moulding-condition screen. The inspection screen is
// reached through touch::neighbours().inspectionScreen. Those subsystems register their screens
// here at start-up (app/main.cpp); a field left empty means the screen is not part of the program,
// and the button that leads there does nothing.

#include "platform/forms/screen.h"

#include <functional>

namespace production {

struct Neighbours
{
    // frm_S_Report_badqty, frm_S_Report_bigadong, frm_S_Report_Sangsan: opens the history screen
    // as its opener does (filter reset, query, show).
    std::function<void()> openDefectHistory;
    std::function<void()> openDowntimeHistory;
    std::function<void()> openProductionHistory;
    // frm_S_jajutest.lsQuery: refills the inspection screen from the labels the hand-over wrote.
    std::function<void()> inspectionQuery;
    // frm_S_test, or null while the moulding-condition screen is not part of the program.
    std::function<forms::Screen *()> mouldConditionScreen;
};

Neighbours &neighbours();
void resetNeighbours();

} // namespace production
