// Hostile statements and SQL Server's numeric semantics on the embedded database: every statement
// ends with SQL Server's answer or a clear error, never a signal, a wrapped number or a hang.

#include "tst_tsql_support.h"

using namespace tsql_test;

namespace {

// Concatenates piece times times; a count of zero or less gives an empty string.
QString repeated(const char *piece, int times)
{
    QString s;
    // Each piece is converted from UTF-8 on every pass.
    for (int i = 0; i < times; ++i)
        s += QString::fromUtf8(piece);
    return s;
}

// Expected reply for every statement past the nesting limit; it starts with "ERR ", so answer
// compares only as many characters of the reply as it has.
const char *const kNested = "ERR -2147217900 Some part of your SQL statement is nested too deeply.";

// Fixture for statements run against the embedded plant; answer is the only helper it adds.
struct Hostile : EmbeddedPlant
{
    // The rendered answer cut to the length of the expectation, so a message is matched by its start.
    std::string answer(const QString &sql, const std::string &expected)
    {
        const std::string got = render(conn, sql).toStdString();
        // rfind at position 0 is a prefix test: only an expectation starting with "ERR " cuts the
        // reply, so "ERR -2147217900 The size given to the type 'varchar' (99999999999) exceeds"
        // matches a longer message, while a row expectation such as "151" must match the whole
        // reply. A reply shorter than the expectation comes back whole and the comparison fails.
        return expected.rfind("ERR ", 0) == 0 ? got.substr(0, expected.size()) : got;
    }
};

} // namespace

// Nine statements nest thousands of levels deep through parentheses, chained +, AND, OR, NOT,
// unary minus, subqueries, derived tables and IF, and each must end in the nesting error; the last
// five are of ordinary depth and must return their values.
TEST_F(Hostile, DeepNestingIsRefusedAndLongChainsNeverCrash)
{
    // Worked: "SELECT 1" followed by 150 "+1" pieces sums to 151, while 9718 pieces must be
    // refused; 80 "+'-'+code" pieces on row id 2 (name Def, code B2) give "Def" followed by 80
    // "-B2"; 30 repeated "AND id < 10" still leave all 3 rows.
    const struct
    {
        // The statement text, built at run time from repeated pieces.
        QString sql;
        // Either kNested, matched as a prefix, or the exact rendered rows.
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
        // Only the first 60 characters go into the trace, since the statements run to tens of
        // thousands of characters.
        SCOPED_TRACE(c.sql.left(60).toStdString());
        EXPECT_EQ(answer(c.sql, c.rows), c.rows);
    }
}

