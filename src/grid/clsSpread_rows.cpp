// The wrapper's cell access, row edit state, row searches, colours and blinking cells.
#include "grid/clsSpread.h"

#include "grid/drawing.h"
#include "grid/row_state.h"

#include "platform/forms/controls.h"
#include "platform/forms/msgbox.h"

using spread::fpSpread;

namespace {
// Passed to every column search in this file: the marker lookups and the duplicate checks both
// compare whole kept values.
constexpr int kSearchByValue = 4;   // whole kept values, letter case ignored
// The key code KeyUpdateChk ignores, so an Enter alone leaves the row's marker as it was.
constexpr int kKeyEnter = 13;
} // namespace

// ---- markers and row moves ----

QString clsSpread::marker(int row) const
{
    // Reads column 0's kept value through the sheet rather than through at(), so reading a marker
    // does not move the grid's cursor.
    return grid().sheet().value(0, row);
}

void clsSpread::setMarker(int row, const QString &marker)
{
    grid().SetText(0, row, marker);
}

int clsSpread::findMarker(const QString &marker, int after) const
{
    // Result: the row found in column 0, or -1 when no row carries the marker; FindRcount passes
    // the last row found as `after` to go on from there.
    return grid().SearchCol(0, after, grid().MaxRows(), marker, kSearchByValue);
}

// Row count grows first so the last row has somewhere to move to; e.g. MaxRows 5 and row 3:
// MaxRows becomes 6, rows 3..5 move to 4..6 and row 3 is blank.
void clsSpread::insertBlankRow(int row)
{
    fpSpread &s = grid();
    s.setMaxRows(s.MaxRows() + 1);
    s.setRow(row);
    s.setAction(7);
}

// The reverse order of insertBlankRow: rows move up while the last row still exists, so lowering
// MaxRows only drops the now surplus last row.
void clsSpread::removeRow(int row)
{
    fpSpread &s = grid();
    s.setRow(row);
    s.setAction(5);
    s.setMaxRows(s.MaxRows() - 1);
}

// ---- cells by column id ----

QString clsSpread::TextWithColID(const QString &ColID, int Row)
{
    const int col = colOf(ColID);
    if (col == 0)
        return {};
    // at() leaves block mode off, so Text() reads this one cell; the other by-id accessors follow
    // the same pattern.
    at(col, Row);
    return grid().Text();
}

void clsSpread::setTextWithColID(const QString &ColID, int Row, const QString &argValue)
{
    const int col = colOf(ColID);
    if (col == 0)
        return;
    at(col, Row);
    grid().setText(argValue);
}

QString clsSpread::ValueWithColID(const QString &ColID, int Row)
{
    const int col = colOf(ColID);
    if (col == 0)
        return {};
    at(col, Row);
    const fpSpread &s = grid();
    const int type = s.CellType();
    // The test is on the shown text, so an emptied number cell reads "0" here, while GetValue
    // gives whatever the grid keeps.
    if ((type == spread::CellTypeCurrency || type == spread::CellTypeNumber) && s.Text().isEmpty())
        return QStringLiteral("0");
    return s.Value();
}

void clsSpread::setValueWithColID(const QString &ColID, int Row, const QString &argValue)
{
    const int col = colOf(ColID);
    if (col == 0)
        return;
    at(col, Row);
    grid().setValue(argValue);
}

QPixmap clsSpread::PicWithColID(const QString &ColID, int Row)
{
    const int col = colOf(ColID);
    if (col == 0)
        return {};
    at(col, Row);
    return grid().TypePictPicture();
}

void clsSpread::setPicWithColID(const QString &ColID, int Row, const QPixmap &argValue)
{
    const int col = colOf(ColID);
    if (col == 0)
        return;
    at(col, Row);
    fpSpread &s = grid();
    // The picture is stretched to the cell, and the cell is given the locked-cell white whatever
    // its colour was.
    s.setTypePictStretch(true);
    s.setTypePictPicture(argValue);
    s.setBackColor(ColorWhite);
}

