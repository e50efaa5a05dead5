// The commands of the work-order list: cancel before start, reopen on the running-work screen,
// and opening the registration.

#include "production_fixture.h"

#include "production/frm_S_dayReport.h"
#include "production/frm_S_Jakup.h"


using namespace production_test;

namespace {

// Adds a count of work orders and access to the running-work screen on top of the production
// fixture.
class WorkListCommands : public ProductionTest
{
protected:
    // The where text is appended as written, and the default "1=1" counts every order. The query
    // goes through the shared gGlbl_Sql, which this helper overwrites.
    long long orders(const QString &where = QStringLiteral("1=1"))
    {
        gGlbl_Sql = QStringLiteral("select count(*) from B_JAKUPJISI_MASTER where ") + where;
        return ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn).toLongLong();
    }
    static frm_S_dayReport &day() { return forms::screen<frm_S_dayReport>(); }
};

} // namespace

// Cancelling on an empty list gives the same refusal as for orders already in progress or
// complete. Both orders remain afterwards.
TEST_F(WorkListCommands, CancelRefusesStartedOrdersAndAnEmptyList)
{
    messagesExpected = true;
    list().show();
    list().btnCancel_Click();   // empty list
    EXPECT_EQ(msgs.last(), QStringLiteral("이미 진행,완료 된 품번입니다."));

    // The third argument is the order's state. The next test shows that orders with "1" can be
    // cancelled; "2" and "3" are refused here.
    order(QStringLiteral("001"), today, QStringLiteral("2"));
    order(QStringLiteral("002"), today, QStringLiteral("3"));
    list().btnFind_Click();
    for (int row : {1, 2}) {
        msgs.texts.clear();
        touchRow(row);
        list().btnCancel_Click();
        EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("이미 진행,완료 된 품번입니다.")}) << row;
    }
    EXPECT_EQ(orders(), 2);
}

// Only the touched order is deleted. The list is reloaded, which leaves one row and resets the
// caption.
TEST_F(WorkListCommands, CancelDeletesExactlyTheNotStartedOrderAndRefreshes)
{
    messagesExpected = true;
    order(QStringLiteral("001"), today, QStringLiteral("1"));
    order(QStringLiteral("002"), today, QStringLiteral("1"));
    list().show();
    list().btnEquipment_Click(0);
    touchRow(rowOf(QStringLiteral("20240315002001")));
    list().btnCancel_Click();
    EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("작업취소가 완료되었습니다.")});
    EXPECT_EQ(orders(QStringLiteral("seq = '20240315002001'")), 0);
    EXPECT_EQ(orders(), 1);
    EXPECT_EQ(column(QStringLiteral("지시순번")), QStringList{QStringLiteral("20240315001001")});
    EXPECT_EQ(v().lblWC_name->Caption(), QStringLiteral("작업 전체조회")) << "refreshed";
}

// The grid was filled before the other terminal's change, so both rows are still shown. One order
// is gone and the other has started; both cancels fail, and the started order is kept.
TEST_F(WorkListCommands, CancelOfAnOrderChangedOnAnotherTerminalFails)
{
    messagesExpected = true;
    order(QStringLiteral("001"), today, QStringLiteral("1"));
    order(QStringLiteral("002"), today, QStringLiteral("1"));
    list().show();
    // Meanwhile another terminal deletes the first order and starts the second.
    exec(QStringLiteral("DELETE FROM B_JAKUPJISI_MASTER WHERE seq = '20240315001001';"
                        "UPDATE B_JAKUPJISI_MASTER SET end_yn = '2' WHERE seq = '20240315002001';"));
    for (const char *seq : {"20240315001001", "20240315002001"}) {
        msgs.texts.clear();
        touchRow(rowOf(QString::fromLatin1(seq)));
        list().btnCancel_Click();
        EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("취소 실패")}) << seq;
    }
    EXPECT_EQ(orders(QStringLiteral("seq = '20240315002001' and end_yn = '2'")), 1) << "the started order stays";
    EXPECT_EQ(v().ss->MaxRows(), 2) << "no refresh after a failure";
}

// An order in state 1 is sent to the start button, and one in state 3 is reported as completed.
// The running-work screen is never loaded.
TEST_F(WorkListCommands, ReopenRefusesOrdersThatAreNotRunning)
{
    messagesExpected = true;
    order(QStringLiteral("001"), today, QStringLiteral("1"));
    order(QStringLiteral("002"), today, QStringLiteral("3"));
    list().show();
    touchRow(1);
    list().btnDayReport_Click();
    touchRow(2);
    list().btnDayReport_Click();
    EXPECT_EQ(msgs.texts, QStringList({QStringLiteral("미완료인 품번은 작업시작을 눌러주세요."),
                                       QStringLiteral("완료된 품번입니다.")}));
    EXPECT_FALSE(day().Loaded());
}

