/*
 * Pure login rules: reading a permission text into seven flags, making and checking the salted
 * master hash, choosing the failure message and building the member query. None of them keeps
 * state; the login first checks the master hash, otherwise runs the member query, and then either
 * asks loginFailure what to show or applies the permission text.
 */
#include "touch/login_rules.h"

#include "platform/forms/msgbox.h"

#include <QCryptographicHash>

namespace touch {

namespace {
// Half of a length, rounded half to even, as the permission loop counts its pairs.
int pairCount(int length)
{
    // For example: 4 gives 2; 5 gives half 2, which is even, so 2; 7 gives half 3, which is odd,
    // so 4; 1 gives 0.
    const int half = length / 2;
    if (length % 2 == 0)
        return half;
    return (half % 2 == 0) ? half : half + 1;
}

QByteArray sha256Hex(const QString &salt, const QString &text)
{
    return QCryptographicHash::hash((salt + text).toUtf8(), QCryptographicHash::Sha256).toHex();
}

// Compares without stopping at the first difference, so the time taken tells nothing.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // A size mismatch returns early; the caller has already required 64 characters, so only the
    // content comparison remains.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

void applyEmpPower(const QString &empPower, PowerFlags &flags)
{
    // For example, "A1B2C" (5 characters) gives 2 pairs, which set A to "1" and B to "2" and never
    // read C; "A1B2C3D" (7 characters) gives 4 pairs, the last starting at index 6, so D is set to
    // an empty digit.
    const int pairs = pairCount(int(empPower.size()));
    for (int i = 1; i <= pairs; ++i) {
        const qsizetype at = 2 * i - 2;
        if (at >= empPower.size())
            break;
        const QChar letter = empPower.at(at);
        const QString digit = empPower.mid(at + 1, 1);
        // Only upper-case A to G are used; subtracting 'A' maps them to indices 0 to 6.
        if (letter >= QLatin1Char('A') && letter <= QLatin1Char('G'))
            flags[letter.unicode() - 'A'] = digit;
    }
}

QString masterLoginHash(const QString &salt, const QString &code)
{
    return salt + QLatin1Char('$') + QString::fromLatin1(sha256Hex(salt, code.toUpper()));
}

bool masterLoginMatches(const QString &saltedHash, const QString &text)
{
    if (saltedHash.isEmpty() || text.isEmpty())
        return false;
    // The last '$' is the cut, so a salt that contains '$' stays whole; for example, "a$b$hex" has
    // the salt "a$b".
    const qsizetype cut = saltedHash.lastIndexOf(QLatin1Char('$'));
    if (cut < 0)
        return false;
    // The stored hex is trimmed and lower-cased and must be 64 characters, the length of a SHA-256
    // hex digest; the text is hashed exactly as passed, with no upper-casing here.
    const QByteArray stored = saltedHash.mid(cut + 1).trimmed().toLower().toLatin1();
    if (stored.size() != 64)
        return false;
    return sameBytes(sha256Hex(saltedHash.left(cut), text), stored);
}

LoginFailure loginFailure(int n)
{
    LoginFailure f;
    f.title = QStringLiteral("로그인실패");
    // Any count of 3 or more ends the program.
    if (n >= 3) {
        f.text = QStringLiteral("비밀번호 3회 오류입니다. 프로그램을 종료합니다.");
        f.style = forms::vbCritical;
        f.endsProgram = true;
    } else {
        f.text = QStringLiteral("로그인실패! (") + QString::number(n) + QStringLiteral("회) 다시 확인하여 주시기 바랍니다.");
        f.style = forms::vbInformation;
    }
    return f;
}

QString memberCheckSql(const QString &quotedCode, const QString &quotedPassword)
{
    static const QString crlf = QStringLiteral("\r\n");
    // The quoted values are placed between apostrophes as they are, and each line ends in CRLF.
    return QStringLiteral("SELECT EMP.idx, emp.emp_power,emp.employee_name ") + crlf
           + QStringLiteral("FROM B_EMPLOYEE EMP") + crlf
           + QStringLiteral("WHERE employee_no = '") + quotedCode + QLatin1Char('\'') + crlf
           + QStringLiteral("AND pwd = '") + quotedPassword + QLatin1Char('\'') + crlf;
}

} // namespace touch
