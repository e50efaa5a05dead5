/*
 * Splits a batch's text into tokens for the parser and throws an Error at the first text it cannot
 * read or will not accept. Lexer::run walks the text once. It skips blanks and comments and
 * appends one token for each word, symbol, quoted name, string or number, then a last token at the
 * end of the text. A token's text views either the source text or a string in the caller's decoded
 * list, used when doubled quotes had to be made single, so both must outlive the tokens. Every
 * token carries a one-based line and column, and literals are numbered in order of appearance.
 */
#include "platform/db/error.h"
#include "platform/db/tsql_ast.h"

#include <array>
#include <cstring>
#include <string_view>

namespace db::tsql {

// Throws and never returns; this is the error for a construct the dialect refuses, such as a
// variable or a binary literal, named as written.
void unsupported(const QString &construct, Pos pos)
{
    throw Error(errc::SqlError, QStringLiteral("Unsupported construct %1 at line %2, column %3")
                                    .arg(construct).arg(pos.line).arg(pos.column));
}

void syntaxError(const QString &message, Pos pos)
{
    throw Error(errc::SqlError, QStringLiteral("%1 (line %2, column %3)").arg(message).arg(pos.line).arg(pos.column));
}

// Reached from the parser's nesting count and from the depth check on binary chains.
void nestedTooDeeply(Pos pos)
{
    syntaxError(QStringLiteral("Some part of your SQL statement is nested too deeply. Rewrite the query or break it up "
                               "into smaller queries."),
                pos);
}

// The token as written, for messages: a string is requoted, with N when it is national, and a name
// is shown in brackets whatever quote it had. Quotes inside are not doubled again, so a decoded
// it's shows as 'it's'.
QString Token::display() const
{
    switch (kind) {
    case End:
        return QStringLiteral("end of text");
    case String:
        return (national ? QStringLiteral("N'") : QStringLiteral("'")) + text.toString() + QLatin1Char('\'');
    case Name:
        return QLatin1Char('[') + text.toString() + QLatin1Char(']');
    default:
        return text.toString();
    }
}

namespace {

class Lexer
{
public:
    // m_p and m_n cache the text's UTF-16 data and length for the tight loops. The decoded list
    // belongs to the caller and receives every undoubled text.
    Lexer(const QString &s, std::vector<QString> &decoded)
        : m_s(s), m_p(QStringView(s).utf16()), m_n(s.size()), m_decoded(decoded)
    {
    }

    // Each pass makes one token. The loop stops after making the token at the end of the text;
    // that token gets only its position here and closes the list for the parser.
    void run(std::vector<Token> &out)
    {
        // About one token in five characters; the list grows when a text has more.
        out.reserve(size_t(m_s.size() / 5 + 8));
        for (;;) {
            skipBlanks();
            // Made in its place in the list: a token written here and copied there would be read
            // back before its bytes have settled.
            Token &t = out.emplace_back();
            t.pos = here();
            if (m_i >= m_n)
                return;
            const QChar c = m_s[m_i];
            // A word or a symbol, by far the most, is told by the first character alone.
            const char16_t u = c.unicode();
            // Non-ASCII characters get no class here and fall through to the slower tests below.
            const unsigned char cls = u < 128 ? kCharClasses[u] : 0;
            // A letter starts a word, except N or n right before a quote, which opens a national
            // string.
            if ((cls & kLetter) && !((u == 'N' || u == 'n') && peek(1) == QLatin1Char('\''))) {
                readWord(t);
            } else if ((cls & kSymbol) && u != '.') {
                readSymbol(t);
            } else if ((c == QLatin1Char('N') || c == QLatin1Char('n')) && peek(1) == QLatin1Char('\'')) {
                advance();
                t.national = true;
                readLiteral(t, [&] { readQuoted(t, QLatin1Char('\''), Token::String); });
            } else if (c == QLatin1Char('\'')) {
                readLiteral(t, [&] { readQuoted(t, QLatin1Char('\''), Token::String); });
            } else if (c == QLatin1Char('[')) {
                readQuoted(t, QLatin1Char(']'), Token::Name);
            } else if (c == QLatin1Char('"')) {
                readQuoted(t, QLatin1Char('"'), Token::Name);
            } else if (c.isDigit() || (c == QLatin1Char('.') && peek(1).isDigit())) {
                readLiteral(t, [&] { readNumber(t); });
            } else if (isWordStart(c)) {
                readWord(t);
                // A word starting with '@' is a variable, which the dialect refuses.
                if (t.text.startsWith(QLatin1Char('@')))
                    unsupported(QStringLiteral("variable %1").arg(t.text), t.pos);
            } else {
                // Anything else is a symbol, or readSymbol refuses it.
                readSymbol(t);
            }
        }
    }

private:
    QChar peek(int ahead) const
    {
        // Past the end this returns a null QChar, which matches no quote, digit or symbol, so
        // callers need no range test.
        return m_i + ahead < m_s.size() ? m_s[m_i + ahead] : QChar();
    }

