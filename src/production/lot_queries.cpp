/*
 * Reads lot stock, what a record has drawn or issued, and its received and shot totals, and runs a
 * save's statement batch. Every read goes through readPairs, which uses the shared recordset that
 * gfExists opens and closes it afterwards. ReadHold::UntilCommit adds UPDLOCK and HOLDLOCK hints,
 * so rows read inside a save's transaction stay locked until it commits. The functions returning
 * std::optional give std::nullopt on any failed read. readComponentLots does not report failures.
 */
#include "production/lot_queries.h"

#include "core/ModDB.h"
#include "core/ModFN.h"
#include "core/globals.h"

namespace production {

namespace {

// Quotes a value with gfSqlQuote, then wraps it in single quotes as a SQL literal.
QString q(const QString &text)
{
    return QLatin1Char('\'') + ModFN::gfSqlQuote(text) + QLatin1Char('\'');
}

QString holdHint(ReadHold hold)
{
    return hold == ReadHold::UntilCommit ? QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)") : QString();
}

// Reads (text, quantity) rows of the shared recordset opened by gfExists; `failed`, when given,
// tells a failed read from one without rows.
std::vector<LotStock> readPairs(const QString &sql, const QString &location, bool *failed = nullptr)
{
    std::vector<LotStock> out;
    // The shared recordset is only walked when rows were found. The failure flag is read right
    // after the call.
    const bool found = ModDB::gfExists(sql, gGlbl_Conn, false, location);
    if (failed)
        *failed = ModDB::gfLastFailed();
    if (found) {
        for (; !gGlbl_Rs.Eof(); gGlbl_Rs.MoveNext()) {
            const db::Value lot = gGlbl_Rs.Fields(0).value();
            // Column 0 is the text and column 1 the quantity. A null text becomes an empty string,
            // and a quantity that parses to no value becomes 0.
            const std::optional<Decimal> qty = Decimal::parseOrZero(gGlbl_Rs.Fields(1).value().toString());
            out.push_back(LotStock{lot.isNull() ? QString() : lot.toString(), qty.value_or(Decimal())});
        }
    }
    // The recordset is closed whether or not rows were found.
    ModDB::closeSharedRs();
    return out;
}

} // namespace

namespace {

QString plainSql(const QString &component, const QString &today, ReadHold hold)
{
    // Sums the ledger per lot up to the day and keeps lots above 0. Lots whose number contains the
    // marker in gubun sort first, then the rest by lot number.
    return QStringLiteral("\nSELECT S_PS.lot_no,"
                          "\nIsNull(Sum(S_PS.ipgo_su), 0) - IsNull(Sum(S_PS.culgo_su), 0) as [재고],"
                          "\nCASE WHEN S_PS.lot_no LIKE '%선진행재고%' THEN '1' ELSE '2' END as gubun"
                          "\nFROM S_PRODUCT_STORE S_PS")
           + holdHint(hold) + QStringLiteral("\nWHERE S_PS.product_code = ") + q(component) + QStringLiteral("\nAND S_PS.reg_date <= ") + q(today)
           + QStringLiteral("\nGROUP BY S_PS.lot_no"
                            "\nHaving IsNull(Sum(S_PS.ipgo_su), 0) - IsNull(Sum(S_PS.culgo_su), 0) > 0"
                            "\nORDER BY gubun, S_PS.lot_no");
}

} // namespace

QString lotStockPlainSql(const QString &component, const QString &today)
{
    return plainSql(component, today, ReadHold::None);
}

QString lotStockSql(const QString &component, const QString &today, ReadHold hold)
{
    const QString p = q(component);
    const QString d = q(today);
    // The lot totals hold every row, those dated after the day too: a lot's stock up to the day
    // is its totals less its later rows. The candidates are the lots whose totals are above 0,
    // and the lots of the later rows (their stock up to the day may be above 0 even where their
    // totals are not); a missing lot number is a lot of its own, which IN never matches. The
    // later rows' lots are found by their number ("STOCK + 0" keeps the stock index, which
    // would walk every emptied lot of the component, out of that read).
    const bool held = hold == ReadHold::UntilCommit;
    // The component's ledger rows dated after the day, with the same hold as the rest of the read.
    const QString later = QStringLiteral("S_PRODUCT_STORE F") + holdHint(hold) + QStringLiteral(" WHERE F.product_code = ") + p
                          + QStringLiteral(" AND F.reg_date > ") + d;
    const QString totals = QStringLiteral("\nSELECT T.lot_no, T.STOCK AS qty FROM S_PRODUCT_STORE_LOT T WITH (NOEXPAND")
                           + (held ? QStringLiteral(", UPDLOCK, HOLDLOCK") : QString()) + QStringLiteral(") WHERE T.PRODUCT_CODE = ") + p;
    // Falls back to the ledger-only query when the S_PRODUCT_STORE_LOT view is missing. Otherwise
    // the later rows are reversed against the totals: a lot totalling 10 with a receipt of 4 after
    // the day shows 6, and a lot totalling 0 with a later issue of 3 shows 3.
    return QStringLiteral("\nIF OBJECT_ID(N'S_PRODUCT_STORE_LOT') IS NULL") + plainSql(component, today, hold)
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
    // Only issues of the record's sub-number with this issue type. The ordering by latest idx puts
    // the most recently drawn lot first, as the give-back order needs.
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
        // Each component is read once, however many rows it has.
        if (out.count(r.component))
            continue;
        ComponentLots &c = out[r.component];
        // No failure flag is passed, so a failed read gives the component an empty list.
        c.inStock = readPairs(lotStockSql(r.component, today), location);
        if (withDrawn)
            c.drawn = readPairs(drawnSql(r.component, opSeqSub), location);
    }
    return out;
}

