// The message, confirmation and countdown dialogs on their real screens.
#include "touch_fixture.h"

#include "touch/countdown_dialogs.h"
#include "touch/dialogs.h"
#include "touch/worklist_standin.h"

#include "platform/forms/design.h"

#include <QTest>

using namespace touch;
using namespace touch_tests;

namespace {

// Adds nothing to ScreensTest, so each dialog test starts with the design display and fresh
// screens and neighbours, and ends with every screen destroyed.
class Dialogs : public ScreensTest
{
};

// Shows a dialog modally and runs `act` on it while it is open.
void whileShown(forms::Screen &dialog, const std::function<void(QWidget *)> &act)
{
    // The callback is registered before showModal because showModal does not return while the
    // dialog is up; `act` runs inside that modal showing, and every caller here closes the dialog
    // from within it.
    forms::testkit::whenModal(act);
    dialog.showModal();
}

QString shownText(QWidget *modal)
{
    // Reads the label on the live modal window, so it sees the text actually on screen at that
    // moment rather than a value kept by the screen object.
    return modal->findChild<QLabel *>(QStringLiteral("Lb_msg"))->text();
}

// An inspection screen with the hidden label the yes/no confirmation writes.
struct InspectionView
{
    // The label starts hidden with the caption "design", so a later caption of "OK" or "" can only
    // have come from the confirmation writing it.
    explicit InspectionView(QDialog *w)
    {
        lbldelete_type = forms::place<forms::Label>(w, QStringLiteral("lbldelete_type"), 0, 0, 600, 300);
        lbldelete_type->setCaption(QStringLiteral("design"));
        lbldelete_type->setVisible(false);
    }
    forms::Label *lbldelete_type;
};
// Stands in for the inspection screen, giving the yes/no dialog a target that a test can hold
// loaded or unloaded.
class InspectionStandIn : public forms::Form<InspectionView>
{
public:
    InspectionStandIn() : Form(forms::WindowDesign{QStringLiteral("frm_S_jajutest"), QString(), QRect(0, 0, 19200, 15360)}) {}
    // Counts Form_Load calls, so a test can show that a dialog answer never loaded this screen by
    // itself.
    int loads = 0;

protected:
    void Form_Load() override { ++loads; }
};

// Both hooks reach the screen through forms::screen, and touching view() loads a screen (as the
// answer test below shows). The dialog therefore has to check that the inspection screen is loaded
// before it writes, which the yes/no test expects. resetNeighbours in TearDown drops these hooks
// again.
void registerInspection()
{
    neighbours().inspectionScreen = []() -> forms::Screen * { return &forms::screen<InspectionStandIn>(); };
    neighbours().setDeleteType = [](const QString &t) { forms::screen<InspectionStandIn>().view().lbldelete_type->setCaption(t); };
}

} // namespace

// The positions fit fixed fractions of a list 19200 by 15360 twips: a third for frm_MSG_001 (6400,
// 5120), 0.35 for 002 and 004 (6720, 5376), and a quarter for End and Start (4800, 3840).
TEST_F(Dialogs, PlacedAtFractionsOfTheListAndOnTop)
{
    const struct
    {
        forms::Screen *s;
        QRect twips;
    } rows[] = {
        {&forms::screen<frm_MSG_001>(), QRect(6400, 5120, 7710, 1965)},
        {&forms::screen<frm_MSG_002>(), QRect(6720, 5376, 5955, 2820)},
        {&forms::screen<frm_MSG_004>(), QRect(6720, 5376, 5955, 2820)},
        {&forms::screen<frm_MSG_End>(), QRect(4800, 3840, 10950, 2220)},
        {&forms::screen<frm_MSG_Start>(), QRect(4800, 3840, 10950, 2220)},
    };
    for (const auto &row : rows) {
        QDialog *w = row.s->window();
        EXPECT_EQ(w->geometry(), forms::twipsToPx(row.twips)) << row.s->name().toStdString();
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        // Each dialog is unloaded after its check, so only the list stays loaded for the checks
        // after the loop.
        row.s->unload();
    }
    // Reading the list's size loaded it, hidden.
    EXPECT_TRUE(forms::screen<WorkOrderListStandIn>().Loaded());
    EXPECT_FALSE(forms::screen<WorkOrderListStandIn>().isShown());
}

