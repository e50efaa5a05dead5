#pragma once

#include "platform/spread/fpspread.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <optional>
#include <span>

namespace forms {
class Screen;
class Timer;
} // namespace forms

// The wrapper through which every list screen drives its grid: one instance per grid. A screen
// attaches its grid (`Spr`), lays it out once (`SetInit`, then one `SetColType` per column) and
// fills it from a SQL text at every query (`SetbindRS`); it reads and writes cells by column id
// and keeps the edit state of its rows as markers in the row-header column (see row_state.h).
//
// Coordinates are the grid's and pass through unchanged: data rows and columns from 1, column 0
// the row header, row 0 the (last) column-header row, header rows also -1000 + n, -1 every row
// or column. Colours are stored values 0x00BBGGRR.
//
// A column id that no column carries reads as the empty text and takes no writes.
class clsSpread : public QObject
{
    Q_OBJECT

public:
    // Horizontal alignment of a column's cells.
    enum HAlign : int { AlignLeft = 0, AlignRight = 1, AlignCentre = 2 };

    // One column as a screen declares it, written with designated initializers; what a column
    // leaves out is the common column: a locked edit cell of at most 60 characters, left and
    // vertically centred, shown, its header text in the first header row.
    struct Column
    {
        QString id;
        QString header = {};         // the header text; empty: the id
        int width = 0;
        int cellType = spread::CellTypeEdit;
        int halign = AlignLeft;
        bool hidden = false;
        bool locked = true;
        bool popup = false;          // the popup colour: a touch opens a choice
        int maxLength = 60;          // edit cells: characters; number cells: the count of nines
        int decPlaces = 0;           // number cells
        bool showSep = false;        // number cells: thousands separators
        bool multiLine = false;      // edit cells
        int valign = 2;
        QString cellTag = {};
        QString headerRow = QStringLiteral("-1000");   // "-1000" the first header row, "-999" the second
    };

    // The wrapper's fixed colours.
    static constexpr quint32 ColorEditable = 12648447;   // 0xC0FFFF light yellow: unlocked cell
    static constexpr quint32 ColorPopup = 11534037;      // 0xAFFED5 light green: popup cell
    static constexpr quint32 ColorWhite = 16777215;      // locked cell, "PK" cell of a new row
    static constexpr quint32 ColorText = 0;              // cell text set by the wrapper
    static constexpr quint32 ColorHeaderFace = 16637657; // 0xFDDED9
    static constexpr quint32 ColorHeaderDark = 16744576; // 0xFF8080
    static constexpr quint32 ColorBorder = 16761024;     // 0xFFC0C0: cell borders, area beyond
    static constexpr quint32 ColorActiveRow = 16243882;  // 0xF7DCAA: the marking of the active row
    static constexpr quint32 ColorShaded = 14737632;     // 0xE0E0E0 light grey
    static constexpr quint32 ColorBlink = 255;           // red, with white text

    explicit clsSpread(QObject *parent = nullptr);
    ~clsSpread() override;

    // ---- attaching ----
    // Attaches the grid on which every later call works; its Click and KeyDown events reach the
    // wrapper (the Delete key empties an unlocked cell that is not being edited).
    void Spr(spread::fpSpread *mSPR);
    spread::fpSpread *cSPR() const { return m_spr; }

