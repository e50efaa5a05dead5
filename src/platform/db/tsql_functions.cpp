// SQL Server's functions and operators where SQLite has no equivalent, registered on each handle.
// Values are typed at run time as SQL Server types them from the columns: a text meeting a
// number is converted to a number or fails with SQL Server's conversion message.

#include "platform/db/tsql_functions.h"

#include "platform/db/tsql.h"
#include "platform/db/tsql_ast.h"
#include "platform/db/tsql_printer.h"
#include "platform/system/clock.h"

#include <QDateTime>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace db::tsql {

namespace {

// --- time ---------------------------------------------------------------------------------------

// Work on one value that may take long (a pattern matched over a long text, many replacements)
// asks every so often whether the statement has passed its deadline, which the connection hands
// to every function as its user data; past it the function fails as an interrupted statement.
class Watch
{
public:
    explicit Watch(sqlite3_context *ctx) : m_deadline(static_cast<const Deadline *>(sqlite3_user_data(ctx))) {}

    // Counts `work` steps; false once the deadline has passed.
    bool spend(size_t work = 1)
    {
        m_work += work;
        if (m_work < kStepsBetweenLooks)
            return true;
        m_work = 0;
        return !m_deadline || std::chrono::steady_clock::now() < *m_deadline;
    }

private:
    static constexpr size_t kStepsBetweenLooks = size_t(1) << 16;
    const Deadline *m_deadline;
    size_t m_work = 0;
};

void timedOut(sqlite3_context *ctx)
{
    sqlite3_result_error_code(ctx, SQLITE_INTERRUPT);
}

// --- values -----------------------------------------------------------------------------------

bool isNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

bool isText(sqlite3_value *v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_TEXT || t == SQLITE_BLOB;
}

std::string_view textOf(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return std::string_view(p ? p : "", size_t(sqlite3_value_bytes(v)));
}

// Byte offset of the n-th character (UTF-8) of s, or s.size().
size_t charOffset(std::string_view s, qint64 n)
{
    size_t i = 0;
    for (; i < s.size() && n > 0; --n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
    }
    return i;
}

qint64 charCount(std::string_view s)
{
    qint64 n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

QString qtext(sqlite3_value *v)
{
    const std::string_view s = textOf(v);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A number as SQL Server writes it in a text: whole numbers without a point, others with up to
// 15 significant digits.
std::string numberText(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return std::to_string(sqlite3_value_int64(v));
    const double d = sqlite3_value_double(v);
    if (std::floor(d) == d && std::fabs(d) < 1e15)
        return std::to_string(qint64(d));
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

// The value as a text (numbers written as above).
std::string asText(sqlite3_value *v)
{
    if (isText(v))
        return std::string(textOf(v));
    return numberText(v);
}

void resultText(sqlite3_context *ctx, const std::string &s)
{
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    resultText(ctx, s.toStdString());
}

void fail(sqlite3_context *ctx, const QString &message)
{
    const QByteArray m = message.toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

QString quoteValue(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Text to int as SQL Server converts it: blanks around, an optional sign, digits; '' is 0.
std::optional<qint64> textToInt(std::string_view raw)
{
    std::string_view s = trimBlanks(raw);
    if (s.empty())
        return 0;
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.size() > 18)
        return std::nullopt;
    qint64 n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return negative ? -n : n;
}

// Text to a decimal number: digits with an optional point and sign, no exponent.
std::optional<double> textToDecimal(std::string_view raw)
{
    std::string_view s = trimBlanks(raw);
    size_t i = 0, digits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            ++digits;
    if (digits == 0 || i != s.size())
        return std::nullopt;
    return std::strtod(std::string(s).c_str(), nullptr);
}

// Text to float: any number the C library reads whole, '' is 0.
std::optional<double> textToFloat(std::string_view raw)
{
    const std::string s(trimBlanks(raw));
    if (s.empty())
        return 0.0;
    char *end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || std::isnan(d) || std::isinf(d))
        return std::nullopt;
    return d;
}

QString intConversionError(std::string_view s)
{
    return QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.").arg(quoteValue(s));
}

// A numeric operand: the number itself, or a text converted as the other operand's type asks.
struct Number
{
    bool isInt = true;
    qint64 i = 0;
    double d = 0;
    double value() const { return isInt ? double(i) : d; }
};

Number numberOf(sqlite3_value *v)
{
    Number n;
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        n.i = sqlite3_value_int64(v);
    } else {
        n.isInt = false;
        n.d = sqlite3_value_double(v);
    }
    return n;
}

// Converts a text operand towards the type of the number it meets; false after reporting.
bool convertText(sqlite3_context *ctx, std::string_view s, const Number &partner, Number &out)
{
    if (partner.isInt) {
        const std::optional<qint64> i = textToInt(s);
        if (!i) {
            fail(ctx, intConversionError(s));
            return false;
        }
        out.isInt = true;
        out.i = *i;
        return true;
    }
    const std::optional<double> d = textToDecimal(s);
    if (!d) {
        fail(ctx, QStringLiteral("Error converting data type varchar to numeric."));
        return false;
    }
    out.isInt = false;
    out.d = *d;
    return true;
}

// Both operands as numbers; false after reporting. Two texts are refused with `opName`.
bool operands(sqlite3_context *ctx, sqlite3_value **argv, const char *opName, Number &a, Number &b)
{
    const bool ta = isText(argv[0]), tb = isText(argv[1]);
    if (ta && tb) {
        fail(ctx, QStringLiteral("Operand data type varchar is invalid for %1 operator.").arg(QLatin1String(opName)));
        return false;
    }
    if (!ta)
        a = numberOf(argv[0]);
    if (!tb)
        b = numberOf(argv[1]);
    if (ta)
        return convertText(ctx, textOf(argv[0]), b, a);
    if (tb)
        return convertText(ctx, textOf(argv[1]), a, b);
    return true;
}

void overflow(sqlite3_context *ctx, const char *type)
{
    fail(ctx, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(QLatin1String(type)));
}

bool outOfInt(qint64 i)
{
    return i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max();
}

// A whole-number result, or SQL Server's overflow error when it left the range of its type (int
// when `asInt`, else bigint); a result with a fraction, or the overflow error when it is no
// longer finite.
void resultInt(sqlite3_context *ctx, bool overflowed, qint64 i, bool asInt)
{
    if (overflowed || (asInt && outOfInt(i)))
        return overflow(ctx, asInt ? "int" : "bigint");
    sqlite3_result_int64(ctx, i);
}

void resultNumber(sqlite3_context *ctx, const Number &n)
{
    if (n.isInt)
        sqlite3_result_int64(ctx, n.i);
    else
        sqlite3_result_double(ctx, n.d);
}

void resultDouble(sqlite3_context *ctx, double d)
{
    if (!std::isfinite(d))
        return overflow(ctx, "float");
    sqlite3_result_double(ctx, d);
}

// --- operators --------------------------------------------------------------------------------

// Appends `piece` to a text being built: a text of a non-MAX type keeps at most `limit`
// characters (`chars` counts those it has), a MAX one (limit -1) fails past SQLite's length
// limit before it grows. False after reporting.
bool appendText(sqlite3_context *ctx, std::string &to, qint64 &chars, std::string_view piece, int limit)
{
    if (limit < 0) {
        if (qint64(to.size() + piece.size()) > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1)) {
            sqlite3_result_error_toobig(ctx);
            return false;
        }
        to.append(piece);
        return true;
    }
    const qint64 room = limit - chars;
    if (room <= 0)
        return true;
    const std::string_view kept = piece.substr(0, charOffset(piece, room));
    to.append(kept);
    chars += charCount(kept);
    return true;
}

// a + b + c ...: each + in turn, from the left, typed by its two operands (two texts join, a text
// meeting a number is converted to it). A chain is one call, so long concatenations do not nest.
// A joined text keeps `limit` characters (-1: all, a MAX text); `asInt`: the operands are of the
// int type, whose sums overflow past its range.
void add(sqlite3_context *ctx, int argc, sqlite3_value **argv, int limit, bool asInt)
{
    for (int k = 0; k < argc; ++k)
        if (isNull(argv[k]))
            return sqlite3_result_null(ctx);
    bool text = isText(argv[0]);
    std::string joined;
    qint64 chars = 0;
    if (text && !appendText(ctx, joined, chars, textOf(argv[0]), limit))
        return;
    Number sum = text ? Number{} : numberOf(argv[0]);
    for (int k = 1; k < argc; ++k) {
        sqlite3_value *v = argv[k];
        if (text && isText(v)) {
            if (!appendText(ctx, joined, chars, textOf(v), limit))
                return;
            continue;
        }
        Number b = isText(v) ? Number{} : numberOf(v);
        if (text && !convertText(ctx, joined, b, sum))
            return;
        if (isText(v) && !convertText(ctx, textOf(v), sum, b))
            return;
        text = false;
        if (sum.isInt && b.isInt) {
            if (__builtin_add_overflow(sum.i, b.i, &sum.i) || (asInt && outOfInt(sum.i)))
                return overflow(ctx, asInt ? "int" : "bigint");
        } else {
            sum.d = sum.value() + b.value();
            sum.isInt = false;
            if (!std::isfinite(sum.d))
                return overflow(ctx, "float");
        }
    }
    if (text)
        return resultText(ctx, joined);
    resultNumber(ctx, sum);
}

void fnAdd(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    add(ctx, argc, argv, kTextLimit, false);
}

void fnAddNational(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    add(ctx, argc, argv, kNationalTextLimit, false);
}

void fnAddMax(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    add(ctx, argc, argv, -1, false);
}

void fnAddInt(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    add(ctx, argc, argv, -1, true);
}

// a - b, a * b, a / b, a % b; `asInt`: both are of the int type.
void subtract(sqlite3_context *ctx, sqlite3_value **argv, bool asInt)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    Number a, b;
    if (!operands(ctx, argv, "subtract", a, b))
        return;
    qint64 r;
    if (a.isInt && b.isInt) {
        const bool overflowed = __builtin_sub_overflow(a.i, b.i, &r);
        return resultInt(ctx, overflowed, r, asInt);
    }
    resultDouble(ctx, a.value() - b.value());
}

void multiply(sqlite3_context *ctx, sqlite3_value **argv, bool asInt)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    Number a, b;
    if (!operands(ctx, argv, "multiply", a, b))
        return;
    qint64 r;
    if (a.isInt && b.isInt) {
        const bool overflowed = __builtin_mul_overflow(a.i, b.i, &r);
        return resultInt(ctx, overflowed, r, asInt);
    }
    resultDouble(ctx, a.value() * b.value());
}

