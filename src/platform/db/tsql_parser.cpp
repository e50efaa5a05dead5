#include "platform/db/tsql_ast.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace db::tsql {

using namespace ast;

namespace {

// Words that end an expression or a name list: never taken as an alias.
bool isReserved(const Token &t)
{
    static const char *const words[] = {
        "ADD", "ALL", "AND", "ANY", "APPLY", "AS", "ASC", "BEGIN", "BETWEEN", "BY", "CASE", "CAST",
        "COLLATE", "CONVERT", "CREATE", "CROSS", "DECLARE", "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "END",
        "ESCAPE", "EXCEPT", "EXEC", "EXECUTE", "EXISTS", "FOR", "FROM", "FULL", "GO", "GROUP", "HAVING",
        "IF", "IN", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "JOIN", "LEFT", "LIKE", "NOT",
        "NULL", "OFFSET", "ON", "OPTION", "OR", "ORDER", "OUTER", "OVER", "PERCENT", "PIVOT", "RIGHT", "SELECT", "SET", "SOME",
        "THEN", "TOP", "TRUNCATE", "UNION", "UPDATE", "VALUES", "WHEN", "WHERE", "WHILE", "WITH"};
    if (t.kind != Token::Word)
        return false;
    if (t.reserved < 0)   // the words are in order: a binary search of the token's upper-case key
        t.reserved = std::binary_search(std::begin(words), std::end(words), t.key,
                                        [](const char *a, const char *b) { return std::strcmp(a, b) < 0; });
    return t.reserved == 1;
}

bool startsStatement(const Token &t)
{
    return t.is("SELECT") || t.is("INSERT") || t.is("UPDATE") || t.is("DELETE") || t.is("IF");
}

class Parser
{
public:
    explicit Parser(std::vector<Token> tokens) : m_t(std::move(tokens)) {}

    std::vector<Statement> batch()
    {
        std::vector<Statement> out;
        for (;;) {
            while (cur().isSymbol(";"))
                ++m_i;
            if (cur().kind == Token::End)
                return out;
            out.push_back(statement());
            requireStatementEnd();
        }
    }

private:
    const Token &cur() const { return m_t[m_i]; }
    const Token &next(int ahead = 1) const
    {
        return m_t[std::min(m_i + ahead, m_t.size() - 1)];
    }
    Token take() { return m_t[m_i < m_t.size() - 1 ? m_i++ : m_i]; }

    bool accept(const char *keyword)
    {
        if (!cur().is(keyword))
            return false;
        ++m_i;
        return true;
    }

    bool acceptSymbol(const char *symbol)
    {
        if (!cur().isSymbol(symbol))
            return false;
        ++m_i;
        return true;
    }

    [[noreturn]] void unexpected() const
    {
        const Token &t = cur();
        if (t.kind == Token::End)
            syntaxError(QStringLiteral("Incorrect syntax near the end of the statement."), t.pos);
        if (t.kind == Token::Word && !isReserved(t) && !startsStatement(t))
            unsupported(t.text, t.pos);
        unsupported(t.display(), t.pos);
    }

    void expect(const char *keyword)
    {
        if (!accept(keyword))
            unexpected();
    }

    void expectSymbol(const char *symbol)
    {
        if (!acceptSymbol(symbol))
            unexpected();
    }

    void requireStatementEnd() const
    {
        const Token &t = cur();
        if (t.kind == Token::End || t.isSymbol(";") || startsStatement(t) || t.is("END") || t.is("ELSE"))
            return;
        unexpected();
    }

    // --- statements -------------------------------------------------------------------------

    Statement statement()
    {
        const Nest nest(*this);
        const Token &t = cur();
        if (t.is("SELECT")) {
            Statement s;
            s.kind = Statement::Query;
            s.pos = t.pos;
            s.select = select();
            return s;
        }
        if (t.is("INSERT"))
            return insert();
        if (t.is("UPDATE"))
            return update();
        if (t.is("DELETE"))
            return remove();
        if (t.is("IF"))
            return ifElse();
        if (t.kind == Token::Word)
            unsupported(QStringLiteral("statement %1").arg(t.text.toUpper()), t.pos);
        unexpected();
    }