void clsSpread::SetCellText(const QString &argID, int argRow, const QString &argValue)
{
    const int col = colOf(argID);
    if (col == 0)
        return;
    // With argRow -1 the cursor covers the whole column, so the single write below reaches every
    // row.
    at(col, argRow);
    fpSpread &s = grid();
    switch (s.CellType()) {
    case spread::CellTypeEdit:
        s.setText(argValue);
        break;
    case spread::CellTypeButton:
        s.setTypeButtonText(argValue);
        break;
    case spread::CellTypeNumber:
        s.setValue(argValue.isEmpty() ? QStringLiteral("0") : argValue);
        break;
    default:
        break;
    }
}

QString clsSpread::GetCellText(const QString &argID, int argRow)
{
    const int col = colOf(argID);
    if (col == 0)
        return {};
    at(col, argRow);
    const fpSpread &s = grid();
    switch (s.CellType()) {
    case spread::CellTypeDate:
    case spread::CellTypeEdit:
    case spread::CellTypeComboBox:
        return s.Text();
    case spread::CellTypeCheckBox:
    case spread::CellTypeNumber:
        return s.Value();
    default:
        return {};
    }
}

QString clsSpread::GetColID(int Col)
{
    DrawingOff off(grid());
    // Row -1 is the whole column, which is where the column's id is kept.
    at(Col, -1);
    return grid().ColID();
}

int clsSpread::GetCellType(int Col, int Row)
{
    DrawingOff off(grid());
    at(Col, Row);
    return grid().CellType();
}

// ---- cells by position ----

QString clsSpread::GetValue(int Col, int Row)
{
    at(Col, Row);
    return grid().Value();
}

void clsSpread::SetValue(int Col, int Row, const QString &argValue)
{
    at(Col, Row);
    grid().setValue(argValue);
}

QString clsSpread::GetText(int Col, int Row)
{
    DrawingOff off(grid());
    at(Col, Row);
    return grid().Text();
}

void clsSpread::SetText(int Col, int Row, const QString &argValue)
{
    DrawingOff off(grid());
    at(Col, Row);
    grid().setText(argValue);
}

QString clsSpread::GetCellNote(int Col, int Row)
{
    DrawingOff off(grid());
    at(Col, Row);
    return grid().CellNote();
}

void clsSpread::SetCellNote(int Col, int Row, const QString &argValue)
{
    DrawingOff off(grid());
    at(Col, Row);
    grid().setCellNote(argValue);
}

void clsSpread::SetBolckText(int Col, int Col2, int Row, int Row2, const QString &argValue)
{
    DrawingOff off(grid());
    // Block mode is switched off again after the write, so later writes through the cursor reach
    // one cell only.
    block(Col, Row, Col2, Row2);
    grid().setText(argValue);
    grid().setBlockMode(false);
}

// ---- rows and their edit state ----

int clsSpread::OneAddRow(int argRow)
{
    fpSpread &s = grid();
    DrawingOff off(s);
    int row;
    // E.g. MaxRows 10: OneAddRow(0) appends row 11; OneAddRow(4) blanks row 4 and moves rows 4..10
    // to 5..11; both return 11, the new count rather than the new row.
    if (argRow > 0) {
        insertBlankRow(argRow);
        row = argRow;
    } else {
        s.setMaxRows(s.MaxRows() + 1);
        row = s.MaxRows();
    }
    setMarker(row, rowstate::Added);
    for (int c = 1; c <= s.MaxCols(); ++c) {
        at(c, row);
        const QString tag = s.CellTag();
        // Only "PK" and "NU" columns are unlocked in the new row, PK white and NU yellow; every
        // other cell keeps its column's lock and colour.
        if (tag == QLatin1String("PK") || tag == QLatin1String("NU")) {
            s.setBackColor(tag == QLatin1String("PK") ? ColorWhite : ColorEditable);
            s.setForeColor(ColorText);
            s.setLock(false);
        }
    }
    return s.MaxRows();
}

