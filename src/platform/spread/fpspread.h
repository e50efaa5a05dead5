#pragma once

#include "platform/spread/sheet.h"
#include "platform/spreadsheet/workbook.h"

#include <QPixmap>
#include <QWidget>

#include <memory>
#include <span>

class QTableView;

namespace spread {

class SpreadModel;
class SpreadView;

// The spreadsheet grid of every list screen. It speaks the grid's own object model: a cursor
// (Col, Row, Col2, Row2 with BlockMode) names the cell, row, column or block that the property
// setters write and the getters read; methods and events carry the grid's names and arguments.
// Rows and columns count from 1; column 0 is the row header (edit markers); header rows are
// -1000 + n and row 0 is the last header row; -1 means every data row or column.
//
// Colours are stored values 0x00BBGGRR (see colour.h). Widths are in character units, heights in
// points. Nothing is a widget per cell: the view paints from the sheet.
class fpSpread : public QWidget
{
    Q_OBJECT

public:
    explicit fpSpread(QWidget *parent = nullptr);
    ~fpSpread() override;

    // ---- size ----
    int MaxRows() const;
    void setMaxRows(int rows);
    int MaxCols() const;
    void setMaxCols(int cols);
    int ColHeaderRows() const;
    void setColHeaderRows(int rows);

    // ---- cursor ----
    int Col() const { return m_col; }
    void setCol(int col) { m_col = col; }
    int Row() const { return m_row; }
    void setRow(int row) { m_row = row; }
    int Col2() const { return m_col2; }
    void setCol2(int col) { m_col2 = col; }
    int Row2() const { return m_row2; }
    void setRow2(int row) { m_row2 = row; }
    bool BlockMode() const { return m_blockMode; }
    void setBlockMode(bool on) { m_blockMode = on; }

    // ---- cell contents at the cursor (a block or -1 writes every cell it names) ----
    QString Text() const;                 // the shown text (numbers formatted)
    void setText(const QString &text);
    QString Value() const;                // the kept value (numbers plain)
    void setValue(const QString &value);
    QString CellNote() const;
    void setCellNote(const QString &note);
    QString Formula() const;              // kept, not evaluated
    void setFormula(const QString &formula);

    // ---- cell settings at the cursor ----
    int CellType() const;
    void setCellType(int type);
    bool Lock() const;
    void setLock(bool locked);
    quint32 BackColor() const;            // 0x00BBGGRR; the sheet's white when never set
    void setBackColor(quint32 colour);
    quint32 ForeColor() const;
    void setForeColor(quint32 colour);
    QString FontName() const;
    void setFontName(const QString &name);
    double FontSize() const;
    void setFontSize(double points);
    bool FontBold() const;
    void setFontBold(bool bold);
    int TypeHAlign() const;               // 0 left, 1 right, 2 centre
    void setTypeHAlign(int align);
    int TypeVAlign() const;               // 0 top, 1 bottom, 2 centre
    void setTypeVAlign(int align);
    QString CellTag() const;
    void setCellTag(const QString &tag);
    QString ColID() const;                // of column Col
    void setColID(const QString &id);
    bool DataFillEvent() const;
    void setDataFillEvent(bool raise);

    // number cells (12, 13 and the other numeric kinds)
    QString TypeNumberMax() const;        // a number as text; "" for no limit
    void setTypeNumberMax(const QString &max);
    QString TypeNumberMin() const;
    void setTypeNumberMin(const QString &min);
    int TypeNumberDecPlaces() const;
    void setTypeNumberDecPlaces(int places);
    bool TypeNumberShowSep() const;
    void setTypeNumberShowSep(bool show);
    // edit cells
    int TypeMaxEditLen() const;
    void setTypeMaxEditLen(int length);
    bool TypeEditMultiLine() const;
    void setTypeEditMultiLine(bool multi);
    // time cells
    int TypeTime24Hour() const;
    void setTypeTime24Hour(int on);
    // combo box cells: items separated by the tab character
    QString TypeComboBoxList() const;
    void setTypeComboBoxList(const QString &items);
    int TypeComboBoxWidth() const;
    void setTypeComboBoxWidth(int width);
    void setTypeComboBoxClear(bool clear);    // true empties the item list
    // button cells
    QString TypeButtonText() const;
    void setTypeButtonText(const QString &caption);
    // picture cells
    QPixmap TypePictPicture() const;
    void setTypePictPicture(const QPixmap &picture);
    bool TypePictStretch() const;
    void setTypePictStretch(bool stretch);

