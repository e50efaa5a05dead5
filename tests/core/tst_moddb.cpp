/*
 * Tests the database helpers (single-value, row and existence queries, transactional and counted
 * statement lists, connect and reconnect) and the monthly error log against temporary embedded
 * databases. Each Core test starts from two rows in table t, the shared connection open, a clock
 * fixed two seconds before a month ends, and every message box recorded with queued answers.
 * Results are checked through return values, gfLastFailed, the recorded boxes, the raw bytes of
 * the month's .err file and the wait cursor. The last two tests block inside a connect or a lock
 * wait and count paint events through an application-wide event filter.
 */
#include "core/ModDB.h"
#include "core/ModFN.h"
#include "core/globals.h"

#include "platform/system/clock.h"
#include "platform/system/process.h"

#include "platform/forms/msgbox.h"
#include "testkit.h"
#include "platform/forms/wait.h"
#include "../support/shared_db.h"
#include "../support/silent_server.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using forms::MsgBoxRecorder;
using testing_support::TempPlant;

namespace {

// A fresh embedded plant, the shared connection open on it, the program folder (where the
// monthly log goes) in the plant's temporary folder, and every message box recorded.
struct Core : ::testing::Test
{
    // Owns the temporary databases and the folder that log() reads the .err files from.
    TempPlant plant;
    // Answers queued with answer() go to the boxes in the order they appear, as the test at 156
    // relies on.
    MsgBoxRecorder boxes;

    void SetUp() override
    {
        // Table t starts with row 1 named 'a' and row 2 with a NULL name, so count() reads 2 until
        // a statement commits.
        plant.create(QStringLiteral("MES_NORVA"));
        plant.exec(QStringLiteral("MES_NORVA"),
                   QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT COLLATE SQLSERVER_CI);"
                                  "INSERT INTO t VALUES (1, 'a'), (2, NULL);"));
        // Two seconds before the month ends, so ordinary entries land in log()'s default month and
        // a four-second advance crosses into the next month and year.
        platform::Clock::setFixed(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)));
        // A fatal assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(testing_support::openShared(plant));
    }

    void TearDown() override
    {
        testing_support::closeShared();
        platform::Clock::reset();
        // Clearing the folder keeps later log writes out of this plant's folder once the plant is
        // gone.
        platform::setProgramFolder(QString());
    }

    QByteArray log(const QString &month = QStringLiteral("202612")) const
    {
        QFile f(QDir(plant.folder()).filePath(month + QStringLiteral(".err")));
        // A missing file reads as an empty array, so a test that expects no log can compare
        // against an empty QByteArray; the bytes, including the \r\n line ends, are compared raw.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A failed count reads as empty, which toInt turns into 0.
    int count() { return ModDB::gfGetValue(QStringLiteral("SELECT count(*) FROM t"), gGlbl_Conn).toString().toInt(); }
};

} // namespace

TEST_F(Core, ValueQueryNullNoRowAndFailureAllReadEmpty)
{
    // The leading newline in the text does not stop the query from working.
    EXPECT_EQ(ModDB::gfGetValue(QStringLiteral("\nSELECT name FROM t WHERE id = 1"), gGlbl_Conn).toString(), QStringLiteral("a"));
    // A NULL column, a query with no row and a failed query all compare equal to "", so only
    // gfLastFailed tells the failure apart.
    EXPECT_TRUE(ModDB::gfGetValue(QStringLiteral("SELECT name FROM t WHERE id = 2"), gGlbl_Conn) == "");
    EXPECT_TRUE(ModDB::gfGetValue(QStringLiteral("SELECT name FROM t WHERE id = 9"), gGlbl_Conn) == "");
    // Successful queries leave gfLastFailed false, even when they return nothing.
    EXPECT_FALSE(ModDB::gfLastFailed());
    const db::Value failed = ModDB::gfGetValue(QStringLiteral("SELECT nope FROM t"), gGlbl_Conn, QStringLiteral("frm_X"));
    EXPECT_TRUE(failed == "");
    EXPECT_TRUE(failed == 0);
    EXPECT_TRUE(ModDB::gfLastFailed());
    ASSERT_EQ(boxes.count(), 1);   // the failure's description, nothing else
    // The title is not the location argument passed at 77.
    EXPECT_EQ(boxes.boxes().at(0).title, QStringLiteral("Report_NORVA"));
}

