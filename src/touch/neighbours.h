#pragma once

// The screens of the later subsystems that login, dialogs and countdowns reach: the work-order
// list (its size places the dialogs; the login and the site choice open it; the auto-start
// countdown writes its `lvStartPop`), the running-work screen (the auto-end countdown writes its
// `lvStartPop`) and the inspection screen (the yes/no confirmation leaves its answer in its
// `lbldelete_type`). Those screens register themselves here when they are built; until then the
// work-order list is a stand-in (worklist_standin.h) and the other two are absent.

#include "platform/forms/screen.h"

#include <QString>

#include <functional>

namespace touch {

struct Neighbours
{
    // frm_S_jakupjisi_list, handed out by the screen registry (not loaded until touched).
    std::function<forms::Screen &()> workOrderList;
    // frm_S_jakupjisi_list.lvStartPop = value
    std::function<void(bool)> setWorkOrderListStartPop;
    // frm_S_dayReport.lvStartPop = value
    std::function<void(bool)> setDayReportStartPop;
    // frm_S_jajutest, or null while the inspection screen is not part of the program.
    std::function<forms::Screen *()> inspectionScreen;
    // frm_S_jajutest.lbldelete_type = text; called only while that screen is loaded.
    std::function<void(const QString &)> setDeleteType;
};

// The registered neighbours; a field left empty falls back to its default (the stand-in list
// for the first two, a flag kept by this library for the running-work screen, no inspection
// screen).
Neighbours &neighbours();
void resetNeighbours();

// The work-order list screen through the registered accessor.
forms::Screen &workOrderList();

// The running-work screen's flag as written while no running-work screen is registered.
bool dayReportStartPopFallback();

} // namespace touch
