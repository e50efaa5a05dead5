/*
 * Wraps a worksheet as a report Document and shows it in the sheet preview window.
 */
#include "platform/report/sheet.h"

#include "platform/spreadsheet/sheet_print.h"

#include <QPainter>

#include <memory>

namespace report {

Document sheetDocument(const spreadsheet::Worksheet &sheet)
{
    // The shared copy keeps the pages paintable after the caller's sheet changes or goes away; the
    // lambda and every copy of the Document share it.
    auto kept = std::make_shared<const spreadsheet::Worksheet>(sheet);
    Document doc;
    doc.layout = spreadsheet::pageLayoutOf(*kept);
    doc.pages = spreadsheet::sheetPageCount(*kept);
    doc.paintPage = [kept](QPainter &painter, int page) {
        painter.scale(TwipsPerPoint, TwipsPerPoint);   // the sheet is laid out in points
        spreadsheet::paintSheetPage(*kept, painter, page);
    };
    return doc;
}

void previewSheet(const spreadsheet::Worksheet &sheet, const QString &caption)
{
    SheetPreview &preview = forms::screen<SheetPreview>();
    preview.setCaption(caption);
    preview.showDocument(sheetDocument(sheet));
}

} // namespace report
