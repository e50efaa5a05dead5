/*
 * Offers the lots of one material and puts the chosen one into the active row of the running-work
 * screen's component grid. Form_Load centres the dialog, binds the grid wrapper, copies the stored
 * material into the hidden label and fills the grid with that material's lots as of today. The
 * operator either picks a grid row and presses save, which runs a first-in-first-out warning and a
 * duplicate check, or scans a label, which is parsed, matched to the row's material and checked
 * for stock and duplicates. Both paths write the lot number and its stock into the running
 * screen's active row and unload; the close key unloads with no change. Queries pass through the
 * shared global `gGlbl_Sql`.
 */
#include "production/frm_S_lot_select.h"

#include "core/ModDB.h"
#include "core/globals.h"
#include "platform/forms/design.h"
#include "platform/forms/msgbox.h"
#include "platform/system/clock.h"
#include "production/dayreport_link.h"
#include "production/lot_choice.h"
#include "touch/keyfaces.h"
#include "touch/keypad_base.h"

using namespace forms;
using namespace production;

namespace {

const QString kName = QStringLiteral("frm_S_lot_select");
constexpr ColorValue kBack = 0xE39613;
constexpr ColorValue kGreen = 0x008000;
constexpr ColorValue kYellow = 0x00FFFF;

const QString kLotNo = QStringLiteral("LOT NO");
const QString kStock = QStringLiteral("LOT재고");
const QString kProduct = QStringLiteral("제품코드");

} // namespace

LotSelectView::LotSelectView(QDialog *w)
{
    w->setWindowFlag(Qt::Tool, true);   // not listed in the task bar
    ss = place<spread::fpSpread>(w, QStringLiteral("ss"), 120, 240, 11280, 6960);
    cmdSave = touch::placeKey(w, QStringLiteral("cmdSave"), 6720, 8520, 2220, 1500, touch::face::enter);
    Command14 = touch::placeKey(w, QStringLiteral("Command14"), 9120, 8520, 2220, 1500, touch::face::close);
    Shape1 = place<Shape>(w, QStringLiteral("Shape1"), 120, 7320, 2775, 855);
    Shape1->setFillStyle(Shape::Solid);
    Shape1->setFillColor(kGreen);
    Label3 = place<Label>(w, QStringLiteral("Label3"), 120, 7320, 2775, 855);
    Label3->setCaption(QStringLiteral("바코드 스캔"));
    Label3->setTransparent(true);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setForeColor(kYellow);
    setDesignFont(Label3, QStringLiteral("맑은 고딕"), 16, true);
    txtBarcode = place<TextBox>(w, QStringLiteral("txtBarcode"), 3000, 7320, 5895, 855);
    txtBarcode->setAlignment(Qt::AlignRight);
    setDesignFont(txtBarcode, QStringLiteral("굴림"), 26.25);
    lblProduct_code = place<Label>(w, QStringLiteral("lblProduct_code"), 0, 0, 1500, 300);
    lblProduct_code->setVisible(false);
}

frm_S_lot_select::frm_S_lot_select()
    : Form(WindowDesign{kName, QStringLiteral("Form1"), QRect(0, 0, 11550, 10215), kBack, WindowDesign::None})
{
}

void frm_S_lot_select::wire(LotSelectView &v)
{
    QObject::connect(v.cmdSave, &QAbstractButton::clicked, this, &frm_S_lot_select::cmdSave_Click);
    QObject::connect(v.Command14, &QAbstractButton::clicked, this, &frm_S_lot_select::Command14_Click);
    // A scanner types the label into the box and ends it with Enter.
    QObject::connect(v.txtBarcode, &QLineEdit::returnPressed, this, [this] { txtBarcode_KeyPress(13); });
}

void frm_S_lot_select::lsProductCode(const QString &productCode, const QString &lotNo, const QString &opSeqSub,
                                     const QString &equipmentCode)
{
    argProductCode = productCode;
    argLot_no = lotNo;
    argOpSeqSub = opSeqSub;
    argEquipment_code = equipmentCode;
}

