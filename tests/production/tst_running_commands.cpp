// The running-work screen's commands on the embedded plant: cancel and forced end, downtime by
// the clock, the inspection hand-over, component-row copy and cancel, work change and the poll
// switch.

#include "running_fixture.h"

#include "production/neighbours.h"
#include "production/running_commands.h"
#include "touch/dialogs.h"
#include "touch/neighbours.h"

#include <QRadioButton>

using namespace production_test;

namespace {

// Both keys hold the same text, so the order and its one production record are found by the same
// value: orderStatus filters B_JAKUPJISI_MASTER by seq and records filters P_SANGSAN_MASTER by
// op_seq_sub.
const QString kRecord = QStringLiteral("20240315001001");
const QString kOrder = QStringLiteral("20240315001001");

// Each test starts with one order in status "2" and one record of 50 under it, shown on the
// running screen. Status "2" is the running state: a cancel sets it back to "1" and a forced end
// sets it to "3".
class RunningCommands : public RunningTest
{
protected:
    void SetUp() override
    {
        RunningTest::SetUp();
        order(QStringLiteral("001"), today, QStringLiteral("2"));
        record(kOrder, kRecord, 50, ymd(today));
        showRecord(kRecord);
        // The downtime-history hook only bumps historyOpened, so tests can count how often a stop
        // asks for the history. TearDown resets the neighbours before the fixture goes, since the
        // hook captures this.
        production::neighbours().openDowntimeHistory = [this] { ++historyOpened; };
    }
    void TearDown() override
    {
        production::resetNeighbours();
        RunningTest::TearDown();
    }

    // Both helpers return the query result as text, so the expectations compare against strings
    // such as "1" rather than numbers.
    QString orderStatus() { return value(QStringLiteral("SELECT end_yn FROM B_JAKUPJISI_MASTER WHERE seq = '%1'").arg(kOrder)); }
    QString records() { return value(QStringLiteral("SELECT COUNT(*) FROM P_SANGSAN_MASTER WHERE op_seq_sub = '%1'").arg(kRecord)); }
    static DayReportView &v() { return running().view(); }
    // Answers the next yes/no confirmation with its confirming key or its other key.
    static void answerConfirmation(bool confirm)
    {
        // The answer is queued before the click that raises the dialog, which is why every test
        // calls this just ahead of btnCancel->click().
        forms::testkit::clickInNextModal(confirm ? QStringLiteral("Command14") : QStringLiteral("Command1"));
    }

    // Counts calls of the downtime-history hook; the downtime loops reset it to 0 per case.
    int historyOpened = 0;
};

} // namespace

// Declining the confirmation leaves all of these untouched: the single record, order status "2",
// the loaded screen and its record label.
TEST_F(RunningCommands, CancelAnsweredCancelRunsNothing)
{
    answerConfirmation(false);
    v().btnCancel->click();
    EXPECT_EQ(records(), QStringLiteral("1"));
    EXPECT_EQ(orderStatus(), QStringLiteral("2"));
    EXPECT_TRUE(running().Loaded());
    EXPECT_EQ(label(QStringLiteral("lblOp_seq_sub")), kRecord);
}

TEST_F(RunningCommands, CancelDeletesTheRecordWithItsEntriesAndReopensTheList)
{
    messagesExpected = true;
    // Defect and downtime rows are added for this record, plus one defect row of another record.
    // That shows the cancel deletes by Op_seq_sub and not the whole table.
    exec(QStringLiteral("INSERT INTO P_BADQTY (Op_seq_sub, ProcessBad_code, Bad_Qty) VALUES ('%1','B1',3),('20240315002001','B1',1);"
                        "INSERT INTO P_BIGADONG (Op_seq_sub, Bigadong_Code, Min) VALUES ('%1','D1',5);")
             .arg(kRecord));
    answerConfirmation(true);
    v().btnCancel->click();
    EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("작업취소가 완료되었습니다.")});
    EXPECT_EQ(records(), QStringLiteral("0"));
    // After the cancel the order is back to "1", the running screen is unloaded and the list
    // screen is shown in its place.
    EXPECT_EQ(orderStatus(), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM P_BADQTY WHERE Op_seq_sub = '%1'").arg(kRecord)), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM P_BIGADONG WHERE Op_seq_sub = '%1'").arg(kRecord)), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM P_BADQTY")), QStringLiteral("1")) << "another record keeps its rows";
    EXPECT_FALSE(running().Loaded());
    EXPECT_TRUE(list().isShown());
}

