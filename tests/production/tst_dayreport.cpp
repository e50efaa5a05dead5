// The running-work screen on the embedded plant: the start of a work order from the list, the
// load of a record, the mould check, the equipment bar, the counters, the component grid, the
// worker and time dialogs and the continue dialog.

#include "production_fixture.h"

#include "platform/db/connection.h"
#include "production/frm_MSG_003.h"
#include "production/frm_S_dayReport.h"
#include "production/frm_S_employee.h"
#include "production/frm_S_timekeys.h"
#include "production/record_start.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

using namespace production_test;
using forms::testkit::whenModal;

namespace {

// Fixture for the running-work screen. It adds R005 on this PC's address, which the start tests
// use as the equipment that passes the running check. It also gives helpers to read the plant
// back, write running records, open a record the way the list does, and answer keypads.
class DayReport : public ProductionTest
{
protected:
    // The base SetUp must run first. It creates the plant, fixes the clock at 2024-03-15 10:30,
    // reads `ip` and connects, and the insert below needs the plant and `ip`.
    void SetUp() override
    {
        ProductionTest::SetUp();
        // R005 also gets a P10/FG1 row in B_EQUIPMENT_TIME, so it can be listed under the
        // injection process like M01 and M02.
        exec(QStringLiteral("INSERT INTO B_EQUIPMENT (equipment_code, equipment_name, ipaddress, ip_address) VALUES"
                            " ('R005','로봇 5','%1','%1');"
                            "INSERT INTO B_EQUIPMENT_TIME VALUES ('R005','P10','FG1');")
                 .arg(ip));
        // Registers the running-work screen, so forms::screen<frm_S_dayReport>() and the list's
        // hand-over can reach it in every test.
        production::registerDayReport();
    }
    // Undoes what a test may have left in shared static state, so nothing leaks into the next
    // test. A command set to fail would hit the next test's first queries, and a dialogs() hook
    // such as badQty would keep answering in place of the real dialog. The base TearDown runs
    // last.
    void TearDown() override
    {
        db::FaultInjection::clear();
        frm_S_dayReport::dialogs() = {};
        ProductionTest::TearDown();
    }

    // The screen is a registered singleton, so every call here returns the same instance the list
    // hands over to.
    static frm_S_dayReport &day() { return forms::screen<frm_S_dayReport>(); }
    static DayReportView &dv() { return day().view(); }

    // The first column of the first row as text. The tests compare every value as a string, so
    // numbers come back as "4", not 4.
    QString value(const QString &sql)
    {
        return ModDB::gfGetValue(sql, gGlbl_Conn).toString();
    }
    // The first row of a query, its values joined by "|".
    QString row(const QString &sql)
    {
        QStringList out;
        // gfGetRowArray reads only the first row, so a query that matches several rows shows just
        // one of them.
        for (const db::Value &v : ModDB::gfGetRowArray(sql, gGlbl_Conn))
            out.append(v.toString());
        return out.join(QLatin1Char('|'));
    }
    // Counts every production record. The refusal tests use it to prove that no insert reached the
    // plant.
    long long records() { return value(QStringLiteral("select count(*) from P_SANGSAN_MASTER")).toLongLong(); }
    // The order's end_yn. The tests treat '1' as not started, '2' as running and '3' as finished,
    // matching the messages the list shows for each.
    QString status(const QString &seq)
    {
        return value(QStringLiteral("select end_yn from B_JAKUPJISI_MASTER where seq = '%1'").arg(seq));
    }

    // A running record of an order on an equipment.
    void running(const QString &seq, const QString &key, const QString &equipment, int qty = 0, int bad = 0,
                 const QString &employee = QString(), const QString &start = QStringLiteral("08:00"))
    {
        // Prod_no and Op_Seq are the first 11 characters of the order and record keys, e.g.
        // 20240315001001 gives 20240315001. %8 fills Sdate, jakup_Date and JISI_DATE with today,
        // Etime is left empty, and the crew is always 2. The keypad test relies on that 2 as the
        // unchanged worker count.
        exec(QStringLiteral("INSERT INTO P_SANGSAN_MASTER (Prod_no, Seq, Op_Seq, Op_Seq_sub, Equipment_Code, Product_Code,"
                            " Qty, Bad_Qty, Sdate, Stime, Etime, jakup_Date, JISI_DATE, employee_Su, employee_No)"
                            " VALUES ('%1','%2','%3','%4','%5','FG1',%6,%7,'%8','%9','','%8','%8',2,'%10')")
                 .arg(seq.left(11), seq, key.left(11), key, equipment)
                 .arg(qty)
                 .arg(bad)
                 .arg(ymd(today), start, employee));
    }

    // Opens a record as the list's hand-over does.
    void open(const QString &equipment, const QString &key, const QString &mold = QString())
    {
        // Always hands over process P10, so only the equipment, the mould and the record key vary
        // between tests.
        production::handOverToDayReport(
            production::HandOver{QStringLiteral("P10"), equipment, QString(), mold, key});
    }

    // Answers the next numeric keypad with `typed` ("" cancels).
    static void answerKeypad(const QString &typed)
    {
        // whenModal only registers the answer. It must be called before the touch that opens the
        // keypad, because the keypad runs modally inside that touch. Command13 is the OK key and
        // Command14 the cancel key.
        whenModal([typed](QWidget *m) {
            m->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(typed);
            m->findChild<QAbstractButton *>(typed.isEmpty() ? QStringLiteral("Command14") : QStringLiteral("Command13"))
                ->click();
        });
    }

