// The SQL Server dialect on the embedded database: statements in, SQL Server's rows out.

#include "tst_tsql_support.h"

#include "platform/db/tsql_ast.h"
#include "platform/db/tsql_printer.h"
#include "platform/system/clock.h"

#include <gtest/gtest.h>

using namespace tsql_test;

namespace {

// One behaviour of SQL Server per row: the statement and the rows it returns, written as
// "a|b;c|d" (fields by "|", rows by ";", Null as NULL), or "ERR <number> <start of message>".
struct Case
{
    // Group label that opens the SCOPED_TRACE, so a failing row shows which family of behaviour it
    // belongs to, such as "plus" or "datediff".
    const char *construct;
    // The T-SQL text, passed unchanged both to rows() for the result and to translated() for the
    // trace.
    const char *sql;
    // The expected rendering. An empty string means no rows at all: in the third "sum" case 25 -
    // 17.4 - 7.6 sums exactly to 0, so HAVING SUM(v) > 0 drops the only group. A float sum could
    // leave a small residue and let the row through.
    const char *rows;
};

// The rows read the fixture's tables (item, part, numbering, [품목 표]) and the program clock, so
// editing that data changes many expectations here. As a worked case, RIGHT('0000' +
// CAST(RIGHT('202403059999',4) + 1 AS VARCHAR),4) takes '9999', and the int operand turns it into
// the int 9999. Adding 1 gives 10000, and joining that to '0000' gives '000010000'. The last four
// characters are '0000', showing that the counter wraps and does not widen.
const Case kCases[] = {
    // + typed by its operands
    {"plus", "SELECT 'ab' + 'cd'", "abcd"},
    {"plus", "SELECT '12' + 1, 1 + '012'", "13|13"},
    {"plus", "SELECT 'x1' + 1", "ERR -2147217913 Conversion failed when converting the varchar value 'x1' to data type int."},
    {"plus", "SELECT 'a' + NULL, NULL + 1", "NULL|NULL"},
    {"plus", "SELECT name + '-' + code FROM item WHERE id = 1", "abc-A1"},
    {"plus", "SELECT qty + bad FROM item WHERE id = 1", "15"},
    {"plus", "SELECT code + qty FROM item WHERE id = 1", "ERR -2147217913 Conversion failed when converting the varchar value 'A1' to data type int."},
    {"plus", "SELECT LEFT(max(seq),8) + RIGHT('000' + CAST(RIGHT(MAX(seq),3) + 1 AS VARCHAR(12)),3) FROM numbering",
     "20240305010"},
    {"plus", "SELECT RIGHT('0000' + CAST(RIGHT('202403059999',4) + 1 AS VARCHAR),4)", "0000"},
    {"plus", "SELECT 7 / 2, 7 % 4, 7.0 / 2", "3|3|3.5"},
    {"plus", "SELECT 1 / 0", "ERR -2147217900 Divide by zero error encountered."},
    {"plus", "SELECT 'a' - 'b'", "ERR -2147217900 Operand data type varchar is invalid for subtract operator."},

    // ISNULL and CASE
    {"isnull", "SELECT ISNULL(NULL, 'x'), ISNULL('y', 'x')", "x|y"},
    {"isnull", "SELECT ISNULL(sum(isnull(qty,0)),0) FROM item WHERE id = 99", "0"},
    {"case", "SELECT case when shift is not null and shift='1' then '주간' when shift='0' then '야간' "
             "when shift is  null then '주간' end FROM item ORDER BY id",
     "주간;야간;주간"},
    {"case", "SELECT CASE WHEN qty - bad >= 0 then qty - bad else '0' end FROM item ORDER BY id", "5;0;1.5"},
    {"case", "SELECT CASE 'A' WHEN 'a' THEN 1 ELSE 0 END", "1"},

    // CAST and CONVERT
    {"cast", "SELECT CAST('abcdef' AS VARCHAR(3)), CAST(12 AS CHAR(4)), CONVERT(varchar, 12.5)", "abc|12  |12.5"},
    {"cast", "SELECT CAST(123 AS VARCHAR(2))", "*"},
    {"cast", "SELECT CAST('12.345' AS NUMERIC(10,2)), cast(2.5 as Numeric(10,0))", "12.35|3"},
    {"cast", "SELECT CAST(1234.5 AS NUMERIC(4,1))", "ERR -2147217900 Arithmetic overflow error converting numeric to data type numeric."},
    {"cast", "SELECT CAST(1.9 AS INT), CAST(' 12 ' AS INT), CAST('' AS INT)", "1|12|0"},
    {"cast", "SELECT CAST('1.5' AS INT)", "ERR -2147217913 Conversion failed when converting the varchar value '1.5' to data type int."},
    {"cast", "SELECT CONVERT(varchar,ISNULL(NULL,'0')), CONVERT(varchar(10), '2024-03-05 10:00', 120)", "0|2024-03-05"},

    // dates: the program clock stands at 2024-03-05 14:07:09.124
    {"getdate", "select convert(char(10),getdate(),120) As SDATE,\nconvert(char(8),getdate(),114) as STIME",
     "2024-03-05|14:07:09"},
    {"getdate", "SELECT CONVERT(varchar, getdate(), 121), CONVERT(varchar, getdate(), 114)",
     "2024-03-05 14:07:09.123|14:07:09:123"},
    {"getdate", "SELECT substring(convert(varchar, getdate(), 121),1,10), replace(convert(varchar, getdate(), 108),':','')",
     "2024-03-05|140709"},
    {"getdate", "SELECT CONVERT(varchar(20), getdate()), CONVERT(varchar, getdate(), 112)", "Mar  5 2024  2:07PM|20240305"},
    {"datediff", "SELECT DATEDIFF(minute, '2024-03-05 08:00', '2024-03-05 08:59:59'), "
                 "DATEDIFF(minute, '2024-03-05 08:00:59', '2024-03-05 08:01:00')",
     "59|1"},
    {"datediff", "SELECT DATEDIFF(hour, '2024-03-05 08:59', '2024-03-05 09:00'), DATEDIFF(day, '2024-03-05 23:59', '20240306')",
     "1|1"},
    {"datediff", "SELECT datediff(minute,sdate + ' ' + stime , getdate()) FROM item WHERE id = 1", "367"},
    {"datediff", "SELECT DATEDIFF(minute, 'soon', getdate())",
     "ERR -2147217913 Conversion failed when converting date and/or time from character string."},
    {"dateadd", "SELECT DATEADD(month, 1, '2024-01-31'), DATEADD(day, -1, '2024-03-01'), YEAR('2024-03-05')",
     "2024-02-29 00:00:00.000|2024-02-29 00:00:00.000|2024"},

    // text functions
    {"text", "SELECT LEFT('abc', 2), LEFT('가나다', 2), RIGHT('abc', 5), RIGHT(20240305001, 3)", "ab|가나|abc|001"},
    {"text", "SELECT SUBSTRING('abcdef', 0, 3), SUBSTRING('abcdef', 5, 10), SUBSTRING('가나다', 2, 1)", "ab|ef|나"},
    {"text", "SELECT LEFT('abc', -1)", "ERR -2147217900 Invalid length parameter passed to the left function."},
    {"text", "SELECT LEN('ab  '), LEN(NULL), LEN('  ab')", "2|NULL|4"},
    {"text", "SELECT REPLACE('a:b:c', ':', ''), REPLACE('ABC', 'b', 'x')", "abc|AxC"},
    {"text", "SELECT LTRIM('  a '), RTRIM(' a  '), UPPER('abc'), LOWER('ABC')", "a | a|ABC|abc"},
    {"text", "SELECT ISNUMERIC('12'), ISNUMERIC('A'), ISNUMERIC('$'), ISNUMERIC('1e5'), ISNUMERIC(''), ISNUMERIC(NULL)",
     "1|0|1|1|0|0"},

    // aggregates, grouping, order
    {"group", "SELECT code, SUM(qty) AS q FROM item GROUP BY code HAVING SUM(qty) > 4 ORDER BY code", "A1|10.5"},
    {"group", "SELECT COUNT(*), MAX(name), MIN(id), AVG(id) FROM item", "3|Def|1|2"},
    {"group", "SELECT COUNT(*) FROM item GROUP BY name ORDER BY COUNT(*)", "1;2"},
    {"group", "SELECT COUNT(*) FROM item HAVING MAX(id) > '2'", "3"},
    {"group", "SELECT AVG(id) FROM item WHERE id < 3", "1"},
    // SUM is exact over decimals, as over the server's NUMERIC columns: a used-up lot is 0, not 5.5e-17
    {"sum", "SELECT SUM(v) FROM (SELECT 0.1 AS v UNION ALL SELECT 0.2 UNION ALL SELECT -0.3) t", "0"},
    {"sum", "SELECT SUM(v) - 0.3, SUM(v) FROM (SELECT 0.1 AS v UNION ALL SELECT 0.2) t", "0|0.3"},
    {"sum", "SELECT SUM(v) FROM (SELECT 25 AS v UNION ALL SELECT -17.4 UNION ALL SELECT -7.6) t HAVING SUM(v) > 0", ""},
    {"sum", "SELECT SUM(v), SUM(DISTINCT v) FROM (SELECT 2 AS v UNION ALL SELECT 2 UNION ALL SELECT NULL) t", "4|2"},
    {"sum", "SELECT SUM(v) FROM (SELECT 9223372036854775807 AS v UNION ALL SELECT 1) t",
     "ERR -2147217900 Arithmetic overflow error converting expression to data type bigint."},
    {"distinct", "SELECT COUNT(*) FROM (SELECT DISTINCT name FROM item) d", "2"},
    {"distinct", "SELECT COUNT(*) FROM (SELECT DISTINCT ISNULL(name, '') AS n FROM item) d", "2"},
    {"order", "SELECT name AS [품 명] FROM item ORDER BY [품 명] DESC, id", "Def;abc;ABC "},
    {"order", "SELECT name + '' AS c FROM item ORDER BY c, id", "abc;ABC ;Def"},
    {"top", "SELECT TOP 1 id FROM item ORDER BY id DESC", "3"},
    {"union", "SELECT COUNT(*) FROM (SELECT 'a' AS x UNION SELECT 'A ') u", "1"},
    {"union", "SELECT code FROM part UNION ALL SELECT code FROM item WHERE id = 2 ORDER BY code", "A1;B2;C3"},

    // comparison as the plant's collation
    {"compare", "SELECT 1 WHERE 'abc' = 'ABC  '", "1"},
    {"compare", "SELECT id FROM item WHERE name = 'ABC' ORDER BY id", "1;3"},
    {"compare", "SELECT id FROM item WHERE LEFT(name, 2) = 'AB' ORDER BY id", "1;3"},
    {"like", "SELECT id FROM item WHERE name LIKE 'A%' ORDER BY id", "1;3"},
    {"like", "SELECT CASE WHEN 'abc  ' LIKE 'abc' THEN 1 ELSE 0 END, CASE WHEN 'abc' LIKE 'abc ' THEN 1 ELSE 0 END", "1|0"},
    {"like", "SELECT CASE WHEN 'a1' LIKE 'A[0-9]' THEN 1 ELSE 0 END, CASE WHEN 'ab' LIKE '[^a]_' THEN 1 ELSE 0 END", "1|0"},
    {"like", "SELECT CASE WHEN lot LIKE '%선진행재고%' THEN '1' ELSE '2' END FROM item ORDER BY id", "1;2;2"},

    // names, literals, comments
    {"names", "SELECT [품 명] AS [이름 1] FROM [dbo].[품목 표]", "볼트"},
    {"names", "SELECT N'가나', '다라', 'it''s'", "가나|다라|it's"},
    {"names", "SELECT B_JAK.id FROM dbo.item B_JAK WHERE b_jak.ID = 2", "2"},
    {"comments", "\nSELECT 1 AS a -- , 2 AS b\n, 3 AS c /* , 4 /* nested */ */", "1|3"},
    {"comments", "SELECT id FROM item\nWHERE 1=1 -- AND id = 2\nAND id = 3", "3"},

    // joins and derived tables
    {"join", "SELECT p.code, i.id FROM item i RIGHT JOIN part p ON p.code = i.code ORDER BY p.code, i.id", "A1|1;A1|3;C3|NULL"},
    {"join", "SELECT i.id, ISNULL(p.name, '') FROM item i LEFT JOIN part p ON p.code = i.code ORDER BY i.id", "1|볼트;2|;3|볼트"},
    {"join", "SELECT A.code, A.q FROM ( SELECT code, SUM(qty) AS q FROM item GROUP BY code) A JOIN(SELECT code FROM part)B on A.code = B.code",
     "A1|10.5"},
    {"join", "SELECT a.id FROM item a WHERE EXISTS (SELECT 1 FROM part p WHERE p.code = a.code) AND a.id IN (1, 2) ", "1"},

    // the global temporary table, absent in this database folder
    {"if", "IF OBJECT_ID(N'TEMPDB..##TEMP_REAL_LOT', N'U') IS NULL\nBEGIN\nSELECT 'absent'\nEND\nELSE\nBEGIN\nSELECT lot_no FROM ##TEMP_REAL_LOT\nEND",
     "absent"},
};

// Empty subclass that gives TEST_F a name of its own. The connection, the tables and rows() all
// come from EmbeddedPlant.
struct Dialect : EmbeddedPlant
{
};

} // namespace

