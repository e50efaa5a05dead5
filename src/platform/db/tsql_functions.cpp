// SQL Server's functions and operators where SQLite has no equivalent, registered on each handle.
// Values are typed at run time as SQL Server types them from the columns: a text meeting a
// number is converted to a number or fails with SQL Server's conversion message.

#include "platform/db/tsql_functions.h"

#include "platform/db/tsql.h"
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

// A whole-number result, or SQL Server's overflow error when it left the range; a result with
// a fraction, or the overflow error when it is no longer finite.
void resultInt(sqlite3_context *ctx, bool overflowed, qint64 i)
{
    if (overflowed)
        return overflow(ctx, "bigint");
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

// a + b + c ...: each + in turn, from the left, typed by its two operands (two texts join, a text
// meeting a number is converted to it). A chain is one call, so long concatenations do not nest.
void fnAdd(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int k = 0; k < argc; ++k)
        if (isNull(argv[k]))
            return sqlite3_result_null(ctx);
    bool text = isText(argv[0]);
    std::string joined = text ? std::string(textOf(argv[0])) : std::string();
    Number sum = text ? Number{} : numberOf(argv[0]);
    for (int k = 1; k < argc; ++k) {
        sqlite3_value *v = argv[k];
        if (text && isText(v)) {
            joined.append(textOf(v));
            continue;
        }
        Number b = isText(v) ? Number{} : numberOf(v);
        if (text && !convertText(ctx, joined, b, sum))
            return;
        if (isText(v) && !convertText(ctx, textOf(v), sum, b))
            return;
        text = false;
        if (sum.isInt && b.isInt) {
            if (__builtin_add_overflow(sum.i, b.i, &sum.i))
                return overflow(ctx, "bigint");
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

void fnSub(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    Number a, b;
    if (!operands(ctx, argv, "subtract", a, b))
        return;
    qint64 r;
    if (a.isInt && b.isInt) {
        const bool overflowed = __builtin_sub_overflow(a.i, b.i, &r);
        return resultInt(ctx, overflowed, r);
    }
    resultDouble(ctx, a.value() - b.value());
}

void fnMul(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    Number a, b;
    if (!operands(ctx, argv, "multiply", a, b))
        return;
    qint64 r;
    if (a.isInt && b.isInt) {
        const bool overflowed = __builtin_mul_overflow(a.i, b.i, &r);
        return resultInt(ctx, overflowed, r);
    }
    resultDouble(ctx, a.value() * b.value());
}

void fnDiv(sqlite3_context *ctx, int, sqlite3_value **argv)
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
        return resultInt(ctx, a.i == std::numeric_limits<qint64>::min() && b.i == -1, b.i == -1 ? -a.i : a.i / b.i);
    resultDouble(ctx, a.value() / b.value());
}

void fnMod(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    Number a, b;
    if (!operands(ctx, argv, "modulo", a, b))
        return;
    if (b.value() == 0)
        return fail(ctx, QStringLiteral("Divide by zero error encountered."));
    if (a.isInt && b.isInt)
        return resultInt(ctx, a.i == std::numeric_limits<qint64>::min() && b.i == -1, b.i == -1 ? 0 : a.i % b.i);
    resultDouble(ctx, std::fmod(a.value(), b.value()));
}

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

QChar fold(QChar c)
{
    return c.toCaseFolded();
}

// One element of a LIKE pattern: % (any run), _ (one character), a [set] or [^set] of
// characters and ranges, or a character itself.
struct LikeToken
{
    enum Kind { Any, One, Set, Char } kind = Char;
    QChar c;
    bool negate = false;
    QString set;   // pairs: low, high (a single character is its own range)
};

std::vector<LikeToken> likeTokens(const QString &p)
{
    std::vector<LikeToken> out;
    for (qsizetype pi = 0; pi < p.size();) {
        LikeToken t;
        const QChar c = p[pi];
        if (c == QLatin1Char('%')) {
            while (pi < p.size() && p[pi] == QLatin1Char('%'))
                ++pi;
            t.kind = LikeToken::Any;
            out.push_back(t);
            continue;
        }
        if (c == QLatin1Char('_')) {
            t.kind = LikeToken::One;
            out.push_back(t);
            ++pi;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const qsizetype close = p.indexOf(QLatin1Char(']'), pi + 2);
            if (close > 0) {
                qsizetype k = pi + 1;
                t.kind = LikeToken::Set;
                t.negate = p[k] == QLatin1Char('^') && k + 1 < close;
                if (t.negate)
                    ++k;
                for (; k < close; ++k) {
                    if (k + 2 < close && p[k + 1] == QLatin1Char('-')) {
                        t.set += fold(p[k]);
                        t.set += fold(p[k + 2]);
                        k += 2;
                    } else {
                        t.set += fold(p[k]);
                        t.set += fold(p[k]);
                    }
                }
                out.push_back(t);
                pi = close + 1;
                continue;
            }
        }
        t.c = fold(c);
        out.push_back(t);
        ++pi;
    }
    return out;
}

// Whether a token that takes one character takes `ch` (already folded).
bool takes(const LikeToken &t, QChar ch)
{
    switch (t.kind) {
    case LikeToken::One:
        return true;
    case LikeToken::Char:
        return ch == t.c;
    case LikeToken::Set: {
        bool in = false;
        for (qsizetype k = 0; k + 1 < t.set.size() && !in; k += 2)
            in = ch >= t.set[k] && ch <= t.set[k + 1];
        return in != t.negate;
    }
    case LikeToken::Any:
        break;
    }
    return false;
}

// SQL Server's LIKE: % any run, _ one character, [set], [^set], [a-z]; letter case ignored.
// Trailing blanks of the value are ignored, those of the pattern count. Every token but % takes
// exactly one character, so a match backs up only to the last % seen: the time is at most text
// length times pattern length, whatever the pattern.
bool likeMatch(const QString &raw, const QString &pattern)
{
    const std::vector<LikeToken> p = likeTokens(pattern);
    QString s = raw;
    for (QChar &ch : s)
        ch = fold(ch);
    qsizetype blanksFrom = s.size();   // the value's trailing blanks start here
    while (blanksFrom > 0 && s[blanksFrom - 1] == QLatin1Char(' '))
        --blanksFrom;
    const size_t m = p.size();
    size_t pi = 0, star = 0;
    qsizetype si = 0, resume = 0;   // after a %: the token after it, the text it has reached
    bool haveStar = false;
    for (;;) {
        if (pi == m && si >= blanksFrom)
            return true;
        if (pi < m && p[pi].kind == LikeToken::Any) {
            star = ++pi;
            if (star == m)
                return true;   // a closing % takes whatever is left
            resume = si;
            haveStar = true;
            continue;
        }
        if (pi < m && si < s.size() && takes(p[pi], s[si])) {
            ++pi;
            ++si;
            continue;
        }
        if (!haveStar || resume >= s.size())
            return false;
        pi = star;   // the last % takes one more character
        si = ++resume;
    }
}

void fnLike(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const QString s = QString::fromStdString(asText(argv[0]));
    const QString p = QString::fromStdString(asText(argv[1]));
    sqlite3_result_int(ctx, likeMatch(s, p) ? 1 : 0);
}

// --- texts ------------------------------------------------------------------------------------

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

void fnReplace(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2]))
        return sqlite3_result_null(ctx);
    QString s = QString::fromStdString(asText(argv[0]));
    const QString from = QString::fromStdString(asText(argv[1]));
    if (!from.isEmpty())
        s.replace(from, QString::fromStdString(asText(argv[2])), Qt::CaseInsensitive);   // as the collation matches
    resultText(ctx, s);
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

// The result of a rounded decimal: a whole number as an integer while it fits, else a double.
void resultDecimal(sqlite3_context *ctx, const Decimal &d)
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
    const bool whole = d.digits.empty() || size_t(std::max(0, d.point)) >= d.digits.size();
    if (whole && wholeDigits(d) <= 18)
        return sqlite3_result_int64(ctx, std::strtoll(text.c_str(), nullptr, 10));
    sqlite3_result_double(ctx, std::strtod(text.c_str(), nullptr));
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

void registerFunctions(sqlite3 *handle)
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
    for (const Fn &f : fns)
        sqlite3_create_function_v2(handle, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr);
    // The clock moves: GETDATE() is not deterministic.
    sqlite3_create_function_v2(handle, "tsql_getdate", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, fnGetDate,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "tsql_avg", 1, flags, nullptr, nullptr, avgStep, avgFinal, nullptr);
    sqlite3_create_function_v2(handle, "tsql_sum", 1, flags, nullptr, nullptr, sumStep, sumFinal, nullptr);
    sqlite3_create_collation_v2(handle, kTextCollation, SQLITE_UTF8, nullptr, collate, nullptr);
}

} // namespace db::tsql
