/*
 * Checks the history screens on the fixture plant. Three rules need no screen: label counts,
 * picture paths and the process filter text. The defect, downtime and production screens are
 * driven through their openers: process buttons come from orders of this PC's equipment that are
 * of today or still running, sorted by name with seven at most. Choosing a process filters the
 * grid, and every opener clears the choice. Other tests cover navigation, injected database
 * failures, the clock, a cancelled exit and the production list's label counts.
 */
#include "history_fixture.h"

#include "history/frm_S_Report_Sangsan.h"
#include "history/frm_S_Report_badqty.h"
#include "history/frm_S_Report_bigadong.h"
#include "production/frm_S_dayReport.h"
#include "production/frm_S_jakupjisi_list.h"
#include "touch/dialogs.h"
#include "touch/keypads.h"

#include <QTest>

using namespace history_test;
using forms::color::ButtonChosen;
using forms::color::ButtonPlain;

namespace {

TEST(HistoryRules, LabelCountRoundsUpAndNeedsAPackQuantity)
{
    struct Case {
        const char *good;
        const char *pack;
        long long labels;
    };
    // Labels are good pieces divided by pack quantity, rounded up: 25/10 gives 3, 20/10 gives 2,
    // 1/10 gives 1. A pack of zero, empty or non-numeric gives 0, and commas are thousands
    // separators, so 1,000/300 gives 4.
    const Case cases[] = {
        {"25", "10", 3}, {"20", "10", 2}, {"0", "10", 0}, {"", "10", 0}, {"1", "10", 1},
        {"25", "0", 0},  {"25", "", 0},   {"25", "x", 0}, {"1,000", "300", 4}, {"1,200", "1,200", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(history::labelCount(QString::fromUtf8(c.good), QString::fromUtf8(c.pack)), c.labels)
            << c.good << " / " << c.pack;
}

TEST(HistoryRules, PicturePathStaysInItsFolder)
{
    const QString folder = QStringLiteral("/pics");
    // The part number plus .jpg is joined to the folder; inner spaces and dots are kept.
    EXPECT_EQ(picture::partPicturePath(folder, QStringLiteral("82305-N1000")), QStringLiteral("/pics/82305-N1000.jpg"));
    EXPECT_EQ(picture::partPicturePath(folder, QStringLiteral("A B.1")), QStringLiteral("/pics/A B.1.jpg"));
    // These give no path: empty or blank names, either path separator, a drive colon and any "..".
    for (const char *bad : {"", " ", "../secret", "a/b", "a\\b", "C:x", "..", "x..y"})
        EXPECT_EQ(picture::partPicturePath(folder, QString::fromUtf8(bad)), std::nullopt) << bad;
}

TEST(HistoryRules, ProcessFilterQuotesTheCodeOnce)
{
    // Each screen qualifies the column with its own table alias. An apostrophe in the code is
    // doubled once, so P'1 becomes 'P''1'.
    EXPECT_EQ(history::processFilter(history::Screen::Defect, QStringLiteral("P10")), u"AND B_PRO.process_code = 'P10'");
    EXPECT_EQ(history::processFilter(history::Screen::Downtime, QStringLiteral("P'1")), u"AND P_SM.process_code = 'P''1'");
    EXPECT_EQ(history::processFilter(history::Screen::Production, QStringLiteral("P10")), u"AND A.process_code = 'P10'");
}

class Frame : public HistoryTest
{
protected:
    static frm_S_Report_badqty &badqty() { return forms::screen<frm_S_Report_badqty>(); }
    static frm_S_Report_bigadong &bigadong() { return forms::screen<frm_S_Report_bigadong>(); }
    static frm_S_Report_Sangsan &sangsan() { return forms::screen<frm_S_Report_Sangsan>(); }
};

TEST_F(Frame, ProcessButtonsForNoneSevenAndEightProcesses)
{
    // Processes of today's orders and of orders still running from another day, on this PC.
    exec(QStringLiteral("INSERT INTO B_PROCESS VALUES ('Q1','가공1'),('Q2','가공2'),('Q3','가공3'),('Q4','가공4'),"
                        "('Q5','가공5');"));
    history::openDefectHistory();
    frm_S_Report_badqty &s = badqty();
    // With no orders no process button shows, but the find button stays visible.
    EXPECT_EQ(shownProcesses(s), QStringList());
    EXPECT_TRUE(s.view().btnFind->Visible());

    order(QStringLiteral("001"), today, QStringLiteral("1"), QStringLiteral("M01"), QStringLiteral("P10"));
    order(QStringLiteral("002"), today.addDays(-3), QStringLiteral("2"), QStringLiteral("M02"), QStringLiteral("P20"));
    order(QStringLiteral("003"), today.addDays(-1), QStringLiteral("3"), QStringLiteral("M01"), QStringLiteral("P30"));   // finished
    order(QStringLiteral("004"), today, QStringLiteral("1"), QStringLiteral("X01"), QStringLiteral("P30"));   // another PC
    for (int i = 1; i <= 5; ++i)
        order(QStringLiteral("01%1").arg(i), today, QStringLiteral("1"), QStringLiteral("M01"), QStringLiteral("Q%1").arg(i));
    // Find reloads the buttons. 001, 002 (running from three days ago) and the five Q orders give
    // seven processes, sorted by name; 003 is finished and 004 is on X01.
    s.btnFind_Click();
    EXPECT_EQ(shownProcesses(s), QStringList({u"가공1"_qs, u"가공2"_qs, u"가공3"_qs, u"가공4"_qs, u"가공5"_qs,
                                              u"사출"_qs, u"조립"_qs}));
    // Button 5 is 사출, and its Tag holds the code P10, not the name.
    EXPECT_EQ((*s.view().btnEquipment)(5)->Tag(), u"P10");

    // An eighth process: the first seven by name, the last one has no button.
    order(QStringLiteral("005"), today, QStringLiteral("1"), QStringLiteral("M02"), QStringLiteral("P30"));
    // 검사 now sorts in before 사출, which pushes 조립 past the seventh slot.
    s.btnFind_Click();
    EXPECT_EQ(shownProcesses(s), QStringList({u"가공1"_qs, u"가공2"_qs, u"가공3"_qs, u"가공4"_qs, u"가공5"_qs,
                                              u"검사"_qs, u"사출"_qs}));
}

TEST_F(Frame, EveryOpenerResetsTheProcessChoice)
{
    // Two records with one defect each, on different processes and equipment.
    const QString a = record(order(QStringLiteral("001"), today, QStringLiteral("2")), today, 90, 3);
    const QString b = record(order(QStringLiteral("002"), today, QStringLiteral("2"), QStringLiteral("M02"), QStringLiteral("P20")),
                             today, 50, 2, QStringLiteral("P20"), QStringLiteral("M02"));
    defect(a, QStringLiteral("B01"), 3);
    defect(b, QStringLiteral("B02"), 2, QStringLiteral("P20"));

    history::openDefectHistory();
    frm_S_Report_badqty &s = badqty();
    HistoryView &v = s.view();
    // On opening, the screen's own top button is marked and no process is chosen, so both defects
    // are listed.
    EXPECT_EQ(v.btnBadList->BackColor(), ButtonChosen);
    EXPECT_EQ(v.lblWC_name->Caption(), u"불량내역 전체조회");
    EXPECT_EQ(column(s, QStringLiteral("불량코드")).size(), 2);

    // 조립 is the second button by name.
    ASSERT_EQ(shownProcesses(s), QStringList({u"사출"_qs, u"조립"_qs}));
    // Index 1 is 조립. The click lists only its defect, marks its button and turns the find button
    // plain.
    QTest::mouseClick((*v.btnEquipment)(1), Qt::LeftButton);
    EXPECT_EQ(column(s, QStringLiteral("불량코드")), QStringList({u"B02"_qs}));
    EXPECT_EQ(v.lblWC_name->Caption(), u"조립");
    EXPECT_EQ((*v.btnEquipment)(1)->BackColor(), ButtonChosen);
    EXPECT_EQ(v.btnFind->BackColor(), ButtonPlain);

    // Away to the downtime history by its top bar, and back.
    QTest::mouseClick(v.btnBigadongList, Qt::LeftButton);
    EXPECT_TRUE(bigadong().isShown());
    EXPECT_EQ(bigadong().view().lblWC_name->Caption(), u"비가동내역 전체조회");
    // Returning through the other screen's button reopens with no filter; the earlier choice of 조립
    // is gone.
    QTest::mouseClick(bigadong().view().btnBadList, Qt::LeftButton);
    EXPECT_TRUE(s.processFilterText().isEmpty());
    EXPECT_EQ(column(s, QStringLiteral("불량코드")).size(), 2);
    EXPECT_EQ(v.btnFind->BackColor(), ButtonChosen);
    EXPECT_EQ((*v.btnEquipment)(1)->BackColor(), ButtonPlain);
    EXPECT_EQ(v.lblWC_name->Caption(), u"불량내역 전체조회");

    // The production screens' openers are these.
    production::neighbours().openProductionHistory();
    EXPECT_TRUE(sangsan().isShown());
    // The production screen opens with its own top button marked.
    EXPECT_EQ(sangsan().view().btnJakupList->BackColor(), ButtonChosen);
}

TEST_F(Frame, ProcessCodeWithAnApostropheFiltersSafely)
{
    // The fixture pastes its values: doubled here, a single apostrophe in the rows.
    exec(QStringLiteral("INSERT INTO B_PROCESS VALUES ('P''9','도장');"));
    const QString a = record(order(QStringLiteral("001"), today, QStringLiteral("2"), QStringLiteral("M01"), QStringLiteral("P''9")),
                             today, 10, 1, QStringLiteral("P''9"));
    record(order(QStringLiteral("002"), today, QStringLiteral("2")), today, 10, 1);
    history::openProductionHistory();
    frm_S_Report_Sangsan &s = sangsan();
    // 도장 sorts before 사출, so button 0 is the P'9 process.
    ASSERT_EQ(shownProcesses(s), QStringList({u"도장"_qs, u"사출"_qs}));
    s.btnEquipment_Click(0);
    // Only the P'9 record is listed and nothing was logged, so the quoted code matched its rows.
    EXPECT_EQ(column(s, QStringLiteral("생산실적순번")), QStringList({a}));
    EXPECT_EQ(log(), QByteArray());
}

TEST_F(Frame, OwnButtonDoesNothingAndTheOthersNavigate)
{
    history::openDowntimeHistory();
    frm_S_Report_bigadong &s = bigadong();
    // Cleared after opening, so only the two presses below are counted.
    db::FaultInjection::clear();
    QTest::mouseClick(s.view().btnBigadongList, Qt::LeftButton);
    s.btnBigadongList_Click();
    // Neither the click nor the direct call ran a command, and the defect screen was never loaded.
    EXPECT_EQ(db::FaultInjection::commandsSeen(), 0);
    EXPECT_FALSE(forms::screen<frm_S_Report_badqty>().Loaded());

    // The running-work screen is shown as its labels stand, never refreshed; after it has
    // unloaded itself it comes back empty.
    frm_S_dayReport &day = forms::screen<frm_S_dayReport>();
    day.view().lblOp_seq_sub->setCaption(QStringLiteral("20240315001001"));
    QTest::mouseClick(s.view().btnDayReport, Qt::LeftButton);
    EXPECT_TRUE(day.isShown());
    EXPECT_EQ(day.view().lblOp_seq_sub->Caption(), u"20240315001001");
    // Unloading discards the labels, so the next show starts with an empty caption.
    day.unload();
    s.show();
    QTest::mouseClick(s.view().btnDayReport, Qt::LeftButton);
    EXPECT_TRUE(day.isShown());
    EXPECT_EQ(day.view().lblOp_seq_sub->Caption(), QString());

    // The work-order list is shown and refreshed.
    order(QStringLiteral("001"), today, QStringLiteral("1"));
    QTest::mouseClick(s.view().btnJakupJisi, Qt::LeftButton);
    frm_S_jakupjisi_list &list = forms::screen<frm_S_jakupjisi_list>();
    EXPECT_TRUE(list.isShown());
    // The one order of today on M01 gives the list a single row.
    EXPECT_EQ(list.view().ss->MaxRows(), 1);
    // The list's title label takes the find button's caption.
    EXPECT_EQ(list.view().lblWC_name->Caption(), list.view().btnFind->Caption());

    // The list's hidden history buttons lead here.
    list.btnJakupList_Click();
    EXPECT_TRUE(sangsan().isShown());
}

TEST_F(Frame, FailuresAreLoggedAndTheGridKeepsItsRows)
{
    defect(record(order(QStringLiteral("001"), today, QStringLiteral("2")), today, 90, 3), QStringLiteral("B01"), 3);
    history::openDefectHistory();
    frm_S_Report_badqty &s = badqty();
    ASSERT_EQ(s.view().ss->MaxRows(), 1);
    ASSERT_EQ(shownProcesses(s).size(), 1);

    boxesExpected = true;
    // The failed query empties the buttons, and the log names the failed query's location with the
    // injected message.
    db::FaultInjection::failCommand(1);   // the process buttons
    s.btnFind_Click();
    EXPECT_EQ(shownProcesses(s), QStringList());
    EXPECT_TRUE(log().contains("ERR LOCATION : 작업지시목록 / Injected failure"));

    // A failed grid query leaves the row that was already shown in place.
    db::FaultInjection::failCommand(2);   // the grid
    s.btnFind_Click();
    EXPECT_TRUE(log().contains("ERR LOCATION : frm_S_Report_badqty / Injected failure"));
    EXPECT_EQ(s.view().ss->MaxRows(), 1);
    // Each failure raised one box, two in all.
    EXPECT_EQ(boxes->count(), 2);
}

TEST_F(Frame, ClockAndExitCancelled)
{
    history::openDefectHistory();
    frm_S_Report_badqty &s = badqty();
    // One second past 23:59:59 is 2024-03-16 00:00:00.
    platform::Clock::setFixed(QDateTime(today, QTime(23, 59, 59)).addSecs(1));
    // Firing the timer by hand shows the clock's new date and time; the one-second interval is
    // unchanged.
    QMetaObject::invokeMethod(s.view().Timer1, "timeout");
    EXPECT_EQ(s.view().lblDate->Caption(), u"2024-03-16");
    EXPECT_EQ(s.view().lblTime->Caption(), u"00:00:00");
    EXPECT_EQ(s.view().Timer1->interval(), 1000);

    // Command1 of the next modal is pressed, which answers Cancel, so the screen stays shown.
    forms::testkit::clickInNextModal(QStringLiteral("Command1"));
    QTest::mouseClick(s.view().btnExit, Qt::LeftButton);
    EXPECT_EQ(forms::screen<touch::frm_MSG_002>().AA, u"Cancel");
    EXPECT_TRUE(s.isShown());
}

// ---- the three lists -------------------------------------------------------------------------

TEST_F(Frame, DefectHistoryListsTodaysRecordsOfThisPc)
{
    // The only record whose defects should be listed: today's, on M01, product FG1 with car model
    // and type, and with its work order.
    const QString ok = record(order(QStringLiteral("001"), today, QStringLiteral("2")), today, 90, 5);
    defect(ok, QStringLiteral("B01"), 3);
    defect(ok, QStringLiteral("B02"), 2, QStringLiteral("P20"));   // a defect of another process on the record
    defect(ok, QStringLiteral("B99"), 1);                          // no defect code
    // Another day's record, whatever day its defect was entered.
    defect(record(order(QStringLiteral("002"), today.addDays(-1), QStringLiteral("2")), today.addDays(-1), 1, 1),
           QStringLiteral("B01"), 1);
    // Another PC's equipment.
    defect(record(order(QStringLiteral("003"), today, QStringLiteral("2"), QStringLiteral("X01")), today, 1, 1,
                  QStringLiteral("P10"), QStringLiteral("X01")),
           QStringLiteral("B01"), 1);
    // Products without a car model, without a product type; a record without its work order.
    defect(record(order(QStringLiteral("004"), today, QStringLiteral("2")), today, 1, 1, QStringLiteral("P10"),
                  QStringLiteral("M01"), QStringLiteral("FG2")),
           QStringLiteral("B01"), 1);
    defect(record(order(QStringLiteral("005"), today, QStringLiteral("2")), today, 1, 1, QStringLiteral("P10"),
                  QStringLiteral("M01"), QStringLiteral("FG3")),
           QStringLiteral("B01"), 1);
    defect(record(QStringLiteral("20240315099001"), today, 1, 1), QStringLiteral("B01"), 1);
    order(QStringLiteral("006"), today, QStringLiteral("1"), QStringLiteral("M01"), QStringLiteral("P20"));   // offers 조립

    history::openDefectHistory();
    frm_S_Report_badqty &s = badqty();
    // Only ok's B01 and B02 are listed. B99 has no code row, and the other records fail on day,
    // PC, car model, product type or missing work order.
    EXPECT_EQ(column(s, QStringLiteral("불량코드")), QStringList({u"B01"_qs, u"B02"_qs}));
    EXPECT_EQ(column(s, QStringLiteral("불량명")), QStringList({u"찍힘"_qs, u"미성형"_qs}));
    // The work order number is the record key's first 11 characters.
    EXPECT_EQ(column(s, QStringLiteral("작업지시번호")), QStringList(2, ok.left(11)));
    EXPECT_EQ(column(s, QStringLiteral("생산실적순번")), QStringList(2, ok));
    EXPECT_EQ(column(s, QStringLiteral("품번")), QStringList(2, u"82305-N1000"_qs));
    EXPECT_EQ(column(s, QStringLiteral("불량수량")), QStringList({u"3"_qs, u"2"_qs}));
    EXPECT_EQ(s.view().ss->OperationMode(), 2);

    // The filter narrows by the defect row's own process.
    s.btnEquipment_Click(int(shownProcesses(s).indexOf(u"조립"_qs)));
    EXPECT_EQ(column(s, QStringLiteral("불량코드")), QStringList({u"B02"_qs}));
}

TEST_F(Frame, DowntimeHistoryListsTodaysEntriesOfThisPc)
{
    // a is a record of yesterday that is still running; b is today's, on M02 and P20.
    const QString a = record(order(QStringLiteral("001"), today.addDays(-1), QStringLiteral("2")), today.addDays(-1), 0, 0);
    const QString b = record(order(QStringLiteral("002"), today, QStringLiteral("2"), QStringLiteral("M02"), QStringLiteral("P20")),
                             today, 0, 0, QStringLiteral("P20"), QStringLiteral("M02"));
    downtime(a, QStringLiteral("D01"), today, QStringLiteral("15"));    // a running record of yesterday
    downtime(a, QStringLiteral("D01"), today.addDays(-1), QStringLiteral("20"));   // yesterday
    downtime(a, QStringLiteral("D77"), today, QStringLiteral("5"));     // no code row: an empty name
    downtime(b, QString(), today, QString(), QStringLiteral("M02"));    // open, without minutes
    downtime(QStringLiteral("20240315088001"), QStringLiteral("D01"), today, QStringLiteral("9"));   // cancelled record
    downtime(a, QStringLiteral("D01"), today, QStringLiteral("7"), QStringLiteral("X01"));   // another PC's equipment

    history::openDowntimeHistory();
    frm_S_Report_bigadong &s = bigadong();
    // Three rows in order: a's 15- and 5-minute entries of today, then b's open entry with empty
    // minutes. Yesterday's entry, the cancelled key and X01's entry are left out.
    EXPECT_EQ(column(s, QStringLiteral("경과시간")), QStringList({u"15"_qs, u"5"_qs, QString()}));
    EXPECT_EQ(column(s, QStringLiteral("비가동명")), QStringList({u"금형교체"_qs, QString(), QString()}));
    EXPECT_EQ(column(s, QStringLiteral("설비명")), QStringList({u"사출기 1호기"_qs, u"사출기 1호기"_qs, u"사출기 2호기"_qs}));
    EXPECT_EQ(column(s, QStringLiteral("공정명")), QStringList({u"사출"_qs, u"사출"_qs, u"조립"_qs}));

    s.btnEquipment_Click(int(shownProcesses(s).indexOf(u"조립"_qs)));
    // The 조립 filter leaves only b.
    EXPECT_EQ(column(s, QStringLiteral("생산실적번호")), QStringList({b}));
}

TEST_F(Frame, ProductionHistoryByThePickedOrderDate)
{
    // 25 good plus 2 bad gives a production quantity of 27.
    const QString a = record(order(QStringLiteral("001"), today, QStringLiteral("3")), today, 25, 2);
    // The record names this PC's equipment, its order another PC's: not listed.
    record(order(QStringLiteral("002"), today, QStringLiteral("3"), QStringLiteral("X01")), today, 1, 0);
    record(order(QStringLiteral("003"), today, QStringLiteral("3")), today, 1, 0, QStringLiteral("P10"),
           QStringLiteral("M01"), QStringLiteral("FG2"));   // no car model
    // E99 has no employee row, so the name column is empty for this record.
    const QString noWorker = record(order(QStringLiteral("004"), today, QStringLiteral("3")), today, 40, 0,
                                    QStringLiteral("P10"), QStringLiteral("M01"), QStringLiteral("FG1"), QStringLiteral("E99"));
    const QString yesterday = record(order(QStringLiteral("005"), today.addDays(-1), QStringLiteral("3"), QStringLiteral("M01"),
                                           QStringLiteral("P20")),
                                     today.addDays(-1), 7, 1, QStringLiteral("P20"));

    history::openProductionHistory();
    frm_S_Report_Sangsan &s = sangsan();
    HistoryView &v = s.view();
    // The picker starts on the fixed day.
    EXPECT_EQ(v.dtpSt_date->Value(), today);
    // Listed: a and noWorker. The X01 order, the FG2 product and yesterday's record are not.
    EXPECT_EQ(column(s, QStringLiteral("생산실적순번")), QStringList({a, noWorker}));
    EXPECT_EQ(column(s, QStringLiteral("생산수량")), QStringList({u"27"_qs, u"40"_qs}));
    EXPECT_EQ(column(s, QStringLiteral("양품수량")), QStringList({u"25"_qs, u"40"_qs}));
    EXPECT_EQ(column(s, QStringLiteral("성명")), QStringList({u"김작업"_qs, QString()}));
    // Label counts start at 0 on a fresh list.
    EXPECT_EQ(column(s, QStringLiteral("소출력수")), QStringList({u"0"_qs, u"0"_qs}));
    EXPECT_EQ(column(s, QStringLiteral("대출력수")), QStringList({u"0"_qs, u"0"_qs}));
    for (const char *button : {"바코드소포장", "바코드대포장"}) {
        v.ss->setCol(v.ss->GetColFromID(QString::fromUtf8(button)));
        v.ss->setRow(2);
        EXPECT_EQ(v.ss->TypeButtonText(), u"출력") << button;
    }
    EXPECT_EQ(shownProcesses(s), QStringList({u"사출"_qs}));

    // Another day takes effect at the next find, with that day's processes.
    v.dtpSt_date->setValue(today.addDays(-1));
    // Changing the date alone keeps the two rows; only the find click reloads.
    EXPECT_EQ(v.ss->MaxRows(), 2);
    QTest::mouseClick(v.btnFind, Qt::LeftButton);
    EXPECT_EQ(column(s, QStringLiteral("생산실적순번")), QStringList({yesterday}));
    EXPECT_EQ(shownProcesses(s), QStringList({u"조립"_qs}));

    // The picker keeps its date across shows.
    history::openDefectHistory();
    history::openProductionHistory();
    EXPECT_EQ(v.dtpSt_date->Value(), today.addDays(-1));
}

TEST_F(Frame, LabelCountsFromPackQuantitiesAndTypedOnTheKeypad)
{
    record(order(QStringLiteral("001"), today, QStringLiteral("3")), today, 25, 0);
    record(order(QStringLiteral("002"), today, QStringLiteral("3")), today, 20, 0);
    history::openProductionHistory();
    frm_S_Report_Sangsan &s = sangsan();
    clsSpread &g = s.grid();
    for (int r : {1, 2}) {
        // Small pack 10 and large pack 0 on both rows. lsSum then gives 25/10 = 3 and 20/10 = 2
        // small labels, and 0 large because the pack is 0.
        g.setValueWithColID(QStringLiteral("소포장수량"), r, QStringLiteral("10"));
        g.setValueWithColID(QStringLiteral("대포장수량"), r, QStringLiteral("0"));
    }
    s.lsSum();
    EXPECT_EQ(column(s, QStringLiteral("소출력수")), QStringList({u"3"_qs, u"2"_qs}));
    EXPECT_EQ(column(s, QStringLiteral("대출력수")), QStringList({u"0"_qs, u"0"_qs}));

    // A count typed on the keypad; a cancelled keypad empties the cell; other columns open nothing.
    const int small = s.view().ss->GetColFromID(QStringLiteral("소출력수"));
    const int large = s.view().ss->GetColFromID(QStringLiteral("대출력수"));
    // The handler runs once the keypad opens modally: key 7, then Command13, stores 7 in the cell.
    forms::testkit::whenModal([](QWidget *) {
        touch::frmKey2 &pad = forms::screen<touch::frmKey2>();
        pad.cmd_Click(7);
        pad.Command13_Click();
    });
    s.ss_DblClick(small, 2);
    EXPECT_EQ(g.TextWithColID(QStringLiteral("소출력수"), 2), u"7");
    // Command14 closes the keypad, and the large count of row 1 becomes empty.
    forms::testkit::whenModal([](QWidget *) { forms::screen<touch::frmKey2>().Command14_Click(); });
    s.ss_DblClick(large, 1);
    EXPECT_EQ(g.TextWithColID(QStringLiteral("대출력수"), 1), QString());
    // Column 1 is not a count column, so the keypad never loads.
    s.ss_DblClick(1, 1);
    EXPECT_FALSE(forms::screen<touch::frmKey2>().Loaded());

    // The next refresh counts again.
    s.btnFind_Click();
    // The typed 7 is gone and both small counts read 0 again.
    EXPECT_EQ(column(s, QStringLiteral("소출력수")), QStringList({u"0"_qs, u"0"_qs}));
}

} // namespace
