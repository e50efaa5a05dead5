// The running-work screen's lot grid, end and interim save, walked with the real screen offscreen
// on the embedded plant: counts entered, lots assigned, the end touched.

#include "production_fixture.h"
#include "posting_fixture.h"

#include "production/frm_S_dayReport.h"
#include "production/posting.h"

#include <QTest>

using namespace production_test;

namespace {

class DayReportSave : public ProductionTest
{
protected:
    const QString seq = QStringLiteral("20240315001001");
    const QString key = QStringLiteral("20240315001001");

    void SetUp() override
    {
        ProductionTest::SetUp();
        runningRecord(QStringLiteral("('CM1','MAT-1','원단','C1','원자재','M'),('CM2','MAT-2','클립','C1','원자재','EA')"),
                      QStringLiteral("('N2','N1','CM1',1.5),('N3','N1','CM2',2)"),
                      QStringLiteral("('CM1', 5, '자재입고', 'A1', 5, '2024-03-01'),"
                                     " ('CM1', 20, '자재입고', 'B''2', 25, '2024-03-02'),"
                                     " ('CM1', 50, '자재입고', 'C3', 75, '2024-03-16')"));
    }

    void load()
    {
        production::handOverToDayReport(production::HandOver{QStringLiteral("P10"), QStringLiteral("M01"), seq, QString(), key});
        ASSERT_EQ(day().view().lblOp_seq_sub->Caption(), key);
    }
    // The counts as the count touches leave them: the grid rebuilt and its lots assigned.
    void counts(int good, int bad)
    {
        DayReportView &v = day().view();
        v.lblOk_Cnt->setCaption(QString::number(good));
        v.lblBad_Cnt->setCaption(QString::number(bad));
        v.lblJakup_Cnt->setCaption(QString::number(good + bad));
        day().lsBottomQuery();
        day().lsTuip_Sum();
    }
    static frm_S_dayReport &day() { return forms::screen<frm_S_dayReport>(); }
    QStringList grid()
    {
        QStringList out;
        for (int r = 1; r <= day().view().ss->MaxRows(); ++r)
            out.append(day().spr.TextWithColID(QStringLiteral("제품코드"), r) + QLatin1Char(':')
                       + day().spr.TextWithColID(QStringLiteral("LOT NO"), r) + QLatin1Char('/')
                       + day().spr.ValueWithColID(QStringLiteral("LOT재고"), r) + QLatin1Char('/')
                       + day().spr.ValueWithColID(QStringLiteral("투입수량"), r));
        out.sort();
        return out;
    }
    db::Connection other()
    {
        db::Connection c;
        c.Open(plant.connectionText(QString::fromLatin1(kDb)));
        return c;
    }
};

} // namespace

TEST_F(DayReportSave, TheEndPostsTheGridAndReturnsToTheList)
{
    messagesExpected = true;
    load();
    EXPECT_EQ(grid(), (QStringList{QStringLiteral("CM1:A1/5/0"), QStringLiteral("CM2:0/0/0")}));
    counts(10, 2);   // 12 pieces: CM1 18 (5 from A1, 13 from B'2), CM2 24 without lot
    EXPECT_EQ(grid(), (QStringList{QStringLiteral("CM1:A1/5/5"), QStringLiteral("CM1:B'2/20/13"), QStringLiteral("CM2:0/0/24")}));

    QTest::mouseClick(day().view().btnEnd, Qt::LeftButton);
    EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("저장이 완료되었습니다.")});
    EXPECT_FALSE(day().Loaded());
    EXPECT_TRUE(list().Loaded() && list().window()->isVisible());

    db::Connection c = other();
    EXPECT_EQ(posting_test::rows(c, QStringLiteral("SELECT end_yn, Qty, Bad_Qty FROM B_JAKUPJISI_MASTER")),
              QStringList{QStringLiteral("3|10|2")});
    EXPECT_EQ(posting_test::rows(c, QStringLiteral("SELECT PRODUCT_CODE, lot_no, ISNULL(IPGO_SU, -CULGO_SU), JEGO_SU FROM S_PRODUCT_STORE"
                                                   " WHERE IPGO_NO_SUB = '20240315001001' OR CULGO_NO_SUB = '20240315001001' ORDER BY idx")),
              (QStringList{QStringLiteral("FG1|20240315/A|10|10"), QStringLiteral("CM1|A1|-5|20"),
                           QStringLiteral("CM1|B'2|-13|7"), QStringLiteral("CM2|0|-24|-24")}));
    EXPECT_EQ(posting_test::rows(c, QStringLiteral("SELECT culgo_lot_no FROM S_LOT_HISTORY ORDER BY culgo_lot_no")),
              (QStringList{QStringLiteral("0"), QStringLiteral("A1"), QStringLiteral("B'2")}));
    EXPECT_EQ(posting_test::balanceBreak(c), QString());
}