    std::vector<Statement> blockOrStatement()
    {
        std::vector<Statement> out;
        if (accept("BEGIN")) {
            for (;;) {
                while (cur().isSymbol(";"))
                    ++m_i;
                if (accept("END"))
                    break;
                if (cur().kind == Token::End)
                    syntaxError(QStringLiteral("Incorrect syntax: BEGIN without END."), cur().pos);
                out.push_back(statement());
                requireStatementEnd();
            }
        } else {
            out.push_back(statement());
        }
        while (cur().isSymbol(";"))
            ++m_i;
        return out;
    }

    Statement ifElse()
    {
        Statement s;
        s.kind = Statement::If;
        s.pos = take().pos;
        s.condition = expr();
        s.thenPart = blockOrStatement();
        if (accept("ELSE"))
            s.elsePart = blockOrStatement();
        return s;
    }

    Statement insert()
    {
        Statement s;
        s.kind = Statement::Insert;
        s.pos = take().pos;
        accept("INTO");
        s.target = tableName();
        if (cur().isSymbol("(") && !next().is("SELECT")) {
            ++m_i;
            do {
                s.columns.push_back(simpleName());
            } while (acceptSymbol(","));
            expectSymbol(")");
        }
        if (accept("VALUES")) {
            do {
                expectSymbol("(");
                std::vector<ExprPtr> row;
                do {
                    row.push_back(expr());
                } while (acceptSymbol(","));
                expectSymbol(")");
                s.rows.push_back(std::move(row));
            } while (acceptSymbol(","));
        } else if (cur().is("SELECT")) {
            s.select = select();
        } else {
            unexpected();
        }
        return s;
    }

    Statement update()
    {
        Statement s;
        s.kind = Statement::Update;
        s.pos = take().pos;
        if (cur().is("TOP"))
            unsupported(QStringLiteral("UPDATE TOP"), cur().pos);
        s.target = tableName();
        expect("SET");
        do {
            Assignment a;
            a.pos = cur().pos;
            std::vector<QString> parts = nameParts(false);
            if (parts.size() > 2)
                unsupported(QStringLiteral("column name %1").arg(QStringList(parts.begin(), parts.end()).join(QLatin1Char('.'))), a.pos);
            if (parts.size() == 2 && !sameName(parts[0], s.target.name))
                unsupported(QStringLiteral("SET of a column of %1").arg(parts[0]), a.pos);
            a.column = parts.back();
            if (!cur().isSymbol("="))
                unsupported(QStringLiteral("assignment %1").arg(cur().display()), cur().pos);
            ++m_i;
            a.value = expr();
            s.sets.push_back(std::move(a));
        } while (acceptSymbol(","));
        if (accept("FROM"))
            s.from = fromList();
        if (accept("WHERE"))
            s.where = expr();
        return s;
    }

    Statement remove()
    {
        Statement s;
        s.kind = Statement::Delete;
        s.pos = take().pos;
        if (cur().is("TOP"))
            unsupported(QStringLiteral("DELETE TOP"), cur().pos);
        accept("FROM");
        s.target = tableName();
        if (accept("FROM"))
            s.from = fromList();
        if (accept("WHERE"))
            s.where = expr();
        return s;
    }

    // --- names ------------------------------------------------------------------------------

    static bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

    QString simpleName()
    {
        const Token &t = cur();
        if (t.kind == Token::Name || (t.kind == Token::Word && !isReserved(t))) {
            ++m_i;
            return t.text;
        }
        unexpected();
    }

