/*
 * Builds the four on-screen keypads: their views, their design windows and their key handlers.
 * Each view constructor places controls at design positions in twips, and picture keys get a face
 * from `touch::face` drawn at the key's pixel size. The screen classes pass a `WindowDesign` to
 * `Keypad`. Their `wireKeys` connects clicks to handlers that change the display through the
 * `keypad_rules` functions, either by `editDisplay` (read the display, apply the rule, write it
 * back) or, for the alphabetic keypads, through `AlphaPad`. `AlphaView` serves both alphabetic
 * keypads and lifts every lower row when there is no digit row.
 */
#include "touch/keypads.h"

#include "platform/forms/design.h"
#include "touch/keyfaces.h"

#include <QLinearGradient>
#include <QPainter>

using namespace forms;

namespace touch {

namespace {
constexpr ColorValue kKeypadBlue = 14915091;    // 0xE39613
constexpr ColorValue kJajuOrange = 12640511;    // 0xC0E0FF
constexpr ColorValue kLetterGrey = 13684944;    // 0xD0D0D0
constexpr ColorValue kDigitGrey = 12632256;     // 0xC0C0C0

QString digitName(int d)
{
    return QStringLiteral("cmd") + QString::number(d);
}

auto digitFace(int d)
{
    // The digit is captured by value, so the face can still be drawn after `digitFace` has
    // returned; d from 0 to 9 becomes the character '0' to '9'.
    return [d](const QSize &px) { return face::digit(QLatin1Char(char('0' + d)), px); };
}

// The display: right-aligned, no border, "굴림" 36 pt bold.
TextBox *placeDisplay(QDialog *w, int left, int top, int width, int height, bool locked)
{
    // The display must be named and stored as `Text2`, because `Keypad` reads and writes it
    // through `view().Text2`.
    auto *t = place<TextBox>(w, QStringLiteral("Text2"), left, top, width, height);
    t->setBorder(false);
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setLocked(locked);
    setDesignFont(t, QStringLiteral("굴림"), 36, true);
    return t;
}

// The keypads' background picture: a blue gradient, darker at the top, with a white band
// behind the display.
QPixmap alphaBackground(const QSize &px, const QRect &bandTwips)
{
    QPixmap pm(px);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, px.height());
    g.setColorAt(0, QColor(0x0B, 0x2A, 0x6F));
    g.setColorAt(1, QColor(0x5C, 0x9C, 0xE6));
    p.fillRect(pm.rect(), g);
    // The white band is the display's rectangle widened by 120 twips on each side and 90 twips at
    // the top and bottom, then converted to pixels.
    const QRect band = twipsToPx(bandTwips.adjusted(-120, -90, 120, 90));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(band, 8, 8);
    return pm;
}
} // namespace

TouchButton *placeKey(QWidget *parent, const QString &name, int left, int top, int width, int height,
                      const std::function<QPixmap(const QSize &)> &faceOf)
{
    auto *b = place<TouchButton>(parent, name, left, top, width, height);
    // The face is drawn at the pixel size of the key's own twips rectangle, so the picture fills
    // the key without scaling.
    b->setPicture(faceOf(twipsToPx(QRect(left, top, width, height)).size()));
    return b;
}

// ---- frmKey2 -------------------------------------------------------------------------------

Key2View::Key2View(QDialog *w)
{
    Text2 = placeDisplay(w, 240, 600, 9015, 975, true);
    const int cols[] = {240, 2520, 4800, 7080};
    const int rows[] = {2040, 3600, 5160, 6720};
    auto at = [&](const QString &name, int c, int r, const std::function<QPixmap(const QSize &)> &f) {
        return placeKey(w, name, cols[c], rows[r], 2100, 1500, f);
    };
    for (int d = 1; d <= 9; ++d)
        cmd[d] = at(digitName(d), (d - 1) % 3, (d - 1) / 3, digitFace(d));
    // Zero goes below 1, with OK and cancel beside it and a blank key at the bottom right.
    cmd[0] = at(digitName(0), 0, 3, digitFace(0));
    cmdCrea = at(QStringLiteral("cmdCrea"), 3, 0, face::clearKey);
    cmdBackSpace = at(QStringLiteral("cmdBackSpace"), 3, 1, face::backspace);
    Command20 = at(QStringLiteral("Command20"), 3, 2, face::blank);
    Command13 = at(QStringLiteral("Command13"), 1, 3, face::enter);
    Command14 = at(QStringLiteral("Command14"), 2, 3, face::close);
    Command19 = at(QStringLiteral("Command19"), 3, 3, face::blank);
}

frmKey2::frmKey2()
    : Keypad(WindowDesign{QStringLiteral("frmKey2"), QString(), QRect(795, 3000, 9615, 9000), kKeypadBlue})
{
}

