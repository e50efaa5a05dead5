// Rules of the running-work commands and dialogs over plain values: the per-code save rule, the
// reading of scanned lot labels, the split of a component row and the inspection hand-over.

#include "production/entries.h"
#include "production/lot_choice.h"
#include "production/running_commands.h"

#include <gtest/gtest.h>

using namespace production;

// writeFor picks Delete whenever the value is 0 or the cell is empty, whether or not the row was
// saved. Otherwise a saved row gives Update and an unsaved one gives Insert, e.g. unsaved with
// value 1200 gives Insert.
TEST(EntrySaveRule, EachRowGetsOneWriteByItsEntryAndShownQuantity)
{
    using entries::Write;
    struct Case
    {
        bool saved;
        const char *shown;
        qint64 value;
        Write expected;
    } const cases[] = {
        {false, "5", 5, Write::Insert},      // new code with a quantity
        {false, "1,200", 1200, Write::Insert},
        {false, "0", 0, Write::Delete},      // never saved, left at 0: a delete that removes nothing
        {true, "0", 0, Write::Delete},       // saved entry set to 0
        {true, "", 0, Write::Delete},        // cell emptied with the Delete key counts as 0
        {false, "", 0, Write::Delete},
        {true, "7", 7, Write::Update},       // saved entry rewritten
        {true, "1,200", 1200, Write::Update},
    };
    for (const Case &c : cases)
        EXPECT_EQ(entries::writeFor(c.saved, QString::fromUtf8(c.shown), c.value), c.expected)
            << "saved " << c.saved << " shown '" << c.shown << "'";
}

TEST(EntrySaveRule, CellNumbersReadBeyondSixteenAndThirtyTwoBits)
{
    // An empty cell reads 0. Values past 16 and 32 bits, such as 3000000000, are kept whole, and
    // "12.0" reads 12. A number past 64 bits, or text, gives nullopt.
    EXPECT_EQ(entries::cellNumber(QString()), 0);
    EXPECT_EQ(entries::cellNumber(QStringLiteral("40000")), 40000);
    EXPECT_EQ(entries::cellNumber(QStringLiteral("3000000000")), 3000000000LL);
    EXPECT_EQ(entries::cellNumber(QStringLiteral("12.0")), 12);
    EXPECT_EQ(entries::cellNumber(QStringLiteral("99999999999999999999999")), std::nullopt);
    EXPECT_EQ(entries::cellNumber(QStringLiteral("abc")), std::nullopt);
}

TEST(EntrySaveRule, DefectTotalIsWrittenByTheShownRecordAndTheMemberIsPastedAsQuoted)
{
    const entries::Stamp stamp{QStringLiteral("U01"), QStringLiteral("2024-03-15"), QStringLiteral("103000")};
    // Two identical rows of 40,000 give a total of 80000. The member "it's" must appear with its
    // quote doubled, and the last of the three statements writes the total against the shown
    // record.
    entries::DefectRow a{QString(), QStringLiteral("P10"), QStringLiteral("FG1"), QStringLiteral("B1"),
                         QStringLiteral("40,000"), 40000, QStringLiteral("it's")};
    const entries::DefectSave s = entries::defectSave({a, a}, QStringLiteral("20240315001001"), QStringLiteral("M01"), stamp);
    EXPECT_EQ(s.total, 80000);
    ASSERT_EQ(s.statements.size(), 3);
    EXPECT_TRUE(s.statements[0].contains(QStringLiteral("'it''s'")));
    EXPECT_TRUE(s.statements[0].contains(QStringLiteral("'U01'")));
    EXPECT_TRUE(s.statements[2].endsWith(QStringLiteral("P_SM.Op_seq_sub='20240315001001'")));
    EXPECT_TRUE(s.statements[2].contains(QStringLiteral("Bad_Qty = 80000")));
}

