#include "platform/spread/colour.h"
#include "platform/spread/fpspread.h"

#include "platform/forms/design.h"
#include "platform/forms/sizer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using spread::fpSpread;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A shown grid of the usual shape: rows 45 points high, a header, columns 10 characters wide.
class Grid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s.resize(900, 600);
        s.setMaxCols(5);
        s.setMaxRows(5);
        s.setRowHeight(-1, 30);
        s.setColWidth(-1, 10);
        s.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
        s.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    }

    void column(int col, int type)
    {
        s.setCol(col);
        s.setRow(-1);
        s.setCellType(type);
    }

    QPoint centreOf(int col, int row) const { return s.cellRect(col, row).center(); }
    QWidget *cells() const { return s.view()->viewport(); }
    QPoint inViewport(int col, int row) const { return cells()->mapFrom(&s, centreOf(col, row)); }

    QImage picture()
    {
        QImage img(s.size(), QImage::Format_RGB32);
        s.render(&img);
        return img;
    }

    fpSpread s;
};

TEST_F(Grid, HeaderRowsAndRowHeaderColumnAreAddressedBothWays)
{
    s.setColHeaderRows(2);
    s.SetText(2, -1000, QStringLiteral("first"));
    s.SetText(2, -999, QStringLiteral("second"));
    EXPECT_EQ(s.GetText(2, -1000), u"first");
    EXPECT_EQ(s.GetText(2, 0), u"second");    // row 0 is the last header row
    s.SetText(2, 0, QStringLiteral("again"));
    EXPECT_EQ(s.GetText(2, -999), u"again");
    EXPECT_EQ(s.GetText(2, -998), u"");       // no third header row
    s.SetText(2, -998, QStringLiteral("lost"));
    EXPECT_EQ(s.GetText(2, -998), u"");

    // Column 0 and -1000 are the same row-header column; it holds the markers of data rows.
    s.SetText(0, 3, QStringLiteral("☞"));
    EXPECT_EQ(s.GetText(-1000, 3), u"☞");
    s.setCol(-1000);
    s.setRow(3);
    EXPECT_EQ(s.Value(), u"☞");

    // Writing every row of a column (-1) reaches data rows only, never the headers.
    s.SetText(2, -1, QStringLiteral("all"));
    EXPECT_EQ(s.GetText(2, 1), u"all");
    EXPECT_EQ(s.GetText(2, 5), u"all");
    EXPECT_EQ(s.GetText(2, -999), u"again");
    // Rows beyond the last read empty and take no writes.
    s.SetText(2, 6, QStringLiteral("x"));
    EXPECT_EQ(s.GetText(2, 6), u"");
}

TEST_F(Grid, SettingsForEveryRowReachRowsAddedLaterAndTheLastWriteWins)
{
    column(3, spread::CellTypeNumber);
    s.setTypeNumberDecPlaces(1);
    s.setBackColor(0xC0FFFF);
    s.setCol(-1);
    s.setRow(-1);
    s.setFontSize(18);

    s.setMaxRows(8);
    s.SetText(3, 8, QStringLiteral("7"));
    EXPECT_EQ(s.GetText(3, 8), u"7.0");
    s.setCol(3);
    s.setRow(8);
    EXPECT_EQ(s.BackColor(), 0xC0FFFFu);
    EXPECT_EQ(s.CellType(), spread::CellTypeNumber);
    EXPECT_DOUBLE_EQ(s.FontSize(), 18.0);

    // A cell setting made later overrides the column; a column setting made after that wins again.
    s.setBackColor(0xFFFFFF);
    EXPECT_EQ(s.BackColor(), 0xFFFFFFu);
    s.setRow(7);
    EXPECT_EQ(s.BackColor(), 0xC0FFFFu);
    s.setCol(3);
    s.setRow(-1);
    s.setBackColor(0x0000FF);
    s.setRow(8);
    EXPECT_EQ(s.BackColor(), 0x0000FFu);

    // A whole row (-1 as column) of a single row.
    s.setCol(-1);
    s.setRow(2);
    s.setBackColor(0xE0E0E0);
    s.setCol(5);
    EXPECT_EQ(s.BackColor(), 0xE0E0E0u);
    s.setRow(1);
    EXPECT_EQ(s.BackColor(), 0xFFFFFFu);    // never set: the sheet's white

    // Block mode writes every cell of the block and nothing beyond.
    s.setBlockMode(true);
    s.setCol(1);
    s.setCol2(2);
    s.setRow(4);
    s.setRow2(5);
    s.setForeColor(0x0000FF);
    s.setBlockMode(false);
    s.setCol(2);
    s.setRow(5);
    EXPECT_EQ(s.ForeColor(), 0x0000FFu);
    s.setCol(3);
    EXPECT_EQ(s.ForeColor(), 0u);
}

