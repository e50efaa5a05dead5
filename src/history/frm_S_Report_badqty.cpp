/*
 * Runs the defect-history screen on the shared history frame: it lays out the defect columns and
 * fills the grid with the defect rows whose production record's work date is today, on this PC's
 * equipment, narrowed to the chosen process when a process button is active.
 */
#include "history/frm_S_Report_badqty.h"

#include "core/ModIP.h"
#include "core/globals.h"
#include "platform/system/clock.h"

void frm_S_Report_badqty::lsSpreadInit()
{
    using enum clsSpread::HAlign;
    static const clsSpread::Column columns[] = {
        {.id = "작업지시번호", .width = 15},
        {.id = "생산실적순번", .width = 14, .hidden = true},
        {.id = "공정코드", .width = 6, .hidden = true},
        {.id = "공정명", .width = 10},
        {.id = "품번", .width = 32},
        {.id = "Rev.No", .width = 8, .hidden = true},
        {.id = "품명", .width = 25},
        {.id = "불량코드", .width = 13},
        {.id = "불량명", .width = 30},
        {.id = "불량수량", .header = "불량 수량", .width = 10, .halign = AlignRight},
        {.id = "종료시간", .width = 6, .hidden = true},
        {.id = "사번", .width = 8, .hidden = true},
        {.id = "성명", .width = 15, .hidden = true},
        {.id = "비고", .width = 15},
    };
    layColumns(columns, 2);
}

void frm_S_Report_badqty::lsQuery()
{
    // The process buttons are refreshed first, for the frame's processDate (today).
    lsProcessButtons();
    // Always today; this screen has no date picker.
    const QDate day = platform::Clock::today();
    gGlbl_Sql = history::defectHistorySql(day, ModIP::gfGetIPAddress(), lvProcessFilter);
    fillGrid(gGlbl_Sql);
}