TEST_F(Core, RowArrayNoRowGivesOneEmptyElementAndFailureNone)
{
    const auto row = ModDB::gfGetRowArray(QStringLiteral("SELECT id, name FROM t WHERE id = 2"), gGlbl_Conn);
    ASSERT_EQ(row.size(), 2);
    // Row 2's NULL name stays null in the array.
    EXPECT_TRUE(row[1].isNull());
    const auto none = ModDB::gfGetRowArray(QStringLiteral("SELECT id FROM t WHERE id = 9"), gGlbl_Conn);
    // No row still gives one empty element, while a failure gives an empty array, so isEmpty is
    // the failure test.
    ASSERT_EQ(none.size(), 1);
    EXPECT_TRUE(none[0] == "");
    EXPECT_TRUE(ModDB::gfGetRowArray(QStringLiteral("SELECT nope FROM t"), gGlbl_Conn).isEmpty());
}

TEST_F(Core, QueryOnAStillOpenRecordsetFailsOnceThenWorks)
{
    ASSERT_TRUE(ModDB::gfExists(QStringLiteral("SELECT id FROM t"), gGlbl_Conn, false));
    EXPECT_EQ(gGlbl_Rs.State(), db::adStateOpen);   // left open for the caller to read
    // The shared recordset is still open from gfExists, so this query fails; the failure closes
    // it, which is why the query at 103 works.
    EXPECT_TRUE(ModDB::gfGetValue(QStringLiteral("SELECT id FROM t"), gGlbl_Conn) == "");
    EXPECT_TRUE(ModDB::gfLastFailed());
    EXPECT_EQ(gGlbl_Rs.State(), db::adStateClosed);
    EXPECT_EQ(ModDB::gfGetValue(QStringLiteral("SELECT id FROM t ORDER BY id"), gGlbl_Conn).toString(), QStringLiteral("1"));
}

TEST_F(Core, CountedBatchWithADeleteOfNoRowRollsBackSilently)
{
    const QStringList sqls{QStringLiteral("DELETE FROM t WHERE id = 1"), QStringLiteral("DELETE FROM t WHERE id = 99")};
    // The second DELETE touches no row against an expected count of 1, so both deletes roll back
    // and no box is shown.
    EXPECT_FALSE(ModDB::gfExecBatchCount(sqls, gGlbl_Conn, QStringLiteral("frm_S_jakupjisi_list"), 1));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(count(), 2);
    // With no error number or description there is no timestamp line: errLogEntry gives "ERR
    // LOCATION : frm_S_jakupjisi_list / " plus \r\n\r\n, and the writer adds one more \r\n.
    EXPECT_EQ(log(), QByteArray("ERR LOCATION : frm_S_jakupjisi_list / \r\n\r\n\r\n"));
    // An empty location is accepted when the count matches.
    EXPECT_TRUE(ModDB::gfExecBatchCount({QStringLiteral("DELETE FROM t WHERE id = 1")}, gGlbl_Conn, QString(), 1));
    EXPECT_EQ(count(), 1);
}

TEST_F(Core, BatchFailingInItsLastStatementLeavesTheDatabaseAsItWas)
{
    // The injected fault hits the third statement, the DELETE, after the INSERT and UPDATE have
    // run.
    db::FaultInjection::failCommand(3, db::errc::SqlError, QStringLiteral("boom"));
    const QStringList sqls{QStringLiteral("INSERT INTO t VALUES (3, 'c')"), QStringLiteral("UPDATE t SET name = 'z'"),
                           QStringLiteral("DELETE FROM t WHERE id = 1")};
    EXPECT_FALSE(ModDB::gfExecBatch(sqls, gGlbl_Conn, QStringLiteral("작업지시목록")));
    // Still 2 rows and row 1 still 'a', so the INSERT and UPDATE were rolled back with the failing
    // DELETE.
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(ModDB::gfGetValue(QStringLiteral("SELECT name FROM t WHERE id = 1"), gGlbl_Conn).toString(), QStringLiteral("a"));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes().at(0).text, QStringLiteral("boom"));
    // Timestamp line, number line with the description padded by five spaces, then the location
    // line carrying the driver's text as the message, and the writer's extra \r\n.
    const QByteArray expected = QStringLiteral("[2026년12월31일 23시59분58초]\r\nERR NO(-2147217900) : boom     \r\n"
                                               "ERR LOCATION : 작업지시목록 / boom\r\n\r\n\r\n").toUtf8();
    EXPECT_EQ(log(), expected);
    EXPECT_TRUE(ModDB::gfExecBatch(sqls, gGlbl_Conn));
    // Rerun without the fault: +1 from the INSERT and −1 from deleting row 1 keeps the count at 2.
    EXPECT_EQ(count(), 2);
}

