// The inspection screen, the inspector picker and the moulding-condition sheet as the operator
// walks them: opened the way the running-work screen opens them (labels written by name), keys
// touched on the real keypad, answers given to the real dialogs.
#include "inspection_fixture.h"

#include "inspection/frm_S_jajutest.h"
#include "inspection/frm_S_test.h"
#include "inspection/inspection_rules.h"
#include "production/frm_S_dayReport.h"
#include "touch/keypads.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

using namespace inspection_test;
using forms::testkit::whenModal;

namespace {

// NORVA_SCREENS_DIR in the environment overrides the folder fixed at build time.
QString screensDir()
{
    const QByteArray env = qgetenv("NORVA_SCREENS_DIR");
    return env.isEmpty() ? QStringLiteral(NORVA_SCREENS_DIR) : QString::fromLocal8Bit(env);
}

// Touches the keys named in `keys` (objectNames, blank-separated) on the next modal keypad.
void typeOnNextKeypad(const QString &keys)
{
    // The handler runs when the next modal dialog opens. Key names that match no button are
    // skipped silently, so a misspelled key only shows up as a wrong value.
    whenModal([keys](QWidget *modal) {
        for (const QString &k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (auto *b = modal->findChild<QAbstractButton *>(k))
                b->click();
    });
}

class Screens : public InspectionTest
{
protected:
    void SetUp() override
    {
        InspectionTest::SetUp();
        inspection::registerScreens();
        ASSERT_TRUE(pictures.isValid());
        // Pictures resolve under a temporary folder for each test. TearDown empties the root, so
        // no later test reads this folder after it is removed.
        frm_S_jajutest::setPictureRoot(pictures.path());
    }
    void TearDown() override
    {
        frm_S_jajutest::setPictureRoot(QString());
        InspectionTest::TearDown();
    }

    // What the running-work screen's hand-over does: it writes the labels by name (the first
    // write loads the screen), selects the pass option, queries and shows.
    void handOver(const QString &juya, const QString &jajuNum = QString())
    {
        // The screen is reached through the same neighbour lookup the running-work screen uses,
        // not through the typed accessor.
        forms::Screen *s = touch::neighbours().inspectionScreen();
        ASSERT_NE(s, nullptr);
        const std::pair<const char *, QString> labels[] = {
            {"lbl_seq", kSeq},           {"lblipha_su", QStringLiteral("155")}, {"lbltest_num", QStringLiteral("STD-1")},
            {"lblproduct_code", QStringLiteral("FG1")},   // the hand-over's spelling {"lblpumbun", QStringLiteral("82305-N1000")},
            {"lblcar_name", QStringLiteral("세단")}, {"lblproduct_name", QStringLiteral("도어트림 LH")},
            {"lblstandard", QStringLiteral("1120")}, {"lbl_employee", QStringLiteral("김작업")},
            {"lblemployee_no", QStringLiteral("E01")}, {"lblJisi_Cnt", QStringLiteral("30")}, {"lbljuya", juya},
            {"lbl_jaju_num", jajuNum},
        };
        // Writing the first label loads the screen, so every later label lands on the loaded
        // window.
        for (const auto &[name, text] : labels) {
            auto *l = s->window()->findChild<forms::Label *>(QString::fromLatin1(name));
            ASSERT_NE(l, nullptr) << name;
            l->setCaption(text);
        }
        // The pass option is set before lsQuery, which then fills the grid, picture and labels
        // from what was written.
        s->window()->findChild<QAbstractButton *>(QStringLiteral("optPass"))->setChecked(true);
        screen().lsQuery();
        s->show();
    }

    static frm_S_jajutest &screen() { return forms::screen<frm_S_jajutest>(); }
    static JajutestView &v() { return screen().view(); }
    // Cells are read by column ID. Rows count from 1.
    static QString cell(const char *id, int row) { return screen().spr.TextWithColID(QString::fromUtf8(id), row); }
    // ForeColor reads the current cell, so column and row are set first. This moves the grid's
    // current cell.
    static quint32 fore(const char *id, int row)
    {
        spread::fpSpread *ss = v().ss;
        ss->setCol(ss->GetColFromID(QString::fromUtf8(id)));
        ss->setRow(row);
        return ss->ForeColor();
    }
    static void enter(const char *id, int row, const QString &keys)
    {
        typeOnNextKeypad(keys);
        // The click opens the keypad as a modal dialog, so its keys must be queued first by
        // typeOnNextKeypad.
        screen().ss_Click(v().ss->GetColFromID(QString::fromUtf8(id)), row);
    }
    // A 64×48 image of one colour, so a single pixel tells which picture is on screen.
    void savePicture(const QString &name, QColor colour)
    {
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(QDir(pictures.path()).filePath(name)));
    }

    QTemporaryDir pictures;
};

// With STD-1 in force the grid lists its three items and not STD-OLD's single item. The worker's
// name stays as handed over, while the employee number written by the hand-over is cleared until
// an inspector is picked. The test date is today's and cannot be edited.
TEST_F(Screens, HandOverByNameFillsTheItemsOfTheStandardShown)
{
    savePicture(QStringLiteral("FG1.png"), Qt::red);
    handOver(QStringLiteral("주간"));
    ASSERT_TRUE(screen().isShown());
    ASSERT_EQ(v().ss->MaxRows(), 3);   // not the items of the standard no longer in force
    EXPECT_EQ(cell("세부출하검사번호", 1), QStringLiteral("S1-1"));
    EXPECT_EQ(cell("유형명", 1), QStringLiteral("치수"));
    EXPECT_EQ(cell("MAX", 2), QStringLiteral("5"));
    EXPECT_EQ(cell("판정", 1), QString());
    EXPECT_EQ(v().lbl_employee->Caption(), QStringLiteral("김작업"));   // the work order's worker
    EXPECT_EQ(v().lblemployee_no->Caption(), QString());
    EXPECT_FALSE(v().optCheck->Value());
    EXPECT_EQ(v().dtptest_date->Text(), QStringLiteral("2024-03-15"));
    EXPECT_FALSE(v().dtptest_date->isEnabled());
    EXPECT_EQ(v().imgProduct->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    // Two header rows: the spans over the first row of headers.
    EXPECT_EQ(v().ss->GetText(v().ss->GetColFromID(QStringLiteral("x1")), -1000), QStringLiteral("초물"));
    EXPECT_EQ(v().ss->GetText(v().ss->GetColFromID(QStringLiteral("유형명")), -1000), QStringLiteral("검사항목"));
}

TEST_F(Screens, PictureMissingRefusedOrUnreadable)
{
    boxesExpected = true;
    screen().load();
    // The load puts up a placeholder picture, and each case below compares the image against it.
    const QPixmap placeholder = v().imgProduct->pixmap();   // shown from the load on
    ASSERT_FALSE(placeholder.isNull());
    // missing file: the placeholder, no box
    handOver(QStringLiteral("주간"));
    EXPECT_EQ(v().imgProduct->pixmap().toImage(), placeholder.toImage());
    EXPECT_EQ(boxes.count(), 0);
    // a stored path that would leave the picture folder is never opened
    exec(QStringLiteral("UPDATE Q_CHOJUNGJONGTEST_STD SET path = '\\\\files\\photo\\..\\..\\FG1.png' WHERE process_test_num = 'STD-1'"));
    savePicture(QStringLiteral("FG1.png"), Qt::red);
    screen().lsQuery();
    EXPECT_EQ(v().imgProduct->pixmap().toImage(), placeholder.toImage());
    EXPECT_EQ(boxes.count(), 0);
    // a file that is no picture: the connection box, the picture stays
    exec(QStringLiteral("UPDATE Q_CHOJUNGJONGTEST_STD SET path = 'Z:\\bad.png' WHERE process_test_num = 'STD-1'"));
    QFile bad(QDir(pictures.path()).filePath(QStringLiteral("bad.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    screen().lsQuery();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, QStringLiteral("연결오류"));
    EXPECT_EQ(boxes.last().icon, forms::vbCritical);
    EXPECT_EQ(v().imgProduct->pixmap().toImage(), placeholder.toImage());
    // no path registered: the box is cleared without a message
    exec(QStringLiteral("UPDATE Q_CHOJUNGJONGTEST_STD SET path = NULL WHERE process_test_num = 'STD-1'"));
    screen().lsQuery();
    EXPECT_TRUE(v().imgProduct->pixmap().isNull());
    EXPECT_EQ(boxes.count(), 1);
}

TEST_F(Screens, KeypadEntryJudgesTheRowAndTheWholeInspection)
{
    handOver(QStringLiteral("주간"));
    // 9 is below STD-1's minimum of 10, and both limits are set, so the row fails: verdict and x1
    // turn red, the overall option moves to fail, and column 0 gets its mark.
    enter("x1", 1, QStringLiteral("cmd9 Command13"));
    EXPECT_EQ(cell("x1", 1), QStringLiteral("9"));
    EXPECT_EQ(cell("판정", 1), inspection::Fail);
    EXPECT_EQ(fore("판정", 1), forms::color::Red);
    EXPECT_EQ(fore("x1", 1), forms::color::Red);
    EXPECT_TRUE(v().optNotpass->Value());
    EXPECT_EQ(v().ss->GetText(0, 1), QStringLiteral("√"));

    // Entered again as a word: judged afresh.
    enter("x1", 1, QStringLiteral("cmd9 cmdOK Command13"));
    EXPECT_EQ(cell("x1", 1), QStringLiteral("OK"));
    EXPECT_EQ(cell("판정", 1), inspection::Pass);
    EXPECT_EQ(fore("x1", 1), forms::color::Black);
    EXPECT_TRUE(v().optPass->Value());

    // A cancelled keypad changes nothing; a touch outside the value columns opens nothing.
    enter("x2", 1, QStringLiteral("cmd1 Command14"));
    EXPECT_EQ(cell("x2", 1), QString());
    screen().ss_Click(v().ss->GetColFromID(QStringLiteral("MIN")), 1);

    // Only a maximum: a value over it fails the row but stays black.
    enter("x1", 2, QStringLiteral("cmd7 Command13"));
    EXPECT_EQ(cell("판정", 2), inspection::Fail);
    EXPECT_EQ(fore("x1", 2), forms::color::Black);
    EXPECT_TRUE(v().optNotpass->Value());

    // The last missing value sets "입력완료"; emptying one later leaves it set.
    for (int r = 1; r <= 3; ++r)
        for (const char *x : {"x1", "x2", "x3"})
            if (cell(x, r).isEmpty())
                enter(x, r, QStringLiteral("cmdOK Command13"));
    // Filling every empty value with OK sets the completion option.
    EXPECT_TRUE(v().optCheck->Value());
    screen().spr.setTextWithColID(QStringLiteral("x3"), 3, QString());
    // setTextWithColID raises no change event, so ss_Change is called by hand. Emptying a value
    // afterwards does not clear the completion option.
    screen().ss_Change(v().ss->GetColFromID(QStringLiteral("x3")), 3);   // as a direct edit raises it
    EXPECT_TRUE(v().optCheck->Value());
    EXPECT_TRUE(v().optNotpass->Value());   // row 2 still fails
}

TEST_F(Screens, RegisterSavesReloadsHiddenAndTheNextOpeningShowsTheSavedInspection)
{
    messagesExpected = true;
    handOver(QStringLiteral("야간"));
    // Command3 supplies the decimal point, so the keys give 15.5.
    enter("x1", 1, QStringLiteral("cmd1 cmd5 Command3 cmd5 Command13"));
    v().btn_Savejaju->click();
    EXPECT_EQ(msgs.texts, QStringList({QStringLiteral("저장이 완료되었습니다.")}));
    // After saving, the screen stays loaded but hidden, and its labels are cleared for the next
    // hand-over.
    EXPECT_TRUE(screen().Loaded());
    EXPECT_FALSE(screen().isShown());
    EXPECT_EQ(v().lbl_seq->Caption(), QString());
    // The night shift is stored as 0. The tester id is an empty text, not NULL, because no
    // inspector was picked.
    EXPECT_EQ(rows(QStringLiteral("SELECT process_num, process_juya, process_test_result, process_tester_id"
                                  " FROM Q_CHOJUNGJONGTEST_RESULT")),
              QStringList({QStringLiteral("20240315001|0|1|")}));

    // Passing the saved number reloads the night values. The same number with the day shift finds
    // nothing, because values are kept per shift.
    handOver(QStringLiteral("야간"), QStringLiteral("20240315001"));
    EXPECT_EQ(cell("x1", 1), QStringLiteral("15.5"));
    EXPECT_EQ(cell("판정", 1), inspection::Pass);
    // The day shift of the same order has nothing saved yet.
    handOver(QStringLiteral("주간"), QStringLiteral("20240315001"));
    EXPECT_EQ(cell("x1", 1), QString());
}

TEST_F(Screens, DeleteAsksFirstAndCancelsOnNo)
{
    messagesExpected = true;
    handOver(QStringLiteral("주간"));
    // A first save followed by a reopen under its number gives the three item rows the deletion
    // works on.
    v().btn_Savejaju->click();
    handOver(QStringLiteral("주간"), QStringLiteral("20240315001"));

    // Command1 answers the question with cancel, and both tables keep their rows.
    forms::testkit::clickInNextModal(QStringLiteral("Command1"));   // "취소"
    screen().btn_deletejaju_Click(0);
    EXPECT_EQ(msgs.texts.last(), QStringLiteral("삭제가 취소되었습니다."));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Q_CHOJUNGJONGTEST_RESULT_SUB")), QStringList({QStringLiteral("3")}));

    // Command14 confirms. Both tables are emptied and the screen is unloaded.
    forms::testkit::clickInNextModal(QStringLiteral("Command14"));  // "확인"
    screen().btn_deletejaju_Click(0);
    EXPECT_EQ(msgs.texts.last(), QStringLiteral("초중종검사가 삭제되었습니다."));
    EXPECT_FALSE(screen().Loaded());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Q_CHOJUNGJONGTEST_RESULT")), QStringList({QStringLiteral("0")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Q_CHOJUNGJONGTEST_RESULT_SUB")), QStringList({QStringLiteral("0")}));
}

TEST_F(Screens, InspectorPickerWritesTheTouchedRowOrNothingOnCancel)
{
    handOver(QStringLiteral("주간"));
    // The picker lists the three employees in name order. Row 3 holds the second 이검사, E03, so the
    // pick follows the touched row and not the name.
    whenModal([](QWidget *modal) {
        auto *ss = modal->findChild<spread::fpSpread *>(QStringLiteral("ss"));
        ASSERT_EQ(ss->MaxRows(), 3);
        EXPECT_EQ(ss->GetText(3, 1), QStringLiteral("김작업"));   // in name order
        ss->SetActiveCell(2, 3);                                     // the second 이검사
        // cmdSave writes name and number back and unloads the picker.
        modal->findChild<QAbstractButton *>(QStringLiteral("cmdSave"))->click();
    });
    screen().lbl_employee_Click();
    EXPECT_EQ(v().lbl_employee->Caption(), QStringLiteral("이검사"));
    EXPECT_EQ(v().lblemployee_no->Caption(), QStringLiteral("E03"));
    EXPECT_FALSE(forms::screen<frm_S_jaju_employee>().Loaded());

    // Command14 closes the picker without writing, so E03 stays although row 1 was touched.
    whenModal([](QWidget *modal) {
        modal->findChild<spread::fpSpread *>(QStringLiteral("ss"))->SetActiveCell(2, 1);
        modal->findChild<QAbstractButton *>(QStringLiteral("Command14"))->click();
    });
    screen().lbl_employee_Click();
    EXPECT_EQ(v().lblemployee_no->Caption(), QStringLiteral("E03"));
}

TEST_F(Screens, MouldSheetReadsTheRunningWorkAndSavesWhatTheKeypadGave)
{
    messagesExpected = true;
    exec(QStringLiteral("INSERT INTO Q_MOLDTEST_RESULT (op_seq_sub, product_code, test_date, cylinder1, cv_ju2)"
                        " VALUES ('20240315001001','FG1','2024-03-14',230,7)"));
    // The sheet reads its key, part number and date from the day-report screen's labels.
    DayReportView &day = forms::screen<frm_S_dayReport>().view();
    day.lblseq->setCaption(kSeq);
    day.lblPumbun->setCaption(QStringLiteral("82305-N1000"));   // read whatever the letter case
    day.lblDate->setCaption(QStringLiteral("2024-03-15"));
    auto &sheet = *production::neighbours().mouldConditionScreen();
    // The neighbour lookup returns a plain screen, and the cast reaches frm_S_test's handlers and
    // view.
    auto &test = static_cast<frm_S_test &>(sheet);
    sheet.show();
    TestView &t = test.view();
    EXPECT_EQ(t.lblOp_seq_sub->Caption(), kSeq);
    EXPECT_EQ(t.lblpumbun->Caption(), QStringLiteral("82305-N1000"));
    EXPECT_EQ(t.lblDate->Caption(), QStringLiteral("2024-03-15"));
    // The row saved on 2024-03-14 fills the labels, although the sheet's date is 2024-03-15.
    EXPECT_EQ((*t.lbl_cylinder)(0)->Caption(), QStringLiteral("230"));
    EXPECT_EQ((*t.lbl_cv_ju)(1)->Caption(), QStringLiteral("7"));   // hidden, read all the same
    EXPECT_FALSE((*t.lbl_cv_ju)(1)->isVisible());
    EXPECT_TRUE((*t.lbl_cv_ya)(2)->isVisible());

    // cmd2 cmd3 cmd1 types 231 over the loaded 230.
    typeOnNextKeypad(QStringLiteral("cmd2 cmd3 cmd1 Command13"));
    test.lbl_cylinder_Click(0);
    typeOnNextKeypad(QStringLiteral("cmd4 Command13"));
    test.lbl_cv_ya_Click(2);
    typeOnNextKeypad(QStringLiteral("cmd4 Command14"));   // cancel empties the label
    test.lbl_cv_ju_Click(1);
    EXPECT_EQ((*t.lbl_cylinder)(0)->Caption(), QStringLiteral("231"));
    EXPECT_EQ((*t.lbl_cv_ju)(1)->Caption(), QString());

    t.btnSave->click();
    EXPECT_EQ(msgs.texts, QStringList({QStringLiteral("저장이 완료되었습니다.")}));
    EXPECT_FALSE(test.Loaded());
    // The row of the 14th is untouched. A new row for the sheet's date holds what the labels show,
    // so the emptied cv_ju2 is NULL there.
    EXPECT_EQ(rows(QStringLiteral("SELECT test_date, cylinder1, cv_ju2, cv_ya3, shot_ya3 FROM Q_MOLDTEST_RESULT"
                                  " ORDER BY test_date")),
              QStringList({QStringLiteral("2024-03-14|230|7|NULL|NULL"), QStringLiteral("2024-03-15|231|NULL|4|NULL")}));

    // A word from the keypad is refused with the field named; the sheet stays open. (The sheet
    // was unloaded: its controls are new.)
    sheet.show();
    // cmd_NG puts the word NG in the label. The save refuses it with the field's caption and
    // leaves the sheet loaded.
    typeOnNextKeypad(QStringLiteral("cmd_NG Command13"));
    test.lbl_shot_ju_Click(0);
    EXPECT_EQ((*test.view().lbl_shot_ju)(0)->Caption(), QStringLiteral("NG"));
    test.view().btnSave->click();
    EXPECT_TRUE(msgs.texts.last().contains(QStringLiteral("생산 SHOT수 (주) 1"))) << msgs.texts.last().toStdString();
    EXPECT_TRUE(test.Loaded());
}

TEST_F(Screens, Screenshots)
{
    // Writes two pictures to look at by eye: the grid with a failing measured row, a passing one
    // and a word, and the moulding sheet.
    messagesExpected = true;
    ASSERT_TRUE(QDir().mkpath(screensDir()));
    savePicture(QStringLiteral("FG1.png"), QColor(80, 120, 200));
    handOver(QStringLiteral("주간"));
    enter("x1", 1, QStringLiteral("cmd1 cmd2 Command13"));
    enter("x2", 1, QStringLiteral("cmd2 cmd5 Command13"));
    enter("x1", 3, QStringLiteral("cmdOK Command13"));
    // Pending paint and layout events are processed first, so the grab shows the values just
    // entered.
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen().window()->grab().save(QDir(screensDir()).filePath(QStringLiteral("frm_S_jajutest.png"))));

    forms::screen<frm_S_dayReport>().view().lblseq->setCaption(kSeq);
    auto &test = forms::screen<frm_S_test>();
    test.show();
    test.view().lblpumbun->setCaption(QStringLiteral("82305-N1000"));
    test.view().lblproduct_name->setCaption(QStringLiteral("도어트림 LH"));
    test.view().lblDate->setCaption(QStringLiteral("2024-03-15"));
    // Every third moulding value is filled with 100 plus its index, so the fields can be told
    // apart in the picture.
    for (int i = 0; i < inspection::MouldValueCount; i += 3)
        test.view().valueLabel(i)->setCaption(QString::number(100 + i));
    QCoreApplication::processEvents();
    EXPECT_TRUE(test.window()->grab().save(QDir(screensDir()).filePath(QStringLiteral("frm_S_test.png"))));
}

} // namespace
