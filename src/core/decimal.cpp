/*
 * Keeps an exact decimal as a 128-bit whole number of digits plus a count of places. Every value
 * made through the private constructor passes through normalise, so trailing zeros are dropped and
 * zero has scale 0. Addition and comparison first align both scales with pow10. Parsing and
 * multiplication cut the scale back to kMaxScale by dropping digits toward zero.
 */
#include "core/decimal.h"

namespace {
// Far beyond any quantity, far inside the 38 digits of the 128-bit whole number.
constexpr int kMaxScale = 18;
// Caps the significant digits parse accepts, including those a positive exponent adds, so a parsed
// value stays well within the 128-bit range.
constexpr int kMaxDigits = 30;
} // namespace

Decimal::Int Decimal::pow10(int n)
{
    Int p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

Decimal::Decimal(Int digits, int scale) : m_digits(digits), m_scale(scale)
{
    normalise();
}

// Strips trailing zero places: 2900 at scale 3 (2.900) becomes 29 at scale 1 (2.9). Zero always
// ends at scale 0, so equal values share one form.
void Decimal::normalise()
{
    while (m_scale > 0 && m_digits % 10 == 0) {
        m_digits /= 10;
        --m_scale;
    }
    if (m_digits == 0)
        m_scale = 0;
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    Int digits = 0;
    int significant = 0;
    int scale = 0;
    bool any = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            // Leading zeros are not counted, so 000012 has two significant digits.
            if (digits != 0 || c != u'0')
                ++significant;
            if (significant > kMaxDigits)
                return std::nullopt;
            digits = digits * 10 + (c.unicode() - u'0');
            any = true;
            if (point)
                ++scale;
        } else if (c == u'.' && !point) {
            point = true;
        } else if (c == u',' && !point && any && i + 1 < n && text[i + 1].isDigit()) {
            // grouping comma of a shown number: "1,234"
        } else {
            break;
        }
    }
    if (!any)
        return std::nullopt;
    // An exponent moves the point. For 1E-05, five places are added, giving 1 at scale 5. For
    // 1.5E2, the one existing place is used up first, then the digits are multiplied by 10, giving
    // 150 at scale 0.
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            expNegative = text[i] == u'-';
            ++i;
        }
        int exponent = 0;
        bool expAny = false;
        for (; i < n && text[i].isDigit() && text[i].unicode() < 128; ++i) {
            exponent = exponent * 10 + (text[i].unicode() - u'0');
            if (exponent > kMaxDigits)
                return std::nullopt;
            expAny = true;
        }
        if (!expAny)
            return std::nullopt;
        if (expNegative) {
            scale += exponent;
        } else {
            while (exponent > 0 && scale > 0) {
                --scale;
                --exponent;
            }
            if (significant + exponent > kMaxDigits)
                return std::nullopt;
            digits *= pow10(exponent);
        }
    }
    // Any character left over, such as a second point or a letter, makes the whole text no number.
    if (i != n)
        return std::nullopt;
    if (scale > kMaxScale) {
        // drop digits beyond the kept places (they are far below any counted unit)
        digits /= pow10(scale - kMaxScale);
        scale = kMaxScale;
    }
    return Decimal(negative ? -digits : digits, scale);
}

std::optional<Decimal> Decimal::parseOrZero(QStringView text)
{
    if (text.trimmed().isEmpty())
        return Decimal();
    return parse(text);
}

// Aligns both values to the larger scale before adding: 1.5 + 0.25 becomes 150 + 25 at scale 2,
// which is 1.75.
Decimal Decimal::operator+(const Decimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    return Decimal(m_digits * pow10(s - m_scale) + o.m_digits * pow10(s - o.m_scale), s);
}

Decimal Decimal::operator-(const Decimal &o) const
{
    return *this + (-o);
}

Decimal Decimal::operator-() const
{
    Decimal d = *this;
    d.m_digits = -d.m_digits;
    return d;
}

Decimal Decimal::operator*(const Decimal &o) const
{
    Int digits = m_digits * o.m_digits;
    int scale = m_scale + o.m_scale;
    // 0.29 × 100 is 29 × 100 at scale 2, that is 2900, which normalise turns into 29. Places
    // beyond kMaxScale are cut toward zero.
    if (scale > kMaxScale) {
        digits /= pow10(scale - kMaxScale);
        scale = kMaxScale;
    }
    return Decimal(digits, scale);
}

int Decimal::compare(const Decimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    const Int a = m_digits * pow10(s - m_scale);
    const Int b = o.m_digits * pow10(s - o.m_scale);
    return a < b ? -1 : (a > b ? 1 : 0);
}

Decimal Decimal::truncated() const
{
    return Decimal(m_digits / pow10(m_scale), 0);
}

Decimal Decimal::floor() const
{
    const Decimal t = truncated();
    // Truncation moved a negative fraction up, so one is subtracted: -4.5 truncates to -4 and
    // floors to -5.
    return (m_digits < 0 && t != *this) ? t - Decimal(1) : t;
}

QString Decimal::toString() const
{
    Int v = m_digits < 0 ? -m_digits : m_digits;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v != 0);
    // Pads with leading zeros so that a digit stands before the point: 5 at scale 2 becomes 005,
    // then 0.05.
    if (m_scale > 0) {
        while (digits.size() <= m_scale)
            digits.prepend(u'0');
        digits.insert(digits.size() - m_scale, u'.');
    }
    if (m_digits < 0)
        digits.prepend(u'-');
    return digits;
}
