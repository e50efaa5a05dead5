#pragma once

// Spreadsheets as reports: a worksheet's pages as its page set-up lays them out, and the one
// preview window of the printed spreadsheets (the grid's print, the process transfer sheet).

#include "platform/report/document.h"
#include "platform/report/preview.h"
#include "platform/spreadsheet/workbook.h"

namespace report {

// The sheet's pages; the document keeps its own copy of the sheet.
Document sheetDocument(const spreadsheet::Worksheet &sheet);

class SheetPreview : public PrintPreview
{
    Q_OBJECT
public:
    SheetPreview() : PrintPreview(QStringLiteral("SheetPreview"), QStringLiteral("인쇄 미리보기")) {}
};

// Shows the sheet in the preview, titled `caption`, modeless.
void previewSheet(const spreadsheet::Worksheet &sheet, const QString &caption);

} // namespace report