TEST_F(DayReportSave, AFailedEndKeepsTheRecordAndARetryPostsOnce)
{
    messagesExpected = true;
    boxesExpected = true;   // the logger's box
    load();
    counts(10, 2);
    db::Connection c = other();
    const QStringList before = posting_test::everything(c);
    db::FaultInjection::failCommand(6);
    day().btnEnd_Click();
    db::FaultInjection::clear();
    EXPECT_EQ(msgs.last(), QStringLiteral("저장 실패"));
    EXPECT_EQ(posting_test::everything(c), before);
    ASSERT_TRUE(day().Loaded());
    EXPECT_EQ(day().view().lblOp_seq_sub->Caption(), key);
    EXPECT_TRUE(day().view().btnEnd->isEnabled());

    day().btnEnd_Click();
    EXPECT_EQ(msgs.last(), QStringLiteral("저장이 완료되었습니다."));
    EXPECT_EQ(posting_test::rows(c, QStringLiteral("SELECT COUNT(*) FROM S_PRODUCT_STORE WHERE CULGO_NO_SUB = '20240315001001'")),
              QStringList{QStringLiteral("3")});
}

TEST_F(DayReportSave, AnEndFailedInTheSecondOfTheRecordsLastSaveCanBeRetried)
{
    // The record was last stamped in this very second (a start or save a moment ago): the failed
    // end's stamp equals it, and a retry must still post, exactly once.
    messagesExpected = true;
    boxesExpected = true;   // the logger's box
    db::Connection c = other();
    c.Execute(QStringLiteral("UPDATE P_SANGSAN_MASTER SET Last_date = '2024-03-15', Last_time = '103000' WHERE op_seq_sub = '") + key
              + QStringLiteral("'"));
    load();
    counts(10, 2);
    const QStringList before = posting_test::everything(c);
    db::FaultInjection::failCommand(6);
    day().btnEnd_Click();
    db::FaultInjection::clear();
    EXPECT_EQ(msgs.last(), QStringLiteral("저장 실패"));
    EXPECT_EQ(posting_test::everything(c), before);

    day().btnEnd_Click();
    EXPECT_EQ(msgs.last(), QStringLiteral("저장이 완료되었습니다."));
    EXPECT_EQ(posting_test::rows(c, QStringLiteral("SELECT COUNT(*) FROM S_PRODUCT_STORE WHERE CULGO_NO_SUB = '20240315001001'")),
              QStringList{QStringLiteral("3")});
}

