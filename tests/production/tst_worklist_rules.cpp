// Rules of the work-order list and the registration, without screens or database.

#include "production/worklist_rules.h"

#include <gtest/gtest.h>

using namespace production;

// statusText knows only the codes "1", "2" and "3" and gives an empty text for any other code, the
// empty one included; shiftText reads a missing value (nullopt) as the day shift like "1", but an
// empty string is a value and gives no word; rowColorForStatus paints only the finished and
// running words and gives nothing for the not-finished word or an empty one.
TEST(WorklistRules, StatusAndShiftWordsAndRowColours)
{
    EXPECT_EQ(statusText(QStringLiteral("1")), QStringLiteral("미완료"));
    EXPECT_EQ(statusText(QStringLiteral("2")), QStringLiteral("진행중"));
    EXPECT_EQ(statusText(QStringLiteral("3")), QStringLiteral("완료"));
    EXPECT_EQ(statusText(QStringLiteral("4")), QString());
    EXPECT_EQ(statusText(QString()), QString());

    EXPECT_EQ(shiftText(std::nullopt), QStringLiteral("주간"));
    EXPECT_EQ(shiftText(QStringLiteral("1")), QStringLiteral("주간"));
    EXPECT_EQ(shiftText(QStringLiteral("0")), QStringLiteral("야간"));
    EXPECT_EQ(shiftText(QStringLiteral("2")), QString());
    EXPECT_EQ(shiftText(QString()), QString()) << "an empty text is a value, not NULL";

    EXPECT_EQ(rowColorForStatus(QStringLiteral("완료")), std::optional<forms::ColorValue>(0x8080FF));
    EXPECT_EQ(rowColorForStatus(QStringLiteral("진행중")), std::optional<forms::ColorValue>(0x00C000));
    EXPECT_FALSE(rowColorForStatus(QStringLiteral("미완료")));
    EXPECT_FALSE(rowColorForStatus(QString()));
}

// planBank shows the smaller of rows and capacity and counts the rest as left off, for example 40
// rows on 14 buttons give 14 shown and 26 left off, while 0 rows give 0 and 0.
TEST(WorklistRules, BanksShowAtMostTheirButtonsAndCountWhatTheyLeaveOff)
{
    struct Case { int rows, capacity, shown, leftOff; };
    for (const Case c : {Case{0, 35, 0, 0}, Case{3, 35, 3, 0}, Case{35, 35, 35, 0}, Case{36, 35, 35, 1},
                         Case{40, 14, 14, 26}}) {
        const BankFill f = planBank(c.rows, c.capacity);
        EXPECT_EQ(f.shown, c.shown) << c.rows;
        EXPECT_EQ(f.leftOff, c.leftOff) << c.rows;
    }
}

// chosenButton takes (visible, colour) pairs and returns the highest index of a visible button in
// the chosen colour, or -1 when there is none, an empty list included.
TEST(WorklistRules, OnlyAVisibleButtonInTheChosenColourCounts)
{
    using forms::color::ButtonChosen;
    using forms::color::ButtonPlain;
    EXPECT_EQ(chosenButton({}), -1);
    EXPECT_EQ(chosenButton({{true, ButtonPlain}, {true, ButtonPlain}}), -1);
    EXPECT_EQ(chosenButton({{true, ButtonChosen}, {true, ButtonPlain}}), 0);
    EXPECT_EQ(chosenButton({{true, ButtonChosen}, {true, ButtonChosen}}), 1) << "the highest index";
    EXPECT_EQ(chosenButton({{true, ButtonChosen}, {false, ButtonChosen}}), 0) << "a hidden button never counts";
    EXPECT_EQ(chosenButton({{false, ButtonChosen}}), -1);
}

// bannerText writes "process (equipment)"; without equipment it is the process alone, without a
// process the leading blank stays, and both empty give an empty text.
TEST(WorklistRules, Banner)
{
    EXPECT_EQ(bannerText(QStringLiteral("사출"), QStringLiteral("사출기 1호기")), QStringLiteral("사출 (사출기 1호기)"));
    EXPECT_EQ(bannerText(QStringLiteral("사출"), QString()), QStringLiteral("사출"));
    EXPECT_EQ(bannerText(QString(), QStringLiteral("사출기 1호기")), QStringLiteral(" (사출기 1호기)"));
    EXPECT_EQ(bannerText(QString(), QString()), QString());
}

// A number is usable only as the day's eight digits followed by exactly three digits; "000" means
// the day ran out, while another day, a non-digit, a twelfth character or an empty text are
// malformed.
TEST(WorklistRules, DailyNumbering)
{
    const QString d = QStringLiteral("20240105");
    struct Case { const char *number; DailyNumber check; };
    for (const Case c : {Case{"20240105001", DailyNumber::Usable}, Case{"20240105010", DailyNumber::Usable},
                         Case{"20240105999", DailyNumber::Usable},
                         Case{"20240105000", DailyNumber::DayFull},     // what the query makes of "999" + 1
                         Case{"", DailyNumber::Malformed},
                         Case{"20240104007", DailyNumber::Malformed},   // not of that day
                         Case{"2024010500A", DailyNumber::Malformed},   // not three digits
                         Case{"202401050001", DailyNumber::Malformed}}) {
        EXPECT_EQ(checkDailyNumber(d, QString::fromUtf8(c.number)), c.check) << c.number;
    }
}

// The plan column is "day_" and the day of the month with no leading zero; a quantity of zero or
// below is registered as 1.
TEST(WorklistRules, PlanColumnAndOrderQuantity)
{
    EXPECT_EQ(planDayColumn(QDate(2024, 3, 5)), QStringLiteral("day_5"));
    EXPECT_EQ(planDayColumn(QDate(2024, 3, 15)), QStringLiteral("day_15"));
    EXPECT_EQ(planDayColumn(QDate(2024, 1, 31)), QStringLiteral("day_31"));
    EXPECT_EQ(registeredOrderQty(70), 70);
    EXPECT_EQ(registeredOrderQty(0), 1);
    EXPECT_EQ(registeredOrderQty(-5), 1);
}

// The typed text has its single quotes doubled and each %, _ and [ wrapped in brackets, so
// "50%_[x]" becomes "50[%][_][[]x]" and matches those signs as plain characters.
TEST(WorklistRules, LikeFilterMatchesTypedTextLiterally)
{
    EXPECT_EQ(likeContainsText(QStringLiteral("823")), QStringLiteral("823"));
    EXPECT_EQ(likeContainsText(QStringLiteral("A'B")), QStringLiteral("A''B"));
    EXPECT_EQ(likeContainsText(QStringLiteral("50%_[x]")), QStringLiteral("50[%][_][[]x]"));
}
