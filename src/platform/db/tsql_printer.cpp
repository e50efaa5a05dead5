#include "platform/db/tsql_printer.h"

#include "platform/db/error.h"
#include "platform/db/tsql.h"
#include "platform/db/tsql_shape.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <cstdlib>
#include <functional>
#include <utility>

namespace db::tsql {

using namespace ast;

namespace {

constexpr std::string_view kCollate = " COLLATE SQLSERVER_CI";
static_assert(kCollate.substr(9) == std::string_view(kTextCollation));

// What the printer knows of an expression's type before it runs. Column values are Unknown:
// the runtime functions then decide from the values, as SQL Server does from the column types.
enum class SType { Unknown, Text, Number, DateTime, Null };

// What SQL Server's type of a text says of its length (see kTextLimit).
enum TextFlags : unsigned char { kNational = 1, kMax = 2 };

// A printed expression: its SQL runs from `at` to the end of the printer's text.
struct Out
{
    size_t at = 0;
    SType type = SType::Unknown;
    bool column = false;   // a plain column reference: its own affinity and collation apply
    int chain = 0;         // a + chain printed as one tsql_add call: its argument count
    bool isInt = false;    // of SQL Server's int type (or a smaller whole type): int and int give an int
    unsigned char text = 0; // TextFlags of a text (a column's text is taken as a VARCHAR)
    bool decimal = false;  // made a NUMERIC by CAST or CONVERT
};

// The flags of a text literal: national when written N'', MAX when longer than its type holds.
unsigned char literalText(const Expr &e)
{
    const int limit = e.national ? kNationalTextLimit : kTextLimit;
    return (e.national ? kNational : 0) | (e.text.size() > limit ? kMax : 0);
}

// The length a text of these flags is cut to, -1 for none.
int textLimit(unsigned char text)
{
    return (text & kMax) ? -1 : (text & kNational) ? kNationalTextLimit : kTextLimit;
}

bool textual(SType t)
{
    return t == SType::Text || t == SType::DateTime;
}

// A growing text of UTF-8 bytes that a printer writes into, and moves parts of in place.
class Text
{
public:
    size_t size() const { return m_size; }
    char *begin() { return m_data.get(); }
    char *end() { return m_data.get() + m_size; }
    void clear() { m_size = 0; }
    std::string str() const { return std::string(m_data.get(), m_size); }
    std::string substr(size_t from) const { return std::string(m_data.get() + from, m_size - from); }
    // Drops the bytes from `n` on.
    void resize(size_t n) { m_size = n; }

    // Room for `n` more bytes at the end: written there, they belong to the text.
    char *extend(size_t n)
    {
        if (m_size + n > m_room)
            grow(m_size + n);
        char *at = m_data.get() + m_size;
        m_size += n;
        return at;
    }

    [[gnu::always_inline]] Text &operator+=(char c)
    {
        *extend(1) = c;
        return *this;
    }
    template<size_t N>
    Text &operator+=(const char (&s)[N])
    {
        std::memcpy(extend(N - 1), s, N - 1);
        return *this;
    }
    Text &operator+=(std::string_view s)
    {
        if (!s.empty())
            std::memcpy(extend(s.size()), s.data(), s.size());
        return *this;
    }

    void insert(size_t at, std::string_view s)
    {
        const size_t tail = m_size - at;
        extend(s.size());
        std::memmove(m_data.get() + at + s.size(), m_data.get() + at, tail);
        std::memcpy(m_data.get() + at, s.data(), s.size());
    }

    void replace(size_t at, size_t n, std::string_view s)
    {
        const size_t tail = m_size - at - n;
        if (s.size() > n)
            extend(s.size() - n);
        else
            m_size -= n - s.size();
        std::memmove(m_data.get() + at + s.size(), m_data.get() + at + n, tail);
        std::memcpy(m_data.get() + at, s.data(), s.size());
    }

private:
    [[gnu::noinline]] void grow(size_t need)
    {
        const size_t room = std::max(need, m_room * 2 + 1024);
        std::unique_ptr<char[]> data = std::make_unique_for_overwrite<char[]>(room);
        if (m_size)
            std::memcpy(data.get(), m_data.get(), m_size);
        m_data = std::move(data);
        m_room = room;
    }

    std::unique_ptr<char[]> m_data;
    size_t m_size = 0;
    size_t m_room = 0;
};

bool isSurrogate(char16_t c)
{
    return c >= 0xd800 && c <= 0xdfff;
}

// Appends `s` in UTF-8, each `quote` in it doubled (none when quote is 0).
void appendUtf8(Text &out, QStringView s, char quote = 0)
{
    const qsizetype n = s.size();
    const size_t start = out.size();
    char *const first = out.extend(size_t(n) * 3);   // the most a UTF-16 unit takes, a quote doubled too
    char *d = first;
    const char16_t *p = s.utf16();
    for (qsizetype i = 0; i < n; ++i) {
#ifdef __SSE2__
        // Eight ASCII characters at a time while none is the quote.
        if (i + 8 <= n) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const __m128i high = _mm_and_si128(units, _mm_set1_epi16(short(0xff80)));
            const int ascii = _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128()));
            const int quotes = quote ? _mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_set1_epi16(short(quote)))) : 0;
            if (ascii == 0xffff && quotes == 0) {
                _mm_storel_epi64(reinterpret_cast<__m128i *>(d), _mm_packus_epi16(units, units));
                d += 8;
                i += 7;
                continue;
            }
        } else if (i + 4 <= n) {   // four at a time
            const __m128i units = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + i));
            const __m128i high = _mm_and_si128(units, _mm_set1_epi16(short(0xff80)));
            const int ascii = _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) & 0xff;
            const int quotes = quote ? _mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_set1_epi16(short(quote)))) & 0xff : 0;
            if (ascii == 0xff && quotes == 0) {
                const int four = _mm_cvtsi128_si32(_mm_packus_epi16(units, units));
                std::memcpy(d, &four, 4);
                d += 4;
                i += 3;
                continue;
            }
        }
#endif
        const char16_t c = p[i];
        if (c < 0x80) {
            *d++ = char(c);
            if (c == char16_t(quote) && quote)
                *d++ = quote;
        } else if (c < 0x800) {
            *d++ = char(0xc0 | (c >> 6));
            *d++ = char(0x80 | (c & 0x3f));
        } else if (!isSurrogate(c)) {
            *d++ = char(0xe0 | (c >> 12));
            *d++ = char(0x80 | ((c >> 6) & 0x3f));
            *d++ = char(0x80 | (c & 0x3f));
        } else if (c < 0xdc00 && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            const char32_t u = QChar::surrogateToUcs4(c, p[i + 1]);
            *d++ = char(0xf0 | (u >> 18));
            *d++ = char(0x80 | ((u >> 12) & 0x3f));
            *d++ = char(0x80 | ((u >> 6) & 0x3f));
            *d++ = char(0x80 | (u & 0x3f));
            ++i;
        } else {
            // A surrogate without its other half: the rest as Qt's converter writes it.
            out.resize(start + size_t(d - first));
            QString rest = s.mid(i).toString();
            if (quote)
                rest.replace(QLatin1Char(quote), QString(2, QLatin1Char(quote)));
            out += rest.toStdString();
            return;
        }
    }
    out.resize(start + size_t(d - first));
}