TEST_F(DayReportSave, AnInterimSaveEmptiesTheScreenAndTheEndPostsWhatCameSince)
{
    messagesExpected = true;
    load();
    counts(4, 0);   // CM1 6 from A1 (5) and B'2 (1), CM2 8 without lot
    day().btnMiddle_Click();
    EXPECT_EQ(msgs.last(), QStringLiteral("저장이 완료되었습니다."));
    EXPECT_EQ(day().view().lblOp_seq_sub->Caption(), QString());
    EXPECT_EQ(day().view().ss->MaxRows(), 0);
    day().btnEnd_Click();   // nothing shown: nothing happens
    EXPECT_EQ(msgs.texts.size(), 1);

    load();
    EXPECT_EQ(day().view().lblOk_Cnt2->Caption(), QStringLiteral("4"));
    counts(6, 0);   // 2 more pieces: CM1 3 from B'2 (19 left), CM2 4
    EXPECT_EQ(grid(), (QStringList{QStringLiteral("CM1:B'2/19/3"), QStringLiteral("CM2:0/0/4")}));
    day().btnEnd_Click();
    EXPECT_EQ(msgs.last(), QStringLiteral("저장이 완료되었습니다."));

    db::Connection c = other();
    EXPECT_EQ(posting_test::rows(c, QStringLiteral("SELECT PRODUCT_CODE, SUM(ISNULL(IPGO_SU,0) - ISNULL(CULGO_SU,0)) FROM S_PRODUCT_STORE"
                                                   " WHERE IPGO_NO_SUB = '20240315001001' OR CULGO_NO_SUB = '20240315001001'"
                                                   " GROUP BY PRODUCT_CODE ORDER BY PRODUCT_CODE")),
              (QStringList{QStringLiteral("CM1|-9"), QStringLiteral("CM2|-12"), QStringLiteral("FG1|6")}));
    EXPECT_EQ(posting_test::rows(c, QStringLiteral("SELECT end_yn, Qty FROM B_JAKUPJISI_MASTER")), QStringList{QStringLiteral("3|6")});
    EXPECT_EQ(posting_test::balanceBreak(c), QString());
}

TEST_F(DayReportSave, RefusalsWriteNothing)
{
    messagesExpected = true;
    load();
    day().btnEnd_Click();   // produced 0
    exec(QStringLiteral("UPDATE B_PRODUCT_MASTER SET type = '완제품' WHERE product_code = 'FG1'"));
    load();
    counts(3, 0);
    day().btnMiddle_Click();
    day().view().lblMin->setCaption(QString());
    day().view().lblStTime->setCaption(QStringLiteral("아침"));
    day().btnEnd_Click();
    EXPECT_EQ(msgs.texts, (QStringList{QStringLiteral("생산수량이 0입니다."), QStringLiteral("완제품 중간저장불가."),
                                       QStringLiteral("저장 실패")}));
    db::Connection c = other();
    EXPECT_EQ(posting_test::rows(c, QStringLiteral("SELECT COUNT(*) FROM S_PRODUCT_STORE WHERE IPGO_NO_SUB IS NOT NULL")),
              QStringList{QStringLiteral("0")});
}

TEST_F(DayReportSave, ATypedEndTimeIsStoredButAnEarlierSavesTimeIsNot)
{
    messagesExpected = true;
    load();
    counts(2, 0);
    day().view().lblEdTime->setCaption(QStringLiteral("17:45"));   // as the end-time keypad leaves it
    day().btnMiddle_Click();
    db::Connection c = other();
    EXPECT_EQ(posting_test::rows(c, QStringLiteral("SELECT Etime FROM P_SANGSAN_MASTER")), QStringList{QStringLiteral("17:45")});

    platform::Clock::setFixed(QDateTime(today, QTime(18, 10, 0)));
    load();
    EXPECT_EQ(day().view().lblEdTime->Caption(), QStringLiteral("17:45"));   // loaded, not typed
    counts(3, 0);
    day().btnEnd_Click();
    EXPECT_EQ(msgs.last(), QStringLiteral("저장이 완료되었습니다."));
    // no minutes shown after the load: counted from the start, 08:30, to the end
    EXPECT_EQ(posting_test::rows(c, QStringLiteral("SELECT Etime, Min FROM P_SANGSAN_MASTER")),
              QStringList{QStringLiteral("18:10|580")});
}

namespace {

// What the record has issued of each component and received of its product: "code|sum".
QStringList postedBy(db::Connection &c, const QString &key)
{
    return posting_test::rows(c, QStringLiteral("SELECT PRODUCT_CODE, SUM(ISNULL(IPGO_SU,0) - ISNULL(CULGO_SU,0)) FROM S_PRODUCT_STORE"
                                                " WHERE IPGO_NO_SUB = '%1' OR CULGO_NO_SUB = '%1' GROUP BY PRODUCT_CODE ORDER BY PRODUCT_CODE")
                                     .arg(key));
}

} // namespace