    // Dotted name; empty parts ("TEMPDB..##X") only where a table is named.
    std::vector<QString> nameParts(bool allowEmpty)
    {
        std::vector<QString> parts;
        parts.push_back(simpleName());
        while (cur().isSymbol(".")) {
            ++m_i;
            if (allowEmpty && cur().isSymbol(".")) {
                parts.push_back(QString());
                continue;
            }
            parts.push_back(simpleName());
        }
        return parts;
    }

    TableRef tableName()
    {
        TableRef r;
        r.pos = cur().pos;
        std::vector<QString> parts = nameParts(true);
        r.name = parts.back();
        parts.pop_back();
        if (parts.size() > 2)
            unsupported(QStringLiteral("linked server name %1").arg(parts.front()), r.pos);
        const QString schema = parts.empty() ? QString() : parts.back();
        const QString database = parts.size() == 2 ? parts.front() : QString();
        if (!schema.isEmpty() && !sameName(schema, QStringLiteral("dbo")))
            unsupported(QStringLiteral("schema %1").arg(schema), r.pos);
        if (sameName(database, QStringLiteral("tempdb")))
            r.schema = QStringLiteral("tempdb");
        else if (!database.isEmpty())
            unsupported(QStringLiteral("database name %1").arg(database), r.pos);
        if (r.name.startsWith(QLatin1String("##")))
            r.schema = QStringLiteral("tempdb");
        else if (r.name.startsWith(QLatin1Char('#')))
            unsupported(QStringLiteral("local temporary table %1").arg(r.name), r.pos);
        else if (r.schema == QLatin1String("tempdb"))
            unsupported(QStringLiteral("tempdb table %1").arg(r.name), r.pos);
        return r;
    }

    void tableHints()
    {
        const bool with = cur().is("WITH") && next().isSymbol("(");
        const bool bare = cur().isSymbol("(") && next().is("NOLOCK");
        if (!with && !bare)
            return;
        if (with)
            ++m_i;
        ++m_i; // (
        // Locking hints only change how the plant server locks: the embedded database shares no
        // locks with readers (NOLOCK), and a writing transaction holds its write lock from its
        // start, so the rows a read inside it sees cannot change under it (UPDLOCK, HOLDLOCK,
        // ROWLOCK). NOEXPAND makes the plant server read an indexed view from its index; the
        // embedded database keeps such totals in a table.
        for (;;) {
            if (!cur().is("NOLOCK") && !cur().is("UPDLOCK") && !cur().is("HOLDLOCK") && !cur().is("ROWLOCK")
                && !cur().is("NOEXPAND"))
                unsupported(QStringLiteral("table hint %1").arg(cur().display()), cur().pos);
            ++m_i;
            if (!cur().isSymbol(","))
                break;
            ++m_i;
        }
        expectSymbol(")");
    }

    QString optionalAlias()
    {
        if (accept("AS"))
            return simpleName();
        const Token &t = cur();
        if (t.kind == Token::Name || (t.kind == Token::Word && !isReserved(t))) {
            ++m_i;
            return t.text;
        }
        return {};
    }

    TableRef tableRef()
    {
        if (cur().isSymbol("(")) {
            TableRef r;
            r.pos = cur().pos;
            ++m_i;
            if (!cur().is("SELECT"))
                unsupported(QStringLiteral("parenthesised join"), r.pos);
            r.derived = select();
            expectSymbol(")");
            r.alias = optionalAlias();
            if (r.alias.isEmpty())
                syntaxError(QStringLiteral("A derived table needs an alias."), r.pos);
            return r;
        }
        TableRef r = tableName();
        tableHints();
        r.alias = optionalAlias();
        tableHints();
        return r;
    }

