// The wrapper's attaching, sheet set-up, column layout and filling from a query.
#include "grid/clsSpread.h"

#include "grid/drawing.h"
#include "grid/fill_failure.h"
#include "grid/fill_result.h"

#include "core/ModDB.h"
#include "core/ModFN.h"
#include "core/globals.h"

#include "platform/db/error.h"
#include "platform/forms/colour.h"
#include "platform/forms/wait.h"

#include <algorithm>
#include <vector>

using spread::fpSpread;

namespace {

// The grid property that names its wrapper, so a program driving the screens finds it.
const char *const kWrapperProperty = "norvaGridWrapper";

// Only this key code clears a cell in cSPR_KeyDown; every other key is ignored.
constexpr int kKeyDelete = 46;

// Shows the wait pointer for the life of a fill and restores the default on every way out.
struct WaitPointer
{
    WaitPointer() { forms::setWaitCursor(true); }
    ~WaitPointer() { forms::setWaitCursor(false); }
};

} // namespace

clsSpread::clsSpread(QObject *parent) : QObject(parent) {}

clsSpread::~clsSpread()
{
    // The grid's back-reference is cleared only when it still names this wrapper, so a grid
    // already handed to another wrapper keeps that one.
    if (m_spr && m_spr->property(kWrapperProperty).value<QObject *>() == this)
        m_spr->setProperty(kWrapperProperty, QVariant());
}

fpSpread &clsSpread::grid() const
{
    // Every method that drives the grid goes through here, so Spr must have attached a grid first.
    Q_ASSERT_X(m_spr, "clsSpread", "no grid attached (Spr)");
    return *m_spr;
}

// Selects one cell and switches block mode off, so the property setters that follow act on that
// cell alone. Callers pass -1 as the column or row to set properties for a whole row, a whole
// column or the sheet.
void clsSpread::at(int col, int row)
{
    fpSpread &s = grid();
    s.setBlockMode(false);
    s.setCol(col);
    s.setRow(row);
}

// All four corners are set before block mode is turned on. Callers switch block mode off again
// once their properties are applied.
void clsSpread::block(int col, int row, int col2, int row2)
{
    fpSpread &s = grid();
    s.setCol(col);
    s.setRow(row);
    s.setCol2(col2);
    s.setRow2(row2);
    s.setBlockMode(true);
}

// Any result of zero or below maps to 0, so 0 means that no column carries that ID.
int clsSpread::colOf(const QString &id) const
{
    const int col = grid().GetColFromID(id);
    return col > 0 ? col : 0;
}

// ---- attaching ----

clsSpread *clsSpread::of(const fpSpread *grid)
{
    // Finds the wrapper through the property that Spr sets. A null grid, or a grid that no wrapper
    // has claimed, gives nullptr.
    return grid ? qobject_cast<clsSpread *>(grid->property(kWrapperProperty).value<QObject *>()) : nullptr;
}

void clsSpread::Spr(fpSpread *mSPR)
{
    // The old grid's signal connections and back-reference are removed first, so its clicks and
    // keys no longer reach this wrapper.
    if (m_spr)
        disconnect(m_spr, nullptr, this, nullptr);
    if (m_spr && m_spr->property(kWrapperProperty).value<QObject *>() == this)
        m_spr->setProperty(kWrapperProperty, QVariant());
    m_spr = mSPR;
    // Spr(nullptr) only detaches the current grid.
    if (!m_spr)
        return;
    m_spr->setProperty(kWrapperProperty, QVariant::fromValue<QObject *>(this));
    connect(m_spr, &fpSpread::Click, this, &clsSpread::cSPR_Click);
    connect(m_spr, &fpSpread::KeyDown, this, &clsSpread::cSPR_KeyDown);
}

void clsSpread::cSPR_Click(int, int)
{
    // The screens handle the click on their own grid.
}

void clsSpread::cSPR_KeyDown(int KeyCode, int)
{
    if (KeyCode != kKeyDelete)
        return;
    fpSpread &s = grid();
    // The row-header cell can be the active one (after InsertRow, or SetFocus on column 0): it
    // holds the row's edit marker, which the key never touches.
    if (s.ActiveCol() < 1 || s.ActiveRow() < 1)
        return;
    // Selecting the active cell makes Lock, EditMode and setValue work on it. A locked cell, or a
    // cell being edited, keeps its content.
    at(s.ActiveCol(), s.ActiveRow());
    if (!s.Lock() && !s.EditMode())
        s.setValue(QString());
}