TEST_F(Dialogs, PlacementFollowsTheListSizeAtLoading)
{
    auto &list = forms::screen<WorkOrderListStandIn>();
    // Move sizes the list before frm_MSG_001 is first loaded, and the dialog takes a third of each
    // side: 12000 / 3 = 4000 and 9000 / 3 = 3000. The 1x1 rect only serves to convert that point
    // to pixels.
    list.Move(0, 0, 12000, 9000);
    QDialog *w = forms::screen<frm_MSG_001>().window();
    EXPECT_EQ(w->geometry().topLeft(), forms::twipsToPx(QRect(4000, 3000, 1, 1)).topLeft());
}

// The first showing passes a caller text through showMessage001. The second is a plain showModal
// after the unload and has to show the design text again, so the caller's text does not outlive
// one showing.
TEST_F(Dialogs, MessageShowsTheCallersTextAndElseItsDesignText)
{
    auto &dlg = forms::screen<frm_MSG_001>();
    QString seen;
    forms::testkit::whenModal([&seen](QWidget *m) {
        seen = shownText(m);
        clickNamed(m, QStringLiteral("Command14"));
    });
    showMessage001(QStringLiteral("저장이 완료되었습니다."));
    EXPECT_EQ(seen, QStringLiteral("저장이 완료되었습니다."));
    // Command14 closed and unloaded the dialog, so the next showing builds it again from its
    // design.
    EXPECT_FALSE(dlg.Loaded());
    whileShown(dlg, [&seen](QWidget *m) {
        seen = shownText(m);
        QTest::keyClick(m, Qt::Key_Escape);
    });
    EXPECT_EQ(seen, QStringLiteral("======================"));
    EXPECT_FALSE(dlg.Loaded());
}

// Command14 gives Exit, while Command1, Escape and a window close each give Cancel. The rows
// alternate so that every answer changes AA, and each one is read after the unload, which proves
// AA lives outside the loaded view.
TEST_F(Dialogs, AnswerBeforeAfterAndAcrossUnloads)
{
    auto &dlg = forms::screen<frm_MSG_004>();
    EXPECT_EQ(dlg.AA, QString());
    const struct
    {
        std::function<void(QWidget *)> answer;
        const char *aa;
    } rows[] = {
        {[](QWidget *m) { clickNamed(m, QStringLiteral("Command14")); }, "Exit"},
        {[](QWidget *m) { clickNamed(m, QStringLiteral("Command1")); }, "Cancel"},
        {[](QWidget *m) { clickNamed(m, QStringLiteral("Command14")); }, "Exit"},
        {[](QWidget *m) { QTest::keyClick(m, Qt::Key_Escape); }, "Cancel"},
        {[](QWidget *m) { clickNamed(m, QStringLiteral("Command14")); }, "Exit"},
        {[](QWidget *m) { m->close(); }, "Cancel"},
    };
    for (const auto &row : rows) {
        whileShown(dlg, row.answer);
        EXPECT_FALSE(dlg.Loaded());
        EXPECT_EQ(dlg.AA, QString::fromLatin1(row.aa));
    }
    // Loading again (touching the label) keeps the last answer.
    dlg.view().Lb_msg->setCaption(QStringLiteral("진행중인 작업을 취소합니다"));
    // Touching view() loaded the dialog again, and loading did not reset AA.
    EXPECT_EQ(dlg.AA, QStringLiteral("Cancel"));
}

// A caption set before showing is shown once; after the unload that follows, the next loading puts
// the design text back. frm_MSG_002 gets its design text even though a caption was set, because
// the unload before showing drops it.
TEST_F(Dialogs, ConfirmationTextsAtEveryLoading)
{
    auto &yesNo = forms::screen<frm_MSG_004>();
    QString seen;
    yesNo.view().Lb_msg->setCaption(QStringLiteral("진행중인 작업을 취소합니다"));
    whileShown(yesNo, [&seen](QWidget *m) {
        seen = shownText(m);
        clickNamed(m, QStringLiteral("Command1"));
    });
    EXPECT_EQ(seen, QStringLiteral("진행중인 작업을 취소합니다"));
    whileShown(yesNo, [&seen](QWidget *m) {
        seen = shownText(m);
        clickNamed(m, QStringLiteral("Command1"));
    });
    EXPECT_EQ(seen, QStringLiteral("초중종검사를 삭제하시겠습니까?"));

    auto &exit = forms::screen<frm_MSG_002>();
    // Each dialog keeps its own AA, so frm_MSG_002 is still empty after frm_MSG_004 has answered.
    EXPECT_EQ(exit.AA, QString());
    exit.view().Lb_msg->setCaption(QStringLiteral("다른 질문"));
    exit.unload();
    whileShown(exit, [&seen](QWidget *m) {
        seen = shownText(m);
        clickNamed(m, QStringLiteral("Command14"));
    });
    EXPECT_EQ(seen, QStringLiteral("정말로 종료하시겠습니까?"));
    EXPECT_EQ(exit.AA, QStringLiteral("Exit"));
}

