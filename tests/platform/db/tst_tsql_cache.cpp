// The translation cache by shape: texts that differ only in their values share one translation
// with the values set back in, and give exactly what translating each text afresh gives; values
// that shape the translation (a CONVERT style, a type's length, an alias written as a text, an
// OBJECT_ID name) keep texts apart.

#include "tst_tsql_support.h"

#include "platform/db/tsql_ast.h"
#include "platform/db/tsql_printer.h"
#include "platform/db/tsql_shape.h"

using namespace tsql_test;

namespace {

// The translation of a text, or its refusal.
std::vector<std::string> fresh(const QString &sql)
{
    // Parses and prints directly, with no cache in between, so its output is the reference that
    // cached is held to; a parse or print failure is caught below and does not fail the test.
    try {
        const db::tsql::Batch b = db::tsql::print(db::tsql::parse(sql));
        // The condition comes first, then the main statements, then an "ELSE" marker, then the
        // else statements, so a statement moved from one branch to the other changes the vector
        // even when the joined text would be the same.
        std::vector<std::string> out{b.condition};
        out.insert(out.end(), b.statements.begin(), b.statements.end());
        out.push_back("ELSE");
        out.insert(out.end(), b.elseStatements.begin(), b.elseStatements.end());
        return out;
    } catch (const db::Error &e) {
        // Only the error description is kept, so two refusals compare equal exactly when their
        // messages match; a text that both paths refuse gives two equal one-element vectors.
        return {"refused: " + e.description().toStdString()};
    }
}

// Goes through compile, which may answer from its cache, and flattens the result exactly as fresh
// does, so the two vectors can be compared element by element.
std::vector<std::string> cached(const QString &sql)
{
    try {
        // compile's result is read through ->, unlike print's value, but the same three fields are
        // taken from it in the same order.
        const auto b = db::tsql::compile(sql);
        std::vector<std::string> out{b->condition};
        out.insert(out.end(), b->statements.begin(), b->statements.end());
        out.push_back("ELSE");
        out.insert(out.end(), b->elseStatements.begin(), b->elseStatements.end());
        return out;
    } catch (const db::Error &e) {
        return {"refused: " + e.description().toStdString()};
    }
}

// One group of texts for the cache test: each text must translate through the cache as it does
// afresh, and when oneShape is set each must also give the first text's shape key.
struct Family
{
    bool oneShape;                       // the texts share a shape (they differ in literals only)
    // The first text is the reference for the shape key; a text repeated later in the list, such
    // as the second "SELECT 1 + -2, -5 * qty FROM item", is met again after other texts of its
    // shape have gone through the cache.
    std::vector<const char *> texts;
};

// The families marked false, the int-boundary pair and the DATEADD/DATEPART units, are checked
// only for equal translations, since the test compares shape keys only for families marked true.
const Family kFamilies[] = {
    {true, {"SELECT 'a' AS x, name FROM item WHERE code = 'A1'", "SELECT 'it''s' AS x, name FROM item WHERE code = ''",
            "SELECT '한글' AS x, name FROM item WHERE code = '/*'", "SELECT '--' AS x, name FROM item WHERE code = ' '"}},
    {true, {"SELECT N'한글' AS x WHERE N'B2' = N'b2'", "SELECT N'' AS x WHERE N'''' = N'x'"}},
    {true, {"SELECT 1 + -2, -5 * qty FROM item", "SELECT 100 + -2, -0 * qty FROM item", "SELECT 1 + -2, -5 * qty FROM item",
            "SELECT 2147483647 + -2147483647, -9 * qty FROM item"}},
    // Whole numbers past the int type are decimals: a shape of their own.
    {true, {"SELECT 9223372036854775807 + -9223372036854775808, -9 * qty FROM item",
            "SELECT 2147483648 + -3000000000, -9 * qty FROM item"}},
    {false, {"SELECT 2147483647 + 1", "SELECT 2147483648 + 1"}},
    {true, {"SELECT 1.5 + qty, 1e3 FROM item", "SELECT .25 + qty, 2E-3 FROM item", "SELECT 1.0 + qty, 1e+2 FROM item"}},
    {true, {"SELECT DATEDIFF(day, '2024-03-01', sdate), DATEADD(mi, -30, '2024-03-05 08:00') FROM item",
            "SELECT DATEDIFF(day, '2023-12-31', sdate), DATEADD(mi, -90, '2024-02-29 23:59') FROM item"}},
    {false, {"SELECT DATEADD(day, 3, '2024-03-01')", "SELECT DATEADD(month, 3, '2024-03-01')",
             "SELECT DATEPART(hh, '2024-03-01 08:30')", "SELECT DATEPART(mi, '2024-03-01 08:30')"}},
    {true, {"SELECT CONVERT(varchar(10), GETDATE(), 120)", "SELECT CONVERT(varchar(10), GETDATE(), 102)",
            "SELECT CONVERT(varchar(10), GETDATE(), 23)", "SELECT CONVERT(varchar(10), GETDATE(), 120)",
            "SELECT CONVERT(varchar(10), GETDATE(), 999)"}},
    {true, {"SELECT CAST(name AS varchar(2)) FROM item", "SELECT CAST(name AS varchar(5)) FROM item",
            "SELECT CAST(name AS varchar(99999)) FROM item", "SELECT CAST(name AS varchar(2)) FROM item"}},
    {true, {"SELECT CAST(qty AS numeric(10, 2)) FROM item", "SELECT CAST(qty AS numeric(10, 0)) FROM item",
            "SELECT CAST(qty AS numeric(39, 0)) FROM item"}},
    {true, {"SELECT TOP 1 name FROM item ORDER BY 1", "SELECT TOP 3 name FROM item ORDER BY 2",
            "SELECT TOP 2 name FROM item ORDER BY 1"}},
    {true, {"SELECT qty AS 'a', name 'b' FROM item", "SELECT qty AS 'c', name 'd' FROM item",
            "SELECT qty AS 'it''s', name 'b' FROM item"}},
    {true, {"IF OBJECT_ID('tempdb..##A', 'U') IS NOT NULL SELECT 1 ELSE SELECT 'x'",
            "IF OBJECT_ID('tempdb..##B', 'U') IS NOT NULL SELECT 2 ELSE SELECT 'y'",
            "IF OBJECT_ID('tempdb..##A', 'V') IS NOT NULL SELECT 3 ELSE SELECT 'z'"}},
    {true, {"SELECT name FROM item WHERE name LIKE '%b%' AND code IN ('A1', 'B2') AND qty BETWEEN -1 AND 10.0",
            "SELECT name FROM item WHERE name LIKE 'D_f' AND code IN ('x', 'y''z') AND qty BETWEEN -1 AND 2.5"}},
    {true, {"SELECT 1 -- 'a comment'\n, 'b' /* 'c' /* nested */ 3 */ FROM item",
            "SELECT 2 -- 'a comment'\n, 'e' /* 'c' /* nested */ 3 */ FROM item"}},
    {true, {"SELECT name AS [x'y], 5 ^ 3 FROM item WHERE lot = 'q'", "SELECT name AS [x'y], 6 ^ 1 FROM item WHERE lot = 'r'"}},
    {true, {"UPDATE item SET qty = -5 FROM item JOIN part ON part.code = item.code WHERE part.name = '볼트'",
            "UPDATE item SET qty = -7 FROM item JOIN part ON part.code = item.code WHERE part.name = 'x'"}},
    {true, {"INSERT INTO part (code, name) VALUES ('A9', N'너트'), (-1, NULL)",
            "INSERT INTO part (code, name) VALUES ('B''9', N''), (-2, NULL)"}},
    {true, {"SELECT qty + 1 FROM item GROUP BY qty + 1", "SELECT qty + 1 FROM item GROUP BY qty + 2",
            "SELECT qty + 3 FROM item GROUP BY qty + 3", "SELECT qty + 4 FROM item GROUP BY qty + 5"}},
    {true, {"SELECT name + '-' + CAST(qty AS varchar(10)) + lot FROM item WHERE sdate >= '2024-03-04'",
            "SELECT name + '/' + CAST(qty AS varchar(10)) + lot FROM item WHERE sdate >= '2024-03-05'"}},
};

} // namespace