    std::vector<FromItem> fromList()
    {
        std::vector<FromItem> items;
        do {
            FromItem item;
            item.first = tableRef();
            for (;;) {
                Join j;
                const Pos at = cur().pos;
                if (accept("JOIN") || (accept("INNER") && (expect("JOIN"), true))) {
                    j.type = Join::Inner;
                } else if (accept("LEFT")) {
                    accept("OUTER");
                    expect("JOIN");
                    j.type = Join::Left;
                } else if (accept("RIGHT")) {
                    accept("OUTER");
                    expect("JOIN");
                    j.type = Join::Right;
                } else if (accept("FULL")) {
                    accept("OUTER");
                    expect("JOIN");
                    j.type = Join::Full;
                } else if (cur().is("CROSS") || cur().is("OUTER")) {
                    if (next().is("APPLY"))
                        unsupported(QStringLiteral("APPLY"), at);
                    expect("CROSS");
                    expect("JOIN");
                    j.type = Join::Cross;
                } else {
                    break;
                }
                j.table = tableRef();
                if (j.type != Join::Cross) {
                    expect("ON");
                    j.on = expr();
                }
                item.joins.push_back(std::move(j));
            }
            items.push_back(std::move(item));
        } while (acceptSymbol(","));
        return items;
    }

    // --- SELECT -----------------------------------------------------------------------------

    std::unique_ptr<Select> select()
    {
        const Nest nest(*this);
        auto s = std::make_unique<Select>();
        s->cores.push_back(core());
        for (;;) {
            if (cur().is("EXCEPT") || cur().is("INTERSECT"))
                unsupported(cur().text.toUpper(), cur().pos);
            if (!accept("UNION"))
                break;
            s->unions.push_back(accept("ALL") ? QStringLiteral("UNION ALL") : QStringLiteral("UNION"));
            s->cores.push_back(core());
        }
        if (accept("ORDER")) {
            expect("BY");
            do {
                OrderItem o;
                o.expr = expr();
                if (accept("DESC"))
                    o.desc = true;
                else
                    accept("ASC");
                s->orderBy.push_back(std::move(o));
            } while (acceptSymbol(","));
        }
        if (cur().is("FOR") || cur().is("OPTION"))
            unsupported(cur().text.toUpper(), cur().pos);
        return s;
    }

    SelectCore core()
    {
        SelectCore c;
        c.pos = cur().pos;
        expect("SELECT");
        if (accept("DISTINCT"))
            c.distinct = true;
        else
            accept("ALL");
        if (cur().is("TOP")) {
            const Pos at = take().pos;
            if (acceptSymbol("(")) {
                c.top = expr();
                expectSymbol(")");
            } else if (cur().kind == Token::Number) {
                c.top = primary();
            } else {
                unexpected();
            }
            if (cur().is("PERCENT"))
                unsupported(QStringLiteral("TOP PERCENT"), at);
            if (cur().is("WITH") && next().is("TIES"))
                unsupported(QStringLiteral("TOP WITH TIES"), at);
        }
        do {
            c.items.push_back(selectItem());
        } while (acceptSymbol(","));
        if (cur().is("INTO"))
            unsupported(QStringLiteral("SELECT INTO"), cur().pos);
        if (accept("FROM"))
            c.from = fromList();
        if (accept("WHERE"))
            c.where = expr();
        if (accept("GROUP")) {
            expect("BY");
            do {
                c.groupBy.push_back(expr());
            } while (acceptSymbol(","));
            if (cur().is("WITH"))
                unsupported(QStringLiteral("GROUP BY WITH %1").arg(next().text.toUpper()), cur().pos);
        }
        if (accept("HAVING"))
            c.having = expr();
        return c;
    }