TEST_F(Core, AnEmptySlotFailsTheWholeList)
{
    const QStringList sqls{QStringLiteral("DELETE FROM t WHERE id = 1"), QString()};
    // The empty second slot fails the list, so the DELETE in the first slot is rolled back too.
    EXPECT_FALSE(ModDB::gfExecBatch(sqls, gGlbl_Conn, QStringLiteral("frm")));
    EXPECT_EQ(count(), 2);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("Command text was not set for the command object."));
}

TEST_F(Core, LostLinkAsksToReconnectBeforeTheFailureMessage)
{
    // The first command finds the link gone.
    db::FaultInjection::dropLinkAt(1);   // the statement finds the link gone
    boxes.answer(forms::vbRetry);
    EXPECT_FALSE(ModDB::gfExecTrans(QStringLiteral("UPDATE t SET name = 'q'"), gGlbl_Conn, QStringLiteral("frm_S_dayReport")));
    // Reconnect question, then the connected notice, then the statement's own failure; the
    // statement is not rerun after reconnecting.
    ASSERT_EQ(boxes.count(), 3);
    EXPECT_TRUE(boxes.boxes().at(0).text.startsWith(QStringLiteral("데이터베이스와의 접속이 끊여졌습니다.\n재시도 하시겠습니까?")));
    EXPECT_EQ(boxes.boxes().at(1).text, QStringLiteral("접속되었습니다."));
    EXPECT_EQ(boxes.boxes().at(2).text, QStringLiteral("Communication link failure"));
    EXPECT_EQ(gGlbl_Conn.State(), db::adStateOpen);
    // Row 1 is still 'a', so the UPDATE was never applied, yet the reconnected link serves
    // queries.
    EXPECT_EQ(ModDB::gfGetValue(QStringLiteral("SELECT name FROM t WHERE id = 1"), gGlbl_Conn).toString(), QStringLiteral("a"));
}

TEST_F(Core, FailedReconnectStillLogsAndReturnsFalse)
{
    gGlbl_Conn.Close();
    gGlbl_DBName = QStringLiteral("None");   // the reconnect cannot open it
    boxes.answer(forms::vbOK);       // the connect failure
    boxes.answer(forms::vbCancel);   // the reconnect question
    EXPECT_FALSE(ModDB::gfExecBatch({QStringLiteral("DELETE FROM t")}, gGlbl_Conn, QStringLiteral("loc")));
    // Only the first box's text is checked, so at least two boxes are required rather than an
    // exact count.
    ASSERT_GE(boxes.count(), 2);
    EXPECT_TRUE(boxes.boxes().at(0).text.startsWith(QStringLiteral("데이타베이스를 OPEN 할수 없습니다.\nCAUSE - ")));
    // The location line is written even though the reconnect failed.
    EXPECT_TRUE(log().contains("ERR LOCATION : loc / "));
}

