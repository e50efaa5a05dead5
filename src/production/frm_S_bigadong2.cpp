/*
 * Builds the downtime dialog on the shared entry-grid base. The grid lists the downtime codes for
 * the running screen's record and product, and only the minutes column takes keypad numbers. save
 * parses the minutes, builds one DowntimeRow per grid row, and passes the rows to
 * entries::downtimeSave with the record, equipment and crew size from hidden copies. It then runs
 * the resulting batch unless that batch is empty.
 */
#include "production/frm_S_bigadong2.h"

#include "core/ModDB.h"
#include "core/globals.h"
#include "production/dayreport_link.h"
#include "production/entries.h"

using namespace forms;
using namespace production;

namespace {

const QString kName = QStringLiteral("frm_S_bigadong2");
constexpr ColorValue kBack = 0xE39613;

} // namespace

Bigadong2View::Bigadong2View(QDialog *w)
{
    placeEntryGrid(w, 7560, 3000, 7320);
    lblProduct_code = placeCopy(w, "lblProduct_code", QStringLiteral("lblProduct_code"));
    lblOp_seq_sub = placeCopy(w, "lblOp_seq_sub", QStringLiteral("lblOp_seq_sub"));
    lblWC_code = placeCopy(w, "lblWC_code", QStringLiteral("lblWC_code"));
    lblEquipment_code = placeCopy(w, "lblEquipment_code", QStringLiteral("lblEquipment_code"));
    // This hidden label has its own name but takes the running screen's lblJakupsu caption, which
    // is the crew size.
    lblEmployee_su = placeCopy(w, "lblEmployee_su", QStringLiteral("lblJakupsu"));
}

frm_S_bigadong2::frm_S_bigadong2()
    : EntryGridDialog(WindowDesign{kName, QString(), QRect(0, 0, 7815, 9060), kBack, WindowDesign::None})
{
}

std::span<const clsSpread::Column> frm_S_bigadong2::columns() const
{
    using enum clsSpread::HAlign;
    constexpr int N = spread::CellTypeNumber;
    // Only the downtime name and minutes show, and the minutes column is the only unlocked cell.
    static const clsSpread::Column kColumns[] = {
        {.id = "idx", .hidden = true},
        {.id = "생산실적순번", .width = 15, .hidden = true},
        {.id = "제품코드", .width = 8, .hidden = true},
        {.id = "비가동코드", .width = 10, .halign = AlignCentre, .hidden = true},
        {.id = "비가동명", .width = 25},
        {.id = "분", .width = 15, .cellType = N, .halign = AlignRight, .locked = false, .showSep = true},
    };
    return kColumns;
}

QString frm_S_bigadong2::entryColumn() const
{
    return QStringLiteral("분");
}

QString frm_S_bigadong2::listSql() const
{
    // Unlike the defect list, this query takes no process code: only the record and the product.
    return entries::downtimeList(dayreport::caption(QStringLiteral("lblOp_seq_sub")),
                                 dayreport::caption(QStringLiteral("lblProduct_code")));
}

bool frm_S_bigadong2::save()
{
    Bigadong2View &v = view();
    const std::optional<QList<qint64>> minutes = entryNumbers(spr, entryColumn(), QStringLiteral("시간을 확인해주십시오."));
    if (!minutes)
        return false;
    QList<entries::DowntimeRow> rows;
    for (int r = 1; r <= minutes->size(); ++r) {
        // The row is filled in field order: key, downtime code, the cell text as typed, then the
        // parsed minutes for row r.
        rows.append({spr.TextWithColID(QStringLiteral("idx"), r), spr.TextWithColID(QStringLiteral("비가동코드"), r),
                     spr.TextWithColID(QStringLiteral("분"), r), minutes->at(r - 1)});
    }
    const entries::Stamp stamp = entryStamp();
    // An empty or non-numeric crew size is sent as 0.
    const qint64 crew = entries::cellNumber(v.lblEmployee_su->Caption()).value_or(0);
    gGlbl_SqlBatch = entries::downtimeSave(rows, v.lblOp_seq_sub->Caption(), v.lblEquipment_code->Caption(), crew, stamp);
    // Nothing to write (no downtime codes): the save has succeeded without a transaction.
    if (gGlbl_SqlBatch.isEmpty())
        return true;
    // The shared gGlbl_SqlBatch keeps these statements after the call returns.
    return ModDB::gfExecBatch(gGlbl_SqlBatch, gGlbl_Conn, kName);
}
