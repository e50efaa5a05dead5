// The defect and downtime dialogs of the running-work screen on the embedded plant: what they
// list, what one save writes, and that a failed save leaves nothing half-written.

#include "running_fixture.h"

#include "production/frm_S_badqty.h"
#include "production/frm_S_bigadong2.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

using namespace production_test;

namespace {

// Drives the defect dialog frm_S_badqty and the downtime dialog frm_S_bigadong2 against the test
// database that RunningTest prepares, with the record kRecord shown on the running screen before
// each test. Each test seeds code tables and existing entries with exec, fills grid cells by
// column ID or through keypad and taps, and then saves or closes. It then reads back P_BADQTY,
// P_BIGADONG, the record's Bad_Qty and the screen labels. db::FaultInjection fails or counts
// database commands, so a failed or empty save can be checked for having written nothing. Tests
// that expect message boxes set boxesExpected or messagesExpected first, then check boxes or
// msgs.texts.
const QString kRecord = QStringLiteral("20240315001001");

class EntryDialogs : public RunningTest
{
protected:
    void SetUp() override
    {
        // The base setup has to run first; the order, the record and its display build on it, so
        // that every dialog opens against kRecord.
        RunningTest::SetUp();
        order(QStringLiteral("001"), today, QStringLiteral("2"));
        record(QStringLiteral("20240315001001"), kRecord, 50, ymd(today));
        showRecord(kRecord);
    }

    static frm_S_badqty &bad() { return forms::screen<frm_S_badqty>(); }
    static frm_S_bigadong2 &down() { return forms::screen<frm_S_bigadong2>(); }

    // Grid rows are 1-based, so this walks 1..MaxRows; an empty grid gives an empty list.
    static QStringList columnOf(clsSpread &spr, spread::fpSpread *ss, const QString &id)
    {
        QStringList out;
        for (int r = 1; r <= ss->MaxRows(); ++r)
            out.append(spr.TextWithColID(id, r));
        return out;
    }
    static int rowOfCode(clsSpread &spr, spread::fpSpread *ss, const QString &codeId, const QString &code)
    {
        return int(columnOf(spr, ss, codeId).indexOf(code)) + 1;
    }
    // "code=qty" of the record's entries, in code order.
    QStringList defectEntries()
    {
        // ISNULL turns a NULL remark into empty text, and the cast to INT prints a whole quantity
        // without decimals, so an entry reads like B2=7: with nothing after the colon.
        return rows(QStringLiteral("SELECT ProcessBad_code + '=' + CAST(CAST(Bad_Qty AS INT) AS VARCHAR(20)) + ':' + ISNULL(Bigo,'') FROM P_BADQTY"
                                   " WHERE Op_seq_sub = '%1' ORDER BY ProcessBad_code")
                        .arg(kRecord));
    }
    // A defect save is expected to set this total to the sum of the grid's quantities.
    QString recordBadQty() { return value(QStringLiteral("SELECT Bad_Qty FROM P_SANGSAN_MASTER WHERE op_seq_sub = '%1'").arg(kRecord)); }
};

} // namespace