// (statement, SQL Server's result)
TEST_F(Hostile, NumbersFollowSqlServer)
{
    // Worked: -9223372036854775808 / -1 would be 9223372036854775808, one past bigint's largest
    // value, so it must fail rather than wrap; CAST(9.995 AS NUMERIC(3,2)) rounds to 10.00, which
    // needs four digits, so it overflows; CAST(1.005 AS NUMERIC(10,2)) rounds the trailing 5 away
    // from zero to 1.01, and -2.5 to NUMERIC(10,0) gives -3; ROUND(125, -1) is 130 and ROUND(4,
    // -1) is 0.
    const struct
    {
        const char *sql;
        // A reply row, or an error whose expectation may be only its start, as in the varchar size
        // case.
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
    // More worked numbers: qty of row id 1 times 1.005 gives 10.05; CAST(1e30 AS NUMERIC(38,0)) /
    // 1e29 gives 10; TOP (0) gives no row, so the expected reply is the empty string; 7 / -2 is -3
    // and -7 % 3 is -1, both truncated toward zero.
    for (const auto &c : cases) {
        // The trace also shows the SQLite text the statement was translated into, so a wrong
        // answer can be followed to its translation.
        SCOPED_TRACE(std::string(c.sql) + "\n  as SQLite: " + translated(c.sql));
        // Error expectations are compared as prefixes, so the conversion and overflow messages
        // need only begin as given.
        EXPECT_EQ(answer(QString::fromUtf8(c.sql), c.rows), c.rows);
    }
}

// The long text checks that LIKE finishes on a hard pattern; the table then checks SQL Server's
// matching rules one at a time.
TEST_F(Hostile, LikeTakesTimeLinearInTextAndPattern)
{
    // 20000 letters 'a': the pattern wants eight 'a' segments followed by a final 'b', which this
    // text lacks, so it must give 0; a matcher that tried every placement of the eight wildcards
    // would face a vast number of ways to split the text.
    const QString text = QString(20000, QLatin1Char('a'));
    // Both literals take the same text through %1; the second copy gets a trailing b, so the same
    // pattern must match it and the row reads "0|1".
    const QString sql = QStringLiteral("SELECT CASE WHEN '%1' LIKE '%a%a%a%a%a%a%a%a%b' THEN 1 ELSE 0 END, "
                                       "CASE WHEN '%1b' LIKE '%a%a%a%a%a%a%a%a%b' THEN 1 ELSE 0 END")
                            .arg(text);
    EXPECT_EQ(render(conn, sql).toStdString(), "0|1");
    // Each case checks one rule: trailing blanks of the value are ignored but not those of the
    // pattern, letters match regardless of case ("ABC" LIKE "a%c"), [0-9] and [^b] are character
    // classes, a '[' with no closing bracket matches itself, and Hangul text matches character by
    // character.
    const struct
    {
        // Value and pattern are set into the statement without escaping, so none of the cases
        // holds a quote.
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
        // The result is 1 or 0 through CASE, so a match renders "1" and a miss "0".
        const QString q = QStringLiteral("SELECT CASE WHEN '%1' LIKE '%2' THEN 1 ELSE 0 END")
                              .arg(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern));
        EXPECT_EQ(render(conn, q).toStdString(), c.match ? "1" : "0");
    }
}

