#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace db {

// A field value as the screens see it: Empty (never set), Null, text, whole number, decimal number
// (kept as its exact digits), floating number or date. Converting to text follows the original
// runtime: 12.0 reads "12", a decimal drops trailing zeros, Null and Empty read "".
class Value
{
public:
    enum class Type : std::uint8_t { Empty, Null, Text, Integer, Decimal, Double, Date };

    Value() = default;
    Value(const QString &text) : m_type(Type::Text), m_text(text) {}
    Value(QString &&text) : m_type(Type::Text), m_text(std::move(text)) {}
    Value(const char *utf8) : m_type(Type::Text), m_text(QString::fromUtf8(utf8)) {}
    Value(int v) : m_type(Type::Integer), m_int(v) {}
    Value(qint64 v) : m_type(Type::Integer), m_int(v) {}
    Value(double v) : m_type(Type::Double), m_double(v) {}
    Value(const QDateTime &v) : m_type(Type::Date), m_int(v.toMSecsSinceEpoch()) {}

    static Value null() { Value v; v.m_type = Type::Null; return v; }
    // A decimal from its digits ("12.50", "-3"); the text is kept, its double is cached.
    static Value decimal(const QString &digits);

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isNull() const { return m_type == Type::Null; }
    bool isNumber() const { return m_type == Type::Integer || m_type == Type::Decimal || m_type == Type::Double; }

    // A text, a floating and a whole number are read here; the other conversions in converted*.
    // "" for Null and Empty. The text of a number or a date is made at its first reading and
    // kept with the value, so reading a value's text never copies it.
    const QString &toString() const &
    {
        if (m_type != Type::Text && m_type != Type::Decimal && m_text.isNull())
            m_text = convertedString();
        return m_text;
    }
    QString toString() &&
    {
        return m_type == Type::Text || m_type == Type::Decimal || !m_text.isNull() ? std::move(m_text) : convertedString();
    }
    double toDouble() const    // 0 for Null, Empty and text that is not a number
    {
        return m_type == Type::Double ? m_double : m_type == Type::Integer ? double(m_int) : convertedDouble();
    }
    qint64 toLongLong() const { return m_type == Type::Integer ? m_int : convertedLongLong(); }   // rounded half to even, as the runtime's CLng does
    QDateTime toDateTime() const;

    // Loose comparisons as the screens make them: Empty equals "" and 0, Null equals nothing,
    // a number compares with a text as numbers when the text reads as one.
    bool operator==(const QString &text) const;
    bool operator==(const char *text) const { return *this == QString::fromUtf8(text); }
    bool operator==(double number) const;
    bool operator==(int number) const { return *this == double(number); }
    bool operator==(const Value &other) const;

private:
    QString convertedString() const;
    double convertedDouble() const;
    qint64 convertedLongLong() const;

    Type m_type = Type::Empty;
    union {
        qint64 m_int;
        double m_double = 0;
    };
    // A text; the digits of a decimal as it reads (no trailing zeros); the text of another
    // value once it has been read (a date keeps its msecs in m_int).
    mutable QString m_text;
};

// Text of a floating number as the original runtime prints it: up to 15 significant digits,
// no trailing zeros, an exponent only for very large or small magnitudes ("1E-05").
QString formatDouble(double v);

} // namespace db