void clsSpread::InsertRow()
{
    fpSpread &s = grid();
    // The new row goes directly below the active row, and that row is then opened for editing.
    const int row = s.ActiveRow() + 1;
    insertBlankRow(row);
    setMarker(row, rowstate::Added);
    at(0, row);
    s.setAction(0);
    s.setEditMode(true);
    // The cursor is put on column 3 whatever the grid's columns are.
    s.setCol(3);
}

void clsSpread::SetInsertRow(int argRow, int argCol)
{
    // Opens one cell for input: the editable colour and the lock taken off.
    at(argCol, argRow);
    grid().setBackColor(ColorEditable);
    grid().setLock(false);
}

void clsSpread::SetRowType(int argRow, const QString &argHeadName, int argRowHeight, int argCellType,
                           int argMaxLength, int argDecPlaces, bool argShowSep, int argHalign, int argValign,
                           bool argRowHidden, quint32)
{
    fpSpread &s = grid();
    at(-1000, argRow);
    s.setText(argHeadName);
    // Row -1000 + n is a header row, so -1 here means every column of the row: the type settings
    // below apply to the row's cells.
    at(-1, argRow);
    s.setAction(2);
    s.setRowHidden(argRowHidden);
    s.setRowHeight(argRow, argRowHeight);
    s.setCellType(argCellType);
    if (argCellType == spread::CellTypeNumber) {
        s.setTypeNumberDecPlaces(argDecPlaces);
        s.setTypeNumberShowSep(argShowSep);
    } else if (argCellType == spread::CellTypeEdit) {
        s.setTypeMaxEditLen(argMaxLength);
    }
    s.setTypeHAlign(argHalign);
    s.setTypeVAlign(argValign);
    s.setAction(14);
}

void clsSpread::CopyRow(int argRow, int argBlankCol)
{
    if (argRow <= 0)
        return;
    fpSpread &s = grid();
    // The copy goes just below argRow and is marked as added and edited; e.g. CopyRow(4, 2) makes
    // row 5 a copy of row 4's shown texts with column 2 emptied.
    const int row = argRow + 1;
    insertBlankRow(row);
    setMarker(row, rowstate::AddedEdited);
    for (int c = 1; c <= s.MaxCols(); ++c)
        s.SetText(c, row, s.GetText(c, argRow));
    if (argBlankCol > 0)
        s.SetText(argBlankCol, row, QString());
    at(1, row);
    s.setAction(0);
    s.setEditMode(true);
    s.setEditModeReplace(true);
}

void clsSpread::CancelRow()
{
    fpSpread &s = grid();
    const int last = s.SelBlockRow2();
    if (last == -1)
        return;
    const int first = s.SelBlockRow();
    // Walks from the bottom up, because removing a row moves the rows below it up; going upward
    // leaves every row not yet visited at its index.
    for (int r = last; r >= first; --r) {
        if (rowstate::isNew(marker(r)))
            removeRow(r);
        else
            setMarker(r, rowstate::afterCancel(marker(r)));
    }
}

void clsSpread::DeleteRow(int argRow)
{
    removeRow(argRow);
}

void clsSpread::UnchkDelRow(const QString &argValue, int argColNo)
{
    fpSpread &s = grid();
    DrawingOff off(s);
    int r = 1;
    // r is not advanced after a delete, because the next row has moved into r; the match is an
    // exact comparison of kept values.
    while (r <= s.MaxRows()) {
        if (GetValue(argColNo, r) == argValue) {
            s.DeleteRows(r, 1);
            s.setMaxRows(s.MaxRows() - 1);
        } else {
            ++r;
        }
    }
}

