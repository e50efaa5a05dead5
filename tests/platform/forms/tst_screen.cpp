// The screen runtime: load on touch, unload keeping variables, the registry, modal and modeless
// shows, and the sizer.
#include "platform/forms/forms.h"
#include "testkit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

using namespace forms;

namespace {

// Builds the keypad's controls on the given dialog, with places in design units: at the design
// display 15 units make one pixel, so Text2 at 240, 600 is shown at 16, 40.
struct KeypadView
{
    explicit KeypadView(QDialog *w)
    {
        Text2 = place<Label>(w, QStringLiteral("Text2"), 240, 600, 9015, 975);
        setDesignFont(Text2, QStringLiteral("굴림"), 36, true);
        Text2->setCaption(QStringLiteral("design"));
        Command13 = place<TouchButton>(w, QStringLiteral("Command13"), 2520, 6720, 2100, 1500);
        Command13->setCaption(QStringLiteral("등록"));
        Command14 = place<TouchButton>(w, QStringLiteral("Command14"), 4800, 6720, 2100, 1500);
        Timer1 = new Timer(w, QStringLiteral("Timer1"), 20, true);
    }
    Label *Text2;
    TouchButton *Command13;
    TouchButton *Command14;
    Timer *Timer1;
};

// The window design gives the name, caption and place in design units: 795, 3000, 9615 x 9000
// becomes 53, 200, 641 x 600 px at the design display, as ADialogIsShownInsideTheDisplay checks.
// Fields of the Form object outlive the view that unload destroys.
class frmKeypad : public Form<KeypadView>
{
public:
    frmKeypad()
        : Form(WindowDesign{QStringLiteral("frmKeypad"), QStringLiteral("키패드"), QRect(795, 3000, 9615, 9000)})
    {
    }

    // This is the answer the caller reads after showModal returns; it survives unload, and
    // Form_Load does not clear it.
    QString KEYPAD_no;
    int loads = 0;
    int ticks = 0;

