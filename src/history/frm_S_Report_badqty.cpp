#include "history/frm_S_Report_badqty.h"

#include "core/ModIP.h"
#include "core/globals.h"
#include "platform/system/clock.h"

void frm_S_Report_badqty::lsSpreadInit()
{
    constexpr int T = spread::CellTypeEdit;
    static const Column columns[] = {
        {"작업지시번호", "작업지시번호", 15, T, 0, false, true},
        {"생산실적순번", "생산실적순번", 14, T, 0, true, true},
        {"공정코드", "공정코드", 6, T, 0, true, true},
        {"공정명", "공정명", 10, T, 0, false, true},
        {"품번", "품번", 32, T, 0, false, true},
        {"Rev.No", "Rev.No", 8, T, 0, true, true},
        {"품명", "품명", 25, T, 0, false, true},
        {"불량코드", "불량코드", 13, T, 0, false, true},
        {"불량명", "불량명", 30, T, 0, false, true},
        {"불량 수량", "불량수량", 10, T, 1, false, true},
        {"종료시간", "종료시간", 6, T, 0, true, true},
        {"사번", "사번", 8, T, 0, true, true},
        {"성명", "성명", 15, T, 0, true, true},
        {"비고", "비고", 15, T, 0, false, true},
    };
    layColumns(columns, int(std::size(columns)), 2);
}

void frm_S_Report_badqty::lsQuery()
{
    lsProcessButtons();
    const QDate day = platform::Clock::today();
    gGlbl_Sql = history::defectHistorySql(day, ModIP::gfGetIPAddress(), lvProcessFilter);
    fillGrid(gGlbl_Sql);
}
