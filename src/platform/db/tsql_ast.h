#pragma once

// Internals of the SQL Server dialect: tokens, the syntax tree of the statements the client
// sends, and the refusals. The tokenizer and parser build the tree; the printer writes SQLite.

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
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

// How long a text of SQL Server's non-MAX types grows: text results of a non-MAX type are cut
// there, in characters (8,000 of VARCHAR, 4,000 of NVARCHAR). A text literal longer than that is
// of the MAX type, which nothing cuts.
inline constexpr int kTextLimit = 8000;
inline constexpr int kNationalTextLimit = 4000;

// Blocks of memory that a parsed batch's tree lives in, given out in order and freed together
// with the batch: the tree's nodes own nothing (their lists and names point into the arena or
// into the batch's text), so none is destroyed one by one.
class Arena
{
public:
    Arena() = default;
    Arena(Arena &&other) noexcept { take(other); }
    Arena &operator=(Arena &&other) noexcept
    {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ~Arena() { release(); }

    template<typename T>
    T *make()
    {
        static_assert(std::is_trivially_destructible_v<T>);
        return new (allocate(sizeof(T), alignof(T))) T();
    }

    // A copy of `n` values.
    template<typename T>
    T *copy(const T *from, size_t n)
    {
        static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
        if (n == 0)
            return nullptr;
        T *to = static_cast<T *>(allocate(sizeof(T) * n, alignof(T)));
        std::memcpy(static_cast<void *>(to), from, sizeof(T) * n);
        return to;
    }

    void *allocate(size_t size, size_t align)
    {
        std::byte *at = m_at + ((align - reinterpret_cast<uintptr_t>(m_at) % align) % align);
        if (!m_at || at + size > m_end)
            return grow(size, align);
        m_at = at + size;
        return at;
    }

    // Blocks are of one size and go back to a pool of the thread when the batch is freed, so
    // that parsing a statement costs no allocation once a few have been parsed.
    struct Block
    {
        Block *next;
        size_t size;
    };
    static constexpr size_t kBlockSize = 32 * 1024;

private:
    void *grow(size_t size, size_t align);
    void release();
    void take(Arena &other)
    {
        m_blocks = std::exchange(other.m_blocks, nullptr);
        m_at = std::exchange(other.m_at, nullptr);
        m_end = std::exchange(other.m_end, nullptr);
    }

    Block *m_blocks = nullptr;
    std::byte *m_at = nullptr;
    std::byte *m_end = nullptr;
};

// A list of a tree node's parts, in the arena.
template<typename T>
class List
{
public:
    List() = default;
    List(T *data, size_t size) : m_data(data), m_size(uint32_t(size)) {}

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const T *begin() const { return m_data; }
    const T *end() const { return m_data + m_size; }
    T *begin() { return m_data; }
    T *end() { return m_data + m_size; }
    const T &operator[](size_t i) const { return m_data[i]; }
    T &operator[](size_t i) { return m_data[i]; }
    const T &front() const { return m_data[0]; }
    const T &back() const { return m_data[m_size - 1]; }
    // Drops the first `n` parts.
    void dropFront(size_t n)
    {
        m_data += n;
        m_size -= uint32_t(n);
    }

private:
    T *m_data = nullptr;
    uint32_t m_size = 0;
};

struct Token
{
    enum Kind : unsigned char { End, Word, Name, String, Number, Symbol };
    QStringView text;      // word, name or string content (doubled quotes made single), number digits, symbol
    qsizetype start = 0;   // String, Number: where it stands in the text (a string from its quote)
    qsizetype end = 0;
    Pos pos;
    int literal = -1;      // String, Number: its number among the literals of the text, from 0
    Kind kind = End;
    bool national = false; // N'...'
    mutable signed char reserved = -1;       // Word: whether the parser reserves it, once it has asked
    char key[16] = {};     // Word: its letters in upper case when it is ASCII and short; Symbol: the symbol

    // The parser asks each token for many keywords and symbols: both compare with `key`.
    bool is(const char *keyword) const       // a bare word equal to keyword (given in upper case), any case
    {
        if (kind != Word || key[0] != keyword[0])
            return false;
        for (size_t i = 1;; ++i) {   // a key that matches so far is a short word's, ended by a zero
            if (key[i] != keyword[i])
                return false;
            if (!keyword[i])
                return true;
        }
    }
    bool isSymbol(const char *symbol) const
    {
        if (kind != Symbol || key[0] != symbol[0])
            return false;
        return key[1] == symbol[1] && (symbol[1] == 0 || key[2] == symbol[2]);
    }
    QString display() const;                 // the token as written, for messages
};

// The tokens of a text. Their texts view `text` (which shares the caller's characters) or, for
// a quoted name or string whose doubled quotes were made single, `decoded`.
struct Tokens
{
    QString text;
    std::vector<QString> decoded;
    std::vector<Token> list;
};

Tokens tokenize(const QString &sql);
// The same into lists of the caller's: the tokens view `sql`, which must outlive them.
void lex(const QString &sql, std::vector<QString> &decoded, std::vector<Token> &tokens);

// Names alike in any letter case, as the plant's collation compares them: ASCII letters here,
// any others through QString's folding (which folds letters one for one, so a name of another
// length is another name).
inline bool sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        if ((x | y) >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        const char16_t lx = x | 0x20;
        if (lx != (y | 0x20) || lx < 'a' || lx > 'z')
            return false;
    }
    return true;
}

// Classes of the ASCII characters, for the loops of the lexer and of the shape's scan; other
// characters ask QChar.
enum : unsigned char { kBlank = 1, kWordPart = 2, kSymbol = 4, kLetter = 8 };

