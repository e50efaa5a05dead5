#include "inspection/frm_S_jajutest.h"
#include "inspection/frm_S_test.h"
#include "production/neighbours.h"
#include "touch/neighbours.h"

namespace inspection {

void registerScreens()
{
    touch::Neighbours &t = touch::neighbours();
    t.inspectionScreen = []() -> forms::Screen * { return &forms::screen<frm_S_jajutest>(); };
    t.setDeleteType = [](const QString &text) { forms::screen<frm_S_jajutest>().view().lbldelete_type->setCaption(text); };
    production::neighbours().mouldConditionScreen = []() -> forms::Screen * { return &forms::screen<frm_S_test>(); };
}

} // namespace inspection
