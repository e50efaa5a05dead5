/*
 * Turns what is typed into a grid cell into the value the cell keeps, and a kept value back into
 * the text it shows, with one pair of pure functions per cell kind and no shared state. Number
 * input is read as decimal digits and rounded digit by digit, so long values stay exact; only
 * forms that are not plain digits, such as exponents, pass through a double. numberText first
 * normalises through numberValue, then pads the decimals and groups thousands. Dates and times go
 * through QDate and QTime and are kept in compact digit forms, and valueFor picks the conversion
 * from the cell type.
 */
#include "platform/spread/cellformat.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace spread {

namespace {

// Only ASCII '0' to '9' count, and an empty view is false, so a part that must hold digits cannot
// pass by being empty.
bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Plain digits of a number input: blanks and thousands separators dropped.
QString stripNumber(QStringView input)
{
    QString out;
    out.reserve(input.size());
    for (QChar c : input) {
        // Commas and any whitespace are dropped wherever they stand, without checking their
        // positions, so "1 2,34" reads as "1234".
        if (c == u',' || c.isSpace())
            continue;
        out.append(c);
    }
    return out;
}

// Zeros are cut only after a decimal point, so "100" stays whole; "1.500" gives "1.5", "2.000"
// gives "2", and "-0.00" shrinks to "-0" and then to "0".
QString trimFraction(QString s)
{
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    if (s == u"-0")
        s = QStringLiteral("0");
    return s;
}

QString groupThousands(QStringView digits)
{
    QString out;
    const qsizetype n = digits.size();
    out.reserve(n + n / 3);
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes before digit i when the digits left from i are a multiple of three: for
        // "1234567" (n = 7) that is before i = 1 and i = 4, giving "1,234,567". The input must
        // hold digits only; numberText removes the sign before calling this.
        if (i > 0 && (n - i) % 3 == 0)
            out.append(u',');
        out.append(digits[i]);
    }
    return out;
}

} // namespace

bool isNumericType(int cellType)
{
    return cellType == CellTypeFloat || cellType == CellTypeInteger || cellType == CellTypeCurrency
        || cellType == CellTypeNumber || cellType == CellTypePercent;
}

QString numberValue(QStringView input, int decPlaces, bool *ok)
{
    // Cleared first, so each early return below reports failure.
    if (ok)
        *ok = false;
    QString s = stripNumber(input);
    if (s.startsWith(u'+'))
        s.remove(0, 1);
    // Blank input, or input of separators only, is not a number: "" with *ok false.
    if (s.isEmpty())
        return {};
    decPlaces = qBound(0, decPlaces, 15);
    const bool negative = s.startsWith(u'-');
    const QString body = s.mid(negative ? 1 : 0);
    const qsizetype dot = body.indexOf(u'.');
    QString whole = dot < 0 ? body : body.left(dot);
    QString frac = dot < 0 ? QString() : body.mid(dot + 1);
    // Plain means at least one digit on some side of the point and nothing but digits on either
    // side; "." alone, "-" and "1e3" are not plain.
    const bool plain = (!whole.isEmpty() || !frac.isEmpty()) && (whole.isEmpty() || allDigits(whole))
        && (frac.isEmpty() || allDigits(frac));
    if (!plain) {
        // Exponent forms and the like go through a double.
        bool parsed = false;
        const double v = s.toDouble(&parsed);
        if (!parsed || !std::isfinite(v))
            return {};
        if (ok)
            *ok = true;
        // For example "1e3" with two places prints "1000.00", which trimFraction cuts to "1000".
        return trimFraction(QString::number(v, 'f', decPlaces));
    }
    // Digits are rounded as digits, half away from zero, so long numbers stay exact.
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // Only the first dropped digit decides, half away from zero: "2.345" at two places keeps
    // "234", sees '5' and carries to "235", so "2.35"; "9.995" turns "999" into "000", gets a
    // leading '1' to make "1000", split into "10" and "00", so "10"; "0.1249" gives "0.12".
    if (frac.size() > decPlaces) {
        const bool up = frac.at(decPlaces) >= u'5';
        QString digits = whole + frac.left(decPlaces);
        if (up) {
            qsizetype i = digits.size() - 1;
            while (i >= 0 && digits.at(i) == u'9')
                digits[i--] = u'0';
            if (i >= 0)
                digits[i] = QChar(digits.at(i).unicode() + 1);
            else
                digits.prepend(u'1');
        }
        whole = digits.left(digits.size() - decPlaces);
        frac = digits.right(decPlaces);
    }
    qsizetype lead = 0;
    // Leading zeros go but one digit always stays: "007" gives "7", "000" gives "0".
    while (lead + 1 < whole.size() && whole.at(lead) == u'0')
        ++lead;
    whole = whole.mid(lead);
    while (frac.endsWith(u'0'))
        frac.chop(1);
    QString out = frac.isEmpty() ? whole : whole + u'.' + frac;
    // A value that rounds to zero loses its sign: "-0.001" at two places gives "0", not "-0".
    if (negative && out != u"0")
        out.prepend(u'-');
    if (ok)
        *ok = true;
    return out;
}