TEST_F(RunningCommands, CancelOfARecordDeletedElsewhereOrOfAnOrderNotRunningFails)
{
    messagesExpected = true;
    struct Case
    {
        const char *name;
        const char *fixture;
    } const cases[] = {
        {"record deleted by another terminal", "DELETE FROM P_SANGSAN_MASTER;"},
        {"order no longer running", "UPDATE B_JAKUPJISI_MASTER SET end_yn = '3';"},
    };
    for (const Case &c : cases) {
        // Each case restores one record and status "2", because the case before it deleted the
        // record or set the status to "3".
        exec(QStringLiteral("DELETE FROM P_SANGSAN_MASTER; UPDATE B_JAKUPJISI_MASTER SET end_yn = '2';"));
        record(kOrder, kRecord, 50, ymd(today));
        exec(QString::fromUtf8(c.fixture));
        // Status and count are read after the case's fixture has run, so the failed cancel is
        // checked against exactly what that fixture left.
        const QString status = orderStatus();
        const QString count = records();
        // Cleared so the comparison sees only this case's message.
        msgs.texts.clear();
        answerConfirmation(true);
        v().btnCancel->click();
        EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("취소 실패")}) << c.name;
        EXPECT_EQ(orderStatus(), status) << c.name << ": the status update is rolled back";
        EXPECT_EQ(records(), count) << c.name;
        EXPECT_TRUE(running().Loaded()) << c.name;
    }
}

TEST_F(RunningCommands, ForcedEndDeletesTheRecordFinishesTheOrderAndEmptiesTheScreen)
{
    messagesExpected = true;
    // One component row and nonzero counters are set so the test can see the forced end clear the
    // grid and zero the counters. The mold number is set to check that it is left alone.
    componentRows({{QStringLiteral("M1"), QStringLiteral("L1"), QStringLiteral("10"), QStringLiteral("5")}});
    setLabel(QStringLiteral("lblOk_Cnt"), QStringLiteral("40"));
    setLabel(QStringLiteral("lblBad_Cnt"), QStringLiteral("2"));
    setLabel(QStringLiteral("lblJisi_Cnt"), QStringLiteral("60"));
    setLabel(QStringLiteral("lblMold_No"), QStringLiteral("MD-7"));
    // Called directly and not through a button, and no confirmation is queued before it.
    running().bnt_compulsion_Click();
    EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("강제종료가 완료되었습니다.")});
    EXPECT_EQ(records(), QStringLiteral("0"));
    EXPECT_EQ(orderStatus(), QStringLiteral("3"));
    const auto &labels = production::running::forceEndLabels();
    // The table of forced-end captions has exactly 30 name/caption pairs, and each label must show
    // its caption afterwards.
    EXPECT_EQ(labels.size(), 30);
    for (const auto &[name, caption] : labels)
        EXPECT_EQ(label(name), caption) << name.toStdString();
    for (const char *name : {"lblJisi_Cnt", "lblBad_Cnt", "lblOk_Cnt"})
        EXPECT_EQ(label(QString::fromLatin1(name)), QStringLiteral("0")) << name;
    EXPECT_EQ(label(QStringLiteral("lblProgress")), QString());
    EXPECT_EQ(label(QStringLiteral("lblMold_No")), QStringLiteral("MD-7")) << "left as it was";
    EXPECT_EQ(grid()->MaxRows(), 0);
    // Only requires that the screen is still shown or loaded: a forced end does not hand over to
    // the list the way a cancel does.
    EXPECT_TRUE(running().isShown() || running().Loaded());
}

