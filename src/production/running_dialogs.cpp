/*
 * Plugs into the running-work screen's dialog hooks lambdas that open the defect and downtime
 * screens modally; call it before those hooks fire.
 */
#include "production/running_dialogs.h"

#include "production/frm_S_badqty.h"
#include "production/frm_S_bigadong2.h"
#include "production/frm_S_dayReport.h"

namespace production {

void registerRunningDialogs()
{
    frm_S_dayReport::Dialogs &d = frm_S_dayReport::dialogs();
    d.badQty = [] { forms::screen<frm_S_badqty>().showModal(); };
    d.bigadong = [] { forms::screen<frm_S_bigadong2>().showModal(); };
}

} // namespace production
