/*
 * Checks clsSpread, the wrapper that drives an fpSpread sheet. It covers the row-state markers in
 * column 0, column layout through SetColType or declared columns, row operations, duplicate
 * checks, locking, colours and blinking, and filling from the shared database. The Grid fixture
 * lays out five columns and shows the sheet. rows() fills the sheet with markers and keys, and
 * select() marks whole-row blocks. back, fore and locked move the sheet's current cell before
 * reading it, so each read depends on the cell set just before it. Bound adds a plant database and
 * the shared connection, and it compares SetbindRS against fillSpread writing record by record.
 */
#include "grid/clsSpread.h"
#include "grid/row_state.h"

#include "core/ModDB.h"
#include "core/globals.h"

#include "platform/forms/controls.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/wait.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"

#include "../support/shared_db.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTableView>
#include <QTest>

using forms::MsgBoxRecorder;
using spread::fpSpread;
using testing_support::TempPlant;


namespace {

// These are the markers kept in column 0. An empty marker is an unchanged row, one that came from
// the database.
const QString kNew = QStringLiteral("☞");
const QString kNewEdited = QStringLiteral("▶");
const QString kChanged = QStringLiteral("√");
const QString kDeleted = QStringLiteral("X");

// A shown grid laid out as a screen lays out an input grid: a key column, a further input
// column, a number column with separators, a locked popup column and a date column.
class Grid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s.resize(1000, 700);
        spr.Spr(&s);
        // The second argument gives MaxCols 5. The "1" argument gives one column-header row;
        // TwoHeaderRowsWithSpans passes "2" and gets two.
        spr.SetInit(0, 5, 35, 0, 12, false, true, false, QStringLiteral("1"), true);
        // Column 1 is tagged "PK" and column 2 "NU". New rows use these tags to decide which cells
        // to open and how to colour them. Row -1000 is the header row that holds the heading.
        spr.SetColType(1, QStringLiteral("코드"), QStringLiteral("code"), 12, QStringLiteral("PK"), 1, 10, 0, false, 0, 2,
                       false, true, false, false, 16777215, QStringLiteral("-1000"));
        spr.SetColType(2, QStringLiteral("LOT\r\nNO"), QStringLiteral("lot"), 14, QStringLiteral("NU"), 1, 20, 0, false, 0, 2,
                       false, true, false, false, 16777215, QStringLiteral("-1000"));
        // Cell type 13 with maximum length 7 and separators on makes this the number column, with
        // a limit of seven nines.
        spr.SetColType(3, QStringLiteral("수량"), QStringLiteral("qty"), 10, QString(), 13, 7, 0, true, 1, 2, false, false,
                       false, false, 16777215, QStringLiteral("-1000"));
        // This column is locked but has the popup flag set, which colours it light green.
        spr.SetColType(4, QStringLiteral("작업자"), QStringLiteral("emp"), 10, QString(), 1, 10, 0, false, 0, 2, false, true,
                       true, false, 16777215, QStringLiteral("-1000"));
        spr.SetColType(5, QStringLiteral("일자"), QStringLiteral("day"), 12, QString(), 0, 0, 0, false, 2, 2, false, true,
                       false, false, 16777215, QStringLiteral("-1000"));
        s.show();
        // The sheet is shown and exposed so that the Delete-key test reaches a real view.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    }

    // Rows with the given markers; column 1 holds "r<n>", column 3 the row number times 1000.
    void rows(const QStringList &markers)
    {
        // Rows are sized first so that every SetText below lands in a row that exists. Column 3
        // then shows, for example, row 4 as 4,000.
        s.setMaxRows(int(markers.size()));
        for (int r = 1; r <= markers.size(); ++r) {
            s.SetText(0, r, markers[r - 1]);
            s.SetText(1, r, QStringLiteral("r%1").arg(r));
            s.SetText(3, r, QString::number(r * 1000));
        }
    }
    QStringList markers() const
    {
        QStringList m;
        for (int r = 1; r <= s.MaxRows(); ++r)
            m << s.GetText(0, r);
        return m;
    }
    QStringList column(int col) const
    {
        QStringList m;
        for (int r = 1; r <= s.MaxRows(); ++r)
            m << s.GetText(col, r);
        return m;
    }
    void select(int row, int row2)
    {
        // Column -1 to -1 together with action 2 selects whole rows from row to row2. DeleteChk
        // and CancelRow act on that block.
        s.setCol(-1);
        s.setCol2(-1);
        s.setRow(row);
        s.setRow2(row2);
        s.setAction(2);
    }
    // Each helper below leaves the sheet's current cell at (col, row) as a side effect.
    quint32 back(int col, int row)
    {
        s.setCol(col);
        s.setRow(row);
        return s.BackColor();
    }
    quint32 fore(int col, int row)
    {
        s.setCol(col);
        s.setRow(row);
        return s.ForeColor();
    }
    bool locked(int col, int row)
    {
        s.setCol(col);
        s.setRow(row);
        return s.Lock();
    }

    MsgBoxRecorder boxes;
    fpSpread s;
    clsSpread spr;
};

} // namespace

// Two rules follow from the table. Marking a new row for deletion keeps its marker, because new
// rows are cancelled rather than deleted. A change to a row marked X turns it back to √.
TEST(RowState, Transitions)
{
    struct Case {
        QString from, afterChange, afterDeleteMark;
        bool isNew, isEdited;
    };
    const Case cases[] = {
        {QString(), kChanged, kDeleted, false, false},
        {kNew, kNewEdited, kNew, true, false},
        {kNewEdited, kNewEdited, kNewEdited, true, true},
        {kChanged, kChanged, kDeleted, false, true},
        {kDeleted, kChanged, kDeleted, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toStdString());
        // Through afterChange, empty becomes √ and ☞ becomes ▶. ▶ and √ stay as they are.
        EXPECT_EQ(rowstate::afterChange(c.from), c.afterChange);
        EXPECT_EQ(rowstate::afterDeleteMark(c.from), c.afterDeleteMark);
        EXPECT_EQ(rowstate::isNew(c.from), c.isNew);
        EXPECT_EQ(rowstate::isEdited(c.from), c.isEdited);
    }
}