TEST_F(RunningCommands, ForcedEndOfAMissingRecordChangesNothingAndWithoutAnOrderDoesNothing)
{
    messagesExpected = true;
    // With the record gone the forced end fails: the order stays "2", yet the record label is
    // still emptied.
    exec(QStringLiteral("DELETE FROM P_SANGSAN_MASTER;"));
    running().bnt_compulsion_Click();
    EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("강제종료 실패")});
    EXPECT_EQ(orderStatus(), QStringLiteral("2")) << "the record must exist";
    EXPECT_EQ(label(QStringLiteral("lblOp_seq_sub")), QString()) << "the screen is emptied all the same";

    msgs.texts.clear();
    showRecord(kRecord);
    // With lblseq empty there is no order to end. The click shows no message and leaves the record
    // label as showRecord set it.
    setLabel(QStringLiteral("lblseq"), QString());
    running().bnt_compulsion_Click();
    EXPECT_EQ(msgs.texts, QStringList());
    EXPECT_EQ(label(QStringLiteral("lblOp_seq_sub")), kRecord);
}

// A forced end that fails in the database: the logger's message alone, and the screen emptied
// all the same while the record still runs.
TEST_F(RunningCommands, AForcedEndThatFailsShowsOnlyTheLoggersMessage)
{
    messagesExpected = true;
    boxesExpected = true;
    // failCommand(1) makes the first database command of the forced end fail. It is cleared right
    // after, so the checking queries below still run.
    db::FaultInjection::failCommand(1);
    running().bnt_compulsion_Click();
    db::FaultInjection::clear();
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(msgs.texts, QStringList());
    EXPECT_EQ(records(), QStringLiteral("1"));
    EXPECT_EQ(orderStatus(), QStringLiteral("2"));
    EXPECT_EQ(label(QStringLiteral("lblOp_seq_sub")), QString());
}

TEST_F(RunningCommands, DowntimeByTheClockCountsTheMinutesAcrossMidnight)
{
    messagesExpected = true;
    struct Case
    {
        // In the second case the stop is at 23:50 and the run at 00:10 the next day. The entry
        // must count 20 minutes, not a negative span within one day.
        QDateTime stop, run;
        const char *minutes;
    } const cases[] = {
        {QDateTime(today, QTime(10, 0)), QDateTime(today, QTime(10, 17)), "17"},
        {QDateTime(today, QTime(23, 50)), QDateTime(today.addDays(1), QTime(0, 10)), "20"},
    };
    // The REAL_TIME row is equipment M01's stop flag, starting at FALSE. The D1 entry is entered
    // by minutes: it has Min 5, no Stime and no Etime, and it must survive both cases.
    exec(QStringLiteral("INSERT INTO REAL_TIME VALUES ('M01','FALSE',NULL);"
                        "INSERT INTO P_BIGADONG (Op_seq_sub, Bigadong_Code, Min, Biga_date) VALUES ('%1','D1',5,'2024-03-15');")
             .arg(kRecord));
    for (const Case &c : cases) {
        // Clock entries carry an empty Bigadong_Code. Deleting only those between cases keeps the
        // D1 entry.
        exec(QStringLiteral("DELETE FROM P_BIGADONG WHERE Bigadong_Code = '';"));
        historyOpened = 0;
        // The fixed clock gives the stop time. A stop swaps the enabled buttons, sets the flag to
        // TRUE and asks once for the history.
        platform::Clock::setFixed(c.stop);
        v().btnBigadong_s->click();
        EXPECT_FALSE(v().btnBigadong_s->Enabled());
        EXPECT_TRUE(v().btnBigadong_e->Enabled());
        EXPECT_EQ(value(QStringLiteral("SELECT bigadong FROM REAL_TIME")), QStringLiteral("TRUE"));
        EXPECT_EQ(historyOpened, 1);

        msgs.texts.clear();
        // The stop button is re-enabled by hand so the click reaches the open-entry check, which
        // refuses a second stop with a message. The count still finds one open entry; D1 has no
        // Stime, so only the clock entry is counted.
        v().btnBigadong_s->setEnabled(true);
        v().btnBigadong_s->click();   // a second stop while the entry is open
        EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("이미 설비정지 중입니다.")});
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM P_BIGADONG WHERE Stime IS NOT NULL AND Etime IS NULL")),
                  QStringLiteral("1"));

        // The run closes the clock entry. The row reads "start-end=minutes/Biga_date/equipment",
        // e.g. 10:00 to 10:17 gives "=17". Afterwards the flag is back to FALSE and the buttons
        // and Shape0's colour are restored.
        platform::Clock::setFixed(c.run);
        v().btnBigadong_e->click();
        EXPECT_EQ(rows(QStringLiteral("SELECT Sdate + ' ' + Stime + '-' + Edate + ' ' + Etime + '=' + CAST(CAST(Min AS INT) AS VARCHAR(9))"
                                      " + '/' + Biga_date + '/' + EquipMent_Code FROM P_BIGADONG WHERE Bigadong_Code = ''")),
                  QStringList{c.stop.toString(QStringLiteral("yyyy-MM-dd HH:mm-")) + c.run.toString(QStringLiteral("yyyy-MM-dd HH:mm="))
                              + QString::fromLatin1(c.minutes) + QStringLiteral("/2024-03-15/M01")});
        EXPECT_EQ(value(QStringLiteral("SELECT bigadong FROM REAL_TIME")), QStringLiteral("FALSE"));
        EXPECT_TRUE(v().btnBigadong_s->Enabled());
        EXPECT_FALSE(v().btnBigadong_e->Enabled());
        EXPECT_EQ(v().Shape0->FillColor(), 16546119u);
    }
    // After both runs the D1 entry is still open with its 5 minutes, so closing touches only clock
    // entries.
    EXPECT_EQ(value(QStringLiteral("SELECT CAST(Min AS INT) FROM P_BIGADONG WHERE Bigadong_Code = 'D1' AND Etime IS NULL")),
              QStringLiteral("5"))
        << "a minutes entry is never closed";
}

