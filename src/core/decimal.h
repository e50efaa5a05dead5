#pragma once

// An exact decimal number for quantities: the digits are kept as a whole number and a count of
// decimal places, so 0.29 x 100 is 29 and never 28.999... Sums, differences and products are
// exact; the text form is C-locale digits without exponent ("-12.5", "29").

#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

class Decimal
{
public:
    Decimal() = default;
    Decimal(int v) : m_digits(v) {}
    Decimal(qint64 v) : m_digits(v) {}

    // Reads "12", "-3.50", "+.5", "1E-05", "1,234.5" (grouping commas between digits), with blanks
    // around. Anything else, an empty text included, is no number.
    static std::optional<Decimal> parse(QStringView text);
    // As parse, with an empty text reading 0 (a cell or label that holds nothing counts 0).
    static std::optional<Decimal> parseOrZero(QStringView text);

    Decimal operator+(const Decimal &o) const;
    Decimal operator-(const Decimal &o) const;
    Decimal operator*(const Decimal &o) const;
    Decimal operator-() const;
    Decimal &operator+=(const Decimal &o) { return *this = *this + o; }
    Decimal &operator-=(const Decimal &o) { return *this = *this - o; }

    bool operator==(const Decimal &o) const { return compare(o) == 0; }
    std::strong_ordering operator<=>(const Decimal &o) const { return compare(o) <=> 0; }

    Decimal truncated() const;   // toward zero: 4.5 -> 4, -4.5 -> -4
    Decimal floor() const;       // toward minus infinity: -4.5 -> -5
    Decimal abs() const { return m_digits < 0 ? -*this : *this; }
    int sign() const { return m_digits > 0 ? 1 : (m_digits < 0 ? -1 : 0); }
    bool isZero() const { return m_digits == 0; }
    bool isWhole() const { return m_scale == 0; }

    QString toString() const;

private:
    using Int = __int128;
    Decimal(Int digits, int scale);
    void normalise();
    int compare(const Decimal &o) const;
    static Int pow10(int n);

    Int m_digits = 0;
    int m_scale = 0;   // value = m_digits / 10^m_scale, no trailing zero digits kept
};
