/*
 * Builds the query behind the board of open sales orders and picks each row's background colour.
 * The query keeps only orders whose fin is 0 and labels each row's status from that flag. Rows are
 * sorted by receipt date, demanded date, customer and part number. The colour rule depends only on
 * the demanded-date text and the date passed in as today.
 */
#include "history/sales_board.h"

#include <QStringList>

namespace salesboard {

// The inner joins drop an order whose customer, product or product's car has no match. The
// employee join is outer, so an order with an unknown user still appears, with an empty
// registrant.
QString openOrdersSql()
{
    // Line by line, each line preceded by a line feed, as every screen builds its statements.
    const QStringList lines{
        QStringLiteral("SELECT CASE WHEN P_PS.fin = 0 THEN '미완료' ELSE '완료' END AS [완료유무],"),
        QStringLiteral("       P_PS.Order_no AS [수주번호],"),
        QStringLiteral("       P_PS.No AS [No],"),
        QStringLiteral("       P_PS.customer_code AS [거래처코드],"),
        QStringLiteral("       B_C.customer_name AS [거래처],"),
        QStringLiteral("       P_PS.Order_Date AS [접수일자],"),
        QStringLiteral("       P_PS.Demand_date AS [요청일자],"),
        QStringLiteral("       B_PM.pumbun AS [품번],"),
        QStringLiteral("       B_PM.product_name AS [품명],"),
        QStringLiteral("       B_CA.car_name AS [기종],"),
        QStringLiteral("       B_PM.Standard AS [규격],"),
        QStringLiteral("       P_PS.Demand_su AS [요청수량],"),
        QStringLiteral("       P_PS.Nabpum_su AS [납품수량],"),
        QStringLiteral("       P_PS.Demand_date AS [납품일자],"),
        QStringLiteral("       P_PS.bigo AS [비고],"),
        QStringLiteral("       P_PS.last_date AS [등록일자],"),
        QStringLiteral("       B_E.employee_Name AS [등록자]"),
        QStringLiteral("  FROM P_PRODUCT_SUJU P_PS"),
        QStringLiteral("       INNER JOIN B_CUSTOMER B_C ON B_C.customer_code = P_PS.customer_code"),
        QStringLiteral("       INNER JOIN B_PRODUCT_MASTER B_PM ON B_PM.product_code = P_PS.product_code"),
        QStringLiteral("       INNER JOIN B_CAR B_CA ON B_CA.car_code = B_PM.car_code"),
        QStringLiteral("       LEFT OUTER JOIN B_EMPLOYEE B_E ON B_E.employee_no = P_PS.user_id"),
        QStringLiteral(" WHERE P_PS.fin = 0"),
        QStringLiteral(" Order By [접수일자],[요청일자],[거래처],[품번]"),
    };
    // Each line is prefixed rather than followed by a line feed, so the statement begins with a
    // line feed and has none at its end.
    QString sql;
    for (const QString &line : lines)
        sql += QLatin1Char('\n') + line;
    return sql;
}

std::optional<quint32> rowColor(const QString &demandDate, const QDate &today)
{
    // The format is matched exactly, so text with a time after the date does not read and the row
    // gets no colour. Only a strictly later today counts as overdue: a due date equal to today
    // stays white, while one day before today turns light red.
    const QDate due = QDate::fromString(demandDate.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!due.isValid())
        return std::nullopt;
    return today > due ? ColorOverdue : ColorOnTime;
}

} // namespace salesboard
