/*
 * Checks that Decimal reads number texts into an optional value and writes them back in shortest
 * plain form, and that its arithmetic, rounding and comparisons are exact in decimal rather than
 * binary floating point. Each table row pairs an input with the expected text, and a null
 * expectation means parse must give no value.
 */
#include "core/decimal.h"

#include <gtest/gtest.h>

TEST(Decimal, ReadsAndWritesPlainDigits)
{
    const struct
    {
        const char *in;
        const char *out;   // nullptr: no number
    } cases[] = {
        {"12", "12"},     {"-3.50", "-3.5"}, {" +.5 ", "0.5"}, {"1E-05", "0.00001"}, {"2.5e3", "2500"},
        {"1,234.5", "1234.5"}, {"-0", "0"}, {"0.000", "0"},     {"", nullptr},        {"-", nullptr},
        {"1.2.3", nullptr}, {"12분", nullptr}, {"1e", nullptr},  {",5", nullptr},      {"１２", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        const auto v = Decimal::parse(QString::fromUtf8(c.in));
        // Texts with two points, trailing letters, a bare exponent, a leading comma or full-width
        // digits are refused.
        if (!c.out)
            EXPECT_FALSE(v.has_value());
        else
            EXPECT_EQ(v ? v->toString() : QStringLiteral("<none>"), QString::fromLatin1(c.out));
    }
    // parseOrZero turns a blank text into zero instead of no value.
    EXPECT_EQ(Decimal::parseOrZero(u"  ")->toString(), QStringLiteral("0"));
}

TEST(Decimal, ArithmeticIsExact)
{
    auto d = [](const char *t) { return *Decimal::parse(QString::fromLatin1(t)); };
    // 0.29 × 100 comes out as exactly 29 here, where double arithmetic gives 28.999999999999996.
    EXPECT_EQ((d("0.29") * d("100")).toString(), QStringLiteral("29"));
    EXPECT_EQ((d("0.1") + d("0.2")).toString(), QStringLiteral("0.3"));
    EXPECT_EQ((d("1.5") * d("12")).toString(), QStringLiteral("18"));
    EXPECT_EQ((d("5") - d("7.25")).toString(), QStringLiteral("-2.25"));
    EXPECT_EQ(d("4.5").truncated().toString(), QStringLiteral("4"));
    EXPECT_EQ(d("-4.5").truncated().toString(), QStringLiteral("-4"));
    // truncated moves toward zero (-4.5 to -4) while floor moves down (-4.5 to -5); a whole number
    // stays as it is.
    EXPECT_EQ(d("-4.5").floor().toString(), QStringLiteral("-5"));
    EXPECT_EQ(d("-4").floor().toString(), QStringLiteral("-4"));
    EXPECT_TRUE(d("2.50") == d("2.5"));
    EXPECT_TRUE(d("-1") < d("0.001"));
    // Twelve integer digits and six decimals come back unchanged.
    EXPECT_EQ(d("123456789012.123456").toString(), QStringLiteral("123456789012.123456"));
}