void divide(sqlite3_context *ctx, sqlite3_value **argv, bool asInt)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    Number a, b;
    if (!operands(ctx, argv, "divide", a, b))
        return;
    if (b.value() == 0)
        return fail(ctx, QStringLiteral("Divide by zero error encountered."));
    // Whole numbers divide to a whole number; the one quotient beyond the range is refused.
    if (a.isInt && b.isInt)
        return resultInt(ctx, a.i == std::numeric_limits<qint64>::min() && b.i == -1, b.i == -1 ? -a.i : a.i / b.i, asInt);
    resultDouble(ctx, a.value() / b.value());
}

void modulo(sqlite3_context *ctx, sqlite3_value **argv, bool asInt)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    Number a, b;
    if (!operands(ctx, argv, "modulo", a, b))
        return;
    if (b.value() == 0)
        return fail(ctx, QStringLiteral("Divide by zero error encountered."));
    if (a.isInt && b.isInt)
        return resultInt(ctx, a.i == std::numeric_limits<qint64>::min() && b.i == -1, b.i == -1 ? 0 : a.i % b.i, asInt);
    resultDouble(ctx, std::fmod(a.value(), b.value()));
}

void fnSub(sqlite3_context *ctx, int, sqlite3_value **argv) { subtract(ctx, argv, false); }
void fnSubInt(sqlite3_context *ctx, int, sqlite3_value **argv) { subtract(ctx, argv, true); }
void fnMul(sqlite3_context *ctx, int, sqlite3_value **argv) { multiply(ctx, argv, false); }
void fnMulInt(sqlite3_context *ctx, int, sqlite3_value **argv) { multiply(ctx, argv, true); }
void fnDiv(sqlite3_context *ctx, int, sqlite3_value **argv) { divide(ctx, argv, false); }
void fnDivInt(sqlite3_context *ctx, int, sqlite3_value **argv) { divide(ctx, argv, true); }
void fnMod(sqlite3_context *ctx, int, sqlite3_value **argv) { modulo(ctx, argv, false); }
void fnModInt(sqlite3_context *ctx, int, sqlite3_value **argv) { modulo(ctx, argv, true); }