    void Command13_Click()
    {
        // The caption is read before unload() because the view and its Text2 are destroyed with
        // it.
        KEYPAD_no = view().Text2->Caption();
        unload();
    }
    void Command14_Click()
    {
        KEYPAD_no.clear();
        unload();
    }
    void Timer1_Timer() { ++ticks; }

protected:
    // The keypad's keys still answer on its second opening, after an unload, so these connections
    // are made on every newly built view.
    void wire(KeypadView &v) override
    {
        QObject::connect(v.Command13, &QAbstractButton::clicked, this, [this] { Command13_Click(); });
        QObject::connect(v.Command14, &QAbstractButton::clicked, this, [this] { Command14_Click(); });
        QObject::connect(v.Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    }
    // This runs when a view is built, before any call that touched the view goes on, which is why
    // a caption written by that call survives.
    void Form_Load() override
    {
        ++loads;
        view().Text2->setCaption(QString()); // the display is empty at every opening
    }
};

// A full screen whose button opens the keypad modally.
struct ListView
{
    explicit ListView(QDialog *w)
    {
        band = place<Frame>(w, QStringLiteral("band"), 2, 2340, 19076, 3810);
        band->setBackColor(color::SysInfoBackground);
        btnEquipment = new ButtonArray(w, QStringLiteral("btnEquipment"));
        for (int i = 0; i < 14; ++i) {
            TouchButton *b = btnEquipment->place(band, i, 360 + (i % 7) * 2640, 150 + (i / 7) * 810, 2535, 615);
            b->setCaption(QStringLiteral("설비명"));
            setDesignFont(b, QStringLiteral("맑은 고딕"), 12, true);
        }
        btnStart = place<TouchButton>(w, QStringLiteral("btnStart"), 14040, 14220, 4215, 855);
        lblTime = place<Label>(w, QStringLiteral("lblTime"), 15840, 120, 1935, 615);
    }
    Frame *band;
    ButtonArray *btnEquipment;
    TouchButton *btnStart;
    Label *lblTime;
};

class frmList : public Form<ListView>
{
public:
    // The place is the whole design surface, so at the design display the window is 1280 x 1024,
    // as checked below.
    frmList()
        : Form(WindowDesign{QStringLiteral("frmList"), QStringLiteral("작업지시목록"),
                            QRect(0, 0, FullScreenWidth, FullScreenHeight), color::SysButtonFace,
                            WindowDesign::None, true, true})
    {
    }
    QString typed;
    QList<int> touched;

protected:
    void wire(ListView &v) override
    {
        // showModal returns only after the keypad has unloaded itself, so KEYPAD_no holds the
        // answer by the next line.
        QObject::connect(v.btnStart, &QAbstractButton::clicked, this, [this] {
            screen<frmKeypad>().showModal();
            typed = screen<frmKeypad>().KEYPAD_no;
        });
        // Each of the 14 buttons reports its index through one Click signal of the array.
        QObject::connect(v.btnEquipment, &ButtonArray::Click, this, [this](int i) { touched.append(i); });
    }
};

class ScreenTest : public ::testing::Test
{
protected:
    // Each test starts at the design display, and the teardown destroys every screen, so no test
    // sees another's loaded screens or display size.
    void SetUp() override { testkit::useDesignDisplay(); }
    void TearDown() override
    {
        destroyAllScreens();
        setDisplaySize(QSize());
    }
};

} // namespace

TEST_F(ScreenTest, TouchingAControlLoadsTheScreenOnceAndUnloadKeepsItsVariables)
{
    // screen<T>() makes the screen once and then keeps returning the same object; making it does
    // not load it.
    frmKeypad &k = screen<frmKeypad>();
    EXPECT_EQ(&k, &screen<frmKeypad>());
    EXPECT_FALSE(k.Loaded());
    EXPECT_EQ(k.loads, 0);

    k.view().Text2->setCaption(QStringLiteral("007")); // touching loads, Form_Load runs first
    EXPECT_TRUE(k.Loaded());
    EXPECT_EQ(k.loads, 1);
    k.view().Command13->setCaption(QStringLiteral("x"));
    // load() on a loaded screen does nothing, so Form_Load does not run again.
    k.load();
    EXPECT_EQ(k.loads, 1);

    QDialog *w = k.window();
    EXPECT_EQ(w->objectName(), QStringLiteral("frmKeypad"));
    EXPECT_EQ(w->findChild<Label *>(QStringLiteral("Text2")), k.view().Text2);
    // Left and Width answer in design units, not pixels.
    EXPECT_EQ(k.Left(), 795);
    EXPECT_EQ(k.Width(), 9615);

    k.Command13_Click(); // takes the display and unloads
    EXPECT_FALSE(k.Loaded());
    EXPECT_FALSE(k.hasView());
    EXPECT_EQ(k.KEYPAD_no, QStringLiteral("007"));

    // Reloaded from the design: the labels start again from their design texts.
    k.load();
    EXPECT_EQ(k.loads, 2);
    // The "x" written before the unload is gone because the reload rebuilds every control from its
    // design.
    EXPECT_EQ(k.view().Command13->Caption(), QStringLiteral("등록"));
    EXPECT_EQ(k.KEYPAD_no, QStringLiteral("007"));
}

TEST_F(ScreenTest, DesignTextIsBackAfterReloadWhenLoadDoesNotWriteIt)
{
    frmKeypad &k = screen<frmKeypad>();
    // Touching view() loads the screen, and view() after unload() loads it again: Command14 has no
    // design caption, so it reads empty.
    k.view().Command14->setCaption(QStringLiteral("changed"));
    k.unload();
    EXPECT_EQ(k.view().Command14->Caption(), QString());
    EXPECT_EQ(k.view().Command13->Caption(), QStringLiteral("등록"));
}

TEST_F(ScreenTest, ModalShowReturnsWhenTheScreenUnloadsItself)
{
    frmList &list = screen<frmList>();
    // The list is shown modelessly; only the keypad is shown modally.
    list.show();
    // The caller's button opens the keypad modally; the answer is scheduled before the touch,
    // which returns only when the keypad has closed.
    testkit::whenModal([](QWidget *modal) {
        ASSERT_EQ(modal->objectName(), QStringLiteral("frmKeypad"));
        modal->findChild<Label *>(QStringLiteral("Text2"))->setText(QStringLiteral("42"));
        QTest::mouseClick(modal->findChild<TouchButton *>(QStringLiteral("Command13")), Qt::LeftButton);
    });
    QTest::mouseClick(list.view().btnStart, Qt::LeftButton);
    EXPECT_EQ(list.typed, QStringLiteral("42"));
    EXPECT_FALSE(screen<frmKeypad>().Loaded());
    // Unloading ends the modal show along with the load.
    EXPECT_FALSE(screen<frmKeypad>().isModalShown());

    // Second opening: empty display again, the previous answer still readable until answered.
    testkit::whenModal([](QWidget *modal) {
        EXPECT_EQ(modal->findChild<Label *>(QStringLiteral("Text2"))->text(), QString());
        // The keypad is open again but still holds the first answer, because only its buttons
        // write KEYPAD_no.
        EXPECT_EQ(screen<frmKeypad>().KEYPAD_no, QStringLiteral("42"));
        modal->findChild<TouchButton *>(QStringLiteral("Command14"))->click();
    });
    list.view().btnStart->click();
    EXPECT_EQ(list.typed, QString());
}

TEST_F(ScreenTest, EscapeDoesNotCloseAScreenAndTheCloseBoxUnloadsIt)
{
    frmKeypad &k = screen<frmKeypad>();
    testkit::whenModal([](QWidget *modal) {
        QTest::keyClick(modal, Qt::Key_Escape);
        EXPECT_TRUE(modal->isVisible());
        modal->close();
    });
    // showModal returns once the close box has unloaded the keypad.
    k.showModal();
    EXPECT_FALSE(k.Loaded());
}

TEST_F(ScreenTest, UnloadStopsTheScreensTimers)
{
    frmKeypad &k = screen<frmKeypad>();
    k.load();
    // The first tick may take up to two seconds to arrive; the 80 ms wait below then shows that no
    // tick follows the unload.
    ASSERT_TRUE(QTest::qWaitFor([&] { return k.ticks > 0; }, 2000));
    k.unload();
    const int ticks = k.ticks;
    QTest::qWait(80);
    EXPECT_EQ(k.ticks, ticks);
    EXPECT_FALSE(k.Loaded()); // a late tick would have loaded it again
}

TEST_F(ScreenTest, RegistryMakesEachScreenOnceUntilDestroyed)
{
    frmList *first = &screen<frmList>();
    EXPECT_EQ(first, &screen<frmList>());
    EXPECT_NE(static_cast<Screen *>(first), static_cast<Screen *>(&screen<frmKeypad>()));
    // The two screens are the frmList and frmKeypad made by the calls above; the registry holds
    // nothing else.
    EXPECT_EQ(allScreens().size(), 2);
    screen<frmList>().view().btnStart->setTag(QStringLiteral("t"));
    destroyAllScreens();
    EXPECT_TRUE(allScreens().isEmpty());
    // setTag loaded the old frmList; the one made after destroyAllScreens is a new, unloaded
    // object.
    EXPECT_FALSE(screen<frmList>().Loaded());
}

TEST_F(ScreenTest, ButtonArrayTellsTheTouchedIndex)
{
    frmList &list = screen<frmList>();
    list.show();
    ButtonArray *arr = list.view().btnEquipment;
    EXPECT_EQ(arr->count(), 14);
    // UBound is the highest index, one less than the count.
    EXPECT_EQ(arr->UBound(), 13);
    // Each button of the array is named with its index in brackets, here "btnEquipment(9)".
    TouchButton *b9 = list.window()->findChild<TouchButton *>(QStringLiteral("btnEquipment(9)"));
    ASSERT_NE(b9, nullptr);
    EXPECT_EQ(b9, (*arr)(9));
    EXPECT_EQ(b9->Index(), 9);
    QTest::mouseClick(b9, Qt::LeftButton);
    (*arr)(0)->click();
    EXPECT_EQ(list.touched, (QList<int>{9, 0}));
}

TEST_F(ScreenTest, SizerScalesPlacesAndFontsFromTheDesignSurface)
{
    frmList &list = screen<frmList>();
    // At the design display the full screen is 1280 x 1024 and places are the design's.
    EXPECT_EQ(list.window()->size(), QSize(1280, 1024));
    TouchButton *b8 = (*list.view().btnEquipment)(8); // second row, second column, inside the band
    // Button 8 is placed at 360 + 1 * 2640 = 3000 and 150 + 1 * 810 = 960 within the band, size
    // 2535 x 615; divided by 15 this gives 200, 64, 169 x 41.
    EXPECT_EQ(b8->geometry(), QRect(200, 64, 169, 41));
    EXPECT_EQ(list.view().btnStart->geometry(), QRect(936, 948, 281, 57));
    EXPECT_DOUBLE_EQ(b8->font().pointSizeF(), 12.0);

    // Twice as wide, one and a half times as high: places follow each factor, fonts the smaller.
    list.setWidth(2 * FullScreenWidth);
    list.setHeight(FullScreenHeight * 3 / 2);
    EXPECT_DOUBLE_EQ(list.sizer()->scaleX(), 2.0);
    EXPECT_DOUBLE_EQ(list.sizer()->scaleY(), 1.5);
    // 4215 * 2 / 15 = 562 wide, and 855 * 1.5 / 15 = 85.5 is rounded to 86 high; the font grows by
    // the smaller factor, 12 * 1.5 = 18.
    EXPECT_EQ(list.view().btnStart->geometry(), QRect(1872, 1422, 562, 86));
    EXPECT_EQ(b8->geometry(), QRect(400, 96, 338, 62));
    EXPECT_DOUBLE_EQ(b8->font().pointSizeF(), 18.0);
    // A design rectangle scaled twice keeps no rounding drift.
    list.setWidth(FullScreenWidth);
    list.setHeight(FullScreenHeight);
    // Going back gives the design pixels exactly, because each size is scaled from the design
    // rectangle and not from the pixels shown before.
    EXPECT_EQ(b8->geometry(), QRect(200, 64, 169, 41));
    EXPECT_DOUBLE_EQ(b8->font().pointSizeF(), 12.0);
}

TEST_F(ScreenTest, FullScreenFitsTheDisplayAndMovesStayAcrossResizes)
{
    setDisplaySize(QSize(1920, 1080));
    frmList &list = screen<frmList>();
    EXPECT_EQ(list.window()->geometry(), QRect(0, 0, 1920, 1080));
    // At 1920 px wide the screen reports 1920 * 15 = 28800 units, so code sees units that follow
    // the size shown now.
    EXPECT_EQ(list.Width(), 28800);
    // Code moves a control in the twips it sees now; the move survives the next resize.
    list.view().lblTime->Move(1500, 300, 3000, 600);
    EXPECT_EQ(list.view().lblTime->geometry(), QRect(100, 20, 200, 40));
    list.setWidth(FullScreenWidth);
    list.setHeight(FullScreenHeight);
    // The move is kept in design terms and scaled by 1280/1920 and 1024/1080: 100 becomes 66.7,
    // shown as 67; 20 becomes 18.96, shown as 19; 200 x 40 becomes 133 x 38.
    EXPECT_EQ(list.view().lblTime->geometry(), QRect(67, 19, 133, 38));
}

TEST_F(ScreenTest, WaitPointerShowsABusyBadgeOnTheActiveScreen)
{
    frmList &list = screen<frmList>();
    list.show();
    QApplication::setActiveWindow(list.window());
    EXPECT_FALSE(waitCursor());
    setWaitCursor(true);
    // The second call finds the badge already on the screen and adds none.
    setWaitCursor(true); // set twice, one badge
    EXPECT_TRUE(waitCursor());
    EXPECT_EQ(list.window()->findChildren<QWidget *>(QStringLiteral("busyIndicator")).size(), 1);
    QWidget *badge = list.window()->findChild<QWidget *>(QStringLiteral("busyIndicator"));
    EXPECT_TRUE(badge->isVisible());
    EXPECT_TRUE(badge->testAttribute(Qt::WA_TransparentForMouseEvents));
    setWaitCursor(false);
    EXPECT_FALSE(waitCursor());
    // The badge is removed by deferred deletion, so posted deletions are run before checking that
    // it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(list.window()->findChild<QWidget *>(QStringLiteral("busyIndicator")), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A keypad whose design place runs off a smaller display is moved inside it before it shows,
// so its keys can be touched; one that fits stays at its design place.
TEST_F(ScreenTest, ADialogIsShownInsideTheDisplay)
{
    // At 1024 x 768 the keypad's design bottom, 200 + 600 = 800, runs past 768, so it moves up to
    // 768 - 600 = 168. At 600 wide its 641 px cannot fit, so its left stays 53. Its size stays 641
    // x 600 in every case.
    struct Case
    {
        QSize display;
        QPoint at;   // where the keypad (641 x 600 px, design place 53, 200) shows
    };
    const Case cases[] = {
        {QSize(1280, 1024), QPoint(53, 200)},
        {QSize(1024, 768), QPoint(53, 168)},
        {QSize(600, 768), QPoint(53, 168)},   // wider than the display: it keeps its design left
    };
    for (const Case &c : cases) {
        setDisplaySize(c.display);
        frmList &list = screen<frmList>();
        list.show();
        QRect shown;
        bool reachable = false;
        testkit::whenModal([&](QWidget *modal) {
            shown = modal->geometry();
            auto *ok = modal->findChild<TouchButton *>(QStringLiteral("Command13"));
            reachable = QRect(QPoint(0, 0), c.display).contains(ok->mapToGlobal(ok->rect().center()));
            ok->click();
        });
        list.view().btnStart->click();
        EXPECT_EQ(shown.topLeft(), c.at) << c.display.width();
        EXPECT_EQ(shown.size(), QSize(641, 600));
        EXPECT_TRUE(reachable) << c.display.width();
        // The screens are destroyed at the end of each case so that the next display size builds
        // fresh ones.
        destroyAllScreens();
    }
}
