#include "platform/db/tsql_printer.h"

#include "platform/db/error.h"
#include "platform/db/tsql.h"
#include "platform/db/tsql_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

namespace db::tsql {

using namespace ast;

namespace {

const std::string kCollate = std::string(" COLLATE ") + kTextCollation;

// What the printer knows of an expression's type before it runs. Column values are Unknown:
// the runtime functions then decide from the values, as SQL Server does from the column types.
enum class SType { Unknown, Text, Number, DateTime, Null };

struct Out
{
    std::string sql;
    SType type = SType::Unknown;
    bool column = false;   // a plain column reference: its own affinity and collation apply
    int chain = 0;         // a + chain printed as one tsql_add call (its argument count) or one || run (-1)
};

bool textual(SType t)
{
    return t == SType::Text || t == SType::DateTime;
}

// `s` between quote characters, each quote in it doubled, in UTF-8.
std::string quoted(const QString &s, char quote)
{
    std::string out;
    out.reserve(size_t(s.size()) + 2);
    out += quote;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0x80) {   // not ASCII: the rest through the converter
            QString rest = s.mid(i);
            rest.replace(QLatin1Char(quote), QString(2, QLatin1Char(quote)));
            out += rest.toStdString();
            break;
        }
        out += char(c);
        if (c == char16_t(quote))
            out += quote;
    }
    out += quote;
    return out;
}

std::string name(const QString &n)
{
    return quoted(n, '"');
}

std::string text(const QString &t)
{
    return quoted(t, '\'');
}

std::string table(const TableRef &r)
{
    return (r.schema.isEmpty() ? std::string() : r.schema.toStdString() + '.') + name(r.name);
}