    // ---- rows and columns ----
    bool ColHidden() const;               // of column Col (a block: Col..Col2)
    void setColHidden(bool hidden);
    bool RowHidden() const;               // of row Row (a block: Row..Row2)
    void setRowHidden(bool hidden);
    int RowMerge() const;                 // of row Row: 0 none, 1 always, 2 restricted
    void setRowMerge(int mode);
    int ColMerge() const;                 // of column Col
    void setColMerge(int mode);
    double ColWidth(int col) const;       // character units; -1: the default of every column
    void setColWidth(int col, double width);
    double RowHeight(int row) const;      // points; -1: every data row (and rows added later)
    void setRowHeight(int row, double height);

    // ---- methods ----
    QString GetText(int col, int row) const;
    void SetText(int col, int row, const QString &text);
    int GetColFromID(const QString &id) const;        // -1 when no column carries the id
    void SetActiveCell(int col, int row);
    void InsertRows(int row, int count);              // rows move down; the row count stays
    void DeleteRows(int row, int count);              // rows move up; the row count stays
    int SearchCol(int col, int rowStart, int rowEnd, const QString &text, int flags) const;
    void ClearRange(int col, int row, int col2, int row2, bool dataOnly);
    void AddCellSpan(int col, int row, int numCols, int numRows);
    void RemoveCellSpan(int col, int row);
    bool GetCellSpan(int col, int row, int *anchorCol, int *anchorRow, int *numCols, int *numRows) const;
    // index: 1 left, 2 right, 4 top, 8 bottom, 16 all four sides; style 0 solid, 6 none
    void SetCellBorder(int col, int row, int col2, int row2, int index, quint32 colour, int style);

    // The grid's export: its data rows and columns as a worksheet named sheetName, sheet row r
    // and column c holding grid cell (c, r) as shown, with the columns' widths (hidden: 0), the
    // rows' heights, the cells' fonts and alignment, the joined cells and a thin line around
    // every cell. Number cells go out as numbers.
    spreadsheet::Worksheet exportSheet(const QString &sheetName) const;
    // Writes exportSheet as an .xlsx file; false when it cannot be written. The log file name is
    // accepted and not used.
    bool ExportToExcel(const QString &fileName, const QString &sheetName, const QString &logFileName);

    // Action: 0 make cell (Col, Row) active, 1 scroll it into view, 2 select the block,
    // 3 clear the block's values, 5 delete row Row, 7 insert a row before Row, 14 deselect.
    int Action() const { return m_lastAction; }
    void setAction(int action);

    // ---- active cell, editing, selection ----
    int ActiveRow() const { return m_activeRow; }
    int ActiveCol() const { return m_activeCol; }
    bool EditMode() const;
    void setEditMode(bool on);
    bool EditModeReplace() const { return m_editModeReplace; }
    void setEditModeReplace(bool on) { m_editModeReplace = on; }
    bool EditModePermanent() const { return m_editModePermanent; }
    void setEditModePermanent(bool on) { m_editModePermanent = on; }
    int OperationMode() const { return m_operationMode; }   // 0 normal, 1 read only, 2 row mode
    void setOperationMode(int mode);
    // The selected block; with no block selected, the active row (and column); -1 with no rows.
    int SelBlockRow() const;
    int SelBlockRow2() const;
    int SelBlockCol() const;
    int SelBlockCol2() const;
    bool MoveActiveOnFocus() const { return m_moveActiveOnFocus; }
    void setMoveActiveOnFocus(bool on) { m_moveActiveOnFocus = on; }
    int EditEnterAction() const { return m_editEnterAction; }   // 0 stay, 2 down, 4 right, ...
    void setEditEnterAction(int action) { m_editEnterAction = action; }
    bool ProcessTab() const { return m_processTab; }
    void setProcessTab(bool on) { m_processTab = on; }
    bool ArrowsExitEditMode() const { return m_arrowsExitEditMode; }
    void setArrowsExitEditMode(bool on) { m_arrowsExitEditMode = on; }
    bool Protect() const { return m_protect; }       // false: locked cells can be edited too
    void setProtect(bool on) { m_protect = on; }

