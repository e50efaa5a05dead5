/*
 * Turns a batch's tokens into a syntax tree of statements whose nodes, lists and views all live in
 * the Parsed result. Parser reads the tokens by recursive descent, one method per grammar level,
 * and throws an Error through unsupported or syntaxError at the first construct it refuses. Each
 * list is gathered on a thread-local scratch stack and copied into the Arena in one piece when
 * complete. The Arena takes memory in blocks, and standard-size blocks freed by one batch are
 * pooled per thread for the next. Nest and binary together bound how deep the tree may grow.
 */
#include "platform/db/tsql_ast.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace db::tsql {

using namespace ast;

namespace {

// Blocks of the standard size that freed batches gave back, for the next batches of the thread.
struct BlockPool
{
    // The pool is singly linked through Block::next; count stays at most kPooledBlocks.
    Arena::Block *free = nullptr;
    int count = 0;
    ~BlockPool();
};

constexpr int kPooledBlocks = 8;
thread_local bool t_poolGone = false;   // the thread is ending: blocks are freed, not pooled
thread_local BlockPool t_pool;

// Runs when the thread's pool is destroyed. Arenas released later on the same thread see
// t_poolGone, a plain bool with no destructor, and delete their blocks instead of pooling them.
BlockPool::~BlockPool()
{
    t_poolGone = true;
    while (free)
        ::operator delete(std::exchange(free, free->next));
}

} // namespace

// Makes room for a request in a new block. It takes a pooled block when the request fits the
// standard size, or else allocates one. The block is linked first in the arena's list, and the
// request's aligned start is returned.
void *Arena::grow(size_t size, size_t align)
{
    // need counts the block header and up to align bytes of padding, e.g. 48 bytes at align 8 need
    // sizeof(Block) + 56.
    const size_t need = sizeof(Block) + size + align;
    Block *block = nullptr;
    if (need <= kBlockSize && !t_poolGone && t_pool.free) {
        block = std::exchange(t_pool.free, t_pool.free->next);
        --t_pool.count;
    } else {
        // A large request gets a block of exactly its need, and block->size records that size for
        // release.
        const size_t bytes = std::max(need, kBlockSize);
        block = static_cast<Block *>(::operator new(bytes));
        block->size = bytes;
    }
    block->next = m_blocks;
    m_blocks = block;
    std::byte *const begin = reinterpret_cast<std::byte *>(block + 1);
    std::byte *const end = reinterpret_cast<std::byte *>(block) + block->size;
    // Pads begin up to the next multiple of align: an address ending in 4 at align 8 gets 4 bytes,
    // an aligned address none.
    std::byte *at = begin + ((align - reinterpret_cast<uintptr_t>(begin) % align) % align);
    // A block of its own for a large request leaves the current block in use.
    if (block->size > kBlockSize && m_at && size_t(m_end - m_at) > kBlockSize / 4)
        return at;
    // Otherwise the new block becomes the current one, and the request is taken from its start.
    m_at = at + size;
    m_end = end;
    return at;
}

// Returns every block. Standard-size blocks go to the thread's pool while it holds fewer than
// kPooledBlocks and is not gone; the rest go to the heap. The arena is empty afterwards.
void Arena::release()
{
    while (m_blocks) {
        Block *const block = std::exchange(m_blocks, m_blocks->next);
        if (block->size == kBlockSize && !t_poolGone && t_pool.count < kPooledBlocks) {
            block->next = t_pool.free;
            t_pool.free = block;
            ++t_pool.count;
        } else {
            ::operator delete(block);
        }
    }
    m_at = m_end = nullptr;
}

namespace {

// The parts of a list gather on a stack of their type while the parser reads them (a list inside
// them gathers above them and is gone before the next part), then go into the arena together.
template<typename T>
std::vector<T> &scratch()
{
    // There is one stack per element type and thread, shared by every Gather of that type.
    thread_local std::vector<T> stack;
    return stack;
}

template<typename T>
class Gather
{
public:
    // Marks the stack's height; this Gather's parts are the entries above the mark. into copies
    // them to the arena and the destructor drops whatever is left, so an error thrown mid-list
    // leaves the stack as it was found.
    Gather() : m_stack(scratch<T>()), m_base(m_stack.size()) {}
    ~Gather() { m_stack.erase(m_stack.begin() + std::ptrdiff_t(m_base), m_stack.end()); }
    Gather(const Gather &) = delete;
    Gather &operator=(const Gather &) = delete;