// ---- sheet set-up ----

void clsSpread::SetInit(int argMaxRow, int argMaxCol, int argRowHeight, int argOperationMode, double argFontSize,
                        bool argFontBold, bool argHeadInit, bool argUserColAction, const QString &argColHeaderRows,
                        bool argColUserResize)
{
    fpSpread &s = grid();
    // Shrinking the sheet to empty first drops the old rows and columns before the new layout and
    // sizes are applied.
    s.setMaxRows(0);
    s.setMaxCols(0);
    at(-1, -1);

    // The header row count arrives as text; any text that is not a number gives 0 through toInt.
    s.setColHeaderRows(argColHeaderRows.trimmed().toInt());
    s.setOperationMode(argOperationMode);
    s.setSelBackColor(ColorActiveRow);
    s.setGridColor(forms::color::SysInactiveBorder);

    s.setShadowColor(ColorHeaderFace);
    s.setShadowDark(ColorHeaderDark);
    s.setShadowText(0);

    s.setGrayAreaBackColor(ColorWhite);
    s.setGrayAreaForeColor(ColorBorder);
    s.setLockForeColor(forms::color::SysInactiveBorder);
    s.setBackColor(ColorWhite);

    s.setScrollBarExtMode(true);
    s.setScrollBars(3);
    s.setScrollBarMaxAlign(true);

    s.setEditModeReplace(true);

    s.setUserResize(argColUserResize ? 1 : 0);
    s.setArrowsExitEditMode(false);
    s.setUserColAction(argUserColAction ? 1 : 0);

    s.setMaxRows(argMaxRow);
    s.setMaxCols(argMaxCol);

    // Column 0 is the row header, which holds the edit marker, and is kept narrow.
    s.setColWidth(0, 5);
    s.setRowHeight(-1, argRowHeight);

    // The sheet is selected again after the resize, so the font settings apply to the whole sheet
    // at its new size.
    at(-1, -1);
    s.setFontSize(argFontSize);
    s.setFontName(QStringLiteral("arial"));
    s.setFontBold(argFontBold);

    // By default, header row 0 gets font size 20, bold, and height 60.
    if (argHeadInit)
        SetHeadInit(0, 20, true, 60);

    // The border is drawn last among the sizes, so it covers the final MaxCols by MaxRows.
    s.SetCellBorder(-1, -1, s.MaxCols(), s.MaxRows(), 16, ColorBorder, 0);

    s.setAllowUserFormulas(true);
    s.setProcessTab(true);
    s.setEditEnterAction(2);
}

void clsSpread::SetHeadInit(int argHeader, double argFontSize, bool argFontBold, int argRowHeight)
{
    fpSpread &s = grid();
    // Header rows are addressed as -1000 plus their index: header 0 is row -1000 and header 1 is
    // row -999.
    const int row = -1000 + argHeader;
    at(-1, row);
    s.setFontSize(argFontSize);
    s.setFontBold(argFontBold);
    s.setRowHeight(row, argRowHeight);
}

void clsSpread::SetHeadInitRow(int argHeader, double argFontSize, bool argFontBold, int argColWidth)
{
    fpSpread &s = grid();
    // Header columns use the same numbering: header 0 is column -1000.
    const int col = -1000 + argHeader;
    at(col, -1);
    s.setFontSize(argFontSize);
    s.setFontBold(argFontBold);
    s.setColWidth(col, argColWidth);
}

// ---- columns ----

void clsSpread::SetColType(int argCol, const QString &argHeadName, const QString &argColID, int argColWidth,
                           const QString &argCellTag, int argCellType, int argMaxLength, int argDecPlaces,
                           bool argShowSep, int argHalign, int argValign, bool argColHidden, bool argLock,
                           bool argPopup, bool argMultiLine, quint32, const QString &argSpreadHeader)
{
    fpSpread &s = grid();
    // argSpreadHeader carries the header row as text; non-numeric text gives row 0.
    at(argCol, argSpreadHeader.trimmed().toInt());
    s.setText(argHeadName);

    // Row -1 addresses the whole column for the column-wide settings that follow.
    at(argCol, -1);
    s.setColID(argColID);
    s.setColHidden(argColHidden);
    s.setColWidth(argCol, argColWidth);
    s.setCellTag(argCellTag);
    s.setCellType(argCellType);

    switch (argCellType) {
    case spread::CellTypeNumber:
        // The maximum is written as that many nines: a length of 5 allows up to 99999, and a
        // negative length gives an empty maximum.
        s.setTypeNumberMax(QString(std::max(0, argMaxLength), QLatin1Char('9')));
        s.setTypeNumberDecPlaces(argDecPlaces);
        s.setTypeNumberShowSep(argShowSep);
        break;
    case spread::CellTypeEdit:
        s.setTypeMaxEditLen(argMaxLength);
        s.setTypeEditMultiLine(argMultiLine);
        break;
    case spread::CellTypeTime:
        s.setTypeTime24Hour(1);
        break;
    default:
        break;
    }

    s.setTypeHAlign(argHalign);
    s.setTypeVAlign(argValign);

    // The popup colour is set last, so it wins over the editable colour. A locked column that is
    // not a popup keeps its background.
    if (!argLock)
        s.setBackColor(ColorEditable);
    if (argPopup)
        s.setBackColor(ColorPopup);
    s.setLock(argLock);
}

