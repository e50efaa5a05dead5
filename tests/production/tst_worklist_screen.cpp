// The work-order list on the real screen and the embedded database: what it lists, its texts
// and colours, its banks, the touches, the refresh, the top bar and the idle screen saver.

#include "production_fixture.h"

#include "core/ModFN.h"
#include "production/worklist_rules.h"
#include "touch/dialogs.h"

#include <QTest>
#include <QDir>
#include <QFile>
#include <QCursor>

using namespace production_test;
using forms::color::ButtonChosen;
using forms::color::ButtonPlain;

namespace {

// The fixture helpers used below (order, record, list, v, column, rowOf, touchRow, shown, chosen)
// and the clock's today of 2024-03-15 come from ProductionTest.
class WorkList : public ProductionTest
{
};

// Reads the background colour of one cell of the list: block mode is switched off, then the column
// and row are set, and BackColor is read at that position.
forms::ColorValue rowColour(int row, int col)
{
    spread::fpSpread *ss = forms::screen<frm_S_jakupjisi_list>().view().ss;
    ss->setBlockMode(false);
    ss->setCol(col);
    ss->setRow(row);
    return ss->BackColor();
}

} // namespace

// Today's and yesterday's orders are listed whatever their status, an older one only while running
// (status "2"); another PC's order and the order with quantity 0 are left out, and rows come
// sorted by sequence number.
TEST_F(WorkList, ListsTodayYesterdayAndRunningOrdersOncePerMould)
{
    const QDate y = today.addDays(-1), older = today.addDays(-2);
    order(QStringLiteral("001"), today, QStringLiteral("1"));
    order(QStringLiteral("002"), today, QStringLiteral("3"));
    order(QStringLiteral("001"), y, QStringLiteral("3"));
    order(QStringLiteral("001"), older, QStringLiteral("2"));                      // running: listed
    order(QStringLiteral("002"), older, QStringLiteral("1"));                      // too old
    order(QStringLiteral("003"), older, QStringLiteral("3"));                      // too old
    order(QStringLiteral("003"), today, QStringLiteral("1"), QStringLiteral("M01"), QStringLiteral("P10"),
          QStringLiteral("FG1"), QStringLiteral("'1'"), 0);                         // quantity 0
    order(QStringLiteral("004"), today, QStringLiteral("1"), QStringLiteral("X01"), QStringLiteral("P30"));  // other PC
    order(QStringLiteral("005"), today, QStringLiteral("1"), QStringLiteral("A01"), QStringLiteral("P20"),
          QStringLiteral("FG3"));                                                   // two moulds
    exec(QStringLiteral("INSERT INTO B_METALLIC (mold_no, product_code) VALUES ('MD-1','FG3'),('MD-2','FG3');"));

    list().show();
    EXPECT_EQ(column(QStringLiteral("지시순번")),
              QStringList({QStringLiteral("20240313001001"), QStringLiteral("20240314001001"),
                           QStringLiteral("20240315001001"), QStringLiteral("20240315002001"),
                           QStringLiteral("20240315005001"), QStringLiteral("20240315005001")}));
    // Rows five and six both belong to order 005, one for each of its moulds; they are sorted
    // because the two may come in either order.
    QStringList moulds = column(QStringLiteral("금형번호")).mid(4);
    moulds.sort();
    EXPECT_EQ(moulds, QStringList({QStringLiteral("MD-1"), QStringLiteral("MD-2")}));
    EXPECT_EQ(column(QStringLiteral("금형번호")).first(), QString()) << "no mould: an empty mould number";
    EXPECT_EQ(v().lblWC_name->Caption(), QStringLiteral("작업 전체조회"));
    EXPECT_EQ(v().btnFind->BackColor(), ButtonChosen);
    EXPECT_EQ(v().btnJakupJisi->BackColor(), ButtonChosen);
    EXPECT_EQ(column(QStringLiteral("생산수량")).first(), QStringLiteral("12")) << "good plus defective";
}

