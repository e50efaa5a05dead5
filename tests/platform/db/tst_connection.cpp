/*
 * Tests of the embedded connection, its recordsets and the results beneath them. The Embedded
 * fixture gives each test a fresh plant holding one database with a three-row table and an open
 * Connection; tests open a Recordset over it, move through rows and read fields, and read error
 * numbers through errorOf. The Result test builds a result by hand with no database. The remaining
 * tests build their own plant to remove the tempdb file, start contending child processes, or
 * exercise the command time-out.
 */
#include "platform/db/recordset.h"

#include "../../support/temp_plant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QFile>

using namespace db;
using testing_support::TempPlant;

namespace {

// Each test gets its own TempPlant, so tables created by one test are never seen by another. Table
// t has one row with a NULL qty and one with a non-ASCII name, and the connection is already open
// when the test body starts.
struct Embedded : ::testing::Test
{
    TempPlant plant;
    Connection conn;

    void SetUp() override
    {
        plant.create(QStringLiteral("MES_NORVA"));
        plant.exec(QStringLiteral("MES_NORVA"),
                   QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT COLLATE SQLSERVER_CI, qty REAL);"
                                  "INSERT INTO t VALUES (1, 'abc', 12.0), (2, 'Def', NULL), (3, '가나', 1.5);"));
        conn.Open(plant.connectionText(QStringLiteral("MES_NORVA")));
    }

    // Returns the number of the db::Error that f throws, or 0 if f returns normally; any other
    // exception type passes through to the test.
    long errorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const Error &e) {
            return e.number();
        }
        return 0;
    }
};

} // namespace

TEST_F(Embedded, RecordsetReadsTheWholeResultAndFindsFieldsByAnyCase)
{
    Recordset rs;
    rs.Open(QStringLiteral("SELECT id, name AS [Name Of 품목], qty FROM t ORDER BY id"), conn);
    ASSERT_EQ(rs.State(), adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(QStringLiteral("name of 품목")).toString(), QStringLiteral("abc"));
    EXPECT_EQ(rs.Fields(2).toString(), QStringLiteral("12"));
    rs.MoveNext();
    EXPECT_TRUE(rs.Fields(QStringLiteral("QTY")).isNull());
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    // At Eof the Fields lookup itself still succeeds; it is reading the value that fails with
    // NoCurrentRecord.
    EXPECT_EQ(errorOf([&] { rs.Fields(0).value(); }), errc::NoCurrentRecord);
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(0).toString(), QStringLiteral("1"));
    // An unknown name fails at the lookup, before any value is read.
    EXPECT_EQ(errorOf([&] { rs.Fields(QStringLiteral("nope")); }), errc::ItemNotFound);
    rs.Close();
    EXPECT_EQ(rs.State(), adStateClosed);
}

// Row 30000 holds a text of 3,145,728 bytes of 'x', larger than one block; every row whose id is a
// multiple of 7, row 0 included, holds NULL; the others hold '품번-' followed by the id.
TEST_F(Embedded, ALargeResultKeepsEveryValueAcrossItsBlocks)
{
    // 60,000 rows of three columns and a text of 3 MB: more cells and text bytes than one block
    // holds, and a text longer than a block.
    plant.exec(QStringLiteral("MES_NORVA"),
               QStringLiteral("CREATE TABLE big (id INTEGER, name TEXT, qty REAL);"
                              "WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < 59999)"
                              " INSERT INTO big SELECT n, CASE WHEN n = 30000 THEN printf('%.*c', 3145728, 'x')"
                              "  WHEN n % 7 = 0 THEN NULL ELSE '품번-' || n END, n * 0.5 FROM k;"));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT id, name, qty FROM big ORDER BY id"), conn);
    ASSERT_EQ(rs.RecordCount(), 60000);
    // The row counter advances together with MoveNext, so each row is checked against the values
    // its id should have produced.
    qint64 row = 0;
    int wrong = 0;
    while (!rs.Eof()) {
        const QString name = rs.Fields(1).toString();
        const bool ok = rs.Fields(0).value().toLongLong() == row && rs.Fields(2).toDouble() == row * 0.5
                        && (row == 30000   ? name.size() == 3145728 && name.startsWith(QLatin1Char('x'))
                            : row % 7 == 0 ? rs.Fields(1).isNull()
                                           : name == QStringLiteral("품번-%1").arg(row));
        // Bad rows are counted rather than asserted one by one, so a fault shows up as one failure
        // instead of thousands.
        wrong += ok ? 0 : 1;
        rs.MoveNext();
        ++row;
    }
    EXPECT_EQ(wrong, 0);
    rs.Close();
}

