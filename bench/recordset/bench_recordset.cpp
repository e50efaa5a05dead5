// Reads a 100,000-row, 10-column result through the Recordset and through a bare sqlite3 step
// loop over the same file in the same run, and prints both times and their ratio.

#include "platform/db/recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 100000;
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

// The baseline: what any reader of the rows must do at least — step and take each value.
double bareLoop(const QString &file, qint64 &checksum)
{
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, kQuery, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < 10; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: checksum += sqlite3_column_int64(st, c); break;
            case SQLITE_FLOAT: checksum += qint64(sqlite3_column_double(st, c)); break;
            case SQLITE_NULL: break;
            default: {
                const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
                checksum += s.size();
            }
            }
        }
    }
    sqlite3_finalize(st);
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ms;
}

double throughRecordset(db::Connection &conn, qint64 &checksum)
{
    QElapsedTimer t;
    t.start();
    db::Recordset rs;
    rs.Open(QString::fromLatin1(kQuery), conn);
    while (!rs.Eof()) {
        for (int c = 0; c < 10; ++c) {
            const db::Value v = rs.Fields(c).value();
            if (v.type() == db::Value::Type::Text)
                checksum += v.toString().size();
            else
                checksum += v.toLongLong();
        }
        rs.MoveNext();
    }
    rs.Close();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("BENCH.db"));
    makeTable(file);
    db::Connection conn;
    conn.Open(QStringLiteral("DRIVER={SQL Server};Server=file:%1;UID=sa;PWD=; database =BENCH;").arg(dir.path()));

    double bare = 1e30, rs = 1e30;
    qint64 sumBare = 0, sumRs = 0;
    for (int round = 0; round < 5; ++round) {
        bare = std::min(bare, bareLoop(file, sumBare));
        rs = std::min(rs, throughRecordset(conn, sumRs));
    }
    std::printf("rows %d x 10 columns\n", kRows);
    std::printf("bare sqlite3 step loop : %8.1f ms\n", bare);
    std::printf("Recordset open + read  : %8.1f ms\n", rs);
    std::printf("ratio                  : %8.2f (goal <= 1.5)\n", rs / bare);
    return sumBare == sumRs ? 0 : 1;
}
