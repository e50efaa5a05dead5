/*
 * Builds a fresh plant database with a small stock ledger for the posting tests and gives them
 * ways to read it back. PostingTest creates MES_NORVA, loads fixtureSql, opens the shared
 * connection and sets the member code before each test, then closes the shared connection and
 * clears the program folder afterwards. rows flattens any query into strings, everything gathers
 * each table a save writes for whole-state comparisons, and balanceBreak checks the running
 * balances of both ledgers. Message boxes raised during a test go to the fixture's recorder.
 */
#pragma once

// A plant with a small stock ledger for the posting tests: a finished product FG1, a part SF1 and
// components C1, C2 (C1 with rows dated D-1, D and D+1), read back through the dialect.

#include "../support/shared_db.h"
#include "../support/temp_plant.h"

#include "core/ModFN.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/forms/msgbox.h"
#include "platform/system/process.h"
#include "production/posting.h"

#include <gtest/gtest.h>

namespace posting_test {

// The posting day. The fixture's ledger rows fall on 03-14, 03-15 and 03-16, which are the day
// before, the day itself and the day after.
inline const QString kD = QStringLiteral("2024-03-15");

inline QString fixtureSql()
{
    // The C1 ledger is consistent as loaded. 100 comes in on 03-14, giving 100. On 03-15, 30 goes
    // out, giving 70, then 50 comes in, giving 120. On 03-16, 20 goes out, giving 100. Because the
    // 03-15 issue is inserted before the receipt, idx order yields 70 before 120. Both work orders
    // have end_yn '2', and both production rows start at zero quantity.
    return QStringLiteral(
        "INSERT INTO B_PRODUCT_MASTER (product_code, type) VALUES ('FG1','완제품'),('SF1','반제품'),('C1','원자재'),"
        " ('C2','원자재'),('NEW','원자재');"
        "INSERT INTO S_PRODUCT_STORE (PRODUCT_CODE, IPGO_SU, CULGO_SU, CULGO_TYPE, lot_no, JEGO_SU, REG_DATE) VALUES"
        " ('C1', 100, NULL, '자재입고', '20240301/A', 100, '2024-03-14'),"
        " ('C2', 40, NULL, '자재입고', 'K1', 40, '2024-03-14'),"
        " ('C1', NULL, 30, '재공품소모', '20240301/A', 70, '2024-03-15'),"
        " ('C1', 50, NULL, '자재입고', '20240310/B', 120, '2024-03-15'),"
        " ('C1', NULL, 20, '재공품소모', '20240301/A', 100, '2024-03-16'),"
        " ('FG1', 10, NULL, '재공품추가', '20240301/A', 10, '2024-03-16');"
        "INSERT INTO P_PRODUCT_STORE (PRODUCT_CODE, IPGO_SU, CULGO_TYPE, lot_no, JEGO_SU, REG_DATE) VALUES"
        " ('FG1', 7, '제품입고', '20240301/A', 7, '2024-03-14');"
        "INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq, product_code, jisi_date, end_yn) VALUES"
        " ('20240315001','20240315001001','FG1','2024-03-15','2'),"
        " ('20240315002','20240315002001','SF1','2024-03-15','2');"
        "INSERT INTO P_SANGSAN_MASTER (Prod_no, Seq, Op_Seq, Op_Seq_sub, Product_Code, Qty, Bad_Qty) VALUES"
        " ('20240315001','20240315001001','20240315001','20240315001001','FG1',0,0),"
        " ('20240315002','20240315002001','20240315002','20240315002001','SF1',0,0);");
}

// Rows of a query as "a|b|c", Null as "~".
inline QStringList rows(db::Connection &conn, const QString &sql)
{
    QStringList out;
    const db::Result r = conn.Execute(sql);
    // rowCount is a size_t and columnCount an int, hence the two index types.
    for (size_t i = 0; i < r.rowCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < r.columnCount(); ++c)
            cells.append(r.isNull(i, c) ? QStringLiteral("~") : r.value(i, c).toString());
        out.append(cells.join(QLatin1Char('|')));
    }
    return out;
}