// The name by which the rows of a table reference are addressed.
std::string qualifier(const TableRef &r)
{
    return name(r.alias.isEmpty() ? r.name : r.alias);
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::string call(const char *fn, std::initializer_list<const std::string *> args)
{
    std::string s = fn;
    s += '(';
    bool first = true;
    for (const std::string *a : args) {
        if (!first)
            s += ", ";
        s += *a;
        first = false;
    }
    return s + ')';
}

class Printer
{
public:
    explicit Printer(bool marks) : m_marks(marks) {}

    // The literals whose values the translation depends on beyond printing them.
    mutable std::vector<int> pinned;

    std::string statement(const Statement &s)
    {
        switch (s.kind) {
        case Statement::Query:
            return select(*s.select);
        case Statement::Insert:
            return insert(s);
        case Statement::Update:
            return update(s);
        case Statement::Delete:
            return remove(s);
        case Statement::If:
            break;
        }
        unsupported(QStringLiteral("nested IF"), s.pos);
    }

    std::string condition(const Expr &e)
    {
        return "SELECT CASE WHEN " + expr(e).sql + " THEN 1 ELSE 0 END";
    }

private:
    // The tables whose columns an expression can name: the FROM list of each query being printed
    // (innermost last), or the target of an UPDATE or DELETE with its FROM list.
    struct Scope
    {
        const TableRef *target = nullptr;
        const std::vector<FromItem> *from = nullptr;
    };
    std::vector<Scope> m_scopes;
    const Statement *m_storeInto = nullptr;   // INSERT ... SELECT whose next query's values are stored

    struct ScopeGuard
    {
        std::vector<Scope> &scopes;
        ScopeGuard(std::vector<Scope> &s, Scope scope) : scopes(s) { scopes.push_back(scope); }
        ~ScopeGuard() { scopes.pop_back(); }
    };

    static void forEachTable(const Scope &scope, const std::function<void(const TableRef &)> &fn)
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

    static std::string tableArgs(const TableRef &r)
    {
        return text(r.schema) + ", " + text(r.name);
    }

    // A text literal compared with a column goes to the runtime with the tables that may hold
    // the column, which converts it to the column's type (or fails as SQL Server does).
    std::string againstColumn(const Expr &column, const Expr &literal, const std::string &literalSql)
    {
        if (column.kind != ExprKind::Column || literal.kind != ExprKind::Literal || literal.lit != LitKind::Text
            || m_scopes.empty() || column.names.size() > 2)
            return literalSql;
        std::string tables;
        bool unknown = false;
        if (column.names.size() == 2) {
            const QString &q = column.names.front();
            for (auto it = m_scopes.rbegin(); it != m_scopes.rend() && tables.empty() && !unknown; ++it)
                forEachTable(*it, [&](const TableRef &r) {
                    if (!tables.empty() || unknown || !same(r.alias.isEmpty() ? r.name : r.alias, q))
                        return;
                    if (r.derived)
                        unknown = true;
                    else
                        tables = ", " + tableArgs(r);
                });
        } else {
            // The innermost query first, then the queries around it, as SQL Server binds a name.
            for (auto it = m_scopes.rbegin(); it != m_scopes.rend() && !unknown; ++it)
                forEachTable(*it, [&](const TableRef &r) {
                    if (r.derived)
                        unknown = true;
                    else
                        tables += ", " + tableArgs(r);
                });
        }
        if (unknown || tables.empty())
            return literalSql;
        return "tsql_against(" + literalSql + ", " + text(column.names.back()) + tables + ')';
    }

    // The value written into a column of the table: converted to the column's type at run time.
    static std::string stored(const std::string &value, const QString &column, const TableRef &table)
    {
        return "tsql_store(" + value + ", " + text(column) + ", " + tableArgs(table) + ')';
    }

    // --- statements -------------------------------------------------------------------------

    std::string insert(const Statement &s)
    {
        std::string out = "INSERT INTO " + table(s.target);
        if (!s.columns.empty()) {
            out += " (";
            for (size_t i = 0; i < s.columns.size(); ++i)
                out += (i ? ", " : "") + name(s.columns[i]);
            out += ')';
        }
        if (s.select) {
            // The selected values are converted like VALUES where the column of each is known.
            const bool typed = !s.columns.empty() && s.select->cores.size() == 1
                               && s.select->cores.front().items.size() == s.columns.size()
                               && std::none_of(s.select->cores.front().items.begin(), s.select->cores.front().items.end(),
                                               [](const SelectItem &i) { return i.expr->kind == ExprKind::Star; });
            m_storeInto = typed ? &s : nullptr;
            return out + ' ' + select(*s.select);
        }
        out += " VALUES ";
        for (size_t r = 0; r < s.rows.size(); ++r) {
            out += r ? ", (" : "(";
            for (size_t i = 0; i < s.rows[r].size(); ++i) {
                const std::string v = expr(*s.rows[r][i]).sql;
                out += (i ? ", " : "") + (i < s.columns.size() ? stored(v, s.columns[i], s.target) : v);
            }
            out += ')';
        }
        return out;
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

    std::string update(const Statement &s)
    {
        const TableRef *target = s.from.empty() ? nullptr : findTarget(s);
        const ScopeGuard scope(m_scopes, Scope{target ? nullptr : &s.target, &s.from});
        std::vector<std::string> columns, values;
        for (const Assignment &a : s.sets) {
            columns.push_back(name(a.column));
            values.push_back(stored(expr(*a.value).sql, a.column, target ? *target : s.target));
        }
        auto assignments = [&] {
            std::string out;
            for (size_t i = 0; i < columns.size(); ++i)
                out += (i ? ", " : "") + columns[i] + " = " + values[i];
            return out;
        };
        const std::string where = s.where ? expr(*s.where).sql : std::string();
        if (s.from.empty())
            return "UPDATE " + table(s.target) + " SET " + assignments() + (where.empty() ? "" : " WHERE " + where);

        const std::string from = fromList(s.from);
        if (!target) {
            // The target is not among the FROM tables: it is joined with them, as SQLite's UPDATE FROM does.
            return "UPDATE " + table(s.target) + " SET " + assignments() + " FROM " + from
                   + (where.empty() ? "" : " WHERE " + where);
        }
        if (s.from.size() == 1 && s.from.front().joins.empty()) {
            return "UPDATE " + table(*target) + (target->alias.isEmpty() ? "" : " AS " + name(target->alias))
                   + " SET " + assignments() + (where.empty() ? "" : " WHERE " + where);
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
        return "UPDATE " + table(*target) + " AS " + self + " SET " + lhs + " = (SELECT " + list + " FROM " + from
               + " WHERE " + (where.empty() ? "" : '(' + where + ") AND ") + own + " LIMIT 1) WHERE " + self + ".rowid IN (SELECT "
               + ref + ".rowid FROM " + from + (where.empty() ? "" : " WHERE " + where) + ')';
    }

    // A name of the printer's own for a table, unlike every table name and alias of the FROM
    // list (and of its derived tables), so a statement can never address it by accident.
    static std::string internalAlias(const std::vector<FromItem> &from, const char *base)
    {
        std::vector<QString> taken;
        std::function<void(const std::vector<FromItem> &)> collect;
        auto note = [&](const TableRef &r) {
            taken.push_back(r.name);
            taken.push_back(r.alias);
            if (r.derived)
                for (const SelectCore &c : r.derived->cores)
                    collect(c.from);
        };
        collect = [&](const std::vector<FromItem> &items) {
            for (const FromItem &item : items) {
                note(item.first);
                for (const Join &j : item.joins)
                    note(j.table);
            }
        };
        collect(from);
        QString candidate = QString::fromLatin1(base);
        for (int n = 1; std::any_of(taken.begin(), taken.end(), [&](const QString &t) { return same(t, candidate); }); ++n)
            candidate = QString::fromLatin1(base) + QString::number(n);
        return name(candidate);
    }

    std::string remove(const Statement &s)
    {
        const ScopeGuard scope(m_scopes, Scope{s.from.empty() ? &s.target : nullptr, &s.from});
        const std::string where = s.where ? expr(*s.where).sql : std::string();
        if (s.from.empty())
            return "DELETE FROM " + table(s.target) + (where.empty() ? "" : " WHERE " + where);
        const TableRef *target = findTarget(s);
        if (!target)
            unsupported(QStringLiteral("DELETE of %1, which its FROM list does not hold").arg(s.target.name), s.target.pos);
        return "DELETE FROM " + table(*target) + " WHERE rowid IN (SELECT " + qualifier(*target) + ".rowid FROM "
               + fromList(s.from) + (where.empty() ? "" : " WHERE " + where) + ')';
    }

    // --- SELECT -----------------------------------------------------------------------------

    std::string select(const Select &s)
    {
        std::string out;
        for (size_t i = 0; i < s.cores.size(); ++i) {
            if (i) {
                out += ' ' + s.unions[i - 1].toStdString() + ' ';
                if (s.cores[i].top)
                    unsupported(QStringLiteral("TOP in a UNION"), s.cores[i].pos);
            }
            out += core(s.cores[i], s.cores.size() == 1 ? &s.orderBy : nullptr);
        }
        if (s.cores.size() > 1 && s.cores.front().top)
            unsupported(QStringLiteral("TOP in a UNION"), s.cores.front().pos);
        if (!s.orderBy.empty()) {
            out += " ORDER BY ";
            for (size_t i = 0; i < s.orderBy.size(); ++i)
                out += (i ? ", " : "") + sortTerm(*s.orderBy[i].expr) + (s.orderBy[i].desc ? " DESC" : "");
        }
        if (s.cores.front().top) {
            const std::string count = expr(*s.cores.front().top).sql;
            out += " LIMIT " + call("tsql_top", {&count});
        }
        return out;
    }

    // ORDER BY and GROUP BY terms compare texts as the plant's collation does.
    std::string sortTerm(const Expr &e)
    {
        Out o = expr(e);
        if (e.kind == ExprKind::Literal && e.lit == LitKind::Int)
            return o.sql;   // a column position
        if (!o.column && o.type != SType::Number)
            o.sql += kCollate;
        return o.sql;
    }

    std::string core(const SelectCore &c, const std::vector<OrderItem> *orderBy)
    {
        const Statement *into = std::exchange(m_storeInto, nullptr);
        const ScopeGuard scope(m_scopes, Scope{nullptr, &c.from});
        checkGrouping(c, orderBy);
        std::string out = c.distinct ? "SELECT DISTINCT " : "SELECT ";
        for (size_t i = 0; i < c.items.size(); ++i) {
            const SelectItem &item = c.items[i];
            if (i)
                out += ", ";
            if (item.expr->kind == ExprKind::Star) {
                out += item.expr->names.empty() ? std::string("*") : name(item.expr->names.front()) + ".*";
                continue;
            }
            Out o = expr(*item.expr);
            if (into) {
                o.sql = stored(o.sql, into->columns[i], into->target);
                o.column = false;
                o.type = SType::Unknown;
            }
            out += o.sql;
            // A computed text column keeps the collation for DISTINCT, UNION, ORDER BY of its
            // alias and for the queries over a derived table.
            if (!o.column && o.type != SType::Number)
                out += kCollate;
            if (item.hasAlias)
                out += " AS " + name(item.alias);
            else if (!o.column)
                out += " AS \"\"";   // SQL Server leaves a computed column without a name
        }
        if (!c.from.empty())
            out += " FROM " + fromList(c.from);
        if (c.where)
            out += " WHERE " + expr(*c.where).sql;
        if (!c.groupBy.empty()) {
            out += " GROUP BY ";
            for (size_t i = 0; i < c.groupBy.size(); ++i)
                out += (i ? ", " : "") + sortTerm(*c.groupBy[i]);
        }
        if (c.having)
            out += " HAVING " + expr(*c.having).sql;
        return out;
    }

    // --- grouping ---------------------------------------------------------------------------

    static bool isAggregate(const Expr &e)
    {
        static const char *const names[] = {"COUNT", "SUM", "AVG", "MIN", "MAX"};
        return e.kind == ExprKind::Function
               && std::any_of(std::begin(names), std::end(names), [&](const char *n) { return e.text == QLatin1String(n); });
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

    static bool sameColumn(const std::vector<QString> &a, const std::vector<QString> &b)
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
            || a.type.kind != b.type.kind || a.type.length != b.type.length || a.type.precision != b.type.precision
            || a.type.scale != b.type.scale || a.names.size() != b.names.size())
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
        if (e.kind == ExprKind::Function && !e.args.empty() && (e.text == QLatin1String("DATEDIFF")
                                                                || e.text == QLatin1String("DATEADD")
                                                                || e.text == QLatin1String("DATEPART"))) {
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
        if (column.names.size() >= 2)
            return column.names[column.names.size() - 2] + QLatin1Char('.') + column.names.back();
        if (c.from.size() == 1 && c.from.front().joins.empty())
            return (c.from.front().first.alias.isEmpty() ? c.from.front().first.name : c.from.front().first.alias)
                   + QLatin1Char('.') + column.names.back();
        return column.names.back();
    }

    // A query that groups or aggregates may show, filter on and sort by only grouped columns and
    // aggregates (SQL Server's message 8120; 8127 for ORDER BY).
    void checkGrouping(const SelectCore &c, const std::vector<OrderItem> *orderBy) const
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

    std::string tableRef(const TableRef &r)
    {
        if (r.derived) {
            // A derived table sees no columns of the query around it.
            std::vector<Scope> outer = std::exchange(m_scopes, {});
            std::string sql;
            try {
                sql = select(*r.derived);
            } catch (...) {
                m_scopes = std::move(outer);
                throw;
            }
            m_scopes = std::move(outer);
            return '(' + sql + ") AS " + name(r.alias);
        }
        return table(r) + (r.alias.isEmpty() ? "" : " AS " + name(r.alias));
    }

    std::string fromList(const std::vector<FromItem> &items)
    {
        std::string out;
        for (size_t i = 0; i < items.size(); ++i) {
            if (i)
                out += ", ";
            out += tableRef(items[i].first);
            for (const Join &j : items[i].joins) {
                static const char *const kinds[] = {" JOIN ", " LEFT JOIN ", " RIGHT JOIN ", " FULL JOIN ", " CROSS JOIN "};
                out += kinds[j.type] + tableRef(j.table);
                if (j.on)
                    out += " ON " + expr(*j.on).sql;
            }
        }
        return out;
    }

    // --- expressions ------------------------------------------------------------------------

    Out expr(const Expr &e)
    {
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
            if (m_marks && e.literal >= 0)
                return {literalMark(e.literal), e.lit == LitKind::Text ? SType::Text : SType::Number};
            if (e.lit == LitKind::Text)
                return {text(e.text), SType::Text};
            return {e.text.toStdString(), SType::Number};
        case ExprKind::Null:
            return {"NULL", SType::Null};
        case ExprKind::Column: {
            Out o;
            for (size_t i = 0; i < e.names.size(); ++i)
                o.sql += (i ? "." : "") + name(e.names[i]);
            o.column = true;
            return o;
        }
        case ExprKind::Star:
            if (!e.names.empty())
                unsupported(QStringLiteral("%1.*").arg(e.names.front()), e.pos);
            return {"*", SType::Number};
        case ExprKind::Function:
            return function(e);
        case ExprKind::Unary:
            return unary(e);
        case ExprKind::Binary:
            return arithmetic(e);
        case ExprKind::Compare:
            return compare(e);
        case ExprKind::Like: {
            const Out l = expr(*e.args[0]), r = expr(*e.args[1]);
            const std::string like = call("tsql_like", {&l.sql, &r.sql});
            return {e.negated ? "(NOT " + like + ')' : like, SType::Number};
        }
        case ExprKind::InList: {
            std::string out = '(' + collated(*e.args[0]) + (e.negated ? " NOT IN (" : " IN (");
            for (size_t i = 1; i < e.args.size(); ++i)
                out += (i > 1 ? ", " : "") + againstColumn(*e.args[0], *e.args[i], expr(*e.args[i]).sql);
            return {out + "))", SType::Number};
        }
        case ExprKind::InSelect:
            return {'(' + collated(*e.args[0]) + (e.negated ? " NOT IN (" : " IN (") + select(*e.sub) + "))", SType::Number};
        case ExprKind::Between:
            return {'(' + collated(*e.args[0]) + (e.negated ? " NOT BETWEEN " : " BETWEEN ")
                        + againstColumn(*e.args[0], *e.args[1], expr(*e.args[1]).sql) + " AND "
                        + againstColumn(*e.args[0], *e.args[2], expr(*e.args[2]).sql) + ')',
                    SType::Number};
        case ExprKind::IsNull:
            return {'(' + expr(*e.args[0]).sql + (e.negated ? " IS NOT NULL)" : " IS NULL)"), SType::Number};
        case ExprKind::Not:
            return {"(NOT " + expr(*e.args[0]).sql + ')', SType::Number};
        case ExprKind::And:
        case ExprKind::Or:
            return {'(' + expr(*e.args[0]).sql + (e.kind == ExprKind::And ? " AND " : " OR ") + expr(*e.args[1]).sql + ')',
                    SType::Number};
        case ExprKind::Exists:
            return {"EXISTS (" + select(*e.sub) + ')', SType::Number};
        case ExprKind::Subquery:
            return {'(' + select(*e.sub) + ')', SType::Unknown};
        case ExprKind::Case:
            return caseExpr(e);
        case ExprKind::Cast:
            return cast(e);
        case ExprKind::ObjectId: {
            const std::string master = (e.schema.isEmpty() ? std::string("main") : e.schema.toStdString()) + ".sqlite_master";
            const char *types = e.objectType == QLatin1String("U")   ? "('table')"
                                : e.objectType == QLatin1String("V") ? "('view')"
                                                                     : "('table', 'view')";
            return {"(SELECT 1 FROM " + master + " WHERE type IN " + types + " AND name = " + text(e.object)
                        + " COLLATE NOCASE)",
                    SType::Number};
        }
        }
        unsupported(QStringLiteral("expression"), e.pos);
    }

    // An operand whose comparison must follow the plant's collation.
    std::string collated(const Expr &e)
    {
        Out o = expr(e);
        if (!o.column && o.type != SType::Number)
            o.sql += kCollate;
        return o.sql;
    }

    Out unary(const Expr &e)
    {
        const Out v = expr(*e.args[0]);
        if (e.text == QLatin1String("+"))
            return v;
        if (e.text == QLatin1String("~"))
            return {"(~" + v.sql + ')', SType::Number};
        if (e.args[0]->kind == ExprKind::Literal && e.args[0]->lit != LitKind::Text)
            return {"(-" + v.sql + ')', SType::Number};   // a negative number as written
        const std::string zero = "0";
        return {call("tsql_sub", {&zero, &v.sql}), SType::Number};
    }

    Out arithmetic(const Expr &e)
    {
        const Out l = expr(*e.args[0]), r = expr(*e.args[1]);
        const QString &op = e.text;
        const bool numbers = l.type == SType::Number && r.type == SType::Number;
        // Numbers are added, subtracted and multiplied by the runtime functions too: SQLite turns
        // an integer overflow into a float quietly, SQL Server fails the statement.
        if (op == QLatin1String("+")) {
            if (l.type == SType::Text && r.type == SType::Text) {
                // a run of joined texts is printed flat: "('a' || 'b' || 'c')"
                const std::string left = l.chain < 0 ? l.sql.substr(0, l.sql.size() - 1) : '(' + l.sql;
                return {left + " || " + r.sql + ')', SType::Text, false, -1};
            }
            if (numbers)
                return addChain(l, r, SType::Number);
            if (l.type == SType::DateTime && r.type == SType::Number)
                return {"tsql_dateadd('day', " + r.sql + ", " + l.sql + ')', SType::DateTime};
            if (l.type == SType::Number && r.type == SType::DateTime)
                return {"tsql_dateadd('day', " + l.sql + ", " + r.sql + ')', SType::DateTime};
            const bool mixed = (l.type == SType::Number && r.type == SType::Text)
                               || (l.type == SType::Text && r.type == SType::Number);
            return addChain(l, r, mixed || (l.chain > 0 && l.type == SType::Number) ? SType::Number : SType::Unknown);
        }
        if (op == QLatin1String("&") || op == QLatin1String("|") || op == QLatin1String("^")) {
            if (!numbers)
                unsupported(QStringLiteral("operator %1 on texts").arg(op), e.pos);
            if (op == QLatin1String("^"))   // exclusive or: (a | b) - (a & b)
                return {"((" + l.sql + " | " + r.sql + ") - (" + l.sql + " & " + r.sql + "))", SType::Number};
            return {'(' + l.sql + ' ' + op.toStdString() + ' ' + r.sql + ')', SType::Number};
        }
        const char *fn = op == QLatin1String("-")   ? "tsql_sub"
                         : op == QLatin1String("*") ? "tsql_mul"
                         : op == QLatin1String("/") ? "tsql_div"
                                                    : "tsql_mod";
        return {call(fn, {&l.sql, &r.sql}), SType::Number};
    }

    // l + r as one tsql_add call: appended to l's call when l is one already (up to SQLite's
    // limit of arguments), so a chain of n terms nests once, not n times.
    static Out addChain(const Out &l, const Out &r, SType type)
    {
        constexpr int kMaxArguments = 100;
        if (l.chain > 0 && l.chain < kMaxArguments)
            return {l.sql.substr(0, l.sql.size() - 1) + ", " + r.sql + ')', type, false, l.chain + 1};
        return {call("tsql_add", {&l.sql, &r.sql}), type, false, 2};
    }

    Out compare(const Expr &e)
    {
        Out l = expr(*e.args[0]), r = expr(*e.args[1]);
        r.sql = againstColumn(*e.args[0], *e.args[1], r.sql);
        l.sql = againstColumn(*e.args[1], *e.args[0], l.sql);
        std::string op = e.text.toStdString();
        if (op == "!=")
            op = "<>";
        else if (op == "!<")
            op = ">=";
        else if (op == "!>")
            op = "<=";
        // A column brings its own affinity (a quoted '0' meets a number column as 0) and collation.
        if (l.column || r.column || l.type == SType::Null || r.type == SType::Null
            || (l.type == SType::Number && r.type == SType::Number))
            return {'(' + l.sql + ' ' + op + ' ' + r.sql + ')', SType::Number};
        if (textual(l.type) && textual(r.type))
            return {'(' + l.sql + ' ' + op + ' ' + r.sql + kCollate + ')', SType::Number};
        return {'(' + call("tsql_cmp", {&l.sql, &r.sql}) + ' ' + op + " 0)", SType::Number};
    }

    Out caseExpr(const Expr &e)
    {
        size_t i = 0;
        std::string out = "CASE";
        if (e.hasBase)
            out += ' ' + collated(*e.args[i++]);
        std::vector<std::pair<std::string, Out>> branches;   // (when, then)
        const size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
        for (; i + 1 < pairsEnd; i += 2)
            branches.emplace_back(expr(*e.args[i]).sql, expr(*e.args[i + 1]));
        Out otherwise;
        if (e.hasElse)
            otherwise = expr(*e.args.back());
        // The result takes the type of highest precedence: a number branch turns text branches into numbers.
        bool anyNumber = false, anyText = false, allText = true;
        auto note = [&](const Out &o) {
            anyNumber = anyNumber || o.type == SType::Number;
            anyText = anyText || textual(o.type);
            allText = allText && (o.type == SType::Text || o.type == SType::Null);
        };
        for (const auto &b : branches)
            note(b.second);
        if (e.hasElse)
            note(otherwise);
        auto result = [&](const Out &o) {
            return anyNumber && textual(o.type) ? call("tsql_num", {&o.sql}) : o.sql;
        };
        for (const auto &b : branches)
            out += " WHEN " + b.first + " THEN " + result(b.second);
        if (e.hasElse)
            out += " ELSE " + result(otherwise);
        out += " END";
        const SType type = anyNumber ? SType::Number : (anyText && allText) ? SType::Text : SType::Unknown;
        return {out, type};
    }

    Out cast(const Expr &e)
    {
        const Out v = expr(*e.args[0]);
        const TypeSpec &t = e.type;
        if (e.style >= 0 && !isDateStyle(e.style))
            unsupported(QStringLiteral("CONVERT style %1").arg(e.style), e.pos);
        switch (t.kind) {
        case TypeSpec::Varchar:
        case TypeSpec::Char: {
            const std::string length = std::to_string(t.length);
            const std::string pad = t.kind == TypeSpec::Char ? "1" : "0";
            if (v.type == SType::DateTime) {
                const std::string style = std::to_string(e.style < 0 ? 0 : e.style);
                return {call("tsql_datestr", {&v.sql, &style, &length, &pad}), SType::Text};
            }
            // A style only formats a date value; for a text or a number SQL Server ignores it.
            return {call("tsql_text", {&v.sql, &length, &pad}), SType::Text};
        }
        case TypeSpec::Int: {
            const std::string type = '\'' + std::string(t.intName) + '\'';
            return {call("tsql_int", {&v.sql, &type}), SType::Number};
        }
        case TypeSpec::Numeric: {
            const std::string p = std::to_string(t.precision), s = std::to_string(t.scale);
            return {call("tsql_numeric", {&v.sql, &p, &s}), SType::Number};
        }
        case TypeSpec::Float:
            return {call("tsql_float", {&v.sql}), SType::Number};
        case TypeSpec::DateTime:
            return {call("tsql_datetime", {&v.sql}), SType::DateTime};
        case TypeSpec::Date:
            return {call("tsql_date", {&v.sql}), SType::DateTime};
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

    std::string datePart(const Expr &e)
    {
        const Expr &p = *e.args[0];
        const QString part = p.kind == ExprKind::Column && p.names.size() == 1 ? datePartName(p.names.front()) : QString();
        if (part.isEmpty())
            unsupported(QStringLiteral("date part %1").arg(p.names.empty() ? QString() : p.names.back()), p.pos);
        return '\'' + part.toStdString() + '\'';
    }

    Out function(const Expr &e)
    {
        const QString &f = e.text;
        std::vector<Out> a;
        auto args = [&](size_t from = 0) {
            for (size_t i = from; i < e.args.size(); ++i)
                a.push_back(e.args[i]->kind == ExprKind::Star ? Out{"*", SType::Number} : expr(*e.args[i]));
        };
        auto list = [&](size_t from = 0) {
            std::string s;
            for (size_t i = from; i < a.size(); ++i)
                s += (i > from ? ", " : "") + a[i].sql;
            return s;
        };
        auto simple = [&](const char *fn, size_t n, SType type) {
            arity(e, n, n);
            args();
            return Out{std::string(fn) + '(' + list() + ')', type};
        };
        if (e.distinct && f != QLatin1String("COUNT") && f != QLatin1String("SUM") && f != QLatin1String("AVG")
            && f != QLatin1String("MAX") && f != QLatin1String("MIN"))
            unsupported(QStringLiteral("DISTINCT in %1").arg(f), e.pos);
        const std::string distinct = e.distinct ? "DISTINCT " : "";

        if (f == QLatin1String("ISNULL")) {
            arity(e, 2, 2);
            args();
            // The result has the type of the checked value.
            return {"coalesce(" + list() + ')', a[0].type == SType::Null ? a[1].type : a[0].type};
        }
        if (f == QLatin1String("COALESCE")) {
            arity(e, 2, 1000);
            args();
            SType type = SType::Unknown;
            for (const Out &o : a)
                if (o.type != SType::Null) {
                    type = o.type;
                    break;
                }
            return {"coalesce(" + list() + ')', type};
        }
        if (f == QLatin1String("NULLIF")) {
            arity(e, 2, 2);
            args();
            return {"nullif(" + a[0].sql + ", " + a[1].sql + (a[0].column ? "" : kCollate) + ')', a[0].type};
        }
        if (f == QLatin1String("LEFT"))
            return simple("tsql_left", 2, SType::Text);
        if (f == QLatin1String("RIGHT"))
            return simple("tsql_right", 2, SType::Text);
        if (f == QLatin1String("SUBSTRING"))
            return simple("tsql_substring", 3, SType::Text);
        if (f == QLatin1String("LEN"))
            return simple("tsql_len", 1, SType::Number);
        if (f == QLatin1String("REPLACE"))
            return simple("tsql_replace", 3, SType::Text);
        if (f == QLatin1String("LTRIM"))
            return simple("tsql_ltrim", 1, SType::Text);
        if (f == QLatin1String("RTRIM"))
            return simple("tsql_rtrim", 1, SType::Text);
        if (f == QLatin1String("UPPER"))
            return simple("tsql_upper", 1, SType::Text);
        if (f == QLatin1String("LOWER"))
            return simple("tsql_lower", 1, SType::Text);
        if (f == QLatin1String("ISNUMERIC"))
            return simple("tsql_isnumeric", 1, SType::Number);
        if (f == QLatin1String("ABS"))
            return simple("abs", 1, SType::Number);
        if (f == QLatin1String("ROUND"))
            return simple("tsql_round", 2, SType::Number);
        if (f == QLatin1String("GETDATE"))
            return simple("tsql_getdate", 0, SType::DateTime);
        if (f == QLatin1String("COUNT")) {
            arity(e, 1, 1);
            args();
            return {"count(" + distinct + list() + ')', SType::Number};
        }
        if (f == QLatin1String("SUM") || f == QLatin1String("AVG")) {
            arity(e, 1, 1);
            args();
            // Texts are refused: SQL Server sums and averages numbers only.
            const std::string op = f == QLatin1String("SUM") ? "'sum'" : "'avg'";
            const std::string arg = a[0].type == SType::Number ? a[0].sql : call("tsql_sumarg", {&a[0].sql, &op});
            return {(f == QLatin1String("SUM") ? "tsql_sum(" : "tsql_avg(") + distinct + arg + ')', SType::Number};
        }
        if (f == QLatin1String("MAX") || f == QLatin1String("MIN")) {
            arity(e, 1, 1);
            args();
            std::string arg = a[0].sql;
            if (!a[0].column && a[0].type != SType::Number)
                arg += kCollate;   // the greatest text as the plant's collation orders them
            return {(f == QLatin1String("MAX") ? "max(" : "min(") + distinct + arg + ')', a[0].type};
        }
        if (f == QLatin1String("DATEDIFF")) {
            arity(e, 3, 3);
            const std::string part = datePart(e);
            args(1);
            return {"tsql_datediff(" + part + ", " + list() + ')', SType::Number};
        }
        if (f == QLatin1String("DATEADD")) {
            arity(e, 3, 3);
            const std::string part = datePart(e);
            args(1);
            return {"tsql_dateadd(" + part + ", " + list() + ')', SType::DateTime};
        }
        if (f == QLatin1String("DATEPART")) {
            arity(e, 2, 2);
            const std::string part = datePart(e);
            args(1);
            return {"tsql_datepart(" + part + ", " + list() + ')', SType::Number};
        }
        if (f == QLatin1String("YEAR") || f == QLatin1String("MONTH") || f == QLatin1String("DAY")) {
            arity(e, 1, 1);
            args();
            return {"tsql_datepart('" + f.toLower().toStdString() + "', " + list() + ')', SType::Number};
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

Batch printWith(Printer &p, const std::vector<Statement> &statements)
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
    for (const Statement &s : statements)
        out.statements.push_back(p.statement(s));
    return out;
}

} // namespace

Batch print(const std::vector<Statement> &statements)
{
    Printer p(false);
    return printWith(p, statements);
}

Batch printMarked(const std::vector<Statement> &statements, std::vector<int> &pinned)
{
    Printer p(true);
    Batch b = printWith(p, statements);
    pinned = std::move(p.pinned);
    return b;
}

bool isFloatInRange(QStringView digits)
{
    return std::isfinite(std::strtod(digits.toLatin1().constData(), nullptr));
}

} // namespace db::tsql
