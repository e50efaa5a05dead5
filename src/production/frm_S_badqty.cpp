/*
 * Builds the defect dialog on the shared entry-grid base. The column table, entryColumn and
 * listSql tell the base which grid to build, which column takes keypad numbers and which query
 * lists the rows; the list query uses the running screen's record, process and product captions.
 * The afterLoad hook only works out the two hidden counts. save parses the quantities, builds one
 * DefectRow per grid row, runs the statements from entries::defectSave as one batch through the
 * shared gGlbl_SqlBatch, and writes the total back to the running screen's lblBad_Cnt only when
 * that batch succeeds.
 */
#include "production/frm_S_badqty.h"

#include "core/ModDB.h"
#include "core/globals.h"
#include "platform/forms/design.h"
#include "production/dayreport_link.h"
#include "production/entries.h"

using namespace forms;
using namespace production;

namespace {

const QString kName = QStringLiteral("frm_S_badqty");
constexpr ColorValue kBack = 0xE39613;
constexpr ColorValue kNavy = 0x800000;
constexpr ColorValue kYellow = 0x00FFFF;
constexpr ColorValue kRed = 0x0000FF;

// All count captions share the same top, size, colours and font and differ only by left. Each
// starts hidden.
Label *placeCountCaption(QDialog *w, const char *name, const QString &caption, int left)
{
    auto *l = place<Label>(w, QString::fromLatin1(name), left, 7440, 2900, 500);
    l->setCaption(caption);
    l->setAlignment(Qt::AlignCenter);
    l->setBackColor(kNavy);
    l->setForeColor(kYellow);
    setDesignFont(l, QStringLiteral("맑은 고딕"), 14.25, true);
    l->setVisible(false);
    return l;
}

// The count box sits right under its caption: its top of 7940 is the caption's top of 7440 plus
// the caption's height of 500. It is locked against typing and starts hidden like its caption.
TextBox *placeCount(QDialog *w, const char *name, int left)
{
    auto *t = place<TextBox>(w, QString::fromLatin1(name), left, 7940, 2900, 1000);
    t->setLocked(true);
    t->setAlignment(Qt::AlignCenter);
    setDesignFont(t, QStringLiteral("굴림"), 36, true);
    t->setVisible(false);
    return t;
}

} // namespace

BadqtyView::BadqtyView(QDialog *w)
{
    placeEntryGrid(w, 12840, 6720, 7440);
    // The two caption and box pairs start at lefts 240 and 3240. Their 2900 width leaves a gap of
    // 100 between the pairs.
    Label17 = placeCountCaption(w, "Label17", QStringLiteral("미입력 불량"), 240);
    txtBad_cnt = placeCount(w, "txtBad_cnt", 240);
    Label1 = placeCountCaption(w, "Label1", QStringLiteral("입력 불량"), 3240);
    txtBad_Total_cnt = placeCount(w, "txtBad_Total_cnt", 3240);
    // The record this dialog was opened for: the save writes its total by this key.
    lblProduct_code = placeCopy(w, "lblProduct_code", QStringLiteral("lblProduct_code"));
    // The third argument names the label whose caption this hidden copy takes. save sends this
    // copy's caption as the record key.
    lblOp_seq_sub = placeCopy(w, "lblOp_seq_sub", QStringLiteral("lblOp_seq_sub"));
}

frm_S_badqty::frm_S_badqty()
    : EntryGridDialog(WindowDesign{kName, QString(), QRect(0, 0, 13335, 9060), kBack, WindowDesign::None})
{
}

void frm_S_badqty::afterLoad()
{
    lsHiddenCounts();
}

std::span<const clsSpread::Column> frm_S_badqty::columns() const
{
    using enum clsSpread::HAlign;
    constexpr int N = spread::CellTypeNumber;
    // Only the defect name, quantity and remark columns show, and the quantity and remark are the
    // only unlocked cells. The hidden key columns are read back by save through these ids, so an
    // id changed here must also change there.
    static const clsSpread::Column kColumns[] = {
        {.id = "idx", .hidden = true},
        {.id = "생산실적순번", .width = 15, .hidden = true},
        {.id = "공정코드", .width = 15, .hidden = true},
        {.id = "제품코드", .width = 8, .hidden = true},
        {.id = "부적합코드", .width = 10, .halign = AlignCentre, .hidden = true},
        {.id = "부적합명", .width = 30},
        {.id = "수량", .width = 15, .cellType = N, .halign = AlignRight, .locked = false, .showSep = true},
        {.id = "비고", .width = 40, .locked = false},
    };
    return kColumns;
}

