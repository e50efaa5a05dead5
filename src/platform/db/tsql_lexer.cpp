#include "platform/db/error.h"
#include "platform/db/tsql_ast.h"

#include <cstring>

namespace db::tsql {

void unsupported(const QString &construct, Pos pos)
{
    throw Error(errc::SqlError, QStringLiteral("Unsupported construct %1 at line %2, column %3")
                                    .arg(construct).arg(pos.line).arg(pos.column));
}

void syntaxError(const QString &message, Pos pos)
{
    throw Error(errc::SqlError, QStringLiteral("%1 (line %2, column %3)").arg(message).arg(pos.line).arg(pos.column));
}

void nestedTooDeeply(Pos pos)
{
    syntaxError(QStringLiteral("Some part of your SQL statement is nested too deeply. Rewrite the query or break it up "
                               "into smaller queries."),
                pos);
}

QString Token::display() const
{
    switch (kind) {
    case End:
        return QStringLiteral("end of text");
    case String:
        return (national ? QStringLiteral("N'") : QStringLiteral("'")) + text + QLatin1Char('\'');
    case Name:
        return QLatin1Char('[') + text + QLatin1Char(']');
    default:
        return text;
    }
}

namespace {

class Lexer
{
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    std::vector<Token> run()
    {
        std::vector<Token> out;
        for (;;) {
            skipBlanks();
            Token t;
            t.pos = here();
            if (m_i >= m_s.size()) {
                out.push_back(t);
                return out;
            }
            const QChar c = m_s[m_i];
            if ((c == QLatin1Char('N') || c == QLatin1Char('n')) && peek(1) == QLatin1Char('\'')) {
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
                const qsizetype start = m_i;
                while (m_i < m_s.size() && isWordPart(m_s[m_i]))
                    advance();
                t.kind = Token::Word;
                t.text = m_s.mid(start, m_i - start);
                setKey(t);
                if (t.text.startsWith(QLatin1Char('@')))
                    unsupported(QStringLiteral("variable %1").arg(t.text), t.pos);
            } else {
                readSymbol(t);
            }
            out.push_back(std::move(t));
        }
    }

private:
    QChar peek(int ahead) const
    {
        return m_i + ahead < m_s.size() ? m_s[m_i + ahead] : QChar();
    }

    Pos here() const { return Pos{m_line, int(m_i - m_lineStart) + 1}; }

    static void setKey(Token &t)
    {
        if (t.text.size() >= qsizetype(sizeof t.key))
            return;
        for (qsizetype i = 0; i < t.text.size(); ++i) {
            const char16_t c = t.text[i].unicode();
            if (c >= 0x80) {
                t.key[0] = 0;
                return;
            }
            t.key[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c);
        }
    }

    // A text or number: numbered, with where it stands.
    template<typename Read>
    void readLiteral(Token &t, Read read)
    {
        t.start = m_i;
        read();
        t.end = m_i;
        t.literal = m_literals++;
    }

    void advance()
    {
        if (m_s[m_i] == QLatin1Char('\n')) {
            ++m_line;
            m_lineStart = m_i + 1;
        }
        ++m_i;
    }

    void skipBlanks()
    {
        while (m_i < m_s.size()) {
            const QChar c = m_s[m_i];
            if (c.isSpace()) {
                advance();
            } else if (c == QLatin1Char('-') && peek(1) == QLatin1Char('-')) {
                // A line comment runs to the line feed; the statements are built one line per line feed.
                while (m_i < m_s.size() && m_s[m_i] != QLatin1Char('\n'))
                    advance();
            } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('*')) {
                const Pos start = here();
                int depth = 0;   // block comments nest
                do {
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

    void readQuoted(Token &t, QChar close, Token::Kind kind)
    {
        advance(); // opening quote
        QString text;
        for (;;) {
            if (m_i >= m_s.size()) {
                if (kind == Token::String)
                    syntaxError(QStringLiteral("Unclosed quotation mark after the character string '%1'.").arg(text), t.pos);
                syntaxError(QStringLiteral("Unclosed quotation mark after the name '%1'.").arg(text), t.pos);
            }
            const QChar c = m_s[m_i];
            if (c == close) {
                if (peek(1) == close) {   // doubled: one quote character
                    text += c;
                    advance();
                    advance();
                    continue;
                }
                advance();
                break;
            }
            text += c;
            advance();
        }
        t.kind = kind;
        t.text = text;
    }

    void readNumber(Token &t)
    {
        const qsizetype start = m_i;
        if (m_s[m_i] == QLatin1Char('0') && (peek(1) == QLatin1Char('x') || peek(1) == QLatin1Char('X')))
            unsupported(QStringLiteral("binary literal"), t.pos);
        while (m_i < m_s.size() && m_s[m_i].isDigit())
            advance();
        if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('.')) {
            advance();
            while (m_i < m_s.size() && m_s[m_i].isDigit())
                advance();
        }
        if (m_i < m_s.size() && (m_s[m_i] == QLatin1Char('e') || m_s[m_i] == QLatin1Char('E'))) {
            const QChar n1 = peek(1), n2 = peek(2);
            if (n1.isDigit() || ((n1 == QLatin1Char('+') || n1 == QLatin1Char('-')) && n2.isDigit())) {
                advance();
                if (!m_s[m_i].isDigit())
                    advance();
                while (m_i < m_s.size() && m_s[m_i].isDigit())
                    advance();
            }
        }
        t.kind = Token::Number;
        t.text = m_s.mid(start, m_i - start);
        if (m_i < m_s.size() && isWordStart(m_s[m_i]))
            syntaxError(QStringLiteral("Incorrect syntax near '%1'.").arg(t.text + m_s[m_i]), t.pos);
    }

    void readSymbol(Token &t)
    {
        static const char *const twoChar[] = {"<>", "!=", "<=", ">=", "!<", "!>"};
        t.kind = Token::Symbol;
        for (const char *s : twoChar) {
            if (m_s[m_i] == QLatin1Char(s[0]) && peek(1) == QLatin1Char(s[1])) {
                t.text = QString::fromLatin1(s);
                std::memcpy(t.key, s, 3);
                advance();
                advance();
                return;
            }
        }
        static const QString oneChar = QStringLiteral("=<>+-*/%(),.;&|^~");
        if (!oneChar.contains(m_s[m_i]))
            unsupported(QStringLiteral("character '%1'").arg(m_s[m_i]), t.pos);
        t.text = m_s[m_i];
        t.key[0] = char(m_s[m_i].unicode());
        advance();
    }

    const QString &m_s;
    qsizetype m_i = 0;
    int m_line = 1;
    qsizetype m_lineStart = 0;
    int m_literals = 0;
};

} // namespace

std::vector<Token> tokenize(const QString &sql)
{
    return Lexer(sql).run();
}

} // namespace db::tsql