int sign(double d)
{
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

void fnCmp(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    if (isText(argv[0]) && isText(argv[1])) {
        const std::string_view a = textOf(argv[0]), b = textOf(argv[1]);
        return sqlite3_result_int(ctx, sign(compareText(a, b)));
    }
    Number a, b;
    if (!operands(ctx, argv, "compare", a, b))
        return;
    if (a.isInt && b.isInt)
        return sqlite3_result_int(ctx, a.i < b.i ? -1 : a.i > b.i ? 1 : 0);
    sqlite3_result_int(ctx, sign(a.value() - b.value()));
}

// A text branch of a CASE whose other branches are numbers.
void fnNum(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (!isText(argv[0]))
        return sqlite3_result_value(ctx, argv[0]);
    const std::string_view s = textOf(argv[0]);
    if (const std::optional<qint64> i = textToInt(s))
        return sqlite3_result_int64(ctx, *i);
    if (const std::optional<double> d = textToDecimal(s))
        return sqlite3_result_double(ctx, *d);
    fail(ctx, intConversionError(s));
}

// --- LIKE -------------------------------------------------------------------------------------

// A LIKE pattern, compiled once for a statement: its elements, % (any run), _ (one character), a
// [set] or [^set] of characters and ranges, or a character itself, letters folded. The ranges of
// all sets lie in one list, so the pattern takes memory in proportion to its length.
struct LikePattern
{
    struct Item
    {
        enum Kind : unsigned char { Any, One, Set, Char } kind = Char;
        bool negate = false;
        char32_t c = 0;             // Char
        uint32_t from = 0, to = 0;  // Set: its pairs low, high in `ranges`
    };
    std::vector<Item> items;
    std::vector<char32_t> ranges;
};

char32_t fold(char32_t c)
{
    return QChar::toCaseFolded(c);
}

// The characters of a text, folded.
std::vector<char32_t> foldedChars(std::string_view utf8)
{
    const QList<uint> ucs4 = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUcs4();
    std::vector<char32_t> out(size_t(ucs4.size()));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = fold(char32_t(ucs4[qsizetype(i)]));
    return out;
}

LikePattern compileLike(std::string_view utf8)
{
    const QList<uint> p = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUcs4();
    const size_t n = size_t(p.size());
    // Where the first ']' at or after each place stands (n: none), found in one pass from the end.
    std::vector<uint32_t> close(n + 1, uint32_t(n));
    for (size_t i = n; i-- > 0;)
        close[i] = p[qsizetype(i)] == ']' ? uint32_t(i) : close[i + 1];
    LikePattern out;
    out.items.reserve(n);
    auto at = [&](size_t i) { return char32_t(p[qsizetype(i)]); };
    for (size_t pi = 0; pi < n;) {
        LikePattern::Item t;
        const char32_t c = at(pi);
        if (c == '%') {
            while (pi < n && at(pi) == '%')
                ++pi;
            t.kind = LikePattern::Item::Any;
            out.items.push_back(t);
            continue;
        }
        if (c == '_') {
            t.kind = LikePattern::Item::One;
            out.items.push_back(t);
            ++pi;
            continue;
        }
        // A set ends at the first ']' after its first character; a '[' without one is itself.
        if (c == '[' && pi + 2 < n && close[pi + 2] < n) {
            const size_t end = close[pi + 2];
            size_t k = pi + 1;
            t.kind = LikePattern::Item::Set;
            t.negate = at(k) == '^' && k + 1 < end;
            if (t.negate)
                ++k;
            t.from = uint32_t(out.ranges.size());
            for (; k < end; ++k) {
                if (k + 2 < end && at(k + 1) == '-') {
                    out.ranges.push_back(fold(at(k)));
                    out.ranges.push_back(fold(at(k + 2)));
                    k += 2;
                } else {
                    out.ranges.push_back(fold(at(k)));
                    out.ranges.push_back(fold(at(k)));
                }
            }
            t.to = uint32_t(out.ranges.size());
            out.items.push_back(t);
            pi = end + 1;
            continue;
        }
        t.c = fold(c);
        out.items.push_back(t);
        ++pi;
    }
    return out;
}

// Whether an element that takes one character takes `ch` (already folded).
bool takes(const LikePattern &p, const LikePattern::Item &t, char32_t ch)
{
    switch (t.kind) {
    case LikePattern::Item::One:
        return true;
    case LikePattern::Item::Char:
        return ch == t.c;
    case LikePattern::Item::Set: {
        bool in = false;
        for (uint32_t k = t.from; k + 1 < t.to && !in; k += 2)
            in = ch >= p.ranges[k] && ch <= p.ranges[k + 1];
        return in != t.negate;
    }
    case LikePattern::Item::Any:
        break;
    }
    return false;
}

// The matching of one text against a pattern. The elements between two % take one character
// each: such a run must stand at the start (before the first %), at the end (after the last) or
// anywhere between, and the leftmost place of each inner run leaves the most room to the runs
// after it, so each run is looked for once, from where the one before it ended. A run of plain
// characters is found by Knuth-Morris-Pratt in time linear in the text; a run with _ or a set
// is tried place by place.
class LikeMatcher
{
public:
    LikeMatcher(const LikePattern &p, const std::vector<char32_t> &s, Watch &watch) : m_p(p), m_s(s), m_watch(watch) {}

    // Trailing blanks of the value are ignored, those of the pattern count. Empty when the
    // deadline passed.
    std::optional<bool> match()
    {
        const std::vector<LikePattern::Item> &items = m_p.items;
        const size_t n = m_s.size(), m = items.size();
        size_t blanksFrom = n;   // the value's trailing blanks start here
        while (blanksFrom > 0 && m_s[blanksFrom - 1] == ' ')
            --blanksFrom;
        size_t firstAny = 0;
        while (firstAny < m && items[firstAny].kind != LikePattern::Item::Any)
            ++firstAny;
        if (firstAny == m)   // no %: the whole value, one element per character
            return m >= blanksFrom && m <= n && runAt(0, m, 0);
        if (firstAny > n || !runAt(0, firstAny, 0))
            return false;
        size_t pos = firstAny;
        size_t from = firstAny + 1;   // the elements after a %
        for (;;) {
            size_t to = from;
            while (to < m && items[to].kind != LikePattern::Item::Any)
                ++to;
            if (to == m) {
                // The last run ends where the value's trailing blanks may begin, or after one of them.
                const size_t length = to - from;
                for (size_t end = std::max(pos + length, blanksFrom); end <= n; ++end) {
                    if (!m_watch.spend(length + 1))
                        return std::nullopt;
                    if (runAt(from, to, end - length))
                        return true;
                }
                return false;
            }
            const std::optional<size_t> found = find(from, to, pos);
            if (!found)
                return std::nullopt;
            if (*found == kNowhere)
                return false;
            pos = *found + (to - from);
            from = to + 1;
        }
    }

private:
    static constexpr size_t kNowhere = size_t(-1);

    // Whether the elements [from, to) take the characters from `at` on, one each.
    bool runAt(size_t from, size_t to, size_t at) const
    {
        if (at + (to - from) > m_s.size())
            return false;
        for (size_t k = from; k < to; ++k, ++at)
            if (!takes(m_p, m_p.items[k], m_s[at]))
                return false;
        return true;
    }

    // The first place from `pos` on where the elements [from, to) take the text (kNowhere: none);
    // empty when the deadline passed.
    std::optional<size_t> find(size_t from, size_t to, size_t pos)
    {
        const size_t length = to - from, n = m_s.size();
        if (length == 0)
            return pos;
        bool plain = true;
        for (size_t k = from; k < to && plain; ++k)
            plain = m_p.items[k].kind == LikePattern::Item::Char;
        if (!plain) {
            for (size_t at = pos; at + length <= n; ++at) {
                if (!m_watch.spend(length))
                    return std::nullopt;
                if (runAt(from, to, at))
                    return at;
            }
            return kNowhere;
        }
        auto c = [&](size_t k) { return m_p.items[from + k].c; };
        m_fail.assign(length, 0);
        for (size_t k = 1, j = 0; k < length; ++k) {
            while (j > 0 && c(k) != c(j))
                j = m_fail[j - 1];
            if (c(k) == c(j))
                ++j;
            m_fail[k] = j;
        }
        for (size_t i = pos, j = 0; i < n; ++i) {
            if (!m_watch.spend())
                return std::nullopt;
            while (j > 0 && m_s[i] != c(j))
                j = m_fail[j - 1];
            if (m_s[i] == c(j))
                ++j;
            if (j == length)
                return i + 1 - length;
        }
        return kNowhere;
    }

    const LikePattern &m_p;
    const std::vector<char32_t> &m_s;
    Watch &m_watch;
    std::vector<size_t> m_fail;
};

// SQL Server's LIKE: letter case ignored, trailing blanks of the value ignored. A pattern that is
// the same for every row is compiled once.
void fnLike(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    auto *pattern = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 1));
    std::unique_ptr<LikePattern> own;
    if (!pattern) {
        own = std::make_unique<LikePattern>(compileLike(asText(argv[1])));
        pattern = own.get();
    }
    const std::vector<char32_t> s = foldedChars(asText(argv[0]));
    Watch watch(ctx);
    const std::optional<bool> matched = LikeMatcher(*pattern, s, watch).match();
    if (own)
        sqlite3_set_auxdata(ctx, 1, own.release(), [](void *p) { delete static_cast<LikePattern *>(p); });
    if (!matched)
        return timedOut(ctx);
    sqlite3_result_int(ctx, *matched ? 1 : 0);
}

// --- texts ------------------------------------------------------------------------------------

// Reads a length argument; false after reporting SQL Server's message for a negative one.
bool lengthArg(sqlite3_context *ctx, sqlite3_value *v, const char *fn, qint64 &out)
{
    out = isText(v) ? textToInt(textOf(v)).value_or(-1) : sqlite3_value_int64(v);
    if (out < 0) {
        fail(ctx, QStringLiteral("Invalid length parameter passed to the %1 function.").arg(QLatin1String(fn)));
        return false;
    }
    return true;
}

void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    qint64 n;
    if (!lengthArg(ctx, argv[1], "left", n))
        return;
    const std::string s = asText(argv[0]);
    resultText(ctx, s.substr(0, charOffset(s, n)));
}

void fnRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    qint64 n;
    if (!lengthArg(ctx, argv[1], "right", n))
        return;
    const std::string s = asText(argv[0]);
    const qint64 count = charCount(s);
    resultText(ctx, s.substr(charOffset(s, std::max<qint64>(0, count - n))));
}

void fnSubstring(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2]))
        return sqlite3_result_null(ctx);
    qint64 len;
    if (!lengthArg(ctx, argv[2], "substring", len))
        return;
    const qint64 start = sqlite3_value_int64(argv[1]);
    const std::string s = asText(argv[0]);
    // Characters start .. start + len - 1, counted from 1, of those the text has.
    const qint64 from = std::max<qint64>(start, 1);
    const qint64 to = std::min<qint64>(start + len, charCount(s) + 1);
    if (to <= from)
        return resultText(ctx, std::string());
    const size_t a = charOffset(s, from - 1);
    const size_t b = charOffset(s, to - 1);
    resultText(ctx, s.substr(a, b - a));
}

void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    std::string s = asText(argv[0]);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    sqlite3_result_int64(ctx, charCount(s));
}