TEST_F(RunningCommands, DowntimeStopWithoutARecordWritesNothingAndAFailedStopWritesNeitherEntryNorFlag)
{
    messagesExpected = true;
    boxesExpected = true;
    exec(QStringLiteral("INSERT INTO REAL_TIME VALUES ('M01','FALSE',NULL);"));
    // With no record label a stop writes no entry and does not ask for the history.
    setLabel(QStringLiteral("lblOp_seq_sub"), QString());
    v().btnBigadong_s->click();
    EXPECT_EQ(historyOpened, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM P_BIGADONG")), QStringLiteral("0"));

    showRecord(kRecord);
    // Command 1 is the open-entry check. Failing command 2 (the insert) or command 3 (the flag)
    // must both leave no entry and the flag at FALSE, with only the logger's box shown.
    for (int failing : {2, 3}) {   // after the open-entry check: the insert, then the flag
        SCOPED_TRACE(failing);
        boxes.clear();
        msgs.texts.clear();
        historyOpened = 0;
        db::FaultInjection::failCommand(failing);
        v().btnBigadong_s->click();
        db::FaultInjection::clear();
        EXPECT_EQ(boxes.count(), 1) << "the logger's message";
        EXPECT_EQ(msgs.texts, QStringList()) << "and none of the screen's own";
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM P_BIGADONG")), QStringLiteral("0"));
        EXPECT_EQ(value(QStringLiteral("SELECT bigadong FROM REAL_TIME")), QStringLiteral("FALSE"));
        EXPECT_TRUE(v().btnBigadong_s->Enabled());
        EXPECT_EQ(historyOpened, 1) << "the history opens after a failed stop too";
    }
}

TEST_F(RunningCommands, AFailedEquipmentRunShowsOnlyTheLoggersMessageAndKeepsTheStop)
{
    messagesExpected = true;
    boxesExpected = true;
    exec(QStringLiteral("INSERT INTO REAL_TIME VALUES ('M01','FALSE',NULL);"));
    // A successful stop comes first, so an entry is open and the flag is TRUE before each failing
    // run.
    v().btnBigadong_s->click();
    ASSERT_TRUE(v().btnBigadong_e->Enabled());
    // Both cases work on the same open entry, because each failure leaves the stop in place: the
    // entry keeps a null Etime, the flag stays TRUE and the run button stays enabled.
    for (int failing : {1, 2}) {   // the close of the entry, then the flag
        SCOPED_TRACE(failing);
        boxes.clear();
        db::FaultInjection::failCommand(failing);
        v().btnBigadong_e->click();
        db::FaultInjection::clear();
        EXPECT_EQ(boxes.count(), 1);
        EXPECT_EQ(msgs.texts, QStringList());
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM P_BIGADONG WHERE Etime IS NULL")), QStringLiteral("1"));
        EXPECT_EQ(value(QStringLiteral("SELECT bigadong FROM REAL_TIME")), QStringLiteral("TRUE"));
        EXPECT_TRUE(v().btnBigadong_e->Enabled());
    }
}

namespace {

// STAND-IN of the inspection screen's labels and options that the hand-over writes, as that
// screen's contract names them; it counts the refills the hand-over asks for.
struct InspectionLabelsView
{
    // Places the thirteen labels and two options by the names the hand-over writes. All labels
    // share one rectangle, since the tests read them only by name.
    explicit InspectionLabelsView(QDialog *w)
    {
        for (const char *n : {"lbl_seq", "lblipha_su", "lbltest_num", "lblproduct_code", "lblpumbun", "lblcar_name",
                              "lblproduct_name", "lblstandard", "lbl_employee", "lblemployee_no", "lblJisi_Cnt",
                              "lbljuya", "lbl_jaju_num"})
            forms::place<forms::Label>(w, QString::fromLatin1(n), 0, 0, 1000, 300);
        optPass = forms::place<QRadioButton>(w, QStringLiteral("optPass"), 0, 400, 1000, 300);
        optNotpass = forms::place<QRadioButton>(w, QStringLiteral("optNotpass"), 0, 800, 1000, 300);
    }
    QRadioButton *optPass;
    QRadioButton *optNotpass;
};
class InspectionLabels : public forms::Form<InspectionLabelsView>
{
public:
    // The window design name frm_S_jajutest is the name this form is created under. forms::screen
    // returns this form to the inspectionScreen hook.
    InspectionLabels() : Form(forms::WindowDesign{QStringLiteral("frm_S_jajutest"), QString(), QRect(0, 0, 9000, 9000)}) {}
};

class HandOver : public RunningCommands
{
protected:
    void SetUp() override
    {
        RunningCommands::SetUp();
        // The inspection-screen hook returns the InspectionLabels screen, and the inspection query
        // only bumps the queries counter.
        touch::neighbours().inspectionScreen = []() -> forms::Screen * { return &forms::screen<InspectionLabels>(); };
        production::neighbours().inspectionQuery = [this] { ++queries; };
        // Ok total 120, order count 30 and defect total 5 are set so the quantity label can be
        // checked as 120 + 30 + 5 = 155.
        setLabel(QStringLiteral("lbl_okcnt2"), QStringLiteral("120"));
        setLabel(QStringLiteral("lblJisi_Cnt"), QStringLiteral("30"));
        setLabel(QStringLiteral("lbl_badcnt2"), QStringLiteral("5"));
        setLabel(QStringLiteral("lbl_juya"), QStringLiteral("주간"));
        setLabel(QStringLiteral("lblEmployee_name"), QStringLiteral("김작업"));
    }
    static InspectionLabels &insp() { return forms::screen<InspectionLabels>(); }
    static QString inspLabel(const char *name)
    {
        // Reads a label's caption by object name from the inspection window.
        return insp().window()->findChild<forms::Label *>(QString::fromLatin1(name))->Caption();
    }
    int queries = 0;
};

} // namespace

TEST_F(HandOver, WithoutAnOrderNothingHappensAndWithoutAStandardAMessage)
{
    messagesExpected = true;
    // With lblseq empty the hand-over returns without any message.
    setLabel(QStringLiteral("lblseq"), QString());
    v().btnProcess_test->click();
    EXPECT_EQ(msgs.texts, QStringList());

    setLabel(QStringLiteral("lblseq"), kOrder);
    // A standard row with reg_yn "0" counts as no standard. The hand-over shows its message and
    // neither fills nor loads the inspection screen, and it never asks for the query.
    exec(QStringLiteral("INSERT INTO Q_CHOJUNGJONGTEST_STD (product_code, process_test_num, reg_yn) VALUES ('FG1','T-OLD','0');"));
    v().btnProcess_test->click();
    EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("기준서 등록이 되어있지 않는 품번입니다.")});
    EXPECT_FALSE(insp().Loaded()) << "neither filled nor shown";
    EXPECT_EQ(queries, 0);
}