// Each case gives an order's status code, its shift as an SQL literal (NULL included) and the
// texts expected; the status code 9 and the shift '7' have no word and show empty.
TEST_F(WorkList, StatusAndShiftTextsAndRowColours)
{
    struct Case { const char *no; const char *endYn; const char *juya; const char *status; const char *shift; };
    const Case cases[] = {
        {"001", "1", "'1'", "미완료", "주간"}, {"002", "2", "'0'", "진행중", "야간"},
        {"003", "3", "NULL", "완료", "주간"},  {"004", "9", "'7'", "", ""},
    };
    for (const Case &c : cases)
        order(QString::fromLatin1(c.no), today, QString::fromLatin1(c.endYn), QStringLiteral("M01"), QStringLiteral("P10"),
              QStringLiteral("FG1"), QString::fromLatin1(c.juya));
    list().show();
    ASSERT_EQ(v().ss->MaxRows(), 4);
    for (const Case &c : cases) {
        // The sequence number is today's date, the order number and "001", as the fixture's order
        // builds it.
        const int row = rowOf(today.toString(QStringLiteral("yyyyMMdd")) + QString::fromLatin1(c.no) + QStringLiteral("001"));
        ASSERT_GT(row, 0) << c.no;
        const QString status = list().spr.TextWithColID(QStringLiteral("완료여부"), row);
        EXPECT_EQ(status, QString::fromUtf8(c.status)) << c.no;
        EXPECT_EQ(status, production::statusText(QString::fromLatin1(c.endYn))) << c.no;
        EXPECT_EQ(list().spr.TextWithColID(QStringLiteral("구분"), row), QString::fromUtf8(c.shift)) << c.no;
        // A row without a status colour stays white; three columns across the row are checked so
        // that the whole row, not one cell, is painted.
        const forms::ColorValue expected = production::rowColorForStatus(status).value_or(forms::color::White);
        for (int col : {1, 10, 22})
            EXPECT_EQ(rowColour(row, col), expected) << c.no << " column " << col;
    }
}

// At the first display the crew size and worker come from the production record; after a process
// touch the list shows the order's own crew size of 1 instead.
TEST_F(WorkList, CrewSizeOfTheRefreshComesFromTheProductionRecord)
{
    order(QStringLiteral("001"), today, QStringLiteral("2"));
    record(QStringLiteral("20240315001001"), QStringLiteral("20240315001001"), 5, ymd(today), 4, QStringLiteral("E02"));
    list().show();
    EXPECT_EQ(column(QStringLiteral("작업인원")), QStringList{QStringLiteral("4")});
    EXPECT_EQ(column(QStringLiteral("작업자")), QStringList{QStringLiteral("이반장")}) << "the record's worker";
    list().btnEquipment_Click(indexOf(*v().btnEquipment, QStringLiteral("사출")));
    EXPECT_EQ(column(QStringLiteral("작업인원")), QStringList{QStringLiteral("1")}) << "a touch lists the order's own";
}

// Prefixing '0' to this PC's address leaves it no equipment: neither bank gets a button, the list
// stays empty and the banner keeps its all-orders caption.
TEST_F(WorkList, APcWithoutEquipmentShowsNothing)
{
    order(QStringLiteral("001"), today, QStringLiteral("1"));
    exec(QStringLiteral("UPDATE B_EQUIPMENT SET ipaddress = '0' || ipaddress WHERE ipaddress = '%1';").arg(ip));
    list().show();
    EXPECT_TRUE(shown(*v().btnEquipment).isEmpty());
    EXPECT_TRUE(shown(*v().btnEquipment2).isEmpty());
    EXPECT_EQ(v().ss->MaxRows(), 0);
    EXPECT_EQ(v().lblWC_name->Caption(), QStringLiteral("작업 전체조회"));
}

// P60 gets a process-time row but no process row, so it adds no button: the five buttons come from
// processes that exist in both tables.
TEST_F(WorkList, TheProcessBankFollowsTheDatabaseAtEachRefresh)
{
    exec(QStringLiteral("INSERT INTO B_PROCESS VALUES ('P40','도장'),('P50','포장');"
                        "INSERT INTO B_EQUIPMENT_TIME VALUES ('M02','P30','FG1'),('M02','P40','FG1'),('M02','P50','FG1');"
                        "INSERT INTO B_EQUIPMENT_TIME VALUES ('M02','P60','FG1');"));   // P60 has no process row
    list().show();
    QStringList five = shown(*v().btnEquipment);
    five.sort();
    EXPECT_EQ(five, QStringList({QStringLiteral("검사"), QStringLiteral("도장"), QStringLiteral("사출"),
                                 QStringLiteral("조립"), QStringLiteral("포장")}));

    // After the rows of P40 and P50 leave the table, a refresh reads the bank again: three buttons
    // stay and the hidden ones lose their caption and tag.
    exec(QStringLiteral("DELETE FROM B_EQUIPMENT_TIME WHERE process_code IN ('P40','P50');"));
    list().btnFind_Click();
    EXPECT_EQ(shown(*v().btnEquipment).size(), 3);
    for (forms::TouchButton *b : v().btnEquipment->items())
        if (!b->Visible()) {
            EXPECT_EQ(b->Caption(), QString()) << b->Index();
            EXPECT_EQ(b->Tag(), QString()) << b->Index();
        }
}