inline constexpr std::array<unsigned char, 128> kCharClasses = [] {
    std::array<unsigned char, 128> c{};
    for (int i = 0; i < 128; ++i) {
        const bool letter = (i >= 'a' && i <= 'z') || (i >= 'A' && i <= 'Z');
        const bool digit = i >= '0' && i <= '9';
        if (i == ' ' || (i >= 0x09 && i <= 0x0d))
            c[size_t(i)] |= kBlank;
        if (letter || digit || i == '_' || i == '#' || i == '@' || i == '$')
            c[size_t(i)] |= kWordPart;
        if (letter || i == '_' || i == '#')
            c[size_t(i)] |= kLetter;   // begins a word (as '@' does, which is refused)
        if (std::string_view("=<>+-*/%(),.;&|^~").find(char(i)) != std::string_view::npos)
            c[size_t(i)] |= kSymbol;
    }
    return c;
}();

inline bool isBlank(QChar c)
{
    return c.unicode() < 128 ? (kCharClasses[c.unicode()] & kBlank) != 0 : c.isSpace();
}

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

enum class LitKind : unsigned char { Text, Int, Decimal, Float };

struct TypeSpec
{
    enum Kind { Varchar, Char, Int, Numeric, Float, DateTime, Date };
    Kind kind = Varchar;
    int length = 30;      // characters; -1 for MAX
    bool national = false; // NVARCHAR, NCHAR
    int precision = 18;
    int scale = 0;
    const char *intName = "int"; // Int: tinyint, smallint, int or bigint
};

enum class ExprKind : unsigned char {
    Literal, Null, Column, Star, Function, Unary, Binary, Compare, Like, InList, InSelect,
    Between, IsNull, Not, And, Or, Exists, Subquery, Case, Cast, ObjectId
};

// What only a CAST / CONVERT or an OBJECT_ID holds.
struct ExprExtra
{
    TypeSpec type;                      // CAST / CONVERT target
    QStringView schema, object, objectType; // OBJECT_ID
};

struct Expr
{
    ExprKind kind = ExprKind::Null;
    LitKind lit = LitKind::Text;
    bool negated = false;               // NOT LIKE, NOT IN, NOT BETWEEN, IS NOT NULL
    bool distinct = false;              // COUNT(DISTINCT x)
    bool hasBase = false, hasElse = false; // CASE: args = [base] (when, then)* [else]
    bool national = false;              // Literal: N'...'; Cast: to NVARCHAR or NCHAR
    Pos pos;
    QStringView text;                   // literal text, operator, upper-case function name
    int literal = -1;                   // Literal: its number among the literals of the text
    int style = -1;                     // CONVERT style, -1 when none
    int depth = 1;                      // Binary, Compare, And, Or: levels of the chain below and with it
    List<QStringView> names;            // column reference parts; Star: optional qualifier
    List<Expr *> args;
    Select *sub = nullptr;
    ExprExtra *extra = nullptr;         // Cast, ObjectId

    const TypeSpec &type() const
    {
        static const TypeSpec none;
        return extra ? extra->type : none;
    }
};
using ExprPtr = Expr *;

struct TableRef
{
    Pos pos;
    QStringView schema;   // "" for the plant database, "tempdb" for global temporary tables
    QStringView name;
    QStringView alias;
    Select *derived = nullptr;
};

struct Join
{
    enum Type { Inner, Left, Right, Full, Cross };
    Type type = Inner;
    TableRef table;
    ExprPtr on = nullptr;
};

struct FromItem
{
    TableRef first;
    List<Join> joins;
};

struct SelectItem
{
    ExprPtr expr = nullptr;
    QStringView alias;
    bool hasAlias = false;
};

struct OrderItem
{
    ExprPtr expr = nullptr;
    bool desc = false;
};

struct SelectCore
{
    Pos pos;
    bool distinct = false;
    ExprPtr top = nullptr;
    List<SelectItem> items;
    List<FromItem> from;
    ExprPtr where = nullptr;
    List<ExprPtr> groupBy;
    ExprPtr having = nullptr;
};

struct Select
{
    List<SelectCore> cores;
    List<QStringView> unions;           // "UNION" or "UNION ALL", between the cores
    List<OrderItem> orderBy;
};

struct Assignment
{
    Pos pos;
    QStringView column;
    ExprPtr value = nullptr;
};

struct Statement
{
    enum Kind { Query, Insert, Update, Delete, If };
    Kind kind = Query;
    Pos pos;
    Select *select = nullptr;           // Query; Insert ... SELECT
    TableRef target;                    // Insert, Delete; Update: the name after UPDATE
    List<QStringView> columns;          // Insert
    List<List<ExprPtr>> rows;           // Insert ... VALUES
    List<Assignment> sets;              // Update
    List<FromItem> from;                // Update / Delete ... FROM
    ExprPtr where = nullptr;
    ExprPtr condition = nullptr;        // If
    List<Statement> thenPart, elsePart;
};

} // namespace ast

// The statements of one batch, as written. The tree lives in `arena`; its names and texts view
// `text` (shared with the caller's text, not copied) or `strings`.
struct Parsed
{
    QString text;
    std::vector<QString> strings;   // quoted names and texts with doubled quotes; names the parser made
    Arena arena;
    List<ast::Statement> statements;
};

Parsed parse(const QString &sql);
// The tokens' text and decoded texts go into the batch; their list stays with the caller.
Parsed parse(Tokens &&tokens);

} // namespace db::tsql