TEST_F(HandOver, FirstInspectionSelectsPassAndASavedFailSelectsNotPass)
{
    // A registered standard (reg_yn "1") for FG1 supplies the test number T01. With no saved
    // result, lbl_jaju_num stays empty and Pass is selected.
    exec(QStringLiteral("INSERT INTO Q_CHOJUNGJONGTEST_STD (product_code, process_test_num, reg_yn) VALUES ('FG1','T01','1');"));
    v().btnProcess_test->click();
    EXPECT_TRUE(insp().isShown());
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(inspLabel("lbl_seq"), kOrder);
    EXPECT_EQ(inspLabel("lblipha_su"), QStringLiteral("155"));
    EXPECT_EQ(inspLabel("lbltest_num"), QStringLiteral("T01"));
    EXPECT_EQ(inspLabel("lblproduct_code"), QStringLiteral("FG1"));
    EXPECT_EQ(inspLabel("lbl_employee"), QStringLiteral("김작업"));
    EXPECT_EQ(inspLabel("lbljuya"), QStringLiteral("주간"));
    EXPECT_EQ(inspLabel("lbl_jaju_num"), QString());
    EXPECT_TRUE(insp().view().optPass->isChecked());

    struct Case
    {
        const char *judgement;
        bool pass;
    } const cases[] = {{"0", false}, {"1", true}};
    for (const Case &c : cases) {
        // A saved result supplies lbl_jaju_num from process_num. Judgement "0" selects NotPass and
        // "1" selects Pass, and the two options are always opposite.
        exec(QStringLiteral("DELETE FROM Q_CHOJUNGJONGTEST_RESULT;"
                            "INSERT INTO Q_CHOJUNGJONGTEST_RESULT (seq, product_code, process_num, process_test_result)"
                            " VALUES ('%1','FG1','20240315001','%2');")
                 .arg(kOrder, QString::fromLatin1(c.judgement)));
        v().btnProcess_test->click();
        EXPECT_EQ(inspLabel("lbl_jaju_num"), QStringLiteral("20240315001")) << c.judgement;
        EXPECT_EQ(insp().view().optPass->isChecked(), c.pass) << c.judgement;
        EXPECT_EQ(insp().view().optNotpass->isChecked(), !c.pass) << c.judgement;
    }
}

