// The translator reads names and texts in place, in the text it was given: quoted names and
// texts with doubled quotes, national texts, names beyond ASCII, very long texts and the
// positions of refusals come out as written, and a parsed batch does not depend on the
// caller's copy of its text.

#include "platform/db/error.h"
#include "platform/db/tsql.h"
#include "platform/db/tsql_ast.h"
#include "platform/db/tsql_printer.h"

#include <gtest/gtest.h>

namespace {

// The translation of a text afresh and through the cache (which must agree), or its refusal.
std::string translate(const QString &sql)
{
    std::string fresh, cached;
    try {
        const db::tsql::Batch b = db::tsql::print(db::tsql::parse(sql));
        fresh = b.condition.empty() ? std::string() : b.condition + " | ";
        for (const std::string &s : b.statements)
            fresh += s;
    } catch (const db::Error &e) {
        fresh = "refused: " + e.description().toStdString();
    }
    try {
        const auto b = db::tsql::compile(sql);
        cached = b->condition.empty() ? std::string() : b->condition + " | ";
        for (const std::string &s : b->statements)
            cached += s;
    } catch (const db::Error &e) {
        cached = "refused: " + e.description().toStdString();
    }
    EXPECT_EQ(fresh, cached) << "through the cache";
    return fresh;
}

} // namespace

