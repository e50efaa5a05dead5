#pragma once

#include "platform/spreadsheet/workbook.h"

#include <QPageLayout>

class QPagedPaintDevice;

// Printing a worksheet as the spreadsheet application prints it from its page set-up: the print
// area's rows, the title rows again at the top of every later page, fitted to the pages wide,
// centred, with the header and footer sections (their size, page and page-count codes).
namespace spreadsheet {

// A4 in the sheet's orientation, without margins: the painter places everything itself.
QPageLayout pageLayoutOf(const Worksheet &sheet);

// The sheet rows on each page, in order (title rows repeated included).
QList<QList<int>> pageRows(const Worksheet &sheet);

// Paints every page of the sheet on the device (a printer or a PDF writer), which has the
// layout of pageLayoutOf. False when the device cannot be painted on.
bool printSheet(const Worksheet &sheet, QPagedPaintDevice &device);

// The text of a header or footer section with its codes worked out: "&P" the page, "&N" the
// pages, "&A" the sheet, "&D" and "&T" the date and time, "&&" an ampersand; a leading "&nn"
// gives the size in points (returned in *points, else left as it is). Other codes are dropped.
QString expandHeaderCodes(const QString &section, int page, int pages, const QString &sheetName,
                          double *points = nullptr);

} // namespace spreadsheet