TEST_F(Grid, TwoHeaderRowsWithSpansPaintOneCellAcrossTheSpan)
{
    s.setColHeaderRows(2);
    s.setRowHeight(-1000, 30);
    s.setRowHeight(-999, 30);
    s.setShadowColor(0xFDDED9);
    s.setShadowDark(0xFF8080);
    s.AddCellSpan(0, -1000, 1, 2);
    s.AddCellSpan(2, -1000, 3, 1);
    for (int c = 1; c <= 5; ++c)
        s.SetText(c, -999, QString());

    int ac = 0, ar = 0, nc = 0, nr = 0;
    ASSERT_TRUE(s.GetCellSpan(4, -1000, &ac, &ar, &nc, &nr));
    EXPECT_EQ(ac, 2);
    EXPECT_EQ(ar, -1000);
    EXPECT_EQ(nc, 3);
    EXPECT_FALSE(s.GetCellSpan(4, -999, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(s.GetCellSpan(-1000, -999, &ac, &ar, &nc, &nr));
    EXPECT_EQ(ac, 0);
    EXPECT_EQ(nr, 2);

    QHeaderView *hh = s.view()->horizontalHeader();
    EXPECT_EQ(hh->height(), s.pixelsForHeight(30) * 2);
    const QImage img = picture();
    const QPoint origin = hh->viewport()->mapTo(&s, QPoint(0, 0));
    const int boundary = origin.x() + hh->sectionViewportPosition(2) - 1;    // between columns 2 and 3
    const int firstRowY = origin.y() + s.pixelsForHeight(30) / 2;
    const int secondRowY = origin.y() + s.pixelsForHeight(30) * 3 / 2;
    EXPECT_EQ(spread::fromQColor(img.pixelColor(boundary, firstRowY)), 0xFDDED9u);    // inside the span
    EXPECT_EQ(spread::fromQColor(img.pixelColor(boundary, secondRowY)), 0xFF8080u);   // an edge below it

    // Over the row-header column the joined header cell has no edge between the two rows.
    const QWidget *vh = s.view()->verticalHeader();
    const QPoint corner = vh->mapTo(&s, QPoint(vh->width() / 2, 0));
    EXPECT_EQ(spread::fromQColor(img.pixelColor(corner.x(), origin.y() + s.pixelsForHeight(30) - 1)), 0xFDDED9u);
}

struct NumberCase {
    int decPlaces;
    bool showSep;
    const char *input;
    const char *value;
    const char *text;
};

TEST_F(Grid, NumberCellsKeepPlainValuesAndShowFormattedText)
{
    const NumberCase cases[] = {
        {2, true, "1234.5", "1234.5", "1,234.50"},
        {0, true, "1234567", "1234567", "1,234,567"},
        {2, false, "1,234.567", "1234.57", "1234.57"},
        {1, true, "-1234.56", "-1234.6", "-1,234.6"},
        {0, false, "007", "7", "7"},
        {0, true, "-0", "0", "0"},
        {2, true, "abc", "", ""},
        {0, true, "", "", ""},
        {0, true, "999999999999999999", "999999999999999999", "999,999,999,999,999,999"},
    };
    column(2, spread::CellTypeNumber);
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.input);
        s.setCol(2);
        s.setRow(-1);
        s.setTypeNumberDecPlaces(c.decPlaces);
        s.setTypeNumberShowSep(c.showSep);
        s.setRow(1);
        s.setValue(QString::fromUtf8(c.input));
        EXPECT_EQ(s.Value(), QString::fromUtf8(c.value));
        EXPECT_EQ(s.Text(), QString::fromUtf8(c.text));
        // Writing the shown text back keeps the same value.
        s.setText(s.Text());
        EXPECT_EQ(s.Value(), QString::fromUtf8(c.value));
    }

    column(3, spread::CellTypeDate);
    s.SetText(3, 1, QStringLiteral("2024-03-05"));
    EXPECT_EQ(s.sheet().value(3, 1), u"20240305");
    EXPECT_EQ(s.GetText(3, 1), u"2024-03-05");
    column(4, spread::CellTypeTime);
    s.setTypeTime24Hour(1);
    s.SetText(4, 1, QStringLiteral("18:30"));
    EXPECT_EQ(s.sheet().value(4, 1), u"183000");
    EXPECT_EQ(s.GetText(4, 1), u"18:30");
}