// `s` between quote characters, each quote in it doubled, in UTF-8.
void appendQuoted(Text &out, QStringView s, char quote)
{
    out += quote;
    appendUtf8(out, s, quote);
    out += quote;
}

std::string name(QStringView n)
{
    Text out;
    appendQuoted(out, n, '"');
    return out.str();
}

bool same(QStringView a, QStringView b)
{
    return sameName(a, b);
}

// The text the printer writes into, kept from one statement to the next with its room.
Text &printBuffer()
{
    thread_local Text buffer;
    return buffer;
}

class Printer
{
public:
    explicit Printer(bool marks) : m_out(printBuffer()), m_marks(marks) {}

    // The literals whose values the translation depends on beyond printing them.
    mutable std::vector<int> pinned;

    std::string statement(const Statement &s)
    {
        m_out.clear();
        switch (s.kind) {
        case Statement::Query:
            m_shown = true;
            select(*s.select);
            return m_out.str();
        case Statement::Insert:
            insert(s);
            return m_out.str();
        case Statement::Update:
            update(s);
            return m_out.str();
        case Statement::Delete:
            remove(s);
            return m_out.str();
        case Statement::If:
            break;
        }
        unsupported(QStringLiteral("nested IF"), s.pos);
    }

    std::string condition(const Expr &e)
    {
        m_out.clear();
        m_out += "SELECT CASE WHEN ";
        expr(e);
        m_out += " THEN 1 ELSE 0 END";
        return m_out.str();
    }

private:
    // The tables whose columns an expression can name: the FROM list of each query being printed
    // (innermost last), or the target of an UPDATE or DELETE with its FROM list.
    struct Scope
    {
        const TableRef *target = nullptr;
        const List<FromItem> *from = nullptr;
    };
    std::vector<Scope> m_scopes;
    const Statement *m_storeInto = nullptr;   // INSERT ... SELECT whose next query's values are stored
    bool m_shown = false;                      // the next query's rows go to the client
    Text &m_out;

    struct ScopeGuard
    {
        std::vector<Scope> &scopes;
        ScopeGuard(std::vector<Scope> &s, Scope scope) : scopes(s) { scopes.push_back(scope); }
        ~ScopeGuard() { scopes.pop_back(); }
    };

    template<typename Fn>
    static void forEachTable(const Scope &scope, Fn &&fn)
    {
        if (scope.target)
            fn(*scope.target);
        if (scope.from)
            for (const FromItem &item : *scope.from) {
                fn(item.first);
                for (const Join &j : item.joins)
                    fn(j.table);
            }
    }

    // --- writing ----------------------------------------------------------------------------

    void putName(QStringView n) { appendQuoted(m_out, n, '"'); }
    void putText(QStringView t) { appendQuoted(m_out, t, '\''); }

    void putTable(const TableRef &r)
    {
        if (!r.schema.isEmpty()) {
            appendUtf8(m_out, r.schema);
            m_out += '.';
        }
        putName(r.name);
    }

    void putTableArgs(const TableRef &r)
    {
        putText(r.schema);
        m_out += ", ";
        putText(r.name);
    }

    // The text written from `from` on, taken out of the printer's text.
    std::string cut(size_t from)
    {
        std::string s = m_out.substr(from);
        m_out.resize(from);
        return s;
    }

    // Writes `prefix` before the text written from `at` on, and `suffix` after it.
    void wrap(size_t at, std::string_view prefix, std::string_view suffix)
    {
        m_out.insert(at, prefix);
        m_out += suffix;
    }

    // The two texts written one after the other from `first` and from `second`, swapped.
    void swapRuns(size_t first, size_t second)
    {
        std::rotate(m_out.begin() + std::ptrdiff_t(first), m_out.begin() + std::ptrdiff_t(second), m_out.end());
    }

    // A text literal compared with a column goes to the runtime with the tables that may hold
    // the column, which converts it to the column's type (or fails as SQL Server does). The
    // literal's SQL is the text written from `at` on.
    void againstColumn(const Expr &column, const Expr &literal, size_t at)
    {
        if (column.kind != ExprKind::Column || literal.kind != ExprKind::Literal || literal.lit != LitKind::Text
            || m_scopes.empty() || column.names.size() > 2)
            return;
        const size_t mark = m_out.size();
        m_out += ", ";
        putText(column.names.back());
        const size_t tablesAt = m_out.size();
        bool unknown = false;
        if (column.names.size() == 2) {
            const QStringView q = column.names.front();
            bool found = false;
            for (auto it = m_scopes.rbegin(); it != m_scopes.rend() && !found && !unknown; ++it)
                forEachTable(*it, [&](const TableRef &r) {
                    if (found || unknown || !same(r.alias.isEmpty() ? r.name : r.alias, q))
                        return;
                    if (r.derived) {
                        unknown = true;
                    } else {
                        m_out += ", ";
                        putTableArgs(r);
                        found = true;
                    }
                });
        } else {
            // The innermost query first, then the queries around it, as SQL Server binds a name.
            for (auto it = m_scopes.rbegin(); it != m_scopes.rend() && !unknown; ++it)
                forEachTable(*it, [&](const TableRef &r) {
                    if (r.derived) {
                        unknown = true;
                    } else {
                        m_out += ", ";
                        putTableArgs(r);
                    }
                });
        }
        if (unknown || m_out.size() == tablesAt) {
            m_out.resize(mark);
            return;
        }
        m_out += ')';
        m_out.insert(at, "tsql_against(");
    }

    // The value written from `at` on goes into a column of the table: converted to the column's
    // type at run time.
    void stored(size_t at, QStringView column, const TableRef &table)
    {
        m_out.insert(at, "tsql_store(");
        m_out += ", ";
        putText(column);
        m_out += ", ";
        putTableArgs(table);
        m_out += ')';
    }

    // --- statements -------------------------------------------------------------------------

    void insert(const Statement &s)
    {
        m_out += "INSERT INTO ";
        putTable(s.target);
        if (!s.columns.empty()) {
            m_out += " (";
            for (size_t i = 0; i < s.columns.size(); ++i) {
                if (i)
                    m_out += ", ";
                putName(s.columns[i]);
            }
            m_out += ')';
        }
        if (s.select) {
            // The selected values are converted like VALUES where the column of each is known.
            const bool typed = !s.columns.empty() && s.select->cores.size() == 1
                               && s.select->cores.front().items.size() == s.columns.size()
                               && std::none_of(s.select->cores.front().items.begin(), s.select->cores.front().items.end(),
                                               [](const SelectItem &i) { return i.expr->kind == ExprKind::Star; });
            m_storeInto = typed ? &s : nullptr;
            m_out += ' ';
            select(*s.select);
            return;
        }
        m_out += " VALUES ";
        for (size_t r = 0; r < s.rows.size(); ++r) {
            m_out += r ? ", (" : "(";
            for (size_t i = 0; i < s.rows[r].size(); ++i) {
                if (i)
                    m_out += ", ";
                const size_t at = m_out.size();
                expr(*s.rows[r][i]);
                if (i < s.columns.size())
                    stored(at, s.columns[i], s.target);
            }
            m_out += ')';
        }
    }