void frm_S_lot_select::Form_Load()
{
    const QSize display = forms::displaySize();
    // Centres the dialog in twips and clamps at 0 so a display smaller than the form keeps it at
    // the left and top edge; for example, if the width converts to 28800 twips, (28800 - 11550) /
    // 2 gives a left of 8625.
    setLeft(std::max(0, int(pxToTwips(display.width())) - Width()) / 2);
    setTop(std::max(0, int(pxToTwips(display.height())) - Height()) / 2);
    LotSelectView &v = view();
    // The wrapper must hold the grid before lsSpreadInit and lsQuery use it.
    spr.Spr(v.ss);
    // Set before lsQuery, which reads the material from this label rather than from the stored
    // argument.
    v.lblProduct_code->setCaption(argProductCode);
    lsSpreadInit();
    lsQuery();
    v.txtBarcode->setFocus();
}

void frm_S_lot_select::lsSpreadInit()
{
    using enum clsSpread::HAlign;
    constexpr int N = spread::CellTypeNumber;
    // Only the lot number and the quantity are shown; the quantity is numeric with two decimals
    // and separators, and the other three columns stay hidden.
    static const clsSpread::Column columns[] = {
        {.id = "LOT NO", .width = 30},
        {.id = "수량", .width = 15, .cellType = N, .halign = AlignCentre, .maxLength = 10, .decPlaces = 2,
         .showSep = true},
        {.id = "제품코드", .width = 15, .hidden = true},
        {.id = "LOT구분1", .width = 15, .hidden = true},
        {.id = "LOT구분2", .width = 15, .hidden = true},
    };
    constexpr int kCols = int(std::size(columns));
    spr.SetInit(0, kCols, 40, 2, 16, true, true, false, QStringLiteral("1"), true);
    spr.SetColumns(columns);
}

void frm_S_lot_select::lsQuery()
{
    gGlbl_Sql = lots::lotList(view().lblProduct_code->Caption(), platform::Clock::today());
    // The number of bound rows is kept in the global row count.
    gGlbl_RowCount = spr.SetbindRS(gGlbl_Sql, kName);
}

QString frm_S_lot_select::lsFifoLot(const QString &productCode, const QString &lot)
{
    // The first movement of the lot must give at least two values: a non-empty first value and an
    // index in the second.
    const QList<db::Value> first = ModDB::gfGetRowArray(lots::firstMovement(productCode, lot), gGlbl_Conn, QString());
    // Without the chosen lot's first movement there is nothing to compare with.
    if (first.size() < 2 || first.at(0).isNull() || first.at(0).toString().isEmpty())
        return QStringLiteral("0");
    // toLongLong gives 0 when the text is not a number, so an unreadable index is compared as 0.
    const qint64 firstIdx = first.at(1).toString().toLongLong();
    // The work day comes from the running-work screen's date label, not from the clock.
    const QString workDay = dayreport::caption(QStringLiteral("lblJakupdate"));
    gGlbl_Sql = lots::olderLot(productCode, workDay, first.at(0).toString(), firstIdx);
    const QString older = ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn, Caption()).toString();
    // "0" stands for no older lot, both when the query finds nothing and when the first movement
    // is missing.
    return older.isEmpty() ? QStringLiteral("0") : older;
}

QString frm_S_lot_select::materialOfRow()
{
    // The running-work screen's grid may be absent; then, or when its component cell is empty, the
    // stored material is used.
    spread::fpSpread *g = dayreport::grid();
    const QString component = g ? dayreport::cell(kProduct, g->ActiveRow()) : QString();
    return component.isEmpty() ? view().lblProduct_code->Caption() : component;
}

bool frm_S_lot_select::lotOnAnotherRow(const QString &lot)
{
    spread::fpSpread *g = dayreport::grid();
    if (!g)
        return false;
    const int active = g->ActiveRow();
    const QString component = dayreport::cell(kProduct, active);
    // Rows are 1-based up to MaxRows; the active row itself is skipped, so choosing the same lot
    // again for the same row is allowed.
    for (int r = 1; r <= g->MaxRows(); ++r) {
        // A match needs both the same component and the same lot, so one lot may sit on rows of
        // different components.
        if (r != active && dayreport::cell(kProduct, r) == component && dayreport::cell(kLotNo, r) == lot) {
            MsgBox(QStringLiteral("LOT NO (") + lot + QStringLiteral(") 는 이미 다른 행에 투입되어 있습니다."), vbCritical,
                   QStringLiteral("오류"));
            return true;
        }
    }
    return false;
}

