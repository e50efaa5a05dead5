// Statements that would grow without bound end as SQL Server ends them: text results are cut to
// the length of their type, LIKE takes time in proportion to its text and pattern, every
// statement ends within the command time-out, and numbers keep SQL Server's types (int
// overflows, a NUMERIC shows all its digits, deep parentheses still parse).

#include "tst_tsql_support.h"

#include "platform/db/error.h"

#include <chrono>

using tsql_test::EmbeddedPlant;
using tsql_test::render;

namespace {

// REPLACE(REPLACE(... text ..., 'a', 'aaaaaaaaaa') ...), `levels` deep: each level makes every
// character ten.
QString nestedReplace(const QString &text, int levels, const char *a = "'a'")
{
    QString sql = text;
    for (int i = 0; i < levels; ++i)
        sql = QStringLiteral("REPLACE(%1, %2, %2 + %2 + %2 + %2 + %2 + %2 + %2 + %2 + %2 + %2)").arg(sql, QString::fromUtf8(a));
    return sql;
}

std::chrono::steady_clock::duration timed(const std::function<void()> &run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::steady_clock::now() - start;
}

} // namespace

struct DialectBounds : EmbeddedPlant
{
    // Opens the connection again with a command time-out of `seconds`.
    void commandTimeout(int seconds)
    {
        conn.Close();
        conn.CommandTimeout = seconds;
        conn.Open(plant.connectionText(name()));
    }
};

TEST_F(DialectBounds, TextResultsAreCutToTheLengthOfTheirType)
{
    const QString ten = QStringLiteral("'aaaaaaaaaa'");
    const struct
    {
        QString sql;
        const char *rows;
    } cases[] = {
        // A VARCHAR result keeps 8,000 characters, an NVARCHAR one 4,000, a MAX one all.
        {QStringLiteral("SELECT LEN(%1)").arg(nestedReplace(ten, 5)), "8000"},
        {QStringLiteral("SELECT LEN(%1)").arg(nestedReplace(QStringLiteral("N'aaaaaaaaaa'"), 4)), "4000"},
        {QStringLiteral("SELECT LEN(%1)").arg(nestedReplace(ten, 4, "N'a'")), "4000"},
        {QStringLiteral("SELECT LEN(%1)").arg(nestedReplace(QStringLiteral("CAST(%1 AS VARCHAR(MAX))").arg(ten), 4)), "100000"},
        {QStringLiteral("SELECT LEN(%1)").arg(nestedReplace(QStringLiteral("CONVERT(NVARCHAR(MAX), %1)").arg(ten), 4)), "100000"},
        // Joined texts: the same lengths, whatever the operands are.
        {QStringLiteral("SELECT LEN(%1 + %1), LEN(%1 + N'b'), LEN(name + %1) FROM item WHERE id = 1").arg(nestedReplace(ten, 3)),
         "8000|4000|8000"},
        {QStringLiteral("SELECT LEN(CAST(%1 AS VARCHAR(MAX)) + %1), LEN(ISNULL(%1, '') + 'b')").arg(nestedReplace(ten, 3)),
         "16000|8000"},
        {QStringLiteral("SELECT LEN(CASE WHEN id = 1 THEN %1 ELSE N'x' END + 'b') FROM item WHERE id = 1").arg(nestedReplace(ten, 3)),
         "4000"},
        // A literal longer than its type holds is a MAX text.
        {QStringLiteral("SELECT LEN('%1' + 'b'), LEN(N'%2' + 'b')").arg(QString(9000, QLatin1Char('x')), QString(4500, QLatin1Char('y'))),
         "9001|4501"},
        // Cut between characters, never inside one.
        {QStringLiteral("SELECT LEN(%1), RIGHT(%1, 2)").arg(nestedReplace(QStringLiteral("N'가가가가가가가가가가'"), 4, "N'가'")),
         "4000|가가"},
        {QStringLiteral("SELECT %1").arg(nestedReplace(QStringLiteral("'xa'"), 1)), "xaaaaaaaaaa"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.left(300).toStdString());
        EXPECT_EQ(rows(c.sql.toUtf8().constData()).toStdString(), c.rows);
    }
    // A MAX text grows until it is too long for a value, and fails there before it is built.
    EXPECT_EQ(rows(QStringLiteral("SELECT LEN(%1)").arg(nestedReplace(QStringLiteral("CAST(%1 AS VARCHAR(MAX))").arg(ten), 7))
                       .toUtf8().constData()).toStdString(),
              "ERR -2147217900 string or blob too big");
    // A long literal is translated as it is even after a short one of the same shape.
    EXPECT_EQ(rows("SELECT LEN('ab' + name) FROM item WHERE id = 1").toStdString(), "5");
    EXPECT_EQ(rows(QStringLiteral("SELECT LEN('%1' + name) FROM item WHERE id = 1").arg(QString(9000, QLatin1Char('x')))
                       .toUtf8().constData()).toStdString(),
              "9003");
}