// The process bank holds 35 buttons and the equipment bank 14; 37 extra processes and 16 extra
// machines on this PC's address overflow both, and the error log gets one line for each bank
// although the process bank is filled at show and again at the refresh.
TEST_F(WorkList, BanksLeaveOffWhatTheyCannotHoldAndLogItOnce)
{
    QString sql;
    // The codes are padded to two digits, Q00 to Q36, and M01 is given every one of them.
    for (int i = 0; i < 37; ++i)
        sql += QStringLiteral("INSERT INTO B_PROCESS VALUES ('Q%1','공정%1');"
                              "INSERT INTO B_EQUIPMENT_TIME VALUES ('M01','Q%1','FG1');")
                   .arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 0; i < 16; ++i)
        sql += QStringLiteral("INSERT INTO B_EQUIPMENT (equipment_code, equipment_name, ipaddress) VALUES ('E%1','설비%1','%2');"
                              "INSERT INTO B_EQUIPMENT_TIME VALUES ('E%1','Q00','FG1');")
                   .arg(i, 2, 10, QLatin1Char('0'))
                   .arg(ip);
    exec(sql);
    list().show();
    list().btnFind_Click();
    EXPECT_EQ(shown(*v().btnEquipment).size(), 35);
    list().btnEquipment_Click(indexOf(*v().btnEquipment, QStringLiteral("공정00")));
    EXPECT_EQ(shown(*v().btnEquipment2).size(), 14);

    QFile log(ModFN::errLogPath(today));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_EQ(text.count(QStringLiteral("btnEquipment:")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("btnEquipment2:")), 1) << text.toStdString();
}

// A process touch narrows the list to that process, marks its button, takes the all-orders button
// out of the chosen colour, fills the equipment bank with none chosen and sets the process code
// handed to the next screen; an equipment touch narrows further and sets the banner and the
// equipment hand-over values.
TEST_F(WorkList, ProcessAndEquipmentTouchesNarrowTheList)
{
    order(QStringLiteral("001"), today, QStringLiteral("1"), QStringLiteral("M01"));
    order(QStringLiteral("002"), today, QStringLiteral("1"), QStringLiteral("M02"));
    order(QStringLiteral("003"), today, QStringLiteral("1"), QStringLiteral("A01"), QStringLiteral("P20"),
          QStringLiteral("FG3"));
    list().show();
    ASSERT_EQ(v().ss->MaxRows(), 3);

    list().btnEquipment_Click(indexOf(*v().btnEquipment, QStringLiteral("사출")));
    EXPECT_EQ(v().ss->MaxRows(), 2);
    EXPECT_EQ(v().lblWC_name->Caption(), QStringLiteral("사출"));
    EXPECT_EQ(chosen(*v().btnEquipment), QStringList{QStringLiteral("사출")});
    EXPECT_EQ(v().btnFind->BackColor(), ButtonPlain);
    QStringList equipment = shown(*v().btnEquipment2);
    equipment.sort();
    EXPECT_EQ(equipment, QStringList({QStringLiteral("사출기 1호기"), QStringLiteral("사출기 2호기")}));
    EXPECT_TRUE(chosen(*v().btnEquipment2).isEmpty());
    EXPECT_EQ(list().lvJakup_procode, QStringLiteral("P10"));

    list().btnEquipment2_Click(indexOf(*v().btnEquipment2, QStringLiteral("사출기 2호기")));
    EXPECT_EQ(column(QStringLiteral("지시순번")), QStringList{QStringLiteral("20240315002001")});
    EXPECT_EQ(v().lblWC_name->Caption(), QStringLiteral("사출 (사출기 2호기)"));
    EXPECT_EQ(list().lvJakup_equipcode, QStringLiteral("M02"));
    EXPECT_EQ(list().lvJakup_equipname, QStringLiteral("사출기 2호기"));

    // A second process leaves no equipment chosen, hidden buttons included.
    list().btnEquipment_Click(indexOf(*v().btnEquipment, QStringLiteral("조립")));
    EXPECT_EQ(shown(*v().btnEquipment2), QStringList{QStringLiteral("조립라인 1")});
    EXPECT_TRUE(chosen(*v().btnEquipment2).isEmpty());
    EXPECT_EQ(column(QStringLiteral("지시순번")), QStringList{QStringLiteral("20240315003001")});

    // A process whose equipment left the table meanwhile: no equipment buttons, still narrowed.
    exec(QStringLiteral("DELETE FROM B_EQUIPMENT_TIME WHERE process_code = 'P10';"));
    list().btnEquipment_Click(indexOf(*v().btnEquipment, QStringLiteral("사출")));
    EXPECT_TRUE(shown(*v().btnEquipment2).isEmpty());
    EXPECT_EQ(v().ss->MaxRows(), 2);

    // The refresh lists every order again, clears both banks' choices and the banner, but the
    // hand-over code stays that of the last process touched, P20.
    list().btnEquipment_Click(indexOf(*v().btnEquipment, QStringLiteral("조립")));
    list().btnFind_Click();
    EXPECT_EQ(v().ss->MaxRows(), 3);
    EXPECT_TRUE(chosen(*v().btnEquipment).isEmpty());
    EXPECT_TRUE(shown(*v().btnEquipment2).isEmpty());
    for (forms::TouchButton *b : v().btnEquipment2->items()) {
        EXPECT_EQ(b->Caption(), QString()) << "a hidden button keeps no caption, " << b->Index();
        EXPECT_EQ(b->Tag(), QString()) << "nor a tag, " << b->Index();
    }
    EXPECT_EQ(v().lblWC_name->Caption(), QStringLiteral("작업 전체조회"));
    EXPECT_EQ(list().lvJakup_procode, QStringLiteral("P20")) << "the refresh keeps the hand-over values";
}