TEST(DialectText, QuotedNamesAndTextsComeOutAsWritten)
{
    const struct
    {
        const char *sql;
        const char *translation;
    } cases[] = {
        {"SELECT [a]]b] AS [x]]y], \"c\"\"d\" FROM [t]]1] WHERE [a]]b] = 'it''s'",
         "SELECT \"a]b\" AS \"x]y\", \"c\"\"d\" FROM \"t]1\" WHERE (\"a]b\" = tsql_against('it''s', 'a]b', '', 't]1'))"},
        {"SELECT N'', N'''', N'한''글', '''', 'a''''b'",
         "SELECT '' COLLATE SQLSERVER_CI AS \"\", '''' COLLATE SQLSERVER_CI AS \"\", '한''글' COLLATE SQLSERVER_CI AS \"\", "
         "'''' COLLATE SQLSERVER_CI AS \"\", 'a''''b' COLLATE SQLSERVER_CI AS \"\""},
        {"SELECT [😀] AS [작업], 한글 FROM 테이블 WHERE 한글 = N'😀'",
         "SELECT \"😀\" AS \"작업\", \"한글\" FROM \"테이블\" WHERE (\"한글\" = tsql_against('😀', '한글', '', '테이블'))"},
        // Function names in any letter case are the same function.
        {"SELECT isnull(a, 0), IsNull(b, ''), len(c), Max(d) FROM t GROUP BY a, b, c",
         "SELECT coalesce(\"a\", 0) COLLATE SQLSERVER_CI AS \"\", coalesce(\"b\", '') COLLATE SQLSERVER_CI AS \"\", "
         "tsql_len(\"c\") AS \"\", max(\"d\") COLLATE SQLSERVER_CI AS \"\" FROM \"t\" GROUP BY \"a\", \"b\", \"c\""},
        // The object name of OBJECT_ID is a text holding a name, both with doubled quotes.
        {"IF OBJECT_ID(N'tempdb..[##it''s]', N'u') IS NULL SELECT 1 ELSE SELECT 2",
         "SELECT CASE WHEN ((SELECT 1 FROM tempdb.sqlite_master WHERE type IN ('table') AND name = '##it''s' COLLATE NOCASE) "
         "IS NULL) THEN 1 ELSE 0 END | SELECT 1 AS \"\""},
        {"IF OBJECT_ID('TEMPDB..[##a]]b]') IS NULL SELECT 1",
         "SELECT CASE WHEN ((SELECT 1 FROM tempdb.sqlite_master WHERE type IN ('table', 'view') AND name = '##a]b' COLLATE NOCASE) "
         "IS NULL) THEN 1 ELSE 0 END | SELECT 1 AS \"\""},
        // A table is named by its alias in any letter case, ASCII or not; other characters are not letters.
        {"SELECT A.x FROM t a WHERE A.x = 'v'", "SELECT \"A\".\"x\" FROM \"t\" AS \"a\" WHERE (\"A\".\"x\" = tsql_against('v', 'x', '', 't'))"},
        {"SELECT Σ.x FROM t σ WHERE Σ.x = 'v'", "SELECT \"Σ\".\"x\" FROM \"t\" AS \"σ\" WHERE (\"Σ\".\"x\" = tsql_against('v', 'x', '', 't'))"},
        {"SELECT [a@].x FROM t [A`] WHERE [a@].x = 'v'", "SELECT \"a@\".\"x\" FROM \"t\" AS \"A`\" WHERE (\"a@\".\"x\" = 'v')"},
        // Refusals name what was written, where it stands after quotes and line feeds.
        {"SELECT 섞(a) FROM t", "refused: Unsupported construct function 섞 at line 1, column 8"},
        {"SELECT 'a''b', [c]]d]\n  , @x", "refused: Unsupported construct variable @x at line 2, column 5"},
        {"SELECT '한''글', x\n FROM t WHERE 'x''' LIKE y ESCAPE '!'", "refused: Unsupported construct LIKE ESCAPE at line 2, column 28"},
        {"SELECT 'it''s", "refused: Unclosed quotation mark after the character string 'it's'. (line 1, column 8)"},
        {"SELECT [a]]b", "refused: Unclosed quotation mark after the name 'a]b'. (line 1, column 8)"},
        {"SELECT \"c\"\"d", "refused: Unclosed quotation mark after the name 'c\"d'. (line 1, column 8)"},
        // Of two refusals in one expression, the one named is always the same: the right side
        // of AND, a CASE branch's result, the upper bound, the query of IN; else the first.
        {"SELECT a FROM t WHERE x(1) = 1 AND y(1) = 1", "refused: Unsupported construct function Y at line 1, column 36"},
        {"SELECT CASE WHEN x(1) = 1 THEN y(1) END", "refused: Unsupported construct function Y at line 1, column 32"},
        {"SELECT a FROM t WHERE x(1) BETWEEN y(1) AND z(1)", "refused: Unsupported construct function Z at line 1, column 45"},
        {"SELECT a FROM t WHERE x(1) IN (SELECT y(1))", "refused: Unsupported construct function Y at line 1, column 39"},
        {"SELECT x(1) + y(1), CASE WHEN 1 = 1 THEN 1 ELSE z(1) END", "refused: Unsupported construct function X at line 1, column 8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(translate(QString::fromUtf8(c.sql)), c.translation);
    }
}

TEST(DialectText, HalvesOfSurrogatePairsAndVeryLongTexts)
{
    // A surrogate without its other half is written as the converter writes it, pairs as one character.
    EXPECT_EQ(translate(QString::fromUtf16(u"SELECT N'a\xD800''b' AS [x\xDC00y], 'c\xD83D\xDE00' AS [\xD83D\xDE00]")),
              "SELECT 'a?''b' COLLATE SQLSERVER_CI AS \"x?y\", 'c😀' COLLATE SQLSERVER_CI AS \"😀\"");

    QString value, name;
    for (int i = 0; i < 20000; ++i) {
        value += i % 7 == 0 ? QStringLiteral("''") : i % 3 == 0 ? QStringLiteral("가") : QStringLiteral("x");
        name += i % 500 == 0 ? QStringLiteral("]]") : QStringLiteral("열");
    }
    std::string expectedValue = value.toStdString(), expectedName = QString(name).replace(QStringLiteral("]]"), QStringLiteral("]")).toStdString();
    EXPECT_EQ(translate(QStringLiteral("SELECT '%1' AS [%2]").arg(value, name)),
              "SELECT '" + expectedValue + "' COLLATE SQLSERVER_CI AS \"" + expectedName + "\"");

    // A long chain of conditions, each a column against a text.
    QString where, expected;
    for (int i = 0; i < 150; ++i) {
        where += QStringLiteral("%1[c%2] = 'v''%2'").arg(i ? QStringLiteral(" OR ") : QString()).arg(i);
    }
    for (int i = 0; i < 150; ++i)
        expected += i ? QStringLiteral("(") : QString();
    for (int i = 0; i < 150; ++i)
        expected += QStringLiteral("%1(\"c%2\" = tsql_against('v''%2', 'c%2', '', 't'))%3")
                        .arg(i ? QStringLiteral(" OR ") : QString()).arg(i).arg(i ? QStringLiteral(")") : QString());
    EXPECT_EQ(translate(QStringLiteral("SELECT a FROM t WHERE ") + where),
              "SELECT \"a\" FROM \"t\" WHERE " + expected.toStdString());
}

// The parsed batch shares the characters of the caller's text: changing or dropping that text
// afterwards changes nothing in it.
TEST(DialectText, ParsedBatchOutlivesTheCallersText)
{
    QString text = QString::fromUtf8("SELECT [a]]b], name AS [작업], 'it''s' FROM t WHERE code = N'x'");
    const db::tsql::Parsed parsed = db::tsql::parse(text);
    text.fill(QLatin1Char('?'));
    text = QString();
    const db::tsql::Parsed fromTemporary = db::tsql::parse(QString::fromUtf8("SELECT [a]]b] FROM [t]]2]"));
    const char *const kExpected = "SELECT \"a]b\", \"name\" AS \"작업\", 'it''s' COLLATE SQLSERVER_CI AS \"\" FROM \"t\" "
                                  "WHERE (\"code\" = tsql_against('x', 'code', '', 't'))";
    EXPECT_EQ(db::tsql::print(parsed).statements.front(), kExpected);
    EXPECT_EQ(db::tsql::print(fromTemporary).statements.front(), "SELECT \"a]b\" FROM \"t]2\"");
    EXPECT_EQ(db::tsql::print(parsed).statements.front(), kExpected);   // printed twice, the same
}