TEST_F(Grid, ColumnModel)
{
    EXPECT_EQ(s.MaxRows(), 0);
    EXPECT_EQ(s.MaxCols(), 5);
    // Headings are read from header row -1000, and the CR LF inside one is kept.
    EXPECT_EQ(s.GetText(2, -1000), QStringLiteral("LOT\r\nNO"));
    EXPECT_EQ(spr.GetColID(3), u"qty");
    EXPECT_EQ(s.GetColFromID(QStringLiteral("day")), 5);
    // Number column of maximum length 7: seven nines; none with 0.
    s.setCol(3);
    s.setRow(-1);
    // Maximum length 7 gives "9999999". Length 0, set just below, gives no maximum at all.
    EXPECT_EQ(s.TypeNumberMax(), u"9999999");
    spr.SetColType(3, QStringLiteral("수량"), QStringLiteral("qty"), 10, QString(), 13, 0, 0, true, 1, 2, false, false,
                   false, false, 16777215, QStringLiteral("-1000"));
    s.setCol(3);
    EXPECT_EQ(s.TypeNumberMax(), u"");

    // Unlocked: light yellow; locked popup: light green; locked: the sheet's white.
    s.setMaxRows(1);
    EXPECT_EQ(back(3, 1), clsSpread::ColorEditable);
    EXPECT_EQ(back(4, 1), clsSpread::ColorPopup);
    EXPECT_EQ(back(1, 1), clsSpread::ColorWhite);
    EXPECT_TRUE(locked(1, 1));
    EXPECT_FALSE(locked(3, 1));
    spr.SetColType(2, QStringLiteral("LOT"), QStringLiteral("lot"), 14, QStringLiteral("NU"), 1, 20, 0, false, 0, 2,
                   false, false, true, false, 16777215, QStringLiteral("-1000"));
    EXPECT_EQ(back(2, 1), clsSpread::ColorPopup);   // unlocked popup is green as well
    EXPECT_EQ(spr.GetCellType(5, 1), spread::CellTypeDate);

    spr.SetColHidden(4, true);
    s.setCol(4);
    EXPECT_TRUE(s.ColHidden());
}

// A declared column lays out as the SetColType call with its fields does; what it leaves out is
// the common column, and an empty header shows the id.
TEST_F(Grid, DeclaredColumnsLayOutAsSetColType)
{
    // A second sheet is laid out with SetColumns, so that it can be compared property by property
    // with spr's SetColType layout of the same columns.
    fpSpread t;
    clsSpread decl;
    decl.Spr(&t);
    decl.SetInit(0, 3, 35, 0, 12, false, true, false, QStringLiteral("1"), true);
    // Fields left out take the Column defaults, which the SetColType calls below spell out: edit
    // type 1, maximum length 60, locked, and the heading taken from the id.
    const clsSpread::Column columns[] = {
        {.id = "code", .width = 12},
        {.id = "qty", .header = "수량", .width = 10, .cellType = spread::CellTypeNumber,
         .halign = clsSpread::AlignRight, .locked = false, .maxLength = 7, .showSep = true},
        {.id = "lot", .width = 14, .hidden = true, .popup = true, .multiLine = true, .cellTag = "NU"},
    };
    decl.SetColumns(columns);
    // spr is re-initialised to three columns so that it can serve as the reference layout.
    spr.SetInit(0, 3, 35, 0, 12, false, true, false, QStringLiteral("1"), true);
    spr.SetColType(1, QStringLiteral("code"), QStringLiteral("code"), 12, QString(), 1, 60, 0, false, 0, 2, false, true,
                   false, false, 16777215, QStringLiteral("-1000"));
    spr.SetColType(2, QStringLiteral("수량"), QStringLiteral("qty"), 10, QString(), 13, 7, 0, true, 1, 2, false, false,
                   false, false, 16777215, QStringLiteral("-1000"));
    spr.SetColType(3, QStringLiteral("lot"), QStringLiteral("lot"), 14, QStringLiteral("NU"), 1, 60, 0, false, 0, 2,
                   true, true, true, true, 16777215, QStringLiteral("-1000"));
    t.setMaxRows(1);
    s.setMaxRows(1);
    for (int c = 1; c <= 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(t.GetText(c, -1000), s.GetText(c, -1000));
        EXPECT_EQ(decl.GetColID(c), spr.GetColID(c));
        EXPECT_EQ(decl.GetCellType(c, 1), spr.GetCellType(c, 1));
        EXPECT_EQ(decl.GetColor(c, 1), spr.GetColor(c, 1));
        EXPECT_EQ(t.ColWidth(c), s.ColWidth(c));
        // Both sheets point at the same cell, so each property read below compares like with like.
        for (fpSpread *g : {&t, &s}) {
            g->setCol(c);
            g->setRow(1);
        }
        EXPECT_EQ(t.Lock(), s.Lock());
        EXPECT_EQ(t.TypeHAlign(), s.TypeHAlign());
        EXPECT_EQ(t.TypeVAlign(), s.TypeVAlign());
        EXPECT_EQ(t.CellTag(), s.CellTag());
        EXPECT_EQ(t.TypeNumberMax(), s.TypeNumberMax());
        EXPECT_EQ(t.TypeNumberShowSep(), s.TypeNumberShowSep());
        EXPECT_EQ(t.TypeMaxEditLen(), s.TypeMaxEditLen());
        EXPECT_EQ(t.TypeEditMultiLine(), s.TypeEditMultiLine());
        // Row -1 addresses the whole column, which is where ColHidden is read.
        t.setRow(-1);
        s.setRow(-1);
        EXPECT_EQ(t.ColHidden(), s.ColHidden());
    }
    EXPECT_EQ(t.GetText(2, -1000), QStringLiteral("수량"));
    EXPECT_EQ(t.GetText(1, -1000), QStringLiteral("code"));
}

