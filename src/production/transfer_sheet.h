#pragma once

// The process transfer sheet (공정이동표) of the running work: the installation's template, with
// eight cells filled from the running-work screen, shown for printing and never saved.

#include "platform/spreadsheet/workbook.h"

#include <QDate>
#include <QList>
#include <QString>

#include <utility>

namespace production {

// The template under the program folder, and its sheet.
QString transferSheetTemplatePath();
inline const QString kTransferSheetName = QStringLiteral("공정이동표");

// What the sheet shows, as the running-work screen holds it.
struct TransferSheetInput
{
    QString processCaption;   // lblWC_name: process name, a blank, the equipment in parentheses
    QString productName;
    QString carCode;
    QString goodCount;
    QString employeeName;
    QString productCode;
    QString seq;              // the work order's key, for the produced lot number
    QString shift;            // "주간" or "야간"
};

// The cells in the order they are written ("A1", "B2" .. "B8") with their texts; the produced
// lot number is the one the posting writes.
QList<std::pair<QString, QString>> transferSheetCells(const TransferSheetInput &in, const QDate &today);

// Writes the cells into the sheet, keeping the template's look of each cell.
void fillTransferSheet(spreadsheet::Worksheet &sheet, const TransferSheetInput &in, const QDate &today);

} // namespace production
