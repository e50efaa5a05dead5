/*
 * Tests the sales status board screen and the date rule that colours its rows. The Board fixture
 * builds a temporary plant database with customer, car, product and employee masters, fixes the
 * clock at kToday 10:20:30 and opens the shared connection; each test then inserts its own
 * sales-order lines with line() before reaching the screen through board(). The grid is read back
 * through helpers: column() collects one column's texts over rows 1 to MaxRows, back() selects a
 * cell and reads its colour, and rowIs() compares all 17 columns of a row against one colour.
 */
#include "history/frm_S_ImgSHow_One.h"
#include "history/sales_board.h"

#include "core/ModDB.h"
#include "core/globals.h"

#include "platform/forms/msgbox.h"
#include "testkit.h"
#include "platform/spread/fpspread.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"

#include "../support/shared_db.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QTest>

using forms::MsgBoxRecorder;
using testing_support::TempPlant;

namespace {

// The fixed day that both the clock and the colour-rule cases are measured against.
const QDate kToday(2026, 12, 16);

TEST(SalesBoardRules, RowColourByDemandedDate)
{
    struct Case {
        const char *date;
        std::optional<quint32> colour;
    };
    // A demanded date before kToday is overdue, kToday itself or later is on time, and text that
    // does not read as a date gives no colour: "2026-12-15" is one day early, so overdue;
    // "2026-13-01" has month 13, so nullopt.
    const Case cases[] = {
        {"2026-12-16", salesboard::ColorOnTime},
        {"2026-12-15", salesboard::ColorOverdue},
        {"2025-01-01", salesboard::ColorOverdue},
        {"2026-12-17", salesboard::ColorOnTime},
        {"", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"내일", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(salesboard::rowColor(QString::fromUtf8(c.date), kToday), c.colour) << c.date;
}

// A plant with the masters of the board and an open line per test; the board loaded on it.
class Board : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plant.create(QStringLiteral("MES_NORVA"), true);
        // Product P3 points at car K9, which has no B_CAR row; the search test relies on this to
        // show that a line whose car model is missing is left out.
        plant.exec(QStringLiteral("MES_NORVA"), QStringLiteral(
            "INSERT INTO B_CUSTOMER VALUES ('C1', '한국자동차'), ('C2', '가나전자');"
            "INSERT INTO B_CAR VALUES ('K1', '쏘렌토'), ('K2', '아반떼');"
            "INSERT INTO B_PRODUCT_MASTER (product_code, PUMBUN, PRODUCT_NAME, standard, car_code) VALUES"
            " ('P1', '86510-A1', '범퍼 커버', 'A급', 'K1'), ('P2', '86520-B1', '그릴', 'B급', 'K2'),"
            " ('P3', '86530-C1', '차종없음', '-', 'K9');"
            "INSERT INTO B_EMPLOYEE (employee_no, employee_name) VALUES ('E1', '홍길동');"));
        // A fixed clock makes both the overdue comparison and the Timer2 captions repeatable.
        platform::Clock::setFixed(QDateTime(kToday, QTime(10, 20, 30)));
        ASSERT_TRUE(testing_support::openShared(plant));
    }
    void TearDown() override
    {
        // Screens go first, then the shared connection, clock and program folder, so the next test
        // starts with none of them.
        forms::destroyAllScreens();
        testing_support::closeShared();
        platform::Clock::reset();
        platform::setProgramFolder(QString());
    }

    // One sales-order line; `fin` 0 is open.
    void line(const QString &order, const QString &customer, const QString &product, const QString &received,
              const QString &demanded, int demand, int delivered, const QString &user = QStringLiteral("E1"),
              int fin = 0)
    {
        // The chained arg calls fill markers in order: the first call fills %1 to %5, then demand
        // fills %6, delivered %7, fin %8 and user %9; %1 appears twice, so order S1 gets the
        // remark 비고S1.
        plant.exec(QStringLiteral("MES_NORVA"),
                   QStringLiteral("INSERT INTO P_PRODUCT_SUJU VALUES ('%1', '1', '%2', '%3', '%4', '%5', %6, %7, %8,"
                                  " '비고%1', '2026-12-01', '%9');")
                       .arg(order, customer, product, received, demanded)
                       .arg(demand)
                       .arg(delivered)
                       .arg(fin)
                       .arg(user));
    }

    // Every helper goes through here, so the screen is shown before any of its grid is read.
    frm_S_ImgSHow_One &board()
    {
        auto &b = forms::screen<frm_S_ImgSHow_One>();
        b.show();
        return b;
    }
    spread::fpSpread &ss() { return *board().view().ss; }
    // Rows are counted from 1; a grid without rows gives an empty list.
    QStringList column(const QString &id)
    {
        QStringList v;
        for (int r = 1; r <= ss().MaxRows(); ++r)
            v << board().grid().TextWithColID(id, r);
        return v;
    }
    // BackColor reads whichever cell setCol and setRow last chose, so both are set before it.
    quint32 back(int col, int row)
    {
        ss().setCol(col);
        ss().setRow(row);
        return ss().BackColor();
    }
    // Covers every column up to the grid's 17, hidden ones included.
    bool rowIs(int row, quint32 colour)
    {
        for (int c = 1; c <= 17; ++c)
            if (back(c, row) != colour)
                return false;
        return true;
    }
    QByteArray log() const
    {
        // The error log is named after kToday's year and month; a missing file reads as empty.
        QFile f(QDir(plant.folder()).filePath(QStringLiteral("202612.err")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TempPlant plant;
    MsgBoxRecorder boxes;
};

} // namespace

TEST_F(Board, LoadsLaidOutAndEmptyWithoutQuerying)
{
    line(QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1"), QStringLiteral("2026-12-01"),
         QStringLiteral("2026-12-20"), 100, 0);
    // Clearing the count first means commandsSeen only covers the board's loading, and zero shows
    // that loading runs no query although an open line exists.
    db::FaultInjection::clear();
    frm_S_ImgSHow_One &b = board();
    EXPECT_EQ(db::FaultInjection::commandsSeen(), 0);
    EXPECT_EQ(b.Caption(), u"NORVA 현황판");
    EXPECT_EQ(b.Width(), 28500);
    EXPECT_EQ(b.Height(), 15600);
    EXPECT_EQ(b.Top(), 0);
    EXPECT_EQ(ss().MaxRows(), 0);
    EXPECT_EQ(ss().MaxCols(), 17);
    EXPECT_EQ(ss().ColHeaderRows(), 1);
    EXPECT_EQ(ss().GetText(12, -1000), u"고객요청\r\n납품수량");
    EXPECT_EQ(b.view().Frame1->title(), u"현황판");
    EXPECT_EQ(b.view().btnFind->Caption(), u"작업 전체조회");
    // Shown: 거래처, 품명, 기종, 규격, the two quantities, 납품일자, 비고; only 비고 is open for input.
    QStringList shown;
    // A column counts as shown unless hidden, and each column must be locked except 비고.
    for (int c = 1; c <= 17; ++c) {
        ss().setCol(c);
        ss().setRow(-1);
        if (!ss().ColHidden())
            shown << ss().ColID();
        EXPECT_EQ(ss().Lock(), ss().ColID() != u"비고") << c;
        EXPECT_EQ(ss().TypeVAlign(), 2);
    }
    EXPECT_EQ(shown, QStringList({u"거래처"_qs, u"품명"_qs, u"기종"_qs, u"규격"_qs, u"요청수량"_qs, u"납품수량"_qs,
                                  u"납품일자"_qs, u"비고"_qs}));
    EXPECT_EQ(b.view().Timer2->interval(), 1000);
    EXPECT_TRUE(b.view().Timer2->isActive());
}

TEST_F(Board, SearchListsOpenLinesInOrderAndColoursPastDates)
{
    const QString c1 = QStringLiteral("C1"), c2 = QStringLiteral("C2");
    const QString p1 = QStringLiteral("P1"), p2 = QStringLiteral("P2");
    line(QStringLiteral("S4"), c1, p2, QStringLiteral("2026-12-02"), QStringLiteral("2026-12-16"), 10, 0);   // today
    line(QStringLiteral("S3"), c1, p1, QStringLiteral("2026-12-02"), QStringLiteral("2026-12-16"), 20, 0);
    line(QStringLiteral("S2"), c2, p2, QStringLiteral("2026-12-02"), QStringLiteral("2026-12-16"), 30, 0);
    line(QStringLiteral("S1"), c1, p1, QStringLiteral("2026-12-02"), QStringLiteral("2026-12-15"), 1234, 5);   // yesterday
    // S0 belongs to E9, who has no employee row, so it is still listed but with an empty 등록자.
    line(QStringLiteral("S0"), c2, p1, QStringLiteral("2026-12-01"), QStringLiteral("2026-12-30"), 40, 0, QStringLiteral("E9"));
    // X1 is closed (fin 1); X2, X3 and X4 lack their customer, product and car model, so only the
    // five S lines remain.
    line(QStringLiteral("X1"), c1, p1, QStringLiteral("2026-11-01"), QStringLiteral("2026-11-02"), 50, 50, QStringLiteral("E1"), 1);
    line(QStringLiteral("X2"), QStringLiteral("C9"), p1, QStringLiteral("2026-11-01"), QStringLiteral("2026-11-02"), 1, 0);
    line(QStringLiteral("X3"), c1, QStringLiteral("P9"), QStringLiteral("2026-11-01"), QStringLiteral("2026-11-02"), 1, 0);
    line(QStringLiteral("X4"), c1, QStringLiteral("P3"), QStringLiteral("2026-11-01"), QStringLiteral("2026-11-02"), 1, 0);

    frm_S_ImgSHow_One &b = board();
    QTest::mouseClick(b.view().btnFind, Qt::LeftButton);
    EXPECT_EQ(boxes.count(), 0) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(gGlbl_RowCount, 5);

    // By receipt date, demanded date, customer name, part number; closed lines and lines whose
    // customer, product or car model is missing are left out.
    EXPECT_EQ(column(QStringLiteral("수주번호")), QStringList({u"S0"_qs, u"S1"_qs, u"S2"_qs, u"S3"_qs, u"S4"_qs}));
    EXPECT_EQ(column(QStringLiteral("완료유무")), QStringList(5, u"미완료"_qs));
    EXPECT_EQ(column(QStringLiteral("거래처")),
              QStringList({u"가나전자"_qs, u"한국자동차"_qs, u"가나전자"_qs, u"한국자동차"_qs, u"한국자동차"_qs}));
    EXPECT_EQ(column(QStringLiteral("등록자")), QStringList({QString(), u"홍길동"_qs, u"홍길동"_qs, u"홍길동"_qs, u"홍길동"_qs}));
    EXPECT_EQ(column(QStringLiteral("납품일자")), column(QStringLiteral("요청일자")));
    EXPECT_EQ(b.grid().TextWithColID(QStringLiteral("납품일자"), 2), u"2026-12-15");
    // The quantity 1234 is shown with a thousands separator.
    EXPECT_EQ(b.grid().TextWithColID(QStringLiteral("요청수량"), 2), u"1,234");
    EXPECT_EQ(b.grid().TextWithColID(QStringLiteral("품명"), 2), u"범퍼 커버");
    EXPECT_EQ(b.grid().TextWithColID(QStringLiteral("기종"), 2), u"쏘렌토");
    EXPECT_EQ(b.grid().TextWithColID(QStringLiteral("규격"), 2), u"A급");

    EXPECT_TRUE(rowIs(1, salesboard::ColorOnTime));
    // Row 2 is S1, demanded yesterday, so it is the only overdue row.
    EXPECT_TRUE(rowIs(2, salesboard::ColorOverdue));
    for (int r = 3; r <= 5; ++r)
        EXPECT_TRUE(rowIs(r, salesboard::ColorOnTime)) << r;
    EXPECT_EQ(ss().ActiveRow(), 5);
    EXPECT_EQ(ss().ActiveCol(), 0);

    // Each touch reads again.
    plant.exec(QStringLiteral("MES_NORVA"), QStringLiteral("UPDATE P_PRODUCT_SUJU SET fin = 1 WHERE Order_no = 'S1';"));
    // Closing S1 and searching again moves S2 up to row 2, which now takes the on-time colour.
    b.btnFind_Click();
    EXPECT_EQ(column(QStringLiteral("수주번호")), QStringList({u"S0"_qs, u"S2"_qs, u"S3"_qs, u"S4"_qs}));
    EXPECT_TRUE(rowIs(2, salesboard::ColorOnTime));
}

TEST_F(Board, NoOpenLineNoRowsNoMessage)
{
    line(QStringLiteral("X1"), QStringLiteral("C1"), QStringLiteral("P1"), QStringLiteral("2026-11-01"),
         QStringLiteral("2026-11-02"), 50, 50, QStringLiteral("E1"), 1);
    // A plant with closed lines only leaves the grid empty and shows no box.
    board().lsQuery();
    EXPECT_EQ(ss().MaxRows(), 0);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(Board, DateThatDoesNotReadStopsTheColouring)
{
    const QString c1 = QStringLiteral("C1"), p1 = QStringLiteral("P1");
    line(QStringLiteral("S1"), c1, p1, QStringLiteral("2026-12-01"), QStringLiteral("2026-12-10"), 1, 0);
    // S2's demanded date does not read as a date; ordered by receipt date it lands on row 2,
    // between two readable rows.
    line(QStringLiteral("S2"), c1, p1, QStringLiteral("2026-12-02"), QStringLiteral("언젠가"), 1, 0);
    line(QStringLiteral("S3"), c1, p1, QStringLiteral("2026-12-03"), QStringLiteral("2026-12-11"), 1, 0);
    board().lsQuery();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, u"연결오류");
    EXPECT_EQ(boxes.last().icon, forms::vbCritical);
    EXPECT_EQ(boxes.last().text, u"이미지 연결중에 오류가 발생하였습니다.\r\n이미지 로더 화면을 다시 켜주시기 바랍니다.");
    EXPECT_EQ(ss().MaxRows(), 3);
    // Row 1 was coloured before the bad date stopped the loop, while all three rows were still
    // loaded.
    EXPECT_TRUE(rowIs(1, salesboard::ColorOverdue));
    // The rows after keep the colours of the fill (the remark's input colour), although their date
    // has passed as well.
    EXPECT_EQ(back(5, 3), salesboard::ColorOnTime);
    EXPECT_EQ(back(15, 3), clsSpread::ColorEditable);
    // Unlike a successful search, the active row does not move to the last row.
    EXPECT_NE(ss().ActiveRow(), 3);
}

TEST_F(Board, FailedSearchKeepsTheRowsAndColoursThemAgain)
{
    line(QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1"), QStringLiteral("2026-12-01"),
         QStringLiteral("2026-12-16"), 1, 0);
    frm_S_ImgSHow_One &b = board();
    b.lsQuery();
    ASSERT_TRUE(rowIs(1, salesboard::ColorOnTime));

    // Moving to the next day makes S1's demanded date of 12-16 overdue; failing the first command
    // then checks that the kept row is coloured with the new date.
    platform::Clock::setFixed(QDateTime(kToday.addDays(1), QTime(0, 0, 5)));
    db::FaultInjection::failCommand(1);
    b.lsQuery();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(log().contains("ERR LOCATION : NORVA 현황판 / Injected failure"));
    EXPECT_EQ(ss().MaxRows(), 1);
    EXPECT_TRUE(rowIs(1, salesboard::ColorOverdue));
}

TEST_F(Board, ClockShowsTheDateAndTimeEverySecond)
{
    frm_S_ImgSHow_One &b = board();
    b.Timer2_Timer();
    EXPECT_EQ(b.view().lblDate->Caption(), u"2026-12-16");
    EXPECT_EQ(b.view().lblTime->Caption(), u"10:20:30");
    // One second after 23:59:59 crosses midnight, so both the date and the time captions change.
    platform::Clock::setFixed(QDateTime(kToday, QTime(23, 59, 59)).addSecs(1));
    // Emitting timeout runs whatever slot the board connected to Timer2, rather than calling
    // Timer2_Timer by name.
    QMetaObject::invokeMethod(b.view().Timer2, "timeout");    // the next tick
    EXPECT_EQ(b.view().lblDate->Caption(), u"2026-12-17");
    EXPECT_EQ(b.view().lblTime->Caption(), u"00:00:00");
}

TEST_F(Board, RendersWithHangul)
{
    const QString c1 = QStringLiteral("C1"), c2 = QStringLiteral("C2");
    line(QStringLiteral("S1"), c1, QStringLiteral("P1"), QStringLiteral("2026-12-01"), QStringLiteral("2026-12-10"), 1200, 300);
    line(QStringLiteral("S2"), c2, QStringLiteral("P2"), QStringLiteral("2026-12-02"), QStringLiteral("2026-12-24"), 5000, 0);
    // S3 is fully delivered (80 of 80) but still open (fin 0), so it appears on the board.
    line(QStringLiteral("S3"), c1, QStringLiteral("P2"), QStringLiteral("2026-12-03"), QStringLiteral("2026-12-16"), 80, 80);
    frm_S_ImgSHow_One &b = board();
    b.Timer2_Timer();
    b.lsQuery();
    // Pending events are processed so the grab shows the laid-out and painted window.
    QCoreApplication::processEvents();
    const QPixmap pm = b.window()->grab();
    ASSERT_FALSE(pm.isNull());
    const QByteArray env = qgetenv("NORVA_SCREENS_DIR");
    // An environment setting for the screenshot folder takes precedence over the build-time
    // NORVA_SCREENS_DIR.
    const QString dir = env.isEmpty() ? QStringLiteral(NORVA_SCREENS_DIR) : QString::fromLocal8Bit(env);
    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_TRUE(pm.save(QDir(dir).filePath(QStringLiteral("frm_S_ImgSHow_One.png"))));
}