    // The table reference of the FROM list that the UPDATE or DELETE target names: by its alias,
    // or by its table name when it has none. Null when the FROM list does not hold the target.
    const TableRef *findTarget(const Statement &s)
    {
        const TableRef *found = nullptr;
        bool aliasedByName = false;
        auto consider = [&](const TableRef &r) {
            if (r.derived)
                return;
            const bool byAlias = !r.alias.isEmpty() && s.target.schema.isEmpty() && same(r.alias, s.target.name);
            const bool byName = r.alias.isEmpty() && same(r.name, s.target.name) && r.schema == s.target.schema;
            if (!r.alias.isEmpty() && same(r.name, s.target.name))
                aliasedByName = true;
            if (byAlias || byName) {
                if (found)
                    unsupported(QStringLiteral("target %1 named twice in FROM").arg(s.target.name), r.pos);
                found = &r;
            }
        };
        for (const FromItem &item : s.from) {
            consider(item.first);
            for (const Join &j : item.joins)
                consider(j.table);
        }
        // "UPDATE t ... FROM t x": SQL Server joins a second, unfiltered t; refused rather than guessed.
        if (!found && aliasedByName)
            unsupported(QStringLiteral("target %1 named by its table while FROM gives it an alias").arg(s.target.name),
                        s.target.pos);
        return found;
    }

    std::string table(const TableRef &r)
    {
        const size_t at = m_out.size();
        putTable(r);
        return cut(at);
    }

    std::string exprText(const Expr &e)
    {
        const size_t at = m_out.size();
        expr(e);
        return cut(at);
    }

    std::string fromText(const List<FromItem> &items)
    {
        const size_t at = m_out.size();
        fromList(items);
        return cut(at);
    }

    // The name by which the rows of a table reference are addressed.
    static std::string qualifier(const TableRef &r)
    {
        return name(r.alias.isEmpty() ? r.name : r.alias);
    }

    void update(const Statement &s)
    {
        const TableRef *target = s.from.empty() ? nullptr : findTarget(s);
        const ScopeGuard scope(m_scopes, Scope{target ? nullptr : &s.target, &s.from});
        std::vector<std::string> columns, values;
        for (const Assignment &a : s.sets) {
            columns.push_back(name(a.column));
            const size_t at = m_out.size();
            expr(*a.value);
            stored(at, a.column, target ? *target : s.target);
            values.push_back(cut(at));
        }
        auto assignments = [&] {
            std::string out;
            for (size_t i = 0; i < columns.size(); ++i)
                out += (i ? ", " : "") + columns[i] + " = " + values[i];
            return out;
        };
        const std::string where = s.where ? exprText(*s.where) : std::string();
        if (s.from.empty()) {
            m_out += "UPDATE " + table(s.target) + " SET " + assignments() + (where.empty() ? "" : " WHERE " + where);
            return;
        }

        const std::string from = fromText(s.from);
        if (!target) {
            // The target is not among the FROM tables: it is joined with them, as SQLite's UPDATE FROM does.
            m_out += "UPDATE " + table(s.target) + " SET " + assignments() + " FROM " + from
                     + (where.empty() ? "" : " WHERE " + where);
            return;
        }
        if (s.from.size() == 1 && s.from.front().joins.empty()) {
            m_out += "UPDATE " + table(*target) + (target->alias.isEmpty() ? "" : " AS " + name(target->alias))
                     + " SET " + assignments() + (where.empty() ? "" : " WHERE " + where);
            return;
        }
        // Joined target: SQLite cannot name the target inside its FROM list, so each target row
        // takes its values from the first joined row that is its own (correlated on rowid).
        const std::string ref = qualifier(*target);
        const std::string self = internalAlias(s.from, "__target");
        const std::string own = ref + ".rowid = " + self + ".rowid";
        std::string list, cols;
        for (size_t i = 0; i < columns.size(); ++i) {
            cols += (i ? ", " : "") + columns[i];
            list += (i ? ", " : "") + values[i];
        }
        const std::string lhs = columns.size() == 1 ? cols : '(' + cols + ')';
        m_out += "UPDATE " + table(*target) + " AS " + self + " SET " + lhs + " = (SELECT " + list + " FROM " + from
                 + " WHERE " + (where.empty() ? "" : '(' + where + ") AND ") + own + " LIMIT 1) WHERE " + self
                 + ".rowid IN (SELECT " + ref + ".rowid FROM " + from + (where.empty() ? "" : " WHERE " + where) + ')';
    }

    // A name of the printer's own for a table, unlike every table name and alias of the FROM
    // list (and of its derived tables), so a statement can never address it by accident.
    static std::string internalAlias(const List<FromItem> &from, const char *base)
    {
        std::vector<QStringView> taken;
        std::function<void(const List<FromItem> &)> collect;
        auto note = [&](const TableRef &r) {
            taken.push_back(r.name);
            taken.push_back(r.alias);
            if (r.derived)
                for (const SelectCore &c : r.derived->cores)
                    collect(c.from);
        };
        collect = [&](const List<FromItem> &items) {
            for (const FromItem &item : items) {
                note(item.first);
                for (const Join &j : item.joins)
                    note(j.table);
            }
        };
        collect(from);
        QString candidate = QString::fromLatin1(base);
        for (int n = 1; std::any_of(taken.begin(), taken.end(), [&](QStringView t) { return same(t, candidate); }); ++n)
            candidate = QString::fromLatin1(base) + QString::number(n);
        return name(candidate);
    }

    void remove(const Statement &s)
    {
        const ScopeGuard scope(m_scopes, Scope{s.from.empty() ? &s.target : nullptr, &s.from});
        const std::string where = s.where ? exprText(*s.where) : std::string();
        if (s.from.empty()) {
            m_out += "DELETE FROM " + table(s.target) + (where.empty() ? "" : " WHERE " + where);
            return;
        }
        const TableRef *target = findTarget(s);
        if (!target)
            unsupported(QStringLiteral("DELETE of %1, which its FROM list does not hold").arg(s.target.name), s.target.pos);
        const std::string from = fromText(s.from);
        m_out += "DELETE FROM " + table(*target) + " WHERE rowid IN (SELECT " + qualifier(*target) + ".rowid FROM " + from
                 + (where.empty() ? "" : " WHERE " + where) + ')';
    }

    // --- SELECT -----------------------------------------------------------------------------

    void select(const Select &s)
    {
        const bool shown = std::exchange(m_shown, false);
        for (size_t i = 0; i < s.cores.size(); ++i) {
            if (i) {
                m_out += ' ';
                appendUtf8(m_out, s.unions[i - 1]);
                m_out += ' ';
                if (s.cores[i].top)
                    unsupported(QStringLiteral("TOP in a UNION"), s.cores[i].pos);
            }
            core(s.cores[i], s.cores.size() == 1 ? &s.orderBy : nullptr, shown);
        }
        if (s.cores.size() > 1 && s.cores.front().top)
            unsupported(QStringLiteral("TOP in a UNION"), s.cores.front().pos);
        if (!s.orderBy.empty()) {
            m_out += " ORDER BY ";
            for (size_t i = 0; i < s.orderBy.size(); ++i) {
                if (i)
                    m_out += ", ";
                sortTerm(*s.orderBy[i].expr);
                if (s.orderBy[i].desc)
                    m_out += " DESC";
            }
        }
        if (s.cores.front().top) {
            m_out += " LIMIT tsql_top(";
            expr(*s.cores.front().top);
            m_out += ')';
        }
    }