// All cases run in one test body over one fixture, so a statement that changes data would affect
// every later row. Keep the cases read-only, or place such a case last.
TEST_F(Dialect, StatementsGiveSqlServersRows)
{
    // EXPECT rather than ASSERT inside the loop: a failing row is recorded and the remaining rows
    // still run, so one run reports every mismatch.
    for (const Case &c : kCases) {
        // The trace adds the SQLite text that translated() produces for the statement. A mismatch
        // then shows both what SQL Server would be asked and what the embedded engine actually
        // ran.
        SCOPED_TRACE(std::string(c.construct) + ": " + c.sql + "\n  as SQLite: " + translated(c.sql));
        // rows() gives the same "a|b;c|d" or "ERR <number> <message>" form as the table. Comparing
        // as std::string makes gtest print both texts in full on a mismatch.
        EXPECT_EQ(rows(c.sql).toStdString(), c.rows);
    }
}

// Constructs the translator does not know fail with their name and position, never silently.
TEST(DialectRefusals, UnknownConstructsNameTheirPosition)
{
    const struct
    {
        const char *sql;
        const char *message;
    } refusals[] = {
        {"SELECT * FROM t\nWHERE x = @id", "Unsupported construct variable @id at line 2, column 11"},
        {"SELECT SOUNDEX(name) FROM t", "Unsupported construct function SOUNDEX at line 1, column 8"},
        {"SELECT TOP 10 PERCENT * FROM t", "Unsupported construct TOP PERCENT at line 1, column 8"},
        {"SELECT CONVERT(varchar, getdate(), 999)", "Unsupported construct CONVERT style 999 at line 1, column 8"},
        {"SELECT CAST(x AS XML) FROM t", "Unsupported construct data type XML at line 1, column 18"},
        {"EXEC sp_who", "Unsupported construct statement EXEC at line 1, column 1"},
        {"SELECT a INTO #x FROM t", "Unsupported construct SELECT INTO at line 1, column 10"},
        {"UPDATE t SET q = 99 FROM t x WHERE x.id = 1",
         "Unsupported construct target t named by its table while FROM gives it an alias at line 1, column 8"},
        {"SELECT * FROM MES_QOR.dbo.t", "Unsupported construct database name MES_QOR at line 1, column 15"},
        {"SELECT * FROM #t", "Unsupported construct local temporary table #t at line 1, column 15"},
        {"SELECT 1\nIF 1 = 1 SELECT 2", "Unsupported construct statement beside IF ... ELSE at line 1, column 1"},
        {"SELECT ROW_NUMBER() OVER (ORDER BY a) FROM t", "Unsupported construct OVER at line 1, column 21"},
        {"SELECT name FROM t WHERE name LIKE 'a!%' ESCAPE '!'", "Unsupported construct LIKE ESCAPE at line 1, column 42"},
        {"SELECT name COLLATE Korean_Wansung_CS_AS FROM t", "Unsupported construct COLLATE at line 1, column 13"},
    };
    // Each refusal is checked on its own, so one construct that translates does not hide the
    // others.
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.sql);
        try {
            // Only the translator runs here; no connection is opened, so every refusal must be
            // raised while compiling, before any driver sees the text.
            db::tsql::compile(QString::fromUtf8(r.sql));
            // Reached only when compile returned normally. ADD_FAILURE records that without
            // leaving the loop.
            ADD_FAILURE() << "translated without complaint";
        } catch (const db::Error &e) {
            // Refusals carry SqlError, not LinkLost or Timeout. A caller can then tell an
            // unsupported statement from a lost or slow connection.
            EXPECT_EQ(e.number(), db::errc::SqlError);
            // The message is compared whole, so any change to the translator's wording or to how
            // it counts positions must be mirrored in this table.
            EXPECT_EQ(e.description().toStdString(), r.message);
        }
    }
}