TEST_F(Dialogs, YesNoWritesTheInspectionLabelOnlyWhileThatScreenIsLoaded)
{
    auto &dlg = forms::screen<frm_MSG_004>();
    // No inspection screen in the program: the answer goes to AA alone.
    whileShown(dlg, [](QWidget *m) { clickNamed(m, QStringLiteral("Command14")); });
    // With no inspection hook registered, the answer reaches AA only.
    EXPECT_EQ(dlg.AA, QStringLiteral("Exit"));

    registerInspection();
    auto &inspection = forms::screen<InspectionStandIn>();
    whileShown(dlg, [](QWidget *m) { clickNamed(m, QStringLiteral("Command14")); });
    EXPECT_FALSE(inspection.Loaded()); // a running record's cancel does not load it
    // Zero loads confirms that Form_Load never ran, not merely that the screen was unloaded again.
    EXPECT_EQ(inspection.loads, 0);

    // Loading by hand is what lets the answers reach the label.
    inspection.load();
    const struct
    {
        const char *key;
        const char *label;
    } rows[] = {{"Command14", "OK"}, {"Command1", ""}, {"Command14", "OK"}};
    for (const auto &row : rows) {
        whileShown(dlg, [&row](QWidget *m) { clickNamed(m, QString::fromLatin1(row.key)); });
        EXPECT_EQ(inspection.view().lbldelete_type->Caption(), QString::fromLatin1(row.label)) << row.key;
    }
    // Escape is taken as the Command1 answer and clears the label the same way.
    whileShown(dlg, [](QWidget *m) { QTest::keyClick(m, Qt::Key_Escape); });
    EXPECT_EQ(inspection.view().lbldelete_type->Caption(), QString());
    // Still one load: every answer wrote into the screen that was already loaded.
    EXPECT_EQ(inspection.loads, 1);
}

namespace {
// Shows a countdown dialog, stops its real timer, and ticks it by hand: `cancelAt` is the
// number of ticks before the cancel key (-1: never). Returns the seconds seen after loading
// and after each tick.
template <class D>
QStringList runCountdown(int cancelAt, std::function<void(QWidget *)> cancel = {})
{
    D &dlg = forms::screen<D>();
    QStringList seen;
    // Everything runs inside the modal callback, because showModal below does not return until the
    // dialog has closed.
    forms::testkit::whenModal([&dlg, &seen, cancelAt, cancel](QWidget *m) {
        // The real timer is disabled first, so only the hand calls to Timer2_Timer move the count
        // and the sequence does not depend on wall-clock time.
        dlg.view().Timer2->setEnabled(false);
        seen.append(dlg.view().Lb_Sec->Caption());
        // At most ten ticks, ending early once a tick unloads the dialog. For frm_MSG_Start the
        // result is "5 4 3 2 1 closed": the value read after loading, then five ticks.
        for (int tick = 0; dlg.Loaded() && tick < 10; ++tick) {
            // cancelAt counts the ticks already done, so 0 cancels before any tick and leaves only
            // the value read after loading; -1 never matches.
            if (tick == cancelAt) {
                if (cancel)
                    cancel(m);
                else
                    clickNamed(m, QStringLiteral("Command14"));
                break;
            }
            dlg.Timer2_Timer();
            // After the tick that unloads the dialog, "closed" is recorded instead of the label,
            // because reading view() would load the dialog again.
            if (dlg.Loaded())
                seen.append(dlg.view().Lb_Sec->Caption());
            else
                seen.append(QStringLiteral("closed"));
        }
    });
    dlg.showModal();
    return seen;
}
} // namespace

TEST_F(Dialogs, CountdownRunsOutAfterZero)
{
    // This is the run-out: five seconds shown, then a close on the fifth tick, which sets the
    // list's lvStartPop.
    EXPECT_EQ(runCountdown<frm_MSG_Start>(-1).join(QLatin1Char(' ')), QStringLiteral("5 4 3 2 1 closed"));
    EXPECT_TRUE(forms::screen<WorkOrderListStandIn>().lvStartPop);
    EXPECT_FALSE(forms::screen<frm_MSG_Start>().Loaded());

    EXPECT_FALSE(dayReportStartPopFallback());
    // With no owner hook registered, the end dialog's run-out writes its flag to
    // dayReportStartPopFallback.
    runCountdown<frm_MSG_End>(-1);
    EXPECT_TRUE(dayReportStartPopFallback());
}