// REPLACE(text, from, to[, limit]): every `from`, in any letter case as the collation matches,
// replaced. The result keeps `limit` characters (VARCHAR's by default; -1 for a MAX text, which
// fails past SQLite's length limit before it is built); the replacements stop once it is full.
void fnReplace(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2]))
        return sqlite3_result_null(ctx);
    const qint64 limit = argc > 3 ? sqlite3_value_int64(argv[3]) : kTextLimit;
    const QString s = QString::fromStdString(asText(argv[0]));
    const QString from = QString::fromStdString(asText(argv[1]));
    const QString to = QString::fromStdString(asText(argv[2]));
    // `limit` characters are at most twice as many UTF-16 units; a MAX text is bounded by
    // SQLite's limit, in bytes, which are never fewer than its units.
    const qint64 room = limit >= 0 ? 2 * limit : qint64(sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1));
    Watch watch(ctx);
    // The length of the whole result first, so that a MAX text too long is refused unbuilt.
    qint64 length = s.size();
    for (qsizetype hit = from.isEmpty() ? -1 : s.indexOf(from, 0, Qt::CaseInsensitive); hit >= 0 && length <= room;
         hit = s.indexOf(from, hit + from.size(), Qt::CaseInsensitive)) {
        length += to.size() - from.size();
        if (!watch.spend(size_t(from.size())))
            return timedOut(ctx);
    }
    if (limit < 0 && length > room)
        return sqlite3_result_error_toobig(ctx);
    QString out;
    out.reserve(qsizetype(std::min(length, room + qint64(to.size()) + 1)));
    qsizetype pos = 0;
    for (qsizetype hit = from.isEmpty() ? -1 : s.indexOf(from, 0, Qt::CaseInsensitive); hit >= 0 && out.size() <= room;
         hit = s.indexOf(from, pos, Qt::CaseInsensitive)) {
        out += QStringView(s).mid(pos, hit - pos);
        out += to;
        pos = hit + from.size();
        if (!watch.spend(size_t(from.size() + to.size())))
            return timedOut(ctx);
    }
    if (out.size() <= room)
        out += QStringView(s).mid(pos);
    std::string result = out.toStdString();
    if (limit >= 0)
        result.resize(charOffset(result, limit));
    resultText(ctx, result);
}

void fnTrim(sqlite3_context *ctx, sqlite3_value *v, bool left)
{
    if (isNull(v))
        return sqlite3_result_null(ctx);
    std::string s = asText(v);
    if (left)
        s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
    else
        s.erase(s.find_last_not_of(' ') == std::string::npos ? 0 : s.find_last_not_of(' ') + 1);
    resultText(ctx, s);
}

void fnLtrim(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    fnTrim(ctx, argv[0], true);
}

void fnRtrim(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    fnTrim(ctx, argv[0], false);
}

void fnUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, qtext(argv[0]).toUpper());
}

void fnLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, qtext(argv[0]).toLower());
}

bool isCurrency(QChar c)
{
    return c == QLatin1Char('$') || c == QLatin1Char('\\') || c.category() == QChar::Symbol_Currency;
}

// ISNUMERIC: 1 when the value converts to some number type: int, float (with an exponent) or
// money (a currency sign, thousands separators, a lone sign or point).
void fnIsNumeric(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_int(ctx, 0);
    if (!isText(argv[0]))
        return sqlite3_result_int(ctx, 1);
    const QString s = qtext(argv[0]).trimmed();
    if (s.isEmpty())
        return sqlite3_result_int(ctx, 0);
    qsizetype i = 0;
    auto signAt = [&] {
        if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            ++i;
    };
    signAt();
    if (i < s.size() && isCurrency(s[i])) {
        ++i;
        signAt();
    }
    bool digits = false;
    for (; i < s.size() && (s[i].isDigit() || s[i] == QLatin1Char(',')); ++i)
        digits = digits || s[i].isDigit();
    if (i < s.size() && s[i] == QLatin1Char('.'))
        for (++i; i < s.size() && s[i].isDigit(); ++i)
            digits = true;
    if (i < s.size() && digits && QStringLiteral("eEdD").contains(s[i])) {
        ++i;
        signAt();
        const qsizetype start = i;
        while (i < s.size() && s[i].isDigit())
            ++i;
        if (i == start)
            return sqlite3_result_int(ctx, 0);
    }
    sqlite3_result_int(ctx, i == s.size() ? 1 : 0);
}

// --- conversions ------------------------------------------------------------------------------

// CAST / CONVERT to VARCHAR(n) or CHAR(n) (pad = 1): texts are cut to n characters; a whole
// number too long for n gives '*', another number an overflow error.
void fnText(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[1]);
    const bool pad = sqlite3_value_int(argv[2]) != 0;
    std::string s;
    if (isText(argv[0])) {
        s = std::string(textOf(argv[0]));
        if (n >= 0)
            s.resize(charOffset(s, n));
    } else {
        s = numberText(argv[0]);
        if (n >= 0 && qint64(s.size()) > n) {
            if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
                s = "*";
            else
                return fail(ctx, QStringLiteral("Arithmetic overflow error converting numeric to data type varchar."));
        }
    }
    if (pad && n >= 0)
        s.append(size_t(std::max<qint64>(0, n - charCount(s))), ' ');
    resultText(ctx, s);
}

// A whole number of the type `type` (tinyint, smallint, int, bigint), each with SQL Server's
// range; a text must read as a whole number and a fraction is cut off.
void toInt(sqlite3_context *ctx, sqlite3_value *v, const std::string &type)
{
    if (isNull(v))
        return sqlite3_result_null(ctx);
    qint64 low = std::numeric_limits<qint32>::min(), high = std::numeric_limits<qint32>::max();
    if (type == "bigint")
        low = std::numeric_limits<qint64>::min(), high = std::numeric_limits<qint64>::max();
    else if (type == "smallint")
        low = -32768, high = 32767;
    else if (type == "tinyint")
        low = 0, high = 255;
    if (isText(v)) {
        const std::optional<qint64> i = textToInt(textOf(v));
        if (!i)
            return fail(ctx, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type %2.")
                                 .arg(quoteValue(textOf(v)), QString::fromStdString(type)));
        if (*i < low || *i > high)
            return fail(ctx, QStringLiteral("The conversion of the varchar value '%1' overflowed an %2 column.")
                                 .arg(quoteValue(textOf(v)), QString::fromStdString(type)));
        return sqlite3_result_int64(ctx, *i);
    }
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        const qint64 i = sqlite3_value_int64(v);
        if (i < low || i > high)
            return overflow(ctx, type.c_str());
        return sqlite3_result_int64(ctx, i);
    }
    const double d = std::trunc(sqlite3_value_double(v));   // fractions are cut off
    // 2^63 is the first double past the bigint range.
    if (!(d >= double(low) && d <= double(high)) || d >= 9223372036854775808.0)
        return overflow(ctx, type.c_str());
    sqlite3_result_int64(ctx, qint64(d));
}

// CAST to a whole-number type, named by the second argument.
void fnInt(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    toInt(ctx, argv[0], std::string(textOf(argv[1])));
}

// A number as decimal digits: the value is 0.digits x 10^point. Rounding works on the digits, so
// 1.005 rounds to 1.01 as SQL Server's exact numerics do, not to 1.00 as its binary double does.
struct Decimal
{
    bool negative = false;
    std::string digits;   // no leading zeros; empty for zero
    int point = 0;
};

void normalise(Decimal &d)
{
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0')
        ++lead;
    d.digits.erase(0, lead);
    d.point -= int(lead);
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) {
        d.point = 0;
        d.negative = false;
    }
}

// Digits with an optional sign and point (as textToDecimal accepts them).
Decimal decimalOfText(std::string_view raw)
{
    std::string_view t = trimBlanks(raw);
    Decimal d;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        d.negative = t.front() == '-';
        t.remove_prefix(1);
    }
    const size_t dot = t.find('.');
    const std::string_view whole = t.substr(0, dot);
    d.digits = std::string(whole);
    d.point = int(whole.size());
    if (dot != std::string_view::npos)
        d.digits += t.substr(dot + 1);
    normalise(d);
    return d;
}

// A double by the shortest digits that read back as it: 1.005 is 1.005, 1e30 is 1 and 30 zeros.
Decimal decimalOfDouble(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const std::string_view t(buf, size_t(r.ptr - buf));
    const size_t e = t.find('e');
    Decimal d;
    std::string_view mantissa = t.substr(0, e);
    if (!mantissa.empty() && mantissa.front() == '-') {
        d.negative = true;
        mantissa.remove_prefix(1);
    }
    for (char c : mantissa)
        if (c != '.')
            d.digits += c;
    d.point = 1 + std::atoi(std::string(t.substr(e + 1)).c_str());
    normalise(d);
    return d;
}