// The defect dialog stores the record's defect sum at once: a reload then shows those pieces as
// already stored, yet their material was never issued. The end posts the record's pieces less
// what the record posted, whatever the reloads, and however the defects changed after them.
TEST_F(DayReportSave, DefectsStoredBeforeAReloadArePostedWithTheRecordsPieces)
{
    messagesExpected = true;
    struct Case
    {
        const char *name;
        int defectsAfterReload;
        QStringList posted;   // pieces 195 + defects: CM1 x 1.5, CM2 x 2, FG1 the good pieces
    };
    const Case cases[] = {
        {"3 defects, reopen, 195 good", 3, {QStringLiteral("CM1|-297"), QStringLiteral("CM2|-396"), QStringLiteral("FG1|195")}},
        {"3 defects, reopen, changed to 5", 5, {QStringLiteral("CM1|-300"), QStringLiteral("CM2|-400"), QStringLiteral("FG1|195")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // the plant as the fixture made it: no posting of the record, the later lot's balance unshifted
        exec(QStringLiteral("DELETE FROM S_PRODUCT_STORE WHERE IPGO_NO_SUB IS NOT NULL OR CULGO_NO_SUB IS NOT NULL;"
                            "UPDATE S_PRODUCT_STORE SET JEGO_SU = 75 WHERE lot_no = 'C3';"
                            "UPDATE B_JAKUPJISI_MASTER SET end_yn = '2', Qty = 0, Bad_Qty = 0;"
                            "UPDATE P_SANGSAN_MASTER SET Qty = 0, Bad_Qty = 0;"));
        load();
        counts(0, 3);
        exec(QStringLiteral("UPDATE P_SANGSAN_MASTER SET Bad_Qty = 3"));   // as the defect dialog stores it
        load();   // reopened from the list
        EXPECT_EQ(day().view().lblBad_Cnt2->Caption(), QStringLiteral("3"));
        EXPECT_EQ(grid(), (QStringList{QStringLiteral("CM1:A1/5/4"), QStringLiteral("CM2:0/0/6")}));   // 3 pieces still to post
        counts(195, c.defectsAfterReload);
        day().btnEnd_Click();
        EXPECT_EQ(msgs.last(), QStringLiteral("저장이 완료되었습니다."));
        db::Connection conn = other();
        EXPECT_EQ(postedBy(conn, key), c.posted);
        EXPECT_EQ(posting_test::balanceBreak(conn), QString());
    }
}

TEST_F(DayReportSave, AnInterimSaveDefectsAndReloadsThenTheEndPostTheRecordsPiecesOnce)
{
    messagesExpected = true;
    load();
    counts(4, 1);   // 5 pieces: CM1 7, CM2 10
    day().btnMiddle_Click();
    EXPECT_EQ(msgs.last(), QStringLiteral("저장이 완료되었습니다."));
    load();
    counts(4, 3);
    exec(QStringLiteral("UPDATE P_SANGSAN_MASTER SET Bad_Qty = 3"));   // the defect dialog after the reopen
    load();
    load();   // and reopened twice
    EXPECT_EQ(grid(), (QStringList{QStringLiteral("CM1:B'2/18/3"), QStringLiteral("CM2:0/0/4")}));   // 7 pieces: 10 and 14 in all
    counts(10, 3);
    day().btnEnd_Click();
    EXPECT_EQ(msgs.last(), QStringLiteral("저장이 완료되었습니다."));
    db::Connection c = other();
    // 13 pieces: CM1 19 (19.5 truncated), CM2 26; 10 good received
    EXPECT_EQ(postedBy(c, key), (QStringList{QStringLiteral("CM1|-19"), QStringLiteral("CM2|-26"), QStringLiteral("FG1|10")}));
    EXPECT_EQ(posting_test::rows(c, QStringLiteral("SELECT Qty, Bad_Qty FROM P_SANGSAN_MASTER")), QStringList{QStringLiteral("10|3")});
    EXPECT_EQ(posting_test::balanceBreak(c), QString());
}

// Another terminal draws the lot this screen's grid assigned, between the assignment and the end:
// the end takes what the lot still holds, the rest from the next lot in first-in-first-out order
// and then without lot, and the lot history names the lots posted.
TEST_F(DayReportSave, ALotDrawnByAnotherTerminalMeanwhileGivesOnlyWhatItHolds)
{
    messagesExpected = true;
    load();
    counts(10, 2);   // CM1 18: A1 5, B'2 13; CM2 24 without lot
    EXPECT_EQ(grid(), (QStringList{QStringLiteral("CM1:A1/5/5"), QStringLiteral("CM1:B'2/20/13"), QStringLiteral("CM2:0/0/24")}));
    db::Connection c = other();
    {
        // another terminal's end issues 12 of B'2
        const production::StatementList draw = production::movementStatements(
            production::Movement{production::Ledger::WorkInProcess, false, QStringLiteral("CM1"), Decimal(12), QStringLiteral("재공품소모"),
                                 QStringLiteral("B'2"), QStringLiteral("20240315009"), QStringLiteral("20240315009001"), ymd(today)},
            QStringLiteral("U02"), production::BalanceLock::ReadRows);
        c.BeginTrans();
        for (const QString &s : draw.sql)
            c.Execute(s);
        c.CommitTrans();
    }
    day().btnEnd_Click();
    EXPECT_EQ(msgs.last(), QStringLiteral("저장이 완료되었습니다."));
    EXPECT_EQ(posting_test::rows(c, QStringLiteral("SELECT PRODUCT_CODE, lot_no, CULGO_SU FROM S_PRODUCT_STORE WHERE CULGO_NO_SUB = '%1'"
                                                   " ORDER BY PRODUCT_CODE, idx").arg(key)),
              (QStringList{QStringLiteral("CM1|A1|5"), QStringLiteral("CM1|B'2|8"), QStringLiteral("CM1|0|5"), QStringLiteral("CM2|0|24")}));
    EXPECT_EQ(posting_test::rows(c, QStringLiteral("SELECT culgo_product_code, culgo_lot_no FROM S_LOT_HISTORY WHERE ipgo_no_sub = '%1'"
                                                   " ORDER BY culgo_product_code, culgo_lot_no").arg(key)),
              (QStringList{QStringLiteral("CM1|0"), QStringLiteral("CM1|A1"), QStringLiteral("CM1|B'2"), QStringLiteral("CM2|0")}));
    EXPECT_EQ(posting_test::rows(c, QStringLiteral("SELECT lot_no, SUM(ISNULL(IPGO_SU,0) - ISNULL(CULGO_SU,0)) FROM S_PRODUCT_STORE"
                                                   " WHERE PRODUCT_CODE = 'CM1' AND REG_DATE <= '2024-03-15' GROUP BY lot_no ORDER BY lot_no")),
              (QStringList{QStringLiteral("0|-5"), QStringLiteral("A1|0"), QStringLiteral("B'2|0")}));
    EXPECT_EQ(posting_test::balanceBreak(c), QString());
}

// The record started on the day before and ended with a typed end time: its minutes are those
// from its stored start to that end time.
TEST_F(DayReportSave, TheMinutesRunFromTheStoredStartToTheStoredEnd)
{
    messagesExpected = true;
    exec(QStringLiteral("UPDATE P_SANGSAN_MASTER SET Sdate = '2024-03-14'"));
    load();
    counts(5, 0);
    day().view().lblEdTime->setCaption(QStringLiteral("21:30"));   // as the end-time keypad leaves it
    day().btnEnd_Click();
    EXPECT_EQ(msgs.last(), QStringLiteral("저장이 완료되었습니다."));
    db::Connection c = other();
    // 08:30 on the 14th to 21:30 on the 15th
    EXPECT_EQ(posting_test::rows(c, QStringLiteral("SELECT Edate, Etime, Min FROM P_SANGSAN_MASTER")),
              QStringList{QStringLiteral("2024-03-15|21:30|2220")});
}