    // Chooses the row of an order on the list as the operator does: process, then the row.
    void chooseRow(const QString &seq)
    {
        // rowOf gives 0 when the order is not listed. The touch then lands on row 0, and the later
        // start is refused instead of starting another order.
        list().show();
        list().btnFind_Click();
        touchRow(rowOf(seq));
    }
};

// ---- the start ---------------------------------------------------------------------------------

TEST_F(DayReport, EveryRefusalOfTheStartWritesNothing)
{
    // Refusals are shown through frm_MSG_001. The flag tells the fixture these messages are
    // expected, and msgs keeps their texts.
    messagesExpected = true;
    // Four orders, one for each refusal that needs data. 002 is running and 003 finished, both on
    // M02. 004 is not started but on M02, which 002 keeps busy. 001 is a startable order on M01
    // for the "no equipment chosen" case.
    order(QStringLiteral("001"), today, QStringLiteral("1"));
    order(QStringLiteral("002"), today, QStringLiteral("2"), QStringLiteral("M02"));
    order(QStringLiteral("003"), today, QStringLiteral("3"), QStringLiteral("M02"));
    order(QStringLiteral("004"), today, QStringLiteral("1"), QStringLiteral("M02"));
    list().show();

    // A step that puts the list into one refusing state, and the single message the start must
    // then show.
    struct Case
    {
        std::function<void()> choose;
        const char *message;
    };
    // The cases run in this order on one shown list, so each starts from the state the previous
    // one left. Choosing the assembly process (P20) lists no orders for today, because every order
    // here is on P10.
    const Case cases[] = {
        {[] { list().btnFind_Click(); }, "공정을 먼저 선택하십시오."},
        {[] { list().btnEquipment_Click(indexOf(*v().btnEquipment, QStringLiteral("조립"))); }, "작업지시가 없습니다."},
        {[this] { chooseRow(QStringLiteral("20240315002001")); }, "이미 진행중인 작업입니다."},
        {[this] { chooseRow(QStringLiteral("20240315003001")); }, "이미 완료된 작업입니다."},
        {[] {
             // Choosing the process lists the P10 orders.
             list().btnEquipment_Click(indexOf(*v().btnEquipment, QStringLiteral("사출")));
             // Moving the active cell does not touch the row, so no equipment is chosen.
             v().ss->SetActiveCell(1, rowOf(QStringLiteral("20240315001001")));   // no equipment chosen
         },
         "설비를 선택해주십시오."},
        {[this] { chooseRow(QStringLiteral("20240315004001")); }, "이미 가동중인 설비입니다."},   // M02 runs 002
    };
    // Each case clears the texts first, so the check sees only the message of its own start.
    for (const Case &c : cases) {
        msgs.texts.clear();
        c.choose();
        // Commands are counted around the start alone. At most one command may reach the plant,
        // which leaves no room for the insert or the status change.
        const int commands = db::FaultInjection::commandsSeen();
        list().btnStart_Click();
        EXPECT_EQ(msgs.texts, QStringList{QString::fromUtf8(c.message)});
        EXPECT_LE(db::FaultInjection::commandsSeen() - commands, 1) << c.message << ": at most the running check";
    }
    // After all six refusals, nothing is written, the two startable orders are still '1', and the
    // running-work screen was never opened.
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(status(QStringLiteral("20240315001001")), QStringLiteral("1"));
    EXPECT_EQ(status(QStringLiteral("20240315004001")), QStringLiteral("1"));
    EXPECT_FALSE(day().Loaded());
}

// The order is dated the day before the fixed clock and has shift '0' and worker E01. MD-1 of FG1
// has type T1, whose interval of 500 the shown record should carry.
TEST_F(DayReport, StartWritesTheRecordAndTheStatusInOneListAndShowsTheRecord)
{
    order(QStringLiteral("001"), today.addDays(-1), QStringLiteral("1"), QStringLiteral("M01"), QStringLiteral("P10"),
          QStringLiteral("FG1"), QStringLiteral("'0'"), 100, QStringLiteral("E01"));
    // The mould and its type, so that the hand-over to the running screen carries a mould.
    exec(QStringLiteral("INSERT INTO B_METALLIC VALUES ('MD-1','FG1','T1'); INSERT INTO B_METALLIC_TYPE VALUES ('T1', 500);"));
    chooseRow(QStringLiteral("20240314001001"));
    list().btnStart_Click();

    // gGlbl_SqlBatch keeps the statements of the start. The check shows both are sent together:
    // first the insert, then the order's move to '2'.
    ASSERT_EQ(gGlbl_SqlBatch.size(), 2) << "exactly the insert and the status change";
    EXPECT_TRUE(gGlbl_SqlBatch[0].startsWith(QStringLiteral("\nInsert Into  P_SANGSAN_MASTER\n(")));
    EXPECT_TRUE(gGlbl_SqlBatch[1].startsWith(QStringLiteral("\nUPDATE B_JAKUPJISI_MASTER \nSET\n    end_yn = '2'")));
    EXPECT_EQ(status(QStringLiteral("20240314001001")), QStringLiteral("2"));
    // The first record of 2024-03-14 gets counter 001, so Op_Seq is 20240314001 and Op_Seq_sub
    // adds the sub-number 001. The clock's date, 2024-03-15, plays no part.
    const QString key = QStringLiteral("20240314001001");   // numbered from the instruction date
    // Sdate and Stime come from the fixed clock; JISI_DATE and jakup_Date come from the order's
    // date. JisiQty is order_qty 100, and User_id is gGlbl_MemberCode U01 from the fixture.
    EXPECT_EQ(row(QStringLiteral("select Sdate, Stime, JISI_DATE, jakup_Date, Qty, Bad_Qty, JisiQty, employee_No, User_id"
                                 " from P_SANGSAN_MASTER where Op_Seq_sub = '%1'")
                      .arg(key)),
              QStringLiteral("2024-03-15|10:30|2024-03-14|2024-03-14|0|0|100|E01|U01"));

    // The start opens the running screen with the new record. Its counts start at 0, shift '0'
    // shows as the night shift, E01's name is looked up, and the 500 comes from the mould's type.
    ASSERT_TRUE(day().isShown());
    EXPECT_EQ(dv().lblOp_seq_sub->Caption(), key);
    EXPECT_EQ(dv().lbl_jakupjisi_num->Caption(), QStringLiteral("20240314001001"));
    EXPECT_EQ(dv().lblOk_Cnt->Caption(), QStringLiteral("0"));
    EXPECT_EQ(dv().lblBad_Cnt->Caption(), QStringLiteral("0"));
    EXPECT_EQ(dv().lbl_juya->Caption(), QStringLiteral("야간"));
    EXPECT_EQ(dv().lblEmployee_name->Caption(), QStringLiteral("김작업"));
    EXPECT_EQ(dv().lblMold_chk->Caption(), QStringLiteral("500")) << "the order's mould was handed over";
    // The screen keeps the list's process filter. Timer2, the order-totals poll, runs once a
    // record is shown.
    EXPECT_EQ(day().lvSerchSQL, QStringLiteral("AND B_PR.process_code = 'P10'"));
    EXPECT_TRUE(dv().Timer2->Enabled());
}

// The clock moves to 2024-05-10, so the numbering must follow each order's date, not the day of
// the start.
TEST_F(DayReport, RecordsAreNumberedFromTheInstructionDate)
{
    messagesExpected = true;
    platform::Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(7, 0)));
    // 001 and 003 share 2024-05-09 but run on different equipment and processes, so neither start
    // is refused as busy.
    order(QStringLiteral("001"), QDate(2024, 5, 9), QStringLiteral("1"), QStringLiteral("M01"));
    order(QStringLiteral("002"), QDate(2024, 5, 10), QStringLiteral("1"), QStringLiteral("M02"));
    order(QStringLiteral("003"), QDate(2024, 5, 9), QStringLiteral("1"), QStringLiteral("A01"), QStringLiteral("P20"),
          QStringLiteral("FG3"));
    // Two earlier records of 2024-05-09, with counters 007 and 003. The next counter is 008, one
    // past the highest, not one past the count of two.
    exec(QStringLiteral("INSERT INTO P_SANGSAN_MASTER (Seq, Op_Seq, Op_Seq_sub) VALUES"
                        " ('x','20240509007','20240509007001'), ('x','20240509003','20240509003001');"));
    chooseRow(QStringLiteral("20240509001001"));
    list().btnStart_Click();
    // 20240509008001: counter 008 after the highest 007, followed by sub-number 001.
    EXPECT_EQ(dv().lblOp_seq_sub->Caption(), QStringLiteral("20240509008001"));
    chooseRow(QStringLiteral("20240510002001"));
    list().btnStart_Click();
    EXPECT_EQ(dv().lblOp_seq_sub->Caption(), QStringLiteral("20240510001001")) << "the first of its date";

    // A date that has its 999 records takes no thousandth.
    exec(QStringLiteral("INSERT INTO P_SANGSAN_MASTER (Seq, Op_Seq, Op_Seq_sub) VALUES ('y','20240509999','20240509999001')"));
    // With counter 999 taken, the start of 003 finds no free counter. It shows the message and
    // leaves the order at '1'.
    chooseRow(QStringLiteral("20240509003001"));
    list().btnStart_Click();
    EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("해당 지시일자의 생산실적 999건이 모두 등록되었습니다.")});
    EXPECT_EQ(status(QStringLiteral("20240509003001")), QStringLiteral("1"));
    // 5 = the two inserted earlier + the two started + the 999 row. The refused start added
    // nothing.
    EXPECT_EQ(records(), 5);
}

