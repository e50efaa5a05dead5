// The statements of a save against the embedded plant: balances equal to the balance through the
// ledger's grouped derived tables, row for row; lot numbers; rows that must be written.

#include "posting_fixture.h"

#include "core/ModDB.h"

using namespace production;
using namespace posting_test;

namespace {

// Runs the text through gfSqlQuote and wraps the result in apostrophes, giving the quoted literal
// that is spliced into the statements below.
QString q(const QString &t)
{
    return QLatin1Char('\'') + ModFN::gfSqlQuote(t) + QLatin1Char('\'');
}

// The movement as the balance through the grouped derived tables A and B phrases it: the
// reference for the index read.
QStringList groupedMovement(const Movement &m, const QString &member)
{
    // Finished goods post to P_PRODUCT_STORE; every other ledger posts to S_PRODUCT_STORE.
    const QString l = m.ledger == Ledger::FinishedGoods ? QStringLiteral("P_PRODUCT_STORE") : QStringLiteral("S_PRODUCT_STORE");
    const QString qty = m.quantity.toString();
    const QString nl = QStringLiteral("\n");
    // The shift adds a receipt to, or takes an issue off, Jego_Su of every row of the product
    // dated strictly after the movement's date, so later balances follow; rows on that same date
    // are left alone.
    QString shift = nl + QStringLiteral("Update ") + l + nl
                    + (m.receipt ? QStringLiteral("Set Jego_Su = Jego_Su + ") : QStringLiteral(" Set Jego_Su = Jego_Su - "))
                    + qty + nl + QStringLiteral(" WHERE product_code = ") + q(m.product) + QStringLiteral(" And reg_date > ")
                    + q(m.date);
    // C is the product's last row on or before the date. The new balance is its jego_su plus or
    // minus the quantity, or just plus or minus the quantity when there is no such row: a receipt
    // of 5 on a balance of 100 gives 105, and on a product never seen it gives 5.
    const QString balance = m.receipt ? QStringLiteral("isnull(C.jego_su +") + qty + QStringLiteral(", ") + qty + QStringLiteral(")")
                                      : QStringLiteral("isnull(C.jego_su-") + qty + QStringLiteral(", - ") + qty + QStringLiteral(")");
    // A takes the latest reg_date on or before the date and B the highest idx on that date, so C
    // is the last row of that day. The right join and the WHERE on AA keep only a product found in
    // B_PRODUCT_MASTER, so for a product missing from it the insert writes nothing and only the
    // shift remains. last_date is the first 10 characters of style 121 (yyyy-mm-dd), and last_time
    // is style 108 with its colons removed (hhmmss).
    QString insert =
        nl + QStringLiteral("INSERT INTO ") + l
        + (m.receipt ? QStringLiteral(" (IPGO_NO, IPGO_NO_SUB, PRODUCT_CODE, IPGO_SU,") : QStringLiteral(" (CULGO_NO, CULGO_NO_SUB, PRODUCT_CODE, CULGO_SU,"))
        + QStringLiteral(" CULGO_TYPE, lot_no, JEGO_SU, REG_DATE, last_date, last_time, user_id)") + nl + QStringLiteral(" SELECT ")
        + q(m.number) + QStringLiteral(",") + q(m.numberSub) + QStringLiteral(",") + q(m.product) + QStringLiteral(",") + qty
        + QStringLiteral(",") + q(m.type) + QStringLiteral(",") + q(m.lot) + QStringLiteral(",") + balance + QStringLiteral(",")
        + q(m.date)
        + QStringLiteral(",substring(convert(varchar, getdate(), 121),1,10),replace(convert(varchar, getdate(), 108),':',''),'")
        + member + QStringLiteral("'") + nl + QStringLiteral("From (  Select PRODUCT_CODE,") + nl
        + QStringLiteral("Max(reg_date) As reg_date") + nl + QStringLiteral("From ") + l + nl + QStringLiteral("Where reg_date <=")
        + q(m.date) + nl + QStringLiteral("Group by PRODUCT_CODE) A") + nl + QStringLiteral("Join ( Select PRODUCT_CODE,reg_date,")
        + nl + QStringLiteral("Max(idx) As idx") + nl + QStringLiteral("From ") + l + nl + QStringLiteral("Where reg_date <= ")
        + q(m.date) + nl
        + QStringLiteral("Group by PRODUCT_CODE,reg_date) B On A.PRODUCT_CODE = B.PRODUCT_CODE And A.reg_date = B.reg_date")
        + nl + QStringLiteral("Join ") + l + QStringLiteral(" C On B.idx = C.idx") + nl
        + QStringLiteral("RIGHT JOIN B_PRODUCT_MASTER AA  ON A.PRODUCT_CODE = AA.PRODUCT_CODE") + nl
        + QStringLiteral(" WHERE AA.PRODUCT_CODE = ") + q(m.product);
    // The shift comes first and the insert second, and the test executes them in that order.
    return {shift, insert};
}

// Receipts get type 재공품추가 and issues 재공품소모. The default lot LOT'1 carries an apostrophe so that
// quoting is exercised. The parsed quantity is dereferenced, so every qty passed in must be a
// number.
Movement mv(const char *product, bool receipt, const char *qty, const char *date, Ledger l = Ledger::WorkInProcess,
            const char *lot = "LOT'1")
{
    return Movement{l,
                    receipt,
                    QString::fromUtf8(product),
                    *Decimal::parse(QString::fromLatin1(qty)),
                    receipt ? QStringLiteral("재공품추가") : QStringLiteral("재공품소모"),
                    QString::fromUtf8(lot),
                    QStringLiteral("20240315001"),
                    QStringLiteral("20240315001001"),
                    QString::fromLatin1(date)};
}

} // namespace

