// Rules of the running-work screen and of the start of a work order, without screens or database.

#include "production/dayreport_rules.h"

#include <gtest/gtest.h>

using namespace production;

// Each case enables one more precondition than the one before it, so the case that is refused
// shows which check comes first: no process is refused even with 0 rows, and a running or finished
// status is refused before the missing equipment is looked at.
TEST(DayReportRules, StartRefusalsInTheOrderTheOperatorMeetsThem)
{
    auto check = [](bool process, int rows, const char *status, bool equipment, const char *code, bool running) {
        StartCheck c;
        c.processChosen = process;
        c.rows = rows;
        c.status = QString::fromUtf8(status);
        c.equipmentChosen = equipment;
        c.equipmentCode = QString::fromLatin1(code);
        c.equipmentRunning = running;
        // A nullopt result means the start is allowed; value_or turns it into the "<start>" marker
        // so that every case can be compared as a string.
        return startRefusal(c).value_or(QStringLiteral("<start>"));
    };
    struct Case
    {
        bool process;
        int rows;
        const char *status;
        bool equipment;
        const char *code;
        bool running;
        const char *expected;
    };
    // Running equipment is refused unless its code is exactly R005 or R021; "r005" is still
    // refused, so the match is case-sensitive.
    const Case cases[] = {
        {false, 0, "", false, "", false, "공정을 먼저 선택하십시오."},   // before the empty grid
        {true, 0, "", true, "M01", false, "작업지시가 없습니다."},
        {true, 3, "진행중", false, "M01", true, "이미 진행중인 작업입니다."},   // before the equipment
        {true, 3, "완료", false, "M01", true, "이미 완료된 작업입니다."},
        {true, 3, "미완료", false, "M01", false, "설비를 선택해주십시오."},
        {true, 3, "미완료", true, "M01", true, "이미 가동중인 설비입니다."},
        {true, 3, "미완료", true, "r005", true, "이미 가동중인 설비입니다."},   // exact comparison
        {true, 3, "미완료", true, "R005", true, "<start>"},
        {true, 3, "미완료", true, "R021", true, "<start>"},
        {true, 3, "", true, "M01", false, "<start>"},   // any other status text passes
    };
    // Streaming the status and the code names the failing case, since several cases share the same
    // expected text.
    for (const Case &c : cases)
        EXPECT_EQ(check(c.process, c.rows, c.status, c.equipment, c.code, c.running), QString::fromUtf8(c.expected))
            << c.status << " " << c.code;
}

// Only a zero-padded, calendar-valid yyyy-MM-dd with nothing around it becomes yyyyMMdd. Feb 30,
// unpadded parts, the compact form itself and a trailing space all give an empty optional.
TEST(DayReportRules, RecordNumberDayNeedsARealDate)
{
    EXPECT_EQ(recordNumberDay(QStringLiteral("2024-05-09")), QStringLiteral("20240509"));
    for (const char *bad : {"", "2024-5-9", "2024-02-30", "20240509", "2024-05-09 ", "abcd-ef-gh"})
        EXPECT_FALSE(recordNumberDay(QString::fromLatin1(bad))) << bad;
}

// Both bounds are inclusive: 2147483647 passes under MaxCount and 32767 under MaxCrew, while one
// more fails. Signs, decimals, trailing letters and values beyond 64 bits are also rejected.
TEST(DayReportRules, CountsAreParsedWithARangeCheck)
{
    EXPECT_EQ(parseCount(QStringLiteral("0"), 0, MaxCount), 0);
    EXPECT_EQ(parseCount(QStringLiteral("2147483647"), 0, MaxCount), 2147483647LL);
    EXPECT_EQ(parseCount(QStringLiteral("32767"), 0, MaxCrew), 32767);
    for (const char *bad : {"", "2147483648", "99999999999999999999", "12a", "-1", "1.5"})
        EXPECT_FALSE(parseCount(QString::fromLatin1(bad), 0, MaxCount)) << bad;
    EXPECT_FALSE(parseCount(QStringLiteral("32768"), 0, MaxCrew));
}

// The result is order minus good minus defective, with missing values taken as 0. Defects may push
// it negative (100-90-20 = -10), but good pieces beyond the order give 0 (100 ordered, 120 good).
// A missing order with 5 good is likewise 0.
TEST(DayReportRules, RemainingQuantityCountsMissingValuesAsZero)
{
    EXPECT_EQ(remainingQty(100.0, 10.0, 2.0), 88);
    EXPECT_EQ(remainingQty(100.0, std::nullopt, std::nullopt), 100) << "a fresh order";
    EXPECT_EQ(remainingQty(100.0, 90.0, 20.0), -10) << "defective pieces take it below 0";
    EXPECT_EQ(remainingQty(100.0, 100.0, 5.0), -5);
    EXPECT_EQ(remainingQty(100.0, 120.0, 0.0), 0) << "good pieces beyond the order";
    EXPECT_EQ(remainingQty(100.0, 120.0, std::nullopt), 0);
    EXPECT_EQ(remainingQty(std::nullopt, 5.0, 0.0), 0);
    EXPECT_EQ(remainingQty(100.0, std::nullopt, 30.0), 70);
}

// The percentage of good pieces over ordered pieces is truncated (7/9 = 77.7 gives 77%) and not
// capped (18/9 gives 200%). A zero or empty order, or an empty good count, gives 0%.
TEST(DayReportRules, ProgressOfTheGoodCount)
{
    EXPECT_EQ(progressText(QStringLiteral("7"), QStringLiteral("9")), QStringLiteral("77%"));
    EXPECT_EQ(progressText(QStringLiteral("5"), QStringLiteral("0")), QStringLiteral("0%"));
    EXPECT_EQ(progressText(QStringLiteral("5"), QString()), QStringLiteral("0%"));
    EXPECT_EQ(progressText(QString(), QStringLiteral("9")), QStringLiteral("0%"));
    EXPECT_EQ(progressText(QStringLiteral("18"), QStringLiteral("9")), QStringLiteral("200%"));
}