void frmKey2::cmd_Click(int digit)
{
    // The digit is appended as its decimal text, for example 7 becomes "7".
    editDisplay([digit](QString &d) { keyAppend(d, QString::number(digit)); });
}

void frmKey2::cmdCrea_Click()
{
    // `editDisplay` reads the display, applies the rule and writes the result back.
    editDisplay(keyClear);
}

void frmKey2::cmdBackSpace_Click()
{
    editDisplay(keyBackspace);
}

void frmKey2::wireKeys(Key2View &v)
{
    for (int d = 0; d < 10; ++d)
        QObject::connect(v.cmd[d], &QAbstractButton::clicked, this, [this, d] { cmd_Click(d); });
    QObject::connect(v.cmdCrea, &QAbstractButton::clicked, this, [this] { cmdCrea_Click(); });
    QObject::connect(v.cmdBackSpace, &QAbstractButton::clicked, this, [this] { cmdBackSpace_Click(); });
    // Command19 and Command20 are blank keys without an action.
}

// ---- alphabetic keypads --------------------------------------------------------------------

AlphaView::AlphaView(QDialog *w, bool withDigits)
{
    // Without the digit row every row lies one row (1080 twips) higher.
    const int up = withDigits ? 0 : 1080;
    Image1 = place<Label>(w, QStringLiteral("Image1"), 0, 0, 12000, 9000);
    Image1->setPixmap(alphaBackground(twipsToPx(QRect(0, 0, 12000, 9000)).size(), QRect(840, 600, 10455, 855)));
    Image1->setScaledContents(false);
    Text2 = placeDisplay(w, 840, 600, 10455, 855, true);
    Text2->setBackColor(color::White);

    if (withDigits) {
        for (int i = 0; i < 10; ++i) {
            // The digit row runs 1 to 9 and then 0, and storing it under `cmd[d]` keeps the index
            // equal to the digit; 0 ends up at 120 + 9 × 1200 = 10920 twips.
            const int d = (i + 1) % 10; // 1 2 ... 9 0
            cmd[d] = placeKey(w, digitName(d), 120 + i * 1200, 1920, 900, 1000, [d](const QSize &px) {
                return face::segmentDigit(QLatin1Char(char('0' + d)), px);
            });
        }
    }
    const int lefts[] = {120, 1440, 2760, 4080, 5400, 6720, 8040, 9360, 10680};
    const int tops[] = {3120 - up, 4200 - up, 5280 - up};
    // The letters are laid out nine per row: column i % 9, row i / 9. Z (i = 25) lands in column 7
    // of the third row, which leaves column 8 of that row for backspace.
    for (int i = 0; i < 26; ++i) {
        const QChar letter(QLatin1Char(char('A' + i)));
        auto *b = place<TouchButton>(w, QStringLiteral("cmd") + letter.toLower(), lefts[i % 9], tops[i / 9], 1200, 1000);
        b->setCaption(QString(letter));
        b->setBackColor(kLetterGrey);
        setDesignFont(b, QStringLiteral("HY견고딕"), 36, true);
        cmdLetter[i] = b;
    }
    cmdBackSpace = placeKey(w, QStringLiteral("cmdBackSpace"), lefts[8], tops[2], 1200, 1000, face::backspace);

    const int bottom = 6360 - up;
    Command15 = placeKey(w, QStringLiteral("Command15"), 120, bottom, 1200, 1005, face::dash);
    Command15->setBackColor(kLetterGrey);
    Command3 = placeKey(w, QStringLiteral("Command3"), 1440, bottom, 1200, 1000, face::point);
    Command1 = placeKey(w, QStringLiteral("Command1"), 2760, bottom, 1200, 1000, face::blank);
    Command20 = placeKey(w, QStringLiteral("Command20"), 4080, bottom, 1200, 1000, face::blank);
    cmdCrea = placeKey(w, QStringLiteral("cmdCrea"), 5400, bottom, 1200, 1000, face::clearKey);
    // With the digit row the OK key starts 120 twips further right.
    Command13 = placeKey(w, QStringLiteral("Command13"), withDigits ? 6960 : 6840, bottom, 2280, 1000, face::enter);
    Command14 = placeKey(w, QStringLiteral("Command14"), 9480, bottom, 2280, 1000, face::close);
    // The words their pictures show.
    Command13->setAccessibleName(QStringLiteral("등록"));
    Command14->setAccessibleName(QStringLiteral("닫기"));

    cmdshift = place<TouchButton>(w, QStringLiteral("cmdshift"), 2760, 7440 - up, 1200, 1000);
    cmdshift->setCaption(QStringLiteral("Shift"));
    cmdshift->setBackColor(kLetterGrey);
    setDesignFont(cmdshift, QStringLiteral("HY견고딕"), 20.25, true);
    // The shift key is placed and wired but starts hidden.
    cmdshift->setVisible(false);
}

