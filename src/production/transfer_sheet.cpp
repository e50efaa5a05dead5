/*
 * Fills eight cells of the transfer-sheet template from the running-work screen's values.
 * transferSheetCells gives the names and texts, and fillTransferSheet writes them one by one. The
 * lot number comes from producedLot, the same function the posting uses.
 */
#include "production/transfer_sheet.h"

#include "platform/system/process.h"
#include "production/posting.h"

namespace production {

QString transferSheetTemplatePath()
{
    return platform::programPath(QStringLiteral("excel\\모벨_공정이동표(입고).xlsx"));
}

QList<std::pair<QString, QString>> transferSheetCells(const TransferSheetInput &in, const QDate &today)
{
    // Computed once and used twice: between asterisks with the product code in B7, and on its own
    // in B8.
    const QString lot = producedLot(in.seq, in.shift);
    return {
        {QStringLiteral("A1"), QStringLiteral("공정이동표(공정명 :") + in.processCaption + QStringLiteral(")")},
        {QStringLiteral("B2"), in.productName},
        {QStringLiteral("B3"), in.carCode},
        {QStringLiteral("B4"), in.goodCount + QStringLiteral("EA")},
        {QStringLiteral("B5"), in.employeeName},
        {QStringLiteral("B6"), today.toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("B7"), QStringLiteral("*") + lot + QStringLiteral("/") + in.productCode + QStringLiteral("*")},
        {QStringLiteral("B8"), lot},
    };
}

void fillTransferSheet(spreadsheet::Worksheet &sheet, const TransferSheetInput &in, const QDate &today)
{
    for (const auto &[name, text] : transferSheetCells(in, today)) {
        const auto ref = spreadsheet::parseCellRef(name);
        // Only the fixed names listed above reach this parse.
        sheet.setText(ref->row, ref->col, text);
    }
}

} // namespace production