// Each whole number sits on a signed width boundary, e.g. 127/128 for one byte, -32769 just past
// two bytes, 2^32, ±(2^47) at six bytes, and the 64-bit limits.
TEST_F(Embedded, EveryCellKindReadsBackAtItsEdges)
{
    // Whole numbers at the edges of each byte width, floats, nulls and texts around the length
    // kept beside the tag, in 20,000 rows of about 600 bytes, so that rows fall on block edges.
    const QList<qint64> wholes = {0, 1, -1, 127, 128, -128, -129, 32767, 32768, -32769, 2147483647, -2147483648LL,
                                  4294967296LL, 140737488355327LL, -140737488355328LL,
                                  std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    QStringList cols, values;
    for (int i = 0; i < wholes.size(); ++i) {
        cols << QStringLiteral("w%1 INTEGER").arg(i);
        // The 64-bit minimum is written as an expression because the literal 9223372036854775808
        // lies beyond the largest integer and would not be read as one.
        values << (wholes[i] == std::numeric_limits<qint64>::min() ? QStringLiteral("-9223372036854775807 - 1")
                                                                   : QString::number(wholes[i]));
    }
    const QList<int> lengths = {0, 1, 7, 8, 15, 16, 30, 31, 32, 33, 300};
    for (int n : lengths) {
        cols << QStringLiteral("t%1 TEXT").arg(n);
        // Each cell is the row number followed by n copies of 'a', cut to n characters, e.g. row
        // 12 with n 7 gives "12aaaaa"; n 0 gives an empty text.
        values << QStringLiteral("substr(k.n || printf('%.*c', %1, 'a'), 1, %1)").arg(n);
    }
    cols << QStringLiteral("f REAL") << QStringLiteral("z TEXT");
    // f is row*0.25 on even rows and row*0.25 - 1e300 on odd rows; z is NULL on every row.
    values << QStringLiteral("k.n * 0.25 - 1e300 * (k.n % 2)") << QStringLiteral("NULL");
    plant.exec(QStringLiteral("MES_NORVA"),
               QStringLiteral("CREATE TABLE edges (%1);"
                              "WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < 19999)"
                              " INSERT INTO edges SELECT %2 FROM k;")
                   .arg(cols.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM edges"), conn);
    ASSERT_EQ(rs.RecordCount(), 20000);
    // The Result behind the recordset is read by row and column directly, to check that random
    // access agrees with the recordset's sequential reads.
    const Result &r = rs.result();
    int wrong = 0;
    for (qint64 row = 0; !rs.Eof(); rs.MoveNext(), ++row) {
        int c = 0;
        for (qint64 w : wholes) {
            const Value v = rs.Fields(c).value();
            // The value must also come back typed as Integer, not merely compare equal to the
            // expected number.
            wrong += v.type() == Value::Type::Integer && v.toLongLong() == w && r.value(size_t(row), c).toLongLong() == w ? 0 : 1;
            ++c;
        }
        for (int n : lengths) {
            const QString want = (QString::number(row) + QString(n, QLatin1Char('a'))).left(n);
            wrong += rs.Fields(c).toString() == want && r.value(size_t(row), c).toString() == want ? 0 : 1;
            ++c;
        }
        wrong += rs.Fields(c).toDouble() == row * 0.25 - 1e300 * double(row % 2) ? 0 : 1;
        wrong += rs.Fields(c + 1).isNull() && r.isNull(size_t(row), c + 1) ? 0 : 1;
        // Stops at the first bad row so the failure names a single row.
        if (wrong > 0) {
            ADD_FAILURE() << "row " << row;
            break;
        }
    }
    // fields taken in any order, and rows out of order, read the same as in turn
    for (size_t row : {size_t(19999), size_t(0), size_t(7777)}) {
        QStringList forward, backward;
        for (int c = 0; c < r.columnCount(); ++c)
            forward << r.value(row, c).toString();
        for (int c = r.columnCount() - 1; c >= 0; --c)
            backward.prepend(r.value(row, c).toString());
        EXPECT_EQ(backward, forward) << row;
        EXPECT_EQ(r.value(row, 3).toString(), forward[3]);
        EXPECT_EQ(r.value(row, 1).toString(), forward[1]);
    }
    rs.Close();
}

// Cells are added row by row, a double and then an integer, so each pair makes one row and
// rowCount equals the number of floats.
TEST(Result, FloatsReadBackBitForBit)
{
    // Whole floats are kept in fewer bytes; every float must still read back as it was given.
    const double two47 = 140737488355328.0;
    // The set covers signed zeros, the smallest subnormal, values either side of ±2^47, a value
    // above 2^53, infinities and a NaN.
    const QList<double> floats = {0.0, -0.0, 12.0, -3.0, 0.5, -0.25, 1e-300, 5e-324, two47 - 1, -two47 + 1, two47,
                                  -two47, 9007199254740993.0, 1e300, -1e300, 123456789.0,
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    Result r;
    r.hasRows = true;
    r.columns = {QStringLiteral("f"), QStringLiteral("n")};
    for (double d : floats) {
        r.addDouble(d);
        r.addInteger(7);
    }
    ASSERT_EQ(r.rowCount(), size_t(floats.size()));
    for (int i = 0; i < floats.size(); ++i) {
        const Value v = r.value(size_t(i), 0);
        const double got = v.toDouble();
        EXPECT_EQ(v.type(), Value::Type::Double) << i;
        // Bits are compared with memcmp because == would accept -0.0 for 0.0 and would never match
        // a NaN.
        EXPECT_TRUE(std::memcmp(&got, &floats[i], sizeof got) == 0) << i << ": " << got;
        EXPECT_EQ(r.value(size_t(i), 1).toLongLong(), 7) << i;
    }
}

TEST_F(Embedded, TextsReadAsUtf8DecodesThem)
{
    // Valid texts of every sequence length, and what is not valid UTF-8 (read as QString::fromUtf8
    // reads it, with its replacements): stray and overlong bytes, encoded surrogates, beyond
    // U+10FFFF, cut sequences, a byte-order mark at the start and inside.
    const QList<QByteArray> texts = {
        "", "a", "plain ascii longer than eight bytes", QByteArray(5000, 'x'), "품번-12345", "주간", "é ü ß",
        "\xF0\x9F\x98\x80 emoji", "mix 가 \xF0\x9F\x98\x80 z", QByteArray("nul\0inside", 10), "\x80", "ab\xC0\xAF",
        "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "cut \xE4\xB8", "cut \xF0\x9F\x98",
        "a\xFFz", "\xEF\xBB\xBF" "bom first", "bom \xEF\xBB\xBF inside", "한\xC2",
    };
    // Each text goes in as a hex blob cast to TEXT, so the stored bytes stay exactly as given,
    // invalid ones included.
    plant.exec(QStringLiteral("MES_NORVA"), QStringLiteral("CREATE TABLE texts (id INTEGER, t TEXT)"));
    for (int i = 0; i < texts.size(); ++i)
        plant.exec(QStringLiteral("MES_NORVA"), QStringLiteral("INSERT INTO texts VALUES (%1, CAST(X'%2' AS TEXT))")
                                                    .arg(i)
                                                    .arg(QString::fromLatin1(texts[i].toHex())));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT t FROM texts ORDER BY id"), conn);
    for (const QByteArray &bytes : texts) {
        ASSERT_FALSE(rs.Eof());
        const QString s = rs.Fields(0).toString();
        EXPECT_EQ(s, QString::fromUtf8(bytes)) << bytes.toHex().constData();
        // The decoded string must also end with a zero code unit just past its length.
        EXPECT_EQ(s.utf16()[s.size()], 0) << bytes.toHex().constData();
        rs.MoveNext();
    }
}

// Texts of 31 and 32 characters sit on either side of a length boundary; the first lot is longer
// than every later one.
TEST_F(Embedded, TextsReadFromARecordsetStayAsTheyWereRead)
{
    plant.exec(QStringLiteral("MES_NORVA"),
               QStringLiteral("CREATE TABLE lots (id INTEGER, lot TEXT);"
                              "INSERT INTO lots VALUES (1, 'LOT-2026-0001-LONGER-THAN-THE-NEXT'), (2, 'L2'), (3, '가나다'),"
                              " (4, 'abcdefghijklmnopqrstuvwxyz01234'), (5, 'abcdefghijklmnopqrstuvwxyz012345');"));
    auto rs = std::make_unique<Recordset>();
    rs->Open(QStringLiteral("SELECT lot FROM lots ORDER BY id"), conn);
    const QString first = rs->Fields(0).toString();
    const Value firstValue = rs->Fields(QStringLiteral("LOT")).value();
    rs->MoveNext();
    // a shorter text read into the same field after the first was let go and after it was kept
    QString second = rs->Fields(0).toString();
    EXPECT_EQ(second, QStringLiteral("L2"));
    // The shorter text read into the same field must still end with a zero right after its two
    // characters.
    EXPECT_EQ(second.utf16()[2], 0);
    EXPECT_EQ(rs->Fields(0).toString(), QStringLiteral("L2"));
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(0).toString(), QStringLiteral("가나다"));
    // The three-character Korean text also ends with a zero right after its last character.
    EXPECT_EQ(rs->Fields(0).toString().constData()[3], QChar());
    // a changed copy is the caller's own: the recordset's next read of the field is not touched
    second.append(QStringLiteral("-changed"));
    second[0] = QLatin1Char('X');
    EXPECT_EQ(second, QStringLiteral("X2-changed"));
    rs->MoveNext();
    QString fourth = rs->Fields(0).toString();
    rs->MoveNext();
    const QString fifth = rs->Fields(0).toString();
    EXPECT_EQ(fourth, QStringLiteral("abcdefghijklmnopqrstuvwxyz01234"));
    EXPECT_EQ(fifth, QStringLiteral("abcdefghijklmnopqrstuvwxyz012345"));
    rs->MoveFirst();
    EXPECT_EQ(rs->Fields(0).toString(), first);
    // what was read outlives the recordset, and stays a string like any other
    rs->Close();
    // Strings and values read earlier must stay valid after the recordset is closed and destroyed.
    rs.reset();
    EXPECT_EQ(first, QStringLiteral("LOT-2026-0001-LONGER-THAN-THE-NEXT"));
    EXPECT_EQ(firstValue.toString(), first);
    EXPECT_EQ(second, QStringLiteral("X2-changed"));
    fourth.append(QLatin1Char('!'));
    fourth.prepend(QLatin1Char('<'));
    EXPECT_EQ(fourth, QStringLiteral("<abcdefghijklmnopqrstuvwxyz01234!"));
    // Editing a read string after its recordset is gone keeps it zero-terminated like any other
    // QString.
    EXPECT_EQ(fourth.utf16()[fourth.size()], 0);
    EXPECT_EQ(fifth, QStringLiteral("abcdefghijklmnopqrstuvwxyz012345"));
}

// An empty result is at Bof and Eof together; reopening an open recordset fails with ObjectOpen,
// and the same object opens normally again after Close.
TEST_F(Embedded, RecordsetRefusesToOpenTwiceAndMoveFirstOnEmpty)
{
    Recordset rs;
    rs.Open(QStringLiteral("SELECT id FROM t WHERE id = 99"), conn);
    EXPECT_TRUE(rs.Eof());
    EXPECT_TRUE(rs.Bof());
    EXPECT_EQ(errorOf([&] { rs.MoveFirst(); }), errc::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.Open(QStringLiteral("SELECT 1"), conn); }), errc::ObjectOpen);
    rs.Close();
    EXPECT_EQ(errorOf([&] { rs.Open(QStringLiteral("SELECT 1"), conn); }), 0);
}

TEST_F(Embedded, ExecuteCountsRowsAndTransactionsRollBack)
{
    // n starts at -5 so the test shows that Execute writes the count, including a count of 0.
    qint64 n = -5;
    conn.Execute(QStringLiteral("UPDATE t SET qty = 1 WHERE id > 1"), &n);
    EXPECT_EQ(n, 2);
    conn.Execute(QStringLiteral("DELETE FROM t WHERE id = 99"), &n);
    EXPECT_EQ(n, 0);
    conn.BeginTrans();
    conn.Execute(QStringLiteral("DELETE FROM t"));
    conn.RollbackTrans();
    Recordset rs;
    rs.Open(QStringLiteral("SELECT count(*) AS n FROM t"), conn);
    EXPECT_EQ(rs.Fields(QStringLiteral("n")).toString(), QStringLiteral("3"));
    // With no open transaction, RollbackTrans raises an error.
    EXPECT_NE(errorOf([&] { conn.RollbackTrans(); }), 0);
}

// A statement's count is its own rows, not those its triggers change, as on SQL Server.
TEST_F(Embedded, ExecuteCountsTheStatementsRowsNotItsTriggers)
{
    // The trigger copies every row of t into log on each insert, so the single insert puts four
    // rows into log while Execute reports 1.
    plant.exec(QStringLiteral("MES_NORVA"), QStringLiteral("CREATE TABLE log (id INTEGER);"
                                                          "CREATE TRIGGER t_log AFTER INSERT ON t BEGIN"
                                                          " INSERT INTO log SELECT id FROM t; END;"));
    qint64 n = -5;
    conn.Execute(QStringLiteral("INSERT INTO t (id, name) VALUES (4, 'x')"), &n);
    EXPECT_EQ(n, 1);
    conn.Execute(QStringLiteral("DELETE FROM t WHERE id = 99"), &n);
    EXPECT_EQ(n, 0);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT count(*) AS n FROM log"), conn);
    EXPECT_EQ(rs.Fields(QStringLiteral("n")).toString(), QStringLiteral("4"));
}

TEST_F(Embedded, CollationIgnoresCaseAndTrailingBlanks)
{
    Recordset rs;
    // 'ABC  ' matches the row whose name is 'abc'.
    rs.Open(QStringLiteral("SELECT id FROM t WHERE name = 'ABC  '"), conn);
    EXPECT_EQ(rs.RecordCount(), 1);
}

TEST_F(Embedded, DefaultDatabaseSwitchAndMissingDatabase)
{
    plant.create(QStringLiteral("MES_QOR"));
    conn.setDefaultDatabase(QStringLiteral("MES_QOR"));
    EXPECT_EQ(conn.DefaultDatabase(), QStringLiteral("MES_QOR"));
    // Table t exists only in MES_NORVA, so after the switch the same query fails.
    EXPECT_NE(errorOf([&] { conn.Execute(QStringLiteral("SELECT * FROM t")); }), 0);
    EXPECT_NE(errorOf([&] { conn.setDefaultDatabase(QStringLiteral("None")); }), 0);
    EXPECT_EQ(conn.State(), adStateOpen);   // a failed switch keeps the link

    Connection other;
    // Opening a database that does not exist fails with LinkLost rather than a SQL error, and
    // leaves the connection closed.
    const long number = errorOf([&] { other.Open(plant.connectionText(QStringLiteral("None"))); });
    EXPECT_EQ(number, errc::LinkLost);
    EXPECT_EQ(other.State(), adStateClosed);
}

TEST_F(Embedded, InjectedFaultsFailTheNthCommandOrDropTheLink)
{
    // FaultInjection is global state: the second command from here fails and the third succeeds
    // again, and clear() at the end keeps the injected fault out of later tests.
    FaultInjection::failCommand(2);
    EXPECT_EQ(errorOf([&] { conn.Execute(QStringLiteral("SELECT 1")); }), 0);
    EXPECT_EQ(errorOf([&] { conn.Execute(QStringLiteral("SELECT 1")); }), errc::SqlError);
    EXPECT_EQ(errorOf([&] { conn.Execute(QStringLiteral("SELECT 1")); }), 0);
    FaultInjection::dropLinkAt(1);
    EXPECT_EQ(errorOf([&] { conn.Execute(QStringLiteral("SELECT 1")); }), errc::LinkLost);
    EXPECT_EQ(conn.State(), adStateClosed);
    FaultInjection::clear();
}

TEST(Connection, AbsentConnectionReadsClosed)
{
    Connection c;
    EXPECT_EQ(c.State(), adStateClosed);
    try {
        c.Execute(QStringLiteral("SELECT 1"));
        FAIL() << "a closed connection ran a command";
    } catch (const Error &e) {
        EXPECT_NE(e.number(), 0);
    }
}

TEST(EmbeddedFolder, GlobalTemporaryTableTestRunsItsAbsentBranchWithoutTempdbFile)
{
    TempPlant plant;
    plant.create(QStringLiteral("MES_NORVA"));
    // Without the tempdb file, OBJECT_ID on a TEMPDB name gives NULL instead of an error, so the
    // IS NULL branch runs and the guarded DELETE touches no rows.
    ASSERT_TRUE(QFile::remove(QDir(plant.folder()).filePath(QStringLiteral("tempdb.db"))));
    Connection conn;
    conn.Open(plant.connectionText(QStringLiteral("MES_NORVA")));
    const Result r = conn.Execute(QStringLiteral("IF OBJECT_ID(N'TEMPDB..##TEMP_REAL_LOT', N'U') IS NULL\nBEGIN\n"
                                                 "SELECT 'absent'\nEND\nELSE\nBEGIN\nSELECT 'present'\nEND"));
    ASSERT_EQ(r.rowCount(), 1u);
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("absent"));
    const Result gone = conn.Execute(QStringLiteral("IF OBJECT_ID(N'TEMPDB..##TEMP_REAL_LOT', N'U') IS NOT NULL\n"
                                                    "DELETE ##TEMP_REAL_LOT WHERE op_seq_sub = '1'"));
    EXPECT_EQ(gone.totalAffected(), 0);
}