    // ORDER BY and GROUP BY terms compare texts as the plant's collation does.
    void sortTerm(const Expr &e)
    {
        const Out o = expr(e);
        if (e.kind == ExprKind::Literal && e.lit == LitKind::Int)
            return;   // a column position
        if (!o.column && o.type != SType::Number)
            m_out += kCollate;
    }

    // `shown`: the query's rows go to the client (not into a table or another query).
    void core(const SelectCore &c, const List<OrderItem> *orderBy, bool shown)
    {
        const Statement *into = std::exchange(m_storeInto, nullptr);
        const ScopeGuard scope(m_scopes, Scope{nullptr, &c.from});
        checkGrouping(c, orderBy);
        m_out += c.distinct ? "SELECT DISTINCT " : "SELECT ";
        for (size_t i = 0; i < c.items.size(); ++i) {
            const SelectItem &item = c.items[i];
            if (i)
                m_out += ", ";
            if (item.expr->kind == ExprKind::Star) {
                if (item.expr->names.empty()) {
                    m_out += '*';
                } else {
                    putName(item.expr->names.front());
                    m_out += ".*";
                }
                continue;
            }
            Out o = expr(*item.expr);
            // A NUMERIC beyond the range of a whole number reaches the client with all its digits.
            if (shown && o.decimal)
                wrap(o.at, "tsql_exact(", ")");
            if (into) {
                stored(o.at, into->columns[i], into->target);
                o.column = false;
                o.type = SType::Unknown;
            }
            // A computed text column keeps the collation for DISTINCT, UNION, ORDER BY of its
            // alias and for the queries over a derived table.
            if (!o.column && o.type != SType::Number)
                m_out += kCollate;
            if (item.hasAlias) {
                m_out += " AS ";
                putName(item.alias);
            } else if (!o.column) {
                m_out += " AS \"\"";   // SQL Server leaves a computed column without a name
            }
        }
        if (!c.from.empty()) {
            m_out += " FROM ";
            fromList(c.from);
        }
        if (c.where) {
            m_out += " WHERE ";
            expr(*c.where);
        }
        if (!c.groupBy.empty()) {
            m_out += " GROUP BY ";
            for (size_t i = 0; i < c.groupBy.size(); ++i) {
                if (i)
                    m_out += ", ";
                sortTerm(*c.groupBy[i]);
            }
        }
        if (c.having) {
            m_out += " HAVING ";
            expr(*c.having);
        }
    }

    // --- grouping ---------------------------------------------------------------------------

    static bool isAggregate(const Expr &e)
    {
        if (e.kind != ExprKind::Function)
            return false;
        const QStringView f = e.text;
        return f == u"COUNT" || f == u"SUM" || f == u"AVG" || f == u"MIN" || f == u"MAX";
    }

    // Whether an expression holds an aggregate of its own query (subqueries are queries of their own).
    static bool hasAggregate(const Expr &e)
    {
        if (isAggregate(e))
            return true;
        if (e.kind == ExprKind::Subquery || e.kind == ExprKind::Exists)
            return false;
        return std::any_of(e.args.begin(), e.args.end(), [](const ExprPtr &a) { return a && hasAggregate(*a); });
    }

    static bool sameColumn(const List<QStringView> &a, const List<QStringView> &b)
    {
        if (a.empty() || b.empty() || !same(a.back(), b.back()))
            return false;
        return a.size() == 1 || b.size() == 1 || (a.size() == b.size() && same(a[a.size() - 2], b[b.size() - 2]));
    }

    // Two expressions written alike (names in any letter case; a column with or without its table).
    bool sameExpr(const Expr &a, const Expr &b) const
    {
        if (a.kind != b.kind || a.negated != b.negated || a.distinct != b.distinct || a.args.size() != b.args.size()
            || a.sub || b.sub)
            return false;
        if (a.kind == ExprKind::Column)
            return sameColumn(a.names, b.names);
        if (a.kind == ExprKind::Literal) {
            // The answer depends on the values: they shape the translation.
            pin(a);
            pin(b);
            if (a.lit != b.lit || a.text != b.text)
                return false;
        }
        if (!same(a.text, b.text) || a.hasBase != b.hasBase || a.hasElse != b.hasElse || a.style != b.style
            || a.type().kind != b.type().kind || a.type().length != b.type().length
            || a.type().precision != b.type().precision || a.type().scale != b.type().scale || a.names.size() != b.names.size())
            return false;
        for (size_t i = 0; i < a.names.size(); ++i)
            if (!same(a.names[i], b.names[i]))
                return false;
        for (size_t i = 0; i < a.args.size(); ++i)
            if (!a.args[i] != !b.args[i] || (a.args[i] && !sameExpr(*a.args[i], *b.args[i])))
                return false;
        return true;
    }

    // The first column of `e` that is neither grouped nor inside an aggregate, or null. A column
    // of an enclosing query is a constant here; an unqualified name inside a subquery may be one,
    // so only a name this query certainly holds is refused.
    const Expr *ungrouped(const Expr &e, const SelectCore &c) const
    {
        if (std::any_of(c.groupBy.begin(), c.groupBy.end(), [&](const ExprPtr &g) { return sameExpr(*g, e); }))
            return nullptr;
        switch (e.kind) {
        case ExprKind::Column: {
            if (e.names.size() == 1)
                return m_scopes.size() > 1 ? nullptr : &e;
            bool own = false;
            forEachTable(Scope{nullptr, &c.from}, [&](const TableRef &r) {
                own = own || same(r.alias.isEmpty() ? r.name : r.alias, e.names[e.names.size() - 2]);
            });
            return own ? &e : nullptr;
        }
        case ExprKind::Subquery:
        case ExprKind::Exists:
        case ExprKind::Star:
            return nullptr;
        default:
            break;
        }
        if (isAggregate(e))
            return nullptr;
        if (e.kind == ExprKind::Function && !e.args.empty()
            && (e.text == u"DATEDIFF" || e.text == u"DATEADD" || e.text == u"DATEPART")) {
            for (size_t i = 1; i < e.args.size(); ++i)   // the first argument names the date part
                if (const Expr *bad = ungrouped(*e.args[i], c))
                    return bad;
            return nullptr;
        }
        for (const ExprPtr &a : e.args)
            if (a)
                if (const Expr *bad = ungrouped(*a, c))
                    return bad;
        return nullptr;
    }

    // The name SQL Server gives an ungrouped column: with its table, where the query shows which.
    static QString columnTitle(const Expr &column, const SelectCore &c)
    {
        auto dotted = [](QStringView table, QStringView name) {
            QString out = table.toString();
            out += QLatin1Char('.');
            out += name;
            return out;
        };
        if (column.names.size() >= 2)
            return dotted(column.names[column.names.size() - 2], column.names.back());
        if (c.from.size() == 1 && c.from.front().joins.empty())
            return dotted(c.from.front().first.alias.isEmpty() ? c.from.front().first.name : c.from.front().first.alias,
                          column.names.back());
        return column.names.back().toString();
    }

