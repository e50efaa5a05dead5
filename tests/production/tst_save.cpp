// A whole save of a production record on the embedded plant: its guards, a failure at every
// statement, a replay, an interim save followed by the end, and two terminals ending at once.

#include "posting_fixture.h"

#include "core/ModDB.h"
#include "production/lot_queries.h"
#include "production/save_rules.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace production;
using namespace posting_test;

namespace {

// Baseline labels for a finished-product end that checkSave lets through with no mould warning: 12
// produced (10 good, 2 bad), nothing loaded yet, and mould shots equal to the check figure (1000).
// Each test or table case changes only the fields it is about. The same key is used for seq and
// opSeqSub, and "95분" is the shown minutes that savedMinutes falls back on.
SaveLabels labels()
{
    SaveLabels l;
    l.productName = QStringLiteral("도어트림");
    l.opSeqSub = QStringLiteral("20240315001001");
    l.shift = QStringLiteral("주간");
    l.orderDate = kD;
    l.produced = QStringLiteral("12");
    l.seq = QStringLiteral("20240315001001");
    l.processCode = QStringLiteral("P10");
    l.productCode = QStringLiteral("FG1");
    l.equipmentCode = QStringLiteral("M01");
    l.good = QStringLiteral("10");
    l.goodLoaded = QStringLiteral("0");
    l.bad = QStringLiteral("2");
    l.badLoaded = QStringLiteral("0");
    l.employeeNo = QStringLiteral("E01");
    l.crew = QStringLiteral("2");
    l.productKind = QStringLiteral("완제품");
    l.minutes = QStringLiteral("95분");
    l.startDate = kD;
    l.startTime = QStringLiteral("08:30");
    l.moldNo = QStringLiteral("MD1");
    l.moldCheck = QStringLiteral("1000");
    l.moldShots = QStringLiteral("1000");
    return l;
}

// Builds the statement list for one save from the labels. The clock is fixed at 10:30 on kD, so
// the baseline's 08:30 start gives 120 minutes. The EXPECT flags any caller whose labels checkSave
// would stop before statements are built. A non-empty refused string becomes the date and time of
// the last save the statements must refuse; the replay test passes an earlier interim's stamp
// through it.
StatementList endOf(const SaveLabels &l, std::vector<ConsumedRow> rows, bool interim = false,
                    const QString &stamp = QStringLiteral("103000"), const QString &refused = QString())
{
    SaveInput in;
    in.labels = l;
    // The check uses the same interim flag as the save, so the finished-product interim refusal is
    // applied here too.
    in.check = checkSave(l, interim);
    EXPECT_EQ(in.check.stop, SaveStop::Go);
    in.rows = std::move(rows);
    in.interim = interim;
    in.today = kD;
    in.nowTime = QStringLiteral("10:30");
    in.nowStamp = stamp;
    in.endTime = in.nowTime;
    // When neither the stored times nor lblMin can be read, savedMinutes gives no value and a
    // default Decimal is saved instead.
    in.minutes = savedMinutes(in.check, l, kD, in.endTime).value_or(Decimal());
    in.memberCode = gGlbl_MemberCode;
    if (!refused.isEmpty()) {
        in.refusedLastDate = kD;
        in.refusedLastTime = refused;
    }
    return saveStatements(in);
}

// C1 is drawn from two lots, 7 + 5 = 12, which equals the baseline's produced count. C2 has
// quantity 0, and the end test finds only the two C1 lots in S_LOT_HISTORY.
std::vector<ConsumedRow> twoLots()
{
    return {{QStringLiteral("C1"), Decimal(7), QStringLiteral("20240301/A")},
            {QStringLiteral("C1"), Decimal(5), QStringLiteral("20240310/B")},
            {QStringLiteral("C2"), Decimal(0), QStringLiteral("K1")}};
}

} // namespace