// Every table a save writes, without the server clock columns.
inline QStringList everything(db::Connection &conn)
{
    QStringList out;
    // The two store ledgers list their columns to leave out the clock columns. Every query is
    // ordered so that two snapshots can be compared line by line.
    for (const char *sql :
         {"SELECT idx, IPGO_NO, IPGO_NO_SUB, CULGO_NO, CULGO_NO_SUB, PRODUCT_CODE, IPGO_SU, CULGO_SU, CULGO_TYPE, lot_no,"
          " JEGO_SU, REG_DATE, user_id FROM S_PRODUCT_STORE ORDER BY idx",
          "SELECT idx, IPGO_NO, IPGO_NO_SUB, PRODUCT_CODE, IPGO_SU, CULGO_TYPE, lot_no, JEGO_SU, REG_DATE, user_id"
          " FROM P_PRODUCT_STORE ORDER BY idx",
          "SELECT * FROM P_PRODUCT_IPGO ORDER BY ipgo_no_sub", "SELECT * FROM S_LOT_HISTORY ORDER BY ipgo_no_sub, culgo_lot_no",
          "SELECT * FROM B_METALLIC_COUNT ORDER BY Op_Seq_sub", "SELECT * FROM P_SANGSAN_MASTER ORDER BY idx",
          "SELECT seq, Qty, Bad_Qty, end_yn FROM B_JAKUPJISI_MASTER ORDER BY seq"})
        out += rows(conn, QString::fromLatin1(sql));
    return out;
}

// Whether every balance of both ledgers is the running sum of receipts less issues of its
// product, rows in date then insert order. Returns the first row that is not, or "".
inline QString balanceBreak(db::Connection &conn)
{
    for (const char *ledger : {"S_PRODUCT_STORE", "P_PRODUCT_STORE"}) {
        // ISNULL turns a missing receipt or issue into zero, so a receipt row and an issue row
        // both fit the same sum.
        const QStringList all = rows(conn, QStringLiteral("SELECT PRODUCT_CODE, ISNULL(IPGO_SU,0), ISNULL(CULGO_SU,0), JEGO_SU, idx"
                                                          " FROM %1 ORDER BY PRODUCT_CODE, REG_DATE, idx")
                                                 .arg(QString::fromLatin1(ledger)));
        QString product;
        Decimal balance;
        for (const QString &row : all) {
            const QStringList c = row.split(QLatin1Char('|'));
            // Rows come sorted by product first, so a change of code starts a new running balance
            // at zero.
            if (c[0] != product) {
                product = c[0];
                balance = Decimal();
            }
            // Each cell is dereferenced straight from parse, so every amount and balance cell is
            // expected to hold a number.
            balance += *Decimal::parse(c[1]) - *Decimal::parse(c[2]);
            // The first mismatch ends the check, reported as the ledger name, the raw row and the
            // balance the sum expected.
            if (balance != *Decimal::parse(c[3]))
                return QString::fromLatin1(ledger) + QLatin1Char(':') + row + QStringLiteral(" expected ") + balance.toString();
        }
    }
    // An empty result means every row of both ledgers matched its running sum.
    return {};
}

class PostingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plant.create(QStringLiteral("MES_NORVA"), true);
        plant.exec(QStringLiteral("MES_NORVA"), fixtureSql());
        // An ASSERT inside SetUp stops the test if the shared connection cannot be opened against
        // the new plant.
        ASSERT_TRUE(testing_support::openShared(plant));
        gGlbl_MemberCode = QStringLiteral("U01");
    }
    void TearDown() override
    {
        testing_support::closeShared();
        // Tests may point the program folder elsewhere, so it is reset to the executable's folder
        // for the next test.
        platform::setProgramFolder(QString());
    }

    // Opens a separate connection to the named database, for reading results back independently of
    // the shared one.
    db::Connection open(const QString &name = QStringLiteral("MES_NORVA"))
    {
        db::Connection c;
        c.Open(plant.connectionText(name));
        return c;
    }

    testing_support::TempPlant plant;
    // The recorder lives as long as the fixture, so any box a save raises is captured for
    // checking.
    forms::MsgBoxRecorder boxes;
};

} // namespace posting_test