// A failing query before the write must refuse the start with the save-failure box. It must not go
// on with a missing answer.
TEST_F(DayReport, FailedGuardOrNumberingQueriesRefuseTheStart)
{
    // Failures show a critical message box, not frm_MSG_001. The flag lets the fixture expect
    // them, and boxes records each one.
    boxesExpected = true;
    order(QStringLiteral("001"), today, QStringLiteral("1"));
    // Each failure is set after chooseRow, so the list's own queries are not the ones that fail.
    for (int failing : {1, 2}) {   // the running-equipment query, then the numbering query
        boxes.clear();
        chooseRow(QStringLiteral("20240315001001"));
        db::FaultInjection::failCommand(failing);
        list().btnStart_Click();
        ASSERT_FALSE(boxes.boxes().isEmpty()) << failing;
        EXPECT_EQ(boxes.last().text, QStringLiteral("저장실패"));
        EXPECT_EQ(boxes.last().title, QStringLiteral("오류"));
        EXPECT_EQ(boxes.last().icon, forms::vbCritical);
        // Cleared before the next round, so chooseRow's queries for the next case run normally.
        db::FaultInjection::clear();
    }
    // Neither failure left a record or moved the order out of '1'.
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(status(QStringLiteral("20240315001001")), QStringLiteral("1"));
}

// The same stale list row is started twice. The test checks that the second attempt leaves no
// trace.
TEST_F(DayReport, ASecondStartOfTheSameOrderIsRolledBack)
{
    messagesExpected = true;
    // The exempt equipment passes the running check, so only the guarded status change stops a
    // double touch on a list that still shows the order as not started.
    order(QStringLiteral("001"), today, QStringLiteral("1"), QStringLiteral("R005"));
    // R005 is the equipment from SetUp, so the busy-equipment check does not refuse the second
    // touch.
    chooseRow(QStringLiteral("20240315001001"));
    list().btnStart_Click();
    ASSERT_EQ(records(), 1);
    EXPECT_TRUE(msgs.texts.isEmpty());
    list().btnStart_Click();   // the list was not refreshed: the row still says 미완료
    EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("이미 진행중인 작업입니다.")});
    // Still one record. The insert of the second attempt was undone along with its refused status
    // change, since both statements are sent as one list.
    EXPECT_EQ(records(), 1);
}

// Two connections to one plant stand for two terminals that both number a record of 2024-03-15.
TEST_F(DayReport, TwoTerminalsStartingAtOnceGetDistinctKeys)
{
    order(QStringLiteral("001"), today, QStringLiteral("1"));
    order(QStringLiteral("002"), today, QStringLiteral("1"), QStringLiteral("M02"));
    db::Connection other;
    // A second connection, which commits on its own behind the back of the code under test.
    other.Open(plant.connectionText(QString::fromLatin1(kDb)));

    // Only the order keys and the instruction date are set. startRecord numbers the record itself
    // and passes the numbered copy to the callback.
    production::sql::NewRecord r;
    r.prodNo = QStringLiteral("20240315001");
    r.seq = QStringLiteral("20240315001001");
    r.jisiDate = ymd(today);
    int attempts = 0;
    // startRecord calls the callback once per attempt to build the batch for that numbering.
    const production::StartResult result = production::startRecord(
        r,
        [&](const production::sql::NewRecord &numbered) {
            // The other terminal takes the freshly numbered key before this attempt commits. The
            // first attempt then collides, and startRecord must renumber and retry.
            if (attempts++ == 0)   // the other terminal commits the same number first
                other.Execute(QStringLiteral("INSERT INTO P_SANGSAN_MASTER (Seq, Op_Seq, Op_Seq_sub) VALUES"
                                             " ('20240315002001', '%1', '%2')")
                                  .arg(numbered.opSeq, numbered.opSeqSub));
            // Each statement is written into the batch's last entry, and then an empty entry is
            // appended for the next one.
            gGlbl_SqlBatch.last() = production::sql::insertRecord(numbered);
            gGlbl_SqlBatch.append(QString());
            gGlbl_SqlBatch.last() = production::sql::startOrderStatus(numbered.prodNo, numbered.seq, QStringLiteral("2"));
            gGlbl_SqlBatch.append(QString());
        },
        QStringLiteral("test"));
    // The retry took counter 002, so this record is 20240315002001. The other terminal's row keeps
    // 20240315001001, with its Seq 20240315002001 as it was inserted.
    EXPECT_EQ(result.outcome, production::StartOutcome::Started);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(result.opSeqSub, QStringLiteral("20240315002001"));
    EXPECT_EQ(value(QStringLiteral("select Seq from P_SANGSAN_MASTER where Op_Seq_sub = '20240315001001'")),
              QStringLiteral("20240315002001"));
    EXPECT_EQ(value(QStringLiteral("select Seq from P_SANGSAN_MASTER where Op_Seq_sub = '20240315002001'")),
              QStringLiteral("20240315001001"));

    // "2024-3-15" lacks the zero padding of yyyy-MM-dd. The start stops as DateInvalid, and the
    // empty callback is never needed.
    r.jisiDate = QStringLiteral("2024-3-15");
    EXPECT_EQ(production::startRecord(r, [](const production::sql::NewRecord &) {}, QString()).outcome,
              production::StartOutcome::DateInvalid);
}

// ---- the load ----------------------------------------------------------------------------------