// A date cell reads the same input the same way whether it is typed, written or bulk-filled.
TEST_F(Grid, DateCellsReadEveryDateFormAndRefuseTheRest)
{
    struct DateCase {
        const char *input;
        const char *value;
    };
    const DateCase cases[] = {
        {"2026-12-16", "20261216"},
        {" 2026-12-16 ", "20261216"},
        {"2026-12-16 10:20:30", "20261216"},
        {"2026-12-16T10:20:30.000", "20261216"},
        {"2026/12/16", "20261216"},
        {"2026.12.16", "20261216"},
        {"20261216", "20261216"},
        {"2024-02-29", "20240229"},
        {"2026-02-29", ""},
        {"2026-13-01", ""},
        {"2026-2-3", ""},
        {"2026-12-1x", ""},
        {"언젠가", ""},
        {"", ""},
    };
    column(3, spread::CellTypeDate);
    s.setMaxRows(int(std::size(cases)));
    std::vector<QString> fill;
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.input);
        s.SetText(3, 1, QString::fromUtf8(c.input));
        EXPECT_EQ(s.sheet().value(3, 1), QString::fromUtf8(c.value));
        EXPECT_EQ(s.GetText(3, 1), *c.value ? QDate::fromString(QString::fromUtf8(c.value), u"yyyyMMdd").toString(u"yyyy-MM-dd")
                                            : QString());
        fill.push_back(QString::fromUtf8(c.input));
    }
    s.FillBlock(3, 1, 1, int(fill.size()), fill);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(s.sheet().value(3, int(i) + 1), QString::fromUtf8(cases[i].value)) << cases[i].input;
}

TEST_F(Grid, InsertAndDeleteMoveRowsAndKeepTheCount)
{
    for (int r = 1; r <= 5; ++r)
        s.SetText(1, r, QStringLiteral("r%1").arg(r));
    s.setCol(-1);
    s.setRow(3);
    s.setBackColor(0x00FF00);    // travels with its row
    s.setRowHeight(3, 50);
    s.SetText(0, 3, QStringLiteral("√"));

    s.InsertRows(2, 1);
    EXPECT_EQ(s.MaxRows(), 5);
    EXPECT_EQ(s.GetText(1, 2), u"");
    EXPECT_EQ(s.GetText(1, 3), u"r2");
    EXPECT_EQ(s.GetText(1, 4), u"r3");
    EXPECT_EQ(s.GetText(1, 5), u"r4");    // r5 fell off the end
    EXPECT_EQ(s.GetText(0, 4), u"√");
    s.setCol(1);
    s.setRow(4);
    EXPECT_EQ(s.BackColor(), 0x00FF00u);
    EXPECT_NEAR(s.RowHeight(4), 50, 1);
    EXPECT_DOUBLE_EQ(s.RowHeight(3), 30);

    // Action 5 deletes row Row: the rows below move up, a blank row comes in at the end.
    s.setRow(2);
    s.setAction(5);
    EXPECT_EQ(s.MaxRows(), 5);
    EXPECT_EQ(s.GetText(1, 2), u"r2");
    EXPECT_EQ(s.GetText(1, 3), u"r3");
    EXPECT_EQ(s.GetText(1, 5), u"");
    s.setRow(3);
    EXPECT_EQ(s.BackColor(), 0x00FF00u);

    // The way the wrapper adds a row: raise the count, then insert before row 2 with Action 7.
    s.setMaxRows(s.MaxRows() + 1);
    s.setRow(2);
    s.setAction(7);
    EXPECT_EQ(s.MaxRows(), 6);
    EXPECT_EQ(s.GetText(1, 1), u"r1");
    EXPECT_EQ(s.GetText(1, 3), u"r2");
    EXPECT_EQ(s.GetText(1, 5), u"r4");

    s.DeleteRows(9, 1);    // beyond the last row: nothing
    s.InsertRows(0, 1);
    EXPECT_EQ(s.GetText(1, 1), u"r1");
}