TEST_F(Grid, TwoHeaderRowsWithSpans)
{
    spr.SetInit(0, 4, 40, 0, 12, false, true, false, QStringLiteral("2"), true);
    EXPECT_EQ(s.ColHeaderRows(), 2);
    spr.SetColType(1, QStringLiteral("항목"), QStringLiteral("item"), 10, QString(), 1, 10, 0, false, 0, 2, false, true,
                   false, false, 16777215, QStringLiteral("-1000"));
    spr.SetColType(2, QStringLiteral("X1"), QStringLiteral("x1"), 10, QString(), 13, 5, 2, false, 1, 2, false, false,
                   false, false, 16777215, QStringLiteral("-999"));
    spr.SetColType(3, QStringLiteral("X2"), QStringLiteral("x2"), 10, QString(), 13, 5, 2, false, 1, 2, false, false,
                   false, false, 16777215, QStringLiteral("-999"));
    // Column 0's heading spans both header rows. Column 2's heading spans columns 2 and 3 in the
    // top row, with the given text.
    spr.SPCellSpan(QStringLiteral("0"), 1, QString(), QStringLiteral("-1000"), QStringLiteral("2"));
    spr.SPCellSpan(QStringLiteral("2"), 2, QStringLiteral("측정값"), QStringLiteral("-1000"), QStringLiteral("1"));

    // Row -999 is the second header row, so the column's own heading X1 ends up there, under the
    // spanning heading.
    EXPECT_EQ(s.GetText(2, -999), u"X1");
    EXPECT_EQ(s.GetText(2, -1000), u"측정값");
    EXPECT_EQ(s.GetText(1, -1000), u"항목");
    int col = 0, row = 0, cols = 0, rowsSpanned = 0;
    // A span is reported from its anchor, wherever it is asked from. From (0,-999) the anchor is
    // (0,-1000), one column by two rows. From (3,-1000) it is column 2, two columns wide.
    ASSERT_TRUE(s.GetCellSpan(0, -999, &col, &row, &cols, &rowsSpanned));
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, -1000);
    EXPECT_EQ(cols, 1);
    EXPECT_EQ(rowsSpanned, 2);
    ASSERT_TRUE(s.GetCellSpan(3, -1000, &col, &row, &cols, &rowsSpanned));
    EXPECT_EQ(col, 2);
    EXPECT_EQ(cols, 2);
}

TEST_F(Grid, KeyUpdateChkMovesEveryMarker)
{
    // Key code 13 leaves every marker as it was. Code 0, like any other key, applies afterChange:
    // empty becomes √, ☞ becomes ▶, X becomes √.
    rows({QString(), kNew, kNewEdited, kChanged, kDeleted});
    for (int r = 1; r <= 5; ++r)
        spr.KeyUpdateChk(13, r);
    EXPECT_EQ(markers(), QStringList({QString(), kNew, kNewEdited, kChanged, kDeleted}));
    for (int r = 1; r <= 5; ++r)
        spr.KeyUpdateChk(0, r);
    EXPECT_EQ(markers(), QStringList({kChanged, kNewEdited, kNewEdited, kChanged, kChanged}));
}

TEST_F(Grid, DeleteChkOverAMixedSelection)
{
    rows({QString(), kNew, kChanged, kNewEdited, QString()});
    // Over rows 1 to 4, the existing rows (empty and √) become X. The new rows keep ☞ and ▶, and
    // one message box tells the user what to do with them instead. Row 5 lies outside the
    // selection and is left alone.
    select(1, 4);
    spr.DeleteChk();
    EXPECT_EQ(markers(), QStringList({kDeleted, kNew, kDeleted, kNewEdited, QString()}));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, u"입력한 데이타는 행취소 버턴을 누르세요.");
    EXPECT_EQ(boxes.last().title, u"Report_NORVA");

    // Existing rows only: no message.
    select(5, 5);
    spr.DeleteChk();
    EXPECT_EQ(s.GetText(0, 5), kDeleted);
    EXPECT_EQ(boxes.count(), 1);
}

TEST_F(Grid, CancelRowRemovesNewRowsAndClearsTheOthers)
{
    rows({QString(), kNewEdited, kChanged, kNew, kNewEdited, kDeleted});
    // Rows 2 and 3 are selected. The new row 2 (▶) is removed and row 3's √ is cleared, so six
    // rows become five.
    select(2, 3);
    spr.CancelRow();
    EXPECT_EQ(s.MaxRows(), 5);
    EXPECT_EQ(markers(), QStringList({QString(), QString(), kNew, kNewEdited, kDeleted}));
    EXPECT_EQ(column(1), QStringList({u"r1"_qs, u"r3"_qs, u"r4"_qs, u"r5"_qs, u"r6"_qs}));

    // Two adjacent new rows and a marked one, visited from the bottom up.
    select(3, 5);
    // Rows 3 to 5 now hold r4 (☞), r5 (▶) and r6 (X). The two new rows go, and r6's X is cleared.
    spr.CancelRow();
    EXPECT_EQ(column(1), QStringList({u"r1"_qs, u"r3"_qs, u"r6"_qs}));
    EXPECT_EQ(markers(), QStringList({QString(), QString(), QString()}));
}

TEST_F(Grid, CopyRow)
{
    rows({QString(), QString(), QString(), QString(), QString()});
    s.SetText(2, 4, QStringLiteral("LOT-4"));
    s.SetText(5, 4, QStringLiteral("2026-12-01"));
    // Copying row 0 changes nothing; the row count stays at 5.
    spr.CopyRow(0, 2);
    EXPECT_EQ(s.MaxRows(), 5);

    // Row 4 is copied below itself as row 5 and marked ▶. Its "NU" lot cell is not copied; code,
    // quantity (value 4000, shown as 4,000) and date are. The copy becomes the active cell in
    // column 1.
    spr.CopyRow(4, 2);
    EXPECT_EQ(s.MaxRows(), 6);
    EXPECT_EQ(markers(), QStringList({QString(), QString(), QString(), QString(), kNewEdited, QString()}));
    EXPECT_EQ(s.GetText(1, 5), u"r4");
    EXPECT_EQ(s.GetText(2, 5), u"");
    EXPECT_EQ(s.GetText(3, 5), u"4,000");
    EXPECT_EQ(spr.ValueWithColID(QStringLiteral("qty"), 5), u"4000");
    EXPECT_EQ(s.GetText(5, 5), u"2026-12-01");
    EXPECT_EQ(s.GetText(1, 6), u"r5");    // the old row 5 moved down
    EXPECT_EQ(s.ActiveRow(), 5);
    EXPECT_EQ(s.ActiveCol(), 1);
}

