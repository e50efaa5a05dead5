// The four keypads on their real screens: key sequences, the keypad contract, and closing.
#include "touch_fixture.h"

#include "touch/keypads.h"

#include <QTest>

using namespace touch;
using namespace touch_tests;

namespace {
// Turns a space-separated list into button object names; SkipEmptyParts drops the empty names that
// doubled spaces would leave.
QStringList keys(const char *spaced)
{
    return QString::fromLatin1(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

class Keypads : public ScreensTest
{
};

// One key sequence on a keypad: the display while still open ("" when the keys closed it),
// whether it stayed open, and KEYPAD_no afterwards (cancel closes one that stayed open).
struct Sequence
{
    const char *keys;
    const char *display;
    bool open;
    const char *result;
};

// Each row is its own modal showing of the same keypad screen. The rows stay independent because
// closing unloads the pad and the next showing starts with an empty display.
template <class K, size_t N>
void checkSequences(const Sequence (&rows)[N])
{
    for (const Sequence &row : rows) {
        const Typed t = typeOn<K>(keys(row.keys));
        EXPECT_EQ(t.stillOpen, row.open) << row.keys;
        EXPECT_EQ(t.display, QString::fromLatin1(row.display)) << row.keys;
        EXPECT_EQ(t.result, QString::fromLatin1(row.result)) << row.keys;
    }
}
} // namespace

// Command13 is OK and closes only when something is typed. cmdCrea clears the display, so "1 2
// Crea 3" shows "3". Backspace on an empty display does nothing.
TEST_F(Keypads, NumericKeySequences)
{
    const Sequence rows[] = {
        {"cmd0 cmd0 cmd7 Command13", "", false, "007"},
        {"Command13", "", true, ""},                       // OK on empty: stays open
        {"cmd5 cmdBackSpace", "", true, ""},
        {"cmdBackSpace", "", true, ""},
        {"cmd1 cmd2 cmdCrea cmd3", "3", true, ""},
        {"cmd9 Command19 Command20", "9", true, ""},       // the blank keys do nothing
        {"cmd4 cmd2 Command14", "", false, ""},            // cancel loses what was typed
    };
    checkSequences<frmKey2>(rows);
}

// KEYPAD_no outlives the unload, OK on an empty display leaves the old answer, and a cancel
// empties it.
TEST_F(Keypads, ResultSurvivesUnloadAndOkOnEmptyKeepsIt)
{
    auto &pad = forms::screen<frmKey2>();
    EXPECT_EQ(pad.KEYPAD_no, QString());
    EXPECT_EQ(typeOn<frmKey2>(keys("cmd1 cmd2 Command13")).result, QStringLiteral("12"));
    EXPECT_FALSE(pad.Loaded());
    EXPECT_EQ(pad.KEYPAD_no, QStringLiteral("12"));
    // The next opening starts empty; OK on it does nothing and leaves the old answer.
    forms::testkit::whenModal([&pad](QWidget *modal) {
        EXPECT_EQ(pad.display(), QString());
        clickNamed(modal, QStringLiteral("Command13"));
        EXPECT_TRUE(pad.Loaded());
        EXPECT_EQ(pad.KEYPAD_no, QStringLiteral("12"));
        clickNamed(modal, QStringLiteral("Command14"));
    });
    pad.showModal();
    // The Command14 cancel cleared the old "12".
    EXPECT_EQ(pad.KEYPAD_no, QString());
}

// Escape and a window-manager close both act like Command14 and leave an empty result. The second
// half also shows that frmKey2 and frmKey2_jaju keep separate results.
TEST_F(Keypads, EscapeAndTheWindowManagerCountAsCancel)
{
    auto &pad = forms::screen<frmKey2>();
    typeOn<frmKey2>(keys("cmd3 Command13"));
    ASSERT_EQ(pad.KEYPAD_no, QStringLiteral("3"));
    forms::testkit::whenModal([](QWidget *modal) {
        clickNamed(modal, QStringLiteral("cmd8"));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    pad.showModal();
    EXPECT_FALSE(pad.Loaded());
    EXPECT_EQ(pad.KEYPAD_no, QString());

    // Gives frmKey2 the result "4", so the end of the test can show that jaju's cancel left it
    // alone.
    typeOn<frmKey2>(keys("cmd4 Command13"));
    auto &jaju = forms::screen<frmKey2_jaju>();
    typeOn<frmKey2_jaju>(keys("cmd4 Command13"));
    ASSERT_EQ(jaju.KEYPAD_no, QStringLiteral("4"));
    forms::testkit::whenModal([](QWidget *modal) {
        clickNamed(modal, QStringLiteral("cmd5"));
        modal->close();
    });
    jaju.showModal();
    EXPECT_FALSE(jaju.Loaded());
    EXPECT_EQ(jaju.KEYPAD_no, QString());
    EXPECT_EQ(pad.KEYPAD_no, QStringLiteral("4")); // each keypad has its own result
}

// Letters come out upper case without shift ("n v" gives "NV"). Command3 is the point and is taken
// once, and the flag survives backspacing the point away. After cmdCrea a point is taken again
// (".2"). Command15 types "-". In the last row, the second shift press makes "b" lower case.
TEST_F(Keypads, AlphanumericSequences)
{
    const Sequence rows[] = {
        {"cmdn cmdv cmd0 cmd0 cmd1 Command13", "", false, "NV001"},
        {"cmd1 Command3 cmd5 Command3", "1.5", true, ""},                     // a second point is refused
        {"cmd1 Command3 cmd5 cmdBackSpace cmdBackSpace Command3", "1", true, ""}, // the flag stays
        {"cmd1 cmdBackSpace Command3", ".", true, ""},                        // emptied: a point again
        {"cmd1 Command3 cmdCrea Command3 cmd2", ".2", true, ""},
        {"Command15 cmdz Command1 Command20", "-Z", true, ""},                // blank keys do nothing
        {"cmdshift cmda cmdshift cmdb", "Ab", true, ""},                      // upper case after the first press
    };
    checkSequences<frmKey2_EnglishandNum>(rows);
}

// On frmKey2_English, a point as the first key keeps the old KEYPAD_no. The first letter then
// clears both the result and the point typed before it, leaving "C".
TEST_F(Keypads, AlphabeticFirstKeyDropsThePreviousResult)
{
    auto &pad = forms::screen<frmKey2_English>();
    ASSERT_EQ(typeOn<frmKey2_English>(keys("cmda cmdb Command15 cmdc Command13")).result, QStringLiteral("AB-C"));
    // The point first keeps the old result; the letter then drops it with the point.
    forms::testkit::whenModal([&pad](QWidget *modal) {
        clickNamed(modal, QStringLiteral("Command3"));
        EXPECT_EQ(pad.KEYPAD_no, QStringLiteral("AB-C"));
        clickNamed(modal, QStringLiteral("cmdc"));
        EXPECT_EQ(pad.display(), QStringLiteral("C"));
        EXPECT_EQ(pad.KEYPAD_no, QString());
        // The point flag stays set although the point is gone from the display.
        EXPECT_EQ(pad.lvPoint, QStringLiteral("1"));
        clickNamed(modal, QStringLiteral("Command13"));
    });
    pad.showModal();
    EXPECT_EQ(pad.KEYPAD_no, QStringLiteral("C"));
    // OK without typing does nothing; cancel without typing returns "".
    const Typed t = typeOn<frmKey2_English>(keys("Command13"));
    EXPECT_TRUE(t.stillOpen);
    EXPECT_EQ(t.result, QString());
}

// The letters keypad has no digit buttons. Its letter rows start 1080 twips higher (2040 instead
// of 3120), and its window is 495 twips shorter (7005 instead of 7500).
TEST_F(Keypads, LettersOnlyKeypadHasNoDigitsAndSitsOneRowHigher)
{
    auto &letters = forms::screen<frmKey2_English>();
    auto &both = forms::screen<frmKey2_EnglishandNum>();
    QDialog *lw = letters.window();
    QDialog *bw = both.window();
    EXPECT_EQ(lw->findChild<QAbstractButton *>(QStringLiteral("cmd1")), nullptr);
    ASSERT_NE(bw->findChild<QAbstractButton *>(QStringLiteral("cmd1")), nullptr);
    EXPECT_EQ(letters.Width(), 12000);
    EXPECT_EQ(letters.Height(), 7005);
    EXPECT_EQ(both.Height(), 7500);
    const auto top = [](QDialog *w, const char *name) {
        return forms::geometryTwips(w->findChild<QWidget *>(QString::fromLatin1(name))).y();
    };
    EXPECT_EQ(top(bw, "cmda"), 3120);
    EXPECT_EQ(top(lw, "cmda"), 2040);
    EXPECT_EQ(top(lw, "Command13"), 5280);
    // The shift key exists on the alphanumeric pad but is hidden there.
    EXPECT_FALSE(bw->findChild<QWidget *>(QStringLiteral("cmdshift"))->isVisibleTo(bw));
}

// showModalMasked switches Text2 to password echo for that showing, one "*" per character typed,
// while display() and the result keep the real text.
TEST_F(Keypads, MaskedShowingHidesTheTypedText)
{
    auto &pad = forms::screen<frmKey2_EnglishandNum>();
    forms::testkit::whenModal([&pad](QWidget *modal) {
        clickNamed(modal, QStringLiteral("cmdp"));
        clickNamed(modal, QStringLiteral("cmd1"));
        auto *box = modal->findChild<QLineEdit *>(QStringLiteral("Text2"));
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
        EXPECT_EQ(box->displayText(), QStringLiteral("**"));
        clickNamed(modal, QStringLiteral("Command13"));
    });
    pad.showModalMasked();
    EXPECT_EQ(pad.KEYPAD_no, QStringLiteral("P1"));
    // Loaded beforehand (a caller read its display), the masked showing still masks.
    EXPECT_EQ(pad.display(), QString());
    // Reading display() loaded the pad without showing it. The masked showing below has to apply
    // the mask to a pad that is already loaded.
    ASSERT_TRUE(pad.Loaded());
    forms::testkit::whenModal([](QWidget *modal) {
        clickNamed(modal, QStringLiteral("cmd2"));
        EXPECT_EQ(modal->findChild<QLineEdit *>(QStringLiteral("Text2"))->displayText(), QStringLiteral("*"));
        clickNamed(modal, QStringLiteral("Command13"));
    });
    pad.showModalMasked();
    // A single "*" above shows that the display started empty, and the new result replaces "P1".
    EXPECT_EQ(pad.KEYPAD_no, QStringLiteral("2"));
    // The next plain showing is not masked.
    forms::testkit::whenModal([](QWidget *modal) {
        EXPECT_EQ(modal->findChild<QLineEdit *>(QStringLiteral("Text2"))->echoMode(), QLineEdit::Normal);
        clickNamed(modal, QStringLiteral("Command14"));
    });
    pad.showModal();
}

// cmdOK and cmd_NG replace the display with "OK" or "NG", and a digit after "OK" replaces it again
// ("7"). A point on its own or after "OK" leaves nothing. Backspace clears "NG" whole. After a
// digit, points are taken freely, so "1..5" is accepted.
TEST_F(Keypads, InspectionSequences)
{
    const Sequence rows[] = {
        {"cmdOK cmd7", "7", true, ""},
        {"cmd1 cmd2 cmd_NG", "NG", true, ""},
        {"Command3", "", true, ""},
        {"cmdOK Command3", "", true, ""},
        {"cmd_NG cmdBackSpace", "", true, ""},
        {"cmd1 cmd2 cmdBackSpace", "1", true, ""},
        {"cmd1 Command3 Command3 cmd5 Command13", "", false, "1..5"},
        {"Command13", "", true, ""},
        {"cmdOK", "OK", true, ""},           // the judgement key never closes
        {"cmd_NG Command13", "", false, "NG"},
    };
    checkSequences<frmKey2_jaju>(rows);
}

// Text2 also takes keys typed straight into it; display() reads them, and OK returns them as the
// result.
TEST_F(Keypads, InspectionDisplayTakesKeyboardTyping)
{
    auto &pad = forms::screen<frmKey2_jaju>();
    forms::testkit::whenModal([&pad](QWidget *modal) {
        auto *box = modal->findChild<QLineEdit *>(QStringLiteral("Text2"));
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("3.2"));
        EXPECT_EQ(pad.display(), QStringLiteral("3.2"));
        clickNamed(modal, QStringLiteral("Command13"));
    });
    pad.showModal();
    EXPECT_EQ(pad.KEYPAD_no, QStringLiteral("3.2"));
}

// The keypads are frameless, like the message dialogs, but unlike them are not kept on top.
// frmKey2 and frmKey2_English share the same top-left, 795 and 3000.
TEST_F(Keypads, DesignPlacesAndNotTopmost)
{
    const struct
    {
        forms::Screen *s;
        QRect twips;
    } rows[] = {
        {&forms::screen<frmKey2>(), QRect(795, 3000, 9615, 9000)},
        {&forms::screen<frmKey2_EnglishandNum>(), QRect(3510, 6000, 12000, 7500)},
        {&forms::screen<frmKey2_English>(), QRect(795, 3000, 12000, 7005)},
        {&forms::screen<frmKey2_jaju>(), QRect(9795, 3000, 9525, 8460)},
    };
    for (const auto &row : rows) {
        QDialog *w = row.s->window();
        EXPECT_EQ(w->geometry(), forms::twipsToPx(row.twips)) << row.s->name().toStdString();
        EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    }
}