    void add(const T &v) { m_stack.push_back(v); }
    size_t size() const { return m_stack.size() - m_base; }
    const T &operator[](size_t i) const { return m_stack[m_base + i]; }
    List<T> into(Arena &arena)
    {
        const size_t n = size();
        List<T> out(arena.copy(m_stack.data() + m_base, n), n);
        m_stack.erase(m_stack.begin() + std::ptrdiff_t(m_base), m_stack.end());
        return out;
    }

private:
    std::vector<T> &m_stack;
    size_t m_base;
};

// Dotted name parts, as written, for messages.
QString joined(const Gather<QStringView> &parts, size_t from = 0)
{
    QString out;
    for (size_t i = from; i < parts.size(); ++i) {
        if (i > from)
            out += QLatin1Char('.');
        out += parts[i];
    }
    return out;
}

// The functions the printer knows, by their upper-case names: a call's name then views one of
// these and needs no storage of its own.
QStringView knownFunction(const char *key)
{
    static const char16_t *const names[] = {
        u"ABS", u"AVG", u"COALESCE", u"COUNT", u"DATEADD", u"DATEDIFF", u"DATEPART", u"DAY", u"GETDATE",
        u"ISNULL", u"ISNUMERIC", u"LEFT", u"LEN", u"LOWER", u"LTRIM", u"MAX", u"MIN", u"MONTH", u"NULLIF",
        u"REPLACE", u"RIGHT", u"ROUND", u"RTRIM", u"SUBSTRING", u"SUM", u"UPPER", u"YEAR"};
    for (const char16_t *n : names) {
        size_t i = 0;
        while (key[i] && n[i] == char16_t(key[i]))
            ++i;
        if (!key[i] && !n[i])
            return QStringView(n);
    }
    return {};
}

// Whether a word's key is one of the reserved words.
[[gnu::noinline]] bool reservedKey(const char (&key)[16])
{
    static const char *const words[] = {
        "ADD", "ALL", "AND", "ANY", "APPLY", "AS", "ASC", "BEGIN", "BETWEEN", "BY", "CASE", "CAST",
        "COLLATE", "CONVERT", "CREATE", "CROSS", "DECLARE", "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "END",
        "ESCAPE", "EXCEPT", "EXEC", "EXECUTE", "EXISTS", "FOR", "FROM", "FULL", "GO", "GROUP", "HAVING",
        "IF", "IN", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "JOIN", "LEFT", "LIKE", "NOT",
        "NULL", "OFFSET", "ON", "OPTION", "OR", "ORDER", "OUTER", "OVER", "PERCENT", "PIVOT", "RIGHT", "SELECT", "SET", "SOME",
        "THEN", "TOP", "TRUNCATE", "UNION", "UPDATE", "VALUES", "WHEN", "WHERE", "WHILE", "WITH"};
    // The words by their keys' 16 bytes, as two numbers, in a table open to probing.
    struct Key
    {
        uint64_t a = 0, b = 0;
    };
    // 256 slots hold the words with most slots left empty, so probes stay short.
    constexpr size_t kSlots = 256;
    // Mixes both halves and keeps the top 8 bits of the product, a slot from 0 to 255.
    auto slotOf = [](const Key &k) { return size_t(((k.a ^ (k.b * 0x9e3779b97f4a7c15ull)) * 0x9e3779b97f4a7c15ull) >> 56); };
    struct Table
    {
        Key keys[kSlots];
        bool used[kSlots] = {};
    };
    // Built once, on the first call. Each word is zero-padded to 16 bytes, split into halves and
    // placed at its slot or the next free one after it, wrapping at the end.
    static const Table table = [&] {
        Table t;
        for (const char *w : words) {
            char bytes[16] = {};
            std::memcpy(bytes, w, std::strlen(w));
            Key k;
            std::memcpy(&k.a, bytes, 8);
            std::memcpy(&k.b, bytes + 8, 8);
            size_t i = slotOf(k);
            while (t.used[i])
                i = (i + 1) % kSlots;
            t.keys[i] = k;
            t.used[i] = true;
        }
        return t;
    }();
    Key k;
    std::memcpy(&k.a, key, 8);
    std::memcpy(&k.b, key + 8, 8);
    bool found = false;
    // A key whose first byte is zero belongs to a keyless word and is never reserved. A probe runs
    // from the key's slot until a match or an empty slot. A match needs all 16 bytes equal, so the
    // token's bytes past the word must be zero, as the table's are.
    if (key[0] != 0)
        for (size_t i = slotOf(k); table.used[i] && !found; i = (i + 1) % kSlots)
            found = table.keys[i].a == k.a && table.keys[i].b == k.b;
    return found;
}

// Words that end an expression or a name list: never taken as an alias. Each token asks once.
inline bool isReserved(const Token &t)
{
    // Only words can be reserved; a quoted name never is, so [FROM] is a name.
    if (t.kind != Token::Word)
        return false;
    // reserved caches the answer on the token and stays -1 until first asked.
    if (t.reserved < 0)
        t.reserved = reservedKey(t.key);
    return t.reserved == 1;
}

bool startsStatement(const Token &t)
{
    // The words that open a statement; one statement may follow another with no semicolon between
    // them.
    return t.is("SELECT") || t.is("INSERT") || t.is("UPDATE") || t.is("DELETE") || t.is("IF");
}

class Parser
{
public:
    // Reads one batch from m_t up to its End token. The arena and strings belong to the result and
    // outlive the parser.
    Parser(const std::vector<Token> &tokens, Arena &arena, std::vector<QString> &strings)
        : m_t(tokens), m_arena(arena), m_strings(strings)
    {
    }

    List<Statement> batch()
    {
        // Stray semicolons are skipped, and an empty text gives an empty list.
        Gather<Statement> out;
        for (;;) {
            while (cur().isSymbol(";"))
                ++m_i;
            if (cur().kind == Token::End)
                return out.into(m_arena);
            out.add(statement());
            requireStatementEnd();
        }
    }

private:
    // cur needs m_i in range. take and next never pass the last token, the End token, so reading
    // may stop there any number of times.
    const Token &cur() const { return m_t[m_i]; }
    const Token &next(int ahead = 1) const
    {
        return m_t[std::min(m_i + ahead, m_t.size() - 1)];
    }
    const Token &take() { return m_t[m_i < m_t.size() - 1 ? m_i++ : m_i]; }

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

    // Refuses the current token with the most telling message. At the end of the text it raises a
    // syntax error. An ordinary word that starts no statement is reported by its text, e.g.
    // "Unsupported construct merge". Anything else is shown in display form, e.g. [x] or 'abc'.
    [[noreturn]] void unexpected() const
    {
        const Token &t = cur();
        if (t.kind == Token::End)
            syntaxError(QStringLiteral("Incorrect syntax near the end of the statement."), t.pos);
        if (t.kind == Token::Word && !isReserved(t) && !startsStatement(t))
            unsupported(t.text.toString(), t.pos);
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
        // A statement must be followed by the end, a semicolon, another statement, or an END or
        // ELSE that closes an enclosing block or IF. So 'SELECT 1 SELECT 2' is two statements,
        // while 'SELECT 1 2' fails on the 2.
        const Token &t = cur();
        if (t.kind == Token::End || t.isSymbol(";") || startsStatement(t) || t.is("END") || t.is("ELSE"))
            return;
        unexpected();
    }