struct SearchCase {
    int start, end;
    const char *text;
    int flags;
    int found;
};

TEST_F(Grid, SearchColLooksAfterTheStartUpToTheEnd)
{
    const char *values[] = {"A", "b", "A", "c", "a"};
    for (int r = 1; r <= 5; ++r)
        s.SetText(1, r, QString::fromUtf8(values[r - 1]));
    column(2, spread::CellTypeNumber);
    s.setTypeNumberDecPlaces(0);
    s.setTypeNumberShowSep(true);
    s.SetText(2, 4, QStringLiteral("1234"));
    s.SetText(0, 2, QStringLiteral("☞"));

    const SearchCase cases[] = {
        {0, -1, "a", 4, 1},    // start 0 begins at row 1; letter case ignored
        {1, -1, "a", 4, 3},    // the start row itself is not looked at
        {3, -1, "a", 4, 5},
        {3, 4, "a", 4, -1},    // the end row is the last looked at
        {0, 1, "a", 4, 1},
        {5, -1, "a", 4, -1},
        {0, 99, "c", 4, 4},    // an end beyond the rows stops at the last
        {0, -1, "a", 4 | 8, 5},    // case counts with flag 8
        {0, -1, "", 4, -1},
        {0, -1, "x", 4, -1},
    };
    for (const SearchCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " " << c.text);
        EXPECT_EQ(s.SearchCol(1, c.start, c.end, QString::fromUtf8(c.text), c.flags), c.found);
    }
    // Values against shown texts, and the markers of the row-header column.
    EXPECT_EQ(s.SearchCol(2, 0, -1, QStringLiteral("1234"), 4), 4);
    EXPECT_EQ(s.SearchCol(2, 0, -1, QStringLiteral("1234"), 0), -1);
    EXPECT_EQ(s.SearchCol(2, 0, -1, QStringLiteral("1,234"), 0), 4);
    EXPECT_EQ(s.SearchCol(0, 0, -1, QStringLiteral("☞"), 4), 2);
    EXPECT_EQ(s.SearchCol(9, 0, -1, QStringLiteral("a"), 4), -1);
}

TEST_F(Grid, TouchMakesTheCellActiveBeforeClickAndADragScrolls)
{
    int seenRow = 0, seenCol = 0, clicks = 0;
    QObject::connect(&s, &fpSpread::Click, &s, [&](int col, int row) {
        ++clicks;
        seenCol = s.ActiveCol();
        seenRow = s.ActiveRow();
        EXPECT_EQ(col, 3);
        EXPECT_EQ(row, 4);
    });
    QTest::mouseClick(cells(), Qt::LeftButton, {}, inViewport(3, 4));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(seenCol, 3);
    EXPECT_EQ(seenRow, 4);
    EXPECT_EQ(s.SelBlockRow(), 4);
    EXPECT_EQ(s.SelBlockRow2(), 4);

    // A press that moves further than a tap is a drag, not a touch.
    const QPoint from = inViewport(2, 2);
    QTest::mousePress(cells(), Qt::LeftButton, {}, from);
    QTest::mouseMove(cells(), from + QPoint(0, 60));
    QTest::mouseRelease(cells(), Qt::LeftButton, {}, from + QPoint(0, 60));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(s.ActiveRow(), 4);
}

TEST_F(Grid, ButtonCellsReportTheirTouchAfterClickWhenUnlocked)
{
    column(2, spread::CellTypeButton);
    s.setTypeButtonText(QStringLiteral("출력"));
    column(3, spread::CellTypeButton);
    s.setLock(true);
    QStringList events;
    QObject::connect(&s, &fpSpread::Click, &s, [&](int c, int r) { events << QStringLiteral("Click %1,%2").arg(c).arg(r); });
    QObject::connect(&s, &fpSpread::ButtonClicked, &s, [&](int c, int r, int down) {
        events << QStringLiteral("Button %1,%2,%3 active %4").arg(c).arg(r).arg(down).arg(s.ActiveRow());
    });
    QTest::mouseClick(cells(), Qt::LeftButton, {}, inViewport(2, 3));
    QTest::mouseClick(cells(), Qt::LeftButton, {}, inViewport(3, 3));
    EXPECT_EQ(events, QStringList({"Click 2,3", "Button 2,3,0 active 3", "Click 3,3"}));
    s.setCol(2);
    s.setRow(5);
    EXPECT_EQ(s.TypeButtonText(), u"출력");
}