// Text that cannot even be tokenised or balanced must also end in db::Error.
TEST(DialectRefusals, BrokenTextIsASyntaxError)
{
    // The three inputs are an unclosed string, an unclosed parenthesis and an unclosed block
    // comment. Each ends the text while the lexer or parser is still inside a construct.
    for (const char *sql : {"SELECT 'open", "SELECT (1", "SELECT 1 /* open"}) {
        SCOPED_TRACE(sql);
        // Only the exception type is checked; the number and message of a syntax error are left
        // free.
        EXPECT_THROW(db::tsql::compile(QString::fromUtf8(sql)), db::Error);
    }
}

// Compiling the same text twice must give equal output, and that output must match a fresh parse
// and print.
TEST(DialectCache, SameTextGivesTheSameTranslation)
{
    const QString sql = QStringLiteral("SELECT ISNULL(a, 0) FROM t");
    // Two compile calls on identical text; their results are reached through ->statements.
    const auto first = db::tsql::compile(sql), again = db::tsql::compile(sql);
    // Equal statement lists for equal input: whatever compile keeps between calls must not change
    // the second translation.
    EXPECT_EQ(first->statements, again->statements);
    // Ties compile to the parse-then-print path. A stored translation that differed from what
    // print(parse(sql)) builds now would fail here, even when both compile calls agree with each
    // other.
    EXPECT_EQ(first->statements, db::tsql::print(db::tsql::parse(sql)).statements);
}
