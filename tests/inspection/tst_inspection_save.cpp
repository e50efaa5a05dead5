/*
 * Saves inspections and moulding-condition sheets through the inspection save layer against the
 * fixture's plant, then reads the tables back through the shared connection. The Save helpers
 * build a ShownInspection the way the screen hands one over (quantity 155, inspector E02, today
 * from the fixed clock) and three items for STD-1. Tests cover numbering per test date, a night
 * save under the day's number, resaving, refusals that write nothing, and injected database
 * failures that abort the whole save. The Mould tests cover insert and update per date, and
 * refusal of bad values before any statement is sent.
 */
#include "inspection_fixture.h"

#include "inspection/inspection_save.h"
#include "inspection/inspection_sql.h"
#include "inspection/mould_sheet.h"

using namespace inspection;
using namespace inspection_test;

namespace {

class Save : public InspectionTest
{
protected:
    // An empty savedNumber makes the save draw a new number for the test date. Passing the number
    // a hand-over carries makes it reuse that number. pass stays at its default, which the first
    // test shows is stored as a pass.
    static ShownInspection shown(const QString &seq, const QString &product, const QString &testNum,
                                 const QString &juya, const QString &savedNumber = QString())
    {
        ShownInspection s;
        s.seq = seq;
        s.productCode = product;
        s.testNum = testNum;
        s.juya = juya;
        s.savedNumber = savedNumber;
        s.quantity = QStringLiteral("155");
        s.inspector = QStringLiteral("E02");
        s.testDate = platform::Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
        return s;
    }
    static sql::Item item(const QString &sub, const QString &x1, const QString &x2, const QString &x3,
                          const QString &verdict = Pass)
    {
        sql::Item i;
        i.sub = sub;
        // Only x1 to x3 are measured values. x4 and x9 carry markers that the stored item rows
        // must reproduce.
        i.x = {x1, x2, x3, QStringLiteral("h4"), QString(), QString(), QString(), QString(), QStringLiteral("h9")};
        i.check = QStringLiteral("c");
        i.verdict = verdict;
        // The quote in the remark has to come back exactly as typed, as the expected rows show.
        i.remark = QStringLiteral("it's");
        return i;
    }
    static QList<sql::Item> items(const QString &x1)
    {
        return {item(QStringLiteral("S1-1"), x1, QStringLiteral("15"), QStringLiteral("16")),
                item(QStringLiteral("S1-2"), QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("4")),
                item(QStringLiteral("S1-3"), QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("OK"))};
    }
    QStringList headers()
    {
        // Ordered by number, then the day shift (process_juya 1) before the night shift (0), so
        // the expected lists have a fixed order.
        return rows(QStringLiteral("SELECT seq, product_code, process_test_num, process_test_result, process_test_su,"
                                   " process_pass_su, process_bad_su, process_num, process_juya, process_test_date,"
                                   " process_tester_id, last_date, last_time, user_id"
                                   " FROM Q_CHOJUNGJONGTEST_RESULT ORDER BY process_num, process_juya DESC"));
    }
    // x1 of each grid row of an order, product and shift, in the standard's order.
    QStringList gridX1(const QString &seq, const QString &product, int shift, const QString &testNum)
    {
        QStringList out;
        // Column 0 of the grid query is the sub-item and column 10 its x1, joined as "S1-1=11".
        // The date argument is the fixture's day whatever the clock says.
        for (const QString &r : rows(sql::gridQuery(seq, product, shift, testNum, QStringLiteral("2024-03-15"))))
            out.append(r.section(QLatin1Char('|'), 0, 0) + QLatin1Char('=') + r.section(QLatin1Char('|'), 10, 10));
        return out;
    }
};

// The row dated 2024-03-14 with counter 007 is ignored, because numbering counts only headers of
// the test date, across products: FG1 gets 20240315001 and FG2 20240315002. The header stores 1 or
// 0 for the verdict, 155 split by verdict, the shift as 1 or 0, the time as hhmmss of the fixed
// 10:30:05, and the login's quoted member code U0''1 as U0'1.
TEST_F(Save, NumbersCountPerTestDateAcrossProducts)
{
    exec(QStringLiteral("INSERT INTO Q_CHOJUNGJONGTEST_RESULT (seq, product_code, process_num, process_juya,"
                        " process_test_date) VALUES ('20240314009001','FG2','20240314007',1,'2024-03-14')"));
    ASSERT_TRUE(saveInspection(shown(kSeq, QStringLiteral("FG1"), QStringLiteral("STD-1"), QStringLiteral("주간")), items(QStringLiteral("12"))).saved);
    ShownInspection second = shown(kSeq2, QStringLiteral("FG2"), QStringLiteral("STD-2"), QStringLiteral("야간"));
    second.pass = false;
    ASSERT_TRUE(saveInspection(second, {item(QStringLiteral("S2-1"), QStringLiteral("9"), QString(), QString(), Fail)}).saved);

    EXPECT_EQ(headers(), QStringList({
        QStringLiteral("20240314009001|FG2|NULL|NULL|NULL|NULL|NULL|20240314007|1|2024-03-14|NULL|NULL|NULL|NULL"),
        QStringLiteral("20240315001001|FG1|STD-1|1|155|155|0|20240315001|1|2024-03-15|E02|2024-03-15|103005|U0'1"),
        QStringLiteral("20240315002001|FG2|STD-2|0|155|0|155|20240315002|0|2024-03-15|E02|2024-03-15|103005|U0'1"),
    }));
    // Each item row repeats the header's number and shift, stores the pass word as its verdict,
    // and keeps the quoted remark.
    EXPECT_EQ(rows(QStringLiteral("SELECT process_test_num_sub, process_num, x1, x4, x9, process_check,"
                                  " process_test_result_sub, process_juya, contents_sub FROM Q_CHOJUNGJONGTEST_RESULT_SUB"
                                  " WHERE seq = '20240315001001' ORDER BY process_test_num_sub")),
              QStringList({QStringLiteral("S1-1|20240315001|12|h4|h9|c|합격|1|it's"),
                           QStringLiteral("S1-2|20240315001|4|h4|h9|c|합격|1|it's"),
                           QStringLiteral("S1-3|20240315001|OK|h4|h9|c|합격|1|it's")}));
}

// Only the day shift's save draws a number. The night save passes it on, so both headers share it
// but keep their own test dates.
TEST_F(Save, NightAfterDayKeepsTheNumberAndEachShiftShowsItsOwnValues)
{
    ASSERT_TRUE(saveInspection(shown(kSeq, QStringLiteral("FG1"), QStringLiteral("STD-1"), QStringLiteral("주간")), items(QStringLiteral("11"))).saved);
    // The night inspection is saved the next day, under the number the hand-over passes on.
    platform::Clock::setFixed(QDateTime(QDate(2024, 3, 16), QTime(2, 0, 0)));
    // The clock has moved to 2024-03-16, yet the passed number of the 15th is kept and not checked
    // against the new date.
    ASSERT_TRUE(saveInspection(shown(kSeq, QStringLiteral("FG1"), QStringLiteral("STD-1"), QStringLiteral("야간"),
                                     QStringLiteral("20240315001")),
                               items(QStringLiteral("19"))).saved);

    EXPECT_EQ(rows(QStringLiteral("SELECT process_num, process_juya, process_test_date FROM Q_CHOJUNGJONGTEST_RESULT"
                                  " ORDER BY process_juya DESC")),
              QStringList({QStringLiteral("20240315001|1|2024-03-15"), QStringLiteral("20240315001|0|2024-03-16")}));
    // Whatever day each was saved on, and only the standard shown.
    EXPECT_EQ(gridX1(kSeq, QStringLiteral("FG1"), 1, QStringLiteral("STD-1")),
              QStringList({QStringLiteral("S1-1=11"), QStringLiteral("S1-2=4"), QStringLiteral("S1-3=OK")}));
    EXPECT_EQ(gridX1(kSeq, QStringLiteral("FG1"), 0, QStringLiteral("STD-1")),
              QStringList({QStringLiteral("S1-1=19"), QStringLiteral("S1-2=4"), QStringLiteral("S1-3=OK")}));
    // A shift without a saved inspection lists the items with empty values.
    EXPECT_EQ(gridX1(kSeq2, QStringLiteral("FG2"), 1, QStringLiteral("STD-2")), QStringList({QStringLiteral("S2-1=")}));
}

// A resave of the same order, product, standard and shift updates the header in place, although no
// saved number is passed: verdict, quantities, inspector and last date and time change, while the
// number and test date stay those of the first save. The item row deleted in between is inserted
// again under the saved number and date.
TEST_F(Save, ResavingUpdatesValuesAndAddsMissingItemsUnderTheSavedNumberAndDate)
{
    ASSERT_TRUE(saveInspection(shown(kSeq, QStringLiteral("FG1"), QStringLiteral("STD-1"), QStringLiteral("주간")), items(QStringLiteral("12"))).saved);
    exec(QStringLiteral("DELETE FROM Q_CHOJUNGJONGTEST_RESULT_SUB WHERE process_test_num_sub = 'S1-3'"));
    platform::Clock::setFixed(QDateTime(QDate(2024, 3, 16), QTime(8, 1, 2)));
    ShownInspection again = shown(kSeq, QStringLiteral("FG1"), QStringLiteral("STD-1"), QStringLiteral("주간"));
    again.pass = false;
    again.inspector = QStringLiteral("E03");
    ASSERT_TRUE(saveInspection(again, items(QStringLiteral("NG"))).saved);

    EXPECT_EQ(headers(), QStringList({QStringLiteral(
        "20240315001001|FG1|STD-1|0|155|0|155|20240315001|1|2024-03-15|E03|2024-03-16|080102|U0'1")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT process_test_num_sub, process_num, process_test_date, x1, last_date"
                                  " FROM Q_CHOJUNGJONGTEST_RESULT_SUB ORDER BY process_test_num_sub")),
              QStringList({QStringLiteral("S1-1|20240315001|2024-03-15|NG|2024-03-16"),
                           QStringLiteral("S1-2|20240315001|2024-03-15|4|2024-03-16"),
                           QStringLiteral("S1-3|20240315001|2024-03-15|OK|2024-03-16")}));
}

TEST_F(Save, RefusalsWriteNothing)
{
    // The refused outcomes carry their message back to the caller instead of showing it, so the
    // checks read o.message.
    messagesExpected = true;   // the screen shows the outcome's message; nothing is shown here
    const QList<sql::Item> three = items(QStringLiteral("12"));
    const ShownInspection fg1 = shown(kSeq, QStringLiteral("FG1"), QStringLiteral("STD-1"), QStringLiteral("주간"));

    // the 1000th inspection of the test date
    exec(QStringLiteral("INSERT INTO Q_CHOJUNGJONGTEST_RESULT (seq, product_code, process_num, process_juya,"
                        " process_test_date) VALUES ('20240315002001','FG2','20240315999',1,'2024-03-15')"));
    SaveOutcome o = saveInspection(fg1, three);
    EXPECT_FALSE(o.saved);
    EXPECT_TRUE(o.message.contains(QStringLiteral("999건"))) << o.message.toStdString();
    // Each case clears the headers, so the next refusal comes only from its own setup.
    exec(QStringLiteral("DELETE FROM Q_CHOJUNGJONGTEST_RESULT"));

    // a number another work order wrote meanwhile (two terminals numbering at once)
    exec(QStringLiteral("INSERT INTO Q_CHOJUNGJONGTEST_RESULT (seq, product_code, process_num, process_juya,"
                        " process_test_date) VALUES ('20240315002001','FG2','20240315001',0,'2024-03-15')"));
    ShownInspection twin = fg1;
    twin.savedNumber = QStringLiteral("20240315001");
    o = saveInspection(twin, three);
    EXPECT_FALSE(o.saved);
    EXPECT_EQ(o.message, QStringLiteral("저장 실패"));
    exec(QStringLiteral("DELETE FROM Q_CHOJUNGJONGTEST_RESULT"));

    // a saved header of the identity under another standard
    exec(QStringLiteral("INSERT INTO Q_CHOJUNGJONGTEST_RESULT (seq, product_code, process_test_num, process_num,"
                        " process_juya, process_test_result) VALUES ('20240315001001','FG1','STD-OLD','20240315005',1,'1')"));
    o = saveInspection(fg1, three);
    EXPECT_FALSE(o.saved);
    EXPECT_TRUE(o.message.contains(QStringLiteral("STD-OLD"))) << o.message.toStdString();
    exec(QStringLiteral("DELETE FROM Q_CHOJUNGJONGTEST_RESULT"));

    // a quantity that does not read as a number
    ShownInspection noQty = fg1;
    // "1e3" does not read as a number, so quantities cannot be split and nothing is written.
    noQty.quantity = QStringLiteral("1e3");
    EXPECT_FALSE(saveInspection(noQty, three).saved);

    // No item row survives any of the four cases, and the last case left no header.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Q_CHOJUNGJONGTEST_RESULT")), QStringList({QStringLiteral("0")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Q_CHOJUNGJONGTEST_RESULT_SUB")), QStringList({QStringLiteral("0")}));
}

// A failed count, number or statement aborts the save; the logger's message is the only one.
TEST_F(Save, AFailedQueryOrStatementAbortsTheSaveWithTheLoggersMessageAlone)
{
    // Each injected failure shows one box from the logger and returns an empty message, so the
    // caller adds no second box.
    boxesExpected = true;   // the logger's boxes
    const ShownInspection fg1 = shown(kSeq, QStringLiteral("FG1"), QStringLiteral("STD-1"), QStringLiteral("주간"));
    int shown = 0;
    // Commands are counted in the order the save sends them: 1 the day's count, 2 the number
    // query, 3 the header insert, 5 an item insert.
    for (int nth : {1, 2, 3, 5}) {   // the count, the number, the header's insert, an item's
        db::FaultInjection::failCommand(nth);
        const SaveOutcome o = saveInspection(fg1, items(QStringLiteral("12")));
        db::FaultInjection::clear();
        EXPECT_FALSE(o.saved) << nth;
        EXPECT_EQ(o.message, QString()) << nth;
        EXPECT_EQ(boxes.count(), ++shown) << nth;
        // Even when the fifth command fails after the header insert has gone through, no header
        // remains, so the save is all or nothing.
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Q_CHOJUNGJONGTEST_RESULT")), QStringList({QStringLiteral("0")}));
    }
}

// ---- moulding conditions ---------------------------------------------------------------------

class Mould : public InspectionTest
{
protected:
    // Builds a sheet for the fixture's FG1 work order. Values are set by index into the sheet's
    // value array and the rest stay empty.
    static MouldSheet sheet(const QString &date, std::initializer_list<std::pair<int, const char *>> values)
    {
        MouldSheet s;
        s.key = kSeq;
        s.productCode = QStringLiteral("FG1");
        s.testDate = date;
        for (const auto &[i, v] : values)
            s.values[i] = QString::fromUtf8(v);
        return s;
    }
    // test_date, cylinder1, sacul1, time_s_ju, gadong_ya3 of every row of the key.
    QStringList stored()
    {
        // The writes in the first test show index 0 lands in cylinder1, 1 in sacul1, 20 in
        // time_s_ju and 43 in gadong_ya3.
        return rows(QStringLiteral("SELECT product_code, test_date, cylinder1, sacul1, time_s_ju, gadong_ya3"
                                   " FROM Q_MOLDTEST_RESULT ORDER BY test_date"));
    }
};

// Values are normalised like other numbers, so "+007" is stored as 7. A second save for the same
// product and date updates that row, and a new date inserts a row of its own.
TEST_F(Mould, InsertThenUpdateOfTheSameDateThenASecondDate)
{
    const QString d1 = QStringLiteral("2024-03-15"), d2 = QStringLiteral("2024-03-16");
    ASSERT_TRUE(saveMouldSheet(sheet(d1, {{0, "230.5"}, {20, "+007"}, {43, "12"}})).saved);
    EXPECT_EQ(stored(), QStringList({QStringLiteral("FG1|2024-03-15|230.5|NULL|7|12")}));

    // Filled values overwrite, an empty one leaves its column as stored.
    ASSERT_TRUE(saveMouldSheet(sheet(d1, {{1, "80"}, {20, ""}, {43, "13"}})).saved);
    EXPECT_EQ(stored(), QStringList({QStringLiteral("FG1|2024-03-15|230.5|80|7|13")}));

    // A later date adds its own row; updating it leaves the earlier day's row alone.
    ASSERT_TRUE(saveMouldSheet(sheet(d2, {{0, "231"}})).saved);
    ASSERT_TRUE(saveMouldSheet(sheet(d2, {{0, "232"}, {1, "81"}})).saved);
    EXPECT_EQ(stored(), QStringList({QStringLiteral("FG1|2024-03-15|230.5|80|7|13"),
                                     QStringLiteral("FG1|2024-03-16|232|81|NULL|NULL")}));
}

// Each refused sheet names the field at fault in its message, by the caption the sheet shows: a
// word among the values, a malformed number, a value with a statement after it, and a blank key.
TEST_F(Mould, RefusedBeforeAnyStatement)
{
    boxesExpected = true;
    struct Case {
        MouldSheet sheet;
        const char *inMessage;
    };
    MouldSheet noKey = sheet(QStringLiteral("2024-03-15"), {{0, "1"}});
    noKey.key = QStringLiteral(" ");
    const Case cases[] = {
        {sheet(QStringLiteral("2024-03-15"), {{0, "1"}, {13, "OK"}}), "사출 압력 보압1차"},
        {sheet(QStringLiteral("2024-03-15"), {{27, "1.2.3"}}), "생산 SHOT수 (주) 1"},
        {sheet(QStringLiteral("2024-03-15"), {{5, "1); DELETE FROM B_CAR; --"}}), "사출 압력 2차"},
        {noKey, "작업번호"},
    };
    db::FaultInjection::clear();
    for (const Case &c : cases) {
        const MouldSaveOutcome o = saveMouldSheet(c.sheet);
        EXPECT_FALSE(o.saved);
        EXPECT_TRUE(o.message.contains(QString::fromUtf8(c.inMessage))) << o.message.toStdString();
    }
    // The command counter stays at zero, so every one of these checks runs before any SQL is sent.
    EXPECT_EQ(db::FaultInjection::commandsSeen(), 0) << "no statement reaches the database";

    // A failed count aborts instead of inserting.
    db::FaultInjection::failCommand(1);
    EXPECT_FALSE(saveMouldSheet(sheet(QStringLiteral("2024-03-15"), {{0, "1"}})).saved);
    db::FaultInjection::clear();
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(stored(), QStringList());
    // B_CAR still has its single row, so the text carried in value 5 was never run.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM B_CAR")), QStringList({QStringLiteral("1")}));
}

} // namespace
