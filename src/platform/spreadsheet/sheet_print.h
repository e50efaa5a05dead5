#pragma once

#include "platform/spreadsheet/workbook.h"

#include <QPageLayout>

class QPainter;

// Printing a worksheet as the spreadsheet application prints it from its page set-up: the print
// area's rows, the title rows again at the top of every later page, fitted to the pages wide,
// centred, with the header and footer sections (their size, page and page-count codes).
namespace spreadsheet {

// A4 in the sheet's orientation, without margins: the painter places everything itself.
QPageLayout pageLayoutOf(const Worksheet &sheet);

// The sheet rows on each page, in order (title rows repeated included).
QList<QList<int>> pageRows(const Worksheet &sheet);

// The pages the sheet prints on, and one page (from 0) painted on a painter whose unit is one
// point from the paper's top-left corner, on a device of the layout of pageLayoutOf.
int sheetPageCount(const Worksheet &sheet);
void paintSheetPage(const Worksheet &sheet, QPainter &painter, int page);

// The text of a header or footer section with its codes worked out: "&P" the page, "&N" the
// pages, "&A" the sheet, "&D" and "&T" the date and time, "&&" an ampersand; a leading "&nn"
// gives the size in points (returned in *points, else left as it is). Other codes are dropped.
QString expandHeaderCodes(const QString &section, int page, int pages, const QString &sheetName,
                          double *points = nullptr);

} // namespace spreadsheet