// Each case builds two fresh plants from the same fixture, posts its movements through
// movementStatements in one and through groupedMovement in the other, and compares the whole
// databases, so no case sees another's rows.
TEST_F(PostingTest, BalancesEqualTheGroupedReferenceRowForRow)
{
    struct Case
    {
        const char *name;
        std::vector<Movement> moves;
    };
    const std::vector<Case> cases = {
        {"receipt on D: new balance, later rows shifted, earlier not", {mv("C1", true, "5", "2024-03-15")}},
        {"issue on D", {mv("C1", false, "3", "2024-03-15")}},
        {"dated before every row", {mv("C1", false, "4", "2024-03-01")}},
        {"dated after every row", {mv("C1", true, "4", "2024-03-20")}},
        {"a product never seen: receipt", {mv("NEW", true, "5", "2024-03-15")}},
        {"a product never seen: issue", {mv("NEW", false, "5", "2024-03-15")}},
        {"a split component chains its balances",
         {mv("C1", false, "30", "2024-03-15", Ledger::WorkInProcess, "20240301/A"),
          mv("C1", false, "12", "2024-03-15", Ledger::WorkInProcess, "20240310/B")}},
        {"a negative receipt", {mv("FG1", true, "-3", "2024-03-15")}},
        {"finished goods", {mv("FG1", true, "6", "2024-03-15", Ledger::FinishedGoods)}},
        {"a product missing from the master: only the shift", {mv("NOPE", true, "5", "2024-03-15")}},
        {"fractions", {mv("C2", false, "2.75", "2024-03-15"), mv("C2", true, "0.25", "2024-03-14")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempPlant ref;
        ref.create(QStringLiteral("REF"), true);
        ref.exec(QStringLiteral("REF"), fixtureSql());
        testing_support::TempPlant own;
        own.create(QStringLiteral("OWN"), true);
        own.exec(QStringLiteral("OWN"), fixtureSql());
        db::Connection mine;
        mine.Open(own.connectionText(QStringLiteral("OWN")));
        db::Connection theirs;
        theirs.Open(ref.connectionText(QStringLiteral("REF")));
        for (const Movement &m : c.moves) {
            for (const QString &s : movementStatements(m, gGlbl_MemberCode, BalanceLock::ReadRows).sql)
                mine.Execute(s);
            for (const QString &s : groupedMovement(m, gGlbl_MemberCode))
                theirs.Execute(s);
        }
        // everything is compared for both databases, so a difference in any row or column fails
        // the case.
        EXPECT_EQ(everything(mine), everything(theirs));
        const QString inserted = QStringLiteral("SELECT COUNT(*) FROM S_PRODUCT_STORE WHERE IPGO_NO_SUB IS NOT NULL"
                                                " OR CULGO_NO_SUB IS NOT NULL");
        const QString finished = QStringLiteral("SELECT COUNT(*) FROM P_PRODUCT_STORE WHERE IPGO_NO_SUB IS NOT NULL");
        // Rows carrying a sub number are counted as the inserted ones: one per movement is
        // expected, or none for NOPE, which is missing from the master and only shifts.
        const bool known = c.moves.front().product != QStringLiteral("NOPE");
        EXPECT_EQ(rows(mine, inserted).front().toInt() + rows(mine, finished).front().toInt(), known ? int(c.moves.size()) : 0);
        EXPECT_EQ(balanceBreak(mine), QString());
    }
}

// Written as jego_su- followed by the quantity, an issue of -4 would read jego_su--4, and -- opens
// an SQL comment; the check requires that no statement contains --.
TEST_F(PostingTest, AnIssueOfANegativeQuantityGivesBackWithoutAComment)
{
    Movement back = mv("C1", false, "-4", "2024-03-15", Ledger::WorkInProcess, "20240301/A");
    const StatementList list = movementStatements(back, gGlbl_MemberCode, BalanceLock::None);
    for (const QString &s : list.sql)
        EXPECT_FALSE(s.contains(QStringLiteral("--"))) << s.toStdString();
    // The expected rows: D's own rows leave 120, the give-back of -4 raises it to 124, and the D+1
    // issue of 20 is shifted from 100 to 104.
    ASSERT_TRUE(ModDB::gfExecBatchRows(list.sql, list.rows, gGlbl_Conn, QString()));
    // after the two rows of D (balance 120) the give-back raises the balance; D+1 follows it
    EXPECT_EQ(rows(gGlbl_Conn, QStringLiteral("SELECT CULGO_SU, JEGO_SU, REG_DATE FROM S_PRODUCT_STORE"
                                              " WHERE PRODUCT_CODE = 'C1' ORDER BY REG_DATE, idx")),
              (QStringList{QStringLiteral("~|100|2024-03-14"), QStringLiteral("30|70|2024-03-15"),
                           QStringLiteral("~|120|2024-03-15"), QStringLiteral("-4|124|2024-03-15"),
                           QStringLiteral("20|104|2024-03-16")}));
    EXPECT_EQ(balanceBreak(gGlbl_Conn), QString());
}

// The day comes from the first 8 digits of the sequence. Only the exact text 주간 gives /A; 야간, an
// empty shift and 주간 with a trailing space all give /B.
TEST(ProducedLot, SuffixFromTheShift)
{
    const struct
    {
        const char *shift;
        const char *lot;
    } cases[] = {{"주간", "20240315/A"}, {"야간", "20240315/B"}, {"", "20240315/B"}, {"주간 ", "20240315/B"}};
    for (const auto &c : cases)
        EXPECT_EQ(producedLot(QStringLiteral("20240315001001"), QString::fromUtf8(c.shift)), QString::fromLatin1(c.lot)) << c.shift;
}

namespace {

// Builds a posting of FG1 for the order sequence 20240315001001 on day kD, with a good-quantity
// change of 12 unless another is given.
StockPosting posting(const char *kind, std::vector<ConsumedRow> rows, const char *good = "12")
{
    StockPosting p;
    p.product = QStringLiteral("FG1");
    p.seq = QStringLiteral("20240315001001");
    p.opSeqSub = QStringLiteral("20240315001001");
    p.goodChange = *Decimal::parse(QString::fromLatin1(good));
    p.processCode = QString();
    p.equipmentCode = QStringLiteral("M01");
    p.date = kD;
    p.productKind = QString::fromUtf8(kind);
    p.shift = QStringLiteral("주간");
    p.rows = std::move(rows);
    p.receiptEmployeeNo = QStringLiteral("E01");
    p.lastDate = kD;
    p.lastTime = QStringLiteral("103000");
    p.memberCode = gGlbl_MemberCode;
    return p;
}

} // namespace

// FG1 first gets 12 into work in process under its produced lot 20240315/A, and the 제품투입 row of
// -12 brings that balance back to 0. The finished ledger then goes from 7 to 19.
TEST_F(PostingTest, AFinishedProductComesBackToItsWorkInProcessBalance)
{
    const StatementList list =
        stockPostingStatements(posting("완제품", {{QStringLiteral("C1"), Decimal(8), QStringLiteral("LOT'A")},
                                                  {QStringLiteral("C2"), Decimal(0), QStringLiteral("K1")}}));
    // lot number; receipt (2); one consumption (2) and its link; transfer (2), receipt, finished ledger (2)
    EXPECT_EQ(list.sql.size(), 11);
    ASSERT_TRUE(ModDB::gfExecBatchRows(list.sql, list.rows, gGlbl_Conn, QString()));
    EXPECT_EQ(rows(gGlbl_Conn, QStringLiteral("SELECT CULGO_TYPE, ISNULL(IPGO_SU, -CULGO_SU), lot_no, JEGO_SU FROM S_PRODUCT_STORE"
                                              " WHERE PRODUCT_CODE = 'FG1' ORDER BY REG_DATE, idx")),
              (QStringList{QStringLiteral("재공품추가|12|20240315/A|12"), QStringLiteral("제품투입|-12|20240315/A|0"),
                           QStringLiteral("재공품추가|10|20240301/A|10")}));
    EXPECT_EQ(rows(gGlbl_Conn, QStringLiteral("SELECT PRODUCT_CODE, IPGO_SU, lot_no, JEGO_SU FROM P_PRODUCT_STORE ORDER BY idx")),
              (QStringList{QStringLiteral("FG1|7|20240301/A|7"), QStringLiteral("FG1|12|20240315/A|19")}));
    // a lot with an apostrophe arrives as it stands; the zero row made no link
    EXPECT_EQ(rows(gGlbl_Conn, QStringLiteral("SELECT * FROM S_LOT_HISTORY")),
              QStringList{QStringLiteral("20240315001001|FG1||C1|20240315/A|LOT'A|Empty|M01|2024-03-15")});
    // The receipt number is the order number, the first 11 characters of the sequence.
    EXPECT_EQ(rows(gGlbl_Conn, QStringLiteral("SELECT ipgo_no, ipgo_su, employee_no, user_id FROM P_PRODUCT_IPGO")),
              QStringList{QStringLiteral("20240315001|12|E01|U01")});
    EXPECT_EQ(rows(gGlbl_Conn, QStringLiteral("SELECT lot_no FROM P_SANGSAN_MASTER WHERE Op_Seq_sub = '20240315001001'")),
              QStringList{QStringLiteral("20240315/A")});
    EXPECT_EQ(balanceBreak(gGlbl_Conn), QString());
}

// GHOST is not in the master, so the batch fails. Comparing every table before and after shows
// that C1's rows, which come earlier in the batch, are rolled back too.
TEST_F(PostingTest, AComponentMissingFromTheMasterRollsTheWholePostingBack)
{
    const QStringList before = everything(gGlbl_Conn);
    const StatementList list = stockPostingStatements(
        posting("반제품", {{QStringLiteral("C1"), Decimal(5), QStringLiteral("20240301/A")},
                           {QStringLiteral("GHOST"), Decimal(5), QStringLiteral("X")}}));
    EXPECT_FALSE(ModDB::gfExecBatchRows(list.sql, list.rows, gGlbl_Conn, QStringLiteral("frm_S_dayReport")));
    EXPECT_EQ(everything(gGlbl_Conn), before);
}

// An end hour before the start hour on the same date is taken as the next day: 22:00 to 06:00
// gives 480, and 22:00 to 06:15 on the next date gives 495. An empty date or the hour 25:00 gives
// no result.
TEST(ElapsedMinutes, NightShiftEndsOnTheNextDay)
{
    EXPECT_EQ(minutesBetween(QStringLiteral("2024-03-15"), QStringLiteral("08:30"), QStringLiteral("2024-03-15"),
                             QStringLiteral("17:00")),
              510);
    EXPECT_EQ(minutesBetween(QStringLiteral("2024-03-15"), QStringLiteral("22:00"), QStringLiteral("2024-03-15"),
                             QStringLiteral("06:00")),
              480);
    EXPECT_EQ(minutesBetween(QStringLiteral("2024-03-15"), QStringLiteral("22:00"), QStringLiteral("2024-03-16"),
                             QStringLiteral("06:15")),
              495);
    EXPECT_FALSE(minutesBetween(QString(), QStringLiteral("22:00"), QStringLiteral("2024-03-16"), QStringLiteral("06:15")));
    EXPECT_FALSE(minutesBetween(QStringLiteral("2024-03-15"), QStringLiteral("25:00"), QStringLiteral("2024-03-16"),
                                QStringLiteral("06:15")));
}
