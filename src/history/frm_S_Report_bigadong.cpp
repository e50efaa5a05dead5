/*
 * Runs the downtime-history screen on the shared history frame: it lays out the downtime columns
 * and fills the grid with today's downtime entries of the equipment registered to this PC's
 * address, narrowed to the chosen process when a process button is active.
 */
#include "history/frm_S_Report_bigadong.h"

#include "core/ModIP.h"
#include "core/globals.h"
#include "platform/system/clock.h"

void frm_S_Report_bigadong::lsSpreadInit()
{
    using enum clsSpread::HAlign;
    static const clsSpread::Column columns[] = {
        {.id = "idx", .width = 20, .halign = AlignCentre, .hidden = true},
        {.id = "생산실적번호", .width = 20, .halign = AlignCentre, .hidden = true},
        {.id = "공정명", .width = 30},
        {.id = "설비코드", .width = 20, .halign = AlignCentre, .hidden = true},
        {.id = "설비명", .width = 40},
        {.id = "시작시간", .header = "시작시각", .width = 20, .halign = AlignCentre, .hidden = true},
        {.id = "종료시각", .width = 20, .halign = AlignCentre, .hidden = true},
        {.id = "공정코드", .width = 6, .hidden = true},
        {.id = "비가동코드", .width = 15},
        {.id = "비가동명", .width = 20},
        {.id = "경과시간", .header = "경과시간(분)", .width = 20, .halign = AlignRight},
    };
    // Hidden columns keep the codes and times next to the names and minutes shown.
    layColumns(columns, 0);
}

void frm_S_Report_bigadong::lsQuery()
{
    lsProcessButtons();
    // Always today; the statement matches this day against the downtime date.
    const QDate day = platform::Clock::today();
    gGlbl_Sql = history::downtimeHistorySql(day, ModIP::gfGetIPAddress(), lvProcessFilter);
    fillGrid(gGlbl_Sql);
}
