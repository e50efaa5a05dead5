/*
 * Parses a number in one pass: after trimming and an optional sign, each character must be an
 * ASCII digit or the single point. The whole part then loses its leading zeros and the sign is
 * dropped when every digit is zero, so "-00.50" gives sql "-0.50". value is parsed back from that
 * text.
 */
#include "core/number_text.h"

std::optional<NumberText> readNumber(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    QString whole;
    QString fraction;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.')) {
            if (point)
                return std::nullopt;
            point = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (point ? fraction : whole).append(c);
        } else {
            return std::nullopt;   // also every non-ASCII digit
        }
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;

    int lead = 0;
    // Stops before the last digit, so "000" becomes "0" and "007" becomes "7".
    while (lead < whole.size() - 1 && whole[lead] == QLatin1Char('0'))
        ++lead;
    whole = whole.mid(lead);
    // ".5" has no whole digits and so gets "0", giving "0.5".
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    const QString digits = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    bool zero = whole == QLatin1String("0");
    for (QChar c : fraction)
        zero = zero && c == QLatin1Char('0');

    NumberText n;
    n.sql = (negative && !zero ? QStringLiteral("-") : QString()) + digits;
    n.value = n.sql.toDouble();
    return n;
}