// Eight terminals run lists that read before they write on one database: every list waits its
// turn for the write lock and none fails.
TEST(EmbeddedContention, ListsThatReadBeforeTheyWriteWaitForTheWriteLock)
{
    TempPlant plant;
    plant.create(QStringLiteral("MES_NORVA"));
    plant.exec(QStringLiteral("MES_NORVA"),
               QStringLiteral("CREATE TABLE counter (id INTEGER PRIMARY KEY, n INTEGER);"
                              "CREATE TABLE seen (n INTEGER UNIQUE);"));
    // db_contender is expected to sit in the same folder as this test binary.
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("db_contender"));
    constexpr int kTerminals = 8, kLists = 25;
    std::vector<std::unique_ptr<QProcess>> terminals;
    for (int i = 0; i < kTerminals; ++i) {
        terminals.push_back(std::make_unique<QProcess>());
        terminals.back()->start(program, {plant.folder(), QStringLiteral("MES_NORVA"), QString::number(kLists)});
    }
    for (auto &t : terminals) {
        // Each terminal gets up to 120 seconds; a timeout here means a list hung instead of
        // waiting its turn and finishing.
        ASSERT_TRUE(t->waitForFinished(120000));
        // The contender prints its failure count and last error, shown only when it exits with a
        // failure.
        EXPECT_EQ(t->exitCode(), 0) << t->readAllStandardOutput().toStdString();
    }
    Connection conn;
    conn.Open(plant.connectionText(QStringLiteral("MES_NORVA")));
    // Each of 8×25 lists adds 1 to n and inserts the new n into seen, whose UNIQUE column rejects
    // duplicates; both numbers equal 200 only if no two lists read the same counter.
    const Result r = conn.Execute(QStringLiteral("SELECT n, (SELECT COUNT(*) FROM seen) FROM counter"));
    ASSERT_EQ(r.rowCount(), 1u);
    EXPECT_EQ(r.value(0, 0).toString(), QString::number(kTerminals * kLists));
    EXPECT_EQ(r.value(0, 1).toString(), QString::number(kTerminals * kLists));   // each value seen once
}