    // The column counts UTF-16 units from the last line feed passed through advance, starting at
    // 1.
    Pos here() const { return Pos{m_line, int(m_i - m_lineStart) + 1}; }

    QStringView view(qsizetype from, qsizetype to) const { return QStringView(m_s).mid(from, to - from); }

    // A word, with its key made on the way: its letters in upper case while it is ASCII and
    // shorter than the key, else none.
    void readWord(Token &t)
    {
        const char16_t *const p = m_p;
        const qsizetype n = m_n, start = m_i;
        qsizetype i = start;
        bool ascii = true;
        for (; i < n; ++i) {   // no line feed in a word
            const char16_t c = p[i];
            if (c < 128) {
                if (!(kCharClasses[c] & kWordPart))
                    break;
                // Only the first 16 characters go into the key, upper-cased: "select" gives
                // SELECT. A word of 16 or more loses its key below, so a key never fills all 16
                // bytes.
                if (i - start < qsizetype(sizeof t.key))
                    t.key[i - start] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c);
            } else {
                // Non-ASCII characters are judged by isWordPart and make the word keyless.
                if (!isWordPart(QChar(c)))
                    break;
                ascii = false;
            }
        }
        m_i = i;
        t.kind = Token::Word;
        t.text = QStringView(p + start, i - start);
        // A keyless word is never reserved and never a known function, because both lookups in the
        // parser need key[0].
        if (!ascii || i - start >= qsizetype(sizeof t.key))
            t.key[0] = 0;
    }

    // A text or number: numbered, with where it stands.
    template<typename Read>
    void readLiteral(Token &t, Read read)
    {
        // start and end are offsets around the literal as written, quotes included. The literal
        // numbers count strings and numbers together from zero.
        t.start = m_i;
        read();
        t.end = m_i;
        t.literal = m_literals++;
    }

    void advance()
    {
        // This is the only step that counts lines; every place that moves m_i directly never
        // crosses a line feed.
        if (m_s[m_i] == QLatin1Char('\n')) {
            ++m_line;
            m_lineStart = m_i + 1;
        }
        ++m_i;
    }

    void skipBlanks()
    {
        // Each round first skips a run of spaces quickly, then takes one other blank, a line
        // comment or a block comment. The loop stops at the first character that is none of these.
        while (m_i < m_n) {
            {
                const char16_t *const p = m_p;
                const qsizetype n = m_n;
                qsizetype i = m_i;
                while (i < n && p[i] == u' ')
                    ++i;
                m_i = i;
                if (i >= n)
                    return;
            }
            const QChar c = m_s[m_i];
            // Any other blank goes through advance, so a line feed is counted.
            if (isBlank(c)) {
                advance();
            } else if (c == QLatin1Char('-') && peek(1) == QLatin1Char('-')) {
                // A line comment runs to the line feed; the statements are built one line per line feed.
                while (m_i < m_s.size() && m_s[m_i] != QLatin1Char('\n'))
                    advance();
            } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('*')) {
                // The opening mark's position, used for the error on an unclosed comment.
                const Pos start = here();
                int depth = 0;   // block comments nest
                do {
                    // Running out of text, even inside an inner comment, is an error at the outer
                    // comment's start.
                    if (m_i >= m_s.size())
                        syntaxError(QStringLiteral("Missing end comment mark '*/'."), start);
                    if (m_s[m_i] == QLatin1Char('/') && peek(1) == QLatin1Char('*')) {
                        ++depth;
                        advance();
                    } else if (m_s[m_i] == QLatin1Char('*') && peek(1) == QLatin1Char('/')) {
                        --depth;
                        advance();
                    }
                    advance();
                } while (depth > 0);
            } else {
                return;
            }
        }
    }

    // A quoted name or string: its content views the text, unless it holds doubled quotes, whose
    // content with each made single is kept among the decoded texts.
    void readQuoted(Token &t, QChar close, Token::Kind kind)
    {
        advance(); // opening quote
        const qsizetype from = m_i;
        bool doubled = false;
        for (;;) {
            // At the end of the text with no closing quote, the message shows the content read so
            // far, undoubled. A string's error is thrown first, so the second call is reached only
            // for names.
            if (m_i >= m_s.size()) {
                const QString text = undoubled(from, m_i, close);
                if (kind == Token::String)
                    syntaxError(QStringLiteral("Unclosed quotation mark after the character string '%1'.").arg(text), t.pos);
                syntaxError(QStringLiteral("Unclosed quotation mark after the name '%1'.").arg(text), t.pos);
            }
            const QChar c = m_s[m_i];
            if (c == close) {
                // Two closing quotes in a row stand for one, as '' inside '...' or ]] inside
                // [...]: 'it''s' reads as it's.
                if (peek(1) == close) {   // doubled: one quote character
                    doubled = true;
                    advance();
                    advance();
                    continue;
                }
                break;
            }
            advance();
        }
        t.kind = kind;
        if (doubled) {
            // The decoded text joins the caller's list and the token views that copy.
            m_decoded.push_back(undoubled(from, m_i, close));
            t.text = m_decoded.back();
        } else {
            t.text = view(from, m_i);
        }
        advance(); // closing quote
    }

