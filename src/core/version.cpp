#include "core/version.h"

namespace Version {

double val(const QString &text)
{
    // Blanks are removed everywhere in the text, not only at its start, so "1 .5" reads as 1.5.
    QString s;
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            s += c;
    qsizetype i = 0;
    const qsizetype n = s.size();
    QString num;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        num += s[i++];
    bool digits = false, point = false;
    // A second point ends the number, so "1.2.3" collects "1.2" and reads 1.2.
    while (i < n && (s[i].isDigit() || (s[i] == QLatin1Char('.') && !point))) {
        if (s[i] == QLatin1Char('.'))
            point = true;
        else
            digits = true;
        num += s[i++];
    }
    // A sign or a point on its own, such as "-" or ".", has no digits and reads 0.
    if (!digits)
        return 0;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d') || s[i] == QLatin1Char('D'))) {
        QString exp = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            exp += s[j++];
        const qsizetype start = j;
        while (j < n && s[j].isDigit())
            exp += s[j++];
        if (j > start)
            num += exp;
    }
    return num.toDouble();
}

std::optional<QString> firstField(const QByteArray &content)
{
    if (content.isEmpty())
        return std::nullopt;
    QString text = QString::fromUtf8(content);
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    // A quoted field runs to the next quote, commas included. Without a closing quote, mid with -1
    // takes the rest of the text.
    if (i < text.size() && text[i] == QLatin1Char('"')) {
        const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
        return text.mid(i + 1, close < 0 ? -1 : close - i - 1);
    }
    qsizetype end = i;
    while (end < text.size() && text[end] != QLatin1Char(',') && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
        ++end;
    return text.mid(i, end - i).trimmed();
}

bool needsUpdate(const QString &local, const QString &server)
{
    // An empty local version always calls for the update. Otherwise "1.10" against "1.9" compares
    // 1.1 < 1.9, so the update runs.
    return local.isEmpty() || val(local) < val(server);
}

} // namespace Version
