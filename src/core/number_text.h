#pragma once

// The one reader of numbers typed on a keypad, held in a label or stored as a limit: blanks
// around it are dropped, then an optional sign, digits and at most one decimal point, with at
// least one digit. Nothing else is a number: no exponent, no hex, no "nan" or "inf", no
// thousands separator, no blank inside. Whatever such a text feeds into a SQL statement is
// written from what this reader gives back, never pasted as typed.

#include <QString>

#include <optional>

struct NumberText
{
    double value = 0;   // for comparisons
    QString sql;        // the same number as plain decimal text: no "+", no leading zeros,
                        // "0." before a leading point, no trailing point ("-0" reads "0")
};

std::optional<NumberText> readNumber(const QString &text);
inline bool isNumber(const QString &text)
{
    return readNumber(text).has_value();
}
