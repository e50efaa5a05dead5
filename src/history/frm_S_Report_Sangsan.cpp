/*
 * Runs the production-history screen on top of the shared history frame, adding the order-date
 * picker, the pack and label-count columns and the ticket and box-label printing. At load, the
 * date picker is set to today before anything is queried, because both the process buttons
 * (through processDate) and the grid statement read that date. After each find or process-button
 * query, the frame calls afterQuery, which runs lsSum. lsSum recomputes both label-count columns
 * of every row. A double click on a count column then lets the operator overwrite one count from
 * the keypad, until the next query recomputes it.
 */
#include "history/frm_S_Report_Sangsan.h"

#include "core/ModIP.h"
#include "core/globals.h"
#include "platform/system/clock.h"
#include "touch/keypads.h"

namespace {

// The pack quantity and label count columns, small pack first.
struct PackColumns
{
    // Column id of a pack quantity (pieces per box) in the grid.
    const char *pack;
    // Column id of the matching label count, which lsSum writes and the keypad overwrites.
    const char *count;
};
// Small pack first, then large; lsSum and ss_DblClick walk both entries in this order.
constexpr PackColumns kPacks[] = {{"소포장수량", "소출력수"}, {"대포장수량", "대출력수"}};

} // namespace

void frm_S_Report_Sangsan::wire(HistoryView &v)
{
    // The shared wiring (top bar, find and process buttons, clock) is connected first; this
    // screen's grid and ticket handlers are added on top of it.
    HistoryFrame::wire(v);
    QObject::connect(v.ss, &spread::fpSpread::DblClick, this, &frm_S_Report_Sangsan::ss_DblClick);
    QObject::connect(v.ss, &spread::fpSpread::ButtonClicked, this, &frm_S_Report_Sangsan::ss_ButtonClicked);
    QObject::connect(v.btn_gongjung, &QAbstractButton::clicked, this, &frm_S_Report_Sangsan::btn_gongjung_Click);
}

void frm_S_Report_Sangsan::loadSteps()
{
    // Must come before lsQuery and lsProcessButtons: both read the picker, the first for the
    // statement's order date and the second through processDate.
    view().dtpSt_date->setValue(platform::Clock::today());
    lsSpreadInit();
    lsQuery();
    lsProcessButtons();
}

QDate frm_S_Report_Sangsan::processDate()
{
    // Overrides the base's today, so the process buttons list the processes of the picked order
    // date.
    return view().dtpSt_date->Value();
}

void frm_S_Report_Sangsan::lsSpreadInit()
{
    using enum clsSpread::HAlign;
    // Short aliases for the numeric and button cell types used in the table below.
    constexpr int N = spread::CellTypeNumber, B = spread::CellTypeButton;
    static const clsSpread::Column columns[] = {
        {.id = "작업지시번호", .width = 15},
        {.id = "생산실적순번", .width = 14, .hidden = true},
        {.id = "공정코드", .width = 6, .hidden = true},
        {.id = "공정명", .width = 10},
        {.id = "설비명", .width = 23},
        {.id = "product_code", .width = 15, .halign = AlignCentre, .hidden = true},
        {.id = "품번", .width = 33},
        {.id = "Rev.No", .width = 8, .hidden = true},
        {.id = "품명", .width = 30},
        {.id = "계획수량", .width = 10, .cellType = N, .halign = AlignRight, .showSep = true},
        {.id = "생산수량", .width = 10, .cellType = N, .halign = AlignRight, .showSep = true},
        {.id = "양품수량", .width = 10, .cellType = N, .halign = AlignRight, .showSep = true},
        {.id = "불량수량", .width = 10, .cellType = N, .halign = AlignRight, .showSep = true},
        {.id = "소포장수량", .header = "소포장\n수량", .width = 8, .cellType = N, .halign = AlignCentre, .hidden = true,
         .showSep = true},
        {.id = "소출력수", .header = "소포장\n출력수", .width = 8, .cellType = N, .halign = AlignCentre, .hidden = true,
         .locked = false, .showSep = true},
        {.id = "바코드소포장", .header = "바코드\n소포장", .width = 8, .cellType = B, .halign = AlignCentre, .hidden = true,
         .locked = false},
        {.id = "대포장수량", .header = "대포장\n수량", .width = 8, .cellType = N, .halign = AlignCentre, .hidden = true,
         .showSep = true},
        {.id = "대출력수", .header = "대포장\n출력수", .width = 8, .cellType = N, .halign = AlignCentre, .hidden = true,
         .locked = false, .showSep = true},
        {.id = "바코드대포장", .header = "바코드\n대포장", .width = 8, .cellType = B, .halign = AlignCentre, .hidden = true,
         .locked = false},
        {.id = "사번", .width = 8, .hidden = true},
        {.id = "성명", .width = 15, .hidden = true},
        {.id = "차종명", .width = 15, .hidden = true},
        {.id = "종료날짜", .width = 15, .hidden = true},
    };
    layColumns(columns, 0);
    // Both barcode columns show the same caption; ss_ButtonClicked tells them apart by column id,
    // not by text.
    grid().SetCellText(QStringLiteral("바코드소포장"), -1, QStringLiteral("출력"));
    grid().SetCellText(QStringLiteral("바코드대포장"), -1, QStringLiteral("출력"));
}

void frm_S_Report_Sangsan::lsQuery()
{
    // The buttons are refilled before the grid, so a changed picker date also changes which
    // processes can be chosen.
    lsProcessButtons();
    // An empty lvProcessFilter lists every process; otherwise the AND clause from processFilter
    // narrows the list to one process code.
    gGlbl_Sql = history::productionHistorySql(view().dtpSt_date->Value(), ModIP::gfGetIPAddress(), lvProcessFilter);
    fillGrid(gGlbl_Sql);
}

void frm_S_Report_Sangsan::lsSum()
{
    clsSpread &g = grid();
    const int rows = view().ss->MaxRows();
    // Grid rows are numbered from 1 to MaxRows; with no rows the loop does nothing.
    for (int r = 1; r <= rows; ++r) {
        const QString good = g.GetCellText(QStringLiteral("양품수량"), r);
        for (const PackColumns &p : kPacks) {
            // Example: good 25 with pack 10 gives 3 labels (two full boxes and one part box); an
            // empty or zero pack quantity gives 0.
            const long long labels = history::labelCount(good, g.GetCellText(QString::fromUtf8(p.pack), r));
            // Replaces any count typed on the keypad earlier, so typed counts last only until the
            // next query.
            g.setValueWithColID(QString::fromUtf8(p.count), r, QString::number(labels));
        }
    }
}

void frm_S_Report_Sangsan::ss_DblClick(int Col, int Row)
{
    spread::fpSpread *ss = view().ss;
    for (const PackColumns &p : kPacks) {
        const QString id = QString::fromUtf8(p.count);
        // Only the two count columns open the keypad; double clicks on other columns are ignored.
        if (Col != ss->GetColFromID(id))
            continue;
        touch::frmKey2 &pad = forms::screen<touch::frmKey2>();
        // Blocks until the keypad closes; its KEYPAD_no is read only afterwards.
        pad.showModal();
        // Written as typed; a cancelled keypad empties the cell.
        grid().setValueWithColID(id, Row, pad.KEYPAD_no);
    }
}

void frm_S_Report_Sangsan::lsRefresh()
{
    // Drops the process filter before querying; afterQuery is not called here, so the counts are
    // not recomputed.
    lsClearFilter();
    lsQuery();
}
