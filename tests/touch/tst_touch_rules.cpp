// The login, keypad and countdown rules as plain functions.
#include "touch/countdown_rules.h"
#include "touch/keypad_rules.h"
#include "touch/login_rules.h"

#include "platform/forms/msgbox.h"

#include <gtest/gtest.h>

using namespace touch;

namespace {
// Joins the flags with '|' in their stored order, so a flag set to an empty string shows as
// nothing between two bars, as in "2||k".
QString flagsText(const PowerFlags &f)
{
    QStringList parts;
    for (const QString &x : f)
        parts.append(x);
    return parts.join(QLatin1Char('|'));
}
} // namespace

TEST(EmpPower, PairsSetTheirFlagsAndLeaveTheOthers)
{
    const struct
    {
        const char *power;
        // Each flag is one letter-digit pair: the letter at an even position and the digit right
        // after it. For "A2B", the second pair has no digit, so B becomes empty.
        const char *expected; // A|B|C|D|E|F|G, starting from all "k"
    } rows[] = {
        {"A2C1", "2|k|1|k|k|k|k"},
        {"A2x9G1", "2|k|k|k|k|k|1"},   // an unknown letter's pair is skipped
        {"a2", "k|k|k|k|k|k|k"},       // lower case is not a permission letter
        {"A", "k|k|k|k|k|k|k"},        // 1 character: half rounds to even 0, no pair
        {"A2B", "2||k|k|k|k|k"},       // 3 characters: 2 pairs, the second without digit
        {"A2B1C", "2|1|k|k|k|k|k"},    // 5 characters: 2 pairs, C is never read
        {"A1B2C3D", "1|2|3||k|k|k"},   // 7 characters: 4 pairs
        {"", "k|k|k|k|k|k|k"},
        {"G9G8", "k|k|k|k|k|k|8"},     // a later pair of the same letter wins
        {"2A", "k|k|k|k|k|k|k"},       // the letter must come first in its pair
    };
    for (const auto &row : rows) {
        PowerFlags f;
        // Filling with "k" tells flags left alone apart from flags set to an empty string.
        f.fill(QStringLiteral("k"));
        applyEmpPower(QString::fromLatin1(row.power), f);
        // The power string is printed on failure to name the failing row.
        EXPECT_EQ(flagsText(f), QString::fromLatin1(row.expected)) << row.power;
    }
}

TEST(MasterLogin, SaltedHashMatchesOnlyTheCode)
{
    const QString hash = masterLoginHash(QStringLiteral("pepper"), QStringLiteral("boss7"));
    // The stored hash has the form salt, '$', digest.
    EXPECT_TRUE(hash.startsWith(QLatin1String("pepper$")));
    // The code must not appear in the hash in any letter case.
    EXPECT_FALSE(hash.contains(QLatin1String("BOSS7"), Qt::CaseInsensitive));
    const struct
    {
        QString hash;
        const char *text;
        bool matches;
    } rows[] = {
        {hash, "BOSS7", true},
        {hash, "BOSS8", false},
        {hash, "boss7", false},                          // the login upper-cases before asking
        {hash, "", false},
        {QString(), "", false},                          // no setting: nothing matches
        {QString(), "BOSS7", false},
        {masterLoginHash(QStringLiteral("s"), QString()), "", false}, // even a hash of ""
        {QStringLiteral("no-dollar"), "BOSS7", false},
        {QStringLiteral("pepper$abc"), "BOSS7", false},  // malformed digest
        {masterLoginHash(QStringLiteral("other"), QStringLiteral("boss7")), "BOSS7", true},
        {QStringLiteral("pepper$") + hash.mid(7).toUpper(), "BOSS7", true}, // hex in either case
    };
    for (const auto &row : rows)
        EXPECT_EQ(masterLoginMatches(row.hash, QString::fromLatin1(row.text)), row.matches)
            << row.hash.toStdString() << " / " << row.text;
}

TEST(LoginFailureRule, TwoCountedMessagesThenTheEnd)
{
    // The first two failures give counted, informational messages that let the user try again.
    const LoginFailure first = loginFailure(1);
    EXPECT_EQ(first.text, QStringLiteral("로그인실패! (1회) 다시 확인하여 주시기 바랍니다."));
    EXPECT_EQ(first.style, forms::vbInformation);
    EXPECT_EQ(first.title, QStringLiteral("로그인실패"));
    EXPECT_FALSE(first.endsProgram);
    EXPECT_EQ(loginFailure(2).text, QStringLiteral("로그인실패! (2회) 다시 확인하여 주시기 바랍니다."));
    // From the third failure on, the text no longer carries the count; 4 is checked so that counts
    // past 3 keep the same final, program-ending message.
    for (int n : {3, 4}) {
        const LoginFailure last = loginFailure(n);
        EXPECT_EQ(last.text, QStringLiteral("비밀번호 3회 오류입니다. 프로그램을 종료합니다."));
        EXPECT_EQ(last.style, forms::vbCritical);
        EXPECT_TRUE(last.endsProgram);
    }
}

TEST(MemberCheckSql, LinesEndInCrLfAndValuesStandQuoted)
{
    // An already doubled quote passes through as it stands, and each line ends in CRLF. The first
    // line also keeps a space before its CRLF.
    EXPECT_EQ(memberCheckSql(QStringLiteral("O''NEIL"), QStringLiteral("P1")),
              QStringLiteral("SELECT EMP.idx, emp.emp_power,emp.employee_name \r\n"
                             "FROM B_EMPLOYEE EMP\r\n"
                             "WHERE employee_no = 'O''NEIL'\r\n"
                             "AND pwd = 'P1'\r\n"));
}