    // A query that groups or aggregates may show, filter on and sort by only grouped columns and
    // aggregates (SQL Server's message 8120; 8127 for ORDER BY).
    void checkGrouping(const SelectCore &c, const List<OrderItem> *orderBy) const
    {
        const bool grouped = !c.groupBy.empty() || c.having
                             || std::any_of(c.items.begin(), c.items.end(), [](const SelectItem &i) { return hasAggregate(*i.expr); });
        if (!grouped)
            return;
        auto refuse = [&](const Expr &column, const char *clause) {
            throw Error(errc::SqlError, QStringLiteral("Column '%1' is invalid in the %2 because it is not contained in either "
                                                       "an aggregate function or the GROUP BY clause.")
                                            .arg(columnTitle(column, c), QLatin1String(clause)));
        };
        for (const SelectItem &item : c.items)
            if (const Expr *bad = ungrouped(*item.expr, c))
                refuse(*bad, "select list");
        if (c.having)
            if (const Expr *bad = ungrouped(*c.having, c))
                refuse(*bad, "HAVING clause");
        if (!orderBy)
            return;
        for (const OrderItem &o : *orderBy) {
            const Expr &e = *o.expr;
            if (e.kind == ExprKind::Literal)
                continue;   // a column position
            const bool alias = e.kind == ExprKind::Column && e.names.size() == 1
                               && std::any_of(c.items.begin(), c.items.end(), [&](const SelectItem &i) {
                                      return i.hasAlias && same(i.alias, e.names.front());
                                  });
            const bool shown = std::any_of(c.items.begin(), c.items.end(), [&](const SelectItem &i) { return sameExpr(*i.expr, e); });
            if (alias || shown)
                continue;
            if (const Expr *bad = ungrouped(e, c))
                refuse(*bad, "ORDER BY clause");
        }
    }

    void tableRef(const TableRef &r)
    {
        if (r.derived) {
            // A derived table sees no columns of the query around it.
            m_out += '(';
            std::vector<Scope> outer = std::exchange(m_scopes, {});
            try {
                select(*r.derived);
            } catch (...) {
                m_scopes = std::move(outer);
                throw;
            }
            m_scopes = std::move(outer);
            m_out += ") AS ";
            putName(r.alias);
            return;
        }
        putTable(r);
        if (!r.alias.isEmpty()) {
            m_out += " AS ";
            putName(r.alias);
        }
    }

    void fromList(const List<FromItem> &items)
    {
        for (size_t i = 0; i < items.size(); ++i) {
            if (i)
                m_out += ", ";
            tableRef(items[i].first);
            for (const Join &j : items[i].joins) {
                static const char *const kinds[] = {" JOIN ", " LEFT JOIN ", " RIGHT JOIN ", " FULL JOIN ", " CROSS JOIN "};
                m_out += kinds[j.type];
                tableRef(j.table);
                if (j.on) {
                    m_out += " ON ";
                    expr(*j.on);
                }
            }
        }
    }

    // --- expressions ------------------------------------------------------------------------
    //
    // Each expression appends its SQL to the printer's text, its parts in the order they are
    // written, and moves or wraps them in place where the translation needs it.

    // Prints `first`; when it is refused, what `later` refuses is reported in its place: where
    // two parts of an expression are refused, the refusal named is the one of the part the
    // translator has always looked at first (the right side of AND and OR, the result of a
    // CASE branch before its condition, the query of an IN before the value).
    template<typename First, typename Later>
    static void laterFirst(First &&first, Later &&later)
    {
        try {
            first();
        } catch (...) {
            later();
            throw;
        }
    }

    Out expr(const Expr &e)
    {
        const size_t at = m_out.size();
        switch (e.kind) {
        case ExprKind::Literal:
            // A literal's value is printed here and nowhere else, and nothing else of the
            // translation depends on it: a shape's translation then serves every text of that
            // shape, with its values set back in at their marks. (A value refused here is
            // refused by the shape too, see isFloatInRange.)
            if (e.lit == LitKind::Float && !isFloatInRange(e.text))
                syntaxError(QStringLiteral("The floating point value '%1' is out of the range of computer representation (8 bytes).")
                                .arg(e.text),
                            e.pos);
            // (The type of a literal, int or decimal, VARCHAR or MAX, is part of its shape.)
            if (m_marks && e.literal >= 0)
                m_out += literalMark(e.literal);
            else if (e.lit == LitKind::Text)
                putText(e.text);
            else
                appendUtf8(m_out, e.text);
            if (e.lit == LitKind::Text) {
                Out o{at, SType::Text};
                o.text = literalText(e);
                return o;
            }
            {
                Out o{at, SType::Number};
                o.isInt = e.lit == LitKind::Int && isIntLiteral(e.text);
                return o;
            }
        case ExprKind::Null:
            m_out += "NULL";
            return {at, SType::Null};
        case ExprKind::Column:
            for (size_t i = 0; i < e.names.size(); ++i) {
                if (i)
                    m_out += '.';
                putName(e.names[i]);
            }
            return {at, SType::Unknown, true};
        case ExprKind::Star:
            if (!e.names.empty())
                unsupported(QStringLiteral("%1.*").arg(e.names.front()), e.pos);
            m_out += '*';
            return {at, SType::Number};
        case ExprKind::Function:
            return function(e);
        case ExprKind::Unary:
            return unary(e);
        case ExprKind::Binary:
            return arithmetic(e);
        case ExprKind::Compare:
            return compare(e);
        case ExprKind::Like: {
            m_out += "tsql_like(";
            expr(*e.args[0]);
            m_out += ", ";
            expr(*e.args[1]);
            m_out += ')';
            if (e.negated)
                wrap(at, "(NOT ", ")");
            return {at, SType::Number};
        }
        case ExprKind::InList: {
            m_out += '(';
            collated(*e.args[0]);
            m_out += e.negated ? " NOT IN (" : " IN (";
            for (size_t i = 1; i < e.args.size(); ++i) {
                if (i > 1)
                    m_out += ", ";
                const size_t item = m_out.size();
                expr(*e.args[i]);
                againstColumn(*e.args[0], *e.args[i], item);
            }
            m_out += "))";
            return {at, SType::Number};
        }
        case ExprKind::InSelect:
            m_out += '(';
            laterFirst([&] { collated(*e.args[0]); }, [&] { select(*e.sub); });
            m_out += e.negated ? " NOT IN (" : " IN (";
            select(*e.sub);
            m_out += "))";
            return {at, SType::Number};
        case ExprKind::Between: {
            auto bound = [&](size_t i) {
                const size_t from = m_out.size();
                expr(*e.args[i]);
                againstColumn(*e.args[0], *e.args[i], from);
            };
            m_out += '(';
            laterFirst([&] { collated(*e.args[0]); }, [&] {
                bound(2);
                bound(1);
            });
            m_out += e.negated ? " NOT BETWEEN " : " BETWEEN ";
            laterFirst([&] { bound(1); }, [&] { bound(2); });
            m_out += " AND ";
            bound(2);
            m_out += ')';
            return {at, SType::Number};
        }
        case ExprKind::IsNull:
            m_out += '(';
            expr(*e.args[0]);
            m_out += e.negated ? " IS NOT NULL)" : " IS NULL)";
            return {at, SType::Number};
        case ExprKind::Not:
            m_out += "(NOT ";
            expr(*e.args[0]);
            m_out += ')';
            return {at, SType::Number};
        case ExprKind::And:
        case ExprKind::Or:
            m_out += '(';
            laterFirst([&] { expr(*e.args[0]); }, [&] { expr(*e.args[1]); });
            m_out += e.kind == ExprKind::And ? " AND " : " OR ";
            expr(*e.args[1]);
            m_out += ')';
            return {at, SType::Number};
        case ExprKind::Exists:
            m_out += "EXISTS (";
            select(*e.sub);
            m_out += ')';
            return {at, SType::Number};
        case ExprKind::Subquery:
            m_out += '(';
            select(*e.sub);
            m_out += ')';
            return {at, SType::Unknown};
        case ExprKind::Case:
            return caseExpr(e);
        case ExprKind::Cast:
            return cast(e);
        case ExprKind::ObjectId: {
            m_out += "(SELECT 1 FROM ";
            const ExprExtra &object = *e.extra;
            if (object.schema.isEmpty())
                m_out += "main";
            else
                appendUtf8(m_out, object.schema);
            m_out += ".sqlite_master WHERE type IN ";
            m_out += object.objectType == QLatin1String("U")   ? "('table')"
                     : object.objectType == QLatin1String("V") ? "('view')"
                                                          : "('table', 'view')";
            m_out += " AND name = ";
            putText(object.object);
            m_out += " COLLATE NOCASE)";
            return {at, SType::Number};
        }
        }
        unsupported(QStringLiteral("expression"), e.pos);
    }