// A row touch chooses the row's process and equipment buttons, refills the equipment bank for that
// process and sets the banner and hand-over values, while the listed rows stay as they were.
TEST_F(WorkList, ARowTouchMarksItsButtonsAndBannerOnly)
{
    order(QStringLiteral("001"), today, QStringLiteral("1"), QStringLiteral("M01"));
    order(QStringLiteral("002"), today, QStringLiteral("1"), QStringLiteral("A01"), QStringLiteral("P20"),
          QStringLiteral("FG3"));
    list().show();
    list().btnEquipment_Click(indexOf(*v().btnEquipment, QStringLiteral("사출")));
    list().btnEquipment_Click(indexOf(*v().btnEquipment, QStringLiteral("조립")));
    list().btnEquipment2_Click(indexOf(*v().btnEquipment2, QStringLiteral("조립라인 1")));
    list().btnFind_Click();
    const QStringList before = column(QStringLiteral("지시순번"));

    touchRow(rowOf(QStringLiteral("20240315001001")));
    EXPECT_EQ(column(QStringLiteral("지시순번")), before);
    EXPECT_EQ(chosen(*v().btnEquipment), QStringList{QStringLiteral("사출")});
    EXPECT_EQ(shown(*v().btnEquipment2), QStringList{QStringLiteral("사출기 1호기")});
    EXPECT_EQ(chosen(*v().btnEquipment2), QStringList{QStringLiteral("사출기 1호기")});
    EXPECT_EQ(v().lblWC_name->Caption(), QStringLiteral("사출 (사출기 1호기)"));
    EXPECT_EQ(v().btnFind->BackColor(), ButtonPlain);
    EXPECT_EQ(list().lvJakup_procode, QStringLiteral("P20"));
    EXPECT_EQ(list().lvJakup_equipcode, QStringLiteral("A01"));
}