std::optional<std::map<QString, std::vector<LotStock>>> readLotStocks(const QStringList &components, const QString &today,
                                                                      ReadHold hold, const QString &location)
{
    std::map<QString, std::vector<LotStock>> out;
    for (const QString &c : components) {
        if (out.count(c))
            continue;
        bool failed = false;
        // Stops at the first failed read and discards what was already read.
        out[c] = readPairs(lotStockSql(c, today, hold), location, &failed);
        if (failed)
            return std::nullopt;
    }
    return out;
}

std::optional<std::map<QString, Decimal>> readIssued(const QString &opSeqSub, ReadHold hold, const QString &location)
{
    bool failed = false;
    // Column 0 holds the product code, so the pair's lotNo field is the component key.
    const std::vector<LotStock> rows = readPairs(QStringLiteral("\nSELECT S_PS.PRODUCT_CODE, Sum(IsNull(S_PS.CULGO_SU, 0)) as issued"
                                                                "\nFROM S_PRODUCT_STORE S_PS")
                                                     + holdHint(hold) + QStringLiteral("\nWHERE S_PS.CULGO_NO_SUB = ") + q(opSeqSub)
                                                     + QStringLiteral("\nAND S_PS.CULGO_TYPE = '재공품소모'"
                                                                      "\nGROUP BY S_PS.PRODUCT_CODE"),
                                                 location, &failed);
    if (failed)
        return std::nullopt;
    std::map<QString, Decimal> out;
    for (const LotStock &r : rows)
        out[r.lotNo] = r.stock;
    return out;
}

std::optional<RecordPosted> readRecordPosted(const QString &opSeqSub, const QString &product, const QString &producedLot,
                                             const QString &mold, ReadHold hold, const QString &location)
{
    RecordPosted p;
    const auto issued = readIssued(opSeqSub, hold, location);
    if (!issued)
        return std::nullopt;
    p.issued = *issued;
    // one total each, read by the columns the ledger and the shots are indexed on
    const auto total = [&](const QString &sql) -> std::optional<Decimal> {
        bool failed = false;
        const std::vector<LotStock> rows = readPairs(sql, location, &failed);
        if (failed)
            return std::nullopt;
        return rows.empty() ? Decimal() : rows.front().stock;
    };
    const auto received = total(QStringLiteral("\nSELECT '' as k, Sum(IsNull(S_PS.IPGO_SU, 0)) as received"
                                               "\nFROM S_PRODUCT_STORE S_PS")
                                + holdHint(hold) + QStringLiteral("\nWHERE S_PS.PRODUCT_CODE = ") + q(product)
                                + QStringLiteral("\nAND S_PS.lot_no = ") + q(producedLot)
                                + QStringLiteral("\nAND S_PS.IPGO_NO_SUB = ") + q(opSeqSub)
                                + QStringLiteral("\nAND S_PS.CULGO_TYPE = '재공품추가'"));
    if (!received)
        return std::nullopt;
    p.received = *received;
    // Without a mold the shots are not read and keep their default value.
    if (!mold.isEmpty()) {
        const auto shots = total(QStringLiteral("\nSELECT '' as k, Sum(IsNull(B_MC.Qty, 0)) as shots"
                                                "\nFROM B_METALLIC_COUNT B_MC")
                                 + holdHint(hold) + QStringLiteral("\nWHERE B_MC.mold_no = ") + q(mold)
                                 + QStringLiteral("\nAND B_MC.Product_Code = ") + q(product)
                                 + QStringLiteral("\nAND B_MC.Op_Seq_sub = ") + q(opSeqSub));
        if (!shots)
            return std::nullopt;
        p.shots = *shots;
    }
    return p;
}

bool runSave(const StatementList &list, const QString &location)
{
    // the shared list: one empty slot, each statement written into the last slot, which then grows
    gGlbl_SqlBatch = QStringList{QString()};
    for (const QString &s : list.sql) {
        gGlbl_SqlBatch.last() = s;
        gGlbl_SqlBatch.append(QString());
    }
    // Drops the trailing empty slot. An empty statement list leaves the batch empty.
    gGlbl_SqlBatch.removeLast();
    return ModDB::gfExecBatchRows(gGlbl_SqlBatch, list.rows, gGlbl_Conn, location);
}

} // namespace production