    // An operand whose comparison must follow the plant's collation.
    void collated(const Expr &e)
    {
        const Out o = expr(e);
        if (!o.column && o.type != SType::Number)
            m_out += kCollate;
    }

    Out unary(const Expr &e)
    {
        const size_t at = m_out.size();
        const Out v = expr(*e.args[0]);
        if (e.text == u"+")
            return v;
        Out o{at, SType::Number};
        o.isInt = v.isInt;
        o.decimal = v.decimal;
        if (e.text == u"~") {
            wrap(at, "(~", ")");
            return o;
        }
        if (e.args[0]->kind == ExprKind::Literal && e.args[0]->lit != LitKind::Text) {
            wrap(at, "(-", ")");   // a negative number as written
            return o;
        }
        wrap(at, v.isInt ? "tsql_subi(0, " : "tsql_sub(0, ", ")");
        return o;
    }

    Out arithmetic(const Expr &e)
    {
        const Out l = expr(*e.args[0]);
        const Out r = expr(*e.args[1]);
        const size_t at = l.at;
        const QStringView op = e.text;
        const bool numbers = l.type == SType::Number && r.type == SType::Number;
        // Numbers are added, subtracted and multiplied by the runtime functions too: SQLite turns
        // an integer overflow into a float quietly, SQL Server fails the statement.
        if (op == u"+") {
            if (l.type == SType::Text && r.type == SType::Text)
                return addChain(l, r, SType::Text);
            if (numbers)
                return addChain(l, r, SType::Number);
            if (l.type == SType::DateTime && r.type == SType::Number) {
                const size_t rSize = m_out.size() - r.at;
                swapRuns(at, r.at);
                m_out.insert(at + rSize, ", ");
                wrap(at, "tsql_dateadd('day', ", ")");
                return {at, SType::DateTime};
            }
            if (l.type == SType::Number && r.type == SType::DateTime) {
                m_out.insert(r.at, ", ");
                wrap(at, "tsql_dateadd('day', ", ")");
                return {at, SType::DateTime};
            }
            const bool mixed = (l.type == SType::Number && r.type == SType::Text)
                               || (l.type == SType::Text && r.type == SType::Number);
            return addChain(l, r, mixed || (l.chain > 0 && l.type == SType::Number) ? SType::Number : SType::Unknown);
        }
        Out result{at, SType::Number};
        result.isInt = intOperation(l, r);
        if (op == u"&" || op == u"|" || op == u"^") {
            if (!numbers)
                unsupported(QStringLiteral("operator %1 on texts").arg(op), e.pos);
            if (op == u"^") {   // exclusive or: (a | b) - (a & b)
                const std::string printed = cut(at);
                const std::string_view left = std::string_view(printed).substr(0, r.at - at);
                const std::string_view right = std::string_view(printed).substr(r.at - at);
                m_out += "((";
                m_out += left;
                m_out += " | ";
                m_out += right;
                m_out += ") - (";
                m_out += left;
                m_out += " & ";
                m_out += right;
                m_out += "))";
                return result;
            }
            m_out.insert(r.at, op == u"&" ? " & " : " | ");
            wrap(at, "(", ")");
            return result;
        }
        // Two ints are worked as SQL Server's int, which overflows past 2147483647.
        const char *fn = op == u"-"   ? (result.isInt ? "tsql_subi(" : "tsql_sub(")
                         : op == u"*" ? (result.isInt ? "tsql_muli(" : "tsql_mul(")
                         : op == u"/" ? (result.isInt ? "tsql_divi(" : "tsql_div(")
                                      : (result.isInt ? "tsql_modi(" : "tsql_mod(");
        m_out.insert(r.at, ", ");
        wrap(at, fn, ")");
        return result;
    }

    // Whether l op r is worked as SQL Server's int: two ints, or an int and a text (which is
    // converted to the int).
    static bool intOperation(const Out &l, const Out &r)
    {
        return (l.isInt && (r.isInt || r.type == SType::Text)) || (r.isInt && l.type == SType::Text);
    }

    // The runtime function of a + whose operands have these types: ints add as int, a text result
    // is cut to the length of its type (tsql_addn: national, tsql_addx: MAX, not cut).
    static const char *addFunction(bool isInt, unsigned char text)
    {
        return isInt ? "tsql_addi(" : (text & kMax) ? "tsql_addx(" : (text & kNational) ? "tsql_addn(" : "tsql_add(";
    }

    // l + r as one tsql_add call: appended to l's call when l is one of the same function already
    // (up to SQLite's limit of arguments), so a chain of n terms nests once, not n times.
    Out addChain(const Out &l, const Out &r, SType type)
    {
        constexpr int kMaxArguments = 100;
        Out sum{l.at, type, false, 2};
        sum.isInt = intOperation(l, r);
        sum.text = l.text | r.text;
        const char *fn = addFunction(sum.isInt, sum.text);
        if (l.chain > 0 && l.chain < kMaxArguments && addFunction(l.isInt, l.text) == fn) {
            m_out.replace(r.at - 1, 1, ", ");
            m_out += ')';
            sum.chain = l.chain + 1;
            return sum;
        }
        m_out.insert(r.at, ", ");
        wrap(l.at, fn, ")");
        return sum;
    }

