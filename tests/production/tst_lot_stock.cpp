// The lot-stock look-up through the database's per-lot totals: the same rows, in the same order,
// as the lots summed over the ledger rows up to the day, on rows dated before, on and after the
// day, through inserts, updates and deletes by any writer, and without the totals.

#include "posting_fixture.h"

#include "production/lot_queries.h"

using namespace production;
using namespace posting_test;

namespace {

// The look-up as the lot list of the assignment phrases it, on the ledger rows themselves.
QString reference(const QString &component, const QString &day)
{
    return QStringLiteral("SELECT S_PS.lot_no, IsNull(Sum(S_PS.ipgo_su), 0) - IsNull(Sum(S_PS.culgo_su), 0) as [재고],"
                          " Min(S_PS.reg_date), Min(S_PS.idx),"
                          " CASE WHEN S_PS.lot_no LIKE '%선진행재고%' THEN '1' ELSE '2' END as gubun"
                          " FROM S_PRODUCT_STORE S_PS"
                          " WHERE S_PS.product_code = '")
           + ModFN::gfSqlQuote(component) + QStringLiteral("' AND S_PS.reg_date <= '") + day
           + QStringLiteral("' GROUP BY S_PS.lot_no"
                            " Having IsNull(Sum(S_PS.ipgo_su), 0) - IsNull(Sum(S_PS.culgo_su), 0) > 0"
                            " ORDER BY gubun, S_PS.lot_no");
}

// (lot, stock) of every row, Null as "~".
QStringList lotsOf(db::Connection &c, const QString &sql)
{
    QStringList out;
    for (const QString &row : rows(c, sql))
        out << row.section(QLatin1Char('|'), 0, 1);
    return out;
}

class LotLookUp : public PostingTest
{
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        // Around the day D = 2024-03-15 of the fixture: advance stock, a lot without number and
        // one with an empty number, a lot whose totals are 0 while it holds stock on D (drawn on
        // D+1), a lot received only after D, halves, an apostrophe.
        plant.exec(QStringLiteral("MES_NORVA"), QStringLiteral(
            "INSERT INTO S_PRODUCT_STORE (PRODUCT_CODE, IPGO_SU, CULGO_SU, lot_no, REG_DATE) VALUES"
            " ('C1', 8, NULL, '선진행재고-9', '2024-03-13'),"
            " ('C1', 4, NULL, NULL, '2024-03-12'), ('C1', NULL, 1, NULL, '2024-03-15'),"
            " ('C1', 3, NULL, '', '2024-03-15'),"
            " ('C1', 10, NULL, 'Z''9', '2024-03-15'), ('C1', NULL, 10, 'Z''9', '2024-03-16'),"
            " ('C1', 6, NULL, 'LATE', '2024-03-16'),"
            " ('C1', 2.5, NULL, 'H1', '2024-03-14'), ('C1', NULL, 0.5, 'H1', '2024-03-15'),"
            " ('C1', 5, NULL, 'GONE', '2024-03-10'), ('C1', NULL, 5, 'GONE', '2024-03-11'),"
            " ('C1', NULL, NULL, 'NOQTY', '2024-03-11');"));
    }

    // The look-up equals the reference for every component and day around D.
    void expectSameAsReference(const char *when)
    {
        db::Connection c = open();
        for (const char *component : {"C1", "C2", "NEW", "NOWHERE"})
            for (const char *day : {"2024-03-09", "2024-03-14", "2024-03-15", "2024-03-16", "2024-03-31"}) {
                const QString p = QString::fromLatin1(component);
                const QString d = QString::fromLatin1(day);
                EXPECT_EQ(lotsOf(c, lotStockSql(p, d)), lotsOf(c, reference(p, d))) << when << " " << component << " " << day;
                EXPECT_EQ(lotsOf(c, lotStockPlainSql(p, d)), lotsOf(c, reference(p, d))) << when << " " << component << " " << day;
            }
    }
};

} // namespace

TEST_F(LotLookUp, TheTotalsGiveTheLotsOfTheLedgerRowForRow)
{
    db::Connection c = open();
    EXPECT_EQ(lotsOf(c, lotStockSql(QStringLiteral("C1"), kD)),
              (QStringList{QStringLiteral("선진행재고-9|8"), QStringLiteral("~|3"), QStringLiteral("|3"),
                           QStringLiteral("20240301/A|70"), QStringLiteral("20240310/B|50"), QStringLiteral("H1|2"),
                           QStringLiteral("Z'9|10")}));
    expectSameAsReference("as filled");
}