// Each case starts from the baseline, applies one change, and compares both the stop reason and
// the mould warning.
TEST(SaveGuards, Table)
{
    struct Case
    {
        const char *name;
        void (*change)(SaveLabels &);
        bool interim;
        SaveStop stop;
        bool warning;
    };
    // Some cases fix an order between the guards. At produced 0, a finished product on the interim
    // button gives FinishedInterim rather than ZeroCount. With the mould number cleared,
    // unreadable shots neither warn nor stop the save. With 0 good, the save still goes on because
    // 2 defective pieces remain.
    const Case cases[] = {
        {"all four keys empty: nothing", [](SaveLabels &l) { l.productName = l.opSeqSub = l.shift = l.orderDate = QString(); },
         false, SaveStop::Silent, false},
        {"produced 0", [](SaveLabels &l) { l.produced = QStringLiteral("0"); }, false, SaveStop::ZeroCount, false},
        {"only defective pieces", [](SaveLabels &l) { l.good = QStringLiteral("0"); }, false, SaveStop::Go, false},
        {"finished product on the interim button, even at 0",
         [](SaveLabels &l) { l.produced = QStringLiteral("0"); }, true, SaveStop::FinishedInterim, false},
        {"a part on the interim button", [](SaveLabels &l) { l.productKind = QStringLiteral("반제품"); }, true, SaveStop::Go,
         false},
        {"shots equal to the check: no warning", [](SaveLabels &) {}, false, SaveStop::Go, false},
        {"one shot more: warning, the end goes on", [](SaveLabels &l) { l.moldShots = QStringLiteral("1001"); }, false,
         SaveStop::Go, true},
        {"no mould: no warning", [](SaveLabels &l) { l.moldNo.clear(); l.moldShots = QStringLiteral("x"); }, false,
         SaveStop::Go, false},
        {"produced not a number", [](SaveLabels &l) { l.produced = QString(); }, false, SaveStop::Unreadable, false},
        {"mould figure not a number", [](SaveLabels &l) { l.moldCheck = QString(); }, false, SaveStop::Unreadable, false},
        {"crew not a number", [](SaveLabels &l) { l.crew = QStringLiteral("두명"); }, false, SaveStop::Unreadable, false},
        {"good count missing", [](SaveLabels &l) { l.good.clear(); }, false, SaveStop::Unreadable, false},
        {"no work-order key", [](SaveLabels &l) { l.seq.clear(); }, false, SaveStop::Unreadable, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SaveLabels l = labels();
        c.change(l);
        const SaveCheck check = checkSave(l, c.interim);
        // The stop reasons are compared as ints so that a failure prints plain numbers.
        EXPECT_EQ(int(check.stop), int(c.stop));
        EXPECT_EQ(check.moldWarning, c.warning);
    }
    // minutes: from the stored start to the stored end, whatever lblMin shows; lblMin's number only
    // when the times do not read
    SaveLabels night = labels();
    // The start is 22:00 and the end 06:00 on the same date, so the end is taken as the next
    // morning: 8 h = 480. Clearing lblMin shows that its text is not needed.
    night.minutes.clear();
    night.startTime = QStringLiteral("22:00");
    EXPECT_EQ(savedMinutes(checkSave(night, false), night, kD, QStringLiteral("06:00")), Decimal(480));
    // From 08:30 to 10:30 is 120 minutes, while lblMin shows "95분"; the stored times win.
    EXPECT_EQ(savedMinutes(checkSave(labels(), false), labels(), kD, QStringLiteral("10:30")), Decimal(120));   // shows 95분
    SaveLabels earlierDay = labels();
    // From 08:30 on the 14th to 21:30 on the 15th is 24 h + 13 h = 37 h = 2220 minutes.
    earlierDay.startDate = QStringLiteral("2024-03-14");   // started the day before, 08:30; the end typed 21:30
    EXPECT_EQ(savedMinutes(checkSave(earlierDay, false), earlierDay, kD, QStringLiteral("21:30")), Decimal(37 * 60));
    SaveLabels unreadable = labels();
    // With no readable start time, the number in lblMin's "95분" is used (95), without its unit.
    unreadable.startTime.clear();
    EXPECT_EQ(savedMinutes(checkSave(unreadable, false), unreadable, kD, QStringLiteral("10:30")), Decimal(95));
    // Here neither the times nor lblMin can be read, so no minutes value is given.
    night.startTime.clear();
    EXPECT_FALSE(savedMinutes(checkSave(night, false), night, kD, QStringLiteral("06:00")));
    // Unlike lblMin, a consumed quantity with a unit ("7개") makes consumedRows give nothing. An
    // empty quantity, by contrast, reads as 0.
    EXPECT_FALSE(consumedRows({{QStringLiteral("C1"), QStringLiteral("7개"), QStringLiteral("L")}}));
    EXPECT_EQ(consumedRows({{QStringLiteral("C1"), QString(), QStringLiteral("L")}})->front().quantity, Decimal(0));
}

// runSave applies the whole list for the day-report screen. The checks cover every table it
// touches: the order's end_yn becomes 3; the record gets counts, times, the 120 minutes, crew and
// lot; the mould count gets the produced 12, not the 10 good; each C1 lot gets a store row; and
// balanceBreak reports nothing.
TEST_F(PostingTest, AnEndPostsEverythingInOneTransaction)
{
    const StatementList list = endOf(labels(), twoLots());
    ASSERT_TRUE(runSave(list, QStringLiteral("frm_S_dayReport")));
    EXPECT_EQ(rows(gGlbl_Conn, QStringLiteral("SELECT seq, Qty, Bad_Qty, end_yn FROM B_JAKUPJISI_MASTER WHERE seq = '20240315001001'")),
              QStringList{QStringLiteral("20240315001001|10|2|3")});
    EXPECT_EQ(rows(gGlbl_Conn, QStringLiteral("SELECT Qty, Bad_Qty, Edate, Etime, Sdate, Stime, Min, employee_Su, employee_No,"
                                              " User_id, lot_no FROM P_SANGSAN_MASTER WHERE Op_Seq_sub = '20240315001001'")),
              QStringList{QStringLiteral("10|2|2024-03-15|10:30|2024-03-15|08:30|120|2|E01|U01|20240315/A")});
    EXPECT_EQ(rows(gGlbl_Conn, QStringLiteral("SELECT mold_no, Qty FROM B_METALLIC_COUNT")), QStringList{QStringLiteral("MD1|12")});
    EXPECT_EQ(rows(gGlbl_Conn, QStringLiteral("SELECT culgo_lot_no FROM S_LOT_HISTORY ORDER BY culgo_lot_no")),
              (QStringList{QStringLiteral("20240301/A"), QStringLiteral("20240310/B")}));
    EXPECT_EQ(rows(gGlbl_Conn, QStringLiteral("SELECT lot_no, CULGO_SU, JEGO_SU FROM S_PRODUCT_STORE WHERE PRODUCT_CODE = 'C1'"
                                              " AND CULGO_NO_SUB IS NOT NULL ORDER BY idx")),
              (QStringList{QStringLiteral("20240301/A|7|113"), QStringLiteral("20240310/B|5|108")}));
    EXPECT_EQ(balanceBreak(gGlbl_Conn), QString());
}

// A fault is injected at each statement in turn, and every run must fail and leave the full
// snapshot from `everything` unchanged. Then a dropped link halfway through is tried.
TEST_F(PostingTest, AFailureAtAnyStatementLeavesTheDatabaseAsItWas)
{
    const StatementList list = endOf(labels(), twoLots());
    const QStringList before = everything(gGlbl_Conn);
    // The loop covers each index from 1 up to the statement count, so the first and last
    // statements are both hit.
    for (int at = 1; at <= list.sql.size(); ++at) {
        SCOPED_TRACE(at);
        db::FaultInjection::failCommand(at);
        EXPECT_FALSE(runSave(list, QStringLiteral("frm_S_dayReport")));
        // The fault is cleared before the snapshot is read, so the comparison itself runs without
        // injection.
        db::FaultInjection::clear();
        EXPECT_EQ(everything(gGlbl_Conn), before);
    }
    // and a link lost halfway
    db::FaultInjection::dropLinkAt(list.sql.size() / 2);
    EXPECT_FALSE(runSave(list, QStringLiteral("frm_S_dayReport")));
    db::FaultInjection::clear();
    // The link was dropped, so the state is read through a newly opened connection.
    db::Connection fresh = open();
    EXPECT_EQ(everything(fresh), before);
}

// Sending the same list again must fail and change nothing. The second half covers an interim
// retry whose first answer was lost.
TEST_F(PostingTest, AReplayedEndIsRefused)
{
    const StatementList list = endOf(labels(), twoLots());
    ASSERT_TRUE(runSave(list, QStringLiteral("frm_S_dayReport")));
    const QStringList after = everything(gGlbl_Conn);
    EXPECT_FALSE(runSave(list, QStringLiteral("frm_S_dayReport")));
    EXPECT_EQ(everything(gGlbl_Conn), after);

    // an interim save whose answer was lost, retried with no new good pieces: its own stamp refuses it
    SaveLabels part = labels();
    // This uses a separate key so the first end does not affect it, and a part kind because
    // checkSave stops a finished product on the interim button. With good set to 0, no new good
    // pieces come in.
    part.seq = part.opSeqSub = QStringLiteral("20240315002001");
    part.productCode = QStringLiteral("SF1");
    part.productKind = QStringLiteral("반제품");
    part.good = QStringLiteral("0");
    ASSERT_TRUE(runSave(endOf(part, twoLots(), true, QStringLiteral("111111")), QString()));
    const QStringList once = everything(gGlbl_Conn);
    // The retry has a new stamp (111112) but carries the first interim's stamp (111111) as the
    // refused one, so its statements fail and nothing changes.
    const StatementList again = endOf(part, twoLots(), true, QStringLiteral("111112"), QStringLiteral("111111"));
    EXPECT_FALSE(runSave(again, QString()));
    EXPECT_EQ(everything(gGlbl_Conn), once);
}

// The interim posts C1 12 from lot A and leaves end_yn at 2. The end then posts only the
// differences from the loaded figures.
TEST_F(PostingTest, AnInterimSaveThenTheEndPostOnlyWhatCameSince)
{
    SaveLabels l = labels();
    l.productKind = QStringLiteral("반제품");
    l.productCode = QStringLiteral("SF1");
    l.seq = l.opSeqSub = QStringLiteral("20240315002001");
    ASSERT_TRUE(runSave(endOf(l, {{QStringLiteral("C1"), Decimal(12), QStringLiteral("20240301/A")}}, true), QString()));
    EXPECT_EQ(rows(gGlbl_Conn, QStringLiteral("SELECT end_yn FROM B_JAKUPJISI_MASTER WHERE seq = '20240315002001'")),
              QStringList{QStringLiteral("2")});

    // loaded again: 10 good and 2 defective stand; 5 more good, 1 more defective, 3 fewer of C1 than
    // the lot assignment would draw from the record's own lot
    l.goodLoaded = l.good;
    // These values act as if the screen had reloaded the record: 10 good and 2 bad count as
    // already loaded, and the new totals are 15 good, 3 bad and 18 produced.
    l.badLoaded = l.bad;
    l.good = QStringLiteral("15");
    l.bad = QStringLiteral("3");
    l.produced = QStringLiteral("18");
    std::vector<ComponentRow> comps = {{QStringLiteral("C1"), Decimal(1)}};
    const auto lots = readComponentLots(comps, kD, l.opSeqSub, true, QString());
    ASSERT_EQ(lots.at(QStringLiteral("C1")).drawn.size(), 1u);
    EXPECT_EQ(lots.at(QStringLiteral("C1")).drawn.front().stock, Decimal(12));
    // 6 is the produced 18 less the 12 the interim already posted. The record's own lot (stock 12)
    // is what the look-up offers.
    const auto assigned = assignLots(comps, Decimal(6), lots);
    ASSERT_EQ(assigned.size(), 1u);
    ASSERT_TRUE(runSave(endOf(l, {{QStringLiteral("C1"), assigned[0].quantity, assigned[0].lotNo}}), QString()));

    // Incoming good pieces are 10 at the interim, then 15 − 10 = 5 at the end. Outgoing C1 is 12,
    // then 6. The mould count follows the same pattern, 12 then 6, while the record holds the
    // totals 15|3.
    EXPECT_EQ(rows(gGlbl_Conn, QStringLiteral("SELECT IPGO_SU FROM S_PRODUCT_STORE WHERE IPGO_NO_SUB = '20240315002001' ORDER BY idx")),
              (QStringList{QStringLiteral("10"), QStringLiteral("5")}));
    EXPECT_EQ(rows(gGlbl_Conn, QStringLiteral("SELECT CULGO_SU FROM S_PRODUCT_STORE WHERE CULGO_NO_SUB = '20240315002001' ORDER BY idx")),
              (QStringList{QStringLiteral("12"), QStringLiteral("6")}));
    EXPECT_EQ(rows(gGlbl_Conn, QStringLiteral("SELECT Qty FROM B_METALLIC_COUNT WHERE Op_Seq_sub = '20240315002001' ORDER BY Qty")),
              (QStringList{QStringLiteral("6"), QStringLiteral("12")}));
    EXPECT_EQ(rows(gGlbl_Conn, QStringLiteral("SELECT Qty, Bad_Qty FROM P_SANGSAN_MASTER WHERE Op_Seq_sub = '20240315002001'")),
              QStringList{QStringLiteral("15|3")});
    EXPECT_EQ(balanceBreak(gGlbl_Conn), QString());

    // counts lowered after the end's reload: the component goes back to the lot it came from
    const auto lowered = assignLots(comps, Decimal(-4), readComponentLots(comps, kD, l.opSeqSub, true, QString()));
    ASSERT_EQ(lowered.size(), 1u);
    EXPECT_EQ(lowered[0].lotNo, QStringLiteral("20240301/A"));
    EXPECT_EQ(lowered[0].quantity, Decimal(-4));
}

// The test seeds 30 running orders with zero-count records. Their keys are "20240315900", then the
// terminal digit, then a two-digit index: terminal 1, index 7 gives 20240315900107. All of them
// share the 11-character prod_no.
TEST_F(PostingTest, TwoTerminalsEndingAtOnceKeepTheBalancesTrue)
{
    // Each terminal is its own process with its own connection, as on the shop floor; both end
    // records that draw the same component, many times over, released together.
    const int ends = 15;
    plant.exec(QStringLiteral("MES_NORVA"), [&] {
        QString sql;
        for (int t = 0; t < 2; ++t)
            for (int i = 0; i < ends; ++i) {
                const QString key = QStringLiteral("20240315900%1%2").arg(t).arg(i, 2, 10, QLatin1Char('0'));
                sql += QStringLiteral("INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq, end_yn) VALUES ('%1','%2','2');"
                                      "INSERT INTO P_SANGSAN_MASTER (Op_Seq, Op_Seq_sub, Qty, Bad_Qty) VALUES ('%1','%2',0,0);")
                           .arg(key.left(11), key);
            }
        return sql;
    }());
    // The pipe works as a start gate. Each child blocks on read until the parent writes one byte
    // per child, so both start together, and a child whose read fails exits with 3.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (int t = 0; t < 2; ++t) {
        children[t] = fork();
        if (children[t] == 0) {
            char c;
            ::close(go[1]);
            if (read(go[0], &c, 1) != 1)
                _exit(3);
            // Each child opens its own connection after fork rather than using the parent's.
            db::Connection conn;
            conn.Open(plant.connectionText(QStringLiteral("MES_NORVA")));
            int failed = 0;
            for (int i = 0; i < ends; ++i) {
                SaveLabels l = labels();
                l.seq = l.opSeqSub = QStringLiteral("20240315900%1%2").arg(t).arg(i, 2, 10, QLatin1Char('0'));
                l.productKind = QStringLiteral("반제품");
                // Terminal 0 ends FG1 and terminal 1 ends SF1. Both are marked as parts, and both
                // draw C1 from the same twoLots.
                l.productCode = t ? QStringLiteral("SF1") : QStringLiteral("FG1");
                const StatementList list = endOf(l, twoLots());
                try {
                    conn.BeginTrans();
                    for (qsizetype k = 0; k < list.sql.size(); ++k) {
                        qint64 n = 0;
                        conn.Execute(list.sql[k], &n);
                        // A negative expected count means the statement's row count is not
                        // checked. Any other mismatch throws, and that end is rolled back and
                        // counted as failed.
                        if (list.rows[k] >= 0 && n != list.rows[k])
                            throw db::Error(0, QStringLiteral("count"));
                    }
                    conn.CommitTrans();
                } catch (const db::Error &) {
                    ++failed;
                    conn.RollbackTrans();
                }
            }
            // A child exits 0 only if all 15 of its ends committed.
            _exit(failed == 0 ? 0 : 1);
        }
    }
    ::close(go[0]);
    // Writing two bytes releases both children at once.
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    ::close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a terminal's end failed";
    }
    db::Connection check = open();
    EXPECT_EQ(balanceBreak(check), QString());
    // Each end writes two C1 consumption rows totalling 12, and two terminals each do 15 ends. The
    // expected figures are therefore 4 × 15 = 60 rows and 24 × 15 = 360 pieces.
    EXPECT_EQ(rows(check, QStringLiteral("SELECT COUNT(*), SUM(CULGO_SU) FROM S_PRODUCT_STORE WHERE PRODUCT_CODE = 'C1'"
                                         " AND CULGO_TYPE = '재공품소모' AND CULGO_NO_SUB IS NOT NULL")),
              QStringList{QStringLiteral("%1|%2").arg(4 * ends).arg(24 * ends)});
    // and the per-lot totals the lot look-up reads are those of the ledger
    EXPECT_EQ(rows(check, QStringLiteral("SELECT PRODUCT_CODE, lot_no, STOCK, ROW_COUNT FROM S_PRODUCT_STORE_LOT ORDER BY PRODUCT_CODE, lot_no")),
              rows(check, QStringLiteral("SELECT PRODUCT_CODE, lot_no, Sum(IsNull(IPGO_SU, 0)) - Sum(IsNull(CULGO_SU, 0)), Count(*)"
                                         " FROM S_PRODUCT_STORE GROUP BY PRODUCT_CODE, lot_no ORDER BY PRODUCT_CODE, lot_no")));
}
