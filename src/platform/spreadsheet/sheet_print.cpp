/*
 * Lays out and paints a worksheet for printing on A4, working in points. planOf picks a scale and
 * splits the print rows into pages, repeating title rows, and both sheetPageCount and
 * paintSheetPage rebuild that plan on each call from the sheet's current state. paintSheetPage
 * draws header and footer bands in page points, then moves and scales the painter and draws each
 * page row's cells, joining merged cells and letting left-aligned text run over empty neighbours.
 * Fonts are sized against the device's dpi so point sizes hold in the painter's point coordinates.
 */
#include "platform/spreadsheet/sheet_print.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace spreadsheet {

namespace {

// Column widths are characters of the default face: 7 pixels each and 5 of padding at 96 dpi.
double colPoints(const Worksheet &s, int col)
{
    const double chars = s.colWidth(col);
    if (chars <= 0)
        return 0;
    // A width of zero or less hides the column; under one character it is 12 px per character.
    // E.g. 8.43 characters: floor(64.01 + 0.5) = 64 px, which is 48 points.
    const double px = chars < 1 ? std::floor(chars * 12 + 0.5) : std::floor(chars * 7 + 5 + 0.5);
    return px * 72.0 / 96.0;
}

struct Plan
{
    // titleFirst above titleLast means no title rows; pages lists each page's rows in drawing
    // order, title rows included.
    int firstRow = 1, lastRow = 0, lastCol = 0;
    int titleFirst = 0, titleLast = -1;
    double scale = 1;
    double tableWidth = 0;   // points, before scaling
    QList<QList<int>> pages;
};

QSizeF paperPoints(const Worksheet &s)
{
    // The layout has zero margins, so the full rect is the whole sheet of paper.
    return pageLayoutOf(s).fullRect(QPageLayout::Point).size();
}

Plan planOf(const Worksheet &s)
{
    Plan p;
    p.lastRow = s.lastRow();
    p.lastCol = s.lastCol();
    // The print area narrows only the rows; columns are always 1..lastCol.
    if (const auto area = parseRowRange(s.page.printArea)) {
        p.firstRow = area->first;
        p.lastRow = area->second;
    }
    if (const auto titles = parseRowRange(s.page.printTitleRows)) {
        p.titleFirst = titles->first;
        p.titleLast = titles->second;
    }
    for (int c = 1; c <= p.lastCol; ++c)
        p.tableWidth += colPoints(s, c);
    const QSizeF paper = paperPoints(s);
    const double width = paper.width() - s.page.leftMargin - s.page.rightMargin;
    const double height = paper.height() - s.page.topMargin - s.page.bottomMargin;
    // The result is the printable width over the table width, capped at 1, so tables shrink but
    // never grow; e.g. 523 points of room for a 700-point table gives about 0.747.
    if (s.page.fitToPages && s.page.fitToPagesWide > 0 && p.tableWidth > 0)
        p.scale = std::min(1.0, width * s.page.fitToPagesWide / p.tableWidth / s.page.fitToPagesWide);
    // Rows are measured unscaled, so at scale 0.5 a page holds twice the points of rows.
    const double room = height / p.scale;

    double titleHeight = 0;
    for (int r = p.titleFirst; r <= p.titleLast; ++r)
        titleHeight += s.rowHeight(r);
    QList<int> page;
    double used = 0;
    for (int r = p.firstRow; r <= p.lastRow; ++r) {
        const double h = s.rowHeight(r);
        // A row that would overflow closes the page unless the page is empty, so a row taller than
        // room still gets a page to itself.
        if (!page.isEmpty() && used + h > room) {
            p.pages << page;
            page.clear();
            used = 0;
        }
        // A page that starts below the title rows repeats them first.
        if (page.isEmpty() && p.titleLast >= p.titleFirst && r > p.titleLast && !p.pages.isEmpty()) {
            for (int t = p.titleFirst; t <= p.titleLast; ++t)
                page << t;
            // The repeated title rows count toward the page's height.
            used = titleHeight;
        }
        page << r;
        used += h;
    }
    // A sheet with no rows still yields one empty page, so the count is at least 1.
    if (!page.isEmpty() || p.pages.isEmpty())
        p.pages << page;
    return p;
}

const Merge *mergeAt(const Worksheet &s, int row, int col)
{
    // Returns the first merge containing the cell; both ends of each range are inclusive.
    for (const Merge &m : s.merges)
        if (row >= m.row && row <= m.row2 && col >= m.col && col <= m.col2)
            return &m;
    return nullptr;
}

// A font whose size in points holds on a painter that draws in points on the device.
QFont fontOf(const QString &face, double points, bool bold, const QPaintDevice &device)
{
    QFont f(face.isEmpty() ? QStringLiteral("NanumGothic") : face);
    // The painter's units are points but a font's point size renders at the device's dpi, so
    // scaling by 72/dpi makes text measure the given points; e.g. 11 points on a 300 dpi device
    // becomes 2.64. Sizes below 1 point are raised first.
    f.setPointSizeF(std::max(1.0, points) * 72.0 / device.logicalDpiY());
    f.setBold(bold);
    return f;
}

// `textRect` is the cell's, or wider where a left-aligned text runs on over empty neighbours.
void drawCell(QPainter &painter, const QRectF &rect, const QRectF &textRect, const Cell &cell, const QPaintDevice &device)
{
    const CellStyle &st = cell.style;
    // The border is drawn even when the cell shows no text.
    if (st.border) {
        painter.setPen(QPen(Qt::black, 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
    const QString shown = cell.number ? formatNumber(cell.text, st.numberFormat) : cell.text;
    if (shown.isEmpty())
        return;
    QFont font = fontOf(st.fontName, st.fontSize, st.bold, device);
    painter.setFont(font);
    // A small inset keeps text off the border lines.
    const QRectF inner = textRect.adjusted(1.5, 0.5, -1.5, -0.5);
    Qt::Alignment align;
    switch (st.hAlign) {
    case HAlign::Left: align |= Qt::AlignLeft; break;
    case HAlign::Centre: align |= Qt::AlignHCenter; break;
    case HAlign::Right: align |= Qt::AlignRight; break;
    // General alignment puts numbers right and other text left.
    case HAlign::General: align |= cell.number ? Qt::AlignRight : Qt::AlignLeft; break;
    }
    switch (st.vAlign) {
    case VAlign::Top: align |= Qt::AlignTop; break;
    case VAlign::Centre: align |= Qt::AlignVCenter; break;
    case VAlign::Bottom: align |= Qt::AlignBottom; break;
    }
    // Shrinking scales the font in proportion: 11-point text measuring 120 in 60 points of room is
    // redrawn at 5.5 points.
    if (st.shrinkToFit && !st.wrap) {
        const double w = QFontMetricsF(font, &device).horizontalAdvance(shown);
        if (w > inner.width() && w > 0) {
            font = fontOf(st.fontName, st.fontSize * inner.width() / w, st.bold, device);
            painter.setFont(font);
        }
    }
    painter.setPen(Qt::black);
    // Clipping to textRect keeps long text inside its cell or its run-on area; save and restore
    // drop the clip again.
    painter.save();
    painter.setClipRect(textRect);
    painter.drawText(inner, int(align) | (st.wrap ? Qt::TextWordWrap : 0), shown);
    painter.restore();
}

void drawSections(QPainter &painter, const Worksheet &s, const QString &left, const QString &centre,
                  const QString &right, double y, bool top, int page, int pages, const QPaintDevice &device)
{
    const QSizeF paper = paperPoints(s);
    // A 40-point band: a header hangs down from y, a footer ends at y.
    const QRectF band(s.page.leftMargin, top ? y : y - 40, paper.width() - s.page.leftMargin - s.page.rightMargin, 40);
    const QString texts[3] = {left, centre, right};
    const Qt::Alignment aligns[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i) {
        if (texts[i].isEmpty())
            continue;
        // 11 points unless an &digits code in the section sets another size.
        double points = 11;
        const QString text = expandHeaderCodes(texts[i], page, pages, s.name, &points);
        painter.setFont(fontOf(QString(), points, false, device));
        painter.setPen(Qt::black);
        painter.drawText(band, int(aligns[i] | (top ? Qt::AlignTop : Qt::AlignBottom)), text);
    }
}

} // namespace

QPageLayout pageLayoutOf(const Worksheet &sheet)
{
    // Orientation 2 is landscape, any other value portrait; margins stay zero because planOf and
    // paintSheetPage subtract the sheet's own.
    return QPageLayout(QPageSize(QPageSize::A4),
                       sheet.page.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

QList<QList<int>> pageRows(const Worksheet &sheet)
{
    return planOf(sheet).pages;
}

QString expandHeaderCodes(const QString &section, int page, int pages, const QString &sheetName, double *points)
{
    QString out;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        // Plain characters and a trailing lone & pass through unchanged.
        if (ch != u'&' || i + 1 >= section.size()) {
            out += ch;
            continue;
        }
        // A code not handled below is dropped along with its &; e.g. "Page &P of &N" on page 2 of
        // 5 gives "Page 2 of 5".
        const QChar code = section[++i];
        // &digits sets the font size and prints nothing: "&14Title" gives "Title" at 14 points,
        // and the last such code wins.
        if (code.isDigit()) {
            qsizetype j = i;
            while (j < section.size() && section[j].isDigit())
                ++j;
            if (points)
                *points = section.mid(i, j - i).toDouble();
            // i stops on the last digit so the loop's increment moves past the number.
            i = j - 1;
        } else if (code == u'P') {
            out += QString::number(page);
        } else if (code == u'N') {
            out += QString::number(pages);
        } else if (code == u'A') {
            out += sheetName;
        } else if (code == u'D') {
            out += QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        } else if (code == u'T') {
            out += QTime::currentTime().toString(QStringLiteral("HH:mm"));
        } else if (code == u'&') {
            out += u'&';
        } else if (code == u'"') {
            // A face spec is skipped up to its closing quote; without one the rest of the section
            // is dropped.
            const qsizetype end = section.indexOf(u'"', i + 1);   // a face: "&\"name,style\""
            i = end < 0 ? section.size() : end;
        }
    }
    return out;
}

int sheetPageCount(const Worksheet &s)
{
    return int(planOf(s).pages.size());
}

void paintSheetPage(const Worksheet &s, QPainter &painter, int n)
{
    const Plan plan = planOf(s);
    const int pages = int(plan.pages.size());
    // n is 0-based; a page out of range or a painter without a device draws nothing.
    if (n < 0 || n >= pages || !painter.device())
        return;
    const QPaintDevice &device = *painter.device();
    const QSizeF paper = paperPoints(s);
    painter.save();
    {
        // Header and footer are drawn before the translate and scale, so they stay in unscaled
        // page points; page numbers shown are 1-based.
        drawSections(painter, s, s.page.leftHeader, s.page.centerHeader, s.page.rightHeader, s.page.headerMargin,
                     true, n + 1, pages, device);
        drawSections(painter, s, s.page.leftFooter, s.page.centerFooter, s.page.rightFooter,
                     paper.height() - s.page.footerMargin, false, n + 1, pages, device);

        double x0 = s.page.leftMargin;
        const double width = paper.width() - s.page.leftMargin - s.page.rightMargin;
        // Centring uses the scaled table width and is horizontal only.
        if (s.page.centerHorizontally)
            x0 += std::max(0.0, (width - plan.tableWidth * plan.scale) / 2);
        painter.translate(x0, s.page.topMargin);
        painter.scale(plan.scale, plan.scale);

        const QList<int> &rows = plan.pages[n];
        // Holds only this page's rows, title rows included, which also tells whether a merge's
        // anchor row is on this page.
        QHash<int, double> rowTop;
        double y = 0;
        for (int r : rows) {
            rowTop[r] = y;
            y += s.rowHeight(r);
        }
        for (int r : rows) {
            double x = 0;
            for (int c = 1; c <= plan.lastCol; ++c) {
                const double w = colPoints(s, c);
                const Merge *m = mergeAt(s, r, c);
                // A cell in a merge is skipped unless c is the merge's first column and either r
                // is the anchor row or the anchor row is not on this page.
                if (m && (m->col != c || (m->row != r && rowTop.contains(m->row)))) {
                    x += w;
                    continue;   // drawn with the joined cell's anchor
                }
                QRectF rect(x, rowTop[r], w, s.rowHeight(r));
                if (m) {
                    for (int cc = c + 1; cc <= m->col2; ++cc)
                        rect.setWidth(rect.width() + colPoints(s, cc));
                    // The merged height grows over the merge's rows that follow r on this page,
                    // stopping at the first one not on it.
                    for (int rr = r + 1; rr <= m->row2 && rowTop.contains(rr); ++rr)
                        rect.setHeight(rect.height() + s.rowHeight(rr));
                }
                // A merged cell shows the anchor row's contents; a cell with no stored entry draws
                // nothing, not even a border.
                const auto it = s.cells.find(CellRef{m ? m->row : r, c});
                if (it != s.cells.end()) {
                    const Cell &cell = it->second;
                    QRectF textRect = rect;
                    // Only unmerged, non-number, left or General text that neither wraps nor
                    // shrinks runs on, over following columns while they show empty text and are
                    // unmerged, up to lastCol.
                    const bool runsOn = !m && !cell.number && !cell.style.wrap && !cell.style.shrinkToFit
                                     && (cell.style.hAlign == HAlign::General || cell.style.hAlign == HAlign::Left);
                    for (int cc = c + 1; runsOn && cc <= plan.lastCol && s.text(r, cc).isEmpty() && !mergeAt(s, r, cc); ++cc)
                        textRect.setWidth(textRect.width() + colPoints(s, cc));
                    drawCell(painter, rect, textRect, cell, device);
                }
                x += w;
            }
        }
    }
    painter.restore();
}

} // namespace spreadsheet
