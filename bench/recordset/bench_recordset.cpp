// Reads a 100,000-row, 10-column result through the Recordset and through a bare sqlite3 step
// loop over the same file, in interleaved rounds, and prints both times and the median ratio.
// The bare loop is the best a hand-written reader does: the database opened with the client's
// own flags, every column stepped, typed and consumed, no QString made. The Recordset side
// reads every field's Value as the screens do. Both sides sum what they read; the program fails
// (and says so) only when the sums differ.

#include "rounds.h"

#include "platform/db/recordset.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 10;
const char *kQuery = "SELECT c0, c1, c2, c3, c4, c5, c6, c7, c8, c9 FROM t";

void makeTable(const QString &file)
{
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "CREATE TABLE t (c0 TEXT, c1 TEXT, c2 TEXT, c3 INTEGER, c4 INTEGER, c5 REAL, c6 REAL, c7 TEXT, c8 TEXT, c9 TEXT);"
                     "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?1, '품번-'||?2, '2026-12-16', ?2, ?2 % 7, ?2 * 0.5, 12.0, 'LOT'||?2, NULL, '주간')", -1, &ins, nullptr);
    for (int i = 0; i < kRows; ++i) {
        const QByteArray key = QByteArray("20261216") + QByteArray::number(i).rightJustified(6, '0');
        sqlite3_bind_text(ins, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 2, i);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// What both sides read, summed: whole numbers, reals, text length in UTF-16 units, nulls.
struct Sums
{
    qint64 integers = 0;
    double reals = 0;
    qint64 textUnits = 0;
    qint64 nulls = 0;
    bool operator==(const Sums &o) const
    {
        return integers == o.integers && reals == o.reals && textUnits == o.textUnits && nulls == o.nulls;
    }
};

// UTF-16 units of UTF-8 text, counted from its bytes: one per lead byte, two for 4-byte sequences.
qint64 utf16Units(const unsigned char *p, int n)
{
    qint64 units = 0;
    for (int i = 0; i < n; ++i)
        units += ((p[i] & 0xC0) != 0x80) + (p[i] >= 0xF0);
    return units;
}

// The database opened as the client opens it (read-write, no mutex), once for all rounds.
sqlite3 *g_bare = nullptr;

void bareLoop(Sums &sums)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(g_bare, kQuery, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < kColumns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: sums.integers += sqlite3_column_int64(st, c); break;
            case SQLITE_FLOAT: sums.reals += sqlite3_column_double(st, c); break;
            case SQLITE_NULL: ++sums.nulls; break;
            default: {
                const unsigned char *text = sqlite3_column_text(st, c);
                sums.textUnits += utf16Units(text, sqlite3_column_bytes(st, c));
            }
            }
        }
    }
    sqlite3_finalize(st);
}

void throughRecordset(db::Connection &conn, Sums &sums)
{
    db::Recordset rs;
    rs.Open(QString::fromLatin1(kQuery), conn);
    while (!rs.Eof()) {
        for (int c = 0; c < kColumns; ++c) {
            const db::Value v = rs.Fields(c).value();
            switch (v.type()) {
            case db::Value::Type::Integer: sums.integers += v.toLongLong(); break;
            case db::Value::Type::Double: sums.reals += v.toDouble(); break;
            case db::Value::Type::Null: ++sums.nulls; break;
            default: sums.textUnits += v.toString().size();
            }
        }
        rs.MoveNext();
    }
    rs.Close();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("BENCH.db"));
    makeTable(file);
    if (sqlite3_open_v2(file.toUtf8().constData(), &g_bare, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        std::fprintf(stderr, "cannot open the benchmark database\n");
        return 1;
    }
    db::Connection conn;
    conn.Open(QStringLiteral("DRIVER={SQL Server};Server=file:%1;UID=sa;PWD=; database =BENCH;").arg(dir.path()));

    Sums bare, rs, bareFirst, rsFirst;
    // The first read of the process, each side once, before the rounds.
    bench::Side firstBare{"bare step loop, first read of the process", [&] { bareLoop(bareFirst); }};
    bench::Side firstRs{"Recordset open + read, first of the process", [&] { throughRecordset(conn, rsFirst); }};
    std::vector<bench::Side> first;
    first.push_back(std::move(firstBare));
    first.push_back(std::move(firstRs));
    bench::interleave(first, 1);

    std::vector<bench::Side> sides;
    sides.push_back({"bare step loop", [&] { bareLoop(bare); }});
    sides.push_back({"Recordset open + read", [&] { throughRecordset(conn, rs); }});
    const int rounds = 9;
    bench::interleave(sides, rounds);

    std::printf("rows %d x %d columns, %d rounds\n", kRows, kColumns, rounds);
    bench::printSide(first[0]);
    bench::printSide(first[1]);
    bench::printSide(sides[0]);
    bench::printSide(sides[1]);
    const double bareMedian = bench::median(sides[0].ms);
    std::printf("first read / bare median : %6.2f (goal <= 2.0)\n", first[1].ms.front() / bareMedian);
    std::printf("warm, median ratio       : %6.2f (goal <= 1.3)\n", bench::medianRatio(sides[1], sides[0]));

    sqlite3_close(g_bare);
    if (!(bareFirst == rsFirst) || !(bare == rs)) {
        std::fprintf(stderr, "check failed: the Recordset read other values than the bare loop "
                             "(integers %lld/%lld, reals %.1f/%.1f, text units %lld/%lld, nulls %lld/%lld)\n",
                     (long long)bare.integers, (long long)rs.integers, bare.reals, rs.reals, (long long)bare.textUnits,
                     (long long)rs.textUnits, (long long)bare.nulls, (long long)rs.nulls);
        return 1;
    }
    return 0;
}
