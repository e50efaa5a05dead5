/*
 * Builds the SQL text for choosing a component row's lot, and splits a scanned label into lot and
 * material. Each query function returns one statement joined by sql::lines, with values quoted
 * through lit. lotList and scannedLotStock share the per-lot stock subquery from stockUpTo.
 * firstMovement produces the date and row number that olderLot then compares against.
 */
#include "production/lot_choice.h"

#include "core/ModFN.h"
#include "production/worklist_sql.h"

namespace production::lots {

namespace {

// Quotes a value with gfSqlQuote, then wraps it in single quotes as a SQL literal.
QString lit(const QString &text)
{
    return QLatin1Char('\'') + ModFN::gfSqlQuote(text) + QLatin1Char('\'');
}

QString ymd(const QDate &d)
{
    // Uses the zero-padded yyyy-MM-dd form that the queries compare with reg_date.
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The receipts and issues of every product and lot up to a day, each summed to two places.
QStringList stockUpTo(const QDate &day)
{
    // Sums receipts and issues per product and lot over rows dated on or before the day. It is
    // joined to the material master on product code, so each lot's balance is ipgo_su less
    // culgo_su.
    return {QStringLiteral("LEFT JOIN ("),
            QStringLiteral("    SELECT S_PS.product_code,"),
            QStringLiteral("        cast(Sum(IsNull(S_PS.ipgo_su, 0)) as Numeric(10,2)) as ipgo_su,"),
            QStringLiteral("        cast(Sum(IsNull(S_PS.culgo_su, 0)) as Numeric(10,2)) as culgo_su,"),
            QStringLiteral("        S_PS.lot_no"),
            QStringLiteral("    FROM S_PRODUCT_STORE S_PS"),
            QStringLiteral("    WHERE S_PS.reg_date <= ") + lit(ymd(day)),
            QStringLiteral("    GROUP BY S_PS.product_code, S_PS.lot_no"),
            QStringLiteral(") A ON A.product_code = B_MA.product_code")};
}

} // namespace

std::optional<Scan> readScan(const QString &typed)
{
    // Strips the scanner's asterisks and line breaks before trimming. Example: "*ABC/M-100\r\n"
    // gives lot "ABC" and material "M-100". A trailing "/" gives an empty material.
    QString text = typed;
    text.remove(QLatin1Char('*'));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    text = text.trimmed();
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    return Scan{text.left(slash), text.mid(slash + 1)};
}

QString lotList(const QString &material, const QDate &today)
{
    // Stock is the balance up to today. LOT구분1 and LOT구분2 are the ordering keys the final ORDER BY
    // uses.
    QStringList l{QStringLiteral("SELECT"),
                  QStringLiteral("    A.lot_no AS [LOT NO],"),
                  QStringLiteral("    Isnull(A.ipgo_su,0) - Isnull(A.culgo_su,0) AS [재고],"),
                  QStringLiteral("    B_MA.product_code AS [제품코드],"),
                  QStringLiteral("    LEFT(A.lot_no,2) AS [LOT구분1],"),
                  QStringLiteral("    ISNUMERIC(SUBSTRING(A.lot_no, 3, 1)) AS [LOT구분2]"),
                  QStringLiteral("FROM B_PRODUCT_MASTER B_MA"),
                  QStringLiteral("JOIN B_CAR B_CAR ON B_CAR.car_code = B_MA.car_code")};
    l += stockUpTo(today);
    // Requires the lot's incoming-material row with use_yn = 1, a lot number, and a balance above
    // 0.
    l += {QStringLiteral("LEFT JOIN M_MATERIAL_IPHA m_mi ON m_mi.product_code = B_MA.product_code"),
          QStringLiteral("    AND m_mi.lot_no = A.lot_no"),
          QStringLiteral("WHERE m_mi.use_yn = 1"),
          QStringLiteral("  AND B_MA.product_code = ") + lit(material),
          QStringLiteral("  AND A.lot_no IS NOT NULL"),
          QStringLiteral("  AND Isnull(A.ipgo_su,0) - Isnull(A.culgo_su,0) > 0"),
          QStringLiteral("Order By [LOT구분1],[LOT구분2]")};
    return sql::lines(l);
}

QString firstMovement(const QString &material, const QString &lot)
{
    // Each minimum is taken separately over all rows of the lot.
    return sql::lines({QStringLiteral("SELECT  MIN(reg_date) as [LOT생성날짜],"),
                       QStringLiteral("        MIN(IDX) As IDX"),
                       QStringLiteral("From S_PRODUCT_STORE"),
                       QStringLiteral("where product_code = ") + lit(material) + QStringLiteral(" and lot_no = ") + lit(lot)});
}

QString olderLot(const QString &material, const QString &workDay, const QString &firstDate, qint64 firstIdx)
{
    // A lot's balance over the grouped rows, each sum rounded to two places.
    const QString balance = QStringLiteral("cast(Sum(IsNull(S_PS.ipgo_su, 0)) as Numeric(10,2))"
                                           " - cast(Sum(IsNull(S_PS.culgo_su, 0)) as Numeric(10,2))");
    // Looks only at rows up to the work-order day. TOP 1 with this ORDER BY returns the candidate
    // with the earliest first date, then the smallest first row number, or no row.
    return sql::lines({QStringLiteral("SELECT  TOP 1 lot_no As lot_no"),
                       QStringLiteral("From S_PRODUCT_STORE S_PS"),
                       QStringLiteral("Where reg_date <= ") + lit(workDay) + QStringLiteral(" and product_code = ") + lit(material),
                       QStringLiteral("Group By S_PS.product_code, lot_no"),
                       QStringLiteral("Having (lot_no is null and ") + balance + QStringLiteral(" = 0)"),
                       QStringLiteral("    or (") + balance + QStringLiteral(" > 0"),
                       QStringLiteral("        and MIN(reg_date) <= ") + lit(firstDate) + QStringLiteral(" and MIN(idx) < ")
                           + QString::number(firstIdx) + QStringLiteral(")"),
                       QStringLiteral("ORDER BY MIN(reg_date), MIN(idx)")});
}

QString scannedLotStock(const Scan &scan, const QDate &today)
{
    // The inner join to B_ABC drops the material when its class has no B_ABC row.
    QStringList l{QStringLiteral("SELECT"),
                  QStringLiteral("    Isnull(A.ipgo_su,0) - Isnull(A.culgo_su,0) AS [재고],"),
                  QStringLiteral("    B_MA.product_code AS [자재코드],"),
                  QStringLiteral("    A.lot_no AS [LOT NO]"),
                  QStringLiteral("FROM B_PRODUCT_MASTER B_MA"),
                  QStringLiteral("JOIN B_CAR B_CAR ON B_CAR.car_code = B_MA.car_code"),
                  QStringLiteral("JOIN B_ABC B_ABC ON B_ABC.abc = B_MA.abc")};
    l += stockUpTo(today);
    // The incoming-material row must match both product and lot and have use_yn = 1.
    l += {QStringLiteral("JOIN M_MATERIAL_IPHA m_mi ON m_mi.product_code = B_MA.product_code"),
          QStringLiteral("    AND m_mi.lot_no = A.lot_no AND m_mi.use_yn = 1"),
          QStringLiteral("WHERE B_MA.product_code = ") + lit(scan.material),
          QStringLiteral("  AND A.lot_no = ") + lit(scan.lot),
          QStringLiteral("  AND Isnull(A.ipgo_su,0) - Isnull(A.culgo_su,0) > 0")};
    return sql::lines(l);
}

} // namespace production::lots