TEST_F(DayReport, ARecordIsLoadedIntoTheLabels)
{
    // Shift NULL, and the record has 30 good and 5 defective pieces. Produced 35 = 30 + 5.
    order(QStringLiteral("001"), today, QStringLiteral("2"), QStringLiteral("M01"), QStringLiteral("P10"),
          QStringLiteral("FG1"), QStringLiteral("NULL"));
    running(QStringLiteral("20240315001001"), QStringLiteral("20240315001001"), QStringLiteral("M01"), 30, 5);
    open(QStringLiteral("M01"), QStringLiteral("20240315001001"));

    EXPECT_EQ(dv().lblJakup_Cnt->Caption(), QStringLiteral("35"));
    EXPECT_EQ(dv().lblOk_Cnt2->Caption(), QStringLiteral("30"));
    EXPECT_EQ(dv().lblBad_Cnt2->Caption(), QStringLiteral("5"));
    // order() always posts Qty 10 and Bad_Qty 2 on the order, so the rest is 100 − 10 − 2 = 88.
    EXPECT_EQ(dv().lblJisi_Cnt->Caption(), QStringLiteral("88")) << "order 100 less 10 good and 2 defective";
    // 30 / 88 = 34.09%, shown as 34%.
    EXPECT_EQ(dv().lblProgress->Caption(), QStringLiteral("34%")) << "the load fills the good count: 30 of 88";
    EXPECT_EQ(dv().lbl_juya->Caption(), QStringLiteral("주간")) << "no shift is the day shift";
    EXPECT_EQ(dv().lblEmployee_name->Caption(), QString()) << "no worker";
    EXPECT_EQ(dv().lblPumbun->Caption(), QStringLiteral("82305-N1000"));
    EXPECT_EQ(dv().lblStTime->Caption(), QStringLiteral("08:00"));
    EXPECT_EQ(dv().lbl_okcnt2->Caption(), QStringLiteral("30")) << "the order totals were polled at once";
    EXPECT_EQ(dv().lblWC_name->Caption(), QStringLiteral("사출 (사출기 1호기)"));
    EXPECT_EQ(dv().btnEquipment2->items().first()->BackColor(), forms::color::ButtonChosen);
    EXPECT_TRUE(dv().Timer2->Enabled());
    // The order totals are polled every 5000 ms while a record is shown.
    EXPECT_EQ(dv().Timer2->Interval(), 5000);

    // The order's posted quantities: a missing one counts 0; defective pieces can take the rest
    // below 0, good pieces beyond the order show 0. The progress follows each load.
    const struct
    {
        // The order's posted good and defective quantities as SQL literals, with the expected rest
        // and progress.
        const char *qty, *bad, *jisi, *progress;
    } cases[] = {
        {"NULL", "NULL", "100", "30%"},   // a freshly registered order: the whole order to make
        {"90", "20", "-10", "-300%"},
        {"120", "0", "0", "0%"},
        {"NULL", "30", "70", "42%"},
    };
    // Each case is written over the same order and followed by a reload. Good 30 stays the same
    // throughout: 30/100 = 30%. 100 − 90 − 20 = −10 gives 30/−10 = −300%. 100 − 120 shows 0, and
    // so does the progress. 30/70 = 42.86% shows 42%, so the percentage is cut, not rounded.
    for (const auto &c : cases) {
        exec(QStringLiteral("UPDATE B_JAKUPJISI_MASTER SET Qty = %1, Bad_Qty = %2").arg(QString::fromLatin1(c.qty), QString::fromLatin1(c.bad)));
        day().lsQuery();
        EXPECT_EQ(dv().lblJisi_Cnt->Caption(), QString::fromLatin1(c.jisi)) << c.qty << "/" << c.bad;
        EXPECT_EQ(dv().lblProgress->Caption(), QString::fromLatin1(c.progress)) << c.qty << "/" << c.bad;
    }
}

// Mould labels 77 and 66 are set by hand after the open. They show that a load without a
// handed-over mould keeps them.
TEST_F(DayReport, WhatALoadThatFindsNothingLeaves)
{
    order(QStringLiteral("001"), today, QStringLiteral("2"));
    running(QStringLiteral("20240315001001"), QStringLiteral("20240315001001"), QStringLiteral("M01"), 30, 5,
            QStringLiteral("E01"));
    open(QStringLiteral("M01"), QStringLiteral("20240315001001"));
    dv().lblMold_chk->setCaption(QStringLiteral("77"));
    dv().lblMold_cnt->setCaption(QStringLiteral("66"));
    // A key that is not in the plant and an empty key must both clear the record labels and stop
    // the poll.
    for (const char *key : {"20240315009001", ""}) {   // another key, no key
        dv().lblOp_seq_sub->setCaption(QString::fromLatin1(key));
        day().lsQuery();
        for (forms::Label *l : {dv().lblJakupdate, dv().lbl_juya, dv().lblEmployee_name, dv().lbl_jakupjisi_num,
                                dv().lblOp_seq_sub, dv().lblProduct_code, dv().lblPumbun, dv().lblseq, dv().lblStDate,
                                dv().lblMin, dv().lblProgress})
            EXPECT_EQ(l->Caption(), QString()) << l->objectName().toStdString();
        // The counters clear to "0", not to an empty text, so the arithmetic on them still has
        // numbers.
        for (forms::Label *l : {dv().lblJisi_Cnt, dv().lblJakup_Cnt, dv().lblOk_Cnt, dv().lblBad_Cnt, dv().lblOk_Cnt2,
                                dv().lbl_okcnt2, dv().lbl_badcnt2})
            EXPECT_EQ(l->Caption(), QStringLiteral("0")) << l->objectName().toStdString();
        // The equipment and the worker number survive a failed load, so the screen stays on M01
        // with its worker.
        EXPECT_EQ(dv().lblEquipment_code->Caption(), QStringLiteral("M01")) << "kept";
        EXPECT_EQ(dv().lblemployee_no->Caption(), QStringLiteral("E01")) << "kept";
        EXPECT_EQ(dv().lblMold_chk->Caption(), QStringLiteral("77")) << "no mould handed over: kept";
        EXPECT_EQ(dv().lblMold_cnt->Caption(), QStringLiteral("66"));
        // The poll stops and the component grid empties, so no totals or components of the old
        // record stay on screen.
        EXPECT_FALSE(dv().Timer2->Enabled());
        EXPECT_EQ(dv().ss->MaxRows(), 0);
    }
    // A finished order shows nothing either.
    exec(QStringLiteral("UPDATE B_JAKUPJISI_MASTER SET end_yn = '3'"));
    // The same key as before. Only end_yn '3' differs, so it is the finished order that keeps the
    // record from loading.
    open(QStringLiteral("M01"), QStringLiteral("20240315001001"));
    EXPECT_EQ(dv().lblOp_seq_sub->Caption(), QString());
}

