#pragma once

// The rules of the member login as plain functions: the permission text, the master login code,
// the failure messages and the member query.

#include <QString>

#include <array>

namespace touch {

// The seven permission flags A to G, one text each.
using PowerFlags = std::array<QString, 7>;

// Reads an `emp_power` text pair by pair into the flags. The number of pairs is half the
// text's length rounded half to even (3 characters give 2 pairs, 5 give 2, 1 gives none);
// pair i is the letter at 2i-1 and the digit at 2i (empty beyond the end). The upper-case
// letters A to G set their flag to the digit; other letters are skipped; flags whose letter
// does not occur keep their values.
void applyEmpPower(const QString &empPower, PowerFlags &flags);

// The master login code as the installation stores it: "salt$hex", hex being the SHA-256 of
// the salt followed by the upper-case code (UTF-8), in lower-case hexadecimal.
QString masterLoginHash(const QString &salt, const QString &code);

// Whether `text` is the master login code of `saltedHash`, compared exactly (the login passes
// upper-cased text). An empty or malformed hash matches nothing, and neither does an empty text.
bool masterLoginMatches(const QString &saltedHash, const QString &text);

// What a failed login shows: the n-th failure's message box, and whether it ends the program.
struct LoginFailure
{
    QString text;
    int style = 0;        // buttons + icon, as forms::MsgBox takes them
    QString title;
    bool endsProgram = false;
};
LoginFailure loginFailure(int failureCount);

// The member check query; the values arrive upper-cased with their apostrophes doubled.
QString memberCheckSql(const QString &quotedCode, const QString &quotedPassword);

} // namespace touch