TEST_F(Grid, AddingRowsMarksThemAndOpensKeyColumns)
{
    rows({QString(), QString(), QString()});
    // The return is the new row count in both calls. OneAddRow(0) appends row 4, and OneAddRow(2)
    // inserts an empty row at 2, giving 5 rows.
    EXPECT_EQ(spr.OneAddRow(0), 4);
    EXPECT_EQ(s.GetText(0, 4), kNew);
    EXPECT_EQ(spr.OneAddRow(2), 5);
    EXPECT_EQ(markers(), QStringList({QString(), kNew, QString(), QString(), kNew}));
    EXPECT_EQ(column(1), QStringList({u"r1"_qs, QString(), u"r2"_qs, u"r3"_qs, QString()}));
    // "PK" white and unlocked, "NU" light yellow and unlocked, others as the column has them.
    EXPECT_FALSE(locked(1, 2));
    EXPECT_EQ(back(1, 2), clsSpread::ColorWhite);
    EXPECT_FALSE(locked(2, 2));
    EXPECT_EQ(back(2, 2), clsSpread::ColorEditable);
    EXPECT_TRUE(locked(4, 2));
    EXPECT_EQ(back(4, 2), clsSpread::ColorPopup);
    EXPECT_TRUE(locked(1, 3));    // an existing row stays locked

    // CheckPKField gives 1 while the row's "PK" cell is empty and 0 once that cell holds a value.
    EXPECT_EQ(spr.CheckPKField(2), 1);
    s.SetText(1, 2, QStringLiteral("k"));
    EXPECT_EQ(spr.CheckPKField(2), 0);

    spr.SetFocus(1, 3);
    // The new row goes below active row 3, as row 4, and becomes the active row.
    spr.InsertRow();
    EXPECT_EQ(s.MaxRows(), 6);
    EXPECT_EQ(s.GetText(0, 4), kNew);
    EXPECT_EQ(s.ActiveRow(), 4);
    EXPECT_EQ(s.Col(), 3);
}

TEST_F(Grid, FindingRowsByMarker)
{
    rows({QString(), QString()});
    // Not found reads differently in the two functions: 0 from FindRow, -1 from FindInsertRow.
    EXPECT_EQ(spr.FindRow(kNew), 0);
    EXPECT_EQ(spr.FindInsertRow(), -1);
    EXPECT_FALSE(spr.InsertChk());
    EXPECT_FALSE(spr.EditChk());

    rows({QString(), kNewEdited, kNew, kNew});
    // FindInsertRow looks for ☞ first and returns 3, even though a ▶ row sits above it at 2.
    EXPECT_EQ(spr.FindInsertRow(), 3);    // "☞" before "▶"
    EXPECT_EQ(spr.FindRow(kNewEdited), 2);
    EXPECT_EQ(spr.FindRcount(kNew), 2);
    EXPECT_TRUE(spr.InsertChk());
    EXPECT_TRUE(spr.EditChk());

    rows({QString(), kNew});
    EXPECT_TRUE(spr.InsertChk());
    EXPECT_FALSE(spr.EditChk());    // an added row alone is no edit
    s.SetText(0, 1, kDeleted);
    EXPECT_TRUE(spr.EditChk());
    s.SetText(0, 1, QStringLiteral("x"));    // markers are found without regard to case
    EXPECT_EQ(spr.FindRow(kDeleted), 1);
}

TEST_F(Grid, DuplicateChkReportsTheRowFoundFirst)
{
    struct Case {
        QStringList codes;
        int row;
        int reported;    // 0: none
    };
    // The value of row `row` is looked for first in the rows above it, then in the rows below. In
    // the first case both 2 and 7 match, and 2 is reported. In the second case nothing above
    // matches, so "DUP" at 7 is found without regard to case.
    const Case cases[] = {
        {{u"a"_qs, u"dup"_qs, u"c"_qs, u"d"_qs, u"dup"_qs, u"e"_qs, u"dup"_qs}, 5, 2},   // above first
        {{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"dup"_qs, u"e"_qs, u"DUP"_qs}, 5, 7},     // then below, case ignored
        {{u"dup"_qs, u"b"_qs, u"c"_qs}, 3, 0},
        {{u"dup"_qs, u"b"_qs, u"dup"_qs}, 1, 3},                                         // the last row counts
        {{u"a"_qs, u"b"_qs, u"c"_qs}, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codes.join(u',').toStdString());
        boxes.clear();
        // Clearing to 0 rows first ensures that no text from the previous case stays behind in
        // rows that are reused.
        s.setMaxRows(0);
        s.setMaxRows(int(c.codes.size()));
        for (int r = 1; r <= c.codes.size(); ++r)
            s.SetText(1, r, c.codes[r - 1]);
        EXPECT_EQ(spr.DuplicateChk(QStringLiteral("code"), c.row), c.reported != 0);
        if (c.reported == 0) {
            EXPECT_EQ(boxes.count(), 0);
            continue;
        }
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, QString::number(c.reported) + QStringLiteral(" 행에 중복된 값이 있습니다."));
        EXPECT_EQ(boxes.last().title, u"입력오류");
        EXPECT_EQ(boxes.last().icon, forms::vbCritical);
    }

    // Numbers are compared as kept values, whatever separators they show.
    rows({QString(), QString(), QString()});
    // rows() put 1000 in row 1's quantity, so row 3's "1,000" duplicates it by kept value.
    s.SetText(3, 3, QStringLiteral("1,000"));
    EXPECT_TRUE(spr.DuplicateChk(QStringLiteral("qty"), 3));
    EXPECT_EQ(boxes.last().text, u"1 행에 중복된 값이 있습니다.");
    EXPECT_FALSE(spr.DuplicateChk(QStringLiteral("nope"), 1));
}

