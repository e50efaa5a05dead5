#include "platform/settings/profile.h"

#include <QFile>
#include <QSaveFile>

#include <vector>

namespace settings {

namespace {

struct Line
{
    qsizetype begin = 0;   // first byte of the line
    qsizetype end = 0;     // one past its last byte, line end excluded
    qsizetype next = 0;    // first byte of the next line
    enum Kind { Other, Section, Key } kind = Other;
    QString name;          // section name or key, trimmed
    qsizetype keyBegin = 0, keyEnd = 0; // the key as written (Key lines)
    qsizetype valueBegin = 0, valueEnd = 0; // the value, blanks excluded (Key lines)
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

void trim(const QByteArray &s, qsizetype &b, qsizetype &e)
{
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
}

QString decode(const QByteArray &s, qsizetype b, qsizetype e)
{
    return QString::fromUtf8(s.constData() + b, e - b);
}

std::vector<Line> parse(const QByteArray &s)
{
    std::vector<Line> lines;
    qsizetype pos = s.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < s.size()) {
        Line l;
        l.begin = pos;
        // CR, LF and CR LF each end a line.
        qsizetype nl = pos;
        while (nl < s.size() && s[nl] != '\n' && s[nl] != '\r')
            ++nl;
        l.end = nl;
        l.next = nl;
        if (nl < s.size())
            l.next = (s[nl] == '\r' && nl + 1 < s.size() && s[nl + 1] == '\n') ? nl + 2 : nl + 1;
        qsizetype b = l.begin, e = l.end;
        trim(s, b, e);
        if (b < e && s[b] == '[') {
            qsizetype close = s.indexOf(']', b);
            qsizetype ne = (close < 0 || close > e) ? e : close;
            qsizetype nb = b + 1;
            trim(s, nb, ne);
            l.kind = Line::Section;
            l.name = decode(s, nb, ne);
        } else if (b < e && s[b] != ';') {
            const qsizetype eq = s.indexOf('=', b);
            if (eq >= 0 && eq < e) {
                qsizetype kb = b, ke = eq, vb = eq + 1, ve = e;
                trim(s, kb, ke);
                trim(s, vb, ve);
                if (kb < ke) {
                    l.kind = Line::Key;
                    l.name = decode(s, kb, ke);
                    l.keyBegin = kb;
                    l.keyEnd = ke;
                    l.valueBegin = vb;
                    l.valueEnd = ve;
                }
            }
        }
        lines.push_back(l);
        pos = l.next;
    }
    return lines;
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the line of `key` in the first section of that name, or -1. As on Windows, a later
// section of the same name is never read.
qsizetype findKey(const std::vector<Line> &lines, const QString &section, const QString &key)
{
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &l = lines[i];
        if (l.kind == Line::Section) {
            if (inSection)
                return -1;
            inSection = same(l.name, section);
        } else if (inSection && l.kind == Line::Key && same(l.name, key)) {
            return qsizetype(i);
        }
    }
    return -1;
}

QString limited(QString v, int bufferSize)
{
    const int room = qMax(0, bufferSize - 1);
    if (v.size() > room)
        v.truncate(room);
    return v;
}

// The line end the file uses (its first), CR LF for a file of one line.
QByteArray lineEndOf(const QByteArray &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '\n')
            return "\n";
        if (s[i] == '\r')
            return (i + 1 < s.size() && s[i + 1] == '\n') ? "\r\n" : "\r";
    }
    return "\r\n";
}

bool writable(const QString &text)
{
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) && !text.contains(QChar(0));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

QString readProfileString(const QByteArray &content, const QString &section, const QString &key,
                          const QString &defaultValue, int bufferSize)
{
    const std::vector<Line> lines = parse(content);
    const qsizetype i = findKey(lines, section.trimmed(), key.trimmed());
    if (i < 0) {
        QString d = defaultValue;
        while (!d.isEmpty() && (d.endsWith(QLatin1Char(' ')) || d.endsWith(QLatin1Char('\t'))))
            d.chop(1);
        return limited(d, bufferSize);
    }
    const Line &l = lines[size_t(i)];
    qsizetype b = l.valueBegin, e = l.valueEnd;
    if (e - b >= 2 && (content[b] == '"' || content[b] == '\'') && content[e - 1] == content[b]) {
        ++b;
        --e;
    }
    return limited(decode(content, b, e), bufferSize);
}

std::optional<QByteArray> writeProfileString(const QByteArray &content, const QString &sectionName,
                                             const QString &keyName, const QString &value)
{
    const QString section = sectionName.trimmed();
    const QString key = keyName.trimmed();
    if (section.isEmpty() || key.isEmpty() || !writable(section) || !writable(key) || !writable(value) ||
        section.contains(QLatin1Char(']')) || key.contains(QLatin1Char('=')) ||
        key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char(';')))
        return std::nullopt;

    const std::vector<Line> lines = parse(content);
    const QByteArray eol = lineEndOf(content);
    QByteArray out = content;

    // The key is there: its line becomes key=value, the key spelt as the file spells it.
    if (const qsizetype i = findKey(lines, section, key); i >= 0) {
        const Line &l = lines[size_t(i)];
        const QByteArray replacement = content.mid(l.keyBegin, l.keyEnd - l.keyBegin) + '=' + value.toUtf8();
        out.replace(l.begin, l.end - l.begin, replacement);
        return out;
    }

    // The section is there: the key goes after its last key line, or right after its header.
    qsizetype after = -1;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &l = lines[i];
        if (l.kind == Line::Section) {
            if (after >= 0)
                break; // the first section of that name takes the key
            inSection = same(l.name, section);
            if (inSection)
                after = qsizetype(i);
        } else if (inSection && l.kind == Line::Key) {
            after = qsizetype(i);
        }
    }
    const QByteArray entry = key.toUtf8() + '=' + value.toUtf8();
    if (after >= 0) {
        const Line &l = lines[size_t(after)];
        if (l.next == l.end) // the last line of the file, without a line end
            out.insert(l.end, eol + entry);
        else
            out.insert(l.next, entry + eol);
        return out;
    }

    // Neither: a new section at the end of the file.
    if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r'))
        out.append(eol);
    out.append('[' + section.toUtf8() + ']' + eol + entry + eol);
    return out;
}

QString GetPrivateProfileString(const QString &section, const QString &key, const QString &defaultValue,
                                const QString &path, int bufferSize)
{
    return readProfileString(readAll(path), section, key, defaultValue, bufferSize);
}

bool WritePrivateProfileString(const QString &section, const QString &key, const QString &value,
                               const QString &path)
{
    QFile existing(path);
    QByteArray content;
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        content = existing.readAll();
        existing.close();
    }
    const std::optional<QByteArray> updated = writeProfileString(content, section, key, value);
    if (!updated)
        return false;
    if (*updated == content && existing.exists())
        return true;
    // Written whole into a temporary file that then replaces the old one, so a failed write never
    // leaves half a settings file; a folder that only lets the file itself be written is written
    // in place.
    QSaveFile f(path);
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(*updated) != updated->size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace settings
