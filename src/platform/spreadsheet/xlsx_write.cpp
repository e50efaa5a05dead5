// Writing a worksheet as an .xlsx workbook through libxlsxwriter.
#include "platform/spreadsheet/workbook.h"

#include <QFile>

#include <xlsxwriter.h>

#include <vector>

namespace spreadsheet {

namespace {

// Maps the application's horizontal alignment to libxlsxwriter's value; General gives
// LXW_ALIGN_NONE, but Formats::of skips General before calling this.
uint8_t hAlignOf(HAlign a)
{
    switch (a) {
    case HAlign::Left: return LXW_ALIGN_LEFT;
    case HAlign::Centre: return LXW_ALIGN_CENTER;
    case HAlign::Right: return LXW_ALIGN_RIGHT;
    case HAlign::General: break;
    }
    return LXW_ALIGN_NONE;
}

// Bottom and any value not matched fall through to LXW_ALIGN_VERTICAL_BOTTOM, so every style gets
// an explicit vertical alignment.
uint8_t vAlignOf(VAlign a)
{
    switch (a) {
    case VAlign::Top: return LXW_ALIGN_VERTICAL_TOP;
    case VAlign::Centre: return LXW_ALIGN_VERTICAL_CENTER;
    case VAlign::Bottom: break;
    }
    return LXW_ALIGN_VERTICAL_BOTTOM;
}

// One format per distinct style, made on first use.
class Formats
{
public:
    explicit Formats(lxw_workbook *wb) : m_wb(wb) {}
    // Looks up the style by a linear search using CellStyle equality, so equal styles share one
    // lxw_format. Formats belong to the workbook and stay usable until workbook_close.
    lxw_format *of(const CellStyle &s)
    {
        for (const auto &[style, format] : m_made)
            if (style == s)
                return format;
        lxw_format *f = workbook_add_format(m_wb);
        if (!s.fontName.isEmpty())
            format_set_font_name(f, s.fontName.toUtf8().constData());
        // The font size is set on every format, including styles that leave every other field at
        // its default.
        format_set_font_size(f, s.fontSize);
        if (s.bold)
            format_set_bold(f);
        if (s.hAlign != HAlign::General)
            format_set_align(f, hAlignOf(s.hAlign));
        // libxlsxwriter keeps horizontal and vertical alignment apart, so this second
        // format_set_align call adds the vertical value without undoing the horizontal one.
        format_set_align(f, vAlignOf(s.vAlign));
        if (s.border)
            format_set_border(f, LXW_BORDER_THIN);
        if (s.shrinkToFit)
            format_set_shrink(f);
        if (s.wrap)
            format_set_text_wrap(f);
        if (!s.numberFormat.isEmpty())
            format_set_num_format(f, s.numberFormat.toUtf8().constData());
        m_made.emplace_back(s, f);
        return f;
    }

private:
    lxw_workbook *m_wb;
    // Styles already made, each paired with its format, in the order they were first used.
    std::vector<std::pair<CellStyle, lxw_format *>> m_made;
};

// Header or footer sections in the application's one-string form ("&L...&C...&R...").
QByteArray sections(const QString &left, const QString &centre, const QString &right)
{
    // A part left empty adds no code, and with all three empty the result is empty so the caller
    // sets no header or footer. Example: left "A" and right "B" give "&LA&RB".
    QString s;
    if (!left.isEmpty())
        s += QStringLiteral("&L") + left;
    if (!centre.isEmpty())
        s += QStringLiteral("&C") + centre;
    if (!right.isEmpty())
        s += QStringLiteral("&R") + right;
    return s.toUtf8();
}

// Bounds are inclusive on both ends, so a merge's anchor cell also counts as inside. The merge
// loop in writeXlsx writes anchors.
bool inMerge(const Worksheet &sheet, const CellRef &r)
{
    for (const Merge &m : sheet.merges)
        if (r.row >= m.row && r.row <= m.row2 && r.col >= m.col && r.col <= m.col2)
            return true;
    return false;
}

void writePageSetup(lxw_worksheet *ws, const PageSetup &p)
{
    worksheet_set_paper(ws, 9);   // A4
    // Any orientation value other than 2 gives portrait.
    if (p.orientation == 2)
        worksheet_set_landscape(ws);
    else
        worksheet_set_portrait(ws);
    // Page setup holds margins in points, and dividing by 72 gives the inches libxlsxwriter takes.
    // Example: 54 points becomes 0.75.
    worksheet_set_margins(ws, p.leftMargin / 72.0, p.rightMargin / 72.0, p.topMargin / 72.0, p.bottomMargin / 72.0);
    // Zero-initialised, so only the margin is set. Both structs outlive the header and footer
    // calls they are passed to.
    lxw_header_footer_options header{};
    header.margin = p.headerMargin / 72.0;
    lxw_header_footer_options footer{};
    footer.margin = p.footerMargin / 72.0;
    const QByteArray head = sections(p.leftHeader, p.centerHeader, p.rightHeader);
    const QByteArray foot = sections(p.leftFooter, p.centerFooter, p.rightFooter);
    if (!head.isEmpty())
        worksheet_set_header_opt(ws, head.constData(), &header);
    if (!foot.isEmpty())
        worksheet_set_footer_opt(ws, foot.constData(), &footer);
    if (p.printHeadings)
        worksheet_print_row_col_headers(ws);
    if (p.fitToPages)
        worksheet_fit_to_pages(ws, uint16_t(p.fitToPagesWide), uint16_t(p.fitToPagesTall));
    // Row ranges are one-based here and zero-based in libxlsxwriter. Example: a range 1..3 prints
    // rows 0..2 across all columns up to LXW_COL_MAX - 1.
    if (const auto area = parseRowRange(p.printArea))
        worksheet_print_area(ws, lxw_row_t(area->first - 1), 0, lxw_row_t(area->second - 1), LXW_COL_MAX - 1);
    if (const auto titles = parseRowRange(p.printTitleRows))
        worksheet_repeat_rows(ws, lxw_row_t(titles->first - 1), lxw_row_t(titles->second - 1));
    if (p.centerHorizontally)
        worksheet_center_horizontally(ws);
    if (p.centerVertically)
        worksheet_center_vertically(ws);
}

} // namespace

// Builds a workbook with one sheet, and the file is written only when the workbook is closed. On
// failure it returns false, fills error when one is given, and removes the file after a failed
// sheet or close step.
bool writeXlsx(const Worksheet &sheet, const QString &path, QString *error)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new(file.constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("the workbook cannot be made");
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheet.name.toUtf8().constData());
    // A name libxlsxwriter refuses gives null. The workbook is still closed so it is freed, and
    // any file it left behind is removed.
    if (!ws) {
        workbook_close(wb);
        QFile::remove(path);
        if (error)
            *error = QStringLiteral("invalid sheet name %1").arg(sheet.name);
        return false;
    }
    Formats formats(wb);