    // Copies from..to, keeping the first of each pair of close characters and skipping the second.
    // For the content a''b this gives a'b.
    QString undoubled(qsizetype from, qsizetype to, QChar close) const
    {
        QString text;
        text.reserve(to - from);
        for (qsizetype i = from; i < to; ++i) {
            text += m_s[i];
            if (m_s[i] == close && i + 1 < to)
                ++i;
        }
        return text;
    }

    void readNumber(Token &t)
    {
        const qsizetype start = m_i;
        // A 0x prefix is refused as a binary literal before anything is read.
        if (m_s[m_i] == QLatin1Char('0') && (peek(1) == QLatin1Char('x') || peek(1) == QLatin1Char('X')))
            unsupported(QStringLiteral("binary literal"), t.pos);
        while (m_i < m_s.size() && m_s[m_i].isDigit())
            advance();
        if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('.')) {
            advance();
            while (m_i < m_s.size() && m_s[m_i].isDigit())
                advance();
        }
        // An exponent is taken only when a digit follows the e, alone or after a sign. So '1.5e-3'
        // is one number, while in '1e' the e is left unread.
        if (m_i < m_s.size() && (m_s[m_i] == QLatin1Char('e') || m_s[m_i] == QLatin1Char('E'))) {
            const QChar n1 = peek(1), n2 = peek(2);
            if (n1.isDigit() || ((n1 == QLatin1Char('+') || n1 == QLatin1Char('-')) && n2.isDigit())) {
                // Passes the e, then the sign if there is one.
                advance();
                if (!m_s[m_i].isDigit())
                    advance();
                while (m_i < m_s.size() && m_s[m_i].isDigit())
                    advance();
            }
        }
        t.kind = Token::Number;
        t.text = view(start, m_i);
        // A number may not run into a word: in '12abc' the error names '12a', and in '1e' it names
        // '1e'.
        if (m_i < m_s.size() && isWordStart(m_s[m_i]))
            syntaxError(QStringLiteral("Incorrect syntax near '%1'.").arg(t.text.toString() + m_s[m_i]), t.pos);
    }

    // "<>", "!=", "<=", ">=", "!<", "!>" or one of "=<>+-*/%(),.;&|^~".
    void readSymbol(Token &t)
    {
        t.kind = Token::Symbol;
        const char16_t c = m_s[m_i].unicode(), n = peek(1).unicode();
        // '<' or '!' pairs with a following '>', '<' or '=', except that '<<' stays as two single
        // '<' symbols; '>' pairs only with '='.
        const bool two = ((c == '<' || c == '!') && (n == '>' || n == '<' || n == '=') && !(c == '<' && n == '<'))
                         || (c == '>' && n == '=');
        if (two) {
            t.text = view(m_i, m_i + 2);
            // The key holds the symbol's characters, as a word's key holds its letters.
            t.key[0] = char(c);
            t.key[1] = char(n);
            m_i += 2;   // no line feed in a symbol
            return;
        }
        // A character outside the ASCII symbol class is refused by name.
        if (c >= 0x80 || !(kCharClasses[c] & kSymbol))
            unsupported(QStringLiteral("character '%1'").arg(m_s[m_i]), t.pos);
        t.text = view(m_i, m_i + 1);
        t.key[0] = char(c);
        ++m_i;
    }

    const QString &m_s;
    const char16_t *const m_p;   // its characters
    const qsizetype m_n;
    // Receives the undoubled texts; tokens that hold doubled quotes view its strings.
    std::vector<QString> &m_decoded;
    qsizetype m_i = 0;
    int m_line = 1;
    // Offset of the current line's first character, used by here.
    qsizetype m_lineStart = 0;
    // The number the next literal gets.
    int m_literals = 0;
};

} // namespace

// Appends to tokens, so a reused list must be cleared first, as parse does.
void lex(const QString &sql, std::vector<QString> &decoded, std::vector<Token> &tokens)
{
    Lexer(sql, decoded).run(tokens);
}

// The text is copied into the result before lexing, so the tokens view the result's own copy. The
// result can later go to parse(Tokens&&).
Tokens tokenize(const QString &sql)
{
    Tokens out;
    out.text = sql;
    lex(out.text, out.decoded, out.list);
    return out;
}

} // namespace db::tsql