// The running order's process goes into the search clause, and its equipment, sequence and mould
// (looked up from B_METALLIC by product FG1) reach the running-work screen. Of the two records for
// the order, the one inserted last is shown.
TEST_F(WorkListCommands, ReopenHandsTheRunningOrderAndItsNewestRecordOver)
{
    order(QStringLiteral("001"), today, QStringLiteral("2"), QStringLiteral("M02"));
    order(QStringLiteral("002"), today, QStringLiteral("2"), QStringLiteral("A01"), QStringLiteral("P20"),
          QStringLiteral("FG3"));
    exec(QStringLiteral("INSERT INTO B_METALLIC (mold_no, product_code) VALUES ('MD-7','FG1');"));
    record(QStringLiteral("20240315001001"), QStringLiteral("20240315004001"), 1, ymd(today));
    record(QStringLiteral("20240315001001"), QStringLiteral("20240315002001"), 1, ymd(today));  // newer row
    // Every record is given equipment M02, the same as the first order's.
    exec(QStringLiteral("UPDATE P_SANGSAN_MASTER SET Equipment_Code = 'M02'"));
    list().show();

    touchRow(rowOf(QStringLiteral("20240315001001")));
    list().btnDayReport_Click();
    EXPECT_TRUE(day().isShown());
    EXPECT_EQ(day().lvSerchSQL, QStringLiteral("AND B_PR.process_code = 'P10'"));
    EXPECT_EQ(day().lvEquipment_code, QStringLiteral("M02"));
    EXPECT_EQ(day().view().lblseq->Caption(), QStringLiteral("20240315001001"));
    EXPECT_EQ(day().view().lblMold_No->Caption(), QStringLiteral("MD-7"));
    EXPECT_EQ(day().view().lblProcess_code->Caption(), QStringLiteral("P10"));
    EXPECT_EQ(day().view().lblOp_seq_sub->Caption(), QStringLiteral("20240315002001")) << "the newest record";
    EXPECT_EQ(day().view().lbl_jakupjisi_num->Caption(), QStringLiteral("20240315001001")) << "loaded";

    // An order without a record leaves no key of the earlier one behind.
    touchRow(rowOf(QStringLiteral("20240315002001")));
    list().btnDayReport_Click();
    EXPECT_EQ(day().lvEquipment_code, QStringLiteral("A01"));
    EXPECT_EQ(day().view().lblOp_seq_sub->Caption(), QString());
    EXPECT_EQ(day().view().lbl_jakupjisi_num->Caption(), QString()) << "nothing to show";
}

// With nothing touched, the running-work screen opens with an empty process code in its clause, no
// equipment and no record.
TEST_F(WorkListCommands, ReopenOnAnEmptyListOpensTheRunningWorkScreenWithEmptyCodes)
{
    list().show();
    list().btnDayReport_Click();
    EXPECT_TRUE(day().isShown());
    EXPECT_EQ(day().lvSerchSQL, QStringLiteral("AND B_PR.process_code = ''"));
    EXPECT_EQ(day().lvEquipment_code, QString());
    EXPECT_EQ(day().view().lblOp_seq_sub->Caption(), QString());
    EXPECT_EQ(day().view().lblOk_Cnt->Caption(), QStringLiteral("0")) << "loaded: no record";

    // The way back: the running-work screen's list key shows the list again, refreshed.
    list().btnEquipment_Click(0);
    // The list key on the running-work screen brings the list back, reloaded.
    day().view().btnJakupJisi->click();
    EXPECT_TRUE(list().isShown());
    EXPECT_EQ(v().lblWC_name->Caption(), QStringLiteral("작업 전체조회"));
}

// The first press lacks a process and the second lacks equipment, so each gives its own message in
// that order. The registration never loads.
TEST_F(WorkListCommands, RegistrationNeedsAChosenProcessAndEquipment)
{
    messagesExpected = true;
    list().show();
    list().btnJakup_Click();
    list().btnEquipment_Click(0);
    list().btnJakup_Click();
    EXPECT_EQ(msgs.texts, QStringList({QStringLiteral("공정을 먼저 선택하십시오."), QStringLiteral("설비를 선택해주십시오.")}));
    EXPECT_FALSE(forms::screen<frm_S_Jakup>().Loaded());
}

// Process and equipment buttons are picked by their captions. The registration takes codes and
// names from those buttons and lists the one product for that pair.
TEST_F(WorkListCommands, RegistrationOpensForTheButtonsThatShowTheChosenColour)
{
    order(QStringLiteral("001"), today, QStringLiteral("1"), QStringLiteral("A01"), QStringLiteral("P20"),
          QStringLiteral("FG3"));
    list().show();
    list().btnEquipment_Click(indexOf(*v().btnEquipment, QStringLiteral("사출")));
    list().btnEquipment2_Click(indexOf(*v().btnEquipment2, QStringLiteral("사출기 2호기")));
    list().btnJakup_Click();
    frm_S_Jakup &reg = forms::screen<frm_S_Jakup>();
    ASSERT_TRUE(reg.isShown());
    EXPECT_EQ(reg.view().txtprocess_code->Text(), QStringLiteral("P10"));
    EXPECT_EQ(reg.view().txtprocess_name->Text(), QStringLiteral("사출"));
    EXPECT_EQ(reg.view().txtequipment_code->Text(), QStringLiteral("M02"));
    EXPECT_EQ(reg.view().txtequipment_name->Text(), QStringLiteral("사출기 2호기"));
    EXPECT_EQ(reg.view().ss->MaxRows(), 1) << "the products of that process on that equipment";
    reg.Command14_Click();

    // After a row touch the registration follows what the buttons show.
    list().btnFind_Click();
    touchRow(1);
    list().btnJakup_Click();
    EXPECT_EQ(reg.view().txtprocess_code->Text(), QStringLiteral("P20"));
    EXPECT_EQ(reg.view().txtequipment_code->Text(), QStringLiteral("A01"));
    EXPECT_EQ(reg.view().txtequipment_name->Text(), QStringLiteral("조립라인 1"));
    EXPECT_EQ(list().lvJakup_equipcode, QStringLiteral("M02")) << "the touch variables stay";
}
