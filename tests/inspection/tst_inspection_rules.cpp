/*
 * Exercises the inspection's rules that need no database: how typed text is read as a number, how
 * one value and a row of three values are judged against a minimum and a maximum, how the whole
 * inspection's verdict and completion follow from the rows, and how the shift word, the inspected
 * quantity, the inspection number and a stored picture path are read. Most tests walk a table of
 * cases and stream the input into each failure message, so a failing case names itself. None of
 * them uses the fixture or the shared connection.
 */
#include "core/number_text.h"
#include "inspection/inspection_rules.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace inspection;

namespace {

// Accepted: an optional sign, digits and at most one point, with blanks around them. The
// normalised text in sql drops a plus and leading zeros and puts a zero before a bare point, so
// "007.50" becomes "7.50", ".5" becomes "0.5", "5." becomes "5" and "-0" becomes "0". Exponents,
// hex, digit grouping, full-width digits, words and text with a statement after the number are all
// refused.
TEST(NumberText, ReadsOnlyPlainDecimals)
{
    struct Case {
        const char *text;
        const char *sql;   // nullptr: not a number
    };
    const Case cases[] = {
        {"10", "10"},      {" 20.5 ", "20.5"}, {"-3", "-3"},     {"+7", "7"},    {"007.50", "7.50"},
        {".5", "0.5"},     {"5.", "5"},        {"-0", "0"},      {"-0.00", "0.00"},
        {"", nullptr},     {"  ", nullptr},    {".", nullptr},   {"-", nullptr}, {"1.2.3", nullptr},
        {"1e3", nullptr},  {"nan", nullptr},   {"inf", nullptr}, {"0x1A", nullptr},
        {"1,000", nullptr}, {"1 000", nullptr}, {"OK", nullptr}, {"--1", nullptr}, {"１２", nullptr},
        {"5; DROP TABLE x", nullptr},
    };
    for (const Case &c : cases) {
        // Each text is read on its own, so no state carries over from one case to the next.
        const std::optional<NumberText> n = readNumber(QString::fromUtf8(c.text));
        if (!c.sql) {
            EXPECT_FALSE(n.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(n.has_value()) << c.text;
        EXPECT_EQ(n->sql, QString::fromLatin1(c.sql)) << c.text;
        // The double must agree with the normalised text read back, so sql and value cannot drift
        // apart.
        EXPECT_DOUBLE_EQ(n->value, QString::fromLatin1(c.sql).toDouble()) << c.text;
    }
}

// With both limits the bounds are inclusive, and a value outside them fails and turns red. With
// one limit a value past it fails but stays black; a limit that is not a number ("없음") counts as
// absent. With no usable limit a number fails, while a word judges alone: OK, ok and 양호 pass, and
// NG, ng and anything that does not read as a number fail in red. An empty value passes.
TEST(Judgement, OneValueAgainstTheLimits)
{
    struct Case {
        const char *value, *min, *max;
        bool pass, red;
    };
    const Case cases[] = {
        // both limits: included, out of range fails and turns red
        {"10", "10", "20", true, false},
        {"20", "10", "20", true, false},
        {"9.99", "10", "20", false, true},
        {"20.01", "10", "20", false, true},
        // only a maximum / only a minimum: fails without red
        {"7", "", "5", false, false},
        {"3", "", "5", true, false},
        {"3", "5", "", false, false},
        {"5", "5", "없음", true, false},
        // no limits: a number fails, words judge alone
        {"5", "", "", false, false},
        {"OK", "", "", true, false},
        {"ok", "10", "20", true, false},
        {"양호", "", "", true, false},
        {"NG", "", "", false, true},
        {"ng", "10", "20", false, true},
        {"nan", "", "", false, true},
        {"1e3", "10", "2000", false, true},   // not a number: judged as a word
        {"1.2.3", "0", "9", false, true},
        {"", "10", "20", true, false},
    };
    for (const Case &c : cases) {
        const ValueJudgement j = judgeValue(QString::fromUtf8(c.value), QString::fromUtf8(c.min), QString::fromUtf8(c.max));
        EXPECT_EQ(j.pass, c.pass) << c.value << " [" << c.min << ", " << c.max << "]";
        EXPECT_EQ(j.red, c.red) << c.value << " [" << c.min << ", " << c.max << "]";
    }
}

// A row fails if any one of its values fails, while red is kept per value. An empty third value
// does not count against the row.
TEST(Judgement, RowFailsOnAnyValueAndIsJudgedAfreshOnReentry)
{
    RowJudgement r = judgeRow({QStringLiteral("7"), QStringLiteral("3"), QString()}, QString(), QStringLiteral("5"));
    EXPECT_EQ(r.verdict, Fail);
    EXPECT_EQ(r.red, (std::array<bool, 3>{false, false, false}));   // only-maximum: the value stays black

    // The same row is judged twice with only x1 changed from NG to OK, and nothing of the first
    // verdict or colour survives into the second.
    r = judgeRow({QStringLiteral("NG"), QStringLiteral("15"), QStringLiteral("15")}, QStringLiteral("10"), QStringLiteral("20"));
    EXPECT_EQ(r.verdict, Fail);
    EXPECT_EQ(r.red, (std::array<bool, 3>{true, false, false}));
    r = judgeRow({QStringLiteral("OK"), QStringLiteral("15"), QStringLiteral("15")}, QStringLiteral("10"), QStringLiteral("20"));
    EXPECT_EQ(r.verdict, Pass);
    EXPECT_EQ(r.red, (std::array<bool, 3>{}));

    // A row with no values at all passes.
    EXPECT_EQ(judgeRow({}, QStringLiteral("10"), QStringLiteral("20")).verdict, Pass);
}

// anyFailed looks for the exact fail text, so empty verdicts and a fail word with a leading blank
// do not count. allEntered needs every value of every row to be non-empty.
TEST(Judgement, OverallAndCompletion)
{
    EXPECT_FALSE(anyFailed({Pass, QString(), Pass}));
    EXPECT_TRUE(anyFailed({Pass, Fail}));
    EXPECT_FALSE(anyFailed({QStringLiteral(" 불합격")}));   // exactly the word
    EXPECT_TRUE(allEntered({{QStringLiteral("1"), QStringLiteral("OK"), QStringLiteral("2")}}));
    EXPECT_FALSE(allEntered({{QStringLiteral("1"), QStringLiteral("OK"), QStringLiteral("2")},
                             {QStringLiteral("1"), QString(), QStringLiteral("2")}}));
}

// Only the exact day-shift word maps to 1. A leading blank, a shortened word, an empty text or an
// English word all map to 0, the same value 야간 is stored under.
TEST(Shift, OnlyTheDayWordIsDay)
{
    EXPECT_EQ(shiftValue(QStringLiteral("주간")), 1);
    for (const char *other : {"야간", "", " 주간", "주", "day"})
        EXPECT_EQ(shiftValue(QString::fromUtf8(other)), 0) << other;
}

// The whole quantity goes to passed or to failed according to the verdict, and the other side gets
// "0". The quantity is normalised through the number reading, so "0155" becomes "155".
TEST(Quantities, PassOrFailTakesTheWholeQuantity)
{
    const auto pass = quantities(QStringLiteral("155"), true);
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->passed, QStringLiteral("155"));
    EXPECT_EQ(pass->failed, QStringLiteral("0"));
    const auto fail = quantities(QStringLiteral("0155"), false);
    ASSERT_TRUE(fail);
    EXPECT_EQ(fail->inspected, QStringLiteral("155"));
    EXPECT_EQ(fail->passed, QStringLiteral("0"));
    EXPECT_EQ(fail->failed, QStringLiteral("155"));
    // Empty text, or text with a quote that does not read as a number, yields no quantities at
    // all.
    EXPECT_FALSE(quantities(QString(), true));
    EXPECT_FALSE(quantities(QStringLiteral("1'0"), true));
}

// A number is the test date as yyyyMMdd followed by a three-digit counter. 001 to 999 are usable,
// 000 means the day's counter has run past 999, and a number of another date, an empty number or
// an empty date is malformed.
TEST(InspectionNumber, ThreeDigitsPerTestDate)
{
    const QString d = QStringLiteral("2024-03-15");
    EXPECT_EQ(checkInspectionNumber(d, QStringLiteral("20240315001")), NumberCheck::Usable);
    EXPECT_EQ(checkInspectionNumber(d, QStringLiteral("20240315999")), NumberCheck::Usable);
    EXPECT_EQ(checkInspectionNumber(d, QStringLiteral("20240315000")), NumberCheck::DayFull);   // after 999
    EXPECT_EQ(checkInspectionNumber(d, QStringLiteral("20240314002")), NumberCheck::Malformed);
    EXPECT_EQ(checkInspectionNumber(d, QString()), NumberCheck::Malformed);
    EXPECT_EQ(checkInspectionNumber(QString(), QStringLiteral("20240315001")), NumberCheck::Malformed);
}

// A share, a drive path or a relative path, with either kind of slash, loses its prefix: host and
// share name for a share, the letter for a drive. The rest is placed under the root with forward
// slashes. Any "..", an empty component, nothing left after the share, a path rooted without a
// drive, a drive-relative path or a drive letter further in yields an empty string.
TEST(PicturePath, StaysUnderThePictureRoot)
{
    // A real temporary root is used. Expected paths go through QDir::absolutePath, so the
    // comparison does not depend on how the temporary path is spelled.
    QTemporaryDir dir;
    const QString root = dir.path();
    struct Case {
        const char *stored;
        const char *under;   // nullptr: refused
    };
    const Case cases[] = {
        {"\\\\fileserver\\photo\\RQM\\FG1.jpg", "RQM/FG1.jpg"},
        {"\\\\10.0.0.5\\img\\FG1.JPG", "FG1.JPG"},
        {"Z:\\RQM\\사진\\FG1.jpg", "RQM/사진/FG1.jpg"},
        {"//fileserver/photo/a/b.png", "a/b.png"},
        {"RQM\\FG1.jpg", "RQM/FG1.jpg"},
        {"", nullptr},
        {"\\\\fileserver\\photo\\..\\..\\etc\\passwd", nullptr},
        {"\\\\fileserver\\photo\\RQM\\..\\x.jpg", nullptr},
        {"Z:\\..\\x.jpg", nullptr},
        {"\\\\fileserver\\photo", nullptr},
        {"\\\\fileserver\\photo\\a\\\\b.jpg", nullptr},
        {"\\etc\\passwd", nullptr},
        {"C:x.jpg", nullptr},
        {"a\\C:\\b.jpg", nullptr},
    };
    for (const Case &c : cases) {
        const QString got = picturePath(QString::fromUtf8(c.stored), root);
        if (!c.under)
            EXPECT_EQ(got, QString()) << c.stored;
        else
            EXPECT_EQ(got, QDir(root).absolutePath() + QLatin1Char('/') + QString::fromUtf8(c.under)) << c.stored;
    }
    // An empty root refuses every path.
    EXPECT_EQ(picturePath(QStringLiteral("a.jpg"), QString()), QString());
}

} // namespace
