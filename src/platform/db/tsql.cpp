#include "platform/db/tsql.h"

#include "platform/db/tsql_ast.h"
#include "platform/db/tsql_functions.h"
#include "platform/db/tsql_printer.h"
#include "platform/db/tsql_shape.h"

#include <sqlite3.h>

#include <QHash>

namespace db::tsql {

namespace {

// One translation of a shape. The literals that the translation holds as marks are set back in
// from each text; the others (a CONVERT style, a type's length, an alias written as a text, an
// OBJECT_ID name, a value the grouping check compared) shaped the translation itself, so it
// serves only texts with the same values.
struct Translation
{
    std::vector<int> fixed;             // literal numbers
    std::vector<QString> fixedTexts;    // their source texts
    bool hasCondition = false;
    Template condition;
    std::vector<Template> statements, elseStatements;
};

// Translations by shape. The program has one thread; the cache starts over when full.
constexpr qsizetype kCacheLimit = 1024;
// Translations kept of one shape (its texts with other fixed values); the oldest goes first.
constexpr size_t kVariantLimit = 16;

QHash<QString, std::vector<Translation>> &cache()
{
    static QHash<QString, std::vector<Translation>> c;
    return c;
}

QStringView source(const QString &text, const Shape::Literal &l)
{
    return QStringView(text).mid(l.start, l.length);
}

bool matches(const Translation &t, const QString &text, const Shape &shape)
{
    for (size_t k = 0; k < t.fixed.size(); ++k)
        if (source(text, shape.literals[size_t(t.fixed[k])]) != t.fixedTexts[k])
            return false;
    return true;
}

// Each literal as the printer writes it: its source text (a string with its quotes, doubled
// quotes kept), in UTF-8.
std::vector<std::string> literalTexts(const QString &text, const Shape &shape)
{
    std::vector<std::string> out;
    out.reserve(shape.literals.size());
    for (const Shape::Literal &l : shape.literals) {
        const QStringView v = source(text, l);
        std::string s;
        s.reserve(size_t(v.size()));
        bool ascii = true;
        for (QChar c : v) {
            if (c.unicode() >= 0x80) {
                ascii = false;
                break;
            }
            s += char(c.unicode());
        }
        if (!ascii)
            s = v.toUtf8().toStdString();
        out.push_back(std::move(s));
    }
    return out;
}

std::shared_ptr<const Batch> fill(const Translation &t, const QString &text, const Shape &shape)
{
    const std::vector<std::string> literals = literalTexts(text, shape);
    auto batch = std::make_shared<Batch>();
    if (t.hasCondition)
        batch->condition = t.condition.fill(literals);
    batch->statements.reserve(t.statements.size());
    for (const Template &s : t.statements)
        batch->statements.push_back(s.fill(literals));
    for (const Template &s : t.elseStatements)
        batch->elseStatements.push_back(s.fill(literals));
    return batch;
}

// Translates a text whose literals the tokenizer finds where the shape has them; the literals
// that the translation does not mark are the fixed ones.
Translation translate(const QString &text, const Shape &shape, Tokens &tokens)
{
    std::vector<int> pinned;
    const Batch marked = printMarked(parse(std::move(tokens)), pinned);
    Translation t;
    t.hasCondition = !marked.condition.empty();
    if (t.hasCondition)
        t.condition = Template::fromMarked(marked.condition);
    for (const std::string &s : marked.statements)
        t.statements.push_back(Template::fromMarked(s));
    for (const std::string &s : marked.elseStatements)
        t.elseStatements.push_back(Template::fromMarked(s));
    std::vector<bool> marks(shape.literals.size(), false);
    auto note = [&](const Template &tp) {
        for (int s : tp.slots)
            marks[size_t(s)] = true;
    };
    note(t.condition);
    for (const Template &s : t.statements)
        note(s);
    for (const Template &s : t.elseStatements)
        note(s);
    for (int p : pinned)
        if (p >= 0 && size_t(p) < marks.size())
            marks[size_t(p)] = false;
    for (size_t i = 0; i < marks.size(); ++i) {
        if (!marks[i]) {
            t.fixed.push_back(int(i));
            t.fixedTexts.push_back(source(text, shape.literals[i]).toString());
        }
    }
    return t;
}

// True when the tokenizer's literals are the shape's, one for one.
bool sameLiterals(const Tokens &tokens, const Shape &shape)
{
    size_t k = 0;
    for (const Token &t : tokens.list) {
        if (t.literal < 0)
            continue;
        if (k >= shape.literals.size() || t.literal != int(k) || shape.literals[k].start != t.start
            || shape.literals[k].length != t.end - t.start)
            return false;
        ++k;
    }
    return k == shape.literals.size();
}

} // namespace

std::shared_ptr<const Batch> compile(const QString &text)
{
    const Shape shape = shapeOf(text);
    if (!shape.usable)
        return std::make_shared<const Batch>(print(parse(text)));
    QHash<QString, std::vector<Translation>> &c = cache();
    const auto hit = c.constFind(shape.key);
    if (hit != c.constEnd()) {
        for (const Translation &t : hit.value())
            if (matches(t, text, shape))
                return fill(t, text, shape);
    }
    // The list of tokens keeps its room from one new shape to the next.
    thread_local std::vector<Token> room;
    Tokens tokens;
    tokens.text = text;
    tokens.list = std::move(room);
    tokens.list.clear();
    lex(tokens.text, tokens.decoded, tokens.list);
    if (!sameLiterals(tokens, shape)) {
        auto batch = std::make_shared<const Batch>(print(parse(std::move(tokens))));
        room = std::move(tokens.list);
        return batch;
    }
    Translation t = translate(text, shape, tokens);
    room = std::move(tokens.list);
    std::shared_ptr<const Batch> batch = fill(t, text, shape);
    if (c.size() >= kCacheLimit)
        c.clear();
    std::vector<Translation> &variants = c[shape.key];
    if (variants.size() >= kVariantLimit)
        variants.erase(variants.begin());
    variants.push_back(std::move(t));
    return batch;
}

void install(sqlite3 *handle, const Deadline *deadline)
{
    // A double-quoted name that names no column must fail, not turn into a text.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    registerFunctions(handle, deadline);
}

} // namespace db::tsql
