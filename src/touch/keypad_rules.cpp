/*
 * Holds the edits the keypad keys make, each changing the display (or an `AlphaPad`) in place and
 * keeping no state of its own. The `alpha` functions share the state in `AlphaPad`: the first
 * content key after loading drops the previous result together with the display, and the "0"/"1"
 * point flag limits the display to one point. The `jaju` functions treat "OK" and "NG" as whole
 * words, so a digit, a point or a backspace removes them entirely.
 */
#include "touch/keypad_rules.h"

namespace touch {

void keyAppend(QString &display, const QString &text)
{
    display += text;
}

void keyClear(QString &display)
{
    display.clear();
}

void keyBackspace(QString &display)
{
    if (!display.isEmpty())
        display.chop(1);
}

std::optional<QString> keyOk(const QString &display)
{
    if (display.isEmpty())
        return std::nullopt;
    return display;
}

AlphaPad alphaLoaded(const QString &previousResult)
{
    AlphaPad pad;
    pad.result = previousResult;
    return pad;
}

void alphaClearResult(AlphaPad &pad)
{
    // This only acts while an old result is present, so later keys in the same use keep what has
    // been typed.
    if (pad.result.isEmpty())
        return;
    pad.result.clear();
    pad.display.clear();
}

void alphaLetter(AlphaPad &pad, QChar letter)
{
    alphaClearResult(pad);
    pad.display += pad.lower ? letter.toLower() : letter.toUpper();
}

void alphaAppend(AlphaPad &pad, const QString &text)
{
    alphaClearResult(pad);
    pad.display += text;
}

void alphaPoint(AlphaPad &pad)
{
    if (pad.point == QLatin1String("1"))
        return;
    pad.display += QLatin1Char('.');
    pad.point = QStringLiteral("1");
}

void alphaClear(AlphaPad &pad)
{
    pad.display.clear();
    pad.point = QStringLiteral("0");
}

void alphaBackspace(AlphaPad &pad)
{
    if (pad.display.isEmpty())
        return;
    pad.display.chop(1);
    if (pad.display.isEmpty())
        pad.point = QStringLiteral("0");
}

void alphaShift(AlphaPad &pad)
{
    // The count starts at 2, which is even, so the first press sets lower to false and the count
    // to 3; the second press sets lower to true and the count to 4.
    pad.lower = (pad.shiftCnt % 2 != 0);
    ++pad.shiftCnt;
}

bool isJudgement(const QString &display)
{
    return display == QLatin1String("OK") || display == QLatin1String("NG");
}

void jajuJudge(QString &display, const QString &word)
{
    display = word;
}

void jajuDigit(QString &display, QChar digit)
{
    if (isJudgement(display))
        display.clear();
    display += digit;
}

void jajuPoint(QString &display)
{
    if (isJudgement(display))
        display.clear();
    // A point is not allowed as the first character, so on an empty display (or right after a
    // judgement) this adds nothing.
    if (!display.isEmpty())
        display += QLatin1Char('.');
}

void jajuBackspace(QString &display)
{
    // A judgement word is two characters long. "OK" gives n = 0 and leaves the display empty; an
    // empty display gives n = -1 and stays as it is.
    const int k = isJudgement(display) ? 2 : 1;
    const qsizetype n = display.size() - k;
    if (n >= 0)
        display.truncate(n);
}

} // namespace touch
