// Colours, the touch button, labels, shapes, timers and the Korean faces.
#include "platform/forms/forms.h"
#include "platform/forms/pickers.h"
#include "testkit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QRawFont>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

using namespace forms;

TEST(Colour, StoredValuesAreBlueGreenRed)
{
    // Stored numbers keep red in the low byte, then green, then blue. For example, 33023 is
    // 0x0080FF: red 255, green 128, blue 0.
    const struct
    {
        ColorValue stored;
        QColor rgb;
    } cases[] = {
        {255, QColor(255, 0, 0)},                // red
        {65535, QColor(255, 255, 0)},            // yellow
        {33023, QColor(255, 128, 0)},            // the chosen button, orange
        {16579322, QColor(0xFA, 0xFA, 0xFC)},    // a plain button, near white
        {14915091, QColor(0x13, 0x96, 0xE3)},    // the keypads' blue
        {8421631, QColor(0xFF, 0x80, 0x80)},     // light red
        {49152, QColor(0, 0xC0, 0)},             // green
        {16777215, QColor(255, 255, 255)},
        {0, QColor(0, 0, 0)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(toQColor(c.stored), c.rgb) << c.stored;
        // Both directions are checked, so a colour read back from a control compares equal to the
        // number that was stored.
        EXPECT_EQ(toColorValue(c.rgb), c.stored) << c.stored;
        EXPECT_FALSE(isSystemColor(c.stored));
    }
    // Alpha is dropped, so a translucent colour stores the same number as the opaque one.
    EXPECT_EQ(toColorValue(QColor(0x13, 0x96, 0xE3, 10)), 14915091u); // alpha is not stored
}

TEST(Colour, SystemColoursComeFromThePalette)
{
    const QPalette pal = QApplication::palette();
    const struct
    {
        ColorValue stored;
        QPalette::ColorRole role;
    } cases[] = {
        {color::SysHighlight, QPalette::Highlight},
        {color::SysInfoBackground, QPalette::ToolTipBase},
        {color::SysButtonFace, QPalette::Button},
        {color::SysButtonText, QPalette::ButtonText},
        {color::SysWindowBackground, QPalette::Base},
        {color::SysWindowText, QPalette::Text},
        {color::SysHighlightText, QPalette::HighlightedText},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(isSystemColor(c.stored));
        EXPECT_EQ(systemColorRole(c.stored), c.role) << std::hex << c.stored;
        // A mapped system colour follows the palette's Active group, so the painted colour follows
        // the theme while the stored number stays the same.
        EXPECT_EQ(toQColor(c.stored), pal.color(QPalette::Active, c.role)) << std::hex << c.stored;
    }
    EXPECT_EQ(systemColorRole(color::SysDesktop), std::nullopt);
    EXPECT_EQ(toQColor(color::SysActiveTitleBar), QColor(0x99, 0xB4, 0xD1)); // no role: classic default
    // A value in the system form with an unknown index paints black instead of failing.
    EXPECT_EQ(toQColor(0x800000FFu), QColor(Qt::black));                     // no such system colour
    EXPECT_EQ(systemColorRole(0x80000118u), std::nullopt);
}

TEST(TouchButton, PaintsItsStoredColoursAndKeepsThem)
{
    QWidget host;
    host.resize(400, 200);
    auto *b = place<TouchButton>(&host, QStringLiteral("btnFind"), 360, 120, 4215, 855);
    b->setCaption(QStringLiteral("작업 전체조회"));
    b->setBackColor(color::ButtonChosen);
    b->setForeColor(color::Black);
    b->setTag(QStringLiteral("P01"));
    // `BackColor` returns the stored number rather than a `QColor`, so comparisons against 33023
    // keep working.
    EXPECT_EQ(b->BackColor(), 33023u); // the commands compare the stored value
    EXPECT_EQ(b->Tag(), QStringLiteral("P01"));
    // Design units divide by 15 here: 360, 120, 4215 and 855 become 24, 8, 281 and 57 pixels.
    EXPECT_EQ(b->geometry(), QRect(24, 8, 281, 57));
    EXPECT_GE(b->minimumSizeHint().height(), 36);

    const QImage face = b->grab().toImage();
    // The sample sits near the left edge at mid height, to read the background rather than the
    // caption.
    EXPECT_EQ(face.pixelColor(6, face.height() / 2), QColor(255, 128, 0));

    b->setBackColor(color::SysHighlight);
    EXPECT_EQ(b->BackColor(), color::SysHighlight);
    // The stored value stays the system constant while the face paints the palette's highlight,
    // read at the same point.
    EXPECT_EQ(b->grab().toImage().pixelColor(6, face.height() / 2), QApplication::palette().color(QPalette::Highlight));

    QPixmap pic(20, 20);
    pic.fill(Qt::blue);
    b->setCaption(QString());
    b->setPicture(pic);
    const QImage withPicture = b->grab().toImage();
    // With no caption, the picture is painted at the button's centre.
    EXPECT_EQ(withPicture.pixelColor(withPicture.width() / 2, withPicture.height() / 2), QColor(Qt::blue));
}

TEST(Control, VisibleAndEnabledAreTheControlsOwnFlags)
{
    // The window is never shown, yet `Visible` stays true, because it reports the control's own
    // flag rather than what is on screen.
    QWidget window; // never shown, as a screen that is loaded but hidden
    auto *b = place<TouchButton>(&window, QStringLiteral("btnStart"), 0, 0, 1500, 600);
    auto *l = place<Label>(&window, QStringLiteral("lblDate"), 0, 600, 1500, 600);
    EXPECT_TRUE(b->Visible());
    EXPECT_TRUE(l->Visible());
    b->setVisible(false);
    EXPECT_FALSE(b->Visible());
    window.setEnabled(false);
    // Disabling the parent does not clear the label's own `Enabled`.
    EXPECT_TRUE(l->Enabled());
    l->setEnabled(false);
    window.setEnabled(true);
    // Re-enabling the parent does not override the label's own disabled flag.
    EXPECT_FALSE(l->Enabled());
    EXPECT_EQ(l->Left(), 0);
    EXPECT_EQ(l->Top(), 600);
    EXPECT_EQ(l->Width(), 1500);
}

TEST(Label, ChangeFiresWhenTheCaptionChangesAndClickOnTouch)
{
    QWidget window;
    window.resize(300, 100);
    auto *l = place<Label>(&window, QStringLiteral("lblOk_Cnt"), 0, 0, 3000, 900);
    QSignalSpy change(l, &Label::Change);
    QSignalSpy click(l, &Label::Click);
    l->setCaption(QStringLiteral("10"));
    l->setCaption(QStringLiteral("10"));
    l->setCaption(QStringLiteral("11"));
    // Repeating the same caption fires nothing, so "10", "10", "11" gives two changes.
    EXPECT_EQ(change.count(), 2);
    window.show();
    QTest::mouseClick(l, Qt::LeftButton);
    QTest::mouseClick(l, Qt::RightButton);
    // Only the left button raises `Click`.
    EXPECT_EQ(click.count(), 1);

    l->setBackColor(color::Yellow);
    l->setForeColor(color::Red);
    EXPECT_EQ(l->BackColor(), 65535u);
    // The bottom-right corner, away from the caption, shows the fill colour.
    EXPECT_EQ(l->grab().toImage().pixelColor(l->width() - 2, l->height() - 2), QColor(255, 255, 0));
    l->setTransparent(true);
    // A transparent label stops filling its background.
    EXPECT_FALSE(l->autoFillBackground());
}

// An option takes a touch anywhere on its face, as a touch button does, not only on its circle
// and its text; a touch on a set option leaves it set, also on one alone in its group.
TEST(OptionButton, ATouchAnywhereOnItsFaceSetsIt)
{
    QWidget window;
    window.resize(700, 200);
    auto *pass = place<OptionButton>(&window, QStringLiteral("optPass"), 240, 180, 4350, 840);
    auto *fail = place<OptionButton>(&window, QStringLiteral("optNotpass"), 4800, 180, 4350, 840);
    auto *alone = new QWidget(&window);
    auto *check = place<OptionButton>(alone, QStringLiteral("optCheck"), 0, 0, 4350, 840);
    alone->setGeometry(0, 100, 300, 60);
    // `check` has its own parent and is not auto-exclusive, so it stands alone in its group.
    check->setAutoExclusive(false);
    for (OptionButton *o : {pass, fail, check}) {
        o->setCaption(QStringLiteral(" 합  격"));
        o->setFont(designFont(QStringLiteral("맑은 고딕"), 18, true));
    }
    pass->setValue(true);
    QSignalSpy click(fail, &OptionButton::Click);
    window.show();

    // Far right of the face, well past its text.
    const QPoint farRight(fail->width() - 6, fail->height() / 2);
    // Indicator width, spacing, caption advance and a margin of 8 bound where a plain radio button
    // answers a touch; the assertion keeps the chosen point beyond that bound.
    const int circleAndText = fail->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, fail)
                              + fail->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, fail)
                              + fail->fontMetrics().horizontalAdvance(fail->Caption()) + 8;
    ASSERT_GT(farRight.x(), circleAndText);
    QTest::mouseClick(fail, Qt::LeftButton, {}, farRight);
    EXPECT_TRUE(fail->Value());
    EXPECT_FALSE(pass->Value()) << "the other option of the group is cleared";
    EXPECT_EQ(click.count(), 1);
    // The touch lands near the bottom edge at the middle, still on the face but off the text line.
    QTest::mouseClick(pass, Qt::LeftButton, {}, QPoint(pass->width() / 2, pass->height() - 3));
    EXPECT_TRUE(pass->Value());

    for (int touch = 0; touch < 2; ++touch) {
        // Touching twice must leave the lone option set, since no group partner exists to clear
        // it.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(check->width() - 6, check->height() / 2));
        EXPECT_TRUE(check->Value()) << "touch " << touch;
    }
    check->setValue(false);
    EXPECT_FALSE(check->Value()) << "the program clears it";
}

