#include "history/frm_S_Report_bigadong.h"

#include "core/ModIP.h"
#include "core/globals.h"
#include "platform/system/clock.h"

void frm_S_Report_bigadong::lsSpreadInit()
{
    constexpr int T = spread::CellTypeEdit;
    static const Column columns[] = {
        {"idx", "idx", 20, T, 2, true, true},
        {"생산실적번호", "생산실적번호", 20, T, 2, true, true},
        {"공정명", "공정명", 30, T, 0, false, true},
        {"설비코드", "설비코드", 20, T, 2, true, true},
        {"설비명", "설비명", 40, T, 0, false, true},
        {"시작시각", "시작시간", 20, T, 2, true, true},
        {"종료시각", "종료시각", 20, T, 2, true, true},
        {"공정코드", "공정코드", 6, T, 0, true, true},
        {"비가동코드", "비가동코드", 15, T, 0, false, true},
        {"비가동명", "비가동명", 20, T, 0, false, true},
        {"경과시간(분)", "경과시간", 20, T, 1, false, true},
    };
    layColumns(columns, int(std::size(columns)), 0);
}

void frm_S_Report_bigadong::lsQuery()
{
    lsProcessButtons();
    const QDate day = platform::Clock::today();
    gGlbl_Sql = history::downtimeHistorySql(day, ModIP::gfGetIPAddress(), lvProcessFilter);
    fillGrid(gGlbl_Sql);
}