TEST_F(Grid, LockedCellsTakeNoTypingAndUnlockedOnesReportTheirChange)
{
    s.setCol(-1);
    s.setRow(-1);
    s.setLock(true);
    s.setCol(2);
    s.setLock(false);
    QSignalSpy changes(&s, &fpSpread::Change);

    s.SetActiveCell(1, 2);
    QTest::keyClicks(s.view(), QStringLiteral("7"));
    EXPECT_FALSE(s.EditMode());
    EXPECT_EQ(s.GetText(1, 2), u"");

    s.SetActiveCell(2, 2);
    s.setEditModeReplace(true);
    s.SetText(2, 2, QStringLiteral("old"));
    QTest::keyClick(s.view(), Qt::Key_N);
    ASSERT_TRUE(s.EditMode());
    auto *editor = s.view()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), u"n");    // typing replaces the content
    QTest::keyClicks(editor, QStringLiteral("ew"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(s.EditMode());
    EXPECT_EQ(s.GetText(2, 2), u"new");
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 2);
    EXPECT_EQ(changes.at(0).at(1).toInt(), 2);

    // A write from code into the cell being edited ends the edit; the typed text is dropped.
    s.setEditMode(true);
    ASSERT_TRUE(s.EditMode());
    s.view()->findChild<QLineEdit *>()->setText(QStringLiteral("typed"));
    s.SetText(2, 2, QStringLiteral("from code"));
    EXPECT_FALSE(s.EditMode());
    EXPECT_EQ(s.GetText(2, 2), u"from code");
    EXPECT_EQ(changes.count(), 1);

    // Lock colours show on locked cells without colours of their own; system colours do not.
    s.setLockBackColor(0x80000005);
    s.setLockForeColor(0x8000000B);
    const QPoint lockedAt = centreOf(4, 4) + QPoint(s.cellRect(4, 4).width() / 2 - 6, 0);
    EXPECT_EQ(spread::fromQColor(picture().pixelColor(lockedAt)), 0xFFFFFFu);
    s.setLockBackColor(0xDDDDDD);
    EXPECT_EQ(spread::fromQColor(picture().pixelColor(lockedAt)), 0xDDDDDDu);
    s.setCol(4);
    s.setRow(4);
    s.setBackColor(0x00FFFF);
    EXPECT_EQ(spread::fromQColor(picture().pixelColor(lockedAt)), 0x00FFFFu);
}

TEST_F(Grid, ColumnIdsFindTheirColumn)
{
    s.setCol(3);
    s.setRow(-1);
    s.setColID(QStringLiteral("품번"));
    s.setCol(5);
    s.setColID(QStringLiteral("LOT NO"));
    EXPECT_EQ(s.GetColFromID(QStringLiteral("품번")), 3);
    EXPECT_EQ(s.GetColFromID(QStringLiteral("LOT NO")), 5);
    EXPECT_EQ(s.GetColFromID(QStringLiteral("lot no")), -1);    // ids compare exactly
    EXPECT_EQ(s.GetColFromID(QStringLiteral("없음")), -1);
    s.setCol(3);
    EXPECT_EQ(s.ColID(), u"품번");
    s.setMaxCols(4);
    EXPECT_EQ(s.GetColFromID(QStringLiteral("LOT NO")), -1);
}

TEST_F(Grid, SelectedBlockAndActiveRowAnswerTheBlockQueries)
{
    s.SetActiveCell(2, 3);
    EXPECT_EQ(s.SelBlockRow(), 3);
    EXPECT_EQ(s.SelBlockRow2(), 3);
    s.setCol(1);
    s.setRow(2);
    s.setCol2(5);
    s.setRow2(4);
    s.setAction(2);
    EXPECT_EQ(s.SelBlockRow(), 2);
    EXPECT_EQ(s.SelBlockRow2(), 4);
    s.setAction(14);
    EXPECT_EQ(s.SelBlockRow2(), 3);
    s.SetActiveCell(1, 9);    // no such row: nothing moves
    EXPECT_EQ(s.ActiveRow(), 3);
    s.setMaxRows(0);
    EXPECT_EQ(s.SelBlockRow(), -1);
    EXPECT_EQ(s.SelBlockRow2(), -1);
}