TEST_F(Core, TransactionsAndTheConnectEndOnTheDefaultPointerWhileQueriesLeaveItAlone)
{
    forms::setWaitCursor(true);
    EXPECT_EQ(ModDB::gfGetValue(QStringLiteral("SELECT id FROM t WHERE id = 1"), gGlbl_Conn).toString(), QStringLiteral("1"));
    EXPECT_EQ(ModDB::gfGetRowArray(QStringLiteral("SELECT id FROM t WHERE id = 1"), gGlbl_Conn).size(), 1);
    EXPECT_TRUE(ModDB::gfExists(QStringLiteral("SELECT id FROM t"), gGlbl_Conn, true));
    // The three queries, successful ones included, leave the wait cursor as it was set.
    EXPECT_TRUE(forms::waitCursor());

    struct Case { const char *what; std::function<bool()> run; bool result; };
    const Case cases[] = {
        {"one statement", [] { return ModDB::gfExecTrans(QStringLiteral("UPDATE t SET name = 'b' WHERE id = 1"), gGlbl_Conn); }, true},
        {"failing list", [] { return ModDB::gfExecBatch({QStringLiteral("UPDATE nowhere SET x = 1")}, gGlbl_Conn, QStringLiteral("l")); }, false},
        {"wrong count", [] { return ModDB::gfExecBatchCount({QStringLiteral("DELETE FROM t WHERE id = 9")}, gGlbl_Conn, QStringLiteral("l"), 1); }, false},
        {"counted list", [] { return ModDB::gfExecBatchCount({QStringLiteral("DELETE FROM t WHERE id = 2")}, gGlbl_Conn, QStringLiteral("l"), 1); }, true},
        {"failing query", [] { return ModDB::gfExists(QStringLiteral("SELECT nope FROM t"), gGlbl_Conn, false); }, false},
        {"connect", [] { return ModDB::gfDBConnect(); }, true},
        {"failed connect", [] { gGlbl_DBName = QStringLiteral("None"); return ModDB::gfDBConnect(); }, false},
    };
    for (const Case &c : cases) {
        // Reset before each case so each one is judged by itself, whether it succeeds or fails.
        forms::setWaitCursor(true);
        EXPECT_EQ(c.run(), c.result) << c.what;
        EXPECT_FALSE(forms::waitCursor()) << c.what;
    }
    // This failure left it closed, unlike the successful gfExists(…, false) in the test at 96.
    EXPECT_EQ(gGlbl_Rs.State(), db::adStateClosed);   // the failed existence query left it closed
}

TEST_F(Core, LogEntryShapes)
{
    const QDateTime at(QDate(2026, 1, 2), QTime(3, 4, 5));
    struct Case { long number; const char *desc, *message, *location, *entry; };
    // All-empty input gives no entry even with a blank location. A number or description gives the
    // timestamp and "ERR NO" lines. A location gives its line, with the message after the slash
    // and two trailing \r\n. In the −5 case, with no location, the message "m" does not appear.
    // The leading space of " 로그인" is kept.
    const Case cases[] = {
        {0, "", "", "", ""},
        {0, "", "", "   ", ""},
        {-5, "d", "m", "", "[2026년01월02일 03시04분05초]\r\nERR NO(-5) : d     "},
        {0, "", "", "frm", "ERR LOCATION : frm / \r\n\r\n"},
        {7, "d", "m", " 로그인", "[2026년01월02일 03시04분05초]\r\nERR NO(7) : d     \r\nERR LOCATION :  로그인 / m\r\n\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ModFN::errLogEntry(ModFN::ErrInfo(c.number, QString::fromUtf8(c.desc)), QString::fromUtf8(c.message),
                                     QString::fromUtf8(c.location), at),
                  QString::fromUtf8(c.entry))
            << c.location;
}

TEST_F(Core, MonthTurnWritesTwoFiles)
{
    ModFN::gsErrLog(ModFN::ErrInfo(), QString(), QStringLiteral("a"));
    // Advancing 4000 ms moves past midnight, so the next entry goes to the next month's file.
    platform::Clock::advance(4000);   // 2027-01-01 00:00:02
    ModFN::gsErrLog(ModFN::ErrInfo(), QString(), QStringLiteral("b"));
    ModFN::gsErrLog(ModFN::ErrInfo(), QString(), QString());   // an empty line
    EXPECT_EQ(log(QStringLiteral("202612")), QByteArray("ERR LOCATION : a / \r\n\r\n\r\n"));
    // The empty call adds only the writer's \r\n, so the new month's file ends in four line
    // breaks.
    EXPECT_EQ(log(QStringLiteral("202701")), QByteArray("ERR LOCATION : b / \r\n\r\n\r\n\r\n"));
}