TEST_F(Grid, DuplicateChk2NeedsBothColumnsToMatch)
{
    rows({QString(), QString(), QString()});
    const QStringList codes{u"A"_qs, u"a"_qs, u"A"_qs};
    const QStringList lots{u"L1"_qs, u"L2"_qs, u"l1"_qs};
    for (int r = 1; r <= 3; ++r) {
        s.SetText(1, r, codes[r - 1]);
        s.SetText(2, r, lots[r - 1]);
    }
    // In the pair, the code column matches without regard to case: "a" in row 2 counts once its
    // lot reads "L1". The lot column, however, must match exactly.
    EXPECT_FALSE(spr.DuplicateChk2(QStringLiteral("code"), QStringLiteral("lot"), 1));   // "l1" differs in case
    s.SetText(2, 2, QStringLiteral("L1"));
    EXPECT_TRUE(spr.DuplicateChk2(QStringLiteral("code"), QStringLiteral("lot"), 1));
    EXPECT_EQ(boxes.last().text, u"2 행에 중복된 값이 있습니다.");
}

TEST_F(Grid, CellsByColumnId)
{
    rows({QString(), QString()});
    // Empty number cell reads 0, empty edit cell the empty text.
    s.SetText(3, 2, QString());
    // An empty number cell reads "0", not the empty text.
    EXPECT_EQ(spr.ValueWithColID(QStringLiteral("qty"), 2), u"0");
    EXPECT_EQ(spr.ValueWithColID(QStringLiteral("lot"), 2), u"");
    // The kept value 12345 is shown with separators, as 12,345.
    spr.setValueWithColID(QStringLiteral("qty"), 2, QStringLiteral("12345"));
    EXPECT_EQ(spr.TextWithColID(QStringLiteral("qty"), 2), u"12,345");
    spr.setTextWithColID(QStringLiteral("lot"), 1, QStringLiteral("L-9"));
    EXPECT_EQ(spr.TextWithColID(QStringLiteral("lot"), 1), u"L-9");

    // A column id no column carries reads "" and writes nothing anywhere.
    const QStringList before = column(1) + column(2) + column(3) + column(4) + column(5);
    EXPECT_EQ(spr.TextWithColID(QStringLiteral("nope"), 1), u"");
    EXPECT_EQ(spr.ValueWithColID(QStringLiteral("nope"), 1), u"");
    EXPECT_EQ(spr.GetCellText(QStringLiteral("nope"), 1), u"");
    spr.setTextWithColID(QStringLiteral("nope"), 1, QStringLiteral("x"));
    spr.setValueWithColID(QStringLiteral("nope"), -1, QStringLiteral("x"));
    spr.SetCellText(QStringLiteral("nope"), -1, QStringLiteral("x"));
    spr.gsSprPopup(QStringLiteral("nope"), 1, true);
    EXPECT_EQ(column(1) + column(2) + column(3) + column(4) + column(5), before);
    // gsSprPopup with an unknown id leaves the colours alone, so cell (3,1) is still editable
    // yellow.
    EXPECT_EQ(back(3, 1), clsSpread::ColorEditable);
}

TEST_F(Grid, SetCellTextAndGetCellTextByCellType)
{
    rows({QString(), QString()});
    spr.SetCellType(2, 1, spread::CellTypeComboBox);
    // The list "A\tB" supplies the combo's items. Afterwards SetCellText ignores both this combo
    // cell and the date cell.
    spr.SetCboAddList(2, 1, QStringLiteral("A\tB"), 0);
    s.SetText(2, 1, QStringLiteral("A"));
    s.SetText(5, 1, QStringLiteral("2026-12-01"));
    spr.SetCellType(4, -1, spread::CellTypeButton);

    spr.SetCellText(QStringLiteral("qty"), 1, QString());
    EXPECT_EQ(spr.GetCellText(QStringLiteral("qty"), 1), u"0");
    spr.SetCellText(QStringLiteral("lot"), 1, QStringLiteral("B"));   // a combo cell takes nothing
    EXPECT_EQ(spr.GetCellText(QStringLiteral("lot"), 1), u"A");
    spr.SetCellText(QStringLiteral("day"), 1, QString());              // nor a date cell
    EXPECT_EQ(spr.GetCellText(QStringLiteral("day"), 1), u"2026-12-01");
    // Row -1 writes the same text into every row of the column.
    spr.SetCellText(QStringLiteral("code"), -1, QStringLiteral("all"));
    EXPECT_EQ(column(1), QStringList({u"all"_qs, u"all"_qs}));
    // In a button column, SetCellText sets the button caption, while reading the cell gives the
    // empty text.
    spr.SetCellText(QStringLiteral("emp"), -1, QStringLiteral("출력"));
    s.setCol(4);
    s.setRow(2);
    EXPECT_EQ(s.TypeButtonText(), u"출력");
    EXPECT_EQ(spr.GetCellText(QStringLiteral("emp"), 2), u"");   // a button cell reads empty
}

TEST_F(Grid, LockingAndColours)
{
    rows({QString(), QString(), QString()});
    // The arguments are col, row, col2, row2, so columns 1 to 3 and rows 1 to 2 are unlocked. That
    // is why (1,3) stays locked.
    spr.SetLock(1, 1, 3, 2, false);
    EXPECT_EQ(back(1, 1), clsSpread::ColorWhite);    // "PK" stays white
    EXPECT_EQ(back(2, 2), clsSpread::ColorEditable);
    EXPECT_EQ(fore(2, 2), 0u);
    EXPECT_FALSE(locked(1, 2));
    EXPECT_TRUE(locked(1, 3));
    spr.SetLock(1, 1, 3, 2, true);
    EXPECT_EQ(back(3, 1), clsSpread::ColorWhite);
    EXPECT_TRUE(locked(3, 1));

    // Unlocking everything still leaves the "PK" column white, while other columns turn editable
    // yellow.
    spr.SetAllLock(false);
    EXPECT_EQ(back(1, 3), clsSpread::ColorWhite);
    EXPECT_EQ(back(5, 3), clsSpread::ColorEditable);
    EXPECT_FALSE(locked(5, 3));

    spr.SetColor(1, 5, 2, 2, 0x8080FF);
    // Colours come back as decimal strings: 0x8080FF is 8421631. Row 1, outside the range, keeps
    // its yellow.
    EXPECT_EQ(spr.GetColor(5, 2), u"8421631");
    EXPECT_EQ(spr.GetColor(5, 1), QString::number(clsSpread::ColorEditable));
    spr.SetForeColor2(1, 1, 2, 1, 255);
    EXPECT_EQ(spr.GetForeColor(2, 1), u"255");
    EXPECT_EQ(spr.GetForeColor(3, 1), u"0");
    // Drawing is on again after the colour calls.
    EXPECT_TRUE(s.ReDraw());
}