QString frm_S_badqty::entryColumn() const
{
    // It must match a column id in the table above. It is the column whose cells entryNumbers
    // parses in save.
    return QStringLiteral("수량");
}

QString frm_S_badqty::listSql() const
{
    // All three keys come from the running screen's captions, in the order record, process,
    // product, and not from this dialog's hidden copies.
    return entries::defectList(dayreport::caption(QStringLiteral("lblOp_seq_sub")),
                               dayreport::caption(QStringLiteral("lblWC_code")),
                               dayreport::caption(QStringLiteral("lblProduct_code")));
}

// The two counts that no one sees: the defects the running screen shows less those broken down.
void frm_S_badqty::lsHiddenCounts()
{
    BadqtyView &v = view();
    QString shown = dayreport::caption(QStringLiteral("lblBad_Cnt"));
    // An empty defect count on the running screen counts as zero.
    if (shown.isEmpty())
        shown = QStringLiteral("0");
    qint64 total = 0;
    // Every grid row is summed, and a cell that does not read as a number adds 0.
    for (int r = 1; r <= v.ss->MaxRows(); ++r)
        total += entries::cellNumber(spr.ValueWithColID(QStringLiteral("수량"), r)).value_or(0);
    v.txtBad_Total_cnt->setText(QString::number(total));
    // For example, a shown count of 10 with rows of 3 and 4 gives a total of 7 and a remainder of
    // 3. Rows summing to 12 would give -2, drawn in red.
    const qint64 rest = entries::cellNumber(shown).value_or(0) - total;
    v.txtBad_cnt->setText(QString::number(rest));
    v.txtBad_cnt->setForeColor(rest < 0 ? kRed : color::Black);
}

bool frm_S_badqty::save()
{
    BadqtyView &v = view();
    // A nullopt stops the save before anything is built or written.
    const std::optional<QList<qint64>> qtys = entryNumbers(spr, entryColumn(), QStringLiteral("수량을 확인해주십시오."));
    if (!qtys)
        return false;
    QList<entries::DefectRow> rows;
    // entryNumbers gives one number per grid row, in row order, so grid row r takes element r - 1.
    for (int r = 1; r <= qtys->size(); ++r) {
        entries::DefectRow row;
        row.idx = spr.TextWithColID(QStringLiteral("idx"), r);
        row.processCode = spr.TextWithColID(QStringLiteral("공정코드"), r);
        row.productCode = spr.TextWithColID(QStringLiteral("제품코드"), r);
        row.defectCode = spr.TextWithColID(QStringLiteral("부적합코드"), r);
        // The cell text is kept next to the parsed number, so both reach defectSave.
        row.shownQty = spr.TextWithColID(QStringLiteral("수량"), r);
        row.qty = qtys->at(r - 1);
        row.remark = spr.TextWithColID(QStringLiteral("비고"), r);
        rows.append(row);
    }
    const entries::Stamp stamp = entryStamp();
    // The record key comes from this dialog's hidden copy, but the equipment is read live from the
    // running screen.
    const entries::DefectSave s = entries::defectSave(rows, v.lblOp_seq_sub->Caption(),
                                                      dayreport::caption(QStringLiteral("lblEquipment_code")), stamp);
    // The shared batch global is overwritten here, so any statements left in it are dropped.
    gGlbl_SqlBatch = s.statements;
    if (!ModDB::gfExecBatch(gGlbl_SqlBatch, gGlbl_Conn, kName))
        return false;
    // The running screen's count changes only after the batch succeeds. A failed batch returns
    // false with lblBad_Cnt unchanged.
    dayreport::setCaption(QStringLiteral("lblBad_Cnt"), QString::number(s.total));
    return true;
}
