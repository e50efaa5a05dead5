#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <optional>

// A spreadsheet file as the program writes, reads and prints it: one worksheet with its cells,
// column widths, row heights, joined cells and page set-up. Rows and columns count from 1, as the
// spreadsheet application's object model counts them ("A1" is row 1, column 1).
namespace spreadsheet {

enum class HAlign { General, Left, Centre, Right };
enum class VAlign { Bottom, Top, Centre };

struct CellStyle
{
    QString fontName;            // empty: the sheet's default face
    double fontSize = 11;        // points
    bool bold = false;
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool border = false;         // a thin line on all four sides
    bool shrinkToFit = false;
    bool wrap = false;
    QString numberFormat;        // of a number cell: "0", "0.00", "#,##0", "#,##0.0" ...; "" general
    friend bool operator==(const CellStyle &, const CellStyle &) = default;
};

struct Cell
{
    QString text;                // shown text (a number cell: its value as written)
    bool number = false;
    CellStyle style;
};

struct CellRef
{
    int row = 0;
    int col = 0;
    friend auto operator<=>(const CellRef &, const CellRef &) = default;
};

// "B7" -> row 7, column 2; nullopt for a text that names no cell.
std::optional<CellRef> parseCellRef(const QString &a1);
QString cellName(int row, int col);   // 7, 2 -> "B7"

struct Merge
{
    int row = 0, col = 0, row2 = 0, col2 = 0;
};

// The page set-up, by the names of the spreadsheet application's PageSetup: header and footer
// sections hold the application's codes ("&24" a font size, "&P" the page, "&N" the pages);
// margins are in points; row ranges are whole-row ranges such as "$1:$12" ("" for none).
struct PageSetup
{
    QString printArea;
    QString leftHeader, centerHeader, rightHeader;
    QString leftFooter, centerFooter, rightFooter;
    bool printHeadings = false;
    int orientation = 1;                     // 1 portrait, 2 landscape
    bool fitToPages = false;                 // Zoom False: fit to the pages below
    int fitToPagesWide = 1;
    int fitToPagesTall = 1;
    int printErrors = 0;                     // 0: errors printed as shown
    QString printTitleRows;
    QString printTitleColumns;
    double leftMargin = 0.7 * 72, rightMargin = 0.7 * 72;
    double topMargin = 0.75 * 72, bottomMargin = 0.75 * 72;
    double headerMargin = 0.3 * 72, footerMargin = 0.3 * 72;
    bool centerHorizontally = false;
    bool centerVertically = false;
};

// A number as a number format shows it (decimals and thousands separators; "" as it stands).
QString formatNumber(const QString &value, const QString &numberFormat);

// "$1:$12" -> {1, 12}; nullopt for anything else.
std::optional<std::pair<int, int>> parseRowRange(const QString &range);

// The spreadsheet application's InchesToPoints.
constexpr double InchesToPoints(double inches) { return inches * 72.0; }

struct Worksheet
{
    QString name = QStringLiteral("Sheet1");
    std::map<CellRef, Cell> cells;
    QHash<int, double> colWidths;            // characters; absent: defaultColWidth
    QHash<int, double> rowHeights;           // points; absent: defaultRowHeight
    double defaultColWidth = 8.43;
    double defaultRowHeight = 15;
    QList<Merge> merges;
    PageSetup page;
    bool protect = false;

    Cell &at(int row, int col) { return cells[CellRef{row, col}]; }
    QString text(int row, int col) const;    // "" for an empty cell
    void setText(int row, int col, const QString &text);   // keeps the cell's style
    int lastRow() const;                     // 0 for an empty sheet
    int lastCol() const;
    double colWidth(int col) const { return colWidths.value(col, defaultColWidth); }
    double rowHeight(int row) const { return rowHeights.value(row, defaultRowHeight); }
};

// Writes the sheet as an .xlsx workbook (one worksheet). False, with the reason in *error, when
// the file cannot be written; a file left half-written is removed.
bool writeXlsx(const Worksheet &sheet, const QString &path, QString *error = nullptr);

// Reads the worksheet named `sheetName` (empty: the first) of an .xlsx workbook: cells, widths,
// heights, joined cells, the styles above and the page set-up. nullopt, with the reason in
// *error, when the file is missing, is no workbook or holds no such sheet.
std::optional<Worksheet> readXlsx(const QString &path, const QString &sheetName = QString(),
                                  QString *error = nullptr);

// One part of a workbook's zip package as stored ("xl/worksheets/sheet1.xml"); nullopt when the
// package or the part is missing.
std::optional<QByteArray> readPackagePart(const QString &path, const QString &part);

} // namespace spreadsheet
