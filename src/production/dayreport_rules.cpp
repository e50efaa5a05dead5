/*
 * Applies the running-work screen's rules to plain strings, numbers and times, with no screen or
 * database involved. Each function stands alone and returns a value. Unreadable input comes back
 * as std::nullopt, 0, "0%" or TimeEntry::Rejected rather than as an error. The keypad helpers work
 * as a chain: timeKeyDigit and timeKeyBackspace edit the display, and checkTimeEntry judges the
 * result when the keypad closes.
 */
#include "production/dayreport_rules.h"

#include <cmath>

namespace production {

bool exemptFromRunningCheck(const QString &equipmentCode)
{
    // Built once, on the first call. The match is exact, so "r005" or " R005" is not exempt.
    static const QStringList exempt{QStringLiteral("R005"), QStringLiteral("R006"), QStringLiteral("R008"),
                                    QStringLiteral("R009"), QStringLiteral("R017"), QStringLiteral("R018"),
                                    QStringLiteral("R019"), QStringLiteral("R020"), QStringLiteral("R021")};
    return exempt.contains(equipmentCode, Qt::CaseSensitive);
}

// The checks run in a fixed order and the first failing one wins: with no process chosen and zero
// rows, the process message comes out.
std::optional<QString> startRefusal(const StartCheck &c)
{
    if (!c.processChosen)
        return QStringLiteral("공정을 먼저 선택하십시오.");
    if (c.rows < 1)
        return QStringLiteral("작업지시가 없습니다.");
    if (c.status == QStringLiteral("진행중"))
        return QStringLiteral("이미 진행중인 작업입니다.");
    if (c.status == QStringLiteral("완료"))
        return QStringLiteral("이미 완료된 작업입니다.");
    if (!c.equipmentChosen)
        return QStringLiteral("설비를 선택해주십시오.");
    // A running equipment refuses the start only when its code is not on the exempt list.
    if (c.equipmentRunning && !exemptFromRunningCheck(c.equipmentCode))
        return QStringLiteral("이미 가동중인 설비입니다.");
    return std::nullopt;
}

std::optional<QString> recordNumberDay(const QString &jisiDate)
{
    // Ten characters is the only length "yyyy-MM-dd" can have, so padded or shortened text is
    // refused before any parsing.
    if (jisiDate.size() != 10)
        return std::nullopt;
    const QDate d = QDate::fromString(jisiDate, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    return d.toString(QStringLiteral("yyyyMMdd"));
}

std::optional<qint64> parseCount(const QString &typed, qint64 min, qint64 max)
{
    const QString t = typed.trimmed();
    // Nineteen characters hold the largest qint64, so a longer string is refused by length alone,
    // including a sign followed by nineteen digits. toLongLong reports any remaining overflow
    // through ok.
    if (t.isEmpty() || t.size() > 19)
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < min || v > max)
        return std::nullopt;
    return v;
}

qint64 countOf(const QString &caption)
{
    bool ok = false;
    // Decimals are read and then cut toward zero: "12.7" gives 12 and "-3.9" gives -3. "inf" and
    // "nan" parse but fail the finite test and give 0.
    const double v = caption.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0;
    return qint64(std::trunc(v));
}

qint64 remainingQty(std::optional<double> orderQty, std::optional<double> qty, std::optional<double> badQty)
{
    const double order = orderQty.value_or(0);
    const double good = qty.value_or(0);
    const double bad = badQty.value_or(0);
    // The defective pieces may take the remainder below 0: only good pieces beyond the order
    // show 0.
    if (order - good < 0)
        return 0;
    // Example: order 100, good 30, defective 80 passes the check (100 - 30 = 70) and returns -10.
    // Order 100 with good 120 returns 0.
    return qint64(std::trunc(order - good - bad));
}

QString progressText(const QString &okCnt, const QString &jisiCnt)
{
    // The string tests come first, so "" or "0" never reach the division.
    if (jisiCnt.isEmpty() || jisiCnt == QStringLiteral("0") || okCnt.isEmpty())
        return QStringLiteral("0%");
    bool okA = false;
    bool okB = false;
    const double good = okCnt.toDouble(&okA);
    const double jisi = jisiCnt.toDouble(&okB);
    if (!okA || !okB || jisi == 0)
        return QStringLiteral("0%");
    // The ratio is truncated, not rounded: "2" of "3" gives "66%". Good above the instruction
    // count gives more than 100%.
    return QString::number(qint64(std::trunc(good / jisi * 100))) + QLatin1Char('%');
}

qint64 minuteBoundaries(const QDateTime &from, const QDateTime &to)
{
    // Both ends are counted in whole minutes since the epoch. So 10:59:50 to 11:00:10 gives 1, and
    // 11:00:00 to 11:00:59 gives 0. A time of -30 s is minute -1, not 0.
    auto minutes = [](const QDateTime &t) {
        const qint64 s = t.toSecsSinceEpoch();
        return s / 60 - (s % 60 < 0 ? 1 : 0);   // floor, also before 1970
    };
    return minutes(to) - minutes(from);
}

namespace {

std::optional<QDateTime> at(const QString &date, const QString &time)
{
    const QDate d = QDate::fromString(date.trimmed(), QStringLiteral("yyyy-MM-dd"));
    QTime t = QTime::fromString(time.trimmed(), QStringLiteral("HH:mm"));
    // The two-digit hour is tried first, and "7:05" falls through to the one-digit form.
    if (!t.isValid())
        t = QTime::fromString(time.trimmed(), QStringLiteral("H:mm"));
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t);
}

} // namespace