    // ---- set-up and layout ----
    void SetInit(int argMaxRow, int argMaxCol, int argRowHeight, int argOperationMode, double argFontSize,
                 bool argFontBold, bool argHeadInit, bool argUserColAction, const QString &argColHeaderRows,
                 bool argColUserResize);
    void SetHeadInit(int argHeader, double argFontSize, bool argFontBold, int argRowHeight);
    void SetHeadInitRow(int argHeader, double argFontSize, bool argFontBold, int argColWidth);
    // Defines column argCol. argMaxLength: edit cells' maximum length, number cells' count of
    // nines of the maximum; argColor is accepted and not applied; argSpreadHeader names the
    // header row of the header text ("-1000" the first, "-999" the second).
    void SetColType(int argCol, const QString &argHeadName, const QString &argColID, int argColWidth,
                    const QString &argCellTag, int argCellType, int argMaxLength, int argDecPlaces, bool argShowSep,
                    int argHalign, int argValign, bool argColHidden, bool argLock, bool argPopup, bool argMultiLine,
                    quint32 argColor, const QString &argSpreadHeader);
    // Defines column argCol from its declaration, as SetColType does.
    void SetColumn(int argCol, const Column &argColumn);
    // Defines columns 1, 2, ... from the declarations in their order.
    void SetColumns(std::span<const Column> argColumns);
    void SetCellType(int Col, int Row, int argCellType);
    void SetCboAddList(int Col, int Row, const QString &argList, int argWidth);   // items tab-separated
    void SetCboClsList(int Col, int Row);
    void SetHAlign(int Col, int Row, int argAlign);
    void SetVAlign(int Col, int Row, int argAlign);
    void SetAlign(int Col, int Col2, int Row, int Row2, int argValign, int argHalign);
    void SetFormula(int Col, int Row, const QString &argFormula);
    void SetLock(int Col, int Row, int Col2, int Row2, bool argLock);
    void SetAllLock(bool argLock);
    void SetDataFillEvent(int Col, bool argRaiseEvent);
    void SetColHidden(int argCol, bool argVisible);    // true hides
    void SetRowHidden(int argRow, bool argVisible);    // true hides
    void SetRowHidden2(int Row, int Row2, bool argVisible);
    void SetRowMerge(int Row, int argMerge);
    void SetColMerge(int Col, int argMerge);
    // Joins argRow columns from column argColID and argROW2 rows from row argSpreadHeader (numbers
    // in text form) and writes argStr into the joined cell.
    void SPCellSpan(const QString &argColID, int argRow, const QString &argStr, const QString &argSpreadHeader,
                    const QString &argROW2);
    void SetFocus(int Col, int Row);    // makes the cell active and brings it into view

    // ---- filling ----
    // Fills the grid from a query, field n into column n, keeping the column model. Result: the
    // rows now in the grid; -99 when the connection is closed and cannot be opened again (the
    // grid is left alone); 0 after a failure, which is shown and logged with argCaption as the
    // location (a query that fails to open leaves the previous rows).
    int SetbindRS(const QString &argSql, const QString &argCaption);
    // Whether the last SetbindRS failed (and so left the grid's previous rows).
    bool BindFailed() const { return m_bindFailed; }
    // Fills the grid record by record on a private recordset, without switching the database.
    // The query must give at least as many fields as the grid has columns. Failures are not
    // trapped: a db::Error reaches the caller.
    void fillSpread(const QString &argSql);

    // ---- cells by column id ----
    QString TextWithColID(const QString &ColID, int Row);
    void setTextWithColID(const QString &ColID, int Row, const QString &argValue);
    // An empty number or currency cell reads "0"; any other cell its value.
    QString ValueWithColID(const QString &ColID, int Row);
    void setValueWithColID(const QString &ColID, int Row, const QString &argValue);
    QPixmap PicWithColID(const QString &ColID, int Row);
    void setPicWithColID(const QString &ColID, int Row, const QPixmap &argValue);
    // By cell type: edit text, button caption, number value ("" writes 0); other types nothing.
    // argRow -1 writes every row of the column.
    void SetCellText(const QString &argID, int argRow, const QString &argValue);
    // Date, edit and combo cells: the text; check box and number cells: the value; others "".
    QString GetCellText(const QString &argID, int argRow);
    QString GetColID(int Col);
    int GetCellType(int Col, int Row);

    // ---- cells by position ----
    QString GetValue(int Col, int Row);
    void SetValue(int Col, int Row, const QString &argValue);
    QString GetText(int Col, int Row);
    void SetText(int Col, int Row, const QString &argValue);
    QString GetCellNote(int Col, int Row);
    void SetCellNote(int Col, int Row, const QString &argValue);
    void SetBolckText(int Col, int Col2, int Row, int Row2, const QString &argValue);