// A value on its way into a column, and a text compared with one, is converted to the column's
// type as SQL Server converts it, or the statement fails: never a text stored in a number column.
// The statements run in order on one table; each answer is SQL Server's.
TEST_F(Hostile, ValuesConvertToTheColumnsType)
{
    // One column per target kind: int n, decimal d with two places, float f, NUMERIC q with no
    // precision, and the text columns k and t. The cases run in order on this table, so later rows
    // depend on what earlier statements stored or refused.
    plant.exec(name(), QStringLiteral("CREATE TABLE typed (k TEXT COLLATE SQLSERVER_CI, n INT, d NUMERIC(10,2), f FLOAT,"
                                      " q NUMERIC, t TEXT COLLATE SQLSERVER_CI)"));
    // Prefix of the int conversion error; each use completes it with the quoted value and "to data
    // type int.".
    const char *const kInt = "ERR -2147217913 Conversion failed when converting the varchar value ";
    // One message for any text that does not read as a numeric, '' and '1e400' included.
    const char *const kNumeric = "ERR -2147217900 Error converting data type varchar to numeric.";
    // The message for 'lots', shared by the VALUES and INSERT ... SELECT cases.
    const std::string lots = std::string(kInt) + "'lots' to data type int.";
    // Worked: every insert before the COUNT fails, so it reads "0". Then '' reads as 0 in n and f,
    // ' 3.456 ' becomes 3.46 in d, 12.7 is cut to 12 in n, '2.5e1' is 25 in f, and 12 put into the
    // text column t reads back as "12".
    const struct
    {
        const char *sql;
        // Either the rows, the empty string for a statement that returns none, or an error prefix.
        std::string rows;
    } cases[] = {
        {"INSERT INTO typed (k, n) VALUES ('a', 'lots')", lots},
        {"INSERT INTO typed (k, d) VALUES ('a', 'lots')", kNumeric},
        {"INSERT INTO typed (k, q) VALUES ('a', '')", kNumeric},
        {"INSERT INTO typed (k, f) VALUES ('a', 1e400)",
         "ERR -2147217900 The floating point value '1e400' is out of the range of computer representation (8 bytes)."},
        {"INSERT INTO typed (k, f) VALUES ('a', '1e400')", "ERR -2147217900 Error converting data type varchar to float."},
        {"INSERT INTO typed (k, q) VALUES ('a', '1e400')", kNumeric},
        {"INSERT INTO typed (k, n) VALUES ('a', '12.5')", std::string(kInt) + "'12.5' to data type int."},
        {"INSERT INTO typed (k, n) VALUES ('a', 2147483648)", "ERR -2147217900 Arithmetic overflow error converting expression to data type int."},
        {"INSERT INTO typed (k, d) VALUES ('a', 123456789)", "ERR -2147217900 Arithmetic overflow error converting int to data type numeric."},
        {"INSERT INTO typed (k, n) SELECT 'a', 'lots'", lots},
        {"SELECT COUNT(*) FROM typed", "0"},
        // '' is 0 for a whole number and a float; texts that read as numbers are numbers
        {"INSERT INTO typed (k, n, d, f, q, t) VALUES ('a', '', ' 3.456 ', '', '7', 12)", ""},
        {"INSERT INTO typed (k, n, d, f, q, t) VALUES ('b', ' 12 ', 2, '2.5e1', 0.25, 'x'), ('c', 12.7, NULL, 1, 1, '')", ""},
        {"SELECT k, n, d, f, q, t FROM typed ORDER BY k", "a|0|3.46|0|7|12;b|12|2|25|0.25|x;c|12|NULL|1|1|"},
        {"UPDATE typed SET n = 'abc' WHERE k = 'a'", std::string(kInt) + "'abc' to data type int."},
        {"UPDATE typed SET q = q + '1', d = '1.005' WHERE k = 'a'", ""},
        {"UPDATE x SET n = '40' FROM typed x JOIN part p ON p.code = 'A1' WHERE x.k = 'b'", ""},
        {"SELECT n, d, q FROM typed WHERE k IN ('a', 'b') ORDER BY k", "0|1.01|8;40|2|0.25"},
        // a text compared with a number column must read as one of its type
        {"SELECT COUNT(*) FROM item WHERE qty = 'abc'", kNumeric},
        {"SELECT COUNT(*) FROM typed WHERE n = 'abc'", std::string(kInt) + "'abc' to data type int."},
        {"SELECT COUNT(*) FROM item i JOIN part p ON p.code = i.code WHERE 'x' < i.qty", kNumeric},
        {"SELECT COUNT(*) FROM item WHERE qty IN ('10', 'lots')", kNumeric},
        {"SELECT COUNT(*) FROM item WHERE qty = '10'", "1"},
        {"SELECT COUNT(*) FROM item WHERE qty IN ('10', '2') AND id BETWEEN '1' AND '2'", "2"},
        {"SELECT COUNT(*) FROM typed WHERE n = ''", "1"},
        {"SELECT COUNT(*) FROM item WHERE name = 'ABC' AND code = 'a1'", "2"},
        {"SELECT COUNT(*) FROM item WHERE EXISTS (SELECT 1 FROM part WHERE part.code = item.code AND qty = '10')", "1"},
        {"SELECT COUNT(*) FROM (SELECT qty AS qty FROM item) x WHERE qty = '10'", "1"},
        // SUM and AVG take numbers only
        {"SELECT SUM(name) FROM item", "ERR -2147217900 Operand data type varchar is invalid for sum operator."},
        {"SELECT AVG(code) FROM item", "ERR -2147217900 Operand data type varchar is invalid for avg operator."},
        {"SELECT SUM(qty), SUM(CAST(shift AS INT)), AVG(bad) FROM item", "12.5|1|2"},
    };
    // Later worked numbers: q = q + '1' turns 7 into 8, d = '1.005' rounds to 1.01, the joined
    // UPDATE sets row b's n to 40; qty IN ('10', 'lots') fails although '10' alone matches one
    // row; n = '' finds row a, whose n is 0; name = 'ABC' AND code = 'a1' finds 2 rows because the
    // comparison ignores case.
    for (const auto &c : cases) {
        // The trace shows the SQLite translation beside the statement.
        SCOPED_TRACE(std::string(c.sql) + "\n  as SQLite: " + translated(c.sql));
        EXPECT_EQ(answer(QString::fromUtf8(c.sql), c.rows), c.rows);
    }
}