    // --- statements -------------------------------------------------------------------------

    Statement statement()
    {
        // Each statement counts one nesting level, so bodies of IF nest deeper.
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
        // An unknown first word is reported in upper case as an unsupported statement, e.g.
        // "statement CREATE".
        if (t.kind == Token::Word)
            unsupported(QStringLiteral("statement %1").arg(t.text.toString().toUpper()), t.pos);
        unexpected();
    }

    // The body of an IF or ELSE is a BEGIN...END block or a single statement. Semicolons after it
    // are eaten, so 'IF x SELECT 1; ELSE SELECT 2' still finds its ELSE.
    List<Statement> blockOrStatement()
    {
        Gather<Statement> out;
        if (accept("BEGIN")) {
            for (;;) {
                while (cur().isSymbol(";"))
                    ++m_i;
                if (accept("END"))
                    break;
                // Text that ends inside a block is an error at the end of the text.
                if (cur().kind == Token::End)
                    syntaxError(QStringLiteral("Incorrect syntax: BEGIN without END."), cur().pos);
                out.add(statement());
                requireStatementEnd();
            }
        } else {
            out.add(statement());
        }
        while (cur().isSymbol(";"))
            ++m_i;
        return out.into(m_arena);
    }

    Statement ifElse()
    {
        // IF condition body [ELSE body]; the statement takes the position of the IF word.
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
        // INSERT [INTO] table [(columns)], followed by VALUES rows or a SELECT.
        Statement s;
        s.kind = Statement::Insert;
        s.pos = take().pos;
        accept("INTO");
        s.target = tableName();
        // A '(' followed by SELECT is not read as a column list.
        if (cur().isSymbol("(") && !next().is("SELECT")) {
            ++m_i;
            Gather<QStringView> columns;
            do {
                columns.add(simpleName());
            } while (acceptSymbol(","));
            expectSymbol(")");
            s.columns = columns.into(m_arena);
        }
        if (accept("VALUES")) {
            Gather<List<ExprPtr>> rows;
            // Each row goes into the arena before the next one is gathered, so nested gathers stay
            // in stack order.
            do {
                expectSymbol("(");
                Gather<ExprPtr> row;
                do {
                    row.add(expr());
                } while (acceptSymbol(","));
                expectSymbol(")");
                rows.add(row.into(m_arena));
            } while (acceptSymbol(","));
            s.rows = rows.into(m_arena);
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
        // A TOP right after UPDATE is refused.
        if (cur().is("TOP"))
            unsupported(QStringLiteral("UPDATE TOP"), cur().pos);
        s.target = tableName();
        expect("SET");
        Gather<Assignment> sets;
        do {
            Assignment a;
            a.pos = cur().pos;
            {
                // A column may be qualified only by a name that sameName matches with the target's
                // own name, not an alias. For UPDATE T, 'SET T.a = 1' is taken and 'SET x.a = 1'
                // is refused.
                Gather<QStringView> parts;
                nameParts(parts, false);
                if (parts.size() > 2)
                    unsupported(QStringLiteral("column name %1").arg(joined(parts)), a.pos);
                if (parts.size() == 2 && !sameName(parts[0], s.target.name))
                    unsupported(QStringLiteral("SET of a column of %1").arg(parts[0]), a.pos);
                a.column = parts[parts.size() - 1];
            }
            // A compound assignment such as += lexes as '+' then '=', so the '+' lands here and is
            // refused.
            if (!cur().isSymbol("="))
                unsupported(QStringLiteral("assignment %1").arg(cur().display()), cur().pos);
            ++m_i;
            a.value = expr();
            sets.add(a);
        } while (acceptSymbol(","));
        s.sets = sets.into(m_arena);
        // An optional FROM list and WHERE follow, as in 'UPDATE T SET a = 1 FROM T JOIN U ON ...'.
        if (accept("FROM"))
            s.from = fromList();
        if (accept("WHERE"))
            s.where = expr();
        return s;
    }

    Statement remove()
    {
        // Takes both 'DELETE FROM T WHERE ...' and 'DELETE T FROM T JOIN U ON ... WHERE ...'. The
        // first FROM is optional, and a second one starts a FROM list.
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


    QStringView simpleName()
    {
        // Takes a bracketed or double-quoted name, or any word that is not reserved; anything else
        // is refused.
        const Token &t = cur();
        if (t.kind == Token::Name || (t.kind == Token::Word && !isReserved(t))) {
            ++m_i;
            return t.text;
        }
        unexpected();
    }

    // Dotted name; empty parts ("TEMPDB..##X") only where a table is named.
    void nameParts(Gather<QStringView> &parts, bool allowEmpty)
    {
        parts.add(simpleName());
        while (cur().isSymbol(".")) {
            ++m_i;
            // A second dot in a row adds an empty part: tempdb..##x gives tempdb, an empty part
            // and ##x.
            if (allowEmpty && cur().isSymbol(".")) {
                parts.add(QStringView());
                continue;
            }
            parts.add(simpleName());
        }
    }

    TableRef tableName()
    {
        // Takes name, schema.name and database.schema.name. The schema may only be dbo or empty,
        // and the database only tempdb. A global temporary table (##) and the tempdb database give
        // schema tempdb, and a local one (#) or a plain table in tempdb is refused. So tempdb..##t
        // and ##t both give tempdb and ##t, while dbo.T leaves the schema unset.
        TableRef r;
        r.pos = cur().pos;
        Gather<QStringView> parts;
        nameParts(parts, true);
        r.name = parts[parts.size() - 1];
        const size_t qualifiers = parts.size() - 1;
        // A fourth part, a linked server, is refused.
        if (qualifiers > 2)
            unsupported(QStringLiteral("linked server name %1").arg(parts[0]), r.pos);
        const QStringView schema = qualifiers == 0 ? QStringView() : parts[qualifiers - 1];
        const QStringView database = qualifiers == 2 ? parts[0] : QStringView();
        if (!schema.isEmpty() && !sameName(schema, u"dbo"))
            unsupported(QStringLiteral("schema %1").arg(schema), r.pos);
        if (sameName(database, u"tempdb"))
            r.schema = u"tempdb";
        else if (!database.isEmpty())
            unsupported(QStringLiteral("database name %1").arg(database), r.pos);
        if (r.name.startsWith(QLatin1String("##")))
            r.schema = u"tempdb";
        else if (r.name.startsWith(QLatin1Char('#')))
            unsupported(QStringLiteral("local temporary table %1").arg(r.name), r.pos);
        else if (r.schema == QLatin1String("tempdb"))
            unsupported(QStringLiteral("tempdb table %1").arg(r.name), r.pos);
        return r;
    }

    void tableHints()
    {
        // Reads and drops 'WITH (hints)', or '(NOLOCK ...)' when the parentheses stand bare with
        // NOLOCK first. Nothing of the hints reaches the tree.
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

    QStringView optionalAlias()
    {
        // Takes 'AS name' or a bare name or unreserved word; an empty view means no alias. Because
        // JOIN, WHERE and LEFT are reserved, 'FROM T LEFT JOIN U' does not take LEFT as an alias
        // of T.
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
        // A derived table '(SELECT ...) alias' needs its alias. A named table may have hints
        // before or after its alias.
        if (cur().isSymbol("(")) {
            TableRef r;
            r.pos = cur().pos;
            ++m_i;
            // A parenthesis that does not open a SELECT would be a parenthesised join, which is
            // refused.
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

    List<FromItem> fromList()
    {
        // Reads comma-separated items, each a table with its chain of joins read left to right.
        Gather<FromItem> items;
        do {
            FromItem item;
            item.first = tableRef();
            Gather<Join> joins;
            for (;;) {
                Join j;
                const Pos at = cur().pos;
                // INNER must be followed by JOIN: expect throws otherwise, and the comma operator
                // then makes the test true.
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
                    // CROSS or OUTER APPLY is refused. An OUTER not followed by APPLY fails at
                    // expect("CROSS").
                    if (next().is("APPLY"))
                        unsupported(QStringLiteral("APPLY"), at);
                    expect("CROSS");
                    expect("JOIN");
                    j.type = Join::Cross;
                } else {
                    break;
                }
                j.table = tableRef();
                // Only a CROSS JOIN has no ON condition.
                if (j.type != Join::Cross) {
                    expect("ON");
                    j.on = expr();
                }
                joins.add(j);
            }
            item.joins = joins.into(m_arena);
            items.add(item);
        } while (acceptSymbol(","));
        return items.into(m_arena);
    }

    // --- SELECT -----------------------------------------------------------------------------

    Select *select()
    {
        const Nest nest(*this);
        // A SELECT holds its UNION branches and one ORDER BY for the whole. unions[i] joins
        // cores[i] and cores[i+1], so there is one union fewer than cores.
        Select *s = m_arena.make<Select>();
        Gather<SelectCore> cores;
        Gather<QStringView> unions;
        cores.add(core());
        for (;;) {
            // EXCEPT and INTERSECT are refused after any branch.
            if (cur().is("EXCEPT") || cur().is("INTERSECT"))
                unsupported(cur().text.toString().toUpper(), cur().pos);
            if (!accept("UNION"))
                break;
            unions.add(accept("ALL") ? QStringView(u"UNION ALL") : QStringView(u"UNION"));
            cores.add(core());
        }
        s->cores = cores.into(m_arena);
        s->unions = unions.into(m_arena);
        if (accept("ORDER")) {
            expect("BY");
            Gather<OrderItem> orderBy;
            do {
                OrderItem o;
                o.expr = expr();
                if (accept("DESC"))
                    o.desc = true;
                else
                    accept("ASC");
                orderBy.add(o);
            } while (acceptSymbol(","));
            s->orderBy = orderBy.into(m_arena);
        }
        // A trailing FOR or OPTION clause is refused by its word.
        if (cur().is("FOR") || cur().is("OPTION"))
            unsupported(cur().text.toString().toUpper(), cur().pos);
        return s;
    }

    SelectCore core()
    {
        // One SELECT branch: SELECT [DISTINCT|ALL] [TOP ...] items [FROM] [WHERE] [GROUP BY]
        // [HAVING].
        SelectCore c;
        c.pos = cur().pos;
        expect("SELECT");
        if (accept("DISTINCT"))
            c.distinct = true;
        else
            accept("ALL");
        // TOP takes a parenthesised expression, as in TOP (5 * 2), or else only a number, as in
        // TOP 10.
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
        {
            Gather<SelectItem> items;
            do {
                items.add(selectItem());
            } while (acceptSymbol(","));
            c.items = items.into(m_arena);
        }
        // SELECT INTO is refused.
        if (cur().is("INTO"))
            unsupported(QStringLiteral("SELECT INTO"), cur().pos);
        if (accept("FROM"))
            c.from = fromList();
        if (accept("WHERE"))
            c.where = expr();
        if (accept("GROUP")) {
            expect("BY");
            Gather<ExprPtr> groupBy;
            do {
                groupBy.add(expr());
            } while (acceptSymbol(","));
            c.groupBy = groupBy.into(m_arena);
            // GROUP BY ... WITH is refused, naming the word after WITH.
            if (cur().is("WITH"))
                unsupported(QStringLiteral("GROUP BY WITH %1").arg(next().text.toString().toUpper()), cur().pos);
        }
        if (accept("HAVING"))
            c.having = expr();
        return c;
    }

    SelectItem selectItem()
    {
        // An item has one of four forms: *, alias = expr, expr followed by an alias with or
        // without AS, or a bare expr. An AS alias may be a name, an unreserved word or a string.
        // hasAlias is kept apart from alias, so an empty alias, as in AS '', still counts.
        SelectItem item;
        const Token &t = cur();
        if (t.isSymbol("*")) {
            item.expr = node(ExprKind::Star, take().pos);
            return item;
        }
        // alias = expression
        if ((t.kind == Token::Name || (t.kind == Token::Word && !isReserved(t))) && next().isSymbol("=")) {
            // So 'SELECT total = a + b' names the column total and never reads a comparison.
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
            // A bare alias may follow without AS: 'SELECT a b' names the column a as b.
            item.alias = take().text;
            item.hasAlias = true;
        }
        return item;
    }

    // --- expressions ------------------------------------------------------------------------

    ExprPtr node(ExprKind kind, Pos pos)
    {
        // A new arena node gets its kind and position; every other field stays as Expr makes it.
        Expr *e = m_arena.make<Expr>();
        e->kind = kind;
        e->pos = pos;
        return e;
    }

    // Two arguments of an expression.
    List<ExprPtr> pair(ExprPtr a, ExprPtr b)
    {
        // Both operands go in one arena array of exactly two entries.
        ExprPtr *args = static_cast<ExprPtr *>(m_arena.allocate(2 * sizeof(ExprPtr), alignof(ExprPtr)));
        args[0] = a;
        args[1] = b;
        return List<ExprPtr>(args, 2);
    }

    // A one-argument list, copied into the arena.
    List<ExprPtr> one(ExprPtr a) { return List<ExprPtr>(m_arena.copy(&a, 1), 1); }

    // Counts one level of recursion of the parser for its scope.
    class Nest
    {
    public:
        // Raises the count on entry and throws past kMaxNesting. The destructor lowers the count
        // again, also while an error unwinds, so the count follows the recursion exactly.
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

    ExprPtr binary(ExprKind kind, QStringView op, ExprPtr l, ExprPtr r, Pos pos)
    {
        // Chains are built in a loop, not by recursion, but their tree is as deep as they are long.
        const int depth = 1 + std::max(l->depth, r->depth);
        if (m_nest + depth > kMaxNesting)
            nestedTooDeeply(pos);
        ExprPtr e = node(kind, pos);
        e->depth = depth;
        e->text = op;
        e->args = pair(l, r);
        return e;
    }

    ExprPtr expr()
    {
        // Precedence runs from lowest to highest: OR, AND, NOT, predicates, then + - & | ^, then *
        // / %, then signs. Each binary level loops, so operators at one level group from the left:
        // a - b - c is (a - b) - c. Counting a level here makes each parenthesis cost one.
        const Nest nest(*this);
        ExprPtr l = conjunction();
        while (cur().is("OR")) {
            const Pos at = take().pos;
            ExprPtr r = conjunction();
            l = binary(ExprKind::Or, u"OR", l, r, at);
        }
        return l;
    }

    ExprPtr conjunction()
    {
        // AND binds tighter than OR: a OR b AND c is a OR (b AND c).
        ExprPtr l = negation();
        while (cur().is("AND")) {
            const Pos at = take().pos;
            ExprPtr r = negation();
            l = binary(ExprKind::And, u"AND", l, r, at);
        }
        return l;
    }

    // NOT and a sign count a level only where they recurse, so that a parenthesis costs one.
    ExprPtr negation()
    {
        // NOT NOT a recurses once for each NOT, and each one counts a level.
        if (cur().is("NOT")) {
            const Nest nest(*this);
            ExprPtr e = node(ExprKind::Not, take().pos);
            e->args = one(negation());
            return e;
        }
        return predicate();
    }

    ExprPtr predicate()
    {
        // EXISTS takes a parenthesised SELECT as its subquery.
        if (cur().is("EXISTS")) {
            ExprPtr e = node(ExprKind::Exists, take().pos);
            expectSymbol("(");
            e->sub = select();
            expectSymbol(")");
            return e;
        }
        // At most one comparison or predicate follows an operand. So in a = b = c the second = is
        // left unread for an enclosing rule to refuse.
        ExprPtr l = additive();
        const Token &t = cur();
        static const char *const comparisons[] = {"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>"};
        for (const char *op : comparisons) {
            // The operator keeps its text as written, so != and <> stay distinct in the tree.
            if (t.isSymbol(op)) {
                const Pos at = take().pos;
                // A comparison with ALL, ANY or SOME is refused.
                if (cur().is("ALL") || cur().is("ANY") || cur().is("SOME"))
                    unsupported(QStringLiteral("comparison with %1").arg(cur().text.toString().toUpper()), cur().pos);
                ExprPtr r = additive();
                return binary(ExprKind::Compare, t.text, l, r, at);
            }
        }
        if (t.is("IS")) {
            // IS NOT NULL sets negated, and anything but NULL after IS is refused.
            ExprPtr e = node(ExprKind::IsNull, take().pos);
            e->negated = accept("NOT");
            expect("NULL");
            e->args = one(l);
            return e;
        }
        bool negated = false;
        // A NOT before LIKE, IN or BETWEEN negates that predicate, as in a NOT IN (1, 2).
        if (t.is("NOT") && (next().is("LIKE") || next().is("IN") || next().is("BETWEEN"))) {
            negated = true;
            ++m_i;
        }
        if (cur().is("LIKE")) {
            const Pos at = take().pos;
            ExprPtr r = additive();
            ExprPtr e = binary(ExprKind::Like, u"LIKE", l, r, at);
            e->negated = negated;
            // A LIKE with ESCAPE is refused.
            if (cur().is("ESCAPE"))
                unsupported(QStringLiteral("LIKE ESCAPE"), cur().pos);
            return e;
        }
        if (cur().is("IN")) {
            const Pos at = take().pos;
            expectSymbol("(");
            ExprPtr e;
            // With a subquery, args holds only the tested value and sub holds the SELECT. With a
            // list, args[0] is the value and the listed values follow it.
            if (cur().is("SELECT")) {
                e = node(ExprKind::InSelect, at);
                e->args = one(l);
                e->sub = select();
            } else {
                e = node(ExprKind::InList, at);
                Gather<ExprPtr> args;
                args.add(l);
                do {
                    args.add(expr());
                } while (acceptSymbol(","));
                e->args = args.into(m_arena);
            }
            expectSymbol(")");
            e->negated = negated;
            return e;
        }
        if (cur().is("BETWEEN")) {
            ExprPtr e = node(ExprKind::Between, take().pos);
            e->negated = negated;
            // The bounds are read at the additive level, so the AND between them is not taken as a
            // conjunction. a BETWEEN 1 AND 2 AND b is (a BETWEEN 1 AND 2) AND b, and args holds
            // the value, the low bound and the high bound.
            ExprPtr low = additive();
            expect("AND");
            ExprPtr high = additive();
            ExprPtr *args = static_cast<ExprPtr *>(m_arena.allocate(3 * sizeof(ExprPtr), alignof(ExprPtr)));
            args[0] = l;
            args[1] = low;
            args[2] = high;
            e->args = List<ExprPtr>(args, 3);
            return e;
        }
        if (negated)
            unexpected();
        return l;
    }

    ExprPtr additive()
    {
        // +, -, &, | and ^ share one level, above the comparisons and below * / %.
        ExprPtr l = multiplicative();
        for (;;) {
            const Token &t = cur();
            if (!(t.isSymbol("+") || t.isSymbol("-") || t.isSymbol("&") || t.isSymbol("|") || t.isSymbol("^")))
                return l;
            const Token &op = take();
            ExprPtr r = multiplicative();
            l = binary(ExprKind::Binary, op.text, l, r, op.pos);
        }
    }

    ExprPtr multiplicative()
    {
        ExprPtr l = unary();
        for (;;) {
            const Token &t = cur();
            if (!(t.isSymbol("*") || t.isSymbol("/") || t.isSymbol("%")))
                return l;
            const Token &op = take();
            ExprPtr r = unary();
            l = binary(ExprKind::Binary, op.text, l, r, op.pos);
        }
    }

    ExprPtr unary()
    {
        const Token &t = cur();
        // Signs and ~ nest by recursion, one level each: - -x gives two Unary nodes. Two minus
        // signs with no blank between them lex as a comment.
        if (t.isSymbol("-") || t.isSymbol("+") || t.isSymbol("~")) {
            const Nest nest(*this);
            const Token &op = take();
            ExprPtr e = node(ExprKind::Unary, op.pos);
            e->text = op.text;
            e->args = one(unary());
            return e;
        }
        return primary();
    }

    // A size, precision, scale or style: digits only, at most `max`; SQL Server's refusal otherwise.
    int wholeNumber(qint64 max, const QString &what)
    {
        // The token must be a Number with no dot or exponent that fits a qint64, else it is
        // refused. VARCHAR(9000) fails with "The size given to the type 'varchar' (9000) exceeds
        // the maximum allowed (8000)."
        const Token &t = cur();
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
        // The type name is compared in upper case, and its arguments are read into the TypeSpec.
        TypeSpec ts;
        const Token &t = cur();
        if (t.kind != Token::Word)
            unexpected();
        ++m_i;
        const QString w = t.text.toString().toUpper();
        // With no parentheses the length is 30, and MAX gives -1. A size must be 1 to 8000, or 1
        // to 4000 for national types, so NVARCHAR(5000) is refused. national must therefore be set
        // before this runs.
        auto length = [&](int fallback) {
            ts.length = fallback;
            if (acceptSymbol("(")) {
                if (accept("MAX"))
                    ts.length = -1;
                else
                    ts.length = wholeNumber(ts.national ? 4000 : 8000, QStringLiteral("size given to the type '%1'").arg(w.toLower()));
                if (ts.length == 0)
                    syntaxError(QStringLiteral("Length or precision specification 0 is invalid."), t.pos);
                expectSymbol(")");
            }
        };
        if (w == QLatin1String("VARCHAR") || w == QLatin1String("NVARCHAR")) {
            ts.kind = TypeSpec::Varchar;
            ts.national = w.front() == QLatin1Char('N');
            length(30);
        } else if (w == QLatin1String("CHAR") || w == QLatin1String("NCHAR")) {
            ts.kind = TypeSpec::Char;
            ts.national = w.front() == QLatin1Char('N');
            length(30);
        } else if (w == QLatin1String("INT") || w == QLatin1String("INTEGER") || w == QLatin1String("BIGINT")
                   || w == QLatin1String("SMALLINT") || w == QLatin1String("TINYINT")) {
            ts.kind = TypeSpec::Int;
            // INTEGER is stored as int, and intName points to a lower-case literal rather than the
            // word.
            ts.intName = w == QLatin1String("BIGINT")     ? "bigint"
                         : w == QLatin1String("SMALLINT") ? "smallint"
                         : w == QLatin1String("TINYINT")  ? "tinyint"
                                                          : "int";
        } else if (w == QLatin1String("NUMERIC") || w == QLatin1String("DECIMAL")) {
            ts.kind = TypeSpec::Numeric;
            // wholeNumber limits precision and scale to 38. The test after it also needs precision
            // from 1 to 38 and scale no larger, so NUMERIC(5, 6) is refused.
            if (acceptSymbol("(")) {
                ts.precision = wholeNumber(38, QStringLiteral("precision"));
                if (acceptSymbol(","))
                    ts.scale = wholeNumber(38, QStringLiteral("scale"));
                expectSymbol(")");
            }
            if (ts.precision < 1 || ts.precision > 38 || ts.scale > ts.precision)
                syntaxError(QStringLiteral("Invalid precision or scale for %1.").arg(w), t.pos);
        } else if (w == QLatin1String("FLOAT") || w == QLatin1String("REAL")) {
            // FLOAT and REAL give the same kind.
            ts.kind = TypeSpec::Float;
        } else if (w == QLatin1String("DATETIME")) {
            ts.kind = TypeSpec::DateTime;
        } else if (w == QLatin1String("DATE")) {
            ts.kind = TypeSpec::Date;
        } else {
            // Any other type is refused by name, e.g. "data type BIT".
            unsupported(QStringLiteral("data type %1").arg(w), t.pos);
        }
        return ts;
    }

    ExprPtr primary()
    {
        // The leaves of the grammar: literals, parenthesised expressions and subqueries, NULL,
        // CASE, CAST, CONVERT, calls, OBJECT_ID and column references.
        const Token &t = cur();
        switch (t.kind) {
        case Token::Number: {
            ++m_i;
            ExprPtr e = node(ExprKind::Literal, t.pos);
            e->text = t.text;
            e->literal = t.literal;
            // The kind follows the text. Any e makes Float (1e3), otherwise a dot makes Decimal
            // (.5 or 2.), otherwise it is Int (10).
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
            e->national = t.national;
            return e;
        }
        case Token::Symbol:
            // A parenthesis holds either a subquery used as a value or an expression. For an
            // expression its own node is returned, with no node for the parentheses.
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
        // A bracketed or quoted name can only start a column reference, never a call.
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
            // CAST(value AS type) keeps the value as the only argument and the type in extra.
            ExprPtr e = node(ExprKind::Cast, t.pos);
            expectSymbol("(");
            e->args = one(expr());
            expect("AS");
            e->extra = m_arena.make<ExprExtra>();
            e->extra->type = typeSpec();
            expectSymbol(")");
            return e;
        }
        if (t.is("CONVERT")) {
            ++m_i;
            // CONVERT(type, value[, style]) becomes the same Cast node as CAST, plus the style
            // when given. The style must be a whole number of 0 or more, as in
            // CONVERT(varchar(10), d, 120).
            ExprPtr e = node(ExprKind::Cast, t.pos);
            expectSymbol("(");
            e->extra = m_arena.make<ExprExtra>();
            e->extra->type = typeSpec();
            expectSymbol(",");
            e->args = one(expr());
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
        // A word followed by '(' is a call when it is not reserved. LEFT and RIGHT are reserved
        // for joins yet are also functions, so they pass here.
        if (next().isSymbol("(") && (!isReserved(t) || t.is("LEFT") || t.is("RIGHT"))) {
            if (t.is("OBJECT_ID"))
                return objectId();
            return call();
        }
        // Any other reserved word cannot start an operand.
        if (isReserved(t))
            unexpected();
        return columnRef();
    }

    ExprPtr columnRef()
    {
        // Reads name, qualifier.name, dbo.table.name, or a qualified star such as t.*. The parts
        // end up in one arena list of exactly their count.
        const Pos at = cur().pos;
        ExprPtr e = node(ExprKind::Column, at);
        // Most names have one or two parts: they gather here, any beyond three in a list of their own.
        QStringView first[3];
        size_t count = 0;
        std::vector<QStringView> more;
        auto add = [&](QStringView part) {
            if (count < std::size(first))
                first[count] = part;
            else
                more.push_back(part);
            ++count;
        };
        auto names = [&] {
            QStringView *parts = static_cast<QStringView *>(m_arena.allocate(sizeof(QStringView) * count, alignof(QStringView)));
            for (size_t i = 0; i < count; ++i)
                parts[i] = i < std::size(first) ? first[i] : more[i - std::size(first)];
            return List<QStringView>(parts, count);
        };
        add(simpleName());
        while (cur().isSymbol(".")) {
            ++m_i;
            // t.* ends the reference at once, as a Star that holds the qualifier parts.
            if (cur().isSymbol("*")) {
                ++m_i;
                e->kind = ExprKind::Star;
                e->names = names();
                return e;
            }
            add(simpleName());
        }
        e->names = names();
        // A name with more than three parts is refused.
        if (e->names.size() > 3) {
            QString dotted;
            for (size_t i = 0; i < e->names.size(); ++i) {
                if (i)
                    dotted += QLatin1Char('.');
                dotted += e->names[i];
            }
            unsupported(QStringLiteral("column name %1").arg(dotted), at);
        }
        // A three-part name must start with dbo, which is then dropped: dbo.T.c gives T and c.
        if (e->names.size() == 3) {
            if (e->names[0].compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
                unsupported(QStringLiteral("schema %1").arg(e->names[0]), at);
            e->names.dropFront(1);
        }
        return e;
    }

    // A function's name in upper case: one the printer knows, or a text of the batch's own.
    QStringView upperName(const Token &name)
    {
        // A known name comes from the static table. A name with no lower-case ASCII or non-ASCII
        // letters views the token itself. Any other name is upper-cased once into the batch's
        // strings: 'len' gives the table's LEN, and 'MyFn' a stored MYFN.
        if (name.key[0]) {
            const QStringView known = knownFunction(name.key);
            if (!known.isNull())
                return known;
        }
        bool upper = true;
        for (QChar c : name.text)
            upper = upper && (c.unicode() < 0x80 ? !(c >= QLatin1Char('a') && c <= QLatin1Char('z')) : false);
        if (upper)
            return name.text;
        m_strings.push_back(name.text.toString().toUpper());
        return m_strings.back();
    }

    ExprPtr call()
    {
        // Takes name(*), name() or name([DISTINCT|ALL] args). COUNT(*) holds one Star argument and
        // an empty call holds none.
        const Token &name = take();
        ExprPtr e = node(ExprKind::Function, name.pos);
        e->text = upperName(name);
        expectSymbol("(");
        if (cur().isSymbol("*")) {
            ExprPtr star = node(ExprKind::Star, take().pos);
            e->args = one(star);
        } else if (!cur().isSymbol(")")) {
            if (accept("DISTINCT"))
                e->distinct = true;
            else
                accept("ALL");
            Gather<ExprPtr> args;
            do {
                args.add(expr());
            } while (acceptSymbol(","));
            e->args = args.into(m_arena);
        }
        expectSymbol(")");
        // An OVER clause after the call is refused.
        if (cur().is("OVER"))
            unsupported(QStringLiteral("OVER"), cur().pos);
        return e;
    }

    ExprPtr objectId()
    {
        // OBJECT_ID('name'[, 'type']). The string is lexed and read as a table name by a second
        // parser on the same arena and strings, so the same rules for dbo, tempdb and temporary
        // tables apply. OBJECT_ID('tempdb..##t') gives schema tempdb and object ##t.
        ExprPtr e = node(ExprKind::ObjectId, take().pos);
        expectSymbol("(");
        if (cur().kind != Token::String)
            unsupported(QStringLiteral("OBJECT_ID of %1").arg(cur().display()), cur().pos);
        const Token &nameTok = take();
        // The object name is itself a dotted name: [database.][schema.]object.
        Tokens inner = tokenize(nameTok.text.toString());
        Parser p(inner.list, m_arena, m_strings);
        TableRef r = p.tableName();
        // Anything after the name inside the string is refused.
        if (p.cur().kind != Token::End)
            unsupported(QStringLiteral("OBJECT_ID name '%1'").arg(nameTok.text), nameTok.pos);
        // The names view the inner text: the batch keeps it.
        m_strings.push_back(std::move(inner.text));
        for (QString &d : inner.decoded)
            m_strings.push_back(std::move(d));
        e->extra = m_arena.make<ExprExtra>();
        e->extra->schema = r.schema;
        e->extra->object = r.name;
        if (acceptSymbol(",")) {
            if (cur().kind != Token::String)
                unexpected();
            const Token &type = take();
            // The type is trimmed and upper-cased, so ' u ' becomes U; only U and V are taken.
            m_strings.push_back(type.text.trimmed().toString().toUpper());
            e->extra->objectType = m_strings.back();
            if (e->extra->objectType != QLatin1String("U") && e->extra->objectType != QLatin1String("V"))
                unsupported(QStringLiteral("OBJECT_ID type '%1'").arg(type.text), type.pos);
        }
        expectSymbol(")");
        return e;
    }

    ExprPtr caseExpr()
    {
        // args holds the base when there is one, then each WHEN and THEN value in turn, then the
        // ELSE value. CASE x WHEN 1 THEN 'a' ELSE 'b' END gives x, 1, 'a', 'b' with hasBase and
        // hasElse set. At least one WHEN is needed.
        ExprPtr e = node(ExprKind::Case, take().pos);
        Gather<ExprPtr> args;
        if (!cur().is("WHEN")) {
            e->hasBase = true;
            args.add(expr());
        }
        if (!cur().is("WHEN"))
            unexpected();
        while (accept("WHEN")) {
            args.add(expr());
            expect("THEN");
            args.add(expr());
        }
        if (accept("ELSE")) {
            e->hasElse = true;
            args.add(expr());
        }
        expect("END");
        e->args = args.into(m_arena);
        return e;
    }

    // The list must end with the End token the lexer makes last.
    const std::vector<Token> &m_t;
    Arena &m_arena;
    std::vector<QString> &m_strings;
    size_t m_i = 0;
    // The current recursion depth, kept by Nest.
    int m_nest = 0;
};

} // namespace

Parsed parse(const QString &sql)
{
    // The tokens are needed only while parsing: their list keeps its room for the next text.
    thread_local std::vector<Token> tokens;
    // The text is copied into the result first, so the tokens and the tree view the result's own
    // copy. The tree keeps views of that text and of the strings, never of the tokens, so the
    // thread's token list can be reused for the next text.
    Parsed out;
    out.text = sql;
    // lex appends, so the list is cleared first.
    tokens.clear();
    lex(out.text, out.strings, tokens);
    out.statements = Parser(tokens, out.arena, out.strings).batch();
    return out;
}

Parsed parse(Tokens &&tokens)
{
    Parsed out;
    // Parses tokens made by tokenize. Their text and decoded strings move into the result,
    // together with the characters that the tokens' views point at.
    out.text = std::move(tokens.text);
    out.strings = std::move(tokens.decoded);
    out.statements = Parser(tokens.list, out.arena, out.strings).batch();
    return out;
}

} // namespace db::tsql