TEST_F(Dialogs, CountdownShowsZeroRightBeforeClosing)
{
    auto &dlg = forms::screen<frm_MSG_End>();
    QString lastShown;
    // The inner connection is remade on every load because each loading creates a new Lb_Sec.
    // Using &dlg as the context ties both connections to the dialog's lifetime.
    QObject::connect(&dlg, &forms::Screen::loaded, &dlg, [&dlg, &lastShown] {
        QObject::connect(dlg.view().Lb_Sec, &forms::Label::Change, &dlg, [&dlg, &lastShown] {
            lastShown = dlg.view().Lb_Sec->Caption();
        });
    });
    runCountdown<frm_MSG_End>(-1);
    // The last Change before the unload carried "0", even though runCountdown records "closed" for
    // that tick.
    EXPECT_EQ(lastShown, QStringLiteral("0"));
}

TEST_F(Dialogs, CountdownCancelAtAnyTick)
{
    // Cancelling at tick `at` leaves at + 1 entries: the value read after loading plus one per
    // tick done. lvStartPop is set true before each run, so reading false afterwards shows that
    // the cancel wrote it.
    for (int at = 0; at <= 4; ++at) {
        forms::screen<WorkOrderListStandIn>().lvStartPop = true;
        const QStringList seen = runCountdown<frm_MSG_Start>(at);
        EXPECT_EQ(seen.size(), at + 1) << at;
        EXPECT_FALSE(forms::screen<WorkOrderListStandIn>().lvStartPop) << at;
        EXPECT_FALSE(forms::screen<frm_MSG_Start>().Loaded()) << at;
    }
    // Escape and the window manager cancel too, and each load starts again at 5.
    for (const auto &cancel : {std::function<void(QWidget *)>([](QWidget *m) { QTest::keyClick(m, Qt::Key_Escape); }),
                               std::function<void(QWidget *)>([](QWidget *m) { m->close(); })}) {
        // Set true through the hook beforehand, so the false read afterwards shows that the cancel
        // wrote it.
        neighbours().setDayReportStartPop(true);
        const QStringList seen = runCountdown<frm_MSG_End>(2, cancel);
        // Two ticks before the cancel give 5 from loading, then 4 and 3. Getting the same on both
        // passes shows that each load starts again at 5.
        EXPECT_EQ(seen.join(QLatin1Char(' ')), QStringLiteral("5 4 3"));
        EXPECT_FALSE(dayReportStartPopFallback());
    }
}

TEST_F(Dialogs, CountdownTextsAndTimer)
{
    auto &start = forms::screen<frm_MSG_Start>();
    auto &end = forms::screen<frm_MSG_End>();
    EXPECT_EQ(start.view().Lb_msg->Caption(),
              QStringLiteral("선택한 작업이   초 후에 자동 시작됩니다.\n작업 시작을 원치 않으시면\n[취소]를 눌러주세요."));
    EXPECT_EQ(end.view().Lb_msg->Caption(),
              QStringLiteral("선택한 작업이   초 후에 자동 종료됩니다.\n작업 종료를 원치 않으시면\n[취소]를 눌러주세요."));
    // Loading starts the timer enabled at a one-second interval.
    EXPECT_TRUE(start.view().Timer2->isActive());
    EXPECT_EQ(start.view().Timer2->Interval(), 1000);
    // lvSec already reads 4 right after loading, while the label shows the 5 that runCountdown
    // reads first.
    EXPECT_EQ(start.lvSec, 4);
    // The two seconds labels differ only in their design heights, 375 and 615 twips.
    EXPECT_EQ(forms::geometryTwips(end.view().Lb_Sec).height(), 375);
    EXPECT_EQ(forms::geometryTwips(start.view().Lb_Sec).height(), 615);
}

// Once owners register hooks, the flag goes to them. Run-out on Start passes true to the list
// hook. Cancel at tick 0 on End passes false to the day hook, which started true so that the
// change shows.
TEST_F(Dialogs, CountdownRegisteredOwnersGetTheFlag)
{
    bool list = false;
    bool day = true;
    neighbours().setWorkOrderListStartPop = [&list](bool v) { list = v; };
    neighbours().setDayReportStartPop = [&day](bool v) { day = v; };
    runCountdown<frm_MSG_Start>(-1);
    runCountdown<frm_MSG_End>(0);
    EXPECT_TRUE(list);
    EXPECT_FALSE(day);
}