    // ---- rows and their edit state ----
    int OneAddRow(int argRow);          // at the end (argRow <= 0) or at argRow; result: MaxRows
    void InsertRow();                   // below the active row
    void SetInsertRow(int argRow, int argCol);
    void SetRowType(int argRow, const QString &argHeadName, int argRowHeight, int argCellType, int argMaxLength,
                    int argDecPlaces, bool argShowSep, int argHalign, int argValign, bool argRowHidden,
                    quint32 argColor);
    void CopyRow(int argRow, int argBlankCol);
    void CancelRow();                   // the selected rows
    void DeleteRow(int argRow);
    void UnchkDelRow(const QString &argValue, int argColNo);
    void KeyUpdateChk(int argKeyAscii, int argRow, QObject *argForm = nullptr);
    void DeleteChk();                   // the selected rows
    bool EditChk();
    int CheckPKField(int Row);
    bool InsertChk();
    int FindInsertRow();
    int FindRow(const QString &argStr);
    int FindRcount(const QString &argStr);
    bool DuplicateChk(const QString &argColID, int argRow);
    bool DuplicateChk2(const QString &argColID, const QString &argColID2, int argRow);

    // ---- colours ----
    void SetColor(int Col, int Col2, int Row, int Row2, quint32 argColor);
    void SetForeColor(int Col, int Row, quint32 argColor);
    void SetForeColor2(int Col, int Row, int Col2, int Row2, quint32 argColor);
    QString GetColor(int Col, int Row);
    QString GetForeColor(int Col, int Row);
    void ShadedRow(int argRowCount);
    void gsSprPopup(const QString &argID, int argRow, bool argPopup);

    // ---- blinking cells, on a timer lent by the screen ----
    void setUseTimer(forms::Timer *argTimer);
    void EnableTimer(bool argEnable);
    void SetColPos(int Col);
    void SetTwinkle(int Col, const QString &argGB);
    void tTimer_Timer();                // one blink tick

    // ---- spreadsheet export ----
    // Both write the grid with its header rows into "excel\<caption without '/'><yyMMddhhmmss>.xlsx"
    // under the program folder, the page set up for printing (landscape for Excel_Convert,
    // argOrientation 1 portrait / 2 landscape for Excel_Print). Excel_Convert then opens the
    // file with the desktop's program, Excel_Print shows its print preview. A grid without rows
    // only shows a message; any failure shows one and leaves the grid as it was. A grid with two
    // header rows calls the screen's lsSSHeader(1) (an invokable) on the copied header rows.
    void Excel_Convert(forms::Screen *argForm, const QString &argCenterHeader, const QString &argLeftHeader,
                       const QString &argRightHeader);
    void Excel_Print(forms::Screen *argForm, const QString &argCenterHeader, const QString &argLeftHeader,
                     const QString &argRightHeader, int argOrientation);

    // ---- grid events ----
    void cSPR_Click(int Col, int Row);
    void cSPR_KeyDown(int KeyCode, int Shift);

    // The wrapper attached to a grid, or null.
    static clsSpread *of(const spread::fpSpread *grid);

private:
    struct GridExport
    {
        QString path;
        spreadsheet::Worksheet sheet;
    };
    std::optional<GridExport> exportGrid(forms::Screen *argForm, const QString &argCenterHeader,
                                         const QString &argLeftHeader, const QString &argRightHeader, bool forPrint,
                                         int argOrientation);

    spread::fpSpread &grid() const;
    // The column of a column id, or 0 when no column carries it.
    int colOf(const QString &id) const;
    void at(int col, int row);                  // the cursor on one cell, block mode off
    void block(int col, int row, int col2, int row2);   // the cursor on a block, block mode on
    QString marker(int row) const;
    void setMarker(int row, const QString &marker);
    int findMarker(const QString &marker, int after = 0) const;
    void insertBlankRow(int row);               // raises MaxRows, then moves rows down from row
    void removeRow(int row);                    // moves rows up, then lowers MaxRows
    void reportDuplicate(int row);

    QPointer<spread::fpSpread> m_spr;   // cSPR
    QPointer<forms::Timer> m_timer;     // tTimer
    bool m_bindFailed = false;
    int mTwinkleCol = 0;
    QString mTwinkleValue;
    bool mTwinkleOn = false;
};
