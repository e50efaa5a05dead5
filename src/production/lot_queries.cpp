#include "production/lot_queries.h"

#include "core/ModDB.h"
#include "core/ModFN.h"
#include "core/globals.h"

namespace production {

namespace {

QString q(const QString &text)
{
    return QLatin1Char('\'') + ModFN::gfSqlQuote(text) + QLatin1Char('\'');
}

// Reads (lot, quantity) rows of the shared recordset opened by gfExists.
std::vector<LotStock> readPairs(const QString &sql, const QString &location)
{
    std::vector<LotStock> out;
    if (ModDB::gfExists(sql, gGlbl_Conn, false, location)) {
        for (; !gGlbl_Rs.Eof(); gGlbl_Rs.MoveNext()) {
            const db::Value lot = gGlbl_Rs.Fields(0).value();
            const std::optional<Decimal> qty = Decimal::parseOrZero(gGlbl_Rs.Fields(1).value().toString());
            out.push_back(LotStock{lot.isNull() ? QString() : lot.toString(), qty.value_or(Decimal())});
        }
    }
    ModDB::closeSharedRs();
    return out;
}

} // namespace

QString lotStockPlainSql(const QString &component, const QString &today)
{
    return QStringLiteral("\nSELECT S_PS.lot_no,"
                          "\nIsNull(Sum(S_PS.ipgo_su), 0) - IsNull(Sum(S_PS.culgo_su), 0) as [재고],"
                          "\nCASE WHEN S_PS.lot_no LIKE '%선진행재고%' THEN '1' ELSE '2' END as gubun"
                          "\nFROM S_PRODUCT_STORE S_PS"
                          "\nWHERE S_PS.product_code = ")
           + q(component) + QStringLiteral("\nAND S_PS.reg_date <= ") + q(today)
           + QStringLiteral("\nGROUP BY S_PS.lot_no"
                            "\nHaving IsNull(Sum(S_PS.ipgo_su), 0) - IsNull(Sum(S_PS.culgo_su), 0) > 0"
                            "\nORDER BY gubun, S_PS.lot_no");
}

QString lotStockSql(const QString &component, const QString &today)
{
    const QString p = q(component);
    const QString d = q(today);
    // The lot totals hold every row, those dated after the day too: a lot's stock up to the day
    // is its totals less its later rows. The candidates are the lots whose totals are above 0,
    // and the lots of the later rows (their stock up to the day may be above 0 even where their
    // totals are not); a missing lot number is a lot of its own, which IN never matches. The
    // later rows' lots are found by their number ("STOCK + 0" keeps the stock index, which
    // would walk every emptied lot of the component, out of that read).
    const QString later = QStringLiteral("S_PRODUCT_STORE F WHERE F.product_code = ") + p + QStringLiteral(" AND F.reg_date > ") + d;
    const QString totals = QStringLiteral("\nSELECT T.lot_no, T.STOCK AS qty FROM S_PRODUCT_STORE_LOT T WITH (NOEXPAND) WHERE T.PRODUCT_CODE = ") + p;
    return QStringLiteral("\nIF OBJECT_ID(N'S_PRODUCT_STORE_LOT') IS NULL") + lotStockPlainSql(component, today)
           + QStringLiteral("\nELSE"
                            "\nSELECT S_PS.lot_no, Sum(S_PS.qty) as [재고],"
                            "\nCASE WHEN S_PS.lot_no LIKE '%선진행재고%' THEN '1' ELSE '2' END as gubun"
                            "\nFROM (")
           + totals + QStringLiteral(" AND T.STOCK > 0")
           + QStringLiteral("\nUNION ALL") + totals + QStringLiteral(" AND T.STOCK + 0 <= 0 AND T.lot_no IN (SELECT F.lot_no FROM ") + later
           + QStringLiteral(")\nUNION ALL") + totals
           + QStringLiteral(" AND T.STOCK + 0 <= 0 AND T.lot_no IS NULL AND EXISTS (SELECT 1 FROM ") + later
           + QStringLiteral(" AND F.lot_no IS NULL)"
                            "\nUNION ALL"
                            "\nSELECT F.lot_no, IsNull(F.culgo_su, 0) - IsNull(F.ipgo_su, 0) FROM ")
           + later
           + QStringLiteral("\n) S_PS"
                            "\nGROUP BY S_PS.lot_no"
                            "\nHaving Sum(S_PS.qty) > 0"
                            "\nORDER BY gubun, S_PS.lot_no");
}

QString drawnSql(const QString &component, const QString &opSeqSub)
{
    return QStringLiteral("\nSELECT S_PS.lot_no, Sum(IsNull(S_PS.culgo_su, 0)) as drawn"
                          "\nFROM S_PRODUCT_STORE S_PS"
                          "\nWHERE S_PS.product_code = ")
           + q(component) + QStringLiteral("\nAND S_PS.culgo_no_sub = ") + q(opSeqSub)
           + QStringLiteral("\nAND S_PS.culgo_type = '재공품소모'"
                            "\nGROUP BY S_PS.lot_no"
                            "\nHaving Sum(IsNull(S_PS.culgo_su, 0)) > 0"
                            "\nORDER BY Max(S_PS.idx) DESC");
}

std::map<QString, ComponentLots> readComponentLots(const std::vector<ComponentRow> &rows, const QString &today,
                                                   const QString &opSeqSub, bool withDrawn, const QString &location)
{
    std::map<QString, ComponentLots> out;
    for (const ComponentRow &r : rows) {
        if (out.count(r.component))
            continue;
        ComponentLots &c = out[r.component];
        c.inStock = readPairs(lotStockSql(r.component, today), location);
        if (withDrawn)
            c.drawn = readPairs(drawnSql(r.component, opSeqSub), location);
    }
    return out;
}

bool runSave(const StatementList &list, const QString &location)
{
    // the shared list: one empty slot, each statement written into the last slot, which then grows
    gGlbl_SqlBatch = QStringList{QString()};
    for (const QString &s : list.sql) {
        gGlbl_SqlBatch.last() = s;
        gGlbl_SqlBatch.append(QString());
    }
    gGlbl_SqlBatch.removeLast();
    return ModDB::gfExecBatchRows(gGlbl_SqlBatch, list.rows, gGlbl_Conn, location);
}

} // namespace production