TEST(Shape, FillColourPaints)
{
    QWidget window;
    window.resize(100, 100);
    auto *s = place<Shape>(&window, QStringLiteral("Shape4"), 0, 0, 600, 600);
    s->setBorderWidth(0);
    s->setFillColor(color::Red);
    // By default only the outline is drawn, so the inside stays unpainted even with a fill colour
    // and no border.
    EXPECT_NE(s->grab().toImage().pixelColor(20, 20), QColor(255, 0, 0)); // outline only by default
    s->setFillStyle(Shape::Solid);
    EXPECT_EQ(s->grab().toImage().pixelColor(20, 20), QColor(255, 0, 0));
    EXPECT_EQ(s->FillColor(), 255u);
}

TEST(Timer, FiresOnlyWhileEnabledWithAnInterval)
{
    QObject owner;
    // The timer is created disabled, with an interval of 30000.
    Timer t(&owner, QStringLiteral("Timer2"), 30000, false);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(t.Interval(), 30000);
    t.setEnabled(true);
    EXPECT_TRUE(t.isActive());
    // A zero interval stops the timer but leaves `Enabled` true, so setting a non-zero interval
    // later restarts it.
    t.setInterval(0); // an interval of 0 never fires
    EXPECT_FALSE(t.isActive());
    EXPECT_TRUE(t.Enabled());
    t.setInterval(10);
    EXPECT_TRUE(t.isActive());
    QSignalSpy ticks(&t, &QTimer::timeout);
    // With a 10 ms interval, one tick should arrive well within the one-second wait.
    EXPECT_TRUE(ticks.wait(1000));
    t.setEnabled(false);
    EXPECT_FALSE(t.isActive());
}