void clsSpread::KeyUpdateChk(int argKeyAscii, int argRow, QObject *)
{
    if (argKeyAscii == kKeyEnter)
        return;
    // A key code of 0 still marks the row even when the grid has no rows.
    if (argKeyAscii != 0 && grid().MaxRows() <= 0)
        return;
    setMarker(argRow, rowstate::afterChange(marker(argRow)));
}

void clsSpread::DeleteChk()
{
    fpSpread &s = grid();
    const int last = s.SelBlockRow2();
    if (last == -1)
        return;
    // Every selected row gets its delete marker; new rows are only counted so that one message
    // points the user to the row-cancel button.
    bool metNew = false;
    for (int r = s.SelBlockRow(); r <= last; ++r) {
        const QString m = marker(r);
        metNew = metNew || rowstate::isNew(m);
        setMarker(r, rowstate::afterDeleteMark(m));
    }
    if (metNew) {
        forms::MsgBox(QStringLiteral("입력한 데이타는 행취소 버턴을 누르세요."), forms::vbOKOnly);
        s.setFocus();
    }
}

bool clsSpread::EditChk()
{
    const int rows = grid().MaxRows();
    for (int r = 1; r <= rows; ++r)
        if (rowstate::isEdited(marker(r)))
            return true;
    return false;
}

// Result: the first "PK" column whose shown text is empty in this row, or 0 when all are filled.
int clsSpread::CheckPKField(int Row)
{
    fpSpread &s = grid();
    for (int c = 1; c <= s.MaxCols(); ++c) {
        at(c, Row);
        if (s.CellTag() == QLatin1String("PK") && s.Text().isEmpty())
            return c;
    }
    return 0;
}

bool clsSpread::InsertChk()
{
    return findMarker(rowstate::Added) != -1 || findMarker(rowstate::AddedEdited) != -1;
}

int clsSpread::FindInsertRow()
{
    // An "Added" row anywhere wins over an "AddedEdited" row, even one higher up.
    const int added = findMarker(rowstate::Added);
    return added != -1 ? added : findMarker(rowstate::AddedEdited);
}

int clsSpread::FindRow(const QString &argStr)
{
    const int row = findMarker(argStr);
    // Not found gives 0 here, not -1, since data rows start at 1.
    return row == -1 ? 0 : row;
}

int clsSpread::FindRcount(const QString &argStr)
{
    int count = 0;
    for (int r = findMarker(argStr); r != -1; r = findMarker(argStr, r))
        ++count;
    return count;
}

void clsSpread::reportDuplicate(int row)
{
    forms::MsgBox(QString::number(row) + QStringLiteral(" 행에 중복된 값이 있습니다."), forms::vbCritical,
                  QStringLiteral("입력오류"));
}

// The searches look for the cell's kept value, which is what the column search compares, so a
// number shown with separators is found as well.
bool clsSpread::DuplicateChk(const QString &argColID, int argRow)
{
    const int col = colOf(argColID);
    if (col == 0)
        return false;
    fpSpread &s = grid();
    const QString value = s.sheet().value(col, argRow);
    // The two ranges leave out argRow itself, whose own value would otherwise always match.
    int found = s.SearchCol(col, 0, argRow - 1, value, kSearchByValue);
    if (found == -1)
        found = s.SearchCol(col, argRow, s.MaxRows(), value, kSearchByValue);
    if (found == -1)
        return false;
    reportDuplicate(found);
    return true;
}

bool clsSpread::DuplicateChk2(const QString &argColID, const QString &argColID2, int argRow)
{
    const int col = colOf(argColID);
    const int col2 = colOf(argColID2);
    if (col == 0 || col2 == 0)
        return false;
    fpSpread &s = grid();
    const QString value = s.sheet().value(col, argRow);
    // A duplicate needs both columns to match: the kept value in the first, the shown text in the
    // second; argRow is skipped explicitly because this search spans every row.
    const QString text2 = s.GetText(col2, argRow);
    for (int r = s.SearchCol(col, 0, s.MaxRows(), value, kSearchByValue); r != -1;
         r = s.SearchCol(col, r, s.MaxRows(), value, kSearchByValue)) {
        if (r != argRow && s.GetText(col2, r) == text2) {
            reportDuplicate(r);
            return true;
        }
    }
    return false;
}