TEST_F(Grid, ShadedRowAndUnchkDelRow)
{
    s.setMaxRows(10);
    // ShadedRow(3) shades every third row, which here means rows 3, 6 and 9 of 10.
    spr.ShadedRow(3);
    for (int r = 1; r <= 10; ++r)
        EXPECT_EQ(back(5, r), r % 3 == 0 ? clsSpread::ColorShaded : clsSpread::ColorWhite) << r;

    rows({QString(), QString(), QString(), QString(), QString()});
    s.SetText(2, 2, QStringLiteral("del"));
    s.SetText(2, 3, QStringLiteral("del"));
    s.SetText(2, 5, QStringLiteral("DEL"));    // the value must match exactly
    // Rows whose column 2 equals "del" exactly are removed: rows 2 and 3 go, and row 5's "DEL"
    // stays.
    spr.UnchkDelRow(QStringLiteral("del"), 2);
    EXPECT_EQ(column(1), QStringList({u"r1"_qs, u"r4"_qs, u"r5"_qs}));
    spr.DeleteRow(1);
    EXPECT_EQ(column(1), QStringList({u"r4"_qs, u"r5"_qs}));
}

TEST_F(Grid, DeleteKeyEmptiesAnUnlockedCellOutsideEditing)
{
    rows({QString()});
    auto pressDelete = [this] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // sendEvent delivers the key synchronously, so the checks that follow already see its
        // effect.
        QApplication::sendEvent(s.view(), &e);
    };
    spr.SetFocus(3, 1);
    pressDelete();
    EXPECT_EQ(s.GetText(3, 1), u"");
    EXPECT_EQ(s.GetText(0, 1), u"");    // the marker stays as it was

    spr.SetFocus(1, 1);    // locked
    pressDelete();
    EXPECT_EQ(s.GetText(1, 1), u"r1");

    s.SetText(3, 1, QStringLiteral("5"));
    spr.SetFocus(3, 1);
    // While the cell is being edited, Delete does not empty it, and 5 is still there after editing
    // ends.
    s.setEditMode(true);
    ASSERT_TRUE(s.EditMode());
    pressDelete();
    s.setEditMode(false);
    EXPECT_EQ(s.GetText(3, 1), u"5");

    // The row-header cell is active after a row is inserted (and on the boards after a search):
    // Delete there leaves the edit marker alone.
    spr.SetFocus(1, 1);
    // After InsertRow the active column is 0, the row header, where Delete must not touch the ☞
    // marker.
    spr.InsertRow();
    ASSERT_EQ(s.ActiveCol(), 0);
    pressDelete();
    EXPECT_EQ(s.GetText(0, 2), kNew);
    s.SetText(0, 1, kChanged);
    spr.SetFocus(0, 1);
    pressDelete();
    EXPECT_EQ(s.GetText(0, 1), kChanged);
}

TEST_F(Grid, BlinkingOnALentTimer)
{
    rows({QString(), QString(), QString()});
    s.SetText(2, 1, QStringLiteral("NG"));
    s.SetText(2, 3, QStringLiteral("NG"));
    forms::Timer timer(nullptr, QStringLiteral("Timer1"), 0, false);
    // The timer is lent to the grid. EnableTimer sets the 1000 ms interval and starts it.
    spr.setUseTimer(&timer);
    spr.SetTwinkle(2, QStringLiteral("NG"));
    spr.EnableTimer(true);
    EXPECT_EQ(timer.interval(), 1000);
    EXPECT_TRUE(timer.isActive());

    // The first tick paints every cell whose value is "NG" in the blink colour, with white text.
    spr.tTimer_Timer();
    EXPECT_EQ(back(2, 1), clsSpread::ColorBlink);
    EXPECT_EQ(fore(2, 1), clsSpread::ColorWhite);
    EXPECT_EQ(back(2, 3), clsSpread::ColorBlink);
    EXPECT_EQ(back(2, 2), clsSpread::ColorWhite);    // another value: not touched
    s.SetText(2, 3, QStringLiteral("OK"));    // stops blinking in the colour it has
    // The second tick restores row 1. Row 3 no longer holds "NG", so it is not visited and keeps
    // the blink colour.
    QMetaObject::invokeMethod(&timer, "timeout");    // the next tick arrives through the timer
    EXPECT_EQ(back(2, 1), clsSpread::ColorWhite);
    EXPECT_EQ(fore(2, 1), 0u);
    EXPECT_EQ(back(2, 3), clsSpread::ColorBlink);

    spr.EnableTimer(false);
    EXPECT_FALSE(timer.isActive());
}

// ---- filling from the database ----