// Rounded half away from zero to `scale` places after the point (before it when negative).
void roundDecimal(Decimal &d, int scale)
{
    const long keep = long(d.point) + scale;
    if (keep >= long(d.digits.size()))
        return;
    if (keep < 0) {
        d = Decimal{};
        return;
    }
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        size_t i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9')
            d.digits[--i] = '0';
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        } else {
            ++d.digits[i - 1];
        }
    }
    normalise(d);
}

int wholeDigits(const Decimal &d)
{
    return d.digits.empty() ? 0 : std::max(0, d.point);
}

// The digits of a decimal, with a point when it has a fraction.
std::string decimalText(const Decimal &d)
{
    std::string text = d.negative ? "-" : "";
    if (d.digits.empty()) {
        text += '0';
    } else if (d.point <= 0) {
        text += "0." + std::string(size_t(-d.point), '0') + d.digits;
    } else if (size_t(d.point) >= d.digits.size()) {
        text += d.digits + std::string(size_t(d.point) - d.digits.size(), '0');
    } else {
        text += d.digits.substr(0, size_t(d.point)) + '.' + d.digits.substr(size_t(d.point));
    }
    return text;
}

// The result of a rounded decimal: a whole number as an integer while it fits, else a double.
void resultDecimal(sqlite3_context *ctx, const Decimal &d)
{
    const std::string text = decimalText(d);
    const bool whole = d.digits.empty() || size_t(std::max(0, d.point)) >= d.digits.size();
    if (whole && wholeDigits(d) <= 19) {
        qint64 i = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), i);
        if (r.ec == std::errc() && r.ptr == text.data() + text.size())
            return sqlite3_result_int64(ctx, i);
    }
    sqlite3_result_double(ctx, std::strtod(text.c_str(), nullptr));
}

// A NUMERIC on its way to the client: a whole number beyond the 64-bit range, which is held as
// a float, as the text of all its digits (1E+30 reads 1000000000000000000000000000000); any
// other value as it is.
void fnExact(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(v);
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) >= 9223372036854775808.0)
            return resultText(ctx, decimalText(decimalOfDouble(d)));
    }
    sqlite3_result_value(ctx, v);
}

// A decimal of `precision` digits, `scale` of them after the point (rounded half away from zero);
// a negative scale keeps the digits as they are. A text must read as a decimal number.
void toNumeric(sqlite3_context *ctx, sqlite3_value *v, int precision, int scale)
{
    if (isNull(v))
        return sqlite3_result_null(ctx);
    Decimal d;
    const char *from = "numeric";
    if (isText(v)) {
        if (!textToDecimal(textOf(v)))
            return fail(ctx, QStringLiteral("Error converting data type varchar to numeric."));
        d = decimalOfText(textOf(v));
        from = "varchar";
    } else if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        if (scale < 0)
            return sqlite3_result_value(ctx, v);
        d = decimalOfText(std::to_string(sqlite3_value_int64(v)));
        from = "int";
    } else {
        const double x = sqlite3_value_double(v);
        if (!std::isfinite(x))
            return overflow(ctx, "numeric");
        if (scale < 0)
            return sqlite3_result_value(ctx, v);
        d = decimalOfDouble(x);
    }
    if (scale >= 0) {
        roundDecimal(d, scale);
        if (wholeDigits(d) > precision - scale)
            return fail(ctx, QStringLiteral("Arithmetic overflow error converting %1 to data type numeric.").arg(QLatin1String(from)));
    }
    resultDecimal(ctx, d);
}

void fnNumeric(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    toNumeric(ctx, argv[0], sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2]));
}

// ROUND(value, places): half away from zero on the decimal digits; negative places round to
// tens, hundreds and so on. A whole number stays a whole number.
void fnRound(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    sqlite3_value *v = argv[0];
    const qint64 places = isText(argv[1]) ? textToInt(textOf(argv[1])).value_or(0) : sqlite3_value_int64(argv[1]);
    const int scale = int(std::clamp<qint64>(places, -100, 100));
    Decimal d;
    bool whole = false;
    if (isText(v)) {
        const std::optional<double> f = textToFloat(textOf(v));
        if (!f)
            return fail(ctx, QStringLiteral("Error converting data type varchar to float."));
        d = decimalOfDouble(*f);
    } else if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        whole = true;
        if (scale >= 0)
            return sqlite3_result_int64(ctx, sqlite3_value_int64(v));
        d = decimalOfText(std::to_string(sqlite3_value_int64(v)));
    } else {
        d = decimalOfDouble(sqlite3_value_double(v));
    }
    roundDecimal(d, scale);
    if (whole && wholeDigits(d) > 18)
        return overflow(ctx, "bigint");
    if (whole)
        return resultDecimal(ctx, d);
    std::string text = (d.negative ? "-0." : "0.") + (d.digits.empty() ? std::string("0") : d.digits) + "e" + std::to_string(d.point);
    sqlite3_result_double(ctx, std::strtod(text.c_str(), nullptr));
}

// The row count of TOP: a whole number, never negative.
void fnTop(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const bool number = sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT;
    const double n = number ? sqlite3_value_double(v) : -1;
    if (isNull(v) || !number || n < 0)
        return fail(ctx, QStringLiteral("A TOP N value may not be negative."));
    sqlite3_result_int64(ctx, sqlite3_value_type(v) == SQLITE_INTEGER ? sqlite3_value_int64(v) : qint64(n));
}

// A float; a text must read as a number ('' is 0), and a value past the range fails.
void toFloat(sqlite3_context *ctx, sqlite3_value *v)
{
    if (isNull(v))
        return sqlite3_result_null(ctx);
    if (isText(v)) {
        const std::optional<double> d = textToFloat(textOf(v));
        if (!d)
            return fail(ctx, QStringLiteral("Error converting data type varchar to float."));
        return sqlite3_result_double(ctx, *d);
    }
    resultDouble(ctx, sqlite3_value_double(v));
}

void fnFloat(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    toFloat(ctx, argv[0]);
}

// --- column types -----------------------------------------------------------------------------

// What SQL Server makes of a value on its way into a column, or of a text compared with one, by
// the column's declared type: whole numbers (INT, with the range of its kind), decimals (NUMERIC
// or DECIMAL, rounded to a declared scale), floats, or texts, which take anything.
struct ColumnType
{
    enum Kind { Other, Int, Numeric, Float } kind = Other;
    std::string intName = "int";
    int precision = 38;
    int scale = -1;   // -1: no scale declared, the digits are kept
};

ColumnType columnTypeOf(const char *declared)
{
    ColumnType t;
    QString d = QString::fromUtf8(declared ? declared : "").toUpper();
    d.remove(QLatin1Char(' '));
    // The order of SQLite's own affinity rules.
    if (d.contains(QLatin1String("INT"))) {
        t.kind = ColumnType::Int;
        t.intName = d.startsWith(QLatin1String("BIGINT")) || d == QLatin1String("INTEGER") ? "bigint"
                    : d.startsWith(QLatin1String("SMALLINT"))                              ? "smallint"
                    : d.startsWith(QLatin1String("TINYINT"))                               ? "tinyint"
                                                                                           : "int";
    } else if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("CLOB")) || d.contains(QLatin1String("TEXT"))
               || d.contains(QLatin1String("BLOB")) || d.isEmpty()) {
        t.kind = ColumnType::Other;
    } else if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB"))) {
        t.kind = ColumnType::Float;
    } else if (d.startsWith(QLatin1String("NUMERIC")) || d.startsWith(QLatin1String("DECIMAL"))) {
        t.kind = ColumnType::Numeric;
        const qsizetype open = d.indexOf(QLatin1Char('('));
        if (open > 0) {
            const QStringList ps = d.mid(open + 1).remove(QLatin1Char(')')).split(QLatin1Char(','));
            t.precision = ps.value(0).toInt();
            t.scale = ps.size() > 1 ? ps.value(1).toInt() : 0;
            if (t.precision <= 0)
                t.precision = 18;
        }
    }
    return t;
}