TEST(KeypadRules, SharedKeys)
{
    QString d;
    // Backspace on an empty display leaves it empty.
    keyBackspace(d);
    EXPECT_EQ(d, QString());
    keyAppend(d, QStringLiteral("0"));
    keyAppend(d, QStringLiteral("0"));
    keyAppend(d, QStringLiteral("7"));
    // keyOk gives an optional; value_or turns a missing value into "?" so a failure shows it
    // plainly.
    EXPECT_EQ(keyOk(d).value_or(QStringLiteral("?")), QStringLiteral("007"));
    keyBackspace(d);
    EXPECT_EQ(d, QStringLiteral("00"));
    keyClear(d);
    // After clearing, keyOk has no value, so an empty display yields nothing.
    EXPECT_FALSE(keyOk(d).has_value());
}

TEST(KeypadRules, AlphaPointFlagAndClearOnFirstKey)
{
    AlphaPad p = alphaLoaded(QString());
    alphaAppend(p, QStringLiteral("1"));
    // The point is tracked by a flag in the pad, not by searching the display, so the flag
    // outlives the '.' character.
    alphaPoint(p);
    alphaAppend(p, QStringLiteral("5"));
    alphaPoint(p); // a second point is refused
    EXPECT_EQ(p.display, QStringLiteral("1.5"));
    alphaBackspace(p);
    alphaBackspace(p);
    EXPECT_EQ(p.display, QStringLiteral("1"));
    alphaPoint(p); // the flag survives backspacing over the point
    EXPECT_EQ(p.display, QStringLiteral("1"));
    alphaBackspace(p); // emptied: a point is allowed again
    alphaPoint(p);
    EXPECT_EQ(p.display, QStringLiteral("."));

    // Loading with an earlier result keeps that result through a point press. The first letter
    // then clears both display and result, while the point pressed before it stays recorded as
    // "1".
    AlphaPad again = alphaLoaded(QStringLiteral("NV001"));
    alphaPoint(again);               // does not drop the old result
    EXPECT_EQ(again.result, QStringLiteral("NV001"));
    alphaLetter(again, QLatin1Char('C'));
    EXPECT_EQ(again.display, QStringLiteral("C"));
    EXPECT_EQ(again.result, QString());
    EXPECT_EQ(again.point, QStringLiteral("1"));
}

TEST(KeypadRules, ShiftTogglesFromTheSecondPress)
{
    AlphaPad p = alphaLoaded(QString());
    // Each round presses shift and then types 'a'; the cases alternate, the first one upper,
    // giving "AaAa".
    for (int press = 1; press <= 4; ++press) {
        alphaShift(p);
        alphaLetter(p, QLatin1Char('a'));
    }
    EXPECT_EQ(p.display, QStringLiteral("AaAa"));
}

TEST(KeypadRules, InspectionJudgementsAndPoints)
{
    const struct
    {
        // Traced rows: a judgement ("OK"/"NG") is replaced by a following digit ("O7" gives "7",
        // "1.N1" gives "1") and replaces digits typed before it ("12N" gives "NG"). A point is
        // refused on an empty display or right after a judgement. Unlike the alpha pad, repeated
        // points are kept ("1..5"). Backspace removes a whole judgement at once.
        const char *keys; // digits, '.', 'O' (OK), 'N' (NG), '<' (backspace)
        const char *display;
    } rows[] = {
        {"O7", "7"}, {"12N", "NG"}, {".", ""}, {"O.", ""}, {"N<", ""}, {"12<", "1"},
        {"1..5", "1..5"}, {"O<", ""}, {"1.N1", "1"}, {"<", ""},
    };
    for (const auto &row : rows) {
        QString d;
        for (const char *k = row.keys; *k; ++k) {
            switch (*k) {
            case 'O': jajuJudge(d, QStringLiteral("OK")); break;
            case 'N': jajuJudge(d, QStringLiteral("NG")); break;
            case '.': jajuPoint(d); break;
            case '<': jajuBackspace(d); break;
            // Every other character in a row is a digit key.
            default: jajuDigit(d, QLatin1Char(*k));
            }
        }
        EXPECT_EQ(d, QString::fromLatin1(row.display)) << row.keys;
    }
}

TEST(CountdownRule, ShowsFiveToZeroAndRunsOutAtTheFifthTick)
{
    Countdown c = countdownStart();
    QStringList shown{c.shown};
    int ranOutAt = 0;
    // The loop stops at the tick that runs out, so six values are collected: the start value plus
    // five ticks.
    for (int tick = 1; tick <= 7 && !ranOutAt; ++tick) {
        if (countdownTick(c))
            ranOutAt = tick;
        shown.append(c.shown);
    }
    EXPECT_EQ(shown.join(QLatin1Char(' ')), QStringLiteral("5 4 3 2 1 0"));
    EXPECT_EQ(ranOutAt, 5);
    // Once it has run out, a further tick still reports run-out and the display stays at "0".
    EXPECT_TRUE(countdownTick(c)); // a late tick
    EXPECT_EQ(c.shown, QStringLiteral("0"));
}
