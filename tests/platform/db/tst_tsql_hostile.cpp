// Hostile statements and SQL Server's numeric semantics on the embedded database: every statement
// ends with SQL Server's answer or a clear error, never a signal, a wrapped number or a hang.

#include "tst_tsql_support.h"

using namespace tsql_test;

namespace {

QString repeated(const char *piece, int times)
{
    QString s;
    for (int i = 0; i < times; ++i)
        s += QString::fromUtf8(piece);
    return s;
}

const char *const kNested = "ERR -2147217900 Some part of your SQL statement is nested too deeply.";

struct Hostile : EmbeddedPlant
{
    // The rendered answer cut to the length of the expectation, so a message is matched by its start.
    std::string answer(const QString &sql, const std::string &expected)
    {
        const std::string got = render(conn, sql).toStdString();
        return expected.rfind("ERR ", 0) == 0 ? got.substr(0, expected.size()) : got;
    }
};

} // namespace

TEST_F(Hostile, DeepNestingIsRefusedAndLongChainsNeverCrash)
{
    const struct
    {
        QString sql;
        std::string rows;
    } cases[] = {
        {QStringLiteral("SELECT ") + repeated("(", 5000) + QStringLiteral("1") + repeated(")", 5000), kNested},
        {QStringLiteral("SELECT 1") + repeated("+1", 9718), kNested},
        {QStringLiteral("SELECT 1 WHERE 1=1") + repeated(" AND 1=1", 5000), kNested},
        {QStringLiteral("SELECT 1 WHERE 1=1") + repeated(" OR 1=1", 5000), kNested},
        {QStringLiteral("SELECT 1 WHERE ") + repeated("NOT ", 5000) + QStringLiteral("1=1"), kNested},
        {QStringLiteral("SELECT ") + repeated("- ", 5000) + QStringLiteral("1"), kNested},
        {QStringLiteral("SELECT ") + repeated("(SELECT ", 3000) + QStringLiteral("1") + repeated(")", 3000), kNested},
        {QStringLiteral("SELECT * FROM ") + repeated("(SELECT * FROM ", 3000) + QStringLiteral("item") + repeated(") x", 3000), kNested},
        {QStringLiteral("IF 1=1 ") + repeated("IF 1=1 ", 3000) + QStringLiteral("SELECT 1"), kNested},
        // what the screens send stays well inside the limits
        {QStringLiteral("SELECT 1") + repeated("+1", 150), "151"},
        {QStringLiteral("SELECT name") + repeated("+'-'+code", 80) + QStringLiteral(" FROM item WHERE id = 2"),
         ("Def" + repeated("-B2", 80)).toStdString()},
        {QStringLiteral("SELECT 'a'") + repeated("+'b'", 150), ("a" + repeated("b", 150)).toStdString()},
        {QStringLiteral("SELECT ") + repeated("(", 20) + QStringLiteral("2") + repeated(")", 20), "2"},
        {QStringLiteral("SELECT COUNT(*) FROM item WHERE id > 0") + repeated(" AND id < 10", 30), "3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.left(60).toStdString());
        EXPECT_EQ(answer(c.sql, c.rows), c.rows);
    }
}

// (statement, SQL Server's result)
TEST_F(Hostile, NumbersFollowSqlServer)
{
    const struct
    {
        const char *sql;
        const char *rows;
    } cases[] = {
        // whole numbers that leave their range fail the statement
        {"SELECT -9223372036854775808 / -1", "ERR -2147217900 Arithmetic overflow error converting expression to data type bigint."},
        {"SELECT -9223372036854775808 % -1", "ERR -2147217900 Arithmetic overflow error converting expression to data type bigint."},
        {"SELECT 9223372036854775807 * 2", "ERR -2147217900 Arithmetic overflow error converting expression to data type bigint."},
        {"SELECT 9223372036854775807 + 1", "ERR -2147217900 Arithmetic overflow error converting expression to data type bigint."},
        {"SELECT -(-9223372036854775807 - 1)", "ERR -2147217900 Arithmetic overflow error converting expression to data type bigint."},
        {"SELECT CAST(2147483648 AS INT)", "ERR -2147217900 Arithmetic overflow error converting expression to data type int."},
        {"SELECT CAST(2147483648.0 AS INT)", "ERR -2147217900 Arithmetic overflow error converting expression to data type int."},
        {"SELECT CAST('99999999999' AS INT)", "ERR -2147217900 The conversion of the varchar value '99999999999' overflowed an int column."},
        {"SELECT CAST(2147483648 AS BIGINT), CAST(-2147483648 AS INT), CAST(255 AS TINYINT)", "2147483648|-2147483648|255"},
        {"SELECT 1e308 * 10", "ERR -2147217900 Arithmetic overflow error converting expression to data type float."},
        {"SELECT 3 - 5, 2 * -3, 7 / -2, -7 % 3, -5", "-2|-6|-3|-1|-5"},
        // decimals round as decimals, half away from zero
        {"SELECT CAST(1.005 AS NUMERIC(10,2)), CAST(4.015 AS NUMERIC(10,2)), CAST(1.255 AS NUMERIC(10,2))", "1.01|4.02|1.26"},
        {"SELECT CAST(-2.5 AS NUMERIC(10,0)), CAST('12.345' AS NUMERIC(10,2)), CAST(0.004 AS NUMERIC(5,2))", "-3|12.35|0"},
        {"SELECT CAST(qty * 1.005 AS NUMERIC(10,2)) FROM item WHERE id = 1", "10.05"},
        {"SELECT CAST(9.995 AS NUMERIC(3,2))", "ERR -2147217900 Arithmetic overflow error converting numeric to data type numeric."},
        {"SELECT CAST(1e30 AS NUMERIC(38,0)) / 1e29", "10"},
        {"SELECT ROUND(125, -1), ROUND(-125, -1), ROUND(1.005, 2), ROUND(2.5, 0), ROUND(1234.5678, 2), ROUND(4, -1)",
         "130|-130|1.01|3|1234.57|0"},
        // sizes, styles and counts that are no numbers SQL Server takes
        {"SELECT TOP (-1) id FROM item", "ERR -2147217900 A TOP N value may not be negative."},
        {"SELECT TOP (0) id FROM item", ""},
        {"SELECT CAST('a' AS VARCHAR(99999999999))", "ERR -2147217900 The size given to the type 'varchar' (99999999999) exceeds"},
        {"SELECT CAST('a' AS VARCHAR(0))", "ERR -2147217900 Length or precision specification 0 is invalid."},
        {"SELECT CONVERT(varchar, getdate(), 99999999999)", "ERR -2147217900 Unsupported construct CONVERT style 99999999999"},
        {"SELECT CONVERT(varchar, getdate(), 1.5)", "ERR -2147217900 Unsupported construct CONVERT style 1.5"},
        {"SELECT CAST(1 AS NUMERIC(1.5, 0))", "ERR -2147217900 Unsupported construct 1.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.sql) + "\n  as SQLite: " + translated(c.sql));
        EXPECT_EQ(answer(QString::fromUtf8(c.sql), c.rows), c.rows);
    }
}

TEST_F(Hostile, LikeTakesTimeLinearInTextAndPattern)
{
    const QString text = QString(20000, QLatin1Char('a'));
    const QString sql = QStringLiteral("SELECT CASE WHEN '%1' LIKE '%a%a%a%a%a%a%a%a%b' THEN 1 ELSE 0 END, "
                                       "CASE WHEN '%1b' LIKE '%a%a%a%a%a%a%a%a%b' THEN 1 ELSE 0 END")
                            .arg(text);
    EXPECT_EQ(render(conn, sql).toStdString(), "0|1");
    const struct
    {
        const char *value, *pattern;
        bool match;
    } cases[] = {
        {"abc  ", "abc", true},      // the value's trailing blanks are ignored
        {"abc", "abc ", false},      // the pattern's count
        {"ABC", "a%c", true},        {"a1c", "a[0-9]_", true},  {"abc", "a[^b]c", false},
        {"", "%", true},             {"xyz", "%y%", true},       {"ab", "%b_", false},
        {"a[", "a[", true},          {"L1선진행재고", "%선진행재고%", true},
        {"aXbXc", "%X%c", true},     {"aXbXd", "%X%c", false},   {"mississippi", "%iss%ppi", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " LIKE " + c.pattern);
        const QString q = QStringLiteral("SELECT CASE WHEN '%1' LIKE '%2' THEN 1 ELSE 0 END")
                              .arg(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern));
        EXPECT_EQ(render(conn, q).toStdString(), c.match ? "1" : "0");
    }
}