void frm_S_lot_select::cmdSave_Click()
{
    LotSelectView &v = view();
    const int row = v.ss->ActiveRow();
    // Nothing happens when the grid is empty or no valid row is active.
    if (v.ss->MaxRows() < 1 || row < 1 || row > v.ss->MaxRows())
        return;
    const QString lot = spr.TextWithColID(kLotNo, row);
    const QString older = lsFifoLot(v.lblProduct_code->Caption(), lot);
    // The warning lets the operator go on anyway; any answer but Yes leaves the screen open with
    // nothing written.
    if (older != QLatin1String("0")) {
        const int answer = MsgBox(QStringLiteral("LOT NO (") + older + QStringLiteral(") 가 먼저 투입 되어야 합니다.")
                                      + QLatin1Char('\n') + QStringLiteral("무시하고 투입 하시겠습니까?"),
                                  vbCritical | vbYesNo, QStringLiteral("입력오류"));
        if (answer != vbYes)
            return;
    }
    if (lotOnAnotherRow(lot))
        return;
    spread::fpSpread *g = dayreport::grid();
    // Without the running-work grid nothing is written, yet the screen still unloads.
    if (g) {
        dayreport::setCell(kLotNo, g->ActiveRow(), lot);
        // The stock cell takes the quantity column's value of the chosen grid row.
        dayreport::setCell(kStock, g->ActiveRow(), spr.ValueWithColID(QStringLiteral("수량"), row));
    }
    unload();
}

void frm_S_lot_select::refuseScan(const QString &text)
{
    MsgBox(text, vbCritical, QStringLiteral("오류"));
    // The box is cleared only while the screen is still loaded once the message closes.
    if (Loaded())
        view().txtBarcode->clear();
}

void frm_S_lot_select::txtBarcode_KeyPress(int KeyAscii)
{
    // Only Enter (13), which ends a scan, acts; every other key is ignored.
    if (KeyAscii != 13)
        return;
    LotSelectView &v = view();
    const std::optional<lots::Scan> scan = lots::readScan(v.txtBarcode->Text());
    // A text that does not parse, or parses with an empty lot, is refused and cleared.
    if (!scan || scan->lot.isEmpty()) {
        refuseScan(QStringLiteral("LOT 바코드가 아닙니다. 다시 스캔해주세요."));
        return;
    }
    // The label must name the material of the row the lot is chosen for.
    if (scan->material != materialOfRow()) {
        refuseScan(QStringLiteral("해당제품의 LOT가 아닙니다.."));
        return;
    }
    // The stock of the scanned lot is read as of today.
    gGlbl_Sql = lots::scannedLotStock(*scan, platform::Clock::today());
    const db::Value stock = ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn, QString());
    if (ModDB::gfLastFailed()) {
        // The logger has shown the failure; a lot whose stock could not be read is not taken.
        if (Loaded())
            view().txtBarcode->clear();
        return;
    }
    // An empty result or a stock of zero or less refuses the lot.
    if (stock.toString().isEmpty() || stock.toDouble() <= 0) {
        refuseScan(QStringLiteral("사용할 수 없는 LOT입니다. (재고 없음 또는 미승인)"));
        return;
    }
    // lotOnAnotherRow has shown its own message, so only the box is cleared here.
    if (lotOnAnotherRow(scan->lot)) {
        if (Loaded())
            view().txtBarcode->clear();
        return;
    }
    if (spread::fpSpread *g = dayreport::grid()) {
        dayreport::setCell(kLotNo, g->ActiveRow(), scan->lot);
        // The stock text read for the scan goes into the stock cell, not a grid quantity.
        dayreport::setCell(kStock, g->ActiveRow(), stock.toString());
    }
    unload();
}

void frm_S_lot_select::Command14_Click()
{
    unload();
}