    Out compare(const Expr &e)
    {
        const size_t at = m_out.size();
        m_out += '(';
        const Out l = expr(*e.args[0]);
        againstColumn(*e.args[1], *e.args[0], l.at);
        const Out r = expr(*e.args[1]);
        againstColumn(*e.args[0], *e.args[1], r.at);
        const QStringView written = e.text;
        const char *op = written == u"!="   ? "<>"
                         : written == u"!<" ? ">="
                         : written == u"!>" ? "<="
                         : written == u"="  ? "="
                         : written == u"<>" ? "<>"
                         : written == u"<"  ? "<"
                         : written == u">"  ? ">"
                         : written == u"<=" ? "<="
                                            : ">=";
        // A column brings its own affinity (a quoted '0' meets a number column as 0) and collation.
        if (l.column || r.column || l.type == SType::Null || r.type == SType::Null
            || (l.type == SType::Number && r.type == SType::Number)) {
            m_out.insert(r.at, std::string(" ") + op + ' ');
            m_out += ')';
        } else if (textual(l.type) && textual(r.type)) {
            m_out.insert(r.at, std::string(" ") + op + ' ');
            m_out += kCollate;
            m_out += ')';
        } else {
            m_out.insert(r.at, ", ");
            m_out.insert(l.at, "tsql_cmp(");
            m_out += ") ";
            m_out += op;
            m_out += " 0)";
        }
        return {at, SType::Number};
    }

    // The results of the CASE expressions being printed (a CASE inside a branch stacks above).
    struct Branch
    {
        size_t at, end;
        SType type;
    };
    std::vector<Branch> m_branches;

    Out caseExpr(const Expr &e)
    {
        const size_t at = m_out.size();
        size_t i = 0;
        m_out += "CASE";
        if (e.hasBase) {
            m_out += ' ';
            collated(*e.args[i++]);
        }
        const size_t base = m_branches.size();
        unsigned char text = 0;
        auto result = [&](const Expr &r) {
            const Out o = expr(r);
            text |= o.text;
            m_branches.push_back({o.at, m_out.size(), o.type});
        };
        const size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
        for (; i + 1 < pairsEnd; i += 2) {
            m_out += " WHEN ";
            laterFirst([&] { expr(*e.args[i]); }, [&] { expr(*e.args[i + 1]); });
            m_out += " THEN ";
            result(*e.args[i + 1]);
        }
        if (e.hasElse) {
            m_out += " ELSE ";
            result(*e.args.back());
        }
        // The result takes the type of highest precedence: a number branch turns text branches into numbers.
        bool anyNumber = false, anyText = false, allText = true;
        for (size_t b = base; b < m_branches.size(); ++b) {
            const SType t = m_branches[b].type;
            anyNumber = anyNumber || t == SType::Number;
            anyText = anyText || textual(t);
            allText = allText && (t == SType::Text || t == SType::Null);
        }
        if (anyNumber)
            for (size_t b = m_branches.size(); b-- > base;)   // the last first: the places before stay
                if (textual(m_branches[b].type)) {
                    m_out.insert(m_branches[b].end, ")");
                    m_out.insert(m_branches[b].at, "tsql_num(");
                }
        m_out += " END";
        m_branches.resize(base);
        const SType type = anyNumber ? SType::Number : (anyText && allText) ? SType::Text : SType::Unknown;
        Out o{at, type};
        o.text = text;
        return o;
    }

    Out cast(const Expr &e)
    {
        const Out v = expr(*e.args[0]);
        const TypeSpec &t = e.type();
        if (e.style >= 0 && !isDateStyle(e.style))
            unsupported(QStringLiteral("CONVERT style %1").arg(e.style), e.pos);
        switch (t.kind) {
        case TypeSpec::Varchar:
        case TypeSpec::Char: {
            const char *pad = t.kind == TypeSpec::Char ? ", 1)" : ", 0)";
            Out o{v.at, SType::Text};
            o.text = (t.national ? kNational : 0) | (t.length < 0 ? kMax : 0);
            if (v.type == SType::DateTime) {
                m_out.insert(v.at, "tsql_datestr(");
                m_out += ", ";
                m_out += std::to_string(e.style < 0 ? 0 : e.style);
                m_out += ", ";
                m_out += std::to_string(t.length);
                m_out += pad;
                return o;
            }
            // A style only formats a date value; for a text or a number SQL Server ignores it.
            m_out.insert(v.at, "tsql_text(");
            m_out += ", ";
            m_out += std::to_string(t.length);
            m_out += pad;
            return o;
        }
        case TypeSpec::Int: {
            m_out.insert(v.at, "tsql_int(");
            m_out += ", '";
            m_out += t.intName;
            m_out += "')";
            Out o{v.at, SType::Number};
            o.isInt = std::string_view(t.intName) != "bigint";
            return o;
        }
        case TypeSpec::Numeric: {
            m_out.insert(v.at, "tsql_numeric(");
            m_out += ", ";
            m_out += std::to_string(t.precision);
            m_out += ", ";
            m_out += std::to_string(t.scale);
            m_out += ')';
            Out o{v.at, SType::Number};
            o.decimal = true;
            return o;
        }
        case TypeSpec::Float:
            wrap(v.at, "tsql_float(", ")");
            return {v.at, SType::Number};
        case TypeSpec::DateTime:
            wrap(v.at, "tsql_datetime(", ")");
            return {v.at, SType::DateTime};
        case TypeSpec::Date:
            wrap(v.at, "tsql_date(", ")");
            return {v.at, SType::DateTime};
        }
        unsupported(QStringLiteral("CAST"), e.pos);
    }

    void arity(const Expr &e, size_t min, size_t max)
    {
        if (e.args.size() < min || e.args.size() > max) {
            const QString count = min == max ? QString::number(min) : QStringLiteral("%1 to %2").arg(min).arg(max);
            syntaxError(QStringLiteral("The %1 function requires %2 argument(s).").arg(e.text, count), e.pos);
        }
    }

    // The date part named by a DATEDIFF / DATEADD / DATEPART call, written with its quotes.
    void datePart(const Expr &e)
    {
        const Expr &p = *e.args[0];
        const QString part = p.kind == ExprKind::Column && p.names.size() == 1 ? datePartName(p.names.front()) : QString();
        if (part.isEmpty())
            unsupported(QStringLiteral("date part %1").arg(p.names.empty() ? QStringView() : p.names.back()), p.pos);
        m_out += '\'';
        appendUtf8(m_out, part);
        m_out += "', ";
    }

    Out argument(const Expr &a)
    {
        if (a.kind == ExprKind::Star) {
            const Out o{m_out.size(), SType::Number};
            m_out += '*';
            return o;
        }
        return expr(a);
    }

    // The arguments from `from` on, separated by commas; the first one's print.
    Out arguments(const Expr &e, size_t from = 0)
    {
        Out first{m_out.size()};
        for (size_t i = from; i < e.args.size(); ++i) {
            if (i > from)
                m_out += ", ";
            const Out o = argument(*e.args[i]);
            if (i == from)
                first = o;
        }
        return first;
    }

