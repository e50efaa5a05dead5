/*
 * Pure rules of the work-order list and order registration: status, shift and colour words,
 * button-bank sizing and choice, the banner, the check of a daily order number and LIKE-filter
 * escaping.
 */
#include "production/worklist_rules.h"

#include "core/ModFN.h"

namespace production {

QString statusText(const QString &endYn)
{
    if (endYn == QLatin1String("3"))
        return QStringLiteral("완료");
    if (endYn == QLatin1String("2"))
        return QStringLiteral("진행중");
    if (endYn == QLatin1String("1"))
        return QStringLiteral("미완료");
    return {};
}

QString shiftText(const std::optional<QString> &juyaGubun)
{
    // A NULL shift counts as day, like '1'.
    if (!juyaGubun || *juyaGubun == QLatin1String("1"))
        return QStringLiteral("주간");
    if (*juyaGubun == QLatin1String("0"))
        return QStringLiteral("야간");
    return {};
}

std::optional<forms::ColorValue> rowColorForStatus(const QString &statusText)
{
    if (statusText == QStringLiteral("완료"))
        return RowFinishedColor;
    if (statusText == QStringLiteral("진행중"))
        return RowRunningColor;
    return std::nullopt;
}

BankFill planBank(int rows, int capacity)
{
    BankFill fill;
    // Rows 40 in a bank of 35 give 35 shown and 5 left off; a negative row count shows 0.
    fill.shown = qBound(0, rows, capacity);
    fill.leftOff = qMax(0, rows - capacity);
    return fill;
}

int chosenButton(const QList<BankButton> &bank)
{
    // Searched from the end, so the highest index wins when several buttons show the colour.
    for (int i = int(bank.size()) - 1; i >= 0; --i)
        if (bank[i].visible && bank[i].backColor == forms::color::ButtonChosen)
            return i;
    return -1;
}

QString bannerText(const QString &process, const QString &equipment)
{
    if (equipment.isEmpty())
        return process;
    // The blank stays when no process is named: " (설비)".
    return process + QStringLiteral(" (") + equipment + QLatin1Char(')');
}

DailyNumber checkDailyNumber(const QString &day, const QString &number)
{
    // The number must be the day plus exactly three digits: "001" to "999" are usable, "000" means
    // the day is full, and "0a1" is malformed.
    if (number.size() != day.size() + 3 || !number.startsWith(day))
        return DailyNumber::Malformed;
    const QString last = number.right(3);
    for (const QChar c : last)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return DailyNumber::Malformed;
    return last == QLatin1String("000") ? DailyNumber::DayFull : DailyNumber::Usable;
}

QString planDayColumn(const QDate &day)
{
    return QStringLiteral("day_") + QString::number(day.day());
}

double registeredOrderQty(double remainingPlan)
{
    // A remaining plan of 0 or below registers 1.
    return remainingPlan > 0 ? remainingPlan : 1;
}

QString likeContainsText(const QString &typed)
{
    QString out;
    out.reserve(typed.size() + 8);
    for (const QChar c : typed) {
        // Each wildcard character is bracketed, so "50%" becomes "50[%]" before quoting.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
            out += QLatin1Char('[') + c + QLatin1Char(']');
        else
            out += c;
    }
    return ModFN::gfSqlQuote(out);
}

} // namespace production
