/*
 * Checks how `db::Value` prints itself, how copies and moves keep the text, and how loosely it
 * compares across numbers, texts, empty values and nulls. It also checks how `ConnectionString`
 * reads keys regardless of case and blanks, unwraps brace-quoted values, and quotes a value so it
 * round-trips without adding keys.
 */
#include "platform/db/connection_string.h"
#include "platform/db/value.h"

#include <gtest/gtest.h>

using db::Value;

TEST(Value, TextAsTheRuntimePrintsIt)
{
    struct Case { Value v; const char *text; };
    // An empty `Value` and a null both print "", whole doubles drop the fraction, 0.1 + 0.2 prints
    // as 0.3, a tiny double uses an exponent, decimals lose trailing zeros, texts keep their
    // blanks, and a midnight datetime prints only the date.
    const Case cases[] = {
        {Value(), ""},
        {Value::null(), ""},
        {Value(12.0), "12"},
        {Value(12.5), "12.5"},
        {Value(0.1 + 0.2), "0.3"},
        {Value(0.00001), "1E-05"},
        {Value(qint64(-7)), "-7"},
        {Value::decimal(QStringLiteral("12.50")), "12.5"},
        {Value::decimal(QStringLiteral("3.000")), "3"},
        {Value::decimal(QStringLiteral("-0.500")), "-0.5"},
        {Value(QStringLiteral("  a ")), "  a "},
        {Value(QDateTime(QDate(2026, 12, 16), QTime(0, 0))), "2026-12-16"},
        {Value(QDateTime(QDate(2026, 12, 16), QTime(8, 5, 1))), "2026-12-16 08:05:01"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(c.v.toString(), text);
        // Read again, from a copy made after the reading and moved out: the same text, and the
        // value is still what it was.
        EXPECT_EQ(c.v.toString(), text);
        // The copy's type, number and text are checked before it is moved from, and the move is
        // the last use, so nothing reads it afterwards.
        Value copy = c.v;
        EXPECT_EQ(copy.type(), c.v.type());
        EXPECT_EQ(copy.toDouble(), c.v.toDouble());
        EXPECT_EQ(copy.toString(), text);
        EXPECT_EQ(std::move(copy).toString(), text);
    }
    const Value n(qint64(42));
    EXPECT_EQ(n.toString(), u"42");
    EXPECT_TRUE(n == 42);
    EXPECT_TRUE(n == Value(42.0));
    EXPECT_EQ(n.toLongLong(), 42);
    EXPECT_EQ(Value::decimal(QStringLiteral("2.50")).toDouble(), 2.5);
}

TEST(Value, EmptyNullAndLooseComparisons)
{
    // An empty `Value` equals both "" and 0, while a null equals neither.
    EXPECT_TRUE(Value() == "");
    EXPECT_TRUE(Value() == 0);
    EXPECT_FALSE(Value::null() == "");
    EXPECT_FALSE(Value::null() == 0);
    EXPECT_TRUE(Value(qint64(3)) == "3");
    EXPECT_TRUE(Value(QStringLiteral("3")) == 3);
    // A non-numeric text does not equal 0, even though it converts to the double 0 further down.
    EXPECT_FALSE(Value(QStringLiteral("abc")) == 0);
    EXPECT_TRUE(Value(2.5) == Value::decimal(QStringLiteral("2.50")));
    // 2.5 goes to 2 and 3.5 to 4: halves round to the even neighbour, not always up.
    EXPECT_EQ(Value(2.5).toLongLong(), 2);   // half to even
    EXPECT_EQ(Value(3.5).toLongLong(), 4);
    EXPECT_EQ(Value(QStringLiteral("x")).toDouble(), 0);
}

TEST(ConnectionString, KeysIgnoreCaseAndBlanksAndValuesKeepTheirQuotes)
{
    // "database =" is still found as "Database". Inside braces a semicolon stays part of the
    // value, and "}}" stands for one "}", so "{p;w}}d}" reads as "p;w}d".
    const auto cs = db::ConnectionString::parse(
        QStringLiteral("DRIVER={SQL Server};Server=10.0.0.5,1433;UID=sa;PWD={p;w}}d}; database =MES_NORVA;"));
    EXPECT_EQ(cs.value(QStringLiteral("driver")), QStringLiteral("SQL Server"));
    EXPECT_EQ(cs.value(QStringLiteral("SERVER")), QStringLiteral("10.0.0.5,1433"));
    EXPECT_EQ(cs.value(QStringLiteral("pwd")), QStringLiteral("p;w}d"));
    EXPECT_EQ(cs.value(QStringLiteral("Database")), QStringLiteral("MES_NORVA"));
    // A quoted value survives a round trip and cannot add keys.
    const QString evil = QStringLiteral("x;Server=evil}");
    // `quote` wraps the value so its semicolon and equals sign stay inside PWD; no "Server" key
    // may appear, and the key after it still parses.
    const auto back = db::ConnectionString::parse(QStringLiteral("PWD=") + db::ConnectionString::quote(evil) + QStringLiteral(";UID=u;"));
    EXPECT_EQ(back.value(QStringLiteral("PWD")), evil);
    EXPECT_FALSE(back.contains(QStringLiteral("Server")));
    EXPECT_EQ(back.value(QStringLiteral("UID")), QStringLiteral("u"));
}