    SelectItem selectItem()
    {
        SelectItem item;
        const Token &t = cur();
        if (t.isSymbol("*")) {
            item.expr = std::make_unique<Expr>();
            item.expr->kind = ExprKind::Star;
            item.expr->pos = take().pos;
            return item;
        }
        // alias = expression
        if ((t.kind == Token::Name || (t.kind == Token::Word && !isReserved(t))) && next().isSymbol("=")) {
            item.alias = t.text;
            item.hasAlias = true;
            m_i += 2;
            item.expr = expr();
            return item;
        }
        item.expr = expr();
        if (accept("AS")) {
            if (cur().kind == Token::String)
                item.alias = take().text;
            else
                item.alias = simpleName();
            item.hasAlias = true;
        } else if (cur().kind == Token::String || cur().kind == Token::Name
                   || (cur().kind == Token::Word && !isReserved(cur()))) {
            item.alias = take().text;
            item.hasAlias = true;
        }
        return item;
    }

    // --- expressions ------------------------------------------------------------------------

    static ExprPtr node(ExprKind kind, Pos pos)
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->pos = pos;
        return e;
    }

    // Counts one level of recursion of the parser for its scope.
    class Nest
    {
    public:
        explicit Nest(Parser &p) : m_p(p)
        {
            if (++m_p.m_nest > kMaxNesting)
                nestedTooDeeply(m_p.cur().pos);
        }
        ~Nest() { --m_p.m_nest; }
        Nest(const Nest &) = delete;
        Nest &operator=(const Nest &) = delete;

    private:
        Parser &m_p;
    };

    ExprPtr binary(ExprKind kind, const QString &op, ExprPtr l, ExprPtr r, Pos pos) const
    {
        // Chains are built in a loop, not by recursion, but their tree is as deep as they are long.
        const int depth = 1 + std::max(l->depth, r->depth);
        if (m_nest + depth > kMaxNesting)
            nestedTooDeeply(pos);
        ExprPtr e = node(kind, pos);
        e->depth = depth;
        e->text = op;
        e->args.push_back(std::move(l));
        e->args.push_back(std::move(r));
        return e;
    }

    ExprPtr expr()
    {
        const Nest nest(*this);
        ExprPtr l = conjunction();
        while (cur().is("OR")) {
            const Pos at = take().pos;
            l = binary(ExprKind::Or, QStringLiteral("OR"), std::move(l), conjunction(), at);
        }
        return l;
    }

    ExprPtr conjunction()
    {
        ExprPtr l = negation();
        while (cur().is("AND")) {
            const Pos at = take().pos;
            l = binary(ExprKind::And, QStringLiteral("AND"), std::move(l), negation(), at);
        }
        return l;
    }

    ExprPtr negation()
    {
        const Nest nest(*this);
        if (cur().is("NOT")) {
            ExprPtr e = node(ExprKind::Not, take().pos);
            e->args.push_back(negation());
            return e;
        }
        return predicate();
    }

    ExprPtr predicate()
    {
        if (cur().is("EXISTS")) {
            ExprPtr e = node(ExprKind::Exists, take().pos);
            expectSymbol("(");
            e->sub = select();
            expectSymbol(")");
            return e;
        }
        ExprPtr l = additive();
        const Token &t = cur();
        static const char *const comparisons[] = {"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>"};
        for (const char *op : comparisons) {
            if (t.isSymbol(op)) {
                const Pos at = take().pos;
                if (cur().is("ALL") || cur().is("ANY") || cur().is("SOME"))
                    unsupported(QStringLiteral("comparison with %1").arg(cur().text.toUpper()), cur().pos);
                return binary(ExprKind::Compare, QString::fromLatin1(op), std::move(l), additive(), at);
            }
        }
        if (t.is("IS")) {
            ExprPtr e = node(ExprKind::IsNull, take().pos);
            e->negated = accept("NOT");
            expect("NULL");
            e->args.push_back(std::move(l));
            return e;
        }
        bool negated = false;
        if (t.is("NOT") && (next().is("LIKE") || next().is("IN") || next().is("BETWEEN"))) {
            negated = true;
            ++m_i;
        }
        if (cur().is("LIKE")) {
            const Pos at = take().pos;
            ExprPtr e = binary(ExprKind::Like, QStringLiteral("LIKE"), std::move(l), additive(), at);
            e->negated = negated;
            if (cur().is("ESCAPE"))
                unsupported(QStringLiteral("LIKE ESCAPE"), cur().pos);
            return e;
        }
        if (cur().is("IN")) {
            const Pos at = take().pos;
            expectSymbol("(");
            ExprPtr e;
            if (cur().is("SELECT")) {
                e = node(ExprKind::InSelect, at);
                e->args.push_back(std::move(l));
                e->sub = select();
            } else {
                e = node(ExprKind::InList, at);
                e->args.push_back(std::move(l));
                do {
                    e->args.push_back(expr());
                } while (acceptSymbol(","));
            }
            expectSymbol(")");
            e->negated = negated;
            return e;
        }
        if (cur().is("BETWEEN")) {
            ExprPtr e = node(ExprKind::Between, take().pos);
            e->negated = negated;
            e->args.push_back(std::move(l));
            e->args.push_back(additive());
            expect("AND");
            e->args.push_back(additive());
            return e;
        }
        if (negated)
            unexpected();
        return l;
    }