// Every text is run through cached twice and compared with fresh each time, so both the first
// translation of a shape and a later one that reuses it are held to the fresh result.
TEST(DialectCache, TextsOfOneShapeTranslateAsTheyDoAfresh)
{
    for (const Family &f : kFamilies) {
        // Taken once per family before the inner loop, so every text of the family is measured
        // against the same key.
        const QString first = QString::fromUtf8(f.texts.front());
        for (const char *text : f.texts) {
            const QString sql = QString::fromUtf8(text);
            // Names the failing text in the test output, since many texts pass through the same
            // assertions.
            SCOPED_TRACE(text);
            EXPECT_EQ(cached(sql), fresh(sql));
            // The second call comes after the first has already met this text and its shape, and
            // must still give exactly the fresh translation.
            EXPECT_EQ(cached(sql), fresh(sql)) << "seen before";
            // Only for families marked true; e.g. "SELECT TOP 3 name FROM item ORDER BY 2" must
            // give the same key as "SELECT TOP 1 name FROM item ORDER BY 1".
            if (f.oneShape)
                EXPECT_EQ(db::tsql::shapeOf(sql).key, db::tsql::shapeOf(first).key);
        }
    }
}

// Adds nothing to EmbeddedPlant; it only gives the row test its own fixture name.
struct DialectCacheRows : EmbeddedPlant
{
};