    // Column and row keys are one-based, so 1 becomes libxlsxwriter's column or row 0. The width
    // or height applies without a format.
    for (auto it = sheet.colWidths.cbegin(); it != sheet.colWidths.cend(); ++it)
        worksheet_set_column(ws, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1), it.value(), nullptr);
    for (auto it = sheet.rowHeights.cbegin(); it != sheet.rowHeights.cend(); ++it)
        worksheet_set_row(ws, lxw_row_t(it.key() - 1), it.value(), nullptr);

    // Cells inside a merge, anchors included, are skipped here and written by the merge loop
    // below.
    for (const auto &[ref, cell] : sheet.cells) {
        if (inMerge(sheet, ref))
            continue;
        lxw_format *f = formats.of(cell.style);
        const auto row = lxw_row_t(ref.row - 1);
        const auto col = lxw_col_t(ref.col - 1);
        bool isNumber = false;
        // Example: a number cell with text "12.5" is written as 12.5, and with text "abc" the
        // conversion fails and it is written as a string. Empty text writes a blank that still
        // carries the cell's format.
        const double value = cell.text.toDouble(&isNumber);
        if (cell.number && isNumber)
            worksheet_write_number(ws, row, col, value, f);
        else if (cell.text.isEmpty())
            worksheet_write_blank(ws, row, col, f);
        else
            worksheet_write_string(ws, row, col, cell.text.toUtf8().constData(), f);
    }
    for (const Merge &m : sheet.merges) {
        // The merged range takes the anchor cell's text and style. Without an anchor cell it takes
        // a default Cell's text and style.
        const auto anchor = sheet.cells.find(CellRef{m.row, m.col});
        const Cell c = anchor == sheet.cells.end() ? Cell{} : anchor->second;
        worksheet_merge_range(ws, lxw_row_t(m.row - 1), lxw_col_t(m.col - 1), lxw_row_t(m.row2 - 1),
                              lxw_col_t(m.col2 - 1), c.text.toUtf8().constData(), formats.of(c.style));
    }

    writePageSetup(ws, sheet.page);
    if (sheet.protect)
        worksheet_protect(ws, nullptr, nullptr);

    // workbook_close writes the file to disk, so errors in writing only surface here.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(path);
        if (error)
            *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    return true;
}

} // namespace spreadsheet