    ExprPtr additive()
    {
        ExprPtr l = multiplicative();
        for (;;) {
            const Token &t = cur();
            if (!(t.isSymbol("+") || t.isSymbol("-") || t.isSymbol("&") || t.isSymbol("|") || t.isSymbol("^")))
                return l;
            const Token op = take();
            l = binary(ExprKind::Binary, op.text, std::move(l), multiplicative(), op.pos);
        }
    }

    ExprPtr multiplicative()
    {
        ExprPtr l = unary();
        for (;;) {
            const Token &t = cur();
            if (!(t.isSymbol("*") || t.isSymbol("/") || t.isSymbol("%")))
                return l;
            const Token op = take();
            l = binary(ExprKind::Binary, op.text, std::move(l), unary(), op.pos);
        }
    }

    ExprPtr unary()
    {
        const Nest nest(*this);
        const Token &t = cur();
        if (t.isSymbol("-") || t.isSymbol("+") || t.isSymbol("~")) {
            const Token op = take();
            ExprPtr e = node(ExprKind::Unary, op.pos);
            e->text = op.text;
            e->args.push_back(unary());
            return e;
        }
        return primary();
    }

    // A size, precision, scale or style: digits only, at most `max`; SQL Server's refusal otherwise.
    int wholeNumber(qint64 max, const QString &what)
    {
        const Token t = cur();
        bool ok = false;
        const qint64 n = t.text.toLongLong(&ok);
        if (t.kind != Token::Number || !ok || t.text.contains(QLatin1Char('.')) || t.text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
            unexpected();
        if (n > max)
            syntaxError(QStringLiteral("The %1 (%2) exceeds the maximum allowed (%3).").arg(what, t.text).arg(max), t.pos);
        ++m_i;
        return int(n);
    }

    TypeSpec typeSpec()
    {
        TypeSpec ts;
        const Token t = cur();
        if (t.kind != Token::Word)
            unexpected();
        ++m_i;
        const QString w = t.text.toUpper();
        auto length = [&](int fallback) {
            ts.length = fallback;
            if (acceptSymbol("(")) {
                if (accept("MAX"))
                    ts.length = -1;
                else
                    ts.length = wholeNumber(8000, QStringLiteral("size given to the type '%1'").arg(w.toLower()));
                if (ts.length == 0)
                    syntaxError(QStringLiteral("Length or precision specification 0 is invalid."), t.pos);
                expectSymbol(")");
            }
        };
        if (w == QLatin1String("VARCHAR") || w == QLatin1String("NVARCHAR")) {
            ts.kind = TypeSpec::Varchar;
            length(30);
        } else if (w == QLatin1String("CHAR") || w == QLatin1String("NCHAR")) {
            ts.kind = TypeSpec::Char;
            length(30);
        } else if (w == QLatin1String("INT") || w == QLatin1String("INTEGER") || w == QLatin1String("BIGINT")
                   || w == QLatin1String("SMALLINT") || w == QLatin1String("TINYINT")) {
            ts.kind = TypeSpec::Int;
            ts.intName = w == QLatin1String("BIGINT")     ? "bigint"
                         : w == QLatin1String("SMALLINT") ? "smallint"
                         : w == QLatin1String("TINYINT")  ? "tinyint"
                                                          : "int";
        } else if (w == QLatin1String("NUMERIC") || w == QLatin1String("DECIMAL")) {
            ts.kind = TypeSpec::Numeric;
            if (acceptSymbol("(")) {
                ts.precision = wholeNumber(38, QStringLiteral("precision"));
                if (acceptSymbol(","))
                    ts.scale = wholeNumber(38, QStringLiteral("scale"));
                expectSymbol(")");
            }
            if (ts.precision < 1 || ts.precision > 38 || ts.scale > ts.precision)
                syntaxError(QStringLiteral("Invalid precision or scale for %1.").arg(w), t.pos);
        } else if (w == QLatin1String("FLOAT") || w == QLatin1String("REAL")) {
            ts.kind = TypeSpec::Float;
        } else if (w == QLatin1String("DATETIME")) {
            ts.kind = TypeSpec::DateTime;
        } else if (w == QLatin1String("DATE")) {
            ts.kind = TypeSpec::Date;
        } else {
            unsupported(QStringLiteral("data type %1").arg(w), t.pos);
        }
        return ts;
    }

    ExprPtr primary()
    {
        const Token t = cur();
        switch (t.kind) {
        case Token::Number: {
            ++m_i;
            ExprPtr e = node(ExprKind::Literal, t.pos);
            e->text = t.text;
            e->literal = t.literal;
            e->lit = t.text.contains(QLatin1Char('e')) || t.text.contains(QLatin1Char('E')) ? LitKind::Float
                     : t.text.contains(QLatin1Char('.'))                                      ? LitKind::Decimal
                                                                                              : LitKind::Int;
            return e;
        }
        case Token::String: {
            ++m_i;
            ExprPtr e = node(ExprKind::Literal, t.pos);
            e->text = t.text;
            e->literal = t.literal;
            e->lit = LitKind::Text;
            return e;
        }
        case Token::Symbol:
            if (t.isSymbol("(")) {
                ++m_i;
                if (cur().is("SELECT")) {
                    ExprPtr e = node(ExprKind::Subquery, t.pos);
                    e->sub = select();
                    expectSymbol(")");
                    return e;
                }
                ExprPtr e = expr();
                expectSymbol(")");
                return e;
            }
            unexpected();
        case Token::Name:
            return columnRef();
        case Token::Word:
            break;
        case Token::End:
            unexpected();
        }
        if (t.is("NULL")) {
            ++m_i;
            return node(ExprKind::Null, t.pos);
        }
        if (t.is("CASE"))
            return caseExpr();
        if (t.is("CAST")) {
            ++m_i;
            ExprPtr e = node(ExprKind::Cast, t.pos);
            expectSymbol("(");
            e->args.push_back(expr());
            expect("AS");
            e->type = typeSpec();
            expectSymbol(")");
            return e;
        }
        if (t.is("CONVERT")) {
            ++m_i;
            ExprPtr e = node(ExprKind::Cast, t.pos);
            expectSymbol("(");
            e->type = typeSpec();
            expectSymbol(",");
            e->args.push_back(expr());
            if (acceptSymbol(",")) {
                if (cur().kind != Token::Number)
                    unsupported(QStringLiteral("CONVERT style %1").arg(cur().display()), cur().pos);
                bool whole = false;
                const int style = cur().text.toInt(&whole);
                if (!whole || style < 0)
                    unsupported(QStringLiteral("CONVERT style %1").arg(cur().display()), cur().pos);
                ++m_i;
                e->style = style;
            }
            expectSymbol(")");
            return e;
        }
        if (next().isSymbol("(") && (!isReserved(t) || t.is("LEFT") || t.is("RIGHT"))) {
            if (t.is("OBJECT_ID"))
                return objectId();
            return call();
        }
        if (isReserved(t))
            unexpected();
        return columnRef();
    }

    ExprPtr columnRef()
    {
        const Pos at = cur().pos;
        ExprPtr e = node(ExprKind::Column, at);
        e->names.push_back(simpleName());
        while (cur().isSymbol(".")) {
            ++m_i;
            if (cur().isSymbol("*")) {
                ++m_i;
                e->kind = ExprKind::Star;
                return e;
            }
            e->names.push_back(simpleName());
        }
        if (e->names.size() > 3)
            unsupported(QStringLiteral("column name %1").arg(QStringList(e->names.begin(), e->names.end()).join(QLatin1Char('.'))), at);
        if (e->names.size() == 3) {
            if (e->names[0].compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
                unsupported(QStringLiteral("schema %1").arg(e->names[0]), at);
            e->names.erase(e->names.begin());
        }
        return e;
    }

    ExprPtr call()
    {
        const Token name = take();
        ExprPtr e = node(ExprKind::Function, name.pos);
        e->text = name.text.toUpper();
        expectSymbol("(");
        if (cur().isSymbol("*")) {
            ExprPtr star = node(ExprKind::Star, take().pos);
            e->args.push_back(std::move(star));
        } else if (!cur().isSymbol(")")) {
            if (accept("DISTINCT"))
                e->distinct = true;
            else
                accept("ALL");
            do {
                e->args.push_back(expr());
            } while (acceptSymbol(","));
        }
        expectSymbol(")");
        if (cur().is("OVER"))
            unsupported(QStringLiteral("OVER"), cur().pos);
        return e;
    }

    ExprPtr objectId()
    {
        ExprPtr e = node(ExprKind::ObjectId, take().pos);
        expectSymbol("(");
        if (cur().kind != Token::String)
            unsupported(QStringLiteral("OBJECT_ID of %1").arg(cur().display()), cur().pos);
        const Token nameTok = take();
        // The object name is itself a dotted name: [database.][schema.]object.
        const std::vector<Token> inner = tokenize(nameTok.text);
        Parser p(inner);
        TableRef r = p.tableName();
        if (p.cur().kind != Token::End)
            unsupported(QStringLiteral("OBJECT_ID name '%1'").arg(nameTok.text), nameTok.pos);
        e->schema = r.schema;
        e->object = r.name;
        if (acceptSymbol(",")) {
            if (cur().kind != Token::String)
                unexpected();
            const Token type = take();
            e->objectType = type.text.trimmed().toUpper();
            if (e->objectType != QLatin1String("U") && e->objectType != QLatin1String("V"))
                unsupported(QStringLiteral("OBJECT_ID type '%1'").arg(type.text), type.pos);
        }
        expectSymbol(")");
        return e;
    }

    ExprPtr caseExpr()
    {
        ExprPtr e = node(ExprKind::Case, take().pos);
        if (!cur().is("WHEN")) {
            e->hasBase = true;
            e->args.push_back(expr());
        }
        if (!cur().is("WHEN"))
            unexpected();
        while (accept("WHEN")) {
            e->args.push_back(expr());
            expect("THEN");
            e->args.push_back(expr());
        }
        if (accept("ELSE")) {
            e->hasElse = true;
            e->args.push_back(expr());
        }
        expect("END");
        return e;
    }

    std::vector<Token> m_t;
    size_t m_i = 0;
    int m_nest = 0;
};

} // namespace

std::vector<Statement> parse(const QString &sql)
{
    return Parser(tokenize(sql)).batch();
}

std::vector<Statement> parse(std::vector<Token> tokens)
{
    return Parser(std::move(tokens)).batch();
}

} // namespace db::tsql