// The texts come in pairs that differ only in literals, so the second may reuse the translation
// made for the first; its rows show that its own values, not the first's, were set back in.
TEST_F(DialectCacheRows, ValuesAreSetBackIntoTheSharedTranslation)
{
    // rows is the rendered answer: columns joined by '|', rows by ';', as in "ABC ;Def" for two
    // rows.
    struct Row { const char *sql; const char *rows; };
    // 2.50 comes back as 2.5 and the empty literal as an empty last column; the trailing blank of
    // "ABC " belongs to the stored value and stays.
    const Row cases[] = {
        {"SELECT 'it''s', N'한글', -5, 2.50, '' FROM item WHERE id = 1", "it's|한글|-5|2.5|"},
        {"SELECT 'ab', N'가', -7, 0.5, 'x' FROM item WHERE id = 1", "ab|가|-7|0.5|x"},
        {"SELECT name FROM item WHERE sdate = '2024-03-04'", "Def"},
        {"SELECT name FROM item WHERE sdate = '2024-03-05'", "abc"},
        {"SELECT CONVERT(varchar(10), sdate, 120) FROM item WHERE id = 2", "2024-03-04"},
        {"SELECT TOP 1 name FROM item ORDER BY id DESC", "ABC "},
        {"SELECT TOP 2 name FROM item ORDER BY id DESC", "ABC ;Def"},
    };
    for (const Row &c : cases) {
        SCOPED_TRACE(c.sql);
        // The whole rendered answer is compared, so a value from the other text of the pair, or in
        // the wrong column, fails.
        EXPECT_EQ(render(conn, QString::fromUtf8(c.sql)).toStdString(), c.rows);
    }
}

// Texts the tokenizer cannot read get no usable shape; for them the cached path must still give
// whatever a fresh translation gives, refusal included.
TEST(DialectCache, TextsTheTokenizerRefusesAreNotShaped)
{
    // An unclosed string, comment and bracket, a hex literal, a number run into a name, a variable
    // and a control character inside a string: the check below requires the shaping of each to be
    // unusable.
    for (const char *sql : {"SELECT 'open", "SELECT 1 /* open", "SELECT 0x1F", "SELECT 1a", "SELECT @v",
                            "SELECT [open", "SELECT '\x01'"}) {
        SCOPED_TRACE(sql);
        // Only usable is checked here; the key of an unusable shape is not compared.
        EXPECT_FALSE(db::tsql::shapeOf(QString::fromUtf8(sql)).usable);
        // Whatever the two paths answer, refusal or translation, they must agree.
        EXPECT_EQ(cached(QString::fromUtf8(sql)), fresh(QString::fromUtf8(sql)));
    }
}