    Out function(const Expr &e)
    {
        const size_t at = m_out.size();
        const QStringView f = e.text;
        // A function of n arguments; `isInt`: it gives an int. A text function's result is of
        // its first argument's text type.
        Out first;   // simple()'s first argument
        auto simple = [&](const char *fn, size_t n, SType type, bool isInt = false) {
            arity(e, n, n);
            m_out += fn;
            m_out += '(';
            first = arguments(e);
            m_out += ')';
            Out o{at, type};
            o.isInt = isInt;
            if (type == SType::Text)
                o.text = first.text;
            return o;
        };
        if (e.distinct && f != u"COUNT" && f != u"SUM" && f != u"AVG" && f != u"MAX" && f != u"MIN")
            unsupported(QStringLiteral("DISTINCT in %1").arg(f), e.pos);
        const char *distinct = e.distinct ? "DISTINCT " : "";

        if (f == u"ISNULL") {
            arity(e, 2, 2);
            m_out += "coalesce(";
            const Out checked = argument(*e.args[0]);
            m_out += ", ";
            const Out second = argument(*e.args[1]);
            m_out += ')';
            // The result has the type of the checked value.
            Out o = checked.type == SType::Null ? second : checked;
            o.at = at;
            o.column = false;
            o.chain = 0;
            return o;
        }
        if (f == u"COALESCE") {
            arity(e, 2, 1000);
            m_out += "coalesce(";
            SType type = SType::Unknown;
            bool found = false;
            unsigned char text = 0;
            for (size_t i = 0; i < e.args.size(); ++i) {
                if (i)
                    m_out += ", ";
                const Out a = argument(*e.args[i]);
                text |= a.text;
                if (!found && a.type != SType::Null) {
                    type = a.type;
                    found = true;
                }
            }
            m_out += ')';
            Out o{at, type};
            o.text = text;
            return o;
        }
        if (f == u"NULLIF") {
            arity(e, 2, 2);
            m_out += "nullif(";
            const Out value = arguments(e);
            if (!value.column)
                m_out += kCollate;
            m_out += ')';
            Out o = value;
            o.at = at;
            o.column = false;
            o.chain = 0;
            return o;
        }
        if (f == u"LEFT")
            return simple("tsql_left", 2, SType::Text);
        if (f == u"RIGHT")
            return simple("tsql_right", 2, SType::Text);
        if (f == u"SUBSTRING")
            return simple("tsql_substring", 3, SType::Text);
        if (f == u"LEN")
            return simple("tsql_len", 1, SType::Number, true);
        if (f == u"REPLACE") {
            // National when any argument is; cut to the length of its type unless the text
            // searched is a MAX (a limit other than VARCHAR's is the fourth argument).
            arity(e, 3, 3);
            m_out += "tsql_replace(";
            Out o{at, SType::Text};
            for (size_t i = 0; i < 3; ++i) {
                if (i)
                    m_out += ", ";
                const Out a = argument(*e.args[i]);
                o.text |= i == 0 ? a.text : (a.text & kNational);
            }
            if (textLimit(o.text) != kTextLimit) {
                m_out += ", ";
                m_out += std::to_string(textLimit(o.text));
            }
            m_out += ')';
            return o;
        }
        if (f == u"LTRIM")
            return simple("tsql_ltrim", 1, SType::Text);
        if (f == u"RTRIM")
            return simple("tsql_rtrim", 1, SType::Text);
        if (f == u"UPPER")
            return simple("tsql_upper", 1, SType::Text);
        if (f == u"LOWER")
            return simple("tsql_lower", 1, SType::Text);
        if (f == u"ISNUMERIC")
            return simple("tsql_isnumeric", 1, SType::Number, true);
        if (f == u"ABS" || f == u"ROUND") {
            // Of the type of the value.
            Out o = f == u"ABS" ? simple("abs", 1, SType::Number) : simple("tsql_round", 2, SType::Number);
            o.isInt = first.isInt;
            o.decimal = first.decimal;
            return o;
        }
        if (f == u"GETDATE")
            return simple("tsql_getdate", 0, SType::DateTime);
        if (f == u"COUNT") {
            arity(e, 1, 1);
            m_out += "count(";
            m_out += distinct;
            arguments(e);
            m_out += ')';
            Out o{at, SType::Number};
            o.isInt = true;
            return o;
        }
        if (f == u"SUM" || f == u"AVG") {
            arity(e, 1, 1);
            const bool sum = f == u"SUM";
            m_out += sum ? "tsql_sum(" : "tsql_avg(";
            m_out += distinct;
            const Out arg = arguments(e);
            // Texts are refused: SQL Server sums and averages numbers only.
            if (arg.type != SType::Number)
                wrap(arg.at, "tsql_sumarg(", sum ? ", 'sum')" : ", 'avg')");
            m_out += ')';
            return {at, SType::Number};
        }
        if (f == u"MAX" || f == u"MIN") {
            arity(e, 1, 1);
            m_out += f == u"MAX" ? "max(" : "min(";
            m_out += distinct;
            const Out arg = arguments(e);
            if (!arg.column && arg.type != SType::Number)
                m_out += kCollate;   // the greatest text as the plant's collation orders them
            m_out += ')';
            Out o = arg;
            o.at = at;
            o.column = false;
            o.chain = 0;
            return o;
        }
        if (f == u"DATEDIFF" || f == u"DATEADD" || f == u"DATEPART") {
            arity(e, f == u"DATEPART" ? 2 : 3, f == u"DATEPART" ? 2 : 3);
            m_out += f == u"DATEDIFF" ? "tsql_datediff(" : f == u"DATEADD" ? "tsql_dateadd(" : "tsql_datepart(";
            datePart(e);
            arguments(e, 1);
            m_out += ')';
            Out o{at, f == u"DATEADD" ? SType::DateTime : SType::Number};
            o.isInt = f != u"DATEADD";
            return o;
        }
        if (f == u"YEAR" || f == u"MONTH" || f == u"DAY") {
            arity(e, 1, 1);
            m_out += "tsql_datepart('";
            m_out += f == u"YEAR" ? "year" : f == u"MONTH" ? "month" : "day";
            m_out += "', ";
            arguments(e);
            m_out += ')';
            Out o{at, SType::Number};
            o.isInt = true;
            return o;
        }
        unsupported(QStringLiteral("function %1").arg(f), e.pos);
    }

    void pin(const Expr &literal) const
    {
        if (literal.literal >= 0)
            pinned.push_back(literal.literal);
    }

    bool m_marks;
};

} // namespace

namespace {

Batch printWith(Printer &p, const List<Statement> &statements)
{
    Batch out;
    for (const Statement &s : statements) {
        if (s.kind != Statement::If)
            continue;
        if (statements.size() != 1) {
            for (const Statement &other : statements)
                if (&other != &s)
                    unsupported(QStringLiteral("statement beside IF ... ELSE"), other.pos);
        }
        out.condition = p.condition(*s.condition);
        for (const Statement &t : s.thenPart)
            out.statements.push_back(p.statement(t));
        for (const Statement &t : s.elsePart)
            out.elseStatements.push_back(p.statement(t));
        return out;
    }
    out.statements.reserve(statements.size());
    for (const Statement &s : statements)
        out.statements.push_back(p.statement(s));
    return out;
}

} // namespace

Batch print(const Parsed &parsed)
{
    Printer p(false);
    return printWith(p, parsed.statements);
}

Batch printMarked(const Parsed &parsed, std::vector<int> &pinned)
{
    Printer p(true);
    Batch b = printWith(p, parsed.statements);
    pinned = std::move(p.pinned);
    return b;
}

bool isFloatInRange(QStringView digits)
{
    return std::isfinite(std::strtod(digits.toLatin1().constData(), nullptr));
}

bool isIntLiteral(QStringView digits)
{
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits[i] == QLatin1Char('0'))
        ++i;
    const QStringView significant = digits.mid(i);
    for (QChar c : significant)
        if (!c.isDigit())
            return false;
    return significant.size() < 10 || (significant.size() == 10 && significant.compare(QLatin1String("2147483647")) <= 0);
}

} // namespace db::tsql