// Whole minutes are counted, with seconds dropped. Without an end time the count runs to now; with
// one it runs from start to end, wrapping past midnight on the day shift (22:00 to 06:00 is 480).
// A night shift with an end time, unreadable times or an empty day give nullopt.
TEST(DayReportRules, ElapsedMinutes)
{
    const QString day = QStringLiteral("2024-03-15");
    const QString dayShift = QStringLiteral("주간");
    const QString nightShift = QStringLiteral("야간");
    // Every "now" falls on the same date as the day string unless a case builds its own.
    auto at = [](int h, int m, int s = 0) { return QDateTime(QDate(2024, 3, 15), QTime(h, m, s)); };
    struct Case
    {
        const char *start;
        const char *end;
        QString shift;
        QDateTime now;
        std::optional<qint64> minutes;
    };
    const Case cases[] = {
        {"08:00", "", dayShift, at(8, 59, 59), 59},   // seconds do not count
        {"08:00", "", dayShift, at(9, 0, 0), 60},
        {"08:00", "", nightShift, at(9, 0, 0), 60},   // no end time: to now, on every shift
        {"08:00", "17:30", dayShift, at(9, 0), 570},
        {"22:00", "06:00", dayShift, at(9, 0), 480},  // a day shift that ends after midnight
        {"08:00", "08:00", dayShift, at(9, 0), 0},
        {"20:00", "05:00", nightShift, at(9, 0), std::nullopt},   // the night shift keeps its caption
        {"8시", "", dayShift, at(9, 0), std::nullopt},
        {"08:00", "5:x0", dayShift, at(9, 0), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(elapsedMinutes(day, QString::fromUtf8(c.start), QString::fromUtf8(c.end), c.shift, c.now), c.minutes)
            << c.start << "-" << c.end;
    EXPECT_EQ(elapsedMinutes(QString(), QStringLiteral("08:00"), QString(), dayShift, at(9, 0)), std::nullopt);
    // The start is 23:30 on the 15th and now is 00:15 on the 16th, so the dates count as well as
    // the clock: 45 minutes.
    EXPECT_EQ(elapsedMinutes(day, QStringLiteral("23:30"), QString(), dayShift,
                             QDateTime(QDate(2024, 3, 16), QTime(0, 15))),
              45)
        << "running across midnight";
}

// Only a second value strictly above the first is overdue; equal is not, and a second value of 0
// is not.
TEST(DayReportRules, MouldTurnsRedOnlyPastItsInterval)
{
    EXPECT_FALSE(mouldOverdue(QStringLiteral("1000"), QStringLiteral("1000")));
    EXPECT_TRUE(mouldOverdue(QStringLiteral("1000"), QStringLiteral("1001")));
    EXPECT_FALSE(mouldOverdue(QStringLiteral("1000"), QStringLiteral("0")));
}

TEST(DayReportRules, TimeKeypadSequences)
{
    // A '<' in the sequence is a backspace; any other character is pressed as the digit it spells.
    auto type = [](const char *digits) {
        QString d;
        for (const char *c = digits; *c; ++c)
            d = *c == '<' ? timeKeyBackspace(d) : timeKeyDigit(d, *c - '0');
        return d;
    };
    // A colon follows the second digit, and one backspace after "12:3" leaves "12:", while the
    // next removes the colon with it. Backspace on an empty display keeps it empty.
    EXPECT_EQ(type("0830"), QStringLiteral("08:30"));
    EXPECT_EQ(type("08301"), QStringLiteral("08:30")) << "a fifth digit is ignored";
    EXPECT_EQ(type("123<"), QStringLiteral("12:"));
    EXPECT_EQ(type("123<<"), QStringLiteral("12"));
    EXPECT_EQ(type("1<<"), QString());

    struct Case
    {
        const char *display;
        TimeEntry entry;
    };
    // Only a complete HH:MM from 00:00 to 23:59 is accepted. Partial entries are rejected, and an
    // empty display is its own outcome.
    const Case cases[] = {
        {"08:30", TimeEntry::Accepted}, {"00:00", TimeEntry::Accepted}, {"23:59", TimeEntry::Accepted},
        {"24:00", TimeEntry::Rejected}, {"09:60", TimeEntry::Rejected}, {"7", TimeEntry::Rejected},
        {"12", TimeEntry::Rejected},    {"12:", TimeEntry::Rejected},   {"12:3", TimeEntry::Rejected},
        {"", TimeEntry::Empty},
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkTimeEntry(QString::fromLatin1(c.display)), c.entry) << c.display;
}

TEST(DayReportRules, EquipmentBarMarksTheVisibleButtonsOfTheEquipment)
{
    // The three lists run in parallel by button: code, visibility and caption. A hidden button
    // with the chosen code is neither marked nor used for the caption.
    const BarMarking m = markEquipment({QStringLiteral("M01"), QStringLiteral("M02"), QStringLiteral("M01")},
                                       {true, true, false},
                                       {QStringLiteral("1호기"), QStringLiteral("2호기"), QStringLiteral("옛 1호기")},
                                       QStringLiteral("M01"));
    EXPECT_EQ(m.chosen, QList<bool>({true, false, false})) << "a hidden button never counts";
    EXPECT_EQ(m.caption, QStringLiteral("1호기"));
    // A code that no button carries yields an empty caption.
    EXPECT_EQ(markEquipment({QStringLiteral("M01")}, {true}, {QStringLiteral("1호기")}, QStringLiteral("X")).caption,
              QString());
}
