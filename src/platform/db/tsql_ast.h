#pragma once

// Internals of the SQL Server dialect: tokens, the syntax tree of the statements the client
// sends, and the refusals. The tokenizer and parser build the tree; the printer writes SQLite.

#include <QString>

#include <memory>
#include <vector>

namespace db::tsql {

struct Pos
{
    int line = 1;
    int column = 1;
};

// Refuses a construct the translator does not know: a db::Error naming it and its position.
[[noreturn]] void unsupported(const QString &construct, Pos pos);
// A statement that SQL Server itself would not parse.
[[noreturn]] void syntaxError(const QString &message, Pos pos);
// SQL Server's refusal (message 191) of a statement nested more deeply than the translator goes.
[[noreturn]] void nestedTooDeeply(Pos pos);

// How deeply expressions, subqueries and blocks may nest, counting each operator of a chain
// ("a + b + c" is two levels): the tree is then printed and freed without exhausting the stack.
inline constexpr int kMaxNesting = 200;

struct Token
{
    enum Kind { End, Word, Name, String, Number, Symbol };
    Kind kind = End;
    QString text;          // word, name or string content, number digits, symbol
    bool national = false; // N'...'
    Pos pos;
    int literal = -1;      // String, Number: its number among the literals of the text, from 0
    char key[16] = {};     // Word: its letters in upper case when it is ASCII and short; Symbol: the symbol
    qsizetype start = 0;   // String, Number: where it stands in the text (a string from its quote)
    qsizetype end = 0;

    mutable signed char reserved = -1;       // Word: whether the parser reserves it, once it has asked

    // The parser asks each token for many keywords and symbols: both compare with `key`.
    bool is(const char *keyword) const       // a bare word equal to keyword, any case
    {
        if (kind != Word)
            return false;
        const char *k = key;
        for (; *keyword; ++keyword, ++k) {
            const char c = *keyword >= 'a' && *keyword <= 'z' ? char(*keyword - 'a' + 'A') : *keyword;
            if (*k != c)
                return false;
        }
        return *k == 0;
    }
    bool isSymbol(const char *symbol) const
    {
        if (kind != Symbol || key[0] != symbol[0])
            return false;
        return key[1] == symbol[1] && (symbol[1] == 0 || key[2] == symbol[2]);
    }
    QString display() const;                 // the token as written, for messages
};

std::vector<Token> tokenize(const QString &sql);

// The characters that begin and continue a word (a name, keyword or function).
inline bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('@');
}

inline bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('@')
           || c == QLatin1Char('$');
}

namespace ast {

struct Select;

enum class LitKind { Text, Int, Decimal, Float };

struct TypeSpec
{
    enum Kind { Varchar, Char, Int, Numeric, Float, DateTime, Date };
    Kind kind = Varchar;
    int length = 30;      // characters; -1 for MAX
    int precision = 18;
    int scale = 0;
    const char *intName = "int"; // Int: tinyint, smallint, int or bigint
};

enum class ExprKind {
    Literal, Null, Column, Star, Function, Unary, Binary, Compare, Like, InList, InSelect,
    Between, IsNull, Not, And, Or, Exists, Subquery, Case, Cast, ObjectId
};

struct Expr
{
    ExprKind kind = ExprKind::Null;
    Pos pos;
    QString text;                       // literal text, operator, upper-case function name
    LitKind lit = LitKind::Text;
    int literal = -1;                   // Literal: its number among the literals of the text
    std::vector<QString> names;         // column reference parts; Star: optional qualifier
    bool negated = false;               // NOT LIKE, NOT IN, NOT BETWEEN, IS NOT NULL
    bool distinct = false;              // COUNT(DISTINCT x)
    bool hasBase = false, hasElse = false; // CASE: args = [base] (when, then)* [else]
    std::vector<std::unique_ptr<Expr>> args;
    std::unique_ptr<Select> sub;
    TypeSpec type;                      // CAST / CONVERT target
    int style = -1;                     // CONVERT style, -1 when none
    QString schema, object, objectType; // OBJECT_ID
    int depth = 1;                      // Binary, Compare, And, Or: levels of the chain below and with it
};
using ExprPtr = std::unique_ptr<Expr>;

struct TableRef
{
    Pos pos;
    QString schema;   // "" for the plant database, "tempdb" for global temporary tables
    QString name;
    QString alias;
    std::unique_ptr<Select> derived;
};

struct Join
{
    enum Type { Inner, Left, Right, Full, Cross };
    Type type = Inner;
    TableRef table;
    ExprPtr on;
};

struct FromItem
{
    TableRef first;
    std::vector<Join> joins;
};

struct SelectItem
{
    ExprPtr expr;
    QString alias;
    bool hasAlias = false;
};

struct OrderItem
{
    ExprPtr expr;
    bool desc = false;
};

struct SelectCore
{
    Pos pos;
    bool distinct = false;
    ExprPtr top;
    std::vector<SelectItem> items;
    std::vector<FromItem> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
};

struct Select
{
    std::vector<SelectCore> cores;
    std::vector<QString> unions;        // "UNION" or "UNION ALL", between the cores
    std::vector<OrderItem> orderBy;
};

struct Assignment
{
    Pos pos;
    QString column;
    ExprPtr value;
};

struct Statement
{
    enum Kind { Query, Insert, Update, Delete, If };
    Kind kind = Query;
    Pos pos;
    std::unique_ptr<Select> select;     // Query; Insert ... SELECT
    TableRef target;                    // Insert, Delete; Update: the name after UPDATE
    std::vector<QString> columns;       // Insert
    std::vector<std::vector<ExprPtr>> rows; // Insert ... VALUES
    std::vector<Assignment> sets;       // Update
    std::vector<FromItem> from;         // Update / Delete ... FROM
    ExprPtr where;
    ExprPtr condition;                  // If
    std::vector<Statement> thenPart, elsePart;
};

} // namespace ast

// The statements of one batch, as written.
std::vector<ast::Statement> parse(const QString &sql);
std::vector<ast::Statement> parse(std::vector<Token> tokens);

} // namespace db::tsql