TEST_F(RunningCommands, RowCopySplitsTheNeedAtTheLotsStock)
{
    struct Case
    {
        const char *need;
        const char *kept;
        const char *rest;
    } const cases[] = {{"500", "320", "180"}, {"100", "100", "0"}};
    for (const Case &c : cases) {
        // Each case starts again from a single row; SetActiveCell takes column then row, so row 1
        // is the one copied.
        componentRows({{QStringLiteral("M1"), QStringLiteral("L1"), QStringLiteral("320"), QString::fromLatin1(c.need)}});
        grid()->SetActiveCell(2, 1);
        v().cmdRowCopy->click();
        ASSERT_EQ(grid()->MaxRows(), 2) << c.need;
        using production::dayreport::cell;
        EXPECT_EQ(cell(QStringLiteral("투입수량"), 1), QString::fromLatin1(c.kept)) << c.need;
        EXPECT_EQ(cell(QStringLiteral("투입수량"), 2), QString::fromLatin1(c.rest)) << c.need;
        // The copy gets no lot and a stock of 0, keeps the component code, carries the "▶" marker
        // in column 0 and becomes the active row 2.
        EXPECT_EQ(cell(QStringLiteral("LOT재고"), 2), QStringLiteral("0")) << c.need;
        EXPECT_EQ(cell(QStringLiteral("LOT NO"), 2), QString()) << c.need;
        EXPECT_EQ(cell(QStringLiteral("제품코드"), 2), QStringLiteral("M1")) << c.need;
        EXPECT_EQ(grid()->GetText(0, 2), QStringLiteral("▶")) << c.need;
        EXPECT_EQ(grid()->ActiveRow(), 2) << c.need;
    }
}

