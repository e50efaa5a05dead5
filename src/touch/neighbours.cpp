/*
 * Holds the one registry of neighbouring screens and fills empty hooks lazily on each call to
 * neighbours(), so that a hook registered elsewhere is kept and only the missing ones get
 * defaults. resetNeighbours clears every hook and the fallback flag, and the next call to
 * neighbours() installs the defaults again.
 */
#include "touch/neighbours.h"

#include "touch/worklist_standin.h"

namespace touch {

namespace {
Neighbours g_neighbours;
bool g_dayReportStartPop = false;
} // namespace

Neighbours &neighbours()
{
    Neighbours &n = g_neighbours;
    if (!n.workOrderList)
        n.workOrderList = []() -> forms::Screen & { return forms::screen<WorkOrderListStandIn>(); };
    if (!n.setWorkOrderListStartPop)
        n.setWorkOrderListStartPop = [](bool v) { forms::screen<WorkOrderListStandIn>().lvStartPop = v; };
    if (!n.setDayReportStartPop)
        n.setDayReportStartPop = [](bool v) { g_dayReportStartPop = v; };
    if (!n.inspectionScreen)
        n.inspectionScreen = []() -> forms::Screen * { return nullptr; };
    if (!n.setDeleteType)
        n.setDeleteType = [](const QString &) {};
    return n;
}

void resetNeighbours()
{
    g_neighbours = Neighbours{};
    g_dayReportStartPop = false;
}

forms::Screen &workOrderList()
{
    return neighbours().workOrderList();
}

bool dayReportStartPopFallback()
{
    return g_dayReportStartPop;
}

} // namespace touch