// Shots are MD-1's FG1 counts: 60 + 40 = 100. The FG2 500 belongs to another product and is left
// out. The check is T1's interval of 100.
TEST_F(DayReport, MouldShotsAgainstTheTypesInterval)
{
    order(QStringLiteral("001"), today, QStringLiteral("2"));
    running(QStringLiteral("20240315001001"), QStringLiteral("20240315001001"), QStringLiteral("M01"));
    exec(QStringLiteral("INSERT INTO B_METALLIC VALUES ('MD-1','FG1','T1'); INSERT INTO B_METALLIC_TYPE VALUES ('T1', 100);"
                        "INSERT INTO B_METALLIC_COUNT (mold_no, Product_Code, Qty, jakup_Date) VALUES"
                        " ('MD-1','FG1',60,'2024-03-01'), ('MD-1','FG1',40,'2024-03-10'), ('MD-1','FG2',500,'2024-03-10');"));
    // A statement run before the open, the expected check and shot count, and the colour of the
    // shot label.
    struct Case
    {
        const char *setup;
        const char *check;
        const char *shots;
        forms::ColorValue colour;
    };
    // The cases build on each other. 101 > 100 turns red, while exactly 100 stays white. After a
    // repair dated 2024-03-10, only the later count of 1 remains, so counts on the repair day are
    // left out. An interval of 0 makes any shot red.
    const Case cases[] = {
        {"", "100", "100", forms::color::White},   // never repaired: its type's interval, every shot
        {"INSERT INTO B_METALLIC_COUNT (mold_no, Product_Code, Qty, jakup_Date) VALUES ('MD-1','FG1',1,'2024-03-11')",
         "100", "101", forms::color::Red},
        {"INSERT INTO B_METALLIC_REPAIR VALUES ('MD-1','FG1','2024-03-10')", "100", "1", forms::color::White},
        {"UPDATE B_METALLIC_TYPE SET Test_Su = 0", "0", "1", forms::color::Red},
    };
    // Each case reopens with mould MD-1 handed over, so the check is recomputed from the current
    // rows.
    for (const Case &c : cases) {
        if (*c.setup)
            exec(QString::fromLatin1(c.setup));
        open(QStringLiteral("M01"), QStringLiteral("20240315001001"), QStringLiteral("MD-1"));
        EXPECT_EQ(dv().lblMold_chk->Caption(), QString::fromLatin1(c.check)) << c.setup;
        EXPECT_EQ(dv().lblMold_cnt->Caption(), QString::fromLatin1(c.shots)) << c.setup;
        EXPECT_EQ(dv().lblMold_cnt->BackColor(), c.colour) << c.setup;
    }
}

// ---- the equipment bar -------------------------------------------------------------------------

TEST_F(DayReport, TheBarListsTheRunningEquipmentByName)
{
    // The bar lists only equipment of this PC with a running order of today.
    day().show();
    for (forms::TouchButton *b : dv().btnEquipment2->items())
        EXPECT_FALSE(b->Visible()) << "nothing runs";

    // Only M02 and A01 qualify. 002 runs on another date and adds nothing; A01 qualifies through
    // 003. M01's 004 is not running, and X01's address is not this PC's.
    order(QStringLiteral("001"), today, QStringLiteral("2"), QStringLiteral("M02"));
    order(QStringLiteral("002"), today.addDays(-5), QStringLiteral("2"), QStringLiteral("A01"));   // another date
    order(QStringLiteral("003"), today, QStringLiteral("2"), QStringLiteral("A01"));
    order(QStringLiteral("004"), today, QStringLiteral("1"), QStringLiteral("M01"));   // not running
    order(QStringLiteral("005"), today, QStringLiteral("2"), QStringLiteral("X01"));   // another PC
    // The bar is rebuilt by the reload, not by the inserts alone.
    day().lsQuery();
    EXPECT_EQ(shown(*dv().btnEquipment2), QStringList({QStringLiteral("사출기 2호기"), QStringLiteral("조립라인 1")}));

    // Fifteen running pieces of equipment: the bar has fourteen buttons.
    for (int i = 0; i < 15; ++i) {
        // Q00 to Q14 on this PC, each with an order of today that is running.
        const QString code = QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0'));
        exec(QStringLiteral("INSERT INTO B_EQUIPMENT (equipment_code, equipment_name, ipaddress) VALUES ('%1','가 %1','%2')")
                 .arg(code, ip));
        order(QStringLiteral("1%1").arg(i, 2, 10, QLatin1Char('0')), today, QStringLiteral("2"), code);
    }
    // The names "가 Qnn" sort ahead of the two earlier names. So the fourteen buttons hold Q00 to
    // Q13, and Q14, 사출기 2호기 and 조립라인 1 get none.
    day().lsQuery();
    const QStringList all = shown(*dv().btnEquipment2);
    EXPECT_EQ(all.size(), 14);
    EXPECT_EQ(all.first(), QStringLiteral("가 Q00"));
    EXPECT_EQ(all.last(), QStringLiteral("가 Q13"));
}

// M02 has two running records under order 002, with good counts 3 and 9. Its button must load the
// one keyed 20240315003001.
TEST_F(DayReport, AnotherEquipmentsButtonShowsItsNewestRunningRecord)
{
    order(QStringLiteral("001"), today, QStringLiteral("2"), QStringLiteral("M01"));
    order(QStringLiteral("002"), today, QStringLiteral("2"), QStringLiteral("M02"));
    running(QStringLiteral("20240315001001"), QStringLiteral("20240315001001"), QStringLiteral("M01"), 7);
    running(QStringLiteral("20240315002001"), QStringLiteral("20240315002001"), QStringLiteral("M02"), 3);
    running(QStringLiteral("20240315002001"), QStringLiteral("20240315003001"), QStringLiteral("M02"), 9);
    open(QStringLiteral("M01"), QStringLiteral("20240315001001"));
    // The first record is shown before the switch, so the 9 below can only come from the button.
    ASSERT_EQ(dv().lblOk_Cnt->Caption(), QStringLiteral("7"));

    // The button's index is found by its caption, so the test does not depend on the bar's order.
    day().btnEquipment2_Click(indexOf(*dv().btnEquipment2, QStringLiteral("사출기 2호기")));
    EXPECT_EQ(day().lvEquipment_code, QStringLiteral("M02"));
    EXPECT_EQ(dv().lblOp_seq_sub->Caption(), QStringLiteral("20240315003001")) << "the newest";
    EXPECT_EQ(dv().lblOk_Cnt->Caption(), QStringLiteral("9"));
    // Only the touched button is marked chosen. The M01 button from the open is released.
    EXPECT_EQ(chosen(*dv().btnEquipment2), QStringList{QStringLiteral("사출기 2호기")});

    day().btnEquipment2_Click(indexOf(*dv().btnEquipment2, QStringLiteral("사출기 1호기")));
    EXPECT_EQ(dv().lblOp_seq_sub->Caption(), QStringLiteral("20240315001001")) << "and back";
}

// ---- counters ----------------------------------------------------------------------------------