TEST_F(EntryDialogs, DefectSaveInsertsUpdatesDeletesAndSetsTheRecordTotal)
{
    // B1 is linked to P10 twice and B4 only to P20, so the P10 dialog should list B1, B2 and B3
    // once each. B1 and B2 already hold 5 and 3, which matches the record total and label of 8.
    exec(QStringLiteral(
        "INSERT INTO B_PROCESSBAD VALUES ('B1','기포'),('B2','미성형'),('B3','스크래치'),('B4','변형');"
        "INSERT INTO B_PROCESSBAD1 VALUES ('B1','P10'),('B1','P10'),('B2','P10'),('B3','P10'),('B4','P20');"
        "INSERT INTO P_BADQTY (Op_seq, Op_seq_sub, ProcessBad_code, Bad_Qty, Bigo, Last_Date) VALUES"
        " ('20240315001','20240315001001','B1',5,'x','2024-03-14'),('20240315001','20240315001001','B2',3,'','2024-03-14');"
        "UPDATE P_SANGSAN_MASTER SET Bad_Qty = 8;"));
    setLabel(QStringLiteral("lblBad_Cnt"), QStringLiteral("8"));
    bad().load();
    clsSpread &spr = bad().spr;
    spread::fpSpread *ss = bad().view().ss;
    // a code registered twice is listed once; codes of another process are not listed
    EXPECT_EQ(columnOf(spr, ss, QStringLiteral("부적합코드")),
              (QStringList{QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")}));
    // A code without an entry is shown with 0, as B3 is here.
    EXPECT_EQ(columnOf(spr, ss, QStringLiteral("수량")), (QStringList{QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("0")}));

    spr.setValueWithColID(QStringLiteral("수량"), 1, QString());          // emptied cell: entry goes
    spr.setValueWithColID(QStringLiteral("수량"), 2, QStringLiteral("7"));  // update
    spr.setValueWithColID(QStringLiteral("수량"), 3, QStringLiteral("40000"));  // insert, beyond 16 bits
    spr.setTextWithColID(QStringLiteral("비고"), 3, QStringLiteral("it's"));
    bad().cmdSave_Click();

    // The expected outcome: B1 deleted, B2 at 7, and B3 inserted with its remark and apostrophe
    // intact. The total 7 + 40000 = 40007 reaches both the record and lblBad_Cnt, and the dialog
    // unloads.
    EXPECT_FALSE(bad().Loaded());
    EXPECT_EQ(defectEntries(), (QStringList{QStringLiteral("B2=7:"), QStringLiteral("B3=40000:it's")}));
    EXPECT_EQ(recordBadQty(), QStringLiteral("40007"));
    EXPECT_EQ(label(QStringLiteral("lblBad_Cnt")), QStringLiteral("40007"));
    // An inserted entry is expected to carry the equipment, process, product and user of the
    // record shown by the fixture.
    EXPECT_EQ(value(QStringLiteral("SELECT EquipMent_Code + '/' + Process_Code + '/' + Product_code + '/' + User_Id"
                                   " FROM P_BADQTY WHERE ProcessBad_code = 'B3'")),
              QStringLiteral("M01/P10/FG1/U01"));
}

TEST_F(EntryDialogs, DefectSaveThatFailsWritesNeitherEntriesNorTotal)
{
    // The failed save is expected to raise exactly one message box, which is counted at the end.
    boxesExpected = true;
    exec(QStringLiteral("INSERT INTO B_PROCESSBAD VALUES ('B1','기포'),('B2','미성형');"
                        "INSERT INTO B_PROCESSBAD1 VALUES ('B1','P10'),('B2','P10');"
                        "INSERT INTO P_BADQTY (Op_seq_sub, ProcessBad_code, Bad_Qty, Bigo) VALUES ('20240315001001','B1',5,'');"
                        "UPDATE P_SANGSAN_MASTER SET Bad_Qty = 5;"));
    setLabel(QStringLiteral("lblBad_Cnt"), QStringLiteral("5"));
    bad().load();
    // These edits would make the total 9 + 4 = 13. The third command fails, so none of it may
    // reach the database.
    bad().spr.setValueWithColID(QStringLiteral("수량"), 1, QStringLiteral("9"));
    bad().spr.setValueWithColID(QStringLiteral("수량"), 2, QStringLiteral("4"));
    db::FaultInjection::failCommand(3);   // update B1, insert B2, then the total fails
    bad().cmdSave_Click();

    // The expected state after the failure: the dialog is still open with the typed 4, B1 is still
    // 5, there is no B2 entry, and the record and label still read 5. The two commands before the
    // failure count as not written.
    EXPECT_TRUE(bad().Loaded()) << "stays open with the operator's entries";
    EXPECT_EQ(bad().spr.TextWithColID(QStringLiteral("수량"), 2), QStringLiteral("4"));
    EXPECT_EQ(defectEntries(), QStringList{QStringLiteral("B1=5:")});
    EXPECT_EQ(recordBadQty(), QStringLiteral("5"));
    EXPECT_EQ(label(QStringLiteral("lblBad_Cnt")), QStringLiteral("5"));
    EXPECT_EQ(boxes.count(), 1) << "the logger's message";
}

TEST_F(EntryDialogs, DefectQuantityComesFromTheKeypadAndCloseWritesNothing)
{
    exec(QStringLiteral("INSERT INTO B_PROCESSBAD VALUES ('B1','기포');"
                        "INSERT INTO B_PROCESSBAD1 VALUES ('B1','P10');"));
    setLabel(QStringLiteral("lblBad_Cnt"), QStringLiteral("0"));
    bad().show();
    // The keypad that opens on tapping column 7 of row 1 is answered with 0012, and the cell is
    // expected to hold 12.
    typeOnNextKeypad(QStringLiteral("0012"));
    bad().ss_Click(7, 1);
    EXPECT_EQ(bad().spr.TextWithColID(QStringLiteral("수량"), 1), QStringLiteral("12"));
    cancelNextKeypad();
    bad().ss_Click(7, 1);
    EXPECT_EQ(bad().spr.TextWithColID(QStringLiteral("수량"), 1), QStringLiteral("12")) << "a cancelled keypad changes nothing";
    // Command14 closes without saving, so no entry is written and the label stays 0.
    bad().Command14_Click();
    EXPECT_FALSE(bad().Loaded());
    EXPECT_EQ(defectEntries(), QStringList());
    EXPECT_EQ(label(QStringLiteral("lblBad_Cnt")), QStringLiteral("0"));
}

// A remark typed into the grid, whatever its first character, is saved and read back as typed
// (only a NUL, which no statement can carry, is left out).
TEST_F(EntryDialogs, DefectRemarkTypedIntoTheGridComesBackAsTyped)
{
    exec(QStringLiteral("INSERT INTO B_PROCESSBAD VALUES ('B1','가'),('B2','나'),('B3','다'),('B4','라');"
                        "INSERT INTO B_PROCESSBAD1 VALUES ('B1','P10'),('B2','P10'),('B3','P10'),('B4','P10');"));
    setLabel(QStringLiteral("lblBad_Cnt"), QStringLiteral("4"));
    // The four remarks are an emoji alone, an emoji followed by text with an apostrophe, two
    // characters outside the BMP, and a text with an embedded NUL that is expected back as ab.
    const QStringList typed = {QStringLiteral("😀"), QStringLiteral("😀 기포 it's"), QString::fromUcs4(U"\U00020BB7 \U0001D400"),
                               QStringLiteral("a") + QChar(0) + QStringLiteral("b")};
    const QStringList stored = {typed[0], typed[1], typed[2], QStringLiteral("ab")};
    bad().show();
    spread::fpSpread *ss = bad().view().ss;
    ASSERT_EQ(ss->MaxRows(), 4);
    // For each row, the keypad answers 1 so that column 7 gets a quantity. A tap on column 8
    // selects the remark cell, and a key event carrying the text opens the editor with it as the
    // first characters typed. Return in the visible editor then commits it.
    for (int r = 1; r <= 4; ++r) {
        typeOnNextKeypad(QStringLiteral("1"));
        ss->tapCell(7, r);
        ss->tapCell(8, r);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed[r - 1]);
        QApplication::sendEvent(ss->view(), &key);
        ASSERT_TRUE(ss->EditMode()) << r;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        for (QLineEdit *editor : ss->view()->findChildren<QLineEdit *>())
            if (editor->isVisible())    // the open one; closed editors wait hidden for deletion
                QApplication::sendEvent(editor, &enter);
        EXPECT_FALSE(ss->EditMode());
    }
    // The save goes through the button's click, not a direct call, so the button's connection is
    // exercised as well.
    bad().view().cmdSave->click();
    ASSERT_FALSE(bad().Loaded());
    EXPECT_EQ(rows(QStringLiteral("SELECT Bigo FROM P_BADQTY WHERE Op_seq_sub = '%1' ORDER BY ProcessBad_code").arg(kRecord)), stored);

    // Reopening the dialog reloads the remarks from P_BADQTY into the 비고 column.
    bad().show();
    EXPECT_EQ(columnOf(bad().spr, bad().view().ss, QStringLiteral("비고")), stored);
    bad().Command14_Click();
}

TEST_F(EntryDialogs, DowntimeSaveWritesMinutesEntriesAndLeavesClockEntriesAlone)
{
    // D1 and D3 are minute entries dated the day before, with crew 1. The two rows with an empty
    // code and a Stime are clock entries, one still open and one closed, and the save must leave
    // both as they are.
    exec(QStringLiteral(
        "INSERT INTO B_BIGADONG VALUES ('D3','자재대기'),('D1','금형교환'),('D2','설비고장');"
        "INSERT INTO P_BIGADONG (Op_seq_sub, Bigadong_Code, Min, Biga_date, employee_su) VALUES"
        " ('20240315001001','D1',10,'2024-03-14','1'),('20240315001001','D3',5,'2024-03-14','1');"
        "INSERT INTO P_BIGADONG (Op_seq_sub, Bigadong_Code, EquipMent_Code, Biga_date, Sdate, Stime, Edate, Etime, Min) VALUES"
        " ('20240315001001','','M01','2024-03-15','2024-03-15','09:00',NULL,NULL,NULL),"
        " ('20240315001001','','M01','2024-03-15','2024-03-15','08:00','2024-03-15','08:20',20);"));
    // lblJakupsu is expected to become employee_su on every entry that the save writes.
    setLabel(QStringLiteral("lblJakupsu"), QStringLiteral("3"));
    down().load();
    clsSpread &spr = down().spr;
    spread::fpSpread *ss = down().view().ss;
    EXPECT_EQ(columnOf(spr, ss, QStringLiteral("비가동코드")),
              (QStringList{QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3")}));
    // The codes come back in code order although they were inserted as D3, D1, D2, and D2 shows 0
    // minutes.
    EXPECT_EQ(columnOf(spr, ss, QStringLiteral("분")), (QStringList{QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("5")}));
    // Setting D1 to 0 is expected to delete it, and giving D2 15 minutes inserts it.
    spr.setValueWithColID(QStringLiteral("분"), 1, QStringLiteral("0"));
    spr.setValueWithColID(QStringLiteral("분"), 2, QStringLiteral("15"));
    down().cmdSave_Click();

    EXPECT_FALSE(down().Loaded());
    EXPECT_EQ(rows(QStringLiteral("SELECT Bigadong_Code + '=' + CAST(CAST(Min AS INT) AS VARCHAR(20)) + ':' + Biga_date + ':' + employee_su"
                                  " + ':' + ISNULL(EquipMent_Code,'') + ':' + ISNULL(Bigo,'') FROM P_BIGADONG"
                                  " WHERE Bigadong_Code <> '' ORDER BY Bigadong_Code")),
              (QStringList{QStringLiteral("D2=15:2024-03-15:3:M01:"), QStringLiteral("D3=5:2024-03-15:3::")}))
        << "D1 deleted; D2 inserted; D3 rewritten to today's day and crew";
    // Both clock entries survive, so two rows with Stime remain.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM P_BIGADONG WHERE Stime IS NOT NULL")), QStringLiteral("2"));
}

TEST_F(EntryDialogs, DowntimeSaveWithoutCodesClosesWithoutTouchingTheDatabase)
{
    down().show();
    EXPECT_EQ(down().view().ss->MaxRows(), 0);
    // The counter is cleared right before the save so that only the save's commands are counted.
    // The expected 0 means an empty grid closes without sending any command.
    db::FaultInjection::clear();
    down().cmdSave_Click();
    EXPECT_FALSE(down().Loaded());
    EXPECT_EQ(db::FaultInjection::commandsSeen(), 0);
}

// A number cell that holds no whole number of 64 bits stops the save of either dialog before anything is
// written: the dialog's own refusal, the dialog stays open with its entries.
TEST_F(EntryDialogs, AnEntryThatIsNoWholeNumberIsRefusedAndNothingIsWritten)
{
    exec(QStringLiteral("INSERT INTO B_PROCESSBAD VALUES ('B1','기포'),('B2','미성형');"
                        "INSERT INTO B_PROCESSBAD1 VALUES ('B1','P10'),('B2','P10');"
                        "INSERT INTO B_BIGADONG VALUES ('D1','금형교체'),('D2','자재대기');"));
    messagesExpected = true;
    // Both dialogs go through the same check. Each case names the dialog, its grid, the number
    // column, the refusal text it must show and a count query that must stay 0.
    struct Case
    {
        forms::Screen *dialog;
        clsSpread *spr;
        QString column, refusal, written;
    };
    const Case cases[] = {
        {&bad(), &bad().spr, QStringLiteral("수량"), QStringLiteral("수량을 확인해주십시오."),
         QStringLiteral("SELECT count(*) FROM P_BADQTY")},
        {&down(), &down().spr, QStringLiteral("분"), QStringLiteral("시간을 확인해주십시오."),
         QStringLiteral("SELECT count(*) FROM P_BIGADONG")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        msgs.texts.clear();
        c.dialog->load();
        c.spr->setValueWithColID(c.column, 1, QStringLiteral("3"));
        c.spr->setValueWithColID(c.column, 2, QStringLiteral("99999999999999999999"));   // beyond 64 bits
        // The test relies on cellNumber rejecting this value, so the refusal is caused by that
        // cell alone.
        ASSERT_EQ(production::entries::cellNumber(c.spr->ValueWithColID(c.column, 2)), std::nullopt);
        // Case holds only a forms::Screen pointer, so the save is called on the concrete dialog.
        if (c.dialog == &bad())
            bad().cmdSave_Click();
        else
            down().cmdSave_Click();
        EXPECT_EQ(msgs.texts, QStringList{c.refusal});
        EXPECT_TRUE(c.dialog->Loaded());
        EXPECT_EQ(value(c.written), QStringLiteral("0"));
        EXPECT_EQ(c.spr->ValueWithColID(c.column, 1), QStringLiteral("3"));
        // Unloading between cases lets the next case's load() start that dialog again.
        c.dialog->unload();
    }
    // The refused defect save must not have touched the record's total either.
    EXPECT_EQ(recordBadQty(), QStringLiteral("0"));
}
