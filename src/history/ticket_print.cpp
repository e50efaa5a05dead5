/*
 * Builds the statements of the S_DATAREPORT1 print buffer and runs the write and the read. A print
 * takes a token from printToken. writeBuffer inserts the left tag's row with idx '1' and the token
 * in Bigo, then fills the same row's "2" columns from the same Values. readBuffer selects the 25
 * report columns in TagRow's field order. deleteSql clears the token's rows afterwards, and
 * staleRowsSql clears every row whose token starts with the terminal's prefix.
 */
#include "history/ticket_print.h"

#include "core/ModDB.h"
#include "core/ModFN.h"
#include "production/worklist_sql.h"

#include <QDate>
#include <QRandomGenerator>

#include <cmath>

namespace ticket {

namespace {

using production::sql::lines;

// Escapes the text and wraps it in apostrophes; every text value in these statements passes
// through here exactly once.
QString q(const QString &text)
{
    return QLatin1Char('\'') + ModFN::gfSqlQuote(text) + QLatin1Char('\'');
}

// The good quantity as a number text: empty (or unreadable) reads 0.
QString quantityText(const QString &value)
{
    QString t = value.trimmed();
    // Dropping the commas lets a grid text such as "1,200" read as 1200.
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return QStringLiteral("0");
    // With 'g' and 15 significant digits, 1200 is written as "1200" rather than in exponent form.
    return QString::number(v, 'g', 15);
}

QString barcodeText(const QString &key)
{
    // A key abc becomes *abc*.
    return QLatin1Char('*') + key + QLatin1Char('*');
}

// The 25 columns the report reads, in its order, under its aliases.
const char *const kReportColumns[] = {
    "Process_Name AS [공정명],",     "Product_Name AS [품명],",         "Car_Name AS [차종명],",
    "Car_Name3 AS [차종명3],",       "Pumbun AS [품번],",               "Qty AS [LOT 수량],",
    "Palette_ea AS [용기수량],",     "employee_name AS [작업자],",      "Jakup_Date AS [작업일자],",
    "Lot_no AS [LOT_NO],",           "BarCode AS [바코드],",            "Bigo AS [비고],",
    "Process_Name2 AS [공정명2],",   "Product_Name2 AS [품명2],",       "Car_Name2 AS [차종명2],",
    "Pumbun2 AS [품번2],",           "Qty2 AS [LOT 수량2],",            "Palette_ea2 AS [용기수량2],",
    "employee_name2 AS [작업자2],",  "Jakup_Date2 AS [작업일자2],",     "Lot_no2 AS [LOT_NO2],",
    "BarCode2 AS [바코드2],",        "Bigo2 AS [비고2],",               "op_seq_sub AS [세부전표번호],",
    "op_seq_sub2 AS [세부전표번호2]",
};

} // namespace

QString productionDateText(const QString &endDate)
{
    const QString t = endDate.trimmed();
    if (t.isEmpty())
        return QString();
    // Only the first ten characters are read, so a trailing time is ignored. A text that still is
    // no date is returned trimmed.
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return t;
    return d.toString(QStringLiteral("yyyy")) + QStringLiteral("년 ") + d.toString(QStringLiteral("MM"))
        + QStringLiteral("월 ") + d.toString(QStringLiteral("dd")) + QStringLiteral("일 ");
}

QString tokenPrefix(const QString &terminal)
{
    // The slash ends the address, so the prefix of one address never matches the start of a longer
    // address that begins with the same digits.
    return terminal + QLatin1Char('/');
}

QString printToken(const QString &terminal, const QDateTime &at)
{
    // The random part is 0 to 0xFFFF, written as four zero-padded hex digits. Two prints of one
    // terminal in the same millisecond therefore still differ in most cases.
    const quint32 random = QRandomGenerator::global()->bounded(0x10000u);
    return tokenPrefix(terminal) + at.toString(QStringLiteral("yyyyMMddHHmmsszzz")) + QLatin1Char('/')
        + QStringLiteral("%1").arg(random, 4, 16, QLatin1Char('0'));
}

QString recordQtySql(const QString &key)
{
    return lines({QStringLiteral("select  p_sm.Qty"), QStringLiteral("from p_sangsan_master p_sm"),
                  QStringLiteral("where p_sm.op_seq_sub = ") + q(key)});
}

QString recordLotSql(const QString &key)
{
    return lines({QStringLiteral("select  p_sm.lot_no"), QStringLiteral("from p_sangsan_master p_sm"),
                  QStringLiteral("where p_sm.op_seq_sub = ") + q(key)});
}

QString insertSql(const Values &v, const QString &token)
{
    // The quantity goes in as a quoted text, and the same value fills both Qty and Palette_ea.
    const QString qty = q(quantityText(v.goodQty));
    // idx is always '1', and the token goes into Bigo. Car_Name gets " - CAR" appended, while
    // Car_Name3 holds the bare car name.
    return lines({
        QStringLiteral("INSERT into S_DATAREPORT1"),
        QStringLiteral("(idx, Process_name, Car_Name, Car_Name3, Qty, Palette_ea, Jakup_Date, Product_code, Pumbun,"),
        QStringLiteral(" Product_name, Lot_no, BarCode, employee_name, Bigo, op_seq_sub)"),
        QStringLiteral("Values"),
        QStringLiteral("('1', ") + q(v.processName) + QStringLiteral(", ") + q(v.carName + QStringLiteral(" - CAR"))
            + QStringLiteral(", ") + q(v.carName) + QStringLiteral(", ") + qty + QStringLiteral(", ") + qty
            + QStringLiteral(", ") + q(productionDateText(v.endDate)) + QStringLiteral(", ") + q(v.productCode)
            + QStringLiteral(", ") + q(v.pumbun) + QStringLiteral(","),
        QStringLiteral(" ") + q(v.productName) + QStringLiteral(", ") + q(v.lotNo) + QStringLiteral(", ")
            + q(barcodeText(v.key)) + QStringLiteral(", ") + q(v.employeeName) + QStringLiteral(", ") + q(token)
            + QStringLiteral(", ") + q(v.key) + QStringLiteral(")"),
    });
}

QString updateSql(const Values &v, const QString &token)
{
    const QString qty = q(quantityText(v.goodQty));
    // The WHERE on both idx '1' and the token limits the update to this print's own row. Bigo2
    // receives the token as well.
    return lines({
        QStringLiteral("UPDATE S_DATAREPORT1"),
        QStringLiteral("SET"),
        QStringLiteral("    Process_name2 = ") + q(v.processName) + QLatin1Char(','),
        QStringLiteral("    Car_Name2 = ") + q(v.carName + QStringLiteral(" - CAR")) + QLatin1Char(','),
        QStringLiteral("    Qty2 = ") + qty + QLatin1Char(','),
        QStringLiteral("    Palette_ea2 = ") + qty + QLatin1Char(','),
        QStringLiteral("    Jakup_Date2 = ") + q(productionDateText(v.endDate)) + QLatin1Char(','),
        QStringLiteral("    Product_code2 = ") + q(v.productCode) + QLatin1Char(','),
        QStringLiteral("    Pumbun2 = ") + q(v.pumbun) + QLatin1Char(','),
        QStringLiteral("    Product_name2 = ") + q(v.productName) + QLatin1Char(','),
        QStringLiteral("    Lot_no2 = ") + q(v.lotNo) + QLatin1Char(','),
        QStringLiteral("    BarCode2 = ") + q(barcodeText(v.key)) + QLatin1Char(','),
        QStringLiteral("    employee_name2 = ") + q(v.employeeName) + QLatin1Char(','),
        QStringLiteral("    Bigo2 = ") + q(token) + QLatin1Char(','),
        QStringLiteral("    op_seq_sub2 = ") + q(v.key),
        QStringLiteral("    where idx = '1'"),
        QStringLiteral("    and Bigo = ") + q(token),
    });
}

QString readSql(const QString &token)
{
    QStringList l{QStringLiteral("SELECT")};
    // The column order here fixes the indices 0 to 24 that readBuffer maps onto TagRow's fields.
    // The last entry has no comma, so FROM follows cleanly.
    for (const char *c : kReportColumns)
        l.append(QStringLiteral("    ") + QString::fromUtf8(c));
    l.append(QStringLiteral("FROM S_DATAREPORT1"));
    l.append(QStringLiteral("WHERE Bigo = ") + q(token));
    return lines(l);
}

QString deleteSql(const QString &token)
{
    return lines({QStringLiteral("DELETE S_DATAREPORT1"), QStringLiteral("WHERE Bigo = ") + q(token)});
}

QString staleRowsSql(const QString &terminal)
{
    // The address holds digits and dots only, no pattern character of LIKE.
    return lines({QStringLiteral("DELETE S_DATAREPORT1"),
                  QStringLiteral("WHERE Bigo LIKE '") + ModFN::gfSqlQuote(tokenPrefix(terminal)) + QStringLiteral("%'")});
}

bool writeBuffer(const Values &v, const QString &token, db::Connection &conn, const QString &location)
{
    // The && stops at the insert's failure, so the update runs only after the insert has
    // succeeded.
    return ModDB::gfExecTrans(insertSql(v, token), conn, location)
        && ModDB::gfExecTrans(updateSql(v, token), conn, location);
}

std::optional<QList<TagRow>> readBuffer(const QString &token, db::Connection &conn, const QString &location)
{
    QList<TagRow> rows;
    try {
        db::Recordset rs;
        rs.Open(readSql(token), conn);
        for (; !rs.Eof(); rs.MoveNext()) {
            // Fields are read by position in readSql's column order, each as a string.
            auto f = [&](int i) { return rs.Fields(i).toString(); };
            rows.append(TagRow{f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7), f(8), f(9), f(10), f(11), f(12),
                               f(13), f(14), f(15), f(16), f(17), f(18), f(19), f(20), f(21), f(22), f(23), f(24)});
        }
    } catch (const db::Error &e) {
        const ModFN::ErrInfo err(e);
        ModFN::gsErrLog(err, err.Description, location);
        // A failure yields nothing, which keeps it apart from an empty list when the token has no
        // rows.
        return std::nullopt;
    }
    return rows;
}

} // namespace ticket