QString numberText(QStringView value, int decPlaces, bool showSep)
{
    if (value.isEmpty())
        return {};
    decPlaces = qBound(0, decPlaces, 15);
    bool ok = false;
    const QString v = numberValue(value, decPlaces, &ok);
    // Text that does not read as a number is shown as written.
    if (!ok)
        return value.toString();
    const bool negative = v.startsWith(u'-');
    const qsizetype dot = v.indexOf(u'.');
    const QString whole = v.mid(negative ? 1 : 0, (dot < 0 ? v.size() : dot) - (negative ? 1 : 0));
    QString frac = dot < 0 ? QString() : v.mid(dot + 1);
    // Decimals are padded back to the cell's count: "-1234.5" at two places with separators shows
    // "-1,234.50".
    while (frac.size() < decPlaces)
        frac.append(u'0');
    QString out = showSep ? groupThousands(whole) : whole;
    // With no places, numberValue has already rounded the fraction away, so no point is shown.
    if (decPlaces > 0)
        out += u'.' + frac;
    if (negative)
        out.prepend(u'-');
    return out;
}

double numberLimit(QStringView maxText, bool *bounded)
{
    bool parsed = false;
    // Separators and blanks are ignored, so "1,000" gives 1000; empty or other text names no
    // limit.
    const double v = stripNumber(maxText).toDouble(&parsed);
    *bounded = parsed;
    return parsed ? v : 0.0;
}

QString dateValue(QStringView input)
{
    const QStringView v = input.trimmed();
    // The common "yyyy-mm-dd" text, read without the general date parser (grids fill thousands).
    if (v.size() >= 10 && v[4] == u'-' && v[7] == u'-' && allDigits(v.left(4)) && allDigits(v.mid(5, 2)) && allDigits(v.mid(8, 2))
        && (v.size() == 10 || v[10] == u' ')) {
        // The fast path needs dashes after the year and the month, and either exactly ten
        // characters or a blank after them, as when a time follows; an impossible day falls
        // through to the general reading below, which then fails as well.
        const QDate fast(v.left(4).toInt(), v.mid(5, 2).toInt(), v.mid(8, 2).toInt());
        if (fast.isValid())
            return v.left(4).toString() + v.mid(5, 2).toString() + v.mid(8, 2).toString();
    }
    // Only the first ten characters are read, which drops a following time.
    const QString s = v.left(10).toString();
    QDate d;
    // Eight leading digits read as yyyyMMdd, so "yyyyMMdd hh:mm" still reads after the cut to ten
    // characters.
    if (s.size() >= 8 && allDigits(QStringView(s).left(8)))
        d = QDate::fromString(s.left(8), QStringLiteral("yyyyMMdd"));
    // Ten characters with '/' or '.' as separators are read as the dashed form.
    if (!d.isValid() && s.size() == 10) {
        QString t = s;
        t.replace(u'/', u'-').replace(u'.', u'-');
        d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    }
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

QString dateText(QStringView value)
{
    // A kept value that is not a valid yyyyMMdd, empty included, is shown unchanged.
    const QDate d = QDate::fromString(value.toString(), QStringLiteral("yyyyMMdd"));
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : value.toString();
}

QString timeValue(QStringView input)
{
    // The part after the last blank is kept when it has at least four characters and the text does
    // not end in AM or PM, whose forms carry a blank of their own: "yyyy-MM-dd 14:30" keeps
    // "14:30", while "9:30 PM" stays whole.
    QString s = input.trimmed().toString();
    // A date in front (a date and time value) is dropped.
    if (const qsizetype blank = s.lastIndexOf(u' '); blank > 0 && s.size() - blank > 4
        && !s.endsWith(QStringLiteral("AM"), Qt::CaseInsensitive)
        && !s.endsWith(QStringLiteral("PM"), Qt::CaseInsensitive))
        s = s.mid(blank + 1);
    QTime t;
    // Formats are tried in this order and the first valid reading wins; "HHmm" reads "1430".
    for (const char *fmt : {"HH:mm:ss", "HH:mm", "HHmmss", "HHmm", "h:mm AP", "h:mm:ss AP", "H:mm", "H:mm:ss"}) {
        t = QTime::fromString(s, QString::fromLatin1(fmt));
        if (t.isValid())
            break;
    }
    // Kept with seconds, so "14:30" becomes "143000".
    return t.isValid() ? t.toString(QStringLiteral("HHmmss")) : QString();
}

QString timeText(QStringView value, bool hour24)
{
    // A value that is not "HHmmss" is shown unchanged; in 12-hour form "143000" shows as "2:30
    // PM".
    const QTime t = QTime::fromString(value.toString(), QStringLiteral("HHmmss"));
    if (!t.isValid())
        return value.toString();
    return t.toString(hour24 ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP"));
}

QString checkValue(QStringView input)
{
    const QString s = input.trimmed().toString();
    // Only empty text, "0" and "false" in any case clear the box; any other text, "no" included,
    // checks it.
    if (s.isEmpty() || s == u"0" || s.compare(u"false", Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    return QStringLiteral("1");
}

QString valueFor(const TypeLimits &type, QStringView input)
{
    // Integer cells round to no places whatever decPlaces holds, so "2.5" keeps "3".
    if (isNumericType(type.cellType))
        return numberValue(input, type.cellType == CellTypeInteger ? 0 : type.decPlaces);
    switch (type.cellType) {
    case CellTypeDate:
        return dateValue(input);
    case CellTypeTime:
        return timeValue(input);
    case CellTypeCheckBox:
        return checkValue(input);
    // Other kinds keep the input as written, not trimmed.
    default:
        return input.toString();
    }
}

} // namespace spread