TEST_F(DayReport, TheGoodEntryLeadsTheCountsUntilADefectEntry)
{
    // Start: good 30, defective 5, produced 35, rest 88.
    order(QStringLiteral("001"), today, QStringLiteral("2"));
    running(QStringLiteral("20240315001001"), QStringLiteral("20240315001001"), QStringLiteral("M01"), 30, 5);
    open(QStringLiteral("M01"), QStringLiteral("20240315001001"));
    ASSERT_TRUE(dv().Timer2->Enabled());

    // Cancelling the keypad must leave both the count and the poll as they were.
    answerKeypad(QString());   // cancelled: nothing changes, the poll stays on
    day().lblOk_Cnt_Click();
    EXPECT_EQ(dv().lblOk_Cnt->Caption(), QStringLiteral("30"));
    EXPECT_TRUE(dv().Timer2->Enabled());

    // A typed good count stops Timer2, so the next poll cannot overwrite the entry. Produced 45 =
    // 40 + 5, and progress is 40/88 = 45.45%, shown as 45%.
    answerKeypad(QStringLiteral("40"));
    day().lblOk_Cnt_Click();
    EXPECT_EQ(dv().lblOk_Cnt->Caption(), QStringLiteral("40"));
    EXPECT_EQ(dv().lblJakup_Cnt->Caption(), QStringLiteral("45"));
    EXPECT_EQ(dv().lblProgress->Caption(), QStringLiteral("45%")) << "40 of 88";
    EXPECT_FALSE(dv().Timer2->Enabled());
    dv().lblBad_Cnt->setCaption(QStringLiteral("8"));
    // Timer1 recomputes from the labels. With good entered last, produced = 40 + 8 = 48.
    day().Timer1_Timer();
    EXPECT_EQ(dv().lblJakup_Cnt->Caption(), QStringLiteral("48")) << "good leads: produced = good + defective";
    EXPECT_EQ(dv().lblOk_Cnt->Caption(), QStringLiteral("40"));

    // The hook stands in for the defect dialog and sets 10. After the entry the poll runs again,
    // and produced = 40 + 10 = 50.
    frm_S_dayReport::dialogs().badQty = [] { dv().lblBad_Cnt->setCaption(QStringLiteral("10")); };
    day().lblBad_Cnt_Click();
    EXPECT_TRUE(dv().Timer2->Enabled());
    EXPECT_EQ(dv().lblJakup_Cnt->Caption(), QStringLiteral("50"));
    dv().lblBad_Cnt->setCaption(QStringLiteral("12"));
    // After a defect entry the produced count leads: good = 50 − 12 = 38.
    day().Timer1_Timer();
    EXPECT_EQ(dv().lblOk_Cnt->Caption(), QStringLiteral("38")) << "produced leads: good = produced - defective";
    // The record started at 08:00 and the clock stands at 10:30, so 150 minutes.
    EXPECT_EQ(dv().lblMin->Caption(), QStringLiteral("150분"));
}

TEST_F(DayReport, KeypadValuesOutOfRangeChangeNothing)
{
    messagesExpected = true;
    order(QStringLiteral("001"), today, QStringLiteral("2"));
    running(QStringLiteral("20240315001001"), QStringLiteral("20240315001001"), QStringLiteral("M01"), 30);
    open(QStringLiteral("M01"), QStringLiteral("20240315001001"));
    // 3000000000 is beyond the range of a 32-bit int. It is refused with a message, and the good
    // count stays 30.
    answerKeypad(QStringLiteral("3000000000"));
    day().lblOk_Cnt_Click();
    EXPECT_EQ(dv().lblOk_Cnt->Caption(), QStringLiteral("30"));
    answerKeypad(QStringLiteral("40000"));
    // 40000 workers is refused as well, and the crew stays at running()'s 2.
    day().lblJakupsu_Click();
    EXPECT_EQ(dv().lblJakupsu->Caption(), QStringLiteral("2"));
    EXPECT_EQ(msgs.texts.size(), 2);

    // A valid crew is shown and written to the record at once, without any message.
    answerKeypad(QStringLiteral("4"));
    day().lblJakupsu_Click();
    EXPECT_EQ(dv().lblJakupsu->Caption(), QStringLiteral("4"));
    EXPECT_EQ(value(QStringLiteral("select employee_Su from P_SANGSAN_MASTER")), QStringLiteral("4"));
    EXPECT_EQ(msgs.texts.size(), 2);
}

