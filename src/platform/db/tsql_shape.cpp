/*
 * Scans a statement's text once and copies everything except its literals into a key, where each
 * text or number literal becomes a start mark followed by a kind letter, and records where each
 * literal stood. A text holding something the scan cannot shape comes back with usable false.
 * literalMark writes the numbered marks the printer leaves in its output. Template::fromMarked
 * splits that output into pieces around the marks, and fill joins the pieces with one statement's
 * own literal texts in slot order. Two texts that give the same key can therefore share one
 * translation.
 */
#include "platform/db/tsql_shape.h"

#include "platform/db/tsql_ast.h"
#include "platform/db/tsql_printer.h"

namespace db::tsql {

namespace {

// Characters below a tab are the printer's literal marks: a text holding one is never shaped.
bool isControl(QChar c)
{
    // Tab, newline and carriage return are 9 and above, so ordinary whitespace is not caught here.
    return c.unicode() < 9;
}

// Only the start mark goes into a shape's key, followed by the kind letter; the end mark only
// closes the number in literalMark's output.
constexpr char kMarkStart = '\x01';
constexpr char kMarkEnd = '\x02';

} // namespace

Shape shapeOf(const QString &text)
{
    Shape out;
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    out.key.reserve(n);
    qsizetype copied = 0;   // text before this is in the key
    // Past the end this returns a null QChar, so lookaheads such as at(i + 1) need no bounds check
    // of their own.
    auto at = [&](qsizetype i) { return i < n ? p[i] : QChar(); };
    // Appends the text since the previous literal, then the mark and the kind, and moves copied
    // past the literal so its characters never reach the key; "x = 5" gives the key "x = " plus
    // mark plus 'i', and the literal {4, 1}.
    auto literal = [&](qsizetype start, qsizetype end, char kind) {
        out.key.append(QStringView(p + copied, start - copied));
        out.key.append(QLatin1Char(kMarkStart));
        out.key.append(QLatin1Char(kind));
        out.literals.push_back({start, end - start});
        copied = end;
    };
    // The partly built shape goes back as it stands, its key and literals ending where the scan
    // gave up.
    auto unusable = [&] {
        out.usable = false;
        return out;
    };
    // A quoted text or name from its opening quote; the end after its closing one, -1 when unclosed.
    auto quoted = [&](qsizetype i, QChar close) -> qsizetype {
        for (++i; i < n; ++i) {
            // A control character inside a quote is reported as an unclosed quote, which makes the
            // whole text unusable.
            if (isControl(p[i]))
                return -1;
            // A doubled closing character is an escaped one, not the end: for 'it''s' the scan
            // skips the pair at 3 and 4 and returns 7, just past the last quote.
            if (p[i] == close) {
                if (at(i + 1) != close)
                    return i + 1;
                ++i;
            }
        }
        return -1;
    };

    qsizetype i = 0;
    while (i < n) {
        const QChar c = p[i];
        const char16_t u = c.unicode();
        const unsigned char cls = u < 128 ? kCharClasses[u] : 0;
        // Words and symbols, by far the most, told by their first character alone.
        if ((cls & kLetter) && !((u == 'N' || u == 'n') && at(i + 1) == QLatin1Char('\''))) {
            for (++i; i < n; ++i) {
                const char16_t w = p[i].unicode();
                if (w < 128 ? !(kCharClasses[w] & kWordPart) : !isWordPart(p[i]))
                    break;
            }
        } else if ((cls & kSymbol) && u != '-' && u != '/' && u != '.') {
            ++i;
        } else if (isBlank(c)) {
            ++i;
        } else if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            // The comment's text stays in the key, so two texts differing only in a comment get
            // different shapes.
            while (i < n && p[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            int depth = 0;   // block comments nest
            do {
                if (i >= n)
                    return unusable();
                if (p[i] == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
                    ++depth;
                    ++i;
                } else if (p[i] == QLatin1Char('*') && at(i + 1) == QLatin1Char('/')) {
                    --depth;
                    ++i;
                }
                ++i;
            } while (depth > 0);
        } else if (c == QLatin1Char('\'') || ((c == QLatin1Char('N') || c == QLatin1Char('n')) && at(i + 1) == QLatin1Char('\''))) {
            // For N'...' the literal starts at the quote, so the N stays in the key and a national
            // text never shares a shape with a plain one.
            const qsizetype start = c == QLatin1Char('\'') ? i : i + 1;
            const qsizetype end = quoted(start, QLatin1Char('\''));
            if (end < 0)
                return unusable();
            // A text longer than a national one holds may be of the MAX type, which the
            // translation depends on: such a text is translated on its own.
            if (end - start - 2 > kNationalTextLimit)
                return unusable();
            literal(start, end, 's');
            i = end;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            // Bracketed and double-quoted names are skipped whole and never marked, so a quote
            // inside [a'b] does not open a text; a doubled ]] stays inside the name.
            const qsizetype end = quoted(i, c == QLatin1Char('[') ? QLatin1Char(']') : c);
            if (end < 0)
                return unusable();
            i = end;
        } else if (c.isDigit() || (c == QLatin1Char('.') && at(i + 1).isDigit())) {
            const qsizetype start = i;
            // A hexadecimal literal makes the text unusable.
            if (c == QLatin1Char('0') && (at(i + 1) == QLatin1Char('x') || at(i + 1) == QLatin1Char('X')))
                return unusable();
            // Kinds: 'i' for digits only, 'd' with a point, 'f' with an exponent, 'w' for a whole
            // number past int; 1.5e3 scans 1, then .5, then e3, and ends as 'f'.
            char kind = 'i';
            while (i < n && p[i].isDigit())
                ++i;
            if (at(i) == QLatin1Char('.')) {
                kind = 'd';
                ++i;
                while (i < n && p[i].isDigit())
                    ++i;
            }
            if (at(i) == QLatin1Char('e') || at(i) == QLatin1Char('E')) {
                const QChar n1 = at(i + 1), n2 = at(i + 2);
                // An e counts as an exponent only when a digit follows, directly or after a sign;
                // otherwise the scan stops before the e and the check below sees it.
                if (n1.isDigit() || ((n1 == QLatin1Char('+') || n1 == QLatin1Char('-')) && n2.isDigit())) {
                    kind = 'f';
                    i += n1.isDigit() ? 1 : 2;
                    while (i < n && p[i].isDigit())
                        ++i;
                }
            }
            // A number directly followed by a character that can start a word is refused rather
            // than split.
            if (i < n && isWordStart(p[i]))
                return unusable();
            // The translation refuses a float out of range: the text then takes the road of a
            // new shape, which reports it.
            if (kind == 'f' && !isFloatInRange(QStringView(p + start, i - start)))
                return unusable();
            // Whole numbers past the int type are decimals, which compute otherwise.
            if (kind == 'i' && !isIntLiteral(QStringView(p + start, i - start)))
                kind = 'w';
            literal(start, i, kind);
        } else if (isWordStart(c)) {
            // A name starting with @ makes the text unusable.
            if (c == QLatin1Char('@'))
                return unusable();
            while (i < n && isWordPart(p[i]))
                ++i;
        } else {
            if (isControl(c))
                return unusable();
            ++i;
        }
    }
    // The text after the last literal closes the key; with no literals, the key is the whole text.
    out.key.append(QStringView(p + copied, n - copied));
    return out;
}

std::string literalMark(int n)
{
    // Literal 3, for example, prints as the start mark, the digit 3, then the end mark.
    return kMarkStart + std::to_string(n) + kMarkEnd;
}

Template Template::fromMarked(const std::string &marked)
{
    Template t;
    // Each round moves the text before a mark into pieces and the mark's number into slots, so
    // pieces always ends with exactly one more entry than slots.
    size_t from = 0;
    for (;;) {
        const size_t mark = marked.find(kMarkStart, from);
        if (mark == std::string::npos)
            break;
        const size_t end = marked.find(kMarkEnd, mark);
        t.pieces.push_back(marked.substr(from, mark - from));
        t.slots.push_back(std::stoi(marked.substr(mark + 1, end - mark - 1)));
        from = end + 1;
    }
    t.pieces.push_back(marked.substr(from));
    return t;
}

std::string Template::fill(const std::vector<std::string> &literals) const
{
    // The exact length is summed first so that the appends below fit in one reservation.
    size_t size = 0;
    for (const std::string &p : pieces)
        size += p.size();
    for (int s : slots)
        size += literals[size_t(s)].size();
    std::string out;
    out.reserve(size);
    // A Template from fromMarked always has at least one piece, which is what front() relies on.
    out += pieces.front();
    for (size_t k = 0; k < slots.size(); ++k) {
        out += literals[size_t(slots[k])];
        out += pieces[k + 1];
    }
    return out;
}

} // namespace db::tsql