TEST_F(Core, OpenRsSwitchesDatabaseAndLogsWithoutLocation)
{
    plant.create(QStringLiteral("MES_QOR"));
    plant.exec(QStringLiteral("MES_QOR"), QStringLiteral("CREATE TABLE q (x TEXT); INSERT INTO q VALUES ('qor');"));
    // The shared connection was opened on MES_NORVA; gfOpenRs follows this name to MES_QOR.
    gGlbl_DBName = QStringLiteral("MES_QOR");
    ASSERT_TRUE(ModFN::gfOpenRs(QStringLiteral("SELECT x FROM q")));
    // The field is found as "X" although the column is named x.
    EXPECT_EQ(gGlbl_Rs.Fields(QStringLiteral("X")).toString(), QStringLiteral("qor"));
    // A stale open recordset is replaced, not refused.
    ASSERT_TRUE(ModFN::gfOpenRs(QStringLiteral("SELECT x FROM q")));
    gGlbl_Rs.Close();
    EXPECT_FALSE(ModFN::gfOpenRs(QStringLiteral("SELECT x FROM nowhere")));
    const QByteArray entry = log();
    // The failed open logs its timestamp and number lines, but with no location given there is no
    // location line.
    EXPECT_TRUE(entry.startsWith("[2026년12월31일 23시59분58초]\r\nERR NO(-2147217900) : "));
    EXPECT_FALSE(entry.contains("ERR LOCATION"));
}

TEST(ModFNQuote, DoublesApostrophesAndNullReadsEmpty)
{
    // Each apostrophe is doubled, so two of them become four as at 243; a null reads as empty and
    // a number as its digits.
    EXPECT_EQ(ModFN::gfSqlQuote(QStringLiteral("O'Neil")), QStringLiteral("O''Neil"));
    EXPECT_EQ(ModFN::gfSqlQuote(db::Value::null()), QString());
    EXPECT_EQ(ModFN::gfSqlQuote(db::Value(12)), QStringLiteral("12"));
    EXPECT_EQ(ModFN::gfSqlQuote(QStringLiteral("''")), QStringLiteral("''''"));
}

TEST(ModDBText, ConnectionTextQuotesValuesThatWouldChangeIt)
{
    gGlbl_IMIP = QStringLiteral("10.1.1.1,1433");
    gGlbl_DBUser = QStringLiteral("sa");
    gGlbl_DBPwd = QStringLiteral("plain");
    gGlbl_DBName = QStringLiteral("MES_NORVA");
    // Plain values go into the text as they are, including the space before and after "database".
    EXPECT_EQ(ModDB::connectionText(), QStringLiteral("DRIVER={SQL Server};Server=10.1.1.1,1433;UID=sa;PWD=plain; database =MES_NORVA;"));
    gGlbl_DBPwd = QStringLiteral("a;b}");
    const auto cs = db::ConnectionString::parse(ModDB::connectionText());
    // Parsing the text gives back the password exactly, so ';' and '}' neither end nor split the
    // value.
    EXPECT_EQ(cs.value(QStringLiteral("PWD")), QStringLiteral("a;b}"));
    EXPECT_EQ(cs.value(QStringLiteral("database")), QStringLiteral("MES_NORVA"));
}

TEST_F(Core, ATimeOutIsToldInKoreanAndLoggedWithTheDriversText)
{
    db::FaultInjection::failCommand(2, db::errc::Timeout, QStringLiteral("Query timeout expired (database is locked)"));
    EXPECT_FALSE(ModDB::gfExecBatch({QStringLiteral("DELETE FROM t WHERE id = 1"), QStringLiteral("DELETE FROM t")},
                                    gGlbl_Conn, QStringLiteral("frm_S_Jakup")));
    // The first DELETE is rolled back when the second times out.
    EXPECT_EQ(count(), 2);
    ASSERT_EQ(boxes.count(), 1);
    // The box shows timeoutMessage rather than the driver's text.
    EXPECT_EQ(boxes.last().text, ModFN::timeoutMessage());
    const QString entry = QString::fromUtf8(log());
    EXPECT_TRUE(entry.contains(QStringLiteral("ERR NO(-2147217871) : Query timeout expired (database is locked)")));
    // The number line keeps the driver's text, while the location line carries timeoutMessage as
    // its message.
    EXPECT_TRUE(entry.contains(QStringLiteral("ERR LOCATION : frm_S_Jakup / ") + ModFN::timeoutMessage()));
}

namespace {
// Counts the paints of the screen and of the busy badge, and the timer ticks, that reach the
// program while a connect waits.
struct WaitWatch : QObject
{
    int screenPaints = 0, badgePaints = 0;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Only paints are counted, matched by object name.
        if (e->type() == QEvent::Paint) {
            if (o->objectName() == QLatin1String("busyIndicator"))
                ++badgePaints;
            else if (o->objectName() == QLatin1String("screen"))
                ++screenPaints;
        }
        // Returning false lets every event reach its object.
        return false;
    }
};
} // namespace