// The text of a key press opens the cell's editor and is kept as it came, whatever its first
// character: one outside the Basic Multilingual Plane arrives as a surrogate pair, a private-use
// or format character is not "printable" but is text all the same. Keys that carry only control
// characters (Backspace, Escape, a lone NUL) open nothing.
TEST_F(Grid, TypedTextIsKeptAsTypedWhateverItsFirstCharacter)
{
    s.setCol(-1);
    s.setRow(-1);
    s.setLock(false);
    s.setEditModeReplace(true);
    struct Case {
        QString typed;
        bool opens;
    };
    const Case cases[] = {
        {QStringLiteral("😀"), true},
        {QStringLiteral("😀 기포 it's"), true},
        {QString::fromUcs4(U"\U0001D400x"), true},    // mathematical bold A
        {QString::fromUcs4(U"\U00020BB7"), true},     // a CJK character of the second plane
        {QStringLiteral("\uE000a"), true},            // private use
        {QStringLiteral("\u200Dz"), true},            // a format character first
        {QStringLiteral("\u0001a"), true},            // a scanner's control byte before text
        {QStringLiteral("\b"), false},
        {QStringLiteral("\x1b"), false},
        {QString(QChar(0)), false},
    };
    int row = 0;
    for (const Case &c : cases) {
        ++row;
        if (row > s.MaxRows())
            s.setMaxRows(row);
        s.SetActiveCell(2, row);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c.typed);
        QApplication::sendEvent(s.view(), &key);
        EXPECT_EQ(s.EditMode(), c.opens) << row;
        if (!s.EditMode())
            continue;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(s.EditMode());
        EXPECT_EQ(s.GetText(2, row), c.typed) << row;
    }

    // A length limit that falls inside a pair keeps the whole characters before it, typed at
    // once or key by key.
    s.setCol(3);
    s.setRow(-1);
    s.setTypeMaxEditLen(3);
    for (const QStringList &keys : {QStringList{QStringLiteral("ab😀")}, QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("😀")}}) {
        s.SetActiveCell(3, 1);
        for (const QString &k : keys) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, k);
            QApplication::sendEvent(QApplication::focusWidget(), &key);
        }
        ASSERT_TRUE(s.EditMode());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(s.GetText(3, 1), u"ab") << keys.join(u'|').toStdString();
        s.SetText(3, 1, QString());
    }
}

TEST_F(Grid, KeysArriveWithTheirKeyCodes)
{
    QSignalSpy keys(&s, &fpSpread::KeyDown);
    s.SetActiveCell(1, 1);
    QTest::keyClick(s.view(), Qt::Key_Delete);
    QTest::keyClick(s.view(), Qt::Key_Down, Qt::ShiftModifier);    // the shift key comes first
    ASSERT_EQ(keys.count(), 3);
    EXPECT_EQ(keys.at(0).at(0).toInt(), 46);
    EXPECT_EQ(keys.at(0).at(1).toInt(), 0);
    EXPECT_EQ(keys.at(1).at(0).toInt(), 16);
    EXPECT_EQ(keys.at(2).at(0).toInt(), 40);
    EXPECT_EQ(keys.at(2).at(1).toInt(), 1);
    EXPECT_EQ(s.ActiveRow(), 2);    // the arrow moved the active cell
}