// The declared type of `column` of the table `table` in `schema` ("" for the plant database).
std::optional<ColumnType> lookupColumn(sqlite3_context *ctx, sqlite3_value *schema, sqlite3_value *table,
                                       sqlite3_value *column)
{
    const std::string s(textOf(schema)), t(textOf(table)), c(textOf(column));
    const char *declared = nullptr;
    if (sqlite3_table_column_metadata(sqlite3_context_db_handle(ctx), s.empty() ? nullptr : s.c_str(), t.c_str(),
                                      c.c_str(), &declared, nullptr, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        return std::nullopt;
    return columnTypeOf(declared);
}

// `v` converted to the column's type, or SQL Server's conversion error.
void convertTo(sqlite3_context *ctx, sqlite3_value *v, const ColumnType &t)
{
    if (isNull(v) || t.kind == ColumnType::Other)
        return sqlite3_result_value(ctx, v);
    switch (t.kind) {
    case ColumnType::Int:   // the range of the column's kind, as CAST checks it
        return toInt(ctx, v, t.intName);
    case ColumnType::Numeric:
        return toNumeric(ctx, v, t.precision, t.scale);
    case ColumnType::Float:
        return toFloat(ctx, v);
    case ColumnType::Other:
        break;
    }
    sqlite3_result_value(ctx, v);
}

// tsql_store(value, column, schema, table): the value an INSERT or UPDATE writes into the column.
// The column's type is looked up once per statement.
void fnStore(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *type = static_cast<ColumnType *>(sqlite3_get_auxdata(ctx, 1));
    if (!type) {
        const std::optional<ColumnType> found = lookupColumn(ctx, argv[2], argv[3], argv[1]);
        type = new ColumnType(found.value_or(ColumnType{}));
        sqlite3_set_auxdata(ctx, 1, type, [](void *p) { delete static_cast<ColumnType *>(p); });
        type = static_cast<ColumnType *>(sqlite3_get_auxdata(ctx, 1));
        if (!type)
            return sqlite3_result_error_nomem(ctx);
    }
    convertTo(ctx, argv[0], *type);
}

// tsql_against(text, column, schema1, table1, schema2, table2, ...): a text compared with a
// column, converted to the type of the column in the first of the tables that has one of that
// name (a text meeting a number column must read as a number, or the statement fails).
void fnAgainst(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (!isText(argv[0]))
        return sqlite3_result_value(ctx, argv[0]);
    for (int k = 2; k + 1 < argc; k += 2)
        if (const std::optional<ColumnType> t = lookupColumn(ctx, argv[k], argv[k + 1], argv[1]))
            return convertTo(ctx, argv[0], *t);
    sqlite3_result_value(ctx, argv[0]);
}

// tsql_sumarg(value, 'sum' | 'avg'): SUM and AVG take numbers only.
void fnSumArg(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isText(argv[0]))
        return fail(ctx, QStringLiteral("Operand data type varchar is invalid for %1 operator.").arg(qtext(argv[1])));
    sqlite3_result_value(ctx, argv[0]);
}

// --- dates ------------------------------------------------------------------------------------

// SQL Server's datetime keeps 1/300 of a second: milliseconds read .000, .003 or .007.
QDateTime roundToTicks(const QDateTime &t)
{
    const QTime time = t.time();
    const int ms = time.msec();
    const int ticks = int(std::lround(ms * 0.3));
    QDateTime base = t.addMSecs(-ms);
    if (ticks >= 300)
        return base.addSecs(1);
    return base.addMSecs((ticks * 10 + 1) / 3);
}

int readDigits(const QString &s, qsizetype &i, int maxDigits, int &count)
{
    int n = 0;
    count = 0;
    while (i < s.size() && s[i].isDigit() && count < maxDigits) {
        n = n * 10 + s[i].digitValue();
        ++i;
        ++count;
    }
    return n;
}

// Date texts as SQL Server reads them: yyyy-mm-dd (also / or .), yyyymmdd, each optionally
// followed by a time hh:mi[:ss[.mmm]] [AM|PM]; a time alone falls on 1900-01-01.
std::optional<QDateTime> parseDate(const QString &raw)
{
    const QString s = raw.trimmed();
    qsizetype i = 0;
    int count = 0;
    QDate date(1900, 1, 1);
    const qsizetype firstRun = [&] {
        qsizetype k = 0;
        while (k < s.size() && s[k].isDigit())
            ++k;
        return k;
    }();
    const bool timeOnly = firstRun <= 2 && firstRun < s.size() && s[firstRun] == QLatin1Char(':');
    if (!timeOnly) {
        if (firstRun == 8) {
            const int y = readDigits(s, i, 4, count), m = readDigits(s, i, 2, count), d = readDigits(s, i, 2, count);
            date = QDate(y, m, d);
        } else if (firstRun == 4 && i + 4 < s.size()) {
            const int y = readDigits(s, i, 4, count);
            const QChar sep = s[i];
            if (sep != QLatin1Char('-') && sep != QLatin1Char('/') && sep != QLatin1Char('.'))
                return std::nullopt;
            ++i;
            const int m = readDigits(s, i, 2, count);
            if (count == 0 || i >= s.size() || s[i] != sep)
                return std::nullopt;
            ++i;
            const int d = readDigits(s, i, 2, count);
            if (count == 0)
                return std::nullopt;
            date = QDate(y, m, d);
        } else {
            return std::nullopt;
        }
        if (!date.isValid())
            return std::nullopt;
        if (i < s.size() && (s[i] == QLatin1Char('T') || s[i] == QLatin1Char(' ')))
            ++i;
        while (i < s.size() && s[i] == QLatin1Char(' '))
            ++i;
    }
    int h = 0, mi = 0, sec = 0, ms = 0;
    if (i < s.size()) {
        h = readDigits(s, i, 2, count);
        if (count == 0 || i >= s.size() || s[i] != QLatin1Char(':'))
            return std::nullopt;
        ++i;
        mi = readDigits(s, i, 2, count);
        if (count == 0)
            return std::nullopt;
        if (i < s.size() && s[i] == QLatin1Char(':')) {
            ++i;
            sec = readDigits(s, i, 2, count);
            if (count == 0)
                return std::nullopt;
            if (i < s.size() && (s[i] == QLatin1Char('.') || s[i] == QLatin1Char(':'))) {
                ++i;
                ms = readDigits(s, i, 3, count);
                for (int k = count; k < 3; ++k)
                    ms *= 10;
                while (i < s.size() && s[i].isDigit())
                    ++i;
            }
        }
        while (i < s.size() && s[i] == QLatin1Char(' '))
            ++i;
        const QString rest = s.mid(i).toUpper();
        if (rest == QLatin1String("AM") || rest == QLatin1String("PM")) {
            if (h < 1 || h > 12)
                return std::nullopt;
            h = h % 12 + (rest == QLatin1String("PM") ? 12 : 0);
            i = s.size();
        }
    }
    const QTime time(h, mi, sec, ms);
    if (i != s.size() || !time.isValid())
        return std::nullopt;
    return roundToTicks(QDateTime(date, time));
}

// A date argument: a text read as above or a number of days since 1900-01-01.
std::optional<QDateTime> dateArg(sqlite3_context *ctx, sqlite3_value *v)
{
    if (isText(v)) {
        std::optional<QDateTime> d = parseDate(qtext(v));
        if (!d)
            fail(ctx, QStringLiteral("Conversion failed when converting date and/or time from character string."));
        return d;
    }
    const double days = sqlite3_value_double(v);
    const QDateTime base(QDate(1900, 1, 1), QTime(0, 0));
    return roundToTicks(base.addMSecs(qint64(std::llround(days * 86400000.0))));
}

QString canonical(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString formatDate(const QDateTime &t, int style)
{
    const QDate d = t.date();
    const QTime tm = t.time();
    auto f = [&](const char *fmt) { return t.toString(QString::fromLatin1(fmt)); };
    switch (style) {
    case 0:
    case 100: {
        static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const int h12 = tm.hour() % 12 == 0 ? 12 : tm.hour() % 12;
        return QStringLiteral("%1 %2 %3 %4:%5%6")
            .arg(QLatin1String(months[d.month() - 1]))
            .arg(d.day(), 2, 10, QLatin1Char(' '))
            .arg(d.year(), 4, 10, QLatin1Char('0'))
            .arg(h12, 2, 10, QLatin1Char(' '))
            .arg(tm.minute(), 2, 10, QLatin1Char('0'))
            .arg(tm.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
    }
    case 101: return f("MM/dd/yyyy");
    case 102: return f("yyyy.MM.dd");
    case 103: return f("dd/MM/yyyy");
    case 104: return f("dd.MM.yyyy");
    case 105: return f("dd-MM-yyyy");
    case 110: return f("MM-dd-yyyy");
    case 111: return f("yyyy/MM/dd");
    case 112: return f("yyyyMMdd");
    case 8:
    case 108: return f("HH:mm:ss");
    case 114: return f("HH:mm:ss:zzz");
    case 20:
    case 120: return f("yyyy-MM-dd HH:mm:ss");
    case 21:
    case 121: return f("yyyy-MM-dd HH:mm:ss.zzz");
    case 23: return f("yyyy-MM-dd");
    default: return {};
    }
}

void fnGetDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, canonical(roundToTicks(platform::Clock::now())));
}

void fnDateTime(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (const std::optional<QDateTime> d = dateArg(ctx, argv[0]))
        resultText(ctx, canonical(*d));
}

void fnDate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (const std::optional<QDateTime> d = dateArg(ctx, argv[0]))
        resultText(ctx, d->date().toString(QStringLiteral("yyyy-MM-dd")));
}