std::optional<qint64> elapsedMinutes(const QString &stDate, const QString &stTime, const QString &edTime,
                                     const QString &shift, const QDateTime &now)
{
    const std::optional<QDateTime> start = at(stDate, stTime);
    if (!start)
        return std::nullopt;
    // An empty end time means the record still runs, so it counts up to now whatever the shift.
    if (edTime.isEmpty())
        return minuteBoundaries(*start, now);
    if (shift != QStringLiteral("주간"))
        return std::nullopt;
    std::optional<QDateTime> end = at(stDate, edTime);
    if (!end)
        return std::nullopt;
    // Example: start 22:00 and end 02:00 on the same date; the end moves to the next day, which
    // gives 240.
    if (*end < *start)
        end = end->addDays(1);   // a day shift that ends after midnight
    return minuteBoundaries(*start, *end);
}

bool mouldOverdue(const QString &checkCaption, const QString &shotsCaption)
{
    // Text that is not a number reads 0. With both captions empty this is 0 >= 0, which is not
    // overdue. A check of 5000 against 5001 shots is overdue.
    return !(checkCaption.toDouble() >= shotsCaption.toDouble());
}

BarMarking markEquipment(const QStringList &tags, const QList<bool> &visible, const QStringList &captions,
                         const QString &equipmentCode)
{
    BarMarking m;
    for (int i = 0; i < tags.size(); ++i) {
        // A button with no visibility entry counts as hidden. Every tag gets an entry, so chosen
        // always has the size of tags.
        const bool match = i < visible.size() && visible[i] && tags[i] == equipmentCode;
        m.chosen.append(match);
        if (match)
            m.caption = i < captions.size() ? captions[i] : QString();
    }
    return m;
}

QString timeKeyDigit(const QString &display, int digit)
{
    const QString d = QString::number(digit);
    // Trace: "" → "1" → "12" → "12:3" → "12:34", after which further digits are ignored. Size 3 is
    // reached by backspacing "12:3" to "12:".
    switch (display.size()) {
    case 0:
        return d;
    case 1:
    case 3:
    case 4:
        return display + d;
    case 2:
        return display + QLatin1Char(':') + d;
    default:
        return display;
    }
}

QString timeKeyBackspace(const QString &display)
{
    // "12:3" becomes "12:", then "12:" becomes "12". A display longer than five characters is kept
    // as it is.
    if (display.size() <= 1)
        return QString();
    if (display.size() <= 5)
        return display.left(display.size() - 1);
    return display;
}

TimeEntry checkTimeEntry(const QString &display)
{
    if (display.isEmpty())
        return TimeEntry::Empty;
    if (display.size() != 5 || display[2] != QLatin1Char(':'))
        return TimeEntry::Rejected;
    // QChar::isDigit also accepts digits of other scripts, whose code points lie above '9'. The
    // second test therefore keeps only ASCII digits.
    for (int i : {0, 1, 3, 4})
        if (!display[i].isDigit() || display[i].unicode() > '9')
            return TimeEntry::Rejected;
    const int hour = display.left(2).toInt();
    const int minute = display.right(2).toInt();
    // "23:59" is accepted; "24:00" and "12:60" are rejected.
    return hour < 24 && minute < 60 ? TimeEntry::Accepted : TimeEntry::Rejected;
}

} // namespace production