// The command time-out bounds a statement that runs too long and a wait for another terminal's
// lock alike; both fail with the time-out error and leave the connection usable.
TEST(EmbeddedTimeout, CommandTimeOutEndsASlowStatementAndALockWait)
{
    TempPlant plant;
    plant.create(QStringLiteral("MES_NORVA"));
    // 2000 rows make the triple cross join below 8×10^9 rows, far more than one second of work.
    plant.exec(QStringLiteral("MES_NORVA"),
               QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY);"
                              "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 2000)"
                              " INSERT INTO t SELECT i FROM k;"));
    Connection conn;
    conn.CommandTimeout = 1;
    conn.Open(plant.connectionText(QStringLiteral("MES_NORVA")));
    auto number = [&](const QString &sql) -> long {
        try {
            conn.Execute(sql);
        } catch (const Error &e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM t a, t b, t c")), errc::Timeout);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM t")), 0);

    Connection other;
    other.Open(plant.connectionText(QStringLiteral("MES_NORVA")));
    // The other connection's open transaction with a DELETE holds the write lock, so conn's
    // BeginTrans must wait for it and then time out.
    other.BeginTrans();
    other.Execute(QStringLiteral("DELETE FROM t WHERE id = 1"));
    try {
        conn.BeginTrans();
        FAIL() << "the write lock was taken twice";
    } catch (const Error &e) {
        EXPECT_EQ(e.number(), errc::Timeout);
    }
    other.RollbackTrans();
    // Once the other transaction rolls back, the lock is free again and the timed-out connection
    // can take it, write and commit.
    EXPECT_NO_THROW(conn.BeginTrans());
    EXPECT_EQ(number(QStringLiteral("DELETE FROM t WHERE id = 1")), 0);
    EXPECT_NO_THROW(conn.CommitTrans());
}