void clsSpread::SetColumn(int argCol, const Column &c)
{
    // An empty header shows the column's ID instead.
    SetColType(argCol, c.header.isEmpty() ? c.id : c.header, c.id, c.width, c.cellTag, c.cellType, c.maxLength,
               c.decPlaces, c.showSep, c.halign, c.valign, c.hidden, c.locked, c.popup, c.multiLine, ColorWhite,
               c.headerRow);
}

void clsSpread::SetColumns(std::span<const Column> argColumns)
{
    // Columns are numbered from 1 in list order, because column 0 is the row header.
    int col = 0;
    for (const Column &c : argColumns)
        SetColumn(++col, c);
}

void clsSpread::SetCellType(int Col, int Row, int argCellType)
{
    DrawingOff off(grid());
    at(Col, Row);
    grid().setCellType(argCellType);
}

void clsSpread::SetCboAddList(int Col, int Row, const QString &argList, int argWidth)
{
    DrawingOff off(grid());
    at(Col, Row);
    // A blank list leaves the existing items, and a width of 0 or less leaves the existing width.
    if (!argList.trimmed().isEmpty())
        grid().setTypeComboBoxList(argList);
    if (argWidth > 0)
        grid().setTypeComboBoxWidth(argWidth);
}

void clsSpread::SetCboClsList(int Col, int Row)
{
    DrawingOff off(grid());
    at(Col, Row);
    grid().setTypeComboBoxClear(true);
}

void clsSpread::SetHAlign(int Col, int Row, int argAlign)
{
    DrawingOff off(grid());
    at(Col, Row);
    grid().setTypeHAlign(argAlign);
}

void clsSpread::SetVAlign(int Col, int Row, int argAlign)
{
    DrawingOff off(grid());
    at(Col, Row);
    grid().setTypeVAlign(argAlign);
}

void clsSpread::SetAlign(int Col, int Col2, int Row, int Row2, int argValign, int argHalign)
{
    DrawingOff off(grid());
    block(Col, Row, Col2, Row2);
    grid().setTypeHAlign(argHalign);
    grid().setTypeVAlign(argValign);
    // Block mode is switched off again, so later calls that bypass at() do not hit the whole
    // block.
    grid().setBlockMode(false);
}

void clsSpread::SetFormula(int Col, int Row, const QString &argFormula)
{
    DrawingOff off(grid());
    at(Col, Row);
    grid().setFormula(argFormula);
}

void clsSpread::SetLock(int Col, int Row, int Col2, int Row2, bool argLock)
{
    fpSpread &s = grid();
    DrawingOff off(s);
    block(Col, Row, Col2, Row2);
    s.setLock(argLock);
    if (argLock) {
        // Locked cells go back to white.
        s.setBackColor(ColorWhite);
    } else {
        // Each column by its own key tag; -1 on either side means every column.
        const bool every = Col == -1 || Col2 == -1;
        // Columns may be given in either order: SetLock(5, r, 2, r2) walks columns 2 to 5.
        const int first = every ? 1 : std::min(Col, Col2);
        const int last = every ? s.MaxCols() : std::max(Col, Col2);
        for (int c = first; c <= last; ++c) {
            // The column's tag is read on row -1, where SetColType stores it. A "PK" column stays
            // white even when unlocked, and is only recoloured over rows Row to Row2.
            at(c, -1);
            const bool key = s.CellTag() == QLatin1String("PK");
            block(c, Row, c, Row2);
            s.setBackColor(key ? ColorWhite : ColorEditable);
            s.setForeColor(ColorText);
        }
    }
    s.setBlockMode(false);
}

