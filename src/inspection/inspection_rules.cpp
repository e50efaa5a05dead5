/*
 * Judges inspection values and rows against an item's limits, builds the passed and failed
 * quantities, checks a drawn inspection number, and maps a stored picture path under a root
 * folder. Every function works on plain values with no database or screen access. judgeRow calls
 * judgeValue once per article. checkInspectionNumber hands its date check on to
 * production::checkDailyNumber.
 */
#include "inspection/inspection_rules.h"

#include "core/number_text.h"
#include "production/worklist_rules.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>

namespace inspection {

ValueJudgement judgeValue(const QString &value, const QString &min, const QString &max)
{
    // A blank or spaces-only value is not judged yet, so it passes and stays unpainted.
    if (value.trimmed().isEmpty())
        return {true, false};
    if (const std::optional<NumberText> v = readNumber(value)) {
        const std::optional<NumberText> lo = readNumber(min);
        const std::optional<NumberText> hi = readNumber(max);
        // Only when both limits read as numbers can a numeric value be painted red. For example,
        // value "5.2" with min "5" and max "6" passes, while "6.5" fails and is red.
        if (lo && hi) {
            const bool pass = v->value >= lo->value && v->value <= hi->value;
            return {pass, !pass};
        }
        // With one limit only, the value is judged against it but never painted red. For example,
        // "7" with max "6" fails unpainted.
        if (hi)
            return {v->value <= hi->value, false};
        if (lo)
            return {v->value >= lo->value, false};
        return {false, false};   // a number without any limit
    }
    // A value that is not a number counts as a word: "OK" in any case, or "양호", passes. Anything
    // else fails and is painted red.
    const QString word = value.trimmed();
    if (word.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0 || word == QStringLiteral("양호"))
        return {true, false};
    return {false, true};        // "NG" and every other word
}

RowJudgement judgeRow(const std::array<QString, 3> &values, const QString &min, const QString &max)
{
    // The verdict starts as Pass and drops to Fail on the first failing article, while red is set
    // for all three. For example, "", "5", "NG" with limits 1 to 9 give Fail and red {false,
    // false, true}.
    RowJudgement row;
    for (int i = 0; i < 3; ++i) {
        const ValueJudgement j = judgeValue(values[i], min, max);
        row.red[i] = j.red;
        if (!j.pass)
            row.verdict = Fail;
    }
    return row;
}

bool anyFailed(const QList<QString> &verdicts)
{
    // The verdicts must match Fail exactly; any other text counts as not failed.
    return verdicts.contains(Fail);
}

bool allEntered(const QList<std::array<QString, 3>> &rows)
{
    // Uses isEmpty without trimming, so a value of only spaces counts as entered here.
    for (const auto &r : rows)
        for (const QString &v : r)
            if (v.isEmpty())
                return false;
    return true;
}

int shiftValue(const QString &juya)
{
    return juya == QStringLiteral("주간") ? 1 : 0;
}

std::optional<Quantities> quantities(const QString &quantity, bool pass)
{
    // The quantity is read once. A text that does not read as a number yields no quantities at
    // all, not zeros.
    const std::optional<NumberText> n = readNumber(quantity);
    if (!n)
        return std::nullopt;
    const QString zero = QStringLiteral("0");
    // The whole quantity goes to passed or to failed; the other side is "0". For example, "120"
    // failed gives inspected 120, passed 0, failed 120.
    return Quantities{n->sql, pass ? n->sql : zero, pass ? zero : n->sql};
}

NumberCheck checkInspectionNumber(const QString &testDate, const QString &number)
{
    // A date not in yyyy-MM-dd form is malformed before any number check is made.
    const QDate d = QDate::fromString(testDate, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return NumberCheck::Malformed;
    // The daily-number rule is given the date as yyyyMMdd along with the drawn number.
    switch (production::checkDailyNumber(d.toString(QStringLiteral("yyyyMMdd")), number)) {
    case production::DailyNumber::Usable:
        return NumberCheck::Usable;
    case production::DailyNumber::DayFull:
        return NumberCheck::DayFull;
    case production::DailyNumber::Malformed:
        break;
    }
    return NumberCheck::Malformed;
}

QString picturePath(const QString &storedPath, const QString &root)
{
    QString rest = storedPath.trimmed();
    if (rest.isEmpty() || root.isEmpty())
        return {};
    // Forward slashes are turned into backslashes first, so both separators meet the same prefix
    // patterns.
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    static const QRegularExpression unc(QStringLiteral("^\\\\\\\\[^\\\\]+\\\\[^\\\\]+\\\\"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:\\\\"));
    // A "\\server\share\" prefix or a drive prefix such as "D:\" is dropped. For example,
    // "D:\mould\a.jpg" leaves "mould\a.jpg".
    if (const auto m = unc.match(rest); m.hasMatch())
        rest = rest.mid(m.capturedLength());
    else if (const auto m2 = drive.match(rest); m2.hasMatch())
        rest = rest.mid(m2.capturedLength());
    else if (rest.startsWith(QLatin1Char('\\')))
        return {};   // a share without a folder, or a root of no drive
    const QStringList steps = rest.split(QLatin1Char('\\'));
    // Empty steps (doubled or trailing backslashes), "." and "..", and any step with a colon are
    // all refused, not cleaned away.
    for (const QString &s : steps)
        if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..") || s.contains(QLatin1Char(':')))
            return {};
    const QString base = QDir::cleanPath(QDir(root).absolutePath());
    const QString full = QDir::cleanPath(base + QLatin1Char('/') + steps.join(QLatin1Char('/')));
    // After cleanPath the result must still lie strictly inside the root. For example, root R and
    // "mould\a.jpg" give R/mould/a.jpg.
    if (!full.startsWith(base + QLatin1Char('/')))
        return {};
    return full;
}

} // namespace inspection