    // ---- drawing ----
    bool ReDraw() const { return m_redraw; }
    void setReDraw(bool on);

    // ---- look (stored colour values) ----
    quint32 ShadowColor() const { return m_shadowColor; }     // header face
    void setShadowColor(quint32 c);
    quint32 ShadowDark() const { return m_shadowDark; }       // header dark edge
    void setShadowDark(quint32 c);
    quint32 ShadowText() const { return m_shadowText; }       // header text
    void setShadowText(quint32 c);
    quint32 GrayAreaBackColor() const { return m_grayBack; }  // the area beyond the cells
    void setGrayAreaBackColor(quint32 c);
    quint32 GrayAreaForeColor() const { return m_grayFore; }
    void setGrayAreaForeColor(quint32 c) { m_grayFore = c; }
    // Locked cells without colours of their own show these, when they are plain colours (a
    // system colour leaves the cell's own colours).
    quint32 LockBackColor() const { return m_lockBack; }
    void setLockBackColor(quint32 c);
    quint32 LockForeColor() const { return m_lockFore; }
    void setLockForeColor(quint32 c);
    quint32 GridColor() const { return m_gridColor; }
    void setGridColor(quint32 c);
    quint32 SelBackColor() const { return m_selBack; }        // the marking of the active row
    void setSelBackColor(quint32 c);
    int ScrollBars() const { return m_scrollBars; }            // 0 none, 1 horizontal, 2 vertical, 3 both
    void setScrollBars(int bars);
    bool ScrollBarExtMode() const { return m_scrollBarExtMode; }   // bars only when needed
    void setScrollBarExtMode(bool on);
    bool ScrollBarMaxAlign() const { return m_scrollBarMaxAlign; }
    void setScrollBarMaxAlign(bool on) { m_scrollBarMaxAlign = on; }
    int UserResize() const { return m_userResize; }            // 0 none, 1 columns, 2 rows, 3 both
    void setUserResize(int mode);
    int UserColAction() const { return m_userColAction; }
    void setUserColAction(int action) { m_userColAction = action; }
    bool AllowUserFormulas() const { return m_allowUserFormulas; }
    void setAllowUserFormulas(bool on) { m_allowUserFormulas = on; }
    // Binding switches, kept for the wrapper (binding goes through FillBlock).
    bool DAutoCellTypes() const { return m_dAutoCellTypes; }
    void setDAutoCellTypes(bool on) { m_dAutoCellTypes = on; }
    bool DAutoHeadings() const { return m_dAutoHeadings; }
    void setDAutoHeadings(bool on) { m_dAutoHeadings = on; }
    int DAutoSizeCols() const { return m_dAutoSizeCols; }
    void setDAutoSizeCols(int mode) { m_dAutoSizeCols = mode; }

    // ---- fast fill ----
    // Writes nCols x nRows values from (col, row) as Value writes (each turned by its cell's
    // type), raising MaxRows to hold them; one repaint, no Change events. values holds
    // nCols * nRows texts in the given order; a null text is an empty cell.
    void FillBlock(int col, int row, int nCols, int nRows, std::span<const QString> values,
                   FillOrder order = FillOrder::RowMajor);
    // The same with the kept values written row by row by `write` (see Sheet::fillRows).
    void FillRows(int col, int row, int nCols, int nRows, const RowWriter &write);