frmKey2_EnglishandNum::frmKey2_EnglishandNum()
    : AlphaKeypad(WindowDesign{QStringLiteral("frmKey2_EnglishandNum"), QString(), QRect(3510, 6000, 12000, 7500)})
{
}

void frmKey2_EnglishandNum::Form_Load()
{
    AlphaKeypad::Form_Load();
    // After the base reset, every load also sets the window back to 12000 × 7500 twips.
    setWidth(12000);
    setHeight(7500);
}

frmKey2_English::frmKey2_English()
    : AlphaKeypad(WindowDesign{QStringLiteral("frmKey2_English"), QString(), QRect(795, 3000, 12000, 7005)})
{
}

// ---- frmKey2_jaju --------------------------------------------------------------------------

JajuView::JajuView(QDialog *w)
{
    // Unlike the other keypads, this display is not locked.
    Text2 = placeDisplay(w, 240, 600, 9015, 975, false);
    const int cols[] = {240, 2520, 4800, 7080};
    const int rows[] = {2040, 3600, 5160, 6720};
    auto at = [&](const QString &name, int c, int r, const std::function<QPixmap(const QSize &)> &f, int h = 1500) {
        return placeKey(w, name, cols[c], rows[r], 2100, h, f);
    };
    for (int d = 1; d <= 9; ++d)
        cmd[d] = at(digitName(d), (d - 1) % 3, (d - 1) / 3, digitFace(d));
    // The top row, 1 to 3, gets its own background colour.
    for (int d = 1; d <= 3; ++d)
        cmd[d]->setBackColor(kDigitGrey);
    cmdOK = at(QStringLiteral("cmdOK"), 3, 0, [](const QSize &px) { return face::judgement(QStringLiteral("OK"), px); });
    cmd_NG = at(QStringLiteral("cmd_NG"), 3, 1, [](const QSize &px) { return face::judgement(QStringLiteral("NG"), px); });
    setDesignFont(cmd_NG, QStringLiteral("굴림"), 72, true);
    Command13 = at(QStringLiteral("Command13"), 3, 2, face::enter);
    cmdBackSpace = at(QStringLiteral("cmdBackSpace"), 0, 3, face::backspace);
    cmd[0] = at(digitName(0), 1, 3, digitFace(0));
    // The point key is 15 twips shorter than the other keys in its row.
    Command3 = at(QStringLiteral("Command3"), 2, 3, face::point, 1485);
    Command14 = at(QStringLiteral("Command14"), 3, 3, face::close);
}

frmKey2_jaju::frmKey2_jaju()
    : Keypad(WindowDesign{QStringLiteral("frmKey2_jaju"), QString(), QRect(9795, 3000, 9525, 8460), kJajuOrange})
{
}

void frmKey2_jaju::lsClearText()
{
    // The display is only written when it holds something.
    if (!display().isEmpty())
        setDisplay(QString());
}

void frmKey2_jaju::cmdOK_Click()
{
    lsClearText();
    // The judgement word replaces whatever the display held.
    editDisplay([](QString &d) { jajuJudge(d, QStringLiteral("OK")); });
}

void frmKey2_jaju::cmd_NG_Click()
{
    lsClearText();
    editDisplay([](QString &d) { jajuJudge(d, QStringLiteral("NG")); });
}

void frmKey2_jaju::cmd_Click(int digit)
{
    editDisplay([digit](QString &d) { jajuDigit(d, QLatin1Char(char('0' + digit))); });
}

void frmKey2_jaju::Command3_Click()
{
    editDisplay(jajuPoint);
}

void frmKey2_jaju::cmdBackSpace_Click()
{
    editDisplay(jajuBackspace);
}

void frmKey2_jaju::wireKeys(JajuView &v)
{
    for (int d = 0; d < 10; ++d)
        QObject::connect(v.cmd[d], &QAbstractButton::clicked, this, [this, d] { cmd_Click(d); });
    QObject::connect(v.cmdOK, &QAbstractButton::clicked, this, [this] { cmdOK_Click(); });
    QObject::connect(v.cmd_NG, &QAbstractButton::clicked, this, [this] { cmd_NG_Click(); });
    QObject::connect(v.Command3, &QAbstractButton::clicked, this, [this] { Command3_Click(); });
    QObject::connect(v.cmdBackSpace, &QAbstractButton::clicked, this, [this] { cmdBackSpace_Click(); });
}

} // namespace touch