TEST_F(Grid, BulkFillTurnsValuesByColumnTypeInEitherOrder)
{
    column(2, spread::CellTypeNumber);
    s.setTypeNumberDecPlaces(0);
    s.setTypeNumberShowSep(true);
    s.setMaxRows(0);
    const QString rowMajor[] = {"a1", "1000", "b1", "a2", "2000", "b2"};
    s.FillBlock(1, 1, 3, 2, rowMajor, spread::FillOrder::RowMajor);
    EXPECT_EQ(s.MaxRows(), 2);
    EXPECT_EQ(s.GetText(2, 2), u"2,000");
    EXPECT_EQ(s.GetText(3, 1), u"b1");
    const QString colMajor[] = {"x1", "x2", "5", "6"};
    s.FillBlock(1, 2, 2, 2, colMajor, spread::FillOrder::ColumnMajor);
    EXPECT_EQ(s.MaxRows(), 3);
    EXPECT_EQ(s.GetText(1, 3), u"x2");
    EXPECT_EQ(s.GetText(2, 2), u"5");
    EXPECT_EQ(s.GetText(3, 2), u"b2");    // a column outside the block keeps its value
    const QString tooWide[] = {"1", "2", "3", "4", "5", "6", "7"};
    s.FillBlock(1, 1, 7, 1, tooWide, spread::FillOrder::RowMajor);
    EXPECT_EQ(s.GetText(5, 1), u"5");    // fields beyond the last column are skipped
    // A cell with a type of its own turns its value by that type.
    s.setMaxRows(4);
    s.setCol(2);
    s.setRow(4);
    s.setCellType(spread::CellTypeEdit);
    const QString own[] = {"1234", "1234"};
    s.FillBlock(2, 4, 1, 2, own, spread::FillOrder::ColumnMajor);
    EXPECT_EQ(s.GetText(2, 4), u"1234");
    EXPECT_EQ(s.GetText(2, 5), u"1,234");
}

} // namespace

// Closing a shown top-level grid as it is destroyed lays out its headers once more; they must
// not read the sheet after it is gone.
TEST(GridLifetime, AShownGridWithHeadersCanBeDestroyedAtAnyMoment)
{
    for (int i = 0; i < 40; ++i) {
        auto *g = new fpSpread;
        g->setMaxCols(5);
        g->setMaxRows(3);
        for (int c = 1; c <= 5; ++c)
            g->SetText(c, 0, QStringLiteral("머리 %1\r\n둘째 줄").arg(c));
        g->resize(400, 200);
        g->show();
        if (i % 2)
            QCoreApplication::processEvents();
        g->setColWidth(2, 30 + i);   // a pending layout of the headers
        delete g;
    }
    SUCCEED();
}

// On a sized screen the grid scales as the screen's other controls do: widths with the width
// factor, heights with the height factor, cell fonts with the smaller one; a row given its own
// height keeps it.
TEST(GridOnASizedScreen, WidthsHeightsAndFontsFollowTheSizer)
{
    QWidget surface;
    surface.resize(1280, 1024);
    auto *g = forms::place<fpSpread>(&surface, QStringLiteral("ss"), 0, 0, 19200, 6000);
    new forms::Sizer(&surface, QSize(19200, 15360));
    g->setMaxCols(3);
    g->setMaxRows(4);
    g->setColWidth(2, 20);
    g->setRowHeight(-1, 30);
    g->setRowHeight(3, 45);
    surface.show();
    QHeaderView *hh = g->view()->horizontalHeader();
    QHeaderView *vh = g->view()->verticalHeader();
    const int width1 = hh->sectionSize(1);
    const int row1 = vh->sectionSize(0);
    const int row3 = vh->sectionSize(2);
    EXPECT_EQ(width1, g->pixelsForWidth(20));
    EXPECT_EQ(g->zoomX(), 1.0);

    surface.resize(1920, 1080);   // 1.5 wider, 1.05 higher
    EXPECT_DOUBLE_EQ(g->zoomX(), 1.5);
    EXPECT_DOUBLE_EQ(g->zoomY(), 1080.0 / 1024);
    EXPECT_DOUBLE_EQ(g->zoomFont(), 1080.0 / 1024);
    EXPECT_NEAR(hh->sectionSize(1), width1 * 1.5, 1.0);
    EXPECT_NEAR(vh->sectionSize(0), row1 * 1080.0 / 1024, 1.0);
    EXPECT_NEAR(vh->sectionSize(2), row3 * 1080.0 / 1024, 1.0);
    EXPECT_NEAR(g->RowHeight(3), 45, 0.5);
    EXPECT_DOUBLE_EQ(g->RowHeight(1), 30);
    EXPECT_DOUBLE_EQ(g->ColWidth(2), 20);   // the unit the code sees stays the design's

    surface.resize(1280, 1024);
    EXPECT_EQ(hh->sectionSize(1), width1);
    EXPECT_EQ(vh->sectionSize(2), row3);
}
