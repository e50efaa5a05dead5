#pragma once

// What the keys of the on-screen keypads do to the display, as plain functions, so that every
// key sequence can be checked without a window. The screens keep the same values in their
// display and variables and call these.

#include <QString>

#include <optional>

namespace touch {

// Keys every keypad shares.
void keyAppend(QString &display, const QString &text);  // a digit key of the numeric keypad
void keyClear(QString &display);                         // the clear key
void keyBackspace(QString &display);                     // drops the last character, if any
// The OK key of the keypad contract: the result when the display is not empty; otherwise
// nothing, and the keypad stays open.
std::optional<QString> keyOk(const QString &display);

// The alphabetic keypads: the display, the result of the last use (`KEYPAD_no`), the case of
// the letters and the point flag.
struct AlphaPad
{
    QString display;
    QString result;            // KEYPAD_no
    bool lower = false;        // lvLower
    int shiftCnt = 2;          // lvShiftCnt
    QString point = QStringLiteral("0"); // lvPoint: "1" once a point is in the display
};
AlphaPad alphaLoaded(const QString &previousResult); // the state right after loading
void alphaClearResult(AlphaPad &pad);                // the first key of a new use drops the old result
void alphaLetter(AlphaPad &pad, QChar letter);       // A to Z, in the case of `lower`
void alphaAppend(AlphaPad &pad, const QString &text);// a digit or the dash
void alphaPoint(AlphaPad &pad);                      // once per display
void alphaClear(AlphaPad &pad);
void alphaBackspace(AlphaPad &pad);
void alphaShift(AlphaPad &pad);

// The inspection keypad: a judgement ("OK", "NG") or a number being typed.
bool isJudgement(const QString &display);
void jajuJudge(QString &display, const QString &word); // "OK" or "NG" replaces the display
void jajuDigit(QString &display, QChar digit);
void jajuPoint(QString &display);                      // never the first character
void jajuBackspace(QString &display);                  // a judgement goes whole

} // namespace touch
