#include "inspection/frm_S_jajutest.h"
#include "inspection/frm_S_test.h"
#include "production/neighbours.h"
#include "touch/neighbours.h"

namespace inspection {

namespace {

// The running-work screen's hand-over refills the inspection screen through
// production::Neighbours::inspectionQuery where the production library offers that field.
template <class N>
auto setInspectionQuery(N &n, int) -> decltype(n.inspectionQuery = std::function<void()>(), void())
{
    n.inspectionQuery = [] { forms::screen<frm_S_jajutest>().lsQuery(); };
}
template <class N>
void setInspectionQuery(N &, long)
{
}

} // namespace

void registerScreens()
{
    touch::Neighbours &t = touch::neighbours();
    t.inspectionScreen = []() -> forms::Screen * { return &forms::screen<frm_S_jajutest>(); };
    t.setDeleteType = [](const QString &text) { forms::screen<frm_S_jajutest>().view().lbldelete_type->setCaption(text); };
    production::Neighbours &p = production::neighbours();
    p.mouldConditionScreen = []() -> forms::Screen * { return &forms::screen<frm_S_test>(); };
    setInspectionQuery(p, 0);
}

} // namespace inspection