// The reconnect's Retry against a plant server that takes the connection and stays silent: the
// busy badge is drawn and the screen keeps being repainted while the connect waits, and no timer
// of the screens runs meanwhile.
TEST_F(Core, RetryAgainstASilentServerKeepsTheScreenPaintedWithTheBusyBadge)
{
    testing_support::SilentServer server(1500);   // then it hangs up, which ends the connect
    // Saved so the globals are restored before any skip or assertion can end the test.
    const QString imip = gGlbl_IMIP, user = gGlbl_DBUser, pwd = gGlbl_DBPwd;
    gGlbl_IMIP = QStringLiteral("127.0.0.1,%1").arg(server.port());
    gGlbl_DBUser = QStringLiteral("sa");
    gGlbl_DBPwd = QStringLiteral("x");
    QWidget screen;
    screen.setObjectName(QStringLiteral("screen"));
    screen.resize(400, 300);
    screen.show();
    // Paint events can only arrive once the window is exposed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.windowHandle() && screen.windowHandle()->isExposed(); }));
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    // A 10 ms timer would tick many times during the wait, so a count of 0 shows the wait loop
    // runs paints but no timers.
    clock.start(10);
    WaitWatch watch;
    qApp->installEventFilter(&watch);
    boxes.answer(forms::vbRetry);
    // Blocks through the reconnect question and the connect to the silent server until the server
    // hangs up.
    ModDB::gsDBReconnect();
    qApp->removeEventFilter(&watch);
    gGlbl_IMIP = imip;
    gGlbl_DBUser = user;
    gGlbl_DBPwd = pwd;
    // If the server never accepted, the connect never waited on it, so the paint counts would
    // prove nothing.
    if (!server.accepted())
        GTEST_SKIP() << "the FreeTDS driver is not registered as \"SQL Server\"";
    EXPECT_GE(watch.badgePaints, 3);
    EXPECT_GE(watch.screenPaints, 3);
    EXPECT_EQ(ticks, 0);
    // The retry question, the open failure with its cause, and the final failure notice.
    ASSERT_EQ(boxes.count(), 3);
    EXPECT_TRUE(boxes.boxes().at(1).text.startsWith(QStringLiteral("데이타베이스를 OPEN 할수 없습니다.\nCAUSE - ")));
    EXPECT_EQ(boxes.boxes().at(2).text, QStringLiteral("접속실패!!! 전산실에 문의하여 주십시요..."));
    EXPECT_FALSE(forms::waitCursor());
}

// A list that waits for another terminal's write lock on the embedded database keeps the screen
// and the busy badge painted until the lock is given back.
TEST_F(Core, AListWaitingForAnotherTerminalsLockKeepsTheScreenPainted)
{
    QWidget screen;
    screen.setObjectName(QStringLiteral("screen"));
    screen.resize(400, 300);
    screen.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.windowHandle() && screen.windowHandle()->isExposed(); }));
    // Set only once the other connection holds the write lock on row 2.
    std::atomic<bool> locked{false};
    std::thread other([&] {
        db::Connection terminal;
        terminal.Open(plant.connectionText(QStringLiteral("MES_NORVA")));
        terminal.BeginTrans();
        terminal.Execute(QStringLiteral("UPDATE t SET name = 'other' WHERE id = 2"));
        locked = true;
        // Holds the lock for 800 ms so the main thread's statement must wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        terminal.CommitTrans();
    });
    // Spinning until the lock is held guarantees gfExecTrans starts while it is taken.
    while (!locked)
        std::this_thread::yield();
    WaitWatch watch;
    qApp->installEventFilter(&watch);
    // Blocks until the other terminal commits; the filter counts the paints that arrive meanwhile.
    const bool saved = ModDB::gfExecTrans(QStringLiteral("UPDATE t SET name = 'mine' WHERE id = 1"), gGlbl_Conn, QStringLiteral("frm"));
    qApp->removeEventFilter(&watch);
    other.join();
    // Waiting for the lock is not a failure: the statement saves and no box is shown.
    EXPECT_TRUE(saved);
    EXPECT_GE(watch.screenPaints, 3);
    EXPECT_GE(watch.badgePaints, 3);
    EXPECT_EQ(boxes.count(), 0);
}