// A query that groups or aggregates shows, filters on and sorts by grouped columns and
// aggregates only (SQL Server's messages 8120 and 8127).
TEST_F(Hostile, UngroupedColumnsAreRefused)
{
    // Common end of the two messages; refused joins it to the column as SQL Server names it and to
    // the clause.
    const char *const kTail = " because it is not contained in either an aggregate function or the GROUP BY clause.";
    // The column appears qualified: by its table when the query has no alias ("item.code"), by the
    // alias when it has one ("i.name").
    auto refused = [&](const char *column, const char *clause) {
        return std::string("ERR -2147217900 Column '") + column + "' is invalid in the " + clause + kTail;
    };
    // Five refusals, one of them inside a derived table, then accepted forms: a grouped column
    // written with another case (I.Code for i.code), a grouped expression LEFT(sdate, 4),
    // constants beside aggregates, and correlated subqueries that use only the grouped column or
    // sit in a query with no grouping. Worked: A1 has ids 1 and 3, so MAX(id) is 3; B2 has id 2;
    // the part count 2 plus i.id 2 gives 4.
    const struct
    {
        const char *sql;
        std::string rows;
    } cases[] = {
        {"SELECT code, MAX(id) FROM item", refused("item.code", "select list")},
        {"SELECT i.name, MAX(p.name) FROM item i, part p GROUP BY i.code", refused("i.name", "select list")},
        {"SELECT code, COUNT(*) FROM item GROUP BY code HAVING name = 'x'", refused("item.name", "HAVING clause")},
        {"SELECT code FROM item GROUP BY code ORDER BY name", refused("item.name", "ORDER BY clause")},
        {"SELECT * FROM (SELECT code, MAX(id) AS m FROM item) x", refused("item.code", "select list")},
        {"SELECT code, MAX(id) FROM item GROUP BY code ORDER BY code", "A1|3;B2|2"},
        {"SELECT I.Code, COUNT(*) AS n FROM item i GROUP BY i.code HAVING MAX(i.name) > 'a' ORDER BY n, 1", "B2|1;A1|2"},
        {"SELECT LEFT(sdate, 4) AS y, SUM(qty) FROM item WHERE sdate IS NOT NULL GROUP BY LEFT(sdate, 4)", "2024|12"},
        {"SELECT code + '-' + CAST(COUNT(*) AS VARCHAR), 'x', 1 FROM item GROUP BY code ORDER BY code", "A1-2|x|1;B2-1|x|1"},
        {"SELECT i.code, (SELECT MAX(p.name) FROM part p WHERE p.code = i.code) FROM item i GROUP BY i.code ORDER BY 1",
         "A1|볼트;B2|NULL"},
        {"SELECT id, (SELECT COUNT(*) + i.id FROM part) FROM item i WHERE id = 2", "2|4"},
        {"SELECT DATEDIFF(day, MIN(sdate), MAX(sdate)) FROM item", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.sql) + "\n  as SQLite: " + translated(c.sql));
        // Refusals are matched by prefix, so each message must start with the qualified column and
        // clause given.
        EXPECT_EQ(answer(QString::fromUtf8(c.sql), c.rows), c.rows);
    }
}