TEST_F(RunningCommands, RowCancelTakesBackAddedRowsAndOnlyLotsOfAComponentWithAnotherRow)
{
    // Three lot links, two for M1 and one for M2, let the test see which link a cancel deletes.
    exec(QStringLiteral("INSERT INTO PANLE_S_LOT_HISTORY VALUES ('M1','FG1','L1'),('M1','FG1','L2'),('M2','FG1','P1');"));
    componentRows({{QStringLiteral("M1"), QStringLiteral("L1"), QStringLiteral("320"), QStringLiteral("500")},
                   {QStringLiteral("M1"), QStringLiteral("L2"), QStringLiteral("200"), QStringLiteral("180")},
                   {QStringLiteral("M2"), QStringLiteral("P1"), QStringLiteral("50"), QStringLiteral("10")}});
    const auto links = [this] {
        return rows(QStringLiteral("SELECT H_product_code + '/' + lot_no FROM PANLE_S_LOT_HISTORY ORDER BY 1"));
    };

    // Cancelling the only row of a component does nothing: the grid keeps its three rows.
    grid()->SetActiveCell(2, 3);   // the only row of M2 stays
    v().CmdCancel->click();
    EXPECT_EQ(grid()->MaxRows(), 3);

    grid()->SetActiveCell(2, 1);   // a copied row goes without a statement
    v().cmdRowCopy->click();
    ASSERT_EQ(grid()->MaxRows(), 4);
    // Cleared just before the cancel, so the zero count below is taken over the cancel of the
    // copied row alone.
    db::FaultInjection::clear();
    v().CmdCancel->click();
    EXPECT_EQ(grid()->MaxRows(), 3);
    EXPECT_EQ(db::FaultInjection::commandsSeen(), 0);

    // Row 2 is a loaded M1 row, and M1 still has row 1. The row is removed and its M1/L2 link
    // deleted, so row 2 now holds M2's lot P1.
    grid()->SetActiveCell(2, 2);   // a loaded row of M1, which has another row: its link goes
    v().CmdCancel->click();
    EXPECT_EQ(grid()->MaxRows(), 2);
    EXPECT_EQ(production::dayreport::cell(QStringLiteral("LOT NO"), 2), QStringLiteral("P1"));
    EXPECT_EQ(links(), (QStringList{QStringLiteral("M1/L1"), QStringLiteral("M2/P1")}));
}

TEST_F(RunningCommands, WorkChangeOnlyOnThePressProcessAndThePollSwitch)
{
    messagesExpected = true;
    // Only work-centre code "1000" lets the work change through without a message; "P10" gets the
    // press-only message.
    for (const char *process : {"1000", "P10"}) {
        msgs.texts.clear();
        setLabel(QStringLiteral("lblWC_code"), QString::fromLatin1(process));
        v().CmdChange->click();
        EXPECT_EQ(msgs.texts, QString::fromLatin1(process) == QLatin1String("1000")
                                  ? QStringList()
                                  : QStringList{QStringLiteral("작업전환은\n프레스작업만 가능합니다.")})
            << process;
    }

    // CmdCN starts Timer2, recolours Shape4 and swaps which of CmdCN and CmdST is enabled. CmdST
    // reverses all three.
    running().CmdCN_Click();
    EXPECT_TRUE(v().Timer2->Enabled());
    EXPECT_EQ(v().Shape4->FillColor(), 16711680u);
    EXPECT_FALSE(v().CmdCN->Enabled());
    EXPECT_TRUE(v().CmdST->Enabled());
    running().CmdST_Click();
    EXPECT_FALSE(v().Timer2->Enabled());
    EXPECT_EQ(v().Shape4->FillColor(), 255u);
    EXPECT_TRUE(v().CmdCN->Enabled());
    EXPECT_FALSE(v().CmdST->Enabled());
}