    // ---- for tests and the wrapper ----
    QTableView *view() const;
    const Sheet &sheet() const { return m_sheet; }
    // Rectangle of a data cell or row-header cell in this widget's coordinates (empty when
    // scrolled out of sight or hidden).
    QRect cellRect(int col, int row) const;
    // Pixels of a width in character units and of a height in points, at the scale the screen's
    // sizer gives the grid (1 outside a sized screen).
    int pixelsForWidth(double chars) const;
    int pixelsForHeight(double points) const;
    // A finger's tap on a data cell, wherever it is scrolled: the cell becomes active, then the
    // events of a tap follow (Click, and a button's or check box's own).
    void tapCell(int col, int row);
    // The sizer's factors as the grid follows them: widths, heights and cell fonts.
    double zoomX() const { return m_zoomX; }
    double zoomY() const { return m_zoomY; }
    double zoomFont() const { return m_zoomFont; }
    // The font a cell is drawn with.
    QFont cellFont(int col, int row) const;

protected:
    void resizeEvent(QResizeEvent *e) override;

Q_SIGNALS:
    void Click(int Col, int Row);
    void DblClick(int Col, int Row);
    void Change(int Col, int Row);
    void ButtonClicked(int Col, int Row, int ButtonDown);
    void KeyDown(int KeyCode, int Shift);

private:
    friend class SpreadModel;
    friend class SpreadView;
    friend class CellDelegate;
    friend class ColumnHeader;
    friend class RowHeader;
    friend class HeaderCorner;

    void followSizer();
    void beginFill(int col, int row, int nCols, int nRows);    // the rows a fill needs, no editor open
    template <typename Fn> void forTargets(Fn fn);    // the cursor's cell, row, column or block
    void setAttrAtCursor(Attr id, const QVariant &v);
    QVariant attrAtCursor(Attr id) const;
    void cellsChanged();
    void shiftRows(int row, int count, bool insert);
    void applyHeaderSizes();
    void applySpans();
    void applyScrollBars();
    void repaintAll();
    void closeEditor(bool commit);
    void userEdited(int col, int row, const QString &text);
    void moveActive(int dCol, int dRow);
    bool cellEditable(int col, int row) const;
    void startEdit(const QString &typed);
    int keyCodeOf(int qtKey) const;

    Sheet m_sheet;
    SpreadModel *m_model = nullptr;
    SpreadView *m_view = nullptr;

    int m_col = 1, m_row = 1, m_col2 = 1, m_row2 = 1;
    bool m_blockMode = false;
    int m_activeCol = 1, m_activeRow = 1;
    bool m_hasBlock = false;
    int m_blockCol = 0, m_blockRow = 0, m_blockCol2 = 0, m_blockRow2 = 0;
    int m_lastAction = 0;
    int m_operationMode = 0;
    bool m_editModeReplace = false, m_editModePermanent = false, m_moveActiveOnFocus = true;
    int m_editEnterAction = 0;
    bool m_processTab = false, m_arrowsExitEditMode = true, m_protect = true;
    bool m_redraw = true, m_dirtyCells = false;
    quint32 m_shadowColor = 0x8000000Fu, m_shadowDark = 0x80000010u, m_shadowText = 0x80000012u;
    quint32 m_grayBack = 0x8000000Cu, m_grayFore = 0x80000008u;
    quint32 m_lockBack = 0x80000005u, m_lockFore = 0x80000008u;
    quint32 m_gridColor = 0xC0C0C0u, m_selBack = 0xF0C896u;
    int m_scrollBars = 3, m_userResize = 3, m_userColAction = 0, m_dAutoSizeCols = 2;
    bool m_scrollBarExtMode = false, m_scrollBarMaxAlign = true, m_allowUserFormulas = false;
    bool m_dAutoCellTypes = true, m_dAutoHeadings = true;
    double m_defaultColWidth = 9.0;
    double m_defaultRowHeight = 12.75;
    double m_zoomX = 1.0, m_zoomY = 1.0, m_zoomFont = 1.0;
    bool m_sizingSections = false;           // the grid itself resizes its sections
    std::vector<double> m_colWidths;         // index 0: row header; < 0 for the default
    std::vector<bool> m_colHidden;
    std::vector<double> m_headerHeights;     // per header row; < 0 for the default
    std::vector<int> m_colMerge;
    int m_pressedButtonCol = -1, m_pressedButtonRow = -1;
};

} // namespace spread