// CONVERT(VARCHAR(n) | CHAR(n), date, style).
void fnDateStr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const std::optional<QDateTime> d = dateArg(ctx, argv[0]);
    if (!d)
        return;
    const QString formatted = formatDate(*d, sqlite3_value_int(argv[1]));
    if (formatted.isEmpty())
        return fail(ctx, QStringLiteral("%1 is not a valid style number when converting from datetime to a character string.")
                             .arg(sqlite3_value_int(argv[1])));
    std::string s = formatted.toStdString();
    const qint64 n = sqlite3_value_int64(argv[2]);
    if (n >= 0)
        s.resize(charOffset(s, n));
    if (sqlite3_value_int(argv[3]) != 0 && n >= 0)
        s.append(size_t(std::max<qint64>(0, n - charCount(s))), ' ');
    resultText(ctx, s);
}

qint64 msOf(const QDateTime &t)
{
    return t.date().toJulianDay() * 86400000LL + t.time().msecsSinceStartOfDay();
}

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// DATEDIFF counts the boundaries of the part crossed between the two moments.
void fnDateDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[1]) || isNull(argv[2]))
        return sqlite3_result_null(ctx);
    const std::optional<QDateTime> a = dateArg(ctx, argv[1]);
    if (!a)
        return;
    const std::optional<QDateTime> b = dateArg(ctx, argv[2]);
    if (!b)
        return;
    const std::string_view part = textOf(argv[0]);
    const QDate da = a->date(), db = b->date();
    const qint64 ma = msOf(*a), mb = msOf(*b);
    qint64 n = 0;
    if (part == "year")
        n = db.year() - da.year();
    else if (part == "quarter")
        n = (db.year() * 4 + (db.month() - 1) / 3) - (da.year() * 4 + (da.month() - 1) / 3);
    else if (part == "month")
        n = (db.year() * 12 + db.month()) - (da.year() * 12 + da.month());
    else if (part == "day" || part == "dayofyear" || part == "weekday")
        n = db.toJulianDay() - da.toJulianDay();
    else if (part == "week")   // weeks begin on Sunday; Julian day 0 was a Monday
        n = floorDiv(db.toJulianDay() + 1, 7) - floorDiv(da.toJulianDay() + 1, 7);
    else if (part == "hour")
        n = floorDiv(mb, 3600000) - floorDiv(ma, 3600000);
    else if (part == "minute")
        n = floorDiv(mb, 60000) - floorDiv(ma, 60000);
    else if (part == "second")
        n = floorDiv(mb, 1000) - floorDiv(ma, 1000);
    else
        n = mb - ma;
    sqlite3_result_int64(ctx, n);
}

void fnDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[1]) || isNull(argv[2]))
        return sqlite3_result_null(ctx);
    qint64 n = 0;
    if (isText(argv[1])) {
        const std::optional<qint64> i = textToInt(textOf(argv[1]));
        if (!i)
            return fail(ctx, intConversionError(textOf(argv[1])));
        n = *i;
    } else {
        n = qint64(std::trunc(sqlite3_value_double(argv[1])));
    }
    const std::optional<QDateTime> d = dateArg(ctx, argv[2]);
    if (!d)
        return;
    const std::string_view part = textOf(argv[0]);
    QDateTime t = *d;
    if (part == "year")
        t = QDateTime(t.date().addYears(int(n)), t.time());
    else if (part == "quarter")
        t = QDateTime(t.date().addMonths(int(n * 3)), t.time());
    else if (part == "month")
        t = QDateTime(t.date().addMonths(int(n)), t.time());
    else if (part == "day" || part == "dayofyear" || part == "weekday")
        t = t.addDays(n);
    else if (part == "week")
        t = t.addDays(n * 7);
    else if (part == "hour")
        t = t.addMSecs(n * 3600000);
    else if (part == "minute")
        t = t.addMSecs(n * 60000);
    else if (part == "second")
        t = t.addMSecs(n * 1000);
    else
        t = roundToTicks(t.addMSecs(n));
    resultText(ctx, canonical(t));
}

void fnDatePart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const std::optional<QDateTime> d = dateArg(ctx, argv[1]);
    if (!d)
        return;
    const std::string_view part = textOf(argv[0]);
    const QDate date = d->date();
    const QTime time = d->time();
    int n = 0;
    if (part == "year")
        n = date.year();
    else if (part == "quarter")
        n = (date.month() - 1) / 3 + 1;
    else if (part == "month")
        n = date.month();
    else if (part == "dayofyear")
        n = date.dayOfYear();
    else if (part == "day")
        n = date.day();
    else if (part == "week")   // week 1 holds January 1; weeks begin on Sunday
        n = (date.dayOfYear() + QDate(date.year(), 1, 1).dayOfWeek() % 7 - 1) / 7 + 1;
    else if (part == "weekday")
        n = date.dayOfWeek() % 7 + 1;   // Sunday is 1
    else if (part == "hour")
        n = time.hour();
    else if (part == "minute")
        n = time.minute();
    else if (part == "second")
        n = time.second();
    else
        n = time.msec();
    sqlite3_result_int(ctx, n);
}

// --- SUM: exact over decimals ------------------------------------------------------------------

// Quantities are NUMERIC on the plant's server, so their sums are exact there; here a fraction is
// held as a double. Each double is read as its shortest digits (0.1 is 0.1) and added as a whole
// number of 10^-18 units, so 0.1 + 0.2 - 0.3 is 0 and a used-up lot never shows a stock of
// 5.5e-17. Whole numbers stay whole; a value beyond that range falls back to binary addition.
constexpr int kSumScale = 18;

// Lives in SQLite's zeroed aggregate memory: every member starts at zero.
struct SumState
{
    __int128 fixed;      // the sum in units of 10^-kSumScale
    long double loose;   // values beyond the fixed range
    qint64 count;
    bool sawFraction;
    bool sawLoose;
};

__int128 pow10i(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The value in units of 10^-kSumScale, when it has no more places than that and fits.
std::optional<__int128> fixedOf(const Decimal &d)
{
    if (d.digits.empty())
        return __int128(0);
    const int places = int(d.digits.size()) - d.point;   // digits after the point
    if (places > kSumScale || d.point > 19)
        return std::nullopt;
    __int128 v = 0;
    for (char c : d.digits)
        v = v * 10 + (c - '0');
    v *= pow10i(kSumScale - places);
    return d.negative ? -v : v;
}

void sumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return;
    auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    ++s->count;
    std::optional<__int128> add;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        add = __int128(sqlite3_value_int64(argv[0])) * pow10i(kSumScale);
    } else {
        s->sawFraction = true;
        const double v = sqlite3_value_double(argv[0]);
        if (std::isfinite(v))
            add = fixedOf(decimalOfDouble(v));
        if (!add) {
            s->sawLoose = true;
            s->loose += v;
            return;
        }
    }
    __int128 sum;
    if (__builtin_add_overflow(s->fixed, *add, &sum)) {
        s->sawLoose = true;
        s->loose += (long double)(*add) / (long double)pow10i(kSumScale);
        return;
    }
    s->fixed = sum;
}

