// The grid's spreadsheet export and print, read back from the file it writes.

#include "grid/clsSpread.h"

#include "platform/forms/msgbox.h"
#include "platform/forms/screen.h"
#include "testkit.h"
#include "platform/report/sheet.h"
#include "platform/spreadsheet/sheet_print.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using forms::MsgBoxRecorder;
using spread::fpSpread;

namespace {

// An empty control set: the constructor takes the dialog and ignores it, so screens built on it
// carry only their window design.
struct NoControls
{
    explicit NoControls(QDialog *) {}
};

// A screen of a caption and nothing else.
class PlainScreen : public forms::Form<NoControls>
{
public:
    // The rectangle is a fixed design size; what the tests read from this screen is its caption,
    // which names the exported file and heads the printed page.
    PlainScreen(const QString &name, const QString &caption) : Form(forms::WindowDesign{name, caption, QRect(0, 0, 6000, 4000)}) {}
};

// A screen whose grid joins its two header rows: it notes what its lsSSHeader saw.
class TwoHeaderScreen : public forms::Form<NoControls>
{
    Q_OBJECT
public:
    // The caption holds a "/", which the file name drops and the sheet header keeps.
    TwoHeaderScreen() : Form(forms::WindowDesign{QStringLiteral("frmTwo"), QStringLiteral("월별/설비별 실적"),
                                                 QRect(0, 0, 6000, 4000)}) {}
    // This must be set before any export runs, because lsSSHeader reads the grid through it
    // without a null check.
    fpSpread *grid = nullptr;
    QList<qint16> calls;
    // This holds column 1's text in rows 1 and 2, joined by "|", as it stood during the last call.
    QString topLeftAtCall;
    // It is Q_INVOKABLE so it can be reached through the meta-object; the failure cases show that
    // a two-header export without this procedure stops with a message.
    Q_INVOKABLE void lsSSHeader(qint16 arg)
    {
        calls << arg;
        topLeftAtCall = grid->GetText(1, 1) + QLatin1Char('|') + grid->GetText(1, 2);
    }
};

// Each test gets a fresh temporary program folder, a fixed clock and a grid bound to clsSpread;
// the members are built in declaration order, so the grid exists before spr, and spr is destroyed
// first.
class Export : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Exports land in an "excel" folder under this path, so every test writes only into its
        // own temporary directory.
        platform::setProgramFolder(folder.path());
        // A fixed clock makes the time stamp in each file name predictable: 2026-12-14 17:05:09
        // becomes 261214170509 as yyMMddhhmmss.
        platform::Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(17, 5, 9)));
        grid.resize(800, 400);
        // This binds the wrapper to the grid; every later SetInit, SetColType and export goes
        // through it.
        spr.Spr(&grid);
    }
    void TearDown() override
    {
        // The preview is a shared screen, so it is unloaded here; otherwise a preview left open
        // would carry into the next test.
        forms::screen<report::SheetPreview>().unload();
        platform::Clock::reset();
        platform::setProgramFolder(QString());
    }

    // Columns 품번 (text), 수량 (number, right), 비고; `rows` data rows.
    void layout(int headerRows, int rows)
    {
        // The header row count is passed as text; every other argument stays the same for every
        // test.
        spr.SetInit(0, 3, 20, 0, 11, false, true, false, QString::number(headerRows), true);
        // The two layouts differ only in this code passed to each column, so the tests can compare
        // a one-row header with a two-row one.
        const QString header = headerRows == 2 ? QStringLiteral("-999") : QStringLiteral("-1000");
        spr.SetColType(1, QStringLiteral("품번"), QStringLiteral("code"), 12, QString(), 1, 20, 0, false, 0, 2, false,
                       true, false, false, 16777215, header);
        spr.SetColType(2, QStringLiteral("수량"), QStringLiteral("qty"), 8, QString(), 13, 7, 0, true, 1, 2, false,
                       true, false, false, 16777215, header);
        spr.SetColType(3, QStringLiteral("비고"), QStringLiteral("memo"), 20, QString(), 1, 40, 0, false, 0, 2, false,
                       true, false, false, 16777215, header);
        // In the two-row layout, each column's row -1000 gets 구분, and the exported sheet shows
        // that as its first row, above the column names.
        if (headerRows == 2)
            for (int c = 1; c <= 3; ++c)
                grid.SetText(c, -1000, QStringLiteral("구분"));
        grid.setMaxRows(rows);
        for (int r = 1; r <= rows; ++r) {
            grid.SetText(1, r, QStringLiteral("P-%1").arg(r));
            grid.SetText(2, r, QString::number(r * 1000));
            // Only row 1 has a memo, so tests can tell a filled text cell from an empty one.
            grid.SetText(3, r, r == 1 ? QStringLiteral("첫 행") : QString());
        }
    }
    // Row 0 and each cell's type are included, and the first entry is the row count, so any change
    // an export makes to the grid and does not undo shows up as a difference.
    QStringList snapshot() const
    {
        QStringList out{QString::number(grid.MaxRows())};
        for (int r = 0; r <= grid.MaxRows(); ++r)
            for (int c = 1; c <= grid.MaxCols(); ++c)
                out << grid.GetText(c, r) + QLatin1Char('/') + QString::number(grid.sheet().cellType(c, r));
        return out;
    }
    // Lists only plain files, so a missing folder gives an empty list, as it does before the first
    // export.
    QStringList excelFiles() const { return QDir(folder.path() + QStringLiteral("/excel")).entryList(QDir::Files); }

    QTemporaryDir folder;
    fpSpread grid;
    clsSpread spr;
};