void clsSpread::SetAllLock(bool argLock)
{
    // Four -1 values select the whole sheet, and when unlocking they recolour every column from 1
    // to MaxCols.
    SetLock(-1, -1, -1, -1, argLock);
}

void clsSpread::SetDataFillEvent(int Col, bool argRaiseEvent)
{
    at(Col, -1);
    grid().setDataFillEvent(argRaiseEvent);
}

void clsSpread::SetColHidden(int argCol, bool argVisible)
{
    at(argCol, -1);
    // argVisible goes straight into setColHidden, so true hides the column.
    grid().setColHidden(argVisible);
}

void clsSpread::SetRowHidden(int argRow, bool argVisible)
{
    at(-1, argRow);
    // As for columns, true hides the row.
    grid().setRowHidden(argVisible);
}

void clsSpread::SetRowHidden2(int Row, int Row2, bool argVisible)
{
    DrawingOff off(grid());
    block(-1, Row, -1, Row2);
    grid().setRowHidden(argVisible);
    grid().setBlockMode(false);
}

void clsSpread::SetRowMerge(int Row, int argMerge)
{
    at(-1, Row);
    grid().setRowMerge(argMerge);
}

void clsSpread::SetColMerge(int Col, int argMerge)
{
    at(Col, -1);
    grid().setColMerge(argMerge);
}

void clsSpread::SPCellSpan(const QString &argColID, int argRow, const QString &argStr, const QString &argSpreadHeader,
                           const QString &argROW2)
{
    // The column and row arrive as text and go through toInt, so non-numbers give 0. The text is
    // written into the cell at that column and row.
    const int col = argColID.trimmed().toInt();
    const int row = argSpreadHeader.trimmed().toInt();
    grid().AddCellSpan(col, row, argRow, argROW2.trimmed().toInt());
    at(col, row);
    grid().setText(argStr);
}

void clsSpread::SetFocus(int Col, int Row)
{
    grid().SetActiveCell(Col, Row);
    grid().setMoveActiveOnFocus(true);
}

// ---- filling ----

int clsSpread::SetbindRS(const QString &argSql, const QString &argCaption)
{
    fpSpread &s = grid();
    WaitPointer wait;
    // The flag stays true on every early return and on a caught error, and becomes false only
    // after a full fill.
    m_bindFailed = true;

    // A closed link is opened again first, as every database procedure does; only when that
    // fails is the list left as it is (the connect has told the user why).
    if (gGlbl_Conn.State() != db::adStateOpen) {
        if (!ModDB::gfDBConnect())
            return -99;
        forms::setWaitCursor(true);
    }

    try {
        ModDB::openSharedRs(argSql);

        {
            DrawingOff off(s);
            // Automatic cell types, headings and column sizing are switched off, so the columns
            // set up by SetColType stay as they are. MaxRows 0 drops the old rows before
            // fillFromResult adds the new ones.
            s.setDAutoCellTypes(false);
            s.setDAutoHeadings(false);
            s.setDAutoSizeCols(0);
            s.setMaxRows(0);
            grid::fillFromResult(s, gGlbl_Rs.result());
        }
        // The row count is what fillFromResult left, so an empty result returns 0 with
        // m_bindFailed false.
        const int rows = s.MaxRows();
        gGlbl_Rs.Close();
        m_bindFailed = false;
        return rows;
    } catch (const db::Error &e) {
        grid::reportFillFailure(e, argCaption);
        // The answer is also 0 for an empty result; m_bindFailed tells the two cases apart.
        return 0;
    }
}

void clsSpread::fillSpread(const QString &argSql)
{
    fpSpread &s = grid();
    // The old rows go first, and each record then adds one row, so the sheet ends with one row per
    // record.
    s.setMaxRows(0);
    db::Recordset rs;
    rs.Open(argSql, gGlbl_Conn);
    {
        DrawingOff off(s);
        // A recordset that did not open fills nothing, and the sheet stays empty.
        const qint64 count = rs.State() == db::adStateOpen ? rs.RecordCount() : 0;
        for (qint64 i = 1; i <= count; ++i) {
            s.setRow(int(i));
            s.setMaxRows(s.MaxRows() + 1);
            for (int j = 1; j <= s.MaxCols(); ++j) {
                s.setCol(j);
                // Grid column j takes field j-1, because fields count from 0 and columns from 1.
                // As many fields are read as the sheet has columns.
                s.setValue(rs.Fields(j - 1).toString());
            }
            rs.MoveNext();
        }
    }
    if (rs.State() == db::adStateOpen)
        rs.Close();
}