namespace {

// Bound adds a lots table to Grid. 'b' is inserted before 'a', so only the ORDER BY in bind() puts
// 'a' first.
class Bound : public Grid
{
protected:
    void SetUp() override
    {
        Grid::SetUp();
        plant.create(QStringLiteral("MES_NORVA"));
        plant.exec(QStringLiteral("MES_NORVA"),
                   QStringLiteral("CREATE TABLE lots (code TEXT, lot TEXT, qty NUMERIC, emp TEXT, day TEXT);"
                                  "INSERT INTO lots VALUES ('b', 'L2', 2500, NULL, '2026-12-02'),"
                                  " ('a', 'L1', 1234567, '홍길동', '2026-12-01');"));
        platform::Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        ASSERT_TRUE(testing_support::openShared(plant));
    }
    void TearDown() override
    {
        testing_support::closeShared();
        platform::Clock::reset();
        platform::setProgramFolder(QString());
    }
    QByteArray log() const
    {
        QFile f(QDir(plant.folder()).filePath(QStringLiteral("202612.err")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int bind(const QString &where = {})
    {
        // The aliases differ from the column ids, so SetbindRS fills the columns by field order.
        // It returns the record count; failures give 0 and an unopenable connection -99.
        return spr.SetbindRS(QStringLiteral("\nSELECT code AS 코드, lot AS 로트, qty AS 수량, emp AS 작업자, day AS 일자"
                                            "\nFROM lots") + where + QStringLiteral("\nORDER BY code"),
                             QStringLiteral("frm_Test"));
    }

    TempPlant plant;
};

} // namespace

TEST_F(Bound, FillsByFieldOrderKeepingTheColumnModel)
{
    EXPECT_EQ(bind(), 2);
    EXPECT_EQ(s.MaxRows(), 2);
    EXPECT_EQ(column(1), QStringList({u"a"_qs, u"b"_qs}));    // aliases differ from the ids
    EXPECT_EQ(spr.TextWithColID(QStringLiteral("qty"), 1), u"1,234,567");
    EXPECT_EQ(spr.ValueWithColID(QStringLiteral("qty"), 1), u"1234567");
    EXPECT_EQ(spr.TextWithColID(QStringLiteral("emp"), 2), u"");    // Null
    EXPECT_EQ(spr.TextWithColID(QStringLiteral("day"), 2), u"2026-12-02");
    EXPECT_EQ(s.GetText(1, -1000), u"코드");
    EXPECT_EQ(markers(), QStringList({QString(), QString()}));
    EXPECT_EQ(back(3, 2), clsSpread::ColorEditable);
    EXPECT_TRUE(s.ReDraw());
    EXPECT_FALSE(forms::waitCursor());
    EXPECT_EQ(gGlbl_Rs.State(), db::adStateClosed);
    EXPECT_EQ(boxes.count(), 0);

    // A new fill replaces the rows, their markers and their colours.
    spr.SetColor(1, 5, 1, 1, 0x8080FF);
    s.SetText(0, 1, kChanged);
    // The refill drops the colour and the √ from before, leaving one plain white row.
    EXPECT_EQ(bind(QStringLiteral("\nWHERE code = 'b'")), 1);
    EXPECT_EQ(column(1), QStringList({u"b"_qs}));
    EXPECT_EQ(markers(), QStringList({QString()}));
    EXPECT_EQ(back(1, 1), clsSpread::ColorWhite);

    // No records: 0 and an empty grid.
    EXPECT_EQ(bind(QStringLiteral("\nWHERE code = 'z'")), 0);
    EXPECT_EQ(s.MaxRows(), 0);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(Bound, FailedQueryKeepsTheRowsAndLogsWithTheCaption)
{
    ASSERT_EQ(bind(), 2);
    EXPECT_EQ(spr.SetbindRS(QStringLiteral("SELECT nope FROM lots"), QStringLiteral("frm_Test")), 0);
    EXPECT_EQ(s.MaxRows(), 2);
    EXPECT_EQ(column(1), QStringList({u"a"_qs, u"b"_qs}));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(log().contains("ERR LOCATION : frm_Test / "));
    EXPECT_EQ(gGlbl_Rs.State(), db::adStateClosed);
    EXPECT_FALSE(forms::waitCursor());
    EXPECT_TRUE(s.ReDraw());
}

TEST_F(Bound, LostLinkReconnectsBeforeTheFailureIsLogged)
{
    // The link is dropped at the first database call. The bind fails, but it has reconnected by
    // the time the failure is logged, so the next bind works.
    db::FaultInjection::dropLinkAt(1);
    EXPECT_EQ(bind(), 0);
    EXPECT_EQ(gGlbl_Conn.State(), db::adStateOpen);   // opened again, so the logger offers nothing
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, u"Communication link failure");
    EXPECT_TRUE(log().contains("ERR NO(-2147467259)"));
    EXPECT_TRUE(log().contains("ERR LOCATION : frm_Test"));
    EXPECT_EQ(bind(), 2);
}

TEST_F(Bound, ClosedConnectionIsOpenedAgainOrTheGridIsLeftAlone)
{
    ASSERT_EQ(bind(), 2);
    gGlbl_Conn.Close();
    // A closed connection is opened again by bind itself, with no message box.
    EXPECT_EQ(bind(QStringLiteral("\nWHERE code = 'a'")), 1);
    EXPECT_EQ(boxes.count(), 0);

    // The server cannot be reached: -99, no log, the grid as it was.
    gGlbl_Conn.Close();
    // Pointing the server at a path that does not exist makes the reopen fail, which produces -99.
    gGlbl_IMIP = QStringLiteral("file:") + QDir(plant.folder()).filePath(QStringLiteral("gone"));
    EXPECT_EQ(bind(), -99);
    EXPECT_EQ(column(1), QStringList({u"a"_qs}));
    EXPECT_TRUE(log().isEmpty());
    ASSERT_EQ(boxes.count(), 1);    // the connect's own message
    EXPECT_TRUE(boxes.last().text.startsWith(u"데이타베이스를 OPEN 할수 없습니다."));
    EXPECT_FALSE(forms::waitCursor());
}

// Every kind of field in every kind of column: the bound grid keeps and shows what writing each
// field's text into its cell keeps and shows (fillSpread's Value writes, record by record).
TEST_F(Bound, EveryFieldKindInEveryColumnKindShowsWhatItsTextWouldShow)
{
    // The values cover text, the empty text, NULL, integers at 64-bit extremes, reals, texts that
    // look like numbers, dates and times in several forms, a day that does not exist, and quoting.
    plant.exec(QStringLiteral("MES_NORVA"),
               QStringLiteral("CREATE TABLE kinds (n INTEGER, v);"
                              "INSERT INTO kinds VALUES (1, 'text'), (2, ''), (3, NULL), (4, 42), (5, -7), (6, 0),"
                              " (7, 9007199254740993), (8, -9223372036854775808), (9, 12.0), (10, 1234.5), (11, 0.125),"
                              " (12, -0.0), (13, 1e300), (14, 2.5e-7), (15, '1,234'), (16, ' 12 '), (17, '-0012.50'),"
                              " (18, '2026-12-01'), (19, '2026-12-01 10:30:00'), (20, '2026-02-30'), (21, '20261201'),"
                              " (22, '2026/12/01'), (23, '10:30'), (24, CAST(X'EFBBBF41' AS TEXT)),"
                              " (25, CAST(X'FF41' AS TEXT)), (26, '😀 기포'), (27, 'false'), (28, '1'), (29, ' 2026-12-01'),"
                              " (30, '2026-12-01T10:30'), (31, 20261201), (32, 'x''y');"));
    struct Kind {
        int type;
        int decimals;
    };
    const Kind kinds[] = {{spread::CellTypeEdit, 0},     {spread::CellTypeNumber, 0}, {spread::CellTypeNumber, 2},
                          {spread::CellTypeCurrency, 2}, {spread::CellTypeInteger, 0}, {spread::CellTypeDate, 0},
                          {spread::CellTypeTime, 0},     {spread::CellTypeCheckBox, 0}, {spread::CellTypeComboBox, 0},
                          {spread::CellTypeButton, 0},   {spread::CellTypeStaticText, 0}};
    constexpr int kKinds = int(std::size(kinds));
    QString sql = QStringLiteral("\nSELECT ");
    // This builds "SELECT v AS [c1], v AS [c2], ...", putting the same field into each of the
    // eleven cell kinds.
    for (int c = 1; c <= kKinds; ++c)
        sql += QStringLiteral("%1v AS [c%2]").arg(c > 1 ? QStringLiteral(", ") : QString()).arg(c);
    sql += QStringLiteral("\nFROM kinds\nORDER BY n");

    fpSpread reference;
    clsSpread byValue;
    byValue.Spr(&reference);
    // Both sheets get the identical column types before filling, so any difference comes from the
    // fill path alone.
    for (fpSpread *g : {&s, &reference}) {
        g->setMaxRows(0);
        g->setMaxCols(kKinds);
        for (int c = 1; c <= kKinds; ++c) {
            g->setCol(c);
            g->setRow(-1);
            g->setCellType(kinds[c - 1].type);
            g->setTypeNumberDecPlaces(kinds[c - 1].decimals);
            g->setTypeNumberShowSep(true);
            g->setTypeTime24Hour(1);
        }
    }
    ASSERT_EQ(spr.SetbindRS(sql, QStringLiteral("frm_Test")), 32);
    // fillSpread writes each field's value record by record, which gives the reference to compare
    // against.
    byValue.fillSpread(sql);
    ASSERT_EQ(reference.MaxRows(), 32);
    for (int r = 1; r <= 32; ++r)
        for (int c = 1; c <= kKinds; ++c) {
            // Both the kept value and the shown text have to agree, cell by cell.
            EXPECT_EQ(s.sheet().value(c, r), reference.sheet().value(c, r)) << "row " << r << ", column " << c;
            EXPECT_EQ(s.GetText(c, r), reference.GetText(c, r)) << "row " << r << ", column " << c;
        }

    // What the table shows, so that both ways cannot be wrong together.
    EXPECT_EQ(s.GetText(1, 26), u"😀 기포");
    EXPECT_EQ(s.GetText(1, 24), u"A");    // the byte-order mark is dropped
    EXPECT_EQ(s.GetText(1, 25), QStringLiteral("\uFFFDA"));
    EXPECT_EQ(s.GetText(1, 3), u"");     // Null and the empty text alike
    EXPECT_EQ(s.GetText(2, 3), u"");
    EXPECT_EQ(s.GetText(2, 2), u"");
    EXPECT_EQ(s.GetText(2, 6), u"0");
    // This integer is beyond what a double holds exactly, so showing it digit for digit proves it
    // never went through a double.
    EXPECT_EQ(s.GetText(2, 7), u"9,007,199,254,740,993");
    EXPECT_EQ(s.GetText(3, 10), u"1,234.50");
    // The text '-0012.50' is kept as the number -12.5.
    EXPECT_EQ(s.sheet().value(3, 17), u"-12.5");
    EXPECT_EQ(s.GetText(6, 18), u"2026-12-01");
    // A date column keeps a date-time text as its date's eight digits.
    EXPECT_EQ(s.sheet().value(6, 19), u"20261201");
    EXPECT_EQ(s.GetText(6, 20), u"");     // no such day
    EXPECT_EQ(s.GetText(7, 23), u"10:30");
    EXPECT_EQ(s.sheet().value(8, 3), u"0");    // a Null check box is unchecked
    EXPECT_EQ(s.sheet().value(8, 4), u"1");
    EXPECT_EQ(s.GetText(1, 32), u"x'y");
}

TEST_F(Bound, FillSpreadRecordByRecord)
{
    // The fill follows the query's DESC order, and quantities are shown with separators.
    spr.fillSpread(QStringLiteral("SELECT code, lot, qty, emp, day FROM lots ORDER BY code DESC"));
    EXPECT_EQ(column(1), QStringList({u"b"_qs, u"a"_qs}));
    EXPECT_EQ(column(3), QStringList({u"2,500"_qs, u"1,234,567"_qs}));
    EXPECT_TRUE(s.ReDraw());
    // Fewer fields than columns: the failure reaches the caller, drawing is back on.
    EXPECT_THROW(spr.fillSpread(QStringLiteral("SELECT code FROM lots")), db::Error);
    EXPECT_TRUE(s.ReDraw());
}

// The widths of the layout survive the header being laid out again by later column settings.
TEST_F(Grid, ColumnsKeepTheWidthsOfTheLayout)
{
    // These are the widths given in SetColType. View columns count from 0 and sheet columns from
    // 1, hence c - 1.
    const int widths[] = {12, 14, 10, 10, 12};
    for (int c = 1; c <= 5; ++c) {
        EXPECT_DOUBLE_EQ(s.ColWidth(c), widths[c - 1]) << c;
        EXPECT_EQ(s.view()->columnWidth(c - 1), s.pixelsForWidth(widths[c - 1])) << c;
    }
}
