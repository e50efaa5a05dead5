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

const QString kRecord = QStringLiteral("20240315001001");
const QString kOrder = QStringLiteral("20240315001001");

class RunningCommands : public RunningTest
{
protected:
    void SetUp() override
    {
        RunningTest::SetUp();
        order(QStringLiteral("001"), today, QStringLiteral("2"));
        record(kOrder, kRecord, 50, ymd(today));
        showRecord(kRecord);
        production::neighbours().openDowntimeHistory = [this] { ++historyOpened; };
    }
    void TearDown() override
    {
        production::resetNeighbours();
        RunningTest::TearDown();
    }

    QString orderStatus() { return value(QStringLiteral("SELECT end_yn FROM B_JAKUPJISI_MASTER WHERE seq = '%1'").arg(kOrder)); }
    QString records() { return value(QStringLiteral("SELECT COUNT(*) FROM P_SANGSAN_MASTER WHERE op_seq_sub = '%1'").arg(kRecord)); }
    static DayReportView &v() { return running().view(); }
    // Answers the next yes/no confirmation with its confirming key or its other key.
    static void answerConfirmation(bool confirm)
    {
        forms::testkit::clickInNextModal(confirm ? QStringLiteral("Command14") : QStringLiteral("Command1"));
    }

    int historyOpened = 0;
};

} // namespace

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
    exec(QStringLiteral("INSERT INTO P_BADQTY (Op_seq_sub, ProcessBad_code, Bad_Qty) VALUES ('%1','B1',3),('20240315002001','B1',1);"
                        "INSERT INTO P_BIGADONG (Op_seq_sub, Bigadong_Code, Min) VALUES ('%1','D1',5);")
             .arg(kRecord));
    answerConfirmation(true);
    v().btnCancel->click();
    EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("작업취소가 완료되었습니다.")});
    EXPECT_EQ(records(), QStringLiteral("0"));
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
        exec(QStringLiteral("DELETE FROM P_SANGSAN_MASTER; UPDATE B_JAKUPJISI_MASTER SET end_yn = '2';"));
        record(kOrder, kRecord, 50, ymd(today));
        exec(QString::fromUtf8(c.fixture));
        const QString status = orderStatus();
        const QString count = records();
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
    componentRows({{QStringLiteral("M1"), QStringLiteral("L1"), QStringLiteral("10"), QStringLiteral("5")}});
    setLabel(QStringLiteral("lblOk_Cnt"), QStringLiteral("40"));
    setLabel(QStringLiteral("lblBad_Cnt"), QStringLiteral("2"));
    setLabel(QStringLiteral("lblJisi_Cnt"), QStringLiteral("60"));
    setLabel(QStringLiteral("lblMold_No"), QStringLiteral("MD-7"));
    running().bnt_compulsion_Click();
    EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("강제종료가 완료되었습니다.")});
    EXPECT_EQ(records(), QStringLiteral("0"));
    EXPECT_EQ(orderStatus(), QStringLiteral("3"));
    const auto &labels = production::running::forceEndLabels();
    EXPECT_EQ(labels.size(), 30);
    for (const auto &[name, caption] : labels)
        EXPECT_EQ(label(name), caption) << name.toStdString();
    for (const char *name : {"lblJisi_Cnt", "lblBad_Cnt", "lblOk_Cnt"})
        EXPECT_EQ(label(QString::fromLatin1(name)), QStringLiteral("0")) << name;
    EXPECT_EQ(label(QStringLiteral("lblProgress")), QString());
    EXPECT_EQ(label(QStringLiteral("lblMold_No")), QStringLiteral("MD-7")) << "left as it was";
    EXPECT_EQ(grid()->MaxRows(), 0);
    EXPECT_TRUE(running().isShown() || running().Loaded());
}

TEST_F(RunningCommands, ForcedEndOfAMissingRecordChangesNothingAndWithoutAnOrderDoesNothing)
{
    messagesExpected = true;
    exec(QStringLiteral("DELETE FROM P_SANGSAN_MASTER;"));
    running().bnt_compulsion_Click();
    EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("강제종료 실패")});
    EXPECT_EQ(orderStatus(), QStringLiteral("2")) << "the record must exist";
    EXPECT_EQ(label(QStringLiteral("lblOp_seq_sub")), QString()) << "the screen is emptied all the same";

    msgs.texts.clear();
    showRecord(kRecord);
    setLabel(QStringLiteral("lblseq"), QString());
    running().bnt_compulsion_Click();
    EXPECT_EQ(msgs.texts, QStringList());
    EXPECT_EQ(label(QStringLiteral("lblOp_seq_sub")), kRecord);
}

TEST_F(RunningCommands, DowntimeByTheClockCountsTheMinutesAcrossMidnight)
{
    messagesExpected = true;
    struct Case
    {
        QDateTime stop, run;
        const char *minutes;
    } const cases[] = {
        {QDateTime(today, QTime(10, 0)), QDateTime(today, QTime(10, 17)), "17"},
        {QDateTime(today, QTime(23, 50)), QDateTime(today.addDays(1), QTime(0, 10)), "20"},
    };
    exec(QStringLiteral("INSERT INTO REAL_TIME VALUES ('M01','FALSE',NULL);"
                        "INSERT INTO P_BIGADONG (Op_seq_sub, Bigadong_Code, Min, Biga_date) VALUES ('%1','D1',5,'2024-03-15');")
             .arg(kRecord));
    for (const Case &c : cases) {
        exec(QStringLiteral("DELETE FROM P_BIGADONG WHERE Bigadong_Code = '';"));
        historyOpened = 0;
        platform::Clock::setFixed(c.stop);
        v().btnBigadong_s->click();
        EXPECT_FALSE(v().btnBigadong_s->Enabled());
        EXPECT_TRUE(v().btnBigadong_e->Enabled());
        EXPECT_EQ(value(QStringLiteral("SELECT bigadong FROM REAL_TIME")), QStringLiteral("TRUE"));
        EXPECT_EQ(historyOpened, 1);

        msgs.texts.clear();
        v().btnBigadong_s->setEnabled(true);
        v().btnBigadong_s->click();   // a second stop while the entry is open
        EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("이미 설비정지 중입니다.")});
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM P_BIGADONG WHERE Stime IS NOT NULL AND Etime IS NULL")),
                  QStringLiteral("1"));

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
    EXPECT_EQ(value(QStringLiteral("SELECT CAST(Min AS INT) FROM P_BIGADONG WHERE Bigadong_Code = 'D1' AND Etime IS NULL")),
              QStringLiteral("5"))
        << "a minutes entry is never closed";
}

TEST_F(RunningCommands, DowntimeStopWithoutARecordWritesNothingAndAFailedStopWritesNeitherEntryNorFlag)
{
    messagesExpected = true;
    boxesExpected = true;
    exec(QStringLiteral("INSERT INTO REAL_TIME VALUES ('M01','FALSE',NULL);"));
    setLabel(QStringLiteral("lblOp_seq_sub"), QString());
    v().btnBigadong_s->click();
    EXPECT_EQ(historyOpened, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM P_BIGADONG")), QStringLiteral("0"));

    showRecord(kRecord);
    db::FaultInjection::failCommand(3);   // the open-entry check, the insert, then the flag fails
    v().btnBigadong_s->click();
    EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("저장 실패")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM P_BIGADONG")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT bigadong FROM REAL_TIME")), QStringLiteral("FALSE"));
    EXPECT_TRUE(v().btnBigadong_s->Enabled());
    EXPECT_EQ(historyOpened, 1) << "the history opens after a failed stop too";
}