// No record is shown. Every touch and both timers must return before they query or write anything.
TEST_F(DayReport, TouchesDoNothingWithoutARecord)
{
    day().show();
    const int commands = db::FaultInjection::commandsSeen();
    day().lblOk_Cnt_Click();
    day().lblBad_Cnt_Click();
    day().lblJakupsu_Click();
    day().lblEmployee_name_Click();
    day().lblStTime_Click();
    day().lblEdTime_Click();
    day().btnBigadong_Click();
    day().Timer2_Timer();
    day().Timer1_Timer();
    EXPECT_EQ(db::FaultInjection::commandsSeen(), commands);
    // Timer1 still shows the fixed clock's date but leaves the minutes empty.
    EXPECT_EQ(dv().lblDate->Caption(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(dv().lblMin->Caption(), QString());
}

TEST_F(DayReport, TheOrderTotalsPollShowsOneFailureUntilItSucceedsAgain)
{
    // A poll that keeps failing must not show a box on every tick.
    boxesExpected = true;
    order(QStringLiteral("001"), today, QStringLiteral("2"));
    running(QStringLiteral("20240315001001"), QStringLiteral("20240315001001"), QStringLiteral("M01"), 30, 5);
    open(QStringLiteral("M01"), QStringLiteral("20240315001001"));
    boxes.clear();
    // Each tick fails its first command. The total shows 0, but only the first failure raises a
    // box.
    for (int tick = 0; tick < 3; ++tick) {
        db::FaultInjection::failCommand(1);
        day().Timer2_Timer();
        EXPECT_EQ(dv().lbl_okcnt2->Caption(), QStringLiteral("0"));
    }
    EXPECT_EQ(boxes.count(), 1);
    // A successful poll shows the record's 30 again.
    day().Timer2_Timer();
    EXPECT_EQ(dv().lbl_okcnt2->Caption(), QStringLiteral("30"));
    db::FaultInjection::failCommand(1);
    day().Timer2_Timer();
    // The success resets the "already reported" state.
    EXPECT_EQ(boxes.count(), 2) << "a new failure after a success is shown again";
}

// ---- the component grid ------------------------------------------------------------------------

TEST_F(DayReport, TheComponentGridWithAndWithoutPreAssignedLots)
{
    // FG1's bill of materials has R1 (0.5 kg) and R2 (2 ea), plus R3 with car code C9, which is
    // not one of the plant's cars.
    order(QStringLiteral("001"), today, QStringLiteral("2"));
    running(QStringLiteral("20240315001001"), QStringLiteral("20240315001001"), QStringLiteral("M01"));
    exec(QStringLiteral("INSERT INTO B_PRODUCT_MASTER (product_code, PUMBUN, PRODUCT_NAME, car_code, type, unit_code) VALUES"
                        " ('R1','R-100','수지','C1','원자재','kg'), ('R2','R-200','인서트','C1','부자재','ea'),"
                        " ('R3','R-300','차종없음','C9','부자재','ea');"
                        "INSERT INTO B_BOM VALUES ('B0', NULL, 'FG1', 1), ('B1','B0','R1',0.5), ('B2','B0','R2',2),"
                        " ('B3','B0','R3',1);"));
    open(QStringLiteral("M01"), QStringLiteral("20240315001001"));
    day().lsBottomQuery();
    // Reads six columns of each grid row. The rows are sorted so the check does not depend on the
    // grid's row order.
    auto rows = [] {
        QStringList out;
        for (int r = 1; r <= dv().ss->MaxRows(); ++r) {
            QStringList cells;
            for (const char *id : {"제품코드", "usage", "LOT NO", "LOT재고", "투입수량", "단위"})
                cells.append(day().spr.TextWithColID(QString::fromUtf8(id), r));
            out.append(cells.join(QLatin1Char('|')));
        }
        out.sort();
        return out;
    };
    // R3 gets no row.
    EXPECT_EQ(rows(), QStringList({QStringLiteral("R1|0.5|0|0|0|kg"), QStringLiteral("R2|2|0|0|0|ea")}))
        << "no pre-assigned lots: every lot column 0";

    // The temporary lot table is created from its script in the source tree before rows go in.
    QFile f(QDir(testing_support::sourceDir()).filePath(QStringLiteral("db/temp_real_lot.sql")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Lots L-1 (30) and L-2 (NULL) belong to this record's R1. L-9 belongs to record
    // 20240315009001.
    exec(QString::fromUtf8(f.readAll()) + QStringLiteral("INSERT INTO tempdb.\"##TEMP_REAL_LOT\" VALUES"
                                                         " ('20240315001001','R1','L-1',30), ('20240315001001','R1','L-2',NULL),"
                                                         " ('20240315009001','R2','L-9',5);"));
    day().lsBottomQuery();
    // Each lot gives R1 its own row, and the NULL stock shows 0. R2 keeps a single row with no
    // lot. Rows built from the temp table leave the input column empty instead of 0.
    EXPECT_EQ(rows(), QStringList({QStringLiteral("R1|0.5|L-1|30||kg"),
                                   QStringLiteral("R1|0.5|L-2|0||kg"), QStringLiteral("R2|2||0||ea")}))
        << "one row per pre-assigned lot of the record; another record's lot is not its";
    // gridCurrent reports that the last rebuild succeeded.
    EXPECT_TRUE(day().gridCurrent());
}

TEST_F(DayReport, AFailedGridRebuildLeavesNoRows)
{
    boxesExpected = true;
    order(QStringLiteral("001"), today, QStringLiteral("2"));
    running(QStringLiteral("20240315001001"), QStringLiteral("20240315001001"), QStringLiteral("M01"));
    // R1 has only a code and car C1, enough to give FG1 one component row.
    exec(QStringLiteral("INSERT INTO B_PRODUCT_MASTER (product_code, car_code) VALUES ('R1','C1');"
                        "INSERT INTO B_BOM VALUES ('B0', NULL, 'FG1', 1), ('B1','B0','R1',1);"));
    open(QStringLiteral("M01"), QStringLiteral("20240315001001"));
    ASSERT_EQ(dv().ss->MaxRows(), 1);
    // The rebuild's first command fails: the grid is emptied, not left with the old rows, and one
    // box is shown.
    db::FaultInjection::failCommand(1);
    day().lsBottomQuery();
    EXPECT_EQ(dv().ss->MaxRows(), 0);
    EXPECT_FALSE(day().gridCurrent());
    EXPECT_EQ(boxes.count(), 1);
    // The next rebuild without a failure brings the row back and marks the grid current.
    day().lsBottomQuery();
    EXPECT_EQ(dv().ss->MaxRows(), 1);
    EXPECT_TRUE(day().gridCurrent());
}

// ---- worker and times --------------------------------------------------------------------------

TEST_F(DayReport, TheWorkerDialogStoresTheChosenWorker)
{
    // The record starts with worker E02. E0'3 / 오'작업 has a quote in both code and name, so each
    // search and save must carry the quote through.
    order(QStringLiteral("001"), today, QStringLiteral("2"));
    running(QStringLiteral("20240315001001"), QStringLiteral("20240315001001"), QStringLiteral("M01"), 0, 0,
            QStringLiteral("E02"));
    exec(QStringLiteral("INSERT INTO B_EMPLOYEE (employee_no, employee_name) VALUES ('E0''3','오''작업');"));
    open(QStringLiteral("M01"), QStringLiteral("20240315001001"));
    ASSERT_EQ(dv().lblEmployee_name->Caption(), QStringLiteral("이반장"));

    // A search that finds nobody keeps the worker.
    whenModal([](QWidget *) {
        // The worker dialog runs modally inside the touch, so the test drives it from the modal
        // hook.
        frm_S_employee &e = forms::screen<frm_S_employee>();
        e.view().txtemployee_name->setText(QStringLiteral("없는'사람"));
        e.cmd_query_Click(0);
        EXPECT_EQ(e.view().ss->MaxRows(), 0);
        // Saving with an empty result keeps E02 on screen and in the record.
        e.cmdSave_Click();
    });
    day().lblEmployee_name_Click();
    EXPECT_EQ(dv().lblEmployee_name->Caption(), QStringLiteral("이반장"));
    EXPECT_EQ(value(QStringLiteral("select employee_No from P_SANGSAN_MASTER")), QStringLiteral("E02"));

    whenModal([](QWidget *) {
        frm_S_employee &e = forms::screen<frm_S_employee>();
        // With no filter, all three workers are listed: E01, E02 and E0'3.
        EXPECT_EQ(e.view().ss->MaxRows(), 3) << "everyone at first";
        // "'작" matches only 오'작업; 김작업 holds 작 but not '작. "E0" matches every code, so one row
        // remains.
        e.view().txtemployee_name->setText(QStringLiteral("'작"));
        e.view().txtemployee_no->setText(QStringLiteral("E0"));
        e.cmd_query_Click(0);
        EXPECT_EQ(e.view().ss->MaxRows(), 1);
        e.cmdSave_Click();
    });
    day().lblEmployee_name_Click();
    // The chosen worker is shown and written to the record, quotes kept.
    EXPECT_EQ(dv().lblEmployee_name->Caption(), QStringLiteral("오'작업"));
    EXPECT_EQ(dv().lblemployee_no->Caption(), QStringLiteral("E0'3"));
    EXPECT_EQ(value(QStringLiteral("select employee_No from P_SANGSAN_MASTER")), QStringLiteral("E0'3"));
}

TEST_F(DayReport, TimeKeypadsHandOverOnlyACompleteTime)
{
    boxesExpected = true;
    order(QStringLiteral("001"), today, QStringLiteral("2"));
    running(QStringLiteral("20240315001001"), QStringLiteral("20240315001001"), QStringLiteral("M01"));
    open(QStringLiteral("M01"), QStringLiteral("20240315001001"));
    // Types the digits, confirms, and reports what the display then shows; closes the keypad
    // when it is still open.
    auto type = [](const char *digits, QString *after) {
        // The keypad's digit buttons are named cmdNum(n), so each character selects the button for
        // its digit.
        whenModal([digits, after](QWidget *m) {
            for (const char *c = digits; *c; ++c)
                m->findChild<QAbstractButton *>(QStringLiteral("cmdNum(%1)").arg(*c - '0'))->click();
            m->findChild<QAbstractButton *>(QStringLiteral("cmdSave"))->click();
            // A keypad that is still open after cmdSave has rejected the entry. Its display is
            // read before cancel closes it.
            if (m->isVisible()) {
                auto *display = m->findChild<QLabel *>(m->objectName() == QStringLiteral("frm_S_starttime")
                                                           ? QStringLiteral("lblStarttime")
                                                           : QStringLiteral("lblEndtime"));
                *after = display->text();
                m->findChild<QAbstractButton *>(QStringLiteral("Command14"))->click();
            }
        });
    };
    QString after;
    // 0730 is accepted, so the keypad closes and `after` is never written.
    type("0730", &after);
    day().lblStTime_Click();
    EXPECT_EQ(dv().lblStTime->Caption(), QStringLiteral("07:30"));

    // 2400 is rejected, and the start keypad clears its display.
    type("2400", &after);
    day().lblStTime_Click();
    EXPECT_EQ(after, QString()) << "the start keypad empties a rejected entry";
    // The three digits 123 make no complete time for the end keypad. It rejects them but keeps
    // "12:3" on its display.
    type("123", &after);
    day().lblEdTime_Click();
    EXPECT_EQ(after, QStringLiteral("12:3")) << "the end keypad keeps it";
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("시작시간이 잘못 입력되었습니다."),
                                          QStringLiteral("종료시간이 잘못 입력되었습니다.")}));
    // Both rejections use the title 입력오류. Neither entry reached the labels.
    EXPECT_EQ(boxes.last().title, QStringLiteral("입력오류"));
    EXPECT_EQ(dv().lblStTime->Caption(), QStringLiteral("07:30"));
    EXPECT_EQ(dv().lblEdTime->Caption(), QString());

    // 17:45 is accepted.
    type("1745", &after);
    day().lblEdTime_Click();
    EXPECT_EQ(dv().lblEdTime->Caption(), QStringLiteral("17:45"));
    // 17:45 − 07:30 = 10 h 15 min = 615 minutes.
    day().Timer1_Timer();
    EXPECT_EQ(dv().lblMin->Caption(), QStringLiteral("615분")) << "07:30 to 17:45 on the day shift";
}

// ---- the continue dialog -----------------------------------------------------------------------

TEST_F(DayReport, TheContinueDialogStartsAFurtherRecordOfAnOrderThatIsNotRunning)
{
    // 001 is a finished order of the day before, and 002 runs on M02.
    messagesExpected = true;
    order(QStringLiteral("001"), today.addDays(-1), QStringLiteral("3"));
    order(QStringLiteral("002"), today, QStringLiteral("2"), QStringLiteral("M02"));
    frm_MSG_003 &dlg = forms::screen<frm_MSG_003>();
    // Sets the order key on the dialog and registers the button the modal hook will click. Only
    // then is the dialog shown modally.
    auto ask = [&dlg](const QString &seq, const QString &key) {
        dlg.view().lblseq->setCaption(seq);
        whenModal([key](QWidget *m) { m->findChild<QAbstractButton *>(key)->click(); });
        dlg.showModal();
    };
    // Command1 closes with AA "Cancel" and writes nothing.
    ask(QStringLiteral("20240314001001"), QStringLiteral("Command1"));
    EXPECT_EQ(dlg.AA, QStringLiteral("Cancel"));
    EXPECT_EQ(records(), 0);

    // The running screen is not open before the continue, so the later check shows that the
    // continue did not open it.
    ASSERT_FALSE(day().Loaded());
    // Command14 starts a further record of the finished order: AA "Exit", and the dialog unloads.
    ask(QStringLiteral("20240314001001"), QStringLiteral("Command14"));
    EXPECT_EQ(dlg.AA, QStringLiteral("Exit"));
    EXPECT_FALSE(dlg.Loaded());
    // The order is back at '2'. The record is keyed from the instruction date 2024-03-14 but
    // starts on today's 2024-03-15.
    EXPECT_EQ(status(QStringLiteral("20240314001001")), QStringLiteral("2"));
    EXPECT_EQ(row(QStringLiteral("select Op_Seq_sub, Sdate from P_SANGSAN_MASTER")),
              QStringLiteral("20240314001001|2024-03-15"));
    EXPECT_FALSE(day().Loaded()) << "the dialog closes and opens no screen";

    // A running order and a missing one are refused; the dialog stays open for the close key.
    for (const char *seq : {"20240315002001", "nothing"}) {
        dlg.view().lblseq->setCaption(QString::fromLatin1(seq));
        whenModal([&dlg](QWidget *m) {
            dlg.Command14_Click();
            EXPECT_TRUE(m->isVisible());
            dlg.Command1_Click();
        });
        dlg.showModal();
    }
    // One message each: the running order and the key that has no order.
    EXPECT_EQ(msgs.texts, QStringList({QStringLiteral("이미 진행중인 작업입니다."), QStringLiteral("작업지시가 없습니다.")}));
    // Still the single record from the successful continue.
    EXPECT_EQ(records(), 1);
}

// A finished order is what the continue dialog starts again: a save that fails is reported as
// the failure, not as a refusal of a finished order.
TEST_F(DayReport, AContinueOfAFinishedOrderThatFailsReportsTheFailure)
{
    // The continue's save failures are shown as the save-failure box, not as a frm_MSG_001
    // message.
    boxesExpected = true;
    order(QStringLiteral("001"), today.addDays(-1), QStringLiteral("3"));
    frm_MSG_003 &dlg = forms::screen<frm_MSG_003>();
    // The order is given as '3' in the seed, so a refusal as a finished order would be the wrong
    // message here.
    for (int failing : {3, 4}) {   // the record's insert, the order's status change
        boxes.clear();
        dlg.view().lblseq->setCaption(QStringLiteral("20240314001001"));
        whenModal([&dlg, failing](QWidget *m) {
            // The fault counter is reset inside the dialog, so the count starts at the Command14
            // click.
            db::FaultInjection::clear();
            db::FaultInjection::failCommand(failing);
            dlg.Command14_Click();
            // Cleared before Command1, so closing the dialog and the checks after it run without
            // faults.
            db::FaultInjection::clear();
            EXPECT_TRUE(m->isVisible()) << failing;
            dlg.Command1_Click();
        });
        dlg.showModal();
        EXPECT_TRUE(msgs.texts.isEmpty()) << failing << ": " << msgs.texts.join(u'|').toStdString();
        ASSERT_FALSE(boxes.boxes().isEmpty()) << failing;
        EXPECT_EQ(boxes.last().text, QStringLiteral("저장실패")) << failing;
    }
    // Neither failure kept a record or moved the order out of '3'. A failed status change also
    // leaves no record behind.
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(status(QStringLiteral("20240314001001")), QStringLiteral("3"));
}

} // namespace