TEST_F(LotLookUp, EveryWriterKeepsTheTotals)
{
    // Other programs' writes: a quantity changed, a row moved to another lot, to another
    // product and to another day, rows deleted down to a lot's last, a lot's number cleared.
    plant.exec(QStringLiteral("MES_NORVA"), QStringLiteral(
        "UPDATE S_PRODUCT_STORE SET IPGO_SU = 90 WHERE PRODUCT_CODE = 'C1' AND lot_no = '20240301/A' AND IPGO_SU = 100;"
        "UPDATE S_PRODUCT_STORE SET lot_no = 'H1' WHERE lot_no = 'LATE';"
        "UPDATE S_PRODUCT_STORE SET PRODUCT_CODE = 'C2' WHERE lot_no = '20240310/B';"
        "UPDATE S_PRODUCT_STORE SET REG_DATE = '2024-03-14' WHERE lot_no = 'Z''9' AND CULGO_SU = 10;"
        "DELETE FROM S_PRODUCT_STORE WHERE lot_no = 'GONE';"
        "DELETE FROM S_PRODUCT_STORE WHERE lot_no IS NULL AND CULGO_SU = 1;"
        "UPDATE S_PRODUCT_STORE SET lot_no = NULL WHERE lot_no = '';"
        "UPDATE S_PRODUCT_STORE SET CULGO_SU = 0.25 WHERE lot_no = 'H1' AND CULGO_SU = 0.5;"));
    expectSameAsReference("after other writers");

    // The totals hold exactly the groups of the ledger; a lot whose rows are gone is dropped.
    db::Connection c = open();
    const QString groups = QStringLiteral(
        "SELECT PRODUCT_CODE, lot_no, Sum(IsNull(IPGO_SU, 0)), Sum(IsNull(CULGO_SU, 0)),"
        " Sum(IsNull(IPGO_SU, 0)) - Sum(IsNull(CULGO_SU, 0)), Count(*) FROM S_PRODUCT_STORE"
        " GROUP BY PRODUCT_CODE, lot_no ORDER BY PRODUCT_CODE, lot_no");
    const QString totals = QStringLiteral(
        "SELECT PRODUCT_CODE, lot_no, IPGO_SU, CULGO_SU, STOCK, ROW_COUNT FROM S_PRODUCT_STORE_LOT ORDER BY PRODUCT_CODE, lot_no");
    EXPECT_EQ(rows(c, totals), rows(c, groups));
    EXPECT_EQ(rows(c, QStringLiteral("SELECT COUNT(*) FROM S_PRODUCT_STORE_LOT WHERE lot_no = 'GONE'")), QStringList{QStringLiteral("0")});
}

TEST_F(LotLookUp, ALotUsedUpByFractionsHoldsNothing)
{
    // 25 - 17.4 - 7.6 and 0.1 + 0.2 - 0.3 in binary fractions leave 3.6e-15 and 5.6e-17: neither
    // lot may come back as a first-in lot with a speck of stock, nor may a lot holding 0.3 show more.
    plant.exec(QStringLiteral("MES_NORVA"), QStringLiteral(
        "INSERT INTO S_PRODUCT_STORE (PRODUCT_CODE, IPGO_SU, CULGO_SU, lot_no, REG_DATE) VALUES"
        " ('F1', 25, NULL, 'R1', '2024-03-10'), ('F1', NULL, 17.4, 'R1', '2024-03-11'), ('F1', NULL, 7.6, 'R1', '2024-03-12'),"
        " ('F1', 0.1, NULL, 'R2', '2024-03-10'), ('F1', 0.2, NULL, 'R2', '2024-03-11'), ('F1', NULL, 0.3, 'R2', '2024-03-12'),"
        " ('F1', 0.1, NULL, 'R3', '2024-03-10'), ('F1', 0.2, NULL, 'R3', '2024-03-11');"));
    db::Connection c = open();
    const QStringList expected{QStringLiteral("R3|0.3")};
    EXPECT_EQ(lotsOf(c, lotStockSql(QStringLiteral("F1"), kD)), expected);
    EXPECT_EQ(lotsOf(c, lotStockPlainSql(QStringLiteral("F1"), kD)), expected);
    EXPECT_EQ(lotsOf(c, reference(QStringLiteral("F1"), kD)), expected);
}

TEST_F(LotLookUp, ASaveKeepsTheTotalsInItsTransaction)
{
    // The postings of a save (inserts and balance shifts) and a rolled-back one.
    db::Connection c = open();
    const Movement issue{Ledger::WorkInProcess, false, QStringLiteral("C1"), Decimal(30), QStringLiteral("재공품소모"),
                         QStringLiteral("20240310/B"), QStringLiteral("20240315001"), QStringLiteral("20240315001001"), kD};
    const StatementList list = movementStatements(issue, QStringLiteral("U01"), BalanceLock::ReadRows);
    c.BeginTrans();
    for (const QString &s : list.sql)
        c.Execute(s);
    c.RollbackTrans();
    expectSameAsReference("after a rolled-back save");
    ASSERT_TRUE(runSave(list, QString())) << boxes.texts().join(QLatin1Char('|')).toStdString();
    expectSameAsReference("after a save");
    EXPECT_EQ(lotsOf(c, lotStockSql(QStringLiteral("C1"), kD)).value(4), QStringLiteral("20240310/B|20"));
}

TEST_F(LotLookUp, WithoutTheTotalsTheLedgerRowsAreSummed)
{
    // a plant database made before the totals
    plant.exec(QStringLiteral("MES_NORVA"), QStringLiteral("DROP TRIGGER TR_S_PRODUCT_STORE_LOT_insert; DROP TRIGGER TR_S_PRODUCT_STORE_LOT_delete;"
                                                          " DROP TRIGGER TR_S_PRODUCT_STORE_LOT_update; DROP TABLE S_PRODUCT_STORE_LOT;"));
    db::Connection c = open();
    EXPECT_EQ(lotsOf(c, lotStockSql(QStringLiteral("C1"), kD)).size(), 7);
    expectSameAsReference("without totals");
    // and the ledger can still be written
    ASSERT_TRUE(runSave(movementStatements(Movement{Ledger::WorkInProcess, true, QStringLiteral("C1"), Decimal(1),
                                                    QStringLiteral("재공품추가"), QStringLiteral("N1"), QStringLiteral("a"),
                                                    QStringLiteral("b"), kD},
                                           QStringLiteral("U01"), BalanceLock::ReadRows),
                        QString()));
}