// A missing part gives an empty string, so the contains checks that follow fail instead of
// dereferencing an empty result.
QString part(const QString &file, const char *name)
{
    const auto xml = spreadsheet::readPackagePart(file, QString::fromLatin1(name));
    return xml ? QString::fromUtf8(*xml) : QString();
}

} // namespace

TEST_F(Export, ConvertWritesTheGridWithItsHeaderAndPageSetUpAndOpensIt)
{
    PlainScreen screen(QStringLiteral("frmOne"), QStringLiteral("생산/실적"));
    layout(1, 3);
    // Taken before the export so the test can prove the export leaves the grid exactly as it found
    // it.
    const QStringList before = snapshot();
    // The folder is absent at first, so this test also checks that the export creates it.
    ASSERT_FALSE(QDir(folder.path() + QStringLiteral("/excel")).exists());

    MsgBoxRecorder boxes;
    // The recorder is set to report success, so a successful open should show no message box.
    platform::DocumentOpenRecorder opened(true);
    spr.Excel_Convert(&screen, QString(), QStringLiteral("출력자"), QStringLiteral("2026-12-14"));

    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(snapshot(), before);
    // The caption without its "/", the time as yyMMddhhmmss; the folder made on the way.
    const QString file = folder.path() + QStringLiteral("/excel/생산실적261214170509.xlsx");
    ASSERT_EQ(opened.calls, QStringList{file});

    QString why;
    const auto sheet = spreadsheet::readXlsx(file, QStringLiteral("Sheet1"), &why);
    ASSERT_TRUE(sheet) << why.toStdString();
    // The sheet reader indexes row first, while the grid's GetText takes the column first; 4 rows
    // are 1 header row plus 3 data rows.
    EXPECT_EQ(sheet->lastRow(), 4);
    EXPECT_EQ(sheet->lastCol(), 3);
    EXPECT_EQ(sheet->text(1, 1), QStringLiteral("품번"));
    EXPECT_EQ(sheet->text(1, 2), QStringLiteral("수량"));
    EXPECT_EQ(sheet->cells.at({1, 3}).style.hAlign, spreadsheet::HAlign::Centre);
    EXPECT_EQ(sheet->text(2, 1), QStringLiteral("P-1"));
    EXPECT_EQ(sheet->text(2, 3), QStringLiteral("첫 행"));
    EXPECT_EQ(sheet->text(4, 2), QStringLiteral("3000"));
    EXPECT_TRUE(sheet->cells.at({4, 2}).number);
    // The grid holds 3000 as text, but it is written as a number with a thousands format.
    EXPECT_EQ(sheet->cells.at({4, 2}).style.numberFormat, QStringLiteral("#,##0"));   // shown as 3,000
    EXPECT_EQ(sheet->cells.at({4, 2}).style.hAlign, spreadsheet::HAlign::Right);
    EXPECT_TRUE(sheet->cells.at({3, 1}).style.shrinkToFit);
    EXPECT_DOUBLE_EQ(sheet->colWidth(3), 20);
    EXPECT_TRUE(sheet->protect);

    const spreadsheet::PageSetup &p = sheet->page;
    // The print area covers rows 1 to 4, and the title rows repeat the single header row on each
    // page.
    EXPECT_EQ(p.printArea, QStringLiteral("$1:$4"));
    EXPECT_EQ(p.printTitleRows, QStringLiteral("$1:$1"));
    // Only the caption gets the &24 size code; the left and right texts get &10.
    EXPECT_EQ(p.centerHeader, QStringLiteral("&24생산/실적"));
    EXPECT_EQ(p.leftHeader, QStringLiteral("&10출력자"));
    EXPECT_EQ(p.rightHeader, QStringLiteral("&102026-12-14"));
    EXPECT_EQ(p.centerFooter, QStringLiteral("&N페이지 중 &P페이지"));
    EXPECT_EQ(p.orientation, 2);
    EXPECT_TRUE(p.fitToPages);
    EXPECT_EQ(p.fitToPagesWide, 1);
    // One page wide and 10000 tall lets the width shrink to fit while the length runs over as many
    // pages as it needs.
    EXPECT_EQ(p.fitToPagesTall, 10000);
    EXPECT_FALSE(p.printHeadings);
    EXPECT_TRUE(p.centerHorizontally);
    EXPECT_FALSE(p.centerVertically);
    // The margins are in points: 36 and 72 appear in the XML as 0.5 and 1, at 72 points per inch.
    EXPECT_DOUBLE_EQ(p.leftMargin, 36);
    EXPECT_DOUBLE_EQ(p.rightMargin, 36);
    EXPECT_DOUBLE_EQ(p.topMargin, 72);
    EXPECT_DOUBLE_EQ(p.bottomMargin, 36);

    // The same, as the file's own XML says it to any spreadsheet program.
    const QString xml = part(file, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(xml.contains(QStringLiteral("<pageSetUpPr fitToPage=\"1\"/>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<pageSetup paperSize=\"9\" fitToHeight=\"10000\" orientation=\"landscape\"/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<pageMargins left=\"0.5\" right=\"0.5\" top=\"1\" bottom=\"0.5\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<printOptions horizontalCentered=\"1\"/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<sheetProtection sheet=\"1\"")));
    // In the XML every "&" of the header codes is escaped as &amp;.
    EXPECT_TRUE(xml.contains(QStringLiteral("<oddHeader>&amp;L&amp;10출력자&amp;C&amp;24생산/실적&amp;R&amp;102026-12-14</oddHeader>")));
    const QString book = part(file, "xl/workbook.xml");
    EXPECT_TRUE(book.contains(QStringLiteral("<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Sheet1!$1:$4</definedName>")))
        << book.toStdString();
    EXPECT_TRUE(book.contains(QStringLiteral("<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">Sheet1!$1:$1</definedName>")));
}

TEST_F(Export, PrintOfTwoHeaderRowsCallsTheScreenAndShowsThePreview)
{
    TwoHeaderScreen screen;
    screen.grid = &grid;
    layout(2, 10);
    const QStringList before = snapshot();

    MsgBoxRecorder boxes;
    // The PDF and the screenshot go to the screenshot directory; the old PDF is removed first so
    // the exists check below proves this run wrote it.
    const QString pdf = QStringLiteral(NORVA_SCREENSHOT_DIR "/grid-print-preview.pdf");
    QFile::remove(pdf);
    spr.Excel_Print(&screen, QStringLiteral("설비 실적"), QString(), QString(), 1);

    // The preview stands open, modeless, over the screens.
    report::SheetPreview &preview = forms::screen<report::SheetPreview>();
    // The state is read before Close is clicked, and checked afterwards along with the rest.
    const bool shown = preview.isShown();
    EXPECT_EQ(preview.Caption(), QStringLiteral("월별설비별 실적261214170509.xlsx"));
    EXPECT_EQ(preview.document().pages, 1);
    ASSERT_TRUE(report::writePdf(preview.document(), pdf));
    // Gives the window time to paint before grab captures it.
    QTest::qWait(50);
    preview.window()->grab().save(QStringLiteral(NORVA_SCREENSHOT_DIR "/grid-print-preview.png"));
    QTest::mouseClick(preview.view().cmdClose, Qt::LeftButton);
    EXPECT_FALSE(preview.isShown());
    EXPECT_TRUE(shown);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(snapshot(), before);
    // Called once with 1, while the copied header rows stood at the top of the grid.
    EXPECT_EQ(screen.calls, QList<qint16>{1});
    // At the call, column 1 rows 1 and 2 held 구분 and 품번, the two header rows copied into the grid,
    // even though the snapshot afterwards matches the one taken before.
    EXPECT_EQ(screen.topLeftAtCall, QStringLiteral("구분|품번"));

    const QString file = folder.path() + QStringLiteral("/excel/월별설비별 실적261214170509.xlsx");
    const auto sheet = spreadsheet::readXlsx(file);
    ASSERT_TRUE(sheet);
    // 12 rows are 2 header rows plus 10 data rows.
    EXPECT_EQ(sheet->lastRow(), 12);
    EXPECT_EQ(sheet->text(1, 1), QStringLiteral("구분"));
    EXPECT_EQ(sheet->text(2, 1), QStringLiteral("품번"));
    EXPECT_EQ(sheet->text(12, 1), QStringLiteral("P-10"));
    EXPECT_EQ(sheet->page.printArea, QStringLiteral("$1:$12"));
    EXPECT_EQ(sheet->page.printTitleRows, QStringLiteral("$1:$2"));
    // A title passed by the caller is used as given, without the &24 prefix that a caption gets.
    EXPECT_EQ(sheet->page.centerHeader, QStringLiteral("설비 실적"));   // as given, no size code
    EXPECT_EQ(sheet->page.orientation, 1);

    // The preview's pages: the header, the rows and the footer's page count.
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    // This needs the external pdftotext program, given up to 20000 ms to finish.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    // (Compared without blanks: the PDF's text gives some blanks as control characters.)
    const QString shownText =
        QString::fromUtf8(text.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("[\\s\\p{Cc}]")));
    // "10,000" is row 10's quantity, 10 × 1000, in the thousands format.
    for (const char *word : {"설비실적", "구분", "품번", "P-10", "10,000", "1페이지중1페이지"})
        EXPECT_TRUE(shownText.contains(QString::fromUtf8(word))) << word << "\n" << shownText.toStdString();
}

TEST_F(Export, LongGridsRepeatTheTitleRowsOnEveryPage)
{
    // 120 rows are enough to need more than one page.
    layout(2, 120);
    TwoHeaderScreen two;
    two.grid = &grid;
    platform::DocumentOpenRecorder opened(true);
    spr.Excel_Convert(&two, QString(), QString(), QString());
    ASSERT_EQ(opened.calls.size(), 1);
    const auto sheet = spreadsheet::readXlsx(opened.calls.first());
    ASSERT_TRUE(sheet);
    const auto pages = spreadsheet::pageRows(*sheet);
    ASSERT_GE(pages.size(), 2);
    // The first page begins with both title rows and then data row 3; every later page begins with
    // rows 1 and 2 again, and the last page ends at row 122, which is 2 plus 120.
    EXPECT_EQ(pages[0].mid(0, 3), (QList<int>{1, 2, 3}));
    for (qsizetype i = 1; i < pages.size(); ++i)
        EXPECT_EQ(pages[i].mid(0, 2), (QList<int>{1, 2})) << "page " << i + 1;
    EXPECT_EQ(pages.last().last(), 122);
}

// Every refusal and failure shows one message, writes no file and leaves the grid as it was.
TEST_F(Export, FailuresShowAMessageAndLeaveTheGridAsItWas)
{
    // One refusal or failure; each case is run through both Excel_Convert and Excel_Print.
    struct Case
    {
        const char *name;
        int headerRows, rows;
        // A plain file named "excel" is created where the export expects its folder, so making
        // that folder fails.
        bool blockFolder;   // a file where the folder should be
        bool withHeaderProcedure;
        const char *message;
    };
    const Case cases[] = {
        {"no rows", 1, 0, false, false, "현재 레코드가 존재하지 않습니다\r\n엑셀로 변환할 데이터가 없습니다"},
        {"two header rows, no lsSSHeader", 2, 3, false, false, "엑셀 파일을 만들지 못했습니다."},
        {"folder cannot be made", 1, 3, true, false, "엑셀 파일을 만들지 못했습니다."},
        {"folder cannot be made, two header rows", 2, 3, true, true, "엑셀 파일을 만들지 못했습니다."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is cleared for each case, so a file left by one case cannot hide another
        // case's output.
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        if (c.blockFolder) {
            // The file stays on disk after the QFile goes out of scope, which keeps the folder
            // path blocked.
            QFile block(folder.path() + QStringLiteral("/excel"));
            ASSERT_TRUE(block.open(QIODevice::WriteOnly));
        }
        layout(c.headerRows, c.rows);
        const QStringList before = snapshot();
        PlainScreen plain(QStringLiteral("frmPlain"), QStringLiteral("목록"));
        TwoHeaderScreen two;
        two.grid = &grid;
        // Only the last case uses the screen that has lsSSHeader, so the folder failure is tested
        // after that procedure could have run.
        forms::Screen *screen = c.withHeaderProcedure ? static_cast<forms::Screen *>(&two) : &plain;

        for (bool print : {false, true}) {
            MsgBoxRecorder boxes;
            platform::DocumentOpenRecorder opened(true);
            if (print)
                spr.Excel_Print(screen, QString(), QString(), QString(), 2);
            else
                spr.Excel_Convert(screen, QString(), QString(), QString());
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_TRUE(boxes.last().text.startsWith(QString::fromUtf8(c.message))) << boxes.last().text.toStdString();
            EXPECT_EQ(boxes.last().icon, forms::vbExclamation);
            EXPECT_TRUE(opened.calls.isEmpty());
            EXPECT_EQ(snapshot(), before);
            // When the path is blocked, "excel" is a file, so the listing is not checked.
            EXPECT_TRUE(c.blockFolder || excelFiles().isEmpty());
        }
    }
}

TEST_F(Export, ASecondExportInTheSameSecondWritesAFileOfItsOwn)
{
    PlainScreen screen(QStringLiteral("frmOne"), QStringLiteral("실적"));
    layout(1, 2);
    platform::DocumentOpenRecorder opened(true);
    spr.Excel_Convert(&screen, QString(), QString(), QString());
    grid.SetText(1, 1, QStringLiteral("바뀐 값"));
    spr.Excel_Convert(&screen, QString(), QString(), QString());
    // The second file gets "(2)" instead of replacing the first; it sorts first because "(" comes
    // before "." in the listing's name order.
    EXPECT_EQ(excelFiles(), (QStringList{QStringLiteral("실적261214170509(2).xlsx"), QStringLiteral("실적261214170509.xlsx")}));
    ASSERT_EQ(opened.calls.size(), 2);
    // The first file keeps the value it was written with, and only the second has the changed
    // cell.
    EXPECT_EQ(spreadsheet::readXlsx(opened.calls[0])->text(2, 1), QStringLiteral("P-1"));
    EXPECT_EQ(spreadsheet::readXlsx(opened.calls[1])->text(2, 1), QStringLiteral("바뀐 값"));
}

TEST_F(Export, AMachineWithoutASpreadsheetProgramIsToldWhereTheFileIs)
{
    PlainScreen screen(QStringLiteral("frmOne"), QStringLiteral("실적"));
    layout(1, 2);
    MsgBoxRecorder boxes;
    // Set to report failure, so the export has to tell the user where the file is.
    platform::DocumentOpenRecorder opened(false);
    spr.Excel_Convert(&screen, QString(), QString(), QString());
    ASSERT_EQ(boxes.count(), 1);
    // The message ends with the file's full path, in native separators, and the file is still
    // written.
    EXPECT_TRUE(boxes.last().text.endsWith(QDir::toNativeSeparators(folder.path() + QStringLiteral("/excel/실적261214170509.xlsx"))))
        << boxes.last().text.toStdString();
    EXPECT_EQ(excelFiles(), QStringList{QStringLiteral("실적261214170509.xlsx")});
}

#include "tst_excel_export.moc"
