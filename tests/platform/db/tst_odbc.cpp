#include "platform/db/recordset.h"

#include "../../support/silent_server.h"

#include <gtest/gtest.h>

#include <atomic>

#include <QTemporaryDir>

#include <cstdlib>

using namespace db;

// The ODBC backend, exercised through Debian's SQLite ODBC driver (a DSN-less "SQLite3" text).
TEST(Odbc, QueryRowsAffectedAndRollback)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("DRIVER=SQLite3;Database=%1/x.db;").arg(dir.path());
    Connection conn;
    try {
        conn.Open(text);
    } catch (const Error &e) {
        GTEST_SKIP() << "SQLite ODBC driver not registered: " << e.description().toStdString();
    }
    conn.Execute(QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT)"));
    qint64 n = 0;
    conn.Execute(QStringLiteral("INSERT INTO t VALUES (1, '가'), (2, 'b')"), &n);
    EXPECT_EQ(n, 2);
    conn.BeginTrans();
    conn.Execute(QStringLiteral("DELETE FROM t"), &n);
    EXPECT_EQ(n, 2);
    conn.RollbackTrans();
    Recordset rs;
    rs.Open(QStringLiteral("SELECT id, name FROM t ORDER BY id"), conn);
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Fields(QStringLiteral("NAME")).toString(), QStringLiteral("가"));
    EXPECT_EQ(rs.Fields(0).value().type(), Value::Type::Integer);
}

TEST(Odbc, FailuresAreReadableAndAClosedPortFailsFast)
{
    Connection conn;
    try {
        conn.Open(QStringLiteral("DRIVER={No Such Driver};Server=x;"));
        FAIL();
    } catch (const Error &e) {
        EXPECT_EQ(e.number(), errc::LinkLost);
        EXPECT_FALSE(e.description().isEmpty());
    }
    EXPECT_EQ(conn.State(), adStateClosed);

    Connection tds;
    try {
        tds.Open(QStringLiteral("DRIVER={SQL Server};Server=127.0.0.1,1;UID=sa;PWD=x; database =MES_NORVA;"));
        FAIL();
    } catch (const Error &e) {
        EXPECT_EQ(e.number(), errc::LinkLost);
    }
}

namespace {
std::atomic<int> g_pumps{0};
}

// A server that takes the connection and stays silent holds the connect until the login time-out;
// meanwhile the caller's thread runs the wait pump instead of sitting blocked.
TEST(Odbc, AConnectToASilentServerEndsAtTheLoginTimeOutWhileThePumpRuns)
{
    testing_support::SilentServer server;
    g_pumps = 0;
    setWaitPump([] { ++g_pumps; });
    Connection conn;
    conn.ConnectionTimeout = 2;
    try {
        conn.Open(QStringLiteral("DRIVER={SQL Server};Server=127.0.0.1,%1;UID=sa;PWD=x; database =MES_NORVA;").arg(server.port()));
        ADD_FAILURE() << "a silent server cannot be logged in to";
    } catch (const Error &e) {
        EXPECT_EQ(e.number(), errc::LinkLost);
    }
    setWaitPump(nullptr);
    if (!server.accepted())
        GTEST_SKIP() << "the FreeTDS driver is not registered as \"SQL Server\"";
    EXPECT_GE(g_pumps.load(), 3);
    EXPECT_EQ(conn.State(), adStateClosed);
}

// With a wait pump the commands and transactions run on a worker thread: rows, counts, the
// roll-back and failures come back as they do without one.
TEST(Odbc, CommandsOnTheWorkerGiveTheSameRowsAndFailures)
{
    QTemporaryDir dir;
    Connection conn;
    try {
        conn.Open(QStringLiteral("DRIVER=SQLite3;Database=%1/x.db;").arg(dir.path()));
    } catch (const Error &e) {
        GTEST_SKIP() << "SQLite ODBC driver not registered: " << e.description().toStdString();
    }
    g_pumps = 0;
    setWaitPump([] { ++g_pumps; });
    conn.Execute(QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT)"));
    qint64 n = 0;
    conn.Execute(QStringLiteral("INSERT INTO t VALUES (1, '가'), (2, 'b')"), &n);
    conn.BeginTrans();
    conn.Execute(QStringLiteral("DELETE FROM t"));
    conn.RollbackTrans();
    const Result r = conn.Execute(QStringLiteral("SELECT name FROM t ORDER BY id"));
    bool failed = false;
    try {
        conn.Execute(QStringLiteral("SELECT * FROM missing"));
    } catch (const Error &e) {
        failed = !e.description().isEmpty();
    }
    setWaitPump(nullptr);
    EXPECT_EQ(n, 2);
    ASSERT_EQ(r.rowCount(), 2u);
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("가"));
    EXPECT_TRUE(failed);
    EXPECT_GE(g_pumps.load(), 7);   // once before each call's wait
    EXPECT_EQ(conn.State(), adStateOpen);
}

// The screens name the database before every recordset they open: naming the current one again
// reaches no driver (no wait, so no pump), naming another one switches and makes it current.
TEST(Odbc, NamingTheCurrentDatabaseAgainCostsNoRoundTrip)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.db"));
    Connection conn;
    try {
        conn.Open(QStringLiteral("DRIVER=SQLite3;Database=%1;").arg(file));
    } catch (const Error &e) {
        GTEST_SKIP() << "SQLite ODBC driver not registered: " << e.description().toStdString();
    }
    g_pumps = 0;
    setWaitPump([] { ++g_pumps; });
    conn.setDefaultDatabase(file);
    const int afterCurrent = g_pumps.load();
    conn.setDefaultDatabase(QStringLiteral("MES_NORVA"));
    const int afterSwitch = g_pumps.load();
    conn.setDefaultDatabase(QStringLiteral("mes_norva"));
    conn.setDefaultDatabase(QStringLiteral("MES_NORVA"));
    const int afterRepeats = g_pumps.load();
    setWaitPump(nullptr);
    EXPECT_EQ(afterCurrent, 0);
    EXPECT_EQ(afterSwitch, 1);
    EXPECT_EQ(afterRepeats, afterSwitch);
    EXPECT_EQ(conn.DefaultDatabase(), QStringLiteral("MES_NORVA"));
}