// readScan drops the surrounding asterisks and trailing CR/LF, then splits at the last slash:
// "20261216/A/P100" gives lot "20261216/A" and material "P100". A trailing slash gives an empty
// material. Text with no slash, or empty text, gives no scan.
TEST(LotScan, LabelsSplitAtTheirLastSlash)
{
    struct Case
    {
        const char *typed;
        const char *lot;
        const char *material;
    } const cases[] = {
        {"*L1/M1*", "L1", "M1"},
        {"L1/M1\r", "L1", "M1"},
        {"20261216/A/P100", "20261216/A", "P100"},
        {"*20261216/B/P100*\r\n", "20261216/B", "P100"},
        {"L1/", "L1", ""},
    };
    for (const Case &c : cases) {
        const auto scan = lots::readScan(QString::fromUtf8(c.typed));
        ASSERT_TRUE(scan) << c.typed;
        EXPECT_EQ(scan->lot, QString::fromUtf8(c.lot)) << c.typed;
        EXPECT_EQ(scan->material, QString::fromUtf8(c.material)) << c.typed;
    }
    EXPECT_FALSE(lots::readScan(QStringLiteral("*L1M1*")));
    EXPECT_FALSE(lots::readScan(QString()));
}

TEST(ComponentRowSplit, RowKeepsWhatItsLotHoldsAndNeverMoreThanItsNeed)
{
    struct Case
    {
        // keep is the smaller of the need and the stock's magnitude, and rest is need minus keep.
        // So a need of 500 with stock -320 keeps 320 and leaves 180, and a need of 0 keeps
        // nothing.
        double need, stock, keep, rest;
    } const cases[] = {
        {500, 320, 320, 180}, {100, 320, 100, 0}, {320, 320, 320, 0}, {500, -320, 320, 180}, {500, 0, 0, 500},
        {0, 320, 0, 0},
    };
    for (const Case &c : cases) {
        const running::Split s = running::splitRow(c.need, c.stock);
        EXPECT_EQ(s.keep, c.keep) << c.need << "/" << c.stock;
        EXPECT_EQ(s.rest, c.rest) << c.need << "/" << c.stock;
    }
}

TEST(InspectionHandOver, ThirteenLabelsInOrderWithTheQuantitySummed)
{
    running::HandOverSource src;
    src.seq = QStringLiteral("20240315001001");
    src.productCode = QStringLiteral("FG1");
    src.okTotal = QStringLiteral("120");
    src.jisiCnt = QStringLiteral("30");
    src.badTotal = QStringLiteral("5");
    src.juya = QStringLiteral("주간");
    // Of the 13 pairs, the first is lbl_seq and the second is lblipha_su, summed as 120 + 30 + 5 =
    // 155. The third carries the test number and the last is lbl_jaju_num.
    const auto labels = running::inspectionLabels(src, QStringLiteral("T01"), QString());
    ASSERT_EQ(labels.size(), 13);
    EXPECT_EQ(labels.first().first, QStringLiteral("lbl_seq"));
    EXPECT_EQ(labels.at(1), qMakePair(QStringLiteral("lblipha_su"), QStringLiteral("155")));
    EXPECT_EQ(labels.at(2).second, QStringLiteral("T01"));
    EXPECT_EQ(labels.last(), qMakePair(QStringLiteral("lbl_jaju_num"), QString()));

    src.okTotal = QString();   // a label that is not a number counts 0
    // With the ok total empty, the sum is 0 + 30 + 5 = 35.
    EXPECT_EQ(running::inspectionLabels(src, QString(), QString()).at(1).second, QStringLiteral("35"));
}

TEST(InspectionHandOver, OptionFollowsTheSavedJudgement)
{
    // Pass is chosen unless a saved result number comes with judgement "0".
    EXPECT_TRUE(running::passSelected(QString(), QString()));                      // first inspection
    EXPECT_TRUE(running::passSelected(QStringLiteral("20240315001"), QStringLiteral("1")));
    EXPECT_FALSE(running::passSelected(QStringLiteral("20240315001"), QStringLiteral("0")));
    EXPECT_TRUE(running::passSelected(QStringLiteral("20240315001"), QString()));  // no judgement stored
}