TEST(Fonts, KoreanFacesRenderWithAHangulFont)
{
    // Substitutions are installed first so the design face names resolve to installed Nanum
    // families.
    installFontSubstitutions();
    for (const char *face : {"굴림", "맑은 고딕", "HY견고딕", "HY동녘B", "HY동녘M", "휴먼고딕"}) {
        const QFont f = designFont(QString::fromUtf8(face), 12, true);
        const QString used = QFontInfo(f).family();
        EXPECT_TRUE(used.startsWith(QStringLiteral("Nanum"))) << face << " -> " << used.toStdString();
        // 0xAC00 is the first Hangul syllable, so this checks that the resolved font can draw
        // Hangul.
        EXPECT_TRUE(QRawFont::fromFont(f).supportsCharacter(QChar(0xAC00))) << face; // 가
    }
}

TEST(TextBox, LockedBoxTakesOnlyTheProgramsTextAndMasksPasswords)
{
    QWidget window;
    window.resize(300, 100);
    auto *t = place<TextBox>(&window, QStringLiteral("Text2"), 240, 600, 3975, 960);
    QSignalSpy change(t, &TextBox::Change);
    QSignalSpy click(t, &TextBox::Click);
    t->setLocked(true);
    window.show();
    t->setFocus();
    QTest::keyClicks(t, QStringLiteral("12"));
    // A locked box ignores typed keys but still accepts `setText`, which fires `Change` once.
    EXPECT_EQ(t->Text(), QString());
    t->setText(QStringLiteral("007"));
    EXPECT_EQ(t->Text(), QStringLiteral("007"));
    EXPECT_EQ(change.count(), 1);
    QTest::mouseClick(t, Qt::LeftButton);
    // Clicks still reach a locked box.
    EXPECT_EQ(click.count(), 1);

    t->setLocked(false);
    t->setMaxLength(8);
    t->setPasswordChar(QLatin1Char('*'));
    t->clear();
    QTest::keyClicks(t, QStringLiteral("abcdefghij"));
    // With MaxLength 8, ten typed characters keep only the first eight, and the display shows
    // eight mask characters.
    EXPECT_EQ(t->Text(), QStringLiteral("abcdefgh"));
    EXPECT_EQ(t->displayText(), QStringLiteral("********"));
}