void sumFinal(sqlite3_context *ctx)
{
    auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0)
        return sqlite3_result_null(ctx);
    const __int128 unit = pow10i(kSumScale);
    if (s->sawLoose)
        return sqlite3_result_double(ctx, double(s->loose + (long double)s->fixed / (long double)unit));
    if (!s->sawFraction) {
        const __int128 whole = s->fixed / unit;
        if (whole > std::numeric_limits<qint64>::max() || whole < std::numeric_limits<qint64>::min())
            return fail(ctx, QStringLiteral("Arithmetic overflow error converting expression to data type bigint."));
        return sqlite3_result_int64(ctx, qint64(whole));
    }
    // Back to text and read as the double nearest to the exact sum.
    const bool negative = s->fixed < 0;
    unsigned __int128 mag = negative ? (unsigned __int128)(-(s->fixed + 1)) + 1 : (unsigned __int128)s->fixed;
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(mag % 10)));
        mag /= 10;
    } while (mag != 0);
    if (digits.size() <= size_t(kSumScale))
        digits.insert(0, size_t(kSumScale) + 1 - digits.size(), '0');
    digits.insert(digits.size() - size_t(kSumScale), 1, '.');
    if (negative)
        digits.insert(digits.begin(), '-');
    sqlite3_result_double(ctx, std::strtod(digits.c_str(), nullptr));
}

// --- AVG: whole numbers average to a whole number -----------------------------------------------

// Lives in SQLite's zeroed aggregate memory: every member starts at zero.
struct AvgState
{
    long double sum;
    qint64 intSum;
    qint64 count;
    bool sawFraction;
};

void avgStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return;
    auto *s = static_cast<AvgState *>(sqlite3_aggregate_context(ctx, sizeof(AvgState)));
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        s->intSum += sqlite3_value_int64(argv[0]);
        s->sum += sqlite3_value_int64(argv[0]);
    } else {
        s->sawFraction = true;
        s->sum += sqlite3_value_double(argv[0]);
    }
    ++s->count;
}

void avgFinal(sqlite3_context *ctx)
{
    auto *s = static_cast<AvgState *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0)
        return sqlite3_result_null(ctx);
    if (!s->sawFraction)
        return sqlite3_result_int64(ctx, s->intSum / s->count);
    sqlite3_result_double(ctx, double(s->sum / s->count));
}

int collate(void *, int n1, const void *p1, int n2, const void *p2)
{
    return compareText(std::string_view(static_cast<const char *>(p1), size_t(n1)),
                       std::string_view(static_cast<const char *>(p2), size_t(n2)));
}

} // namespace

int compareText(std::string_view a, std::string_view b)
{
    while (!a.empty() && a.back() == ' ')
        a.remove_suffix(1);
    while (!b.empty() && b.back() == ' ')
        b.remove_suffix(1);
    size_t i = 0;
    const size_t n = std::min(a.size(), b.size());
    for (; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca >= 0x80 || cb >= 0x80)
            break;
        const int la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
        const int lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
        if (la != lb)
            return la < lb ? -1 : 1;
    }
    if (i == n)
        return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
    // Beyond ASCII: Unicode case folding from the first differing character on.
    const QString qa = QString::fromUtf8(a.data() + i, qsizetype(a.size() - i));
    const QString qb = QString::fromUtf8(b.data() + i, qsizetype(b.size() - i));
    const int c = qa.compare(qb, Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool isDateStyle(int style)
{
    static const int styles[] = {0, 100, 101, 102, 103, 104, 105, 110, 111, 112, 8, 108, 114, 20, 120, 21, 121, 23};
    for (int s : styles)
        if (s == style)
            return true;
    return false;
}

QString datePartName(QStringView word)
{
    static const struct { const char *canonical; const char *aliases[3]; } parts[] = {
        {"year", {"yy", "yyyy", nullptr}},     {"quarter", {"qq", "q", nullptr}},
        {"month", {"mm", "m", nullptr}},       {"dayofyear", {"dy", "y", nullptr}},
        {"day", {"dd", "d", nullptr}},         {"week", {"wk", "ww", nullptr}},
        {"weekday", {"dw", nullptr, nullptr}}, {"hour", {"hh", nullptr, nullptr}},
        {"minute", {"mi", "n", nullptr}},      {"second", {"ss", "s", nullptr}},
        {"millisecond", {"ms", nullptr, nullptr}},
    };
    for (const auto &p : parts) {
        if (word.compare(QLatin1String(p.canonical), Qt::CaseInsensitive) == 0)
            return QLatin1String(p.canonical);
        for (const char *a : p.aliases)
            if (a && word.compare(QLatin1String(a), Qt::CaseInsensitive) == 0)
                return QLatin1String(p.canonical);
    }
    return {};
}

void registerFunctions(sqlite3 *handle, const Deadline *deadline)
{
    struct Fn
    {
        const char *name;
        int args;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
    };
    static const Fn fns[] = {
        {"tsql_add", -1, fnAdd},          {"tsql_sub", 2, fnSub},         {"tsql_mul", 2, fnMul},
        {"tsql_div", 2, fnDiv},          {"tsql_mod", 2, fnMod},         {"tsql_cmp", 2, fnCmp},
        {"tsql_addn", -1, fnAddNational}, {"tsql_addx", -1, fnAddMax},   {"tsql_addi", -1, fnAddInt},
        {"tsql_subi", 2, fnSubInt},      {"tsql_muli", 2, fnMulInt},     {"tsql_divi", 2, fnDivInt},
        {"tsql_modi", 2, fnModInt},      {"tsql_replace", 4, fnReplace}, {"tsql_exact", 1, fnExact},
        {"tsql_num", 1, fnNum},          {"tsql_like", 2, fnLike},       {"tsql_left", 2, fnLeft},
        {"tsql_right", 2, fnRight},      {"tsql_substring", 3, fnSubstring}, {"tsql_len", 1, fnLen},
        {"tsql_replace", 3, fnReplace},  {"tsql_ltrim", 1, fnLtrim},     {"tsql_rtrim", 1, fnRtrim},
        {"tsql_upper", 1, fnUpper},      {"tsql_lower", 1, fnLower},     {"tsql_isnumeric", 1, fnIsNumeric},
        {"tsql_text", 3, fnText},        {"tsql_int", 2, fnInt},         {"tsql_numeric", 3, fnNumeric},
        {"tsql_float", 1, fnFloat},      {"tsql_datetime", 1, fnDateTime}, {"tsql_date", 1, fnDate},
        {"tsql_datestr", 4, fnDateStr},  {"tsql_datediff", 3, fnDateDiff}, {"tsql_dateadd", 3, fnDateAdd},
        {"tsql_datepart", 2, fnDatePart}, {"tsql_round", 2, fnRound},      {"tsql_top", 1, fnTop},
        {"tsql_store", 4, fnStore},      {"tsql_against", -1, fnAgainst}, {"tsql_sumarg", 2, fnSumArg},
    };
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    void *watched = const_cast<Deadline *>(deadline);
    for (const Fn &f : fns)
        sqlite3_create_function_v2(handle, f.name, f.args, flags, watched, f.fn, nullptr, nullptr, nullptr);
    // The clock moves: GETDATE() is not deterministic.
    sqlite3_create_function_v2(handle, "tsql_getdate", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, fnGetDate,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "tsql_avg", 1, flags, nullptr, nullptr, avgStep, avgFinal, nullptr);
    sqlite3_create_function_v2(handle, "tsql_sum", 1, flags, nullptr, nullptr, sumStep, sumFinal, nullptr);
    sqlite3_create_collation_v2(handle, kTextCollation, SQLITE_UTF8, nullptr, collate, nullptr);
}

} // namespace db::tsql
