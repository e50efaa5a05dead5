/*
 * Converts and compares Value contents. A decimal keeps its trimmed digit text beside a cached
 * double, other numbers and dates get their text on demand from convertedString, and numeric reads
 * fall back on convertedDouble. Comparisons go through numbers when a side reads as one and
 * through text otherwise; Null equals nothing, and Empty stands for both "" and 0.
 */
#include "platform/db/value.h"

#include <cmath>

namespace db {

static QString trimDecimal(const QString &digits);

Value Value::decimal(const QString &digits)
{
    Value v;
    v.m_type = Type::Decimal;
    // Surrounding blanks are trimmed before both readings, so " 12.50 " gives the double 12.5 and
    // the text "12.5"; digits that do not read as a number cache 0.
    const QString exact = digits.trimmed();
    v.m_double = exact.toDouble();
    v.m_text = trimDecimal(exact);
    return v;
}

QString formatDouble(double v)
{
    // Zero, including -0, prints as "0"; infinities and NaN take QString::number's default form.
    if (v == 0 || !std::isfinite(v))
        return v == 0 ? QStringLiteral("0") : QString::number(v);
    // With %g and 15 significant digits, trailing zeros drop: 12.0 gives "12", and 0.1 + 0.2 gives
    // "0.3".
    QString s = QString::number(v, 'g', 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e < 0)
        return s;
    // "1e-05" -> "1E-05", "1.5e+15" -> "1.5E+15"
    s[e] = QLatin1Char('E');
    return s;
}

static QString trimDecimal(const QString &digits)
{
    // Zeros are chopped only after a point, so "100" keeps its zeros.
    if (!digits.contains(QLatin1Char('.')))
        return digits;
    QString s = digits;
    // For example, "12.500" becomes "12.5", "3.00" becomes "3." and then "3", ".0" becomes "" and
    // then "0", and "-0.0" becomes "-0" and then "0".
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    if (s.isEmpty() || s == QLatin1String("-"))
        return QStringLiteral("0");
    if (s.startsWith(QLatin1String("-0")) && s.size() > 2 && s[2] == QLatin1Char('.')) {
        // keep "-0.5"; only a bare "-0" collapses
    } else if (s == QLatin1String("-0")) {
        return QStringLiteral("0");
    }
    return s;
}

QString Value::convertedString() const
{
    switch (m_type) {
    case Type::Empty:
    case Type::Null:
        return {};
    case Type::Text:
        return m_text;
    case Type::Integer:
        return QString::number(m_int);
    case Type::Decimal:
        return m_text;
    case Type::Double:
        return formatDouble(m_double);
    case Type::Date: {
        const QDateTime d = toDateTime();
        // A date whose time is exactly midnight reads without its time.
        if (d.time() == QTime(0, 0))
            return d.toString(QStringLiteral("yyyy-MM-dd"));
        return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    }
    return {};
}

double Value::convertedDouble() const
{
    switch (m_type) {
    case Type::Integer:
        return double(m_int);
    case Type::Decimal:
    case Type::Double:
        return m_double;
    case Type::Text: {
        bool ok = false;
        // Text that does not read as a number, blanks aside, converts to 0.
        const double d = m_text.trimmed().toDouble(&ok);
        return ok ? d : 0;
    }
    default:
        return 0;
    }
}

qint64 Value::convertedLongLong() const
{
    return qint64(std::nearbyint(toDouble())); // default rounding mode is half to even
}

QDateTime Value::toDateTime() const
{
    if (m_type == Type::Date)
        return QDateTime::fromMSecsSinceEpoch(m_int);
    if (m_type == Type::Text) {
        // Formats are tried from the longest; the first giving a valid result wins, so a text with
        // a date alone matches only the last one.
        for (const char *fmt : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
            const QDateTime t = QDateTime::fromString(m_text.trimmed(), QString::fromLatin1(fmt));
            if (t.isValid())
                return t;
        }
    }
    // Null, Empty, numbers and unreadable text give an invalid QDateTime.
    return {};
}

bool Value::operator==(const QString &text) const
{
    switch (m_type) {
    case Type::Empty:
        return text.isEmpty();
    case Type::Null:
        return false;
    case Type::Text:
    case Type::Date:
        return toString() == text;
    default: {
        bool ok = false;
        // Value(12) == " 12.0" holds because the text reads as 12; text that is not a number falls
        // back to comparing the two texts.
        const double d = text.trimmed().toDouble(&ok);
        return ok ? toDouble() == d : toString() == text;
    }
    }
}

bool Value::operator==(double number) const
{
    switch (m_type) {
    case Type::Empty:
        return number == 0;
    case Type::Null:
        return false;
    case Type::Text: {
        bool ok = false;
        const double d = m_text.trimmed().toDouble(&ok);
        // Text equals a number only when it reads as that number; a date never equals a number.
        return ok && d == number;
    }
    case Type::Date:
        return false;
    default:
        return toDouble() == number;
    }
}

bool Value::operator==(const Value &other) const
{
    if (m_type == Type::Null || other.m_type == Type::Null)
        return false;
    // A number on the right makes the comparison numeric, so Value("12") == Value(12) holds
    // through the text's numeric reading.
    if (other.isNumber())
        return *this == other.toDouble();
    if (other.m_type == Type::Empty)
        return isNumber() ? toDouble() == 0 : toString().isEmpty();
    // Otherwise the right side's text decides, and this side's type chooses how that text is
    // compared.
    return *this == other.toString();
}

} // namespace db