TEST(TextBox, PasswordCharacterKeepsTheBackColour)
{
    QWidget window;
    window.resize(400, 200);
    auto *t = place<TextBox>(&window, QStringLiteral("txt"), 240, 600, 3975, 960);
    t->setBorder(false);
    // All three bytes are equal, so this grey reads the same in either byte order.
    t->setBackColor(15066597); // 0xE5E5E5
    t->setText(QStringLiteral("ab1"));
    window.show();
    const auto corner = [t] { return t->grab().toImage().pixelColor(2, 2); };
    const QColor plain = corner();
    ASSERT_EQ(plain, QColor(0xE5, 0xE5, 0xE5));

    const struct
    {
        QChar mask;
        const char *shown;
    } rows[] = {{QLatin1Char('*'), "***"}, {QLatin1Char('#'), "###"}, {QChar(), "ab1"}, {QLatin1Char('*'), "***"}};
    // The rows set a mask, change it, clear it with a null `QChar` so the text shows as typed,
    // then set it again. Each step must keep the corner colour and the underlying text.
    for (const auto &row : rows) {
        t->setPasswordChar(row.mask);
        EXPECT_EQ(t->displayText(), QString::fromLatin1(row.shown)) << row.shown;
        EXPECT_EQ(corner(), plain) << row.shown;
        EXPECT_EQ(t->Text(), QStringLiteral("ab1"));
    }
    // A colour set after the password character shows too.
    t->setBackColor(color::White);
    // A back colour set after the mask still paints.
    EXPECT_EQ(corner(), QColor(Qt::white));
}