// ---- colours ----

void clsSpread::SetColor(int Col, int Col2, int Row, int Row2, quint32 argColor)
{
    DrawingOff off(grid());
    block(Col, Row, Col2, Row2);
    grid().setBackColor(argColor);
    grid().setBlockMode(false);
}

void clsSpread::SetForeColor(int Col, int Row, quint32 argColor)
{
    DrawingOff off(grid());
    at(Col, Row);
    grid().setForeColor(argColor);
}

void clsSpread::SetForeColor2(int Col, int Row, int Col2, int Row2, quint32 argColor)
{
    DrawingOff off(grid());
    block(Col, Row, Col2, Row2);
    grid().setForeColor(argColor);
    grid().setBlockMode(false);
}

QString clsSpread::GetColor(int Col, int Row)
{
    DrawingOff off(grid());
    at(Col, Row);
    // The stored 0x00BBGGRR value as decimal text, e.g. ColorWhite reads "16777215".
    return QString::number(grid().BackColor());
}

QString clsSpread::GetForeColor(int Col, int Row)
{
    DrawingOff off(grid());
    at(Col, Row);
    return QString::number(grid().ForeColor());
}

void clsSpread::ShadedRow(int argRowCount)
{
    if (argRowCount < 1)
        return;
    fpSpread &s = grid();
    DrawingOff off(s);
    // Every argRowCount-th row is shaded across all its columns; e.g. 3 shades rows 3, 6, 9 ... up
    // to MaxRows.
    for (int r = argRowCount; r <= s.MaxRows(); r += argRowCount) {
        at(-1, r);
        s.setBackColor(ColorShaded);
    }
}

void clsSpread::gsSprPopup(const QString &argID, int argRow, bool argPopup)
{
    const int col = colOf(argID);
    if (col == 0)
        return;
    DrawingOff off(grid());
    at(col, argRow);
    // The cell is locked in both cases; only its colour shows whether a touch opens a choice.
    grid().setBackColor(argPopup ? ColorPopup : ColorWhite);
    grid().setLock(true);
}

// ---- blinking ----

void clsSpread::setUseTimer(forms::Timer *argTimer)
{
    // A replaced timer is disconnected so it no longer drives this wrapper's blinking.
    if (m_timer)
        disconnect(m_timer, nullptr, this, nullptr);
    m_timer = argTimer;
    if (m_timer)
        connect(m_timer, &QTimer::timeout, this, &clsSpread::tTimer_Timer);
}

void clsSpread::EnableTimer(bool argEnable)
{
    if (!m_timer)
        return;
    // The interval is set to one second, so each blink phase lasts one tick.
    m_timer->setInterval(1000);
    m_timer->setEnabled(argEnable);
}

void clsSpread::SetColPos(int Col)
{
    mTwinkleCol = Col;
}

void clsSpread::SetTwinkle(int Col, const QString &argGB)
{
    mTwinkleCol = Col;
    mTwinkleValue = argGB;
}

void clsSpread::tTimer_Timer()
{
    fpSpread &s = grid();
    DrawingOff off(s);
    for (int r = 1; r <= s.MaxRows(); ++r) {
        // Only cells whose kept value equals the SetTwinkle value blink.
        if (GetValue(mTwinkleCol, r) != mTwinkleValue)
            continue;
        at(mTwinkleCol, r);
        s.setBackColor(mTwinkleOn ? ColorWhite : ColorBlink);
        s.setForeColor(mTwinkleOn ? ColorText : ColorWhite);
    }
    // The phase flips once per pass, so every matching cell shows the same phase: the first tick
    // paints red with white text, the next white with the wrapper's text colour.
    mTwinkleOn = !mTwinkleOn;
}