TEST_F(WorkList, WithoutAChosenProcessAnEquipmentTouchNarrowsByTheEquipmentAlone)
{
    // An order of a process that this PC's equipment does not list: its row marks no process.
    exec(QStringLiteral("INSERT INTO B_PROCESS VALUES ('P90','수리');"));
    order(QStringLiteral("001"), today, QStringLiteral("1"), QStringLiteral("M01"), QStringLiteral("P90"));
    order(QStringLiteral("002"), today, QStringLiteral("1"), QStringLiteral("M01"), QStringLiteral("P10"));
    order(QStringLiteral("003"), today, QStringLiteral("1"), QStringLiteral("M02"), QStringLiteral("P10"));
    list().show();
    // Order 001's process P90 has no button on this PC, so no process is marked and the banner
    // starts with the blank of an empty process.
    touchRow(rowOf(QStringLiteral("20240315001001")));
    EXPECT_TRUE(chosen(*v().btnEquipment).isEmpty());
    EXPECT_EQ(v().lblWC_name->Caption(), QStringLiteral(" (사출기 1호기)"));

    // With no process chosen, the equipment touch lists every order of M01 whatever its process,
    // here P90 and P10.
    list().btnEquipment2_Click(indexOf(*v().btnEquipment2, QStringLiteral("사출기 1호기")));
    EXPECT_EQ(column(QStringLiteral("지시순번")),
              QStringList({QStringLiteral("20240315001001"), QStringLiteral("20240315002001")}));
    EXPECT_EQ(v().lblWC_name->Caption(), QStringLiteral(" (사출기 1호기)"));

    // An order whose process has no process row lists an empty process code: the hidden
    // buttons, which hold no code, must not turn chosen.
    order(QStringLiteral("004"), today, QStringLiteral("1"), QStringLiteral("M01"), QStringLiteral("P99"));
    list().btnFind_Click();
    touchRow(rowOf(QStringLiteral("20240315004001")));
    EXPECT_EQ(list().spr.TextWithColID(QStringLiteral("공정코드"), v().ss->ActiveRow()), QString());
    EXPECT_TRUE(chosen(*v().btnEquipment).isEmpty()) << chosen(*v().btnEquipment).join(QLatin1Char(',')).toStdString();
    // The registration touch without a chosen process must show exactly one message, which the
    // fixture records once messagesExpected is set.
    messagesExpected = true;
    list().btnJakup_Click();
    EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("공정을 먼저 선택하십시오.")});
}

// The fixture clock starts at 10:30:00; 65 seconds on, one tick of Timer1 shows 10:31:05, and the
// timer runs each second.
TEST_F(WorkList, TopBarClockAndExit)
{
    list().show();
    EXPECT_EQ(v().lblDate->Caption(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(v().lblTime->Caption(), QStringLiteral("10:30:00"));
    platform::Clock::advance(65 * 1000);
    list().Timer1_Timer();
    EXPECT_EQ(v().lblTime->Caption(), QStringLiteral("10:31:05"));
    EXPECT_TRUE(v().Timer1->Enabled());
    EXPECT_EQ(v().Timer1->Interval(), 1000);
    EXPECT_FALSE(v().btnBadList->Visible());
    EXPECT_FALSE(v().btnBigadongList->Visible());
    EXPECT_FALSE(v().btnJakupList->Visible());

    // The exit touch asks in a dialog: Command1 cancels and keeps the screen, Command14 ends the
    // program with the code 0.
    platform::EndProgramRecorder ends;
    forms::testkit::clickInNextModal(QStringLiteral("Command1"));
    list().btnExit_Click();
    EXPECT_TRUE(ends.calls.isEmpty()) << "cancel leaves the screen";
    EXPECT_TRUE(list().isShown());
    forms::testkit::clickInNextModal(QStringLiteral("Command14"));
    list().btnExit_Click();
    EXPECT_EQ(ends.calls, QList<int>{0});
}

// Timer2 ticks every 30 seconds; a tick that finds the cursor moved only remembers its position,
// and a tick that finds it still starts the file whose name matches exactly, letter case included,
// unless a copy is already running.
TEST_F(WorkList, IdleScreenSaverStartsThePartsFileOnceFromTheInstallationFolder)
{
    order(QStringLiteral("001"), today, QStringLiteral("1"));
    const QDir folder(frm_S_jakupjisi_list::screenSaverFolder());
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    const QString marker = QDir(plant.folder()).filePath(QStringLiteral("started.txt"));
    auto script = [&](const QString &name) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each script appends its own name to the marker and sleeps one second, so the next tick
        // falls while it still runs and the marker shows which file started and how often.
        f.write(QStringLiteral("#!/bin/sh\necho %1 >> '%2'\nsleep 1\n").arg(name, marker).toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    script(QStringLiteral("82305-n1000.scr"));   // differs by the case of a letter
    list().show();
    EXPECT_FALSE(v().Timer2->Enabled());
    EXPECT_EQ(v().Timer2->Interval(), 30000);
    touchRow(1);

    const QPoint at = QCursor::pos();
    list().mouseX = qint16(at.x() + 1);
    list().Timer2_Timer();                        // the cursor moved: only remembered
    EXPECT_EQ(list().mouseX, qint16(at.x()));
    list().Timer2_Timer();                        // still, but no file of that exact name
    EXPECT_FALSE(list().screenSaverRunning());

    script(QStringLiteral("82305-N1000.scr"));
    list().Timer2_Timer();
    ASSERT_TRUE(list().screenSaverRunning());
    list().Timer2_Timer();                        // still running: no second copy
    ASSERT_TRUE(QTest::qWaitFor([] { return !list().screenSaverRunning(); }, 5000));
    QFile f(marker);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("82305-N1000.scr\n"));
}