TEST_F(DialectBounds, LikeOverLongPatternsEndsWellWithinTheTimeOut)
{
    commandTimeout(3);
    const QString a(150000, QLatin1Char('a'));
    const struct
    {
        QString value, pattern;
        const char *match;
    } cases[] = {
        {a, a, "1"},
        {a + QLatin1Char('b'), QLatin1Char('%') + QString(100000, QLatin1Char('a')) + QLatin1Char('b'), "1"},
        {a, QLatin1Char('%') + QString(100000, QLatin1Char('a')) + QStringLiteral("b%"), "0"},
        {QString(150000, QLatin1Char('[')), QString(150000, QLatin1Char('[')), "1"},
        {a, QString(75000, QLatin1Char('%')) + QStringLiteral("[a]%[b-c]"), "0"},
        {a, QStringLiteral("%a%a%a%a%a%a%a%a%a%a%a%a%b"), "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern.left(40).toStdString());
        const QString sql = QStringLiteral("SELECT CASE WHEN '%1' LIKE '%2' THEN 1 ELSE 0 END").arg(c.value, c.pattern);
        QString result;
        const auto took = timed([&] { result = render(conn, sql); });
        EXPECT_EQ(result.toStdString(), c.match);
        EXPECT_LT(took, std::chrono::seconds(3));
    }
}

TEST_F(DialectBounds, AStatementWorkingLongInsideOneFunctionEndsAtTheTimeOut)
{
    commandTimeout(1);
    // Runs of _ cannot be looked for in one pass: this pattern is tried at every place of the text.
    const QString sql = QStringLiteral("SELECT CASE WHEN '%1' LIKE '%%2b%' THEN 1 ELSE 0 END")
                            .arg(QString(300000, QLatin1Char('a')), QString(100000, QLatin1Char('_')));
    long number = 0;
    const auto took = timed([&] {
        try {
            conn.Execute(sql);
        } catch (const db::Error &e) {
            number = e.number();
        }
    });
    EXPECT_EQ(number, db::errc::Timeout);
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_EQ(rows("SELECT name FROM item WHERE id = 2").toStdString(), "Def");   // the connection goes on
}

TEST_F(DialectBounds, ArithmeticKeepsSqlServersTypes)
{
    const char *const kIntOverflow = "ERR -2147217900 Arithmetic overflow error converting expression to data type int.";
    const struct
    {
        const char *sql;
        const char *rows;
    } cases[] = {
        // int and int give an int, which ends at 2147483647.
        {"SELECT 2147483647 + 1", kIntOverflow},
        {"SELECT 2147483647 - -1", kIntOverflow},
        {"SELECT -2147483647 - 2", kIntOverflow},
        {"SELECT 65536 * 65536", kIntOverflow},
        {"SELECT 1 + 2147483647 + 0.5", kIntOverflow},
        {"SELECT LEN('abc') * 1000000000", kIntOverflow},
        {"SELECT COUNT(*) + 2147483647 FROM item", kIntOverflow},
        {"SELECT '1' + 2147483647", kIntOverflow},
        {"SELECT CAST(2147483647 AS INT) + CAST(1 AS SMALLINT)", kIntOverflow},
        {"SELECT 2147483647 + 0, -2147483647 - 1, 46340 * 46340, 7 / 2, 7 % 2", "2147483647|-2147483648|2147395600|3|1"},
        // Anything wider promotes: a whole number past the int type, bigint, decimals, floats, columns.
        {"SELECT 2147483648 + 1, 0.5 + 2147483647 + 1, 2147483647 + 1.0", "2147483649|2147483648.5|2147483648"},
        {"SELECT CAST(2147483647 AS BIGINT) + 1, 2147483647 * 2e0", "2147483648|4294967294"},
        {"SELECT 2147483647 + qty, qty * 2147483647 FROM item WHERE id = 1", "2147483657|21474836470"},
        {"SELECT 9223372036854775807 + 1", "ERR -2147217900 Arithmetic overflow error converting expression to data type bigint."},
        // A NUMERIC shows all its digits.
        {"SELECT CAST(1e30 AS NUMERIC(38,0)), CONVERT(NUMERIC(38, 0), -1e30)",
         "1000000000000000000000000000000|-1000000000000000000000000000000"},
        {"SELECT CAST(1234567890123456789 AS NUMERIC(19, 0)), CAST(12.345 AS NUMERIC(10, 2)), CAST(2.5 AS NUMERIC(5, 0))",
         "1234567890123456789|12.35|3"},
        {"SELECT x FROM (SELECT CAST(1e30 AS NUMERIC(38,0)) / 1e29 AS x) d", "10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(rows(c.sql).toStdString(), c.rows) << tsql_test::translated(c.sql);
    }
}

TEST_F(DialectBounds, AStatementNestedAHundredParenthesesDeepRuns)
{
    const QString open(100, QLatin1Char('(')), close(100, QLatin1Char(')'));
    EXPECT_EQ(render(conn, QStringLiteral("SELECT %1 1 %2").arg(open, close)).toStdString(), "1");
    EXPECT_EQ(render(conn, QStringLiteral("SELECT %1 qty + 1 %2 FROM item WHERE %1 id = 2 %2").arg(open, close)).toStdString(), "3");
    EXPECT_EQ(render(conn, QStringLiteral("SELECT name FROM item WHERE %1 NOT id <> 1 %2").arg(open, close)).toStdString(), "abc");
}
