/*
 * Turns an ODBC connection text into an ordered list of key/value pairs and back. parse splits
 * "key=value" pieces at ";"; a braced value runs to its closing "}", and "}}" inside the braces
 * stands for one "}". set keeps a key's first spelling and position and overwrites its value, so a
 * repeated key ends with its last value. toString writes each pair back through quote.
 */
#include "platform/db/connection_string.h"

namespace db {

ConnectionString ConnectionString::parse(const QString &text)
{
    ConnectionString cs;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // With no "=" left the scan ends, so trailing text after the last ";" that has no "=" is
        // dropped.
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
        QString value;
        if (i < n && text[i] == QLatin1Char('{')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('}')) {
                    // Example: "{a}}b}" yields the value "a}b".
                    if (i + 1 < n && text[i + 1] == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            // Any text between the closing brace and the next ";" is skipped.
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            i = semi < 0 ? n : semi + 1;
        } else {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            value = text.mid(i, (semi < 0 ? n : semi) - i).trimmed();
            i = semi < 0 ? n : semi + 1;
        }
        // A piece with an empty key, such as "=x;", is parsed but not kept.
        if (!key.isEmpty())
            cs.set(key, value);
    }
    return cs;
}

QString ConnectionString::value(const QString &key) const
{
    for (const auto &p : m_pairs)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return p.second;
    return {};
}

bool ConnectionString::contains(const QString &key) const
{
    for (const auto &p : m_pairs)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ConnectionString::set(const QString &key, const QString &value)
{
    for (auto &p : m_pairs)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    m_pairs.append({key, value});
}

QString ConnectionString::quote(const QString &value)
{
    // A value with blanks at either end is braced too, because parse trims unbraced values and
    // would lose them.
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('}'))
                       && !value.contains(QLatin1Char('{')) && !value.contains(QLatin1Char('='))
                       && value.trimmed() == value;
    if (plain)
        return value;
    QString q = value;
    q.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + q + QLatin1Char('}');
}

QString ConnectionString::toString() const
{
    QString out;
    for (const auto &p : m_pairs)
        out += p.first + QLatin1Char('=') + quote(p.second) + QLatin1Char(';');
    return out;
}

} // namespace db
